// A geocoding run of 10,000 rows against a local service that answers each request after 20 ms,
// one request at a time and with 4 and 16 outstanding, beside ApacheBench (`ab -k -c N`) asking
// the same service as hard at the same concurrency: what the run could reach at best.
//
// The service (LocalService.h) runs in a thread of its own, so that neither the run's work nor
// ab's process handling in the benchmark's thread delays its answers, and its 20 ms are the same
// for both.
#include "core/geo/GeocodingEngine.h"
#include "LocalService.h"
#include "QtBenchmarkMain.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QThread>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

using namespace Qt::Literals::StringLiterals;

namespace {

// Long enough for ab's slowest run (one request at a time: 10,000 times 20 ms).
constexpr int AbTimeoutMs = 30 * 60 * 1000;

// Every repetition's time and rates, and their best beside their mean: the machine is shared, and
// the best run is the one least disturbed.
void repeated(benchmark::internal::Benchmark *benchmark) {
    benchmark->ArgName("parallel");
    for (const int parallel : {1, 4, 16})
        benchmark->Arg(parallel);
    benchmark->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
    benchmark->ComputeStatistics(
        "min", [](const std::vector<double> &v) { return *std::min_element(v.begin(), v.end()); });
    benchmark->ComputeStatistics(
        "max", [](const std::vector<double> &v) { return *std::max_element(v.begin(), v.end()); });
}

void BM_GeocodingRunParallel(benchmark::State &state) {
    const QList<GeocodingRow> asked = rows();
    GeocodingSettings settings =
        GeocodingSettings::fromValues(u"http://"_s + service().hostAndPort(), {}, {}, {});
    settings.answerStore = AnswerStoreSettings::fromValues(u"off"_s, {});
    settings.pace = PaceSettings::fromValues({}, QString::number(state.range(0)));
    GeocodingEngine engine;
    qint32 done = 0;
    QObject::connect(&engine, &GeocodingEngine::finished, &engine,
                     [&](const GeocodingSummary &summary) { done = summary.rowsDone; });
    for (auto _ : state) {
        done = -1;
        engine.start(asked, settings);
        while (done < 0)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    if (done != Rows)
        state.SkipWithError("the run did not reach the last row");
    state.counters["rows_per_s"] =
        benchmark::Counter(double(Rows) * double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_GeocodingRunParallel)->Apply(repeated);

// ab's own count of requests a second; the time includes starting it.
void BM_ApacheBench(benchmark::State &state) {
    const QString ab = QStandardPaths::findExecutable(u"ab"_s);
    if (ab.isEmpty()) {
        state.SkipWithError("ab not found (apache2-utils): no comparison");
        return;
    }
    const QString url = u"http://"_s + service().hostAndPort() +
                        u"/maps/api/geocode/xml?address=Hauptstra%C3%9Fe+1,12345+M%C3%BCnchen,"
                        u"Deutschland&sensor=false"_s;
    static const QRegularExpression rate(u"Requests per second:\\s+([0-9.]+)"_s);
    static const QRegularExpression failed(u"Failed requests:\\s+0\\b"_s);
    double perSecond = 0;
    for (auto _ : state) {
        QProcess process;
        process.start(ab, {u"-k"_s, u"-q"_s, u"-c"_s, QString::number(state.range(0)), u"-n"_s,
                           QString::number(Rows), url});
        if (!process.waitForFinished(AbTimeoutMs) || process.exitCode() != 0) {
            state.SkipWithError("ab failed");
            return;
        }
        const QString report = QString::fromLocal8Bit(process.readAllStandardOutput());
        const QRegularExpressionMatch match = rate.match(report);
        if (!match.hasMatch() || !failed.match(report).hasMatch()) {
            state.SkipWithError("ab reported failed requests or no rate");
            return;
        }
        perSecond = match.captured(1).toDouble();
    }
    state.counters["requests_per_s"] = perSecond;
}
BENCHMARK(BM_ApacheBench)->Apply(repeated);

} // namespace

int main(int argc, char **argv) {
    return runQtBenchmarks(argc, argv);
}
