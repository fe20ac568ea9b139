/*
 * Turns address rows into a KML document streamed as UTF-8 through a Utf8BlockWriter: a fixed
 * head, one Placemark for each row that isPlaceable accepts, and a fixed tail. Each cell goes
 * through appendEscaped, which reserves worst-case room in the writer's buffer, writes into it
 * directly and commits the end it reached. write hands the blocks to any sink, and text gathers
 * them into one byte array.
 */
#include "files/KmlWriter.h"

#include <QStringView>

namespace {

constexpr QStringView DocumentStart = u"<?xml version='1.0' encoding='UTF-8'?>\n"
                                      u"<kml xmlns='http://www.opengis.net/kml/2.2'>\n"
                                      u"<Document>\n";
constexpr QStringView DocumentEnd = u"</Document>\n</kml>\n";

// The point the geocoder gives for Germany as a whole: the address was not found.
constexpr QStringView FallbackLatitude = u"51.1656910";
constexpr QStringView FallbackLongitude = u"10.4515260";

// The longest replacement of one character ("&amp;").
constexpr qsizetype MaxEscapedLength = 5;

bool sameText(QStringView a, QStringView b) {
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// Appends `text` as XML character data: "&", "<" and ">" as references, characters that XML 1.0
// does not allow (controls other than TAB, LF and CR, U+FFFE, U+FFFF, lone surrogates) left out.
void appendEscaped(Utf8BlockWriter &writer, QStringView text) {
    const char16_t *in = text.utf16();
    const char16_t *const end = in + text.size();
    // Each input unit yields at most five output units, and a surrogate pair yields two for two,
    // so this room never runs out: "a&b" reserves 15 and uses 7.
    char16_t *out = writer.reserve(text.size() * MaxEscapedLength);
    for (; in != end; ++in) {
        const char16_t c = *in;
        // Fast path: U+0020 to U+D7FF, except the three markup characters, is copied unchanged;
        // controls, surrogates and U+E000 and above go to the switch.
        if (c >= 0x20 && c < 0xD800 && c != u'&' && c != u'<' && c != u'>') {
            *out++ = c;
            continue;
        }
        switch (c) {
        case u'&':
            out = std::copy_n(u"&amp;", 5, out);
            break;
        case u'<':
            out = std::copy_n(u"&lt;", 4, out);
            break;
        case u'>':
            out = std::copy_n(u"&gt;", 4, out);
            break;
        case u'\t':
        case u'\n':
        case u'\r':
            *out++ = c;
            break;
        default:
            // A low surrogate with no high one before it, and a control other than TAB, LF or CR,
            // match neither branch and are dropped; `++in` consumes the low half of a kept pair.
            if (QChar::isHighSurrogate(c) && in + 1 != end && QChar::isLowSurrogate(in[1])) {
                *out++ = c;
                *out++ = *++in;
            } else if (c >= 0xE000 && c <= 0xFFFD) {
                *out++ = c;
            }
            break;
        }
    }
    // Only the units actually written count as used, not the whole reservation.
    writer.commit(out);
}

} // namespace

namespace KmlWriter {

// Both coordinates must match for a fallback, "error" or "-" rule to apply: latitude "-" with a
// numeric longitude is still placed.
bool isPlaceable(const AddressRecord &row) {
    const QStringView latitude = row.cell(AddressRecord::Latitude);
    const QStringView longitude = row.cell(AddressRecord::Longitude);
    if (sameText(longitude, FallbackLongitude) && sameText(latitude, FallbackLatitude))
        return false;
    if (sameText(latitude, u"error") && sameText(longitude, u"error"))
        return false;
    if (latitude == u"-" && longitude == u"-")
        return false;
    // A row with street, zip, city and country all empty is left out whatever its coordinates are.
    return !(row.cell(AddressRecord::Street).isEmpty() && row.cell(AddressRecord::Zip).isEmpty() &&
             row.cell(AddressRecord::City).isEmpty() && row.cell(AddressRecord::Country).isEmpty());
}

void write(const std::vector<AddressRecord> &rows, const Utf8BlockWriter::Sink &sink) {
    Utf8BlockWriter writer(sink);
    writer.append(DocumentStart);
    for (const AddressRecord &row : rows) {
        if (!isPlaceable(row))
            continue;
        writer.append(u"<Placemark>\n<name>");
        appendEscaped(writer, row.cell(AddressRecord::Name));
        writer.append(u"</name>\n<description>");
        // The separators are written even for empty cells: description "Office", street "Main St
        // 1", zip "10115", city "Berlin" and country "Germany" give "Office, Main St 1 10115,
        // Berlin, Germany".
        appendEscaped(writer, row.cell(AddressRecord::Description));
        writer.append(u", ");
        appendEscaped(writer, row.cell(AddressRecord::Street));
        writer.append(u" ");
        appendEscaped(writer, row.cell(AddressRecord::Zip));
        writer.append(u", ");
        appendEscaped(writer, row.cell(AddressRecord::City));
        writer.append(u", ");
        appendEscaped(writer, row.cell(AddressRecord::Country));
        writer.append(u"</description>\n<Point><coordinates>");
        // KML wants longitude before latitude. The cells are escaped but never checked as numbers.
        appendEscaped(writer, row.cell(AddressRecord::Longitude));
        writer.append(u",");
        appendEscaped(writer, row.cell(AddressRecord::Latitude));
        writer.append(u"</coordinates></Point>\n</Placemark>\n");
    }
    writer.append(DocumentEnd);
    // Without finish the text still held in the buffer would never reach the sink.
    writer.finish();
}

QByteArray text(const std::vector<AddressRecord> &rows) {
    QByteArray result;
    write(rows, [&result](QByteArrayView block) { result.append(block); });
    return result;
}

} // namespace KmlWriter
