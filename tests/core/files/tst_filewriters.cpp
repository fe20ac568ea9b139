/*
 * Checks the tab-separated table writer and the KML writer by building AddressRecords from plain
 * lists of cells with record(), passing them to each writer's static text(), and comparing the
 * bytes with expected text assembled from TabHeader, KmlStart, KmlEnd and placemark(). Round-trip
 * tests feed the table back through AddressListReader::read and compare rows with cellsOf(), which
 * skips the number column. Each slot ending in _data supplies rows that the slot of the same name
 * reads with QFETCH. The schema check runs xmllint on a temporary file and skips when either the
 * tool or the schema is missing.
 */
#include "core/files/AddressListReader.h"
#include "core/files/KmlWriter.h"
#include "core/files/PlacemarkTableWriter.h"

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::Literals::StringLiterals;

namespace {

// Nine field names joined by TABs, so every line of a table has eight TABs; the test that keeps
// each row on one line counts 3 * 8 of them over the header and two rows.
const QByteArray TabHeader =
    "#\tname\tdescription\tstreet\tzip\tcity\tcountry\tlatitude\tlongitude\n"_ba;
// The prologue that every expected KML document starts with; together with KmlEnd it holds five
// line ends, which kmlEmptyTable checks.
const QByteArray KmlStart = "<?xml version='1.0' encoding='UTF-8'?>\n"
                            "<kml xmlns='http://www.opengis.net/kml/2.2'>\n"
                            "<Document>\n"_ba;
const QByteArray KmlEnd = "</Document>\n</kml>\n"_ba;

// Cell c of the list goes to column c, starting with the record number column; columns past the
// end of the list keep what a default AddressRecord holds, so short lists stand for rows with
// empty trailing cells.
AddressRecord record(const QStringList &cells) {
    AddressRecord r;
    for (int c = 0; c < cells.size(); ++c)
        r.setCell(c, cells[c]);
    return r;
}

// The row of the KML example: A & B, Office, Main St 1, 12345, Town, DE, 51.5, 7.5.
QStringList exampleCells() {
    return {u"1"_s,    u"A & B"_s, u"Office"_s, u"Main St 1"_s, u"12345"_s,
            u"Town"_s, u"DE"_s,    u"51.5"_s,   u"7.5"_s};
}

// A placemark; without `coordinates` one without a Point, as a row without a place gets.
QByteArray placemark(const QByteArray &name, const QByteArray &description,
                     const QByteArray &coordinates = {}) {
    // The test is isNull, not isEmpty: only the default argument gives a placemark without a
    // Point, while any literal passed in, even "", gives one.
    const QByteArray point =
        coordinates.isNull() ? QByteArray()
                             : "<Point><coordinates>" + coordinates + "</coordinates></Point>\n";
    return "<Placemark>\n<name>" + name + "</name>\n<description>" + description +
           "</description>\n" + point + "</Placemark>\n";
}

// Starting at a column such as AddressRecord::Name leaves out the record number, so rows the
// reader renumbers still compare equal to the rows that were written.
QList<QStringList> cellsOf(const std::vector<AddressRecord> &rows, int firstColumn) {
    QList<QStringList> result;
    for (const AddressRecord &r : rows) {
        QStringList cells;
        for (int c = firstColumn; c < AddressRecord::ColumnCount; ++c)
            cells.append(r.cellText(c));
        result.append(cells);
    }
    return result;
}

} // namespace

class TestFileWriters : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void placemarkTable_data();
    void placemarkTable();
    void placemarkTableReadsBack();
    void placemarkTableKeepsEachRowOnOneLine();
    void kmlExample();
    void kmlEmptyTable();
    void kmlRowFilter_data();
    void kmlRowFilter();
    void kmlEscapes_data();
    void kmlEscapes();
    void kmlValidatesAgainstSchema();
    void leadingZeroZipSurvivesEveryPath();
};

void TestFileWriters::placemarkTable_data() {
    QTest::addColumn<QList<QStringList>>("rows");
    QTest::addColumn<QByteArray>("expected");

    // With no rows only the header line is written.
    QTest::newRow("empty table: header only") << QList<QStringList>{} << TabHeader;
    // A row given only two cells still gets nine fields, seven of them empty. The ampersand stays
    // as typed, because only KML escapes it.
    QTest::newRow("row 4 with A & B and seven empty cells")
        << QList<QStringList>{{u"4"_s, u"A & B"_s}} << TabHeader + "4\tA & B\t\t\t\t\t\t\t\n";
    // Rows keep their given order and their numbers 1, 7, 3 without renumbering. The markers
    // error, data and - pass through as text, the zip 0815 keeps its zero, and the non-ASCII city
    // is written as UTF-8.
    QTest::newRow("table order and record numbers as they are, markers unchanged")
        << QList<QStringList>{exampleCells(),
                              {u"7"_s,
                               u"\"Q\", x"_s,
                               {},
                               {},
                               u"0815"_s,
                               u"Köln"_s,
                               {},
                               u"error"_s,
                               u"data"_s},
                              {u"3"_s, u"<C>"_s, {}, {}, {}, {}, u"DE"_s, u"-"_s, u"-"_s}}
        << TabHeader + "1\tA & B\tOffice\tMain St 1\t12345\tTown\tDE\t51.5\t7.5\n" +
               "7\t\"Q\", x\t\t\t0815\tK\xC3\xB6ln\t\terror\tdata\n" + "3\t<C>\t\t\t\t\tDE\t-\t-\n";
    // The two unpaired surrogate halves each become the UTF-8 bytes of U+FFFD, while the valid
    // pair between them becomes its four UTF-8 bytes.
    QTest::newRow("lone surrogates as U+FFFD, pairs as they are")
        << QList<QStringList>{{u"5"_s, u"x"_s + QChar(0xD800) + u"\U0001F3E0"_s + QChar(0xDC00)}}
        << TabHeader + "5\tx\xEF\xBF\xBD\xF0\x9F\x8F\xA0\xEF\xBF\xBD\t\t\t\t\t\t\t\n";
}

void TestFileWriters::placemarkTable() {
    QFETCH(QList<QStringList>, rows);
    QFETCH(QByteArray, expected);
    std::vector<AddressRecord> records;
    for (const QStringList &cells : rows)
        records.push_back(record(cells));
    // The whole text is compared byte for byte, header included.
    QCOMPARE(PlacemarkTableWriter::text(records), expected);
}

void TestFileWriters::placemarkTableReadsBack() {
    // Many rows, so that the text leaves the writer in several blocks; numbers out of order as
    // after a sort and a removal.
    std::vector<AddressRecord> rows;
    // Numbers run 30000, 29998, … down to -29998. Every third row has an empty description, every
    // fifth an "error" latitude and every seventh an empty longitude, and zips carry a leading
    // zero.
    for (int i = 0; i < 30000; ++i) {
        rows.push_back(record({QString::number(30000 - 2 * i), u"Näme %1 \"q\""_s.arg(i),
                               i % 3 ? u"d, e"_s : QString(), u"Straße %1"_s.arg(i),
                               u"0%1"_s.arg(i % 9999), u"City"_s, u"DE"_s,
                               i % 5 ? u"51.%1"_s.arg(i) : u"error"_s, i % 7 ? u"-"_s : u""_s}));
    }
    // The writer's output is UTF-8, so it is read back as UTF-8.
    const std::vector<AddressRecord> readBack =
        AddressListReader::read(PlacemarkTableWriter::text(rows), TextEncoding::Utf8);

    QCOMPARE(cellsOf(readBack, AddressRecord::Name), cellsOf(rows, AddressRecord::Name));
    // The reader numbers rows 1, 2, 3, … in file order and does not take the written numbers.
    for (size_t i = 0; i < readBack.size(); ++i)
        QCOMPARE(readBack[i].cell(AddressRecord::Number), QString::number(i + 1));
}

// A reply may put a TAB or a line end into a coordinate cell; the file still has one line of nine
// fields a row, each such character written as a blank.
void TestFileWriters::placemarkTableKeepsEachRowOnOneLine() {
    // TABs, CRs and LFs sit in coordinate, name, description and street cells, alone or in pairs
    // such as "\r\n".
    const std::vector<AddressRecord> rows{
        record({u"1"_s, u"A"_s, {}, {}, {}, u"Town"_s, {}, u"51.5\t\n"_s, u"7.5"_s}),
        record({u"2"_s, u"B\r\nC"_s, u"x\ty"_s, u"\r"_s, {}, {}, {}, u"\n51.6"_s, u"\t"_s})};
    const QByteArray table = PlacemarkTableWriter::text(rows);
    // One header line plus two rows gives three line ends, so no cell added a line of its own.
    QCOMPARE(table.count('\n'), 3);
    QCOMPARE(table.count('\t'), 3 * 8);
    QVERIFY(!table.contains('\r'));

    // Each TAB, CR or LF comes back as one blank: "B\r\nC" becomes "B  C" and "\n51.6" becomes "
    // 51.6", so cell lengths stay the same.
    const QList<QStringList> expected{
        {u"A"_s, {}, {}, {}, u"Town"_s, {}, u"51.5  "_s, u"7.5"_s},
        {u"B  C"_s, u"x y"_s, u" "_s, {}, {}, {}, u" 51.6"_s, u" "_s}};
    QCOMPARE(cellsOf(AddressListReader::read(table, TextEncoding::Utf8), AddressRecord::Name),
             expected);
}

void TestFileWriters::kmlExample() {
    // The number column is not written. The description joins description, street, zip and city,
    // and country as "Office, Main St 1 12345, Town, DE", and coordinates are given longitude
    // first: latitude 51.5 and longitude 7.5 give "7.5,51.5".
    QCOMPARE(KmlWriter::text({record(exampleCells())}),
             KmlStart + placemark("A &amp; B", "Office, Main St 1 12345, Town, DE", "7.5,51.5") +
                 KmlEnd);
}

void TestFileWriters::kmlEmptyTable() {
    // With no rows the document is only the prologue and the closing tags.
    const QByteArray document = KmlWriter::text({});
    QCOMPARE(document, KmlStart + KmlEnd);
    QCOMPARE(document.count('\n'), 5);
}

void TestFileWriters::kmlRowFilter_data() {
    QTest::addColumn<QStringList>("cells");
    QTest::addColumn<QByteArray>("expected"); // the placemark, or empty when the row is left out

    // Replaces cells of the example row by column index: 2 description, 3 street, 4 zip, 5 city, 6
    // country, 7 latitude, 8 longitude.
    const auto withCells = [](std::initializer_list<std::pair<int, QString>> changes) {
        QStringList cells = exampleCells();
        for (const auto &[column, text] : changes)
            cells[column] = text;
        return cells;
    };
    const QByteArray description = "Office, Main St 1 12345, Town, DE";
    // Only this pair in this order leaves the row out. Swapped, the same numbers pass and are
    // written as longitude,latitude, that is "51.1656910,10.4515260".
    QTest::newRow("fallback point left out")
        << withCells({{7, u"51.1656910"_s}, {8, u"10.4515260"_s}}) << QByteArray();
    QTest::newRow("fallback point swapped written")
        << withCells({{7, u"10.4515260"_s}, {8, u"51.1656910"_s}})
        << placemark("A &amp; B", description, "51.1656910,10.4515260");
    // The marker "error" is matched regardless of case. When both coordinates hold a marker the
    // row is left out, and when only one does the row is kept without a Point.
    QTest::newRow("error in both left out")
        << withCells({{7, u"error"_s}, {8, u"ERROR"_s}}) << QByteArray();
    QTest::newRow("error in one written without a point")
        << withCells({{7, u"error"_s}, {8, u"7.5"_s}}) << placemark("A &amp; B", description);
    QTest::newRow("dash in both left out") << withCells({{7, u"-"_s}, {8, u"-"_s}}) << QByteArray();
    QTest::newRow("dash in one written without a point")
        << withCells({{7, u"-"_s}}) << placemark("A &amp; B", description);
    // Unlike error and dash, data in both cells keeps the row, without a Point, just as two empty
    // cells do.
    QTest::newRow("data marker written without a point")
        << withCells({{7, u"data"_s}, {8, u"data"_s}}) << placemark("A &amp; B", description);
    QTest::newRow("never fetched written without a point")
        << withCells({{7, {}}, {8, {}}}) << placemark("A &amp; B", description);
    // 90.5 lies outside the latitude range, and "51,5" is no number to the writer, so either row
    // keeps its placemark without a Point.
    QTest::newRow("latitude out of range written without a point")
        << withCells({{7, u"90.5"_s}}) << placemark("A &amp; B", description);
    QTest::newRow("comma decimal written without a point")
        << withCells({{7, u"51,5"_s}}) << placemark("A &amp; B", description);
    // The bounds -90 and +180 are accepted, and the text is copied as typed, including the plus
    // sign and the trailing zeros.
    QTest::newRow("signs and bounds kept as typed")
        << withCells({{7, u"-90"_s}, {8, u"+180.000"_s}})
        << placemark("A &amp; B", description, "+180.000,-90");
    // Without street, zip, city and country the row is dropped, even though its description and
    // its coordinates are there.
    QTest::newRow("no street, zip, city or country left out")
        << withCells({{3, {}}, {4, {}}, {5, {}}, {6, {}}}) << QByteArray();
    // Traced: "" + ", " + "" + " " + "" + ", " + "" + ", " + "DE" gives ",  , , DE"; the joiners
    // are written even around empty cells.
    QTest::newRow("country alone is enough") << withCells({{2, {}}, {3, {}}, {4, {}}, {5, {}}})
                                             << placemark("A &amp; B", ",  , , DE", "7.5,51.5");
    QTest::newRow("empty description begins with a comma")
        << withCells({{2, {}}})
        << placemark("A &amp; B", ", Main St 1 12345, Town, DE", "7.5,51.5");
}

void TestFileWriters::kmlRowFilter() {
    QFETCH(QStringList, cells);
    QFETCH(QByteArray, expected);
    // A row that is left out has an empty expected value, so the document is then only KmlStart +
    // KmlEnd.
    QCOMPARE(KmlWriter::text({record(cells)}), KmlStart + expected + KmlEnd);
}

void TestFileWriters::kmlEscapes_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("escaped");

    // Only <, > and & are escaped; quotes and apostrophes stay as they are in element text.
    QTest::newRow("markup characters") << u"<a> & \"b\" 'c'"_s << "&lt;a&gt; &amp; \"b\" 'c'"_ba;
    QTest::newRow("references are escaped again") << u"&amp;"_s << "&amp;amp;"_ba;
    // Controls below 0x20 other than TAB are dropped, while 0x7F is kept.
    QTest::newRow("controls dropped, TAB kept")
        << u"a\u0001b\u0008\tc\u001F\u007F"_s << "ab\tc\x7F"_ba;
    // The non-characters U+FFFE and U+FFFF and both unpaired surrogate halves are dropped, leaving
    // only the letters.
    QTest::newRow("non-characters and lone surrogates dropped")
        << u"x\uFFFEy\uFFFF"_s + QChar(0xD800) + u"z"_s + QChar(0xDC00) << "xyz"_ba;
    // U+FFFD itself is kept, so the writer does not drop replacement characters it finds in the
    // input.
    QTest::newRow("other characters kept")
        << u"Köln \U0001F3E0 \uFFFD"_s << "K\xC3\xB6ln \xF0\x9F\x8F\xA0 \xEF\xBF\xBD"_ba;
}

void TestFileWriters::kmlEscapes() {
    QFETCH(QString, text);
    QFETCH(QByteArray, escaped);
    // Every cell that reaches the document (coordinates that are no numbers leave out the Point).
    QStringList cells;
    // Each cell gets its column index appended, so the expected text shows which cell landed
    // where; cell 0 is never written, and cells 7 and 8 are not numbers, so no Point is written.
    for (int c = 0; c < AddressRecord::ColumnCount; ++c)
        cells.append(text + QString::number(c));
    QCOMPARE(KmlWriter::text({record(cells)}),
             KmlStart +
                 placemark(escaped + "1", escaped + "2, " + escaped + "3 " + escaped + "4, " +
                                              escaped + "5, " + escaped + "6") +
                 KmlEnd);
}

void TestFileWriters::kmlValidatesAgainstSchema() {
    // The test is skipped rather than failed when the schema or xmllint is absent.
    const QString schema = QStringLiteral(PLOTFINCH_SHARED_DIR) + u"/kml-schema/ogckml22.xsd"_s;
    if (!QFile::exists(schema))
        QSKIP("the KML schema is not next to the source tree");
    const QString xmllint = QStandardPaths::findExecutable(u"xmllint"_s);
    if (xmllint.isEmpty())
        QSKIP("xmllint is not installed (libxml2-utils)");

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // Every call overwrites the same file. A short write counts as failure, and the document is
    // accepted only on a normal exit with code 0; a timeout in waitForFinished also gives false.
    const auto validates = [&](const QByteArray &document) {
        const QString path = dir.filePath(u"placemarks.kml"_s);
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(document) != document.size())
            return false;
        file.close();
        QProcess lint;
        // --nonet keeps xmllint from fetching anything over the network, and --noout suppresses
        // the echo of the document.
        lint.start(xmllint, {u"--noout"_s, u"--nonet"_s, u"--schema"_s, schema, path});
        return lint.waitForFinished() && lint.exitStatus() == QProcess::NormalExit &&
               lint.exitCode() == 0;
    };

    // The rows mix markup, "]]>", controls, a non-character with an unpaired surrogate,
    // non-numeric coordinates, a country-only row, one error marker and data markers, so every
    // filter and escape takes part in one document.
    std::vector<AddressRecord> rows{
        record(exampleCells()),
        record({u"2"_s, u"<b>Bold</b> & \"co\""_s, u"a < b > c"_s, u"St\u0001r\u0008"_s, u"0123"_s,
                u"]]>"_s, u"D\uFFFEE"_s + QChar(0xD800), u"<1>"_s, u"&2"_s}),
        record({u"3"_s, {}, {}, {}, {}, {}, u"DE"_s}),
        record({u"4"_s, u"half"_s, {}, {}, {}, u"Town"_s, {}, u"error"_s, u"7.5"_s}),
        record({u"5"_s, u"no data"_s, {}, {}, {}, u"Town"_s, {}, u"data"_s, u"data"_s}),
    };
    QVERIFY(validates(KmlWriter::text(rows)));
    // The check itself catches a name that is not escaped.
    QVERIFY(!validates(KmlStart + placemark("A < B", "x", "1,2") + KmlEnd));
}

void TestFileWriters::leadingZeroZipSurvivesEveryPath() {
    const std::vector<AddressRecord> imported =
        AddressListReader::read("name\tzip\tcity\nA\t01067\tDresden\n"_ba, TextEncoding::Utf8);
    QCOMPARE(imported.at(0).cell(AddressRecord::Zip), u"01067"_s);

    const QByteArray table = PlacemarkTableWriter::text(imported);
    // An empty number column comes first, then name, empty description, empty street, zip and
    // city.
    QVERIFY(table.contains("\tA\t\t\t01067\tDresden\t"));
    // The table holds only ASCII here, so reading it as Windows Latin-1 gives the same zip.
    QCOMPARE(
        AddressListReader::read(table, TextEncoding::WindowsLatin1).at(0).cell(AddressRecord::Zip),
        u"01067"_s);
    // Traced: "" + ", " + "" + " " + "01067" + ", " + "Dresden" + ", " + "" gives ",  01067,
    // Dresden, ". The row has no coordinates, so it is written without a Point.
    QVERIFY(KmlWriter::text(imported).contains("<description>,  01067, Dresden, </description>"));
}

// Runs every private slot in declaration order without a GUI application. The moc include that
// follows is needed because the Q_OBJECT class is declared in this .cpp file.
QTEST_GUILESS_MAIN(TestFileWriters)
#include "tst_filewriters.moc"
