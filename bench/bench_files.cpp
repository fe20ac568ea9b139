// Import and export of a large address list: a 1,000,000-row, nine-column file of about 100 MB,
// read in UTF-8 and in windows-1252 and written as placemark table and as KML, and "Choose
// File..." on it in the main window. `cat` and `iconv` on the same file run beside them for scale.

#include "app/NeueKarteWindow.h"
#include "files/AddressListReader.h"
#include "files/KmlWriter.h"
#include "files/PlacemarkTableWriter.h"
#include "files/SaveFile.h"
#include "prefs/Prefs_Modul.h"
#include "QtBenchmarkMain.h"
#include "support/DialogAnswerer.h"
#include "table/AddressTableModel.h"
#include "table/SortableListbox.h"

#include <QApplication>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <benchmark/benchmark.h>

#include <malloc.h>

using namespace Qt::Literals::StringLiterals;

namespace {

// Sets the list's size, the reserve below, the row check after each import and every
// items-processed count, so changing it rescales all benchmarks in step.
constexpr int RowCount = 1'000'000;

// A plausible address list: umlauts in names, streets and cities, zips with leading zeros,
// coordinates with seven decimals.
QString listText() {
    static const QStringList names{u"Müller, Hans"_s, u"Schäfer GmbH"_s, u"Anna Weiß"_s,
                                   u"Bäckerei Groß"_s, u"O'Neill & Söhne"_s};
    static const QStringList descriptions{u"Kunde seit 2011, Vertrieb"_s, u"Lager, Tor 3"_s,
                                          u"Filiale Süd, 2. Etage"_s, u"\"Zentrale\""_s};
    static const QStringList streets{u"Hauptstraße"_s, u"Am Bahnhof"_s, u"Königsallee"_s,
                                     u"Lindenweg"_s};
    static const QStringList cities{u"Dresden"_s, u"Köln"_s, u"München"_s, u"Düsseldorf"_s,
                                    u"Görlitz"_s};
    QString text = u"#\tname\tdescription\tstreet\tzip\tcity\tcountry\tlatitude\tlongitude\n"_s;
    // About 110 UTF-16 units a row are reserved up front, so the roughly hundred million appended
    // characters do not make the string grow and copy itself repeatedly.
    text.reserve(110 * RowCount);
    quint32 seed = 12345;
    // A fixed-seed linear congruential step in quint32, wrapping modulo 2^32, so every run writes
    // exactly the same list.
    const auto next = [&seed] { return seed = seed * 1664525u + 1013904223u; };
    for (int i = 1; i <= RowCount; ++i) {
        // One draw r picks the name, description, street, house number (1 to 200), zip and city
        // from different bits of it; four more draws give the coordinates. For example, r % 10000
        // = 42 pads to "0042" and yields the zip "00042", and draws of 3 and 1234567 give the
        // latitude "53.1234567".
        const quint32 r = next();
        text += QString::number(i) + u'\t' + names[r % 5] + u'\t' + descriptions[(r >> 4) % 4] +
                u'\t' + streets[(r >> 8) % 4] + u' ' + QString::number(r % 200 + 1) + u'\t' +
                u"0%1"_s.arg(uint(r % 10000), 4, 10, QChar(u'0')) + u'\t' + cities[(r >> 12) % 5] +
                u"\tGermany\t5%1.%2\t1%3.%4\n"_s.arg(next() % 10)
                    .arg(next() % 9000000 + 1000000)
                    .arg(next() % 5)
                    .arg(next() % 9000000 + 1000000);
    }
    return text;
}

// The list written once per character set, shared by all benchmarks.
struct ListFiles {
    // Declared before the two paths because members are initialized in declaration order: the
    // paths call dir.filePath, so the folder must exist first.
    QTemporaryDir dir;
    QString utf8Path = dir.filePath(u"list-utf8.txt"_s);
    QString latinPath = dir.filePath(u"list-windows-1252.txt"_s);
    qint64 utf8Bytes = 0;
    qint64 latinBytes = 0;

    ListFiles() {
        const QString text = listText();
        utf8Bytes = write(utf8Path, text.toUtf8());
        // Every umlaut and ß in the list exists in windows-1252, so this file holds the same rows
        // with those letters as one byte each, and latinBytes ends up smaller than utf8Bytes.
        QStringEncoder latin("windows-1252");
        latinBytes = write(latinPath, latin.encode(text));
    }
    static qint64 write(const QString &path, const QByteArray &bytes) {
        QFile file(path);
        // A file that cannot be opened or is written short ends the whole program, since every
        // benchmark reads these files.
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
            qFatal("cannot write the benchmark's list");
        return bytes.size();
    }
};

// Built on the first call, which comes before the timing loop of whichever benchmark runs first,
// so making the list is never timed.
const ListFiles &listFiles() {
    static const ListFiles files;
    return files;
}

// Heap bytes in use: what the loaded table holds, without the pages the allocator keeps spare.
double heapMegabytes() {
    // glibc's statistics: uordblks counts bytes in use in the arena and hblkhd bytes in separately
    // mapped blocks, where large buffers go; spare free pages are in neither.
    const struct mallinfo2 info = mallinfo2();
    return double(info.uordblks + info.hblkhd) / 1e6;
}

void importList(benchmark::State &state, TextEncoding encoding) {
    const ListFiles &files = listFiles();
    const bool utf8 = encoding == TextEncoding::Utf8;
    const QString path = utf8 ? files.utf8Path : files.latinPath;
    // The baseline is read once; each iteration reads the heap while the imported rows are still
    // alive and keeps the difference, e.g. 150 MB before and 550 MB after give 400.
    const double heapBefore = heapMegabytes();
    double tableHeap = 0;
    for (auto _ : state) {
        std::vector<AddressRecord> rows = AddressListReader::readFile(path, encoding);
        // The row check, the heap reading and freeing a million records are kept out of the
        // measured time.
        state.PauseTiming();
        if (rows.size() != size_t(RowCount))
            state.SkipWithError("wrong row count");
        tableHeap = heapMegabytes() - heapBefore;
        // Frees the table before the next read, so the next measurement does not see two tables at
        // once.
        rows = {};
        state.ResumeTiming();
    }
    state.SetBytesProcessed(state.iterations() * (utf8 ? files.utf8Bytes : files.latinBytes));
    state.SetItemsProcessed(state.iterations() * RowCount);
    state.counters["table_heap_MB"] = tableHeap;
}

// Read once in UTF-8 and shared by all four export benchmarks.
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
        // Reset each iteration so that after the loop it holds one export's size, which is then
        // multiplied by the iteration count.
        bytes = 0;
        SaveFile file(path);
        // The writer hands its output over in blocks; each is counted and passed to the SaveFile,
        // and the commit that follows is timed too.
        writer(rows, [&](QByteArrayView block) {
            bytes += block.size();
            file.write(block);
        });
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
        writer(rows, [&](QByteArrayView block) { bytes += block.size(); });
        benchmark::DoNotOptimize(bytes);
    }
    state.SetBytesProcessed(state.iterations() * bytes);
    state.SetItemsProcessed(state.iterations() * RowCount);
}

// A shell command over the list, for scale.
void runCommand(benchmark::State &state, const QString &command, bool latin) {
    const ListFiles &files = listFiles();
    const QString path = latin ? files.latinPath : files.utf8Path;
    for (auto _ : state) {
        QProcess shell;
        // With sh -c, the argument after the command string becomes $0, so the path reaches the
        // command as a quoted word without being pasted into its text; output goes to /dev/null so
        // only reading and converting count.
        shell.start(u"/bin/sh"_s, {u"-c"_s, command + u" \"$0\" > /dev/null"_s, path});
        if (!shell.waitForFinished(-1) || shell.exitCode() != 0)
            state.SkipWithError("the command failed");
    }
    state.SetBytesProcessed(state.iterations() * (latin ? files.latinBytes : files.utf8Bytes));
}

// From the click on "Choose File..." to the rows painted in the list, the two dialogs answered at
// once.
void chooseFileShowsRows(benchmark::State &state) {
    const QString path = listFiles().utf8Path;
    // Qt's test mode points the writable standard locations at test folders; it is set before the
    // preferences and the window are made, so anything they write through QStandardPaths lands
    // there.
    QStandardPaths::setTestModeEnabled(true);
    Prefs_Modul::Prefs_Initialize();
    NeueKarteWindow window;
    window.show();
    if (!QTest::qWaitForWindowExposed(&window))
        state.SkipWithError("the window does not show");
    for (auto _ : state) {
        // Each click gets a fresh answerer holding the list's path and the character set.
        DialogAnswerer answerer({path, u"UTF-8"_s});
        window.ChooseFileBtn->click();
        // repaint paints the viewport at once rather than scheduling it, so drawing the visible
        // rows falls inside the measured time.
        window.AdresslistBox->viewport()->repaint();
        state.PauseTiming();
        if (window.AdresslistBox->rowCount() != RowCount)
            state.SkipWithError("the rows were not loaded");
        // Emptying the list with timing paused gives the next click an empty table and keeps the
        // clearing cost out of the result.
        window.AdresslistBox->table()->replaceRows({});
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * RowCount);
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
void BM_Cat(benchmark::State &state) {
    runCommand(state, u"cat"_s, false);
}
void BM_IconvFromWindows1252(benchmark::State &state) {
    runCommand(state, u"iconv -f windows-1252 -t utf-8"_s, true);
}

} // namespace

// Real time rather than this process's CPU time, because the shell benchmarks do their work in
// child processes.
BENCHMARK(BM_ImportUtf8)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ImportWindows1252)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ExportTab)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ExportKml)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ExportTabWriterOnly)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ExportKmlWriterOnly)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ChooseFileShowsRows)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Cat)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_IconvFromWindows1252)->Unit(benchmark::kMillisecond)->UseRealTime();

// No setUp step is passed: the list files and the loaded rows are made lazily by the first
// benchmark that needs them.
int main(int argc, char **argv) {
    return runQtBenchmarks(argc, argv);
}
