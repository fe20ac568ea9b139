/*
 * Turns a row and its geocoding outcome, if it has one, into the six attribute texts, in the order
 * of OutcomeAttributes::Names. With an outcome, statusOf ranks a change above a hand-set position,
 * and that above the outcome's kind. Without one, statusWithout judges from the row's latitude and
 * longitude cells alone.
 */
#include "core/files/OutcomeAttributes.h"

#include "core/geo/UsableCoordinates.h"

using namespace Qt::Literals::StringLiterals;

// The fixed texts are literals of static data: a million rows allocate none of them.
namespace {

// Compares a cell with an ASCII marker, ignoring letter case.
bool isMarker(QByteArrayView cell, QByteArrayView marker) {
    return QLatin1StringView(cell).compare(QLatin1StringView(marker), Qt::CaseInsensitive) == 0;
}

// Both cells must carry the same marker, case ignored: "ERROR" and "error" give "not found". One
// empty cell beside a filled one, or two different markers, fall through to "changed".
QByteArray statusWithout(const AddressRecord &row) {
    if (UsableCoordinates::of(row))
        return "set by hand"_ba;
    const QByteArrayView latitude = row.cellUtf8(AddressRecord::Latitude);
    const QByteArrayView longitude = row.cellUtf8(AddressRecord::Longitude);
    if (latitude.isEmpty() && longitude.isEmpty())
        return "not asked"_ba;
    for (const auto &[marker, status] :
         {std::pair{"error", "not found"_ba}, std::pair{"data", "without coordinates"_ba}}) {
        if (isMarker(latitude, marker) && isMarker(longitude, marker))
            return status;
    }
    return "changed"_ba;
}

QByteArray statusOf(const GeocodingOutcome &outcome) {
    if (outcome.changed)
        return "changed"_ba;
    if (outcome.byHand)
        return "set by hand"_ba;
    // NotAsked leaves the switch and reaches the final return, which gives "not asked".
    switch (outcome.kind) {
    case GeocodingOutcome::Kind::NotAsked:
        break;
    case GeocodingOutcome::Kind::Found:
        if (outcome.partialMatch)
            return "partial"_ba;
        return outcome.approximate() ? "approximate"_ba : "found"_ba;
    case GeocodingOutcome::Kind::NotFound:
        return "not found"_ba;
    case GeocodingOutcome::Kind::ZeroCoordinates:
    case GeocodingOutcome::Kind::NoCoordinates:
        return "without coordinates"_ba;
    case GeocodingOutcome::Kind::NoAddress:
        return "no address"_ba;
    }
    return "not asked"_ba;
}

} // namespace

namespace OutcomeAttributes {

std::array<QByteArray, Count> of(const AddressRecord &row, const GeocodingOutcome *outcome) {
    if (!outcome) {
        const QByteArray status = statusWithout(row);
        // Only the status is filled in, plus the source "hand" when the row's own coordinates are
        // usable; the other four attributes stay empty.
        return {status, {}, {}, {}, status == "set by hand" ? "hand"_ba : QByteArray(), {}};
    }
    // Nothing was asked for these: no answer to tell of.
    if (outcome->kind == GeocodingOutcome::Kind::NotAsked ||
        outcome->kind == GeocodingOutcome::Kind::NoAddress)
        return {statusOf(*outcome), {}, {}, {}, {}, {}};
    // byHand is tested first, so a row set by hand reads "hand" even where fromStore() would also
    // hold.
    const QByteArray source = outcome->byHand        ? "hand"_ba
                              : outcome->fromStore() ? "answer store"_ba
                                                     : "service"_ba;
    // The answer time is converted to UTC before formatting, so every saved date is in one zone
    // and the ISO text ends in "Z".
    return {statusOf(*outcome),
            outcome->status.toUtf8(),
            outcome->locationType.toUtf8(),
            outcome->formattedAddress.toUtf8(),
            source,
            outcome->answeredAt.toUTC().toString(Qt::ISODate).toUtf8()};
}

} // namespace OutcomeAttributes
