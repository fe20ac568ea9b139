/*
 * Turns a kept answer into the outcome a row shows, and reads an outcome back as the flags and
 * tool tip the table uses. of() picks the kind from what the answer's two coordinate cells hold.
 * approximate() and needsLook() are derived from the kind, byHand, changed and the service's match
 * details. toolTip() builds one line per fact from the same fields.
 */
#include "core/geo/GeocodingOutcome.h"

#include "core/geo/GeocodingRun.h"
#include "core/store/StoredAnswer.h"

using namespace Qt::Literals::StringLiterals;

GeocodingOutcome GeocodingOutcome::of(const StoredAnswer &answer) {
    GeocodingOutcome outcome;
    // The markers count only when both cells hold the same one, in any case; latitude "ERROR" with
    // longitude "12.5" matches neither marker and, both cells being non-empty, is Found.
    const auto both = [&](QStringView marker) {
        return answer.latitude.compare(marker, Qt::CaseInsensitive) == 0 &&
               answer.longitude.compare(marker, Qt::CaseInsensitive) == 0;
    };
    // The error marker is tried first, then the no-data marker, and both before the empty test, so
    // a pair of markers is never taken for coordinates.
    if (both(GeocodingRun::ErrorMarker))
        outcome.kind = Kind::NotFound;
    else if (both(GeocodingRun::NoDataMarker))
        outcome.kind = Kind::ZeroCoordinates;
    else if (answer.latitude.isEmpty() || answer.longitude.isEmpty())
        outcome.kind = Kind::NoCoordinates;
    else
        outcome.kind = Kind::Found;
    outcome.status = answer.status;
    outcome.formattedAddress = answer.formattedAddress;
    outcome.locationType = answer.locationType;
    outcome.partialMatch = answer.partialMatch;
    // An answer without a valid storedAt is stamped with the current UTC time instead.
    outcome.answeredAt =
        answer.storedAt.isValid() ? answer.storedAt : QDateTime::currentDateTimeUtc();
    outcome.byHand = answer.byHand;
    return outcome;
}

// Only kind, time and byHand are set; status, address and location type stay empty, so the tool
// tip shows just "Set by hand".
GeocodingOutcome GeocodingOutcome::setByHand() {
    GeocodingOutcome outcome;
    outcome.kind = Kind::Found;
    outcome.answeredAt = QDateTime::currentDateTimeUtc();
    outcome.byHand = true;
    return outcome;
}

// A partial match or the APPROXIMATE location type makes a Found answer approximate; an answer set
// by hand never is.
bool GeocodingOutcome::approximate() const {
    return kind == Kind::Found && !byHand &&
           (partialMatch || locationType == ApproximateLocationType);
}

bool GeocodingOutcome::needsLook() const {
    // An edit since the answer came needs a look even for a row set by hand, which otherwise never
    // does.
    if (changed)
        return true;
    return !byHand && (kind == Kind::NotFound || kind == Kind::ZeroCoordinates ||
                       kind == Kind::NoCoordinates || kind == Kind::NoAddress || approximate());
}

QString GeocodingOutcome::toolTip() const {
    QStringList lines;
    if (changed)
        lines.append(
            QCoreApplication::translate("GeocodingOutcome", "Changed since it was fetched"));
    // For a row set by hand the kind line is skipped, but the status, address, type and store
    // lines below still follow.
    if (byHand) {
        lines.append(QCoreApplication::translate("GeocodingOutcome", "Set by hand"));
    } else {
        switch (kind) {
        // Not asked and no address return at once, without the status, address, type or store
        // lines.
        case Kind::NotAsked:
            lines.append(QCoreApplication::translate("GeocodingOutcome", "Not asked"));
            return lines.join(u'\n');
        case Kind::Found:
            // The partial match is tested before approximate(), so a Found answer that is both
            // shows only the partial-match line.
            if (partialMatch)
                lines.append(QCoreApplication::translate(
                    "GeocodingOutcome", "Found, matching only part of the address"));
            else if (approximate())
                lines.append(
                    QCoreApplication::translate("GeocodingOutcome", "Found, approximate location"));
            else
                lines.append(QCoreApplication::translate("GeocodingOutcome", "Found"));
            break;
        case Kind::NotFound:
            lines.append(QCoreApplication::translate("GeocodingOutcome", "Not found"));
            break;
        case Kind::ZeroCoordinates:
            lines.append(QCoreApplication::translate(
                "GeocodingOutcome", "Without coordinates: the service answered a coordinate of 0"));
            break;
        case Kind::NoCoordinates:
            lines.append(QCoreApplication::translate(
                "GeocodingOutcome",
                "Without coordinates: the service named a place but gave none"));
            break;
        case Kind::NoAddress:
            lines.append(QCoreApplication::translate("GeocodingOutcome",
                                                     "No address: the row was not asked"));
            return lines.join(u'\n');
        }
    }
    if (!status.isEmpty())
        lines.append(QCoreApplication::translate("GeocodingOutcome", "Status: %1").arg(status));
    if (!formattedAddress.isEmpty())
        lines.append(
            QCoreApplication::translate("GeocodingOutcome", "Address: %1").arg(formattedAddress));
    if (!locationType.isEmpty())
        lines.append(
            QCoreApplication::translate("GeocodingOutcome", "Location type: %1").arg(locationType));
    // fromStore() holds only when storedAt is valid; the time it was kept is shown in local time.
    if (fromStore())
        lines.append(
            QCoreApplication::translate("GeocodingOutcome", "From the answer store, kept %1")
                .arg(storedAt.toLocalTime().toString(u"yyyy-MM-dd HH:mm"_s)));
    return lines.join(u'\n');
}
