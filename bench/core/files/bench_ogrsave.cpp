// "Save as..." of a million-row table to GeoPackage, GeoJSON and FlatGeobuf, each beside ogr2ogr
// writing the same format from the same rows as a CSV file (the attributes as text and the
// coordinates as the point), and the CSV save itself in MB/s beside "Save tab-file..." of the same
// rows (the disk and the load of the machine at that moment). Nine of ten rows are placed.

#include "core/files/ExportFormat.h"
#include "core/files/OgrSave.h"
#include "core/files/PlacemarkTableWriter.h"
#include "core/files/TableSave.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <array>
#include <cstdlib>
#include <vector>

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr int RowCount = 1'000'000;
// Rows 0, 10, 20 and so on get no coordinates: 100,000 of the million, leaving 900,000 placed.
constexpr int UnplacedEvery = 10;

const std::vector<AddressRecord> &rows() {
    // Built once on first use; main calls it before any benchmark, so making the rows is never
    // timed.
    static const std::vector<AddressRecord> table = [] {
        std::vector<AddressRecord> t;
        t.reserve(RowCount);
        const std::array<QStringView, 4> cities{u"München", u"Köln", u"Düsseldorf", u"Berlin"};
        quint32 seed = 1;
        // A fixed-seed linear congruential step, so every run saves the same values.
        const auto next = [&seed] { return seed = seed * 1664525u + 1013904223u; };
        for (int i = 0; i < RowCount; ++i) {
            const bool placed = i % UnplacedEvery != 0;
            // Latitudes span 47.3 to 54.9999 and longitudes 5.9 to 14.9999: a draw of 12345 gives
            // "48.5345000". Unplaced rows take no draws and keep empty strings.
            const QString latitude =
                placed ? QString::number(47.3 + (next() % 77'000) / 10'000.0, 'f', 7) : QString();
            const QString longitude =
                placed ? QString::number(5.9 + (next() % 91'000) / 10'000.0, 'f', 7) : QString();
            t.push_back(AddressRecord{
                QString::number(i + 1), u"Bäckerei Groß & Söhne %1"_s.arg(i), u"Filiale Süd"_s,
                u"Königsallee %1"_s.arg(i % 200 + 1), u"%1"_s.arg(i % 99'999, 5, 10, QChar(u'0')),
                cities[size_t(i) % cities.size()], u"Deutschland"_s, latitude, longitude});
        }
        return t;
    }();
    return table;
}

QTemporaryDir &folder() {
    // One temporary folder holds every output file and lasts until the program exits.
    static QTemporaryDir dir;
    return dir;
}

// The rows as CSV, as "Save as..." writes it: ogr2ogr's input.
const QString &csvOfRows() {
    // Written once by the same CSV save that the csv benchmark times; a failure ends the program,
    // since every ogr2ogr benchmark reads this file.
    static const QString path = [] {
        const QString csv = folder().filePath(u"rows.csv"_s);
        OgrSave save(csv, *ExportFormat::named(u"csv"));
        if (!save.save({rows()}))
            qFatal("%s", qPrintable(save.errorString()));
        return csv;
    }();
    return path;
}

void saveAs(benchmark::State &state, const char *extension) {
    const QString path = folder().filePath(u"saved."_s + QLatin1StringView(extension));
    // The extension picks the export format, so one function serves every "Save as..." case.
    const ExportFormat &format = *ExportFormat::forPath(path);
    for (auto _ : state) {
        OgrSave save(path, format);
        if (!save.save({rows()}))
            state.SkipWithError(qPrintable(save.errorString()));
    }
    state.SetItemsProcessed(state.iterations() * RowCount);
    // The file size is read after the loop and comes from the last save.
    state.SetBytesProcessed(state.iterations() * QFileInfo(path).size());
    state.counters["file_MB"] = double(QFileInfo(path).size()) / 1e6;
}

void saveTab(benchmark::State &state) {
    const QString path = folder().filePath(u"saved.tab"_s);
    for (auto _ : state) {
        SaveFile file(path);
        // TableSave runs the tab writer into the SaveFile; a false result skips the benchmark with
        // the file's error.
        if (!TableSave::save(file, rows(), PlacemarkTableWriter::write))
            state.SkipWithError(qPrintable(file.errorString()));
    }
    state.SetItemsProcessed(state.iterations() * RowCount);
    state.SetBytesProcessed(state.iterations() * QFileInfo(path).size());
    state.counters["file_MB"] = double(QFileInfo(path).size()) / 1e6;
}

void ogr2ogr(benchmark::State &state, const char *driver, const char *extension) {
    const QString input = csvOfRows();
    const QString path = folder().filePath(u"ogr2ogr."_s + QLatin1StringView(extension));
    // The open options name the longitude and latitude columns as the point's coordinates and also
    // keep them as attributes; the output layer is named saved and holds WGS 84 points, GeoJSON
    // alone gets RFC 7946 output, and stderr is dropped.
    const QByteArray command =
        "ogr2ogr -overwrite -f \"" + QByteArray(driver) + "\" " + QFile::encodeName(path) + ' ' +
        QFile::encodeName(input) +
        " -oo X_POSSIBLE_NAMES=longitude -oo Y_POSSIBLE_NAMES=latitude -oo KEEP_GEOM_COLUMNS=YES"
        " -a_srs EPSG:4326 -nlt POINT -nln saved" +
        (qstrcmp(extension, "geojson") == 0 ? " -lco RFC7946=YES" : "") + " 2>/dev/null";
    for (auto _ : state) {
        // Removed first, so each run writes a new file instead of meeting the previous one.
        QFile::remove(path);
        if (std::system(command.constData()) != 0)
            state.SkipWithError("ogr2ogr failed");
    }
    state.SetItemsProcessed(state.iterations() * RowCount);
    state.counters["file_MB"] = double(QFileInfo(path).size()) / 1e6;
}

} // namespace

// The slow formats run once each; csv and tab run five times for a steadier MB/s.
BENCHMARK_CAPTURE(saveAs, gpkg, "gpkg")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->UseRealTime();
BENCHMARK_CAPTURE(ogr2ogr, gpkg, "GPKG", "gpkg")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->UseRealTime();
BENCHMARK_CAPTURE(saveAs, geojson, "geojson")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->UseRealTime();
BENCHMARK_CAPTURE(ogr2ogr, geojson, "GeoJSON", "geojson")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->UseRealTime();
BENCHMARK_CAPTURE(saveAs, fgb, "fgb")->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
BENCHMARK_CAPTURE(ogr2ogr, fgb, "FlatGeobuf", "fgb")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->UseRealTime();
BENCHMARK_CAPTURE(saveAs, csv, "csv")->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();
BENCHMARK(saveTab)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

// The table and ogr2ogr's CSV file are made before any time is taken.
int main(int argc, char **argv) {
    rows();
    csvOfRows();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
