#include "cli/RowRanges.h"

#include <QCoreApplication>
#include <QStringList>

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace {

// A row number: decimal digits only, at least 1, at most what a table can count.
std::optional<qint32> rowNumber(QStringView text) {
    const QStringView digits = text.trimmed();
    if (digits.isEmpty() ||
        !std::all_of(digits.begin(), digits.end(), [](QChar c) { return c >= u'0' && c <= u'9'; }))
        return std::nullopt;
    bool ok = false;
    const qint32 number = digits.toInt(&ok);
    if (!ok || number < 1)
        return std::nullopt;
    return number;
}

// An item as an error quotes it: what a terminal would act on or a log would break a line at,
// such as a line end or an escape, shows as a replacement character.
QString shown(QStringView item) {
    QString text = item.trimmed().toString();
    for (QChar &c : text) {
        if (!c.isPrint() && !c.isSurrogate())
            c = QChar::ReplacementCharacter;
    }
    return text;
}

} // namespace

std::optional<RowRanges> RowRanges::parse(QStringView text, QString &error) {
    RowRanges ranges;
    for (const QStringView item : text.split(u',')) {
        const qsizetype dash = item.indexOf(u'-');
        const std::optional<qint32> first = rowNumber(dash < 0 ? item : item.first(dash));
        const std::optional<qint32> last = dash < 0 ? first : rowNumber(item.sliced(dash + 1));
        if (!first || !last) {
            error = QCoreApplication::translate(
                        "RowRanges",
                        "\"%1\" is not a row number (from 1) or a range of them such as 1-20.")
                        .arg(shown(item));
            return std::nullopt;
        }
        if (*first > *last) {
            error = QCoreApplication::translate("RowRanges", "The range \"%1\" runs backwards.")
                        .arg(shown(item));
            return std::nullopt;
        }
        ranges.m_ranges.append({*first, *last});
        ranges.m_last = std::max(ranges.m_last, *last);
    }
    return ranges;
}

QList<qint32> RowRanges::positions(qint32 rowCount) const {
    QList<std::pair<qint32, qint32>> sorted = m_ranges;
    std::sort(sorted.begin(), sorted.end());
    QList<qint32> positions;
    qint64 next = 1; // the lowest number not taken yet
    for (const auto &[first, last] : sorted) {
        for (qint64 number = std::max<qint64>(first, next); number <= std::min(last, rowCount);
             ++number)
            positions.append(qint32(number - 1));
        next = std::max<qint64>(next, qint64(last) + 1);
    }
    return positions;
}
