#include "core/table/AddressTableModel.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QTest>

using namespace Qt::Literals::StringLiterals;

class TestAddressTableModel : public QObject {
    Q_OBJECT
private:
    static QStringList column(const AddressTableModel &table, int c) {
        QStringList texts;
        for (int row = 0; row < table.rowCountAll(); ++row)
            texts.append(table.cell(row, c));
        return texts;
    }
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
        QVERIFY(resets.size() + removals.size() <= 1);
    }

    void permuteKeepsPositionsAndRaisesOneChange() {
        AddressTableModel table;
        QAbstractItemModelTester tester(&table,
                                        QAbstractItemModelTester::FailureReportingMode::QtTest);
        table.replaceRows(rows(4));
        QSignalSpy changes(&table, &QAbstractItemModel::dataChanged);
        QSignalSpy layouts(&table, &QAbstractItemModel::layoutChanged);
        table.permuteRows({3, 1, 0, 2});
        QCOMPARE(column(table, 0), (QStringList{u"4"_s, u"2"_s, u"1"_s, u"3"_s}));
        QCOMPARE(column(table, 1), (QStringList{u"n4"_s, u"n2"_s, u"n1"_s, u"n3"_s}));
        QCOMPARE(changes.size(), 1);
        QCOMPARE(layouts.size(), 0);
    }

    // What a geocoding run relies on to know that a row position it holds still names its row.
    void generationGrowsWithEveryChangeOfRows_data() {
        QTest::addColumn<int>("change");
        QTest::addColumn<bool>("grows");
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
            table.replaceRows(rows(3));
            break;
        case 7:
            table.removeAllRows();
            break;
        case 8:
            table.permuteRows({2, 1, 0});
            break;
        }
        QCOMPARE(table.generation() > before, grows);
    }
};

QTEST_GUILESS_MAIN(TestAddressTableModel)
#include "tst_addresstablemodel.moc"
