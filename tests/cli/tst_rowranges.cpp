/*
 * Checks RowRanges::parse, which reads comma-separated row numbers and ranges counted from 1, and
 * positions, which turns them into sorted zero-based indices with each row once. Refused text must
 * give no value and one exact error message. The message quotes the offending item, with line ends
 * and escape characters replaced, so it stays a single harmless line.
 */
#include "cli/RowRanges.h"

#include <QTest>

using namespace Qt::Literals::StringLiterals;

class TestRowRanges : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void positions_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<qint32>("rowCount");
        QTest::addColumn<QList<qint32>>("positions");
        QTest::newRow("one row") << u"1"_s << 1 << QList<qint32>{0};
        // Rows 1-3 and 6 become indices 0, 1, 2 and 5, each number dropping by one.
        QTest::newRow("a range and a number") << u"1-3,6"_s << 6 << QList<qint32>{0, 1, 2, 5};
        QTest::newRow("a range of one") << u"4-4"_s << 4 << QList<qint32>{3};
        // Items in any order come out sorted.
        QTest::newRow("out of order") << u"5,2"_s << 5 << QList<qint32>{1, 4};
        // 2-4, 3-5 and 4 overlap, and their union 2-5 yields indices 1 to 4, each once.
        QTest::newRow("overlapping, each once") << u"2-4,3-5,4"_s << 6 << QList<qint32>{1, 2, 3, 4};
        QTest::newRow("a range inside another")
            << u"1-6,2-3"_s << 6 << QList<qint32>{0, 1, 2, 3, 4, 5};
        // Blanks around numbers, dashes and commas are ignored.
        QTest::newRow("blanks around") << u" 1 - 2 , 4 "_s << 4 << QList<qint32>{0, 1, 3};
        QTest::newRow("leading zeros") << u"007"_s << 7 << QList<qint32>{6};
        // The largest qint32 is accepted as a row number, and last() equal to it still fits.
        QTest::newRow("the highest number a table counts")
            << u"2147483646-2147483647"_s << 2147483647 << QList<qint32>{2147483645, 2147483646};
    }
    void positions() {
        QFETCH(QString, text);
        QFETCH(qint32, rowCount);
        QFETCH(QList<qint32>, positions);
        QString error;
        const std::optional<RowRanges> ranges = RowRanges::parse(text, error);
        QVERIFY2(ranges, qPrintable(error));
        // last() is the highest row number counted from 1, so it is one more than the last index.
        QCOMPARE(ranges->last(), positions.last() + 1);
        QCOMPARE(ranges->positions(rowCount), positions);
    }

    void refused_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("error");
        const QString notANumber =
            u"\"%1\" is not a row number (from 1) or a range of them such as 1-20."_s;
        // Only the offending item is quoted, not the whole text, so in 1,,2 the message names the
        // empty item between the commas.
        QTest::newRow("empty") << QString() << notANumber.arg(QString());
        QTest::newRow("an empty item") << u"1,,2"_s << notANumber.arg(QString());
        QTest::newRow("a comma at the end") << u"1,"_s << notANumber.arg(QString());
        // Row numbers start at 1, so a range starting at 0 is refused as a whole item.
        QTest::newRow("row 0") << u"0-2"_s << notANumber.arg(u"0-2"_s);
        QTest::newRow("negative") << u"-1"_s << notANumber.arg(u"-1"_s);
        QTest::newRow("open range") << u"3-"_s << notANumber.arg(u"3-"_s);
        QTest::newRow("two dashes") << u"1-2-3"_s << notANumber.arg(u"1-2-3"_s);
        QTest::newRow("a sign") << u"+1"_s << notANumber.arg(u"+1"_s);
        QTest::newRow("a fraction") << u"1.5"_s << notANumber.arg(u"1.5"_s);
        // Only ASCII digits count, so a full-width digit is refused.
        QTest::newRow("other digits") << u"\uFF11"_s << notANumber.arg(u"\uFF11"_s);
        QTest::newRow("a semicolon") << u"1;2"_s << notANumber.arg(u"1;2"_s);
        // 2147483648 is one past the largest qint32 and is refused rather than wrapped.
        QTest::newRow("beyond what a table counts")
            << u"2147483648"_s << notANumber.arg(u"2147483648"_s);
        // The backwards message quotes the item trimmed of its blanks.
        QTest::newRow("backwards") << u"1, 5-2 "_s << u"The range \"5-2\" runs backwards."_s;
        // The error is one line on standard error, where an escape would act on the terminal.
        QTest::newRow("a line end and an escape")
            << u"1\n\u001b[2J"_s << notANumber.arg(u"1\uFFFD\uFFFD[2J"_s);
        // The parser treats the line end as a blank, so this reads as 5-2, yet the message still
        // shows the line end replaced by U+FFFD.
        QTest::newRow("backwards across a line end")
            << u"5\n-2"_s << u"The range \"5\uFFFD-2\" runs backwards."_s;
        // A character outside the first plane takes two UTF-16 units but is quoted unchanged, not
        // turned into replacement characters.
        QTest::newRow("a character beyond the first plane, kept")
            << u"\U00020000"_s << notANumber.arg(u"\U00020000"_s);
    }
    void refused() {
        QFETCH(QString, text);
        QFETCH(QString, error);
        QString said;
        // Refused text gives no value, and the message goes into the string passed in.
        QVERIFY(!RowRanges::parse(text, said));
        QCOMPARE(said, error);
    }
};

QTEST_APPLESS_MAIN(TestRowRanges)
#include "tst_rowranges.moc"
