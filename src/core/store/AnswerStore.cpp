#include "core/store/AnswerStore.h"

#include "core/store/AnswerColumns.h"
#include "core/store/SqlConnection.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QSqlError>
#include <QStringList>
#include <QThread>

#include <utility>

using namespace Qt::Literals::StringLiterals;

namespace {

// SQLite's code for a file another connection holds, and the pause before asking again where
// SQLite does not wait by itself.
constexpr QLatin1StringView SqliteBusy("5");
constexpr int BusyRetryMs = 20;

constexpr qint64 MsPerDay = 24 * 60 * 60 * 1000;
constexpr QFileDevice::Permissions OwnerOnlyFile = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
constexpr QFileDevice::Permissions OwnerOnlyFolder = OwnerOnlyFile | QFileDevice::ExeOwner;

const QString Driver = u"QSQLITE"_s;

const QString CreateTable =
    u"CREATE TABLE answers ("
    "service TEXT NOT NULL, protocol TEXT NOT NULL, query TEXT NOT NULL, "
    "status TEXT, latitude TEXT, longitude TEXT, "
    "formatted_address TEXT, location_type TEXT, partial_match INTEGER, "
    "stored_at INTEGER NOT NULL, by_hand INTEGER NOT NULL DEFAULT 0, candidates TEXT, "
    "PRIMARY KEY (service, protocol, query)) WITHOUT ROWID"_s;
const QString Lookup = u"SELECT %1 FROM answers "
                       "WHERE service = ? AND protocol = ? AND query = ? AND %2"_s.arg(
                           AnswerColumns::Values, AnswerColumns::Fresh);
const QString Keep = u"INSERT INTO answers (%1, %2) VALUES %3 %4"_s.arg(
    AnswerColumns::Key, AnswerColumns::Values, AnswerColumns::Placeholders,
    AnswerColumns::OnConflict);
const QString ForgetByHand = u"DELETE FROM answers "
                             "WHERE service = ? AND protocol = ? AND query = ? AND by_hand = 1"_s;
const QString Purge = u"DELETE FROM answers WHERE stored_at < ? AND by_hand = 0"_s;
// Version 1 knew no answers by hand, versions 1 and 2 kept no candidates.
const QString AddByHand = u"ALTER TABLE answers ADD COLUMN by_hand INTEGER NOT NULL DEFAULT 0"_s;
const QString AddCandidates = u"ALTER TABLE answers ADD COLUMN candidates TEXT"_s;

// See open().
constexpr int CheckpointPages = 10000;

// SQLite's own words where it has them ("file is not a database", "database or disk is full").
QString reasonOf(const QSqlError &error) {
    return error.databaseText().isEmpty() ? error.text() : error.databaseText();
}

// A file that takes no answers for now (a full disk, another process holding it) is still read.
QString keepTrouble(const QString &shown, const QString &reason) {
    return QCoreApplication::translate("AnswerStore",
                                       "The answer store %1 could not keep answers (%2); "
                                       "the run went on without keeping them.")
        .arg(shown, reason);
}

} // namespace

AnswerStore::AnswerStore(const AnswerStoreSettings &settings)
    : m_path(settings.path), m_maxAgeMs(qint64(settings.maxAgeDays) * MsPerDay),
      m_connection(SqlConnection::uniqueName()) {
    m_flushTimer.setSingleShot(true);
    m_flushTimer.setInterval(FlushIntervalMs);
    QObject::connect(&m_flushTimer, &QTimer::timeout, [this] {
        flushRemote();
        endRead();
    });
    m_retryTimer.setSingleShot(true);
    QObject::connect(&m_retryTimer, &QTimer::timeout, [this] { writeUnwritten(); });
    if (PostgresUri::isUri(m_path)) {
        const PostgresUri uri = PostgresUri::parse(m_path);
        m_shown = uri.shown;
        m_fallback = settings.fallbackPath;
        m_remote = std::make_unique<PostgresAnswerStore>(uri, m_maxAgeMs);
        if (m_remote->failed())
            leaveRemote();
        return;
    }
    m_shown = QDir::toNativeSeparators(m_path);
    open();
}

AnswerStore::~AnswerStore() {
    flush();
    m_remote.reset();
    m_lookup.reset();
    m_keep.reset();
    SqlConnection::remove(m_db, m_connection);
}

// The shared store failed: the run goes on with the fallback file, if one is named, which gets
// the answers not written yet.
void AnswerStore::leaveRemote() {
    const QString reason = m_remote->reason();
    const QList<QPair<AnswerKey, StoredAnswer>> unwritten = m_remote->takeUnwritten();
    m_remote.reset();
    const QString shown = m_shown;
    m_path = m_fallback;
    // The shared store's trouble comes first, before any of the fallback's.
    if (!m_fallback.isEmpty() && open())
        m_trouble = QCoreApplication::translate("AnswerStore",
                                                "The answer store %1 could not be used (%2); the "
                                                "run went on with the answer store %3.")
                        .arg(shown, reason, QDir::toNativeSeparators(m_path));
    else
        m_trouble = QCoreApplication::translate(
                        "AnswerStore",
                        "The answer store %1 could not be used (%2); the run went on without it.")
                        .arg(shown, reason);
    m_shown = QDir::toNativeSeparators(m_path);
    for (const auto &[key, answer] : unwritten)
        keep(key, answer);
}

bool AnswerStore::open() {
    if (!QSqlDatabase::isDriverAvailable(Driver))
        return giveUp(
            QCoreApplication::translate("AnswerStore", "Qt's SQLite driver is not installed"));
    if (!createFile())
        return false;
    m_db = QSqlDatabase::addDatabase(Driver, m_connection);
    m_db.setDatabaseName(m_path);
    m_db.setConnectOptions(u"QSQLITE_BUSY_TIMEOUT=%1"_s.arg(BusyTimeoutMs));
    if (!m_db.open())
        return giveUp(m_db.lastError());
    // In WAL mode a commit appends to the log and waits for the disk only at checkpoints; a
    // killed process loses nothing committed. With a commit per answer the log fills ten times
    // sooner than SQLite's checkpoint default expects: a checkpoint every 10,000 pages (about 40
    // MiB of log) keeps their waits for the disk rare.
    if (!adoptSchema() || !enterWal() || !exec(u"PRAGMA synchronous = NORMAL"_s) ||
        !exec(u"PRAGMA wal_autocheckpoint = %1"_s.arg(CheckpointPages)))
        return false;
    QSqlQuery purge(m_db);
    purge.prepare(Purge);
    purge.addBindValue(oldestFreshMs());
    if (!purge.exec())
        return giveUp(purge.lastError());
    m_lookup.emplace(m_db);
    m_lookup->setForwardOnly(true);
    m_keep.emplace(m_db);
    if (!m_lookup->prepare(Lookup))
        return giveUp(m_lookup->lastError());
    if (!m_keep->prepare(Keep))
        return giveUp(m_keep->lastError());
    return true;
}

// The file and each missing folder above it, readable by their owner only. A file that exists
// is taken as it is.
bool AnswerStore::createFile() {
    const QFileInfo file(m_path);
    if (file.exists())
        return true;
    QStringList missing;
    for (QString folder = file.absolutePath(); !QFileInfo::exists(folder);) {
        missing.prepend(folder);
        const QString parent = QFileInfo(folder).absolutePath();
        if (parent == folder)
            break;
        folder = parent;
    }
    for (const QString &folder : std::as_const(missing)) {
        if (!QDir().mkdir(folder, OwnerOnlyFolder) && !QFileInfo(folder).isDir())
            return giveUp(
                QCoreApplication::translate("AnswerStore", "its folder %1 could not be created")
                    .arg(folder));
    }
    QFile created(m_path);
    if (!created.open(QIODevice::WriteOnly | QIODevice::NewOnly, OwnerOnlyFile) &&
        !created.exists())
        return giveUp(created.errorString());
    return true;
}

// Entering WAL needs the file to itself. While another process starting on the same store holds
// a lock, SQLite refuses at once instead of waiting (it could be a deadlock), so it is asked
// again for as long as a busy wait would last.
bool AnswerStore::enterWal() {
    QElapsedTimer waited;
    waited.start();
    for (;;) {
        QSqlQuery query(m_db);
        if (query.exec(u"PRAGMA journal_mode = WAL"_s))
            return true;
        if (query.lastError().nativeErrorCode() != SqliteBusy || waited.elapsed() > BusyTimeoutMs)
            return giveUp(query.lastError());
        QThread::msleep(BusyRetryMs);
    }
}

// A new (empty) file gets the schema; a file of ours and of this version is taken; any other is
// left untouched. Checked and created in one write transaction, so that two processes starting
// on a new file at once cannot both create the schema.
bool AnswerStore::adoptSchema() {
    if (!exec(u"BEGIN IMMEDIATE"_s))
        return false;
    const auto number = [this](const QString &statement, qint64 &out) {
        QSqlQuery query(m_db);
        if (!query.exec(statement) || !query.next())
            return giveUp(query.lastError());
        out = query.value(0).toLongLong();
        return true;
    };
    qint64 applicationId = 0;
    qint64 version = 0;
    qint64 objects = 0;
    if (!number(u"PRAGMA application_id"_s, applicationId) ||
        !number(u"PRAGMA user_version"_s, version) ||
        !number(u"SELECT count(*) FROM sqlite_master"_s, objects))
        return false;
    if (applicationId == 0 && version == 0 && objects == 0) {
        // PRAGMA takes no bound values; the two numbers are this class's constants.
        return exec(CreateTable) && exec(u"PRAGMA application_id = %1"_s.arg(ApplicationId)) &&
               exec(u"PRAGMA user_version = %1"_s.arg(SchemaVersion)) && exec(u"COMMIT"_s);
    }
    if (applicationId != ApplicationId)
        return giveUp(QCoreApplication::translate("AnswerStore", "the file is no answer store"));
    if (version == 1 || version == 2)
        return (version > 1 || exec(AddByHand)) && exec(AddCandidates) &&
               exec(u"PRAGMA user_version = %1"_s.arg(SchemaVersion)) && exec(u"COMMIT"_s);
    if (version != SchemaVersion)
        return giveUp(
            QCoreApplication::translate("AnswerStore",
                                        "its schema version is %1; this plotfinch reads version %2")
                .arg(version)
                .arg(SchemaVersion));
    return exec(u"COMMIT"_s);
}

bool AnswerStore::exec(const QString &statement) {
    QSqlQuery query(m_db);
    return query.exec(statement) || giveUp(query.lastError());
}

// Lookups share a read, so that a stretch of them costs one transaction; it ends within
// FlushIntervalMs, or before the next write.
bool AnswerStore::beginRead() {
    if (m_reading)
        return true;
    if (!exec(u"BEGIN"_s))
        return false;
    m_reading = true;
    m_flushTimer.start();
    return true;
}

bool AnswerStore::endRead() {
    if (!m_reading)
        return true;
    m_reading = false;
    m_flushTimer.stop();
    return exec(u"COMMIT"_s);
}

void AnswerStore::flushRemote() {
    if (!m_remote)
        return;
    m_remote->flush();
    if (m_remote->failed())
        leaveRemote();
}

void AnswerStore::flush() {
    flushRemote();
    if (endRead())
        writeUnwritten();
}

void AnswerStore::lookAhead(const QList<AnswerKey> &keys) {
    if (!m_remote)
        return;
    m_remote->lookAhead(keys);
    if (m_remote->failed())
        leaveRemote();
}

std::optional<StoredAnswer> AnswerStore::lookup(const AnswerKey &key) {
    if (m_remote) {
        std::optional<StoredAnswer> found = m_remote->lookup(key);
        if (!m_remote->failed())
            return found;
        leaveRemote();
    }
    const qint64 oldest = oldestFreshMs();
    if (const auto unkept = m_unkept.constFind(key); unkept != m_unkept.cend())
        return unkept->byHand || unkept->storedAt.toMSecsSinceEpoch() >= oldest
                   ? std::optional(*unkept)
                   : std::nullopt;
    if (!m_lookup || !beginRead())
        return std::nullopt;
    m_lookup->addBindValue(key.service);
    m_lookup->addBindValue(key.protocol);
    m_lookup->addBindValue(key.query);
    m_lookup->addBindValue(oldest);
    if (!m_lookup->exec()) {
        giveUp(m_lookup->lastError());
        return std::nullopt;
    }
    std::optional<StoredAnswer> found;
    if (m_lookup->next())
        found = AnswerColumns::read(*m_lookup, 0);
    // Ends the read, so that the log can be checkpointed and other processes' answers are seen.
    m_lookup->finish();
    return found;
}

void AnswerStore::keep(const AnswerKey &key, const StoredAnswer &answer) {
    if (m_remote) {
        m_remote->keep(key, answer);
        if (!m_flushTimer.isActive())
            m_flushTimer.start();
        if (m_remote->failed())
            leaveRemote();
        return;
    }
    if (!m_keep || m_unwritten.size() >= MaxUnkeptAnswers) {
        holdUnkept(key, answer);
        return;
    }
    m_unwritten.append({key, answer});
    if (m_retryTimer.isActive())
        holdUnkept(key, answer);
    else
        writeUnwritten();
}

// A failed try leaves every unwritten answer for the next one, after a pause that doubles with
// each failure; lookups find them meanwhile.
void AnswerStore::writeUnwritten() {
    m_retryTimer.stop();
    if (m_unwritten.isEmpty() || !m_keep || !endRead())
        return;
    if (writeAll()) {
        for (const auto &[key, answer] : std::as_const(m_unwritten))
            m_unkept.remove(key);
        m_unwritten.clear();
        m_writeError.clear();
        m_retryPauseMs = FlushIntervalMs;
        return;
    }
    for (const auto &[key, answer] : std::as_const(m_unwritten))
        holdUnkept(key, answer);
    m_retryTimer.start(m_retryPauseMs);
    m_retryPauseMs = qMin(2 * m_retryPauseMs, LongestRetryPauseMs);
}

// All of the unwritten answers or none: several in one transaction, one in a commit of its own.
bool AnswerStore::writeAll() {
    const bool several = m_unwritten.size() > 1;
    QSqlQuery control(m_db);
    const auto failed = [&](const QSqlError &error) {
        m_writeError = reasonOf(error);
        if (several)
            QSqlQuery(m_db).exec(u"ROLLBACK"_s);
        return false;
    };
    if (several && !control.exec(u"BEGIN IMMEDIATE"_s)) {
        m_writeError = reasonOf(control.lastError());
        return false;
    }
    for (const auto &[key, answer] : std::as_const(m_unwritten)) {
        AnswerColumns::bindKey(*m_keep, key);
        AnswerColumns::bindValues(*m_keep, answer);
        if (!m_keep->exec())
            return failed(m_keep->lastError());
    }
    return !several || control.exec(u"COMMIT"_s) || failed(control.lastError());
}

void AnswerStore::forgetByHand(const AnswerKey &key) {
    if (m_remote) {
        m_remote->forgetByHand(key);
        if (m_remote->failed())
            leaveRemote();
        return;
    }
    if (const auto unkept = m_unkept.constFind(key); unkept != m_unkept.cend() && unkept->byHand)
        m_unkept.erase(unkept);
    m_unwritten.removeIf([&key](const QPair<AnswerKey, StoredAnswer> &unwritten) {
        return unwritten.first == key && unwritten.second.byHand;
    });
    if (!m_keep || !endRead())
        return;
    QSqlQuery forget(m_db);
    forget.prepare(ForgetByHand);
    AnswerColumns::bindKey(forget, key);
    if (!forget.exec())
        noteTrouble(keepTrouble(m_shown, reasonOf(forget.lastError())));
}

bool AnswerStore::forEach(
    const std::function<void(const AnswerKey &, const StoredAnswer &)> &visit) {
    if (m_remote)
        return m_remote->forEach(visit);
    return scan(u"SELECT %1, %2 FROM answers"_s.arg(AnswerColumns::Key, AnswerColumns::Values),
                [&visit](const QSqlQuery &row) {
                    visit(
                        {row.value(0).toString(), row.value(1).toString(), row.value(2).toString()},
                        AnswerColumns::read(row, 3));
                });
}

bool AnswerStore::forEachServicePosition(
    const std::function<void(const QString &, const QString &)> &visit) {
    if (m_remote)
        return m_remote->forEach([&visit](const AnswerKey &, const StoredAnswer &answer) {
            if (!answer.byHand)
                visit(answer.latitude, answer.longitude);
        });
    return scan(u"SELECT latitude, longitude FROM answers WHERE by_hand = 0"_s,
                [&visit](const QSqlQuery &row) {
                    visit(row.value(0).toString(), row.value(1).toString());
                });
}

// Every row of a query over the whole file, after what waits is written.
bool AnswerStore::scan(const QString &statement,
                       const std::function<void(const QSqlQuery &)> &visit) {
    flush();
    if (!m_lookup)
        return false;
    QSqlQuery all(m_db);
    all.setForwardOnly(true);
    if (!all.exec(statement))
        return giveUp(all.lastError());
    while (all.next())
        visit(all);
    return all.lastError().type() == QSqlError::NoError || giveUp(all.lastError());
}

int AnswerStore::schemaVersion() const {
    return m_remote ? PostgresAnswerStore::SchemaVersion : SchemaVersion;
}

void AnswerStore::holdUnkept(const AnswerKey &key, const StoredAnswer &answer) {
    const auto held = m_unkept.constFind(key);
    if (held != m_unkept.cend() && held->byHand && !answer.byHand)
        return;
    if (m_unkept.size() < MaxUnkeptAnswers || held != m_unkept.cend())
        m_unkept.insert(key, answer);
}

bool AnswerStore::giveUp(const QSqlError &error) {
    return giveUp(reasonOf(error));
}

// Closes the file (a transaction under way is rolled back) and notes the first reason. The
// answers not written yet stay in memory.
bool AnswerStore::giveUp(const QString &reason) {
    noteTrouble(QCoreApplication::translate(
                    "AnswerStore",
                    "The answer store %1 could not be used (%2); the run went on without it.")
                    .arg(m_shown, reason));
    m_flushTimer.stop();
    m_retryTimer.stop();
    m_reading = false;
    m_lookup.reset();
    m_keep.reset();
    m_db.close();
    for (const auto &[key, answer] : std::as_const(m_unwritten))
        holdUnkept(key, answer);
    m_unwritten.clear();
    return false;
}

QString AnswerStore::trouble() const {
    if (!m_trouble.isEmpty() || m_unwritten.isEmpty())
        return m_trouble;
    return keepTrouble(m_shown, m_writeError);
}

void AnswerStore::noteTrouble(const QString &text) {
    if (m_trouble.isEmpty())
        m_trouble = text;
}

qint64 AnswerStore::oldestFreshMs() const {
    return QDateTime::currentMSecsSinceEpoch() - m_maxAgeMs;
}
