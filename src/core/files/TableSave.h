#pragma once

#include "core/files/SaveFile.h"
#include "core/files/StepProgress.h"
#include "core/files/Utf8BlockWriter.h"
#include "core/table/AddressRecord.h"

#include <vector>

// Saves an address table in one of its file forms: the placemark table or the KML document.
namespace TableSave {

// One of the writers: PlacemarkTableWriter::write or KmlWriter::write.
using Writer = void (*)(const std::vector<AddressRecord> &, const Utf8BlockWriter::Sink &,
                        const StepProgress &);

// Writes `rows` through `write` into `file` and puts it in place: the whole text, or after any
// failure nothing (false; file.errorString() says why). `progress` hears the rows written; when
// it asks to stop, StepCancelled leaves the file at the path as it was.
bool save(SaveFile &file, const std::vector<AddressRecord> &rows, Writer write,
          const StepProgress &progress = {});

} // namespace TableSave
