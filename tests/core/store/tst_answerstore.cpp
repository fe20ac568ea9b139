#include "core/files/FailingFolders.h"
#include "core/store/AnswerStore.h"
#include "support/SqliteFile.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr qint64 MsPerDay = 24 * 60 * 60 * 1000;

AnswerStoreSettings storeAt(const QString &path, const QString &maxAgeDays = {}) {
    return AnswerStoreSettings::fromValues(path, maxAgeDays);
}

AnswerKey key(const QString &street) {
    return {u"http://127.0.0.1:1"_s, u"google"_s,
            u"/maps/api/geocode/xml?address=%1,1000+Town,Land&sensor=false"_s.arg(street)};
}

StoredAnswer answer(const QDateTime &storedAt = QDateTime::currentDateTimeUtc()) {
    return {u"OK"_s,         u"51.1656910"_s,
            u"10.4515260"_s, u"Hauptstraße 5, 12345 München, Germany"_s,
            u"ROOFTOP"_s,    true,
            storedAt};
}

// Every field on one line, for comparisons that show what differs.
QString text(const std::optional<StoredAnswer> &found) {
    if (!found)
        return u"(none)"_s;
    return QStringList{found->status,
                       found->latitude,
                       found->longitude,
                       found->formattedAddress,
                       found->locationType,
                       found->partialMatch ? u"partial"_s : u"whole"_s,
                       QString::number(found->storedAt.toMSecsSinceEpoch()),
                       found->byHand ? u"by hand"_s : u"service"_s}
        .join(u'|');
}

QByteArray bytesOf(const QString &path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

mode_t modeOf(const QString &path) {
    struct stat info {};
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? info.st_mode & 07777 : 0;
}

} // namespace

class TestAnswerStore : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void settings_data();
    void settings();
    void keptAnswerOutlivesTheStore();
    void batchCommittedWithinTheFlushInterval();
    void ownerOnlyFileAndFolders();
    void maxAge_data();
    void maxAge();
    void unusableFile_data();
    void unusableFile();
    void fullDiskStopsKeepingOnly();
    void answerByHandStands_data();
    void answerByHandStands();
    void version1FileGainsAnswersByHand();
};

void TestAnswerStore::initTestCase() {
    QStandardPaths::setTestModeEnabled(true);
}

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
    QTest::newRow("negative age") << QString() << u"-1"_s << true << u"<default>"_s << 30;
    QTest::newRow("age not a number") << QString() << u"ten"_s << true << u"<default>"_s << 30;
    QTest::newRow("age beyond a century")
        << QString() << u"99999999999"_s << true << u"<default>"_s << 36500;
}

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
}

void TestAnswerStore::keptAnswerOutlivesTheStore() {
    QTemporaryDir dir;
    const QString path = dir.filePath(u"answers.sqlite"_s);
    const StoredAnswer kept = answer();
    StoredAnswer without = answer();
    without.formattedAddress.clear();
    without.locationType.clear();
    without.partialMatch = false;
    without.latitude = without.longitude = u"error"_s;
    without.status = u"ZERO_RESULTS"_s;
    {
        AnswerStore store(storeAt(path));
        store.keep(key(u"A"_s), answer(QDateTime::currentDateTimeUtc().addDays(-1)));
        store.keep(key(u"A"_s), kept); // replaces
        store.keep(key(u"B"_s), without);
        QCOMPARE(store.trouble(), QString());
    }
    AnswerStore store(storeAt(path));
    QCOMPARE(text(store.lookup(key(u"A"_s))), text(kept));
    QCOMPARE(text(store.lookup(key(u"B"_s))), text(without));
    QCOMPARE(text(store.lookup(key(u"C"_s))), text(std::nullopt));
    // Each part of the key counts.
    QCOMPARE(text(store.lookup({u"http://127.0.0.1:2"_s, key(u"A"_s).protocol, key(u"A"_s).query})),
             text(std::nullopt));
    QCOMPARE(text(store.lookup({key(u"A"_s).service, u"nominatim"_s, key(u"A"_s).query})),
             text(std::nullopt));
    QCOMPARE(store.trouble(), QString());

    SqliteFile file(path);
    QCOMPARE(file.value(u"PRAGMA user_version"_s).toInt(), AnswerStore::SchemaVersion);
    QCOMPARE(file.value(u"PRAGMA application_id"_s).toInt(), AnswerStore::ApplicationId);
    QCOMPARE(file.value(u"PRAGMA journal_mode"_s).toString(), u"wal"_s);
    QCOMPARE(file.value(u"SELECT count(*) FROM answers"_s).toInt(), 2);
}

// Kept answers are committed in batches: not one by one, but within the flush interval.
void TestAnswerStore::batchCommittedWithinTheFlushInterval() {
    QTemporaryDir dir;
    const QString path = dir.filePath(u"answers.sqlite"_s);
    AnswerStore store(storeAt(path));
    SqliteFile file(path);
    const auto committed = [&] { return file.value(u"SELECT count(*) FROM answers"_s).toInt(); };

    store.keep(key(u"A"_s), answer());
    store.keep(key(u"B"_s), answer());
    QCOMPARE(committed(), 0);
    QVERIFY(store.lookup(key(u"B"_s)));

    QTRY_COMPARE_WITH_TIMEOUT(committed(), 2, 2 * AnswerStore::FlushIntervalMs);
}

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

void TestAnswerStore::maxAge_data() {
    QTest::addColumn<double>("keptDaysAgo");
    QTest::addColumn<QString>("maxAgeDays");
    QTest::addColumn<bool>("found");

    QTest::newRow("a day short of the default") << 29.0 << QString() << true;
    QTest::newRow("an hour past the default") << 30.05 << QString() << false;
    QTest::newRow("a year, a century allowed") << 365.0 << u"36500"_s << true;
    QTest::newRow("a minute, none allowed") << 0.001 << u"0"_s << false;
    QTest::newRow("kept a day from now (clock set back)") << -1.0 << u"0"_s << true;
}

void TestAnswerStore::maxAge() {
    QFETCH(double, keptDaysAgo);
    QFETCH(QString, maxAgeDays);
    QFETCH(bool, found);
    QTemporaryDir dir;
    const QString path = dir.filePath(u"answers.sqlite"_s);
    const StoredAnswer kept =
        answer(QDateTime::currentDateTimeUtc().addMSecs(-qint64(keptDaysAgo * double(MsPerDay))));
    AnswerStore(storeAt(path)).keep(key(u"A"_s), kept);

    AnswerStore store(storeAt(path, maxAgeDays));

    QCOMPARE(text(store.lookup(key(u"A"_s))), found ? text(kept) : text(std::nullopt));
    // An answer too old is gone from the file, not merely passed over.
    QCOMPARE(SqliteFile(path).value(u"SELECT count(*) FROM answers"_s).toInt(), found ? 1 : 0);
}

void TestAnswerStore::unusableFile_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("reason"); // empty: any reason the system gives

    QTest::newRow("not a database") << u"garbage"_s << u"file is not a database"_s;
    QTest::newRow("another program's database") << u"foreign"_s << u"the file is no answer store"_s;
    QTest::newRow("a store of a later version")
        << u"later version"_s << u"its schema version is 3; this plotfinch reads version 2"_s;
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
        QVERIFY(SqliteFile(path).exec(u"PRAGMA user_version = 3"_s));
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
    const QByteArray before = bytesOf(path);

    {
        AnswerStore store(storeAt(path));
        const QString trouble = store.trouble();
        QVERIFY2(trouble.startsWith(u"The answer store %1 could not be used ("_s.arg(path)),
                 qPrintable(trouble));
        QVERIFY(trouble.endsWith(u"); the run went on without it."_s));
        if (!reason.isEmpty())
            QVERIFY2(trouble.contains(u'(' + reason + u')'), qPrintable(trouble));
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
    QVERIFY(kept > 2);
    QCOMPARE(text(store.lookup(key(u"0"_s))), text(large));
    store.keep(key(u"after"_s), large);
    QCOMPARE(text(store.lookup(key(u"after"_s))), text(large));
    QCOMPARE(text(store.lookup(key(QString::number(kept - 1)))), text(large));
}

void TestAnswerStore::answerByHandStands_data() {
    QTest::addColumn<bool>("usableFile");
    QTest::newRow("in the file") << true;
    QTest::newRow("held in memory") << false;
}

// A correction by hand outlives the maximum age and every later answer of a service; another
// correction replaces it, and taking it back lets the service's answers in again.
void TestAnswerStore::answerByHandStands() {
    QFETCH(bool, usableFile);
    QTemporaryDir dir;
    const QString path = dir.filePath(u"answers.sqlite"_s);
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
void TestAnswerStore::version1FileGainsAnswersByHand() {
    QTemporaryDir dir;
    const QString path = dir.filePath(u"answers.sqlite"_s);
    {
        SqliteFile file(path);
        QVERIFY(file.exec(u"CREATE TABLE answers (service TEXT NOT NULL, protocol TEXT NOT NULL, "
                          u"query TEXT NOT NULL, status TEXT, latitude TEXT, longitude TEXT, "
                          u"formatted_address TEXT, location_type TEXT, partial_match INTEGER, "
                          u"stored_at INTEGER NOT NULL, PRIMARY KEY (service, protocol, query)) "
                          u"WITHOUT ROWID"_s));
        QVERIFY(file.exec(u"PRAGMA application_id = %1"_s.arg(AnswerStore::ApplicationId)));
        QVERIFY(file.exec(u"PRAGMA user_version = 1"_s));
        const StoredAnswer old = answer();
        QVERIFY(file.exec(u"INSERT INTO answers VALUES ('%1', '%2', '%3', 'OK', '51.1656910', "
                          u"'10.4515260', '', 'ROOFTOP', 0, %4)"_s
                              .arg(key(u"A"_s).service, key(u"A"_s).protocol, key(u"A"_s).query)
                              .arg(old.storedAt.toMSecsSinceEpoch())));
    }
    AnswerStore store(storeAt(path));
    QCOMPARE(store.trouble(), QString());
    QVERIFY(store.lookup(key(u"A"_s)));
    QVERIFY(!store.lookup(key(u"A"_s))->byHand);
    StoredAnswer byHand = answer();
    byHand.byHand = true;
    store.keep(key(u"A"_s), byHand);
    store.flush();
    QVERIFY(store.lookup(key(u"A"_s))->byHand);
    QCOMPARE(SqliteFile(path).value(u"PRAGMA user_version"_s).toInt(), AnswerStore::SchemaVersion);
}

QTEST_GUILESS_MAIN(TestAnswerStore)
#include "tst_answerstore.moc"
