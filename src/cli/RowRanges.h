#pragma once

#include <QList>
#include <QString>
#include <QStringView>

#include <optional>
#include <utility>

// Rows of an address table named by their 1-based numbers, as a user writes them: numbers and
// ranges joined by commas, such as "1-20,35" (blanks around each allowed).
class RowRanges {
public:
    // None when `text` is no such list; `error` then says why, in one line.
    static std::optional<RowRanges> parse(QStringView text, QString &error);

    // The highest number named.
    qint32 last() const { return m_last; }
    // The 0-based positions named, in ascending order, each once; last() must not exceed
    // rowCount.
    QList<qint32> positions(qint32 rowCount) const;

private:
    QList<std::pair<qint32, qint32>> m_ranges; // first and last number, first <= last
    qint32 m_last = 0;
};
