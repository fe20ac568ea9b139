/*
 * Runs the built executable as a child process against a local HTTP test server, to check its
 * geocode and convert commands and how it tells a command line from the window. init gives each
 * test a fresh temporary home and server, and a preferences file that points the service at that
 * server. run() starts the child with that home as HOME, config and cache, then spins this
 * process's event loop so the server can answer the child while the test waits. Expected files are
 * built in this process with the same reader and writers (AddressListReader, PlacemarkTableWriter,
 * KmlWriter), so tests compare bytes. The requests are checked by the row number parsed from each
 * request's address.
 */
#include "cli/CommandLine.h"
#include "core/files/AddressListFile.h"
#include "core/files/AddressListReader.h"
#include "core/files/ColumnMapping.h"
#include "core/files/ExportFormat.h"
#include "core/files/FailingFolders.h"
#include "core/files/KmlWriter.h"
#include "core/files/PlacemarkTableWriter.h"
#include "core/geo/AddressAnswers.h"
#include "core/store/AnswerStoreSettings.h"
#include "support/GeocoderReplies.h"
#include "support/TestHttpServer.h"

#include <QByteArrayList>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <cpl_conv.h>
#include <gdal.h>
#include <ogr_api.h>

#include <csignal>
#include <functional>
#include <memory>
#include <vector>

using namespace Qt::Literals::StringLiterals;
using namespace GeocoderReplies;
using Response = TestHttpServer::Response;

// Registers Response as a metatype so that failedServiceKeepsTheCells_data can hold one in a data
// column.
Q_DECLARE_METATYPE(TestHttpServer::Response)

namespace {

// Generous: the sanitizer build starts a process slowly.
constexpr int WaitMs = 60000;
// The tests that put this key in the preferences expect it never to be printed, and an ellipsis to
// stand in its place.
const QString Key = u"SECRET-KEY"_s;
// The header of every generated list: seven columns, the last two being the coordinates.
const QByteArray Header = "name\tstreet\tzip\tcity\tcountry\tlatitude\tlongitude\n"_ba;

// A list of rows numbered from 1: row n is on "Street n", with the coordinates given (none: empty).
QByteArray list(int count, const QList<QPair<QByteArray, QByteArray>> &coordinates = {}) {
    // Row n takes coordinates[n - 1]; QList::value gives an empty pair past the list's end, so
    // list(3, {{"51.5", "7.5"}}) leaves rows 2 and 3 without coordinates.
    QByteArray bytes = Header;
    for (int row = 1; row <= count; ++row) {
        const auto [lat, lng] = coordinates.value(row - 1);
        bytes += "Row " + QByteArray::number(row) + "\tStreet " + QByteArray::number(row) +
                 "\t1000\tTown\tLand\t" + lat + '\t' + lng + '\n';
    }
    return bytes;
}

// What the service answers for row n.
QByteArray latitudeOf(int row) {
    // Row 3 is answered with 10.3 and 20.3, so the number alone tells which row an answer was
    // written into.
    return "10." + QByteArray::number(row);
}
QByteArray longitudeOf(int row) {
    return "20." + QByteArray::number(row);
}

// The rows of `bytes` as the reader gives them, with the answers of `answered` (1-based) written
// in, as a run that reached them leaves them.
std::vector<AddressRecord> rowsAfter(const QByteArray &bytes, const QList<int> &answered) {
    // Reads the bytes as the child does, then writes in each answered row's coordinates; every
    // entry of answered must lie between 1 and the row count, since it indexes the vector
    // directly.
    std::vector<AddressRecord> rows = AddressListReader::read(bytes, TextEncoding::Utf8);
    for (const int row : answered) {
        rows[size_t(row - 1)].setCell(AddressRecord::Latitude,
                                      QString::fromLatin1(latitudeOf(row)));
        rows[size_t(row - 1)].setCell(AddressRecord::Longitude,
                                      QString::fromLatin1(longitudeOf(row)));
    }
    return rows;
}

// The 1-based row a request asks for.
int rowOf(const TestHttpServer::Request &request) {
    // The request target carries the address with '+' for spaces, as in "Street+3,1000+Town,Land";
    // the number before the first comma is the row. A target with no match yields 0.
    static const QRegularExpression street(u"Street\\+(\\d+),"_s);
    return street.match(QString::fromUtf8(request.target)).captured(1).toInt();
}

// The 1-based rows the server was asked for, in the order asked.
QList<int> rowsAsked(const TestHttpServer &server) {
    QList<int> rows;
    // The rows come in the server's recorded order, which is the order in which the requests
    // arrived.
    for (const TestHttpServer::Request &request : server.requests())
        rows.append(rowOf(request));
    return rows;
}

// The features GDAL reads from the file's first layer, and of these the ones with a point, and
// the values of `attribute` (GPX's reader gives the waypoint's extensions an "ogr_" before their
// names); a feature count of -1 when GDAL cannot open it.
struct Features {
    int count = -1;
    int points = 0;
    QStringList values;
};

Features featuresOf(const QString &path, const QByteArray &attribute) {
    // All drivers are registered so that any format a test writes can be opened.
    GDALAllRegister();
    // Spreadsheet rows of text only: the first row is still the header.
    for (const char *option : {"OGR_XLSX_HEADERS", "OGR_ODS_HEADERS"})
        CPLSetConfigOption(option, "FORCE");
    Features features;
    // The file is opened as vector data only; if that fails, count stays -1 so the test sees that
    // the file could not be read.
    GDALDatasetH dataset =
        GDALOpenEx(QFile::encodeName(path).constData(), GDAL_OF_VECTOR, nullptr, nullptr, nullptr);
    if (!dataset)
        return features;
    OGRLayerH layer = GDALDatasetGetLayer(dataset, 0);
    // An opened file counts from 0, even when its first layer has no feature.
    features.count = 0;
    while (OGRFeatureH feature = OGR_L_GetNextFeature(layer)) {
        ++features.count;
        // A field is looked up by its name, then by "ogr_" plus that name; a feature with neither
        // adds no value, so values can be shorter than count.
        int field = OGR_F_GetFieldIndex(feature, attribute.constData());
        if (field < 0)
            field = OGR_F_GetFieldIndex(feature, ("ogr_" + attribute).constData());
        if (field >= 0)
            features.values.append(QString::fromUtf8(OGR_F_GetFieldAsString(feature, field)));
        // Any geometry at all counts the feature as a point.
        features.points += OGR_F_GetGeometryRef(feature) != nullptr;
        // Each feature and the dataset are C handles and are released by hand.
        OGR_F_Destroy(feature);
    }
    GDALClose(dataset);
    return features;
}

// What a child left behind: ended is false if it never started or did not stop within WaitMs;
// status is -1 when it never started or did not exit normally.
struct Run {
    bool ended = false;
    int status = -1;
    QByteArray out;
    QByteArray err;
};

} // namespace

// The built executable, run as a child process against the local test server, which this test's
// event loop serves while the child runs. Every child runs in a home of its own, with neither
// DISPLAY nor QT_QPA_PLATFORM set: a window's application object would end it at once.
class TestCommandLine : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();

    void commandLineOrWindow_data();
    void commandLineOrWindow();
    void windowWithoutDisplay_data();
    void windowWithoutDisplay();
    void helpAndVersion_data();
    void helpAndVersion();
    void geocodeWritesEachOutput_data();
    void geocodeWritesEachOutput();
    void progressOnStandardError_data();
    void progressOnStandardError();
    void askedRows_data();
    void askedRows();
    void secondRunServedFromTheStore();
    void onlyMissingTakesChangedRowsAgain_data();
    void onlyMissingTakesChangedRowsAgain();
    void askingAgainOnPurpose_data();
    void askingAgainOnPurpose();
    void paceFromPreferences();
    void oversizedPreferencesLeftUnread();
    void interruptSavesTheRowsDone_data();
    void interruptSavesTheRowsDone();
    void refusedRunSavesTheRowsDone();
    void failedServiceKeepsTheCells_data();
    void failedServiceKeepsTheCells();
    void dryRunSendsNothing();
    void dailyLimitStopsTheRun();
    void germanHelpAndSummary();
    void badUsage_data();
    void badUsage();
    void refusedList_data();
    void refusedList();
    void unwritableOutputFailsBeforeAnyRequest();
    void outputInPlaceEmptiedOnlyWhenSaved();
    void convertWritesEachForm_data();
    void convertWritesEachForm();
    void convertReadsEveryList_data();
    void convertReadsEveryList();
    void convertUsesRememberedChoice();
    void convertOutCarriesColumns();
    void convertWritesEachFormat_data();
    void convertWritesEachFormat();
    void formatNamedOrToStandardOutput();
    void geocodeOutCarriesOutcomes();
    void outputOnInputOrAnotherRefused_data();
    void outputOnInputOrAnotherRefused();

private:
    QString path(const QString &name) const { return m_home->filePath(name); }
    void writeFile(const QString &name, const QByteArray &bytes) const;
    QByteArray readFile(const QString &name) const;
    // The preferences file of the window, in the child's home: the test server as the service.
    void writePreferences(const QByteArray &more = {}) const;
    // The server answers each row with its coordinates.
    void answerEveryRow() const;
    // Runs plotfinch with `arguments` in its home; `whileRunning` gets the child once started.
    Run run(const QStringList &arguments,
            const std::function<void(QProcess &)> &whileRunning = {}) const;

    // Made anew by init and reset by cleanup, so each test starts with an empty home, answer
    // store, day's count and request log.
    std::unique_ptr<QTemporaryDir> m_home;
    std::unique_ptr<TestHttpServer> m_server;
    QString m_language = u"en"_s; // the child's LANGUAGE
};

void TestCommandLine::init() {
    // The server is made before writePreferences, because the preferences need its host and port.
    m_home = std::make_unique<QTemporaryDir>();
    QVERIFY(m_home->isValid());
    m_server = std::make_unique<TestHttpServer>();
    writePreferences();
}

void TestCommandLine::cleanup() {
    // Reset here because germanHelpAndSummary switches it; the server is destroyed before the
    // home.
    m_language = u"en"_s;
    m_server.reset();
    m_home.reset();
}

void TestCommandLine::writeFile(const QString &name, const QByteArray &bytes) const {
    // Parent folders are made first, so that names like "config/..." can be written into a fresh
    // home.
    QDir().mkpath(QFileInfo(path(name)).absolutePath());
    QFile file(path(name));
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(file.write(bytes), bytes.size());
}

QByteArray TestCommandLine::readFile(const QString &name) const {
    QFile file(path(name));
    // A missing file reads as a marker text, so a comparison against expected bytes fails rather
    // than matching empty content.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : "(no file)"_ba;
}

void TestCommandLine::writePreferences(const QByteArray &more) const {
    // The file sits under the XDG_CONFIG_HOME that run() sets; more appends further key-tab-value
    // lines after the service line.
    writeFile(u"config/plotfinchPrefs.txt"_s,
              "GeocodingService\thttp://" + m_server->hostAndPort().toUtf8() + '\n' + more);
}

void TestCommandLine::answerEveryRow() const {
    // Every request, in any number and any order, is answered with its own row's coordinates.
    m_server->setResponder([](const TestHttpServer::Request &request) {
        const int row = rowOf(request);
        return Response::page(location(latitudeOf(row), longitudeOf(row)));
    });
}

Run TestCommandLine::run(const QStringList &arguments,
                         const std::function<void(QProcess &)> &whileRunning) const {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // With no display variables left in the copied environment, the child has no display to open a
    // window on.
    for (const QString &name : {u"DISPLAY"_s, u"WAYLAND_DISPLAY"_s, u"QT_QPA_PLATFORM"_s})
        environment.remove(name);
    environment.insert(u"LANGUAGE"_s, m_language);
    // HOME, config and cache all lie inside the temporary home, so the preferences, the answer
    // store and the day's count belong to this test alone.
    environment.insert(u"HOME"_s, m_home->path());
    environment.insert(u"XDG_CONFIG_HOME"_s, path(u"config"_s));
    environment.insert(u"XDG_CACHE_HOME"_s, path(u"cache"_s));
    QProcess child;
    child.setProcessEnvironment(environment);
    child.setWorkingDirectory(m_home->path());
    child.start(QStringLiteral(PLOTFINCH_EXECUTABLE), arguments);
    Run run;
    // A child that failed to start returns the default Run: ended false, status -1.
    if (!child.waitForStarted())
        return run;
    // Runs before the wait, for example to wait for requests and then send a signal, or to feed
    // standard input.
    if (whileRunning)
        whileRunning(child);
    // qWaitFor spins this process's event loop, which is what lets the test server answer the
    // child while the test waits.
    run.ended = QTest::qWaitFor([&child] { return child.state() == QProcess::NotRunning; }, WaitMs);
    // A child killed by a signal it did not handle counts as a crash and gives -1; a child that
    // handles the signal and exits by itself gives its own code, such as 130.
    run.status = child.exitStatus() == QProcess::NormalExit ? child.exitCode() : -1;
    // Both outputs are read only once the child has ended.
    run.out = child.readAllStandardOutput();
    run.err = child.readAllStandardError();
    return run;
}

// This test links the GUI-free library only: were the command line's code to reach for a window
// or a dialog, it would not link.
void TestCommandLine::commandLineOrWindow_data() {
    QTest::addColumn<QByteArrayList>("arguments");
    QTest::addColumn<bool>("commandLine");
    QTest::newRow("none: the window") << QByteArrayList{} << false;
    QTest::newRow("Qt's options: the window")
        << QByteArrayList{"-platform", "offscreen", "-style", "fusion"} << false;
    QTest::newRow("a command") << QByteArrayList{"geocode", "list.tab"} << true;
    // A file alone is a list for the window to load; this test's own executable is a file.
    const QByteArray file = QFile::encodeName(QCoreApplication::applicationFilePath());
    QTest::newRow("a file alone: the window") << QByteArrayList{file} << false;
    QTest::newRow("Qt's options and a file: the window")
        << QByteArrayList{"-platform", "offscreen", file} << false;
    // A file followed by anything more is taken as a command line, so the user gets a usage error
    // instead of a window.
    QTest::newRow("a file and more: a command forgotten") << QByteArrayList{file, "--tab"} << true;
    QTest::newRow("no file, no command: a mistyped command") << QByteArrayList{"list.tab"} << true;
    // A folder is no list to load, so it also goes to the command line.
    QTest::newRow("a folder") << QByteArrayList{"/"} << true;
    QTest::newRow("an option before the command") << QByteArrayList{"--quiet", "convert"} << true;
    QTest::newRow("help") << QByteArrayList{"-h"} << true;
    QTest::newRow("version") << QByteArrayList{"--version"} << true;
}

void TestCommandLine::commandLineOrWindow() {
    QFETCH(QByteArrayList, arguments);
    QFETCH(bool, commandLine);
    // argv[0] is the program name, as on a real command line.
    arguments.prepend("plotfinch");
    std::vector<char *> argv;
    // The pointers point into arguments, which stays alive until after the call.
    for (QByteArray &argument : arguments)
        argv.push_back(argument.data());
    // Calls the decision in this process; no child is started.
    QCOMPARE(CommandLine::wanted(int(argv.size()), argv.data()), commandLine);
}

// What would be the window's, with no display to show it on, ends at once with one line that
// points at the commands.
void TestCommandLine::windowWithoutDisplay_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::newRow("no arguments") << QStringList{};
    QTest::newRow("a list to load") << QStringList{u"list.tab"_s};
}

void TestCommandLine::windowWithoutDisplay() {
    QFETCH(QStringList, arguments);
    // The list exists so that the "a list to load" case names a real file.
    writeFile(u"list.tab"_s, list(1));

    const Run result = run(arguments);

    QVERIFY(result.ended);
    QCOMPARE(result.status, CommandLine::WorkFailed);
    QCOMPARE(result.err, "plotfinch: no display was found; \"plotfinch geocode\" and \"plotfinch "
                         "convert\" work without one.\n"_ba);
    QCOMPARE(result.out, QByteArray());
}

void TestCommandLine::helpAndVersion_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QByteArray>("printed");
    // Each help text is checked only for one telling piece, while the version line is compared
    // whole.
    QTest::newRow("help") << QStringList{u"--help"_s} << "convert"_ba;
    QTest::newRow("help of geocode")
        << QStringList{u"geocode"_s, u"--help"_s} << "--only-missing"_ba;
    QTest::newRow("help of convert") << QStringList{u"convert"_s, u"-h"_s} << "--kml <FILE>"_ba;
    QTest::newRow("version") << QStringList{u"--version"_s} << "plotfinch 1.0.0\n"_ba;
}

void TestCommandLine::helpAndVersion() {
    QFETCH(QStringList, arguments);
    QFETCH(QByteArray, printed);
    const Run result = run(arguments);
    QVERIFY(result.ended);
    QCOMPARE(result.status, CommandLine::Success);
    QVERIFY2(result.out.contains(printed), result.out.constData());
    QCOMPARE(result.err, QByteArray());
}

void TestCommandLine::geocodeWritesEachOutput_data() {
    QTest::addColumn<QStringList>("outputs");
    QTest::addColumn<QString>("tabFile"); // "-": standard output; empty: none
    QTest::addColumn<QString>("kmlFile");
    QTest::newRow("tab file") << QStringList{u"--tab"_s, u"out.tab"_s} << u"out.tab"_s << QString();
    QTest::newRow("KML file") << QStringList{u"--kml"_s, u"out.kml"_s} << QString() << u"out.kml"_s;
    QTest::newRow("tab to standard output")
        << QStringList{u"--tab"_s, u"-"_s} << u"-"_s << QString();
    QTest::newRow("KML to standard output, tab file")
        << QStringList{u"--kml"_s, u"-"_s, u"--tab"_s, u"sub/out.tab"_s} << u"sub/out.tab"_s
        << u"-"_s;
}

void TestCommandLine::geocodeWritesEachOutput() {
    QFETCH(QStringList, outputs);
    QFETCH(QString, tabFile);
    QFETCH(QString, kmlFile);
    // Makes sub so that "sub/out.tab" can be written.
    QDir().mkpath(path(u"sub"_s));
    const QByteArray input = list(3);
    writeFile(u"list.tab"_s, input);
    // Queued replies are handed out in order, so each row gets its own coordinates only when rows
    // are asked 1, 2, 3.
    for (int row = 1; row <= 3; ++row)
        m_server->enqueue(Response::page(location(latitudeOf(row), longitudeOf(row))));

    // --quiet keeps standard error empty, and standard output then carries only the output named
    // "-".
    const Run result = run(QStringList{u"geocode"_s, u"list.tab"_s, u"--quiet"_s} + outputs);

    QVERIFY(result.ended);
    QCOMPARE(result.status, CommandLine::Success);
    QCOMPARE(rowsAsked(*m_server), (QList<int>{1, 2, 3}));
    const std::vector<AddressRecord> rows = rowsAfter(input, {1, 2, 3});
    // Stays empty when no output goes to standard output, and then the child must print nothing
    // there.
    QByteArray expectedOut;
    if (!tabFile.isEmpty()) {
        const QByteArray table = PlacemarkTableWriter::text(rows);
        if (tabFile == u"-"_s)
            expectedOut = table;
        else
            QCOMPARE(readFile(tabFile), table);
    }
    if (!kmlFile.isEmpty()) {
        const QByteArray document = KmlWriter::text(rows);
        if (kmlFile == u"-"_s)
            expectedOut = document;
        else
            QCOMPARE(readFile(kmlFile), document);
    }
    QCOMPARE(result.out, expectedOut);
    QCOMPARE(result.err, QByteArray());
}

// Not a terminal: a line at each tenth of the rows, then the counts of the window's notice and
// the time taken; nothing at all with --quiet.
void TestCommandLine::progressOnStandardError_data() {
    QTest::addColumn<int>("rowCount");
    QTest::addColumn<bool>("quiet");
    QTest::newRow("20 rows") << 20 << false;
    QTest::newRow("3 rows") << 3 << false;
    QTest::newRow("quiet") << 20 << true;
}

void TestCommandLine::progressOnStandardError() {
    QFETCH(int, rowCount);
    QFETCH(bool, quiet);
    writeFile(u"list.tab"_s, list(rowCount));
    // The first request gets ZERO_RESULTS and every later one the fallback, which gives 1 not
    // found and rowCount - 1 found.
    m_server->enqueue(Response::page(statusOnly("ZERO_RESULTS")));
    m_server->setFallback(Response::page(location("1.5", "2.5")));
    QStringList arguments{u"geocode"_s, u"list.tab"_s, u"--tab"_s, u"out.tab"_s};
    if (quiet)
        arguments.append(u"--quiet"_s);

    const Run result = run(arguments);

    QVERIFY(result.ended);
    QCOMPARE(result.status, CommandLine::Success);
    if (quiet) {
        QCOMPARE(result.err, QByteArray());
        return;
    }
    QStringList lines = QString::fromUtf8(result.err).split(u'\n');
    // Standard error ends with a newline, so splitting it leaves an empty last element.
    QCOMPARE(lines.takeLast(), QString());
    const QString summary = lines.takeLast();
    QVERIFY2(QRegularExpression(
                 u"^%1 rows: %2 found, 1 not found, \\d+ s$"_s.arg(rowCount).arg(rowCount - 1))
                 .match(summary)
                 .hasMatch(),
             qPrintable(summary));
    // One line per tenth, or per row under ten rows: 20 rows give 10 lines, the first "2/20 rows
    // (", while 3 rows give 3 lines, the first "1/3 rows (".
    QCOMPARE(lines.size(), qMin(rowCount, 10));
    QVERIFY2(lines.first().startsWith(
                 u"%1/%2 rows ("_s.arg(rowCount / qMin(rowCount, 10)).arg(rowCount)),
             qPrintable(lines.first()));
    // The last progress line shows every row done.
    QVERIFY2(lines.last().startsWith(u"%1/%1 rows (100 %)"_s.arg(rowCount)),
             qPrintable(lines.last()));
}

void TestCommandLine::askedRows_data() {
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<QStringList>("selection");
    QTest::addColumn<QList<int>>("asked");
    QTest::newRow("--rows, ranges and a number")
        << list(6) << QStringList{u"--rows"_s, u"2-3,5"_s} << QList<int>{2, 3, 5};
    // Spaces around the numbers are accepted, and ranges may overlap and come in any order; each
    // row is asked once, in row order.
    QTest::newRow("--rows out of order and overlapping")
        << list(6) << QStringList{u"--rows"_s, u" 5, 1-2 ,2"_s} << QList<int>{1, 2, 5};
    QTest::newRow("--rows, the last row")
        << list(6) << QStringList{u"--rows"_s, u"6"_s} << QList<int>{6};
    // Row by row: 1 has coordinates, 2 none, 3 "error", 4 "DATA" and "data", 5 only a latitude, 6
    // dashes and 7 zeros; of these, rows 2 to 5 count as missing.
    const QByteArray someMissing = list(7, {{"1.5", "2.5"},
                                            {"", ""},
                                            {"error", "error"},
                                            {"DATA", "data"},
                                            {"1.0", ""},
                                            {"-", "-"},
                                            {"0.0", "0.0"}});
    QTest::newRow("--only-missing: empty, error or data in either cell")
        << someMissing << QStringList{u"--only-missing"_s} << QList<int>{2, 3, 4, 5};
    // Only rows in 1-3 and 6-7 are looked at, so of the missing rows 2 to 5 this leaves 2 and 3.
    QTest::newRow("--only-missing within --rows")
        << someMissing << QStringList{u"--only-missing"_s, u"--rows"_s, u"1-3,6-7"_s}
        << QList<int>{2, 3};
    // Every row has coordinates, so nothing is asked and the file is written as read.
    QTest::newRow("--only-missing, none missing")
        << list(2, {{"1", "2"}, {"3", "4"}}) << QStringList{u"--only-missing"_s} << QList<int>{};
}

void TestCommandLine::askedRows() {
    QFETCH(QByteArray, input);
    QFETCH(QStringList, selection);
    QFETCH(QList<int>, asked);
    writeFile(u"list.tab"_s, input);
    // One reply per expected row, queued in the expected order, so each asked row gets its own
    // coordinates.
    for (const int row : asked)
        m_server->enqueue(Response::page(location(latitudeOf(row), longitudeOf(row))));

    const Run result =
        run(QStringList{u"geocode"_s, u"list.tab"_s, u"--tab"_s, u"out.tab"_s} + selection);

    QVERIFY(result.ended);
    QCOMPARE(result.status, CommandLine::Success);
    QCOMPARE(rowsAsked(*m_server), asked);
    // The rows not asked are saved as they were read.
    QCOMPARE(readFile(u"out.tab"_s), PlacemarkTableWriter::text(rowsAfter(input, asked)));
}

// The window's answer store, in the same place: a second run asks nothing.
void TestCommandLine::secondRunServedFromTheStore() {
    const QByteArray input = list(3);
    writeFile(u"list.tab"_s, input);
    for (int row = 1; row <= 3; ++row)
        m_server->enqueue(Response::page(location(latitudeOf(row), longitudeOf(row))));
    const QStringList arguments{u"geocode"_s, u"list.tab"_s, u"--tab"_s, u"out.tab"_s};
    const Run first = run(arguments);
    QCOMPARE(first.status, CommandLine::Success);
    // The first run asks all three rows and leaves the store file under the cache home that run()
    // set.
    QCOMPARE(m_server->requestCount(), 3);
    QVERIFY(QFile::exists(path(u"cache/plotfinch/"_s) +
                          QString::fromUtf16(AnswerStoreSettings::FileName)));
    // The output is removed so that the file checked below is known to come from the second run.
    QFile::remove(path(u"out.tab"_s));

    const Run second = run(arguments);

    QVERIFY(second.ended);
    QCOMPARE(second.status, CommandLine::Success);
    // Still 3: the second run sent no request.
    QCOMPARE(m_server->requestCount(), 3);
    QVERIFY2(second.err.contains("\n3 rows: 3 found; 3 from the answer store, "),
             second.err.constData());
    QCOMPARE(readFile(u"out.tab"_s), PlacemarkTableWriter::text(rowsAfter(input, {1, 2, 3})));
}

// --only-missing also takes the rows whose coordinates are not the answer kept for their address:
// they get the kept answer, without a request. Rows that match it, rows whose address has no kept
// answer, and rows whose kept answer was put by hand keep their coordinates.
void TestCommandLine::onlyMissingTakesChangedRowsAgain_data() {
    QTest::addColumn<bool>("stored"); // whether a first run kept answers for Street 1-4
    QTest::addColumn<bool>("byHand"); // whether a position by hand is kept for the row's address
    QTest::addColumn<int>("street");  // the row is on "Street n"
    QTest::addColumn<QByteArray>("cells"); // its latitude and longitude, before and after
    QTest::addColumn<QByteArray>("written");
    QTest::addColumn<int>("asked"); // requests of the second run

    // The first run found Street n at 10.n, 20.n, except Street 2: "error".
    QTest::newRow("unchanged: left alone") << true << false << 1 << "10.1\t20.1"_ba
                                           << "10.1\t20.1"_ba << 0;
    // Both cells are empty, and Street 3's kept answer fills them.
    QTest::newRow("empty: the kept answer taken") << true << false << 3 << "\t"_ba
                                                  << "10.3\t20.3"_ba << 0;
    QTest::newRow("typed over a found answer: kept") << true << false << 1 << "48,1372\t11,5755"_ba
                                                     << "48,1372\t11,5755"_ba << 0;
    QTest::newRow("typed over \"not found\": kept")
        << true << false << 2 << "48.1372000\t11.5755000"_ba
        << "48.1372000\t11.5755000"_ba << 0;
    QTest::newRow("typed, address never asked: kept") << true << false << 9 << "48.5\t11.5"_ba
                                                      << "48.5\t11.5"_ba << 0;
    // The cells hold Street 1's answer while the address is now Street 3, so Street 3's kept
    // answer replaces them.
    QTest::newRow("edited to an address kept: its answer taken")
        << true << false << 3 << "10.1\t20.1"_ba
        << "10.3\t20.3"_ba << 0;
    // Street 9 was never asked, so one request goes out and is answered with 10.9 and 20.9.
    QTest::newRow("edited to a new address: asked") << true << false << 9 << "10.1\t20.1"_ba
                                                    << "10.9\t20.9"_ba << 1;
    // A hand position kept for Street 3 keeps the row's cells as they are, and sends no request.
    QTest::newRow("edited, a position by hand kept for it: left alone")
        << true << true << 3 << "10.1\t20.1"_ba
        << "10.1\t20.1"_ba << 0;
    // With no first run there is no store, so the cells are kept.
    QTest::newRow("no store: left alone") << false << false << 3 << "10.1\t20.1"_ba
                                          << "10.1\t20.1"_ba << 0;
}

// Coordinates the service gave for another address are taken again; coordinates it never gave
// are the user's own and are written back byte for byte.
void TestCommandLine::onlyMissingTakesChangedRowsAgain() {
    QFETCH(bool, stored);
    QFETCH(bool, byHand);
    QFETCH(int, street);
    QFETCH(QByteArray, cells);
    QFETCH(QByteArray, written);
    QFETCH(int, asked);
    // Street 2 is not found and every other street is answered with its own coordinates.
    m_server->setResponder([](const TestHttpServer::Request &request) {
        const int row = rowOf(request);
        return Response::page(row == 2 ? statusOnly("ZERO_RESULTS")
                                       : location(latitudeOf(row), longitudeOf(row)));
    });
    if (stored) {
        // The first run over four rows fills the store: Streets 1, 3 and 4 found, Street 2 not
        // found.
        writeFile(u"list.tab"_s, list(4));
        QCOMPARE(run({u"geocode"_s, u"list.tab"_s, u"--tab"_s, u"out.tab"_s}).status,
                 CommandLine::Success);
        QCOMPARE(m_server->requestCount(), 4);
    }
    // Builds a one-row list on "Street street" with the given coordinate cells; it makes both the
    // edited input and the expected output.
    const auto listOf = [street](const QByteArray &coordinates) {
        return Header + "Row 1\tStreet " + QByteArray::number(street) + "\t1000\tTown\tLand\t" +
               coordinates + '\n';
    };
    const QByteArray input = listOf(cells);
    writeFile(u"list.tab"_s, input);
    if (byHand) {
        // Settings that have only the service set, pointed at the same store file the child uses
        // under its cache home.
        GeocodingSettings settings = GeocodingSettings::fromPreferences([this](const QString &key) {
            return key == u"GeocodingService"_s ? u"http://"_s + m_server->hostAndPort()
                                                : QString();
        });
        settings.answerStore.path =
            path(u"cache/plotfinch/"_s) + QString::fromUtf16(AnswerStoreSettings::FileName);
        // Keeps the hand position 50.0, 8.0 for the row's address in that store, before the child
        // runs.
        AddressAnswers(settings, true).keepByHand(rowsAfter(input, {})[0], u"50.0"_s, u"8.0"_s);
    }
    // Only the second run's requests are counted.
    const int requestsBefore = m_server->requestCount();

    const Run result =
        run({u"geocode"_s, u"list.tab"_s, u"--only-missing"_s, u"--tab"_s, u"out.tab"_s});

    QCOMPARE(result.status, CommandLine::Success);
    QCOMPARE(m_server->requestCount() - requestsBefore, asked);
    const QByteArray out = readFile(u"out.tab"_s);
    // The output must equal the expected cells read and written back, and must also end with them
    // byte for byte, so that "48,1372" keeps its comma.
    QCOMPARE(out, PlacemarkTableWriter::text(
                      AddressListReader::read(listOf(written), TextEncoding::Utf8)));
    QVERIFY2(out.endsWith('\t' + written + '\n'), out.constData());
}

void TestCommandLine::askingAgainOnPurpose_data() {
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QList<int>>("asked");
    QTest::addColumn<QByteArray>("counts");

    // The first run left row 1 as "not found" in the store; without --rows or --ask-again that
    // kept answer is taken and nothing is asked.
    QTest::newRow("all rows: the kept \"not found\" taken")
        << QStringList() << QList<int>()
        << "2 rows: 1 found, 1 not found; 2 from the answer store, 1 still not found (answer "
           "store)"_ba;
    QTest::newRow("--only-missing: taken as well")
        << QStringList{u"--only-missing"_s} << QList<int>()
        << "2 rows: 1 found, 1 not found; 2 from the answer store, 1 still not found (answer "
           "store)"_ba;
    // With --rows, a kept "not found" is asked again: row 1 goes out, and row 2 still comes from
    // the store.
    QTest::newRow("--rows: the kept \"not found\" asked again")
        << QStringList{u"--rows"_s, u"1-2"_s} << QList<int>{1}
        << "2 rows: 2 found; 1 from the answer store"_ba;
    QTest::newRow("--ask-again: every row asked")
        << QStringList{u"--ask-again"_s} << QList<int>{1, 2} << "2 rows: 2 found"_ba;
}

// A second run over a list whose row 1 the service did not find.
void TestCommandLine::askingAgainOnPurpose() {
    QFETCH(QStringList, options);
    QFETCH(QList<int>, asked);
    QFETCH(QByteArray, counts);
    writeFile(u"list.tab"_s, list(2));
    // The first run: row 1 not found and row 2 found, both kept in the store.
    m_server->enqueue(Response::page(statusOnly("ZERO_RESULTS")));
    m_server->enqueue(Response::page(location(latitudeOf(2), longitudeOf(2))));
    const QStringList arguments{u"geocode"_s, u"list.tab"_s, u"--tab"_s, u"out.tab"_s};
    QCOMPARE(run(arguments).status, CommandLine::Success);
    // In the second run every row asked is found.
    m_server->setResponder([](const TestHttpServer::Request &request) {
        return Response::page(location(latitudeOf(rowOf(request)), longitudeOf(rowOf(request))));
    });

    const Run second = run(arguments + options);

    QCOMPARE(second.status, CommandLine::Success);
    // Skips the first run's two requests.
    QCOMPARE(rowsAsked(*m_server).mid(2), asked);
    // The counts must follow a newline and be followed by ", ", which the rest of the summary
    // continues.
    QVERIFY2(second.err.contains("\n" + counts + ", "), second.err.constData());
}

// The pace keys of the preferences file steer the command line's run as the window's: four
// requests out at once (four connections, replies in no fixed order), started no closer than the
// 20 a second allow, and each answer in its own row.
// A preferences file past its limit is not read (the window's notice, on standard error), nor
// changed; the run goes on with the defaults.
void TestCommandLine::oversizedPreferencesLeftUnread() {
    // The file that init wrote through writePreferences.
    const QString preferences = path(u"config/plotfinchPrefs.txt"_s);
    constexpr qint64 Size = 2 * 1024 * 1024;
    // Grows the file to 2 MiB, past the 1 MiB that the message names.
    QVERIFY(QFile::resize(preferences, Size));
    // The only row has coordinates and --only-missing is given, so even with the defaults no
    // request is due.
    writeFile(u"list.tab"_s, list(1, {{"1", "2"}}));

    const Run result =
        run({u"geocode"_s, u"list.tab"_s, u"--only-missing"_s, u"--tab"_s, u"out.tab"_s, u"-q"_s});

    QVERIFY(result.ended);
    QCOMPARE(result.status, CommandLine::Success);
    QCOMPARE(QString::fromUtf8(result.err),
             u"plotfinch: "_s + preferences +
                 u" was not read (larger than 1 MiB); the defaults apply.\n"_s);
    // The unchanged size shows that the run did not rewrite the file.
    QCOMPARE(QFileInfo(preferences).size(), Size);
    QCOMPARE(m_server->requestCount(), 0);
}

void TestCommandLine::paceFromPreferences() {
    constexpr qint64 NsPerMs = 1000 * 1000;
    // 20 requests a second puts starts 1000 / 20 = 50 ms apart; with the tolerance, each gap must
    // be at least 50 - 15 = 35 ms.
    constexpr qint64 PacedGapMs = 50;
    // What the server's arrival times may lag behind the run's timers.
    constexpr qint64 ToleranceMs = 15;
    writePreferences("ParallelRequests\t4\nRequestsPerSecond\t20\n");
    const QByteArray input = list(8);
    writeFile(u"list.tab"_s, input);
    m_server->setResponder([](const TestHttpServer::Request &request) {
        const int row = rowOf(request);
        // Row 1 waits (8 - 1) * 40 + 100 = 380 ms and row 8 waits 100 ms, so later rows answer
        // first, and a run that wrote answers in arrival order would put them in the wrong rows.
        return Response::page(location(latitudeOf(row), longitudeOf(row)))
            .delayed((8 - row) * 40 + 100);
    });

    const Run result = run({u"geocode"_s, u"list.tab"_s, u"--tab"_s, u"out.tab"_s});

    QVERIFY(result.ended);
    QCOMPARE(result.status, CommandLine::Success);
    // Four parallel requests show up as four connections.
    QCOMPARE(m_server->connectionCount(), 4);
    const QList<TestHttpServer::Request> requests = m_server->requests();
    QCOMPARE(requests.size(), 8);
    for (qsizetype i = 1; i < requests.size(); ++i) {
        // Gaps between consecutive arrivals, in whole milliseconds.
        const qint64 gapMs = (requests[i].arrivedNs - requests[i - 1].arrivedNs) / NsPerMs;
        QVERIFY2(gapMs >= PacedGapMs - ToleranceMs, qPrintable(QString::number(gapMs)));
    }
    QCOMPARE(readFile(u"out.tab"_s),
             PlacemarkTableWriter::text(rowsAfter(input, {1, 2, 3, 4, 5, 6, 7, 8})));
}

void TestCommandLine::interruptSavesTheRowsDone_data() {
    QTest::addColumn<int>("signal");
    QTest::addColumn<int>("status");

    // Each status is 128 plus the signal number: 2 for SIGINT, 15 for SIGTERM and 1 for SIGHUP.
    QTest::newRow("Ctrl+C") << int(SIGINT) << 130;
    QTest::newRow("a scheduler's stop") << int(SIGTERM) << 143;
    QTest::newRow("a closed terminal") << int(SIGHUP) << 129;
}

// Ctrl+C (or a stop, or a closed terminal) while row 3 waits for its answer: both outputs
// complete with rows 1 and 2, the status naming the signal.
void TestCommandLine::interruptSavesTheRowsDone() {
    QFETCH(int, signal);
    QFETCH(int, status);
    const QByteArray input = list(5);
    writeFile(u"list.tab"_s, input);
    // An older output that the run must replace with the rows done.
    writeFile(u"out.tab"_s, "the previous file\n"_ba);
    for (int row = 1; row <= 2; ++row)
        m_server->enqueue(Response::page(location(latitudeOf(row), longitudeOf(row))));
    // Row 3 gets no answer, so the run is still waiting when the signal arrives.
    m_server->enqueue(Response::silent());

    const Run result =
        run({u"geocode"_s, u"list.tab"_s, u"--tab"_s, u"out.tab"_s, u"--kml"_s, u"out.kml"_s},
            [this, signal](QProcess &child) {
                // The signal is sent only after the third request arrives; if it never does, the
                // child runs on until WaitMs.
                if (m_server->waitForRequests(3, WaitMs))
                    ::kill(pid_t(child.processId()), signal);
            });

    QVERIFY(result.ended);
    QCOMPARE(result.status, status);
    QCOMPARE(m_server->requestCount(), 3);
    const std::vector<AddressRecord> rows = rowsAfter(input, {1, 2});
    QCOMPARE(readFile(u"out.tab"_s), PlacemarkTableWriter::text(rows));
    QCOMPARE(readFile(u"out.kml"_s), KmlWriter::text(rows));
    QVERIFY2(result.err.contains("Fetching geodata: Cancelled by user.\n"), result.err.constData());
    // Rows 3 to 5 are counted as not asked, not as not found.
    QVERIFY2(result.err.contains("\n5 rows: 2 found, 3 not asked, "), result.err.constData());
}

// The service refuses row 2: the run ends with its message, the key blanked, and row 1 is saved.
void TestCommandLine::refusedRunSavesTheRowsDone() {
    writePreferences("GeocodingKey\t" + Key.toUtf8() + '\n');
    const QByteArray input = list(3);
    writeFile(u"list.tab"_s, input);
    m_server->enqueue(Response::page(location(latitudeOf(1), longitudeOf(1))));
    // Row 2 is refused with a message that repeats the key.
    m_server->enqueue(Response::page(
        statusOnly("REQUEST_DENIED", "The provided API key " + Key.toUtf8() + " is invalid.")));

    const Run result = run({u"geocode"_s, u"list.tab"_s, u"--tab"_s, u"out.tab"_s, u"--quiet"_s});

    QVERIFY(result.ended);
    QCOMPARE(result.status, CommandLine::WorkFailed);
    QCOMPARE(m_server->requestCount(), 2);
    QCOMPARE(readFile(u"out.tab"_s), PlacemarkTableWriter::text(rowsAfter(input, {1})));
    // The refusal is printed with the key's place taken by an ellipsis.
    QCOMPARE(QString::fromUtf8(result.err),
             u"plotfinch: A communication error occurred.\n"
             "REQUEST_DENIED: The provided API key … is invalid.\n"_s);
}

void TestCommandLine::failedServiceKeepsTheCells_data() {
    QTest::addColumn<QByteArray>("protocol");
    QTest::addColumn<Response>("reply");
    QTest::addColumn<QByteArray>("cause");

    // One failing reply per service protocol, each with the cause the run must print.
    QTest::newRow("pelias, its search back end down")
        << "pelias"_ba
        << Response::page(R"({"geocoding":{"errors":["No Living connections"]},"features":[]})",
                          502)
               .withHeader("Content-Type", "application/json")
        << "HTTP 502: No Living connections"_ba;
    QTest::newRow("nominatim, an error in a 200 reply")
        << "nominatim"_ba
        << Response::page(R"({"error":"Unable to geocode"})")
               .withHeader("Content-Type", "application/json")
        << "Unable to geocode"_ba;
    QTest::newRow("google, a log-in page")
        << "google"_ba
        << Response::page("<html><body><form>Room number</form></body></html>")
               .withHeader("Content-Type", "text/html; charset=utf-8")
        << "The reply from 127.0.0.1 was no geocoding reply (text/html)."_ba;
}

// A service that fails, or a page that is no reply, ends the run as a failure: the rows keep the
// coordinates they had, and nothing is counted as "not found".
void TestCommandLine::failedServiceKeepsTheCells() {
    QFETCH(QByteArray, protocol);
    QFETCH(Response, reply);
    QFETCH(QByteArray, cause);
    writePreferences("GeocodingProtocol\t" + protocol + '\n');
    const QByteArray input = list(2, {{"1.5", "2.5"}, {"3.5", "4.5"}});
    writeFile(u"list.tab"_s, input);
    // Every request gets the same failing reply.
    m_server->setFallback(reply);

    const Run result = run({u"geocode"_s, u"list.tab"_s, u"--tab"_s, u"out.tab"_s, u"--quiet"_s});

    QVERIFY(result.ended);
    QCOMPARE(result.status, CommandLine::WorkFailed);
    // The run stops at its first failure, after one request.
    QCOMPARE(m_server->requestCount(), 1);
    QCOMPARE(QString::fromUtf8(result.err),
             u"plotfinch: A communication error occurred.\n"_s + QString::fromUtf8(cause) + u'\n');
    // With no answered rows, rowsAfter gives the cells exactly as read.
    QCOMPARE(readFile(u"out.tab"_s), PlacemarkTableWriter::text(rowsAfter(input, {})));
}

// --dry-run tells the counts and the first request, its key blanked; nothing is sent or saved.
void TestCommandLine::dryRunSendsNothing() {
    writePreferences("GeocodingKey\t" + Key.toUtf8() + '\n');
    // Row 5 repeats Street 4's address, and that makes the one duplicate.
    writeFile(u"list.tab"_s, list(4) + "Row 5\tStreet 4\t1000\tTown\tLand\t\t\n");
    for (int row = 1; row <= 2; ++row)
        m_server->enqueue(Response::page(location(latitudeOf(row), longitudeOf(row))));
    // A first run asks rows 1 and 2, so their answers are in the store.
    QCOMPARE(
        run({u"geocode"_s, u"list.tab"_s, u"--tab"_s, u"out.tab"_s, u"--rows"_s, u"1-2"_s}).status,
        CommandLine::Success);
    QFile::remove(path(u"out.tab"_s));

    const Run result = run({u"geocode"_s, u"list.tab"_s, u"--tab"_s, u"out.tab"_s, u"--dry-run"_s});

    QVERIFY(result.ended);
    QCOMPARE(result.status, CommandLine::Success);
    // Still 2: the dry run sent nothing.
    QCOMPARE(m_server->requestCount(), 2);
    // Of the 5 rows, 1 and 2 come from the store, 3 and 4 are to be asked, and 5 duplicates 4, so
    // the first request is for Street 3.
    QCOMPARE(QString::fromUtf8(result.out),
             u"5 rows: 2 to ask the service, 2 in the answer store, 1 duplicate\n"
             "First request: http://%1/maps/api/geocode/xml?address=Street+3,1000+Town,Land"
             "&sensor=false&key=…\n"_s.arg(m_server->hostAndPort()));
    QVERIFY(!QFile::exists(path(u"out.tab"_s)));
}

// The day's limit is counted beside the answer store: the run stops at it, saves the rows done
// and ends with status 1, and the next process sends nothing more that day.
void TestCommandLine::dailyLimitStopsTheRun() {
    // A limit of 2 requests a day stops a three-row run after two rows.
    writePreferences("MaxRequestsPerDay\t2\n");
    const QByteArray input = list(3);
    writeFile(u"list.tab"_s, input);
    answerEveryRow();

    const Run first = run({u"geocode"_s, u"list.tab"_s, u"--tab"_s, u"out.tab"_s});

    QVERIFY(first.ended);
    QCOMPARE(first.status, CommandLine::WorkFailed);
    QCOMPARE(m_server->requestCount(), 2);
    QCOMPARE(readFile(u"out.tab"_s), PlacemarkTableWriter::text(rowsAfter(input, {1, 2})));
    QVERIFY2(first.err.contains("plotfinch: The run stopped at the limit of 2 requests a day set "
                                "in the preferences (MaxRequestsPerDay).\n"),
             first.err.constData());
    QVERIFY2(first.err.contains("3 rows: 2 found, 1 not asked"), first.err.constData());

    const Run second = run({u"geocode"_s, u"list.tab"_s, u"--tab"_s, u"out.tab"_s});

    QCOMPARE(second.status, CommandLine::WorkFailed);
    // The second process sends nothing, since the day's two requests are spent.
    QCOMPARE(m_server->requestCount(), 2);
}

// Under LANGUAGE=de the help and the run's summary are German; the file written is the same
// bytes.
void TestCommandLine::germanHelpAndSummary() {
    // Reset to "en" by cleanup.
    m_language = u"de"_s;
    const Run help = run({u"--help"_s});
    QVERIFY2(QString::fromUtf8(help.out).contains(u"Adresslisten"_s), help.out.constData());

    const QByteArray input = list(3);
    writeFile(u"list.tab"_s, input);
    answerEveryRow();
    const Run result = run({u"geocode"_s, u"list.tab"_s, u"--tab"_s, u"out.tab"_s});

    QCOMPARE(result.status, CommandLine::Success);
    QVERIFY2(result.err.contains("\n3 Zeilen: 3 gefunden, "), result.err.constData());
    QCOMPARE(readFile(u"out.tab"_s), PlacemarkTableWriter::text(rowsAfter(input, {1, 2, 3})));
}

void TestCommandLine::badUsage_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QByteArray>("said");
    const QString in = u"list.tab"_s;
    const QString tab = u"--tab"_s;
    const QString out = u"out.tab"_s;
    QTest::newRow("unknown command") << QStringList{u"frobnicate"_s, in} << "\"frobnicate\""_ba;
    QTest::newRow("unknown command, an escape in it")
        << QStringList{u"\u001b[2Jfrob"_s, in} << "\"\xEF\xBF\xBD[2Jfrob\""_ba;
    // The expected bytes show a character beyond the first plane kept as it is.
    QTest::newRow("unknown command beyond the first plane") << QStringList{u"\U00020000frob"_s, in}
                                                            << "\"\xF0\xA0\x80\x80"
                                                               "frob\""_ba;
    QTest::newRow("option before the command")
        << QStringList{u"--tab"_s, out, u"geocode"_s} << "Unknown option 'tab'"_ba;
    QTest::newRow("no input") << QStringList{u"geocode"_s, tab, out} << "No INPUT"_ba;
    QTest::newRow("two inputs") << QStringList{u"convert"_s, in, in, tab, out} << "one too many"_ba;
    QTest::newRow("geocode without output")
        << QStringList{u"geocode"_s, in} << "at least one output"_ba;
    QTest::newRow("convert without output")
        << QStringList{u"convert"_s, in} << "Name one output"_ba;
    QTest::newRow("convert with two outputs")
        << QStringList{u"convert"_s, in, tab, out, u"--kml"_s, u"out.kml"_s}
        << "Name one output"_ba;
    QTest::newRow("unknown option")
        << QStringList{u"geocode"_s, in, tab, out, u"--frob"_s} << "Unknown option 'frob'"_ba;
    QTest::newRow("convert has no --rows")
        << QStringList{u"convert"_s, in, tab, out, u"--rows"_s, u"1"_s} << "'rows'"_ba;
    QTest::newRow("output without its file")
        << QStringList{u"geocode"_s, in, tab} << "Missing value after '--tab'"_ba;
    QTest::newRow("empty file name")
        << QStringList{u"geocode"_s, in, tab, QString()} << "needs a file name"_ba;
    QTest::newRow("--tab twice") << QStringList{u"geocode"_s, in, tab, out, tab, u"b.tab"_s}
                                 << "--tab is given more than once"_ba;
    QTest::newRow("both outputs to standard output")
        << QStringList{u"geocode"_s, in, tab, u"-"_s, u"--kml"_s, u"-"_s}
        << "Only one output can go to standard output"_ba;
    QTest::newRow("both outputs one file")
        << QStringList{u"geocode"_s, in, tab, out, u"--kml"_s, u"./out.tab"_s} << "same file"_ba;
    QTest::newRow("unknown encoding")
        << QStringList{u"convert"_s, in, tab, out, u"--encoding"_s, u"latin9"_s} << "latin9"_ba;
    QTest::newRow("rows malformed")
        << QStringList{u"geocode"_s, in, tab, out, u"--rows"_s, u"1-x"_s} << "--rows: \"1-x\""_ba;
    QTest::newRow("rows backwards")
        << QStringList{u"geocode"_s, in, tab, out, u"--rows"_s, u"5-2"_s} << "runs backwards"_ba;
    QTest::newRow("row 0") << QStringList{u"geocode"_s, in, tab, out, u"--rows"_s, u"0"_s}
                           << "--rows: \"0\""_ba;
    // badUsage writes a list of 3 rows, so row 9 lies beyond it.
    QTest::newRow("row beyond the list")
        << QStringList{u"geocode"_s, in, tab, out, u"--rows"_s, u"2,9"_s}
        << "--rows names row 9, but list.tab has 3 rows."_ba;
}

void TestCommandLine::badUsage() {
    QFETCH(QStringList, arguments);
    QFETCH(QByteArray, said);
    // Every case gets the same three-row list, checked as unchanged at the end.
    writeFile(u"list.tab"_s, list(3));

    const Run result = run(arguments);

    QVERIFY(result.ended);
    QCOMPARE(result.status, CommandLine::BadUsage);
    QVERIFY2(result.err.startsWith("plotfinch: ") && result.err.contains(said),
             result.err.constData());
    // Every usage error ends by pointing at --help.
    QVERIFY2(result.err.contains("--help\".\n"), result.err.constData());
    QCOMPARE(result.out, QByteArray());
    QCOMPARE(m_server->requestCount(), 0);
    QVERIFY(!QFile::exists(path(u"out.tab"_s)));
    // A refused command line must leave the input untouched.
    QCOMPARE(readFile(u"list.tab"_s), list(3));
}

// A list the window would refuse is refused with the reader's own message, except that text that
// is not UTF-8 names the options to give instead of the window's buttons; nothing is asked or
// written.
void TestCommandLine::refusedList_data() {
    QTest::addColumn<QByteArray>("input"); // empty: a folder in its place
    QTest::addColumn<QStringList>("encoding");
    QTest::addColumn<QString>("hint"); // what follows the reader's first line; empty: its own
    // The hint that takes the place of the window's buttons for text that is not UTF-8.
    const QString options = u"The list may be in Windows Latin-1 or in Mac Roman: give --encoding "
                            "windows-1252 or --encoding macintosh."_s;
    QTest::newRow("not UTF-8") << "name\tcity\nA\tM\xfcnchen\n"_ba << QStringList() << options;
    QTest::newRow("--encoding UTF-8, not UTF-8")
        << "name\tcity\nA\tM\xfcnchen\n"_ba << QStringList{u"--encoding"_s, u"UTF-8"_s} << options;
    QTest::newRow("a quoted field that never ends")
        << "name,city\nA,\"Berlin\n"_ba << QStringList() << QString();
    QTest::newRow("a column choice that names no column")
        << "name,city\nA,Berlin\n"_ba << QStringList{u"--map"_s, u"zip=PLZ"_s} << QString();
    QTest::newRow("no known column") << "foo\tbar\n1\t2\n"_ba << QStringList() << QString();
    QTest::newRow("a folder") << QByteArray() << QStringList() << QString();
}

void TestCommandLine::refusedList() {
    QFETCH(QByteArray, input);
    QFETCH(QStringList, encoding);
    QFETCH(QString, hint);
    // An empty input makes list.tab a folder.
    if (input.isEmpty())
        QVERIFY(QDir().mkpath(path(u"list.tab"_s)));
    else
        writeFile(u"list.tab"_s, input);
    QString refusal;
    // The expected refusal is the library reader's own message for the same file; a --map value,
    // if given, goes in as the column choice.
    try {
        const qsizetype map = encoding.indexOf(u"--map"_s);
        AddressListFile::read(path(u"list.tab"_s),
                              {TextEncoding::Utf8, {}, map < 0 ? QString() : encoding[map + 1]});
    } catch (const ImportRefusal &refused) {
        refusal = refused.text();
    }
    // The reader must refuse every case, or there would be no message to compare.
    QVERIFY(!refusal.isEmpty());
    // For text that is not UTF-8, only the reader's first line is kept and the command line's hint
    // follows it.
    if (!hint.isEmpty())
        refusal = refusal.section(u'\n', 0, 0) + u'\n' + hint;

    const Run result =
        run(QStringList{u"geocode"_s, u"list.tab"_s, u"--tab"_s, u"out.tab"_s} + encoding);

    QVERIFY(result.ended);
    QCOMPARE(result.status, CommandLine::WorkFailed);
    // The message is prefixed with the program name and the list's name.
    QCOMPARE(QString::fromUtf8(result.err), u"plotfinch: list.tab: "_s + refusal + u'\n');
    QCOMPARE(m_server->requestCount(), 0);
    QVERIFY(!QFile::exists(path(u"out.tab"_s)));
}

// An output that cannot be written is known before the first request, not after the run.
void TestCommandLine::unwritableOutputFailsBeforeAnyRequest() {
    writeFile(u"list.tab"_s, list(3));

    // The KML output can be written but the tab output's folder does not exist; neither output is
    // left behind and no request goes out.
    const Run result = run(
        {u"geocode"_s, u"list.tab"_s, u"--kml"_s, u"out.kml"_s, u"--tab"_s, u"missing/out.tab"_s});

    QVERIFY(result.ended);
    QCOMPARE(result.status, CommandLine::WorkFailed);
    QVERIFY2(result.err.startsWith("plotfinch: missing/out.tab cannot be written: "),
             result.err.constData());
    QCOMPARE(m_server->requestCount(), 0);
    QVERIFY(!QFile::exists(path(u"out.kml"_s)));
}

// What the reader and writers make of the list, which is what the window saves; the window's own
// saves are compared in tst_neuekartewindowfiles.
void TestCommandLine::convertWritesEachForm_data() {
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<QString>("encoding"); // as --encoding names it; empty: the default
    QTest::addColumn<int>("readAs");       // a TextEncoding
    QTest::addColumn<QString>("format");
    QTest::addColumn<QString>("output");
    // Coordinates, markers and rows the KML leaves out, a cell that needs escaping, a row number
    // the table renumbers.
    const QByteArray utf8 = "#\tname\tstreet\tcity\tcountry\tlatitude\tlongitude\n"
                            "7\tA & B\tHauptstraße 5\tMünchen\tDeutschland\t48.1\t11.5\n"
                            "9\tC <d>\t\t\t\terror\terror\n"
                            "\tE\tRue 1\tParis\tFrance\t51.1656910\t10.4515260\n"
                            "\tF\tWeg 2\tOrt\t\t-\t-\n"
                            "\tG\tGasse 3\tWien\tÖsterreich\tdata\tdata\n"_ba;
    QTest::newRow("tab") << utf8 << QString() << int(TextEncoding::Utf8) << u"--tab"_s << u"out"_s;
    QTest::newRow("KML") << utf8 << QString() << int(TextEncoding::Utf8) << u"--kml"_s << u"out"_s;
    QTest::newRow("tab to standard output")
        << utf8 << u"utf-8"_s << int(TextEncoding::Utf8) << u"--tab"_s << u"-"_s;
    const QByteArray latin = "name\tcity\nA\tM\xfcnchen \x80\n"_ba;
    // The same bytes are read as windows-1252 and as Mac Roman; "MACINTOSH" shows that the
    // encoding name is taken in any case.
    QTest::newRow("windows-1252") << latin << u"windows-1252"_s << int(TextEncoding::WindowsLatin1)
                                  << u"--tab"_s << u"out"_s;
    QTest::newRow("macintosh, KML")
        << latin << u"MACINTOSH"_s << int(TextEncoding::MacRoman) << u"--kml"_s << u"out"_s;
}

void TestCommandLine::convertWritesEachForm() {
    QFETCH(QByteArray, input);
    QFETCH(QString, encoding);
    QFETCH(int, readAs);
    QFETCH(QString, format);
    QFETCH(QString, output);
    writeFile(u"list.txt"_s, input);
    QStringList arguments{u"convert"_s, u"list.txt"_s, format, output};
    if (!encoding.isEmpty())
        arguments += {u"--encoding"_s, encoding};

    const Run result = run(arguments);

    QVERIFY(result.ended);
    QCOMPARE(result.status, CommandLine::Success);
    // The expected bytes come from the library's reader and writer run in this process.
    const std::vector<AddressRecord> rows = AddressListReader::read(input, TextEncoding(readAs));
    const QByteArray saved =
        format == u"--tab"_s ? PlacemarkTableWriter::text(rows) : KmlWriter::text(rows);
    // The output named "-" is compared against standard output.
    QCOMPARE(output == u"-"_s ? result.out : readFile(output), saved);
    QCOMPARE(result.err, QByteArray());
    QCOMPARE(m_server->requestCount(), 0);
}

// An output in a folder that takes no new file is written in place, and so is emptied: not when
// the run starts, but when the rows are saved. Until then (hours, or a kill) it keeps its rows.
void TestCommandLine::outputInPlaceEmptiedOnlyWhenSaved() {
    const QByteArray before = "the previous file\n";
    // A folder that takes no new file, with out.tab already holding before.
    const LockedFolder locked(path(u"locked"_s), u"out.tab"_s, before,
                              LockedFolder::Lock::Immutable);
    // The case is skipped where such a folder cannot be made.
    if (!locked.ready())
        QSKIP("an immutable folder needs root and a tmpfs of its own");
    const QByteArray input = list(3);
    writeFile(u"list.tab"_s, input);
    m_server->enqueue(Response::page(location(latitudeOf(1), longitudeOf(1))));
    // Row 2 gets no answer, which holds the run open.
    m_server->enqueue(Response::silent());
    QByteArray duringTheRun;

    const Run result =
        run({u"geocode"_s, u"list.tab"_s, u"--tab"_s, u"locked/out.tab"_s}, [&](QProcess &child) {
            // Reads the output while row 2 waits, then interrupts; if the second request never
            // comes, the child is left to run on.
            if (!m_server->waitForRequests(2, WaitMs))
                return;
            duringTheRun = readFile(u"locked/out.tab"_s);
            ::kill(pid_t(child.processId()), SIGINT);
        });

    QVERIFY(result.ended);
    // During the run the output still held its old content.
    QCOMPARE(duringTheRun, before);
    QCOMPARE(result.status, CommandLine::Cancelled);
    // After the interrupt it holds the table with row 1 answered.
    QCOMPARE(readFile(u"locked/out.tab"_s), PlacemarkTableWriter::text(rowsAfter(input, {1})));
}

// CSV, spreadsheets and standard input, with a column choice and a sheet; the tab file written
// from them is today's.
void TestCommandLine::convertReadsEveryList_data() {
    QTest::addColumn<QString>("input"); // a file name, or - for standard input
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QByteArray>("line"); // the second line of the tab file
    const QByteArray csv = "Addr;Postal;Town;Nr\n\"Main 1\";10001;New York;7\n"_ba;
    // The expected second line: row number 1, empty name and description, and street, zip and city
    // from Addr, Postal and Town.
    const QByteArray row = "1\t\t\tMain 1\t10001\tNew York\t\t\t\n"_ba;
    QTest::newRow("CSV, chosen street")
        << u"list.csv"_s << csv << QStringList{u"--map"_s, u"street=Addr"_s} << row;
    QTest::newRow("CSV on standard input")
        << u"-"_s << csv << QStringList{u"--map"_s, u"street=Addr"_s} << row;
    QTest::newRow("windows-1252 named") << u"list.csv"_s << "name,city\nA,M\xfcnchen\n"_ba
                                        << QStringList{u"--encoding"_s, u"windows-1252"_s}
                                        << "1\tA\t\t\t\tM\xc3\xbcnchen\t\t\t\n"_ba;
    QTest::newRow("spreadsheet, its sheet named")
        << u"addresses.xlsx"_s << QByteArray() << QStringList{u"--sheet"_s, u"kunden"_s}
        << "1\tB\xc3\xa4"
           "ckerei M\xc3\xbcller & S\xc3\xb6hne\t\tHauptstra\xc3\x9f"
           "e 5\t01067\t"
           "Dresden\tDE\t\t\n"_ba;
}

void TestCommandLine::convertReadsEveryList() {
    QFETCH(QString, input);
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, options);
    QFETCH(QByteArray, line);
    // An empty byte string marks a spreadsheet fixture, copied from the shared folder named by
    // PLOTFINCH_SHARED_DIR or by the build's default.
    if (bytes.isEmpty()) {
        const QString fixture =
            qEnvironmentVariable("PLOTFINCH_SHARED_DIR", QStringLiteral(PLOTFINCH_SHARED_DIR)) +
            u"/fixtures/spreadsheets/"_s + input;
        if (!QFile::exists(fixture))
            QSKIP("the spreadsheet fixtures are missing (../shared/fixtures/spreadsheets)");
        QVERIFY(QFile::copy(fixture, path(input)));
    } else if (input != u"-"_s) {
        writeFile(input, bytes);
    }

    const Run result = run(QStringList{u"convert"_s, input, u"--tab"_s, u"out.tab"_s} + options,
                           [&](QProcess &child) {
                               // Standard input gets the CSV only for "-", and it is always
                               // closed, so a child that reads it sees its end.
                               if (input == u"-"_s)
                                   child.write(bytes);
                               child.closeWriteChannel();
                           });

    QVERIFY(result.ended);
    QCOMPARE(result.err, QByteArray());
    QCOMPARE(result.status, CommandLine::Success);
    const QByteArrayList lines = readFile(u"out.tab"_s).split('\n');
    // The header line of the tab file, the same for every input.
    QCOMPARE(lines.value(0),
             "#\tname\tdescription\tstreet\tzip\tcity\tcountry\tlatitude\tlongitude"_ba);
    QCOMPARE(lines.value(1) + '\n', line);
}

// Without --map, the choice the window remembers for the list's columns; --map still wins.
void TestCommandLine::convertUsesRememberedChoice() {
    const QStringList headers{u"Addr"_s, u"Postal"_s, u"Town"_s};
    // The remembered choice is a preferences line keyed by the list's headers, which maps street
    // to Addr.
    writePreferences(ColumnMapping::preferencesKey(headers).toUtf8() + "\tstreet=Addr\n");
    writeFile(u"list.csv"_s, "Addr;Postal;Town\nMain 1;10001;New York\n"_ba);
    // Returns the second line of out.tab, or the standard error of a failed run, so that a failure
    // shows in the comparison.
    const auto secondLine = [this](const QStringList &options) {
        const Run result =
            run(QStringList{u"convert"_s, u"list.csv"_s, u"--tab"_s, u"out.tab"_s} + options);
        return result.status == CommandLine::Success && result.err.isEmpty()
                   ? readFile(u"out.tab"_s).split('\n').value(1)
                   : result.err;
    };
    // Without --map, Addr fills street; with --map name=Addr, it fills name and street stays
    // empty.
    QCOMPARE(secondLine({}), "1\t\t\tMain 1\t10001\tNew York\t\t\t"_ba);
    QCOMPARE(secondLine({u"--map"_s, u"name=Addr"_s}), "1\tMain 1\t\t\t10001\tNew York\t\t\t"_ba);
}

// Two rows with coordinates and one without, through every format; the one without is left out
// where the format has no place for it.
void TestCommandLine::convertWritesEachFormat_data() {
    QTest::addColumn<QString>("output");
    QTest::addColumn<int>("features");
    QTest::addColumn<int>("points");
    // For each export format: formats of points only drop the row without coordinates (2 features,
    // else 3), and formats with geometry give a point to each of the two rows with coordinates (2,
    // else 0).
    for (const ExportFormat &format : ExportFormat::all())
        QTest::newRow(qPrintable(format.name.toString()))
            << u"out."_s + format.extension.toString() << (format.pointsOnly ? 2 : 3)
            << (format.hasGeometry ? 2 : 0);
}

void TestCommandLine::convertWritesEachFormat() {
    QFETCH(QString, output);
    QFETCH(int, features);
    QFETCH(int, points);
    // Rows 1 and 2 have coordinates; row 3 has none.
    writeFile(u"list.tab"_s, list(3, {{"51.5", "7.5"}, {"-33.9", "151.2"}}));

    const Run result = run({u"convert"_s, u"list.tab"_s, u"--out"_s, output});

    QVERIFY(result.ended);
    QCOMPARE(result.status, CommandLine::Success);
    const Features read = featuresOf(path(output), "street");
    QCOMPARE(read.count, features);
    QCOMPARE(read.points, points);
    // A FlatGeobuf file with its spatial index holds the features in the index's order.
    QVERIFY2(read.values.contains(u"Street 1"_s), qPrintable(read.values.join(u", "_s)));
    // The warning is printed only when a row was left out.
    QCOMPARE(result.err, features == 3 ? QByteArray()
                                       : "plotfinch: " + output.toUtf8() +
                                             ": 1 of the rows have no usable coordinates and were "
                                             "left out.\n");
}

void TestCommandLine::formatNamedOrToStandardOutput() {
    writeFile(u"list.tab"_s, list(2, {{"51.5", "7.5"}}));

    // --format applies to "places", whose name has no extension; places.csv takes its format from
    // its extension, and --tab writes the tab file.
    const Run result = run({u"convert"_s, u"list.tab"_s, u"--format"_s, u"GeoPackage"_s, u"--out"_s,
                            u"places"_s, u"--out"_s, u"places.csv"_s, u"--tab"_s, u"places.tab"_s});

    QVERIFY(result.ended);
    QCOMPARE(result.status, CommandLine::Success);
    QVERIFY(readFile(u"places"_s).startsWith("SQLite format 3"));
    QVERIFY(readFile(u"places.csv"_s).startsWith("\xEF\xBB\xBFname,"));
    QVERIFY(readFile(u"places.tab"_s).startsWith("#\tname"));

    const Run toOutput =
        run({u"convert"_s, u"list.tab"_s, u"--format"_s, u"geojson"_s, u"--out"_s, u"-"_s});
    QCOMPARE(toOutput.status, CommandLine::Success);
    QVERIFY2(toOutput.out.contains("\"type\": \"FeatureCollection\""), toOutput.out.constData());
    // Row 2 has no coordinates and comes out with a null geometry.
    QVERIFY(toOutput.out.contains("\"geometry\": null"));
}

void TestCommandLine::geocodeOutCarriesOutcomes() {
    writeFile(u"list.tab"_s, list(2));
    m_server->enqueue(Response::page(location(latitudeOf(1), longitudeOf(1))));
    // Row 2 is not found.
    m_server->enqueue(Response::page(statusOnly("ZERO_RESULTS")));

    const Run result =
        run({u"geocode"_s, u"list.tab"_s, u"--quiet"_s, u"--out"_s, u"out.geojson"_s});

    QVERIFY(result.ended);
    QCOMPARE(result.status, CommandLine::Success);
    // Each feature carries its outcome and its source: row 1 found, row 2 not found, both from the
    // service.
    QCOMPARE(featuresOf(path(u"out.geojson"_s), "geocode_status").values,
             (QStringList{u"found"_s, u"not found"_s}));
    QCOMPARE(featuresOf(path(u"out.geojson"_s), "geocode_source").values,
             (QStringList{u"service"_s, u"service"_s}));
    const QByteArray text = readFile(u"out.geojson"_s);
    QVERIFY2(text.contains("\"geocode_status\": \"not found\""), text.constData());
    QVERIFY(text.contains("\"geocode_service_status\": \"ZERO_RESULTS\""));
    // Only the found row has a point.
    QCOMPARE(featuresOf(path(u"out.geojson"_s), "geocode_status").points, 1);
}

void TestCommandLine::outputOnInputOrAnotherRefused_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QByteArray>("said");
    const QString in = u"list.tab"_s;
    const QString out = u"--out"_s;
    QTest::newRow("output is the input")
        << QStringList{u"convert"_s, in, out, in, u"--format"_s, u"csv"_s} << "is the INPUT"_ba;
    // link.csv is a symbolic link to list.tab that the test makes, so the input is reached through
    // another name.
    QTest::newRow("output is the input through a symlink")
        << QStringList{u"convert"_s, in, out, u"link.csv"_s} << "is the INPUT"_ba;
    QTest::newRow("--tab on the input")
        << QStringList{u"convert"_s, in, u"--tab"_s, u"./list.tab"_s} << "is the INPUT"_ba;
    // sub/../old.csv and, in the next case, alias.csv both lead to old.csv.
    QTest::newRow("two outputs one file")
        << QStringList{u"geocode"_s, in, out, u"old.csv"_s, out, u"sub/../old.csv"_s}
        << "name the same file"_ba;
    QTest::newRow("two outputs one file through a symlink")
        << QStringList{u"geocode"_s, in, out, u"old.csv"_s, u"--kml"_s, u"alias.csv"_s}
        << "name the same file"_ba;
    QTest::newRow("two to standard output")
        << QStringList{u"geocode"_s, in, u"--tab"_s, u"-"_s, out, u"-"_s, u"--format"_s, u"csv"_s}
        << "Only one output can go to standard output"_ba;
    // Without --format, a name with no extension names no format.
    QTest::newRow("no format") << QStringList{u"convert"_s, in, out, u"places"_s}
                               << "--out places: the name has no extension"_ba;
    QTest::newRow("unknown format")
        << QStringList{u"convert"_s, in, out, u"a.csv"_s, u"--format"_s, u"dxf"_s}
        << "Unknown --format \"dxf\""_ba;
}

void TestCommandLine::outputOnInputOrAnotherRefused() {
    QFETCH(QStringList, arguments);
    QFETCH(QByteArray, said);
    writeFile(u"list.tab"_s, list(3));
    writeFile(u"old.csv"_s, "old\n");
    QDir().mkpath(path(u"sub"_s));
    // The links that the symbolic-link cases name.
    QVERIFY(QFile::link(path(u"list.tab"_s), path(u"link.csv"_s)));
    QVERIFY(QFile::link(path(u"old.csv"_s), path(u"alias.csv"_s)));

    const Run result = run(arguments);

    QVERIFY(result.ended);
    QCOMPARE(result.status, CommandLine::BadUsage);
    QVERIFY2(result.err.contains(said), result.err.constData());
    // The input and old.csv must be unchanged, and no request must have been sent.
    QCOMPARE(readFile(u"list.tab"_s), list(3));
    QCOMPARE(readFile(u"old.csv"_s), "old\n"_ba);
    QCOMPARE(m_server->requestCount(), 0);
}

// The columns of a CSV list that fill none of plotfinch's reach a file of --out.
void TestCommandLine::convertOutCarriesColumns() {
    // Kundennr fills none of the list's columns but must still appear in the CSV written by --out.
    writeFile(u"list.csv"_s, "Addr;Postal;Town;Kundennr\nMain 1;10001;New York;K-7\n"_ba);
    const Run result =
        run({u"convert"_s, u"list.csv"_s, u"--map"_s, u"street=Addr"_s, u"--out"_s, u"out.csv"_s});
    QCOMPARE(result.err, QByteArray());
    QCOMPARE(result.status, CommandLine::Success);
    const QByteArray written = readFile(u"out.csv"_s);
    const QByteArrayList lines = written.split('\n');
    QVERIFY2(lines.value(0).contains("Kundennr") && lines.value(1).contains("K-7"),
             written.constData());
}

// No GUI application object is made in this process; only the child would need a window.
QTEST_GUILESS_MAIN(TestCommandLine)
#include "tst_commandline.moc"
