#pragma once

#include <QtGlobal>

#include <functional>
#include <stdexcept>

// How a long step (reading a list, writing a file or a map page) tells how far it has come:
// `done` of `total` units (bytes or rows), now and then. An answer of false asks the step to
// stop: it then throws StepCancelled, having changed nothing it was not given to change (the
// table, a file not yet put in place).
using StepProgress = std::function<bool(qint64 done, qint64 total)>;

class StepCancelled : public std::runtime_error {
public:
    StepCancelled() : std::runtime_error("cancelled") {}
};

// Tells `progress`, if there is one, and stops the step when it asks so.
inline void reportStep(const StepProgress &progress, qint64 done, qint64 total) {
    if (progress && !progress(done, total))
        throw StepCancelled();
}

// Rows between two reports of a step that goes row by row: a report costs next to nothing
// then, and comes every few milliseconds.
inline constexpr std::size_t StepProgressRows = 1 << 15;

// Reports row `row` of `total` when it begins a new group of StepProgressRows rows.
inline void reportRow(const StepProgress &progress, std::size_t row, std::size_t total) {
    if (row % StepProgressRows == 0)
        reportStep(progress, qint64(row), qint64(total));
}
