#include "core/files/OutcomeAttributes.h"

#include "core/geo/UsableCoordinates.h"

namespace {

// Compares a cell with an ASCII marker, ignoring letter case.
bool isMarker(QByteArrayView cell, QByteArrayView marker) {
    return QLatin1StringView(cell).compare(QLatin1StringView(marker), Qt::CaseInsensitive) == 0;
}

QByteArray statusWithout(const AddressRecord &row) {
    if (UsableCoordinates::of(row))
        return "set by hand";
    const QByteArrayView latitude = row.cellUtf8(AddressRecord::Latitude);
    const QByteArrayView longitude = row.cellUtf8(AddressRecord::Longitude);
    if (latitude.isEmpty() && longitude.isEmpty())
        return "not asked";
    for (const auto &[marker, status] :
         {std::pair{"error", "not found"}, std::pair{"data", "without coordinates"}}) {
        if (isMarker(latitude, marker) && isMarker(longitude, marker))
            return status;
    }
    return "changed";
}

QByteArray statusOf(const GeocodingOutcome &outcome) {
    if (outcome.changed)
        return "changed";
    if (outcome.byHand)
        return "set by hand";
    switch (outcome.kind) {
    case GeocodingOutcome::Kind::NotAsked:
        break;
    case GeocodingOutcome::Kind::Found:
        if (outcome.partialMatch)
            return "partial";
        return outcome.approximate() ? "approximate" : "found";
    case GeocodingOutcome::Kind::NotFound:
        return "not found";
    case GeocodingOutcome::Kind::ZeroCoordinates:
        return "without coordinates";
    }
    return "not asked";
}

} // namespace

namespace OutcomeAttributes {

std::array<QByteArray, Count> of(const AddressRecord &row, const GeocodingOutcome *outcome) {
    if (!outcome) {
        const QByteArray status = statusWithout(row);
        return {status, {}, {}, {}, status == "set by hand" ? "hand" : QByteArray(), {}};
    }
    if (outcome->kind == GeocodingOutcome::Kind::NotAsked)
        return {statusOf(*outcome), {}, {}, {}, {}, {}};
    const QByteArray source = outcome->byHand        ? "hand"
                              : outcome->fromStore() ? "answer store"
                                                     : "service";
    return {statusOf(*outcome),
            outcome->status.toUtf8(),
            outcome->locationType.toUtf8(),
            outcome->formattedAddress.toUtf8(),
            source,
            outcome->answeredAt.toUTC().toString(Qt::ISODate).toUtf8()};
}

} // namespace OutcomeAttributes
