/*
 * Tests the window's commands that hand rows to a web browser: one row opened by address or by
 * coordinates from the map button's menu, and all rows written to a map page in the cache folder
 * and opened as a file. The desktop's handlers for http, https and file are pointed at a recording
 * object, so nothing really opens and each test compares the URLs it collected. Every test gets a
 * fresh window, and dialogs are answered by a DialogAnswerer that keeps their texts. Most tests
 * are data-driven: one row per case, with the expected URL or notice text.
 */
#include "core/geo/MapPage.h"
#include "core/table/AddressTableModel.h"
#include "gui/prefs/Prefs_Modul.h"
#include "gui/table/SortableListbox.h"
#include "gui/window/CommandMenu.h"
#include "gui/window/NeueKarteWindow.h"
#include "support/DialogAnswerer.h"

#include <QAction>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QItemSelectionModel>
#include <QMenu>
#include <QStandardPaths>
#include <QTest>
#include <QToolButton>
#include <QUrl>

#include <memory>

using namespace Qt::Literals::StringLiterals;

// Stands in for the browser.
class BrowserStandIn : public QObject {
    Q_OBJECT
public:
    // Each URL given to the handler, fully encoded and in the order received; init empties it
    // before every test.
    QStringList opened;
public Q_SLOTS:
    // The slot is found by the name passed to QDesktopServices::setUrlHandler, so the string
    // "open" must keep matching this name; the tests pass "missing" to make opening fail.
    void open(const QUrl &url) { opened.append(url.toString(QUrl::FullyEncoded)); }
};

// QTest calls initTestCase once, then init, the test and cleanup for each data row, and finally
// cleanupTestCase.
class TestMapView : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();
    void showInBrowser_data();
    void showInBrowser();
    void nothingWithoutCurrentRow();
    void browserThatCannotOpen_data();
    void browserThatCannotOpen();
    void rowOpensByAddress_data();
    void rowOpensByAddress();
    void mapPageNeedsRows();
    void mapPageOpens_data();
    void mapPageOpens();
    void mapPageFailures_data();
    void mapPageFailures();

private:
    // Lives as long as the test object, because the handlers registered in initTestCase point at
    // it until cleanupTestCase.
    BrowserStandIn m_browser;
    // Rebuilt in init and destroyed in cleanup, so no table, selection or menu state carries over
    // between tests.
    std::unique_ptr<NeueKarteWindow> m_window;
};

void TestMapView::initTestCase() {
    // Standard paths resolve to test folders, so the preferences and the written map page stay
    // apart from the user's own files.
    QStandardPaths::setTestModeEnabled(true);
    QVERIFY(Prefs_Modul::Prefs_Initialize());
    // From here on, QDesktopServices::openUrl for these three schemes calls m_browser.open instead
    // of a real browser.
    for (const QString &scheme : {u"http"_s, u"https"_s, u"file"_s})
        QDesktopServices::setUrlHandler(scheme, &m_browser, "open");
}

void TestMapView::cleanupTestCase() {
    for (const QString &scheme : {u"http"_s, u"https"_s, u"file"_s})
        QDesktopServices::unsetUrlHandler(scheme);
}

void TestMapView::init() {
    m_browser.opened.clear();
    // Tests that expect the default tile address start from an empty tiles preference, because
    // mapPageFailures writes an unusable one.
    Prefs_Modul::Prefs_PutValue(QString::fromUtf16(MapPage::TilesKey), QString());
    m_window = std::make_unique<NeueKarteWindow>();
    m_window->show();
}

void TestMapView::cleanup() {
    m_window.reset();
}

void TestMapView::showInBrowser_data() {
    QTest::addColumn<QString>("mapService");
    QTest::addColumn<QStringList>("cells"); // street, zip, city, country, latitude, longitude
    QTest::addColumn<int>("menuRow");
    QTest::addColumn<QString>("url");    // opened in the browser, or empty
    QTest::addColumn<QString>("notice"); // shown instead, or empty

    // A complete row whose ß and ü check the UTF-8 percent-encoding: "Hauptstraße" becomes
    // "Hauptstra%C3%9Fe" and "München" becomes "M%C3%BCnchen".
    const QStringList worked{u"Hauptstraße 5"_s, u"12345"_s,      u"München"_s,
                             u"Deutschland"_s,   u"51.1656910"_s, u"10.4515260"_s};
    // Every expected URL is scheme and host + page + either q= (address) or ll= (coordinates) +
    // suffix.
    const QString page = u"/maps?f=q&source=s_q&hl=en&geocode="_s;
    const QString suffix = u"&ie=UTF8&z=16&iwloc=A"_s;
    const QString addressMissing = u"Address data is not complete."_s;
    const QString geodataMissing = u"Geodata is not complete."_s;

    QTest::newRow("by address, default service")
        << QString() << worked << 0
        << u"https://maps.google.com"_s + page +
               u"&q=Hauptstra%C3%9Fe+5+12345+M%C3%BCnchen+Deutschland"_s + suffix
        << QString();
    QTest::newRow("by coordinates, host only")
        << u"maps.example:8080"_s << worked << 1
        << u"http://maps.example:8080"_s + page + u"&ll=51.1656910,10.4515260"_s + suffix
        << QString();
    // An empty cell keeps its separator, so the empty zip leaves "2++Z", and '&', '#' and '%'
    // become %26, %23 and %25.
    QTest::newRow("by address without coordinates")
        << u"http://maps.example"_s
        << QStringList{u"Gasse 1 & 2"_s, {}, u"Zürich #4"_s, u"100%"_s, {}, {}} << 0
        << u"http://maps.example"_s + page + u"&q=Gasse+1+%26+2++Z%C3%BCrich+%234+100%25"_s + suffix
        << QString();
    // Only the zip: an empty street before it and empty city and country after it give "+12345++".
    QTest::newRow("by address, only the zip")
        << u"maps.example"_s << QStringList{{}, u"12345"_s, {}, {}, {}, {}} << 0
        << u"http://maps.example"_s + page + u"&q=+12345++"_s + suffix << QString();
    // A country alone counts as an incomplete address even though the row has coordinates, because
    // menu row 0 looks only at the address.
    QTest::newRow("by address, only the country")
        << u"maps.example"_s << QStringList{{}, {}, {}, u"Deutschland"_s, u"1"_s, u"2"_s} << 0
        << QString() << addressMissing;
    // The coordinates are passed on as typed, with the leading '+' kept.
    QTest::newRow("by coordinates without address, typed by hand")
        << u"maps.example"_s << QStringList{{}, {}, {}, {}, u"+51.5"_s, u"-0.1275"_s} << 1
        << u"http://maps.example"_s + page + u"&ll=+51.5,-0.1275"_s + suffix << QString();
    // The markers "error" and "data", in any letter case, count as missing geodata, just as an
    // empty latitude or longitude does.
    QTest::newRow("by coordinates, error markers")
        << u"maps.example"_s << QStringList{u"Weg 1"_s, {}, {}, {}, u"error"_s, u"error"_s} << 1
        << QString() << geodataMissing;
    QTest::newRow("by coordinates, no-data markers")
        << u"maps.example"_s << QStringList{u"Weg 1"_s, {}, {}, {}, u"data"_s, u"data"_s} << 1
        << QString() << geodataMissing;
    QTest::newRow("by coordinates, markers in other case")
        << u"maps.example"_s << QStringList{{}, {}, {}, {}, u"Error"_s, u"DATA"_s} << 1 << QString()
        << geodataMissing;
    QTest::newRow("by coordinates, latitude only")
        << u"maps.example"_s << QStringList{{}, {}, {}, {}, u"51.1"_s, {}} << 1 << QString()
        << geodataMissing;
    QTest::newRow("by coordinates, longitude only")
        << u"maps.example"_s << QStringList{{}, {}, {}, {}, {}, u"10.4"_s} << 1 << QString()
        << geodataMissing;
    // Menu row 2 opens nothing here and shows no notice.
    QTest::newRow("another menu value")
        << u"maps.example"_s << worked << 2 << QString() << QString();
    // A scheme other than http or https is refused, and the refusal is shown as the plain alert.
    QTest::newRow("unusable map service")
        << u"ftp://maps.example"_s << worked << 0 << QString() << u"Exception in ShowInBrowser"_s;
}

void TestMapView::showInBrowser() {
    QFETCH(QString, mapService);
    QFETCH(QStringList, cells);
    QFETCH(int, menuRow);
    QFETCH(QString, url);
    QFETCH(QString, notice);
    Prefs_Modul::Prefs_PutValue(u"MapService"_s, mapService);
    AddressTableModel *table = m_window->AdresslistBox->table();
    // Row 0 is a bare number, so the cells under test sit in row 1, which is selected next.
    table->replaceRows(
        {AddressRecord{u"1"_s},
         AddressRecord{
             u"2"_s, {}, {}, cells[0], cells[1], cells[2], cells[3], cells[4], cells[5]}});
    m_window->AdresslistBox->selectRow(1);
    // The notices have the single button "Cancel"; a failure is shown in a plain alert.
    const QString button = notice.startsWith(u"Exception") ? u"OK"_s : u"Cancel"_s;
    DialogAnswerer answerer(notice.isEmpty() ? QStringList() : QStringList{button});

    // The menu's handler is called directly with the entry's row, without opening the menu.
    m_window->GoogleBtn_Action(menuRow);

    QCOMPARE(m_browser.opened, url.isEmpty() ? QStringList() : QStringList{url});
    QCOMPARE(answerer.texts(), notice.isEmpty() ? QStringList() : QStringList{notice});
}

void TestMapView::nothingWithoutCurrentRow() {
    // Rows are loaded but none is selected, so neither entry may open a URL or show a dialog,
    // although the row is complete.
    m_window->AdresslistBox->table()->replaceRows(
        {AddressRecord{u"1"_s, {}, {}, u"Weg 1"_s, {}, {}, {}, u"1"_s, u"2"_s}});
    DialogAnswerer answerer;
    m_window->GoogleBtn_Action(0);
    m_window->GoogleBtn_Action(1);
    QVERIFY(m_browser.opened.isEmpty());
    QVERIFY(answerer.texts().isEmpty());
}

void TestMapView::browserThatCannotOpen_data() {
    QTest::addColumn<int>("menuRow");
    QTest::newRow("by address") << 0;
    QTest::newRow("by geocoordinates") << 1;
}

void TestMapView::browserThatCannotOpen() {
    QFETCH(int, menuRow);
    // A handler the desktop cannot call: its open call reports failure, as without a browser.
    QDesktopServices::setUrlHandler(u"http"_s, &m_browser, "missing");
    Prefs_Modul::Prefs_PutValue(u"MapService"_s, u"maps.example"_s);
    m_window->AdresslistBox->table()->replaceRows(
        {AddressRecord{u"1"_s, {}, {}, u"Weg 1"_s, {}, {}, {}, u"1"_s, u"2"_s}});
    m_window->AdresslistBox->selectRow(0);
    DialogAnswerer answerer({u"OK"_s});

    m_window->GoogleBtn_Action(menuRow);
    // The working handler is put back before any comparison, since a failed QCOMPARE leaves the
    // function at once and would leave "missing" registered for the tests that follow.
    QDesktopServices::setUrlHandler(u"http"_s, &m_browser, "open");

    QCOMPARE(answerer.texts(), QStringList{u"Exception in ShowInBrowser"_s});
}

void TestMapView::rowOpensByAddress_data() {
    QTest::addColumn<QString>("how");
    QTest::addColumn<QList<int>>("selected"); // besides the current row 1, for the keys
    QTest::addColumn<bool>("opens");
    QTest::newRow("double-click") << u"double-click"_s << QList<int>{} << true;
    QTest::newRow("Return") << u"Return"_s << QList<int>{} << true;
    QTest::newRow("Enter") << u"Enter"_s << QList<int>{} << true;
    // With a second row selected besides the current one, the key opens nothing.
    QTest::newRow("Return, two rows selected") << u"Return"_s << QList<int>{0} << false;
}

void TestMapView::rowOpensByAddress() {
    QFETCH(QString, how);
    QFETCH(QList<int>, selected);
    QFETCH(bool, opens);
    Prefs_Modul::Prefs_PutValue(u"MapService"_s, u"maps.example"_s);
    SortableListbox *list = m_window->AdresslistBox;
    list->table()->replaceRows(
        {AddressRecord{u"1"_s, {}, {}, u"Weg 1"_s},
         AddressRecord{u"2"_s, {}, {}, u"Gasse 2"_s, u"12345"_s, u"Ort"_s, {}, u"1"_s, u"2"_s}});
    // The window must be active and the list focused so that the simulated keys and clicks reach
    // the list.
    m_window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
    list->setFocus();

    if (how == u"double-click"_s) {
        // A double-click begins with a press of its own, which QTest leaves out.
        const QPoint cell = list->visualRect(list->model()->index(1, 3)).center();
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, cell);
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, cell);
    } else {
        list->setCurrentIndex(list->model()->index(1, 0));
        // Select rather than ClearAndSelect, so the current row 1 stays selected along with the
        // extra rows.
        for (int row : selected)
            list->selectionModel()->select(list->model()->index(row, 0),
                                           QItemSelectionModel::Select | QItemSelectionModel::Rows);
        QTest::keyClick(list, how == u"Return"_s ? Qt::Key_Return : Qt::Key_Enter);
    }

    // Row 1 has coordinates, yet every way of opening it goes by address; its empty country leaves
    // the trailing '+' after "Ort".
    const QString url =
        u"http://maps.example/maps?f=q&source=s_q&hl=en&geocode=&q=Gasse+2+12345+Ort+"
        u"&ie=UTF8&z=16&iwloc=A"_s;
    QCOMPARE(m_browser.opened, opens ? QStringList{url} : QStringList());
}

// The command is enabled exactly while the table holds at least one row, through replaceRows,
// removeRows, addRow and removeAllRows; its text, its Ctrl+M shortcut and its place in both menus
// are checked first.
void TestMapView::mapPageNeedsRows() {
    QAction *command = m_window->MapPageMenue;
    QCOMPARE(command->text(), u"All rows on a map..."_s);
    QCOMPARE(command->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_M));
    QVERIFY(m_window->CommandsMenu->actions().contains(command));
    QCOMPARE(m_window->GoogleBtn->menu()->actions().value(2), command);
    AddressTableModel *table = m_window->AdresslistBox->table();
    QVERIFY(!command->isEnabled());
    table->replaceRows({AddressRecord{u"1"_s}, AddressRecord{u"2"_s}});
    QVERIFY(command->isEnabled());
    table->removeRows(QList<int>{0});
    QVERIFY(command->isEnabled());
    table->removeRows(QList<int>{0});
    QVERIFY(!command->isEnabled());
    table->addRow(u"3"_s);
    QVERIFY(command->isEnabled());
    table->removeAllRows();
    QVERIFY(!command->isEnabled());
}

void TestMapView::mapPageOpens_data() {
    QTest::addColumn<bool>("byShortcut");
    QTest::newRow("menu entry") << false;
    QTest::newRow("Ctrl+M") << true;
}

void TestMapView::mapPageOpens() {
    QFETCH(bool, byShortcut);
    m_window->AdresslistBox->table()->replaceRows(
        {AddressRecord{u"1"_s, u"A & B"_s, {}, u"Weg 1"_s, {}, {}, {}, u"51.5"_s, u"7.5"_s}});
    // The page is written to map.html in the cache folder; an older copy is removed first, so the
    // checks below read only this run's file.
    const QString page = QDir(QStandardPaths::writableLocation(QStandardPaths::CacheLocation))
                             .filePath(u"map.html"_s);
    QFile::remove(page);

    if (byShortcut) {
        m_window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
        QTest::keySequence(m_window.get(), QKeySequence(Qt::CTRL | Qt::Key_M));
    } else {
        m_window->MapPageMenue->trigger();
    }

    // The page is handed to the browser as a file URL of that path.
    QCOMPARE(m_browser.opened, QStringList{QUrl::fromLocalFile(page).toString(QUrl::FullyEncoded)});
    // The page holds the whole table: nobody but its owner may read it.
    QCOMPARE(QFile::permissions(page) & ~(QFile::ReadUser | QFile::WriteUser),
             QFile::ReadOwner | QFile::WriteOwner);
    QFile written(page);
    QVERIFY(written.open(QIODevice::ReadOnly));
    // The page's data records one row, and one row placed on the map, because the row has
    // coordinates.
    QVERIFY(written.readAll().contains(R"("rows":1,"placed":1,)"));
}

void TestMapView::mapPageFailures_data() {
    QTest::addColumn<QString>("tiles");
    QTest::addColumn<QByteArray>("browserSlot");
    QTest::addColumn<QString>("notice");
    QTest::addColumn<QString>("button");

    QTest::newRow("a browser that cannot be started")
        << QString() << QByteArray("missing") << u"Exception in ShowInBrowser"_s << u"OK"_s;
    QTest::newRow("an unusable tile address")
        << u"tiles.example/{z}/{x}/{y}.png"_s << QByteArray("open")
        << u"The preferences key MapTiles holds no usable tile address.\nIt takes an http:// or "
           u"https:// address with {z}, {x} and {y}, such as "
           u"https://tile.openstreetmap.org/{z}/{x}/{y}.png."_s
        << u"Cancel"_s;
}

void TestMapView::mapPageFailures() {
    QFETCH(QString, tiles);
    QFETCH(QByteArray, browserSlot);
    QFETCH(QString, notice);
    QFETCH(QString, button);
    Prefs_Modul::Prefs_PutValue(QString::fromUtf16(MapPage::TilesKey), tiles);
    // A handler the desktop cannot call: its open call reports failure, as without a browser.
    QDesktopServices::setUrlHandler(u"file"_s, &m_browser, browserSlot.constData());
    // A single row without coordinates, so in both cases the failure stops the page before
    // anything reaches the browser.
    m_window->AdresslistBox->table()->replaceRows({AddressRecord{u"1"_s}});
    DialogAnswerer answerer({button});

    m_window->MapPageMenue->trigger();
    QDesktopServices::setUrlHandler(u"file"_s, &m_browser, "open");

    QCOMPARE(answerer.texts(), QStringList{notice});
    QVERIFY(m_browser.opened.isEmpty());
}

// QTEST_MAIN supplies main and the application object, and the .moc include builds the
// meta-objects of the two Q_OBJECT classes declared in this file.
QTEST_MAIN(TestMapView)
#include "tst_mapview.moc"
