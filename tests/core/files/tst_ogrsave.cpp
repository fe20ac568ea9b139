/*
 * Exercises OgrSave on every ExportFormat, together with format lookup by path or name and the
 * geocoding status attributes from OutcomeAttributes. Each test saves into a QTemporaryDir, then
 * reads the result back through GDAL's C API in readBack() as Feature values, or checks raw bytes
 * with contentOf(); XML outputs are also run through xmllint. exportTable() supplies three rows,
 * each with a region, two of them with a carried cell, and a found outcome only for the first.
 * Further tests show that a failed or cancelled save leaves an existing file untouched.
 */
#include "core/files/ExportFormat.h"
#include "core/files/OgrSave.h"
#include "core/files/OutcomeAttributes.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <cpl_conv.h>
#include <gdal.h>
#include <ogr_api.h>

#include <map>
#include <optional>

using namespace Qt::Literals::StringLiterals;

namespace {

// A feature as GDAL reads it back: its attributes by name and its point, if it has one.
struct Feature {
    // Keyed by field name; a field that is unset or null is stored as an empty string.
    std::map<QString, QString> attributes;
    // Empty when the feature has no geometry or an empty one.
    std::optional<QPointF> point;

    // The attribute, found also under the name a Shapefile cuts to ten characters, or that
    // GPX's reader gives the waypoint's extensions.
    QString value(const QString &name) const {
        // Tries the exact name, then its first ten characters, then "ogr_" plus the name, each
        // case-insensitively over every field. For example, "geocode_matched_address" is also
        // found as "geocode_ma".
        for (const QString &candidate : {name, name.left(10), u"ogr_"_s + name}) {
            for (const auto &[key, text] : attributes)
                if (key.compare(candidate, Qt::CaseInsensitive) == 0)
                    return text;
        }
        // A marker instead of an empty string, so a missing field can never pass a check that
        // expects an empty value, such as the empty carried cell of the third row.
        return u"<missing %1>"_s.arg(name);
    }
};

std::vector<Feature> readBack(const QString &path) {
    GDALAllRegister();
    // Spreadsheet rows of text only: the first row is still the header, every cell text.
    for (const char *option : {"OGR_XLSX_HEADERS", "OGR_ODS_HEADERS"})
        CPLSetConfigOption(option, "FORCE");
    // Reading every spreadsheet cell as a string keeps "01067" with its leading zero and "-12.5"
    // in its typed form.
    for (const char *option : {"OGR_XLSX_FIELD_TYPES", "OGR_ODS_FIELD_TYPES"})
        CPLSetConfigOption(option, "STRING");
    std::vector<Feature> features;
    // An open failure returns no features, which the size checks in the tests then catch.
    GDALDatasetH dataset =
        GDALOpenEx(QFile::encodeName(path).constData(), GDAL_OF_VECTOR, nullptr, nullptr, nullptr);
    if (!dataset)
        return features;
    // Only the first layer is read.
    OGRLayerH layer = GDALDatasetGetLayer(dataset, 0);
    OGRFeatureDefnH definition = OGR_L_GetLayerDefn(layer);
    OGR_L_ResetReading(layer);
    // Each feature returned is owned by the caller and is destroyed after it has been copied; a
    // null return ends the loop.
    while (OGRFeatureH feature = OGR_L_GetNextFeature(layer)) {
        Feature read;
        for (int field = 0; field < OGR_FD_GetFieldCount(definition); ++field) {
            const QString name =
                QString::fromUtf8(OGR_Fld_GetNameRef(OGR_FD_GetFieldDefn(definition, field)));
            read.attributes[name] = OGR_F_IsFieldSetAndNotNull(feature, field)
                                        ? QString::fromUtf8(OGR_F_GetFieldAsString(feature, field))
                                        : QString();
        }
        // X is taken as longitude and Y as latitude, as the tests compare x with 13.74 and y with
        // 51.05.
        if (OGRGeometryH geometry = OGR_F_GetGeometryRef(feature);
            geometry && !OGR_G_IsEmpty(geometry))
            read.point = QPointF(OGR_G_GetX(geometry, 0), OGR_G_GetY(geometry, 0));
        features.push_back(std::move(read));
        OGR_F_Destroy(feature);
    }
    GDALClose(dataset);
    return features;
}

QByteArray contentOf(const QString &path) {
    QFile file(path);
    // A file that cannot be opened gives empty bytes.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

GeocodingOutcome found() {
    // A Found outcome whose status, location type, matched address and answer time
    // everyFormatReadsBack expects back in the geocode_* attributes.
    GeocodingOutcome outcome;
    outcome.kind = GeocodingOutcome::Kind::Found;
    outcome.status = u"OK"_s;
    outcome.locationType = u"ROOFTOP"_s;
    outcome.formattedAddress = u"Hauptstraße 5, 01067 Dresden"_s;
    outcome.answeredAt = QDateTime(QDate(2026, 5, 4), QTime(3, 2, 1), Qt::UTC);
    return outcome;
}

// Three rows: one placed and geocoded, one never fetched, one with "error" in one cell.
const std::vector<AddressRecord> Rows{
    {u"1"_s, u"Bäckerei Ü & <Söhne>"_s, u"Laden"_s, u"Hauptstraße 5"_s, u"01067"_s, u"Dresden"_s,
     u"DE"_s, u"51.05"_s, u"13.74"_s},
    {u"2"_s, u"Nie gefragt"_s, {}, u"Weg 1"_s, u"00123"_s, u"Ort"_s, u"DE"_s},
    {u"3"_s, u"Halb"_s, {}, u"Gasse 2"_s, u"12345"_s, u"Wien"_s, u"AT"_s, u"error"_s, u"7.5"_s},
};

// The rows with a region and a carried cell each; the last row lacks its carried cell.
const std::vector<AddressRecord> &rowsWithExtras() {
    // Built once on first use; a region goes on every row and the carried cells "007-0" and
    // "007-1" go only on the first two rows.
    static const std::vector<AddressRecord> rows = [] {
        std::vector<AddressRecord> rows = Rows;
        for (std::size_t i = 0; i < rows.size(); ++i) {
            rows[i].setRegion(u"Sachsen"_s);
            if (i + 1 < rows.size())
                rows[i].setCarriedCells({u"007-"_s + QString::number(i)});
        }
        return rows;
    }();
    return rows;
}

ExportTable exportTable() {
    // Static, so the pointer that the lookup returns stays valid after exportTable returns.
    static const GeocodingOutcome outcome = found();
    // One carried column named "Kundennummer"; the lookup gives the outcome for row 0 and nullptr
    // for every other row.
    return {rowsWithExtras(), {u"Kundennummer"_s}, [](std::size_t row) {
                return row == 0 ? &outcome : nullptr;
            }};
}

} // namespace

class TestOgrSave : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void everyFormatReadsBack_data();
    void everyFormatReadsBack();
    void csvCellsReadBackAsWritten_data();
    void csvCellsReadBackAsWritten();
    void csvCellsQuotedAsGdalQuotesThem_data();
    void csvCellsQuotedAsGdalQuotesThem();
    void formulasGuardedInSpreadsheets_data();
    void formulasGuardedInSpreadsheets();
    void xmlFormatsValidate();
    void formatByPathAndName_data();
    void formatByPathAndName();
    void outcomeStatus_data();
    void outcomeStatus();
    void failedOutputKeepsTheOldFile();
    void cancelledSaveKeepsTheOldFile_data();
    void cancelledSaveKeepsTheOldFile();
};

void TestOgrSave::everyFormatReadsBack_data() {
    QTest::addColumn<QString>("name"); // the file's name; its extension names the format
    QTest::addColumn<bool>("geometry");
    QTest::addColumn<bool>("everyRow"); // false: rows without a position left out
    // The file name is built from the format's own extension, so forPath finds the same format
    // again and the dereference in the test holds.
    for (const ExportFormat &format : ExportFormat::all())
        QTest::newRow(qPrintable(format.name.toString()))
            << u"placemarks."_s + format.extension.toString() << format.hasGeometry
            << !format.pointsOnly;
}

void TestOgrSave::everyFormatReadsBack() {
    QFETCH(QString, name);
    QFETCH(bool, geometry);
    QFETCH(bool, everyRow);
    QTemporaryDir dir;
    const QString path = dir.filePath(name);

    OgrSave save(path, *ExportFormat::forPath(path));
    QVERIFY2(save.save(exportTable()), qPrintable(save.errorString()));

    // Points-only formats drop the second and third rows, which have no valid position.
    QCOMPARE(save.rowsLeftOut(), everyRow ? 0 : 2);
    const std::vector<Feature> features = readBack(path);
    QCOMPARE(features.size(), everyRow ? 3u : 1u);
    const Feature &first = features[0];
    QCOMPARE(first.value(u"name"_s), u"Bäckerei Ü & <Söhne>"_s);
    // GDAL's GPX reader guesses a number in an extension, whatever the file holds.
    if (name.endsWith(u".gpx"_s))
        QVERIFY(contentOf(path).contains("<ogr:zip>01067</ogr:zip>"));
    else
        QCOMPARE(first.value(u"zip"_s), u"01067"_s);
    // Compared as a number, because formats may store the latitude in different text forms.
    QCOMPARE(first.value(u"latitude"_s).toDouble(), 51.05);
    QCOMPARE(first.value(u"region"_s), u"Sachsen"_s);
    QCOMPARE(first.value(u"Kundennummer"_s), u"007-0"_s);
    // The first row has an outcome of kind Found, so its status is "found" and its source is
    // "service".
    QCOMPARE(first.value(u"geocode_status"_s), u"found"_s);
    QCOMPARE(first.value(u"geocode_service_status"_s), u"OK"_s);
    QCOMPARE(first.value(u"geocode_location_type"_s), u"ROOFTOP"_s);
    QCOMPARE(first.value(u"geocode_matched_address"_s), u"Hauptstraße 5, 01067 Dresden"_s);
    QCOMPARE(first.value(u"geocode_source"_s), u"service"_s);
    // GeoJSON's reader takes the text for a date and gives it in its own form.
    QVERIFY2(QStringList({u"2026-05-04T03:02:01Z"_s, u"2026/05/04 03:02:01+00"_s})
                 .contains(first.value(u"geocode_date"_s)),
             qPrintable(first.value(u"geocode_date"_s)));
    if (geometry) {
        QVERIFY(first.point);
        QCOMPARE(first.point->x(), 13.74);
        QCOMPARE(first.point->y(), 51.05);
    }
    if (!everyRow)
        return;
    // The second row has no outcome and empty coordinates, so its status is "not asked"; the third
    // has "error" in only one coordinate, so its status is "changed".
    QCOMPARE(features[1].value(u"zip"_s), u"00123"_s);
    QCOMPARE(features[1].value(u"geocode_status"_s), u"not asked"_s);
    QCOMPARE(features[2].value(u"latitude"_s), u"error"_s);
    QCOMPARE(features[2].value(u"region"_s), u"Sachsen"_s);
    // An empty string rather than the missing marker: the column exists, and only this row lacks
    // its carried cell.
    QCOMPARE(features[2].value(u"Kundennummer"_s), QString());
    QCOMPARE(features[2].value(u"geocode_status"_s), u"changed"_s);
    // Never 0,0: no geometry at all.
    QVERIFY(!features[1].point);
    QVERIFY(!features[2].point);
}

void TestOgrSave::csvCellsReadBackAsWritten_data() {
    QTest::addColumn<QString>("cell");
    QTest::addColumn<QString>("readBack");
    QTest::newRow("quote") << u"say \"hi\""_s << u"say \"hi\""_s;
    QTest::newRow("quote first") << u"\"quoted\" start"_s << u"\"quoted\" start"_s;
    QTest::newRow("line break") << u"two\nlines"_s << u"two\nlines"_s;
    QTest::newRow("separator") << u"a, b; c"_s << u"a, b; c"_s;
    // Text that starts with =, +, @, - or TAB comes back with a leading apostrophe, while a number
    // such as "-12.5" is left unguarded.
    QTest::newRow("formula") << u"=SUM(1;2)"_s << u"'=SUM(1;2)"_s;
    QTest::newRow("plus") << u"+49 30 1234"_s << u"'+49 30 1234"_s;
    QTest::newRow("at") << u"@cmd"_s << u"'@cmd"_s;
    QTest::newRow("minus text") << u"-x"_s << u"'-x"_s;
    QTest::newRow("tab first") << u"\tx"_s << u"'\tx"_s;
    QTest::newRow("negative number") << u"-12.5"_s << u"-12.5"_s;
    QTest::newRow("leading zeros") << u"00123"_s << u"00123"_s;
    QTest::newRow("non-ASCII") << u"Ärger ✓"_s << u"Ärger ✓"_s;
}

void TestOgrSave::csvCellsReadBackAsWritten() {
    QFETCH(QString, cell);
    QFETCH(QString, readBack);
    QTemporaryDir dir;
    const QString path = dir.filePath(u"cells.csv"_s);
    // Four cells: number, name, empty description and street. The same row is written twice so
    // that the file has more than one data line.
    AddressRecord row{u"1"_s, cell, {}, u"Weg 1"_s};
    const std::vector<AddressRecord> rows{row, row};

    OgrSave save(path, *ExportFormat::named(u"csv"));
    QVERIFY2(save.save({rows}), qPrintable(save.errorString()));

    const QByteArray bytes = contentOf(path);
    // A list without a region has no such attribute.
    QVERIFY(bytes.startsWith("\xEF\xBB\xBFname,description,street,zip,city,country,latitude,"
                             "longitude,geocode_status,"));
    // Lines end in CRLF.
    QVERIFY(bytes.contains("\r\n"));
    // The qualifier is needed because the fetched local named readBack hides the free function.
    const std::vector<Feature> features = ::readBack(path);
    QCOMPARE(features.size(), 2u);
    for (const Feature &feature : features) {
        QCOMPARE(feature.value(u"name"_s), readBack);
        QCOMPARE(feature.value(u"street"_s), u"Weg 1"_s);
    }
}

// The bytes of a cell in the CSV, as GDAL's CSV driver writes them: a reader that guesses types
// meets the same file whichever of the two wrote it.
void TestOgrSave::csvCellsQuotedAsGdalQuotesThem_data() {
    QTest::addColumn<QString>("cell");
    QTest::addColumn<QByteArray>("written");
    QTest::newRow("plain") << u"plain"_s << "plain"_ba;
    QTest::newRow("leading blank") << u" lead"_s << " lead"_ba;
    // Any cell that reads as a number is quoted, including a zip with a leading zero, a negative
    // number, an exponent and a number inside blanks; "1.5e" and "1.2.3" do not read as numbers
    // and stay bare.
    QTest::newRow("number") << u"12"_s << "\"12\""_ba;
    QTest::newRow("zip") << u"01067"_s << "\"01067\""_ba;
    QTest::newRow("negative number") << u"-12.5"_s << "\"-12.5\""_ba;
    QTest::newRow("exponent") << u"1e5"_s << "\"1e5\""_ba;
    QTest::newRow("number in blanks") << u" 12 "_s << "\" 12 \""_ba;
    QTest::newRow("half an exponent") << u"1.5e"_s << "1.5e"_ba;
    QTest::newRow("two points") << u"1.2.3"_s << "1.2.3"_ba;
    // The apostrophe guard is added first, and the cell is quoted only when it also matches a
    // quoting rule: "=SUM(1;2)" holds a semicolon, so it is quoted, while "@cmd" and "-" are only
    // guarded.
    QTest::newRow("lone sign") << u"-"_s << "'-"_ba;
    QTest::newRow("comma") << u"x,y"_s << "\"x,y\""_ba;
    QTest::newRow("semicolon") << u"a;b"_s << "\"a;b\""_ba;
    // Quotes inside a cell are doubled and the whole cell is quoted.
    QTest::newRow("quotes") << u"say \"hi\""_s << "\"say \"\"hi\"\"\""_ba;
    QTest::newRow("line break") << u"two\r\nlines"_s << "\"two\r\nlines\""_ba;
    QTest::newRow("formula") << u"=SUM(1;2)"_s << "\"'=SUM(1;2)\""_ba;
    QTest::newRow("TAB first") << u"\tx"_s << "\"'\tx\""_ba;
    QTest::newRow("at") << u"@cmd"_s << "'@cmd"_ba;
    QTest::newRow("non-ASCII") << u"Ärger ✓"_s << "Ärger ✓"_ba;
}

void TestOgrSave::csvCellsQuotedAsGdalQuotesThem() {
    QFETCH(QString, cell);
    QFETCH(QByteArray, written);
    QTemporaryDir dir;
    const QString path = dir.filePath(u"cells.csv"_s);
    const std::vector<AddressRecord> rows{{u"1"_s, cell, {}, u"Weg 1"_s}};

    OgrSave save(path, *ExportFormat::named(u"csv"));
    QVERIFY2(save.save({rows}), qPrintable(save.errorString()));

    const QByteArray bytes = contentOf(path);
    // Everything after the header's CRLF: the name cell, an empty description, the street, five
    // empty fields up to the status "not asked", then five more empty fields.
    QCOMPARE(bytes.sliced(bytes.indexOf("\r\n") + 2), written + ",,Weg 1,,,,,,not asked,,,,,\r\n");
}

void TestOgrSave::formulasGuardedInSpreadsheets_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("formula"); // what "=SUM(1;2)" reads back as
    QTest::newRow("CSV") << u"cells.csv"_s << u"'=SUM(1;2)"_s;
    QTest::newRow("XLSX") << u"cells.xlsx"_s << u"'=SUM(1;2)"_s;
    QTest::newRow("ODS") << u"cells.ods"_s << u"'=SUM(1;2)"_s;
    // GeoJSON is not opened as a spreadsheet, so the text is written unguarded.
    QTest::newRow("GeoJSON: no spreadsheet") << u"cells.geojson"_s << u"=SUM(1;2)"_s;
}

void TestOgrSave::formulasGuardedInSpreadsheets() {
    QFETCH(QString, name);
    QFETCH(QString, formula);
    QTemporaryDir dir;
    const QString path = dir.filePath(name);
    // The description "-12.5" is a number and stays as it is; the street "@cmd" is guarded
    // wherever the name is guarded.
    std::vector<AddressRecord> rows{{u"1"_s, u"=SUM(1;2)"_s, u"-12.5"_s, u"@cmd"_s}};
    rows[0].setCarriedCells({u"carried"_s});

    OgrSave save(path, *ExportFormat::forPath(path));
    // No outcome lookup is given, only the rows and one carried header, which is itself a formula.
    QVERIFY2(save.save({rows, {u"=HEADER()"_s}}), qPrintable(save.errorString()));

    const std::vector<Feature> features = ::readBack(path);
    QCOMPARE(features.size(), 1u);
    QCOMPARE(features[0].value(u"name"_s), formula);
    QCOMPARE(features[0].value(u"description"_s), u"-12.5"_s);
    QCOMPARE(features[0].value(u"street"_s), formula.startsWith(u'\'') ? u"'@cmd"_s : u"@cmd"_s);
    // The header of a carried column is a cell of the sheet too.
    QCOMPARE(features[0].value(formula.startsWith(u'\'') ? u"'=HEADER()"_s : u"=HEADER()"_s),
             u"carried"_s);
}

void TestOgrSave::xmlFormatsValidate() {
    const QString xmllint = QStandardPaths::findExecutable(u"xmllint"_s);
    if (xmllint.isEmpty())
        QSKIP("xmllint is not installed (libxml2-utils)");
    QTemporaryDir dir;
    const auto lint = [&](const QStringList &arguments) {
        QProcess process;
        process.start(xmllint, QStringList{u"--noout"_s, u"--nonet"_s} + arguments);
        return process.waitForFinished() && process.exitStatus() == QProcess::NormalExit &&
               process.exitCode() == 0;
    };

    const QString gpx = dir.filePath(u"places.gpx"_s);
    OgrSave gpxSave(gpx, *ExportFormat::forPath(gpx));
    // GPX is points-only, so only the first row becomes a waypoint.
    QVERIFY(gpxSave.save(exportTable()));
    // No GPX 1.1 schema ships with the system: well-formed, and the shape a reader expects.
    QVERIFY(lint({gpx}));
    const QByteArray gpxText = contentOf(gpx);
    QVERIFY(gpxText.contains("<gpx version=\"1.1\""));
    QVERIFY(gpxText.contains("xmlns=\"http://www.topografix.com/GPX/1/1\""));
    QCOMPARE(gpxText.count("<wpt "), 1);
    QVERIFY(gpxText.contains("<wpt lat=\"51.05"));
    QVERIFY(gpxText.contains("<extensions>"));

    const QString schema = QStringLiteral(PLOTFINCH_SHARED_DIR) + u"/kml-schema/ogckml22.xsd"_s;
    if (!QFile::exists(schema))
        QSKIP("the KML schema is not next to the source tree");
    const QString kml = dir.filePath(u"places.kml"_s);
    OgrSave kmlSave(kml, *ExportFormat::forPath(kml));
    QVERIFY(kmlSave.save(exportTable()));
    // When validation fails, the KML text is shown as the failure message.
    QVERIFY2(lint({u"--schema"_s, schema, kml}), contentOf(kml).constData());
    const QByteArray kmlText = contentOf(kml);
    // KML keeps all three rows, and only the row with a valid position gets a Point.
    QCOMPARE(kmlText.count("<Placemark"), 3);
    QCOMPARE(kmlText.count("<Point>"), 1);
}

void TestOgrSave::formatByPathAndName_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("byPath"); // the extension of the format; empty: none
    QTest::addColumn<QString>("byName");
    // Matching ignores case, takes the compound extension "shp.zip", and ignores dots in folder
    // names. named() accepts an extension or a format name, but not a file name.
    QTest::newRow("geojson") << u"a.geojson"_s << u"geojson"_s << QString();
    QTest::newRow("capitals") << u"A.GPKG"_s << u"gpkg"_s << QString();
    QTest::newRow("zipped shapefile") << u"a.shp.zip"_s << u"shp.zip"_s << QString();
    QTest::newRow("shapefile") << u"dir.x/a.shp"_s << u"shp"_s << QString();
    QTest::newRow("no extension") << u"fgb"_s << QString() << u"fgb"_s;
    QTest::newRow("format name") << u"GeoPackage"_s << QString() << u"gpkg"_s;
    QTest::newRow("unknown") << u"a.txt"_s << QString() << QString();
}

void TestOgrSave::formatByPathAndName() {
    QFETCH(QString, text);
    QFETCH(QString, byPath);
    QFETCH(QString, byName);
    // Turns a null result into an empty string, so "not found" compares equal to an empty expected
    // value.
    const auto extension = [](const ExportFormat *format) {
        return format ? format->extension.toString() : QString();
    };
    QCOMPARE(extension(ExportFormat::forPath(text)), byPath);
    QCOMPARE(extension(ExportFormat::named(text)), byName);
}

void TestOgrSave::outcomeStatus_data() {
    QTest::addColumn<int>("kind"); // a GeocodingOutcome::Kind; -1: no outcome
    QTest::addColumn<bool>("partial");
    QTest::addColumn<QString>("locationType");
    QTest::addColumn<bool>("fromStore");
    QTest::addColumn<QString>("mark"); // "by hand" or "changed": the user's doing
    QTest::addColumn<QString>("latitude");
    QTest::addColumn<QString>("longitude");
    QTest::addColumn<QString>("status");
    QTest::addColumn<QString>("source");
    using Kind = GeocodingOutcome::Kind;
    const QString lat = u"51.5"_s, lng = u"7.5"_s;
    // Each row gives the outcome fields and the cells, then the expected status (attribute 0) and
    // source (attribute 4). A partial match gives "partial", an APPROXIMATE location type gives
    // "approximate", and a stored answer gives the source "answer store".
    QTest::newRow("found") << int(Kind::Found) << false << u"ROOFTOP"_s << false << QString() << lat
                           << lng << u"found"_s << u"service"_s;
    QTest::newRow("partial") << int(Kind::Found) << true << u"ROOFTOP"_s << false << QString()
                             << lat << lng << u"partial"_s << u"service"_s;
    QTest::newRow("approximate, from the store")
        << int(Kind::Found) << false << u"APPROXIMATE"_s << true << QString() << lat << lng
        << u"approximate"_s << u"answer store"_s;
    QTest::newRow("not found") << int(Kind::NotFound) << false << QString() << false << QString()
                               << u"error"_s << u"error"_s << u"not found"_s << u"service"_s;
    QTest::newRow("zero coordinates")
        << int(Kind::ZeroCoordinates) << false << QString() << false << QString() << u"data"_s
        << u"data"_s << u"without coordinates"_s << u"service"_s;
    QTest::newRow("a place named without coordinates")
        << int(Kind::NoCoordinates) << false << QString() << false << QString() << QString()
        << QString() << u"without coordinates"_s << u"service"_s;
    // No outcome is passed for rows with -1. Numeric coordinates then count as "set by hand",
    // while empty ones count as "not asked" and have no source.
    QTest::newRow("no address, nothing asked")
        << int(Kind::NoAddress) << false << QString() << false << QString() << QString()
        << QString() << u"no address"_s << QString();
    QTest::newRow("run ended before the row")
        << int(Kind::NotAsked) << false << QString() << false << QString() << QString() << QString()
        << u"not asked"_s << QString();
    QTest::newRow("typed coordinates") << -1 << false << QString() << false << QString() << lat
                                       << lng << u"set by hand"_s << u"hand"_s;
    QTest::newRow("never fetched") << -1 << false << QString() << false << QString() << QString()
                                   << QString() << u"not asked"_s << QString();
    // Old markers map by their text regardless of case; the listed fallback pair and any
    // non-numeric coordinate count as "changed".
    QTest::newRow("markers of an earlier run")
        << -1 << false << QString() << false << QString() << u"ERROR"_s << u"error"_s
        << u"not found"_s << QString();
    QTest::newRow("data of an earlier run")
        << -1 << false << QString() << false << QString() << u"data"_s << u"data"_s
        << u"without coordinates"_s << QString();
    QTest::newRow("the fallback point")
        << -1 << false << QString() << false << QString() << u"51.1656910"_s << u"10.4515260"_s
        << u"changed"_s << QString();
    // Marks set by the user override what the outcome says: "by hand" gives source "hand", while
    // "changed" keeps the source "service".
    QTest::newRow("put on the map by hand")
        << int(Kind::Found) << false << QString() << false << u"by hand"_s << lat << lng
        << u"set by hand"_s << u"hand"_s;
    QTest::newRow("found, then edited")
        << int(Kind::Found) << false << u"ROOFTOP"_s << false << u"changed"_s << lat << lng
        << u"changed"_s << u"service"_s;
    QTest::newRow("edited into text") << -1 << false << QString() << false << QString()
                                      << u"north"_s << lng << u"changed"_s << QString();
}

void TestOgrSave::outcomeStatus() {
    QFETCH(int, kind);
    QFETCH(bool, partial);
    QFETCH(QString, locationType);
    QFETCH(bool, fromStore);
    QFETCH(QString, mark);
    QFETCH(QString, latitude);
    QFETCH(QString, longitude);
    QFETCH(QString, status);
    QFETCH(QString, source);
    GeocodingOutcome outcome;
    if (kind >= 0) {
        outcome.kind = GeocodingOutcome::Kind(kind);
        outcome.partialMatch = partial;
        outcome.locationType = locationType;
        // Every outcome gets an answer time; only store rows also get a storedAt equal to it.
        outcome.answeredAt = QDateTime::currentDateTimeUtc();
        if (fromStore)
            outcome.storedAt = outcome.answeredAt;
        outcome.byHand = mark == u"by hand"_s;
        outcome.changed = mark == u"changed"_s;
    }
    const AddressRecord row{u"1"_s, u"A"_s, {}, {}, {}, u"Town"_s, {}, latitude, longitude};

    // Index 0 holds the status, 2 the location type and 4 the source.
    const auto attributes = OutcomeAttributes::of(row, kind >= 0 ? &outcome : nullptr);

    QCOMPARE(QString::fromUtf8(attributes[0]), status);
    QCOMPARE(QString::fromUtf8(attributes[4]), source);
    QCOMPARE(attributes[2], locationType.toUtf8());
}

// GDAL writes elsewhere first: an output that cannot take the new file keeps what it held.
void TestOgrSave::failedOutputKeepsTheOldFile() {
    QTemporaryDir dir;
    const QString folder = dir.filePath(u"taken.geojson"_s);
    // A folder already sits at the target path, so the constructor reports an error and the save
    // fails.
    QVERIFY(QDir().mkpath(folder));
    OgrSave intoFolder(folder, *ExportFormat::forPath(folder));
    QVERIFY(!intoFolder.errorString().isEmpty());
    QVERIFY(!intoFolder.save(exportTable()));

    // A Shapefile is refused whole when one of its companions cannot be written.
    const QString shapefile = dir.filePath(u"places.shp"_s);
    // A folder at the .dbf path blocks one companion file, and no .shp may be left behind.
    QVERIFY(QDir().mkpath(dir.filePath(u"places.dbf"_s)));
    OgrSave shape(shapefile, *ExportFormat::forPath(shapefile));
    QVERIFY(!shape.save(exportTable()));
    QVERIFY(!QFile::exists(shapefile));

    // Standard output takes one file only.
    OgrSave toOutput(SaveFile::StandardOutput, *ExportFormat::named(u"shp"));
    QVERIFY(!toOutput.errorString().isEmpty());
}

void TestOgrSave::cancelledSaveKeepsTheOldFile_data() {
    QTest::addColumn<QString>("name");
    // One save goes through a GDAL driver and one goes through the direct CSV writer.
    QTest::newRow("through GDAL") << u"places.gpkg"_s;
    QTest::newRow("CSV, written straight") << u"places.csv"_s;
}

// Escape during a long save: the progress asks to stop, and the file stays as it was.
void TestOgrSave::cancelledSaveKeepsTheOldFile() {
    QFETCH(QString, name);
    QTemporaryDir dir;
    const QString path = dir.filePath(name);
    QFile old(path);
    // The existing file's content that the cancelled save must leave untouched.
    QVERIFY(old.open(QIODevice::WriteOnly) && old.write("old") == 3);
    old.close();
    QList<qint64> totals;

    OgrSave save(path, *ExportFormat::forPath(path));
    // The progress callback receives a done count and a total; returning false asks to stop, and
    // save() then throws StepCancelled.
    QVERIFY_THROWS_EXCEPTION(StepCancelled, save.save(exportTable(), [&](qint64, qint64 total) {
        totals.append(total);
        return false;
    }));

    // The callback is called exactly once, with the total of three rows, so the stop comes before
    // anything replaces the file.
    QCOMPARE(totals, QList<qint64>{3});
    QCOMPARE(contentOf(path), "old");
}

QTEST_GUILESS_MAIN(TestOgrSave)
#include "tst_ogrsave.moc"
