#pragma once

#include "core/files/StepProgress.h"
#include "core/files/Utf8BlockWriter.h"
#include "core/table/AddressRecord.h"

#include <QByteArray>

#include <vector>

// The KML 2.2 document: one element per line, no indentation, UTF-8 with LF line ends, and one
// five-line placemark per row in table order:
//   <Placemark>
//   <name>NAME</name>
//   <description>DESCRIPTION, STREET ZIP, CITY, COUNTRY</description>
//   <Point><coordinates>LONGITUDE,LATITUDE</coordinates></Point>
//   </Placemark>
// The Point line only where the coordinates are usable (UsableCoordinates); a placemark of any
// other row has four lines.
// Every cell text is escaped ("&", "<", ">") and stripped of the characters XML 1.0 forbids, so
// the document stays well-formed whatever the cells hold. Rows that cannot be placed are left
// out (see isPlaceable).
namespace KmlWriter {

// False for a row at the point the geocoder gives for Germany as a whole (no real address),
// with "error" or "-" in both coordinate cells, or with no street, zip, city and country.
bool isPlaceable(const AddressRecord &row);

// Hands the document to `sink` block by block.
// `progress` hears the rows written.
void write(const std::vector<AddressRecord> &rows, const Utf8BlockWriter::Sink &sink,
           const StepProgress &progress = {});
// The whole document.
QByteArray text(const std::vector<AddressRecord> &rows);

} // namespace KmlWriter
