#pragma once

#include "geo/GeocodingCounts.h"
#include "geo/GeocodingOutcome.h"
#include "geo/GeocodingSettings.h"
#include "net/HttpClient.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class AnswerStore;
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
};

// What one answer wrote into its row: both coordinate cells, always together.
struct GeocodingRowResult {
    quint64 runId = 0;
    qint32 rowId = 0;
    QString latitude;
    QString longitude;
    bool rowDone = false;  // false after a zero coordinate: the row is asked again
    qint32 retryCount = 0; // zero-coordinate replies for the row so far; 0 once it is done
    GeocodingOutcome outcome;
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

// One geocoding run at a time, free of windows: asks the service for each row in turn, asks a
// row again whose reply held a zero coordinate, ends at a refusal or a failed transfer, and can be
// cancelled at any moment. Answers about an address are kept in the answer store the settings
// name; a row whose answer is kept there (from an earlier run, or from an earlier row of this one
// with the same address) takes it without a request. It reports through its signals, never from
// inside start(), and never sleeps or runs an event loop of its own.
class GeocodingEngine : public QObject {
    Q_OBJECT
public:
    using RunId = quint64;
    // Asked before each row and as each reply arrives; true cancels the run there.
    using CancelPoll = std::function<bool()>;

    // Rows taken from the store one after another for at most this long before the event loop
    // gets its turn, so that the progress window and Escape stay live.
    static constexpr qint64 StoredRowsSliceMs = 20;

    explicit GeocodingEngine(QObject *parent = nullptr);
    ~GeocodingEngine() override;

    // Starts a run over `rows`, in their order, with the settings read for it. A run still in
    // progress is abandoned unreported. Returns the new run's id (unique in the process); the
    // first request goes out once control is back in the event loop.
    RunId start(QList<GeocodingRow> rows, const GeocodingSettings &settings,
                CancelPoll cancelPoll = {});
    // End the run in progress at once, aborting its outstanding request: as cancelled, or as
    // failed with the notice given (its face cannot go on with it).
    void cancel();
    void fail(const QString &notice);

    bool isRunning() const { return m_running; }
    RunId runId() const { return m_runId; }
    // The URL of the request sent last. It carries the key: never to be shown or logged.
    QString lastUrl() const { return m_lastUrl; }

Q_SIGNALS:
    void rowAnswered(const GeocodingRowResult &result);
    void finished(const GeocodingSummary &summary);

private:
    // The request outstanding: which run, which of its rows, and its address query.
    struct Request {
        RunId run = 0;
        qsizetype row = -1;
        QString query;
    };

    bool isCurrent(RunId run) const { return m_running && m_runId == run; }
    bool cancelRequested() const { return m_cancelPoll && m_cancelPoll(); }
    void scheduleStep();
    std::optional<QString> takeReply();
    void step();
    void onPage(int status, const HttpClient::Headers &headers, const QByteArray &body);
    void onError(int code);
    bool report(const GeocodingRowResult &result);
    void end(GeocodingSummary::End how, const QString &notice);

    // The answer store's two doors: the answer kept for an address query, and keeping one.
    AnswerKey answerKey(const QString &query) const;
    std::optional<StoredAnswer> storedAnswer(const QString &query);
    void keepAnswer(const QString &query, const StoredAnswer &answer);

    HttpClient *m_client;
    std::unique_ptr<AnswerStore> m_store;
    QList<GeocodingRow> m_rows;
    GeocodingSettings m_settings;
    CancelPoll m_cancelPoll;
    RunId m_runId = 0;
    bool m_running = false;
    qsizetype m_index = 0; // the row being asked; the rows before it are done
    qint32 m_retryCount = 0;
    GeocodingCounts m_counts;
    Request m_outstanding;
    QString m_lastUrl;
};
