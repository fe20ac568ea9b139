#pragma once

#include "core/files/StepProgress.h"
#include "core/files/Utf8BlockWriter.h"
#include "core/table/AddressRecord.h"

#include <QByteArray>

#include <vector>

// The placemark table: a tab-separated address list that the reader loads again. A header of
// the nine column headings, then every row's nine cells in table order, written as they are (no
// quoting, no escaping), except that a TAB, CR or LF inside a cell is written as a blank, so that
// every row stays one line of nine fields. UTF-8, every line ended by LF.
namespace PlacemarkTableWriter {

// Hands the text to `sink` block by block.
// `progress` hears the rows written.
void write(const std::vector<AddressRecord> &rows, const Utf8BlockWriter::Sink &sink,
           const StepProgress &progress = {});
// The whole text.
QByteArray text(const std::vector<AddressRecord> &rows);

} // namespace PlacemarkTableWriter
