// The CSV reader: the first byte picks the character set (or detection) and the separator, the
// rest is the file. A list is either read into rows that hold only its own text, or refused for a
// reason its bytes bear out; read in one piece or from a file block by block, it gives the same.

#include "core/files/CsvListReader.h"
#include "core/files/CsvRecords.h"
#include "core/files/ImportRefusal.h"
#include "FuzzRequire.h"

#include <QTemporaryFile>

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>

namespace {

constexpr std::array<std::optional<TextEncoding>, 4> Encodings{
    std::nullopt, TextEncoding::Utf8, TextEncoding::WindowsLatin1, TextEncoding::MacRoman};
constexpr std::array<char, 4> Separators{0, ',', ';', '\t'};

std::optional<AddressList> readOrRefuse(const std::function<AddressList()> &read,
                                        std::optional<ImportRefusal> &refusal) {
    try {
        return read();
    } catch (const ImportRefusal &refused) {
        FUZZ_REQUIRE(!refused.text().isEmpty());
        if (refused.kind() == ImportRefusal::Kind::UnterminatedQuote ||
            refused.kind() == ImportRefusal::Kind::InvalidUtf8)
            FUZZ_REQUIRE(refused.line() >= 1);
        refusal = refused;
    }
    return std::nullopt;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size == 0)
        return 0;
    const CsvListReader::Options options{Encodings[data[0] % 4], {}, Separators[(data[0] / 4) % 4]};
    const QByteArray file(reinterpret_cast<const char *>(data + 1), qsizetype(size - 1));

    std::optional<ImportRefusal> wholeRefusal;
    const std::optional<AddressList> whole =
        readOrRefuse([&] { return CsvListReader::read(file, options); }, wholeRefusal);

    QTemporaryFile stored;
    FUZZ_REQUIRE(stored.open() && stored.write(file) == file.size() && stored.flush());
    std::optional<ImportRefusal> fileRefusal;
    const std::optional<AddressList> fromFile = readOrRefuse(
        [&] { return CsvListReader::readFile(stored.fileName(), options); }, fileRefusal);

    // Only a file is read in blocks, and only there can a record grow past the line limit.
    if (fileRefusal && fileRefusal->kind() == ImportRefusal::Kind::LineTooLong)
        return 0;
    FUZZ_REQUIRE(whole.has_value() == fromFile.has_value());
    if (!whole) {
        FUZZ_REQUIRE(wholeRefusal->kind() == fileRefusal->kind());
        return 0;
    }
    FUZZ_REQUIRE(whole->rows == fromFile->rows);
    FUZZ_REQUIRE(whole->carriedHeaders == fromFile->carriedHeaders);
    for (size_t row = 0; row < whole->rows.size(); ++row) {
        const AddressRecord &record = whole->rows[row];
        FUZZ_REQUIRE(record.cell(AddressRecord::Number) == QString::number(row + 1));
        FUZZ_REQUIRE(record.carriedCount() <= whole->carriedHeaders.size());
    }
    return 0;
}
