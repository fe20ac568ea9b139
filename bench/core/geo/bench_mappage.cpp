// The map page of tables of 100,000, a million and ten million rows: nine of ten rows geocoded,
// the rest "error", empty or at the fallback pair; a fifth of the placed ones need a look. The
// KML document of the same rows is written beside it for scale, the one other writer that looks
// at every coordinate (ogr2ogr's conversion of that KML is the outside anchor: see the note of
// the benchmark script). pageInChromium opens the page in headless Chromium, when installed,
// and reports the wall time until the map is drawn and the renderer's peak memory, beside an
// empty page opened the same way. `--write-page ROWS FILE` writes the page of ROWS rows.

#include "core/files/KmlWriter.h"
#include "core/geo/MapPage.h"
#include "QtBenchmarkMain.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUrl>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <map>
#include <vector>

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr int UnplacedEvery = 10;
constexpr int NeedsLookEvery = 5;

struct Table {
    std::vector<AddressRecord> rows;
    std::vector<bool> needsLook;
};

const Table &table(int rowCount) {
    static std::map<int, Table> tables;
    if (tables.contains(rowCount))
        return tables.at(rowCount);
    // One table at a time: ten million rows take gigabytes.
    tables.clear();
    const Table &made = tables[rowCount] = [rowCount] {
        Table t;
        t.rows.reserve(size_t(rowCount));
        const std::array<QStringView, 4> cities{u"München", u"Köln", u"Düsseldorf", u"Berlin"};
        const std::array<QStringView, 3> unplaced{u"error", u"", u"51.1656910"};
        quint32 seed = 1;
        const auto next = [&seed] { return seed = seed * 1664525u + 1013904223u; };
        for (int i = 0; i < rowCount; ++i) {
            const QString latitude = QString::number(47.3 + (next() % 77'000) / 10'000.0, 'f', 7);
            const QString longitude = QString::number(5.9 + (next() % 91'000) / 10'000.0, 'f', 7);
            const QStringView marker = unplaced[size_t(i / UnplacedEvery) % unplaced.size()];
            const bool placed = i % UnplacedEvery != 0;
            t.rows.push_back(AddressRecord{
                QString::number(i + 1), u"Bäckerei Groß & Söhne %1"_s.arg(i), u"Filiale Süd"_s,
                u"Königsallee %1"_s.arg(i % 200 + 1), u"%1"_s.arg(i % 99'999, 5, 10, QChar(u'0')),
                cities[size_t(i) % cities.size()], u"Deutschland"_s,
                placed ? QStringView(latitude) : marker,
                placed ? QStringView(longitude)
                       : (marker == u"51.1656910" ? QStringView(u"10.4515260") : marker)});
            t.needsLook.push_back(i % NeedsLookEvery == 1);
        }
        return t;
    }();
    return made;
}

void mapPage(benchmark::State &state) {
    const Table &rows = table(int(state.range(0)));
    const MapPage::Library library{QByteArray(140'000, 'x'), QByteArray(11'000, 'y'), {}};
    const QString tiles = QString::fromUtf16(MapPage::DefaultTiles);
    qsizetype bytes = 0;
    for (auto _ : state) {
        bytes = 0;
        MapPage::write(rows.rows, rows.needsLook, tiles, library,
                       [&bytes](QByteArrayView piece) { bytes += piece.size(); });
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
    state.counters["page_MB"] = double(bytes) / 1e6;
}

void kml(benchmark::State &state) {
    const Table &rows = table(int(state.range(0)));
    qsizetype bytes = 0;
    for (auto _ : state) {
        bytes = 0;
        KmlWriter::write(rows.rows, [&bytes](QByteArrayView piece) { bytes += piece.size(); });
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
    state.counters["document_MB"] = double(bytes) / 1e6;
}

// The highest peak resident memory (VmHWM, kB) among the running renderer processes of the
// Chromium whose profile folder is `profile`.
qint64 rendererPeakKilobytes(const QString &profile) {
    qint64 peak = 0;
    const QByteArray profileArgument = "--user-data-dir=" + profile.toLocal8Bit();
    for (const QString &pid : QDir(u"/proc"_s).entryList(QDir::Dirs)) {
        QFile commandLine(u"/proc/"_s + pid + u"/cmdline"_s);
        if (!commandLine.open(QIODevice::ReadOnly))
            continue;
        // Chromium rewrites the command lines of the processes it forks, so the arguments are
        // looked for in the text rather than among NUL-separated words.
        const QByteArray arguments = commandLine.readAll();
        if (!arguments.contains(profileArgument) || !arguments.contains("--type=renderer"))
            continue;
        QFile status(u"/proc/"_s + pid + u"/status"_s);
        if (!status.open(QIODevice::ReadOnly))
            continue;
        for (const QByteArray &line : status.readAll().split('\n'))
            if (line.startsWith("VmHWM:"))
                peak = std::max(peak, line.mid(6).trimmed().split(' ').value(0).toLongLong());
    }
    return peak;
}

// Headless Chromium, its profile in a temporary folder and the network out of reach, opens the
// page and dumps its document once the page has run and gone idle (a virtual time budget lets
// its timers run without waiting for them). The wall time runs from the start of the browser to
// the dump; "drawn" says whether the dump holds the cluster circles, the sign that the map was
// on screen. The renderer's peak memory is read from /proc every 50 ms while it runs. An empty
// page opened the same way is the anchor: what the browser costs before the page does anything.
void openInChromium(benchmark::State &state, const QString &chromium, const QString &pagePath,
                    const QTemporaryDir &folder) {
    qint64 peakKilobytes = 0;
    bool drawn = false;
    const QString profile = folder.filePath(u"profile"_s);
    for (auto _ : state) {
        QProcess browser;
        QElapsedTimer clock;
        clock.start();
        browser.start(chromium,
                      {u"--headless"_s, u"--no-sandbox"_s, u"--disable-gpu"_s, u"--no-first-run"_s,
                       u"--proxy-server=127.0.0.1:9"_s, u"--user-data-dir="_s + profile,
                       u"--window-size=1400,900"_s, u"--virtual-time-budget=5000"_s,
                       u"--dump-dom"_s, QUrl::fromLocalFile(pagePath).toString()});
        while (!browser.waitForFinished(50))
            peakKilobytes = std::max(peakKilobytes, rendererPeakKilobytes(profile));
        state.SetIterationTime(double(clock.elapsed()) / 1000);
        drawn = browser.readAllStandardOutput().contains("cluster-marker");
    }
    state.counters["drawn"] = drawn ? 1 : 0;
    state.counters["renderer_peak_MB"] = double(peakKilobytes) / 1e3;
    state.counters["page_MB"] = double(QFileInfo(pagePath).size()) / 1e6;
}

QString chromiumOrSkip(benchmark::State &state) {
    const QString chromium = QStandardPaths::findExecutable(u"chromium"_s);
    if (chromium.isEmpty())
        state.SkipWithError("needs chromium");
    return chromium;
}

// The page of `rows` rows into the file at `path`, its tiles out of reach; false when the page
// library or the file is missing.
bool writePageFile(int rowCount, const QString &path) {
    const MapPage::Library library =
        MapPage::Library::read(QString::fromUtf16(MapPage::Library::Folder));
    QFile page(path);
    if (!library.missingFile.isEmpty() || !page.open(QIODevice::WriteOnly))
        return false;
    const Table &rows = table(rowCount);
    MapPage::write(rows.rows, rows.needsLook, u"http://127.0.0.1:9/{z}/{x}/{y}.png"_s, library,
                   [&page](QByteArrayView piece) { page.write(piece.data(), piece.size()); });
    return page.flush();
}

void pageInChromium(benchmark::State &state) {
    const QString chromium = chromiumOrSkip(state);
    QTemporaryDir folder;
    const QString page = folder.filePath(u"map.html"_s);
    if (chromium.isEmpty() || !writePageFile(int(state.range(0)), page)) {
        state.SkipWithError("needs chromium, libjs-leaflet and a page file");
        return;
    }
    openInChromium(state, chromium, page, folder);
}

void emptyPageInChromium(benchmark::State &state) {
    const QString chromium = chromiumOrSkip(state);
    QTemporaryDir folder;
    QFile page(folder.filePath(u"empty.html"_s));
    if (chromium.isEmpty() || !page.open(QIODevice::WriteOnly) ||
        page.write("<!DOCTYPE html><title>empty</title>\n") < 0) {
        state.SkipWithError("needs chromium and a page file");
        return;
    }
    page.close();
    openInChromium(state, chromium, page.fileName(), folder);
}

} // namespace

// Sizes in turn, each benchmark of a size together, so that each table is made once.
BENCHMARK(emptyPageInChromium)->Unit(benchmark::kMillisecond)->Iterations(3)->UseManualTime();
BENCHMARK(mapPage)->Arg(100'000)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(kml)->Arg(100'000)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(pageInChromium)
    ->Arg(100'000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->UseManualTime();
BENCHMARK(mapPage)->Arg(1'000'000)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(kml)->Arg(1'000'000)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(pageInChromium)
    ->Arg(1'000'000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->UseManualTime();
BENCHMARK(mapPage)->Arg(10'000'000)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(kml)->Arg(10'000'000)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(pageInChromium)
    ->Arg(10'000'000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->UseManualTime();

int main(int argc, char **argv) {
    // `bench_mappage --write-page ROWS FILE`: the page pageInChromium opens, kept for a browser.
    if (argc == 4 && std::strcmp(argv[1], "--write-page") == 0)
        return writePageFile(std::atoi(argv[2]), QString::fromLocal8Bit(argv[3])) ? 0 : 1;
    return runQtBenchmarks(argc, argv);
}
