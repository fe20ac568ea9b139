// Heading clicks on the address list: what they do to the rows, the direction, the heading's
// mark, the selection and the progress window, and the failure notices of the sort operations.
#include "core/table/AddressTableModel.h"
#include "core/table/ColumnSorter.h"
#include "gui/dialogs/StatusBarWindow.h"
#include "gui/table/SortableListbox.h"

#include "support/DialogAnswerer.h"

#include <QAbstractItemModelTester>
#include <QHeaderView>
#include <QLabel>
#include <QRandomGenerator>
#include <QtTest>

#include <memory>

using namespace Qt::Literals::StringLiterals;

namespace {

// Short names for the record's column indices, so the click lists and data rows below read as
// column names.
constexpr int Number = AddressRecord::Number;
constexpr int Description = AddressRecord::Description;
constexpr int Zip = AddressRecord::Zip;
constexpr int City = AddressRecord::City;
constexpr int Latitude = AddressRecord::Latitude;

// Gathers every progress window that is a top-level widget at this moment, shown or hidden.
// Cleanup and the tests use it to check that a sort left none behind, or showed none.
QList<StatusBarWindow *> statusWindows() {
    QList<StatusBarWindow *> windows;
    for (QWidget *widget : QApplication::topLevelWidgets())
        if (auto *window = qobject_cast<StatusBarWindow *>(widget))
            windows.append(window);
    return windows;
}

} // namespace

// Each test gets a new list from init, with a model tester attached to its table. The tester fails
// the running test as soon as a sort breaks the item-model rules.
class TestSortableListbox : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void headingClicks_data();
    void headingClicks();
    void oneRowShowsNoWindowButMayInvert();
    void progressWindowStandsWhileSorting();
    void selectionStaysWithPositions();
    void recordNumbersRestoreImportOrder();
    void clickedHeadingSortsAndShowsItsDirection();
    void failuresAreReported();
    void swapExchangesWholeRows();

private:
    void fill(int column, const QStringList &cells);
    QStringList columnTexts(int column) const;
    AddressTableModel *table() const { return m_list->table(); }

    std::unique_ptr<SortableListbox> m_list;
    std::unique_ptr<QAbstractItemModelTester> m_tester;
};

void TestSortableListbox::init() {
    // Opened as the main window opens its address list.
    m_list = std::make_unique<SortableListbox>();
    // The sort types are set per column index here. Columns given no type keep the list's default,
    // which the "zip compares as text" row relies on.
    m_list->ColumnCount_SetValue(AddressRecord::ColumnCount);
    m_list->ColumnSortTypes[Number] = SortableListbox::NumericSort;
    m_list->ColumnSortTypes[AddressRecord::Latitude] = SortableListbox::NumericSort;
    m_list->ColumnSortTypes[AddressRecord::Longitude] = SortableListbox::NumericSort;
    // QtTest reporting mode makes a model-rule break a failure of the current test, not only a
    // warning.
    m_tester = std::make_unique<QAbstractItemModelTester>(
        table(), QAbstractItemModelTester::FailureReportingMode::QtTest);
}

void TestSortableListbox::cleanup() {
    // The tester is dropped before the list that owns the table it watches, so it never outlives
    // that model.
    m_tester.reset();
    m_list.reset();
    // Pending deferred deletions are delivered first. A window already scheduled with deleteLater
    // then no longer counts as a top-level widget in the check below.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // Every test must end with no progress window, whether its sort showed one or not.
    QVERIFY(statusWindows().isEmpty());
}

// Rows numbered "1", "2", ... in column 0, with `cells` in `column`.
void TestSortableListbox::fill(int column, const QStringList &cells) {
    std::vector<AddressRecord> rows;
    for (qsizetype r = 0; r < cells.size(); ++r) {
        AddressRecord record;
        // The number r+1 marks each row's place before the sort. For cells {"b","c","a"} the rows
        // are numbered 1, 2, 3, and a sort to c, b, a shows 2, 1, 3 in "#". When `column` is
        // Number itself, the next line overwrites this number with the cell.
        record.setCell(Number, QString::number(r + 1));
        record.setCell(column, cells[r]);
        rows.push_back(record);
    }
    table()->replaceRows(std::move(rows));
}

// Reads the column top to bottom over rowCountAll, so the comparisons see the order of every row.
QStringList TestSortableListbox::columnTexts(int column) const {
    QStringList texts;
    for (int r = 0; r < table()->rowCountAll(); ++r)
        texts.append(table()->cell(r, column));
    return texts;
}

// `expected` lists the column's texts after the last click, "|" between keys that must follow
// each other and "," between equal keys, whose order is not defined.
void TestSortableListbox::headingClicks_data() {
    QTest::addColumn<int>("column");
    QTest::addColumn<QStringList>("cells");
    QTest::addColumn<QList<int>>("clicks");
    QTest::addColumn<QString>("expected");
    // numbersAfter, when not empty, is the exact "#" column after the clicks. It pins down rows
    // whose keys the expected groups leave in any order.
    QTest::addColumn<QStringList>("numbersAfter");
    // Here the sorted column is "#" itself, so the cells replace the row numbers and numbersAfter
    // repeats the sorted keys.
    QTest::newRow("# puts 2 before 10")
        << Number << QStringList{u"10"_s, u"2"_s, u"1"_s} << QList<int>{Number} << u"1|2|10"_s
        << QStringList{u"1"_s, u"2"_s, u"10"_s};
    // init gives Zip no numeric sort type, so it sorts as text: "0123" < "1234" < "9". The rows
    // numbered 3, 2, 1 end in that order.
    QTest::newRow("zip compares as text")
        << Zip << QStringList{u"9"_s, u"1234"_s, u"0123"_s} << QList<int>{Zip} << u"0123|1234|9"_s
        << QStringList{u"3"_s, u"2"_s, u"1"_s};
    // Latitude sorts numerically. The markers, "-" and the empty cell all read 0, so these five
    // tie between -0.5 and 0.5. The comma group accepts them in any order, the empty text
    // included.
    QTest::newRow("markers and empty cells read 0")
        << Latitude
        << QStringList{u"0.5"_s, u"error"_s, u"-0.5"_s, u"data"_s, u"-"_s, QString(), u"Error"_s}
        << QList<int>{Latitude} << u"-0.5|error,data,-,,Error|0.5"_s << QStringList{};
    // "berlin" and "BERLIN" form one group of equal keys. "Ägypten" is expected after "bonn", not
    // beside "Aachen".
    QTest::newRow("letter case ignored")
        << City << QStringList{u"berlin"_s, u"Aachen"_s, u"BERLIN"_s, u"bonn"_s, u"Ägypten"_s}
        << QList<int>{City} << u"Aachen|berlin,BERLIN|bonn|Ägypten"_s << QStringList{};
    // A second click on the same heading sorts descending. The rows b, c, a, numbered 1, 2, 3, end
    // as c, b, a, giving 2, 1, 3.
    QTest::newRow("second click descends")
        << City << QStringList{u"b"_s, u"c"_s, u"a"_s} << QList<int>{City, City} << u"c|b|a"_s
        << QStringList{u"2"_s, u"1"_s, u"3"_s};
    QTest::newRow("third click ascends")
        << City << QStringList{u"b"_s, u"c"_s, u"a"_s} << QList<int>{City, City, City} << u"a|b|c"_s
        << QStringList{};
    // Two clicks on "#" leave the direction descending. A click on another heading keeps that
    // direction, so the Zip cells 2, 3, 1 end as 3, 2, 1.
    QTest::newRow("direction kept for another heading")
        << Zip << QStringList{u"2"_s, u"3"_s, u"1"_s} << QList<int>{Number, Number, Zip}
        << u"3|2|1"_s << QStringList{};
    // Descending by number, "data" reads 0 and so falls between 7 and -1.5.
    QTest::newRow("numbers descending")
        << Latitude << QStringList{u"-1.5"_s, u"51.1656910"_s, u"data"_s, u"7"_s}
        << QList<int>{Latitude, Latitude} << u"51.1656910|7|data|-1.5"_s << QStringList{};
    // The rows are numbered 1 to 5, and the empty cell, row 4, sorts first. Then come 7.3.2021
    // (row 3), 24.12.2023 (row 1), 31.12.2023 (row 5) and 1.2.2024 (row 2), giving 4, 3, 1, 5, 2.
    // The expected texts show day and month with two digits after the sort.
    QTest::newRow("dates by year, month and day")
        << Description
        << QStringList{u"24.12.2023"_s, u"1.2.2024"_s, u"7.3.2021"_s, QString(), u"31.12.2023"_s}
        << QList<int>{Description} << u"|07.03.2021|24.12.2023|31.12.2023|01.02.2024"_s
        << QStringList{u"4"_s, u"3"_s, u"1"_s, u"5"_s, u"2"_s};
    // Descending by date, the empty cell goes to the end.
    QTest::newRow("dates descending")
        << Description << QStringList{u"24.12.2023"_s, u"1.2.2024"_s, u"7.3.2021"_s, QString()}
        << QList<int>{Description, Description} << u"01.02.2024|24.12.2023|07.03.2021|"_s
        << QStringList{};
    // With no rows, no group is checked, next must stay 0, and no progress window is expected.
    QTest::newRow("no rows") << City << QStringList{} << QList<int>{City} << QString()
                             << QStringList{};
    QTest::newRow("one row") << City << QStringList{u"x"_s} << QList<int>{City} << u"x"_s
                             << QStringList{u"1"_s};
}

void TestSortableListbox::headingClicks() {
    QFETCH(int, column);
    QFETCH(QStringList, cells);
    QFETCH(QList<int>, clicks);
    QFETCH(QString, expected);
    QFETCH(QStringList, numbersAfter);
    // No column of the address table sorts as dates; the description column stands in.
    m_list->ColumnSortTypes[Description] = SortableListbox::DateSort;
    fill(column, cells);
    // Event_SortColumn's result must be true for every click, even on an empty table.
    for (int click : clicks)
        QVERIFY(m_list->Event_SortColumn(click));

    // The texts are consumed group by group, each group taking as many texts as it has keys.
    // Sorting both sides frees the order inside a group. For "-0.5|error,data,-,,Error|0.5", the
    // groups take 1, then 5, then 1 texts.
    const QStringList texts = columnTexts(column);
    qsizetype next = 0;
    // An empty string would split into one empty group. It is mapped to no groups, so the empty
    // table passes.
    for (const QString &group : expected.isEmpty() ? QStringList{} : expected.split(u'|')) {
        QStringList equal = group.split(u',');
        QStringList found = texts.mid(next, equal.size());
        next += equal.size();
        equal.sort();
        found.sort();
        QCOMPARE(found, equal);
    }
    // Every text must have fallen into a group, so no extra row is left over.
    QCOMPARE(next, texts.size());
    if (!numbersAfter.isEmpty())
        QCOMPARE(columnTexts(Number), numbersAfter);
    // TaskStatusWin is expected to be set exactly when two or more rows were sorted. Zero or one
    // row never creates it.
    QCOMPARE(bool(m_list->TaskStatusWin), cells.size() >= 2);
}

void TestSortableListbox::oneRowShowsNoWindowButMayInvert() {
    fill(City, {u"b"_s, u"a"_s});
    // The first SortIt on a column sorts ascending.
    m_list->SortIt(City);
    QVERIFY(!m_list->Descending);
    table()->removeRow(0);
    // The two-row sort did use a progress window. After deferred deletions are delivered, none may
    // remain.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(statusWindows().isEmpty());

    m_list->SortIt(City); // the heading sorted last: inverts, but sorts nothing
    QVERIFY(m_list->Descending);
    QVERIFY(statusWindows().isEmpty());
    QCOMPARE(columnTexts(City), QStringList{u"b"_s});
    // Another heading keeps the inverted direction, and with one row it shows no window either.
    m_list->SortIt(Zip);
    QVERIFY(m_list->Descending);
    QVERIFY(statusWindows().isEmpty());
}

void TestSortableListbox::progressWindowStandsWhileSorting() {
    QStringList cells;
    for (int r = 0; r < 50; ++r)
        cells.append(QString::number((r * 37) % 50));
    fill(Latitude, cells);
    QStringList seen;
    // The slot fires while the sort writes rows back. It records each progress window's title,
    // maximum, visibility and whether it is the active modal widget.
    connect(table(), &QAbstractItemModel::dataChanged, this, [&] {
        for (StatusBarWindow *window : statusWindows())
            seen.append(u"%1 %2 %3 %4"_s.arg(window->windowTitle())
                            .arg(window->maximum())
                            .arg(window->isVisible())
                            .arg(QApplication::activeModalWidget() == window));
    });
    m_list->SortIt(Latitude);
    // A single snapshot is expected: one dataChanged during the sort, with one visible modal
    // window whose maximum is 49 for 50 rows.
    QCOMPARE(seen, QStringList{u"Tabelle sortieren... 49 1 1"_s});
    QCOMPARE(statusWindows().size(), 1);
    // After the sort the window still exists, but it is hidden with its status text cleared.
    // Cleanup's deferred-deletion pass must then remove it.
    QVERIFY(!statusWindows().first()->isVisible());
    QVERIFY(statusWindows().first()->StatusText->text().isEmpty());
}

void TestSortableListbox::selectionStaysWithPositions() {
    fill(City, {u"d"_s, u"c"_s, u"b"_s, u"a"_s});
    m_list->selectRow(0);
    // Select with Rows adds row 1 to the existing selection of row 0 instead of replacing it.
    m_list->selectionModel()->select(table()->index(1, 0),
                                     QItemSelectionModel::Select | QItemSelectionModel::Rows);
    QCOMPARE(m_list->selectedRows(), (QList<int>{0, 1}));
    m_list->SortIt(City);
    // The selection stays on positions 0 and 1, though these now hold the records numbered 4 and
    // 3.
    QCOMPARE(m_list->selectedRows(), (QList<int>{0, 1}));
    QCOMPARE(columnTexts(Number), (QStringList{u"4"_s, u"3"_s, u"2"_s, u"1"_s}));
}

// After sorts by every kind of column in both directions, an ascending sort by "#" puts every
// record back where the import put it; each sort on the way leaves its column ordered.
void TestSortableListbox::recordNumbersRestoreImportOrder() {
    const QStringList cities = {u"Berlin"_s, u"berlin"_s, u"Köln"_s, u"Aachen"_s, QString()};
    const QStringList coordinates = {u"51.1656910"_s, u"-0.5"_s, u"error"_s, u"data"_s,
                                     u"-"_s,          QString(), u"0.5"_s,   u"10"_s};
    // The fixed seed makes the 300 rows the same on every run, so a failing order can be
    // reproduced.
    QRandomGenerator random(3);
    std::vector<AddressRecord> imported;
    for (int r = 0; r < 300; ++r) {
        AddressRecord record;
        record.setCell(Number, QString::number(r + 1));
        // Zips from 0 to 99 are compared as text. The cities repeat with case differences and an
        // empty cell, and the latitudes mix numbers with cells that read 0, so many keys tie.
        record.setCell(Zip, QString::number(random.bounded(100)));
        record.setCell(City, cities[random.bounded(int(cities.size()))]);
        record.setCell(Latitude, coordinates[random.bounded(int(coordinates.size()))]);
        record.setCell(AddressRecord::Longitude, QString::number(random.bounded(20.0), 'f', 2));
        imported.push_back(record);
    }
    table()->replaceRows(imported);

    // Repeated columns toggle the direction. City, City ends descending, and each new heading
    // keeps the direction it finds.
    for (int column : {City, City, Latitude, Zip, Zip, Zip, int(AddressRecord::Longitude), City}) {
        m_list->SortIt(column);
        const bool numeric = m_list->ColumnSortTypes[column] == SortableListbox::NumericSort;
        const int direction = m_list->Descending ? -1 : 1;
        for (int r = 0; r + 1 < table()->rowCountAll(); ++r) {
            const QString a = table()->cell(r, column);
            const QString b = table()->cell(r + 1, column);
            // order is -1 when a sorts before b, 1 when b sorts before a, and 0 on a tie; the bool
            // comparison converts to 0 or 1. Multiplied by the direction, it must never be
            // positive.
            const int order =
                numeric ? (ColumnSorter::numberFromText(a) < ColumnSorter::numberFromText(b)
                               ? -1
                               : ColumnSorter::numberFromText(b) < ColumnSorter::numberFromText(a))
                        : a.compare(b, Qt::CaseInsensitive);
            QVERIFY2(order * direction <= 0, qPrintable(u"column %1 row %2"_s.arg(column).arg(r)));
        }
    }
    // The direction carries over from the last sort, so this first click on "#" may descend. A
    // second click on the same heading then ascends.
    m_list->SortIt(Number);
    if (m_list->Descending)
        m_list->SortIt(Number);
    // The numbers 1..300 are unique, so ascending by "#" allows one order only. It equals the
    // import only if every sort moved whole records.
    QVERIFY(table()->records() == imported);
}

void TestSortableListbox::clickedHeadingSortsAndShowsItsDirection() {
    fill(City, {u"b"_s, u"c"_s, u"a"_s});
    // The list is made wide enough that every heading is on screen, so the computed section
    // centres fall inside their sections.
    m_list->resize(1000, 300);
    m_list->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_list.get()));
    QHeaderView *header = m_list->horizontalHeader();
    const auto clickHeading = [&](int column) {
        // sectionViewportPosition is in the header viewport's coordinates, which is where the
        // click is sent.
        const QPoint centre(header->sectionViewportPosition(column) +
                                header->sectionSize(column) / 2,
                            header->height() / 2);
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, centre);
    };

    clickHeading(City);
    QCOMPARE(columnTexts(City), (QStringList{u"a"_s, u"b"_s, u"c"_s}));
    QCOMPARE(m_list->sortedColumn(), City);
    QVERIFY(header->isSortIndicatorShown());
    QCOMPARE(header->sortIndicatorSection(), City);
    QCOMPARE(header->sortIndicatorOrder(), Qt::AscendingOrder);

    clickHeading(City);
    QCOMPARE(columnTexts(City), (QStringList{u"c"_s, u"b"_s, u"a"_s}));
    QCOMPARE(header->sortIndicatorOrder(), Qt::DescendingOrder);

    // A first click on "#" keeps the descending direction left by the City clicks. The mark moves
    // to "#" still pointing down.
    clickHeading(Number);
    QCOMPARE(columnTexts(Number), (QStringList{u"3"_s, u"2"_s, u"1"_s}));
    QCOMPARE(header->sortIndicatorSection(), Number);
    QCOMPARE(header->sortIndicatorOrder(), Qt::DescendingOrder);
}

void TestSortableListbox::failuresAreReported() {
    fill(City, {u"b"_s, u"a"_s, u"c"_s});
    const std::vector<AddressRecord> before = table()->records();
    // Three OK answers, one for each error notice expected below.
    DialogAnswerer answerer({u"OK"_s, u"OK"_s, u"OK"_s});
    // The sort types reach one column past the table; its cells do not exist.
    const int beyond = AddressRecord::ColumnCount;
    m_list->ColumnSortTypes[beyond] = SortableListbox::NumericSort;
    m_list->SortIt(beyond);
    m_list->ColumnSortTypes[beyond] = SortableListbox::TextSort;
    m_list->SortIt(beyond);
    // Row 3 does not exist in a three-row table, so the swap reports its own failure.
    m_list->swap(0, 3);
    QCOMPARE(answerer.texts(), (QStringList{u"Exception in nSort"_s, u"Exception in aSort"_s,
                                            u"Exception in SortableListBox: Swap"_s}));
    // None of the three failures changed any record.
    QVERIFY(table()->records() == before);
    for (StatusBarWindow *window : statusWindows())
        QVERIFY(!window->isVisible());
}

void TestSortableListbox::swapExchangesWholeRows() {
    std::vector<AddressRecord> rows = {
        AddressRecord{u"1", u"Anna", u"", u"Weg 1", u"01234", u"Aue", u"DE", u"50.1", u"7.5"},
        AddressRecord{u"2", u"Bert"},
        AddressRecord{u"3", u"Cleo", u"x", u"", u"", u"Bonn", u"", u"error", u"error"}};
    table()->replaceRows(rows);
    m_list->selectRow(0);
    // Row 0 is full, row 1 has only two cells and row 2 holds markers, so whole records must
    // change places, not just the cells that are set.
    m_list->swap(0, 2);
    QCOMPARE(table()->record(0), rows[2]);
    QCOMPARE(table()->record(2), rows[0]);
    QCOMPARE(table()->record(1), rows[1]);
    // The selection stays at position 0 after the swap, now on the record that was row 2.
    QCOMPARE(m_list->selectedRows(), QList<int>{0});
}

QTEST_MAIN(TestSortableListbox)
#include "tst_sortinglistbox.moc"
