#include "files/PlacemarkTableWriter.h"

#include <QStringView>

namespace {

constexpr QStringView HeaderLine =
    u"#\tname\tdescription\tstreet\tzip\tcity\tcountry\tlatitude\tlongitude\n";

} // namespace

namespace PlacemarkTableWriter {

void write(const std::vector<AddressRecord> &rows, const Utf8BlockWriter::Sink &sink) {
    Utf8BlockWriter writer(sink);
    writer.append(HeaderLine);
    for (const AddressRecord &row : rows) {
        qsizetype length = AddressRecord::ColumnCount; // the TABs and the line end
        for (int c = 0; c < AddressRecord::ColumnCount; ++c)
            length += row.cell(c).size();
        char16_t *out = writer.reserve(length);
        for (int c = 0; c < AddressRecord::ColumnCount; ++c) {
            const QStringView cell = row.cell(c);
            out = std::copy(cell.utf16(), cell.utf16() + cell.size(), out);
            *out++ = c + 1 < AddressRecord::ColumnCount ? u'\t' : u'\n';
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
