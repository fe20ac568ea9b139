#pragma once

#include "core/geo/GeocodingCost.h"
#include "core/geo/GeocodingCounts.h"
#include "core/geo/GeocodingOutcome.h"
#include "core/geo/GeocodingSettings.h"
#include "core/net/HttpClient.h"
#include "core/store/AnswerCandidate.h"

#include <QByteArray>
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QObject>
#include <QString>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

class AnswerStore;
class RequestBudget;
class RequestScheduler;
struct AnswerKey;
struct StoredAnswer;

// A row as a run knows it: the id its face gave it and its four address texts, copied when the
// run starts, so that nothing the face does later changes what is asked.
struct GeocodingRow {
    qint32 id = 0;
    QString street;
    QString zip;
    QString city;
    QString country;
    QString region = {}; // empty: the list has none, and the request is as without it
};

// What one answer wrote into its row: both coordinate cells, always together, unless the row had
// no address to ask for (its cells then stay as they are).
struct GeocodingRowResult {
    quint64 runId = 0;
    qint32 rowId = 0;
    QString latitude;
    QString longitude;
    bool rowDone = false;  // false after a zero coordinate: the row is asked again
    qint32 retryCount = 0; // zero-coordinate replies for the row so far; 0 once it is done
    GeocodingOutcome outcome;
    bool writeCells = true;
    // The places the service offered for the address, when it offered more than one (the first
    // is the one written); empty otherwise, so that a large run carries nothing for most rows.
    QList<AnswerCandidate> candidates = {};
};

// How a run ended.
struct GeocodingSummary {
    enum class End { Finished, Cancelled, Failed };
    quint64 runId = 0;
    End end = End::Finished;
    qint32 rowsDone = 0;
    // For the user, line by line: how the run ended, the counts, the store's trouble and the
    // credit, each where there is one.
    QString notice;
    GeocodingCounts counts;
    QString storeTrouble; // empty unless the answer store could not be used
    QString ending;       // the notice's lines that say how the run ended
    QString credit;       // the data's credit a finished run owes, or empty
};

// One geocoding run at a time, free of windows: asks the service for each row in turn (or for as
// many at once as the settings allow, at the pace they set), asks a row again whose reply held a
// zero coordinate, waits out a refusal that asks it to slow down, ends at any other refusal or a
// failed transfer, and can be cancelled at any moment. A row whose address cells are all blank is
// not asked: a request for nothing would still be billed. Answers about an address are kept in the
// answer store the settings name; a row whose answer is kept there (from an earlier run, or from
// an earlier row of this one with the same address) takes it without a request, and a row whose
// address is being asked waits for that answer. A run that reaches a limit on its requests sends
// no more, and ends as a failure once the replies under way have come. It reports through its
// signals, never from inside start(), and never sleeps or runs an event loop of its own.
class GeocodingEngine : public QObject {
    Q_OBJECT
public:
    using RunId = quint64;
    // Asked before each row and as each reply arrives; true cancels the run there.
    using CancelPoll = std::function<bool()>;
    // Which kept answers a run takes without asking. Answers kept by the run itself (an earlier
    // row with the same address) are always taken.
    enum class StoredAnswers {
        Take,             // every one
        AskNotFoundAgain, // all but "not found": rows the user picked, to try them once more
        AskAgain,         // none: every row is asked afresh
    };
    Q_ENUM(StoredAnswers)

    // Rows taken from the store one after another for at most this long before the event loop
    // gets its turn, so that the progress window and Escape stay live.
    static constexpr qint64 StoredRowsSliceMs = 20;

    explicit GeocodingEngine(QObject *parent = nullptr);
    ~GeocodingEngine() override;

    // Starts a run over `rows`, in their order, with the settings read for it. A run still in
    // progress is abandoned unreported. Returns the new run's id (unique in the process); the
    // first request goes out once control is back in the event loop.
    RunId start(QList<GeocodingRow> rows, const GeocodingSettings &settings,
                CancelPoll cancelPoll = {}, StoredAnswers storedAnswers = StoredAnswers::Take);
    // End the run in progress at once, aborting its outstanding request: as cancelled, or as
    // failed with the notice given (its face cannot go on with it).
    void cancel();
    void fail(const QString &notice);

    // What a run over `rows` with `settings` taking `storedAnswers` would cost, the answer store
    // looked up and nothing sent; none when the settings would end the run before its first
    // request.
    static std::optional<GeocodingCost> cost(const QList<GeocodingRow> &rows,
                                             const GeocodingSettings &settings,
                                             StoredAnswers storedAnswers = StoredAnswers::Take);

    bool isRunning() const { return m_running; }
    RunId runId() const { return m_runId; }
    // The URL of the request sent last. It carries the key: never to be shown or logged.
    QString lastUrl() const;

    // How long a second of back-off lasts (a rate refusal waits 2 of them at first); tests
    // shorten it so as not to wait real seconds.
    void setBackOffSecond(std::chrono::milliseconds second);

    // What an answer about the address query is kept under: never the service's key.
    static AnswerKey answerKey(const GeocodingSettings &settings, const QString &query);

Q_SIGNALS:
    void rowAnswered(const GeocodingRowResult &result);
    void finished(const GeocodingSummary &summary);

private:
    // A row on its way in one of the scheduler's slots: which run, which of its rows, its address
    // query, and how many of its replies held a zero coordinate so far.
    struct Asking {
        RunId run = 0;
        qsizetype row = -1;
        QString query;
        qint32 retryCount = 0;
    };

    bool isCurrent(RunId run) const { return m_running && m_runId == run; }
    bool cancelRequested() const { return m_cancelPoll && m_cancelPoll(); }
    void scheduleStep();
    bool rowLeft() const { return !m_returned.isEmpty() || m_next < m_rows.size(); }
    qsizetype takeRow();
    bool isBeingAsked(const QString &query) const;
    void step();
    void ask(int slot, qsizetype row, const QString &query);
    bool spend();
    bool spendOrStop(int slot);
    void onPage(int slot, int status, const HttpClient::Headers &headers, const QByteArray &body);
    void onError(int slot, int code);
    void rowDone(int slot);
    bool report(const GeocodingRowResult &result);
    void end(GeocodingSummary::End how, const QString &notice);

    // The answer store's two doors: the answer kept for an address query, and keeping one.
    void lookAhead();
    static QList<AnswerKey> keysOf(const QList<GeocodingRow> &rows,
                                   const GeocodingSettings &settings);
    std::optional<StoredAnswer> storedAnswer(const QString &query);
    static bool takes(const StoredAnswer &stored, StoredAnswers storedAnswers);
    bool takes(const StoredAnswer &stored) const;
    void keepAnswer(const QString &query, const StoredAnswer &answer);

    RequestScheduler *m_scheduler;
    std::unique_ptr<AnswerStore> m_store;
    std::unique_ptr<RequestBudget> m_budget;
    // Once a limit is reached: why the run stops when its last request has come back.
    QString m_stopNotice;
    QList<GeocodingRow> m_rows;
    GeocodingSettings m_settings;
    CancelPoll m_cancelPoll;
    StoredAnswers m_storedAnswers = StoredAnswers::Take;
    QDateTime m_startedAt;
    RunId m_runId = 0;
    bool m_running = false;
    qsizetype m_next = 0;          // the first row not taken yet
    qsizetype m_lookedAheadTo = 0; // the first row whose answer was not read ahead
    QList<qsizetype> m_returned;   // rows that waited for their address's answer, taken first
    QHash<QString, QList<qsizetype>> m_waitingFor; // rows waiting, by the query being asked
    QList<Asking> m_asking;                        // by slot
    qint32 m_rowsDone = 0;
    GeocodingCounts m_counts;
};
