/*
 * Caches answers keyed by service, protocol and query in a PostgreSQL table, where an answer is
 * fresh while younger than a maximum age and a hand answer never ages. The constructor opens the
 * connection, adopts the schema inside a transaction under an advisory lock, and purges stale
 * service answers. Reads are batched: lookAhead() fills m_known, including entries for keys not
 * found, and lookup() asks m_pending, then m_known, and only then the server. keep() gathers
 * answers in m_pending, and flush() writes them in sorted power-of-two batches through prepared
 * statements cached by row count. The first fail() closes the connection for good and leaves
 * m_pending for takeUnwritten().
 */
#include "core/store/PostgresAnswerStore.h"

#include "core/store/AnswerColumns.h"
#include "core/store/SqlConnection.h"

#include <QCoreApplication>
#include <QSqlError>

#include <algorithm>
#include <bit>
#include <tuple>

using namespace Qt::Literals::StringLiterals;

namespace {

const QString Driver = u"QPSQL"_s;
// Taken while the schema is looked at and created, so that two first runs do not both create it.
constexpr qint64 SchemaLock = 0x70666173;

// Run in this order inside adoptSchema's transaction; the partial index covers only the service
// answers, which are the rows Purge selects by age.
const QStringList CreateSchema = {
    u"CREATE SCHEMA IF NOT EXISTS plotfinch"_s,
    u"CREATE TABLE plotfinch.version (version INTEGER NOT NULL)"_s,
    u"CREATE TABLE plotfinch.answers ("
    "service TEXT NOT NULL, protocol TEXT NOT NULL, query TEXT NOT NULL, "
    "status TEXT, latitude TEXT, longitude TEXT, formatted_address TEXT, location_type TEXT, "
    "partial_match INTEGER, stored_at BIGINT NOT NULL, by_hand INTEGER NOT NULL DEFAULT 0, "
    "candidates TEXT, PRIMARY KEY (service, protocol, query))"_s,
    u"CREATE INDEX answers_stored_at ON plotfinch.answers (stored_at) WHERE by_hand = 0"_s,
};
// Version 1 kept no candidates.
const QString AddCandidates = u"ALTER TABLE plotfinch.answers ADD COLUMN candidates TEXT"_s;
// Bound with oldestFreshMs(); hand answers are never purged, however old.
const QString Purge = u"DELETE FROM plotfinch.answers WHERE stored_at < ? AND by_hand = 0"_s;
// Only a hand row goes; a service answer under the same key stays.
const QString ForgetByHand = u"DELETE FROM plotfinch.answers "
                             "WHERE service = ? AND protocol = ? AND query = ? AND by_hand = 1"_s;

// The largest power of two not above `rows`, and at most `limit`.
qsizetype chunk(qsizetype rows, qsizetype limit) {
    // rows is at least 1 here, since bit_floor of 0 is 0. With a limit of 128: 300 gives 128, 100
    // gives 64 and 36 gives 32.
    return qsizetype(std::bit_floor(quint64(qMin(rows, limit))));
}

// For example, 3 and "?" give "?, ?, ?"; a count of 0 gives an empty string.
QString placeholders(qsizetype count, const QString &one) {
    QStringList all;
    all.fill(one, count);
    return all.join(u", "_s);
}

} // namespace

// A failure while opening is not thrown; it is recorded by fail(), so the caller checks failed()
// after construction.
PostgresAnswerStore::PostgresAnswerStore(const PostgresUri &uri, qint64 maxAgeMs)
    : m_uri(uri), m_maxAgeMs(maxAgeMs), m_connection(SqlConnection::uniqueName()) {
    open();
}

// The prepared queries go before the connection is removed, because no query may be left on it.
PostgresAnswerStore::~PostgresAnswerStore() {
    flush();
    m_reads.clear();
    m_writes.clear();
    SqlConnection::remove(m_db, m_connection);
}

// The steps run in order, and each one stops at the first problem: the URI, the driver, the login,
// the schema, and then one purge of stale rows for this store's lifetime.
bool PostgresAnswerStore::open() {
    if (!m_uri.error.isEmpty())
        return fail(m_uri.error);
    if (!QSqlDatabase::isDriverAvailable(Driver))
        return fail(
            QCoreApplication::translate("AnswerStore", "Qt's PostgreSQL driver is not installed"));
    m_db = QSqlDatabase::addDatabase(Driver, m_connection);
    m_db.setHostName(m_uri.host);
    m_db.setPort(m_uri.port);
    m_db.setDatabaseName(m_uri.database);
    m_db.setUserName(m_uri.user);
    m_db.setConnectOptions(m_uri.connectOptions);
    if (!m_db.open())
        return fail(m_db.lastError());
    if (!adoptSchema())
        return false;
    QSqlQuery purge(m_db);
    purge.prepare(Purge);
    purge.addBindValue(oldestFreshMs());
    // Gives true when the purge ran; otherwise fail() records why and gives false.
    return purge.exec() || fail(purge.lastError());
}

// A database without the schema gets it; one with it of this version is taken, one of version 1
// gains the column of the candidates; any other version is left untouched.
bool PostgresAnswerStore::adoptSchema() {
    // The transaction-scoped lock lasts until COMMIT or ROLLBACK, so a second first run waits here
    // and then finds the version table. On the early returns, fail() closes the connection, which
    // ends the transaction and its lock.
    if (!exec(u"BEGIN"_s) || !exec(u"SELECT pg_advisory_xact_lock(%1)"_s.arg(SchemaLock)))
        return false;
    QSqlQuery query(m_db);
    // to_regclass gives NULL for a table that does not exist, so the check reads false when there
    // is no schema yet.
    if (!query.exec(u"SELECT to_regclass('plotfinch.version') IS NOT NULL"_s) || !query.next())
        return fail(query.lastError());
    if (!query.value(0).toBool()) {
        for (const QString &statement : CreateSchema) {
            if (!exec(statement))
                return false;
        }
        return exec(u"INSERT INTO plotfinch.version VALUES (%1)"_s.arg(SchemaVersion)) &&
               exec(u"COMMIT"_s);
    }
    if (!query.exec(u"SELECT max(version) FROM plotfinch.version"_s) || !query.next())
        return fail(query.lastError());
    const int version = query.value(0).toInt();
    // The upgrade from version 1 happens under the same lock and in the same transaction, so no
    // run sees the column half added.
    if (version == 1)
        return exec(AddCandidates) &&
               exec(u"UPDATE plotfinch.version SET version = %1"_s.arg(SchemaVersion)) &&
               exec(u"COMMIT"_s);
    // For example, a version of 3 fails with "its schema version is 3; this plotfinch reads
    // version 2", and nothing is changed.
    if (version != SchemaVersion) {
        exec(u"ROLLBACK"_s);
        return fail(u"its schema version is %1; this plotfinch reads version %2"_s.arg(version).arg(
            SchemaVersion));
    }
    return exec(u"COMMIT"_s);
}

bool PostgresAnswerStore::exec(const QString &statement) {
    QSqlQuery query(m_db);
    return query.exec(statement) || fail(query.lastError());
}

// Gives a statement prepared for exactly `rows` rows, preparing it once per count. Counts are
// powers of two up to 128, so each cache holds at most eight statements. The pointer is used at
// once, before the hash changes again.
QSqlQuery *PostgresAnswerStore::prepared(QHash<qsizetype, QSqlQuery> &cache, qsizetype rows,
                                         const std::function<QString(qsizetype)> &statement) {
    if (const auto found = cache.find(rows); found != cache.end())
        return &*found;
    QSqlQuery query(m_db);
    // The rows are read once, in order, so Qt need not keep the ones already passed.
    query.setForwardOnly(true);
    if (!query.prepare(statement(rows))) {
        fail(query.lastError());
        return nullptr;
    }
    return &*cache.insert(rows, query);
}

void PostgresAnswerStore::lookAhead(const QList<AnswerKey> &keys) {
    if (failed())
        return;
    // Past MaxKnown (2560 entries) everything is forgotten at once, not just the oldest entries.
    if (m_known.size() > MaxKnown)
        m_known.clear();
    // A run asks one service in one protocol: its keys make one group, read in a few queries.
    QHash<QPair<QString, QString>, QStringList> groups;
    for (const AnswerKey &key : keys) {
        // Keys already pending or known cost no query.
        if (!m_pending.contains(key) && !m_known.contains(key))
            groups[{key.service, key.protocol}].append(key.query);
    }
    for (auto group = groups.cbegin(); group != groups.cend(); ++group) {
        const QStringList &queries = group.value();
        // For example, 300 queries of one group are read as 128, 128 and 44.
        for (qsizetype first = 0; first < queries.size(); first += LookAheadRows) {
            if (!readAhead(group.key().first, group.key().second,
                           queries.mid(first, LookAheadRows)))
                return;
        }
    }
}

// The answers of up to LookAheadRows queries of one service and protocol, in one statement;
// those not found are remembered as such.
bool PostgresAnswerStore::readAhead(const QString &service, const QString &protocol,
                                    QStringList queries) {
    // Every key is first marked as not found, and the rows that come back overwrite that mark. A
    // key missing from the table is then not asked for again.
    for (const QString &query : std::as_const(queries))
        m_known.insert({service, protocol, query}, std::nullopt);
    // Up to the next power of two: the last one asked again costs nothing.
    const qsizetype rows = qsizetype(std::bit_ceil(quint64(queries.size())));
    while (queries.size() < rows)
        queries.append(queries.constLast());
    QSqlQuery *read = prepared(m_reads, rows, [](qsizetype count) {
        return u"SELECT query, %1 FROM plotfinch.answers "
               "WHERE service = ? AND protocol = ? AND query IN (%2) AND %3"_s.arg(
                   AnswerColumns::Values, placeholders(count, u"?"_s), AnswerColumns::Fresh);
    });
    if (!read)
        return false;
    // Bound in the order the placeholders appear: service, protocol, each query, and then the
    // freshness bound of the Fresh condition.
    read->addBindValue(service);
    read->addBindValue(protocol);
    for (const QString &query : std::as_const(queries))
        read->addBindValue(query);
    read->addBindValue(oldestFreshMs());
    if (!read->exec())
        return fail(read->lastError());
    while (read->next()) {
        // Column 0 is the query; the answer's columns start at 1.
        m_known.insert({service, protocol, read->value(0).toString()},
                       AnswerColumns::read(*read, 1));
    }
    read->finish();
    return true;
}

// If the store has failed, m_known is empty and lookAhead() does nothing, so m_known.value() gives
// its default, nullopt.
std::optional<StoredAnswer> PostgresAnswerStore::lookup(const AnswerKey &key) {
    if (const auto pending = m_pending.constFind(key); pending != m_pending.cend())
        return *pending;
    if (!m_known.contains(key))
        lookAhead({key});
    const std::optional<StoredAnswer> known = m_known.value(key);
    // One found ahead may have grown too old since.
    if (known && !known->byHand && known->storedAt.toMSecsSinceEpoch() < oldestFreshMs())
        return std::nullopt;
    return known;
}

// A pending hand answer is not replaced by a service answer. A hand answer replaces anything, and
// a newer service answer replaces an older one.
void PostgresAnswerStore::keep(const AnswerKey &key, const StoredAnswer &answer) {
    if (const auto pending = m_pending.constFind(key);
        pending != m_pending.cend() && pending->byHand && !answer.byHand)
        return;
    m_pending.insert(key, answer);
    if (m_pending.size() >= WriteRows)
        flush();
}

void PostgresAnswerStore::flush() {
    // After a failure the pending answers stay where they are, for takeUnwritten().
    if (failed() || m_pending.isEmpty())
        return;
    QList<QPair<AnswerKey, StoredAnswer>> answers;
    answers.reserve(m_pending.size());
    for (auto pending = m_pending.cbegin(); pending != m_pending.cend(); ++pending)
        answers.append({pending.key(), pending.value()});
    // In one order for every run, so that two runs writing the same addresses at once wait for
    // each other instead of deadlocking.
    std::sort(answers.begin(), answers.end(), [](const auto &left, const auto &right) {
        return std::tie(left.first.service, left.first.protocol, left.first.query) <
               std::tie(right.first.service, right.first.protocol, right.first.query);
    });
    // For example, 300 pending answers are written as 128, 128, 32, 8 and 4.
    for (auto first = answers.cbegin(); first != answers.cend();) {
        const qsizetype rows = chunk(answers.cend() - first, WriteRows);
        // A write the server refused once (a lock it gave up on, a run it had to choose against)
        // is tried again before the store is given up; its answers then go where leaveRemote()
        // puts them, never nowhere.
        if (!write(first, rows) && !write(first, rows)) {
            // fail() may already have run inside prepared(); only the first reason is kept.
            if (!failed())
                fail(m_writeError);
            return;
        }
        for (auto written = first; written != first + rows; ++written) {
            m_pending.remove(written->first);
            // Entries already present are updated, and new ones are added only while there is
            // room, so writes never push m_known past MaxKnown.
            if (m_known.contains(written->first) || m_known.size() < MaxKnown)
                m_known.insert(written->first, written->second);
        }
        first += rows;
    }
}

bool PostgresAnswerStore::write(QList<QPair<AnswerKey, StoredAnswer>>::const_iterator first,
                                qsizetype rows) {
    // Each row binds its key columns and then its value columns, matching the column order %1, %2
    // of the statement.
    QSqlQuery *write = prepared(m_writes, rows, [](qsizetype count) {
        return u"INSERT INTO plotfinch.answers AS answers (%1, %2) VALUES %3 %4"_s.arg(
            AnswerColumns::Key, AnswerColumns::Values,
            placeholders(count, AnswerColumns::Placeholders.toString()), AnswerColumns::OnConflict);
    });
    if (!write)
        return false;
    for (auto answer = first; answer != first + rows; ++answer) {
        AnswerColumns::bindKey(*write, answer->first);
        AnswerColumns::bindValues(*write, answer->second);
    }
    if (write->exec())
        return true;
    // A refusal is only noted and does not fail the store, so flush() can try once more.
    m_writeError = write->lastError();
    return false;
}

bool PostgresAnswerStore::forEach(
    const std::function<void(const AnswerKey &, const StoredAnswer &)> &visit) {
    // Flushing first makes the pending answers part of what is visited.
    flush();
    if (failed())
        return false;
    QSqlQuery all(m_db);
    all.setForwardOnly(true);
    if (!all.exec(u"SELECT %1, %2 FROM plotfinch.answers"_s.arg(AnswerColumns::Key,
                                                                AnswerColumns::Values)))
        return fail(all.lastError());
    // Columns 0 to 2 hold service, protocol and query; the answer's columns start at 3.
    while (all.next())
        visit({all.value(0).toString(), all.value(1).toString(), all.value(2).toString()},
              AnswerColumns::read(all, 3));
    // Once next() gives false, the error tells the end of the rows apart from a connection lost on
    // the way.
    return all.lastError().type() == QSqlError::NoError || fail(all.lastError());
}

void PostgresAnswerStore::forgetByHand(const AnswerKey &key) {
    if (failed())
        return;
    // Only hand answers are dropped from memory; a pending or known service answer, or a not-found
    // mark, stays.
    if (const auto pending = m_pending.constFind(key);
        pending != m_pending.cend() && pending->byHand)
        m_pending.erase(pending);
    if (const auto known = m_known.constFind(key);
        known != m_known.cend() && known->has_value() && (*known)->byHand)
        m_known.erase(known);
    QSqlQuery forget(m_db);
    forget.prepare(ForgetByHand);
    AnswerColumns::bindKey(forget, key);
    if (!forget.exec())
        fail(forget.lastError());
}

// Hands back what flush() has not written, in no particular order, and empties m_pending.
QList<QPair<AnswerKey, StoredAnswer>> PostgresAnswerStore::takeUnwritten() {
    QList<QPair<AnswerKey, StoredAnswer>> unwritten;
    for (auto pending = m_pending.cbegin(); pending != m_pending.cend(); ++pending)
        unwritten.append({pending.key(), pending.value()});
    m_pending.clear();
    return unwritten;
}

bool PostgresAnswerStore::fail(const QSqlError &error) {
    // libpq's first line says what happened; the lines after it give hints.
    const QString text = error.databaseText().isEmpty() ? error.text() : error.databaseText();
    // For example, "FATAL: …" followed by a hint line keeps only the first line, with its runs of
    // whitespace made single spaces.
    return fail(text.trimmed().section(u'\n', 0, 0).simplified());
}

// Closes the connection and notes the first reason; what was read ahead is forgotten.
bool PostgresAnswerStore::fail(const QString &reason) {
    // The password written in the URI is blanked before the reason is kept; an empty reason still
    // marks the store failed.
    if (m_reason.isEmpty())
        m_reason = m_uri.blanked(reason.isEmpty() ? u"no reason given"_s : reason);
    // m_pending is kept, so takeUnwritten() can still hand it back.
    m_reads.clear();
    m_writes.clear();
    m_known.clear();
    m_db.close();
    return false;
}

qint64 PostgresAnswerStore::oldestFreshMs() const {
    // For example, with a maxAgeMs of 86,400,000 (one day), rows stored more than a day ago are
    // stale.
    return QDateTime::currentMSecsSinceEpoch() - m_maxAgeMs;
}
