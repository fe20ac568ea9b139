#pragma once

#include "core/store/AnswerKey.h"
#include "core/store/AnswerStoreSettings.h"
#include "core/store/StoredAnswer.h"

#include <QHash>
#include <QList>
#include <QPair>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QTimer>

#include <optional>

class QSqlError;

// The answers of the geocoding service, kept in an SQLite file (through Qt SQL, bound values
// only) so that later runs need not ask again. The file is created on first use, readable by its
// owner only, in WAL mode. Answers are written in small batches, each committed at most
// FlushIntervalMs after it began (and when the store closes), so that a crash or a kill loses at
// most the answers of the last such stretch; a batch costs one commit, where a commit per answer
// would cost more than the request to a nearby service. Answers older than the maximum age are
// removed when the store opens and never found; answers by hand (the user's corrections) are
// neither, and only another answer by hand takes their place.
//
// A store never stops a run: a file that cannot be opened, is not a store of ours, is of another
// schema version, or fails later (read-only, corrupt) is closed and left as it is; one that takes
// no more answers (a full disk, another process holding it too long) is only read from then on.
// trouble() says why in one line, and the answers that could not be kept are held in memory for
// the store's lifetime, so that rows with the same address still cause one request. Needs an
// event loop for its flushes.
class AnswerStore {
public:
    // The schema's version, in the file's user_version; a file of version 1 gains the column of
    // the answers by hand, a file of any other version is not read.
    static constexpr int SchemaVersion = 2;
    // The file's application_id: "pfas", plotfinch answer store.
    static constexpr qint32 ApplicationId = 0x70666173;
    // The longest a batch of answers (or a stretch of lookups) stays uncommitted.
    static constexpr int FlushIntervalMs = 1000;
    // How long a write waits for another process that holds the file: longer than its batches.
    static constexpr int BusyTimeoutMs = 2 * FlushIntervalMs;
    // Answers held in memory once the file is out of use; beyond them, duplicates are asked again.
    static constexpr qsizetype MaxUnkeptAnswers = 100000;

    // Opens (and if need be creates) the file the settings name; they must be enabled.
    explicit AnswerStore(const AnswerStoreSettings &settings);
    ~AnswerStore();
    AnswerStore(const AnswerStore &) = delete;
    AnswerStore &operator=(const AnswerStore &) = delete;

    // The answer kept under `key`, unless it is older than the maximum age (and not by hand).
    std::optional<StoredAnswer> lookup(const AnswerKey &key);
    // Keeps `answer` under `key` in place of any answer there, in the batch under way; an answer
    // by hand gives way to another by hand only.
    void keep(const AnswerKey &key, const StoredAnswer &answer);
    // Drops the answer by hand kept under `key`, if there is one (a correction taken back).
    void forgetByHand(const AnswerKey &key);
    // Commits the batch under way now.
    void flush();

    // Empty while the file serves; otherwise why it does not, as one line for the user.
    QString trouble() const { return m_trouble; }

private:
    // The transaction open on the file: none, a read (lookups only), or a batch of answers.
    enum class Open { None, Read, Write };

    bool open();
    bool createFile();
    bool adoptSchema();
    bool begin(Open kind);
    bool exec(const QString &statement);
    bool giveUp(const QSqlError &error);
    bool giveUp(const QString &reason);
    void stopKeeping(const QSqlError &error);
    void noteTrouble(const QString &text, const QString &reason);
    void holdUnkept(const AnswerKey &key, const StoredAnswer &answer);
    qint64 oldestFreshMs() const;

    QString m_path;
    qint64 m_maxAgeMs;
    QString m_connection;
    QSqlDatabase m_db;
    std::optional<QSqlQuery> m_lookup;
    std::optional<QSqlQuery> m_keep;
    Open m_open = Open::None;
    QTimer m_flushTimer;
    QList<QPair<AnswerKey, StoredAnswer>> m_batch; // kept since the last commit
    QHash<AnswerKey, StoredAnswer> m_unkept;
    QString m_trouble;
};
