// A geocoding run of 10,000 rows against the local service (20 ms a request, 16 requests
// outstanding), keeping its answers: in no store, in the SQLite file, in PostgreSQL on this
// machine, and in PostgreSQL behind 5 ms more of round trip (a local proxy that delays). "first"
// runs start from an empty store, "repeated" ones find every answer kept by the run before.
//
// PostgreSQL is the suite's throwaway server: start one with
//   scripts/test-postgres start /tmp/bench-postgres
// and run with PLOTFINCH_TEST_POSTGRES=/tmp/bench-postgres; without one, its cases are skipped.
#include "../geo/LocalService.h"
#include "core/store/AnswerStore.h"
#include "QtBenchmarkMain.h"
#include "support/DelayProxy.h"
#include "support/TestPostgres.h"

#include <QEventLoop>
#include <QTemporaryDir>
#include <QUrl>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace {

enum Store { Off, Sqlite, Postgres, PostgresFar };
constexpr int Parallel = 16;
// The round trip added: on the way there and on the way back.
constexpr int ProxyThereMs = 2;
constexpr int ProxyBackMs = 3;

struct Place {
    QTemporaryDir dir;
    std::unique_ptr<TestPostgres> postgres;
    std::unique_ptr<DelayProxy> proxy;
    QString store;
    QString why;

    explicit Place(int kind) {
        if (kind == Off) {
            store = u"off"_s;
        } else if (kind == Sqlite) {
            store = dir.filePath(u"answers.sqlite"_s);
        } else {
            postgres = std::make_unique<TestPostgres>();
            if (!postgres->ready()) {
                why = postgres->why();
                return;
            }
            qputenv("PGPASSWORD", postgres->password().toUtf8());
            QUrl uri(postgres->uri());
            if (kind == PostgresFar) {
                proxy =
                    std::make_unique<DelayProxy>(quint16(uri.port()), ProxyThereMs, ProxyBackMs);
                uri.setPort(proxy->port());
            }
            store = uri.toString();
        }
    }
    // An empty store for the next first run.
    void empty() {
        if (postgres)
            postgres->exec(u"TRUNCATE plotfinch.answers"_s);
        else if (store != u"off"_s)
            for (const QString &suffix : {u""_s, u"-wal"_s, u"-shm"_s})
                QFile::remove(store + suffix);
    }
};

qint32 runOnce(GeocodingEngine &engine, const QList<GeocodingRow> &asked,
               const GeocodingSettings &settings, QString &trouble) {
    qint32 done = -1;
    const QMetaObject::Connection connection = QObject::connect(
        &engine, &GeocodingEngine::finished, &engine, [&](const GeocodingSummary &summary) {
            done = summary.rowsDone;
            trouble = summary.storeTrouble;
        });
    engine.start(asked, settings);
    while (done < 0)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    QObject::disconnect(connection);
    return done;
}

void BM_RunWithStore(benchmark::State &state) {
    const bool repeated = state.range(1) != 0;
    Place place(int(state.range(0)));
    if (!place.why.isEmpty()) {
        state.SkipWithError(qPrintable(place.why));
        return;
    }
    const QList<GeocodingRow> asked = rows();
    GeocodingSettings settings =
        GeocodingSettings::fromValues(u"http://"_s + service().hostAndPort(), {}, {}, {});
    settings.answerStore = AnswerStoreSettings::fromValues(place.store, {});
    settings.pace = PaceSettings::fromValues({}, QString::number(Parallel));
    GeocodingEngine engine;
    QString trouble;
    qint32 done = 0;
    for (auto _ : state) {
        state.PauseTiming();
        place.empty();
        if (repeated)
            runOnce(engine, asked, settings, trouble);
        state.ResumeTiming();
        done = runOnce(engine, asked, settings, trouble);
    }
    if (done != Rows || !trouble.isEmpty())
        state.SkipWithError(trouble.isEmpty() ? "the run did not reach the last row"
                                              : qPrintable(trouble));
    state.counters["rows_per_s"] =
        benchmark::Counter(double(Rows) * double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_RunWithStore)
    ->ArgNames({"store", "repeated"})
    ->ArgsProduct({{Off, Sqlite, Postgres, PostgresFar}, {0, 1}})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

} // namespace

int main(int argc, char **argv) {
    return runQtBenchmarks(argc, argv);
}
