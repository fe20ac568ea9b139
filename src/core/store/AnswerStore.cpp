#include "core/store/AnswerStore.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlError>
#include <QStringList>

#include <utility>

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr qint64 MsPerDay = 24 * 60 * 60 * 1000;
constexpr QFileDevice::Permissions OwnerOnlyFile = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
constexpr QFileDevice::Permissions OwnerOnlyFolder = OwnerOnlyFile | QFileDevice::ExeOwner;

const QString Driver = u"QSQLITE"_s;

const QString CreateTable = u"CREATE TABLE answers ("
                            "service TEXT NOT NULL, protocol TEXT NOT NULL, query TEXT NOT NULL, "
                            "status TEXT, latitude TEXT, longitude TEXT, "
                            "formatted_address TEXT, location_type TEXT, partial_match INTEGER, "
                            "stored_at INTEGER NOT NULL, by_hand INTEGER NOT NULL DEFAULT 0, "
                            "PRIMARY KEY (service, protocol, query)) WITHOUT ROWID"_s;
const QString Lookup = u"SELECT status, latitude, longitude, formatted_address, location_type, "
                       "partial_match, stored_at, by_hand FROM answers "
                       "WHERE service = ? AND protocol = ? AND query = ? "
                       "AND (stored_at >= ? OR by_hand = 1)"_s;
// An answer by hand gives way to another by hand only.
const QString Keep =
    u"INSERT INTO answers (service, protocol, query, status, latitude, longitude, "
    "formatted_address, location_type, partial_match, stored_at, by_hand) "
    "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?) "
    "ON CONFLICT (service, protocol, query) DO UPDATE SET status = excluded.status, "
    "latitude = excluded.latitude, longitude = excluded.longitude, "
    "formatted_address = excluded.formatted_address, location_type = excluded.location_type, "
    "partial_match = excluded.partial_match, stored_at = excluded.stored_at, "
    "by_hand = excluded.by_hand WHERE answers.by_hand = 0 OR excluded.by_hand = 1"_s;
const QString ForgetByHand = u"DELETE FROM answers "
                             "WHERE service = ? AND protocol = ? AND query = ? AND by_hand = 1"_s;
const QString Purge = u"DELETE FROM answers WHERE stored_at < ? AND by_hand = 0"_s;
// Version 1 knew no answers by hand.
const QString AddByHand = u"ALTER TABLE answers ADD COLUMN by_hand INTEGER NOT NULL DEFAULT 0"_s;

// SQLite's own words where it has them ("file is not a database", "database or disk is full").
QString reasonOf(const QSqlError &error) {
    return error.databaseText().isEmpty() ? error.text() : error.databaseText();
}

QString connectionName() {
    static quint64 opened = 0;
    return u"plotfinch-answers-%1"_s.arg(++opened);
}

} // namespace

AnswerStore::AnswerStore(const AnswerStoreSettings &settings)
    : m_path(settings.path), m_maxAgeMs(qint64(settings.maxAgeDays) * MsPerDay),
      m_connection(connectionName()) {
    m_flushTimer.setSingleShot(true);
    m_flushTimer.setInterval(FlushIntervalMs);
    QObject::connect(&m_flushTimer, &QTimer::timeout, [this] { flush(); });
    open();
}

AnswerStore::~AnswerStore() {
    flush();
    m_lookup.reset();
    m_keep.reset();
    m_db.close();
    m_db = QSqlDatabase();
    QSqlDatabase::removeDatabase(m_connection);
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
    // killed process loses nothing committed.
    if (!adoptSchema() || !exec(u"PRAGMA journal_mode = WAL"_s) ||
        !exec(u"PRAGMA synchronous = NORMAL"_s))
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
    if (version == 1)
        return exec(AddByHand) && exec(u"PRAGMA user_version = %1"_s.arg(SchemaVersion)) &&
               exec(u"COMMIT"_s);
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

// Opens a transaction of this kind unless one is open that serves: lookups share a read, answers
// a batch; a read gives way to a batch (a read's snapshot may be too old to write on). Whatever
// is open is committed within FlushIntervalMs.
bool AnswerStore::begin(Open kind) {
    if (m_open == Open::Write || m_open == kind)
        return true;
    if (m_open == Open::Read && !exec(u"COMMIT"_s))
        return false;
    m_open = Open::None;
    QSqlQuery query(m_db);
    if (!query.exec(kind == Open::Read ? u"BEGIN"_s : u"BEGIN IMMEDIATE"_s)) {
        if (kind == Open::Read)
            return giveUp(query.lastError());
        stopKeeping(query.lastError());
        return false;
    }
    m_open = kind;
    if (!m_flushTimer.isActive())
        m_flushTimer.start();
    return true;
}

void AnswerStore::flush() {
    m_flushTimer.stop();
    if (m_open == Open::None)
        return;
    const Open was = std::exchange(m_open, Open::None);
    QSqlQuery commit(m_db);
    if (commit.exec(u"COMMIT"_s)) {
        m_batch.clear();
        return;
    }
    // A batch that cannot be committed (a full disk) is rolled back; its answers stay in memory.
    const QSqlError error = commit.lastError();
    QSqlQuery(m_db).exec(u"ROLLBACK"_s);
    if (was == Open::Write)
        stopKeeping(error);
    else
        giveUp(error);
}

std::optional<StoredAnswer> AnswerStore::lookup(const AnswerKey &key) {
    const qint64 oldest = oldestFreshMs();
    if (const auto unkept = m_unkept.constFind(key); unkept != m_unkept.cend())
        return unkept->byHand || unkept->storedAt.toMSecsSinceEpoch() >= oldest
                   ? std::optional(*unkept)
                   : std::nullopt;
    if (!m_lookup || !begin(Open::Read))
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
    if (m_lookup->next()) {
        found.emplace();
        found->status = m_lookup->value(0).toString();
        found->latitude = m_lookup->value(1).toString();
        found->longitude = m_lookup->value(2).toString();
        found->formattedAddress = m_lookup->value(3).toString();
        found->locationType = m_lookup->value(4).toString();
        found->partialMatch = m_lookup->value(5).toInt() != 0;
        found->storedAt = QDateTime::fromMSecsSinceEpoch(m_lookup->value(6).toLongLong(), Qt::UTC);
        found->byHand = m_lookup->value(7).toInt() != 0;
    }
    // Ends the read, so that the log can be checkpointed and other processes' answers are seen.
    m_lookup->finish();
    return found;
}

void AnswerStore::keep(const AnswerKey &key, const StoredAnswer &answer) {
    if (m_keep && begin(Open::Write)) {
        m_keep->addBindValue(key.service);
        m_keep->addBindValue(key.protocol);
        m_keep->addBindValue(key.query);
        m_keep->addBindValue(answer.status);
        m_keep->addBindValue(answer.latitude);
        m_keep->addBindValue(answer.longitude);
        m_keep->addBindValue(answer.formattedAddress);
        m_keep->addBindValue(answer.locationType);
        m_keep->addBindValue(answer.partialMatch ? 1 : 0);
        m_keep->addBindValue(answer.storedAt.toMSecsSinceEpoch());
        m_keep->addBindValue(answer.byHand ? 1 : 0);
        if (m_keep->exec()) {
            m_batch.append({key, answer});
            return;
        }
        stopKeeping(m_keep->lastError());
    }
    holdUnkept(key, answer);
}

void AnswerStore::forgetByHand(const AnswerKey &key) {
    if (const auto unkept = m_unkept.constFind(key); unkept != m_unkept.cend() && unkept->byHand)
        m_unkept.erase(unkept);
    if (!m_keep || !begin(Open::Write))
        return;
    QSqlQuery forget(m_db);
    forget.prepare(ForgetByHand);
    forget.addBindValue(key.service);
    forget.addBindValue(key.protocol);
    forget.addBindValue(key.query);
    if (!forget.exec())
        stopKeeping(forget.lastError());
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
// answers of the batch lost with it stay in memory.
bool AnswerStore::giveUp(const QString &reason) {
    noteTrouble(QCoreApplication::translate(
                    "AnswerStore",
                    "The answer store %1 could not be used (%2); the run went on without it."),
                reason);
    m_flushTimer.stop();
    m_open = Open::None;
    m_lookup.reset();
    m_keep.reset();
    m_db.close();
    for (const auto &[key, answer] : std::as_const(m_batch))
        holdUnkept(key, answer);
    m_batch.clear();
    return false;
}

// A file that takes no more answers (a full disk, another process holding it) may still be read;
// the answers of a batch that could not be committed stay in memory.
void AnswerStore::stopKeeping(const QSqlError &error) {
    noteTrouble(QCoreApplication::translate("AnswerStore",
                                            "The answer store %1 could not keep answers (%2); "
                                            "the run went on without keeping them."),
                reasonOf(error));
    m_keep.reset();
    for (const auto &[key, answer] : std::as_const(m_batch))
        holdUnkept(key, answer);
    m_batch.clear();
}

void AnswerStore::noteTrouble(const QString &text, const QString &reason) {
    if (m_trouble.isEmpty())
        m_trouble = text.arg(QDir::toNativeSeparators(m_path), reason);
}

qint64 AnswerStore::oldestFreshMs() const {
    return QDateTime::currentMSecsSinceEpoch() - m_maxAgeMs;
}
