/*
 * Keeps a fixed table of the ten export formats and answers lookups on it: by a path's extension
 * for the save dialog, and by name or extension for --format. It also builds filter entries and
 * lists for dialogs and messages. Every lookup walks the table in its written order and returns
 * pointers into it, which stay valid for the whole run since the table is a namespace-scope
 * constant.
 */
#include "core/files/ExportFormat.h"

#include <QCoreApplication>

#include <array>

using namespace Qt::Literals::StringLiterals;

namespace {

// Each entry follows the struct's field order. Only CSV, XLSX and ODS guard formulas and lack
// geometry, and only FlatGeobuf and GPX keep points only.
constexpr std::array<ExportFormat, 10> Formats{{
    {u"GeoJSON",
     QT_TRANSLATE_NOOP("ExportFormat", "GeoJSON"),
     u"geojson",
     "GeoJSON",
     {},
     true,
     false,
     false,
     "",
     "RFC7946=YES"},
    {u"GeoPackage",
     QT_TRANSLATE_NOOP("ExportFormat", "GeoPackage"),
     u"gpkg",
     "GPKG",
     {},
     true,
     false,
     false,
     "",
     ""},
    {u"Shapefile", QT_TRANSLATE_NOOP("ExportFormat", "ESRI Shapefile"), u"shp", "ESRI Shapefile",
     u"shx dbf prj cpg", true, false, false, "", "ENCODING=UTF-8 RESIZE=YES"},
    {u"Shapefile-zip",
     QT_TRANSLATE_NOOP("ExportFormat", "ESRI Shapefile, zipped"),
     u"shp.zip",
     "ESRI Shapefile",
     {},
     true,
     false,
     false,
     "",
     "ENCODING=UTF-8 RESIZE=YES"},
    {u"FlatGeobuf",
     QT_TRANSLATE_NOOP("ExportFormat", "FlatGeobuf"),
     u"fgb",
     "FlatGeobuf",
     {},
     true,
     false,
     true,
     "",
     ""},
    {u"GPX",
     QT_TRANSLATE_NOOP("ExportFormat", "GPX waypoints"),
     u"gpx",
     "GPX",
     {},
     true,
     false,
     true,
     "GPX_USE_EXTENSIONS=YES",
     ""},
    {u"KML",
     QT_TRANSLATE_NOOP("ExportFormat", "KML with all attributes"),
     u"kml",
     "KML",
     {},
     true,
     false,
     false,
     "",
     ""},
    {u"CSV",
     QT_TRANSLATE_NOOP("ExportFormat", "CSV"),
     u"csv",
     "CSV",
     {},
     false,
     true,
     false,
     "",
     ""},
    {u"XLSX",
     QT_TRANSLATE_NOOP("ExportFormat", "Excel workbook"),
     u"xlsx",
     "XLSX",
     {},
     false,
     true,
     false,
     "",
     ""},
    {u"ODS",
     QT_TRANSLATE_NOOP("ExportFormat", "OpenDocument spreadsheet"),
     u"ods",
     "ODS",
     {},
     false,
     true,
     false,
     "",
     ""},
}};

} // namespace

QString ExportFormat::translatedTitle() const {
    return QCoreApplication::translate("ExportFormat", title);
}

QString ExportFormat::filter() const {
    return u"%1 (*.%2)"_s.arg(translatedTitle(), extension);
}

// A format without companions gives an empty list, since the split drops empty parts; the plain
// Shapefile's gives four.
QStringList ExportFormat::companionExtensions() const {
    return companions.toString().split(u' ', Qt::SkipEmptyParts);
}

std::span<const ExportFormat> ExportFormat::all() {
    return Formats;
}

// Matching ignores letter case and needs the dot, so "roads.SHP.ZIP" fits "shp.zip" while
// "roadsshp" fits nothing; of several fitting extensions the longest wins.
const ExportFormat *ExportFormat::forPath(QStringView path) {
    const ExportFormat *found = nullptr;
    for (const ExportFormat &format : Formats) {
        const bool fits = path.endsWith(u'.' + format.extension.toString(), Qt::CaseInsensitive);
        if (fits && (!found || format.extension.size() > found->extension.size()))
            found = &format;
    }
    return found;
}

// The first entry in table order whose name or extension equals `name` wins, so "shp" finds the
// plain Shapefile and "shp.zip" the zipped one.
const ExportFormat *ExportFormat::named(QStringView name) {
    for (const ExportFormat &format : Formats) {
        if (name.compare(format.name, Qt::CaseInsensitive) == 0 ||
            name.compare(format.extension, Qt::CaseInsensitive) == 0)
            return &format;
    }
    return nullptr;
}

QString ExportFormat::extensionList() {
    QStringList names;
    for (const ExportFormat &format : Formats)
        names.append(format.extension.toString());
    return names.join(u", "_s);
}
