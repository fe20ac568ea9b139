/*
 * Drives GeocodingEngine from start to end against a local TestHttpServer that replays scripted
 * HTTP replies. It checks the per-row results, the single summary at the end of a run, the exact
 * requests sent, and that the key never shows in a notice. Queued replies answer first and in
 * order, and the fallback answers every request after them. Each test starts a run with settings
 * that point at the server, then waits through EngineRecorder for the run to end before it
 * compares the recorded rows and summaries. Some tests hook requestReceived so they can cancel or
 * restart a run while a request is on its way.
 */
#include "core/geo/GeocodingEngine.h"
#include "core/geo/PublicOpenStreetMap.h"
#include "core/geo/RequestScheduler.h"
#include "core/net/ApplicationIdentity.h"
#include "core/net/HttpClient.h"
#include "support/EngineRecorder.h"
#include "support/EngineRows.h"
#include "support/GeocoderReplies.h"
#include "support/TestHttpServer.h"

#include <QElapsedTimer>
#include <QNetworkProxy>
#include <QTest>

using namespace Qt::Literals::StringLiterals;
using namespace GeocoderReplies;
using Response = TestHttpServer::Response;

// Lets Response serve as a QTest column type, so the tables can addColumn<Response> and the tests
// can QFETCH it.
Q_DECLARE_METATYPE(TestHttpServer::Response)

namespace {

using EngineRows::rows;

// Shares the recorder's own wait limit, so the QTRY and qWaitFor waits here give up at the same
// point as waitForEnd.
constexpr int WaitMs = EngineRecorder::WaitMs;
// Long enough that a run ending before it proves the request was aborted, not awaited;
// earlierRunIsDropped uses a third of it.
constexpr int ReplyDelayMs = 1500;
// A recognisable key, so tests can find it in request targets and check that notices blank it to
// "…".
const QString Key = u"SECRET-KEY"_s;
// A back-off's second, short enough for the suite.
constexpr std::chrono::milliseconds BackOffSecond{1};

GeocodingSettings settingsFor(const QString &hostAndPort, const QString &timeout = {},
                              const QString &protocol = {}) {
    // The third value is left empty in every call made here.
    return GeocodingSettings::fromValues(u"http://"_s + hostAndPort, Key, {}, timeout, protocol);
}

// Collects the request targets in arrival order, for comparison with the expected URLs, base path
// included.
QList<QByteArray> targets(const TestHttpServer &server) {
    QList<QByteArray> out;
    for (const TestHttpServer::Request &request : server.requests())
        out.append(request.target);
    return out;
}

using Recorder = EngineRecorder;

} // namespace

// Each private slot is one QTest case; a slot ending in _data fills the table that the slot of the
// same name reads through QFETCH.
class TestGeocodingEngine : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void reportsOnlyFromTheEventLoop();
    void answers_data();
    void answers();
    void failures_data();
    void failures();
    void cancelThroughThePoll_data();
    void cancelThroughThePoll();
    void cancelAbortsAtOnce();
    void earlierRunIsDropped();
    void protocolRuns_data();
    void protocolRuns();
    void protocolFailures_data();
    void protocolFailures();
    void googleSendsTodaysBytes();
    void publicOpenStreetMapCredited();
    void blankAddressAsksNothing();
};

// Checks that start only schedules the work: nothing is sent or reported until the event loop runs
// inside waitForEnd.
void TestGeocodingEngine::reportsOnlyFromTheEventLoop() {
    TestHttpServer server;
    server.setFallback(Response::page(location("1", "2")));
    GeocodingEngine engine;
    Recorder recorder(engine);

    const GeocodingEngine::RunId run = engine.start(rows(1), settingsFor(server.hostAndPort()));

    // Straight after start the engine counts as running, yet no request has reached the server and
    // no summary exists, so the first request is sent from the event loop and not inside start.
    QVERIFY(engine.isRunning());
    QCOMPARE(server.requestCount(), 0);
    QVERIFY(recorder.summaries.isEmpty());
    QVERIFY(recorder.waitForEnd());
    // A result line reads row number, latitude, longitude and "done" or "again"; location("1",
    // "2") gives "1 2" for row 10, the first row of rows(1).
    QCOMPARE(recorder.results, QStringList{u"10 1 2 done"_s});
    QCOMPARE(recorder.runs, QList<GeocodingEngine::RunId>{run});
    const GeocodingSummary summary = recorder.summaries.first();
    QCOMPARE(summary.runId, run);
    QCOMPARE(summary.end, GeocodingSummary::End::Finished);
    // The notice is a status line followed by a count line.
    QCOMPARE(summary.notice, u"Fetching geodata finished.\n1 row: 1 found"_s);
    QCOMPARE(summary.rowsDone, 1);
    QVERIFY(!engine.isRunning());
}

// Each script is consumed in order by rows 10 and 11; a row asked again takes the next reply
// before the next row gets its turn.
void TestGeocodingEngine::answers_data() {
    QTest::addColumn<QList<Response>>("script"); // for rows 10 and 11
    QTest::addColumn<QStringList>("results");

    const Response second = Response::page(location("1", "2"));
    QTest::newRow("coordinates")
        << QList<Response>{Response::page(location("51.1656910", "10.4515260")), second}
        << QStringList{u"10 51.1656910 10.4515260 done"_s, u"11 1 2 done"_s};
    QTest::newRow("no location") << QList<Response>{Response::page(statusOnly("ZERO_RESULTS")),
                                                    second}
                                 << QStringList{u"10 error error done"_s, u"11 1 2 done"_s};
    // A zero latitude or longitude reports "data data again" and asks the row once more; the third
    // zero ends the row with "done". That makes three requests for row 10 plus one for row 11,
    // four in all, matching the four results.
    QTest::newRow("zero three times, then the next row")
        << QList<Response>{Response::page(location("0", "10.4")),
                           Response::page(location("51.1", "0")),
                           Response::page(location("0", "0")), second}
        << QStringList{u"10 data data again"_s, u"10 data data again"_s, u"10 data data done"_s,
                       u"11 1 2 done"_s};
    QTest::newRow("zero, then found")
        << QList<Response>{Response::page(location("0", "1")), Response::page(location("5", "6")),
                           second}
        << QStringList{u"10 data data again"_s, u"10 5 6 done"_s, u"11 1 2 done"_s};
    // After trimming, row 10 reads 51.1 and 10.4, while "\r\n0 " trims to 0, so row 11 is asked
    // again and the fourth reply answers it.
    QTest::newRow("white space around the values is trimmed")
        << QList<Response>{Response::page(location(" 51.1\n", "\t10.4 ")),
                           Response::page(location("\r\n0 ", "7")), second, second}
        << QStringList{u"10 51.1 10.4 done"_s, u"11 data data again"_s, u"11 1 2 done"_s};
    // Non-2xx replies whose body holds a geocoding answer are still parsed: the 503 with
    // ZERO_RESULTS makes row 10 an error, and the 404 holding a location answers row 11.
    QTest::newRow("error pages holding a geocoding status are read")
        << QList<Response>{Response::page(statusOnly("ZERO_RESULTS"), 503),
                           Response::page(location("3", "4"), 404)}
        << QStringList{u"10 error error done"_s, u"11 3 4 done"_s};
}

void TestGeocodingEngine::answers() {
    QFETCH(QList<Response>, script);
    QFETCH(QStringList, results);
    TestHttpServer server;
    for (const Response &response : script)
        server.enqueue(response);
    GeocodingEngine engine;
    Recorder recorder(engine);

    engine.start(rows(2), settingsFor(server.hostAndPort()));
    QVERIFY(recorder.waitForEnd());

    QCOMPARE(recorder.results, results);
    // Every result line stands for exactly one request, so the two counts must be equal.
    QCOMPARE(server.requestCount(), results.size());
    QCOMPARE(recorder.summaries.first().end, GeocodingSummary::End::Finished);
    QCOMPARE(recorder.summaries.first().rowsDone, 2);
}

// Row 10 is answered from the queue, and every later request, including one sent again after a
// drop, gets the failure reply.
void TestGeocodingEngine::failures_data() {
    QTest::addColumn<bool>("listening");
    QTest::addColumn<Response>("failure"); // every answer, a dropped request being sent again
    QTest::addColumn<QString>("timeout");
    QTest::addColumn<QString>("cause"); // %1: the service's host and port

    const QString unpacking = u"The reply's compressed body was corrupt or too large to unpack."_s;
    const QString redirect =
        u"The service redirected the request to an address that is not followed."_s;
    // The service echoes the key back in its message; the expected notice holds "…" in its place.
    QTest::newRow("refusal, the key echoed")
        << true
        << Response::page(statusOnly("REQUEST_DENIED", "The key " + Key.toUtf8() + " is invalid."))
        << QString() << u"REQUEST_DENIED: The key … is invalid."_s;
    QTest::newRow("500 with an HTML body")
        << true << Response::page("<html><body>Internal error</body></html>", 500) << QString()
        << u"The service answered HTTP 500."_s;
    QTest::newRow("503 with an empty body")
        << true << Response::page({}, 503) << QString() << u"The service answered HTTP 503."_s;
    // The gzip bomb and the corrupt gzip body end with the same unpacking message.
    QTest::newRow("gzip bomb") << true << Response::gzipBomb() << QString() << unpacking;
    QTest::newRow("corrupt gzip body") << true << Response::corruptGzip() << QString() << unpacking;
    QTest::newRow("malformed chunk sizes")
        << true << Response::chunked("zz\r\n<location><lat>1</lat></location>\r\n0\r\n\r\n")
        << QString() << u"The reply was not well-formed HTTP."_s;
    // addRow names one row per redirect target; no non-http target is followed, and each yields
    // the same cause.
    for (const char *target :
         {"file:///etc/passwd", "ftp://127.0.0.1/x", "data:text/xml,<location>", "javascript:x()"})
        QTest::addRow("redirect to %s", target)
            << true << Response::redirect(target) << QString() << redirect;
    // One byte over HttpClient::MaxBodyBytes, so the cap is hit by the smallest possible excess.
    QTest::newRow("body over the cap")
        << true << Response::page(QByteArray(HttpClient::MaxBodyBytes + 1, 'x')) << QString()
        << u"The reply was larger than 1 MiB."_s;
    QTest::newRow("dropped connection")
        << true << Response::drop() << QString()
        << u"%1 closed the connection before the reply was complete."_s;
    // A time-out setting of "1" appears as "within 1 second" in the cause.
    QTest::newRow("no answer within the time-out")
        << true << Response::silent() << u"1"_s << u"No answer from %1 within 1 second."_s;
    // With listening false the service is an unused port, so this empty Response is never served
    // and no row is answered.
    QTest::newRow("connection refused")
        << false << Response() << QString() << u"Connection refused by %1."_s;
}

void TestGeocodingEngine::failures() {
    QFETCH(bool, listening);
    QFETCH(Response, failure);
    QFETCH(QString, timeout);
    QFETCH(QString, cause);
    TestHttpServer server;
    server.enqueue(Response::page(location("1", "2")));
    server.setFallback(failure);
    // An unused host and port makes the connection be refused before any request is sent.
    const QString service = listening ? server.hostAndPort() : TestHttpServer::unusedHostAndPort();
    GeocodingEngine engine;
    Recorder recorder(engine);

    engine.start(rows(2), settingsFor(service, timeout));
    QVERIFY(recorder.waitForEnd());

    // The failed row is not written, the run ends there and the key shows nowhere.
    QCOMPARE(recorder.results, listening ? QStringList{u"10 1 2 done"_s} : QStringList());
    const GeocodingSummary summary = recorder.summaries.first();
    QCOMPARE(summary.end, GeocodingSummary::End::Failed);
    QCOMPARE(summary.rowsDone, listening ? 1 : 0);
    // cause is changed in place to name the service. The row that failed is counted as not asked:
    // 2 rows give "1 found, 1 not asked" when row 10 was answered, and "0 found, 2 not asked" when
    // nothing connected.
    QCOMPARE(summary.notice, u"A communication error occurred.\n"_s +
                                 cause.replace(u"%1"_s, service) +
                                 (listening ? u"\n2 rows: 1 found, 1 not asked"_s
                                            : u"\n2 rows: 0 found, 2 not asked"_s));
    // This holds even for the refusal that echoes the key.
    QVERIFY(!summary.notice.contains(Key));
    QVERIFY(!engine.isRunning());
}

// cancelAtRequest is the zero-based index of the request after whose arrival the poll turns true;
// -1 means it is true from the start.
void TestGeocodingEngine::cancelThroughThePoll_data() {
    QTest::addColumn<int>("cancelAtRequest"); // the poll turns true once this request arrived
    QTest::addColumn<QStringList>("results");
    QTest::addColumn<QString>("counts");

    QTest::newRow("before the first request")
        << -1 << QStringList() << u"3 rows: 0 found, 3 not asked"_s;
    QTest::newRow("while the second reply is on its way")
        << 1 << QStringList{u"10 1 2 done"_s} << u"3 rows: 1 found, 2 not asked"_s;
}

void TestGeocodingEngine::cancelThroughThePoll() {
    QFETCH(int, cancelAtRequest);
    QFETCH(QStringList, results);
    TestHttpServer server;
    server.setFallback(Response::page(location("1", "2")));
    // A negative index sets the flag at once, so the poll reports a cancel before any request is
    // sent.
    bool cancelled = cancelAtRequest < 0;
    // The flag becomes true once the request with this index arrives. With index 1 the second
    // request is already sent, its reply is not reported, and only row 10 finishes.
    connect(&server, &TestHttpServer::requestReceived, this,
            [&](int index) { cancelled |= index == cancelAtRequest; });
    GeocodingEngine engine;
    Recorder recorder(engine);

    // The third argument is the poll the engine calls to learn whether to stop.
    engine.start(rows(3), settingsFor(server.hostAndPort()), [&] { return cancelled; });
    QVERIFY(recorder.waitForEnd());

    QCOMPARE(recorder.results, results);
    // The request count is one more than the index: -1 gives 0 requests, and 1 gives 2.
    QCOMPARE(server.requestCount(), cancelAtRequest + 1);
    QCOMPARE(recorder.summaries.first().end, GeocodingSummary::End::Cancelled);
    QFETCH(QString, counts);
    QCOMPARE(recorder.summaries.first().notice,
             u"Fetching geodata: Cancelled by user.\n"_s + counts);
}

// cancel is wired to the first request's arrival while its reply is held back for ReplyDelayMs.
void TestGeocodingEngine::cancelAbortsAtOnce() {
    TestHttpServer server;
    server.setFallback(Response::page(location("1", "2")).delayed(ReplyDelayMs));
    GeocodingEngine engine;
    Recorder recorder(engine);
    connect(&server, &TestHttpServer::requestReceived, &engine, &GeocodingEngine::cancel);
    QElapsedTimer clock;
    clock.start();

    engine.start(rows(2), settingsFor(server.hostAndPort()));
    QVERIFY(recorder.waitForEnd());

    // Ending before the reply could arrive shows that cancel aborts the request instead of waiting
    // for it.
    QVERIFY(clock.elapsed() < ReplyDelayMs);
    QCOMPARE(recorder.summaries.first().end, GeocodingSummary::End::Cancelled);
    QCOMPARE(recorder.summaries.first().rowsDone, 0);
    // The aborted request's connection is gone, and nothing more is reported.
    QTRY_COMPARE_WITH_TIMEOUT(server.openConnectionCount(), 0, WaitMs);
    // Waits until 200 ms past the time the delayed reply was due; after 300 ms elapsed that is
    // 1400 ms. A late report would show up in the checks below.
    QTest::qWait(ReplyDelayMs - int(clock.elapsed()) + 200);
    QCOMPARE(recorder.results, QStringList());
    QCOMPARE(recorder.summaries.size(), 1);
    // The second row was never asked.
    QCOMPARE(server.requestCount(), 1);
}

// The first run's reply to row 10 is held back by a third of ReplyDelayMs; all later requests get
// the fallback at once.
void TestGeocodingEngine::earlierRunIsDropped() {
    TestHttpServer server;
    server.enqueue(Response::page(location("9", "9")).delayed(ReplyDelayMs / 3));
    server.setFallback(Response::page(location("1", "2")));
    GeocodingEngine engine;
    Recorder recorder(engine);
    // Set from inside the requestReceived handler once the first request arrives.
    GeocodingEngine::RunId second = 0;
    // The second run starts while the first one's reply is on its way.
    connect(&server, &TestHttpServer::requestReceived, this, [&](int index) {
        // Only the first request starts the second run, with rows numbered from 20, while the
        // first run's reply is still pending.
        if (index == 0)
            second = engine.start(rows(2, 20), settingsFor(server.hostAndPort()));
    });

    const GeocodingEngine::RunId first = engine.start(rows(2), settingsFor(server.hostAndPort()));
    QVERIFY(recorder.waitForEnd());
    // Waits past the held-back reply so that any late report from the first run would be recorded.
    QTest::qWait(ReplyDelayMs / 3 + 200);

    QVERIFY(second != first);
    // The 9 9 reply to the first run is never reported; only rows 20 and 21 of the second run
    // appear.
    QCOMPARE(recorder.results, (QStringList{u"20 1 2 done"_s, u"21 1 2 done"_s}));
    // Each result is tagged with the run it belongs to, and both belong to the second run.
    QCOMPARE(recorder.runs, (QList<GeocodingEngine::RunId>{second, second}));
    // The dropped run produces no summary of its own.
    QCOMPARE(recorder.summaries.size(), 1);
    QCOMPARE(recorder.summaries.first().runId, second);
}

void TestGeocodingEngine::protocolRuns_data() {
    QTest::addColumn<QString>("protocol");
    QTest::addColumn<QString>("basePath");
    QTest::addColumn<QList<Response>>("script"); // for rows 10 and 11
    QTest::addColumn<QList<QByteArray>>("targets");
    QTest::addColumn<QStringList>("results");
    QTest::addColumn<QString>("counts");

    // Expected targets: a space is sent as %20, and the key is added as key= for nominatim and as
    // api_key= for pelias.
    const QByteArray nominatimRow10 = "/search?street=Street%2010&postalcode=1000&city=Town"
                                      "&country=Land&format=jsonv2&limit=1&key=SECRET-KEY";
    const QByteArray nominatimRow11 = "/search?street=Street%2011&postalcode=1000&city=Town"
                                      "&country=Land&format=jsonv2&limit=1&key=SECRET-KEY";
    const QByteArray peliasRow10 = "/v1/search/structured?address=Street%2010&postalcode=1000"
                                   "&locality=Town&country=Land&size=1&api_key=SECRET-KEY";
    const QByteArray peliasRow11 = "/v1/search/structured?address=Street%2011&postalcode=1000"
                                   "&locality=Town&country=Land&size=1&api_key=SECRET-KEY";
    QTest::newRow("nominatim: found, then an empty list")
        << u"nominatim"_s << QString()
        << QList<Response>{Response::page(nominatim({nominatimPlace(R"("48.1")", R"("11.5")")})),
                           Response::page("[]")}
        << QList<QByteArray>{nominatimRow10, nominatimRow11}
        << QStringList{u"10 48.1 11.5 done"_s, u"11 error error done"_s}
        << u"2 rows: 1 found, 1 not found"_s;
    // The base path "/nominatim" is kept in front of /search, and the zero latitude makes row 10's
    // target appear twice.
    QTest::newRow("nominatim under the base's path: zero, then found")
        << u"nominatim"_s << u"/nominatim"_s
        << QList<Response>{Response::page(nominatim({nominatimPlace(R"("0")", R"("11.5")")})),
                           Response::page(nominatim({nominatimPlace(R"("48.1")", R"("11.5")")})),
                           Response::page(nominatim({nominatimPlace(R"("52.5")", R"("13.4")")}))}
        << QList<QByteArray>{"/nominatim" + nominatimRow10, "/nominatim" + nominatimRow10,
                             "/nominatim" + nominatimRow11}
        << QStringList{u"10 data data again"_s, u"10 48.1 11.5 done"_s, u"11 52.5 13.4 done"_s}
        << u"2 rows: 2 found"_s;
    // The result line puts the second value passed to peliasFeature first, because pelias lists
    // longitude before latitude.
    QTest::newRow("pelias: longitude first, then no feature")
        << u"pelias"_s << QString()
        << QList<Response>{Response::page(pelias({peliasFeature("11.5753822", "48.1371079")})),
                           Response::page(pelias({}))}
        << QList<QByteArray>{peliasRow10, peliasRow11}
        << QStringList{u"10 48.1371079 11.5753822 done"_s, u"11 error error done"_s}
        << u"2 rows: 1 found, 1 not found"_s;
    // A feature with only one coordinate leaves the latitude empty ("10  11.5") and is counted as
    // "without coordinates".
    QTest::newRow("pelias: a place without coordinates, then found")
        << u"pelias"_s << QString()
        << QList<Response>{Response::page(R"({"features":[{"geometry":{"coordinates":[11.5]}}]})"),
                           Response::page(pelias({peliasFeature("-3", "-4")}))}
        << QList<QByteArray>{peliasRow10, peliasRow11}
        << QStringList{u"10  11.5 done"_s, u"11 -4 -3 done"_s}
        << u"2 rows: 1 found, 1 without coordinates"_s;
}

void TestGeocodingEngine::protocolRuns() {
    QFETCH(QString, protocol);
    QFETCH(QString, basePath);
    QFETCH(QList<Response>, script);
    QFETCH(QList<QByteArray>, targets);
    QFETCH(QStringList, results);
    TestHttpServer server;
    for (const Response &response : script)
        server.enqueue(response.withHeader("Content-Type", "application/json"));
    GeocodingEngine engine;
    Recorder recorder(engine);

    engine.start(rows(2), settingsFor(server.hostAndPort() + basePath, {}, protocol));
    QVERIFY(recorder.waitForEnd());

    // ::targets names the namespace helper, which the local QList called targets would otherwise
    // hide.
    QCOMPARE(::targets(server), targets);
    QCOMPARE(recorder.results, results);
    // No credit line for a service of one's own.
    QFETCH(QString, counts);
    QCOMPARE(recorder.summaries.first().notice, u"Fetching geodata finished.\n"_s + counts);
    // A local service must not be recorded as use of the public OpenStreetMap service.
    QVERIFY(!PublicOpenStreetMap::used());
}

void TestGeocodingEngine::protocolFailures_data() {
    QTest::addColumn<QString>("protocol");
    QTest::addColumn<QString>("service"); // %1: the server's host and port
    QTest::addColumn<Response>("failure");
    QTest::addColumn<int>("requests");
    QTest::addColumn<QString>("cause");

    // %1 is replaced with the server's host and port before the settings are built.
    const QString server = u"http://%1"_s;
    // A refusal for the rate is asked again until the back-off gives up.
    const int backedOff = 2 + RequestScheduler::MaximumRateRetries;
    QTest::newRow("rate limit: a refusal")
        << u"nominatim"_s << server
        << Response::page(R"({"error":"Rate Limited Second"})", 429).withHeader("Retry-After", "1")
        << backedOff << u"HTTP 429: Rate Limited Second"_s;
    QTest::newRow("unavailable: a refusal")
        << u"pelias"_s << server << Response::page({}, 503) << backedOff << u"HTTP 503"_s;
    // A refused key is not retried, so there are only 2 requests, and the key in the error text is
    // blanked.
    QTest::newRow("the key refused, and blanked")
        << u"pelias"_s << server
        << Response::page(R"({"geocoding":{"errors":["api_key SECRET-KEY is invalid"]}})", 401) << 2
        << u"HTTP 401: api_key … is invalid"_s;
    // A non-JSON content type is rejected, and the cause names the host, 127.0.0.1.
    QTest::newRow("a page that is no answer")
        << u"nominatim"_s << server
        << Response::page("<html>Welcome</html>").withHeader("Content-Type", "text/html") << 2
        << u"The reply from 127.0.0.1 was no geocoding reply (text/html)."_s;
    QTest::newRow("JSON of another kind")
        << u"nominatim"_s << server << Response::page(R"({"features":[]})") << 2
        << u"The reply was not the JSON that a nominatim service answers."_s;
    QTest::newRow("the service failing for an address, its errors")
        << u"pelias"_s << server
        << Response::page(R"({"geocoding":{"errors":["bad"]},"features":[]})", 400) << 2
        << u"HTTP 400: bad"_s;
    // An unknown protocol fails before any request is sent, so the counts read 0 found, 3 not
    // asked.
    QTest::newRow("unknown protocol: nothing sent")
        << u"osm"_s << server << Response() << 0
        << u"GeocodingProtocol \"osm\" is none of google, nominatim, pelias."_s;
    // An empty service with the pelias protocol also fails before anything is sent.
    QTest::newRow("pelias without a service: nothing sent")
        << u"pelias"_s << QString() << Response() << 0
        << u"The pelias protocol has no service of its own: GeocodingService must be set to the "
           u"base of the service to ask."_s;
}

void TestGeocodingEngine::protocolFailures() {
    QFETCH(QString, protocol);
    QFETCH(QString, service);
    QFETCH(Response, failure);
    QFETCH(int, requests);
    QFETCH(QString, cause);
    TestHttpServer server;
    // The first reply is in the chosen protocol's own format, so row 10 is found before the
    // fallback failure starts.
    server.enqueue(Response::page(protocol == u"pelias" ? pelias({peliasFeature("2", "1")})
                                                        : nominatim({nominatimPlace("1", "2")})));
    server.setFallback(failure);
    GeocodingEngine engine;
    // Makes one back-off second last 1 ms, so retries that honour Retry-After: 1 finish quickly.
    engine.setBackOffSecond(BackOffSecond);
    Recorder recorder(engine);

    engine.start(rows(3),
                 GeocodingSettings::fromValues(service.replace(u"%1"_s, server.hostAndPort()), Key,
                                               {}, {}, protocol));
    QVERIFY(recorder.waitForEnd());

    QCOMPARE(server.requestCount(), requests);
    // When no request was sent, no row is reported.
    QCOMPARE(recorder.results, requests ? QStringList{u"10 1 2 done"_s} : QStringList());
    const GeocodingSummary summary = recorder.summaries.first();
    QCOMPARE(summary.end, GeocodingSummary::End::Failed);
    QCOMPARE(summary.notice, u"A communication error occurred.\n"_s + cause +
                                 (requests ? u"\n3 rows: 1 found, 2 not asked"_s
                                           : u"\n3 rows: 0 found, 3 not asked"_s));
}

// Without the new preference, or with its default named, requests are those of before.
void TestGeocodingEngine::googleSendsTodaysBytes() {
    // Checks that the default protocol and "google" send the very same request bytes.
    TestHttpServer server;
    server.setFallback(Response::page(location("1", "2")));
    // Non-ASCII letters and a space test the encoding: UTF-8 bytes are percent-encoded and spaces
    // become +.
    const GeocodingRow worked{1, u"Hauptstraße 5"_s, u"12345"_s, u"München"_s, u"Deutschland"_s};
    GeocodingEngine engine;
    Recorder recorder(engine);

    // Runs once with no protocol and once with "google" on the same engine.
    for (const QString &protocol : {QString(), u"google"_s}) {
        engine.start({worked}, settingsFor(server.hostAndPort(), {}, protocol));
        QVERIFY(QTest::qWaitFor([&] { return recorder.summaries.size() == 1; }, WaitMs));
        // Clearing the summaries lets the next wait count the next run's summary from zero.
        recorder.summaries.clear();
    }

    const QList<TestHttpServer::Request> requests = server.requests();
    QCOMPARE(requests.size(), 2);
    // The exact request line: address parts joined by commas, sensor=false, then the key.
    QCOMPARE(requests[0].requestLine,
             QByteArray("GET /maps/api/geocode/xml?address=Hauptstra%C3%9Fe+5,12345+M%C3%BCnchen,"
                        "Deutschland&sensor=false&key=SECRET-KEY HTTP/1.1"));
    // The User-Agent is the application name and version joined by a slash.
    QCOMPARE(
        requests[0].userAgent(),
        (ApplicationIdentity::Name.toString() + u'/' + ApplicationIdentity::version()).toUtf8());
    // Both runs send the same request line and the same headers.
    QCOMPARE(requests[1].requestLine, requests[0].requestLine);
    QCOMPARE(requests[1].headers, requests[0].headers);
    QVERIFY(requests[0].body.isEmpty());
}

// The public service is reached through a proxy that is the test server, so that its host name
// stands in the request while the reply comes from here.
void TestGeocodingEngine::publicOpenStreetMapCredited() {
    // The server answers as the proxy and returns one nominatim place.
    TestHttpServer server;
    server.setFallback(Response::page(nominatim({nominatimPlace(R"("48.1")", R"("11.5")")})));
    // Saved so the application-wide proxy can be put back for the later tests.
    const QNetworkProxy before = QNetworkProxy::applicationProxy();
    // Every request now goes through the server as an HTTP proxy, so the public host name stays in
    // the target.
    QNetworkProxy::setApplicationProxy(
        QNetworkProxy(QNetworkProxy::HttpProxy, u"127.0.0.1"_s, server.port()));
    GeocodingEngine engine;
    Recorder recorder(engine);

    engine.start(rows(1), GeocodingSettings::fromValues(u"http://nominatim.openstreetmap.org"_s, {},
                                                        {}, {}, u"nominatim"_s));
    // The proxy is restored before QVERIFY, because a failing QVERIFY returns from the test and
    // would otherwise leave the proxy set for later tests.
    const bool ended = recorder.waitForEnd();
    QNetworkProxy::setApplicationProxy(before);
    QVERIFY(ended);

    // Through a proxy the target is absolute, and with an empty key no key parameter is added.
    QCOMPARE(::targets(server),
             QList<QByteArray>{"http://nominatim.openstreetmap.org/search?street=Street%2010"
                               "&postalcode=1000&city=Town&country=Land&format=jsonv2&limit=1"});
    QCOMPARE(recorder.results, QStringList{u"10 48.1 11.5 done"_s});
    // The public service adds a credit line below the counts.
    QCOMPARE(recorder.summaries.first().notice,
             u"Fetching geodata finished.\n1 row: 1 found\n© OpenStreetMap contributors"_s);
    // Using the public service is recorded, unlike the local services in protocolRuns.
    QVERIFY(PublicOpenStreetMap::used());
}

// A row without any address is not asked (a request for nothing is still billed) and leaves its
// cells alone; it is counted as such.
void TestGeocodingEngine::blankAddressAsksNothing() {
    TestHttpServer server;
    server.setFallback(Response::page(location("1", "2")));
    GeocodingEngine engine;
    Recorder recorder(engine);
    // Records writeCells for each answered row, in order.
    QList<bool> written;
    connect(&engine, &GeocodingEngine::rowAnswered, this,
            [&](const GeocodingRowResult &result) { written.append(result.writeCells); });
    QList<GeocodingRow> asked = rows(2);
    // Inserts row 20 at index 1; its fields are empty or hold only white space, so it has no
    // address.
    asked.insert(1, {20, {}, u" "_s, u"\t"_s, {}});

    engine.start(asked, settingsFor(server.hostAndPort()));
    QVERIFY(recorder.waitForEnd());

    // Three rows but only two requests, because the blank row is skipped.
    QCOMPARE(server.requestCount(), 2);
    // The blank row is still answered, but with writeCells false, so its cells are left as they
    // are.
    QCOMPARE(written, (QList<bool>{true, false, true}));
    // outcomes follows row order, so index 1 is the blank row.
    QCOMPARE(recorder.outcomes[1].kind, GeocodingOutcome::Kind::NoAddress);
    QCOMPARE(recorder.summaries.first().notice,
             u"Fetching geodata finished.\n3 rows: 2 found, 1 no address"_s);
}

// Generates a main that runs the tests with a non-GUI application object, which is all the
// networking here needs.
QTEST_GUILESS_MAIN(TestGeocodingEngine)
#include "tst_geocodingengine.moc"
