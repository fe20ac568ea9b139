/*
 * Checks the review of geocoded rows in NeueKarteWindow: editing cells, walking and counting the
 * rows that need a look, undo and redo, positions set by hand, other candidate places and the row
 * panel. It also checks that the results reach the answer store, so that a rerun, a saved and
 * reloaded list and a command-line run reuse them without asking again. Each test gets a
 * TestHttpServer that answers the geocoder's requests with replies queued in order, a temporary
 * folder holding the answer store, and a fresh window pointed at both through preferences. run
 * drives a geocoding run through its dialogs, and loadList and saveList drive the file commands. A
 * row's outcome is read from the first line of its tooltip.
 */
#include "core/table/AddressTableModel.h"
#include "gui/dialogs/WarnWindow.h"
#include "gui/platform/EscapeKey.h"
#include "gui/prefs/Prefs_Modul.h"
#include "gui/table/SortableListbox.h"
#include "gui/window/NeueKarteWindow.h"
#include "gui/window/RowPanel.h"
#include "support/DialogAnswerer.h"
#include "support/GeocoderReplies.h"
#include "support/TestHttpServer.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QItemSelection>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QSet>
#include <QStandardPaths>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QUndoStack>

#include <memory>

using namespace Qt::Literals::StringLiterals;
using namespace GeocoderReplies;
using Response = TestHttpServer::Response;

namespace {

// The longest wait for a run to use up its answers, or for the child process to end.
constexpr int RunTimeoutMs = 10000;

using Ranges = QList<QPair<int, int>>; // first and last row of each

// Cells follow the number: address(2) gives "Name 2", "Street 2", zip "1000" + "2" = "10002",
// "Town", "Land". The coordinates are empty unless given.
AddressRecord address(int number, const QString &latitude = {}, const QString &longitude = {}) {
    const QString n = QString::number(number);
    return AddressRecord{n,         u"Name "_s + n, QString(), u"Street "_s + n, u"1000"_s + n,
                         u"Town"_s, u"Land"_s,      latitude,  longitude};
}

} // namespace

class TestReview : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void editCell_data();
    void editCell();
    void editThroughTheKeyboard_data();
    void editThroughTheKeyboard();
    void rowsThatNeedALook();
    void undoAndRedo();
    void removalUndoneAndRedone_data();
    void removalUndoneAndRedone();
    void handPositionSurvivesRerun();
    void outcomesAfterSaveAndLoad();
    void otherCandidates();
    void rowPanel();

private:
    QString cell(int row, int column) const {
        return m_window->AdresslistBox->table()->cell(row, column);
    }
    QStringList row(int at) const {
        QStringList cells;
        for (int column = 0; column < AddressRecord::ColumnCount; ++column)
            cells.append(cell(at, column));
        return cells;
    }
    // Empty for a row with no outcome. Tests compare the tooltip's first line, which names the
    // kind of outcome.
    QString toolTip(int row) const {
        const GeocodingOutcome *outcome =
            m_window->rowOutcomes().find(*m_window->AdresslistBox->table(), row);
        return outcome ? outcome->toolTip() : QString();
    }
    // The status bar's count of the rows that need a look; empty while it shows none.
    QString lookCount() const {
        // The label is found by its object name. Its text counts only while the status bar is
        // shown.
        const auto *label = m_window->statusBar()->findChild<QLabel *>(u"LookCount"_s);
        return label && m_window->statusBar()->isVisible() ? label->text() : QString();
    }
    bool activate();
    QStringList run(const QStringList &answers);
    bool loadList(const QString &path);
    QString saveList();

    // Answers the geocoder's requests with its queued replies, in order, and records every request
    // so the tests can count them.
    std::unique_ptr<TestHttpServer> m_server;
    std::unique_ptr<NeueKarteWindow> m_window;
    std::unique_ptr<QTemporaryDir> m_dir;
};

// Preferences are set up once, before any window exists. The EscapeKey singleton is made here at
// the start.
void TestReview::initTestCase() {
    QStandardPaths::setTestModeEnabled(true);
    QVERIFY(Prefs_Modul::Prefs_Initialize());
    EscapeKey::Instance();
}

// The service and the answer store are set in preferences before the window is built, so the
// window uses the local server and a store that is empty for each test.
void TestReview::init() {
    m_server = std::make_unique<TestHttpServer>();
    m_dir = std::make_unique<QTemporaryDir>();
    Prefs_Modul::Prefs_PutValue(u"GeocodingService"_s, u"http://"_s + m_server->hostAndPort());
    Prefs_Modul::Prefs_PutValue(u"AnswerStore"_s, m_dir->filePath(u"answers.sqlite"_s));
    m_window = std::make_unique<NeueKarteWindow>();
    m_window->show();
    QVERIFY(activate());
}

// Shortcuts reach the active window only, and a closed dialog may leave none active.
bool TestReview::activate() {
    // Without this, shortcuts sent by keySequence may go nowhere.
    m_window->activateWindow();
    return QTest::qWaitForWindowActive(m_window.get());
}

// Clears the protocol and candidates preferences that otherCandidates sets, so later tests use the
// defaults. The window goes before the server it may still be talking to.
void TestReview::cleanup() {
    Prefs_Modul::Prefs_PutValue(u"GeocodingProtocol"_s, QString());
    Prefs_Modul::Prefs_PutValue(u"CandidatesPerRequest"_s, QString());
    m_window.reset();
    m_server.reset();
    m_dir.reset();
}

// Starts the geodata command directly, answers its dialogs (usually "All" and then OK for the
// final message) and returns their texts.
QStringList TestReview::run(const QStringList &answers) {
    DialogAnswerer answerer(answers);
    m_window->GeodatenBtn_Action();
    // QTRY macros return from the enclosing function when they fail. A lambda with no return value
    // gives them a function to return from, since run itself returns a list.
    [&] { QTRY_COMPARE_WITH_TIMEOUT(answerer.remaining(), 0, RunTimeoutMs); }();
    // Handles events still pending after the last dialog, so the results are in the table before
    // the caller checks them.
    QCoreApplication::processEvents();
    return answerer.texts();
}

bool TestReview::loadList(const QString &path) {
    // The file dialog's path, then UTF-8 at the character-set question.
    DialogAnswerer answerer({path, u"UTF-8"_s});
    m_window->ChooseFileBtn->click();
    // True only if both answers were used, no modal dialog is left and the window is active again
    // for the shortcuts that follow.
    return answerer.remaining() == 0 &&
           QTest::qWaitFor([] { return !QApplication::activeModalWidget(); }) && activate();
}

QString TestReview::saveList() {
    const QString path = m_dir->filePath(u"saved.tab"_s);
    DialogAnswerer answerer({path});
    m_window->SaveFileBtn->click();
    // An empty string means the file dialog was never reached.
    return answerer.remaining() == 0 ? path : QString();
}

void TestReview::editCell_data() {
    // Row 0 was found only roughly, at 51, 11.5, and row 1 was not found, so both need a look
    // before the edit.
    QTest::addColumn<int>("row"); // 0: found roughly at 51, 11.5; 1: not found
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("latitude"); // the row's cells after the edit
    QTest::addColumn<QString>("longitude");
    QTest::addColumn<QString>("message"); // the start of the message shown; empty: none
    QTest::addColumn<QString>("outcome"); // the first line of the row's outcome

    const int lat = AddressRecord::Latitude;
    const int lng = AddressRecord::Longitude;
    const QString range = u"A latitude is a decimal number from -90 to 90"_s;
    const QString rough = u"Found, approximate location"_s;
    // The typed text is trimmed, and both coordinates are written with seven decimals, so the
    // untouched longitude 11.5 becomes 11.5000000.
    QTest::newRow("latitude") << 0 << lat << u" 48.1372 "_s << u"48.1372000"_s << u"11.5000000"_s
                              << QString() << u"Set by hand"_s;
    QTest::newRow("negative longitude") << 0 << lng << u"-0.5"_s << u"51.0000000"_s
                                        << u"-0.5000000"_s << QString() << u"Set by hand"_s;
    // Typed into one cell, two numbers separated by a comma and a space fill both coordinates.
    QTest::newRow("both into the longitude") << 1 << lng << u"48.1, 11.57"_s << u"48.1000000"_s
                                             << u"11.5700000"_s << QString() << u"Set by hand"_s;
    QTest::newRow("both apart by a semicolon") << 1 << lat << u"-33.9;151.2"_s << u"-33.9000000"_s
                                               << u"151.2000000"_s << QString() << u"Set by hand"_s;
    // Each refused text leaves the cells as the service wrote them ("51" and "11.5") and the
    // outcome as rough.
    QTest::newRow("latitude out of range")
        << 0 << lat << u"90.5"_s << u"51"_s << u"11.5"_s << range << rough;
    // A longitude past 180 is refused with a message that starts with the same range text.
    QTest::newRow("longitude out of range")
        << 0 << lat << u"10, 180.01"_s << u"51"_s << u"11.5"_s << range << rough;
    QTest::newRow("a decimal comma")
        << 0 << lat << u"48,1"_s << u"51"_s << u"11.5"_s << range << rough;
    QTest::newRow("not a decimal number")
        << 0 << lng << u"1e3"_s << u"51"_s << u"11.5"_s << range << rough;
    QTest::newRow("markup") << 0 << lng << u"<b>1</b>"_s << u"51"_s << u"11.5"_s << range << rough;
    // Row 1 holds "error" in both cells, so a latitude alone is refused: the longitude has no
    // number yet.
    QTest::newRow("the other cell holds no number")
        << 1 << lat << u"48.1"_s << u"error"_s << u"error"_s
        << u"The row has no longitude yet: type both coordinates."_s << u"Not found"_s;
    // Changing the address keeps the coordinates but marks the row as changed since it was
    // fetched.
    QTest::newRow("street") << 0 << int(AddressRecord::Street) << u"Other street 1"_s << u"51"_s
                            << u"11.5"_s << QString() << u"Changed since it was fetched"_s;
    // The name is not part of the address that was asked for, so the outcome stays the same.
    QTest::newRow("name") << 0 << int(AddressRecord::Name) << u"Other name"_s << u"51"_s
                          << u"11.5"_s << QString() << rough;
}

// A typed coordinate is checked and written with seven decimals as set by hand; an edited address
// makes the row one that needs a look; a refused text leaves the row as it was.
void TestReview::editCell() {
    QFETCH(int, row);
    QFETCH(int, column);
    QFETCH(QString, typed);
    QFETCH(QString, message);
    QFETCH(QString, outcome);
    AddressTableModel *table = m_window->AdresslistBox->table();
    table->replaceRows({address(1), address(2)});
    // The replies go to the rows in order: a rough find for row 0, nothing found for row 1.
    m_server->enqueue(Response::page(place("51", "11.5", "Town", "APPROXIMATE")));
    m_server->enqueue(Response::page(statusOnly("ZERO_RESULTS")));
    run({u"All"_s, u"OK"_s});
    QCOMPARE(m_window->rowsNeedingLook(), 2);
    const QStringList before = this->row(row);

    // One OK when the row expects a message, no answer otherwise.
    DialogAnswerer answerer(message.isEmpty() ? QStringList() : QStringList{u"OK"_s});
    QVERIFY(table->flags(table->index(row, column)) & Qt::ItemIsEditable);
    // setData reports success even for a refused text. The refusal shows only as a message and as
    // cells that stay the same.
    QVERIFY(table->setData(table->index(row, column), typed));
    QTRY_COMPARE(answerer.remaining(), 0);
    QCoreApplication::processEvents();

    if (!message.isEmpty()) {
        QCOMPARE(answerer.texts().size(), 1);
        QVERIFY2(answerer.texts().first().startsWith(message), qPrintable(answerer.texts()[0]));
        // A refusal leaves the whole row as it was, not only the edited cell.
        QCOMPARE(this->row(row), before);
    } else if (column < AddressRecord::Latitude) {
        QCOMPARE(cell(row, column), typed);
    }
    QTEST(cell(row, AddressRecord::Latitude), "latitude");
    QTEST(cell(row, AddressRecord::Longitude), "longitude");
    QCOMPARE(toolTip(row).section(u'\n', 0, 0), outcome);
    // Only a position by hand takes the row out of the count of rows that need a look.
    QCOMPARE(m_window->rowsNeedingLook(), outcome == u"Set by hand"_s ? 1 : 2);
    // An accepted edit makes exactly one undo step. A refused one makes none.
    QCOMPARE(m_window->undoStack()->count(), message.isEmpty() ? 1 : 0);
    // "#" is never edited.
    QVERIFY(!(table->flags(table->index(row, AddressRecord::Number)) & Qt::ItemIsEditable));
}

void TestReview::editThroughTheKeyboard_data() {
    QTest::addColumn<Qt::Key>("start"); // F2, or a key typed
    QTest::addColumn<Qt::Key>("end");   // Return keeps, Escape drops
    QTest::addColumn<QString>("city");
    QTest::newRow("F2, Return") << Qt::Key_F2 << Qt::Key_Return << u"Townx"_s;
    QTest::newRow("typing, Return") << Qt::Key_X << Qt::Key_Return << u"x"_s;
    QTest::newRow("F2, Escape") << Qt::Key_F2 << Qt::Key_Escape << u"Town"_s;
}

// F2 or typing edits the current cell; Return (or Enter) keeps, Escape drops. Return on the table
// itself still opens the row in the browser, so it is not an edit key there.
void TestReview::editThroughTheKeyboard() {
    QFETCH(Qt::Key, start);
    QFETCH(Qt::Key, end);
    m_window->AdresslistBox->table()->replaceRows({address(1), address(2)});
    SortableListbox *view = m_window->AdresslistBox;
    // Focus and the current cell are on row 1, City, so the key goes to that cell.
    view->setFocus();
    view->setCurrentIndex(view->model()->index(1, AddressRecord::City));
    QTest::keyClick(view, start);
    // Starting an edit must leave a line editor with the focus.
    auto *editor = qobject_cast<QLineEdit *>(QApplication::focusWidget());
    QVERIFY(editor);
    if (start == Qt::Key_F2) {
        // Moves the cursor to the end without selecting, so "x" is added: "Town" becomes "Townx".
        // When typing starts the edit, the key replaces the text, leaving "x".
        editor->end(false);
        QTest::keyClicks(editor, u"x"_s);
    }
    QTest::keyClick(editor, end);
    QCoreApplication::processEvents();
    QTEST(cell(1, AddressRecord::City), "city");
    // Only a kept edit makes an undo step.
    QCOMPARE(m_window->undoStack()->count(), end == Qt::Key_Return ? 1 : 0);
}

// F8 and Shift+F8 walk the rows that need a look in table order, from the current row, coming
// round at either end; the status bar counts them, and a row set by hand leaves the count.
void TestReview::rowsThatNeedALook() {
    QTemporaryDir dir;
    QFile list(dir.filePath(u"list.txt"_s));
    QVERIFY(list.open(QIODevice::WriteOnly));
    // Rows b, d and f hold markers ("error", "data" and the same words in other cases), so rows 1,
    // 3 and 5 need a look. Row c's empty cells do not count.
    list.write("name\tlatitude\tlongitude\n"
               "a\t1\t2\n"
               "b\terror\terror\n"
               "c\t\t\n"
               "d\tdata\tdata\n"
               "e\t3\t4\n"
               "f\tError\tERROR\n");
    list.close();
    QVERIFY(loadList(list.fileName()));
    QTRY_COMPARE(lookCount(), u"3 rows need a look"_s);
    QVERIFY(m_window->statusBar()->isVisible());

    SortableListbox *view = m_window->AdresslistBox;
    // Presses the keys and returns the one selected row when it is also the current row, otherwise
    // -1.
    const auto step = [&](QKeyCombination keys) {
        QTest::keySequence(m_window.get(), QKeySequence(keys));
        const QList<int> selected = view->selectedRows();
        return selected.size() == 1 && selected.first() == view->currentIndex().row()
                   ? selected.first()
                   : -1;
    };
    // Forward from the start: 1, 3 and 5, then back round to 1.
    QCOMPARE(step(Qt::Key_F8), 1);
    QCOMPARE(step(Qt::Key_F8), 3);
    QCOMPARE(step(Qt::Key_F8), 5);
    QCOMPARE(step(Qt::Key_F8), 1);
    // Backward from row 1 comes round to the last such row, 5.
    QCOMPARE(step(Qt::SHIFT | Qt::Key_F8), 5);
    // From row 4, which needs no look, backward finds 3.
    view->setCurrentIndex(view->model()->index(4, 0));
    QCOMPARE(step(Qt::SHIFT | Qt::Key_F8), 3);

    // A position by hand takes row 3 out of the count. From the current row 3, the next is 5.
    m_window->p_PutRow(3, 10.0, 20.0);
    QTRY_COMPARE(lookCount(), u"2 rows need a look"_s);
    QCOMPARE(step(Qt::Key_F8), 5);
    m_window->p_PutRow(1, 10.0, 20.0);
    m_window->p_PutRow(5, 10.0, 20.0);
    QTRY_COMPARE(lookCount(), QString());
    QCOMPARE(step(Qt::Key_F8), 5); // nothing left: the selection stays
}

// Each kind of change is undone and redone as it was: an edit, a position by hand, a removal.
void TestReview::undoAndRedo() {
    // Row 0 has coordinates, rows 1 and 3 have none, and row 2 holds the error marker.
    AddressTableModel *table = m_window->AdresslistBox->table();
    table->replaceRows(
        {address(1, u"1"_s, u"2"_s), address(2), address(3, u"error"_s, u"error"_s), address(4)});
    QUndoStack *stack = m_window->undoStack();
    const auto allRows = [&] {
        QStringList rows;
        for (int at = 0; at < table->rowCountAll(); ++at)
            rows.append(row(at).join(u'|'));
        return rows;
    };
    // The starting state, followed by one state after each of the three changes.
    QList<QStringList> states{allRows()};
    QVERIFY(table->setData(table->index(1, AddressRecord::Street), u"New street"_s));
    states.append(allRows());
    m_window->p_PutRow(2, 47.5, 8.25);
    states.append(allRows());
    QCOMPARE(cell(2, AddressRecord::Latitude), u"47.5000000"_s);
    QCOMPARE(cell(2, AddressRecord::Longitude), u"8.2500000"_s);
    DialogAnswerer answerer({u"OK"_s});
    SortableListbox *view = m_window->AdresslistBox;
    view->clearSelection();
    // Rows 0 and 2 are selected, then removed after the confirmation is answered with OK.
    for (int at : {0, 2})
        view->selectionModel()->select(table->index(at, 0),
                                       QItemSelectionModel::Select | QItemSelectionModel::Rows);
    m_window->DeleteBtn->click();
    QCOMPARE(answerer.remaining(), 0);
    // Waits for the confirmation to close and brings the window back, so Ctrl+Z reaches it.
    QTRY_VERIFY(!QApplication::activeModalWidget());
    QVERIFY(activate());
    states.append(allRows());
    QCOMPARE(table->rowCountAll(), 2);
    // Three changes, three undo steps.
    QCOMPARE(stack->count(), 3);

    QVERIFY(m_window->UndoMenue->isEnabled());
    // Ctrl+Z walks back from the state before the removal to the first state, one step at a time.
    for (qsizetype at = states.size() - 2; at >= 0; --at) {
        QTest::keySequence(m_window.get(), QKeySequence(Qt::CTRL | Qt::Key_Z));
        QCOMPARE(allRows(), states[at]);
    }
    // At the bottom of the stack, the undo entry is disabled.
    QVERIFY(!m_window->UndoMenue->isEnabled());
    // This table was never geocoded, so once the position by hand is undone, row 2 has no outcome.
    QCOMPARE(toolTip(2).section(u'\n', 0, 0), QString());
    // Ctrl+Shift+Z brings each state back in order.
    for (qsizetype at = 1; at < states.size(); ++at) {
        QTest::keySequence(m_window.get(), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z));
        QCOMPARE(allRows(), states[at]);
    }
    // Undoing the removal brings row 2 back with its outcome from the position by hand.
    QTest::keySequence(m_window.get(), QKeySequence(Qt::CTRL | Qt::Key_Z));
    QCOMPARE(toolTip(2).section(u'\n', 0, 0), u"Set by hand"_s);
}

void TestReview::removalUndoneAndRedone_data() {
    QTest::addColumn<Ranges>("selected");
    QTest::addColumn<bool>("sorted"); // by street before the removal
    // Single rows, one range, the last row, and every third row from 100 up to 2989.
    Ranges scattered{{0, 0}, {6, 6}, {12, 40}, {2999, 2999}};
    for (int row = 100; row < 2990; row += 3)
        scattered.append({row, row});
    QTest::newRow("one range") << Ranges{{100, 2099}} << false;
    QTest::newRow("scattered") << scattered << false;
    QTest::newRow("all rows") << Ranges{{0, 2999}} << false;
    // Rows 6 and 2500 each have a twin (7 and 12), so removing one of each must leave the twin's
    // outcome in place.
    QTest::newRow("one of two twins") << Ranges{{6, 6}, {2500, 2500}} << false;
    QTest::newRow("after a sort") << scattered << true;
}

// Removing many rows of a table whose rows have outcomes, some rows alike in every cell: the rows
// left and their outcomes are as they were, an outcome going only with the last row that had it;
// undone, the table, its order and every row's outcome are back exactly; redone, as after the
// removal.
void TestReview::removalUndoneAndRedone() {
    QFETCH(Ranges, selected);
    QFETCH(bool, sorted);
    constexpr int Rows = 3000;
    AddressTableModel *table = m_window->AdresslistBox->table();
    std::vector<AddressRecord> rows;
    for (int at = 0; at < Rows; ++at) {
        const QString n = QString::number(at + 1);
        // The street cycles through five values, so a sort by street moves most rows.
        rows.push_back(AddressRecord{n, u"Name "_s + n, QString(), u"Street %1"_s.arg(at % 5),
                                     u"01067"_s, u"Town"_s, u"Land"_s});
    }
    rows[7] = rows[6]; // twins: alike in every cell, one outcome between them
    rows[2500] = rows[12];
    // A row with only a name and no address.
    rows[20] = AddressRecord{u"21"_s, u"No address"_s};
    table->replaceRows(std::move(rows));
    // Five replies of different kinds: rooftop, approximate, nothing found, and two more rooftop
    // finds, one built with an extra flag.
    for (const QByteArray &reply :
         {place("51", "11.5", "Town", "ROOFTOP"), place("52", "12", "Town", "APPROXIMATE"),
          statusOnly("ZERO_RESULTS"), place("53", "13", "Town", "ROOFTOP", true),
          place("54", "14", "Town", "ROOFTOP")})
        m_server->enqueue(Response::page(reply));
    run({u"All"_s, u"OK"_s});
    QCOMPARE(m_window->rowOutcomes().size(), Rows - 2);
    // The removal then works on the sorted order, and the expected state is built from that order
    // too.
    if (sorted)
        m_window->AdresslistBox->SortIt(AddressRecord::Street);

    // The table as it stands: its rows, each row's outcome, and the outcomes' counts.
    struct State {
        std::vector<AddressRecord> rows;
        QStringList outcomes;
        qsizetype kept = 0;
        qsizetype needingLook = 0;
    };
    const auto now = [&] {
        return State{table->records(),
                     [&] {
                         QStringList outcomes;
                         for (int at = 0; at < table->rowCountAll(); ++at)
                             outcomes.append(toolTip(at));
                         return outcomes;
                     }(),
                     m_window->rowOutcomes().size(), m_window->rowOutcomes().needingLook()};
    };
    const State before = now();
    QSet<int> removed;
    for (const auto &[first, last] : std::as_const(selected))
        for (int at = first; at <= last; ++at)
            removed.insert(at);
    // What is left: the other rows as they were, and one outcome for each kind of row among them.
    const auto cells = [](const AddressRecord &record) {
        QStringList texts;
        for (int column = 0; column < AddressRecord::ColumnCount; ++column)
            texts.append(record.cell(column));
        return texts.join(u'\t');
    };
    State after;
    QSet<QString> kept;
    QSet<QString> needingLook;
    for (int at = 0; at < Rows; ++at) {
        if (removed.contains(at))
            continue;
        const AddressRecord &record = before.rows[size_t(at)];
        after.rows.push_back(record);
        after.outcomes.append(before.outcomes[at]);
        if (!before.outcomes[at].isEmpty())
            kept.insert(cells(record));
        // Asked of the table before the removal, where the index at still names this record.
        if (m_window->rowOutcomes().needsLook(*table, at))
            needingLook.insert(cells(record));
    }
    after.kept = kept.size();
    after.needingLook = needingLook.size();
    const auto compare = [&](const State &expected) {
        const State state = now();
        QCOMPARE(state.outcomes, expected.outcomes);
        QCOMPARE(state.kept, expected.kept);
        QCOMPARE(state.needingLook, expected.needingLook);
        QVERIFY(state.rows == expected.rows);
    };

    QItemSelection selection;
    for (const auto &[first, last] : std::as_const(selected))
        selection.select(table->index(first, 0), table->index(last, AddressRecord::Longitude));
    m_window->AdresslistBox->selectionModel()->select(selection,
                                                      QItemSelectionModel::ClearAndSelect);
    DialogAnswerer answerer({u"OK"_s});
    m_window->DeleteBtn->click();
    QCOMPARE(answerer.remaining(), 0);
    // The whole removal is one undo step, however many ranges were selected.
    QCOMPARE(m_window->undoStack()->count(), 1);
    compare(after);
    // A failed QCOMPARE inside compare returns only from the lambda, so the loop checks
    // currentTestFailed to stop.
    for (int cycle = 0; cycle < 2 && !QTest::currentTestFailed(); ++cycle) {
        m_window->undoStack()->undo();
        compare(before);
        m_window->undoStack()->redo();
        compare(after);
    }
}

// A position by hand is the answer for its address from then on: a second run in the window and
// a run of the command line with the same store take it without a request.
void TestReview::handPositionSurvivesRerun() {
    AddressTableModel *table = m_window->AdresslistBox->table();
    table->replaceRows({address(1), address(2)});
    // Row 0 is found and row 1 is not, so one row needs a look.
    m_server->enqueue(Response::page(location("51.1", "10.1")));
    m_server->enqueue(Response::page(statusOnly("ZERO_RESULTS")));
    run({u"All"_s, u"OK"_s});
    QCOMPARE(m_server->requests().size(), 2);
    QCOMPARE(m_window->rowsNeedingLook(), 1);

    // Positions by hand, then coordinate cells spoiled directly, so that the rerun has to put the
    // hand positions back from the store.
    m_window->p_PutRow(1, 48.25, 11.5);
    m_window->p_PutRow(0, 50.0, 9.0);
    table->setCell(0, AddressRecord::Latitude, QString());
    table->setCell(1, AddressRecord::Latitude, u"error"_s);
    const QStringList texts = run({u"All"_s, u"OK"_s});
    // Still two requests: both answers came from the store.
    QCOMPARE(m_server->requests().size(), 2);
    QCOMPARE(texts.last(),
             u"Fetching geodata finished.\n2 rows: 2 found; 2 from the answer store"_s);
    QCOMPARE(cell(0, AddressRecord::Latitude), u"50.0000000"_s);
    QCOMPARE(cell(1, AddressRecord::Latitude), u"48.2500000"_s);
    QCOMPARE(cell(1, AddressRecord::Longitude), u"11.5000000"_s);
    QCOMPARE(toolTip(1).section(u'\n', 0, 0), u"Set by hand"_s);
    QCOMPARE(m_window->rowsNeedingLook(), 0);

    // The command line, with the same store and service, and a list of the same addresses.
    QFile list(m_dir->filePath(u"list.tab"_s));
    QVERIFY(list.open(QIODevice::WriteOnly));
    list.write("#\tname\tdescription\tstreet\tzip\tcity\tcountry\tlatitude\tlongitude\n"
               "1\tx\t\tStreet 2\t10002\tTown\tLand\t\t\n");
    list.close();
    // A preferences file, one tab-separated key and value per line, pointing the command line at
    // the same server and store.
    QFile preferences(m_dir->filePath(u"config/plotfinchPrefs.txt"_s));
    QVERIFY(QDir().mkpath(m_dir->filePath(u"config"_s)));
    QVERIFY(preferences.open(QIODevice::WriteOnly));
    preferences.write((u"GeocodingService\thttp://"_s + m_server->hostAndPort() +
                       u"\nAnswerStore\t"_s + m_dir->filePath(u"answers.sqlite"_s) + u"\n"_s)
                          .toUtf8());
    preferences.close();
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // HOME and the XDG folders point into the test folder, so the child reads that preferences
    // file.
    environment.insert(u"HOME"_s, m_dir->path());
    environment.insert(u"XDG_CONFIG_HOME"_s, m_dir->filePath(u"config"_s));
    environment.insert(u"XDG_CACHE_HOME"_s, m_dir->filePath(u"cache"_s));
    environment.remove(u"QT_QPA_PLATFORM"_s);
    child.setProcessEnvironment(environment);
    // "-" sends the tab output to standard output.
    child.start(QStringLiteral(PLOTFINCH_EXECUTABLE),
                {u"geocode"_s, list.fileName(), u"--quiet"_s, u"--tab"_s, u"-"_s});
    QVERIFY(child.waitForStarted());
    QVERIFY(QTest::qWaitFor([&] { return child.state() == QProcess::NotRunning; }, RunTimeoutMs));
    QCOMPARE(child.exitCode(), 0);
    // On failure, the message shows the child's standard error.
    QVERIFY2(child.readAllStandardOutput().contains("\tTown\tLand\t48.2500000\t11.5000000"),
             child.readAllStandardError().constData());
    // The command line asked nothing either.
    QCOMPARE(m_server->requests().size(), 2);
}

// What a run made of the rows comes back when the saved list is loaded again: from the answer
// store, without a request. An address edited after the run still needs a look; coordinates no
// service gave are the user's own.
void TestReview::outcomesAfterSaveAndLoad() {
    AddressTableModel *table = m_window->AdresslistBox->table();
    // Five rows and five replies in order: found, not found, approximate, found, and found at
    // 54.1, 15.1.
    table->replaceRows({address(1), address(2), address(3), address(4), address(5)});
    m_server->enqueue(Response::page(location("51.1", "10.1")));
    m_server->enqueue(Response::page(statusOnly("ZERO_RESULTS")));
    m_server->enqueue(Response::page(place("52", "13", "Town", "APPROXIMATE")));
    m_server->enqueue(Response::page(location("53", "14")));
    m_server->enqueue(Response::page(location("54.1", "15.1")));
    // The buttons are enabled by hand, so the run and saveList's click are not blocked.
    m_window->GeodatenBtn->setEnabled(true);
    m_window->SaveFileBtn->setEnabled(true);
    run({u"All"_s, u"OK"_s});
    // Row 3 gets a position by hand, and row 0's address is changed after the run.
    m_window->p_PutRow(3, 1.0, 2.0);
    QVERIFY(table->setData(table->index(0, AddressRecord::Street), u"Street 9"_s));
    QStringList before;
    for (int at = 0; at < 5; ++at)
        before.append(toolTip(at).section(u'\n', 0, 0));
    QCOMPARE(before, (QStringList{u"Changed since it was fetched"_s, u"Not found"_s,
                                  u"Found, approximate location"_s, u"Set by hand"_s, u"Found"_s}));
    // Three rows need a look: changed, not found and approximate.
    QCOMPARE(m_window->rowsNeedingLook(), 3);
    const QString saved = saveList();
    QVERIFY(!saved.isEmpty());

    // Coordinates typed into the file over a found answer and over "error" are the user's own.
    QFile file(saved);
    QVERIFY(file.open(QIODevice::ReadWrite));
    QByteArray content = file.readAll();
    // Only row 1, the one not found, was saved with the error marker.
    QCOMPARE(content.count("\terror\terror\n"), 1);
    // Row 1 gets coordinates over "error", and row 4 a latitude different from the one found. Both
    // must come back as set by hand.
    content.replace("\terror\terror\n", "\t47.1\t9.1\n").replace("\t54.1\t", "\t54.2\t");
    // Truncates the file before the changed content is written.
    file.resize(0);
    file.write(content);
    file.close();
    // Emptied first, so every loaded row and outcome comes from the file and the store.
    table->replaceRows({});
    QVERIFY(loadList(saved));
    QStringList after;
    for (int at = 0; at < 5; ++at)
        after.append(toolTip(at).section(u'\n', 0, 0));
    QCOMPARE(after,
             (QStringList{u"Changed since it was fetched"_s, u"Set by hand"_s,
                          u"Found, approximate location"_s, u"Set by hand"_s, u"Set by hand"_s}));
    // Two rows still need a look: the changed address and the rough find.
    QCOMPARE(m_window->rowsNeedingLook(), 2);
    // Loading made no request.
    QCOMPARE(m_server->requests().size(), 5);
}

// The row panel follows the one selected row (its address, coordinates, outcome and carried
// cells) and offers the review's commands as buttons.
// A row's other places, asked for in the same request: the one chosen is a position by hand, undone
// like any other, kept in the store with the places, so that a later run asks nothing and the
// places can still be chosen from.
void TestReview::otherCandidates() {
    // Both preferences are set before a new window is built. The window made by init is replaced.
    Prefs_Modul::Prefs_PutValue(u"GeocodingProtocol"_s, u"nominatim"_s);
    Prefs_Modul::Prefs_PutValue(u"CandidatesPerRequest"_s, u"5"_s);
    m_window = std::make_unique<NeueKarteWindow>();
    m_window->show();
    QVERIFY(activate());
    AddressTableModel *table = m_window->AdresslistBox->table();
    table->replaceRows({address(1), address(2)});
    // Row 0 gets three places. Row 1 gets one.
    m_server->enqueue(Response::page(
        nominatim({nominatimPlace(R"("50.7")", R"("7.1")", "16", "Town"),
                   nominatimPlace(R"("50.8")", R"("7.1")", "30", "Street 1, Town"),
                   nominatimPlace(R"("52.5")", R"("13.4")", "16", "Town, far away")})));
    m_server->enqueue(Response::page(nominatim({nominatimPlace(R"("51")", R"("9")")})));
    run({u"All"_s, u"OK"_s});
    QCOMPARE(m_server->requests().size(), 2);
    // The candidates preference shows up as the request's limit.
    QVERIFY(m_server->requests().first().target.endsWith("&format=jsonv2&limit=5"));
    // The row takes the first place's coordinates as the service gave them, without seven
    // decimals.
    QCOMPARE(cell(0, AddressRecord::Latitude), u"50.7"_s);
    QCOMPARE(m_window->rowsNeedingLook(), 1);

    SortableListbox *view = m_window->AdresslistBox;
    // Makes the row current and the only row selected.
    const auto selectOnly = [view](int row) {
        view->selectionModel()->setCurrentIndex(view->model()->index(row, 0),
                                                QItemSelectionModel::ClearAndSelect |
                                                    QItemSelectionModel::Rows);
    };
    QAction *command = m_window->OtherCandidatesMenue;
    // With more than one row selected, the command is disabled.
    view->selectAll();
    QVERIFY(!command->isEnabled());
    // A row the service offered one place for.
    selectOnly(1);
    QVERIFY(command->isEnabled());
    DialogAnswerer message({u"OK"_s});
    command->trigger();
    QCOMPARE(message.texts().value(0).section(u'\n', 0, 0),
             u"The service offered no other places for this address."_s);

    // Each place is shown with its label, kind and distance from the row's current position. The
    // first place is where the row stands, so it is 0.0 km away.
    const QString lines = u"Town | house | 0.0 km\n"
                          u"Street 1, Town | house | 11.1 km\n"
                          u"Town, far away | house | 478.7 km"_s;
    selectOnly(0);
    // The answer picks the place by its label.
    DialogAnswerer choice({u"Street 1, Town"_s});
    command->trigger();
    QCOMPARE(choice.texts(), QStringList{lines});
    // The chosen place is written with seven decimals as a position by hand, and no row needs a
    // look any more.
    QCOMPARE(row(0).mid(AddressRecord::Latitude), (QStringList{u"50.8000000"_s, u"7.1000000"_s}));
    QCOMPARE(toolTip(0).section(u'\n', 0, 0), u"Set by hand"_s);
    QCOMPARE(m_window->rowsNeedingLook(), 0);

    // The dialog may have left no active window, and the shortcuts below need one.
    QVERIFY(activate());
    QTest::keyClick(m_window.get(), Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(row(0).mid(AddressRecord::Latitude), (QStringList{u"50.7"_s, u"7.1"_s}));
    QCOMPARE(m_window->rowsNeedingLook(), 1);
    QTest::keyClick(m_window.get(), Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(cell(0, AddressRecord::Latitude), u"50.8000000"_s);

    // A rerun asks nothing and keeps the chosen place.
    run({u"All"_s, u"OK"_s});
    QCOMPARE(m_server->requests().size(), 2);
    QCOMPARE(row(0).mid(AddressRecord::Latitude), (QStringList{u"50.8000000"_s, u"7.1000000"_s}));
    QCOMPARE(toolTip(0).section(u'\n', 0, 0), u"Set by hand"_s);
    selectOnly(0);
    DialogAnswerer again({u"Cancel"_s});
    command->trigger();
    // The distances are now measured from the chosen place: the first place is 11.1 km away, the
    // chosen one 0.0 km.
    QCOMPARE(again.texts(), QStringList{u"Town | house | 11.1 km\n"
                                        u"Street 1, Town | house | 0.0 km\n"
                                        u"Town, far away | house | 473.8 km"_s});
    QCOMPARE(cell(0, AddressRecord::Latitude), u"50.8000000"_s);

    // Loaded again, the row finds its places in the store.
    m_window->SaveFileBtn->setEnabled(true);
    const QString saved = saveList();
    QVERIFY(!saved.isEmpty());
    QVERIFY(loadList(saved));
    selectOnly(0);
    DialogAnswerer loaded({DialogAnswerer::Escape});
    command->trigger();
    // After the save and the reload, the same places and distances are offered.
    QCOMPARE(loaded.texts(), again.texts());
}

void TestReview::rowPanel() {
    AddressTableModel *table = m_window->AdresslistBox->table();
    AddressRecord first = address(1);
    first.setCarriedCells({u"K-17"_s});
    // The rows carry one extra column, "customer", which only the first row fills. The third row
    // already has coordinates, and the two replies end up on the first two rows, as the panel's
    // texts below show.
    table->replaceList({{first, address(2), address(3, u"1"_s, u"2"_s)}, {u"customer"_s}});
    m_server->enqueue(Response::page(statusOnly("ZERO_RESULTS")));
    m_server->enqueue(Response::page(place("51", "11.5", "Town", "APPROXIMATE")));
    run({u"All"_s, u"OK"_s});
    QVERIFY(activate());

    RowPanel *panel = m_window->rowPanel();
    QVERIFY(!panel->isVisible());
    // Showing the panel stores "1" in the preferences. Hiding it stores an empty value.
    m_window->RowPanelMenue->trigger();
    QVERIFY(panel->isVisible());
    QCOMPARE(Prefs_Modul::Prefs_GetValue(u"RowPanel"_s), u"1"_s);
    QCOMPARE(panel->text(), u"Select one row to see it here."_s);
    // Finds a panel button by its text, or returns null.
    const auto button = [panel](const QString &text) -> QToolButton * {
        for (QToolButton *candidate : panel->findChildren<QToolButton *>())
            if (candidate->text() == text)
                return candidate;
        return nullptr;
    };
    QVERIFY(button(u"Next row that needs a look"_s));
    QVERIFY(button(u"Undo"_s));

    // From the last row on, the next row that needs a look comes round to the first.
    SortableListbox *view = m_window->AdresslistBox;
    // From the last row, the next row that needs a look comes round to row 0.
    view->setCurrentIndex(view->model()->index(2, 0));
    button(u"Next row that needs a look"_s)->click();
    QCOMPARE(view->selectedRows(), QList<int>{0});
    // The panel shows the row, the address that was asked for, the coordinates, the outcome, the
    // service's status and each carried cell.
    QCOMPARE(panel->text(), u"Row #1: Name 1\n"
                            u"Asked for: Street 1, 10001 Town, Land\n"
                            u"Coordinates: error, error\n"
                            u"Not found\n"
                            u"Status: ZERO_RESULTS\n"
                            u"customer: K-17"_s);

    // Put by hand, then taken back by the panel's Undo.
    button(u"Next row that needs a look"_s)->click();
    QCOMPARE(view->selectedRows(), QList<int>{1});
    QVERIFY(panel->text().contains(u"\nFound, approximate location\n"_s));
    m_window->p_PutRow(1, 48.25, 11.5);
    // Polled, because the panel may update after the change.
    QTRY_COMPARE(panel->text(), u"Row #2: Name 2\n"
                                u"Asked for: Street 2, 10002 Town, Land\n"
                                u"Coordinates: 48.2500000, 11.5000000\n"
                                u"Set by hand\n"
                                u"customer: "_s);
    // The panel's Undo takes back the position by hand, and the rough outcome returns.
    button(u"Undo"_s)->click();
    QTRY_VERIFY(panel->text().contains(u"\nFound, approximate location\n"_s));

    m_window->RowPanelMenue->trigger();
    QVERIFY(!panel->isVisible());
    QCOMPARE(Prefs_Modul::Prefs_GetValue(u"RowPanel"_s), QString());
}

// Creates the application that the window needs, then runs the tests.
QTEST_MAIN(TestReview)
#include "tst_review.moc"
