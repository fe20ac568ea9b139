#include "core/geo/GeocodingCounts.h"

#include "core/geo/GeocodingOutcome.h"

#include <QStringList>

using namespace Qt::Literals::StringLiterals;

void GeocodingCounts::add(const GeocodingOutcome &outcome) {
    if (outcome.fromStore()) {
        ++fromStore;
        return;
    }
    switch (outcome.kind) {
    case GeocodingOutcome::Kind::NotAsked:
        return;
    case GeocodingOutcome::Kind::Found:
        ++found;
        approximate += outcome.approximate() ? 1 : 0;
        break;
    case GeocodingOutcome::Kind::NotFound:
        ++notFound;
        break;
    case GeocodingOutcome::Kind::ZeroCoordinates:
        ++withoutCoordinates;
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
    part(fromStore, u"from the answer store");
    part(notAsked(), u"not asked");
    return (rows == 1 ? u"1 row: "_s : u"%1 rows: "_s.arg(rows)) + parts.join(u", "_s);
}
