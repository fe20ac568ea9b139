// The map page over any cells and any tile address: the rows reach the page as JSON data that
// nothing in a cell can end or leave, every row is either on the map or in the list, with its
// number and name unchanged, and an accepted tile address is a web address that cannot leave
// the string it stands in. The input is UTF-8 text: the tile address on the first line, then one
// row per line, the cells of columns 1 to 8 separated by tabs.

#include "core/geo/MapPage.h"
#include "FuzzRequire.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringList>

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

QByteArrayView dataOf(const QByteArray &page) {
    const QByteArrayView start = R"(<script type="application/json" id="rows">)";
    const qsizetype from = page.indexOf(start) + start.size();
    return QByteArrayView(page).sliced(from, page.indexOf("</script>", from) - from);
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

    FUZZ_REQUIRE(page.count("</script>") == 3 && page.endsWith("</html>\n"));
    const QByteArrayView json = dataOf(page);
    for (const QByteArrayView forbidden : {"<"_ba, ">"_ba, "&"_ba, "\u2028"_ba, "\u2029"_ba})
        FUZZ_REQUIRE(!json.contains(forbidden));
    QJsonParseError error;
    const QJsonObject object = QJsonDocument::fromJson(json.toByteArray(), &error).object();
    FUZZ_REQUIRE(error.error == QJsonParseError::NoError);
    FUZZ_REQUIRE(object.value(u"tiles"_s).toString() == lines.first());

    // Placed and listed rows, each in table order: together, the table's numbers and names.
    const auto numbers = [&](const char16_t *part) {
        return object.value(part).toObject().value(u"number"_s).toArray().toVariantList();
    };
    const auto names = [&](const char16_t *part) {
        return object.value(part).toObject().value(u"name"_s).toArray().toVariantList();
    };
    QVariantList allNumbers = numbers(u"placed") + numbers(u"unplaced");
    QVariantList allNames = names(u"placed") + names(u"unplaced");
    FUZZ_REQUIRE(allNumbers.size() == qsizetype(rows.size()));
    std::vector<bool> seen(rows.size());
    for (qsizetype i = 0; i < allNumbers.size(); ++i) {
        const std::size_t row = std::size_t(allNumbers[i].toString().toLongLong() - 1);
        FUZZ_REQUIRE(row < rows.size() && !seen[row]);
        seen[row] = true;
        FUZZ_REQUIRE(allNames[i].toString() == rows[row].cell(AddressRecord::Name));
    }
    return 0;
}
