/*
 * Tests what a geocoding run is expected to cost before it starts, and how request limits per run
 * and per day stop it. Before each test function, init gives it a new local HTTP server, a
 * temporary store folder, an engine and a recorder. Each test builds settings against that server,
 * runs the engine to its end and compares the server's request count with the recorded summary.
 * Rows with "stored" streets first run those streets with no limit, so that their answers are
 * already in the answer store. The last test starts two child processes on one store folder to
 * check that the daily count is shared between processes and kept separately for each service.
 */
#include "core/geo/GeocodingEngine.h"
#include "core/geo/RequestBudget.h"
#include "support/EngineRecorder.h"
#include "support/EngineRows.h"
#include "support/GeocoderReplies.h"
#include "support/TestHttpServer.h"

#include <QLocale>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::Literals::StringLiterals;
using namespace GeocoderReplies;
using Response = TestHttpServer::Response;
using End = GeocodingSummary::End;

// Declaring these types as metatypes lets them be used as QTest data columns and fetched with
// QFETCH.
Q_DECLARE_METATYPE(TestHttpServer::Response)
Q_DECLARE_METATYPE(RequestLimits)

namespace {

using EngineRows::rows;

// Used as the timeout for each child process to finish, taken from the recorder so the children
// get the same bound as a run.
constexpr int WaitMs = EngineRecorder::WaitMs;

// Builds the request target the engine sends for a street. For example, "C" gives
// "/maps/api/geocode/xml?address=Street+C,1000+Town,Land&sensor=false". The result is compared
// both with the cost's firstQuery and with the bytes the server received.
QString queryOf(QStringView street) {
    return u"/maps/api/geocode/xml?address=Street+%1,1000+Town,Land&sensor=false"_s.arg(street);
}

} // namespace

// What a run will cost, told before it starts, and the limits that stop it.
class TestGeocodingEngineBudget : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void costBeforeTheRun_data();
    void costBeforeTheRun();
    void noCostForUnusableSettings();
    void limitStopsTheRun_data();
    void limitStopsTheRun();
    void limitNoticeInTheLocale_data();
    void limitNoticeInTheLocale();
    void dailyCountSharedBetweenProcesses();

private:
    // Points the service at the test server. With store set, answers go to answers.sqlite in the
    // temporary folder; without it, the store is set to "off". A RequestLimits field of 0 leaves
    // that limit unset, as the "per run" row {2, 0} shows by stopping at the run limit.
    GeocodingSettings settings(const RequestLimits &limits = {}, bool store = true,
                               int parallel = 1) const;
    // Clearing the recorder first makes summaries.first() belong to this run. The result is false
    // if the run does not end within the recorder's wait.
    bool run(QStringView streets, const GeocodingSettings &settings);

    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<TestHttpServer> m_server;
    std::unique_ptr<GeocodingEngine> m_engine;
    std::unique_ptr<EngineRecorder> m_recorder;
};

void TestGeocodingEngineBudget::initTestCase() {
    // Points QStandardPaths at its test locations, so anything the engine keeps there does not
    // touch the user's real files.
    QStandardPaths::setTestModeEnabled(true);
}

void TestGeocodingEngineBudget::init() {
    m_dir = std::make_unique<QTemporaryDir>();
    m_server = std::make_unique<TestHttpServer>();
    // Every request that has no queued reply is answered as found at 1 2.
    m_server->setFallback(Response::page(location("1", "2")));
    m_engine = std::make_unique<GeocodingEngine>();
    // Shrinks a second of back-off to a millisecond so that no test waits on real seconds.
    m_engine->setBackOffSecond(std::chrono::milliseconds(1));
    m_recorder = std::make_unique<EngineRecorder>(*m_engine);
}

// Objects are torn down in the reverse order of init: the recorder was built on the engine, so it
// goes first, and the server outlives the engine's connections.
void TestGeocodingEngineBudget::cleanup() {
    m_recorder.reset();
    m_engine.reset();
    m_server.reset();
    m_dir.reset();
}

GeocodingSettings TestGeocodingEngineBudget::settings(const RequestLimits &limits, bool store,
                                                      int parallel) const {
    GeocodingSettings settings =
        GeocodingSettings::fromValues(u"http://"_s + m_server->hostAndPort(), {}, {}, {});
    settings.answerStore = AnswerStoreSettings::fromValues(
        store ? m_dir->filePath(u"answers.sqlite"_s) : u"off"_s, {});
    settings.pace = PaceSettings::fromValues({}, QString::number(parallel));
    settings.limits = limits;
    return settings;
}

bool TestGeocodingEngineBudget::run(QStringView streets, const GeocodingSettings &settings) {
    m_recorder->clear();
    m_engine->start(rows(streets), settings);
    return m_recorder->waitForEnd();
}

void TestGeocodingEngineBudget::costBeforeTheRun_data() {
    QTest::addColumn<bool>("store");
    QTest::addColumn<QString>("stored"); // the streets a run before kept
    QTest::addColumn<QString>("streets");
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("first"); // the street of the first request; empty for none

    QTest::newRow("no store: every row asked")
        << false << QString() << u"ABCA"_s << u"4 rows: 4 to ask the service"_s << u"A"_s;
    QTest::newRow("empty store, a duplicate")
        << true << QString() << u"ABCA"_s
        << u"4 rows: 3 to ask the service, 0 in the answer store, 1 duplicate"_s << u"A"_s;
    // Worked example: with A and B stored, "ABCBDCC" counts A, B and B as in the store (3), C and
    // D to ask (2), and the second and third C as duplicates (2). That makes 7 rows, and the first
    // request is for C.
    QTest::newRow("stored rows, one twice")
        << true << u"AB"_s << u"ABCBDCC"_s
        << u"7 rows: 2 to ask the service, 3 in the answer store, 2 duplicates"_s << u"C"_s;
    // The two spaces are blank streets: they count as "no address" and send nothing.
    QTest::newRow("blank rows ask nothing")
        << true << QString() << u" A "_s
        << u"3 rows: 1 to ask the service, 0 in the answer store, 2 no address"_s << u"A"_s;
    QTest::newRow("all stored") << true << u"BA"_s << u"A"_s
                                << u"1 row: 0 to ask the service, 1 in the answer store"_s
                                << QString();
}

// The counts come from the store before anything is sent, and the run then sends as many
// requests as they said, the first of them the one they named.
void TestGeocodingEngineBudget::costBeforeTheRun() {
    QFETCH(bool, store);
    QFETCH(QString, stored);
    QFETCH(QString, streets);
    QFETCH(QString, line);
    QFETCH(QString, first);
    if (!stored.isEmpty())
        QVERIFY(run(stored, settings()));
    // The request count is taken after the stored run, so the comparisons below see only this
    // run's requests.
    const int before = m_server->requestCount();

    const std::optional<GeocodingCost> cost =
        GeocodingEngine::cost(rows(streets), settings({}, store));

    QVERIFY(cost);
    QCOMPARE(cost->line(), line);
    QCOMPARE(cost->firstQuery, first.isEmpty() ? QString() : queryOf(first));
    // Computing the cost sends no request.
    QCOMPARE(m_server->requestCount(), before);
    QVERIFY(run(streets, settings({}, store)));
    QCOMPARE(m_server->requestCount() - before, cost->toAsk);
    if (!first.isEmpty())
        QCOMPARE(m_server->requests().at(before).target, queryOf(first).toUtf8());
}

void TestGeocodingEngineBudget::noCostForUnusableSettings() {
    // An unknown protocol makes the settings unusable, so cost returns no value.
    QVERIFY(!GeocodingEngine::cost(
        rows(u"AB"), GeocodingSettings::fromValues({}, {}, {}, {}, u"no such protocol"_s)));
}

void TestGeocodingEngineBudget::limitStopsTheRun_data() {
    QTest::addColumn<RequestLimits>("limits");
    QTest::addColumn<QString>("stored"); // kept by a run before, with no limit
    QTest::addColumn<QList<Response>>("script");
    QTest::addColumn<int>("parallel");
    QTest::addColumn<QString>("streets");
    QTest::addColumn<int>("requests");
    QTest::addColumn<QString>("notice"); // empty: the run finishes

    const QString perRun =
        u"The run stopped at the limit of 2 requests a run set in the preferences "
        "(MaxRequestsPerRun).\n"_s;
    const QString perDay =
        u"The run stopped at the limit of 2 requests a day set in the preferences "
        "(MaxRequestsPerDay).\n"_s;
    QTest::newRow("per run") << RequestLimits{2, 0} << QString() << QList<Response>{} << 1
                             << u"ABCD"_s << 2 << perRun + u"4 rows: 2 found, 2 not asked"_s;
    QTest::newRow("per day") << RequestLimits{0, 2} << QString() << QList<Response>{} << 1
                             << u"ABCD"_s << 2 << perDay + u"4 rows: 2 found, 2 not asked"_s;
    QTest::newRow("the stricter of both")
        << RequestLimits{3, 2} << QString() << QList<Response>{} << 1 << u"ABCD"_s << 2
        << perDay + u"4 rows: 2 found, 2 not asked"_s;
    // Worked example: A and C come from the store for free, B and D use the two requests, and E is
    // left not asked. That gives 4 found, 1 not asked, 2 from the answer store.
    QTest::newRow("stored rows are free")
        << RequestLimits{2, 2} << u"AC"_s << QList<Response>{} << 1 << u"ABCDE"_s << 2
        << perRun + u"5 rows: 4 found, 1 not asked; 2 from the answer store"_s;
    // Both replies are at zero coordinates. The retry for row A would be a third request, so the
    // limit of 2 stops the run with nothing found.
    QTest::newRow("asking again costs")
        << RequestLimits{2, 0} << QString()
        << QList<Response>{Response::page(location("0", "1")), Response::page(location("0", "1"))}
        << 1 << u"AB"_s << 2 << perRun + u"2 rows: 0 found, 2 not asked"_s;
    // Even with three parallel slots, only 2 requests go out. The two that were answered still
    // count as found.
    QTest::newRow("replies under way are kept")
        << RequestLimits{2, 0} << QString() << QList<Response>{} << 3 << u"ABCD"_s << 2
        << perRun + u"4 rows: 2 found, 2 not asked"_s;
    QTest::newRow("within the limits")
        << RequestLimits{3, 3} << QString() << QList<Response>{} << 1 << u"ABC"_s << 3 << QString();
}

// A run at its limit sends no more: the rows done are kept, and it ends as a refusal ends it.
void TestGeocodingEngineBudget::limitStopsTheRun() {
    QFETCH(RequestLimits, limits);
    QFETCH(QString, stored);
    QFETCH(QList<Response>, script);
    QFETCH(int, parallel);
    QFETCH(QString, streets);
    QFETCH(int, requests);
    QFETCH(QString, notice);
    if (!stored.isEmpty())
        QVERIFY(run(stored, settings()));
    const int before = m_server->requestCount();
    // Queued replies, each delayed by 20 ms, are served before the fallback.
    for (const Response &response : script)
        m_server->enqueue(response.delayed(20));

    QVERIFY(run(streets, settings(limits, true, parallel)));

    QCOMPARE(m_server->requestCount() - before, requests);
    const GeocodingSummary &summary = m_recorder->summaries.first();
    // A run stopped at a limit ends as Failed and carries the limit notice before its counts.
    QCOMPARE(summary.end, notice.isEmpty() ? End::Finished : End::Failed);
    if (!notice.isEmpty())
        QCOMPARE(summary.notice, notice);
}

void TestGeocodingEngineBudget::limitNoticeInTheLocale_data() {
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<qint64>("limit");
    QTest::addColumn<QString>("notice");

    QTest::newRow("English") << QLocale(QLocale::English, QLocale::UnitedStates) << qint64(2500)
                             << u"The run stopped at the limit of 2,500 requests a day set in the "
                                "preferences (MaxRequestsPerDay)."_s;
    QTest::newRow("C") << QLocale::c() << qint64(2500)
                       << u"The run stopped at the limit of 2500 requests a day set in the "
                          "preferences (MaxRequestsPerDay)."_s;
    // A limit of 1 takes the singular "request", and the C locale writes 2500 without a group
    // separator.
    QTest::newRow("one") << QLocale::c() << qint64(1)
                         << u"The run stopped at the limit of 1 request a day set in the "
                            "preferences (MaxRequestsPerDay)."_s;
}

void TestGeocodingEngineBudget::limitNoticeInTheLocale() {
    QFETCH(QLocale, locale);
    QFETCH(qint64, limit);
    QFETCH(QString, notice);
    // The default locale is saved and restored before QCOMPARE, because a failed comparison
    // returns early and would otherwise leave the changed locale in place for the tests that
    // follow.
    const QLocale was;
    QLocale::setDefault(locale);
    const QString text = RequestBudget::limitNotice(limit, true);
    QLocale::setDefault(was);
    QCOMPARE(text, notice);
}

// Two processes at once, each with an answer store of its own in the same folder, send no more
// than the day allows between them; a third run, in this process, sends nothing more to that
// service, while another service has its own count.
void TestGeocodingEngineBudget::dailyCountSharedBetweenProcesses() {
    constexpr int Limit = 5;
    // Each reply is delayed by 5 ms, so requests from the two children are in flight at the same
    // time.
    m_server->setFallback(Response::page(location("1", "2")).delayed(5));
    QList<std::shared_ptr<QProcess>> children;
    for (const QString &store : {u"a.sqlite"_s, u"b.sqlite"_s}) {
        auto child = std::make_shared<QProcess>();
        child->start(QStringLiteral(GEOCODING_RUN_CHILD),
                     {u"http://"_s + m_server->hostAndPort(), m_dir->filePath(store), u"8"_s,
                      QString::number(Limit)});
        QVERIFY(child->waitForStarted());
        children.append(child);
    }
    for (const auto &child : children) {
        QTRY_COMPARE_WITH_TIMEOUT(child->state(), QProcess::NotRunning, WaitMs);
        QCOMPARE(child->exitStatus(), QProcess::NormalExit);
        // The children together sent only Limit requests, so each of them stopped at the limit.
        QCOMPARE(child->exitCode(), 1); // stopped at the limit
    }
    QCOMPARE(m_server->requestCount(), Limit);

    // The daily count from the children carries over to this process: Limit is already reached for
    // this server, so no request is sent and the run fails.
    QVERIFY(run(u"XY", settings({0, Limit})));
    QCOMPARE(m_server->requestCount(), Limit);
    QCOMPARE(m_recorder->summaries.first().end, End::Failed);

    // A second server counts as another service, with its own daily count, so both rows are asked
    // and the run finishes.
    TestHttpServer other;
    other.setFallback(Response::page(location("1", "2")));
    GeocodingSettings otherService = settings({0, Limit});
    otherService.geocodingService = ServiceBase::parse(u"http://"_s + other.hostAndPort());
    QVERIFY(run(u"XY", otherService));
    QCOMPARE(other.requestCount(), 2);
    QCOMPARE(m_recorder->summaries.first().end, End::Finished);
}

QTEST_GUILESS_MAIN(TestGeocodingEngineBudget)
#include "tst_geocodingenginebudget.moc"
