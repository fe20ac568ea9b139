// The address list reader in its three character sets: the first byte picks the set, the rest is
// the file. A list is either read into well-formed rows or refused for a reason its bytes bear out.

#include "core/files/AddressListReader.h"
#include "FuzzRequire.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

namespace {

// The three bytes of the UTF-8 byte order mark. A file that starts with them can still count as
// well-formed.
constexpr QByteArrayView Utf8ByteOrderMark("\xEF\xBB\xBF", 3);

// True when the file, less any leading byte order mark, has no invalid sequence: firstInvalidUtf8
// returns the end pointer when it finds none.
bool wellFormedUtf8(QByteArrayView file) {
    if (file.startsWith(Utf8ByteOrderMark))
        file = file.sliced(Utf8ByteOrderMark.size());
    return FieldDecoder::firstInvalidUtf8(file.cbegin(), file.cend()) == file.cend();
}

// Matches each refusal kind the tab-separated reader raises to a property of the file's bytes. Any
// other kind falls out of the switch and fails.
void checkRefusal(const ImportRefusal &refusal, QByteArrayView file, TextEncoding encoding) {
    using Kind = ImportRefusal::Kind;
    FUZZ_REQUIRE(!refusal.text().isEmpty());
    switch (refusal.kind()) {
    case Kind::InvalidUtf8:
        FUZZ_REQUIRE(encoding == TextEncoding::Utf8 && refusal.line() >= 1);
        FUZZ_REQUIRE(!wellFormedUtf8(file));
        return;
    case Kind::LineTooLong:
        // A line can be too long only when the whole file is longer than MaxLineBytes.
        FUZZ_REQUIRE(refusal.line() >= 1 && file.size() > AddressListReader::MaxLineBytes);
        return;
    case Kind::CommaSeparated:
    case Kind::SemicolonSeparated: {
        // The first line ends at the first LF or CR, or at the end of the file when there is
        // neither. For example, "a,b\r\nc" gives "a,b".
        const char *const lineEnd =
            std::find_if(file.cbegin(), file.cend(), [](char c) { return c == '\n' || c == '\r'; });
        const QByteArrayView firstLine(file.cbegin(), lineEnd);
        FUZZ_REQUIRE(refusal.line() == 1 && !firstLine.contains('\t'));
        FUZZ_REQUIRE(firstLine.contains(refusal.kind() == Kind::CommaSeparated ? ',' : ';'));
        return;
    }
    case Kind::NoKnownColumn:
        FUZZ_REQUIRE(refusal.foundNames().size() <= ImportRefusal::ShownNames);
        FUZZ_REQUIRE(refusal.foundNames().size() <= refusal.nameCount());
        return;
    case Kind::NotAFile:
    // The refusals of the other readers: a tab-separated list never gets them.
    case Kind::UnterminatedQuote:
    case Kind::BadColumnChoice:
    case Kind::Unreadable:
    case Kind::NoHeaderRow:
        break;
    }
    // Reached only by the kinds that break out of the switch. A string literal is a non-null
    // pointer, so its negation is false and this requirement always fails.
    FUZZ_REQUIRE(!"bytes are refused as what is not a file or by another reader");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    // An empty input has no byte to pick the encoding with.
    if (size == 0)
        return 0;
    constexpr TextEncoding Encodings[] = {TextEncoding::Utf8, TextEncoding::WindowsLatin1,
                                          TextEncoding::MacRoman};
    // The first byte modulo three picks the encoding, so byte 4 gives WindowsLatin1. The remaining
    // size - 1 bytes are the file.
    const TextEncoding encoding = Encodings[data[0] % std::size(Encodings)];
    const QByteArrayView file(data + 1, qsizetype(size - 1));

    std::vector<AddressRecord> rows;
    try {
        rows = AddressListReader::read(file, encoding);
    } catch (const ImportRefusal &refusal) {
        checkRefusal(refusal, file, encoding);
        return 0;
    }
    // A list read as UTF-8 must have been valid UTF-8, byte order mark aside.
    FUZZ_REQUIRE(encoding != TextEncoding::Utf8 || wellFormedUtf8(file));
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const AddressRecord &row = rows[i];
        // Rows are numbered from 1 in the order returned, so row i holds i + 1.
        FUZZ_REQUIRE(row.cell(AddressRecord::Number) == QString::number(i + 1));
        bool described = false;
        for (int column = AddressRecord::Name; column < AddressRecord::ColumnCount; ++column) {
            const QString cell = row.cell(column);
            FUZZ_REQUIRE(!cell.contains(u'\t') && !cell.contains(u'\n') && !cell.contains(u'\r'));
            // A row must have a nonempty cell among the columns Name through City. Cells after
            // City may be filled but do not count.
            described = described || (column <= AddressRecord::City && !cell.isEmpty());
        }
        FUZZ_REQUIRE(described);
    }
    return 0;
}
