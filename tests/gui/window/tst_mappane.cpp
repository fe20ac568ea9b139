#include "core/table/AddressTableModel.h"
#include "gui/prefs/Prefs_Modul.h"
#include "gui/table/SortableListbox.h"
#include "gui/window/MapPane.h"
#include "gui/window/MapPaneChannel.h"
#include "gui/window/NeueKarteWindow.h"
#include "support/DialogAnswerer.h"

#include <QAction>
#include <QEventLoop>
#include <QItemSelectionModel>
#include <QStandardPaths>
#include <QTest>
#include <QTimer>
#include <QUndoStack>
#include <QWebEnginePage>
#include <QWebEngineScript>
#include <QWebEngineView>

#include <memory>

using namespace Qt::Literals::StringLiterals;

namespace {

// Starting the web engine and drawing the first map takes a few seconds, more under the
// sanitizers.
constexpr int PageTimeoutMs = 60000;

// A cell that would load an image and run its handler, were it taken as markup.
const QString Markup = u"<img src=x onerror=\"document.title='ran'\">"_s;

AddressRecord row(const QString &number, const QString &name, const QString &latitude,
                  const QString &longitude) {
    return AddressRecord{number,    name,      QString(), u"Street"_s, u"12345"_s,
                         u"Town"_s, u"Land"_s, latitude,  longitude};
}

// Whatever the script gives back, waited for. It runs in a world of its own, beside the page's
// scripts and outside the page's policy, which lets only the page's own scripts run; it sees and
// acts on the same document.
QVariant evaluate(QWebEnginePage *page, const QString &script) {
    QVariant result;
    QEventLoop loop;
    page->runJavaScript(script, QWebEngineScript::ApplicationWorld, [&](const QVariant &value) {
        result = value;
        loop.quit();
    });
    QTimer::singleShot(PageTimeoutMs, &loop, &QEventLoop::quit);
    loop.exec();
    return result;
}

// Whether a web view starts here at all: a plain page, loaded and run.
bool webEngineStarts() {
    QWebEngineView view;
    view.resize(200, 200);
    view.show();
    QEventLoop loop;
    bool loaded = false;
    QObject::connect(&view, &QWebEngineView::loadFinished, &loop, [&](bool ok) {
        loaded = ok;
        loop.quit();
    });
    QTimer::singleShot(PageTimeoutMs, &loop, &QEventLoop::quit);
    view.setHtml(u"<p>map</p>"_s);
    loop.exec();
    return loaded && evaluate(view.page(), u"1 + 1"_s).toInt() == 2;
}

} // namespace

class TestMapPane : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void paneFollowsTheTable();
    void markerClickSelectsItsRow();
    void putRowHere();
    void channelRefusesWhatIsNoRow();

private:
    QWebEnginePage *page() const { return m_window->mapPane()->view()->page(); }
    QVariant js(const QString &script) const { return evaluate(page(), script); }
    int markers() const {
        return js(u"document.querySelectorAll('.row-dot, .cluster-marker').length"_s).toInt();
    }
    QString cell(int at, int column) const {
        return m_window->AdresslistBox->table()->cell(at, column);
    }
    void select(int at) {
        const QModelIndex index = m_window->AdresslistBox->model()->index(at, 0);
        m_window->AdresslistBox->selectionModel()->setCurrentIndex(
            index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    }

    std::unique_ptr<NeueKarteWindow> m_window;
};

void TestMapPane::initTestCase() {
    QStandardPaths::setTestModeEnabled(true);
    QVERIFY(Prefs_Modul::Prefs_Initialize());
    if (!webEngineStarts())
        QSKIP("Qt WebEngine does not start here (no usable display or graphics, or, run as "
              "root, QTWEBENGINE_DISABLE_SANDBOX is not 1): the map pane cannot be tested.");
}

// Three rows far apart on the map, one with a cell of markup, and one without coordinates; the
// pane shown by its command.
void TestMapPane::init() {
    Prefs_Modul::Prefs_PutValue(u"MapPane"_s, QString());
    m_window = std::make_unique<NeueKarteWindow>();
    m_window->AdresslistBox->table()->replaceRows({
        row(u"1"_s, u"North"_s, u"53.5500000"_s, u"10.0000000"_s),
        row(u"2"_s, Markup, u"48.1372000"_s, u"11.5755000"_s),
        row(u"3"_s, u"East"_s, u"52.5200000"_s, u"13.4050000"_s),
        row(u"4"_s, u"Lost"_s, QString(), QString()),
    });
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    QVERIFY(!m_window->mapPane()->isVisible());
    m_window->MapPaneMenue->trigger();
    QVERIFY(m_window->mapPane()->isVisible());
    QTRY_VERIFY_WITH_TIMEOUT(m_window->mapPane()->view(), PageTimeoutMs);
    QTRY_COMPARE_WITH_TIMEOUT(markers(), 3, PageTimeoutMs);
}

// The preferences file is shared by the tests: the pane is left hidden for the next.
void TestMapPane::cleanup() {
    m_window.reset();
    Prefs_Modul::Prefs_PutValue(u"MapPane"_s, QString());
    Prefs_Modul::Prefs_WriteToFile();
}

void TestMapPane::paneFollowsTheTable() {
    QCOMPARE(m_window->mapPane()->message(), QString());
    // Shown is kept for the next start.
    QCOMPARE(Prefs_Modul::Prefs_GetValue(u"MapPane"_s), u"1"_s);

    AddressTableModel *table = m_window->AdresslistBox->table();
    table->removeRows({0});
    QTRY_COMPARE_WITH_TIMEOUT(markers(), 2, PageTimeoutMs);
    table->setCell(2, AddressRecord::Latitude, u"50.1109000"_s);
    table->setCell(2, AddressRecord::Longitude, u"8.6821000"_s);
    QTRY_COMPARE_WITH_TIMEOUT(markers(), 3, PageTimeoutMs);

    m_window->MapPaneMenue->trigger();
    QVERIFY(!m_window->mapPane()->isVisible());
    QCOMPARE(Prefs_Modul::Prefs_GetValue(u"MapPane"_s), QString());
}

// Each marker's click selects its row in the table, whose highlight comes back to the map; the
// pop-up shows the row's cells as text, so the cell of markup stays text and runs nothing.
void TestMapPane::markerClickSelectsItsRow() {
    QStringList names;
    for (int marker = 0; marker < 3; ++marker) {
        js(u"document.querySelectorAll('.row-dot')[%1].click()"_s.arg(marker));
        QTRY_VERIFY_WITH_TIMEOUT(
            !js(u"document.querySelector('.leaflet-popup-content .row-name')?.textContent ?? ''"_s)
                 .toString()
                 .isEmpty(),
            PageTimeoutMs);
        const QString name =
            js(u"document.querySelector('.leaflet-popup-content .row-name').textContent"_s)
                .toString();
        QTRY_COMPARE_WITH_TIMEOUT(m_window->AdresslistBox->selectedRows().size(), 1, PageTimeoutMs);
        QTRY_COMPARE_WITH_TIMEOUT(
            cell(m_window->AdresslistBox->selectedIndex(), AddressRecord::Name), name,
            PageTimeoutMs);
        QTRY_COMPARE_WITH_TIMEOUT(
            js(u"document.querySelectorAll('path.row-selected').length"_s).toInt(), 1,
            PageTimeoutMs);
        names.append(name);
        js(u"document.querySelector('.leaflet-popup-close-button').click()"_s);
        // A closed pop-up fades out before it leaves the page.
        QTRY_COMPARE_WITH_TIMEOUT(
            js(u"document.querySelectorAll('.leaflet-popup').length"_s).toInt(), 0, PageTimeoutMs);
    }
    names.sort();
    QCOMPARE(names, (QStringList{Markup, u"East"_s, u"North"_s}));
    QCOMPARE(js(u"document.querySelectorAll('#map img:not(.leaflet-tile)').length"_s).toInt(), 0);
    QVERIFY(js(u"document.title"_s).toString() != u"ran"_s);
}

// With the row without coordinates selected, the map's pop-up menu puts it where it was opened:
// a position by hand, undone like any other.
void TestMapPane::putRowHere() {
    select(3);
    QTRY_COMPARE_WITH_TIMEOUT(
        js(u"document.querySelectorAll('path.row-selected').length"_s).toInt(), 0, PageTimeoutMs);
    // The right click arrives only once the page knows of the selection.
    QTRY_VERIFY_WITH_TIMEOUT(js(uR"((() => {
                   const map = document.getElementById('map');
                   const box = map.getBoundingClientRect();
                   map.dispatchEvent(new MouseEvent('contextmenu', {bubbles: true, cancelable: true,
                       clientX: box.left + box.width / 2, clientY: box.top + box.height / 2}));
                   return document.querySelector('.put-row')?.textContent ?? '';
               })())"_s)
                                     .toString() == u"Put row #4 here"_s,
                             PageTimeoutMs);
    QCOMPARE(js(u"document.querySelector('.other-candidates').textContent"_s).toString(),
             u"Other candidates..."_s);
    js(u"document.querySelector('.put-row').click()"_s);
    QTRY_VERIFY_WITH_TIMEOUT(!cell(3, AddressRecord::Latitude).isEmpty(), PageTimeoutMs);
    const double latitude = cell(3, AddressRecord::Latitude).toDouble();
    const double longitude = cell(3, AddressRecord::Longitude).toDouble();
    // The middle of the view that takes in the three rows.
    QVERIFY2(
        latitude > 47 && latitude < 55 && longitude > 9 && longitude < 15,
        qPrintable(cell(3, AddressRecord::Latitude) + u' ' + cell(3, AddressRecord::Longitude)));
    QCOMPARE(m_window->rowsNeedingLook(), 0);
    // Still selected, it is now ringed where it was put.
    const QString ringed = u"document.querySelectorAll('path.row-selected').length"_s;
    QTRY_COMPARE_WITH_TIMEOUT(js(ringed).toInt(), 1, PageTimeoutMs);

    m_window->undoStack()->undo();
    QCOMPARE(cell(3, AddressRecord::Latitude), QString());
    QTRY_COMPARE_WITH_TIMEOUT(js(ringed).toInt(), 0, PageTimeoutMs);
}

// What the page sends is checked: no row index, no row; no position, nothing put.
void TestMapPane::channelRefusesWhatIsNoRow() {
    MapPaneChannel *channel = m_window->mapPane()->channel();
    QCOMPARE(
        channel->texts({u"1"_s, -1, 4, 1e12, u"x"_s}),
        u"[[\"2\",\"\\u003cimg src=x onerror=\\\"document.title='ran'\\\"\\u003e\",\"Street, 12345 Town, Land\",\"\"],null,null,null,null]"_s);
    const QStringList before = {cell(3, AddressRecord::Latitude), cell(0, AddressRecord::Latitude)};
    channel->putRow(4, 10, 10);
    channel->putRow(3, 91, 10);
    channel->putRow(3, qQNaN(), 10);
    channel->rowClicked(-1);
    channel->rowClicked(7);
    channel->otherCandidates(-1);
    channel->otherCandidates(7);
    QCOMPARE((QStringList{cell(3, AddressRecord::Latitude), cell(0, AddressRecord::Latitude)}),
             before);
    QCOMPARE(m_window->undoStack()->count(), 0);
    QCOMPARE(m_window->AdresslistBox->selectedRows(), QList<int>());
    // A row's own is asked for: this one has none to offer.
    DialogAnswerer answerer({u"OK"_s});
    channel->otherCandidates(3);
    QCOMPARE(answerer.texts().value(0).section(u'\n', 0, 0),
             u"The service offered no other places for this address."_s);
}

QTEST_MAIN(TestMapPane)
#include "tst_mappane.moc"
