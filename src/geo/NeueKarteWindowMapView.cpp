#include "app/NeueKarteWindow.h"

#include "app/Platform.h"
#include "geo/MapViewUrl.h"
#include "table/AddressTableModel.h"
#include "table/SortableListbox.h"
#include "ui/Guarded.h"
#include "ui/WarnWindow.h"

#include <QToolButton>
#include <QUrl>

#include <stdexcept>

using namespace Qt::Literals::StringLiterals;

namespace {

enum MenuRow { ByAddress = 0, ByGeocoordinates = 1 };

// A desktop that cannot hand the page on (no browser, no handler) fails the operation, so the
// user learns why nothing opened.
void openInBrowser(const QString &url) {
    if (!Platform::OpenInBrowser(QUrl(url)))
        throw std::runtime_error("OpenInBrowser");
}

} // namespace

void NeueKarteWindow::GoogleBtn_Action(int menuRow) {
    Guarded(u"Exception in ShowInBrowser"_s, [&] {
        const int row = AdresslistBox->selectedIndex();
        if (row < 0)
            return;
        const AddressTableModel *table = AdresslistBox->table();
        const auto cell = [&](int column) { return table->cell(row, column); };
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
                WarnWindow::Ask(1, u"Address data is not complete."_s, u"Cancel"_s);
                return;
            }
            openInBrowser(MapViewUrl::byAddress(mapService(), cell(AddressRecord::Street),
                                                cell(AddressRecord::Zip), cell(AddressRecord::City),
                                                cell(AddressRecord::Country)));
            return;
        case ByGeocoordinates:
            if (!MapViewUrl::geodataComplete(cell(AddressRecord::Latitude),
                                             cell(AddressRecord::Longitude))) {
                WarnWindow::Ask(1, u"Geodata is not complete."_s, u"Cancel"_s);
                return;
            }
            openInBrowser(MapViewUrl::byCoordinates(mapService(), cell(AddressRecord::Latitude),
                                                    cell(AddressRecord::Longitude)));
            return;
        default:
            return;
        }
    });
}

void NeueKarteWindow::AdresslistBox_OpenRow(int row) {
    // By address: every loaded row has one, while coordinates exist only after a fetch, and it is
    // the popup's first row. Only the one selected row opens, as with the button itself.
    if (p_Idle() && GoogleBtn->isEnabled() && row >= 0 && row == AdresslistBox->selectedIndex())
        GoogleBtn_Action(ByAddress);
}
