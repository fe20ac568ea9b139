#include "files/PlacemarkTableWriter.h"

#include "table/Utf8Text.h"

#include <cstring>

namespace {

constexpr QByteArrayView HeaderLine =
    "#\tname\tdescription\tstreet\tzip\tcity\tcountry\tlatitude\tlongitude\n";

// True when one of the eight bytes in `word` is below 14 (may be a TAB, LF or CR) or not ASCII
// (may begin a lone surrogate): only such words need a closer look.
bool mayNeedChange(quint64 word) {
    constexpr quint64 Ones = 0x0101010101010101;
    constexpr quint64 HighBits = 0x8080808080808080;
    return ((((word - Ones * 14) & ~word) | word) & HighBits) != 0;
}

// Makes the copied cell at [at, end) fit one field of one line: a TAB, CR or LF becomes a blank,
// so that the row stays one line of nine fields, and a lone surrogate becomes U+FFFD, the
// character UTF-8 has for it. Both keep the length.
void mendCell(char *at, char *const end) {
    while (at != end) {
        quint64 word;
        if (end - at >= 8 && (std::memcpy(&word, at, sizeof word), !mayNeedChange(word))) {
            at += 8;
            continue;
        }
        const auto c = static_cast<unsigned char>(*at);
        if (c == '\t' || c == '\n' || c == '\r') {
            *at = ' ';
        } else if (c == 0xED && static_cast<unsigned char>(at[1]) >= 0xA0) {
            std::memcpy(at, "\xEF\xBF\xBD", 3);
            at += 2;
        }
        ++at;
    }
}

} // namespace

namespace PlacemarkTableWriter {

void write(const std::vector<AddressRecord> &rows, const Utf8BlockWriter::Sink &sink) {
    Utf8BlockWriter writer(sink);
    writer.append(HeaderLine);
    for (const AddressRecord &row : rows) {
        qsizetype length = AddressRecord::ColumnCount; // the TABs and the line end
        for (int c = 0; c < AddressRecord::ColumnCount; ++c)
            length += row.cellUtf8(c).size();
        char *out = writer.reserve(length);
        for (int c = 0; c < AddressRecord::ColumnCount; ++c) {
            const QByteArrayView cell = row.cellUtf8(c);
            char *const cellStart = out;
            out = std::copy(cell.begin(), cell.end(), out);
            mendCell(cellStart, out);
            *out++ = c + 1 < AddressRecord::ColumnCount ? '\t' : '\n';
        }
        writer.commit(out);
    }
    writer.finish();
}

QByteArray text(const std::vector<AddressRecord> &rows) {
    QByteArray result;
    write(rows, [&result](QByteArrayView block) { result.append(block); });
    return result;
}

} // namespace PlacemarkTableWriter
