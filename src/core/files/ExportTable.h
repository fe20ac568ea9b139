#pragma once

#include "core/geo/GeocodingOutcome.h"
#include "core/table/AddressRecord.h"

#include <QStringList>

#include <cstddef>
#include <functional>
#include <vector>

// What a save in one of the export formats writes: the rows with their region and carried cells,
// the headers of the carried columns, and what became of each row.
struct ExportTable {
    const std::vector<AddressRecord> &rows;
    // Written after the eight data columns and the region, in this order.
    QStringList carriedHeaders = {};
    // A row's last outcome; nullptr (or no function) when none is known for it.
    std::function<const GeocodingOutcome *(std::size_t row)> outcome = {};
};
