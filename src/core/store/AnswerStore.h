#pragma once

#include "core/store/AnswerKey.h"
#include "core/store/AnswerStoreSettings.h"
#include "core/store/PostgresAnswerStore.h"
#include "core/store/StoredAnswer.h"

#include <QHash>
#include <QList>
#include <QPair>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QTimer>

#include <functional>
#include <memory>
#include <optional>

class QSqlError;

// The answers of the geocoding service, kept in an SQLite file (through Qt SQL, bound values
// only) so that later runs need not ask again. The file is created on first use, readable by its
// owner only, in WAL mode. Each answer is committed as it is kept: with WAL and synchronous=NORMAL
// a commit appends to the log without waiting for the disk, and a killed process loses nothing
// committed. A write waits up to BusyTimeoutMs for another process that holds the file (another
// run on the same store); answers that still could not be written are held and written with the
// next answer once a pause has passed (a pause that doubles while the file stays locked, so that a
// run does not spend its time waiting), and once more at flush(). Answers older than the maximum
// age are removed when the store opens and never found; answers by hand (the user's corrections)
// are neither, and only another answer by hand takes their place.
//
// A store never stops a run: a file that cannot be opened, is not a store of ours, is of another
// schema version, or fails later (corrupt) is closed and left as it is; one that takes no answers
// (a full disk, another process holding it too long) is still read from. trouble() says why in
// one line, and the answers that could not be kept are held in memory for the store's lifetime,
// so that rows with the same address still cause one request. Needs an event loop for its timers.
//
// Settings that name a PostgreSQL URI give a store a team shares (PostgresAnswerStore), read ahead
// of the rows and written in batches. When it fails, the run goes on with the SQLite file the
// settings name as its fallback, or else without a store.
class AnswerStore {
public:
    // The schema's version, in the file's user_version; a file of version 1 gains the column of
    // the answers by hand, one of version 1 or 2 the column of the candidates, and a file of any
    // other version is not read.
    static constexpr int SchemaVersion = 3;
    // The file's application_id: "pfas", plotfinch answer store.
    static constexpr qint32 ApplicationId = 0x70666173;
    // The longest a stretch of lookups shares one read (and a shared store's batch waits), and
    // the first pause before answers that could not be written are tried again.
    static constexpr int FlushIntervalMs = 1000;
    // The longest pause between tries of answers that could not be written.
    static constexpr int LongestRetryPauseMs = 60 * FlushIntervalMs;
    // How long a write waits for another process that holds the file.
    static constexpr int BusyTimeoutMs = 5000;
    // Rows a run reads ahead at once from a store that looks ahead.
    static constexpr qsizetype LookAheadRows = PostgresAnswerStore::LookAheadRows;
    // Answers held in memory once the file is out of use; beyond them, duplicates are asked again.
    static constexpr qsizetype MaxUnkeptAnswers = 100000;

    // Opens (and if need be creates) the file the settings name; they must be enabled.
    explicit AnswerStore(const AnswerStoreSettings &settings);
    ~AnswerStore();
    AnswerStore(const AnswerStore &) = delete;
    AnswerStore &operator=(const AnswerStore &) = delete;

    // Whether lookAhead() saves anything: a store across a network.
    bool looksAhead() const { return m_remote != nullptr; }
    // Reads the answers of these keys at once, for lookups soon after.
    void lookAhead(const QList<AnswerKey> &keys);
    // The answer kept under `key`, unless it is older than the maximum age (and not by hand).
    std::optional<StoredAnswer> lookup(const AnswerKey &key);
    // Keeps `answer` under `key` in place of any answer there: in the file, committed at once
    // unless earlier answers wait for their next try (then with them); in a shared store, in the
    // batch under way. An answer by hand gives way to another by hand only.
    void keep(const AnswerKey &key, const StoredAnswer &answer);
    // Drops the answer by hand kept under `key`, if there is one (a correction taken back).
    void forgetByHand(const AnswerKey &key);
    // Ends the read under way and writes what waits now: a shared store's batch, and the answers
    // the file did not take yet.
    void flush();
    // Every answer kept, however old; false when the store failed on the way.
    bool forEach(const std::function<void(const AnswerKey &, const StoredAnswer &)> &visit);
    // The coordinate texts of every answer of a service kept (none by hand), however old; false
    // when the store failed on the way.
    bool forEachServicePosition(
        const std::function<void(const QString &latitude, const QString &longitude)> &visit);
    // The schema version of the store in use.
    int schemaVersion() const;
    // Where the store is, as notices name it (a URI without its credentials).
    QString shownName() const { return m_shown; }

    // Empty while the store serves and every answer kept is written; otherwise why not, as one
    // line for the user.
    QString trouble() const;

private:
    bool open();
    void leaveRemote();
    void flushRemote();
    bool createFile();
    bool adoptSchema();
    bool enterWal();
    bool beginRead();
    bool endRead();
    bool exec(const QString &statement);
    bool scan(const QString &statement, const std::function<void(const QSqlQuery &)> &visit);
    void writeUnwritten();
    bool writeAll();
    bool giveUp(const QSqlError &error);
    bool giveUp(const QString &reason);
    void noteTrouble(const QString &text);
    void holdUnkept(const AnswerKey &key, const StoredAnswer &answer);
    qint64 oldestFreshMs() const;

    QString m_path;
    QString m_shown;
    QString m_fallback;
    std::unique_ptr<PostgresAnswerStore> m_remote;
    qint64 m_maxAgeMs;
    QString m_connection;
    QSqlDatabase m_db;
    std::optional<QSqlQuery> m_lookup;
    std::optional<QSqlQuery> m_keep;
    bool m_reading = false; // a read transaction is open
    QTimer m_flushTimer;    // ends the read, and writes a shared store's batch
    QTimer m_retryTimer;    // the pause before the unwritten answers are tried again
    int m_retryPauseMs = FlushIntervalMs;
    QList<QPair<AnswerKey, StoredAnswer>> m_unwritten; // kept, not committed yet, in their order
    QString m_writeError; // why the unwritten answers were not written the last time
    QHash<AnswerKey, StoredAnswer> m_unkept; // found by lookups without the file
    QString m_trouble;
};
