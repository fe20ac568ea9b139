// The address list reader in its three character sets: the first byte picks the set, the rest is
// the file.

#include "files/AddressListReader.h"
#include "FuzzRequire.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    if (size == 0)
        return 0;
    constexpr TextEncoding Encodings[] = {TextEncoding::Utf8, TextEncoding::WindowsLatin1,
                                          TextEncoding::MacRoman};
    const TextEncoding encoding = Encodings[data[0] % std::size(Encodings)];
    const QByteArrayView file(data + 1, qsizetype(size - 1));

    const std::vector<AddressRecord> rows = AddressListReader::read(file, encoding);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const AddressRecord &row = rows[i];
        FUZZ_REQUIRE(row.cell(AddressRecord::Number) == QString::number(i + 1));
        bool described = false;
        for (int column = AddressRecord::Name; column < AddressRecord::ColumnCount; ++column) {
            const QString cell = row.cell(column);
            FUZZ_REQUIRE(!cell.contains(u'\t') && !cell.contains(u'\n') && !cell.contains(u'\r'));
            described = described || (column <= AddressRecord::City && !cell.isEmpty());
        }
        FUZZ_REQUIRE(described);
    }
    return 0;
}
