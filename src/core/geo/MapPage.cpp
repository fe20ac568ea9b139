#include "core/geo/MapPage.h"

#include "core/geo/MapClusterIndex.h"
#include "core/table/AddressList.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QtEndian>
#include <QUrl>

#include <algorithm>
#include <array>
#include <charconv>
#include <stdexcept>

using namespace Qt::Literals::StringLiterals;

namespace MapPage {
namespace {

// Rows whose texts are compressed together: a pop-up inflates one such piece.
constexpr std::size_t TextRows = 4096;
// zlib's fastest level: the texts of addresses shrink to about a third all the same.
constexpr int TextCompression = 1;
// The share of the work that goes to the cluster index; the texts take the rest.
constexpr double IndexShare = 0.3;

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

// An array of numbers as the base64 text of their little-endian bytes, in an element the page
// reads by its id ("data-" and `id`): a typed array in the browser, with no number parsed one by
// one.
template <typename Number>
void appendArray(Utf8BlockWriter &writer, QByteArrayView id, const std::vector<Number> &values) {
    // Pieces of a whole number of three bytes, whose base64 texts join into that of the whole.
    constexpr std::size_t PieceValues = 3 * 4096;
    writer.append(R"(<script type="text/plain" id="data-)");
    writer.append(id);
    writer.append(R"(">)");
    std::vector<Number> piece;
    for (std::size_t at = 0; at < values.size(); at += PieceValues) {
        piece.assign(values.begin() + qsizetype(at),
                     values.begin() + qsizetype(std::min(values.size(), at + PieceValues)));
        for (Number &value : piece)
            value = qToLittleEndian(value);
        writer.append(QByteArray::fromRawData(reinterpret_cast<const char *>(piece.data()),
                                              qsizetype(piece.size() * sizeof(Number)))
                          .toBase64());
    }
    writer.append("</script>\n");
}

// The texts of rows [begin, end) as the JSON array the page's pop-ups and list read, one
// [number, name, address, note] array per row; the note is "needs a look" for a row on the map
// that needs one, and the coordinate cells of a row not on the map. A row with a region or
// carried cells has their "header: cell" lines fifth.
QByteArray rowTexts(const std::vector<AddressRecord> &rows, const QStringList &carriedHeaders,
                    const std::vector<bool> &needsLook, const std::vector<quint32> &unplaced,
                    std::size_t begin, std::size_t end) {
    QByteArray json;
    Utf8BlockWriter writer([&json](QByteArrayView piece) { json += piece; });
    QByteArray scratch;
    auto nextUnplaced = std::ranges::lower_bound(unplaced, quint32(begin));
    writer.append("[");
    for (std::size_t i = begin; i < end; ++i) {
        const AddressRecord &row = rows[i];
        writer.append(i == begin ? "[" : ",[");
        appendJsonString(writer, row.cellUtf8(AddressRecord::Number));
        writer.append(",");
        appendJsonString(writer, row.cellUtf8(AddressRecord::Name));
        writer.append(",");
        appendJsonString(writer, address(row, scratch));
        writer.append(",");
        if (nextUnplaced != unplaced.end() && *nextUnplaced == i) {
            appendJsonString(writer, coordinateCells(row, scratch));
            ++nextUnplaced;
        } else {
            appendJsonString(writer, i < needsLook.size() && needsLook[i] ? "needs a look" : "");
        }
        if (row.carriedCount() > 0 || !row.regionUtf8().isEmpty()) {
            writer.append(",");
            appendJsonString(writer, AddressList::carriedText(row, carriedHeaders).toUtf8());
        }
        writer.append("]");
    }
    writer.append("]");
    writer.finish();
    return json;
}

// The page's data: a JSON header, the typed arrays of the cluster index, and the rows' texts in
// compressed pieces of TextRows rows, which the page inflates only for a pop-up or the list.
//   {"tiles":"...","rows":N,"placed":P,"bounds":[south,west,north,east],"levels":L,
//    "textRows":TextRows,"maxZoom":19,"cellPixels":64,"positionBits":29}
// The parts are written one after the other, so that the page is never held whole.
void writeData(const std::vector<AddressRecord> &rows, const QStringList &carriedHeaders,
               const std::vector<bool> &needsLook, QStringView tiles, Utf8BlockWriter &writer,
               const StepProgress &progress) {
    const auto total = qint64(rows.size());
    const auto indexProgress = [&progress, total](double share) {
        reportStep(progress, qint64(IndexShare * share * double(total)), total);
    };
    const MapClusterIndex index(rows, needsLook, indexProgress);
    const MapClusterIndex::Bounds &bounds = index.bounds();
    writer.append(R"(<script type="application/json" id="map-data">{"tiles":)");
    appendJsonString(writer, tiles.toUtf8());
    const auto field = [&writer](QByteArrayView name, auto value) {
        writer.append(name);
        char *out = writer.reserve(NumberCharacters);
        writer.commit(std::to_chars(out, out + NumberCharacters, value).ptr);
    };
    field(R"(,"rows":)", rows.size());
    field(R"(,"placed":)", index.x().size());
    field(R"(,"bounds":[)", bounds.south);
    field(",", bounds.west);
    field(",", bounds.north);
    field(",", bounds.east);
    field(R"(],"levels":)", index.levels().size());
    field(R"(,"textRows":)", TextRows);
    field(R"(,"maxZoom":)", MapClusterIndex::MaxZoom);
    field(R"(,"cellPixels":)", MapClusterIndex::CellPixels);
    field(R"(,"positionBits":)", MapClusterIndex::PositionBits);
    writer.append("}");
    writer.append("</script>\n");
    appendArray(writer, "points-x", index.x());
    appendArray(writer, "points-y", index.y());
    appendArray(writer, "points-row", index.rows());
    appendArray(writer, "points-look", index.looks());
    appendArray(writer, "unplaced", index.unplaced());
    for (std::size_t zoom = 0; zoom < index.levels().size(); ++zoom) {
        const MapClusterIndex::Level &level = index.levels()[zoom];
        const QByteArray prefix = "level-" + QByteArray::number(qsizetype(zoom)) + '-';
        appendArray(writer, prefix + "count", level.count);
        appendArray(writer, prefix + "looks", level.looks);
        appendArray(writer, prefix + "x", level.x);
        appendArray(writer, prefix + "y", level.y);
    }
    for (std::size_t begin = 0; begin < rows.size(); begin += TextRows) {
        reportStep(progress, qint64(IndexShare * double(total) + (1 - IndexShare) * double(begin)),
                   total);
        const QByteArray json = rowTexts(rows, carriedHeaders, needsLook, index.unplaced(), begin,
                                         std::min(rows.size(), begin + TextRows));
        // qCompress puts the length before the zlib stream, which the browser inflates alone.
        writer.append(R"(<script type="text/plain" class="row-texts">)");
        writer.append(qCompress(json, TextCompression).sliced(4).toBase64());
        writer.append("</script>\n");
    }
}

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
           QStringView tiles, const Library &library, const Utf8BlockWriter::Sink &sink,
           const StepProgress &progress, const QStringList &carriedHeaders) {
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

    Utf8BlockWriter writer(sink);
    writer.append(head);
    writeData(rows, carriedHeaders, needsLook, tiles, writer, progress);
    for (const QByteArray &script : scripts) {
        writer.append("<script>");
        writer.append(script);
        writer.append("</script>\n");
    }
    writer.append("</body>\n</html>\n");
    writer.finish();
}

QByteArray page(const std::vector<AddressRecord> &rows, const std::vector<bool> &needsLook,
                QStringView tiles, const Library &library, const QStringList &carriedHeaders) {
    QByteArray html;
    write(
        rows, needsLook, tiles, library, [&html](QByteArrayView piece) { html += piece; }, {},
        carriedHeaders);
    return html;
}

} // namespace MapPage
