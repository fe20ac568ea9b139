/*
 * Checks the text Progress writes as rows or bytes advance. It drives Progress with a fake
 * millisecond clock and a sink that keeps each write as one piece, so every line and its timing
 * can be compared exactly. In a log each line ends with a newline and shows a percentage. On a
 * terminal each piece starts with a carriage return and erase-line so that it overwrites the
 * previous one, and the summary comes after a clearing piece. Duration formatting is checked on
 * its own.
 */
#include "cli/Progress.h"
#include "core/geo/GeocodingCounts.h"

#include <QByteArrayList>
#include <QTest>

using namespace Qt::Literals::StringLiterals;

namespace {

// What a run of `total` rows, one done every `msPerRow`, writes.
QByteArrayList written(qint32 total, bool terminal, qint64 msPerRow) {
    QByteArrayList pieces;
    // The fake clock reads this captured value, and it is 0 when Progress is built, so elapsed
    // time is exactly the rows done times msPerRow.
    qint64 now = 0;
    Progress progress(
        total, terminal, [&pieces](QByteArrayView bytes) { pieces.append(bytes.toByteArray()); },
        [&now] { return now; });
    for (qint32 row = 0; row < total; ++row) {
        // Advancing before rowDone means each row is already timed: at 500 ms a row, row 2 is seen
        // at 1000 ms, giving 2.0 rows/s and 18 / 2 = 9 s left.
        now += msPerRow;
        progress.rowDone();
    }
    GeocodingCounts counts;
    // The summary's time is the last clock value, for example 20 × 500 ms = 10 s.
    counts.rows = counts.found = total;
    progress.finish(counts);
    return pieces;
}

} // namespace

class TestProgress : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Into a log: a line at each tenth, whatever the number of rows, then the summary.
    void linesAtEachTenth_data() {
        QTest::addColumn<qint32>("total");
        QTest::addColumn<QByteArrayList>("lines");
        QTest::newRow("20 rows") << 20
                                 << QByteArrayList{
                                        "2/20 rows (10 %), 2.0 rows/s, 9 s left\n",
                                        "4/20 rows (20 %), 2.0 rows/s, 8 s left\n",
                                        "6/20 rows (30 %), 2.0 rows/s, 7 s left\n",
                                        "8/20 rows (40 %), 2.0 rows/s, 6 s left\n",
                                        "10/20 rows (50 %), 2.0 rows/s, 5 s left\n",
                                        "12/20 rows (60 %), 2.0 rows/s, 4 s left\n",
                                        "14/20 rows (70 %), 2.0 rows/s, 3 s left\n",
                                        "16/20 rows (80 %), 2.0 rows/s, 2 s left\n",
                                        "18/20 rows (90 %), 2.0 rows/s, 1 s left\n",
                                        "20/20 rows (100 %), 2.0 rows/s\n",
                                        "20 rows: 20 found, 10 s\n",
                                    };
        // With 3 rows every row reaches a new tenth, so each one writes. 2/3 shows 66 %, so the
        // percentage is cut down, not rounded. One row left at 2 rows/s shows 1 s, and 1500 ms
        // totals 2 s, so times round halves up.
        QTest::newRow("3 rows") << 3
                                << QByteArrayList{
                                       "1/3 rows (33 %), 2.0 rows/s, 1 s left\n",
                                       "2/3 rows (66 %), 2.0 rows/s, 1 s left\n",
                                       "3/3 rows (100 %), 2.0 rows/s\n",
                                       "3 rows: 3 found, 2 s\n",
                                   };
        // Zero rows writes no progress line at all, only the summary with 0 s.
        QTest::newRow("no rows") << 0 << QByteArrayList{"0 rows: 0 found, 0 s\n"};
    }
    void linesAtEachTenth() {
        QFETCH(qint32, total);
        QFETCH(QByteArrayList, lines);
        QCOMPARE(written(total, false, 500), lines);
    }

    // On a terminal: one line redrawn in place, at most every RedrawIntervalMs and once at the
    // last row, then the summary on a line of its own.
    void terminalLineRedrawn() {
        // 30 ms a row for 50 rows makes 1500 ms in all, which the summary rounds to 2 s.
        const QByteArrayList pieces = written(50, true, 30);
        // On a terminal the bare count is drawn as soon as Progress is built, before any row and
        // with no rate yet.
        QCOMPARE(pieces.first(), "\r\x1b[K0/50 rows"_ba);
        // Row 4 at 120 ms is the first redraw: 4 / 0.12 s = 33.3 rows/s, and 46 rows / 33.3 ≈ 1.4
        // s shows as 1 s left. Terminal lines carry no percentage.
        QCOMPARE(pieces[1], "\r\x1b[K4/50 rows, 33.3 rows/s, 1 s left"_ba);
        // The first line, every fourth row (120 ms), the last row, the summary after a clear.
        QCOMPARE(pieces.size(), 1 + 12 + 1 + 2);
        // With nothing left to do, the time-left part is dropped.
        QCOMPARE(pieces[pieces.size() - 3], "\r\x1b[K50/50 rows, 33.3 rows/s"_ba);
        QCOMPARE(pieces[pieces.size() - 2], "\r\x1b[K"_ba);
        QCOMPARE(pieces.last(), "50 rows: 50 found, 2 s\n"_ba);
        // Only the summary ends in a newline, so every earlier piece overwrites the same terminal
        // line.
        for (qsizetype piece = 0; piece < pieces.size() - 1; ++piece)
            QVERIFY(!pieces[piece].contains('\n'));
    }

    // Reading a list: megabytes after a label, a line at each tenth reached, nothing at the end;
    // on a terminal the line is cleared at the end.
    void stepInMegabytes() {
        QByteArrayList pieces;
        qint64 now = 0;
        const auto sink = [&pieces](QByteArrayView bytes) { pieces.append(bytes.toByteArray()); };
        {
            // Megabytes count 1,000,000 bytes here, so 5,000,000 shows as 5.0 MB.
            Progress progress(
                5'000'000, false, sink, [&now] { return now; }, Progress::Unit::Megabytes,
                u"reading list.txt"_s);
            // There are three steps at 500 ms each. Reaching 0 at 500 ms writes nothing. 2.5 MB at
            // 1000 ms gives 2.5 MB/s and 1 s left. 5 MB at 1500 ms gives 5 / 1.5 = 3.3 MB/s.
            for (qint64 done = 0; done <= 5'000'000; done += 2'500'000) {
                now += 500;
                progress.advanceTo(done);
            }
            progress.finishStep();
        }
        QCOMPARE(pieces, (QByteArrayList{
                             "reading list.txt: 2.5/5.0 MB (50 %), 2.5 MB/s, 1 s left\n",
                             "reading list.txt: 5.0/5.0 MB (100 %), 3.3 MB/s\n",
                         }));
        pieces.clear();
        now = 0;
        Progress terminal(
            2'000'000, true, sink, [&now] { return now; }, Progress::Unit::Megabytes,
            u"reading list.txt"_s);
        // Half the bytes in one second gives 1.0 MB/s and 1 s left.
        now = 1000;
        terminal.advanceTo(1'000'000);
        terminal.finishStep();
        QCOMPARE(pieces,
                 (QByteArrayList{"\r\x1b[Kreading list.txt: 0.0/2.0 MB"_ba,
                                 "\r\x1b[Kreading list.txt: 1.0/2.0 MB, 1.0 MB/s, 1 s left"_ba,
                                 "\r\x1b[K"_ba}));
    }

    void duration_data() {
        QTest::addColumn<qint64>("ms");
        QTest::addColumn<QString>("text");
        QTest::newRow("nothing") << qint64(0) << u"0 s"_s;
        // Durations round to the nearest second, halves up: 41499 ms gives 41 s, and 59500 ms
        // gives 60 s, which then shows as 1 min 0 s.
        QTest::newRow("rounded down") << qint64(41499) << u"41 s"_s;
        QTest::newRow("rounded up to a minute") << qint64(59500) << u"1 min 0 s"_s;
        QTest::newRow("minutes") << qint64(125000) << u"2 min 5 s"_s;
        QTest::newRow("just below an hour") << qint64(3599499) << u"59 min 59 s"_s;
        // From an hour on, seconds give way to minutes rounded to the nearest, so 3 h 29 min 31 s
        // shows as 3 h 30 min.
        QTest::newRow("an hour") << qint64(3600000) << u"1 h 0 min"_s;
        QTest::newRow("hours, to the minute")
            << qint64((3 * 3600 + 29 * 60 + 31) * 1000) << u"3 h 30 min"_s;
    }
    void duration() {
        QFETCH(qint64, ms);
        QFETCH(QString, text);
        QCOMPARE(Progress::duration(ms), text);
    }
};

// No application object is made, since Progress runs on the injected clock and sink alone.
QTEST_APPLESS_MAIN(TestProgress)
#include "tst_progress.moc"
