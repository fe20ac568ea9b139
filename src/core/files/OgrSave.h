#pragma once

#include "core/files/ExportFormat.h"
#include "core/files/ExportTable.h"
#include "core/files/SaveFile.h"
#include "core/files/StepProgress.h"

#include <QString>

#include <memory>
#include <vector>

// Saves a table in one of the export formats through GDAL/OGR (CSV through CsvExportWriter,
// straight into its file). GDAL writes into a folder of its own; its files then take their places
// as every save does (SaveFile): all written or the old files untouched, a symlink kept, a pipe or
// device written into as it stands. The files are opened at once, so that one that cannot be
// written is known before any work is done.
//
// Every row is a feature with the eight data columns, the region (when the list has one), the
// carried columns and the outcome attributes, all as text (a zip keeps its zeros), and a point in
// WGS 84 where its coordinates are usable; elsewhere no geometry, never 0,0. Where the format has
// no place for a row without a position (ExportFormat::pointsOnly), such rows are left out and
// counted. In CSV and the spreadsheets a cell that a spreadsheet would run as a formula begins with
// "'".
class OgrSave {
public:
    OgrSave(const QString &path, const ExportFormat &format);
    // Standard output: only a format of one file.
    OgrSave(SaveFile::StandardOutputTag, const ExportFormat &format);
    ~OgrSave();

    // Empty while nothing failed.
    QString errorString() const { return m_error; }
    // Writes the table and puts the files in place; false after any failure. `progress` hears the
    // rows written; when it asks to stop, StepCancelled leaves the files as they were.
    bool save(const ExportTable &table, const StepProgress &progress = {});
    // The rows that the format had no place for (rows without usable coordinates).
    qsizetype rowsLeftOut() const { return m_rowsLeftOut; }

private:
    struct Part {
        QString extension; // the file GDAL writes under this extension goes into `file`
        std::unique_ptr<SaveFile> file;
    };
    bool addPart(const QString &extension, std::unique_ptr<SaveFile> file);

    const ExportFormat &m_format;
    QString m_layerName;
    std::vector<Part> m_parts; // the main file first
    QString m_error;
    qsizetype m_rowsLeftOut = 0;
};
