#pragma once

#include "core/geo/GeocodingEngine.h"

#include <QList>
#include <QString>
#include <QStringView>

// Rows for the engine's tests, all in "1000 Town, Land".
namespace EngineRows {

// "Street 10", "Street 11", ... with their numbers as ids: ids that are not positions, so that a
// result naming a position would show.
inline QList<GeocodingRow> rows(int count, qint32 firstId = 10) {
    QList<GeocodingRow> out;
    for (qint32 id = firstId; id < firstId + count; ++id)
        out.append({id, QStringLiteral("Street ") + QString::number(id), QStringLiteral("1000"),
                    QStringLiteral("Town"), QStringLiteral("Land")});
    return out;
}

// One row per letter, "Street A", ..., their ids their positions; a space is a row whose
// address cells are all blank.
inline QList<GeocodingRow> rows(QStringView streets) {
    QList<GeocodingRow> out;
    for (const QChar street : streets) {
        if (street == u' ')
            out.append(GeocodingRow{qint32(out.size()), {}, {}, {}, {}});
        else
            out.append({qint32(out.size()), QStringLiteral("Street ") + street,
                        QStringLiteral("1000"), QStringLiteral("Town"), QStringLiteral("Land")});
    }
    return out;
}

} // namespace EngineRows
