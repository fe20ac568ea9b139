// The CSV reader against lists as spreadsheets and address books write them, the spreadsheet
// reader against the same list saved by a spreadsheet application, and the column choice.
#include "core/files/ColumnMapping.h"
#include "core/files/CsvListReader.h"
#include "core/files/CsvRecords.h"
#include "core/files/ImportRefusal.h"
#include "core/files/SpreadsheetListReader.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::Literals::StringLiterals;

namespace {

using Rows = QList<QStringList>;

// Beside the source tree; the environment may name another place (a worktree's build).
const QString Fixtures =
    qEnvironmentVariable("PLOTFINCH_SHARED_DIR", QStringLiteral(PLOTFINCH_SHARED_DIR)) +
    u"/fixtures"_s;

// Each row: its nine cells, then the region, then its carried cells.
Rows cellsOf(const AddressList &list) {
    // Each expected row is the nine cells of a record, then its region, then one cell per carried
    // header. The first of the nine reads 1, 2, … in the expected data, whatever the input holds.
    Rows rows;
    for (const AddressRecord &record : list.rows) {
        QStringList cells;
        for (int c = 0; c < AddressRecord::ColumnCount; ++c)
            cells.append(record.cellText(c));
        cells.append(record.region());
        // The count comes from the list's carried headers, not from the record. A short row
        // therefore still gives one cell per header; in the expected data those cells are empty
        // strings.
        for (qsizetype i = 0; i < list.carriedHeaders.size(); ++i)
            cells.append(record.carried(int(i)));
        rows.append(cells);
    }
    return rows;
}

QByteArray fileBytes(const QString &path) {
    QFile file(path);
    // A file that cannot be opened gives empty bytes. The checks that follow then fail on them
    // instead of the test stopping here.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Runs the read and returns the ImportRefusal it throws, or nullopt when it returns normally. Any
// other exception passes through to the test framework.
template <typename Read> std::optional<ImportRefusal> refusalOf(Read read) {
    try {
        read();
    } catch (const ImportRefusal &refusal) {
        return refusal;
    }
    return std::nullopt;
}

// The customer list of the spreadsheet fixtures as every form of it must read.
const QStringList CustomerCarried{u"Kundennr"_s, u"Umsatz"_s, u"Seit"_s};
// The same customers must come out of the xlsx, ods and both CSV forms. The rows cover a name with
// doubled quotes, a name with a comma, a street with a line break inside its field, and a
// formula-like name that must come back as its literal text. Cells that are empty in the list give
// empty strings.
const Rows CustomerRows{
    {u"1"_s,
     u"Bäckerei Müller & Söhne"_s,
     {},
     u"Hauptstraße 5"_s,
     u"01067"_s,
     u"Dresden"_s,
     u"DE"_s,
     {},
     {},
     {},
     u"1001"_s,
     u"1234.5"_s,
     u"2019-03-01"_s},
    {u"2"_s,
     u"\"Zum Löwen\" Gasthof"_s,
     {},
     u"Marienplatz 8"_s,
     u"80331"_s,
     u"München"_s,
     u"DE"_s,
     {},
     {},
     {},
     u"1002"_s,
     u"2469"_s,
     u"2021-12-24"_s},
    {u"3"_s,
     u"Atelier, Paris"_s,
     {},
     u"12 rue de Rivoli\nBâtiment B"_s,
     u"75004"_s,
     u"Paris"_s,
     u"FR"_s,
     {},
     {},
     {},
     u"1003"_s,
     {},
     {}},
    {u"4"_s,
     u"=SUM(1;2)"_s,
     {},
     u"1600 Pennsylvania Ave NW"_s,
     u"20500"_s,
     u"Washington"_s,
     u"US"_s,
     {},
     {},
     {},
     u"1004"_s,
     u"0.1"_s,
     {}},
};

} // namespace

class TestCsvListReader : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void givesTheRecordsOfCsvSpectrum();
    void readsLists_data();
    void readsLists();
    void readsInBlocksAsWhole();
    void refusesMalformedLists_data();
    void refusesMalformedLists();
    void everyFormOfTheCustomerListReadsAlike_data();
    void everyFormOfTheCustomerListReadsAlike();
    void spreadsheetSheetsAndHead();
    void choiceFromNames_data();
    void choiceFromNames();
    void choiceFromText();
};

void TestCsvListReader::givesTheRecordsOfCsvSpectrum() {
    const QDir folder(Fixtures + u"/csv-spectrum"_s);
    if (!folder.exists())
        QSKIP("the csv-spectrum fixtures are missing (../shared/fixtures/csv-spectrum)");
    const QStringList names =
        QDir(folder.filePath(u"csvs"_s)).entryList({u"*.csv"_s}, QDir::Files, QDir::Name);
    QVERIFY(!names.isEmpty());
    for (const QString &name : names) {
        const QByteArray csv = fileBytes(folder.filePath(u"csvs/"_s + name));
        const QJsonDocument json = QJsonDocument::fromJson(
            fileBytes(folder.filePath(u"json/"_s + QString(name).replace(u".csv"_s, u".json"_s))));
        // One file's records are a lone object instead of an array of them.
        const QJsonArray expected = json.isObject() ? QJsonArray{json.object()} : json.array();
        Rows records;
        // Each record arrives at the callback as a range of byte views, one per field. They are
        // decoded as UTF-8 here, so the collection is checked against the record splitter alone,
        // without column choice or encoding detection.
        CsvRecords(',').parse(csv.cbegin(), csv.cend(), true, [&records](auto fields) {
            QStringList cells;
            for (QByteArrayView field : fields)
                cells.append(QString::fromUtf8(field));
            records.append(cells);
        });
        QVERIFY2(!records.isEmpty(), qPrintable(name));
        // The first record is the header; the JSON objects are keyed by its names, so each field
        // is looked up by the header cell at the same position.
        const QStringList header = records.takeFirst();
        QCOMPARE(records.size(), expected.size());
        for (qsizetype r = 0; r < records.size(); ++r) {
            const QJsonObject object = expected[r].toObject();
            // Every record must be as wide as the header, so a field lost or split at a quote or
            // line break fails here before any value is compared.
            QCOMPARE(records[r].size(), header.size());
            for (qsizetype f = 0; f < header.size(); ++f) {
                // The collection's JSON for this file holds another phone number than its CSV.
                if (name == u"location_coordinates.csv"_s && f == 0)
                    continue;
                QString value = object.value(header[f]).toString();
                // A copy whose line ends were made LF has LF in its quoted fields too.
                if (!csv.contains('\r'))
                    value.replace(u"\r\n"_s, u"\n"_s);
                QCOMPARE(records[r][f], value);
            }
        }
    }
}

void TestCsvListReader::readsLists_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("mapping");
    QTest::addColumn<QStringList>("carried");
    QTest::addColumn<Rows>("rows");
    const QStringList none;
    // The leading bytes are a UTF-8 byte-order mark; they must not stick to "name", or no column
    // would be known. "Bob," ends in an empty city.
    QTest::newRow("quotes, CRLF, mark")
        << "\xEF\xBB\xBFname,city\r\n\"A, \"\"B\"\"\",Berlin\r\nBob,\r\n"_ba << QString() << none
        << Rows{{u"1"_s, u"A, \"B\""_s, {}, {}, {}, u"Berlin"_s, {}, {}, {}, {}},
                {u"2"_s, u"Bob"_s, {}, {}, {}, {}, {}, {}, {}, {}}};
    // The "sep=" line sets the separator. The blank line and the line of separators only give no
    // row. "Kundennr" matches no field and is carried. Bob's row is one cell short and still read.
    QTest::newRow("sep line, semicolons, empty lines")
        << "sep=;\nname;Kundennr;city\n\nAnna;7;Köln\n;;\nBob;8\n"_ba << QString()
        << QStringList{u"Kundennr"_s}
        << Rows{{u"1"_s, u"Anna"_s, {}, {}, {}, u"Köln"_s, {}, {}, {}, {}, u"7"_s},
                {u"2"_s, u"Bob"_s, {}, {}, {}, {}, {}, {}, {}, {}, u"8"_s}};
    // The header has two commas, but only inside quotes, and two semicolons outside them. The
    // semicolon is taken, and the quoted name becomes a carried header.
    QTest::newRow("semicolons counted outside quotes")
        << "\"a,b,c\";name;city\nx,y;Anna;Ulm\n"_ba << QString() << QStringList{u"a,b,c"_s}
        << Rows{{u"1"_s, u"Anna"_s, {}, {}, {}, u"Ulm"_s, {}, {}, {}, {}, u"x,y"_s}};
    // The fourth cell of A's row has no header and gets the name "Column 4" as a carried column.
    // B's missing cells, carried ones included, come out empty.
    QTest::newRow("long rows carried, short rows padded")
        << "name,city,Nr\nA,X,1,extra\nB\n"_ba << QString() << QStringList{u"Nr"_s, u"Column 4"_s}
        << Rows{{u"1"_s, u"A"_s, {}, {}, {}, u"X"_s, {}, {}, {}, {}, u"1"_s, u"extra"_s},
                {u"2"_s, u"B"_s, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}}};
    // Without a mark or sep line these bytes are not well-formed UTF-8, so they are read as
    // windows-1252. "Straße" maps to street and "Ort" to city; no header names a name, so that
    // cell stays empty.
    QTest::newRow("windows-1252 detected")
        << "Stra\xDF"
           "e;Ort\nK\xF6nigsweg 1;M\xFCnchen\n"_ba
        << QString() << none
        << Rows{{u"1"_s, {}, {}, u"Königsweg 1"_s, {}, u"München"_s, {}, {}, {}, {}}};
    // The choice names only zip and city, yet street is still joined from "Address 1" and "Address
    // 2" with a space, and State becomes the region. Fields left out of the choice keep the choice
    // made from the names. The empty "Address 2" leaves "Elm St" with no trailing space, and
    // "02134" keeps its leading zero.
    QTest::newRow("chosen columns, joined street, region")
        << "Address 1,Address 2,Postal,Town,State,Id\nMain St 1,Apt 2,10001,New York,NY,9\n"
           "Elm St,,02134,Boston,MA,\n"_ba
        << u"zip=Postal,city=Town"_s << QStringList{u"Id"_s}
        << Rows{{u"1"_s,
                 {},
                 {},
                 u"Main St 1 Apt 2"_s,
                 u"10001"_s,
                 u"New York"_s,
                 {},
                 {},
                 {},
                 u"NY"_s,
                 u"9"_s},
                {u"2"_s, {}, {}, u"Elm St"_s, u"02134"_s, u"Boston"_s, {}, {}, {}, u"MA"_s, {}}};
    // A quote that does not open a field is kept as an ordinary character; the description column
    // fills the second of the nine cells.
    QTest::newRow("a quote inside a field is text")
        << "name,description\n5\" pipe,a \"b\" c\n"_ba << QString() << none
        << Rows{{u"1"_s, u"5\" pipe"_s, u"a \"b\" c"_s, {}, {}, {}, {}, {}, {}, {}}};
}

void TestCsvListReader::readsLists() {
    QFETCH(QByteArray, bytes);
    QFETCH(QString, mapping);
    QFETCH(QStringList, carried);
    QFETCH(Rows, rows);
    // An empty mapping string leaves the column choice to the header names.
    const AddressList list = CsvListReader::read(bytes, {std::nullopt, mapping, 0});
    QCOMPARE(list.carriedHeaders, carried);
    QCOMPARE(cellsOf(list), rows);
}

void TestCsvListReader::readsInBlocksAsWhole() {
    // Quoted line breaks, doubled quotes and CR LF land on every position of the block ends.
    QByteArray bytes = "name,street,Nr\r\n"_ba;
    for (int i = 0; i < 40000; ++i)
        bytes += "\"N " + QByteArray::number(i) + "\",\"Weg \"\"" + QByteArray::number(i % 97) +
                 "\"\"\r\nHof\",K\xC3\xB6ln-" + QByteArray::number(i) + "\r\n";
    QTemporaryDir dir;
    const QString path = dir.filePath(u"list.csv"_s);
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    file.close();
    const AddressList whole = CsvListReader::read(bytes, {});
    // The file is read in blocks and must give exactly the records of the in-memory read of the
    // same bytes.
    const AddressList read = CsvListReader::readFile(path, {});
    QCOMPARE(read.rows.size(), size_t(40000));
    QVERIFY(read.rows == whole.rows);
    // The last record has i = 39999, and 39999 % 97 = 35. The CR LF inside the quoted field is
    // kept as written.
    QCOMPARE(read.rows[39999].cell(AddressRecord::Street), u"Weg \"35\"\r\nHof"_s);
    QCOMPARE(read.rows[39999].carried(0), u"Köln-39999"_s);

    // The mapping step's preview from the start of the file, cut inside a quoted field.
    const CsvListReader::Head head = CsvListReader::head(bytes.first(1000), {}, 3, false);
    QCOMPARE(head.headers, (QStringList{u"name"_s, u"street"_s, u"Nr"_s}));
    QCOMPARE(head.rows.size(), 3);
    QCOMPARE(head.rows[2][1], u"Weg \"2\"\r\nHof"_s);
    QCOMPARE(head.encoding, TextEncoding::Utf8);
}

void TestCsvListReader::refusesMalformedLists_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("mapping");
    QTest::addColumn<int>("kind");
    QTest::addColumn<qint64>("line");
    QTest::newRow("quote never ends") << "name,city\nA,B\n\"C,\nD\nE\n"_ba << QString()
                                      << int(ImportRefusal::Kind::UnterminatedQuote) << qint64(3);
    QTest::newRow("no known column")
        << "a,b\n1,2\n"_ba << QString() << int(ImportRefusal::Kind::NoKnownColumn) << qint64(0);
    QTest::newRow("empty") << QByteArray() << QString() << int(ImportRefusal::Kind::NoKnownColumn)
                           << qint64(0);
    QTest::newRow("choice names no column")
        << "a,b\n1,2\n"_ba << u"city=c"_s << int(ImportRefusal::Kind::BadColumnChoice) << qint64(0);
    // "c" is not a header, and "town" is not one of the field names the mapping text uses (name,
    // description, street, zip, city, country, latitude, longitude, region).
    QTest::newRow("choice names no target")
        << "a,b\n1,2\n"_ba << u"town=a"_s << int(ImportRefusal::Kind::BadColumnChoice) << qint64(0);
}

void TestCsvListReader::refusesMalformedLists() {
    QFETCH(QByteArray, bytes);
    QFETCH(QString, mapping);
    QFETCH(int, kind);
    QFETCH(qint64, line);
    const std::optional<ImportRefusal> refusal = refusalOf([&] {
        CsvListReader::read(bytes, {std::nullopt, mapping, 0});
    });
    QVERIFY(refusal);
    QCOMPARE(int(refusal->kind()), kind);
    QCOMPARE(refusal->line(), line);
    // Each refusal must also carry a message text, not just its kind and line.
    QVERIFY(!refusal->text().isEmpty());
}

void TestCsvListReader::everyFormOfTheCustomerListReadsAlike_data() {
    QTest::addColumn<QString>("file");
    QTest::newRow("xlsx") << u"addresses.xlsx"_s;
    QTest::newRow("ods") << u"addresses.ods"_s;
    QTest::newRow("comma, UTF-8") << u"addresses-comma-utf8.csv"_s;
    QTest::newRow("semicolon, windows-1252") << u"addresses-semicolon-windows-1252.csv"_s;
}

void TestCsvListReader::everyFormOfTheCustomerListReadsAlike() {
    QFETCH(QString, file);
    const QString path = Fixtures + u"/spreadsheets/"_s + file;
    if (!QFile::exists(path))
        QSKIP("the spreadsheet fixtures are missing (../shared/fixtures/spreadsheets)");
    // Whichever reader claims the file is used, so the xlsx and ods forms go through the
    // spreadsheet reader and the CSV forms through the CSV reader.
    const AddressList list = SpreadsheetListReader::handles(path)
                                 ? SpreadsheetListReader::read(path, {}, {})
                                 : CsvListReader::readFile(path, {});
    QCOMPARE(list.carriedHeaders, CustomerCarried);
    QCOMPARE(cellsOf(list), CustomerRows);
}

void TestCsvListReader::spreadsheetSheetsAndHead() {
    const QString path = Fixtures + u"/spreadsheets/addresses.xlsx"_s;
    if (!QFile::exists(path))
        QSKIP("the spreadsheet fixtures are missing (../shared/fixtures/spreadsheets)");
    QCOMPARE(SpreadsheetListReader::sheets(path), (QStringList{u"Kunden"_s, u"Notizen"_s}));
    // With no sheet named, the preview takes the first sheet. Its eight headers are the five
    // mapped customer columns plus the three carried ones.
    const SpreadsheetListReader::Head head = SpreadsheetListReader::head(path, {}, 2);
    QCOMPARE(head.sheet, u"Kunden"_s);
    QCOMPARE(head.headers.size(), 8);
    QCOMPARE(head.rows.size(), 2);
    // The preview rows hold raw cells in the sheet's column order, not the nine-cell record
    // layout; here the fourth cell of the second row is that customer's zip.
    QCOMPARE(head.rows[1][3], u"80331"_s);
    // The second sheet is a note, no list; a file that is no spreadsheet cannot be opened.
    std::optional<ImportRefusal> refusal =
        refusalOf([&] { SpreadsheetListReader::read(path, u"Notizen"_s, {}); });
    QVERIFY(refusal);
    QCOMPARE(refusal->kind(), ImportRefusal::Kind::NoHeaderRow);
    QTemporaryDir dir;
    for (const QString &name : {u"broken.xlsx"_s, u"broken.ods"_s}) {
        QFile broken(dir.filePath(name));
        QVERIFY(broken.open(QIODevice::WriteOnly));
        // The bytes begin like a zip archive, so the file passes a first look, but the content is
        // no spreadsheet. Both formats must refuse it as unreadable rather than as a list without
        // a header.
        broken.write("PK\x03\x04 this is no spreadsheet");
        broken.close();
        refusal = refusalOf([&] { SpreadsheetListReader::read(broken.fileName(), {}, {}); });
        QVERIFY(refusal);
        QCOMPARE(refusal->kind(), ImportRefusal::Kind::Unreadable);
    }
}

void TestCsvListReader::choiceFromNames_data() {
    QTest::addColumn<QStringList>("headers");
    QTest::addColumn<QString>("text");
    // Headers that equal a field name are matched regardless of case ("CITY"), and "#" matches
    // nothing. The text always lists all nine fields in a fixed order, with empty right sides for
    // the unmatched.
    QTest::newRow("own names") << QStringList{u"#"_s, u"name"_s, u"CITY"_s, u"zip"_s}
                               << u"name=name,description=,street=,zip=zip,city=CITY,country=,"
                                  "latitude=,longitude=,region="_s;
    // Common names map to fields, and two street parts are joined in the text with "+".
    QTest::newRow("common names, joined street, region")
        << QStringList{u"Address 1"_s, u"Address 2"_s, u"Postal"_s, u"Town"_s, u"State"_s}
        << u"name=,description=,street=Address 1+Address 2,zip=Postal,city=Town,country=,"
           "latitude=,longitude=,region=State"_s;
    QTest::newRow("German, house number")
        << QStringList{u"Straße"_s, u"Hausnummer"_s, u"PLZ"_s, u"Ort"_s, u"Bundesland"_s}
        << u"name=,description=,street=Straße+Hausnummer,zip=PLZ,city=Ort,country=,latitude=,"
           "longitude=,region=Bundesland"_s;
    // A header that equals the field name wins over "Ort", which would otherwise be taken for
    // city.
    QTest::newRow("own name beats common") << QStringList{u"city"_s, u"Ort"_s}
                                           << u"name=,description=,street=,zip=,city=city,"
                                              "country=,latitude=,longitude=,region="_s;
}

void TestCsvListReader::choiceFromNames() {
    QFETCH(QStringList, headers);
    QFETCH(QString, text);
    const ColumnMapping mapping = ColumnMapping::fromNames(headers);
    QCOMPARE(mapping.toText(headers), text);
    QString error;
    // The text written from a mapping must read back into the same mapping for the same headers.
    QCOMPARE(ColumnMapping::fromText(text, headers, &error), mapping);
}

void TestCsvListReader::choiceFromText() {
    const QStringList headers{u"Town"_s, u"A"_s, u"B"_s, u"Ort"_s};
    QString error;
    const std::optional<ColumnMapping> mapping =
        ColumnMapping::fromText(u"street=a+b, zip=,city=Ort"_s, headers, &error);
    QVERIFY2(mapping, qPrintable(error));
    QCOMPARE(mapping->fields(AddressRecord::Street), (QList<int>{1, 2}));
    QCOMPARE(mapping->fields(AddressRecord::City), (QList<int>{3})); // taken from "Town"
    // Of the four columns, A, B and Ort are used, so Town at index 0 is the only carried one; the
    // argument 4 equals the header count.
    QCOMPARE(mapping->carriedFields(4), (std::vector<int>{0}));
    // Joining two columns into city is refused, as is a term without "=".
    QVERIFY(!ColumnMapping::fromText(u"city=A+B"_s, headers, &error));
    QVERIFY(!ColumnMapping::fromText(u"city"_s, headers, &error));
}

QTEST_GUILESS_MAIN(TestCsvListReader)
#include "tst_csvlistreader.moc"
