/*
 * Tests how GeocodingEngine uses its answer store. Each test points the engine at a local
 * TestHttpServer scripted with queued replies and a fallback, runs it over rows named by street
 * letters, then checks three things: which streets the server was asked for, the per-row results
 * and notices the EngineRecorder caught, and what the SQLite store file holds. init gives every
 * test a fresh temporary folder, server, engine and recorder, so the store starts empty unless a
 * test seeds it. Two tests instead run the GEOCODING_RUN_CHILD program against the same server and
 * store, to cover a killed run and two runs at once.
 */
#include "core/files/FailingFolders.h"
#include "core/geo/GeocodingEngine.h"
#include "core/store/AnswerStore.h"
#include "support/EngineRecorder.h"
#include "support/EngineRows.h"
#include "support/GeocoderReplies.h"
#include "support/SqliteFile.h"
#include "support/TestHttpServer.h"

#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using namespace Qt::Literals::StringLiterals;
using namespace GeocoderReplies;
using Response = TestHttpServer::Response;
using End = GeocodingSummary::End;

// Lets Response values be a QTest data column and be read back with QFETCH in the data-driven
// tests.
Q_DECLARE_METATYPE(TestHttpServer::Response)

namespace {

using EngineRows::rows;

// Upper bound for waiting on a child process, shared with the recorder's own waits.
constexpr int WaitMs = EngineRecorder::WaitMs;
// 24 * 60 * 60 * 1000 = 86,400,000 ms, used to back-date seeded answers by whole days.
constexpr qint64 MsPerDay = 24 * 60 * 60 * 1000;
// First line of every end notice; it ends in a newline, so the counts line follows it directly.
const QString Finished = u"Fetching geodata finished.\n"_s;

// The request target the engine sends for one row in the google protocol, without any key. It is
// also the query part of the store key that lookups and seeds use, e.g. "A" gives
// ".../xml?address=Street+A,1000+Town,Land&sensor=false".
QString targetOf(QStringView street) {
    return u"/maps/api/geocode/xml?address=Street+%1,1000+Town,Land&sensor=false"_s.arg(street);
}

// The letters of the streets the server was asked for, from request `from` on.
QString streetsAsked(const TestHttpServer &server, int from = 0) {
    // Section 1 between '+' signs of "Street+A,1000+Town..." is "A,1000", and its first character
    // is the street letter. Only single-letter streets give a whole name back this way.
    QString streets;
    const QList<TestHttpServer::Request> requests = server.requests();
    for (qsizetype i = from; i < requests.size(); ++i)
        streets += QString::fromUtf8(requests[i].target).section(u'+', 1, 1).front();
    return streets;
}

} // namespace

// Each slot gets fresh members from init, so no answer store, queued reply or recorded report
// carries over from one test to the next.
class TestGeocodingEngineStore : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void secondRunSendsNothing();
    void restartAsksOnlyTheRest_data();
    void restartAsksOnlyTheRest();
    void sameAddressAskedOnce_data();
    void sameAddressAskedOnce();
    void answersPastTheirAgeAskedAgain_data();
    void answersPastTheirAgeAskedAgain();
    void unusableStoreStillCompletes_data();
    void unusableStoreStillCompletes();
    void keyNeverStored();
    void answersKeptPerProtocol();
    void askingAgainOnPurpose_data();
    void askingAgainOnPurpose();
    void killedRunKeepsEveryAnswer();
    void twoRunsOnOneStoreKeepEveryAnswer();

private:
    // Empty store and age arguments fall back to m_store and the store's default age. Any other
    // store text, such as "off", is passed on unchanged.
    GeocodingSettings settings(const QString &store = {}, const QString &maxAgeDays = {},
                               const QString &key = {}, const QString &protocol = {}) const;
    // Starts a run and waits for its end; the recorder holds this run's reports only.
    bool run(QStringView streets, const GeocodingSettings &settings,
             GeocodingEngine::CancelPoll poll = {});

    // Owns the folder the store file lives in; it is removed last in cleanup.
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<TestHttpServer> m_server;
    std::unique_ptr<GeocodingEngine> m_engine;
    std::unique_ptr<EngineRecorder> m_recorder;
    // Path of the store file. A test may point it elsewhere before calling settings().
    QString m_store;
};

void TestGeocodingEngineStore::initTestCase() {
    // Qt's test mode makes QStandardPaths return test locations, so nothing the engine opens by
    // default touches the user's real folders.
    QStandardPaths::setTestModeEnabled(true);
}

void TestGeocodingEngineStore::init() {
    m_dir = std::make_unique<QTemporaryDir>();
    m_store = m_dir->filePath(u"answers.sqlite"_s);
    m_server = std::make_unique<TestHttpServer>();
    m_engine = std::make_unique<GeocodingEngine>();
    // A refusal for the rate is waited out in milliseconds, not seconds.
    m_engine->setBackOffSecond(std::chrono::milliseconds(1));
    // The recorder is attached to this engine and collects its outcomes, results and summaries.
    m_recorder = std::make_unique<EngineRecorder>(*m_engine);
}

void TestGeocodingEngineStore::cleanup() {
    // Destroyed in reverse order of creation: the recorder first, since it refers to the engine,
    // and the folder last, after the engine no longer uses the store inside it.
    m_recorder.reset();
    m_engine.reset();
    m_server.reset();
    m_dir.reset();
}

GeocodingSettings TestGeocodingEngineStore::settings(const QString &store,
                                                     const QString &maxAgeDays, const QString &key,
                                                     const QString &protocol) const {
    // The service URL is this test's server. The two empty arguments are left at their defaults.
    GeocodingSettings settings = GeocodingSettings::fromValues(
        u"http://"_s + m_server->hostAndPort(), key, {}, {}, protocol);
    settings.answerStore =
        AnswerStoreSettings::fromValues(store.isEmpty() ? m_store : store, maxAgeDays);
    return settings;
}

bool TestGeocodingEngineStore::run(QStringView streets, const GeocodingSettings &settings,
                                   GeocodingEngine::CancelPoll poll) {
    m_recorder->clear();
    // The poll is moved into the engine, which may consult it to cancel the run.
    m_engine->start(rows(streets), settings, std::move(poll));
    return m_recorder->waitForEnd();
}

// Every kind of answer that is kept comes back the same without a request, zero coordinates
// with their retries done; an answer that is not about the address is asked again.
void TestGeocodingEngineStore::secondRunSendsNothing() {
    // Queued replies go to requests in the order they arrive: A gets a rooftop place with UTF-8
    // text, B a partial approximate place with an escaped ampersand, C no results, and D three
    // zero-coordinate answers. The fallback then answers E and anything later.
    m_server->enqueue(Response::page(place("48.1", "11.5",
                                           "Hauptstra\xC3\x9F"
                                           "e 5, 80331 M\xC3\xBC"
                                           "nchen, Germany",
                                           "ROOFTOP")));
    m_server->enqueue(
        Response::page(place("48.2", "11.6", "Town &amp; Land", "APPROXIMATE", true)));
    m_server->enqueue(Response::page(statusOnly("ZERO_RESULTS")));
    // Three answers for one row: the engine retries a zero-coordinate answer, so D is asked three
    // times in the first run.
    for (int attempt = 0; attempt < 3; ++attempt)
        m_server->enqueue(Response::page(location("0", "11.5")));
    m_server->setFallback(Response::page(statusOnly("INVALID_REQUEST")));
    // Stored timestamps must fall inside the first run, widened by one millisecond on each side.
    const QDateTime before = QDateTime::currentDateTimeUtc().addMSecs(-1);

    QVERIFY(run(u"ABCDE", settings()));
    const QDateTime after = QDateTime::currentDateTimeUtc().addMSecs(1);
    const QList<GeocodingOutcome> live = m_recorder->outcomes;
    QCOMPARE(m_recorder->summaries.first().notice,
             Finished + u"5 rows: 2 found (1 partial), 2 not found, 1 without coordinates"_s);
    // A, B and C once each, D three times, and E once, which makes seven requests.
    QCOMPARE(streetsAsked(*m_server), u"ABCDDDE"_s);

    QVERIFY(run(u"ABCDE", settings()));

    // Only requests after the first seven count. Just E, whose invalid-request answer was not
    // kept, is asked again.
    QCOMPARE(streetsAsked(*m_server, 7), u"E"_s);
    QCOMPARE(m_recorder->results,
             (QStringList{u"0 48.1 11.5 done"_s, u"1 48.2 11.6 done"_s, u"2 error error done"_s,
                          u"3 data data done"_s, u"4 error error done"_s}));
    QCOMPARE(m_recorder->summaries.first().notice,
             Finished +
                 u"5 rows: 2 found (1 partial), 2 not found, 1 without coordinates; 4 from the "
                 u"answer store, 1 still not found (answer store)"_s);
    const QList<GeocodingOutcome> stored = m_recorder->outcomes;
    // The first run gave seven outcomes, one per answer. D's last one is at index 5 and E's at 6,
    // so these indexes pair each row with its final live outcome.
    const QList<qsizetype> finalLive = {0, 1, 2, 5, 6}; // the rows' last live outcomes
    for (qsizetype row = 0; row < stored.size(); ++row) {
        const GeocodingOutcome &was = live[finalLive[row]];
        const GeocodingOutcome &is = stored[row];
        QCOMPARE(is.kind, was.kind);
        QCOMPARE(is.status, was.status);
        QCOMPARE(is.formattedAddress, was.formattedAddress);
        QCOMPARE(is.locationType, was.locationType);
        QCOMPARE(is.partialMatch, was.partialMatch);
        QVERIFY(!was.fromStore());
        QCOMPARE(is.fromStore(), row < 4);
        if (is.fromStore())
            QVERIFY(is.storedAt >= before && is.storedAt <= after);
    }
    // The stored address is the decoded text, not the raw UTF-8 bytes or XML entity of the reply.
    QCOMPARE(stored[0].formattedAddress, u"Hauptstraße 5, 80331 München, Germany"_s);
    QCOMPARE(stored[1].formattedAddress, u"Town & Land"_s);
}

void TestGeocodingEngineStore::restartAsksOnlyTheRest_data() {
    QTest::addColumn<QList<Response>>("script"); // after the two rows answered
    QTest::addColumn<Response>("failure");       // every answer after the script
    QTest::addColumn<bool>("cancel");            // cancelled as the third row is asked
    QTest::addColumn<End>("end");

    const Response silent = Response::silent();
    // In each row A and B are answered first. The failure reply then ends the run before C, D and
    // E have kept answers.
    QTest::newRow("refused") << QList<Response>{} << Response::page(statusOnly("OVER_QUERY_LIMIT"))
                             << false << End::Failed;
    QTest::newRow("transfer failed")
        << QList<Response>{} << Response::drop() << false << End::Failed;
    QTest::newRow("cancelled") << QList<Response>{} << silent << true << End::Cancelled;
    // C gets two zero-coordinate answers and then a refusal. Those unfinished retries must not be
    // kept, so C is asked again in the second run.
    QTest::newRow("refused between zero-coordinate retries")
        << QList<Response>{Response::page(location("0", "1")), Response::page(location("0", "1"))}
        << Response::page(statusOnly("REQUEST_DENIED")) << false << End::Failed;
}

// A run that ended early, started again over all rows, asks only for the rows without an answer.
void TestGeocodingEngineStore::restartAsksOnlyTheRest() {
    QFETCH(QList<Response>, script);
    QFETCH(Response, failure);
    QFETCH(bool, cancel);
    QFETCH(End, end);
    for (int row = 0; row < 2; ++row)
        m_server->enqueue(Response::page(location("1", "2")));
    for (const Response &response : script)
        m_server->enqueue(response);
    m_server->setFallback(failure);
    // Request index 2 is the third request, C's. The lambda captures cancel by reference, so
    // clearing it below turns the cancelling off for the second run.
    connect(m_server.get(), &TestHttpServer::requestReceived, this, [&](int index) {
        if (cancel && index == 2)
            m_engine->cancel();
    });

    QVERIFY(run(u"ABCDE", settings()));
    QCOMPARE(m_recorder->summaries.first().end, end);
    // Requests of the first run vary by case (retries, drops), so the second run is read from this
    // count on.
    const int asked = m_server->requestCount();
    m_server->setFallback(Response::page(location("3", "4")));
    cancel = false;
    QVERIFY(run(u"ABCDE", settings()));

    // A and B come from the store; only the three rows without an answer are asked.
    QCOMPARE(streetsAsked(*m_server, asked), u"CDE"_s);
    QCOMPARE(m_recorder->results, (QStringList{u"0 1 2 done"_s, u"1 1 2 done"_s, u"2 3 4 done"_s,
                                               u"3 3 4 done"_s, u"4 3 4 done"_s}));
    QCOMPARE(m_recorder->summaries.first().notice,
             Finished + u"5 rows: 5 found; 2 from the answer store"_s);
}

void TestGeocodingEngineStore::sameAddressAskedOnce_data() {
    QTest::addColumn<QString>("store");
    QTest::addColumn<QList<Response>>("script"); // for each run
    QTest::addColumn<QString>("asked");          // by both runs
    QTest::addColumn<QString>("counts");         // of the first run

    // Row order ABAAB. With the store on, only the first A and B are asked, and both runs consume
    // just a and b from the queue.
    const Response a = Response::page(location("1", "1"));
    const Response b = Response::page(location("2", "2"));
    QTest::newRow("store on") << QString() << QList<Response>{a, b} << u"AB"_s
                              << u"5 rows: 5 found; 3 from the answer store"_s;
    // "off" passed as the store disables it: every row is asked in both runs, so the queue must
    // hold a reply per row per run.
    QTest::newRow("store off") << u"off"_s << QList<Response>{a, b, a, a, b} << u"ABAABABAAB"_s
                               << u"5 rows: 5 found"_s;
}

// Rows with the same address in one run cause one request; without a store, every row its own.
void TestGeocodingEngineStore::sameAddressAskedOnce() {
    QFETCH(QString, store);
    QFETCH(QList<Response>, script);
    QFETCH(QString, asked);
    QFETCH(QString, counts);
    // The script is queued once per run. With the store on, the second copy is never used.
    for (int run = 0; run < 2; ++run)
        for (const Response &response : script)
            m_server->enqueue(response);
    const QStringList results{u"0 1 1 done"_s, u"1 2 2 done"_s, u"2 1 1 done"_s, u"3 1 1 done"_s,
                              u"4 2 2 done"_s};

    QVERIFY(run(u"ABAAB", settings(store)));
    QCOMPARE(m_recorder->results, results);
    QCOMPARE(m_recorder->summaries.first().notice, Finished + counts);
    QVERIFY(run(u"ABAAB", settings(store)));

    QCOMPARE(m_recorder->results, results);
    QCOMPARE(streetsAsked(*m_server), asked);
    // With the store off, no file is made at the default path; with it on, one is.
    QCOMPARE(QFile::exists(m_store), store.isEmpty());
}

void TestGeocodingEngineStore::answersPastTheirAgeAskedAgain_data() {
    QTest::addColumn<QString>("maxAgeDays");
    QTest::addColumn<QString>("asked"); // of A kept 40 days ago, B 10 days ago
    QTest::addColumn<QStringList>("results");

    // Under the 30-day default, A (40 days old) is too old and asked again, while B (10 days) is
    // kept.
    QTest::newRow("default of 30 days")
        << QString() << u"A"_s << QStringList{u"0 5 6 done"_s, u"1 8 8 done"_s};
    // Under 5 days both seeded answers are too old. Under 60 days both are young enough, so
    // nothing is asked.
    QTest::newRow("5 days") << u"5"_s << u"AB"_s << QStringList{u"0 5 6 done"_s, u"1 5 6 done"_s};
    QTest::newRow("60 days") << u"60"_s << QString()
                             << QStringList{u"0 9 9 done"_s, u"1 8 8 done"_s};
}

// An answer older than AnswerMaxAgeDays is asked again and replaced.
void TestGeocodingEngineStore::answersPastTheirAgeAskedAgain() {
    QFETCH(QString, maxAgeDays);
    QFETCH(QString, asked);
    QFETCH(QStringList, results);
    // Builds a kept "OK" answer whose latitude and longitude both equal the given text, stamped
    // that many days before now.
    const auto keptDaysAgo = [](int days, const QString &coordinate) {
        return StoredAnswer{u"OK"_s,
                            coordinate,
                            coordinate,
                            {},
                            {},
                            false,
                            QDateTime::currentDateTimeUtc().addMSecs(-days * MsPerDay)};
    };
    const QString service = u"http://"_s + m_server->hostAndPort();
    {
        AnswerStore store(settings().answerStore);
        // Store keys are service URL, protocol name and request target; they must match what the
        // engine looks up.
        store.keep({service, u"google"_s, targetOf(u"A")}, keptDaysAgo(40, u"9"_s));
        store.keep({service, u"google"_s, targetOf(u"B")}, keptDaysAgo(10, u"8"_s));
    }
    m_server->setFallback(Response::page(location("5", "6")));

    QVERIFY(run(u"AB", settings({}, maxAgeDays)));

    QCOMPARE(streetsAsked(*m_server), asked);
    QCOMPARE(m_recorder->results, results);
    if (asked.contains(u'A')) {
        // Opened afresh after the run, so the lookup sees the new answer the engine wrote over the
        // old one for A.
        AnswerStore store(settings().answerStore);
        const std::optional<StoredAnswer> replaced =
            store.lookup({service, u"google"_s, targetOf(u"A")});
        QVERIFY(replaced);
        QCOMPARE(replaced->latitude, u"5"_s);
    }
}

void TestGeocodingEngineStore::unusableStoreStillCompletes_data() {
    QTest::addColumn<bool>("readOnlyFolder");
    QTest::addColumn<QString>("reason"); // empty: whatever the system says

    QTest::newRow("corrupt store file") << false << u"file is not a database"_s;
    QTest::newRow("read-only cache folder") << true << QString();
}

// A store that cannot be used costs the run nothing but its keeping: every row is answered, rows
// with the same address still cause one request, and the notice says so in one line.
void TestGeocodingEngineStore::unusableStoreStillCompletes() {
    QFETCH(bool, readOnlyFolder);
    QFETCH(QString, reason);
    // Either the cache folder is made unwritable, or the store file is filled with bytes SQLite
    // rejects.
    std::optional<UnwritableFolder> unwritable;
    if (readOnlyFolder) {
        // The store is put in a subfolder the test cannot write to. If none can be made, the case
        // is skipped rather than failed.
        unwritable.emplace(m_dir->filePath(u"cache"_s), u"other"_s, "other");
        if (!unwritable->ready())
            QSKIP("no folder can be made read-only here (root, but mounting is not allowed)");
        m_store = m_dir->filePath(u"cache/answers.sqlite"_s);
    } else {
        // 8192 bytes of 0x01 with no SQLite header, so opening the file fails with the quoted
        // reason.
        QVERIFY(writePlainly(m_store, QByteArray(8192, '\x01')));
    }
    m_server->enqueue(Response::page(location("1", "1")));
    m_server->enqueue(Response::page(location("2", "2")));

    QVERIFY(run(u"ABA", settings()));

    // The third row repeats A and is answered from within the run even though the store is
    // unusable, hence only two requests.
    QCOMPARE(streetsAsked(*m_server), u"AB"_s);
    QCOMPARE(m_recorder->results, (QStringList{u"0 1 1 done"_s, u"1 2 2 done"_s, u"2 1 1 done"_s}));
    const GeocodingSummary summary = m_recorder->summaries.first();
    QCOMPARE(summary.end, End::Finished);
    // Three lines: the Finished line, the counts, and the store trouble, which the summary also
    // carries on its own.
    const QStringList lines = summary.notice.split(u'\n');
    QCOMPARE(lines.size(), 3);
    // The duplicate row still counts as "from the answer store" though no store was usable.
    QCOMPARE(lines[0] + u'\n' + lines[1], Finished + u"3 rows: 3 found; 1 from the answer store"_s);
    QCOMPARE(lines[2], summary.storeTrouble);
    QVERIFY2(lines[2].startsWith(u"The answer store %1 could not be used ("_s.arg(m_store)),
             qPrintable(lines[2]));
    QVERIFY(lines[2].endsWith(u"); the run went on without it."_s));
    if (!reason.isEmpty())
        QVERIFY2(lines[2].contains(u'(' + reason + u')'), qPrintable(lines[2]));
}

// The key goes into the request and nowhere else: not into the store's key, its file, a notice or
// a tool tip, even from a service that echoes the request in its answer.
void TestGeocodingEngineStore::keyNeverStored() {
    const QString key = u"SECRET-KEY-0123456789"_s;
    // The fallback answers every row with a formatted address that echoes the key, as a service
    // might.
    m_server->setFallback(Response::page(
        place("1", "2", "Echo: /maps/api/geocode/xml?key=" + key.toUtf8() + "&x=1", "ROOFTOP")));

    QVERIFY(run(u"AB", settings({}, {}, key)));
    QVERIFY(run(u"AB", settings({}, {}, key)));

    // Two requests, both from the first run; the second run is served entirely from the store.
    QCOMPARE(m_server->requestCount(), 2);
    QCOMPARE(m_server->requests().first().target, (targetOf(u"A") + u"&key="_s + key).toUtf8());
    QVERIFY(!m_recorder->summaries.first().notice.contains(key));
    // The key inside the echoed address is replaced by an ellipsis before the address reaches the
    // outcome.
    QCOMPARE(m_recorder->outcomes.first().formattedAddress,
             u"Echo: /maps/api/geocode/xml?key=…&x=1"_s);
    QVERIFY(m_recorder->outcomes.first().fromStore());
    QVERIFY(!m_recorder->outcomes.first().toolTip().contains(key));
    {
        SqliteFile file(m_store);
        // The query column holds the targets without the key, so keys are compared without it.
        QCOMPARE(file.value(u"SELECT group_concat(query, ' ') FROM answers"_s).toString(),
                 targetOf(u"A") + u' ' + targetOf(u"B"));
    }
    // Both the main file and any write-ahead log are scanned. A file that cannot be opened, such
    // as a missing log, is skipped.
    for (const QString &path : {m_store, m_store + u"-wal"_s}) {
        QFile file(path);
        if (file.open(QIODevice::ReadOnly))
            QVERIFY2(!file.readAll().contains(key.toUtf8()), qPrintable(path));
    }
}

// An answer is kept for the protocol it came in: the same service asked in another protocol is
// asked again.
void TestGeocodingEngineStore::answersKeptPerProtocol() {
    // With nominatim, A gets one place and B an empty list, which is "not found". Both replies are
    // sent as JSON.
    m_server->enqueue(Response::page(nominatim({nominatimPlace(R"("48.1")", R"("11.5")")}))
                          .withHeader("Content-Type", "application/json"));
    m_server->enqueue(Response::page("[]").withHeader("Content-Type", "application/json"));
    m_server->setFallback(Response::page(location("1", "2")));

    QVERIFY(run(u"AB", settings({}, {}, {}, u"nominatim"_s)));
    // The second nominatim run sends nothing: B's "not found" is also taken from the store.
    QVERIFY(run(u"AB", settings({}, {}, {}, u"nominatim"_s)));
    QCOMPARE(m_recorder->results, (QStringList{u"0 48.1 11.5 done"_s, u"1 error error done"_s}));
    QCOMPARE(m_server->requestCount(), 2);
    // Same service, other protocol: neither kept answer applies, so A and B are asked again
    // through the fallback.
    QVERIFY(run(u"AB", settings({}, {}, {}, u"google"_s)));

    QCOMPARE(m_server->requestCount(), 4);
    QCOMPARE(m_recorder->results, (QStringList{u"0 1 2 done"_s, u"1 1 2 done"_s}));
}

void TestGeocodingEngineStore::askingAgainOnPurpose_data() {
    using StoredAnswers = GeocodingEngine::StoredAnswers;
    QTest::addColumn<StoredAnswers>("storedAnswers");
    QTest::addColumn<QString>("asked");
    QTest::addColumn<QString>("counts");
    QTest::addColumn<QString>("cost"); // told before the run

    // Take: no request. The kept "not found" for A covers both A rows, and the cost counts all
    // three rows as in the store.
    QTest::newRow("all: every kept answer taken")
        << StoredAnswers::Take << QString()
        << u"3 rows: 1 found, 2 not found; 3 from the answer store, 2 still not found (answer "
           u"store)"_s
        << u"3 rows: 0 to ask the service, 3 in the answer store"_s;
    // AskNotFoundAgain: A is asked once for both its rows, and B comes from the store. The "2 from
    // the answer store" counts B and the second A.
    QTest::newRow("picked rows: \"not found\" asked again, once for both")
        << StoredAnswers::AskNotFoundAgain << u"A"_s
        << u"3 rows: 3 found; 2 from the answer store"_s
        << u"3 rows: 1 to ask the service, 1 in the answer store, 1 duplicate"_s;
    // AskAgain ignores the kept answers for asking. A and B are each asked once, and the second A
    // is the duplicate served within the run.
    QTest::newRow("asked afresh, each address once")
        << StoredAnswers::AskAgain << u"AB"_s << u"3 rows: 3 found; 1 from the answer store"_s
        << u"3 rows: 2 to ask the service, 0 in the answer store, 1 duplicate"_s;
}

// A kept "not found" is taken by a run over all rows, and the count says so; rows the user picked
// are asked again where the store says "not found", and asked afresh on demand. Rows with the same
// address still cause one request. The cost told before the run counts as the run asks.
void TestGeocodingEngineStore::askingAgainOnPurpose() {
    QFETCH(GeocodingEngine::StoredAnswers, storedAnswers);
    QFETCH(QString, asked);
    QFETCH(QString, counts);
    // The first run keeps "not found" for A and 1,2 for B. Later requests are answered with 3,4.
    m_server->enqueue(Response::page(statusOnly("ZERO_RESULTS")));
    m_server->enqueue(Response::page(location("1", "2")));
    QVERIFY(run(u"AB", settings()));
    m_server->setFallback(Response::page(location("3", "4")));

    // The cost is worked out before the run from the rows, settings and choice, and is compared
    // with the "cost" column.
    QTEST(GeocodingEngine::cost(rows(u"ABA"), settings(), storedAnswers)->line(), "cost");
    m_recorder->clear();
    // Started directly because run() does not pass a StoredAnswers choice.
    m_engine->start(rows(u"ABA"), settings(), {}, storedAnswers);
    QVERIFY(m_recorder->waitForEnd());

    // The first run's two requests are skipped, leaving only this run's.
    QCOMPARE(streetsAsked(*m_server, 2), asked);
    QCOMPARE(m_recorder->summaries.first().notice, Finished + counts);
}

// A run killed at any moment keeps every answer it had, in a store that still opens and checks
// out: here it is killed as soon as its 26th request arrives, so only that one is lost.
void TestGeocodingEngineStore::killedRunKeepsEveryAnswer() {
    constexpr int Answered = 25;
    // Row n's latitude is "1.n", so each kept answer can be traced to its row below.
    for (int row = 0; row < Answered; ++row)
        m_server->enqueue(Response::page(location("1." + QByteArray::number(row), "2")));
    // From the 26th request on the server stays silent, so the child is waiting on that request
    // when it is killed.
    m_server->setFallback(Response::silent());
    QProcess child;
    // Index 25 is the 26th request. The kill lands after 25 answers were received, while the 26th
    // is still open.
    connect(m_server.get(), &TestHttpServer::requestReceived, this, [&](int index) {
        if (index == Answered)
            child.kill();
    });

    // Arguments are the service URL, the store path and 100, where this test passes a row count.
    // Its streets are row numbers, as the lookups below use.
    child.start(QStringLiteral(GEOCODING_RUN_CHILD),
                {u"http://"_s + m_server->hostAndPort(), m_store, u"100"_s});
    QVERIFY(child.waitForStarted());
    QTRY_COMPARE_WITH_TIMEOUT(child.state(), QProcess::NotRunning, WaitMs);

    // A crash exit confirms the child was killed, not ended on its own.
    QCOMPARE(child.exitStatus(), QProcess::CrashExit);
    QCOMPARE(m_server->requestCount(), Answered + 1);
    {
        SqliteFile file(m_store);
        // The file must pass SQLite's integrity check after the kill and hold exactly the 25
        // answered rows.
        QCOMPARE(file.value(u"PRAGMA integrity_check"_s).toString(), u"ok"_s);
        QCOMPARE(file.value(u"SELECT count(*) FROM answers"_s).toInt(), Answered);
    }
    AnswerStore store(settings().answerStore);
    const QString service = u"http://"_s + m_server->hostAndPort();
    for (int row = 0; row < Answered; ++row) {
        const std::optional<StoredAnswer> kept =
            store.lookup({service, u"google"_s, targetOf(QString::number(row))});
        QVERIFY(kept);
        QCOMPARE(kept->latitude, u"1."_s + QString::number(row));
    }
    // Empty trouble means the store opened without complaint after the kill.
    QCOMPARE(store.trouble(), QString());
}

// Two runs at once on one store (two command lines, or the window and a scheduled run) each wait
// for the other's writes: every answer of both is kept, and neither reports trouble.
void TestGeocodingEngineStore::twoRunsOnOneStoreKeepEveryAnswer() {
    constexpr int RowsEach = 16;
    m_server->setFallback(Response::page(location("1", "2")));
    // Both children start before either is waited on, so their runs overlap on the same store
    // file.
    QProcess children[2];
    for (int i = 0; i < 2; ++i) {
        // Each child gets 16 rows. The last argument, 0 or 16, differs between them, and the count
        // check below expects 32 kept answers in all.
        children[i].start(QStringLiteral(GEOCODING_RUN_CHILD),
                          {u"http://"_s + m_server->hostAndPort(), m_store,
                           QString::number(RowsEach), QString(), QString::number(i * RowsEach)});
        QVERIFY(children[i].waitForStarted());
    }
    for (QProcess &child : children) {
        QTRY_COMPARE_WITH_TIMEOUT(child.state(), QProcess::NotRunning, WaitMs);
        QCOMPARE(child.exitCode(), 0);
        const QString notice = QString::fromUtf8(child.readAllStandardError());
        // A trouble notice would begin with "The answer store" on standard error. Neither child
        // may print one.
        QVERIFY2(!notice.contains(u"The answer store"_s), qPrintable(notice));
    }

    SqliteFile file(m_store);
    // Every answer of both runs must be in the file: 2 × 16 = 32 rows.
    QCOMPARE(file.value(u"SELECT count(*) FROM answers"_s).toInt(), 2 * RowsEach);
}

// Runs the tests without a GUI application object; the engine, server and processes need only an
// event loop.
QTEST_GUILESS_MAIN(TestGeocodingEngineStore)
#include "tst_geocodingenginestore.moc"
