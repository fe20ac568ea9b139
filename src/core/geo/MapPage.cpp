#include "core/geo/MapPage.h"

#include "core/files/KmlWriter.h"
#include "core/geo/UsableCoordinates.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QUrl>

#include <array>
#include <charconv>
#include <stdexcept>

using namespace Qt::Literals::StringLiterals;

namespace MapPage {
namespace {

// The longest JSON form of one byte ("\u00XX"), and room for a double in its shortest form.
constexpr qsizetype MaxEscapedLength = 6;
constexpr qsizetype NumberCharacters = 32;

// Bytes that stand as they are inside a JSON string in a script element: everything but the
// quote, the backslash, controls, and the characters that could end the element or open a
// comment there. The lead bytes of U+2028, U+2029 and of lone surrogates are looked at apart.
constexpr std::array<bool, 256> PlainJsonBytes = [] {
    std::array<bool, 256> plain{};
    for (int c = 0x20; c < 0x100; ++c)
        plain[size_t(c)] =
            c != '"' && c != '\\' && c != '<' && c != '>' && c != '&' && c != 0xE2 && c != 0xED;
    return plain;
}();

char *unicodeEscape(char *out, unsigned code) {
    constexpr char Hex[] = "0123456789abcdef";
    *out++ = '\\';
    *out++ = 'u';
    for (int shift = 12; shift >= 0; shift -= 4)
        *out++ = Hex[(code >> shift) & 0xF];
    return out;
}

// Appends `text` (UTF-8, a lone surrogate in its three-byte form) as a JSON string. Besides what
// JSON needs escaped, "<", ">" and "&" are escaped, so that no cell can close the script element
// ("</script>") or open a comment in it ("<!--"), and U+2028 and U+2029, which end a line in
// older script parsers. A lone surrogate becomes its escape, which JSON allows.
void appendJsonString(Utf8BlockWriter &writer, QByteArrayView text) {
    char *out = writer.reserve(text.size() * MaxEscapedLength + 2);
    *out++ = '"';
    const auto *in = reinterpret_cast<const unsigned char *>(text.data());
    const auto *const end = in + text.size();
    for (; in != end; ++in) {
        const unsigned char c = *in;
        const bool separator =
            c == 0xE2 && end - in >= 3 && in[1] == 0x80 && (in[2] == 0xA8 || in[2] == 0xA9);
        const bool surrogate = c == 0xED && end - in >= 3 && in[1] >= 0xA0;
        if (PlainJsonBytes[c] || (c >= 0x80 && !separator && !surrogate)) {
            *out++ = char(c);
        } else if (separator) {
            out = unicodeEscape(out, in[2] == 0xA8 ? 0x2028 : 0x2029);
            in += 2;
        } else if (surrogate) {
            out = unicodeEscape(out, 0xD000u | (in[1] & 0x3Fu) << 6 | (in[2] & 0x3Fu));
            in += 2;
        } else if (c == '"' || c == '\\') {
            *out++ = '\\';
            *out++ = char(c);
        } else {
            out = unicodeEscape(out, c);
        }
    }
    *out++ = '"';
    writer.commit(out);
}

// "street, zip city, country", leaving out what is empty, into `text` (whose memory is reused).
QByteArrayView address(const AddressRecord &row, QByteArray &text) {
    text.resize(0);
    const auto add = [&text](QByteArrayView part, QByteArrayView separator) {
        if (part.isEmpty())
            return;
        if (!text.isEmpty())
            text += separator;
        text += part;
    };
    add(row.cellUtf8(AddressRecord::Street), ", ");
    add(row.cellUtf8(AddressRecord::Zip), ", ");
    add(row.cellUtf8(AddressRecord::City), row.cellUtf8(AddressRecord::Zip).isEmpty() ? ", " : " ");
    add(row.cellUtf8(AddressRecord::Country), ", ");
    return text;
}

// The coordinate cells of a row that is not on the map, as they stand, into `text`.
QByteArrayView coordinateCells(const AddressRecord &row, QByteArray &text) {
    const QByteArrayView latitude = row.cellUtf8(AddressRecord::Latitude);
    const QByteArrayView longitude = row.cellUtf8(AddressRecord::Longitude);
    text.resize(0);
    if (!latitude.isEmpty() || !longitude.isEmpty())
        text.append(latitude).append(" / ").append(longitude);
    return text;
}

QByteArrayView number(const AddressRecord &row, QByteArray &) {
    return row.cellUtf8(AddressRecord::Number);
}

QByteArrayView name(const AddressRecord &row, QByteArray &) {
    return row.cellUtf8(AddressRecord::Name);
}

// The page's data, one JSON array per field:
//   {"tiles":"...","placed":{"number":[...],"name":[...],"address":[...],"lat":[...],
//    "lng":[...],"look":[...]},"unplaced":{"number":[...],"name":[...],"address":[...],
//    "coordinates":[...]}}
// The browser then holds a few large arrays instead of a million small objects. The arrays are
// written one after the other, each in a pass over the rows, so that the page is never held whole.
class RowsData {
public:
    RowsData(const std::vector<AddressRecord> &rows, const std::vector<bool> &needsLook)
        : m_rows(rows), m_placed(rows.size()) {
        for (std::size_t i = 0; i < rows.size(); ++i) {
            const std::optional<UsableCoordinates::Position> position =
                UsableCoordinates::of(rows[i]);
            m_placed[i] = position && KmlWriter::isPlaceable(rows[i]);
            if (m_placed[i]) {
                m_latitudes.push_back(position->latitude);
                m_longitudes.push_back(position->longitude);
                m_looks.push_back(i < needsLook.size() && needsLook[i]);
            }
        }
    }

    void writeTo(QStringView tiles, Utf8BlockWriter &writer) const {
        writer.append("{\"tiles\":");
        appendJsonString(writer, tiles.toUtf8());
        writer.append(",\"placed\":{\"number\":");
        writeTexts(writer, true, number);
        writer.append(",\"name\":");
        writeTexts(writer, true, name);
        writer.append(",\"address\":");
        writeTexts(writer, true, address);
        writer.append(",\"lat\":");
        writeNumbers(writer, m_latitudes);
        writer.append(",\"lng\":");
        writeNumbers(writer, m_longitudes);
        writer.append(",\"look\":");
        writeNumbers(writer, m_looks);
        writer.append("},\"unplaced\":{\"number\":");
        writeTexts(writer, false, number);
        writer.append(",\"name\":");
        writeTexts(writer, false, name);
        writer.append(",\"address\":");
        writeTexts(writer, false, address);
        writer.append(",\"coordinates\":");
        writeTexts(writer, false, coordinateCells);
        writer.append("}}");
    }

private:
    // The array of one text of each row on the map (`placed`) or of each row beside it.
    void writeTexts(Utf8BlockWriter &writer, bool placed,
                    QByteArrayView (*text)(const AddressRecord &, QByteArray &)) const {
        QByteArray scratch;
        writer.append("[");
        bool first = true;
        for (std::size_t i = 0; i < m_rows.size(); ++i) {
            if (m_placed[i] != placed)
                continue;
            if (!first)
                writer.append(",");
            first = false;
            appendJsonString(writer, text(m_rows[i], scratch));
        }
        writer.append("]");
    }

    template <typename Number>
    static void writeNumbers(Utf8BlockWriter &writer, const std::vector<Number> &numbers) {
        writer.append("[");
        for (std::size_t i = 0; i < numbers.size(); ++i) {
            char *out = writer.reserve(NumberCharacters + 1);
            if (i > 0)
                *out++ = ',';
            writer.commit(std::to_chars(out, out + NumberCharacters, numbers[i]).ptr);
        }
        writer.append("]");
    }

    const std::vector<AddressRecord> &m_rows;
    std::vector<bool> m_placed;
    std::vector<double> m_latitudes;
    std::vector<double> m_longitudes;
    std::vector<int> m_looks; // 1: the row needs a look
};

// Text that goes into a script or style element as it stands. A library of another version might
// hold "</script" or "<!--" inside a string, which would end the element early or change where it
// ends; a backslash after the "<" means the same there and ends nothing.
QByteArray elementText(const QByteArray &text, QByteArrayView tagName) {
    QByteArray out;
    out.reserve(text.size());
    const QByteArrayView view(text);
    for (qsizetype at = 0; at < view.size(); ++at) {
        out += view[at];
        if (view[at] != '<')
            continue;
        const QByteArrayView rest = view.sliced(at + 1);
        const bool closing =
            rest.startsWith('/') && rest.size() > tagName.size() &&
            rest.sliced(1, tagName.size()).compare(tagName, Qt::CaseInsensitive) == 0;
        if (closing || rest.startsWith("!--"))
            out += '\\';
    }
    return out;
}

QByteArray resource(const QString &path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error("map page resource missing");
    return file.readAll();
}

// The source expression that lets exactly this inline script or style sheet run.
QByteArray hashSource(QByteArrayView text) {
    return "'sha256-" + QCryptographicHash::hash(text, QCryptographicHash::Sha256).toBase64() + "'";
}

constexpr QByteArrayView PageBody = R"(<div id="map"></div>
<aside id="side">
<header>
<h1>All rows on a map</h1>
<p><span id="placed-count">0</span> rows on the map</p>
<ul class="legend">
<li><span class="dot"></span>a row</li>
<li><span class="dot look"></span>a row that needs a look</li>
<li><span class="dot several"></span>several rows: click to zoom in</li>
<li><span class="dot several look"></span>several rows, some need a look</li>
</ul>
</header>
<h2>Rows without usable coordinates: <span id="unplaced-count">0</span></h2>
<div class="list">
<p id="none" class="empty" hidden>None: every row is on the map.</p>
<ul id="unplaced"></ul>
<button id="more" type="button" hidden></button>
</div>
<footer>
<p>Map library: Leaflet, &copy; Vladimir Agafonkin and CloudMade, BSD 2-Clause License.
Map data &copy; OpenStreetMap contributors.</p>
</footer>
</aside>
)";

} // namespace

std::optional<QString> tileTemplate(QStringView configured) {
    const QStringView text = configured.trimmed();
    if (text.isEmpty())
        return QString::fromUtf16(DefaultTiles);
    // Fills in every placeholder to see the address a tile would have; a brace that opens no
    // placeholder the map library knows would stop it from drawing any tile.
    QString sample;
    bool hasZ = false, hasX = false, hasY = false;
    for (qsizetype at = 0; at < text.size();) {
        if (text[at] == u'}')
            return std::nullopt;
        if (text[at] != u'{') {
            sample += text[at++];
            continue;
        }
        const qsizetype close = text.indexOf(u'}', at);
        if (close < 0)
            return std::nullopt;
        const QStringView name = text.sliced(at + 1, close - at - 1);
        hasZ = hasZ || name == u"z";
        hasX = hasX || name == u"x";
        hasY = hasY || name == u"y" || name == u"-y";
        if (name == u"s")
            sample += u'a';
        else if (name != u"r" && name != u"z" && name != u"x" && name != u"y" && name != u"-y")
            return std::nullopt;
        else if (name != u"r")
            sample += u'0';
        at = close + 1;
    }
    const QUrl url(sample, QUrl::StrictMode);
    const bool web = url.scheme().compare(u"http", Qt::CaseInsensitive) == 0 ||
                     url.scheme().compare(u"https", Qt::CaseInsensitive) == 0;
    if (!hasZ || !hasX || !hasY || !url.isValid() || !web || url.host().isEmpty() ||
        !url.userInfo().isEmpty())
        return std::nullopt;
    return text.toString();
}

Library Library::read(const QString &folder) {
    Library library;
    const QDir dir(folder);
    for (const auto &[name, bytes] :
         {std::pair{ScriptFile, &library.script}, std::pair{StyleFile, &library.styleSheet}}) {
        QFile file(dir.filePath(QString::fromUtf16(name)));
        if (!file.open(QIODevice::ReadOnly)) {
            library.missingFile = file.fileName();
            return library;
        }
        *bytes = file.readAll();
    }
    return library;
}

void write(const std::vector<AddressRecord> &rows, const std::vector<bool> &needsLook,
           QStringView tiles, const Library &library, const Utf8BlockWriter::Sink &sink) {
    const QByteArray styles[] = {elementText(library.styleSheet, "style"),
                                 elementText(resource(u":/geo/MapPage.css"_s), "style")};
    const QByteArray scripts[] = {elementText(library.script, "script"),
                                  elementText(resource(u":/geo/MapPage.js"_s), "script")};
    // Only these scripts and style sheets may act, and the page fetches nothing but tiles: were
    // a cell ever to slip into the page as markup, it still could not run.
    QByteArray head = "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
                      "<meta http-equiv=\"Content-Security-Policy\" content=\"default-src 'none'; "
                      "img-src http: https:; script-src";
    for (const QByteArray &script : scripts)
        head += ' ' + hashSource(script);
    head += "; style-src";
    for (const QByteArray &style : styles)
        head += ' ' + hashSource(style);
    head += "\">\n<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n"
            "<title>plotfinch: all rows on a map</title>\n";
    for (const QByteArray &style : styles)
        head += "<style>" + style + "</style>\n";
    head += "</head>\n<body>\n";
    head += PageBody;
    head += "<script type=\"application/json\" id=\"rows\">";

    Utf8BlockWriter writer(sink);
    writer.append(head);
    RowsData(rows, needsLook).writeTo(tiles, writer);
    writer.append("</script>\n");
    for (const QByteArray &script : scripts) {
        writer.append("<script>");
        writer.append(script);
        writer.append("</script>\n");
    }
    writer.append("</body>\n</html>\n");
    writer.finish();
}

QByteArray page(const std::vector<AddressRecord> &rows, const std::vector<bool> &needsLook,
                QStringView tiles, const Library &library) {
    QByteArray html;
    write(rows, needsLook, tiles, library, [&html](QByteArrayView piece) { html += piece; });
    return html;
}

} // namespace MapPage
