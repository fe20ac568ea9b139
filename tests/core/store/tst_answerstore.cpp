/*
 * Tests AnswerStore, which keeps geocoding answers under a key of service, protocol and query, in
 * an SQLite file or a shared PostgreSQL database. Most behaviour tests run once per backend
 * through backends(). Place gives each run its own file or database, and PLACE skips the test when
 * none can be had. A common pattern is to keep answers in one store, let it close at the end of a
 * block, then open a fresh store on the same place to see what really persisted. text() flattens
 * an answer, timestamp and candidates included, so a failed comparison shows which field differs.
 */
#include "core/files/FailingFolders.h"
#include "core/store/AnswerStore.h"
#include "support/SqliteFile.h"
#include "support/TestPostgres.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include <sys/stat.h>

using namespace Qt::Literals::StringLiterals;

namespace {

// Turns maxAge's fractional day counts into an offset: 30.05 days is 30.05 × 86,400,000 =
// 2,596,320,000 ms, which is 72 minutes past thirty days.
constexpr qint64 MsPerDay = 24 * 60 * 60 * 1000;

// path may be a file path or a server URI. An empty maxAgeDays leaves the default age, which
// settings() shows to be 30 days.
AnswerStoreSettings storeAt(const QString &path, const QString &maxAgeDays = {}) {
    return AnswerStoreSettings::fromValues(path, maxAgeDays);
}

// Only the street inside the query varies between keys. The first member is the service address
// (port 1 on loopback), the second the protocol.
AnswerKey key(const QString &street) {
    return {u"http://127.0.0.1:1"_s, u"google"_s,
            u"/maps/api/geocode/xml?address=%1,1000+Town,Land&sensor=false"_s.arg(street)};
}

// Tests that compare with an answer read back pass its own storedAt, since text() includes the
// time in milliseconds and two calls at different moments would differ. byHand and candidates keep
// StoredAnswer's own defaults.
StoredAnswer answer(const QDateTime &storedAt = QDateTime::currentDateTimeUtc()) {
    return {u"OK"_s,         u"51.1656910"_s,
            u"10.4515260"_s, u"Hauptstraße 5, 12345 München, Germany"_s,
            u"ROOFTOP"_s,    true,
            storedAt};
}

// Every field on one line, for comparisons that show what differs.
QString text(const std::optional<StoredAnswer> &found) {
    // An absent answer becomes a string of its own, so comparing absent with present fails
    // readably instead of dereferencing nothing.
    if (!found)
        return u"(none)"_s;
    // All nine fields are joined with '|', so any difference in any field, the stored time
    // included, makes the strings unequal.
    return QStringList{found->status,
                       found->latitude,
                       found->longitude,
                       found->formattedAddress,
                       found->locationType,
                       found->partialMatch ? u"partial"_s : u"whole"_s,
                       QString::number(found->storedAt.toMSecsSinceEpoch()),
                       found->byHand ? u"by hand"_s : u"service"_s,
                       AnswerCandidate::toJson(found->candidates)}
        .join(u'|');
}

// A file that cannot be opened, or does not exist, gives an empty array. unusableFile relies on
// this to show that no file was created where none existed.
QByteArray bytesOf(const QString &path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Where a test's store lives: an SQLite file in a folder of its own, or a database of its own on
// the suite's PostgreSQL server (its password found by libpq in PGPASSWORD).
class Place {
public:
    // The SQLite store is a file inside this object's own temporary folder, removed with the
    // Place. For PostgreSQL, a TestPostgres that is not ready leaves m_store empty, and PLACE then
    // skips with why(). PGPASSWORD is set so a store given only the URI can log in.
    explicit Place(const QString &backend) {
        if (backend == u"sqlite"_s) {
            m_store = m_dir.filePath(u"answers.sqlite"_s);
            return;
        }
        m_postgres = std::make_unique<TestPostgres>();
        if (!m_postgres->ready())
            return;
        qputenv("PGPASSWORD", m_postgres->password().toUtf8());
        m_store = m_postgres->uri();
    }
    // PGPASSWORD is unset for either backend and whatever a test changed it to, so a wrong
    // password set by sharedStoreFaults cannot reach the next test.
    ~Place() { qunsetenv("PGPASSWORD"); }

    // Empty when the store cannot be had here.
    QString store() const { return m_store; }
    // Empty for SQLite, whose store path is always set.
    QString why() const { return m_postgres ? m_postgres->why() : QString(); }
    // Answers committed, as another connection sees them.
    int committed(const QString &where = {}) {
        // where is appended after a trailing space, so it must start with its own clause, such as
        // "WHERE ...". A new SqliteFile is opened on each call, so only committed rows are
        // counted.
        const QString statement =
            u"SELECT count(*) FROM %1 "_s.arg(m_postgres ? u"plotfinch.answers"_s : u"answers"_s) +
            where;
        return (m_postgres ? m_postgres->value(statement) : SqliteFile(m_store).value(statement))
            .toInt();
    }
    // Null for SQLite. Only tests that PLACE the postgresql backend call through it.
    TestPostgres *postgres() { return m_postgres.get(); }

private:
    QTemporaryDir m_dir;
    std::unique_ptr<TestPostgres> m_postgres;
    QString m_store;
};

// The macro leaves place in the caller's scope for the rest of the test. QSKIP returns from the
// test function, so nothing after the macro runs without a store.
#define PLACE(backend)                                                                             \
    Place place(backend);                                                                          \
    if (place.store().isEmpty())                                                                   \
    QSKIP(qPrintable(place.why()))

// Keeps the permission bits together with setuid, setgid and sticky (07777). A path that cannot be
// stat'ed gives 0, so a missing -wal file fails its comparison.
mode_t modeOf(const QString &path) {
    struct stat info {};
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? info.st_mode & 07777 : 0;
}

} // namespace

// For each slot with a _data twin, QtTest runs the slot once per row that the twin adds.
class TestAnswerStore : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void settings_data();
    void settings();
    void keptAnswerOutlivesTheStore_data();
    void keptAnswerOutlivesTheStore();
    void answersCommitted_data();
    void answersCommitted();
    void lockedStoreWritesLater();
    void sqliteFileAsItLies();
    void twoStoresInOnePlace_data();
    void twoStoresInOnePlace();
    void sharedStoreFaults_data();
    void sharedStoreFaults();
    void ownerOnlyFileAndFolders();
    void maxAge_data();
    void maxAge();
    void unusableFile_data();
    void unusableFile();
    void fullDiskStopsKeepingOnly();
    void answerByHandStands_data();
    void answerByHandStands();
    void earlierVersionGainsColumns_data();
    void earlierVersionGainsColumns();
    void sharedStoreOfVersion1GainsCandidates();
    void candidatesReadDefensively_data();
    void candidatesReadDefensively();
};

void TestAnswerStore::initTestCase() {
    // Makes QStandardPaths::CacheLocation a test-only folder, so the default path compared in
    // settings() never points into the user's real cache.
    QStandardPaths::setTestModeEnabled(true);
}

// "off" in any case and with spaces disables the store and empties the path. A path that merely
// ends in "off" stays a path. The URI and an age of " 0 " are trimmed.
void TestAnswerStore::settings_data() {
    QTest::addColumn<QString>("store");
    QTest::addColumn<QString>("maxAgeDays");
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<QString>("path"); // "<default>": answers.sqlite in the cache folder
    QTest::addColumn<int>("days");

    QTest::newRow("nothing set") << QString() << QString() << true << u"<default>"_s << 30;
    QTest::newRow("off") << u"off"_s << u"7"_s << false << QString() << 7;
    QTest::newRow("Off with spaces") << u" Off "_s << QString() << false << QString() << 30;
    QTest::newRow("a path") << u"/var/tmp/answers.db"_s << u" 0 "_s << true
                            << u"/var/tmp/answers.db"_s << 0;
    QTest::newRow("a path named like off")
        << u"/tmp/off"_s << QString() << true << u"/tmp/off"_s << 30;
    QTest::newRow("a PostgreSQL URI")
        << u" postgresql://me@db.example:5432/team?sslmode=require "_s << QString() << true
        << u"postgresql://me@db.example:5432/team?sslmode=require"_s << 30;
    // Negative or non-numeric ages fall back to the 30-day default rather than disabling expiry.
    // An age over a century is capped at 36500 days, which is 100 × 365.
    QTest::newRow("negative age") << QString() << u"-1"_s << true << u"<default>"_s << 30;
    QTest::newRow("age not a number") << QString() << u"ten"_s << true << u"<default>"_s << 30;
    QTest::newRow("age beyond a century")
        << QString() << u"99999999999"_s << true << u"<default>"_s << 36500;
}

// The "<default>" marker is resolved here because CacheLocation is known only after initTestCase.
void TestAnswerStore::settings() {
    QFETCH(QString, store);
    QFETCH(QString, maxAgeDays);
    QFETCH(QString, path);
    const AnswerStoreSettings settings = AnswerStoreSettings::fromValues(store, maxAgeDays);
    QTEST(settings.enabled, "enabled");
    if (path == u"<default>"_s)
        path =
            QStandardPaths::writableLocation(QStandardPaths::CacheLocation) + u"/answers.sqlite"_s;
    QCOMPARE(settings.path, path);
    QTEST(settings.maxAgeDays, "days");
    // A store on a server leaves the machine's own files in the default folder.
    if (store.contains(u"://"_s))
        QCOMPARE(settings.folder(), QFileInfo(AnswerStoreSettings::defaultPath()).absolutePath());
}

// Each test of the store's behaviour runs on both kinds of store, so that they cannot disagree.
static void backends() {
    QTest::addColumn<QString>("backend");
    QTest::newRow("sqlite") << u"sqlite"_s;
    QTest::newRow("postgresql") << u"postgresql"_s;
}

void TestAnswerStore::keptAnswerOutlivesTheStore_data() {
    backends();
}

// The first store closes at the end of its block, so the second store can only find what reached
// the file or database.
void TestAnswerStore::keptAnswerOutlivesTheStore() {
    QFETCH(QString, backend);
    PLACE(backend);
    const QString path = place.store();
    StoredAnswer kept = answer();
    // The second candidate has a double quote, an apostrophe, an empty type and a leading space,
    // and must come back exactly as kept.
    kept.candidates = {{u"Hauptstraße 5, 12345 München, Germany"_s, u"ROOFTOP"_s, u"51.1656910"_s,
                        u"10.4515260"_s},
                       {u"\"Haupt\" 5', Bonn"_s, QString(), u"50.7"_s, u" 7.1"_s}};
    // A no-result answer with empty fields and "error" coordinates must read back unchanged, not
    // be taken for an absent answer.
    StoredAnswer without = answer();
    without.formattedAddress.clear();
    without.locationType.clear();
    without.partialMatch = false;
    without.latitude = without.longitude = u"error"_s;
    without.status = u"ZERO_RESULTS"_s;
    {
        AnswerStore store(storeAt(path));
        // A day-old answer that the next keep replaces; committed() == 2 at the end shows the
        // replacement added no row.
        store.keep(key(u"A"_s), answer(QDateTime::currentDateTimeUtc().addDays(-1)));
        store.keep(key(u"A"_s), kept); // replaces
        store.keep(key(u"B"_s), without);
        QCOMPARE(store.trouble(), QString());
    }
    AnswerStore store(storeAt(path));
    // lookAhead is given all three keys first, one of them never kept. A and B must still be found
    // and C reported absent.
    store.lookAhead({key(u"A"_s), key(u"B"_s), key(u"C"_s)});
    QCOMPARE(text(store.lookup(key(u"A"_s))), text(kept));
    QCOMPARE(text(store.lookup(key(u"B"_s))), text(without));
    QCOMPARE(text(store.lookup(key(u"C"_s))), text(std::nullopt));
    // Each part of the key counts.
    QCOMPARE(text(store.lookup({u"http://127.0.0.1:2"_s, key(u"A"_s).protocol, key(u"A"_s).query})),
             text(std::nullopt));
    QCOMPARE(text(store.lookup({key(u"A"_s).service, u"nominatim"_s, key(u"A"_s).query})),
             text(std::nullopt));
    QCOMPARE(store.trouble(), QString());
    QCOMPARE(place.committed(), 2);
}

void TestAnswerStore::sqliteFileAsItLies() {
    QTemporaryDir dir;
    const QString path = dir.filePath(u"answers.sqlite"_s);
    AnswerStore(storeAt(path)).keep(key(u"A"_s), answer());
    AnswerStore(storeAt(path)).keep(key(u"B"_s), answer());
    SqliteFile file(path);
    QCOMPARE(file.value(u"PRAGMA user_version"_s).toInt(), AnswerStore::SchemaVersion);
    QCOMPARE(file.value(u"PRAGMA application_id"_s).toInt(), AnswerStore::ApplicationId);
    QCOMPARE(file.value(u"PRAGMA journal_mode"_s).toString(), u"wal"_s);
    QCOMPARE(file.value(u"SELECT count(*) FROM answers"_s).toInt(), 2);
}

void TestAnswerStore::answersCommitted_data() {
    backends();
}

// The file commits each answer before keep() returns, so that a kill loses none; the shared
// store gathers them in a batch that is written within the flush interval.
void TestAnswerStore::answersCommitted() {
    QFETCH(QString, backend);
    PLACE(backend);
    AnswerStore store(storeAt(place.store()));
    const auto committed = [&] { return place.committed(); };
    const bool atOnce = backend == u"sqlite"_s;

    store.keep(key(u"A"_s), answer());
    QCOMPARE(committed(), atOnce ? 1 : 0);
    QVERIFY(store.lookup(key(u"A"_s)));
    store.keep(key(u"B"_s), answer());
    QCOMPARE(committed(), atOnce ? 2 : 0);
    QVERIFY(store.lookup(key(u"B"_s)));

    // Both backends end with two rows; the timeout of two flush intervals leaves one interval of
    // slack for the batch.
    QTRY_COMPARE_WITH_TIMEOUT(committed(), 2, 2 * AnswerStore::FlushIntervalMs);
}

// Another process that holds the file longer than a write waits: the answer is found all the
// same, the store is named while it stays unwritten, and it is written with the next try once
// the file is free, nothing dropped.
void TestAnswerStore::lockedStoreWritesLater() {
    // The store is opened before the other connection takes the write lock with BEGIN IMMEDIATE,
    // so only the keeps meet the lock.
    QTemporaryDir dir;
    const QString path = dir.filePath(u"answers.sqlite"_s);
    AnswerStore store(storeAt(path));
    SqliteFile other(path);
    const auto committed = [&] { return other.value(u"SELECT count(*) FROM answers"_s).toInt(); };
    QVERIFY(other.exec(u"BEGIN IMMEDIATE"_s));

    store.keep(key(u"A"_s), answer());
    // The trouble names the file path and SQLite's own reason in parentheses.
    QCOMPARE(store.trouble(), u"The answer store %1 could not keep answers (database is locked); "
                              u"the run went on without keeping them."_s.arg(path));
    QVERIFY(store.lookup(key(u"A"_s)));
    store.keep(key(u"B"_s), answer()); // waits for the next try, not for the lock
    QVERIFY(store.lookup(key(u"B"_s)));
    // Once the lock is released, both answers must be committed within three intervals. The
    // trouble is then empty again, so it reports the present state, not the first failure.
    QVERIFY(other.exec(u"ROLLBACK"_s));

    QTRY_COMPARE_WITH_TIMEOUT(committed(), 2, 3 * AnswerStore::FlushIntervalMs);
    QCOMPARE(store.trouble(), QString());
}

void TestAnswerStore::twoStoresInOnePlace_data() {
    backends();
}

// Two runs on two machines: each finds what the other kept, and the answer kept last stands.
void TestAnswerStore::twoStoresInOnePlace() {
    QFETCH(QString, backend);
    PLACE(backend);
    AnswerStore first(storeAt(place.store()));
    AnswerStore second(storeAt(place.store()));
    StoredAnswer other = answer();
    other.latitude = u"48.1"_s;
    first.keep(key(u"A"_s), answer());
    first.keep(key(u"B"_s), answer());
    first.flush();
    // The expected answer takes the time that first actually stored, so the millisecond field
    // matches.
    QCOMPARE(text(second.lookup(key(u"A"_s))), text(answer(first.lookup(key(u"A"_s))->storedAt)));
    second.keep(key(u"A"_s), other);
    second.flush();
    QCOMPARE(first.trouble() + second.trouble(), QString());
    // A third, freshly opened store must find second's version of A, and the count of 2 shows that
    // A was overwritten, not added.
    QCOMPARE(text(AnswerStore(storeAt(place.store())).lookup(key(u"A"_s))), text(other));
    QCOMPARE(place.committed(), 2);
}

// Each of the four server faults is added twice, without and then with a fallback file, giving
// names like "no server, with a fallback". reason is matched as a substring of the trouble.
void TestAnswerStore::sharedStoreFaults_data() {
    QTest::addColumn<QString>("fault");
    QTest::addColumn<bool>("fallback");
    QTest::addColumn<QString>("reason"); // a part of it

    for (const bool fallback : {false, true}) {
        // The lambda returns the row so that the reason can be streamed after it; the row's name
        // also serves as the fault value.
        const auto row = [&](const char *name) -> QTestData & {
            return QTest::addRow("%s%s", name, fallback ? ", with a fallback" : "")
                   << QString::fromLatin1(name) << fallback;
        };
        row("no server") << u"Connection refused"_s;
        row("refused login") << u"password authentication failed"_s;
        // The server's schema has its own version number, compared with
        // PostgresAnswerStore::SchemaVersion in sharedStoreOfVersion1GainsCandidates, so this
        // message differs from the one in unusableFile.
        row("a later schema") << u"its schema version is 3; this plotfinch reads version 2"_s;
        // Either the server's farewell or libpq's finding the connection gone.
        row("connection lost") << u"connection"_s;
    }
    QTest::newRow("a password in the URI")
        << u"a password in the URI"_s << false << u"no password supplied"_s;
    QTest::newRow("an unreadable URI") << u"unreadable"_s << false << u"the URI cannot be read"_s;
}

// Whatever goes wrong with a shared store, the run goes on: with the fallback file if one is
// named, else with its answers in memory; the trouble names the server, never a password.
void TestAnswerStore::sharedStoreFaults() {
    QFETCH(QString, fault);
    QFETCH(bool, fallback);
    QFETCH(QString, reason);
    PLACE(u"postgresql"_s);
    QTemporaryDir dir;
    const QString fallbackPath = fallback ? dir.filePath(u"fallback.sqlite"_s) : QString();
    QUrl url(place.store());
    QString secret = u"s3cr3t-pass"_s;
    if (fault == u"no server"_s) {
        url.setPort(1);
    } else if (fault == u"refused login"_s) {
        // This replaces the password Place set; Place's destructor unsets it afterwards.
        qputenv("PGPASSWORD", secret.toUtf8());
    } else if (fault == u"a later schema"_s) {
        AnswerStore(storeAt(place.store())).keep(key(u"A"_s), answer());
        QVERIFY(place.postgres()->exec(u"UPDATE plotfinch.version SET version = 3"_s));
    } else if (fault == u"a password in the URI"_s) {
        // The right one, but never used: the password comes from PGPASSWORD or ~/.pgpass.
        secret = place.postgres()->password();
        // With PGPASSWORD gone, a login can only succeed by taking the URI's password, so the
        // expected "no password supplied" shows that the URI's password is not used.
        qunsetenv("PGPASSWORD");
        url.setPassword(secret);
        url.setQuery(u"sslmode=disable&password="_s + secret);
    }
    const QString uri =
        fault == u"unreadable"_s ? u"postgresql://me:"_s + secret + u"@[::1/x"_s : url.toString();
    // The third argument names the fallback file; an empty one means no fallback.
    const auto settings = AnswerStoreSettings::fromValues(uri, {}, fallbackPath);
    const StoredAnswer kept = answer();
    {
        AnswerStore store(settings);
        // The first keep and flush must succeed. Then every other backend on the test database is
        // terminated, keeping the test's own connection (pg_backend_pid), so the store's next
        // flush meets a dropped connection.
        if (fault == u"connection lost"_s) {
            store.keep(key(u"A"_s), kept);
            store.flush();
            QCOMPARE(store.trouble(), QString());
            QVERIFY(place.postgres()->exec(
                u"SELECT pg_terminate_backend(pid) FROM pg_stat_activity "
                "WHERE datname = current_database() AND pid <> pg_backend_pid()"_s));
        }
        // Whatever the fault, B is found in this store. The trouble names the URI without user
        // info and query, gives the reason in parentheses on a single line, never holds the
        // secret, and ends by naming the fallback or none.
        store.keep(key(u"B"_s), kept);
        store.flush();
        QCOMPARE(text(store.lookup(key(u"B"_s))), text(kept));
        const QString trouble = store.trouble();
        const QString shown = fault == u"unreadable"_s
                                  ? u"postgresql://…"_s
                                  : url.toString(QUrl::RemoveUserInfo | QUrl::RemoveQuery);
        QVERIFY2(trouble.startsWith(u"The answer store %1 could not be used ("_s.arg(shown)),
                 qPrintable(trouble));
        QVERIFY2(trouble.contains(reason), qPrintable(trouble));
        QVERIFY(!trouble.contains(u'\n'));
        QVERIFY2(!trouble.contains(secret), qPrintable(trouble));
        // section(-1) takes the text after the last "; ", which is the closing clause.
        QCOMPARE(trouble.section(u"; "_s, -1),
                 fallback ? u"the run went on with the answer store %1."_s.arg(fallbackPath)
                          : u"the run went on without it."_s);
    }
    // After the store closes, a fresh store on the fallback file must find B.
    if (fallback)
        QCOMPARE(text(AnswerStore(storeAt(fallbackPath)).lookup(key(u"B"_s))), text(kept));
}

// Under umask 022, folders would come out 0755 and files 0644. The store must still create both
// missing folders, cache and cache/plotfinch, as 0700, and the file and its -wal log as 0600. The
// store stays open while the modes are checked.
void TestAnswerStore::ownerOnlyFileAndFolders() {
    QTemporaryDir dir;
    const QString folder = dir.filePath(u"cache/plotfinch"_s);
    const QString path = folder + u"/answers.sqlite"_s;
    const mode_t before = ::umask(022);
    AnswerStore store(storeAt(path));
    store.keep(key(u"A"_s), answer());
    ::umask(before);

    QCOMPARE(store.trouble(), QString());
    QCOMPARE(modeOf(dir.filePath(u"cache"_s)), mode_t(0700));
    QCOMPARE(modeOf(folder), mode_t(0700));
    QCOMPARE(modeOf(path), mode_t(0600));
    QCOMPARE(modeOf(path + u"-wal"_s), mode_t(0600));
}

// Each case runs on both backends. 29 days is within the default 30. 30.05 days is 72 minutes
// over. 365 days is within 36500. 0.001 day, which is 86.4 seconds, is over an age of 0. A time
// one day ahead still counts as found under 0.
void TestAnswerStore::maxAge_data() {
    QTest::addColumn<QString>("backend");
    QTest::addColumn<double>("keptDaysAgo");
    QTest::addColumn<QString>("maxAgeDays");
    QTest::addColumn<bool>("found");

    for (const QString &backend : {u"sqlite"_s, u"postgresql"_s}) {
        const auto row = [&](const char *name) -> QTestData & {
            return QTest::addRow("%s: %s", qPrintable(backend), name) << backend;
        };
        row("a day short of the default") << 29.0 << QString() << true;
        row("an hour past the default") << 30.05 << QString() << false;
        row("a year, a century allowed") << 365.0 << u"36500"_s << true;
        row("a minute, none allowed") << 0.001 << u"0"_s << false;
        row("kept a day from now (clock set back)") << -1.0 << u"0"_s << true;
    }
}

void TestAnswerStore::maxAge() {
    QFETCH(QString, backend);
    QFETCH(double, keptDaysAgo);
    QFETCH(QString, maxAgeDays);
    QFETCH(bool, found);
    PLACE(backend);
    const QString path = place.store();
    const StoredAnswer kept =
        answer(QDateTime::currentDateTimeUtc().addMSecs(-qint64(keptDaysAgo * double(MsPerDay))));
    // Written under the default age, so only the second store's maxAgeDays decides.
    AnswerStore(storeAt(path)).keep(key(u"A"_s), kept);

    AnswerStore store(storeAt(path, maxAgeDays));

    QCOMPARE(text(store.lookup(key(u"A"_s))), found ? text(kept) : text(std::nullopt));
    // An answer too old is gone from the file, not merely passed over.
    QCOMPARE(place.committed(), found ? 1 : 0);
}

// The two folder cases leave reason empty because their message comes from the operating system.
void TestAnswerStore::unusableFile_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("reason"); // empty: any reason the system gives

    QTest::newRow("not a database") << u"garbage"_s << u"file is not a database"_s;
    QTest::newRow("another program's database") << u"foreign"_s << u"the file is no answer store"_s;
    QTest::newRow("a store of a later version")
        << u"later version"_s << u"its schema version is 4; this plotfinch reads version 3"_s;
    QTest::newRow("a file where its folder should be") << u"file as folder"_s << QString();
    QTest::newRow("read-only cache folder") << u"read-only"_s << QString();
}

// Whatever is wrong with the file, the store says so, leaves the file as it was, and still holds
// the answers kept while it lives.
void TestAnswerStore::unusableFile() {
    QFETCH(QString, kind);
    QFETCH(QString, reason);
    QTemporaryDir dir;
    QString path = dir.filePath(u"answers.sqlite"_s);
    std::optional<UnwritableFolder> unwritable;
    if (kind == u"garbage"_s) {
        QVERIFY(writePlainly(path, QByteArray(4096, '\x5a')));
    } else if (kind == u"foreign"_s) {
        QVERIFY(SqliteFile(path).exec(u"CREATE TABLE notes (text TEXT)"_s));
    } else if (kind == u"later version"_s) {
        AnswerStore(storeAt(path)).keep(key(u"A"_s), answer());
        QVERIFY(SqliteFile(path).exec(u"PRAGMA user_version = 4"_s));
    } else if (kind == u"file as folder"_s) {
        QVERIFY(writePlainly(dir.filePath(u"cache"_s), "a file"));
        path = dir.filePath(u"cache/plotfinch/answers.sqlite"_s);
    } else {
        const QString folder = dir.filePath(u"cache"_s);
        unwritable.emplace(folder, u"other"_s, "other");
        if (!unwritable->ready())
            QSKIP("no folder can be made read-only here (root, but mounting is not allowed)");
        path = folder + u"/answers.sqlite"_s;
    }
    // Taken after preparation. In the folder cases no file exists, so the empty array compared at
    // the end proves that nothing was created.
    const QByteArray before = bytesOf(path);

    {
        AnswerStore store(storeAt(path));
        const QString trouble = store.trouble();
        QVERIFY2(trouble.startsWith(u"The answer store %1 could not be used ("_s.arg(path)),
                 qPrintable(trouble));
        QVERIFY(trouble.endsWith(u"); the run went on without it."_s));
        if (!reason.isEmpty())
            QVERIFY2(trouble.contains(u'(' + reason + u')'), qPrintable(trouble));
        // A is absent even in the later-version case, where A was kept in the file, so a refused
        // file is not read at all.
        QCOMPARE(text(store.lookup(key(u"A"_s))), text(std::nullopt));
        const StoredAnswer kept = answer();
        store.keep(key(u"A"_s), kept);
        QCOMPARE(text(store.lookup(key(u"A"_s))), text(kept));
        QCOMPARE(text(store.lookup(key(u"B"_s))), text(std::nullopt));
    }
    QCOMPARE(bytesOf(path), before);
}

// A full disk ends the keeping, not the reading: what was kept before is still found, and what
// comes after is held in memory.
void TestAnswerStore::fullDiskStopsKeepingOnly() {
    QTemporaryDir dir;
    // Room for the store's file, its log and its shared memory, and for a few answers more.
    const TinyTmpfs full(dir.path(), 256 * 1024);
    if (!full.mounted())
        QSKIP("filling a filesystem needs a tmpfs, and mounting one needs root");
    AnswerStore store(storeAt(dir.filePath(u"answers.sqlite"_s)));
    QCOMPARE(store.trouble(), QString());
    StoredAnswer large = answer();
    large.formattedAddress = QString(1000, u'x');
    int kept = 0;
    for (; kept < 1000 && store.trouble().isEmpty(); ++kept) {
        store.keep(key(QString::number(kept)), large);
        store.flush();
    }

    QCOMPARE(store.trouble(),
             u"The answer store %1 could not keep answers (database or disk is full); the run "
             u"went on without keeping them."_s.arg(dir.filePath(u"answers.sqlite"_s)));
    // The loop increments kept once more after the failing keep, so kept - 1 is the answer that
    // failed. kept > 2 means answers 0 and 1 were written first.
    QVERIFY(kept > 2);
    QCOMPARE(text(store.lookup(key(u"0"_s))), text(large));
    store.keep(key(u"after"_s), large);
    QCOMPARE(text(store.lookup(key(u"after"_s))), text(large));
    // The answer whose write failed is still found, held by the store.
    QCOMPARE(text(store.lookup(key(QString::number(kept - 1)))), text(large));
}

// "held in memory" turns the file to garbage so the store runs without one. That row ends after
// the first block, since nothing outlives the store.
void TestAnswerStore::answerByHandStands_data() {
    QTest::addColumn<QString>("backend");
    QTest::addColumn<bool>("usableFile");
    QTest::newRow("in the file") << u"sqlite"_s << true;
    QTest::newRow("held in memory") << u"sqlite"_s << false;
    QTest::newRow("in the database") << u"postgresql"_s << true;
}

// A correction by hand outlives the maximum age and every later answer of a service; another
// correction replaces it, and taking it back lets the service's answers in again.
void TestAnswerStore::answerByHandStands() {
    QFETCH(QString, backend);
    QFETCH(bool, usableFile);
    PLACE(backend);
    const QString path = place.store();
    if (!usableFile)
        QVERIFY(writePlainly(path, QByteArray(4096, '\x5a')));
    StoredAnswer byHand = answer(QDateTime::currentDateTimeUtc().addDays(-400));
    byHand.status = QString();
    byHand.latitude = u"48.1000000"_s;
    byHand.byHand = true;
    StoredAnswer later = byHand;
    later.latitude = u"48.2000000"_s;
    {
        AnswerStore store(storeAt(path));
        store.keep(key(u"A"_s), answer());
        store.keep(key(u"A"_s), byHand);
        store.keep(key(u"A"_s), answer());
        QCOMPARE(text(store.lookup(key(u"A"_s))), text(byHand));
        if (!usableFile)
            return;
    }
    AnswerStore store(storeAt(path, u"1"_s));
    QCOMPARE(text(store.lookup(key(u"A"_s))), text(byHand));
    store.keep(key(u"A"_s), later);
    QCOMPARE(text(store.lookup(key(u"A"_s))), text(later));
    store.forgetByHand(key(u"A"_s));
    QCOMPARE(text(store.lookup(key(u"A"_s))), text(std::nullopt));
    const StoredAnswer fresh = answer();
    store.keep(key(u"A"_s), fresh);
    QCOMPARE(text(store.lookup(key(u"A"_s))), text(fresh));
}

// A store of the first version keeps its answers and takes answers by hand from then on.
void TestAnswerStore::earlierVersionGainsColumns_data() {
    QTest::addColumn<int>("version");
    QTest::newRow("version 1, without answers by hand") << 1;
    QTest::newRow("version 2, without candidates") << 2;
}

// A store of an earlier plotfinch keeps its answers and gains what it lacked.
void TestAnswerStore::earlierVersionGainsColumns() {
    QFETCH(int, version);
    QTemporaryDir dir;
    const QString path = dir.filePath(u"answers.sqlite"_s);
    {
        SqliteFile file(path);
        QVERIFY(
            file.exec(u"CREATE TABLE answers (service TEXT NOT NULL, protocol TEXT NOT NULL, "
                      u"query TEXT NOT NULL, status TEXT, latitude TEXT, longitude TEXT, "
                      u"formatted_address TEXT, location_type TEXT, partial_match INTEGER, "
                      u"stored_at INTEGER NOT NULL, %1PRIMARY KEY (service, protocol, query)) "
                      u"WITHOUT ROWID"_s.arg(version > 1 ? u"by_hand INTEGER NOT NULL DEFAULT 0, "_s
                                                         : QString())));
        QVERIFY(file.exec(u"PRAGMA application_id = %1"_s.arg(AnswerStore::ApplicationId)));
        QVERIFY(file.exec(u"PRAGMA user_version = %1"_s.arg(version)));
        const StoredAnswer old = answer();
        QVERIFY(file.exec(
            u"INSERT INTO answers (service, protocol, query, status, latitude, "
            u"longitude, formatted_address, location_type, partial_match, stored_at) "
            u"VALUES ('%1', '%2', '%3', 'OK', '51.1656910', '10.4515260', '', "
            u"'ROOFTOP', 0, %4)"_s.arg(key(u"A"_s).service, key(u"A"_s).protocol, key(u"A"_s).query)
                .arg(old.storedAt.toMSecsSinceEpoch())));
    }
    AnswerStore store(storeAt(path));
    QCOMPARE(store.trouble(), QString());
    const std::optional<StoredAnswer> found = store.lookup(key(u"A"_s));
    QVERIFY(found);
    QVERIFY(!found->byHand);
    QVERIFY(found->candidates.isEmpty());
    StoredAnswer byHand = answer();
    byHand.byHand = true;
    byHand.candidates = {{u"A"_s, u"house"_s, u"1"_s, u"2"_s}, {u"B"_s, u"city"_s, u"3"_s, u"4"_s}};
    store.keep(key(u"A"_s), byHand);
    store.flush();
    QCOMPARE(text(store.lookup(key(u"A"_s))), text(byHand));
    QCOMPARE(SqliteFile(path).value(u"PRAGMA user_version"_s).toInt(), AnswerStore::SchemaVersion);
}

// A current schema is made, then its candidates column is dropped and its version set to 1 to
// imitate an older server schema. Opening must upgrade it, keep A with its stored time, and store
// B's two candidates. max(version) reads the highest row of the version table.
void TestAnswerStore::sharedStoreOfVersion1GainsCandidates() {
    PLACE(u"postgresql"_s);
    AnswerStore(storeAt(place.store())).keep(key(u"A"_s), answer());
    QVERIFY(place.postgres()->exec(u"ALTER TABLE plotfinch.answers DROP COLUMN candidates"_s));
    QVERIFY(place.postgres()->exec(u"UPDATE plotfinch.version SET version = 1"_s));
    AnswerStore store(storeAt(place.store()));
    const std::optional<StoredAnswer> kept = store.lookup(key(u"A"_s));
    QVERIFY2(kept, qPrintable(store.trouble()));
    QCOMPARE(text(kept), text(answer(kept->storedAt)));
    StoredAnswer offered = answer();
    offered.candidates = {{u"A"_s, u"house"_s, u"1"_s, u"2"_s},
                          {u"B"_s, u"city"_s, u"3"_s, u"4"_s}};
    store.keep(key(u"B"_s), offered);
    store.flush();
    QCOMPARE(store.trouble(), QString());
    QCOMPARE(text(AnswerStore(storeAt(place.store())).lookup(key(u"B"_s))), text(offered));
    QCOMPARE(place.postgres()->value(u"SELECT max(version) FROM plotfinch.version"_s).toInt(),
             PostgresAnswerStore::SchemaVersion);
}

// The candidates column as a damaged file or another program may leave it: the answer stands,
// with what can be read of its candidates.
void TestAnswerStore::candidatesReadDefensively_data() {
    QTest::addColumn<QString>("column");
    QTest::addColumn<int>("candidates");
    QTest::newRow("not JSON") << u"[{\"lat\":"_s << 0;
    QTest::newRow("an object") << u"{\"lat\":\"1\",\"lng\":\"2\"}"_s << 0;
    QTest::newRow("entries of other kinds")
        << u"[null, 7, {\"lat\":1,\"lng\":2}, {\"lat\":\"1\",\"lng\":\"2\"}]"_s << 1;
    QTest::newRow("more than five")
        << u"[%1]"_s.arg(QStringList(7, u"{\"lat\":\"1\",\"lng\":\"2\"}"_s).join(u','))
        << int(AnswerCandidate::MostKept);
}

// The raw text is written into every row's candidates column. None of the rows holds a single
// quote, so the SQL literal stays whole. The answer itself must still read back.
void TestAnswerStore::candidatesReadDefensively() {
    QFETCH(QString, column);
    QFETCH(int, candidates);
    QTemporaryDir dir;
    const QString path = dir.filePath(u"answers.sqlite"_s);
    AnswerStore(storeAt(path)).keep(key(u"A"_s), answer());
    QVERIFY(SqliteFile(path).exec(u"UPDATE answers SET candidates = '%1'"_s.arg(column)));
    AnswerStore store(storeAt(path));
    const std::optional<StoredAnswer> found = store.lookup(key(u"A"_s));
    QVERIFY(found);
    QCOMPARE(found->latitude, answer().latitude);
    QCOMPARE(found->candidates.size(), candidates);
}

// Runs the tests with a QCoreApplication and no GUI. The .moc include is needed because the
// Q_OBJECT class is declared in this .cpp file.
QTEST_GUILESS_MAIN(TestAnswerStore)
#include "tst_answerstore.moc"
