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
#include <QTest>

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
    return between(page, R"(<script type="application/json" id="rows">)", "</script>");
}

int occurrences(const QString &text, const QString &pattern) {
    return int(text.count(QRegularExpression(pattern)));
}

} // namespace

class TestMapPage : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void tileTemplate_data();
    void tileTemplate();
    void rowsReachThePageAsData_data();
    void rowsReachThePageAsData();
    void onlyItsOwnScriptsAndStylesMayAct();
    void libraryIsReadFromItsFolder();
    void pageShowsInChromium();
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
    QTest::addColumn<QByteArray>("placed");   // JSON, as the page's script reads it
    QTest::addColumn<QByteArray>("unplaced"); // JSON

    const QByteArray noRows = R"({"number":[],"name":[],"address":[],"coordinates":[]})";
    const QByteArray nothingPlaced =
        R"({"number":[],"name":[],"address":[],"lat":[],"lng":[],"look":[]})";

    QTest::newRow("a row with its address")
        << Rows{{u"7"_s, u"A & B"_s, u"Office"_s, u"Main St 1"_s, u"12345"_s, u"Town"_s, u"DE"_s,
                 u"51.5"_s, u"7.5"_s}}
        << QList<bool>{}
        << QByteArray(R"({"number":["7"],"name":["A & B"],"address":["Main St 1, 12345 Town, DE"],)"
                      R"("lat":[51.5],"lng":[7.5],"look":[0]})")
        << noRows;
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
        << QByteArray(R"({"number":["</script><script>alert(1)</script>"],)"
                      R"("name":["<img src=x onerror=\"alert('1')\">"],)"
                      R"("address":["<!-- a & b \\ c, ]]> \" '"],)"
                      R"("lat":[-33.9],"lng":[-70.6],"look":[0]})")
        << QByteArray(R"({"number":["2"],"name":["</SCRIPT >"],"address":["x"],)"
                      R"("coordinates":["error / error"]})");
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
        << QByteArray(R"({"number":["1"],"name":["Müller\u2028Söhne\u2029東京 😀"],)"
                      R"("address":["Straße\t1, Zürich, CH"],"lat":[47.37],"lng":[8.54],)"
                      R"("look":[0]})")
        << noRows;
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
        << QList<bool>{} << nothingPlaced
        << QByteArray(R"({"number":["1","2","3","4","5","6","7","8","9","10","11","12","13","14"],)"
                      R"("name":["name","name","name","name","name","name","name","name","name",)"
                      R"("name","name","name","name","no address"],)"
                      R"("address":["Weg 1, 12345 Ort, DE","Weg 1, 12345 Ort, DE",)"
                      R"("Weg 1, 12345 Ort, DE","Weg 1, 12345 Ort, DE","Weg 1, 12345 Ort, DE",)"
                      R"("Weg 1, 12345 Ort, DE","Weg 1, 12345 Ort, DE","Weg 1, 12345 Ort, DE",)"
                      R"("Weg 1, 12345 Ort, DE","Weg 1, 12345 Ort, DE","Weg 1, 12345 Ort, DE",)"
                      R"("Weg 1, 12345 Ort, DE","Weg 1, 12345 Ort, DE",""],)"
                      R"("coordinates":["error / error","DATA / data","","- / -",)"
                      R"("51.1656910 / 10.4515260","error / 7.5","51,5 / 7.5","91 / 7.5",)"
                      R"("51.5 / -180.5","5e1 / 7.5","nan / inf"," 51.5 / 7.5","+-51.5 / 7.5",)"
                      R"("51.5 / 7.5"]})");
    QTest::newRow("the limits and the fallback pair swapped are places")
        << Rows{row(u"1"_s, u"10.4515260"_s, u"51.1656910"_s), row(u"2"_s, u"-90"_s, u"180"_s),
                row(u"3"_s, u"0"_s, u"-0.0"_s)}
        << QList<bool>{}
        << QByteArray(R"({"number":["1","2","3"],"name":["name","name","name"],)"
                      R"("address":["Weg 1, 12345 Ort, DE","Weg 1, 12345 Ort, DE",)"
                      R"("Weg 1, 12345 Ort, DE"],"lat":[10.451526,-90,0],)"
                      R"("lng":[51.165691,180,-0],"look":[0,0,0]})")
        << noRows;
    QTest::newRow("rows that need a look, counted over the whole table")
        << Rows{row(u"1"_s, u"1"_s, u"1"_s), row(u"2"_s, u"error"_s, u"error"_s),
                row(u"3"_s, u"3"_s, u"3"_s), row(u"4"_s, u"4"_s, u"4"_s)}
        << QList<bool>{false, true, true}
        << QByteArray(R"({"number":["1","3","4"],"name":["name","name","name"],)"
                      R"("address":["Weg 1, 12345 Ort, DE","Weg 1, 12345 Ort, DE",)"
                      R"("Weg 1, 12345 Ort, DE"],"lat":[1,3,4],"lng":[1,3,4],"look":[0,1,0]})")
        << QByteArray(R"({"number":["2"],"name":["name"],"address":["Weg 1, 12345 Ort, DE"],)"
                      R"("coordinates":["error / error"]})");
}

void TestMapPage::rowsReachThePageAsData() {
    QFETCH(Rows, rows);
    QFETCH(QList<bool>, needsLook);
    QFETCH(QByteArray, placed);
    QFETCH(QByteArray, unplaced);

    const QByteArray page =
        MapPage::page(records(rows), std::vector<bool>(needsLook.begin(), needsLook.end()),
                      u"https://t.example/{z}/{x}/{y}.png?a=1&b=<"_s, StandInLibrary);

    // Nothing in the data can end its element, open a comment or end a line of script.
    const QByteArrayView data = dataBlock(page);
    QVERIFY(!data.isEmpty());
    for (const QByteArrayView forbidden : {"<"_ba, ">"_ba, "&"_ba, "\u2028"_ba, "\u2029"_ba})
        QVERIFY2(!data.contains(forbidden), forbidden.data());
    QJsonParseError error;
    const QJsonObject json = QJsonDocument::fromJson(data.toByteArray(), &error).object();
    QCOMPARE(error.error, QJsonParseError::NoError);
    QCOMPARE(json.value(u"tiles"_s).toString(), u"https://t.example/{z}/{x}/{y}.png?a=1&b=<"_s);
    QCOMPARE(json.value(u"placed"_s).toObject(), QJsonDocument::fromJson(placed).object());
    QCOMPARE(json.value(u"unplaced"_s).toObject(), QJsonDocument::fromJson(unplaced).object());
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
    QVERIFY(dataBlock(page).contains(R"(["\ud800"])"));
    QCOMPARE(page.count("</script>"), 3);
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

void TestMapPage::pageShowsInChromium() {
    const QString chromium = QStandardPaths::findExecutable(u"chromium"_s);
    if (chromium.isEmpty())
        QSKIP("chromium is not installed (scripts/install-deps --test installs it)");
    const MapPage::Library library =
        MapPage::Library::read(QString::fromUtf16(MapPage::Library::Folder));
    if (!library.missingFile.isEmpty())
        QSKIP("libjs-leaflet is not installed (scripts/install-deps installs it)");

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
    const QString tiles =
        u"http://"_s + TestHttpServer::unusedHostAndPort() + u"/{z}/{x}/{y}.png"_s;
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    QFile page(folder.filePath(u"map.html"_s));
    QVERIFY(page.open(QIODevice::WriteOnly));
    page.write(MapPage::page(records(rows), {false, true}, tiles, library));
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
    QVERIFY(browser.waitForFinished(90'000));
    const QString dom = QString::fromUtf8(browser.readAllStandardOutput());
    QVERIFY2(dom.contains(u"id=\"map\""_s), browser.readAllStandardError().constData());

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
    // The markup stayed text, and nothing ran.
    QVERIFY(dom.contains(u"&lt;img src=x onerror=\"document.body.dataset.ran=1\"&gt;"_s));
    QVERIFY(dom.contains(u"&lt;/script&gt;&lt;script&gt;document.body.dataset.ran=2"_s));
    QVERIFY(!dom.contains(u"data-ran"_s));
    QVERIFY(!dom.contains(u"<img src=\"x\""_s));
}

QTEST_GUILESS_MAIN(TestMapPage)
#include "tst_mappage.moc"
