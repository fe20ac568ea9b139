/*
 * Formats a row's region and carried cells as "header: cell" lines.
 */
#include "core/table/AddressList.h"

using namespace Qt::Literals::StringLiterals;

QString AddressList::carriedText(const AddressRecord &record, const QStringList &carriedHeaders) {
    QStringList lines;
    if (const QString region = record.region(); !region.isEmpty())
        lines.append(u"region: "_s + region);
    for (qsizetype i = 0; i < carriedHeaders.size(); ++i)
        lines.append(carriedHeaders[i] + u": "_s + record.carried(int(i)));
    return lines.join(u'\n');
}
