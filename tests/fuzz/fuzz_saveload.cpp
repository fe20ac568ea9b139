// The two writers over any cells: the placemark table reads back as the same rows, and the KML
// document is well-formed XML with at most one placemark per row. The input is UTF-8 text, one
// row per line, the cells of columns 1 to 8 separated by tabs.

#include "core/files/AddressListReader.h"
#include "core/files/KmlWriter.h"
#include "core/files/PlacemarkTableWriter.h"
#include "FuzzRequire.h"

#include <QString>
#include <QXmlStreamReader>

#include <cstddef>
#include <cstdint>
#include <vector>

using namespace Qt::Literals::StringLiterals;

namespace {

std::vector<AddressRecord> rowsFrom(const QString &text) {
    std::vector<AddressRecord> rows;
    const QStringList lines = text.split(u'\n');
    for (qsizetype i = 0; i < lines.size(); ++i) {
        AddressRecord row;
        row.setCell(AddressRecord::Number, QString::number(lines.size() - i)); // out of order
        // The tab writer writes a CR as a blank, so a CR could not come back as itself.
        const QStringList cells = QString(lines[i]).replace(u'\r', u' ').split(u'\t');
        for (int column = AddressRecord::Name;
             column < AddressRecord::ColumnCount && column - 1 < cells.size(); ++column)
            row.setCell(column, cells[column - 1]);
        rows.push_back(row);
    }
    return rows;
}

// What the reader makes of the rows: those with a name, description or address, numbered anew.
std::vector<AddressRecord> asRead(const std::vector<AddressRecord> &rows) {
    std::vector<AddressRecord> kept;
    for (const AddressRecord &row : rows) {
        bool described = false;
        for (int column = AddressRecord::Name; column <= AddressRecord::City; ++column)
            described = described || !row.cell(column).isEmpty();
        if (!described)
            continue;
        kept.push_back(row);
        kept.back().setCell(AddressRecord::Number, QString::number(kept.size()));
    }
    return kept;
}

qsizetype placemarksIn(const QByteArray &kml) {
    QXmlStreamReader xml(kml);
    qsizetype placemarks = 0;
    while (!xml.atEnd()) {
        if (xml.readNext() == QXmlStreamReader::StartElement && xml.name() == u"Placemark"_s)
            ++placemarks;
    }
    FUZZ_REQUIRE(!xml.hasError());
    return placemarks;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    const std::vector<AddressRecord> rows =
        rowsFrom(QString::fromUtf8(QByteArrayView(data, qsizetype(size))));

    const QByteArray table = PlacemarkTableWriter::text(rows);
    FUZZ_REQUIRE(AddressListReader::read(table, TextEncoding::Utf8) == asRead(rows));

    FUZZ_REQUIRE(placemarksIn(KmlWriter::text(rows)) <= qsizetype(rows.size()));
    return 0;
}
