#include "core/geo/GeocodingCounts.h"

#include "core/geo/GeocodingOutcome.h"

#include <QStringList>

using namespace Qt::Literals::StringLiterals;

void GeocodingCounts::add(const GeocodingOutcome &outcome) {
    if (outcome.fromStore())
        ++fromStore;
    switch (outcome.kind) {
    case GeocodingOutcome::Kind::NotAsked:
        return;
    case GeocodingOutcome::Kind::Found:
        ++found;
        approximate += outcome.approximate() ? 1 : 0;
        break;
    case GeocodingOutcome::Kind::NotFound:
        ++notFound;
        storedNotFound += outcome.fromStore() ? 1 : 0;
        break;
    case GeocodingOutcome::Kind::ZeroCoordinates:
    case GeocodingOutcome::Kind::NoCoordinates:
        ++withoutCoordinates;
        break;
    case GeocodingOutcome::Kind::NoAddress:
        ++noAddress;
        break;
    }
}

QString GeocodingCounts::line() const {
    QString foundPart = u"%1 found"_s.arg(found);
    if (approximate > 0)
        foundPart += u" (%1 partial)"_s.arg(approximate);
    QStringList parts{foundPart};
    const auto part = [&](qint32 count, QStringView what) {
        if (count > 0)
            parts.append(u"%1 %2"_s.arg(count).arg(what));
    };
    part(notFound, u"not found");
    part(withoutCoordinates, u"without coordinates");
    part(noAddress, u"no address");
    part(notAsked(), u"not asked");
    QString line = (rows == 1 ? u"1 row: "_s : u"%1 rows: "_s.arg(rows)) + parts.join(u", "_s);
    if (fromStore > 0)
        line += u"; %1 from the answer store"_s.arg(fromStore);
    // Asked again only on purpose: with "Selected" or --ask-again.
    if (storedNotFound > 0)
        line += u", %1 still not found (answer store)"_s.arg(storedNotFound);
    return line;
}
