#include "core/geo/MapPage.h"

#include "core/geo/MapClusterIndex.h"
#include "core/table/AddressList.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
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

// An array of numbers as the base64 text of their little-endian bytes: a typed array in the
// browser, with no number parsed one by one.
template <typename Number>
void appendBase64(Utf8BlockWriter &writer, const std::vector<Number> &values) {
    // Pieces of a whole number of three bytes, whose base64 texts join into that of the whole.
    constexpr std::size_t PieceValues = 3 * 4096;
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
}

// Hands each array of the index to `visit` with the name the page knows it by.
template <typename Visit> void visitArrays(const MapClusterIndex &index, Visit &&visit) {
    visit("points-x", index.x());
    visit("points-y", index.y());
    visit("points-row", index.rows());
    visit("points-look", index.looks());
    visit("unplaced", index.unplaced());
    for (std::size_t zoom = 0; zoom < index.levels().size(); ++zoom) {
        const MapClusterIndex::Level &level = index.levels()[zoom];
        const QByteArray prefix = "level-" + QByteArray::number(qsizetype(zoom)) + '-';
        visit(prefix + "count", level.count);
        visit(prefix + "looks", level.looks);
        visit(prefix + "x", level.x);
        visit(prefix + "y", level.y);
    }
}

// The texts of the page in the language installed: those of its markup go in as text (escaped),
// those its script shows go in as data, under "labels" in the map's header.
constexpr char Context[] = "MapPage";

QString translated(const char *source) {
    return QCoreApplication::translate(Context, source);
}

QByteArray needsLookNote() {
    return translated(QT_TRANSLATE_NOOP("MapPage", "needs a look")).toUtf8();
}

// The language of the texts, as the page's lang attribute and its script's number forms take it.
QByteArray language() {
    //: The language of the map page's texts as an IETF language tag, such as de or fr.
    const QString tag = QCoreApplication::translate("MapPage", "en");
    static const QRegularExpression languageTag(u"^[A-Za-z]{2,8}(-[A-Za-z0-9]{1,8})*$"_s);
    return languageTag.match(tag).hasMatch() ? tag.toLatin1() : "en"_ba;
}

// A text of the markup: translated, escaped, then each %1, %2... replaced by the markup given.
QByteArray markup(const char *source, std::initializer_list<QStringView> inserts = {}) {
    QString text = translated(source).toHtmlEscaped();
    for (const QStringView insert : inserts)
        text = text.arg(insert);
    return text.toUtf8();
}

// The texts the script shows, by the names it knows them by; %1 and %2 stand for numbers, and in
// the map's credit for the link to OpenStreetMap.
constexpr std::array<std::pair<const char *, const char *>, 7> ScriptLabels{{
    {"rowsHere", QT_TRANSLATE_NOOP("MapPage", "%1 rows here")},
    {"andMore", QT_TRANSLATE_NOOP("MapPage", "and %1 more")},
    {"rows", QT_TRANSLATE_NOOP("MapPage", "%1 rows")},
    {"needLook", QT_TRANSLATE_NOOP("MapPage", ", %1 need a look")},
    {"noCoordinates", QT_TRANSLATE_NOOP("MapPage", "no coordinates")},
    {"showMore", QT_TRANSLATE_NOOP("MapPage", "Show %1 more of %2")},
    {"mapCredit", QT_TRANSLATE_NOOP("MapPage", "%1 contributors")},
}};

// One row's [number, name, address, note] array; the note is `lookNote` for a row on the map that
// needs a look, and the coordinate cells of a row not on the map. A row with a region or carried
// cells has their "header: cell" lines fifth.
void appendRowText(Utf8BlockWriter &writer, const AddressRecord &row,
                   const QStringList &carriedHeaders, bool placed, bool look,
                   QByteArrayView lookNote, QByteArray &scratch) {
    writer.append("[");
    appendJsonString(writer, row.cellUtf8(AddressRecord::Number));
    writer.append(",");
    appendJsonString(writer, row.cellUtf8(AddressRecord::Name));
    writer.append(",");
    appendJsonString(writer, address(row, scratch));
    writer.append(",");
    if (placed)
        appendJsonString(writer, look ? lookNote : "");
    else
        appendJsonString(writer, coordinateCells(row, scratch));
    if (row.carriedCount() > 0 || !row.regionUtf8().isEmpty()) {
        writer.append(",");
        appendJsonString(writer, AddressList::carriedText(row, carriedHeaders).toUtf8());
    }
    writer.append("]");
}

// The texts of rows [begin, end) as the JSON array the page's pop-ups and list read.
QByteArray rowTexts(const std::vector<AddressRecord> &rows, const QStringList &carriedHeaders,
                    const std::vector<bool> &needsLook, const std::vector<quint32> &unplaced,
                    std::size_t begin, std::size_t end) {
    QByteArray json;
    Utf8BlockWriter writer([&json](QByteArrayView piece) { json += piece; });
    QByteArray scratch;
    const QByteArray note = needsLookNote();
    auto nextUnplaced = std::ranges::lower_bound(unplaced, quint32(begin));
    writer.append("[");
    for (std::size_t i = begin; i < end; ++i) {
        const bool placed = nextUnplaced == unplaced.end() || *nextUnplaced != i;
        if (!placed)
            ++nextUnplaced;
        if (i != begin)
            writer.append(",");
        appendRowText(writer, rows[i], carriedHeaders, placed, i < needsLook.size() && needsLook[i],
                      note, scratch);
    }
    writer.append("]");
    writer.finish();
    return json;
}

// The fields of the map's JSON header, without the closing brace:
//   {"tiles":"...","rows":N,"placed":P,"bounds":[south,west,north,east],"levels":L,
//    "textRows":TextRows,"maxZoom":19,"cellPixels":64,"positionBits":29,"labels":{...}
void appendHeader(Utf8BlockWriter &writer, const MapClusterIndex &index, std::size_t rows,
                  QStringView tiles) {
    const MapClusterIndex::Bounds &bounds = index.bounds();
    writer.append(R"({"tiles":)");
    appendJsonString(writer, tiles.toUtf8());
    const auto field = [&writer](QByteArrayView name, auto value) {
        writer.append(name);
        char *out = writer.reserve(NumberCharacters);
        writer.commit(std::to_chars(out, out + NumberCharacters, value).ptr);
    };
    field(R"(,"rows":)", rows);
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
    char separator = '{';
    writer.append(R"(,"labels":)");
    for (const auto &[name, source] : ScriptLabels) {
        writer.append(QByteArrayView(&separator, 1));
        separator = ',';
        appendJsonString(writer, name);
        writer.append(":");
        appendJsonString(writer, translated(source).toUtf8());
    }
    writer.append("}");
}

// The page's data: the JSON header in an element of its own, the typed arrays of the cluster
// index in elements named "data-" and the array's name, and the rows' texts in compressed pieces
// of TextRows rows, which the page inflates only for a pop-up or the list. The parts are written
// one after the other, so that the page is never held whole.
void writeData(const std::vector<AddressRecord> &rows, const QStringList &carriedHeaders,
               const std::vector<bool> &needsLook, QStringView tiles, Utf8BlockWriter &writer,
               const StepProgress &progress) {
    const auto total = qint64(rows.size());
    const auto indexProgress = [&progress, total](double share) {
        reportStep(progress, qint64(IndexShare * share * double(total)), total);
    };
    const MapClusterIndex index(rows, needsLook, indexProgress);
    writer.append(R"(<script type="application/json" id="map-data">)");
    appendHeader(writer, index, rows.size(), tiles);
    writer.append("}</script>\n");
    visitArrays(index, [&writer](QByteArrayView id, const auto &values) {
        writer.append(R"(<script type="text/plain" id="data-)");
        writer.append(id);
        writer.append(R"(">)");
        appendBase64(writer, values);
        writer.append("</script>\n");
    });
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

QByteArray pageBody() {
    return "<div id=\"map\"></div>\n<aside id=\"side\">\n<header>\n<h1>" +
           markup(QT_TRANSLATE_NOOP("MapPage", "All rows on a map")) + "</h1>\n<p>" +
           markup(QT_TRANSLATE_NOOP("MapPage", "%1 rows on the map"),
                  {uR"(<span id="placed-count">0</span>)"}) +
           "</p>\n<ul class=\"legend\">\n<li><span class=\"dot\"></span>" +
           markup(QT_TRANSLATE_NOOP("MapPage", "a row")) +
           "</li>\n<li><span class=\"dot look\"></span>" +
           markup(QT_TRANSLATE_NOOP("MapPage", "a row that needs a look")) +
           "</li>\n<li><span class=\"dot several\"></span>" +
           markup(QT_TRANSLATE_NOOP("MapPage", "several rows: click to zoom in")) +
           "</li>\n<li><span class=\"dot several look\"></span>" +
           markup(QT_TRANSLATE_NOOP("MapPage", "several rows, some need a look")) +
           "</li>\n</ul>\n</header>\n<h2>" +
           markup(QT_TRANSLATE_NOOP("MapPage", "Rows without usable coordinates: %1"),
                  {uR"(<span id="unplaced-count">0</span>)"}) +
           "</h2>\n<div class=\"list\">\n<p id=\"none\" class=\"empty\" hidden>" +
           markup(QT_TRANSLATE_NOOP("MapPage", "None: every row is on the map.")) +
           "</p>\n<ul id=\"unplaced\"></ul>\n<button id=\"more\" type=\"button\" "
           "hidden></button>\n</div>\n<footer>\n<p>" +
           markup(QT_TRANSLATE_NOOP("MapPage", "Map library: Leaflet, %1 Vladimir Agafonkin and "
                                               "CloudMade, BSD 2-Clause License."),
                  {u"&copy;"}) +
           "\n" +
           markup(QT_TRANSLATE_NOOP("MapPage", "Map data %1 OpenStreetMap contributors."),
                  {u"&copy;"}) +
           "</p>\n</footer>\n</aside>\n";
}

// A page of the map: the head with its policy and style sheets, `body`, what `data` writes, then
// the scripts: the map library, `extraScript` when there is one, and the page's own.
template <typename Data>
void writePage(Utf8BlockWriter &writer, const Library &library, const QByteArray &extraScript,
               const char *title, QByteArrayView body, Data &&data) {
    const QByteArray styles[] = {elementText(library.styleSheet, "style"),
                                 elementText(resource(u":/geo/MapPage.css"_s), "style")};
    std::vector<QByteArray> scripts{elementText(library.script, "script")};
    if (!extraScript.isEmpty())
        scripts.push_back(elementText(extraScript, "script"));
    scripts.push_back(elementText(resource(u":/geo/MapPage.js"_s), "script"));
    // Only these scripts and style sheets may act, and the page fetches nothing but tiles: were
    // a cell ever to slip into the page as markup, it still could not run.
    QByteArray head = "<!DOCTYPE html>\n<html lang=\"" + language() +
                      "\">\n<head>\n<meta charset=\"utf-8\">\n"
                      "<meta http-equiv=\"Content-Security-Policy\" content=\"default-src 'none'; "
                      "img-src http: https:; script-src";
    for (const QByteArray &script : scripts)
        head += ' ' + hashSource(script);
    head += "; style-src";
    for (const QByteArray &style : styles)
        head += ' ' + hashSource(style);
    head += "\">\n<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n"
            "<title>plotfinch: ";
    head += translated(title).toHtmlEscaped().toUtf8();
    head += "</title>\n";
    for (const QByteArray &style : styles)
        head += "<style>" + style + "</style>\n";
    head += "</head>\n<body>\n";
    head += body;
    writer.append(head);
    data();
    for (const QByteArray &script : scripts) {
        writer.append("<script>");
        writer.append(script);
        writer.append("</script>\n");
    }
    writer.append("</body>\n</html>\n");
}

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
    Utf8BlockWriter writer(sink);
    writePage(writer, library, {}, QT_TRANSLATE_NOOP("MapPage", "all rows on a map"), pageBody(),
              [&] { writeData(rows, carriedHeaders, needsLook, tiles, writer, progress); });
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

QByteArray livePage(const Library &library, const QByteArray &channelScript) {
    QByteArray html;
    Utf8BlockWriter writer([&html](QByteArrayView piece) { html += piece; });
    writePage(writer, library, channelScript, QT_TRANSLATE_NOOP("MapPage", "map pane"),
              "<div id=\"map\"></div>\n", [] {});
    writer.finish();
    return html;
}

QByteArray liveData(const MapClusterIndex &index, std::size_t rows, QStringView tiles) {
    QByteArray json;
    Utf8BlockWriter writer([&json](QByteArrayView piece) { json += piece; });
    appendHeader(writer, index, rows, tiles);
    writer.append(R"(,"arrays":{)");
    bool first = true;
    visitArrays(index, [&](QByteArrayView id, const auto &values) {
        writer.append(first ? "\"" : ",\"");
        first = false;
        writer.append(id);
        writer.append("\":\"");
        appendBase64(writer, values);
        writer.append("\"");
    });
    writer.append("}}");
    writer.finish();
    return json;
}

QByteArray rowTexts(const std::vector<AddressRecord> &rows, const QStringList &carriedHeaders,
                    const std::vector<bool> &needsLook, const std::vector<quint32> &asked) {
    QByteArray json;
    Utf8BlockWriter writer([&json](QByteArrayView piece) { json += piece; });
    QByteArray scratch;
    const QByteArray note = needsLookNote();
    writer.append("[");
    for (std::size_t i = 0; i < asked.size(); ++i) {
        if (i != 0)
            writer.append(",");
        const std::size_t row = asked[i];
        if (row >= rows.size()) {
            writer.append("null");
            continue;
        }
        appendRowText(writer, rows[row], carriedHeaders,
                      MapClusterIndex::coordinates(rows[row]).has_value(),
                      row < needsLook.size() && needsLook[row], note, scratch);
    }
    writer.append("]");
    writer.finish();
    return json;
}

} // namespace MapPage
