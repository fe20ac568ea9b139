// The map page over any cells and any tile address: nothing in a cell can end or leave the data
// the page holds, every row is either on the map or in the list, its texts come back with its
// number and name unchanged, and an accepted tile address is a web address that cannot leave
// the string it stands in. The input is UTF-8 text: the tile address on the first line, then one
// row per line, the cells of columns 1 to 8 separated by tabs.

#include "core/geo/MapPage.h"
#include "FuzzRequire.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringList>
#include <QtEndian>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

using namespace Qt::Literals::StringLiterals;

namespace {

void requireWebAddress(const QString &tiles) {
    FUZZ_REQUIRE(tiles.startsWith(u"http://"_s, Qt::CaseInsensitive) ||
                 tiles.startsWith(u"https://"_s, Qt::CaseInsensitive));
    for (const QChar c : tiles)
        FUZZ_REQUIRE(c > u' ' && c != u'"' && c != u'<' && c != u'>' && c != u'\\');
    for (const QString &placeholder : {u"{z}"_s, u"{x}"_s})
        FUZZ_REQUIRE(tiles.contains(placeholder));
}

// The text of the element that follows `start`, and where it ends.
QByteArrayView elementText(const QByteArray &page, QByteArrayView start, qsizetype &at) {
    const qsizetype from = page.indexOf(start, at) + start.size();
    at = page.indexOf("</script>", from);
    return QByteArrayView(page).sliced(from, at - from);
}

QList<quint32> numbersOf(const QByteArray &page, QByteArrayView id) {
    qsizetype at = 0;
    const QByteArray bytes = QByteArray::fromBase64(
        elementText(page, R"(<script type="text/plain" id="data-)" + id.toByteArray() + R"(">)", at)
            .toByteArray());
    QList<quint32> numbers;
    for (qsizetype i = 0; i + 4 <= bytes.size(); i += 4)
        numbers.append(qFromLittleEndian<quint32>(bytes.constData() + i));
    return numbers;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    const QStringList lines = QString::fromUtf8(QByteArrayView(data, qsizetype(size))).split(u'\n');
    const std::optional<QString> tiles = MapPage::tileTemplate(lines.first());
    if (tiles)
        requireWebAddress(*tiles);

    std::vector<AddressRecord> rows;
    std::vector<bool> needsLook;
    for (qsizetype i = 1; i < lines.size(); ++i) {
        AddressRecord row;
        row.setCell(AddressRecord::Number, QString::number(i));
        const QStringList cells = lines[i].split(u'\t');
        for (int column = AddressRecord::Name;
             column < AddressRecord::ColumnCount && column - 1 < cells.size(); ++column)
            row.setCell(column, cells[column - 1]);
        rows.push_back(row);
        needsLook.push_back(i % 2 == 0);
    }
    const MapPage::Library library{"var L = {};", "", {}};
    const QByteArray page = MapPage::page(rows, needsLook, lines.first(), library);

    FUZZ_REQUIRE(page.count("<script>") == 2 && page.count("</script>") == page.count("<script") &&
                 page.endsWith("</html>\n"));
    qsizetype at = 0;
    const QByteArrayView json =
        elementText(page, R"(<script type="application/json" id="map-data">)", at);
    for (const QByteArrayView forbidden : {"<"_ba, ">"_ba, "&"_ba, "\u2028"_ba, "\u2029"_ba})
        FUZZ_REQUIRE(!json.contains(forbidden));
    QJsonParseError error;
    const QJsonObject object = QJsonDocument::fromJson(json.toByteArray(), &error).object();
    FUZZ_REQUIRE(error.error == QJsonParseError::NoError);
    FUZZ_REQUIRE(object.value(u"tiles"_s).toString() == lines.first());

    // Every row once, on the map or in the list.
    const QList<quint32> placed = numbersOf(page, "points-row");
    const QList<quint32> unplaced = numbersOf(page, "unplaced");
    std::vector<bool> seen(rows.size());
    for (const quint32 row : placed + unplaced) {
        FUZZ_REQUIRE(row < rows.size() && !seen[row]);
        seen[row] = true;
    }
    FUZZ_REQUIRE(std::size_t(placed.size() + unplaced.size()) == rows.size());

    // The texts, piece by piece, in table order: each row's number and name as they are.
    qsizetype row = 0;
    for (at = page.indexOf(R"(class="row-texts">)"); at >= 0;
         at = page.indexOf(R"(class="row-texts">)", at)) {
        const QByteArray deflated =
            QByteArray::fromBase64(elementText(page, R"(class="row-texts">)", at).toByteArray());
        const QJsonArray texts =
            QJsonDocument::fromJson(qUncompress(QByteArray("\0\0\1\0", 4) + deflated)).array();
        for (const QJsonValue &text : texts) {
            FUZZ_REQUIRE(row < qsizetype(rows.size()));
            const QJsonArray cells = text.toArray();
            FUZZ_REQUIRE(cells.size() == 4);
            FUZZ_REQUIRE(cells[0].toString() == rows[size_t(row)].cell(AddressRecord::Number));
            FUZZ_REQUIRE(cells[1].toString() == rows[size_t(row)].cell(AddressRecord::Name));
            ++row;
        }
    }
    FUZZ_REQUIRE(row == qsizetype(rows.size()));
    return 0;
}
