/*
 * Builds the one-line cost text from the counts, leaving out the store, duplicate and no-address
 * parts where they do not apply.
 */
#include "core/geo/GeocodingCost.h"

#include <QCoreApplication>

using namespace Qt::Literals::StringLiterals;

QString GeocodingCost::line() const {
    // Exactly one row takes the singular text; any other count, zero included, takes "%1 rows: ".
    QString text =
        (rows == 1 ? QCoreApplication::translate("GeocodingCounts", "1 row: ")
                   : QCoreApplication::translate("GeocodingCounts", "%1 rows: ").arg(rows)) +
        QCoreApplication::translate("GeocodingCost", "%1 to ask the service").arg(toAsk);
    if (withStore)
        text +=
            QCoreApplication::translate("GeocodingCost", ", %1 in the answer store").arg(inStore);
    // For example, duplicates 1 and noAddress 2 add ", 1 duplicate, 2 no address".
    if (duplicates > 0)
        text +=
            duplicates == 1
                ? QCoreApplication::translate("GeocodingCost", ", 1 duplicate")
                : QCoreApplication::translate("GeocodingCost", ", %1 duplicates").arg(duplicates);
    // %n lets a translation choose the plural form for noAddress.
    if (noAddress > 0)
        text += u", "_s +
                QCoreApplication::translate("GeocodingCounts", "%n no address", nullptr, noAddress);
    return text;
}
