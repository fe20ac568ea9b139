#pragma once

#include "core/geo/GeocodingOutcome.h"
#include "core/table/AddressRecord.h"

#include <QStringList>

#include <cstddef>
#include <functional>
#include <vector>

// What a save in one of the export formats writes: the rows, the columns they carry beyond their
// nine cells (the region, the source list's other columns), and what became of each row.
struct ExportTable {
    const std::vector<AddressRecord> &rows;
    // The headers of the further columns, written after the eight data columns in this order.
    QStringList extraHeaders = {};
    // The texts of a row's further columns, in the order of extraHeaders; may be shorter.
    std::function<QStringList(std::size_t row)> extraCells = {};
    // A row's last outcome; nullptr (or no function) when none is known for it.
    std::function<const GeocodingOutcome *(std::size_t row)> outcome = {};
};
