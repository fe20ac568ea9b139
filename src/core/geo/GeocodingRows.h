#pragma once

#include "core/files/StepProgress.h"
#include "core/geo/GeocodingEngine.h"
#include "core/table/AddressRecord.h"

#include <QList>

#include <vector>

// What a face hands the engine of its table: the rows to ask, each with its position as its id
// and its four address texts (and its region) as they stand now.
namespace GeocodingRows {

// The rows at `positions` (each below records.size()), in that order. Ten million rows take
// seconds: `progress` hears of them and may stop it (StepCancelled).
QList<GeocodingRow> of(const std::vector<AddressRecord> &records, const QList<qint32> &positions,
                       const StepProgress &progress = {});

// Whether every address text of the row is blank: there is nothing to ask.
bool isBlank(const GeocodingRow &row);

// Whether a row still waits for its coordinates: a coordinate cell empty, or holding the marker
// "error" or "data" of an earlier run (letter case ignored).
bool lacksCoordinates(const AddressRecord &record);

} // namespace GeocodingRows
