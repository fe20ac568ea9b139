/*
 * Shows a step's progress line only once the step has run for ShowAfterMs, so a short step prints
 * nothing. The callback from progress() creates the line on its first call after that time, and
 * the destructor clears the line.
 */
#include "cli/StepProgressLine.h"

#include "cli/Console.h"

#include <utility>

StepProgressLine::StepProgressLine(QString label, Progress::Unit unit, bool quiet)
    : m_label(std::move(label)), m_unit(unit), m_quiet(quiet) {
    m_clock.start();
}

StepProgressLine::~StepProgressLine() {
    if (m_line)
        m_line->finishStep();
}

StepProgress StepProgressLine::progress() {
    if (m_quiet)
        return {};
    return [this](qint64 done, qint64 total) {
        if (!m_line && m_clock.elapsed() >= ShowAfterMs)
            m_line.emplace(
                total, Console::isTerminal(), &Console::write, [this] { return m_clock.elapsed(); },
                m_unit, m_label);
        if (m_line)
            m_line->advanceTo(done);
        return true;
    };
}
