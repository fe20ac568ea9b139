#include "core/geo/MapClusterIndex.h"
#include "core/geo/MapPage.h"
#include "support/TestHttpServer.h"

#include <QCryptographicHash>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtEndian>
#include <QTest>
#include <QTranslator>

#include <cmath>

using namespace Qt::Literals::StringLiterals;

namespace {

using Rows = QList<QStringList>;

std::vector<AddressRecord> records(const Rows &rows) {
    std::vector<AddressRecord> result;
    for (const QStringList &cells : rows) {
        AddressRecord row;
        for (int column = 0; column < cells.size(); ++column)
            row.setCell(column, cells[column]);
        result.push_back(std::move(row));
    }
    return result;
}

// A row with the given cells from "name" on and an address of its own.
QStringList row(const QString &number, const QString &latitude, const QString &longitude,
                const QString &name = u"name"_s) {
    return {number, name, {}, u"Weg 1"_s, u"12345"_s, u"Ort"_s, u"DE"_s, latitude, longitude};
}

const MapPage::Library StandInLibrary{"var L = {};", ".leaflet-container{}", {}};

QByteArrayView between(QByteArrayView text, QByteArrayView begin, QByteArrayView end) {
    const qsizetype from = text.indexOf(begin);
    if (from < 0)
        return {};
    const qsizetype start = from + begin.size();
    return text.sliced(start, text.indexOf(end, start) - start);
}

QByteArrayView dataBlock(QByteArrayView page) {
    return between(page, R"(<script type="application/json" id="map-data">)", "</script>");
}

// A typed array of the page, as its script reads it.
template <typename Number> QList<Number> pageArray(QByteArrayView page, QByteArrayView id) {
    const QByteArray bytes = QByteArray::fromBase64(
        between(page, R"(<script type="text/plain" id="data-)" + id.toByteArray() + R"(">)",
                "</script>")
            .toByteArray());
    QList<Number> numbers(bytes.size() / qsizetype(sizeof(Number)));
    for (qsizetype i = 0; i < numbers.size(); ++i)
        numbers[i] = qFromLittleEndian<Number>(bytes.constData() + i * qsizetype(sizeof(Number)));
    return numbers;
}

// The JSON texts of the page's compressed pieces of rows.
QList<QByteArray> pageTextPieces(QByteArrayView page) {
    static const QRegularExpression pieces(
        uR"(<script type="text/plain" class="row-texts">([^<]*)</script>)"_s);
    QList<QByteArray> json;
    for (const QRegularExpressionMatch &match : pieces.globalMatch(QString::fromUtf8(page))) {
        // The browser inflates the zlib stream alone; qUncompress wants a size before it, and
        // grows its buffer from there.
        json.append(qUncompress(QByteArray("\0\0\1\0", 4) +
                                QByteArray::fromBase64(match.captured(1).toLatin1())));
    }
    return json;
}

// The texts of all rows, one after the other.
QJsonArray pageTexts(QByteArrayView page) {
    QJsonArray texts;
    for (const QByteArray &piece : pageTextPieces(page))
        for (const QJsonValue &row : QJsonDocument::fromJson(piece).array())
            texts.append(row);
    return texts;
}

// Back from a position on the Web Mercator square to [latitude, longitude].
QPair<double, double> degrees(quint32 x, quint32 y) {
    const double world = double(1u << MapClusterIndex::PositionBits);
    return {std::atan(std::sinh(M_PI * (1 - 2 * y / world))) * 180 / M_PI, x / world * 360 - 180};
}

int occurrences(const QString &text, const QString &pattern) {
    return int(text.count(QRegularExpression(pattern)));
}

// plotfinch's translation into `language` for as long as it lives; English installs none.
class Language {
public:
    explicit Language(const QString &language) {
        if (language != u"en"_s && m_translator.load(u"plotfinch_"_s + language, u":/i18n"_s))
            QCoreApplication::installTranslator(&m_translator);
    }
    ~Language() { QCoreApplication::removeTranslator(&m_translator); }
    Language(const Language &) = delete;
    Language &operator=(const Language &) = delete;

private:
    QTranslator m_translator;
};

} // namespace

class TestMapPage : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void tileTemplate_data();
    void tileTemplate();
    void rowsReachThePageAsData_data();
    void rowsReachThePageAsData();
    void carriedCellsReachThePopups();
    void clusterIndex_data();
    void clusterIndex();
    void onlyItsOwnScriptsAndStylesMayAct();
    void libraryIsReadFromItsFolder();
    void pageSpeaksTheLanguageInstalled_data();
    void pageSpeaksTheLanguageInstalled();
    void pageShowsInChromium();
    void pageOfManyRowsShowsItsClusters();
    void germanPageShowsInChromium();
};

void TestMapPage::tileTemplate_data() {
    QTest::addColumn<QString>("configured");
    QTest::addColumn<QString>("expected"); // empty: unusable

    const QString standard = u"https://tile.openstreetmap.org/{z}/{x}/{y}.png"_s;
    QTest::newRow("absent: the OpenStreetMap tiles") << QString() << standard;
    QTest::newRow("blank: the OpenStreetMap tiles") << u"  "_s << standard;
    QTest::newRow("standard") << standard << standard;
    QTest::newRow("own server, all placeholders, blanks around")
        << u" http://{s}.tiles.example:8080/base/{z}/{x}/{-y}{r}.png?key=a%20b "_s
        << u"http://{s}.tiles.example:8080/base/{z}/{x}/{-y}{r}.png?key=a%20b"_s;
    QTest::newRow("scheme in capitals")
        << u"HTTPS://tiles.example/{z}/{x}/{y}"_s << u"HTTPS://tiles.example/{z}/{x}/{y}"_s;
    QTest::newRow("no scheme") << u"tiles.example/{z}/{x}/{y}.png"_s << QString();
    QTest::newRow("another scheme") << u"ftp://tiles.example/{z}/{x}/{y}.png"_s << QString();
    QTest::newRow("script") << u"javascript:alert(1)//{z}/{x}/{y}"_s << QString();
    QTest::newRow("no host") << u"https:///{z}/{x}/{y}.png"_s << QString();
    QTest::newRow("no {y}") << u"https://tiles.example/{z}/{x}.png"_s << QString();
    QTest::newRow("unknown placeholder")
        << u"https://tiles.example/{z}/{x}/{y}{apikey}.png"_s << QString();
    QTest::newRow("unclosed brace") << u"https://tiles.example/{z/{x}/{y}.png"_s << QString();
    QTest::newRow("lone closing brace") << u"https://tiles.example/}{z}/{x}/{y}"_s << QString();
    QTest::newRow("quote") << u"https://tiles.example/{z}/{x}/{y}.png\"x"_s << QString();
    QTest::newRow("blank inside") << u"https://tiles.example/a b/{z}/{x}/{y}"_s << QString();
    QTest::newRow("user and password")
        << u"https://me:secret@tiles.example/{z}/{x}/{y}.png"_s << QString();
}

void TestMapPage::tileTemplate() {
    QFETCH(QString, configured);
    QFETCH(QString, expected);
    QCOMPARE(MapPage::tileTemplate(configured).value_or(QString()), expected);
}

void TestMapPage::rowsReachThePageAsData_data() {
    QTest::addColumn<Rows>("rows");
    QTest::addColumn<QList<bool>>("needsLook");
    QTest::addColumn<QByteArray>("texts");  // JSON: [number, name, address, note] of each row
    QTest::addColumn<QByteArray>("placed"); // JSON: [row, latitude, longitude, look] by row
    QTest::addColumn<QList<quint32>>("unplaced");

    QTest::newRow("a row with its address")
        << Rows{{u"7"_s, u"A & B"_s, u"Office"_s, u"Main St 1"_s, u"12345"_s, u"Town"_s, u"DE"_s,
                 u"51.5"_s, u"7.5"_s}}
        << QList<bool>{} << QByteArray(R"([["7","A & B","Main St 1, 12345 Town, DE",""]])")
        << QByteArray("[[0,51.5,7.5,0]]") << QList<quint32>{};
    QTest::newRow("markup, quotes and escapes in every cell")
        << Rows{{u"</script><script>alert(1)</script>"_s,
                 u"<img src=x onerror=\"alert('1')\">"_s,
                 {},
                 u"<!-- a & b \\ c"_s,
                 {},
                 u"]]> \" '"_s,
                 {},
                 u"-33.9"_s,
                 u"-70.6"_s},
                {u"2"_s, u"</SCRIPT >"_s, {}, u"x"_s, {}, {}, {}, u"error"_s, u"error"_s}}
        << QList<bool>{}
        << QByteArray(R"([["</script><script>alert(1)</script>",)"
                      R"("<img src=x onerror=\"alert('1')\">","<!-- a & b \\ c, ]]> \" '",""],)"
                      R"(["2","</SCRIPT >","x","error / error"]])")
        << QByteArray("[[0,-33.9,-70.6,0]]") << QList<quint32>{1};
    QTest::newRow("characters outside ASCII, line and paragraph separators, controls")
        << Rows{{u"1"_s,
                 u"Müller\u2028Söhne\u2029東京 😀"_s,
                 {},
                 u"Straße\t1"_s,
                 {},
                 u"Zürich"_s,
                 u"CH"_s,
                 u"+47.37"_s,
                 u"8.54"_s}}
        << QList<bool>{}
        << QByteArray(R"([["1","Müller\u2028Söhne\u2029東京 😀","Straße\t1, Zürich, CH",""]])")
        << QByteArray("[[0,47.37,8.54,0]]") << QList<quint32>{};
    QTest::newRow("rows without usable coordinates are listed")
        << Rows{row(u"1"_s, u"error"_s, u"error"_s),
                row(u"2"_s, u"DATA"_s, u"data"_s),
                row(u"3"_s, {}, {}),
                row(u"4"_s, u"-"_s, u"-"_s),
                row(u"5"_s, u"51.1656910"_s, u"10.4515260"_s),
                row(u"6"_s, u"error"_s, u"7.5"_s),
                row(u"7"_s, u"51,5"_s, u"7.5"_s),
                row(u"8"_s, u"91"_s, u"7.5"_s),
                row(u"9"_s, u"51.5"_s, u"-180.5"_s),
                row(u"10"_s, u"5e1"_s, u"7.5"_s),
                row(u"11"_s, u"nan"_s, u"inf"_s),
                row(u"12"_s, u" 51.5"_s, u"7.5"_s),
                row(u"13"_s, u"+-51.5"_s, u"7.5"_s),
                {u"14"_s, u"no address"_s, {}, {}, {}, {}, {}, u"51.5"_s, u"7.5"_s}}
        << QList<bool>{}
        << QByteArray(R"([["1","name","Weg 1, 12345 Ort, DE","error / error"],)"
                      R"(["2","name","Weg 1, 12345 Ort, DE","DATA / data"],)"
                      R"(["3","name","Weg 1, 12345 Ort, DE",""],)"
                      R"(["4","name","Weg 1, 12345 Ort, DE","- / -"],)"
                      R"(["5","name","Weg 1, 12345 Ort, DE","51.1656910 / 10.4515260"],)"
                      R"(["6","name","Weg 1, 12345 Ort, DE","error / 7.5"],)"
                      R"(["7","name","Weg 1, 12345 Ort, DE","51,5 / 7.5"],)"
                      R"(["8","name","Weg 1, 12345 Ort, DE","91 / 7.5"],)"
                      R"(["9","name","Weg 1, 12345 Ort, DE","51.5 / -180.5"],)"
                      R"(["10","name","Weg 1, 12345 Ort, DE","5e1 / 7.5"],)"
                      R"(["11","name","Weg 1, 12345 Ort, DE","nan / inf"],)"
                      R"(["12","name","Weg 1, 12345 Ort, DE"," 51.5 / 7.5"],)"
                      R"(["13","name","Weg 1, 12345 Ort, DE","+-51.5 / 7.5"],)"
                      R"(["14","no address","","51.5 / 7.5"]])")
        << QByteArray("[]") << QList<quint32>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13};
    // The map ends short of the poles; its rows keep the latitude they have in the table.
    QTest::newRow("the limits and the fallback pair swapped are places")
        << Rows{row(u"1"_s, u"10.4515260"_s, u"51.1656910"_s), row(u"2"_s, u"-90"_s, u"180"_s),
                row(u"3"_s, u"0"_s, u"-0.0"_s)}
        << QList<bool>{}
        << QByteArray(R"([["1","name","Weg 1, 12345 Ort, DE",""],)"
                      R"(["2","name","Weg 1, 12345 Ort, DE",""],)"
                      R"(["3","name","Weg 1, 12345 Ort, DE",""]])")
        << QByteArray("[[0,10.451526,51.165691,0],[1,-85.0511287798,180,0],[2,0,0,0]]")
        << QList<quint32>{};
    QTest::newRow("rows that need a look, counted over the whole table")
        << Rows{row(u"1"_s, u"1"_s, u"1"_s), row(u"2"_s, u"error"_s, u"error"_s),
                row(u"3"_s, u"3"_s, u"3"_s), row(u"4"_s, u"4"_s, u"4"_s)}
        << QList<bool>{false, true, true}
        << QByteArray(R"([["1","name","Weg 1, 12345 Ort, DE",""],)"
                      R"(["2","name","Weg 1, 12345 Ort, DE","error / error"],)"
                      R"(["3","name","Weg 1, 12345 Ort, DE","needs a look"],)"
                      R"(["4","name","Weg 1, 12345 Ort, DE",""]])")
        << QByteArray("[[0,1,1,0],[2,3,3,1],[3,4,4,0]]") << QList<quint32>{1};
}

// A row's region and carried cells reach its pop-up as text under their headers; a row without
// them keeps its four texts.
void TestMapPage::carriedCellsReachThePopups() {
    std::vector<AddressRecord> rows =
        records({row(u"1"_s, u"50"_s, u"8"_s), row(u"2"_s, u"51"_s, u"9"_s)});
    rows[0].setRegion(u"Hessen"_s);
    rows[0].setCarriedCells({u"<b>17</b>"_s, u"2469"_s});
    const QByteArray page = MapPage::page(rows, {}, u"https://t.example/{z}/{x}/{y}.png"_s,
                                          StandInLibrary, {u"Kundennr"_s, u"Umsatz"_s});
    QVERIFY(!page.contains("<b>"));
    const QJsonArray texts = pageTexts(page);
    QCOMPARE(texts.at(0).toArray().at(4).toString(),
             u"region: Hessen\nKundennr: <b>17</b>\nUmsatz: 2469"_s);
    QCOMPARE(texts.at(1).toArray().size(), 4);
}

void TestMapPage::rowsReachThePageAsData() {
    QFETCH(Rows, rows);
    QFETCH(QList<bool>, needsLook);
    QFETCH(QByteArray, texts);
    QFETCH(QByteArray, placed);
    QFETCH(QList<quint32>, unplaced);

    const QByteArray page =
        MapPage::page(records(rows), std::vector<bool>(needsLook.begin(), needsLook.end()),
                      u"https://t.example/{z}/{x}/{y}.png?a=1&b=<"_s, StandInLibrary);

    // Nothing in the header can end its element, open a comment or end a line of script.
    const QByteArrayView data = dataBlock(page);
    QVERIFY(!data.isEmpty());
    for (const QByteArrayView forbidden : {"<"_ba, ">"_ba, "&"_ba, "\u2028"_ba, "\u2029"_ba})
        QVERIFY2(!data.contains(forbidden), forbidden.data());
    QJsonParseError error;
    const QJsonObject json = QJsonDocument::fromJson(data.toByteArray(), &error).object();
    QCOMPARE(error.error, QJsonParseError::NoError);
    QCOMPARE(json.value(u"tiles"_s).toString(), u"https://t.example/{z}/{x}/{y}.png?a=1&b=<"_s);
    QCOMPARE(json.value(u"rows"_s).toInt(), rows.size());

    // Every row's texts come back whole.
    QCOMPARE(pageTexts(page), QJsonDocument::fromJson(texts).array());
    QCOMPARE(pageArray<quint32>(page, "unplaced"), unplaced);

    // The rows on the map, back in the table's order, where the table puts them.
    const QList<quint32> x = pageArray<quint32>(page, "points-x");
    const QList<quint32> y = pageArray<quint32>(page, "points-y");
    const QList<quint32> row = pageArray<quint32>(page, "points-row");
    const QList<quint8> look = pageArray<quint8>(page, "points-look");
    const QJsonArray expected = QJsonDocument::fromJson(placed).array();
    QCOMPARE(json.value(u"placed"_s).toInt(), expected.size());
    QCOMPARE(row.size(), expected.size());
    QMap<quint32, qsizetype> byRow;
    for (qsizetype i = 0; i < row.size(); ++i)
        byRow.insert(row[i], i);
    qsizetype next = 0;
    for (auto at = byRow.cbegin(); at != byRow.cend(); ++at, ++next) {
        const QJsonArray place = expected[next].toArray();
        QCOMPARE(at.key(), quint32(place[0].toInt()));
        const auto [latitude, longitude] = degrees(x[at.value()], y[at.value()]);
        QVERIFY2(std::abs(latitude - place[1].toDouble()) < 1e-6,
                 qPrintable(u"%1"_s.arg(latitude)));
        QVERIFY2(std::abs(longitude - place[2].toDouble()) < 1e-6,
                 qPrintable(u"%1"_s.arg(longitude)));
        QCOMPARE(look[at.value()], quint8(place[3].toInt()));
    }
}

void TestMapPage::clusterIndex_data() {
    QTest::addColumn<Rows>("rows");
    QTest::addColumn<int>("lookEvery"); // every n-th row needs a look; 0: none
    QTest::addColumn<int>("placed");
    QTest::addColumn<int>("clustersAtZoomZero");
    QTest::addColumn<bool>("everyLevel"); // false: the deep levels are left to the map

    const auto spots = [](int count, const auto &place) {
        Rows rows;
        for (int i = 0; i < count; ++i) {
            const auto [latitude, longitude] = place(i);
            rows.append(row(QString::number(i + 1), QString::number(latitude, 'f', 7),
                            QString::number(longitude, 'f', 7)));
        }
        return rows;
    };
    QTest::newRow("no rows") << Rows{} << 0 << 0 << 0 << true;
    QTest::newRow("rows off the map only")
        << Rows{row(u"1"_s, u"error"_s, u"error"_s), row(u"2"_s, {}, {})} << 0 << 0 << 0 << true;
    QTest::newRow("a thousand rows at one spot") << spots(1000, [](int) {
        return std::pair{48.137, 11.575};
    }) << 10 << 1000 << 1 << true;
    QTest::newRow("two far apart, and a row off the map")
        << Rows{row(u"1"_s, u"-33.87"_s, u"151.21"_s), row(u"2"_s, u"52.52"_s, u"13.40"_s),
                row(u"3"_s, u"error"_s, u"error"_s)}
        << 2 << 2 << 2 << true;
    QTest::newRow("the corners of the world")
        << Rows{row(u"1"_s, u"90"_s, u"180"_s), row(u"2"_s, u"-90"_s, u"-180"_s),
                row(u"3"_s, u"90"_s, u"-180"_s), row(u"4"_s, u"-90"_s, u"180"_s)}
        << 0 << 4 << 4 << true;
    QTest::newRow("a grid of a hundred spots, ten rows each") << spots(1000, [](int i) {
        return std::pair{45.0 + i / 10 % 10, 5.0 + i % 10};
    }) << 3 << 1000 << 1 << true;
    quint32 seed = 7;
    const auto next = [&seed] { return seed = seed * 1664525u + 1013904223u; };
    QTest::newRow("twenty thousand rows across a country") << spots(20'000, [&](int) {
        return std::pair{47.3 + (next() % 77'000) / 10'000.0, 5.9 + (next() % 91'000) / 10'000.0};
    }) << 5 << 20'000 << 1 << false;
}

// Every kept level's clusters add up to the rows on the map, each holds only rows of its square,
// and no two share a square.
void TestMapPage::clusterIndex() {
    QFETCH(Rows, rows);
    QFETCH(int, lookEvery);
    QFETCH(int, placed);
    QFETCH(int, clustersAtZoomZero);
    QFETCH(bool, everyLevel);

    std::vector<bool> needsLook(size_t(rows.size()));
    qsizetype looksPlaced = 0;
    for (qsizetype i = 0; i < rows.size(); ++i) {
        needsLook[size_t(i)] = lookEvery > 0 && i % lookEvery == 0;
        if (needsLook[size_t(i)] && rows[i][AddressRecord::Latitude] != u"error"_s)
            ++looksPlaced;
    }
    const MapClusterIndex index(records(rows), needsLook);

    QCOMPARE(index.x().size(), size_t(placed));
    QCOMPARE(index.unplaced().size() + index.rows().size(), size_t(rows.size()));
    QSet<quint32> seen(index.rows().begin(), index.rows().end());
    seen.unite(QSet<quint32>(index.unplaced().begin(), index.unplaced().end()));
    QCOMPARE(seen.size(), rows.size());
    for (std::size_t i = 0; i < index.x().size(); ++i)
        QCOMPARE(index.looks()[i], quint8(needsLook[index.rows()[i]]));

    QCOMPARE(index.levels().size() == MapClusterIndex::MaxZoom + 1, everyLevel);
    QVERIFY(!index.levels().empty());
    QCOMPARE(index.levels().front().count.size(), size_t(clustersAtZoomZero));
    for (int zoom = 0; zoom < int(index.levels().size()); ++zoom) {
        const MapClusterIndex::Level &level = index.levels()[size_t(zoom)];
        quint64 rowsSeen = 0, looks = 0;
        QSet<QPair<quint32, quint32>> squares;
        for (std::size_t c = 0; c < level.count.size(); ++c) {
            const QPair square{MapClusterIndex::cell(level.x[c], zoom),
                               MapClusterIndex::cell(level.y[c], zoom)};
            QVERIFY(!squares.contains(square));
            squares.insert(square);
            quint32 clusterLooks = 0;
            for (quint64 i = rowsSeen; i < rowsSeen + level.count[c]; ++i) {
                QCOMPARE(MapClusterIndex::cell(index.x()[i], zoom), square.first);
                QCOMPARE(MapClusterIndex::cell(index.y()[i], zoom), square.second);
                clusterLooks += index.looks()[i];
            }
            QCOMPARE(level.looks[c], clusterLooks);
            rowsSeen += level.count[c];
            looks += level.looks[c];
        }
        QCOMPARE(rowsSeen, quint64(placed));
        QCOMPARE(looks, quint64(looksPlaced));
    }
}

void TestMapPage::onlyItsOwnScriptsAndStylesMayAct() {
    // A library of another make that holds the texts that would end its element early.
    const MapPage::Library library{
        "var s = '</SCRIPT>'; /* <!-- */", "a::after{content:'</style>'}", {}};
    AddressRecord lone;
    lone.setCell(AddressRecord::Name, QString(QChar(0xD800)));
    const QByteArray page =
        MapPage::page({lone}, {}, QString::fromUtf16(MapPage::DefaultTiles), library);

    QVERIFY(page.startsWith("<!DOCTYPE html>"));
    QVERIFY(page.contains(R"(var s = '<\/SCRIPT>'; /* <\!-- */)"));
    QVERIFY(page.contains(R"(a::after{content:'<\/style>'})"));
    QVERIFY(pageTextPieces(page).value(0).contains(R"(,"\ud800",)"));
    // Only the two scripts run; the data's elements all end where they should.
    QCOMPARE(page.count("<script>"), 2);
    QCOMPARE(page.count("</script>"), page.count("<script"));
    QCOMPARE(page.count("</style>"), 2);
    // The policy names each script and style sheet the page holds by its hash, and no other.
    const QByteArray policy =
        between(page, "Content-Security-Policy\" content=\"", "\"").toByteArray();
    QVERIFY(policy.startsWith("default-src 'none'; img-src http: https:; "));
    const QRegularExpression elements(u"<(script|style)>(.*?)</\\1>"_s,
                                      QRegularExpression::DotMatchesEverythingOption);
    int hashed = 0;
    for (const QRegularExpressionMatch &match : elements.globalMatch(QString::fromUtf8(page))) {
        const QByteArray hash =
            QCryptographicHash::hash(match.captured(2).toUtf8(), QCryptographicHash::Sha256);
        QVERIFY(policy.contains("'sha256-" + hash.toBase64() + "'"));
        ++hashed;
    }
    QCOMPARE(hashed, 4);
    QCOMPARE(policy.count("'sha256-"), 4);
}

void TestMapPage::libraryIsReadFromItsFolder() {
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const auto put = [&](const char16_t *name, const QByteArray &content) {
        QFile file(folder.filePath(QString::fromUtf16(name)));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(content);
    };
    QCOMPARE(MapPage::Library::read(folder.path()).missingFile,
             folder.filePath(u"leaflet.min.js"_s));
    put(MapPage::Library::ScriptFile, "script");
    QCOMPARE(MapPage::Library::read(folder.path()).missingFile, folder.filePath(u"leaflet.css"_s));
    put(MapPage::Library::StyleFile, "style");
    const MapPage::Library library = MapPage::Library::read(folder.path());
    QCOMPARE(library.missingFile, QString());
    QCOMPARE(library.script, "script"_ba);
    QCOMPARE(library.styleSheet, "style"_ba);
}

void TestMapPage::pageSpeaksTheLanguageInstalled_data() {
    QTest::addColumn<QString>("language");
    QTest::addColumn<QByteArray>("body"); // the side bar, or its start
    QTest::addColumn<QByteArray>("labels");
    QTest::addColumn<QString>("note"); // of a row that needs a look

    // English: the page as it always was.
    QTest::newRow("English")
        << u"en"_s << QByteArray(R"(<aside id="side">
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
)")
        << QByteArray(R"({"rowsHere":"%1 rows here","andMore":"and %1 more","rows":"%1 rows",)"
                      R"("needLook":", %1 need a look","noCoordinates":"no coordinates",)"
                      R"("showMore":"Show %1 more of %2","mapCredit":"%1 contributors"})")
        << u"needs a look"_s;
    QTest::newRow("German")
        << u"de"_s << QByteArray(R"(<aside id="side">
<header>
<h1>Alle Zeilen auf einer Karte</h1>
<p>Zeilen auf der Karte: <span id="placed-count">0</span></p>
<ul class="legend">
<li><span class="dot"></span>eine Zeile</li>
<li><span class="dot look"></span>eine Zeile, die zu prüfen ist</li>
<li><span class="dot several"></span>mehrere Zeilen: zum Vergrößern klicken</li>
<li><span class="dot several look"></span>mehrere Zeilen, einige davon zu prüfen</li>
</ul>
</header>
<h2>Zeilen ohne brauchbare Koordinaten: <span id="unplaced-count">0</span></h2>)")
        << QByteArray(R"({"rowsHere":"%1 Zeilen hier","andMore":"und %1 weitere",)"
                      R"("rows":"%1 Zeilen","needLook":", davon %1 zu prüfen",)"
                      R"("noCoordinates":"keine Koordinaten",)"
                      R"("showMore":"%1 weitere von %2 zeigen","mapCredit":"%1-Mitwirkende"})")
        << u"zu prüfen"_s;
    QTest::newRow("French")
        << u"fr"_s
        << QByteArray("<aside id=\"side\">\n<header>\n<h1>Toutes les lignes sur une carte</h1>\n"
                      "<p>Lignes sur la carte\u00a0: <span id=\"placed-count\">0</span></p>")
        << QByteArray(R"({"rowsHere":"%1 lignes ici","andMore":"et %1 de plus",)"
                      R"("rows":"%1 lignes","needLook":", dont %1 à vérifier",)"
                      R"("noCoordinates":"pas de coordonnées",)"
                      R"("showMore":"Afficher %1 de plus sur %2",)"
                      R"("mapCredit":"les contributeurs d'%1"})")
        << u"à vérifier"_s;
}

// The page's texts are those of the language installed: its markup's as text, its script's as
// data; the rows' data is the same in every language.
void TestMapPage::pageSpeaksTheLanguageInstalled() {
    QFETCH(QString, language);
    QFETCH(QByteArray, body);
    QFETCH(QByteArray, labels);
    QFETCH(QString, note);
    const Rows rows{row(u"1"_s, u"51.5"_s, u"7.5"_s), row(u"2"_s, u"48.25"_s, u"11.5"_s)};
    const QByteArray english = MapPage::page(
        records(rows), {false, true}, u"https://t.example/{z}/{x}/{y}.png"_s, StandInLibrary);
    const Language installed(language);
    const QByteArray page = MapPage::page(records(rows), {false, true},
                                          u"https://t.example/{z}/{x}/{y}.png"_s, StandInLibrary);

    QVERIFY(page.contains("<html lang=\"" + language.toLatin1() + "\">"));
    QVERIFY2(page.contains(body), page.constData());
    const QJsonObject header = QJsonDocument::fromJson(dataBlock(page).toByteArray()).object();
    QCOMPARE(header.value(u"labels"_s).toObject(), QJsonDocument::fromJson(labels).object());
    QCOMPARE(pageTexts(page).at(1).toArray().at(3).toString(), note);
    // The rows' numbers are not the language's.
    for (const QByteArrayView id : {"points-x"_ba, "points-y"_ba, "points-row"_ba})
        QCOMPARE(pageArray<quint32>(page, id), pageArray<quint32>(english, id));
    QJsonObject englishHeader = QJsonDocument::fromJson(dataBlock(english).toByteArray()).object();
    englishHeader.insert(u"labels"_s, header.value(u"labels"_s));
    QCOMPARE(header, englishHeader);
}

namespace {

// The page's document as headless Chromium has it once the page has run, or empty when the
// browser or the map library is missing (`skip` then says why).
QString domInChromium(const std::vector<AddressRecord> &rows, const std::vector<bool> &needsLook,
                      QString &skip) {
    const QString chromium = QStandardPaths::findExecutable(u"chromium"_s);
    if (chromium.isEmpty()) {
        skip = u"chromium is not installed (scripts/install-deps --test installs it)"_s;
        return {};
    }
    const MapPage::Library library =
        MapPage::Library::read(QString::fromUtf16(MapPage::Library::Folder));
    if (!library.missingFile.isEmpty()) {
        skip = u"libjs-leaflet is not installed (scripts/install-deps installs it)"_s;
        return {};
    }
    const QString tiles =
        u"http://"_s + TestHttpServer::unusedHostAndPort() + u"/{z}/{x}/{y}.png"_s;
    QTemporaryDir folder;
    if (!folder.isValid())
        return {};
    QFile page(folder.filePath(u"map.html"_s));
    if (!page.open(QIODevice::WriteOnly))
        return {};
    MapPage::write(rows, needsLook, tiles, library,
                   [&page](QByteArrayView piece) { page.write(piece.data(), piece.size()); });
    page.close();

    // Everything Chromium keeps stays in the temporary folder; the network is out of reach.
    QProcess browser;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const QString &variable : {u"HOME"_s, u"XDG_CONFIG_HOME"_s, u"XDG_CACHE_HOME"_s})
        environment.insert(variable, folder.path());
    browser.setProcessEnvironment(environment);
    browser.start(chromium,
                  {u"--headless"_s, u"--no-sandbox"_s, u"--disable-gpu"_s, u"--no-first-run"_s,
                   u"--disable-background-networking"_s, u"--disable-component-update"_s,
                   u"--disable-sync"_s, u"--user-data-dir="_s + folder.filePath(u"profile"_s),
                   u"--proxy-server=127.0.0.1:9"_s, u"--window-size=1400,900"_s,
                   u"--virtual-time-budget=5000"_s, u"--dump-dom"_s,
                   QUrl::fromLocalFile(page.fileName()).toString()});
    if (!browser.waitForFinished(90'000))
        return {};
    const QString dom = QString::fromUtf8(browser.readAllStandardOutput());
    if (!dom.contains(u"id=\"map\""_s))
        qWarning() << browser.readAllStandardError();
    return dom;
}

} // namespace

void TestMapPage::pageShowsInChromium() {
    // Had any of these cells run as markup, its handler would have marked the page's body.
    const QString markup = u"<img src=x onerror=\"document.body.dataset.ran=1\">"_s;
    const QString scriptEnd = u"</script><script>document.body.dataset.ran=2</script>"_s;
    const Rows rows{row(u"1"_s, u"52.52"_s, u"13.40"_s, u"Berlin"_s),
                    row(u"2"_s, u"48.86"_s, u"2.35"_s, markup),
                    row(u"3"_s, u"40.42"_s, u"-3.70"_s, scriptEnd),
                    row(u"4"_s, u"41.90"_s, u"12.50"_s),
                    row(u"5"_s, u"41.90"_s, u"12.50"_s),
                    row(u"6"_s, u"59.91"_s, u"10.75"_s),
                    row(u"7"_s, u"error"_s, u"error"_s),
                    row(u"8"_s, u"data"_s, u"data"_s),
                    row(u"9"_s, {}, {}),
                    row(u"10"_s, u"-"_s, u"-"_s),
                    row(u"11"_s, u"51.1656910"_s, u"10.4515260"_s),
                    {markup, markup, {}, scriptEnd, {}, markup, {}, u"error"_s, u"error"_s}};
    QString skip;
    const QString dom = domInChromium(records(rows), {false, true}, skip);
    if (!skip.isEmpty())
        QSKIP(qPrintable(skip));
    QVERIFY(dom.contains(u"id=\"map\""_s));

    // Four rows of their own (one that needs a look), the two at one spot as one circle, and the
    // six rows without usable coordinates in the list.
    QCOMPARE(occurrences(dom, u"<path class=\"row-marker leaflet-interactive\""_s), 3);
    QCOMPARE(occurrences(dom, u"<path class=\"row-marker look leaflet-interactive\""_s), 1);
    QCOMPARE(
        occurrences(
            dom,
            u"class=\"leaflet-marker-icon cluster-marker small [^\"]*\"[^>]*><span>2</span>"_s),
        1);
    QCOMPARE(occurrences(dom, u"<li class=\"row-text\">"_s), 6);
    QVERIFY(dom.contains(u"<span id=\"placed-count\">6</span>"_s));
    QVERIFY(dom.contains(u"<span id=\"unplaced-count\">6</span>"_s));
    QVERIFY(dom.contains(u"© <a href=\"https://www.openstreetmap.org/copyright\">OpenStreetMap</a>"
                         " contributors"_s));
    // The markup stayed text, and nothing ran.
    QVERIFY(dom.contains(u"&lt;img src=x onerror=\"document.body.dataset.ran=1\"&gt;"_s));
    QVERIFY(dom.contains(u"&lt;/script&gt;&lt;script&gt;document.body.dataset.ran=2"_s));
    QVERIFY(!dom.contains(u"data-ran"_s));
    QVERIFY(!dom.contains(u"<img src=\"x\""_s));
}

// A hundred thousand rows at 25 spots, 4,000 at each: at the zoom that shows them all the spots
// lie more than a square apart, so each is a circle of its own, and nothing else is drawn. The
// one row without coordinates comes last, its text in the last of many compressed pieces, and
// the page's data has left the document once the map is up.
void TestMapPage::pageOfManyRowsShowsItsClusters() {
    constexpr int SpotsAcross = 5;
    constexpr int Spots = SpotsAcross * SpotsAcross;
    constexpr int RowsAtEach = 4000;
    std::vector<AddressRecord> rows;
    rows.reserve(Spots * RowsAtEach);
    for (int i = 0; i < Spots * RowsAtEach; ++i) {
        const int spot = i % Spots;
        rows.push_back(AddressRecord{QString::number(i + 1),
                                     u"name"_s,
                                     {},
                                     u"Weg 1"_s,
                                     {},
                                     {},
                                     {},
                                     QString::number(45 + 2 * (spot / SpotsAcross)),
                                     QString::number(5 + 2 * (spot % SpotsAcross))});
    }
    rows.push_back(records({row(u"100001"_s, {}, {}, u"Last"_s)}).front());
    QString skip;
    const QString dom = domInChromium(rows, {}, skip);
    if (!skip.isEmpty())
        QSKIP(qPrintable(skip));
    QVERIFY(dom.contains(u"<span id=\"placed-count\">100,000</span>"_s));
    QCOMPARE(occurrences(dom, u"class=\"leaflet-marker-icon cluster-marker "_s), Spots);
    QCOMPARE(occurrences(dom, u"title=\"4,000 rows\""_s), Spots);
    QCOMPARE(occurrences(dom, u"<path class=\"row-marker"_s), 0);
    QVERIFY(
        dom.contains(u"<span class=\"row-number\">#100001</span> <span class=\"row-name\">Last"_s));
    QVERIFY(!dom.contains(u"class=\"row-texts\""_s));
    QVERIFY(!dom.contains(u"id=\"data-"_s));
}

// Under German the page shows German texts, with numbers in their German form.
void TestMapPage::germanPageShowsInChromium() {
    const Language german(u"de"_s);
    std::vector<AddressRecord> rows(1000, records({row(u"1"_s, u"52.52"_s, u"13.40"_s)}).front());
    rows.push_back(records({row(u"1001"_s, {}, {})}).front());
    std::vector<bool> needsLook(rows.size());
    needsLook[0] = true;
    QString skip;
    const QString dom = domInChromium(rows, needsLook, skip);
    if (!skip.isEmpty())
        QSKIP(qPrintable(skip));
    QVERIFY(dom.contains(u"<html lang=\"de\">"_s));
    QVERIFY(dom.contains(u"<h1>Alle Zeilen auf einer Karte</h1>"_s));
    QVERIFY(dom.contains(u"Zeilen auf der Karte: <span id=\"placed-count\">1.000</span>"_s));
    QCOMPARE(occurrences(dom, u"title=\"1.000 Zeilen, davon 1 zu prüfen\""_s), 1);
    QCOMPARE(occurrences(dom, u"<span>1000</span>"_s), 1);
    QVERIFY(dom.contains(u"<div class=\"row-extra\">keine Koordinaten</div>"_s));
    QVERIFY(dom.contains(u"© <a href=\"https://www.openstreetmap.org/copyright\">OpenStreetMap</a>"
                         "-Mitwirkende"_s));
}

QTEST_GUILESS_MAIN(TestMapPage)
#include "tst_mappage.moc"
