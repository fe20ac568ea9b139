#pragma once

#include <QList>

#include <compare>

// Rows `first` to `last` of a table, both included.
struct RowRange {
    int first = 0;
    int last = -1;

    int count() const { return last - first + 1; }
    friend auto operator<=>(const RowRange &, const RowRange &) = default;
};

// Ranges in ascending order, none empty and none touching the next: a selection of rows, as
// a removal takes them.
using RowRanges = QList<RowRange>;

// The ranges of `rows` (any order, no duplicates).
RowRanges rowRangesOf(QList<int> rows);
