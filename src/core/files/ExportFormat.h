#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>

#include <span>

// A file format that "Save as..." and the command line's --out write through GDAL: the GIS
// formats, GPX, KML with every attribute, CSV and the spreadsheets.
struct ExportFormat {
    QStringView name;       // for --format, compared without regard to letter case
    const char *title;      // for the save dialog's list of file types (translated())
    QStringView extension;  // without the dot; the format of a path that ends in it
    const char *driver;     // the GDAL driver; "CSV" is written by CsvExportWriter
    QStringView companions; // further files beside the main one, such as "shx dbf prj cpg"
    bool hasGeometry;       // false: latitude and longitude are the only place
    bool guardsFormulas;    // a spreadsheet would take a cell beginning with "=" for a formula
    // A row without a position has no place in the file: GPX has no waypoint without one, and
    // GDAL's FlatGeobuf writer drops a feature without a geometry.
    bool pointsOnly;
    const char *datasetOptions; // GDAL creation options, blank-separated
    const char *layerOptions;

    // The title in the user's language.
    QString translatedTitle() const;
    // The dialog's filter entry: "GeoJSON (*.geojson)".
    QString filter() const;
    // The extensions of the companion files.
    QStringList companionExtensions() const;

    static std::span<const ExportFormat> all();
    // The format a path's extension names (the longest that fits); nullptr when none does.
    static const ExportFormat *forPath(QStringView path);
    // The format of that name or extension; nullptr when none has it.
    static const ExportFormat *named(QStringView name);
    // The names, for messages: "geojson, gpkg, ...".
    static QString extensionList();
};
