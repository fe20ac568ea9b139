/*
 * Runs the given writer with a sink that streams each block into the save file, then commits it.
 */
#include "core/files/TableSave.h"

namespace TableSave {

bool save(SaveFile &file, const std::vector<AddressRecord> &rows, Writer write,
          const StepProgress &progress) {
    write(
        rows, [&file](QByteArrayView block) { file.write(block); }, progress);
    return file.commit();
}

} // namespace TableSave
