/*
 * Shows a geocoding run's progress on standard error, either as one terminal line redrawn in place
 * or as lines added to a log, and ends with the run's counts and how long it took. rowDone counts
 * a row and decides whether anything is written. state builds the text from the rows done, the
 * total and the rate measured with the clock. draw and finish write the clear-line sequence first,
 * so each write replaces the line before it. On a terminal the constructor draws the empty line at
 * once, so it shows before the first row is done.
 */
#include "cli/Progress.h"

#include "core/geo/GeocodingCounts.h"

#include <QCoreApplication>

#include <utility>

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr qint64 MsPerSecond = 1000;
constexpr qint64 SecondsPerMinute = 60;
constexpr qint64 SecondsPerHour = 60 * SecondsPerMinute;
constexpr int Percent = 100;

// Goes back to the start of the terminal's line and clears it.
constexpr QByteArrayView ClearLine = "\r\x1b[K";

} // namespace

Progress::Progress(qint32 total, bool terminal, Sink sink, Clock clock)
    : m_total(total), m_terminal(terminal), m_sink(std::move(sink)), m_clock(std::move(clock)) {
    if (m_terminal)
        draw(0);
}

void Progress::rowDone() {
    ++m_done;
    const qint64 elapsedMs = m_clock();
    if (m_terminal) {
        // A terminal line is redrawn once at least RedrawIntervalMs has passed since the last
        // draw, and always for the last row, so the final count is never left undrawn.
        if (elapsedMs - m_drawnAtMs >= RedrawIntervalMs || m_done == m_total)
            draw(elapsedMs);
        return;
    }
    // The step is the tenth of the rows reached. With 25 rows, 3 done gives 3*10/25 = 1, so a line
    // is written; the next line waits until 5 are done, which gives step 2. A zero total counts as
    // the last step, which avoids dividing by zero.
    const qint32 step = m_total > 0 ? qint32(qint64(m_done) * Steps / m_total) : Steps;
    if (step <= m_step)
        return;
    m_step = step;
    m_sink((state(elapsedMs) + u'\n').toUtf8());
}

void Progress::finish(const GeocodingCounts &counts) {
    const QString summary = counts.line() + u", "_s + duration(m_clock()) + u'\n';
    // Clearing the progress line first lets the summary take its place instead of being appended
    // after it.
    if (m_terminal)
        m_sink(ClearLine);
    m_sink(summary.toUtf8());
}

QString Progress::duration(qint64 ms) {
    // The time is rounded half up to whole seconds: 59499 ms gives 59 s. From an hour on it is
    // rounded to minutes: 3725 s gives 62 min, shown as "1 h 2 min".
    const qint64 seconds = (ms + MsPerSecond / 2) / MsPerSecond;
    if (seconds < SecondsPerMinute)
        return QCoreApplication::translate("Progress", "%1 s").arg(seconds);
    if (seconds < SecondsPerHour)
        return QCoreApplication::translate("Progress", "%1 min %2 s")
            .arg(seconds / SecondsPerMinute)
            .arg(seconds % SecondsPerMinute);
    const qint64 minutes = (seconds + SecondsPerMinute / 2) / SecondsPerMinute;
    return QCoreApplication::translate("Progress", "%1 h %2 min")
        .arg(minutes / SecondsPerMinute)
        .arg(minutes % SecondsPerMinute);
}

QString Progress::state(qint64 elapsedMs) const {
    QString text = QCoreApplication::translate("Progress", "%1/%2 rows").arg(m_done).arg(m_total);
    if (!m_terminal && m_total > 0)
        text += QCoreApplication::translate("Progress", " (%1 %)")
                    .arg(qint64(m_done) * Percent / m_total);
    if (m_done == 0 || elapsedMs <= 0)
        return text;
    // For example, 50 rows in 20000 ms is 0.0025 rows/ms, shown as "2.5 rows/s"; the 150 rows left
    // then take 60000 ms, shown as "1 min 0 s".
    const double rowsPerMs = double(m_done) / double(elapsedMs);
    text += QCoreApplication::translate("Progress", ", %1 rows/s")
                .arg(rowsPerMs * MsPerSecond, 0, 'f', 1);
    if (m_done < m_total)
        text += QCoreApplication::translate("Progress", ", %1 left")
                    .arg(duration(qint64(double(m_total - m_done) / rowsPerMs)));
    return text;
}

void Progress::draw(qint64 elapsedMs) {
    m_drawnAtMs = elapsedMs;
    m_sink(ClearLine.toByteArray() + state(elapsedMs).toUtf8());
}
