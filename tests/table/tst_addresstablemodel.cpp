/*
 * Tests AddressRecord and AddressTableModel: a record's cells read and written one by one, adding
 * and removing rows, bulk removal and reordering of rows. Each model test attaches a
 * QAbstractItemModelTester in QtTest mode, so inconsistent model signals fail the test. The helper
 * rows fills a model with numbered records, and column reads a whole column back so that order
 * checks compare lists. Signal spies are made only after the model is filled, so only the change
 * under test is counted.
 */
#include "table/AddressTableModel.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QTest>

using namespace Qt::Literals::StringLiterals;

class TestAddressTableModel : public QObject {
    Q_OBJECT
private:
    // Reads column c of every row from 0 to rowCountAll through cell, in row order.
    static QStringList column(const AddressTableModel &table, int c) {
        QStringList texts;
        for (int row = 0; row < table.rowCountAll(); ++row)
            texts.append(table.cell(row, c));
        return texts;
    }
    // Gives count records whose first two cells are the number and "n" plus it, e.g. rows(3) gives
    // ("1","n1"), ("2","n2"), ("3","n3").
    static std::vector<AddressRecord> rows(int count) {
        std::vector<AddressRecord> result;
        for (int i = 1; i <= count; ++i)
            result.push_back(AddressRecord{QString::number(i), u"n%1"_s.arg(i)});
        return result;
    }

private Q_SLOTS:
    void recordCellsStaySeparate() {
        AddressRecord record{u"1"_s, u"A & B"_s, QString(), u"Main St 1"_s};
        QCOMPARE(record.cell(AddressRecord::Name), u"A & B"_s);
        QVERIFY(record.cell(AddressRecord::Description).isEmpty());
        QVERIFY(record.cell(AddressRecord::Longitude).isEmpty());
        record.setCell(AddressRecord::Description, u"Office"_s);
        record.setCell(AddressRecord::Longitude, u"7.5"_s);
        record.setCell(AddressRecord::Name, QString());
        // Only the cells set keep text: Name, set to an empty string, compares as empty, and every
        // untouched cell stays empty.
        const QStringList expected = {u"1"_s,    QString(), u"Office"_s, u"Main St 1"_s, QString(),
                                      QString(), QString(), QString(),   u"7.5"_s};
        for (int c = 0; c < AddressRecord::ColumnCount; ++c)
            QCOMPARE(record.cellText(c), expected[c]);
    }

    void rowAndCellOperations() {
        AddressTableModel table;
        QAbstractItemModelTester tester(&table,
                                        QAbstractItemModelTester::FailureReportingMode::QtTest);
        QCOMPARE(table.lastIndex(), -1);
        for (int i = 1; i <= 3; ++i) {
            // Each key is the row count plus one, so the rows get "1", "2", "3"; "0123" keeps its
            // leading zero as text.
            table.addRow(QString::number(table.rowCountAll() + 1));
            table.setCell(table.lastIndex(), AddressRecord::Zip, u"0123"_s);
        }
        QCOMPARE(table.lastIndex(), 2);
        QCOMPARE(column(table, 0), (QStringList{u"1"_s, u"2"_s, u"3"_s}));
        QCOMPARE(table.data(table.index(0, AddressRecord::Zip)).toString(), u"0123"_s);

        table.removeRow(1);
        QCOMPARE(column(table, 0), (QStringList{u"1"_s, u"3"_s}));
        table.removeAllRows();
        QCOMPARE(table.rowCountAll(), 0);
    }

    void bulkChangesRaiseOneSignal_data() {
        QTest::addColumn<QList<int>>("removed");
        QTest::addColumn<QStringList>("remaining");
        // Removed entries are positions in seven rows "1".."7", unsorted here: 5, 1 and 4 drop
        // "6", "2" and "5".
        QTest::newRow("scattered")
            << QList<int>{5, 1, 4} << QStringList{u"1"_s, u"3"_s, u"4"_s, u"7"_s};
        QTest::newRow("one range")
            << QList<int>{2, 3, 4} << QStringList{u"1"_s, u"2"_s, u"6"_s, u"7"_s};
        QTest::newRow("all") << QList<int>{0, 1, 2, 3, 4, 5, 6} << QStringList{};
        QTest::newRow("none") << QList<int>{} << QStringList{u"1"_s, u"2"_s, u"3"_s, u"4"_s,
                                                             u"5"_s, u"6"_s, u"7"_s};
    }
    void bulkChangesRaiseOneSignal() {
        QFETCH(QList<int>, removed);
        QFETCH(QStringList, remaining);
        AddressTableModel table;
        QAbstractItemModelTester tester(&table,
                                        QAbstractItemModelTester::FailureReportingMode::QtTest);
        table.replaceRows(rows(7));
        QSignalSpy resets(&table, &QAbstractItemModel::modelReset);
        QSignalSpy removals(&table, &QAbstractItemModel::rowsRemoved);
        table.removeRows(removed);
        QCOMPARE(column(table, 0), remaining);
        // At most one reset or one rowsRemoved for the whole list; "none" may raise nothing.
        QVERIFY(resets.size() + removals.size() <= 1);
    }

    void permuteKeepsPositionsAndRaisesOneChange() {
        AddressTableModel table;
        QAbstractItemModelTester tester(&table,
                                        QAbstractItemModelTester::FailureReportingMode::QtTest);
        table.replaceRows(rows(4));
        QSignalSpy changes(&table, &QAbstractItemModel::dataChanged);
        QSignalSpy layouts(&table, &QAbstractItemModel::layoutChanged);
        // Each entry names the old row for that new position: position 0 takes old row 3, "4".
        table.permuteRows({3, 1, 0, 2});
        QCOMPARE(column(table, 0), (QStringList{u"4"_s, u"2"_s, u"1"_s, u"3"_s}));
        QCOMPARE(column(table, 1), (QStringList{u"n4"_s, u"n2"_s, u"n1"_s, u"n3"_s}));
        // The reorder is reported as one dataChanged, with no layoutChanged, and the name column
        // moves with the keys.
        QCOMPARE(changes.size(), 1);
        QCOMPARE(layouts.size(), 0);
    }
};

QTEST_GUILESS_MAIN(TestAddressTableModel)
#include "tst_addresstablemodel.moc"
