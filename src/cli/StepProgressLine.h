#pragma once

#include "cli/Progress.h"
#include "core/files/StepProgress.h"

#include <QElapsedTimer>
#include <QString>

#include <optional>

// The command line's side of a long step (reading the list, writing a file): nothing for a step
// that ends within ShowAfterMs, so that a small list is converted as quietly as ever; after that
// the progress line on standard error, which the step's end clears from a terminal.
class StepProgressLine {
public:
    static constexpr qint64 ShowAfterMs = 500;

    StepProgressLine(QString label, Progress::Unit unit, bool quiet);
    ~StepProgressLine();
    StepProgressLine(const StepProgressLine &) = delete;
    StepProgressLine &operator=(const StepProgressLine &) = delete;

    // What the step reports to; never asks it to stop (Ctrl+C ends the process).
    StepProgress progress();

private:
    QString m_label;
    Progress::Unit m_unit;
    bool m_quiet;
    QElapsedTimer m_clock;
    std::optional<Progress> m_line;
};
