/*
 * Shows address rows on a map in three ways: a single selected row in the browser by address or by
 * coordinates, a page of all rows written to the cache folder and opened in the browser, and a
 * docked map pane that follows the table. GoogleBtn_Action builds the URL from the selected row's
 * cells and the configured map service, and AdresslistBox_OpenRow reaches it from a double-click
 * or Return. MapPageMenue_Action checks the tile preference and the Leaflet files, writes the page
 * through SaveFile under a cancellable progress window, then opens it. p_SetUpMapPane feeds table,
 * outcome and selection changes into the pane and routes the pane's channel back to selection,
 * placement by hand and candidate choice. Exceptions thrown inside Guarded end the operation under
 * the label given.
 */
#include "gui/window/NeueKarteWindow.h"

#include "core/files/SaveFile.h"
#include "core/geo/MapPage.h"
#include "core/geo/MapViewUrl.h"
#include "core/platform/Platform.h"
#include "core/table/AddressTableModel.h"
#include "gui/dialogs/Guarded.h"
#include "gui/dialogs/StepProgressWindow.h"
#include "gui/dialogs/WarnWindow.h"
#include "gui/platform/OpenInBrowser.h"
#include "gui/prefs/Prefs_Modul.h"
#include "gui/table/SortableListbox.h"
#include "gui/window/CommandMenu.h"
#include "gui/window/MapPane.h"
#include "gui/window/MapPaneChannel.h"

#include <QAction>
#include <QDir>
#include <QMenu>
#include <QStandardPaths>
#include <QToolButton>
#include <QUrl>

#include <stdexcept>

using namespace Qt::Literals::StringLiterals;

namespace {

// The rows of the Google button's popup, as passed to GoogleBtn_Action; any other value falls into
// its default case and does nothing.
enum MenuRow { ByAddress = 0, ByGeocoordinates = 1 };

// The map page of all rows, in the cache folder; each new page replaces the last.
constexpr char16_t MapPageFileName[] = u"map.html";

// A desktop that cannot hand the page on (no browser, no handler) fails the operation, so the
// user learns why nothing opened.
void openInBrowser(const QUrl &url) {
    // Always called inside Guarded, so the exception ends the current operation there rather than
    // leaving the window.
    if (!Platform::OpenInBrowser(url))
        throw std::runtime_error("OpenInBrowser");
}

} // namespace

// Works only on the selected row; a negative selectedIndex means there is none, and nothing
// happens.
void NeueKarteWindow::GoogleBtn_Action(int menuRow) {
    Guarded(u"Exception in ShowInBrowser"_s, [&] {
        const int row = AdresslistBox->selectedIndex();
        if (row < 0)
            return;
        const AddressTableModel *table = AdresslistBox->table();
        const auto cell = [&](int column) { return table->cell(row, column); };
        // A lambda rather than a value: the settings are read only after the row has passed its
        // completeness check, so an incomplete row warns without the map service setting being
        // checked.
        const auto mapService = [] {
            const ServiceBase base = p_ReadGeocodingSettings().mapService;
            // A setting that names no usable base fails the operation: nothing opens.
            if (!base.valid)
                throw std::invalid_argument("MapService");
            return base;
        };
        switch (menuRow) {
        case ByAddress:
            if (!MapViewUrl::addressComplete(cell(AddressRecord::Street), cell(AddressRecord::Zip),
                                             cell(AddressRecord::City))) {
                WarnWindow::Ask(1, tr("Address data is not complete."), tr("Cancel"));
                return;
            }
            openInBrowser(QUrl(MapViewUrl::byAddress(
                mapService(), cell(AddressRecord::Street), cell(AddressRecord::Zip),
                cell(AddressRecord::City), cell(AddressRecord::Country))));
            return;
        case ByGeocoordinates:
            if (!MapViewUrl::geodataComplete(cell(AddressRecord::Latitude),
                                             cell(AddressRecord::Longitude))) {
                WarnWindow::Ask(1, tr("Geodata is not complete."), tr("Cancel"));
                return;
            }
            openInBrowser(QUrl(MapViewUrl::byCoordinates(
                mapService(), cell(AddressRecord::Latitude), cell(AddressRecord::Longitude))));
            return;
        default:
            return;
        }
    });
}

// The row must equal selectedIndex, so an index of -1 from an invalid current index never opens,
// and neither does a row other than the selected one.
void NeueKarteWindow::AdresslistBox_OpenRow(int row) {
    // By address: every loaded row has one, while coordinates exist only after a fetch, and it is
    // the popup's first row. Only the one selected row opens, as with the button itself.
    if (p_Idle() && GoogleBtn->isEnabled() && row >= 0 && row == AdresslistBox->selectedIndex())
        GoogleBtn_Action(ByAddress);
}

// Needs CommandsMenu and the Google button's popup to exist already. The single action sits both
// in the Commands menu and in that popup, so both share one enabled state.
void NeueKarteWindow::p_SetUpMapPage() {
    MapPageMenue =
        CommandsMenu->addCommand(tr("All rows on a map..."), QKeySequence(Qt::CTRL | Qt::Key_M),
                                 [this] { MapPageMenue_Action(); });
    MapPageMenue->setObjectName(u"MapPageMenue"_s);
    GoogleBtn->menu()->addAction(MapPageMenue);
    // Enabled only while the table has rows; the three signals cover every change of row count,
    // and the direct call sets the state for the table as it is now.
    const auto enable = [this] { MapPageMenue->setEnabled(AdresslistBox->rowCount() > 0); };
    const AddressTableModel *table = AdresslistBox->table();
    connect(table, &QAbstractItemModel::modelReset, this, enable);
    connect(table, &QAbstractItemModel::rowsInserted, this, enable);
    connect(table, &QAbstractItemModel::rowsRemoved, this, enable);
    enable();
}

void NeueKarteWindow::MapPageMenue_Action() {
    Guarded(u"Exception in ShowInBrowser"_s, [this] {
        // An empty optional means the preference value is not a usable tile template.
        const std::optional<QString> tiles = MapPage::tileTemplate(
            Prefs_Modul::Prefs_GetValue(QString::fromUtf16(MapPage::TilesKey)));
        if (!tiles) {
            // The value itself is not repeated: a tile address may carry an access key.
            WarnWindow::Ask(
                1,
                tr("The preferences key MapTiles holds no usable tile address.") + u"\n"_s +
                    tr("It takes an http:// or https:// address with {z}, {x} and {y}, such as %1.")
                        .arg(QString::fromUtf16(MapPage::DefaultTiles)),
                tr("Cancel"));
            return;
        }
        const MapPage::Library library =
            MapPage::Library::read(QString::fromUtf16(MapPage::Library::Folder));
        // A non-empty missingFile names a library file that could not be found; the page is not
        // written.
        if (!library.missingFile.isEmpty()) {
            WarnWindow::Ask(1,
                            tr("The map library Leaflet is not installed.") + u"\n"_s +
                                tr("Missing: %1").arg(library.missingFile) + u"\n"_s +
                                tr("Install the Debian package libjs-leaflet."),
                            tr("Cancel"));
            return;
        }
        const QString folder = QStandardPaths::writableLocation(QStandardPaths::CacheLocation);
        // An empty location or a failed mkpath throws, so Guarded reports it and nothing is
        // written.
        if (folder.isEmpty() || !QDir().mkpath(folder))
            throw std::runtime_error("no cache folder");
        // The page holds the whole table: only its owner may read it.
        const QString path = QDir(folder).filePath(QString::fromUtf16(MapPageFileName));
        SaveFile file(path, SaveFile::OwnerOnly);
        {
            // The progress window lives only in this block, so it is closed before the browser is
            // asked to open the page.
            StepProgressWindow progress(tr("writing map page(hit ESC to cancel)..."), this);
            try {
                MapPage::write(
                    AdresslistBox->table()->records(),
                    m_rowOutcomes.approximateRows(*AdresslistBox->table()), *tiles, library,
                    [&file](QByteArrayView piece) { file.write(piece); }, progress.progress(),
                    AdresslistBox->table()->carriedHeaders());
            } catch (const StepCancelled &) {
                // Escape during writing throws StepCancelled out of write; returning here skips
                // commit and the browser.
                return;
            }
            // A failed commit throws with SaveFile's own error text; the browser opens only a page
            // that was committed.
            if (!file.commit())
                throw std::runtime_error(file.errorString().toStdString());
        }
        openInBrowser(QUrl::fromLocalFile(path));
    });
}

// The pane gets callbacks instead of values, so it reads the current outcomes and selection each
// time it asks.
void NeueKarteWindow::p_SetUpMapPane() {
    AddressTableModel *table = AdresslistBox->table();
    m_mapPane = new MapPane(
        table, [this] { return m_rowOutcomes.approximateRows(*AdresslistBox->table()); },
        [this](int most) { return AdresslistBox->selectedRows(most); },
        [this] { return AdresslistBox->selectionCount(); }, this);
    p_SetUpDock(m_mapPane, MapPaneMenue, QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_M));

    // Besides changes of row count, dataChanged covers edited coordinates, layoutChanged covers
    // sorts, and outcomesChanged covers new outcomes; each one leads to the same full refresh.
    const auto follow = [this] { m_mapPane->rowsChanged(); };
    connect(table, &QAbstractItemModel::modelReset, m_mapPane, follow);
    connect(table, &QAbstractItemModel::rowsInserted, m_mapPane, follow);
    connect(table, &QAbstractItemModel::rowsRemoved, m_mapPane, follow);
    connect(table, &QAbstractItemModel::dataChanged, m_mapPane, follow);
    connect(table, &QAbstractItemModel::layoutChanged, m_mapPane, follow);
    connect(this, &NeueKarteWindow::outcomesChanged, m_mapPane, follow);
    connect(AdresslistBox, &SortableListbox::selectionChangedByUser, m_mapPane,
            &MapPane::selectionChanged);

    const MapPaneChannel *channel = m_mapPane->channel();
    connect(channel, &MapPaneChannel::rowChosen, this, [this](int row) {
        // A row from the pane may refer to a table that has shrunk since, so out-of-range rows are
        // dropped.
        if (row >= 0 && row < AdresslistBox->table()->rowCountAll())
            p_ShowRow(row);
    });
    // A row put while the window cannot take it goes back to where it was.
    connect(channel, &MapPaneChannel::rowPut, this,
            [this](int row, double latitude, double longitude) {
                p_PutRow(row, latitude, longitude);
                // Called whether or not p_PutRow took the position, so the pane always redraws
                // from what the table holds now.
                m_mapPane->rowsChanged();
            });
    // p_ChooseCandidate performs its own idle and range checks, so no guard is needed here.
    connect(channel, &MapPaneChannel::candidatesAsked, this, &NeueKarteWindow::p_ChooseCandidate);
}
