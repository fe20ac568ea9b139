#include "core/files/TableSave.h"

namespace TableSave {

bool save(SaveFile &file, const std::vector<AddressRecord> &rows, Writer write) {
    write(rows, [&file](QByteArrayView block) { file.write(block); });
    return file.commit();
}

} // namespace TableSave
