#include "core/geo/GeocodingEngine.h"
#include "core/geo/PaceSettings.h"
#include "support/EngineRecorder.h"
#include "support/EngineRows.h"
#include "support/GeocoderReplies.h"
#include "support/TestHttpServer.h"

#include <QElapsedTimer>
#include <QHash>
#include <QNetworkProxy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <algorithm>

using namespace Qt::Literals::StringLiterals;
using namespace GeocoderReplies;
using Response = TestHttpServer::Response;
using Request = TestHttpServer::Request;
using End = GeocodingSummary::End;

Q_DECLARE_METATYPE(TestHttpServer::Response)

namespace {

using EngineRows::rows;

constexpr int WaitMs = EngineRecorder::WaitMs;
constexpr qint64 NsPerMs = 1000 * 1000;
// What the server's arrival times may lag behind the engine's timers (granularity, scheduling).
constexpr qint64 ToleranceMs = 15;
// A second of back-off in the tests of back-off.
constexpr int BackOffSecondMs = 25;
// Longer than every other wait of a test: replies that must never be written.
constexpr int SlowReplyMs = 1500;
// The pace of the pacing tests: 5 requests a second.
constexpr qint64 PacedGapMs = 200;

GeocodingSettings settingsFor(const QString &service, const QString &requestsPerSecond,
                              const QString &parallelRequests, const QString &protocol = {}) {
    GeocodingSettings settings = GeocodingSettings::fromValues(service, {}, {}, {}, protocol);
    settings.pace = PaceSettings::fromValues(requestsPerSecond, parallelRequests);
    return settings;
}

GeocodingSettings settingsFor(const TestHttpServer &server, const QString &requestsPerSecond,
                              const QString &parallelRequests, const QString &protocol = {}) {
    return settingsFor(u"http://"_s + server.hostAndPort(), requestsPerSecond, parallelRequests,
                       protocol);
}

// The street a request of the google protocol asks for: "12" of "address=Street+12,1000+...".
QByteArray streetOf(const Request &request) {
    const QByteArray &target = request.target;
    const qsizetype from = target.indexOf("Street+") + qsizetype(sizeof("Street+") - 1);
    return target.mid(from, target.indexOf(',', from) - from);
}

QList<QByteArray> streetsAsked(const TestHttpServer &server) {
    QList<QByteArray> out;
    for (const Request &request : server.requests())
        out.append(streetOf(request));
    return out;
}

// Milliseconds between the arrivals of consecutive requests.
QList<qint64> gapsMs(const TestHttpServer &server) {
    const QList<Request> requests = server.requests();
    QList<qint64> gaps;
    for (qsizetype i = 1; i < requests.size(); ++i)
        gaps.append((requests[i].arrivedNs - requests[i - 1].arrivedNs) / NsPerMs);
    return gaps;
}

// Each gap at least `leastMs` (less the tolerance).
void verifyGaps(const QList<qint64> &gaps, const QList<qint64> &leastMs) {
    QCOMPARE(gaps.size(), leastMs.size());
    for (qsizetype i = 0; i < gaps.size(); ++i)
        QVERIFY2(
            gaps[i] >= leastMs[i] - ToleranceMs,
            qPrintable(u"gap %1: %2 ms, less than %3 ms"_s.arg(i).arg(gaps[i]).arg(leastMs[i])));
}

QStringList sorted(QStringList list) {
    list.sort();
    return list;
}

} // namespace

class TestGeocodingEnginePace : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void pacedByArrival_data();
    void pacedByArrival();
    void publicOpenStreetMapOneASecondOneAtATime();
    void storedRowsSpendNoToken();
    void backOff_data();
    void backOff();
    void cancelDuringAWait_data();
    void cancelDuringAWait();
    void oneAtATimeUnlessSet_data();
    void oneAtATimeUnlessSet();
    void parallelRepliesLandInTheirRows();
    void endsOnceWithSeveralOutstanding_data();
    void endsOnceWithSeveralOutstanding();
    void sameAddressWaitsForItsAnswer_data();
    void sameAddressWaitsForItsAnswer();
};

void TestGeocodingEnginePace::pacedByArrival_data() {
    QTest::addColumn<QString>("parallel");
    QTest::newRow("one at a time") << QString();
    QTest::newRow("four at once") << u"4"_s;
}

// At 5 requests a second no two requests arrive closer than 200 ms, however many slots wait.
void TestGeocodingEnginePace::pacedByArrival() {
    QFETCH(QString, parallel);
    TestHttpServer server;
    server.setFallback(Response::page(location("1", "2")));
    GeocodingEngine engine;
    EngineRecorder recorder(engine);

    engine.start(rows(6), settingsFor(server, u"5"_s, parallel));
    QVERIFY(recorder.waitForEnd());

    QCOMPARE(recorder.summaries.first().end, End::Finished);
    QCOMPARE(recorder.results.size(), 6);
    verifyGaps(gapsMs(server), QList<qint64>(5, PacedGapMs));
}

// The public service is reached through a proxy that is the test server: asked for 5 a second
// and 4 at once, it is still asked once a second at most, and never again before its reply (here
// slower than a second) has come.
void TestGeocodingEnginePace::publicOpenStreetMapOneASecondOneAtATime() {
    constexpr int ReplyMs = 1200;
    TestHttpServer server;
    server.setFallback(
        Response::page(nominatim({nominatimPlace(R"("48.1")", R"("11.5")")})).delayed(ReplyMs));
    const QNetworkProxy before = QNetworkProxy::applicationProxy();
    QNetworkProxy::setApplicationProxy(
        QNetworkProxy(QNetworkProxy::HttpProxy, u"127.0.0.1"_s, server.port()));
    GeocodingEngine engine;
    EngineRecorder recorder(engine);

    engine.start(rows(3), settingsFor(u"http://nominatim.openstreetmap.org"_s, u"5"_s, u"4"_s,
                                      u"nominatim"_s));
    const bool ended = recorder.waitForEnd();
    QNetworkProxy::setApplicationProxy(before);
    QVERIFY(ended);

    QCOMPARE(recorder.summaries.first().end, End::Finished);
    verifyGaps(gapsMs(server), {ReplyMs, ReplyMs});
}

// A row taken from the store sends nothing and so waits for no token: at one request in ten
// seconds, a run of one asked row and three kept ones ends long before a second token.
void TestGeocodingEnginePace::storedRowsSpendNoToken() {
    QTemporaryDir dir;
    TestHttpServer server;
    server.setFallback(Response::page(location("1", "2")));
    GeocodingSettings settings = settingsFor(server, QString(), QString());
    settings.answerStore = AnswerStoreSettings::fromValues(dir.filePath(u"answers.sqlite"_s), {});
    {
        GeocodingEngine filling;
        EngineRecorder recorder(filling);
        filling.start(rows(u"BCD"), settings);
        QVERIFY(recorder.waitForEnd());
    }
    settings.pace = PaceSettings::fromValues(u"0.1"_s, {});
    GeocodingEngine engine;
    EngineRecorder recorder(engine);
    QElapsedTimer clock;
    clock.start();

    engine.start(rows(u"ABCD"), settings);
    QVERIFY(recorder.waitForEnd());

    QVERIFY2(clock.elapsed() < 5000, qPrintable(QString::number(clock.elapsed())));
    QCOMPARE(recorder.summaries.first().notice,
             u"Fetching geodata finished.\n4 rows: 4 found; 3 from the answer store"_s);
    QCOMPARE(server.requestCount(), 4);
}

void TestGeocodingEnginePace::backOff_data() {
    QTest::addColumn<QString>("protocol");
    QTest::addColumn<QList<Response>>("script");
    QTest::addColumn<QList<qint64>>("waits"); // in seconds of back-off, before each retry
    QTest::addColumn<QString>("result");      // of the one row, if written
    QTest::addColumn<QString>("notice");

    const Response overQueryLimit = Response::page(statusOnly("OVER_QUERY_LIMIT"));
    const Response found = Response::page(location("1", "2"));
    const auto json = [](const Response &response) {
        return response.withHeader("Content-Type", "application/json");
    };
    const Response tooMany = json(Response::page(R"({"error":"Rate Limited Second"})", 429));
    const Response nominatimFound = json(Response::page(nominatim({nominatimPlace("1", "2")})));
    const QString finished = u"Fetching geodata finished.\n1 row: 1 found"_s;

    QTest::newRow("OVER_QUERY_LIMIT twice, then found")
        << QString() << QList<Response>{overQueryLimit, overQueryLimit, found}
        << QList<qint64>{2, 4} << u"10 1 2 done"_s << finished;
    QTest::newRow("HTTP 429, then found")
        << u"nominatim"_s << QList<Response>{tooMany, nominatimFound} << QList<qint64>{2}
        << u"10 1 2 done"_s << finished;
    QTest::newRow("HTTP 503 asking for 6 seconds")
        << u"pelias"_s
        << QList<Response>{json(Response::page({}, 503)).withHeader("Retry-After", "6"),
                           json(Response::page(pelias({peliasFeature("2", "1")})))}
        << QList<qint64>{6} << u"10 1 2 done"_s << finished;
    QTest::newRow("Retry-After shorter than the back-off")
        << u"nominatim"_s << QList<Response>{tooMany.withHeader("Retry-After", "1"), nominatimFound}
        << QList<qint64>{2} << u"10 1 2 done"_s << finished;
    // Ninety seconds of back-off would outlast the wait for the run's end.
    QTest::newRow("Retry-After of an hour waits a minute")
        << u"nominatim"_s
        << QList<Response>{tooMany.withHeader("Retry-After", "3600"), nominatimFound}
        << QList<qint64>{60} << u"10 1 2 done"_s << finished;
    QTest::newRow("exhausted: the refusal")
        << QString() << QList<Response>(6, overQueryLimit) << QList<qint64>{2, 4, 8, 16, 32}
        << QString()
        << u"A communication error occurred.\nOVER_QUERY_LIMIT\n1 row: 0 found, 1 not asked"_s;
    QTest::newRow("OVER_DAILY_LIMIT: no back-off")
        << QString() << QList<Response>{Response::page(statusOnly("OVER_DAILY_LIMIT"))}
        << QList<qint64>{} << QString()
        << u"A communication error occurred.\nOVER_DAILY_LIMIT\n1 row: 0 found, 1 not asked"_s;
}

// A refusal for the rate is asked again for the same row after a wait that doubles, at least as
// long as the service asked, up to a minute; after five retries the run ends with the refusal.
void TestGeocodingEnginePace::backOff() {
    QFETCH(QString, protocol);
    QFETCH(QList<Response>, script);
    QFETCH(QList<qint64>, waits);
    QFETCH(QString, result);
    TestHttpServer server;
    for (const Response &response : script)
        server.enqueue(response);
    GeocodingEngine engine;
    engine.setBackOffSecond(std::chrono::milliseconds(BackOffSecondMs));
    EngineRecorder recorder(engine);

    engine.start(rows(1), settingsFor(server, {}, {}, protocol));
    QVERIFY(recorder.waitForEnd());

    QCOMPARE(recorder.results, result.isEmpty() ? QStringList() : QStringList{result});
    QTEST(recorder.summaries.first().notice, "notice");
    QCOMPARE(server.requestCount(), script.size());
    for (qint64 &wait : waits)
        wait *= BackOffSecondMs;
    verifyGaps(gapsMs(server), waits);
}

void TestGeocodingEnginePace::cancelDuringAWait_data() {
    QTest::addColumn<QString>("requestsPerSecond");
    QTest::addColumn<Response>("reply");
    QTest::addColumn<int>("waitMs");

    // A second of back-off lasts half a second here: the first wait is one.
    QTest::newRow("a back-off") << QString() << Response::page(statusOnly("OVER_QUERY_LIMIT"))
                                << 1000;
    QTest::newRow("the pace") << u"1"_s << Response::page(location("1", "2")) << 1000;
}

// Cancelling while the run waits ends it at once; the wait's request is never sent.
void TestGeocodingEnginePace::cancelDuringAWait() {
    QFETCH(QString, requestsPerSecond);
    QFETCH(Response, reply);
    QFETCH(int, waitMs);
    TestHttpServer server;
    server.setFallback(reply);
    GeocodingEngine engine;
    engine.setBackOffSecond(std::chrono::milliseconds(waitMs / 2));
    EngineRecorder recorder(engine);
    QElapsedTimer clock;
    connect(&server, &TestHttpServer::requestReceived, &engine, [&] {
        clock.start();
        QTimer::singleShot(waitMs / 10, &engine, &GeocodingEngine::cancel);
    });

    engine.start(rows(2), settingsFor(server, requestsPerSecond, {}));
    QVERIFY(recorder.waitForEnd());

    QVERIFY2(clock.elapsed() < waitMs, qPrintable(QString::number(clock.elapsed())));
    QCOMPARE(recorder.summaries.first().end, End::Cancelled);
    QTest::qWait(waitMs + 200 - int(clock.elapsed()));
    QCOMPARE(server.requestCount(), 1);
    QCOMPARE(recorder.summaries.size(), 1);
}

void TestGeocodingEnginePace::oneAtATimeUnlessSet_data() {
    QTest::addColumn<QString>("parallel");
    QTest::newRow("unset") << QString();
    QTest::newRow("1") << u"1"_s;
    QTest::newRow("not a number") << u"many"_s;
}

// One request at a time, in the rows' order, the zero-coordinate retry in its place, on one
// connection: each request arrives only after the reply to the one before.
void TestGeocodingEnginePace::oneAtATimeUnlessSet() {
    QFETCH(QString, parallel);
    constexpr int ReplyMs = 50;
    TestHttpServer server;
    server.enqueue(Response::page(location("1", "2")).delayed(ReplyMs));
    server.enqueue(Response::page(location("0", "2")).delayed(ReplyMs));
    server.setFallback(Response::page(location("3", "4")).delayed(ReplyMs));
    GeocodingEngine engine;
    EngineRecorder recorder(engine);

    engine.start(rows(3), settingsFor(server, {}, parallel));
    QVERIFY(recorder.waitForEnd());

    QCOMPARE(streetsAsked(server), (QList<QByteArray>{"10", "11", "11", "12"}));
    QCOMPARE(recorder.results, (QStringList{u"10 1 2 done"_s, u"11 data data again"_s,
                                            u"11 3 4 done"_s, u"12 3 4 done"_s}));
    QCOMPARE(server.connectionCount(), 1);
    verifyGaps(gapsMs(server), QList<qint64>(3, ReplyMs));
}

// Four slots over eight rows, replies coming back in the reverse order of their requests: each
// lands in its own row, the zero-coordinate retry stays on its row, and four keep-alive
// connections carry all of it.
void TestGeocodingEnginePace::parallelRepliesLandInTheirRows() {
    TestHttpServer server;
    QHash<QByteArray, int> asked;
    server.setResponder([&](const Request &request) {
        const QByteArray street = streetOf(request);
        const int number = street.toInt();
        const int delayMs = (3 - (number - 10) % 4) * 60 + 10;
        if (number == 12 && asked[street]++ == 0)
            return Response::page(location("0", "1")).delayed(delayMs);
        return Response::page(location(street, "-" + street)).delayed(delayMs);
    });
    GeocodingEngine engine;
    EngineRecorder recorder(engine);

    engine.start(rows(8), settingsFor(server, {}, u"4"_s));
    QVERIFY(recorder.waitForEnd());

    QStringList expected{u"12 data data again"_s};
    for (int id = 10; id < 18; ++id)
        expected.append(u"%1 %1 -%1 done"_s.arg(id));
    QCOMPARE(sorted(recorder.results), sorted(expected));
    QCOMPARE(recorder.results.first(), u"13 13 -13 done"_s);
    QCOMPARE(server.connectionCount(), 4);
    const GeocodingSummary summary = recorder.summaries.first();
    QCOMPARE(summary.rowsDone, 8);
    QCOMPARE(summary.notice, u"Fetching geodata finished.\n8 rows: 8 found"_s);
}

void TestGeocodingEnginePace::endsOnceWithSeveralOutstanding_data() {
    QTest::addColumn<Response>("first");  // for row 10; the others answer after SlowReplyMs
    QTest::addColumn<int>("cancelAt");    // cancel() as this request arrives; -1: never
    QTest::addColumn<bool>("escapeDown"); // once four requests are out
    QTest::addColumn<int>("requests");
    QTest::addColumn<int>("keptAlive"); // connections of requests that were answered, left idle
    QTest::addColumn<End>("end");
    QTest::addColumn<QString>("notice"); // %1: the server's host and port

    const Response slow = Response::page(location("1", "2")).delayed(SlowReplyMs);
    const Response fast = Response::page(location("1", "2")).delayed(50);
    const QString cancelled =
        u"Fetching geodata: Cancelled by user.\n6 rows: 0 found, 6 not asked"_s;
    QTest::newRow("cancelled as the fourth request arrives")
        << slow << 3 << false << 4 << 0 << End::Cancelled << cancelled;
    QTest::newRow("Escape down as the first reply arrives")
        << fast << -1 << true << 4 << 1 << End::Cancelled << cancelled;
    QTest::newRow("refused") << Response::page(statusOnly("REQUEST_DENIED", "No.")).delayed(50)
                             << -1 << false << 4 << 1 << End::Failed
                             << u"A communication error occurred.\nREQUEST_DENIED: No.\n"
                                u"6 rows: 0 found, 6 not asked"_s;
    // The dropped request is sent once more by Qt before it fails.
    QTest::newRow("a transfer failed")
        << Response::drop() << -1 << false << 5 << 0 << End::Failed
        << u"A communication error occurred.\n%1 closed the connection before the reply was "
           u"complete.\n6 rows: 0 found, 6 not asked"_s;
}

// However a run with four requests out ends, it ends once: every other request is aborted, and
// nothing is written after, even though their replies would have come.
void TestGeocodingEnginePace::endsOnceWithSeveralOutstanding() {
    QFETCH(Response, first);
    QFETCH(int, cancelAt);
    QFETCH(bool, escapeDown);
    TestHttpServer server;
    server.setResponder([&](const Request &request) {
        return streetOf(request) == "10" ? first
                                         : Response::page(location("1", "2")).delayed(SlowReplyMs);
    });
    GeocodingEngine engine;
    EngineRecorder recorder(engine);
    connect(&server, &TestHttpServer::requestReceived, &engine, [&](int index) {
        if (index == cancelAt)
            engine.cancel();
    });
    QElapsedTimer clock;
    clock.start();

    engine.start(rows(6), settingsFor(server, {}, u"4"_s),
                 [&] { return escapeDown && server.requestCount() >= 4; });
    QVERIFY(recorder.waitForEnd());

    QVERIFY2(clock.elapsed() < SlowReplyMs, qPrintable(QString::number(clock.elapsed())));
    const GeocodingSummary summary = recorder.summaries.first();
    QTEST(summary.end, "end");
    QFETCH(QString, notice);
    QCOMPARE(summary.notice, notice.replace(u"%1"_s, server.hostAndPort()));
    QFETCH(int, keptAlive);
    QTRY_COMPARE_WITH_TIMEOUT(server.openConnectionCount(), keptAlive, WaitMs);
    QTest::qWait(SlowReplyMs + 200 - int(clock.elapsed()));
    QCOMPARE(recorder.results, QStringList());
    QCOMPARE(recorder.summaries.size(), 1);
    QTEST(server.requestCount(), "requests");
}

void TestGeocodingEnginePace::sameAddressWaitsForItsAnswer_data() {
    QTest::addColumn<QString>("streets");
    QTest::addColumn<QByteArray>("replyA"); // B is at 2 2, C at 3 3
    QTest::addColumn<QString>("asked");     // the streets asked for, in the order of the alphabet
    QTest::addColumn<QStringList>("results");
    QTest::addColumn<QString>("counts");

    QTest::newRow("kept: each address asked once")
        << u"ABAACB"_s << location("1", "1") << u"ABC"_s
        << QStringList{u"0 1 1 done"_s, u"1 2 2 done"_s, u"2 1 1 done"_s,
                       u"3 1 1 done"_s, u"4 3 3 done"_s, u"5 2 2 done"_s}
        << u"6 rows: 6 found; 3 from the answer store"_s;
    QTest::newRow("not kept: each row asked in turn")
        << u"AAA"_s << statusOnly("INVALID_REQUEST") << u"AAA"_s
        << QStringList{u"0 error error done"_s, u"1 error error done"_s, u"2 error error done"_s}
        << u"3 rows: 0 found, 3 not found"_s;
}

// With a store and four slots, a row whose address is being asked waits for that answer and
// takes it from the store; an answer that is not kept leaves each row to ask for itself, one
// after the other.
void TestGeocodingEnginePace::sameAddressWaitsForItsAnswer() {
    QFETCH(QString, streets);
    QFETCH(QByteArray, replyA);
    QFETCH(QStringList, results);
    constexpr int ReplyMs = 100;
    QTemporaryDir dir;
    TestHttpServer server;
    server.setResponder([&](const Request &request) {
        const QByteArray street = streetOf(request);
        const QByteArray body = street == "A"   ? replyA
                                : street == "B" ? location("2", "2")
                                                : location("3", "3");
        return Response::page(body).delayed(ReplyMs);
    });
    GeocodingSettings settings = settingsFor(server, {}, u"4"_s);
    settings.answerStore = AnswerStoreSettings::fromValues(dir.filePath(u"answers.sqlite"_s), {});
    GeocodingEngine engine;
    EngineRecorder recorder(engine);

    engine.start(rows(streets), settings);
    QVERIFY(recorder.waitForEnd());

    QCOMPARE(sorted(recorder.results), results);
    QFETCH(QString, counts);
    QCOMPARE(recorder.summaries.first().notice, u"Fetching geodata finished.\n"_s + counts);
    QByteArray asked = streetsAsked(server).join();
    std::sort(asked.begin(), asked.end());
    QTEST(QString::fromLatin1(asked), "asked");
    // The requests for one address never overlap.
    QList<qint64> arrivalsOfA;
    for (const Request &request : server.requests())
        if (streetOf(request) == "A")
            arrivalsOfA.append(request.arrivedNs / NsPerMs);
    for (qsizetype i = 1; i < arrivalsOfA.size(); ++i)
        QVERIFY(arrivalsOfA[i] - arrivalsOfA[i - 1] >= ReplyMs - ToleranceMs);
}

QTEST_GUILESS_MAIN(TestGeocodingEnginePace)
#include "tst_geocodingenginepace.moc"
