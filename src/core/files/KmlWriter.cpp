#include "core/files/KmlWriter.h"

#include "core/geo/UsableCoordinates.h"

#include <algorithm>
#include <array>

namespace {

constexpr QByteArrayView DocumentStart = "<?xml version='1.0' encoding='UTF-8'?>\n"
                                         "<kml xmlns='http://www.opengis.net/kml/2.2'>\n"
                                         "<Document>\n";
constexpr QByteArrayView DocumentEnd = "</Document>\n</kml>\n";

// The point the geocoder gives for Germany as a whole: the address was not found.
constexpr QByteArrayView FallbackLatitude = "51.1656910";
constexpr QByteArrayView FallbackLongitude = "10.4515260";

// The longest replacement of one byte ("&amp;").
constexpr qsizetype MaxEscapedLength = 5;

// Compares a cell with an ASCII text, ignoring letter case. No character outside ASCII folds to
// the letters of the markers, so this is the comparison of the whole texts.
bool sameText(QByteArrayView cell, QByteArrayView ascii) {
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
    return cell.size() == ascii.size() &&
           std::equal(cell.begin(), cell.end(), ascii.begin(),
                      [&](char a, char b) { return lower(a) == lower(b); });
}

// Bytes written as they are: ASCII text other than the markup characters and controls, and the
// bytes of every character outside ASCII, apart from those two leads that may begin a character
// XML forbids.
constexpr std::array<bool, 256> PlainBytes = [] {
    std::array<bool, 256> plain{};
    for (int c = 0x20; c < 0x100; ++c)
        plain[size_t(c)] = c != '&' && c != '<' && c != '>' && c != 0xED && c != 0xEF;
    plain['\t'] = plain['\n'] = plain['\r'] = true;
    return plain;
}();

// Appends `text` as XML character data: "&", "<" and ">" as references, characters that XML 1.0
// does not allow (controls other than TAB, LF and CR, U+FFFE, U+FFFF, lone surrogates) left out.
void appendEscaped(Utf8BlockWriter &writer, QByteArrayView text) {
    const auto *in = reinterpret_cast<const unsigned char *>(text.data());
    const auto *const end = in + text.size();
    char *out = writer.reserve(text.size() * MaxEscapedLength);
    for (; in != end; ++in) {
        const unsigned char c = *in;
        if (PlainBytes[c]) {
            *out++ = char(c);
            continue;
        }
        switch (c) {
        case '&':
            out = std::copy_n("&amp;", 5, out);
            break;
        case '<':
            out = std::copy_n("&lt;", 4, out);
            break;
        case '>':
            out = std::copy_n("&gt;", 4, out);
            break;
        case 0xED: // U+D000 to U+DFFF: from A0 on, a lone surrogate
        case 0xEF: // U+F000 to U+FFFF: BF BE and BF BF are U+FFFE and U+FFFF
            if (c == 0xED ? in[1] >= 0xA0 : in[1] == 0xBF && in[2] >= 0xBE)
                in += 2;
            else
                *out++ = char(c);
            break;
        default: // a control character
            break;
        }
    }
    writer.commit(out);
}

} // namespace

namespace KmlWriter {

bool isPlaceable(const AddressRecord &row) {
    const QByteArrayView latitude = row.cellUtf8(AddressRecord::Latitude);
    const QByteArrayView longitude = row.cellUtf8(AddressRecord::Longitude);
    if (sameText(longitude, FallbackLongitude) && sameText(latitude, FallbackLatitude))
        return false;
    if (sameText(latitude, "error") && sameText(longitude, "error"))
        return false;
    if (latitude == "-" && longitude == "-")
        return false;
    return !(row.cellUtf8(AddressRecord::Street).isEmpty() &&
             row.cellUtf8(AddressRecord::Zip).isEmpty() &&
             row.cellUtf8(AddressRecord::City).isEmpty() &&
             row.cellUtf8(AddressRecord::Country).isEmpty());
}

void write(const std::vector<AddressRecord> &rows, const Utf8BlockWriter::Sink &sink,
           const StepProgress &progress) {
    Utf8BlockWriter writer(sink);
    writer.append(DocumentStart);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        reportRow(progress, i, rows.size());
        const AddressRecord &row = rows[i];
        if (!isPlaceable(row))
            continue;
        writer.append("<Placemark>\n<name>");
        appendEscaped(writer, row.cellUtf8(AddressRecord::Name));
        writer.append("</name>\n<description>");
        appendEscaped(writer, row.cellUtf8(AddressRecord::Description));
        writer.append(", ");
        appendEscaped(writer, row.cellUtf8(AddressRecord::Street));
        writer.append(" ");
        appendEscaped(writer, row.cellUtf8(AddressRecord::Zip));
        writer.append(", ");
        appendEscaped(writer, row.cellUtf8(AddressRecord::City));
        writer.append(", ");
        appendEscaped(writer, row.cellUtf8(AddressRecord::Country));
        writer.append("</description>\n");
        // A row without a place keeps its placemark, listed by viewers but put nowhere: a Point
        // of what the cells hold would be read as 0,0 or rejected.
        if (UsableCoordinates::of(row)) {
            writer.append("<Point><coordinates>");
            appendEscaped(writer, row.cellUtf8(AddressRecord::Longitude));
            writer.append(",");
            appendEscaped(writer, row.cellUtf8(AddressRecord::Latitude));
            writer.append("</coordinates></Point>\n");
        }
        writer.append("</Placemark>\n");
    }
    writer.append(DocumentEnd);
    writer.finish();
}

QByteArray text(const std::vector<AddressRecord> &rows) {
    QByteArray result;
    write(rows, [&result](QByteArrayView block) { result.append(block); });
    return result;
}

} // namespace KmlWriter
