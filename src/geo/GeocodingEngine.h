#pragma once

#include "geo/GeocodingSettings.h"
#include "net/HttpClient.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>

#include <functional>

// A row as a run knows it: the id its face gave it and its four address texts, copied when the
// run starts, so that nothing the face does later changes what is asked.
struct GeocodingRow {
    qint32 id = 0;
    QString street;
    QString zip;
    QString city;
    QString country;
};

// What one reply wrote into its row: both coordinate cells, always together.
struct GeocodingRowResult {
    quint64 runId = 0;
    qint32 rowId = 0;
    QString latitude;
    QString longitude;
    bool rowDone = false;  // false after a zero coordinate: the row is asked again
    qint32 retryCount = 0; // zero-coordinate replies for the row so far; 0 once it is done
};

// How a run ended.
struct GeocodingSummary {
    enum class End { Finished, Cancelled, Failed };
    quint64 runId = 0;
    End end = End::Finished;
    qint32 rowsDone = 0;
    QString notice; // for the user; its first line says how the run ended
};

// One geocoding run at a time, free of windows: asks the service for each row in turn, asks a
// row again whose reply held a zero coordinate, ends at a refusal or a failed transfer, and can be
// cancelled at any moment. It reports through its signals, never from inside start(), and never
// sleeps or runs an event loop of its own.
class GeocodingEngine : public QObject {
    Q_OBJECT
public:
    using RunId = quint64;
    // Asked before each request and as each reply arrives; true cancels the run there.
    using CancelPoll = std::function<bool()>;

    explicit GeocodingEngine(QObject *parent = nullptr);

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
    // The request outstanding: which run and which of its rows it was sent for.
    struct Request {
        RunId run = 0;
        qsizetype row = -1;
    };

    bool isCurrent(RunId run) const { return m_running && m_runId == run; }
    bool cancelRequested() const { return m_cancelPoll && m_cancelPoll(); }
    bool takeReply();
    void step();
    void onPage(int status, const HttpClient::Headers &headers, const QByteArray &body);
    void onError(int code);
    void end(GeocodingSummary::End how, const QString &notice);

    HttpClient *m_client;
    QList<GeocodingRow> m_rows;
    GeocodingSettings m_settings;
    CancelPoll m_cancelPoll;
    RunId m_runId = 0;
    bool m_running = false;
    qsizetype m_index = 0; // the row being asked; the rows before it are done
    qint32 m_retryCount = 0;
    Request m_outstanding;
    QString m_lastUrl;
};
