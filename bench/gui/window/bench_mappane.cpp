// The map pane beside a table of a million rows: the time from "Map pane" to the map drawn, and
// from a row selected in the table to its ring on the map. The anchor is the map page of a
// million rows for the browser (bench_mappage); the cost a run pays for the pane is measured
// beside the run without it in bench_geocoding. The CPU column of the pane's showing counts every
// thread of this process, child_cpu_ms the web engine's processes.

#include "core/table/AddressTableModel.h"
#include "DescendantCpu.h"
#include "gui/prefs/Prefs_Modul.h"
#include "gui/table/SortableListbox.h"
#include "gui/window/NeueKarteWindow.h"
#include "MapPaneReady.h"
#include "QtBenchmarkMain.h"

#include <QAction>
#include <QItemSelectionModel>
#include <QStandardPaths>

#include <benchmark/benchmark.h>

#include <memory>

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr int Rows = 1'000'000;
// A tenth of the rows without coordinates, as after a run that did not find them.
constexpr int UnplacedEvery = 10;

const QString Drawn = u"document.querySelector('.row-dot, .cluster-marker') !== null"_s;

// Rows spread over Germany.
const std::vector<AddressRecord> &rows() {
    static const std::vector<AddressRecord> made = [] {
        std::vector<AddressRecord> records;
        records.reserve(Rows);
        quint32 seed = 1;
        const auto next = [&seed] { return seed = seed * 1664525u + 1013904223u; };
        for (int i = 0; i < Rows; ++i) {
            const bool placed = i % UnplacedEvery != 0;
            const QString n = QString::number(i + 1);
            records.push_back(AddressRecord{
                n,
                u"Name "_s + n,
                {},
                u"Hauptstraße "_s + n,
                u"12345"_s,
                u"München"_s,
                u"Deutschland"_s,
                placed ? QString::number(47.3 + (next() % 77'000) / 10'000.0, 'f', 7) : QString(),
                placed ? QString::number(5.9 + (next() % 91'000) / 10'000.0, 'f', 7) : QString()});
        }
        return records;
    }();
    return made;
}

std::unique_ptr<NeueKarteWindow> windowOfRows() {
    auto window = std::make_unique<NeueKarteWindow>();
    window->AdresslistBox->table()->replaceRows(rows());
    window->show();
    return window;
}

void BM_ShowMapPane(benchmark::State &state) {
    double childSeconds = 0;
    for (auto _ : state) {
        state.PauseTiming();
        std::unique_ptr<NeueKarteWindow> window = windowOfRows();
        QCoreApplication::processEvents();
        const DescendantCpu childStart;
        state.ResumeTiming();
        window->MapPaneMenue->trigger();
        if (!waitForMapPane(window->mapPane(), Drawn)) {
            state.SkipWithError("the map pane drew no map");
            return;
        }
        state.PauseTiming();
        childSeconds += DescendantCpu().secondsSince(childStart);
        window->MapPaneMenue->trigger();
        window.reset();
        state.ResumeTiming();
    }
    // The web engine's processes (the renderer), which the CPU column leaves out.
    state.counters["child_cpu_ms"] = childSeconds / double(state.iterations()) * 1000;
}
BENCHMARK(BM_ShowMapPane)
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MeasureProcessCPUTime();

void BM_SelectRowOnMap(benchmark::State &state) {
    const std::unique_ptr<NeueKarteWindow> window = windowOfRows();
    window->MapPaneMenue->trigger();
    if (!waitForMapPane(window->mapPane(), Drawn)) {
        state.SkipWithError("the map pane drew no map");
        return;
    }
    QItemSelectionModel *selection = window->AdresslistBox->selectionModel();
    int row = 1;
    for (auto _ : state) {
        row = (row + 7919) % Rows;
        if (row % UnplacedEvery == 0)
            ++row;
        selection->setCurrentIndex(window->AdresslistBox->model()->index(row, 0),
                                   QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        if (!waitForMapPane(window->mapPane(),
                            u"document.querySelectorAll('path.row-selected').length === 1"_s)) {
            state.SkipWithError("the selected row was not ringed");
            return;
        }
        state.PauseTiming();
        selection->clearSelection();
        waitForMapPane(window->mapPane(),
                       u"document.querySelectorAll('path.row-selected').length === 0"_s);
        state.ResumeTiming();
    }
    window->MapPaneMenue->trigger();
}
BENCHMARK(BM_SelectRowOnMap)->Iterations(20)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char **argv) {
    return runQtBenchmarks(argc, argv, [] {
        QStandardPaths::setTestModeEnabled(true);
        return Prefs_Modul::Prefs_Initialize();
    });
}
