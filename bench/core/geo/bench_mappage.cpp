// The map page of a million-row table: nine of ten rows geocoded, the rest "error", empty or at
// the fallback pair; a fifth of the placed ones need a look. The KML document of the same rows
// is written beside it for scale, the one other writer that looks at every coordinate.

#include "core/files/KmlWriter.h"
#include "core/geo/MapPage.h"
#include "QtBenchmarkMain.h"

#include <benchmark/benchmark.h>

#include <array>
#include <vector>

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr int RowCount = 1'000'000;
constexpr int UnplacedEvery = 10;
constexpr int NeedsLookEvery = 5;

struct Table {
    std::vector<AddressRecord> rows;
    std::vector<bool> needsLook;
};

const Table &table() {
    static const Table table = [] {
        Table t;
        t.rows.reserve(RowCount);
        const std::array<QStringView, 4> cities{u"München", u"Köln", u"Düsseldorf", u"Berlin"};
        const std::array<QStringView, 3> unplaced{u"error", u"", u"51.1656910"};
        quint32 seed = 1;
        const auto next = [&seed] { return seed = seed * 1664525u + 1013904223u; };
        for (int i = 0; i < RowCount; ++i) {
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
    return table;
}

void mapPage(benchmark::State &state) {
    const MapPage::Library library{QByteArray(140'000, 'x'), QByteArray(11'000, 'y'), {}};
    const QString tiles = QString::fromUtf16(MapPage::DefaultTiles);
    qsizetype bytes = 0;
    for (auto _ : state) {
        bytes = 0;
        MapPage::write(table().rows, table().needsLook, tiles, library,
                       [&bytes](QByteArrayView piece) { bytes += piece.size(); });
    }
    state.SetItemsProcessed(state.iterations() * RowCount);
    state.counters["page_MB"] = double(bytes) / 1e6;
}

void kml(benchmark::State &state) {
    qsizetype bytes = 0;
    for (auto _ : state) {
        const QByteArray document = KmlWriter::text(table().rows);
        bytes = document.size();
        benchmark::DoNotOptimize(document.data());
    }
    state.SetItemsProcessed(state.iterations() * RowCount);
    state.counters["document_MB"] = double(bytes) / 1e6;
}

} // namespace

BENCHMARK(mapPage)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(kml)->Unit(benchmark::kMillisecond)->Iterations(3);

int main(int argc, char **argv) {
    return runQtBenchmarks(argc, argv);
}
