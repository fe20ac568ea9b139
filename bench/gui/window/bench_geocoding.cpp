// A geocoding run of "All" against a local service that answers at once, through the window (with
// the answer store off, with an empty store, and repeated over a store that holds every answer;
// with the store off also with the map pane shown, which follows the run; their CPU column counts
// every thread of this process, and child_cpu_ms the web engine's processes)
// and through the engine alone, beside the bare request loop that any run over the same service
// must at least cost.
#include "core/geo/GeocodingEngine.h"
#include "core/table/AddressTableModel.h"
#include "DescendantCpu.h"
#include "gui/prefs/Prefs_Modul.h"
#include "gui/table/SortableListbox.h"
#include "gui/window/NeueKarteWindow.h"
#include "MapPaneReady.h"
#include "QtBenchmarkMain.h"
#include "support/DialogAnswerer.h"
#include "support/TestHttpServer.h"

#include <QAction>
#include <QApplication>
#include <QEventLoop>
#include <QFile>
#include <QItemSelectionModel>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <functional>

using namespace Qt::Literals::StringLiterals;

namespace {

// A place in Germany, a new one for each request, so that the map pane has rows to draw.
QByteArray reply() {
    static quint32 seed = 1;
    const auto next = [] { return seed = seed * 1664525u + 1013904223u; };
    const QByteArray latitude = QByteArray::number(47.3 + (next() % 77'000) / 10'000.0, 'f', 7);
    const QByteArray longitude = QByteArray::number(5.9 + (next() % 91'000) / 10'000.0, 'f', 7);
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<GeocodeResponse>\n <status>OK</status>\n"
           " <result><geometry><location><lat>" +
           latitude + "</lat><lng>" + longitude +
           "</lng></location></geometry></result>\n</GeocodeResponse>\n";
}

// One service for both loops, answering every request at once.
TestHttpServer &server() {
    static TestHttpServer *instance = [] {
        auto *service = new TestHttpServer(qApp);
        service->setResponder([](const TestHttpServer::Request &) {
            return TestHttpServer::Response::page(reply());
        });
        return service;
    }();
    return *instance;
}

std::vector<AddressRecord> addresses(int rows) {
    std::vector<AddressRecord> records;
    records.reserve(size_t(rows));
    for (int i = 1; i <= rows; ++i) {
        const QString n = QString::number(i);
        records.push_back(AddressRecord{n,
                                        u"Name "_s + n,
                                        {},
                                        u"Hauptstraße "_s + n,
                                        u"12345"_s,
                                        u"München"_s,
                                        u"Deutschland"_s});
    }
    return records;
}

const QString RowsDrawn = u"document.querySelector('.row-dot, .cluster-marker') !== null"_s;

// Shows the map pane (the window opens without it: its preference is cleared before), false
// where it did not start.
bool showMapPane(NeueKarteWindow &window, benchmark::State &state) {
    window.MapPaneMenue->trigger();
    if (waitForMapPane(window.mapPane(),
                       u"document.querySelector('.leaflet-container') !== null"_s))
        return true;
    state.SkipWithError("the map pane did not start");
    return false;
}

// How a run meets the answer store.
enum StoreUse : int64_t {
    StoreOff,     // AnswerStore off: every row asked, nothing kept
    StoreFirst,   // an empty store: every row asked and kept
    StoreRepeated // the same list again: every row taken from the store, nothing asked
};

// The store file of one benchmark, in a folder of its own.
class StoreFile {
public:
    explicit StoreFile(StoreUse use) : m_use(use), m_path(m_dir.filePath(u"answers.sqlite"_s)) {}
    // The AnswerStore preference for this use.
    QString preference() const { return m_use == StoreOff ? u"off"_s : m_path; }
    // Before each timed run: a first run starts from no store at all.
    void prepare() const {
        if (m_use == StoreFirst)
            for (const QString &file : {m_path, m_path + u"-wal"_s, m_path + u"-shm"_s})
                QFile::remove(file);
    }

private:
    StoreUse m_use;
    QTemporaryDir m_dir;
    QString m_path;
};

// Runs `run` once untimed where the store must hold every answer first, then timed; fails the
// benchmark where a repeated run asked the service.
void timeRuns(benchmark::State &state, StoreUse use, const StoreFile &store,
              const std::function<void()> &setUp, const std::function<void()> &run) {
    if (use == StoreRepeated) {
        setUp();
        run();
    }
    const int asked = server().requestCount();
    double childSeconds = 0;
    for (auto _ : state) {
        state.PauseTiming();
        store.prepare();
        setUp();
        const DescendantCpu childStart;
        state.ResumeTiming();
        run();
        childSeconds += DescendantCpu().secondsSince(childStart);
    }
    if (use == StoreRepeated && server().requestCount() != asked)
        state.SkipWithError("a repeated run asked the service");
    // The web engine's processes (the map pane's renderer), which the CPU column leaves out.
    state.counters["child_cpu_ms"] = childSeconds / double(state.iterations()) * 1000;
    state.counters["rows_per_s"] = benchmark::Counter(
        double(state.range(0)) * double(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_GeocodingRunAll(benchmark::State &state) {
    const int rows = int(state.range(0));
    const auto use = StoreUse(state.range(1));
    const bool pane = state.range(2) != 0;
    const StoreFile store(use);
    Prefs_Modul::Prefs_PutValue(u"GeocodingService"_s, u"http://"_s + server().hostAndPort());
    Prefs_Modul::Prefs_PutValue(u"AnswerStore"_s, store.preference());
    Prefs_Modul::Prefs_PutValue(u"MapPane"_s, {});
    NeueKarteWindow window;
    window.show();
    if (pane && !showMapPane(window, state))
        return;
    timeRuns(
        state, use, store, [&] { window.AdresslistBox->table()->replaceRows(addresses(rows)); },
        [&] {
            // "All" pressed, answered, and run to its notice.
            DialogAnswerer answerer({u"All"_s, u"OK"_s});
            window.GeodatenBtn_Action();
            while (answerer.remaining() > 0)
                QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        });
    if (window.geodatenIndex() != rows)
        state.SkipWithError("the run did not reach the last row");
    if (pane && !waitForMapPane(window.mapPane(), RowsDrawn))
        state.SkipWithError("the map pane showed no row");
    if (pane)
        window.MapPaneMenue->trigger();
}

// "Selected" over the first rows of a long table, with and without the map pane, which then
// follows a table of a million rows while only a few of them change. A first run, untimed, gives
// every iteration the same table to start from, and the pane its first map of it.
void BM_GeocodingRunSelected(benchmark::State &state) {
    const int rows = int(state.range(0));
    const int selected = int(state.range(1));
    const bool pane = state.range(2) != 0;
    Prefs_Modul::Prefs_PutValue(u"GeocodingService"_s, u"http://"_s + server().hostAndPort());
    Prefs_Modul::Prefs_PutValue(u"AnswerStore"_s, u"off"_s);
    Prefs_Modul::Prefs_PutValue(u"MapPane"_s, {});
    NeueKarteWindow window;
    window.show();
    AddressTableModel *table = window.AdresslistBox->table();
    table->replaceRows(addresses(rows));
    window.AdresslistBox->selectionModel()->select(
        QItemSelection(table->index(0, 0), table->index(selected - 1, 0)),
        QItemSelectionModel::Select | QItemSelectionModel::Rows);
    if (pane && !showMapPane(window, state))
        return;
    const auto run = [&] {
        DialogAnswerer answerer({u"Selected"_s, u"OK"_s});
        window.GeodatenBtn_Action();
        while (answerer.remaining() > 0)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    };
    run();
    if (pane && !waitForMapPane(window.mapPane(), RowsDrawn)) {
        state.SkipWithError("the map pane showed no row");
        return;
    }
    const int asked = server().requestCount();
    const DescendantCpu childStart;
    for (auto _ : state)
        run();
    state.counters["child_cpu_ms"] =
        DescendantCpu().secondsSince(childStart) / double(state.iterations()) * 1000;
    if (server().requestCount() - asked != selected * int(state.iterations()))
        state.SkipWithError("a run did not ask for every selected row");
    if (pane)
        window.MapPaneMenue->trigger();
}
BENCHMARK(BM_GeocodingRunSelected)
    ->ArgNames({"rows", "selected", "pane"})
    ->Args({1'000'000, 10'000, 0})
    ->Args({1'000'000, 10'000, 1})
    ->Iterations(2)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MeasureProcessCPUTime();

// The same run without a window: what a face other than the window pays.
void BM_GeocodingEngineAll(benchmark::State &state) {
    const int rows = int(state.range(0));
    const auto use = StoreUse(state.range(1));
    const StoreFile store(use);
    GeocodingSettings settings =
        GeocodingSettings::fromValues(u"http://"_s + server().hostAndPort(), {}, {}, {});
    settings.answerStore = AnswerStoreSettings::fromValues(store.preference(), {});
    QList<GeocodingRow> asked;
    for (const AddressRecord &record : addresses(rows))
        asked.append({int(asked.size()), record.cellText(AddressRecord::Street),
                      record.cellText(AddressRecord::Zip), record.cellText(AddressRecord::City),
                      record.cellText(AddressRecord::Country)});
    GeocodingEngine engine;
    qint32 done = 0;
    QObject::connect(&engine, &GeocodingEngine::finished, &engine,
                     [&](const GeocodingSummary &summary) { done = summary.rowsDone; });
    timeRuns(
        state, use, store, [] {},
        [&] {
            done = -1;
            engine.start(asked, settings);
            while (done < 0)
                QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        });
    if (done != rows)
        state.SkipWithError("the run did not reach the last row");
}

// Both with the answer store off, with an empty store, and repeated over a full one.
void storeUses(benchmark::internal::Benchmark *benchmark) {
    benchmark->ArgNames({"rows", "store"});
    for (const StoreUse use : {StoreOff, StoreFirst, StoreRepeated})
        benchmark->Args({10000, use});
    benchmark->Unit(benchmark::kMillisecond)->UseRealTime();
}
// The window's run also with the map pane shown, over no store.
void runUses(benchmark::internal::Benchmark *benchmark) {
    benchmark->ArgNames({"rows", "store", "pane"});
    for (const StoreUse use : {StoreOff, StoreFirst, StoreRepeated})
        benchmark->Args({10000, use, 0});
    benchmark->Args({10000, StoreOff, 1});
    benchmark->Unit(benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime();
}
BENCHMARK(BM_GeocodingRunAll)->Apply(runUses);
BENCHMARK(BM_GeocodingEngineAll)->Apply(storeUses);

// The next GET started from the previous one's finished signal, nothing else.
void BM_BareRequestLoop(benchmark::State &state) {
    const int requests = int(state.range(0));
    const QUrl url(u"http://"_s + server().hostAndPort() +
                   u"/maps/api/geocode/xml?address=Hauptstra%C3%9Fe+1,12345+M%C3%BCnchen,"
                   u"Deutschland&sensor=false"_s);
    QNetworkAccessManager manager;
    for (auto _ : state) {
        int done = 0;
        QEventLoop loop;
        std::function<void()> next = [&] {
            QNetworkReply *reply = manager.get(QNetworkRequest(url));
            QObject::connect(reply, &QNetworkReply::finished, &loop, [&, reply] {
                benchmark::DoNotOptimize(reply->readAll());
                reply->deleteLater();
                if (++done == requests)
                    loop.quit();
                else
                    next();
            });
        };
        next();
        loop.exec();
    }
    state.counters["requests_per_s"] = benchmark::Counter(
        double(requests) * double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_BareRequestLoop)
    ->Arg(10000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MeasureProcessCPUTime();

} // namespace

int main(int argc, char **argv) {
    return runQtBenchmarks(argc, argv, [] {
        QStandardPaths::setTestModeEnabled(true);
        return Prefs_Modul::Prefs_Initialize();
    });
}
