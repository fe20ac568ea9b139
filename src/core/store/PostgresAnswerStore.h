#pragma once

#include "core/store/AnswerKey.h"
#include "core/store/PostgresUri.h"
#include "core/store/StoredAnswer.h"

#include <QHash>
#include <QList>
#include <QPair>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

// The answer store in a PostgreSQL database a team shares, through Qt's driver, bound values
// only. Its tables are in the schema "plotfinch", created on first use with a version number.
// Over a network every statement costs a round trip, so a run never makes one per row: the
// answers of the next rows are read in one query (lookAhead), and answers are gathered in memory
// and written by flush() in a few statements. A write is an upsert that keeps a hand answer
// against a service's; one the server refuses is tried once more. The first fault (no server, a
// refused login, a lost connection, a full disk) ends its use: failed() and reason() say so, and
// takeUnwritten() hands back what was not written.
class PostgresAnswerStore {
public:
    static constexpr int SchemaVersion = 2;
    // Keys read per look-ahead query, and answers written per statement at most. Statements
    // take a power of two of them, so that a handful of prepared ones serve every batch.
    static constexpr qsizetype LookAheadRows = 128;
    static constexpr qsizetype WriteRows = 128;
    // Answers remembered from look-aheads and writes; beyond them the memory starts anew.
    static constexpr qsizetype MaxKnown = 20 * LookAheadRows;

    PostgresAnswerStore(const PostgresUri &uri, qint64 maxAgeMs);
    ~PostgresAnswerStore();
    PostgresAnswerStore(const PostgresAnswerStore &) = delete;
    PostgresAnswerStore &operator=(const PostgresAnswerStore &) = delete;

    void lookAhead(const QList<AnswerKey> &keys);
    std::optional<StoredAnswer> lookup(const AnswerKey &key);
    // Into memory; written at the next flush(), or at once when WriteRows are waiting.
    void keep(const AnswerKey &key, const StoredAnswer &answer);
    void flush();
    // Drops the answer by hand kept under `key`, at once.
    void forgetByHand(const AnswerKey &key);
    // Every answer, however old; false when the store failed on the way.
    bool forEach(const std::function<void(const AnswerKey &, const StoredAnswer &)> &visit);

    bool failed() const { return !m_reason.isEmpty(); }
    // Why the store failed, in one line, without the password.
    QString reason() const { return m_reason; }
    QList<QPair<AnswerKey, StoredAnswer>> takeUnwritten();

private:
    bool open();
    bool adoptSchema();
    bool exec(const QString &statement);
    QSqlQuery *prepared(QHash<qsizetype, QSqlQuery> &cache, qsizetype rows,
                        const std::function<QString(qsizetype)> &statement);
    bool readAhead(const QString &service, const QString &protocol, QStringList queries);
    bool write(QList<QPair<AnswerKey, StoredAnswer>>::const_iterator first, qsizetype rows);
    bool fail(const QSqlError &error);
    bool fail(const QString &reason);
    qint64 oldestFreshMs() const;

    PostgresUri m_uri;
    qint64 m_maxAgeMs;
    QString m_connection;
    QSqlDatabase m_db;
    QHash<qsizetype, QSqlQuery> m_reads;                   // prepared, by the number of keys
    QHash<qsizetype, QSqlQuery> m_writes;                  // prepared, by the number of answers
    QHash<AnswerKey, StoredAnswer> m_pending;              // kept, not yet written
    QHash<AnswerKey, std::optional<StoredAnswer>> m_known; // read ahead or written
    QSqlError m_writeError;                                // why the last write was refused
    QString m_reason;
};
