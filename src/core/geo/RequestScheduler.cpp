/*
 * Paces a run's HTTP requests through one client per slot. ask(), askAgain() and backOff() put a
 * slot on the waiting list through queue(). sendDue() then starts waiting slots in order for as
 * long as readyAtNs() allows, and arms the single-shot timer for the rest. readyAtNs() takes the
 * later of two times: the pace interval after the last start, and the hold a back-off set. Replies
 * and errors come back as signals that carry the slot's index.
 */
#include "core/geo/RequestScheduler.h"

#include "core/geo/PaceSettings.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

constexpr double NsPerSecond = 1e9;
constexpr qint64 NsPerMs = 1000 * 1000;

} // namespace

RequestScheduler::RequestScheduler(QObject *parent) : QObject(parent) {
    m_clock.start();
    m_paceTimer.setSingleShot(true);
    // A coarse timer may fire early: a request would then start before its token.
    m_paceTimer.setTimerType(Qt::PreciseTimer);
    connect(&m_paceTimer, &QTimer::timeout, this, &RequestScheduler::sendDue);
}

RequestScheduler::~RequestScheduler() {
    stop();
}

// Neither m_lastStartNs nor m_started is reset, so the first request of a new run still waits out
// the interval after the previous run's last start. At 3 requests a second, the interval is
// ceil(1e9 / 3) = 333,333,334 ns. Rounding up keeps two starts from coming closer than the rate
// allows.
void RequestScheduler::start(int slots, double requestsPerSecond, int timeoutSeconds) {
    stop();
    m_slots = QList<Slot>(slots);
    for (int slot = 0; slot < m_slots.size(); ++slot)
        client(slot)->SetTimeoutSeconds(timeoutSeconds);
    m_intervalNs = requestsPerSecond > PaceSettings::Unlimited
                       ? qint64(std::ceil(NsPerSecond / requestsPerSecond))
                       : 0;
    m_lastUrl.clear();
}

void RequestScheduler::stop() {
    m_paceTimer.stop();
    m_waiting.clear();
    m_heldUntilNs = 0;
    for (HttpClient *client : std::as_const(m_clients))
        client->Abort();
    m_slots.clear();
}

// Clients are made lazily up to the slot asked for, and each one captures its index. That lets its
// signals name the slot.
HttpClient *RequestScheduler::client(int slot) {
    while (m_clients.size() <= slot) {
        auto *client = new HttpClient(this);
        const int index = int(m_clients.size());
        connect(client, &HttpClient::PageReceived, this,
                [this, index](const QString &, int status, const HttpClient::Headers &headers,
                              const QByteArray &body) {
                    Q_EMIT pageReceived(index, status, headers, body);
                });
        connect(client, &HttpClient::Error, this,
                [this, index](int code) { Q_EMIT error(index, code); });
        // The pace counts from a request's going out: a first request that had to connect
        // first would otherwise arrive closer to the next than the pace allows.
        connect(client, &HttpClient::RequestSent, this,
                [this] { m_lastStartNs = qMax(m_lastStartNs, m_clock.nsecsElapsed()); });
        m_clients.append(client);
    }
    return m_clients.at(slot);
}

int RequestScheduler::freeSlot() const {
    const auto it =
        std::find_if(m_slots.cbegin(), m_slots.cend(), [](const Slot &slot) { return !slot.held; });
    return it == m_slots.cend() ? -1 : int(it - m_slots.cbegin());
}

bool RequestScheduler::busy() const {
    return std::any_of(m_slots.cbegin(), m_slots.cend(),
                       [](const Slot &slot) { return slot.held; });
}

void RequestScheduler::ask(int slot, const QString &url) {
    // A new row's request starts with no rate retries.
    m_slots[slot] = {true, url, 0};
    queue(slot);
}

void RequestScheduler::askAgain(int slot) {
    queue(slot);
}

bool RequestScheduler::canBackOff(int slot) const {
    return m_slots.at(slot).rateRetries < MaximumRateRetries;
}

void RequestScheduler::backOff(int slot, int retryAfterSeconds) {
    // The count is raised first, so the first back-off is retry 1.
    const std::chrono::milliseconds wait =
        backOffDelay(++m_slots[slot].rateRetries, retryAfterSeconds, m_backOffSecond);
    // qMax keeps a shorter wait from cutting a longer hold short. The hold delays every slot's
    // start through readyAtNs().
    m_heldUntilNs = qMax(m_heldUntilNs, m_clock.nsecsElapsed() + qint64(wait.count()) * NsPerMs);
    queue(slot);
}

void RequestScheduler::release(int slot) {
    m_slots[slot] = {};
}

std::chrono::milliseconds RequestScheduler::backOffDelay(int retry, int retryAfterSeconds,
                                                         std::chrono::milliseconds second) {
    std::chrono::seconds wait = FirstBackOff;
    // The wait doubles per retry: retries 1 to 5 give 2, 4, 8, 16 and 32 seconds.
    for (int doubled = 1; doubled < retry && wait < LongestBackOff; ++doubled)
        wait *= 2;
    wait = std::min(wait, LongestBackOff);
    if (retryAfterSeconds > 0)
        wait = std::max(wait, std::min(std::chrono::seconds(retryAfterSeconds), LongestRetryAfter));
    return wait.count() * second;
}

void RequestScheduler::queue(int slot) {
    m_waiting.append(slot);
    sendDue();
}

qint64 RequestScheduler::readyAtNs() const {
    // Before any request has started, only a back-off hold can delay.
    const qint64 paced = m_started ? m_lastStartNs + m_intervalNs : 0;
    return qMax(paced, m_heldUntilNs);
}

// Starts the waiting requests whose turn has come, the first of them at once when it may; the
// timer comes back for the rest.
void RequestScheduler::sendDue() {
    while (!m_waiting.isEmpty()) {
        const qint64 now = m_clock.nsecsElapsed();
        const qint64 readyAt = readyAtNs();
        if (now < readyAt) {
            // Rounds up to whole milliseconds, so 1.2 ms left arms 2 ms and the timer does not
            // fire before the turn.
            m_paceTimer.start(int((readyAt - now + NsPerMs - 1) / NsPerMs));
            return;
        }
        const int slot = m_waiting.takeFirst();
        m_started = true;
        // Set when the request is handed over. The client's RequestSent signal can later move this
        // time forward.
        m_lastStartNs = now;
        m_lastUrl = m_slots.at(slot).url;
        client(slot)->Get(m_lastUrl);
    }
}
