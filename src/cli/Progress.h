#pragma once

#include <QByteArrayView>
#include <QString>

#include <functional>

struct GeocodingCounts;

// How far a geocoding run has come: on a terminal one line redrawn in place (rows done of all,
// rows a second, the time left), elsewhere, where lines pile up in a log, one such line at each
// tenth of the rows; at the end the counts of the run's notice and the time the run took. Reading
// and writing a list show the same line, in rows or in megabytes, after a label.
class Progress {
public:
    enum class Unit { Rows, Megabytes };
    using Sink = std::function<void(QByteArrayView)>;
    using Clock = std::function<qint64()>; // milliseconds since the run began

    // A terminal is redrawn no more often than this: faster than the eye, it only costs.
    static constexpr qint64 RedrawIntervalMs = 100;
    // Lines elsewhere than on a terminal, one at each step of the rows done.
    static constexpr qint32 Steps = 10;

    // `total` rows, or bytes shown as megabytes; the label, when given, opens the line.
    Progress(qint64 total, bool terminal, Sink sink, Clock clock, Unit unit = Unit::Rows,
             QString label = {});

    void rowDone() { advanceTo(m_done + 1); }
    void advanceTo(qint64 done);
    void finish(const GeocodingCounts &counts);
    // The end of a step that has no summary: a terminal's line is cleared.
    void finishStep();

    // "41 s", "2 min 5 s", "1 h 3 min": rounded to the second, and to the minute past an hour.
    static QString duration(qint64 ms);

private:
    QString state(qint64 elapsedMs) const;
    QString amount(double bytes) const;
    void draw(qint64 elapsedMs);

    qint64 m_total;
    bool m_terminal;
    Sink m_sink;
    Clock m_clock;
    Unit m_unit;
    QString m_label;
    qint64 m_done = 0;
    qint32 m_step = 0;       // the last step a line was written for
    qint64 m_drawnAtMs = -1; // on a terminal: when the line was last drawn
};
