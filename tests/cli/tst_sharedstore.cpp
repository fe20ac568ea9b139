#include "cli/CommandLine.h"
#include "core/store/AnswerStore.h"
#include "support/GeocoderReplies.h"
#include "support/TestHttpServer.h"
#include "support/TestPostgres.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <functional>
#include <memory>

using namespace Qt::Literals::StringLiterals;
using Response = TestHttpServer::Response;

namespace {

// Generous: the sanitizer build starts a process slowly.
constexpr int WaitMs = 60000;

// A list of rows numbered from 1, row n on "Street n".
QByteArray list(int count) {
    QByteArray bytes = "name\tstreet\tzip\tcity\tcountry\tlatitude\tlongitude\n";
    for (int row = 1; row <= count; ++row)
        bytes += "Row " + QByteArray::number(row) + "\tStreet " + QByteArray::number(row) +
                 "\t1000\tTown\tLand\t\t\n";
    return bytes;
}

// The service's answer for the row a request asks for: 10.n, 20.n.
Response answerFor(const TestHttpServer::Request &request) {
    static const QRegularExpression street(u"Street\\+(\\d+),"_s);
    const QByteArray row = street.match(QString::fromUtf8(request.target)).captured(1).toUtf8();
    return Response::page(GeocoderReplies::location("10." + row, "20." + row));
}

struct Run {
    int status = -1;
    QByteArray out;
    QByteArray err;
};

} // namespace

// plotfinch on two machines (two homes, each with its own preferences file and ~/.pgpass) sharing
// one store on the suite's PostgreSQL server, run as child processes against the local test
// service, which this test's event loop serves while they run.
class TestSharedStore : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();

    void twoMachinesShareOneStore();
    void connectionLostMidRun();
    void refusedLogin();
    void storeCopyBothWaysAndInfo();

private:
    // A machine's home: preferences naming the test service and the shared store, the password
    // in ~/.pgpass (a wrong one when asked), the list of `rows` to geocode.
    void makeHome(const QString &name, int rows, const QByteArray &password,
                  const QByteArray &morePreferences = {});
    Run run(const QString &home, const QStringList &arguments,
            const std::function<void()> &whileRunning = {});
    // Neither what the children said nor what the store holds shows the password.
    void passwordNowhere(const Run &run);
    QByteArray readFile(const QString &path) const;

    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<TestHttpServer> m_server;
    std::unique_ptr<TestPostgres> m_postgres;
};

void TestSharedStore::init() {
    m_postgres = std::make_unique<TestPostgres>();
    if (!m_postgres->ready())
        QSKIP(qPrintable(m_postgres->why()));
    m_dir = std::make_unique<QTemporaryDir>();
    m_server = std::make_unique<TestHttpServer>();
    m_server->setResponder(answerFor);
}

void TestSharedStore::cleanup() {
    m_server.reset();
    m_dir.reset();
    m_postgres.reset();
    qunsetenv("PGPASSWORD");
}

QByteArray TestSharedStore::readFile(const QString &path) const {
    QFile file(m_dir->filePath(path));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : "(no file)"_ba;
}

void TestSharedStore::makeHome(const QString &name, int rows, const QByteArray &password,
                               const QByteArray &morePreferences) {
    const QDir home(m_dir->filePath(name));
    QVERIFY(home.mkpath(u"config"_s));
    const QUrl uri(m_postgres->uri());
    const auto write = [&home](const QString &file, const QByteArray &bytes) {
        QFile out(home.filePath(file));
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write(bytes);
        // libpq reads a ~/.pgpass that is the owner's only.
        out.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    };
    write(u"config/plotfinchPrefs.txt"_s, "GeocodingService\thttp://" +
                                              m_server->hostAndPort().toUtf8() + "\nAnswerStore\t" +
                                              uri.toString().toUtf8() + "\n" + morePreferences);
    write(u".pgpass"_s, uri.host().toUtf8() + ':' + QByteArray::number(uri.port()) +
                            ":*:" + uri.userName().toUtf8() + ':' + password + '\n');
    write(u"list.tab"_s, list(rows));
}

Run TestSharedStore::run(const QString &home, const QStringList &arguments,
                         const std::function<void()> &whileRunning) {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const QString &name : {u"DISPLAY"_s, u"WAYLAND_DISPLAY"_s, u"QT_QPA_PLATFORM"_s,
                                u"PGPASSWORD"_s, u"PGPASSFILE"_s, u"PGSERVICEFILE"_s})
        environment.remove(name);
    const QString folder = m_dir->filePath(home);
    environment.insert(u"HOME"_s, folder);
    environment.insert(u"XDG_CONFIG_HOME"_s, folder + u"/config"_s);
    environment.insert(u"XDG_CACHE_HOME"_s, folder + u"/cache"_s);
    QProcess child;
    child.setProcessEnvironment(environment);
    child.setWorkingDirectory(folder);
    child.start(QStringLiteral(PLOTFINCH_EXECUTABLE), arguments);
    Run run;
    if (!child.waitForStarted())
        return run;
    if (whileRunning)
        whileRunning();
    if (QTest::qWaitFor([&child] { return child.state() == QProcess::NotRunning; }, WaitMs))
        run.status = child.exitStatus() == QProcess::NormalExit ? child.exitCode() : -1;
    run.out = child.readAllStandardOutput();
    run.err = child.readAllStandardError();
    passwordNowhere(run);
    return run;
}

void TestSharedStore::passwordNowhere(const Run &run) {
    const QByteArray password = m_postgres->password().toUtf8();
    QVERIFY2(!run.out.contains(password) && !run.err.contains(password), run.err.constData());
    const QVariant found = m_postgres->value(
        u"SELECT count(*) FROM plotfinch.answers AS a WHERE a::text LIKE '%%1%'"_s.arg(
            m_postgres->password()));
    QVERIFY(!found.isValid() || found.toInt() == 0);
}

// What one machine asked, the other finds: its run sends no request. A position set by hand on
// one stands on the other for good, whatever its maximum age, and the service's answer for that
// address does not replace it.
void TestSharedStore::twoMachinesShareOneStore() {
    const QByteArray password = m_postgres->password().toUtf8();
    makeHome(u"a"_s, 6, password, "ParallelRequests\t4\n");
    makeHome(u"b"_s, 6, password, "ParallelRequests\t4\nAnswerMaxAgeDays\t0\n");
    const QStringList geocode{u"geocode"_s, u"list.tab"_s, u"--tab"_s, u"out.tab"_s};

    const Run first = run(u"a"_s, geocode);
    QCOMPARE(first.status, CommandLine::Success);
    QCOMPARE(m_server->requestCount(), 6);
    QCOMPARE(m_postgres->value(u"SELECT count(*) FROM plotfinch.answers"_s).toInt(), 6);

    // Machine b keeps answers no time: all but the hand answer are asked again.
    QVERIFY(m_postgres->exec(u"UPDATE plotfinch.answers SET latitude = '1.5', by_hand = 1 "
                             "WHERE query LIKE '%Street+2,%'"_s));
    const Run second = run(u"b"_s, geocode);
    QCOMPARE(second.status, CommandLine::Success);
    QCOMPARE(m_server->requestCount(), 6 + 5);
    QVERIFY2(second.err.contains(" 1 from the answer store"), second.err.constData());
    QVERIFY(readFile(u"b/out.tab"_s).contains("\tStreet 2\t1000\tTown\tLand\t1.5\t20.2\n"));
    QCOMPARE(m_postgres->value(u"SELECT latitude FROM plotfinch.answers WHERE by_hand = 1"_s),
             QVariant(u"1.5"_s));

    const Run third = run(u"a"_s, geocode);
    QCOMPARE(third.status, CommandLine::Success);
    QCOMPARE(m_server->requestCount(), 6 + 5);
    QVERIFY2(third.err.contains("6 rows: 6 found; 6 from the answer store"), third.err.constData());
    QVERIFY(readFile(u"a/out.tab"_s).contains("\t1.5\t20.2"));
}

// The server ends the run's connection while it runs: the run completes without the store, and
// its notice names the server and the trouble.
void TestSharedStore::connectionLostMidRun() {
    constexpr int Rows = 40;
    makeHome(u"a"_s, Rows, m_postgres->password().toUtf8(), "ParallelRequests\t1\n");
    m_server->setResponder(
        [](const TestHttpServer::Request &request) { return answerFor(request).delayed(60); });
    const Run result = run(u"a"_s, {u"geocode"_s, u"list.tab"_s, u"--tab"_s, u"out.tab"_s}, [&] {
        QTRY_VERIFY_WITH_TIMEOUT(m_server->requestCount() >= 5, WaitMs);
        QVERIFY(
            m_postgres->exec(u"SELECT pg_terminate_backend(pid) FROM pg_stat_activity "
                             "WHERE datname = current_database() AND pid <> pg_backend_pid()"_s));
    });

    QCOMPARE(result.status, CommandLine::Success);
    QCOMPARE(m_server->requestCount(), Rows);
    const QString shown = QUrl(m_postgres->uri()).toString(QUrl::RemoveUserInfo);
    QVERIFY2(result.err.contains(u"The answer store %1 could not be used ("_s.arg(shown).toUtf8()),
             result.err.constData());
    QVERIFY2(result.err.contains("administrator command") ||
                 result.err.contains("server closed the connection"),
             result.err.constData());
    QVERIFY(readFile(u"a/out.tab"_s).contains("\t10.40\t20.40\n"));
}

void TestSharedStore::refusedLogin() {
    makeHome(u"a"_s, 3, "not-the-password");
    const Run result = run(u"a"_s, {u"geocode"_s, u"list.tab"_s, u"--tab"_s, u"out.tab"_s});
    QCOMPARE(result.status, CommandLine::Success);
    QCOMPARE(m_server->requestCount(), 3);
    QVERIFY2(result.err.contains("password authentication failed"), result.err.constData());
    QVERIFY(result.err.contains("; the run went on without it.\n"));
}

// A colleague's file seeds the shared store, and the shared store a new file; a hand answer in
// the shared store wins over the file's answer for the same address.
void TestSharedStore::storeCopyBothWaysAndInfo() {
    qputenv("PGPASSWORD", m_postgres->password().toUtf8());
    makeHome(u"a"_s, 0, m_postgres->password().toUtf8());
    const QString file = m_dir->filePath(u"a/colleague.sqlite"_s);
    const QString copy = m_dir->filePath(u"a/copy.sqlite"_s);
    const auto key = [](int row) {
        return AnswerKey{u"http://geo.example"_s, u"google"_s, u"/q?address=%1"_s.arg(row)};
    };
    StoredAnswer service{u"OK"_s,
                         u"10.1"_s,
                         u"20.1"_s,
                         {},
                         u"ROOFTOP"_s,
                         false,
                         QDateTime::currentDateTimeUtc().addYears(-3)};
    service.candidates = {{u"Straße 1, Ort"_s, u"ROOFTOP"_s, u"10.1"_s, u"20.1"_s},
                          {u"Ort"_s, u"locality"_s, u"10.2"_s, u"20.3"_s}};
    StoredAnswer byHand = service;
    byHand.latitude = u"1.5"_s;
    byHand.byHand = true;
    {
        AnswerStore colleague(AnswerStoreSettings::fromValues(file, u"36500"_s));
        for (int row = 1; row <= 3; ++row)
            colleague.keep(key(row), service);
        colleague.keep(key(4), {u"ZERO_RESULTS"_s,
                                u"error"_s,
                                u"error"_s,
                                {},
                                {},
                                false,
                                QDateTime::currentDateTimeUtc()});
        AnswerStore(AnswerStoreSettings::fromValues(m_postgres->uri(), {})).keep(key(1), byHand);
    }

    const Run in = run(u"a"_s, {u"store"_s, u"copy"_s, file, m_postgres->uri()});
    QCOMPARE(in.status, CommandLine::Success);
    QCOMPARE(in.out, u"4 answers copied from %1 to %2.\n"_s
                         .arg(file, QUrl(m_postgres->uri()).toString(QUrl::RemoveUserInfo))
                         .toUtf8());
    const Run out = run(u"a"_s, {u"store"_s, u"copy"_s, m_postgres->uri(), copy});
    QCOMPARE(out.status, CommandLine::Success);
    QVERIFY2(out.out.startsWith("4 answers copied from "), out.out.constData());

    for (const QString &store : {m_postgres->uri(), copy}) {
        const Run info = run(u"a"_s, {u"store"_s, u"info"_s, store});
        QCOMPARE(info.status, CommandLine::Success);
        const QByteArrayList lines = info.out.split('\n');
        const int version =
            store == copy ? AnswerStore::SchemaVersion : PostgresAnswerStore::SchemaVersion;
        QCOMPARE(lines.value(1), "Schema version: " + QByteArray::number(version));
        QCOMPARE(lines.value(2), "Answers: 4");
        QCOMPARE(lines.value(3), "By outcome: OK 3, ZERO_RESULTS 1");
        QCOMPARE(lines.value(4), "By service: http://geo.example (google) 4");
        QCOMPARE(lines.value(5), "By hand: 1");
        QCOMPARE(lines.value(6), "Oldest: " + service.storedAt.toString(Qt::ISODate).toUtf8());
    }
    AnswerStore shared(AnswerStoreSettings::fromValues(m_postgres->uri(), u"36500"_s));
    QCOMPARE(shared.lookup(key(1))->latitude, u"1.5"_s);
    QVERIFY(shared.lookup(key(1))->byHand);
    // The places offered went both ways with their answer.
    QCOMPARE(
        AnswerStore(AnswerStoreSettings::fromValues(copy, u"36500"_s)).lookup(key(2))->candidates,
        service.candidates);

    const Run wrong = run(u"a"_s, {u"store"_s, u"info"_s, u"postgresql://127.0.0.1:1/none"_s});
    QCOMPARE(wrong.status, CommandLine::WorkFailed);
    QVERIFY2(wrong.err.contains("could not be used"), wrong.err.constData());
}

QTEST_GUILESS_MAIN(TestSharedStore)
#include "tst_sharedstore.moc"
