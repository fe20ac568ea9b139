/*
 * Checks the address table model and the records it holds, without a GUI. A record keeps its nine
 * cells, its region and its carried cells through copies and cell writes, and equality ignores
 * trailing empty carried cells. The model moves carried cells and regions with their rows through
 * permutation, removal and replacement, and shows them in tooltips. Bulk removals and permutations
 * must raise at most one signal, and the generation counter must grow only when rows are added,
 * removed, replaced or reordered. Most tests attach a QAbstractItemModelTester, so any row count
 * or signal that disagrees with the model's contents fails the test.
 */
#include "core/table/AddressTableModel.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QTest>

using namespace Qt::Literals::StringLiterals;

class TestAddressTableModel : public QObject {
    Q_OBJECT
private:
    // Reads column c from every row through rowCountAll and cell, so that a whole column can be
    // checked with one QCOMPARE.
    static QStringList column(const AddressTableModel &table, int c) {
        QStringList texts;
        for (int row = 0; row < table.rowCountAll(); ++row)
            texts.append(table.cell(row, c));
        return texts;
    }
    // Numbered records with only the first two cells set. For example, rows(3) gives numbers "1",
    // "2", "3" and names "n1", "n2", "n3".
    static std::vector<AddressRecord> rows(int count) {
        std::vector<AddressRecord> result;
        for (int i = 1; i <= count; ++i)
            result.push_back(AddressRecord{QString::number(i), u"n%1"_s.arg(i)});
        return result;
    }

private Q_SLOTS:
    // Writing one cell, even to an empty text, must leave its neighbours as they were.
    void recordCellsStaySeparate() {
        // The braced values fill Number, Name, Description and Street in order. The ampersand
        // checks that a name is stored as written.
        AddressRecord record{u"1"_s, u"A & B"_s, QString(), u"Main St 1"_s};
        QCOMPARE(record.cell(AddressRecord::Name), u"A & B"_s);
        QVERIFY(record.cell(AddressRecord::Description).isEmpty());
        QVERIFY(record.cell(AddressRecord::Longitude).isEmpty());
        record.setCell(AddressRecord::Description, u"Office"_s);
        record.setCell(AddressRecord::Longitude, u"7.5"_s);
        record.setCell(AddressRecord::Name, QString());
        // Indexed by column: Name (1) now empty, Description (2) "Office", Street (3) kept, and
        // Longitude (8) "7.5".
        const QStringList expected = {u"1"_s,    QString(), u"Office"_s, u"Main St 1"_s, QString(),
                                      QString(), QString(), QString(),   u"7.5"_s};
        for (int c = 0; c < AddressRecord::ColumnCount; ++c)
            QCOMPARE(record.cellText(c), expected[c]);
    }

    // Region and carried cells live in the row's block after its nine cells: every change of a
    // cell, and a copy, must keep them, and empty ones read as empty whatever the row holds.
    void extraCellsStayWithTheRecord() {
        AddressRecord record{u"1"_s, u"Anna"_s, QString(), u"Main St 1"_s};
        QVERIFY(record.region().isEmpty());
        QCOMPARE(record.carriedCount(), 0);
        // Carried cells are set first and the region and a cell after them, so each later write is
        // checked for keeping what came before.
        record.setCarriedCells({u"K-17"_s, QString(), u"2469"_s});
        record.setRegion(u"Bayern"_s);
        record.setCell(AddressRecord::Latitude, u"48.1"_s);
        // The copy is taken before the name changes, so the loop checks that the extras came along
        // with the copy and that the later write kept them in the original.
        const AddressRecord copy = record;
        record.setCell(AddressRecord::Name, u"Änne"_s);
        for (const AddressRecord *row : {&std::as_const(record), &copy}) {
            QCOMPARE(row->region(), u"Bayern"_s);
            QCOMPARE(row->carriedCells(), (QStringList{u"K-17"_s, QString(), u"2469"_s}));
            // An index past the three carried cells reads as empty instead of failing.
            QCOMPARE(row->carried(5), QString());
            QCOMPARE(row->cell(AddressRecord::Latitude), u"48.1"_s);
            QCOMPARE(row->cell(AddressRecord::Street), u"Main St 1"_s);
        }
        QVERIFY(!(record == copy));
        record.setCell(AddressRecord::Name, u"Anna"_s);
        QCOMPARE(record, copy);
        record.setCarriedCells({u"K-17"_s, QString(), u"2469"_s, QString()});
        QCOMPARE(record, copy); // a trailing empty cell is no difference
        record.setRegion(QString());
        QVERIFY(!(record == copy));
        // With region and carried cells cleared, the record equals one built from its eight
        // leading cells, Latitude being the eighth.
        record.setCarriedCells({});
        QCOMPARE(record, (AddressRecord{u"1"_s, u"Anna"_s, QString(), u"Main St 1"_s, QString(),
                                        QString(), QString(), u"48.1"_s}));
    }

    void carriedColumnsFollowTheirRows() {
        AddressTableModel table;
        QAbstractItemModelTester tester(&table,
                                        QAbstractItemModelTester::FailureReportingMode::QtTest);
        // Two carried headers go with the list. Row i gets "K<i+1>" and 100·i, and only the row
        // numbered 3 is left without a region.
        AddressList list{rows(4), {u"Kundennr"_s, u"Umsatz"_s}};
        for (int i = 0; i < 4; ++i) {
            list.rows[size_t(i)].setCarriedCells({u"K%1"_s.arg(i + 1), u"%1"_s.arg(100 * i)});
            if (i != 2)
                list.rows[size_t(i)].setRegion(u"R%1"_s.arg(i + 1));
        }
        table.replaceList(std::move(list));
        // Carried cells add no model columns; they show only through carriedCell, region and the
        // tooltip.
        QCOMPARE(table.columnCount(), AddressRecord::ColumnCount);
        QCOMPARE(table.carriedHeaders(), (QStringList{u"Kundennr"_s, u"Umsatz"_s}));

        // Position p takes the old row at index p, giving numbers 4, 2, 1, 3. Removing position 1
        // then drops "2" and leaves 4, 1, 3.
        table.permuteRows({3, 1, 0, 2});
        table.removeRows(QList<int>{1});
        // A cell write after the reorder must not drop the row's carried cells or region.
        table.setCell(0, AddressRecord::Latitude, u"51.5"_s);
        QCOMPARE(column(table, 0), (QStringList{u"4"_s, u"1"_s, u"3"_s}));
        QStringList numbers, regions;
        for (int row = 0; row < table.rowCountAll(); ++row) {
            numbers.append(table.carriedCell(row, 0));
            regions.append(table.region(row));
        }
        QCOMPARE(numbers, (QStringList{u"K4"_s, u"K1"_s, u"K3"_s}));
        QCOMPARE(regions, (QStringList{u"R4"_s, u"R1"_s, QString()}));
        // The tooltip lists the region first, then each header with its value. Row 0 is the
        // original index 3, so Umsatz reads 300.
        QCOMPARE(table.data(table.index(0, AddressRecord::City), Qt::ToolTipRole).toString(),
                 u"region: R4\nKundennr: K4\nUmsatz: 300"_s);
        // An empty region leaves out the region line entirely.
        QCOMPARE(table.data(table.index(2, AddressRecord::City), Qt::ToolTipRole).toString(),
                 u"Kundennr: K3\nUmsatz: 200"_s);

        // Replacing with plain rows clears the headers, so no tooltip is left.
        table.replaceRows(rows(1)); // a list without carried columns
        QVERIFY(table.carriedHeaders().isEmpty());
        QVERIFY(table.data(table.index(0, 1), Qt::ToolTipRole).toString().isEmpty());
    }

    void rowAndCellOperations() {
        AddressTableModel table;
        QAbstractItemModelTester tester(&table,
                                        QAbstractItemModelTester::FailureReportingMode::QtTest);
        // An empty table has -1 as its last index.
        QCOMPARE(table.lastIndex(), -1);
        for (int i = 1; i <= 3; ++i) {
            // Each new row is numbered one past the current row count. Zip "0123" checks that a
            // leading zero survives as text.
            table.addRow(QString::number(table.rowCountAll() + 1));
            table.setCell(table.lastIndex(), AddressRecord::Zip, u"0123"_s);
        }
        QCOMPARE(table.lastIndex(), 2);
        QCOMPARE(column(table, 0), (QStringList{u"1"_s, u"2"_s, u"3"_s}));
        QCOMPARE(table.data(table.index(0, AddressRecord::Zip)).toString(), u"0123"_s);

        // Removing the middle row shifts the last one up to position 1.
        table.removeRow(1);
        QCOMPARE(column(table, 0), (QStringList{u"1"_s, u"3"_s}));
        table.removeAllRows();
        QCOMPARE(table.rowCountAll(), 0);
    }

    // Positions may come unsorted, scattered, as one range, as all rows or as none. For example,
    // removing {5, 1, 4} from 1..7 drops numbers 6, 2 and 5 and leaves 1, 3, 4, 7.
    void bulkChangesRaiseOneSignal_data() {
        QTest::addColumn<QList<int>>("removed");
        QTest::addColumn<QStringList>("remaining");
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
        // A removal may show as one reset or one rowsRemoved, never both or several; the "none"
        // case may raise nothing.
        QVERIFY(resets.size() + removals.size() <= 1);
    }

    void permuteKeepsPositionsAndRaisesOneChange() {
        AddressTableModel table;
        QAbstractItemModelTester tester(&table,
                                        QAbstractItemModelTester::FailureReportingMode::QtTest);
        table.replaceRows(rows(4));
        QSignalSpy changes(&table, &QAbstractItemModel::dataChanged);
        QSignalSpy layouts(&table, &QAbstractItemModel::layoutChanged);
        // Whole records move, so the name column follows the number column.
        table.permuteRows({3, 1, 0, 2});
        QCOMPARE(column(table, 0), (QStringList{u"4"_s, u"2"_s, u"1"_s, u"3"_s}));
        QCOMPARE(column(table, 1), (QStringList{u"n4"_s, u"n2"_s, u"n1"_s, u"n3"_s}));
        // A permutation is announced as one dataChanged, not as a layout change.
        QCOMPARE(changes.size(), 1);
        QCOMPARE(layouts.size(), 0);
    }

    // What a geocoding run relies on to know that a row position it holds still names its row.
    void generationGrowsWithEveryChangeOfRows_data() {
        QTest::addColumn<int>("change");
        QTest::addColumn<bool>("grows");
        // Cell writes, column announcements and an empty removal keep positions, so they leave the
        // generation alone. Every other case moves or replaces rows.
        QTest::newRow("cell written") << 0 << false;
        QTest::newRow("column announced") << 1 << false;
        QTest::newRow("nothing removed") << 2 << false;
        QTest::newRow("row added") << 3 << true;
        QTest::newRow("row removed") << 4 << true;
        QTest::newRow("rows removed") << 5 << true;
        QTest::newRow("rows replaced") << 6 << true;
        QTest::newRow("all rows removed") << 7 << true;
        QTest::newRow("rows permuted") << 8 << true;
    }
    void generationGrowsWithEveryChangeOfRows() {
        QFETCH(int, change);
        QFETCH(bool, grows);
        AddressTableModel table;
        // Rows are loaded before generation is read, so that the removals have rows to act on and
        // the load itself does not count.
        table.replaceRows(rows(3));
        const quint64 before = table.generation();
        switch (change) {
        case 0:
            table.setCell(1, AddressRecord::Latitude, u"51.5"_s);
            break;
        case 1:
            table.announceColumnChanged(AddressRecord::Name);
            break;
        case 2:
            table.removeRows({});
            break;
        case 3:
            table.addRow(u"4"_s);
            break;
        case 4:
            table.removeRow(0);
            break;
        case 5:
            table.removeRows({0, 2});
            break;
        case 6:
            // Replacing with rows of equal content still counts, because positions may now name
            // other rows.
            table.replaceRows(rows(3));
            break;
        case 7:
            table.removeAllRows();
            break;
        case 8:
            table.permuteRows({2, 1, 0});
            break;
        }
        // Only growth is checked, not by how much.
        QCOMPARE(table.generation() > before, grows);
    }
};

QTEST_GUILESS_MAIN(TestAddressTableModel)
#include "tst_addresstablemodel.moc"
