#pragma once

#include "core/net/HttpClient.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QList>
#include <QObject>
#include <QString>
#include <QTimer>

#include <chrono>

// The requests of a run on their way. A run has a number of slots, each with an HTTP client of
// its own (so its own keep-alive connection: one manager would open at most six to a host), and
// a slot holds one row's request from ask() to release(). Requests start no faster than the pace
// allows: a token bucket that holds one token, so that two starts are never closer than a rate's
// interval, not even across runs. A rate refusal is waited out by the slot that met it, and the
// wait holds every other slot's start too, since the service asked to be left alone for a while.
// Every wait is a timer: nothing here sleeps, and stop() ends every wait at once.
class RequestScheduler : public QObject {
    Q_OBJECT
public:
    // Back-off after a refusal that asks to slow down: the first wait, doubled for each further
    // refusal of the same row up to the longest, for at most MaximumRateRetries retries; a
    // Retry-After the service sends makes the wait at least that long, up to LongestRetryAfter.
    static constexpr int MaximumRateRetries = 5;
    static constexpr std::chrono::seconds FirstBackOff{2};
    static constexpr std::chrono::seconds LongestBackOff{32};
    static constexpr std::chrono::seconds LongestRetryAfter{60};

    explicit RequestScheduler(QObject *parent = nullptr);
    ~RequestScheduler() override;

    // Ends whatever is under way, then gives the next run `slots` slots whose requests start no
    // faster than `requestsPerSecond` (PaceSettings::Unlimited: as soon as they are asked) and
    // take at most `timeoutSeconds` each.
    void start(int slots, double requestsPerSecond, int timeoutSeconds);
    // Aborts every outstanding request and ends every wait at once, unreported.
    void stop();

    // A slot that holds no request, or -1 when all do.
    int freeSlot() const;
    // Whether any slot holds a request (outstanding, or waiting to start).
    bool busy() const;

    // The free `slot` takes the request for `url`: sent now when the pace allows, else as soon as
    // it does.
    void ask(int slot, const QString &url);
    // The slot's request sent once more, when the pace allows.
    void askAgain(int slot);
    // Whether the slot's request may wait out one more rate refusal.
    bool canBackOff(int slot) const;
    // The slot's request sent once more after the back-off wait; `retryAfterSeconds` as the
    // service asked, or GeocodingReply::NoRetryAfter.
    void backOff(int slot, int retryAfterSeconds);
    void release(int slot);

    // The URL of the request sent last in this run. It carries the key: never to be shown or
    // logged.
    QString lastUrl() const { return m_lastUrl; }

    // How long a second of back-off lasts; tests shorten it so as not to wait real seconds.
    void setBackOffSecond(std::chrono::milliseconds second) { m_backOffSecond = second; }
    // The wait before retry `retry` (from 1) of a request refused for its rate.
    static std::chrono::milliseconds backOffDelay(int retry, int retryAfterSeconds,
                                                  std::chrono::milliseconds second);

Q_SIGNALS:
    void pageReceived(int slot, int status, const HttpClient::Headers &headers,
                      const QByteArray &body);
    void error(int slot, int code);

private:
    struct Slot {
        bool held = false; // from ask() to release()
        QString url;
        int rateRetries = 0;
    };

    HttpClient *client(int slot);
    void queue(int slot);
    void sendDue();
    qint64 readyAtNs() const;

    QList<HttpClient *> m_clients; // kept across runs, with their connections
    QList<Slot> m_slots;
    QList<int> m_waiting; // slots whose request waits for the pace, in the order they asked
    QTimer m_paceTimer;
    QElapsedTimer m_clock;
    qint64 m_intervalNs = 0;
    qint64 m_lastStartNs = 0;
    bool m_started = false; // a request has started since the scheduler was made
    qint64 m_heldUntilNs = 0;
    std::chrono::milliseconds m_backOffSecond = std::chrono::seconds(1);
    QString m_lastUrl;
};
