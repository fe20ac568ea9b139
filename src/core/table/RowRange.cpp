/*
 * Sorts the rows, then walks them once, growing the last range or starting another.
 */
#include "core/table/RowRange.h"

#include <algorithm>

RowRanges rowRangesOf(QList<int> rows) {
    std::sort(rows.begin(), rows.end());
    RowRanges ranges;
    for (const int row : std::as_const(rows)) {
        // Example: 3,4,6 gives {3,4} and {6,6}.
        if (!ranges.isEmpty() && ranges.last().last + 1 == row)
            ranges.last().last = row;
        else
            ranges.append({row, row});
    }
    return ranges;
}
