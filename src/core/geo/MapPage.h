#pragma once

#include "core/files/StepProgress.h"
#include "core/files/Utf8BlockWriter.h"
#include "core/table/AddressRecord.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <optional>
#include <vector>

// A self-contained HTML page that shows every row of the table on one map: a marker for each row
// with usable coordinates, and beside the map a list of the rows without. The map library and
// the rows are embedded, so the page works wherever it is opened; only the map tiles come from
// the network. Cell texts go into the page as JSON data and from there into the page as text,
// so no cell can change what the page does.
//
// The rows go in as a MapClusterIndex (typed arrays of positions and the clusters of each zoom
// level) and a table of texts in compressed pieces, so that the page of ten million rows opens
// in a browser: MapPage.js describes the form and the entry points that read it.
namespace MapPage {

// The preferences key of the tile address, and its default: the OpenStreetMap standard tiles.
inline constexpr char16_t TilesKey[] = u"MapTiles";
inline constexpr char16_t DefaultTiles[] = u"https://tile.openstreetmap.org/{z}/{x}/{y}.png";

// A tile address as the map library takes it: an http:// or https:// URL with the placeholders
// {z}, {x} and {y} (or {-y}), and optionally {s} and {r}. Empty text gives the default; any other
// text gives nothing.
std::optional<QString> tileTemplate(QStringView configured);

// Leaflet's script and style sheet, as Debian's libjs-leaflet installs them.
struct Library {
    static constexpr char16_t Folder[] = u"/usr/share/javascript/leaflet";
    static constexpr char16_t ScriptFile[] = u"leaflet.min.js";
    static constexpr char16_t StyleFile[] = u"leaflet.css";

    QByteArray script;
    QByteArray styleSheet;
    QString missingFile; // the path of a file that could not be read; empty when all were read

    static Library read(const QString &folder);
};

// Hands the page to `sink` piece by piece. `needsLook[i]` tells whether the run found row i
// doubtful (a partial match, an approximate place), which the map shows in a second colour; rows
// past its end are taken as fine. `tiles` is a tile address as tileTemplate() gives it.
// `progress` hears the rows' share of the work done. A row's pop-up shows its region and its
// carried cells under `carriedHeaders` (AddressList::carriedText).
void write(const std::vector<AddressRecord> &rows, const std::vector<bool> &needsLook,
           QStringView tiles, const Library &library, const Utf8BlockWriter::Sink &sink,
           const StepProgress &progress = {}, const QStringList &carriedHeaders = {});
// The whole page.
QByteArray page(const std::vector<AddressRecord> &rows, const std::vector<bool> &needsLook,
                QStringView tiles, const Library &library, const QStringList &carriedHeaders = {});

} // namespace MapPage
