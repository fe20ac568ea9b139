#include "core/geo/GeocodingCost.h"

using namespace Qt::Literals::StringLiterals;

QString GeocodingCost::line() const {
    QString text = (rows == 1 ? u"1 row: "_s : u"%1 rows: "_s.arg(rows)) +
                   u"%1 to ask the service"_s.arg(toAsk);
    if (withStore)
        text += u", %1 in the answer store"_s.arg(inStore);
    if (duplicates > 0)
        text += (duplicates == 1 ? u", 1 duplicate"_s : u", %1 duplicates"_s.arg(duplicates));
    return text;
}
