// Import and export of a large address list: a 1,000,000-row, nine-column file of about 100 MB,
// read in UTF-8 and in windows-1252 (and the same rows as CSV, beside the tab path) and written
// as placemark table and as KML, and "Choose File..." and "Save tab-file..." of 100,000, a million
// and ten million rows in the main window. `cat` and `iconv` on the same file run beside them for
// scale.
//
// FirstLoad reads the 1M- and 5M-row lists once in a fresh process each (`bench_files
// --first-load PATH ENCODING`), the way a user's first import meets memory the process has never
// touched; it reports the best of FirstLoadRuns runs, the table's resident bytes and the process's
// peak, beside `cat` and `iconv` timed on the same file in the same run.
//
// RemoveRowsUndoRedo removes rows of a ten-million-row table through "Remove row(s)..." (all
// rows, the first half, or every other block of 50,000), undoes the removal and redoes it, each
// step timed on its own. GeocodingRowsOf builds the rows "Fetch geocoordinates..." counts and
// asks from the same ten million rows.
//
// `bench_files --write-lists ROWS FOLDER` writes the list of ROWS rows in both character sets into
// FOLDER and prints their paths: the files bench/whole_process.sh times whole processes on.

#include "core/files/AddressListReader.h"
#include "core/files/CsvListReader.h"
#include "core/files/KmlWriter.h"
#include "core/files/PlacemarkTableWriter.h"
#include "core/files/SaveFile.h"
#include "core/geo/GeocodingRows.h"
#include "core/table/AddressTableModel.h"
#include "gui/prefs/Prefs_Modul.h"
#include "gui/table/SortableListbox.h"
#include "gui/window/NeueKarteWindow.h"
#include "QtBenchmarkMain.h"
#include "support/DialogAnswerer.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QItemSelection>
#include <QItemSelectionModel>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QUndoStack>

#include <memory>

#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <limits>
#include <map>
#include <numeric>
#include <optional>

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr int SmallRowCount = 100'000;
constexpr int RowCount = 1'000'000;
constexpr int LargeRowCount = 5'000'000;
constexpr int HugeRowCount = 10'000'000;
constexpr int FirstLoadRuns = 3;
constexpr int RowsPerWrite = 10'000;
constexpr const char *ListHeader =
    "#\tname\tdescription\tstreet\tzip\tcity\tcountry\tlatitude\tlongitude\n";

// A plausible address line: umlauts in names, streets and cities, zips with leading zeros,
// coordinates with seven decimals.
QString listLine(int i, quint32 &seed) {
    static const QStringList names{u"Müller, Hans"_s, u"Schäfer GmbH"_s, u"Anna Weiß"_s,
                                   u"Bäckerei Groß"_s, u"O'Neill & Söhne"_s};
    static const QStringList descriptions{u"Kunde seit 2011, Vertrieb"_s, u"Lager, Tor 3"_s,
                                          u"Filiale Süd, 2. Etage"_s, u"\"Zentrale\""_s};
    static const QStringList streets{u"Hauptstraße"_s, u"Am Bahnhof"_s, u"Königsallee"_s,
                                     u"Lindenweg"_s};
    static const QStringList cities{u"Dresden"_s, u"Köln"_s, u"München"_s, u"Düsseldorf"_s,
                                    u"Görlitz"_s};
    const auto next = [&seed] { return seed = seed * 1664525u + 1013904223u; };
    const quint32 r = next();
    return QString::number(i) + u'\t' + names[r % 5] + u'\t' + descriptions[(r >> 4) % 4] + u'\t' +
           streets[(r >> 8) % 4] + u' ' + QString::number(r % 200 + 1) + u'\t' +
           u"0%1"_s.arg(uint(r % 10000), 4, 10, QChar(u'0')) + u'\t' + cities[(r >> 12) % 5] +
           u"\tGermany\t5%1.%2\t1%3.%4\n"_s.arg(next() % 10)
               .arg(next() % 9000000 + 1000000)
               .arg(next() % 5)
               .arg(next() % 9000000 + 1000000);
}

// One list of `rows` rows in UTF-8 and in windows-1252, written piece by piece.
struct ListPair {
    QString utf8Path;
    QString latinPath;
    qint64 utf8Bytes = 0;
    qint64 latinBytes = 0;

    ListPair(const QDir &dir, int rows)
        : utf8Path(dir.filePath(u"list-%1-utf8.txt"_s.arg(rows))),
          latinPath(dir.filePath(u"list-%1-windows-1252.txt"_s.arg(rows))) {
        QFile utf8(utf8Path);
        QFile latin(latinPath);
        if (!utf8.open(QIODevice::WriteOnly) || !latin.open(QIODevice::WriteOnly))
            qFatal("cannot write the benchmark's list");
        QStringEncoder toUtf8(QStringConverter::Utf8);
        QStringEncoder toLatin("windows-1252");
        QString text = QString::fromLatin1(ListHeader);
        quint32 seed = 12345;
        for (int i = 1; i <= rows; ++i) {
            text += listLine(i, seed);
            if (i % RowsPerWrite == 0 || i == rows) {
                utf8Bytes += write(utf8, toUtf8.encode(text));
                latinBytes += write(latin, toLatin.encode(text));
                text.clear();
            }
        }
    }
    static qint64 write(QFile &file, const QByteArray &bytes) {
        if (file.write(bytes) != bytes.size())
            qFatal("cannot write the benchmark's list");
        return bytes.size();
    }
    const QString &path(bool latin) const { return latin ? latinPath : utf8Path; }
    qint64 bytes(bool latin) const { return latin ? latinBytes : utf8Bytes; }
};

// The tab list's rows as CSV, as a spreadsheet saves them: fields with a comma or a quote quoted,
// their quotes doubled.
struct CsvList {
    QString path;
    qint64 bytes = 0;

    CsvList(const QTemporaryDir &dir, const QString &tabPath) : path(dir.filePath(u"list.csv"_s)) {
        QFile tab(tabPath);
        QFile csv(path);
        if (!tab.open(QIODevice::ReadOnly) || !csv.open(QIODevice::WriteOnly))
            qFatal("cannot write the benchmark's CSV list");
        QByteArray out;
        while (!tab.atEnd()) {
            const QByteArrayList fields = tab.readLine().chopped(1).split('\t');
            for (qsizetype f = 0; f < fields.size(); ++f) {
                if (f > 0)
                    out += ',';
                const QByteArray &field = fields[f];
                if (field.contains(',') || field.contains('"'))
                    out += '"' + QByteArray(field).replace("\"", "\"\"") + '"';
                else
                    out += field;
            }
            out += '\n';
            if (out.size() > (1 << 20)) {
                bytes += ListPair::write(csv, out);
                out.clear();
            }
        }
        bytes += ListPair::write(csv, out);
    }
};

// The lists, written once and shared by all benchmarks.
struct ListFiles {
    QTemporaryDir dir;
    ListPair million{QDir(dir.path()), RowCount};
    QString utf8Path = million.utf8Path;
    QString latinPath = million.latinPath;
    qint64 utf8Bytes = million.utf8Bytes;
    qint64 latinBytes = million.latinBytes;
    std::map<int, ListPair> larger;
    std::optional<CsvList> csvList;

    const CsvList &csv() {
        if (!csvList)
            csvList.emplace(dir, utf8Path);
        return *csvList;
    }

    const ListPair &list(int rows) {
        if (rows == RowCount)
            return million;
        return larger.try_emplace(rows, QDir(dir.path()), rows).first->second;
    }
};

ListFiles &listFiles() {
    static ListFiles files;
    return files;
}

// Resident anonymous memory of this process: what a table holds, counted in the pages it touched.
qint64 residentAnonymousBytes() {
    QFile status(u"/proc/self/status"_s);
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith("RssAnon:"))
            return line.mid(8).trimmed().split(' ').value(0).toLongLong() * 1024;
    return 0;
}

double loadAverage() {
    QFile loadavg(u"/proc/loadavg"_s);
    return loadavg.open(QIODevice::ReadOnly) ? loadavg.readAll().split(' ').value(0).toDouble() : 0;
}

void importList(benchmark::State &state, TextEncoding encoding) {
    const ListFiles &files = listFiles();
    const bool utf8 = encoding == TextEncoding::Utf8;
    const QString path = utf8 ? files.utf8Path : files.latinPath;
    qint64 tableBytes = 0;
    for (auto _ : state) {
        const qint64 before = residentAnonymousBytes();
        std::vector<AddressRecord> rows = AddressListReader::readFile(path, encoding);
        state.PauseTiming();
        if (rows.size() != size_t(RowCount))
            state.SkipWithError("wrong row count");
        tableBytes = residentAnonymousBytes() - before;
        rows = {};
        state.ResumeTiming();
    }
    state.SetBytesProcessed(state.iterations() * (utf8 ? files.utf8Bytes : files.latinBytes));
    state.SetItemsProcessed(state.iterations() * RowCount);
    state.counters["table_MB"] = double(tableBytes) / 1e6;
}

// The CSV path of the reader on the same rows as BM_ImportUtf8, whose MB/s it is set beside.
void BM_ImportCsvUtf8(benchmark::State &state) {
    const CsvList &csv = listFiles().csv();
    for (auto _ : state) {
        AddressList list = CsvListReader::readFile(csv.path, {});
        state.PauseTiming();
        if (list.rows.size() != size_t(RowCount))
            state.SkipWithError("wrong row count");
        list = {};
        state.ResumeTiming();
    }
    state.SetBytesProcessed(state.iterations() * csv.bytes);
    state.SetItemsProcessed(state.iterations() * RowCount);
}

// The child's side of FirstLoad: one load, then "seconds rows table-bytes peak-bytes".
int firstLoad(const char *path, const char *encodingName) {
    const TextEncoding encoding =
        std::strcmp(encodingName, "utf8") == 0 ? TextEncoding::Utf8 : TextEncoding::WindowsLatin1;
    const qint64 before = residentAnonymousBytes();
    const auto start = std::chrono::steady_clock::now();
    const std::vector<AddressRecord> rows =
        AddressListReader::readFile(QString::fromLocal8Bit(path), encoding);
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const qint64 table = residentAnonymousBytes() - before;
    struct rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("%.6f %zu %lld %lld\n", seconds, rows.size(), static_cast<long long>(table),
                static_cast<long long>(usage.ru_maxrss) * 1024);
    return 0;
}

// The best of FirstLoadRuns loads, each in a fresh process without a huge-page tunable.
void firstLoadInFreshProcess(benchmark::State &state, int rows, bool latin) {
    const ListPair &list = listFiles().list(rows);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(u"GLIBC_TUNABLES"_s);
    double best = std::numeric_limits<double>::infinity();
    double table = 0;
    double peak = 0;
    for (auto _ : state) {
        for (int run = 0; run < FirstLoadRuns; ++run) {
            QProcess child;
            child.setProcessEnvironment(environment);
            child.start(
                QCoreApplication::applicationFilePath(),
                {u"--first-load"_s, list.path(latin), latin ? u"windows-1252"_s : u"utf8"_s});
            if (!child.waitForFinished(-1) || child.exitCode() != 0) {
                state.SkipWithError("the loading process failed");
                return;
            }
            const QList<QByteArray> figures = child.readAllStandardOutput().trimmed().split(' ');
            if (figures.size() != 4 || figures[1].toLongLong() != rows) {
                state.SkipWithError("the loading process read the wrong rows");
                return;
            }
            best = std::min(best, figures[0].toDouble());
            table = figures[2].toDouble() / 1e6;
            peak = figures[3].toDouble() / 1e6;
        }
        state.SetIterationTime(best);
    }
    const double fileMegabytes = double(list.bytes(latin)) / 1e6;
    state.counters["MB_per_s"] = fileMegabytes / best;
    state.counters["file_MB"] = fileMegabytes;
    state.counters["table_MB"] = table;
    state.counters["table_x_file"] = table / fileMegabytes;
    state.counters["peak_rss_MB"] = peak;
    state.counters["load1"] = loadAverage();
}

// A shell command over a list, for scale: the best of FirstLoadRuns runs.
void runCommand(benchmark::State &state, const QString &command, int rows, bool latin) {
    const ListPair &list = listFiles().list(rows);
    double best = std::numeric_limits<double>::infinity();
    for (auto _ : state) {
        for (int run = 0; run < FirstLoadRuns; ++run) {
            QProcess shell;
            const auto start = std::chrono::steady_clock::now();
            shell.start(u"/bin/sh"_s,
                        {u"-c"_s, command + u" \"$0\" > /dev/null"_s, list.path(latin)});
            if (!shell.waitForFinished(-1) || shell.exitCode() != 0) {
                state.SkipWithError("the command failed");
                return;
            }
            best = std::min(
                best,
                std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        }
        state.SetIterationTime(best);
    }
    state.counters["MB_per_s"] = double(list.bytes(latin)) / 1e6 / best;
    state.counters["load1"] = loadAverage();
}

const std::vector<AddressRecord> &loadedRows() {
    static const std::vector<AddressRecord> rows =
        AddressListReader::readFile(listFiles().utf8Path, TextEncoding::Utf8);
    return rows;
}

// The export as the window does it: straight into a file, through SaveFile.
template <typename Writer> void exportToFile(benchmark::State &state, Writer writer) {
    const std::vector<AddressRecord> &rows = loadedRows();
    const QString path = listFiles().dir.filePath(u"export.out"_s);
    qint64 bytes = 0;
    for (auto _ : state) {
        bytes = 0;
        SaveFile file(path);
        writer(rows,
               [&](QByteArrayView block) {
                   bytes += block.size();
                   file.write(block);
               },
               {});
        if (!file.commit())
            state.SkipWithError("the export could not be saved");
    }
    state.SetBytesProcessed(state.iterations() * bytes);
    state.SetItemsProcessed(state.iterations() * RowCount);
}

// The writer alone, its output counted and dropped.
template <typename Writer> void exportToNothing(benchmark::State &state, Writer writer) {
    const std::vector<AddressRecord> &rows = loadedRows();
    qint64 bytes = 0;
    for (auto _ : state) {
        bytes = 0;
        writer(rows, [&](QByteArrayView block) { bytes += block.size(); }, {});
        benchmark::DoNotOptimize(bytes);
    }
    state.SetBytesProcessed(state.iterations() * bytes);
    state.SetItemsProcessed(state.iterations() * RowCount);
}

// The main window on the screen, with the test's own preferences.
std::unique_ptr<NeueKarteWindow> shownWindow(benchmark::State &state) {
    QStandardPaths::setTestModeEnabled(true);
    Prefs_Modul::Prefs_Initialize();
    auto window = std::make_unique<NeueKarteWindow>();
    window->show();
    if (!QTest::qWaitForWindowExposed(window.get()))
        state.SkipWithError("the window does not show");
    return window;
}

// From the click on "Choose File..." to the rows painted in the list, the two dialogs answered at
// once; run it on `xcb` under Xvfb to see the application on a display.
void chooseFileShowsRows(benchmark::State &state) {
    const int rows = int(state.range(0));
    const QString path = listFiles().list(rows).utf8Path;
    const std::unique_ptr<NeueKarteWindow> shown = shownWindow(state);
    NeueKarteWindow &window = *shown;
    for (auto _ : state) {
        DialogAnswerer answerer({path, u"UTF-8"_s});
        window.ChooseFileBtn->click();
        window.AdresslistBox->viewport()->repaint();
        state.PauseTiming();
        if (window.AdresslistBox->rowCount() != rows)
            state.SkipWithError("the rows were not loaded");
        window.AdresslistBox->table()->replaceRows({});
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * rows);
    state.counters["load1"] = loadAverage();
    state.SetLabel(QGuiApplication::platformName().toStdString());
}

// From the click on "Save tab-file..." to the file saved, its name answered at once, the rows
// loaded as "Choose File..." loads them.
void saveTabFileWritesRows(benchmark::State &state) {
    const int rows = int(state.range(0));
    const QString path = listFiles().dir.filePath(u"saved.tab"_s);
    const std::unique_ptr<NeueKarteWindow> shown = shownWindow(state);
    NeueKarteWindow &window = *shown;
    {
        DialogAnswerer answerer({u"UTF-8"_s});
        window.LoadAddressList(listFiles().list(rows).utf8Path);
    }
    if (window.AdresslistBox->rowCount() != rows)
        state.SkipWithError("the rows were not loaded");
    qint64 savedBytes = 0;
    for (auto _ : state) {
        state.PauseTiming();
        QFile::remove(path);
        state.ResumeTiming();
        DialogAnswerer answerer({path});
        window.SaveFileBtn->click();
        state.PauseTiming();
        savedBytes = QFileInfo(path).size();
        state.ResumeTiming();
    }
    QFile::remove(path);
    if (savedBytes < rows) // a line a row at the least
        state.SkipWithError("the rows were not saved");
    state.SetItemsProcessed(state.iterations() * rows);
    state.counters["load1"] = loadAverage();
    state.SetLabel(QGuiApplication::platformName().toStdString());
}

// The rows of the list as a load leaves them, built from the text in memory.
std::vector<AddressRecord> rowsAsLoaded(int rows) {
    QStringEncoder toUtf8(QStringConverter::Utf8);
    QByteArray bytes = ListHeader;
    QString text;
    quint32 seed = 12345;
    for (int i = 1; i <= rows; ++i) {
        text += listLine(i, seed);
        if (i % RowsPerWrite == 0 || i == rows) {
            bytes += toUtf8.encode(text);
            text.clear();
        }
    }
    return AddressListReader::read(bytes, TextEncoding::Utf8);
}

double secondsOf(const std::function<void()> &step) {
    const auto start = std::chrono::steady_clock::now();
    step();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// "Remove row(s)..." answered OK, then Undo and Redo, on HugeRowCount rows; the selection's
// shape is the argument: 0 all rows, 1 the first half, 2 every other block of 50,000 rows.
void removeRowsUndoRedo(benchmark::State &state) {
    constexpr int Block = 50'000;
    const int shape = int(state.range(0));
    const std::unique_ptr<NeueKarteWindow> shown = shownWindow(state);
    NeueKarteWindow &window = *shown;
    AddressTableModel *table = window.AdresslistBox->table();
    table->replaceRows(rowsAsLoaded(HugeRowCount));
    QItemSelection selection;
    const auto rows = [&](int first, int last) {
        selection.select(table->index(first, 0),
                         table->index(last, AddressRecord::ColumnCount - 1));
    };
    if (shape == 0)
        rows(0, HugeRowCount - 1);
    else if (shape == 1)
        rows(0, HugeRowCount / 2 - 1);
    else
        for (int first = 0; first < HugeRowCount; first += 2 * Block)
            rows(first, first + Block - 1);
    const int removed = shape == 0 ? HugeRowCount : HugeRowCount / 2;
    double remove = 0;
    double undo = 0;
    double redo = 0;
    for (auto _ : state) {
        window.AdresslistBox->selectionModel()->select(selection,
                                                       QItemSelectionModel::ClearAndSelect);
        remove = secondsOf([&] {
            DialogAnswerer answerer({u"OK"_s});
            window.DeleteBtn->click();
        });
        if (table->rowCountAll() != HugeRowCount - removed)
            state.SkipWithError("the rows were not removed");
        undo = secondsOf([&] { window.undoStack()->undo(); });
        if (table->rowCountAll() != HugeRowCount)
            state.SkipWithError("the rows did not come back");
        redo = secondsOf([&] { window.undoStack()->redo(); });
        window.undoStack()->undo();
        window.undoStack()->clear();
        state.SetIterationTime(remove + undo + redo);
    }
    state.counters["remove_s"] = remove;
    state.counters["undo_s"] = undo;
    state.counters["redo_s"] = redo;
    state.counters["load1"] = loadAverage();
    state.SetLabel(QGuiApplication::platformName().toStdString());
}

void BM_GeocodingRowsOf(benchmark::State &state) {
    const std::vector<AddressRecord> rows = rowsAsLoaded(HugeRowCount);
    QList<qint32> all(HugeRowCount);
    std::iota(all.begin(), all.end(), 0);
    for (auto _ : state) {
        const QList<GeocodingRow> asked = GeocodingRows::of(rows, all);
        state.PauseTiming();
        if (asked.size() != HugeRowCount)
            state.SkipWithError("wrong row count");
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * HugeRowCount);
}

void BM_ImportUtf8(benchmark::State &state) {
    importList(state, TextEncoding::Utf8);
}
void BM_ImportWindows1252(benchmark::State &state) {
    importList(state, TextEncoding::WindowsLatin1);
}
void BM_ExportTab(benchmark::State &state) {
    exportToFile(state, PlacemarkTableWriter::write);
}
void BM_ExportKml(benchmark::State &state) {
    exportToFile(state, KmlWriter::write);
}
void BM_ExportTabWriterOnly(benchmark::State &state) {
    exportToNothing(state, PlacemarkTableWriter::write);
}
void BM_ExportKmlWriterOnly(benchmark::State &state) {
    exportToNothing(state, KmlWriter::write);
}
void BM_ChooseFileShowsRows(benchmark::State &state) {
    chooseFileShowsRows(state);
}
void BM_SaveTabFileWritesRows(benchmark::State &state) {
    saveTabFileWritesRows(state);
}
void BM_RemoveRowsUndoRedo(benchmark::State &state) {
    removeRowsUndoRedo(state);
}
} // namespace

BENCHMARK(BM_ImportUtf8)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ImportWindows1252)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ImportCsvUtf8)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ExportTab)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ExportKml)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ExportTabWriterOnly)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ExportKmlWriterOnly)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ChooseFileShowsRows)
    ->Arg(SmallRowCount)
    ->Arg(RowCount)
    ->Arg(HugeRowCount)
    ->Iterations(2)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_SaveTabFileWritesRows)
    ->Arg(SmallRowCount)
    ->Arg(RowCount)
    ->Arg(HugeRowCount)
    ->Iterations(2)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_GeocodingRowsOf)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_RemoveRowsUndoRedo)
    ->ArgName("shape")
    ->DenseRange(0, 2)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime();

int main(int argc, char **argv) {
    if (argc == 4 && std::strcmp(argv[1], "--first-load") == 0)
        return firstLoad(argv[2], argv[3]);
    // The same lists for the whole-process comparisons of bench/whole_process.sh.
    if (argc == 4 && std::strcmp(argv[1], "--write-lists") == 0) {
        const ListPair lists(QDir(QString::fromLocal8Bit(argv[3])), std::atoi(argv[2]));
        std::printf("%s\n%s\n", qPrintable(lists.utf8Path), qPrintable(lists.latinPath));
        return 0;
    }
    return runQtBenchmarks(argc, argv, [] {
        for (int rows : {RowCount, LargeRowCount}) {
            const std::string size = rows == RowCount ? "1M" : "5M";
            for (bool latin : {false, true}) {
                const std::string name = size + (latin ? "/windows-1252" : "/utf8");
                const QString iconv =
                    latin ? u"iconv -f windows-1252 -t utf-8"_s : u"iconv -f utf-8 -t utf-8"_s;
                benchmark::RegisterBenchmark(("Cat/" + name).c_str(),
                                             [rows, latin](benchmark::State &state) {
                                                 runCommand(state, u"cat"_s, rows, latin);
                                             })
                    ->UseManualTime()
                    ->Unit(benchmark::kMillisecond)
                    ->Iterations(1);
                benchmark::RegisterBenchmark(("Iconv/" + name).c_str(),
                                             [rows, latin, iconv](benchmark::State &state) {
                                                 runCommand(state, iconv, rows, latin);
                                             })
                    ->UseManualTime()
                    ->Unit(benchmark::kMillisecond)
                    ->Iterations(1);
                benchmark::RegisterBenchmark(("FirstLoad/" + name).c_str(),
                                             [rows, latin](benchmark::State &state) {
                                                 firstLoadInFreshProcess(state, rows, latin);
                                             })
                    ->UseManualTime()
                    ->Unit(benchmark::kMillisecond)
                    ->Iterations(1);
            }
        }
        return true;
    });
}
