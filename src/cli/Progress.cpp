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
constexpr double BytesPerMegabyte = 1e6;

// Goes back to the start of the terminal's line and clears it.
constexpr QByteArrayView ClearLine = "\r\x1b[K";

} // namespace

Progress::Progress(qint64 total, bool terminal, Sink sink, Clock clock, Unit unit, QString label)
    : m_total(total), m_terminal(terminal), m_sink(std::move(sink)), m_clock(std::move(clock)),
      m_unit(unit), m_label(std::move(label)) {
    if (m_terminal)
        draw(m_clock());
}

void Progress::advanceTo(qint64 done) {
    m_done = done;
    const qint64 elapsedMs = m_clock();
    if (m_terminal) {
        if (elapsedMs - m_drawnAtMs >= RedrawIntervalMs || m_done == m_total)
            draw(elapsedMs);
        return;
    }
    const qint32 step = m_total > 0 ? qint32(m_done * Steps / m_total) : Steps;
    if (step <= m_step)
        return;
    m_step = step;
    m_sink((state(elapsedMs) + u'\n').toUtf8());
}

void Progress::finish(const GeocodingCounts &counts) {
    const QString summary = counts.line() + u", "_s + duration(m_clock()) + u'\n';
    if (m_terminal)
        m_sink(ClearLine);
    m_sink(summary.toUtf8());
}

void Progress::finishStep() {
    if (m_terminal)
        m_sink(ClearLine);
}

QString Progress::duration(qint64 ms) {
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

// Bytes as megabytes to a tenth.
QString Progress::amount(double bytes) const {
    return QString::number(bytes / BytesPerMegabyte, 'f', 1);
}

QString Progress::state(qint64 elapsedMs) const {
    const bool rows = m_unit == Unit::Rows;
    QString text = m_label.isEmpty() ? QString() : m_label + u": "_s;
    text += rows ? QCoreApplication::translate("Progress", "%1/%2 rows").arg(m_done).arg(m_total)
                 : QCoreApplication::translate("Progress", "%1/%2 MB")
                       .arg(amount(double(m_done)), amount(double(m_total)));
    if (!m_terminal && m_total > 0)
        text += QCoreApplication::translate("Progress", " (%1 %)").arg(m_done * Percent / m_total);
    if (m_done == 0 || elapsedMs <= 0)
        return text;
    const double rowsPerMs = double(m_done) / double(elapsedMs);
    text += rows ? QCoreApplication::translate("Progress", ", %1 rows/s")
                       .arg(rowsPerMs * MsPerSecond, 0, 'f', 1)
                 : QCoreApplication::translate("Progress", ", %1 MB/s")
                       .arg(rowsPerMs * MsPerSecond / BytesPerMegabyte, 0, 'f', 1);
    if (m_done < m_total)
        text += QCoreApplication::translate("Progress", ", %1 left")
                    .arg(duration(qint64(double(m_total - m_done) / rowsPerMs)));
    return text;
}

void Progress::draw(qint64 elapsedMs) {
    m_drawnAtMs = elapsedMs;
    m_sink(ClearLine.toByteArray() + state(elapsedMs).toUtf8());
}
