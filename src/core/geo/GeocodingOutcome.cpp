#include "core/geo/GeocodingOutcome.h"

#include "core/geo/GeocodingRun.h"
#include "core/store/StoredAnswer.h"

using namespace Qt::Literals::StringLiterals;

GeocodingOutcome GeocodingOutcome::of(const StoredAnswer &answer) {
    GeocodingOutcome outcome;
    const auto both = [&](QStringView marker) {
        return answer.latitude == marker && answer.longitude == marker;
    };
    if (both(GeocodingRun::ErrorMarker))
        outcome.kind = Kind::NotFound;
    else if (both(GeocodingRun::NoDataMarker))
        outcome.kind = Kind::ZeroCoordinates;
    else
        outcome.kind = Kind::Found;
    outcome.status = answer.status;
    outcome.formattedAddress = answer.formattedAddress;
    outcome.locationType = answer.locationType;
    outcome.partialMatch = answer.partialMatch;
    outcome.answeredAt =
        answer.storedAt.isValid() ? answer.storedAt : QDateTime::currentDateTimeUtc();
    return outcome;
}

bool GeocodingOutcome::approximate() const {
    return kind == Kind::Found && (partialMatch || locationType == ApproximateLocationType);
}

bool GeocodingOutcome::needsLook() const {
    return kind == Kind::NotFound || kind == Kind::ZeroCoordinates || approximate();
}

QString GeocodingOutcome::toolTip() const {
    QStringList lines;
    switch (kind) {
    case Kind::NotAsked:
        return u"Not asked"_s;
    case Kind::Found:
        if (partialMatch)
            lines.append(u"Found, matching only part of the address"_s);
        else if (approximate())
            lines.append(u"Found, approximate location"_s);
        else
            lines.append(u"Found"_s);
        break;
    case Kind::NotFound:
        lines.append(u"Not found"_s);
        break;
    case Kind::ZeroCoordinates:
        lines.append(u"Without coordinates: the service answered a coordinate of 0"_s);
        break;
    }
    if (!status.isEmpty())
        lines.append(u"Status: "_s + status);
    if (!formattedAddress.isEmpty())
        lines.append(u"Address: "_s + formattedAddress);
    if (!locationType.isEmpty())
        lines.append(u"Location type: "_s + locationType);
    if (fromStore())
        lines.append(u"From the answer store, kept "_s +
                     storedAt.toLocalTime().toString(u"yyyy-MM-dd HH:mm"_s));
    return lines.join(u'\n');
}
