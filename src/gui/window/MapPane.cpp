#include "gui/window/MapPane.h"

#include "core/geo/MapClusterIndex.h"
#include "core/geo/MapPage.h"
#include "core/table/AddressTableModel.h"
#include "gui/dialogs/StepProgressWindow.h"
#include "gui/platform/OpenInBrowser.h"
#include "gui/prefs/Prefs_Modul.h"
#include "gui/window/MapPaneChannel.h"

#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QStackedWidget>
#include <QTimer>
#include <QWebChannel>
#include <QWebEngineNavigationRequest>
#include <QWebEnginePage>
#include <QWebEngineView>

#include <algorithm>
#include <limits>
#include <optional>
#include <utility>

using namespace Qt::Literals::StringLiterals;

namespace {

// How often at most the map follows the table: each new map costs the web engine a frame and
// the page a decoding, whatever the table's size.
constexpr int FollowIntervalMs = 250;
// The map waits this many times as long as the last one took to make and draw before it is made
// again, so that following a run costs the run a tenth of its time at most.
constexpr int FollowSlowdown = 9;
// A table this long may take more than a moment to draw: the progress window then shows, and
// Escape skips the drawing. Shorter tables draw without it (no busy cursor flickering at every
// update of a run).
constexpr std::size_t LongTableRows = 250'000;
constexpr qint64 LongestFollowIntervalMs = 60'000;
// The most selected rows the map highlights; the rest of a selection of a million rows is left out.
constexpr int HighlightedRows = 1000;
// The most rows whose texts the page may ask for at once (a pop-up asks for a few dozen).
constexpr qsizetype TextRows = 1000;
// The client script of the web channel, which Qt WebChannel holds in its resources.
constexpr char16_t ChannelScript[] = u":/qtwebchannel/qwebchannel.js";

} // namespace

MapPane::MapPane(const AddressTableModel *table, std::function<std::vector<bool>()> needsLook,
                 std::function<QList<int>(int most)> selectedRows,
                 std::function<int()> selectionCount, QWidget *parent)
    : QDockWidget(tr("Map pane"), parent), m_table(table), m_needsLook(std::move(needsLook)),
      m_selectedRows(std::move(selectedRows)), m_selectionCount(std::move(selectionCount)),
      m_channel(new MapPaneChannel([this](const QVariantList &rows) { return texts(rows); }, this)),
      m_stack(new QStackedWidget(this)), m_message(new QLabel(m_stack)),
      m_refreshTimer(new QTimer(this)) {
    // Also the preferences key that keeps whether it shows.
    setObjectName(u"MapPane"_s);
    m_message->setTextFormat(Qt::PlainText);
    m_message->setWordWrap(true);
    m_message->setAlignment(Qt::AlignCenter);
    m_message->setMargin(12);
    m_stack->addWidget(m_message);
    setWidget(m_stack);
    m_refreshTimer->setSingleShot(true);
    m_refreshTimer->setInterval(FollowIntervalMs);
    connect(m_refreshTimer, &QTimer::timeout, this, &MapPane::refresh);
    connect(m_channel, &MapPaneChannel::pageReady, this, [this] {
        m_pageReady = true;
        m_mapsDrawn = 0;
        m_drawing.invalidate();
        refresh();
    });
    // What the page takes to draw a map (under software rendering the most of its cost) counts
    // as well; not so the first map, which makes the whole view and costs more than any after it.
    connect(m_channel, &MapPaneChannel::mapDrawn, this, [this] {
        if (m_drawing.isValid() && m_mapsDrawn++ > 0)
            followAfter(m_drawing.elapsed());
        m_drawing.invalidate();
        if (std::exchange(m_followLater, false))
            rowsChanged();
    });
}

MapPane::~MapPane() = default;

QWebEngineView *MapPane::view() const {
    return m_stack->currentWidget() == m_view ? m_view : nullptr;
}

QString MapPane::message() const {
    return m_stack->currentWidget() == m_message ? m_message->text() : QString();
}

void MapPane::showEvent(QShowEvent *event) {
    QDockWidget::showEvent(event);
    if (!m_started) {
        start();
    } else {
        m_drawing.invalidate(); // a hidden page may not have drawn its last map
        refresh();
    }
}

void MapPane::start() {
    m_started = true;
    const std::optional<QString> tiles =
        MapPage::tileTemplate(Prefs_Modul::Prefs_GetValue(QString::fromUtf16(MapPage::TilesKey)));
    if (!tiles) {
        showMessage(tr("The map cannot be shown: the preferences key MapTiles holds no usable "
                       "tile address."));
        return;
    }
    m_tiles = *tiles;
    const MapPage::Library library =
        MapPage::Library::read(QString::fromUtf16(MapPage::Library::Folder));
    if (!library.missingFile.isEmpty()) {
        showMessage(tr("The map cannot be shown: the map library Leaflet is not installed "
                       "(missing: %1). Install the Debian package libjs-leaflet.")
                        .arg(library.missingFile));
        return;
    }
    QFile channelScript(QString::fromUtf16(ChannelScript));
    const auto cannotStart = [this] {
        showMessage(tr("The map cannot be shown here: the web view that draws it did not start. "
                       "\"All rows on a map...\" still shows the rows in the browser."));
    };
    if (!channelScript.open(QIODevice::ReadOnly)) {
        cannotStart();
        return;
    }
    m_view = new QWebEngineView(m_stack);
    QWebEnginePage *page = m_view->page();
    auto *webChannel = new QWebChannel(page);
    webChannel->registerObject(u"pane"_s, m_channel);
    page->setWebChannel(webChannel);
    // The pane shows its own page and nothing else; a link on it (the map's attribution) opens
    // in the browser.
    connect(
        page, &QWebEnginePage::navigationRequested, page, [](QWebEngineNavigationRequest &request) {
            const QUrl url = request.url();
            if (url.scheme() == u"data") {
                request.accept();
                return;
            }
            request.reject();
            if (request.navigationType() == QWebEngineNavigationRequest::LinkClickedNavigation &&
                (url.scheme() == u"https" || url.scheme() == u"http"))
                Platform::OpenInBrowser(url);
        });
    connect(page, &QWebEnginePage::renderProcessTerminated, this, cannotStart);
    connect(m_view, &QWebEngineView::loadFinished, this, [cannotStart](bool ok) {
        if (!ok)
            cannotStart();
    });
    m_view->setHtml(QString::fromUtf8(MapPage::livePage(library, channelScript.readAll())));
    m_stack->addWidget(m_view);
    m_stack->setCurrentWidget(m_view);
}

void MapPane::showMessage(const QString &text) {
    m_pageReady = false;
    m_message->setText(text);
    m_stack->setCurrentWidget(m_message);
}

void MapPane::rowsChanged() {
    if (m_pageReady && isVisible() && !m_refreshTimer->isActive())
        m_refreshTimer->start();
}

void MapPane::refresh() {
    m_refreshTimer->stop();
    if (!m_pageReady || !isVisible())
        return; // drawn when the pane shows again
    // The next map waits until the page has drawn the last, so that maps never pile up in a
    // page that cannot keep up; a page that has not answered for long gets the next anyway.
    if (m_drawing.isValid() && m_drawing.elapsed() < LongestFollowIntervalMs) {
        m_followLater = true;
        return;
    }
    QElapsedTimer took;
    took.start();
    const std::vector<AddressRecord> &rows = m_table->records();
    m_looks = m_needsLook();
    std::optional<StepProgressWindow> progress;
    if (rows.size() >= LongTableRows)
        progress.emplace(tr("drawing the map pane(hit ESC to skip)..."), this);
    const StepProgress report = progress ? progress->progress() : StepProgress();
    try {
        const MapClusterIndex index(rows, m_looks, [&report](double share) {
            reportStep(report, qint64(share * StepProgressWindow::BarSteps),
                       StepProgressWindow::BarSteps);
        });
        Q_EMIT m_channel->dataChanged(
            QString::fromUtf8(MapPage::liveData(index, rows.size(), m_tiles)));
        m_drawing = took;
    } catch (const StepCancelled &) {
        return; // the pane keeps its last picture until the table changes again
    }
    progress.reset();
    selectionChanged();
    followAfter(took.elapsed());
}

void MapPane::followAfter(qint64 took) {
    m_refreshTimer->setInterval(
        int(std::clamp<qint64>(FollowSlowdown * took, FollowIntervalMs, LongestFollowIntervalMs)));
}

void MapPane::selectionChanged() {
    if (!m_pageReady || !isVisible())
        return;
    QJsonArray rows;
    for (const int row : m_selectedRows(HighlightedRows)) {
        if (row < 0 || row >= m_table->rowCountAll())
            continue;
        const AddressRecord &record = m_table->records()[size_t(row)];
        QJsonObject entry{{u"row"_s, row}, {u"number"_s, record.cell(AddressRecord::Number)}};
        if (const auto place = MapClusterIndex::coordinates(record)) {
            entry.insert(u"lat"_s, place->first);
            entry.insert(u"lng"_s, place->second);
        }
        rows.append(entry);
    }
    const QJsonObject selection{{u"count"_s, m_selectionCount()}, {u"rows"_s, rows}};
    Q_EMIT m_channel->selectionChanged(
        QString::fromUtf8(QJsonDocument(selection).toJson(QJsonDocument::Compact)));
}

QString MapPane::texts(const QVariantList &rows) const {
    std::vector<quint32> asked;
    for (const QVariant &row : rows.first(std::min(rows.size(), TextRows))) {
        bool number = false;
        const qlonglong index = row.toLongLong(&number);
        // Anything but a row index is asked as no row, which gives null.
        asked.push_back(number && index >= 0 && index < m_table->rowCountAll()
                            ? quint32(index)
                            : std::numeric_limits<quint32>::max());
    }
    return QString::fromUtf8(
        MapPage::rowTexts(m_table->records(), m_table->carriedHeaders(), m_looks, asked));
}
