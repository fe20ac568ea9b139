#pragma once

#include "core/files/ExportTable.h"
#include "core/files/StepProgress.h"
#include "core/files/Utf8BlockWriter.h"

// Writes a table as the CSV of "Save as...": UTF-8 with a byte order mark (so that spreadsheets
// pick the right character set), CR LF line ends, a header line of the attribute names
// (ExportRows), RFC 4180 quoting, and a cell a spreadsheet would run as a formula behind a "'".
// A cell is quoted where GDAL's CSV driver quotes it: when it holds a quote, a comma, a
// semicolon, a TAB or a line break, or reads as a number (a zip keeps its zeros in a reader that
// guesses types). Written here rather than through GDAL, which takes ten times as long.
namespace CsvExportWriter {

// `progress` hears the rows written; when it asks to stop, StepCancelled is thrown.
void write(const ExportTable &table, const Utf8BlockWriter::Sink &sink,
           const StepProgress &progress = {});

} // namespace CsvExportWriter
