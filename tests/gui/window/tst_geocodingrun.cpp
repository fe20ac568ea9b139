/*
 * Drives whole geocoding runs of the main window against a local HTTP server scripted for each
 * test. It checks the requests sent, the coordinates written to the table, and the dialogs and
 * progress windows the user sees, in order. init points the preferences at that server, gives each
 * test an empty answer store in a temporary folder, then opens a new window. run presses the fetch
 * action and answers the dialogs in turn, and ScreenLog records message dialogs as they appear and
 * progress windows as they close. The cancelling tests send Escape as key events, hold its state,
 * or close the progress window while a request is out.
 */
#include "core/platform/Platform.h"
#include "core/table/AddressTableModel.h"
#include "gui/dialogs/GlobalModule.h"
#include "gui/dialogs/StatusBarWindow.h"
#include "gui/dialogs/WarnWindow.h"
#include "gui/platform/EscapeKey.h"
#include "gui/prefs/Prefs_Modul.h"
#include "gui/table/GeocodingOutcomeDelegate.h"
#include "gui/table/SortableListbox.h"
#include "gui/window/NeueKarteWindow.h"
#include "support/DialogAnswerer.h"
#include "support/GeocoderReplies.h"
#include "support/TestHttpServer.h"

#include <QApplication>
#include <QCloseEvent>
#include <QElapsedTimer>
#include <QFile>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QSignalBlocker>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>
#include <QTextDocument>
#include <QToolButton>
#include <QToolTip>
#include <QWindow>

#include <memory>

using namespace Qt::Literals::StringLiterals;
using namespace GeocoderReplies;
using Response = TestHttpServer::Response;

// Response must be a registered metatype to serve as a QFETCH column in communicationFailure_data.
Q_DECLARE_METATYPE(TestHttpServer::Response)

namespace {

// The upper bound for a whole run to use up its dialog answers.
constexpr int RunTimeoutMs = 10000;
// Longer than the cancelling tests allow a run to take. An elapsed time below it shows the run
// ended without waiting for the delayed reply.
constexpr int ReplyDelayMs = 1500;

// Records, in order, every message dialog as it appears and every progress window as it closes
// (with its bar), so that a test sees what the user saw and in which order.
class ScreenLog : public QObject {
public:
    // An application-wide event filter sees the events of every object, dialogs made during the
    // run included. The destructor removes it, so later runs are not logged.
    ScreenLog() { qApp->installEventFilter(this); }
    ~ScreenLog() override { qApp->removeEventFilter(this); }
    QStringList entries;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override {
        // Message dialogs are logged with their text when shown. Progress windows are logged as
        // "[title value/maximum]" on each close event, refused ones included.
        if (event->type() == QEvent::Show)
            if (auto *dialog = qobject_cast<WarnWindow *>(watched))
                entries.append(dialog->DoText->text());
        if (event->type() == QEvent::Close)
            if (auto *progress = qobject_cast<StatusBarWindow *>(watched))
                entries.append(u"[%1 %2/%3]"_s.arg(progress->windowTitle())
                                   .arg(progress->value())
                                   .arg(progress->maximum()));
        // The filter only watches. Returning false lets every event reach its object as usual.
        return false;
    }
};

AddressRecord address(int number, const QString &street) {
    const QString n = QString::number(number);
    // For example, address(3, "Street 3") gives number "3", name "Name 3", zip "10003", city
    // "Town" and country "Land".
    return AddressRecord{n, u"Name "_s + n, QString(), street, u"1000"_s + n, u"Town"_s, u"Land"_s};
}

// A plain tool tip as the table shows it: never taken for markup.
QString asShown(const QString &plain) {
    return Qt::convertFromPlainText(plain, Qt::WhiteSpaceNormal);
}

QString targetOf(const QString &street, int number) {
    // The street is passed already encoded. targetOf("Street+2", 2) gives
    // "/maps/api/geocode/xml?address=Street+2,10002+Town,Land&sensor=false".
    return u"/maps/api/geocode/xml?address=%1,1000%2+Town,Land&sensor=false"_s.arg(street).arg(
        number);
}

} // namespace

class TestGeocodingRun : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void requestTarget_data();
    void requestTarget();
    void replies_data();
    void replies();
    void allRowsRun();
    void selectedRowsRun();
    void selectedRunWithoutSelection();
    void nothingAsked_data();
    void nothingAsked();
    void refusalEndsRun();
    void communicationFailure_data();
    void communicationFailure();
    void secondRunAfterErrorStartsAtFirstRow();
    void unusableServiceSetting();
    void escapeHeldFromBeforeTheRun();
    void lostEscapeReleaseDoesNotCancel_data();
    void lostEscapeReleaseDoesNotCancel();
    void escapeWhileRequestOutstanding();
    void escapeHeldWhenReplyArrives();
    void closingTheProgressWindowCancels_data();
    void closingTheProgressWindowCancels();
    void reportsOfAnotherRunWriteNothing();
    void noSecondRunDuringARun();
    void tableChangedUnderTheRun_data();
    void tableChangedUnderTheRun();
    void outcomesOnTheCoordinateCells();
    void secondRunTakesKeptAnswers();
    void protocolFromPreferences();
    void parallelRequestsFromPreferences();
    void escapeDuringABackOff();

private:
    void fillTable(int rows);
    void setService(const QString &base);
    // Presses "Fetch geocoordinates...", gives the answers, and waits until all were used.
    QStringList run(const QStringList &answers);
    QString cell(int row, int column) const {
        return m_window->AdresslistBox->table()->cell(row, column);
    }
    QList<QByteArray> targets() const;
    // "Choose File..." with a list of this content, read as UTF-8; false when a dialog was missed.
    bool loadList(const QByteArray &content);
    // The tool tip the table shows over a cell (as rich text; empty when it shows none), and the
    // colour of the cell's background near its right edge, where no text is drawn.
    QString toolTipAt(int row, int column) const;
    QColor backgroundAt(int row, int column) const;
    QString outcomeToolTip(int row) const;

    std::unique_ptr<TestHttpServer> m_server;
    std::unique_ptr<NeueKarteWindow> m_window;
    std::unique_ptr<QTemporaryDir> m_storeDir;
};

void TestGeocodingRun::initTestCase() {
    QStandardPaths::setTestModeEnabled(true);
    QVERIFY(Prefs_Modul::Prefs_Initialize());
    // The application watches the key from its start.
    EscapeKey::Instance();
}

void TestGeocodingRun::init() {
    m_server = std::make_unique<TestHttpServer>();
    // Every test starts with the service pointing at its own server. Tests that need another base
    // overwrite it.
    setService(u"http://"_s + m_server->hostAndPort());
    // Each setting a test may change is cleared here, so no test sees a value left by an earlier
    // one.
    Prefs_Modul::Prefs_PutValue(u"GeocodingKey"_s, QString());
    Prefs_Modul::Prefs_PutValue(u"RequestTimeoutSeconds"_s, QString());
    Prefs_Modul::Prefs_PutValue(u"GeocodingProtocol"_s, QString());
    // Each test starts with an answer store of its own, empty.
    m_storeDir = std::make_unique<QTemporaryDir>();
    Prefs_Modul::Prefs_PutValue(u"AnswerStore"_s, m_storeDir->filePath(u"answers.sqlite"_s));
    Prefs_Modul::Prefs_PutValue(u"AnswerMaxAgeDays"_s, QString());
    Prefs_Modul::Prefs_PutValue(u"RequestsPerSecond"_s, QString());
    Prefs_Modul::Prefs_PutValue(u"ParallelRequests"_s, QString());
    m_window = std::make_unique<NeueKarteWindow>();
    m_window->show();
}

void TestGeocodingRun::cleanup() {
    // The window goes before the server it may still be talking to, and before the folder holding
    // its answer store.
    m_window.reset();
    m_server.reset();
    m_storeDir.reset();
}

void TestGeocodingRun::fillTable(int rows) {
    std::vector<AddressRecord> records;
    for (int i = 0; i < rows; ++i)
        records.push_back(address(i + 1, u"Street "_s + QString::number(i + 1)));
    m_window->AdresslistBox->table()->replaceRows(std::move(records));
}

void TestGeocodingRun::setService(const QString &base) {
    Prefs_Modul::Prefs_PutValue(u"GeocodingService"_s, base);
}

QStringList TestGeocodingRun::run(const QStringList &answers) {
    DialogAnswerer answerer(answers);
    m_window->GeodatenBtn_Action();
    // The QTRY macros return from the enclosing function on failure, so they are wrapped in a void
    // lambda inside this function that returns a list.
    [&] { QTRY_COMPARE_WITH_TIMEOUT(answerer.remaining(), 0, RunTimeoutMs); }();
    // Let the last dialog's handler return before the test looks.
    QCoreApplication::processEvents();
    // The texts of the dialogs answered, in the order they appeared.
    return answerer.texts();
}

QList<QByteArray> TestGeocodingRun::targets() const {
    QList<QByteArray> out;
    // The request targets in the order the server received them, repeats included.
    for (const TestHttpServer::Request &request : m_server->requests())
        out.append(request.target);
    return out;
}

bool TestGeocodingRun::loadList(const QByteArray &content) {
    QTemporaryDir dir;
    QFile list(dir.filePath(u"list.txt"_s));
    if (!list.open(QIODevice::WriteOnly) || list.write(content) != content.size())
        return false;
    list.close();
    // The answers are the file path, then the character set dialog. A false result means a dialog
    // did not come, or another came in its place.
    DialogAnswerer answerer({list.fileName(), u"UTF-8"_s});
    m_window->ChooseFileBtn->click();
    return answerer.remaining() == 0;
}

QString TestGeocodingRun::toolTipAt(int row, int column) const {
    QTableView *view = m_window->AdresslistBox;
    // The centre of the cell in viewport coordinates. The event carries both these and the global
    // position.
    const QPoint at = view->visualRect(view->model()->index(row, column)).center();
    QHelpEvent event(QEvent::ToolTip, at, view->viewport()->mapToGlobal(at));
    QCoreApplication::sendEvent(view->viewport(), &event);
    // The event is accepted where a tool tip was shown for it.
    const QString text = event.isAccepted() ? QToolTip::text() : QString();
    QToolTip::hideText();
    return text;
}

QColor TestGeocodingRun::backgroundAt(int row, int column) const {
    QTableView *view = m_window->AdresslistBox;
    const QRect cell = view->visualRect(view->model()->index(row, column));
    // Grabs the viewport and reads a pixel two pixels inside the cell's right edge, so short cell
    // text does not cover it.
    return view->viewport()->grab().toImage().pixelColor(cell.right() - 2, cell.center().y());
}

// The row's outcome as the table should show it.
QString TestGeocodingRun::outcomeToolTip(int row) const {
    // The outcome is looked up for the row in its current place. No outcome gives an empty tip.
    const GeocodingOutcome *outcome =
        m_window->rowOutcomes().find(*m_window->AdresslistBox->table(), row);
    return outcome ? Qt::convertFromPlainText(outcome->toolTip(), Qt::WhiteSpaceNormal) : QString();
}

void TestGeocodingRun::requestTarget_data() {
    QTest::addColumn<QString>("base");      // %1: the server's host and port
    QTest::addColumn<QStringList>("cells"); // street, zip, city, country
    QTest::addColumn<QString>("key");
    QTest::addColumn<QByteArray>("target");

    // Spaces become "+" and non-ASCII letters are percent-encoded UTF-8. The street, "zip city"
    // and country are joined by commas.
    QTest::newRow("worked example")
        << u"http://%1"_s
        << QStringList{u"Hauptstraße 5"_s, u"12345"_s, u"München"_s, u"Deutschland"_s} << QString()
        << QByteArray("/maps/api/geocode/xml?address=Hauptstra%C3%9Fe+5,12345+M%C3%BCnchen,"
                      "Deutschland&sensor=false");
    // A base without scheme is accepted. Empty street, zip and city leave ",+," before the
    // country.
    QTest::newRow("the country alone, host and port only")
        << u"%1"_s << QStringList{{}, {}, {}, u"DE"_s} << QString()
        << QByteArray("/maps/api/geocode/xml?address=,+,DE&sensor=false");
    // "&", "#", "%" and "+" inside cells are encoded so they cannot split the query. A trailing
    // slash in the base gives the same path.
    QTest::newRow("characters that would break the request")
        << u"http://%1/"_s
        << QStringList{u"Rue d'Été 4 & 6 #2"_s, u"75%"_s, u"Saint-Étienne+Loire"_s,
                       u"Österreich, Wien"_s}
        << QString()
        << QByteArray("/maps/api/geocode/xml?address=Rue+d'%C3%89t%C3%A9+4+%26+6+%232,75%25+"
                      "Saint-%C3%89tienne%2BLoire,%C3%96sterreich,+Wien&sensor=false");
    // A set key is added as its own parameter after the address.
    QTest::newRow("API key appended")
        << u"http://%1"_s << QStringList{u"Am Markt 3"_s, u"53111"_s, u"Bonn"_s, {}}
        << u"AIzaSy-test_key"_s
        << QByteArray("/maps/api/geocode/xml?address=Am+Markt+3,53111+Bonn,&sensor=false"
                      "&key=AIzaSy-test_key");
}

void TestGeocodingRun::requestTarget() {
    QFETCH(QString, base);
    QFETCH(QStringList, cells);
    QFETCH(QString, key);
    QFETCH(QByteArray, target);
    // %1 in the base becomes the server's host and port.
    setService(base.arg(m_server->hostAndPort()));
    Prefs_Modul::Prefs_PutValue(u"GeocodingKey"_s, key);
    m_window->AdresslistBox->table()->replaceRows(
        {AddressRecord{u"1"_s, {}, {}, cells[0], cells[1], cells[2], cells[3]}});
    m_server->enqueue(Response::page(location("1.5", "2.5")));

    // "All" answers the question and "OK" the final notice; the last text is that notice.
    const QStringList texts = run({u"All"_s, u"OK"_s});

    QCOMPARE(targets(), QList<QByteArray>{target});
    QCOMPARE(texts.last(), u"Fetching geodata finished.\n1 row: 1 found"_s);
    QCOMPARE(cell(0, AddressRecord::Latitude), u"1.5"_s);
}

void TestGeocodingRun::replies_data() {
    QTest::addColumn<QList<Response>>("script"); // for two rows
    QTest::addColumn<QList<int>>("rowsAsked");   // the row of each request, in order
    QTest::addColumn<QStringList>("cells");      // latitude and longitude of rows 0 and 1
    QTest::addColumn<QString>("counts");         // the notice's second line

    // Each script answers two rows; the second row always gets this reply.
    const Response second = Response::page(location("1", "2"));
    QTest::newRow("coordinates")
        << QList<Response>{Response::page(location("51.1656910", "10.4515260")), second}
        << QList<int>{0, 1} << QStringList{u"51.1656910"_s, u"10.4515260"_s, u"1"_s, u"2"_s}
        << u"2 rows: 2 found"_s;
    // ZERO_RESULTS writes "error" into both cells of the row and counts it as not found.
    QTest::newRow("no location") << QList<Response>{Response::page(statusOnly("ZERO_RESULTS")),
                                                    second}
                                 << QList<int>{0, 1}
                                 << QStringList{u"error"_s, u"error"_s, u"1"_s, u"2"_s}
                                 << u"2 rows: 1 found, 1 not found"_s;
    QTest::newRow("empty body") << QList<Response>{Response::page({}), second} << QList<int>{0, 1}
                                << QStringList{u"error"_s, u"error"_s, u"1"_s, u"2"_s}
                                << u"2 rows: 1 found, 1 not found"_s;
    // A geocoding status in the body is read even under HTTP 500 or 404. The second row is found
    // despite its 404.
    QTest::newRow("error pages holding a geocoding status are read")
        << QList<Response>{Response::page(statusOnly("ZERO_RESULTS"), 500),
                           Response::page(location("3", "4"), 404)}
        << QList<int>{0, 1} << QStringList{u"error"_s, u"error"_s, u"3"_s, u"4"_s}
        << u"2 rows: 1 found, 1 not found"_s;
    // With two results in one reply, the first one's coordinates are written.
    QTest::newRow("several results, first wins")
        << QList<Response>{Response::page(location("48.1", "11.5") + location("52.5", "13.4")),
                           second}
        << QList<int>{0, 1} << QStringList{u"48.1"_s, u"11.5"_s, u"1"_s, u"2"_s}
        << u"2 rows: 2 found"_s;
    // A location without latitude and longitude leaves both cells empty and counts as without
    // coordinates.
    QTest::newRow("location without lat and lng")
        << QList<Response>{Response::page("<location></location>"), second} << QList<int>{0, 1}
        << QStringList{QString(), QString(), u"1"_s, u"2"_s}
        << u"2 rows: 1 found, 1 without coordinates"_s;
    // A reply with a zero coordinate makes the same row be asked again. Row 0 is asked three
    // times: (0, 10.4), (51.1, 0), (0, 0). After the third it gets "data", and row 1 follows.
    QTest::newRow("zero three times, then the next row")
        << QList<Response>{Response::page(location("0", "10.4")),
                           Response::page(location("51.1", "0")),
                           Response::page(location("0", "0")), second}
        << QList<int>{0, 0, 0, 1} << QStringList{u"data"_s, u"data"_s, u"1"_s, u"2"_s}
        << u"2 rows: 1 found, 1 without coordinates"_s;
    // The zero count starts again for each row. Row 0 is found on its third ask, while row 1 gets
    // three zeros and ends as "data".
    QTest::newRow("zero twice, then found; the next row counts afresh")
        << QList<Response>{Response::page(location("0", "1")), Response::page(location("0", "1")),
                           Response::page(location("5", "6")), Response::page(location("0", "1")),
                           Response::page(location("0", "1")), Response::page(location("0", "1"))}
        << QList<int>{0, 0, 0, 1, 1, 1} << QStringList{u"5"_s, u"6"_s, u"data"_s, u"data"_s}
        << u"2 rows: 1 found, 1 without coordinates"_s;
    // "0.0" is written as given and counted as found, with no second ask.
    QTest::newRow("zero point zero as found")
        << QList<Response>{Response::page(location("0.0", "10.4")), second} << QList<int>{0, 1}
        << QStringList{u"0.0"_s, u"10.4"_s, u"1"_s, u"2"_s} << u"2 rows: 2 found"_s;
    // White space around the values is trimmed before they are written.
    QTest::newRow("white space around the values trimmed")
        << QList<Response>{Response::page(location(" 51.1\t\n", "\t10.4 ")), second}
        << QList<int>{0, 1} << QStringList{u"51.1"_s, u"10.4"_s, u"1"_s, u"2"_s}
        << u"2 rows: 2 found"_s;
}

void TestGeocodingRun::replies() {
    QFETCH(QList<Response>, script);
    QFETCH(QList<int>, rowsAsked);
    QFETCH(QStringList, cells);
    fillTable(2);
    for (const Response &response : script)
        m_server->enqueue(response);
    // Made after fillTable, so it logs only the run.
    ScreenLog log;

    run({u"All"_s, u"OK"_s});

    QList<QByteArray> expected;
    // A row asked again appears again, so the zero-retry cases expect repeated targets.
    for (int row : rowsAsked)
        expected.append(targetOf(u"Street+%1"_s.arg(row + 1), row + 1).toUtf8());
    QCOMPARE(targets(), expected);
    QCOMPARE((QStringList{cell(0, AddressRecord::Latitude), cell(0, AddressRecord::Longitude),
                          cell(1, AddressRecord::Latitude), cell(1, AddressRecord::Longitude)}),
             cells);
    QFETCH(QString, counts);
    // The first entry, the question, is skipped. The progress window closes full at 2/2, then the
    // notice follows.
    QCOMPARE(log.entries.mid(1), (QStringList{u"[fetching geodata(hit ESC to cancel)... 2/2]"_s,
                                              u"Fetching geodata finished.\n"_s + counts}));
}

void TestGeocodingRun::allRowsRun() {
    fillTable(5);
    // Rows that already hold results are asked again and overwritten.
    m_window->AdresslistBox->table()->setCell(2, AddressRecord::Latitude, u"error"_s);
    m_window->AdresslistBox->table()->setCell(3, AddressRecord::Longitude, u"data"_s);
    // The fallback answers every request with the same reply.
    m_server->setFallback(Response::page(location("50.5", "7.25")));
    ScreenLog log;

    run({u"All"_s, u"OK"_s});

    QCOMPARE(log.entries, (QStringList{u"Do you which to fetch geo ccorsinates now?\n"
                                       "5 rows: 5 to ask the service, 0 in the answer store"_s,
                                       u"[fetching geodata(hit ESC to cancel)... 5/5]"_s,
                                       u"Fetching geodata finished.\n5 rows: 5 found"_s}));
    QList<QByteArray> expected;
    for (int row = 0; row < 5; ++row) {
        expected.append(targetOf(u"Street+%1"_s.arg(row + 1), row + 1).toUtf8());
        QCOMPARE(cell(row, AddressRecord::Latitude), u"50.5"_s);
        QCOMPARE(cell(row, AddressRecord::Longitude), u"7.25"_s);
    }
    QCOMPARE(targets(), expected);
    // The window's counters end at 5, and its last URL is the last row's target.
    QCOMPARE(m_window->geodatenIndex(), 5);
    QCOMPARE(m_window->adressCount(), 5);
    QVERIFY(m_window->thisURL().endsWith(QString::fromUtf8(expected.last())));
}

void TestGeocodingRun::selectedRowsRun() {
    fillTable(5);
    QItemSelectionModel *selection = m_window->AdresslistBox->selectionModel();
    // Rows 3 and 1 are selected in that order, yet the requests go in table order: row 1, then row
    // 3.
    for (int row : {3, 1})
        selection->select(m_window->AdresslistBox->model()->index(row, 0),
                          QItemSelectionModel::Select | QItemSelectionModel::Rows);
    m_server->setFallback(Response::page(location("50.5", "7.25")));
    ScreenLog log;

    run({u"Selected"_s, u"OK"_s});

    QCOMPARE(targets(), (QList<QByteArray>{targetOf(u"Street+2"_s, 2).toUtf8(),
                                           targetOf(u"Street+4"_s, 4).toUtf8()}));
    for (int row = 0; row < 5; ++row)
        QCOMPARE(cell(row, AddressRecord::Latitude), row == 1 || row == 3 ? u"50.5"_s : QString());
    // MarkierteRows is expected to hold 0 followed by the selected rows in table order.
    QCOMPARE(m_window->MarkierteRows, (QList<qint32>{0, 1, 3}));
    QCOMPARE(log.entries.mid(1), (QStringList{u"[fetching geodata(hit ESC to cancel)... 2/2]"_s,
                                              u"Fetching geodata finished.\n2 rows: 2 found"_s}));
    // The question told the cost of either choice.
    QCOMPARE(log.entries.first(),
             u"Do you which to fetch geo ccorsinates now?\n"
             "5 rows: 5 to ask the service, 0 in the answer store\n"
             "Selected, 2 rows: 2 to ask the service, 0 in the answer store"_s);
}

void TestGeocodingRun::selectedRunWithoutSelection() {
    fillTable(3);
    ScreenLog log;

    // "Selected" with nothing selected still shows a progress window at 0/0 and the finishing
    // notice, but sends nothing.
    run({u"Selected"_s, u"OK"_s});

    QCOMPARE(m_server->requestCount(), 0);
    QCOMPARE(log.entries.mid(1), (QStringList{u"[fetching geodata(hit ESC to cancel)... 0/0]"_s,
                                              u"Fetching geodata finished.\n0 rows: 0 found"_s}));
}

void TestGeocodingRun::nothingAsked_data() {
    QTest::addColumn<int>("rows");
    QTest::addColumn<QStringList>("answers");
    QTest::addColumn<int>("dialogs");

    // An empty table starts no run and shows no dialog. Cancel or Escape at the question shows
    // only the question.
    QTest::newRow("empty table") << 0 << QStringList() << 0;
    QTest::newRow("cancel") << 2 << QStringList{u"Cancel"_s} << 1;
    QTest::newRow("escape") << 2 << QStringList{DialogAnswerer::Escape} << 1;
}

void TestGeocodingRun::nothingAsked() {
    QFETCH(int, rows);
    QFETCH(QStringList, answers);
    QFETCH(int, dialogs);
    fillTable(rows);
    ScreenLog log;

    run(answers);
    // Gives a late progress window or request time to appear before the counts are checked.
    QTest::qWait(50);

    QCOMPARE(log.entries.size(), dialogs); // the question at most, no progress window
    QCOMPARE(m_server->requestCount(), 0);
    // WWIn is expected to stay null.
    QVERIFY(!m_window->WWIn);
}

void TestGeocodingRun::refusalEndsRun() {
    fillTable(3);
    m_window->AdresslistBox->table()->setCell(1, AddressRecord::Latitude, u"old"_s);
    Prefs_Modul::Prefs_PutValue(u"GeocodingKey"_s, u"SECRET-KEY"_s);
    m_server->enqueue(Response::page(location("1", "2")));
    // The second reply is a refusal whose message carries the configured key.
    m_server->enqueue(Response::page(
        statusOnly("REQUEST_DENIED", "The provided API key is invalid. (SECRET-KEY)"), 200));
    ScreenLog log;

    run({u"All"_s, u"OK"_s});

    QCOMPARE(m_server->requestCount(), 2);
    // The refusal ends the run after one found row, and the key in the message is shown as "(…)".
    // Rows 1 and 2 count as not asked.
    QCOMPARE(log.entries.mid(1),
             (QStringList{u"[fetching geodata(hit ESC to cancel)... 1/3]"_s,
                          u"A communication error occurred.\nREQUEST_DENIED: The provided API key "
                          u"is invalid. (…)\n3 rows: 1 found, 2 not asked"_s}));
    QCOMPARE(cell(0, AddressRecord::Latitude), u"1"_s);
    // A refused row keeps its old latitude and gets no longitude.
    QCOMPARE(cell(1, AddressRecord::Latitude), u"old"_s);
    QCOMPARE(cell(1, AddressRecord::Longitude), QString());
    QCOMPARE(cell(2, AddressRecord::Latitude), QString());
}

void TestGeocodingRun::communicationFailure_data() {
    QTest::addColumn<Response>("failure"); // the answer to the second request
    QTest::addColumn<QString>("timeout");
    QTest::addColumn<QString>("cause"); // %1: the service's host and port

    const QString redirect =
        u"The service redirected the request to an address that is not followed."_s;
    const QString unpacking = u"The reply's compressed body was corrupt or too large to unpack."_s;
    // Each case fails the second of three requests, so the notice counts 1 found and 2 not asked.
    QTest::newRow("dropped connection")
        << Response::drop() << QString()
        << u"%1 closed the connection before the reply was complete."_s;
    // A reply that never comes ends the run after the configured time-out of one second.
    QTest::newRow("no answer within the time-out")
        << Response::silent() << u"1"_s << u"No answer from %1 within 1 second."_s;
    // A body that never ends is cut off at 1 MiB.
    QTest::newRow("a body without end")
        << Response::endless() << QString() << u"The reply was larger than 1 MiB."_s;
    // A 500 whose body holds no geocoding status is a failure, unlike the 500 in replies_data.
    QTest::newRow("500 with an HTML body")
        << Response::page("<html><body>Internal error</body></html>", 500) << QString()
        << u"The service answered HTTP 500."_s;
    QTest::newRow("gzip bomb") << Response::gzipBomb() << QString() << unpacking;
    QTest::newRow("corrupt gzip body") << Response::corruptGzip() << QString() << unpacking;
    // Each redirect to a non-HTTP scheme ends the run with the same notice.
    for (const char *target :
         {"file:///etc/passwd", "ftp://127.0.0.1/x", "data:text/xml,<location>", "javascript:x()"})
        QTest::addRow("redirect to %s", target)
            << Response::redirect(target) << QString() << redirect;
}

void TestGeocodingRun::communicationFailure() {
    QFETCH(Response, failure);
    QFETCH(QString, timeout);
    QFETCH(QString, cause);
    fillTable(3);
    Prefs_Modul::Prefs_PutValue(u"RequestTimeoutSeconds"_s, timeout);
    m_server->enqueue(Response::page(location("1", "2")));
    // A dropped request is sent again by Qt; it must meet the same failure.
    m_server->setFallback(failure);
    ScreenLog log;

    run({u"All"_s, u"OK"_s});

    QCOMPARE(log.entries.mid(1), (QStringList{u"[fetching geodata(hit ESC to cancel)... 1/3]"_s,
                                              u"A communication error occurred.\n"_s +
                                                  cause.replace(u"%1"_s, m_server->hostAndPort()) +
                                                  u"\n3 rows: 1 found, 2 not asked"_s}));
    QCOMPARE(cell(0, AddressRecord::Latitude), u"1"_s);
    QCOMPARE(cell(1, AddressRecord::Latitude), QString());
    // The run's counter stays at 1, the one row answered before the failure.
    QCOMPARE(m_window->geodatenIndex(), 1);
}

void TestGeocodingRun::secondRunAfterErrorStartsAtFirstRow() {
    // Nothing listens on the port any more: the connection is refused.
    QTcpServer closed;
    // The port was free a moment ago and is closed again, so a connection to it is refused.
    QVERIFY(closed.listen(QHostAddress::LocalHost));
    const quint16 port = closed.serverPort();
    closed.close();
    setService(u"127.0.0.1:"_s + QString::number(port));
    fillTable(2);
    ScreenLog log;

    run({u"All"_s, u"OK"_s});
    QCOMPARE(log.entries.last(),
             u"A communication error occurred.\nConnection refused by 127.0.0.1:%1.\n2 rows: 0 "
             u"found, 2 not asked"_s.arg(port));
    QCOMPARE(cell(0, AddressRecord::Latitude), QString());

    // The server is given as host:port, without scheme. The second run starts again at row 0 and
    // asks both rows.
    setService(m_server->hostAndPort());
    m_server->setFallback(Response::page(location("1", "2")));
    run({u"All"_s, u"OK"_s});

    QCOMPARE(targets(), (QList<QByteArray>{targetOf(u"Street+1"_s, 1).toUtf8(),
                                           targetOf(u"Street+2"_s, 2).toUtf8()}));
    QCOMPARE(log.entries.last(), u"Fetching geodata finished.\n2 rows: 2 found"_s);
    QCOMPARE(cell(1, AddressRecord::Longitude), u"2"_s);
}

void TestGeocodingRun::unusableServiceSetting() {
    // A base with another scheme is refused before any request, and the notice quotes the setting.
    setService(u"ftp://127.0.0.1"_s);
    fillTable(1);
    ScreenLog log;

    run({u"All"_s, u"OK"_s});

    QCOMPARE(log.entries.last(),
             u"A communication error occurred.\nGeocodingService "
             u"\"ftp://127.0.0.1\" is not a host, host:port or http(s):// base.\n1 row: 0 found, "
             u"1 not asked"_s);
    QCOMPARE(cell(0, AddressRecord::Latitude), QString());
}

void TestGeocodingRun::escapeHeldFromBeforeTheRun() {
    fillTable(2);
    constexpr int ReplyDelayMs = 1500;
    // The delayed reply leaves time for the repeated presses to arrive while the first request is
    // out.
    m_server->setFallback(Response::page(location("1", "2")).delayed(ReplyDelayMs));
    // The key goes down before the question and stays down: its first press is long past when
    // the run starts, and its auto-repeated presses keep coming while the run goes.
    QTest::keyPress(m_window.get(), Qt::Key_Escape);
    connect(m_server.get(), &TestHttpServer::requestReceived, this, [this] {
        // The last argument marks the press as auto-repeated. It is sent straight to the progress
        // window for each request the server receives.
        QKeyEvent repeated(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier, QString(), true);
        QApplication::sendEvent(m_window->WWIn.data(), &repeated);
    });
    ScreenLog log;

    run({u"All"_s, u"OK"_s});
    QTest::keyRelease(m_window.get(), Qt::Key_Escape);

    // The run ends after its first request, before that reply is written.
    QCOMPARE(m_server->requestCount(), 1);
    QCOMPARE(
        log.entries.mid(1),
        (QStringList{u"[fetching geodata(hit ESC to cancel)... 0/2]"_s,
                     u"Fetching geodata: Cancelled by user.\n2 rows: 0 found, 2 not asked"_s}));
    QCOMPARE(cell(0, AddressRecord::Latitude), QString());
}

void TestGeocodingRun::lostEscapeReleaseDoesNotCancel_data() {
    QTest::addColumn<QString>("between"); // what came between the press and the run
    QTest::newRow("a dialog") << u"dialog"_s;
    QTest::newRow("a dialog the press closed") << u"closing press"_s;
    QTest::newRow("another application took the focus") << u"inactive"_s;
    QTest::newRow("the application got the focus back") << u"active"_s;
}

void TestGeocodingRun::lostEscapeReleaseDoesNotCancel() {
    QFETCH(QString, between);
    fillTable(2);
    m_server->setFallback(Response::page(location("1", "2")));
    // Each time a press of Escape whose release never comes.
    if (between == u"closing press"_s) {
        // The timer fires once the question is open and presses Escape on it. The dialog closes
        // with -1, and no release is ever sent.
        QTimer::singleShot(
            0, this, [] { QTest::keyPress(QApplication::activeModalWidget(), Qt::Key_Escape); });
        WarnWindow::Ask(1, u"Really like to quit?"_s, u"Yes"_s, u"No"_s);
        QCOMPARE(GlobalModule::WarnWindowResult, -1);
    } else {
        QTest::keyPress(m_window.get(), Qt::Key_Escape);
        if (between == u"dialog"_s) {
            DialogAnswerer answerer({u"No"_s});
            WarnWindow::Ask(1, u"Really like to quit?"_s, u"Yes"_s, u"No"_s);
        } else {
            // The application's state change is delivered as the platform would deliver it.
            QApplicationStateChangeEvent change(between == u"active"_s ? Qt::ApplicationActive
                                                                       : Qt::ApplicationInactive);
            QCoreApplication::sendEvent(qApp, &change);
        }
        // After each of these, the key is no longer taken as down.
        QVERIFY(!EscapeKey::IsDown());
    }
    ScreenLog log;

    run({u"All"_s, u"OK"_s});

    // The stale press cancelled nothing: both rows are asked and found.
    QCOMPARE(m_server->requestCount(), 2);
    QCOMPARE(log.entries.last(), u"Fetching geodata finished.\n2 rows: 2 found"_s);
    QCOMPARE(cell(1, AddressRecord::Latitude), u"1"_s);
}

void TestGeocodingRun::escapeWhileRequestOutstanding() {
    fillTable(3);
    m_server->enqueue(Response::page(location("1", "2")));
    m_server->enqueue(Response::page(location("3", "4")).delayed(ReplyDelayMs));
    // Escape is clicked on the progress window when the second request arrives, whose reply is
    // delayed.
    connect(m_server.get(), &TestHttpServer::requestReceived, this, [this](int index) {
        if (index == 1)
            QTest::keyClick(m_window->WWIn.data(), Qt::Key_Escape);
    });
    ScreenLog log;
    QElapsedTimer clock;
    clock.start();

    run({u"All"_s, u"OK"_s});

    // The run ended without waiting for the delayed reply.
    QVERIFY(clock.elapsed() < ReplyDelayMs);
    QCOMPARE(
        log.entries.mid(1),
        (QStringList{u"[fetching geodata(hit ESC to cancel)... 1/3]"_s,
                     u"Fetching geodata: Cancelled by user.\n3 rows: 1 found, 2 not asked"_s}));
    // The aborted request's reply, had it come, is not written.
    QTest::qWait(ReplyDelayMs - int(clock.elapsed()) + 200);
    QCOMPARE(cell(0, AddressRecord::Latitude), u"1"_s);
    QCOMPARE(cell(1, AddressRecord::Latitude), QString());
    // No third request went out after the cancel.
    QCOMPARE(m_server->requestCount(), 2);
}

void TestGeocodingRun::escapeHeldWhenReplyArrives() {
    fillTable(2);
    m_server->setFallback(Response::page(location("1", "2")));
    // The key goes down while the request is out and is still down when the reply comes; it
    // went down unseen (as while another application had the keyboard), so only its state tells.
    connect(m_server.get(), &TestHttpServer::requestReceived, this, [this](int index) {
        if (index == 1) {
            const QSignalBlocker unseen(EscapeKey::Instance());
            QTest::keyPress(m_window.get(), Qt::Key_Escape);
        }
    });
    ScreenLog log;

    run({u"All"_s, u"OK"_s});
    QTest::keyRelease(m_window.get(), Qt::Key_Escape);

    // The second request was answered, yet the key still down when its reply came cancels the run
    // before the row is written.
    QCOMPARE(m_server->requestCount(), 2);
    QCOMPARE(
        log.entries.mid(1),
        (QStringList{u"[fetching geodata(hit ESC to cancel)... 1/2]"_s,
                     u"Fetching geodata: Cancelled by user.\n2 rows: 1 found, 1 not asked"_s}));
    QCOMPARE(cell(0, AddressRecord::Latitude), u"1"_s);
    QCOMPARE(cell(1, AddressRecord::Latitude), QString());
    QCOMPARE(m_window->geodatenIndex(), 1);
}

void TestGeocodingRun::closingTheProgressWindowCancels_data() {
    QTest::addColumn<bool>("throughPlatformWindow");

    QTest::newRow("a close event sent to it") << false;
    // The way the window system's close box, Alt+F4 or `wmctrl -c` reach it.
    QTest::newRow("its platform window closed") << true;
}

void TestGeocodingRun::closingTheProgressWindowCancels() {
    QFETCH(bool, throughPlatformWindow);
    fillTable(3);
    m_server->enqueue(Response::page(location("1", "2")));
    m_server->enqueue(Response::page(location("3", "4")).delayed(ReplyDelayMs));
    m_server->setFallback(Response::page(location("5", "6")));
    connect(m_server.get(), &TestHttpServer::requestReceived, this, [&](int index) {
        if (index != 1)
            return;
        // Either the window system closes the progress window's platform window, or a close event
        // goes straight to the widget.
        if (throughPlatformWindow) {
            m_window->WWIn->windowHandle()->close();
        } else {
            QCloseEvent close;
            QCoreApplication::sendEvent(m_window->WWIn.data(), &close);
        }
    });
    ScreenLog log;
    QElapsedTimer clock;
    clock.start();

    run({u"All"_s, u"OK"_s});

    QVERIFY(clock.elapsed() < ReplyDelayMs);
    // The request reaches the window, which refuses it; then the run's end closes it.
    const QString progress = u"[fetching geodata(hit ESC to cancel)... 1/3]"_s;
    // The progress entry appears twice: once for the refused close, once for the close at the
    // run's end.
    QCOMPARE(
        log.entries.mid(1),
        (QStringList{progress, progress,
                     u"Fetching geodata: Cancelled by user.\n3 rows: 1 found, 2 not asked"_s}));
    // Waits until WWIn is cleared after the run.
    QTRY_VERIFY_WITH_TIMEOUT(!m_window->WWIn, RunTimeoutMs);
    QTest::qWait(ReplyDelayMs - int(clock.elapsed()) + 200);
    QCOMPARE(cell(1, AddressRecord::Latitude), QString());
    QCOMPARE(m_server->requestCount(), 2);

    // The window takes input again, and nothing of the run is left to disturb it.
    QVERIFY(loadList("name\tstreet\nZeta\tOne\nAlpha\tTwo\n"));
    // A new list is loaded and sorted. A reply left over from the cancelled run would now land on
    // other rows.
    m_window->AdresslistBox->Event_SortColumn(AddressRecord::Name);
    QCOMPARE(cell(0, AddressRecord::Name), u"Alpha"_s);
    QCOMPARE(cell(1, AddressRecord::Name), u"Zeta"_s);
    QTest::qWait(200);
    // Nothing was written after the sort, and no further request was sent.
    QCOMPARE(cell(0, AddressRecord::Latitude), QString());
    QCOMPARE(m_server->requestCount(), 2);
}

void TestGeocodingRun::reportsOfAnotherRunWriteNothing() {
    // Both runs ask the service.
    Prefs_Modul::Prefs_PutValue(u"AnswerStore"_s, u"off"_s);
    fillTable(2);
    m_server->setFallback(Response::page(location("1", "2")));
    run({u"All"_s, u"OK"_s});
    // The id of the run that just finished; the stale reports below carry it.
    const GeocodingEngine::RunId earlier = m_window->GeoSocket->runId();
    // A report for row 1 with coordinates "9", "9" that the finished run never made.
    const GeocodingRowResult late{earlier, 1, u"9"_s, u"9"_s, true, 0, {}};
    ScreenLog log;

    // After the run: on either engine, a row's report and the run's end.
    Q_EMIT m_window->GeoSocket->rowAnswered(late);
    Q_EMIT m_window->GeoSocketMarkierte->rowAnswered(late);
    GeocodingSummary failed;
    failed.runId = earlier;
    failed.end = GeocodingSummary::End::Failed;
    failed.notice = u"A communication error occurred."_s;
    Q_EMIT m_window->GeoSocket->finished(failed);
    QCOMPARE(cell(1, AddressRecord::Latitude), u"1"_s);
    QCOMPARE(m_window->geodatenIndex(), 2);
    QVERIFY(log.entries.isEmpty());

    // During the next run, while its first request is out.
    m_server->setFallback(Response::page(location("5", "6")));
    // Requests 0 and 1 belong to the first run, so index 2 is the second run's first request. The
    // stale report arrives while it is out.
    connect(m_server.get(), &TestHttpServer::requestReceived, this, [&](int index) {
        if (index == 2)
            Q_EMIT m_window->GeoSocket->rowAnswered(late);
    });
    run({u"All"_s, u"OK"_s});

    QCOMPARE(cell(0, AddressRecord::Latitude), u"5"_s);
    QCOMPARE(cell(1, AddressRecord::Latitude), u"5"_s);
    QCOMPARE(m_window->geodatenIndex(), 2);
    QCOMPARE(log.entries.mid(1), (QStringList{u"[fetching geodata(hit ESC to cancel)... 2/2]"_s,
                                              u"Fetching geodata finished.\n2 rows: 2 found"_s}));
}

void TestGeocodingRun::noSecondRunDuringARun() {
    fillTable(2);
    m_server->setFallback(Response::page(location("1", "2")));
    // A second press while the first request is out shows no second question and starts nothing.
    connect(m_server.get(), &TestHttpServer::requestReceived, this, [this](int index) {
        if (index == 0)
            m_window->GeodatenBtn_Action();
    });
    ScreenLog log;

    run({u"All"_s, u"OK"_s});

    QCOMPARE(log.entries, (QStringList{u"Do you which to fetch geo ccorsinates now?\n"
                                       "2 rows: 2 to ask the service, 0 in the answer store"_s,
                                       u"[fetching geodata(hit ESC to cancel)... 2/2]"_s,
                                       u"Fetching geodata finished.\n2 rows: 2 found"_s}));
    QCOMPARE(m_server->requestCount(), 2);
}

void TestGeocodingRun::tableChangedUnderTheRun_data() {
    QTest::addColumn<int>("change");

    QTest::newRow("rows replaced") << 0;
    QTest::newRow("a row removed") << 1;
    QTest::newRow("rows reordered") << 2;
}

void TestGeocodingRun::tableChangedUnderTheRun() {
    QFETCH(int, change);
    fillTable(3);
    m_server->enqueue(Response::page(location("1", "2")));
    // The delayed replies give the table change time to come before the second reply.
    m_server->setFallback(Response::page(location("3", "4")).delayed(ReplyDelayMs / 5));
    // Behind the progress window's back, as a handler that runs during the run could.
    AddressTableModel *table = m_window->AdresslistBox->table();
    connect(m_server.get(), &TestHttpServer::requestReceived, this, [&](int index) {
        if (index != 1)
            return;
        if (change == 0)
            table->replaceRows({address(7, u"Other 7"_s), address(8, u"Other 8"_s)});
        else if (change == 1)
            table->removeRows({0});
        else
            table->permuteRows({2, 1, 0});
    });
    ScreenLog log;

    run({u"All"_s, u"OK"_s});

    // The run stops with a notice rather than writing into changed rows.
    QCOMPARE(log.entries.mid(1),
             (QStringList{u"[fetching geodata(hit ESC to cancel)... 1/3]"_s,
                          u"A communication error occurred.\nThe address table changed during "
                          u"the run; nothing more was written.\n3 rows: 1 found, 2 not asked"_s}));
    QCOMPARE(m_server->requestCount(), 2);
    // The second reply, "3", landed in no row, whichever change was made.
    for (int row = 0; row < table->rowCountAll(); ++row)
        QVERIFY(cell(row, AddressRecord::Latitude) != u"3"_s);
}

// The coordinate cells show what became of their row, in a tool tip and, where the row needs a
// look, in colour; both follow the row through a sort and go with it.
void TestGeocodingRun::outcomesOnTheCoordinateCells() {
    fillTable(3);
    // Three replies: an exact find, a partial find whose address holds markup and an entity, and
    // no result.
    m_server->enqueue(Response::page(place("48.1", "11.5", "Street 1, Town", "ROOFTOP")));
    m_server->enqueue(
        Response::page(place("48.2", "11.6", "<b>Town</b> &amp; Land", "APPROXIMATE", true)));
    m_server->enqueue(Response::page(statusOnly("ZERO_RESULTS")));
    ScreenLog log;
    run({u"All"_s, u"OK"_s});
    QCOMPARE(log.entries.last(),
             u"Fetching geodata finished.\n3 rows: 2 found (1 partial), 1 not found"_s);
    const QString found =
        asShown(u"Found\nStatus: OK\nAddress: Street 1, Town\nLocation type: ROOFTOP"_s);
    // The partial tip shows "<b>Town</b> & Land" as text: the entity is decoded and the markup
    // shown, not applied.
    const QString partial = asShown(
        u"Found, matching only part of the address\nStatus: OK\nAddress: <b>Town</b> & Land\n"
        u"Location type: APPROXIMATE"_s);
    const QString notFound = asShown(u"Not found\nStatus: ZERO_RESULTS"_s);
    // A name cell's background serves as the plain colour to compare against.
    const QColor plain = backgroundAt(0, AddressRecord::Name);

    // Sorted by latitude: "error" counts as 0 and comes first.
    m_window->AdresslistBox->Event_SortColumn(AddressRecord::Latitude);

    // After the sort, Street 3 ("error") is first, then Street 1 (48.1), then Street 2 (48.2).
    QCOMPARE(cell(0, AddressRecord::Street), u"Street 3"_s);
    QCOMPARE(toolTipAt(0, AddressRecord::Latitude), notFound);
    QCOMPARE(toolTipAt(1, AddressRecord::Longitude), found);
    QCOMPARE(toolTipAt(2, AddressRecord::Latitude), partial);
    // Cells outside the coordinate columns show no tip.
    QCOMPARE(toolTipAt(1, AddressRecord::Street), QString());
    QCOMPARE(backgroundAt(0, AddressRecord::Longitude),
             GeocodingOutcomeDelegate::NotFoundBackground);
    // A plain find keeps the plain background; only not-found and approximate rows are coloured.
    QCOMPARE(backgroundAt(1, AddressRecord::Latitude), plain);
    QCOMPARE(backgroundAt(2, AddressRecord::Latitude),
             GeocodingOutcomeDelegate::ApproximateBackground);
    QCOMPARE(backgroundAt(2, AddressRecord::City), plain);
    // The map page of all rows shows the approximate find in its second colour.
    QCOMPARE(m_window->rowOutcomes().approximateRows(*m_window->AdresslistBox->table()),
             (std::vector<bool>{false, false, true}));

    // A removed row's outcome goes with it; the others stay with their rows.
    m_window->AdresslistBox->selectRow(0);
    {
        // Deleting the selected row asks for confirmation, answered here with OK.
        DialogAnswerer answerer({u"OK"_s});
        m_window->DeleteBtn_Action();
        QCOMPARE(answerer.remaining(), 0);
    }
    QCOMPARE(m_window->rowOutcomes().size(), 2);
    QCOMPARE(toolTipAt(0, AddressRecord::Latitude), found);
    QCOMPARE(toolTipAt(1, AddressRecord::Latitude), partial);

    // A list loaded in its place has none (its coordinates are no answer the store keeps: the
    // service's position of another address would mark the row changed).
    QVERIFY(loadList("street\tlatitude\tlongitude\nStreet 1\t47.9\t10.5\n"));
    QCOMPARE(m_window->rowOutcomes().size(), 0);
    QCOMPARE(toolTipAt(0, AddressRecord::Latitude), QString());
    QCOMPARE(backgroundAt(0, AddressRecord::Latitude), plain);
}

// "All" again over a list whose rows all have their answers sends nothing and says where the
// answers came from.
void TestGeocodingRun::secondRunTakesKeptAnswers() {
    fillTable(2);
    m_server->setFallback(Response::page(location("1", "2")));
    run({u"All"_s, u"OK"_s});
    // The cell is overwritten, yet the second run takes the stored answer and writes "1" back.
    m_window->AdresslistBox->table()->setCell(0, AddressRecord::Latitude, u"old"_s);
    ScreenLog log;

    run({u"All"_s, u"OK"_s});

    // The count still 2 from the first run shows that nothing was sent again.
    QCOMPARE(m_server->requestCount(), 2);
    // section from 1 drops the question's first line and keeps the counts line.
    QCOMPARE(log.entries.first().section(u'\n', 1),
             u"2 rows: 0 to ask the service, 2 in the answer store"_s);
    QCOMPARE(
        log.entries.mid(1),
        (QStringList{u"[fetching geodata(hit ESC to cancel)... 2/2]"_s,
                     u"Fetching geodata finished.\n2 rows: 2 found; 2 from the answer store"_s}));
    QCOMPARE(cell(0, AddressRecord::Latitude), u"1"_s);
    const QString tip = toolTipAt(0, AddressRecord::Latitude);
    // The tip over the cell matches the row's outcome and names the answer store as the source.
    QCOMPARE(tip, outcomeToolTip(0));
    QVERIFY2(tip.contains(u"From the answer store, kept "_s), qPrintable(tip));
}

void TestGeocodingRun::protocolFromPreferences() {
    Prefs_Modul::Prefs_PutValue(u"GeocodingProtocol"_s, u"pelias"_s);
    Prefs_Modul::Prefs_PutValue(u"GeocodingKey"_s, u"ge-key"_s);
    fillTable(2);
    // The feature gives longitude then latitude; the cells below are written as latitude
    // 48.1371079, longitude 11.5753822.
    m_server->enqueue(Response::page(pelias({peliasFeature("11.5753822", "48.1371079")})));
    // A reply with no features writes "error" and counts as not found.
    m_server->enqueue(Response::page(pelias({})));

    const QStringList texts = run({u"All"_s, u"OK"_s});

    // Each request uses structured fields with %20 for spaces, one result, and the key as api_key.
    QCOMPARE(targets(), (QList<QByteArray>{"/v1/search/structured?address=Street%201"
                                           "&postalcode=10001&locality=Town&country=Land&size=1"
                                           "&api_key=ge-key",
                                           "/v1/search/structured?address=Street%202"
                                           "&postalcode=10002&locality=Town&country=Land&size=1"
                                           "&api_key=ge-key"}));
    QCOMPARE((QStringList{cell(0, AddressRecord::Latitude), cell(0, AddressRecord::Longitude),
                          cell(1, AddressRecord::Latitude), cell(1, AddressRecord::Longitude)}),
             (QStringList{u"48.1371079"_s, u"11.5753822"_s, u"error"_s, u"error"_s}));
    QCOMPARE(texts.last(), u"Fetching geodata finished.\n2 rows: 1 found, 1 not found"_s);
}

// Four requests at once, their replies coming back in the reverse order: each lands in the
// selected row it was asked for, and the bar counts the rows.
void TestGeocodingRun::parallelRequestsFromPreferences() {
    Prefs_Modul::Prefs_PutValue(u"ParallelRequests"_s, u"4"_s);
    fillTable(6);
    QItemSelectionModel *selection = m_window->AdresslistBox->selectionModel();
    for (int row : {1, 2, 4, 5})
        selection->select(m_window->AdresslistBox->model()->index(row, 0),
                          QItemSelectionModel::Select | QItemSelectionModel::Rows);
    m_server->setResponder([](const TestHttpServer::Request &request) {
        // The street number sits between "Street+" (7 characters) and the first comma. It becomes
        // the latitude, and its negative the longitude.
        const qsizetype from = request.target.indexOf("Street+") + 7;
        const QByteArray number = request.target.mid(from, request.target.indexOf(',') - from);
        // The delay is (7 - n) * 40 ms. The selected rows 1, 2, 4, 5 have numbers 2, 3, 5, 6, so
        // they wait 200, 160, 80 and 40 ms and come back in reverse order.
        return Response::page(location(number, "-" + number)).delayed((7 - number.toInt()) * 40);
    });
    ScreenLog log;

    run({u"Selected"_s, u"OK"_s});

    // Four requests at once use four connections.
    QCOMPARE(m_server->connectionCount(), 4);
    for (int row = 0; row < 6; ++row) {
        const bool asked = row != 0 && row != 3;
        QCOMPARE(cell(row, AddressRecord::Latitude), asked ? QString::number(row + 1) : QString());
        QCOMPARE(cell(row, AddressRecord::Longitude),
                 asked ? QString::number(-(row + 1)) : QString());
    }
    QCOMPARE(log.entries.mid(1), (QStringList{u"[fetching geodata(hit ESC to cancel)... 4/4]"_s,
                                              u"Fetching geodata finished.\n4 rows: 4 found"_s}));
}

// A refusal for the rate is waited out on a timer, and Escape during the wait ends the run at
// once, long before the first retry.
void TestGeocodingRun::escapeDuringABackOff() {
    fillTable(2);
    // Every request is refused for the rate, so the run waits before each retry.
    m_server->setFallback(Response::page(statusOnly("OVER_QUERY_LIMIT")));
    QElapsedTimer clock;
    connect(m_server.get(), &TestHttpServer::requestReceived, this, [&] {
        // The clock restarts with each request. The timer's context is the progress window, so the
        // click is dropped if that window is already gone.
        clock.start();
        QTimer::singleShot(100, m_window->WWIn.data(),
                           [this] { QTest::keyClick(m_window->WWIn.data(), Qt::Key_Escape); });
    });
    ScreenLog log;

    run({u"All"_s, u"OK"_s});

    // The run ended well within 2000 ms of the refused request.
    QVERIFY2(clock.elapsed() < 2000, qPrintable(QString::number(clock.elapsed())));
    QCOMPARE(
        log.entries.mid(1),
        (QStringList{u"[fetching geodata(hit ESC to cancel)... 0/2]"_s,
                     u"Fetching geodata: Cancelled by user.\n2 rows: 0 found, 2 not asked"_s}));
    // No retry was sent after the cancel.
    QCOMPARE(m_server->requestCount(), 1);
}

QTEST_MAIN(TestGeocodingRun)
#include "tst_geocodingrun.moc"
