#include "core/files/PlacemarkTableWriter.h"

#include "core/table/Utf8Text.h"

#include <cstring>

namespace {

constexpr QByteArrayView HeaderLine =
    "#\tname\tdescription\tstreet\tzip\tcity\tcountry\tlatitude\tlongitude\n";

constexpr quint64 Ones = 0x0101010101010101;
constexpr quint64 HighBits = Ones * 0x80;

// True when one of the eight bytes in `word` is below 14 (may be a TAB, LF or CR) or is 0xED (may
// begin a lone surrogate): only rows with such a byte need a closer look.
bool mayNeedChange(quint64 word) {
    const quint64 ed = word ^ (Ones * 0xED);
    return ((((word - Ones * 14) & ~word) | ((ed - Ones) & ~ed)) & HighBits) != 0;
}

bool needsChange(QByteArrayView text) {
    return Utf8Text::anyWord(text, 0xFFFFFFFFFFFFFFFF, mayNeedChange); // padding flags nothing
}

// Makes the copied cell at [at, end) fit one field of one line: a TAB, CR or LF becomes a blank,
// so that the row stays one line of nine fields, and a lone surrogate becomes U+FFFD, the
// character UTF-8 has for it. Both keep the length.
void mendCell(char *at, char *const end) {
    for (; at != end; ++at) {
        const auto c = static_cast<unsigned char>(*at);
        if (c == '\t' || c == '\n' || c == '\r') {
            *at = ' ';
        } else if (c == 0xED && static_cast<unsigned char>(at[1]) >= 0xA0) {
            std::memcpy(at, "\xEF\xBF\xBD", 3);
            at += 2;
        }
    }
}

} // namespace

namespace PlacemarkTableWriter {

void write(const std::vector<AddressRecord> &rows, const Utf8BlockWriter::Sink &sink,
           const StepProgress &progress) {
    Utf8BlockWriter writer(sink);
    writer.append(HeaderLine);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        reportRow(progress, i, rows.size());
        const AddressRecord &row = rows[i];
        qsizetype length = AddressRecord::ColumnCount; // the TABs and the line end
        for (int c = 0; c < AddressRecord::ColumnCount; ++c)
            length += row.cellUtf8(c).size();
        char *out = writer.reserve(length);
        const bool mend = needsChange(row.cellsUtf8());
        for (int c = 0; c < AddressRecord::ColumnCount; ++c) {
            const QByteArrayView cell = row.cellUtf8(c);
            char *const cellStart = out;
            out = std::copy(cell.begin(), cell.end(), out);
            if (mend)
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
