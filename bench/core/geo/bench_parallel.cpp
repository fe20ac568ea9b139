// A geocoding run of 10,000 rows against a local service that answers each request after 20 ms,
// one request at a time and with 4 and 16 outstanding, beside ApacheBench (`ab -k -c N`) asking
// the same service as hard at the same concurrency: what the run could reach at best.
//
// The service runs in a thread of its own with its own event loop, so that neither the run's
// work nor ab's process handling in the benchmark's thread delays its answers, and its 20 ms are
// the same for both.
#include "core/geo/GeocodingEngine.h"
#include "QtBenchmarkMain.h"
#include "support/TestHttpServer.h"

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

constexpr int Rows = 10000;
constexpr int ReplyDelayMs = 20;
// Long enough for ab's slowest run (one request at a time: 10,000 times 20 ms).
constexpr int AbTimeoutMs = 30 * 60 * 1000;

const QByteArray Reply =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<GeocodeResponse>\n <status>OK</status>\n"
    " <result><geometry><location><lat>51.1656910</lat><lng>10.4515260</lng></location>"
    "</geometry></result>\n</GeocodeResponse>\n";

// The local service in its own thread. ab keeps a connection open only where the reply says
// so; the run's client takes the same reply.
class ServiceThread {
public:
    ServiceThread() {
        m_thread.start();
        m_context.moveToThread(&m_thread);
        QMetaObject::invokeMethod(
            &m_context,
            [this] {
                m_server = std::make_unique<TestHttpServer>();
                m_server->setFallback(TestHttpServer::Response::page(Reply)
                                          .withHeader("Connection", "keep-alive")
                                          .delayed(ReplyDelayMs));
            },
            Qt::BlockingQueuedConnection);
    }
    ~ServiceThread() {
        QMetaObject::invokeMethod(
            &m_context, [this] { m_server.reset(); }, Qt::BlockingQueuedConnection);
        m_thread.quit();
        m_thread.wait();
    }
    // Set before the thread had the server handed back, and never changed after.
    QString hostAndPort() const { return m_server->hostAndPort(); }

private:
    QThread m_thread;
    QObject m_context;
    std::unique_ptr<TestHttpServer> m_server;
};

ServiceThread *serviceInstance = nullptr;

// Made at first use, and ended while the application still exists.
ServiceThread &service() {
    if (!serviceInstance) {
        serviceInstance = new ServiceThread;
        qAddPostRoutine([] { delete std::exchange(serviceInstance, nullptr); });
    }
    return *serviceInstance;
}

QList<GeocodingRow> rows() {
    QList<GeocodingRow> out;
    out.reserve(Rows);
    for (qint32 i = 0; i < Rows; ++i)
        out.append({i, u"Hauptstraße "_s + QString::number(i + 1), u"12345"_s, u"München"_s,
                    u"Deutschland"_s});
    return out;
}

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
