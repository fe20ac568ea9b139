#pragma once

#include "core/table/AddressRecord.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

#include <functional>
#include <vector>

// The column sort of the address table, without a GUI. It is a Hoare-partition quicksort that
// runs mirrored for the descending direction (larger keys gather at the low rows), with the pivot
// at the upper middle row of each range and rows of equal keys exchanged, so the order of equal
// keys follows from the partitions alone. It works on row indices with each key read once, and
// recurses only into the smaller side of a partition, so its depth stays below log2 of the rows.
// The keys lie in one array beside their rows (SortKeys), so the sort rarely leaves it.
namespace ColumnSorter {

enum class KeyKind {
    Text,   // the cell text, ignoring letter case
    Number, // the cell read by numberFromText
};

inline constexpr qint32 Ascending = 1;
inline constexpr qint32 Descending = -1;

// Told the first row of every range at the start of its partition step.
using Progress = std::function<void(qint32 first)>;

// The order that sorts rows first..last (0 <= first <= last < rows.size()) by `column` in
// `direction` (Ascending or Descending): entry p is the row that belongs at position p. Rows
// outside first..last keep their places.
std::vector<int> sortedOrder(const std::vector<AddressRecord> &rows, qint32 first, qint32 last,
                             qint32 direction, qint32 column, KeyKind kind,
                             const Progress &progress = {});

// A cell read as a number, from its text or its stored form: optional blanks, then the longest
// leading decimal number (sign, digits with "." as decimal point, exponent), so "51.5 N"
// reads 51.5. A text that does not begin with a number ("error", "data", "-", "", "nan") reads 0; a
// number too large for a double reads as an infinity of its sign.
double numberFromText(QStringView text);
double numberFromText(QByteArrayView utf8);

// Bytes whose plain order is the case-insensitive order of the texts they stand for, so that a
// sort folds each text once instead of at every comparison (SortKeys::appendFoldedKey).
QByteArray textKey(QStringView text);

// day.month.year -> yyyymmdd (year at least four digits, month and day at least two; a missing
// or non-numeric field reads 0), and back to dd.mm.yyyy. An empty text stays empty both ways.
QString convertDate(QStringView text);
QString reconvertDate(QStringView text);

} // namespace ColumnSorter
