#include "core/geo/GeocodingEngine.h"

#include "core/geo/GeocodingReply.h"
#include "core/geo/GeocodingRequest.h"
#include "core/geo/GeocodingRows.h"
#include "core/geo/GeocodingRun.h"
#include "core/geo/KeyMask.h"
#include "core/geo/protocols/GeocodingProtocol.h"
#include "core/geo/PublicOpenStreetMap.h"
#include "core/geo/RequestBudget.h"
#include "core/geo/RequestScheduler.h"
#include "core/store/AnswerStore.h"

#include <QElapsedTimer>
#include <QHash>

#include <algorithm>
#include <utility>

namespace {

GeocodingEngine::RunId nextRunId() {
    static GeocodingEngine::RunId last = 0;
    return ++last;
}

} // namespace

GeocodingEngine::GeocodingEngine(QObject *parent)
    : QObject(parent), m_scheduler(new RequestScheduler(this)) {
    connect(m_scheduler, &RequestScheduler::pageReceived, this, &GeocodingEngine::onPage);
    connect(m_scheduler, &RequestScheduler::error, this, &GeocodingEngine::onError);
}

GeocodingEngine::~GeocodingEngine() = default;

GeocodingEngine::RunId GeocodingEngine::start(QList<GeocodingRow> rows,
                                              const GeocodingSettings &settings,
                                              CancelPoll cancelPoll, StoredAnswers storedAnswers) {
    const int slots = settings.pace.parallelRequestsFor(settings.geocodingService);
    m_scheduler->start(slots, settings.pace.requestsPerSecondFor(settings.geocodingService),
                       settings.requestTimeoutSeconds);
    m_store.reset();
    m_rows = std::move(rows);
    m_settings = settings;
    m_cancelPoll = std::move(cancelPoll);
    m_storedAnswers = storedAnswers;
    // A millisecond back: the store keeps times in milliseconds.
    m_startedAt = QDateTime::currentDateTimeUtc().addMSecs(-1);
    m_runId = nextRunId();
    m_running = true;
    m_next = 0;
    m_lookedAheadTo = 0;
    m_returned.clear();
    m_waitingFor.clear();
    m_asking = QList<Asking>(slots);
    m_rowsDone = 0;
    m_counts = {};
    m_counts.rows = qint32(m_rows.size());
    if (settings.answerStore.enabled)
        m_store = std::make_unique<AnswerStore>(settings.answerStore);
    m_budget = std::make_unique<RequestBudget>(
        settings.limits, settings.geocodingService.requestBase(), settings.answerStore.folder());
    m_stopNotice.clear();
    scheduleStep();
    return m_runId;
}

void GeocodingEngine::cancel() {
    if (m_running)
        end(GeocodingSummary::End::Cancelled, GeocodingRun::CancelledNotice.toString());
}

void GeocodingEngine::fail(const QString &notice) {
    if (m_running)
        end(GeocodingSummary::End::Failed, notice);
}

std::optional<GeocodingCost> GeocodingEngine::cost(const QList<GeocodingRow> &rows,
                                                   const GeocodingSettings &settings,
                                                   StoredAnswers storedAnswers) {
    if (!GeocodingRun::settingsNotice(settings).isEmpty())
        return std::nullopt;
    GeocodingCost cost;
    cost.rows = qint32(rows.size());
    cost.withStore = settings.answerStore.enabled;
    std::unique_ptr<AnswerStore> store;
    if (cost.withStore)
        store = std::make_unique<AnswerStore>(settings.answerStore);
    QHash<QString, bool> stored; // by the address queries seen so far
    for (qsizetype index = 0; index < rows.size(); ++index) {
        if (store && store->looksAhead() && index % AnswerStore::LookAheadRows == 0)
            store->lookAhead(keysOf(rows.mid(index, AnswerStore::LookAheadRows), settings));
        const GeocodingRow &row = rows.at(index);
        if (GeocodingRows::isBlank(row)) {
            ++cost.noAddress;
            continue;
        }
        const QString query = GeocodingRequest::addressQuery(settings, row.street, row.zip,
                                                             row.city, row.country, row.region);
        if (store) {
            if (const auto seen = stored.constFind(query); seen != stored.cend()) {
                ++(*seen ? cost.inStore : cost.duplicates);
                continue;
            }
            const std::optional<StoredAnswer> answer = store->lookup(answerKey(settings, query));
            const bool kept = answer && takes(*answer, storedAnswers);
            stored.insert(query, kept);
            if (kept) {
                ++cost.inStore;
                continue;
            }
        }
        ++cost.toAsk;
        if (cost.firstQuery.isEmpty())
            cost.firstQuery = query;
    }
    return cost;
}

QString GeocodingEngine::lastUrl() const {
    return m_scheduler->lastUrl();
}

void GeocodingEngine::setBackOffSecond(std::chrono::milliseconds second) {
    m_scheduler->setBackOffSecond(second);
}

void GeocodingEngine::scheduleStep() {
    QMetaObject::invokeMethod(
        this,
        [this, run = m_runId] {
            if (isCurrent(run))
                step();
        },
        Qt::QueuedConnection);
}

qsizetype GeocodingEngine::takeRow() {
    return m_returned.isEmpty() ? m_next++ : m_returned.takeFirst();
}

// Only with a store: without one, every row is asked, as before there was one.
bool GeocodingEngine::isBeingAsked(const QString &query) const {
    return m_store && std::any_of(m_asking.cbegin(), m_asking.cend(), [&](const Asking &asking) {
               return asking.row >= 0 && asking.query == query;
           });
}

// Fills the free slots: rows whose answer is kept are done here one after another, a row whose
// address is being asked waits for that answer, and each other row takes a slot for its request.
void GeocodingEngine::step() {
    QElapsedTimer slice;
    slice.start();
    for (;;) {
        if (!m_stopNotice.isEmpty()) {
            if (!m_scheduler->busy())
                fail(m_stopNotice);
            return;
        }
        const int slot = m_scheduler->freeSlot();
        // A reply frees a slot, or ends the run once the last one has come.
        if (slot < 0 || (!rowLeft() && m_scheduler->busy()))
            return;
        switch (GeocodingRun::nextStep(cancelRequested(), rowLeft())) {
        case GeocodingRun::Step::Cancel:
            cancel();
            return;
        case GeocodingRun::Step::Finish:
            end(GeocodingSummary::End::Finished, GeocodingRun::FinishedNotice.toString());
            return;
        case GeocodingRun::Step::Request:
            break;
        }
        if (const QString notice = GeocodingRun::settingsNotice(m_settings); !notice.isEmpty()) {
            fail(notice);
            return;
        }
        if (m_next >= m_lookedAheadTo && m_next < m_rows.size())
            lookAhead();
        const qsizetype index = takeRow();
        const GeocodingRow &row = m_rows.at(index);
        const QString query = GeocodingRequest::addressQuery(m_settings, row.street, row.zip,
                                                             row.city, row.country, row.region);
        if (GeocodingRows::isBlank(row)) {
            GeocodingOutcome none;
            none.kind = GeocodingOutcome::Kind::NoAddress;
            if (!report({m_runId, row.id, {}, {}, true, 0, none, false}))
                return;
        } else if (isBeingAsked(query)) {
            m_waitingFor[query].append(index);
        } else if (const std::optional<StoredAnswer> stored = storedAnswer(query);
                   !stored || !takes(*stored)) {
            ask(slot, index, query);
        } else {
            GeocodingOutcome outcome = GeocodingOutcome::of(*stored);
            outcome.storedAt = stored->storedAt;
            if (!report({m_runId, row.id, stored->latitude, stored->longitude, true, 0, outcome,
                         true, stored->candidates}))
                return;
        }
        if (slice.hasExpired(StoredRowsSliceMs)) {
            scheduleStep();
            return;
        }
    }
}

// A row that the budget does not allow goes back to the front, and the run stops.
void GeocodingEngine::ask(int slot, qsizetype row, const QString &query) {
    if (!spend()) {
        m_returned.prepend(row);
        return;
    }
    m_asking[slot] = {m_runId, row, query, 0};
    m_scheduler->ask(slot, GeocodingRequest::url(m_settings, query));
}

void GeocodingEngine::onPage(int slot, int status, const HttpClient::Headers &headers,
                             const QByteArray &body) {
    if (slot >= m_asking.size() || !isCurrent(m_asking.at(slot).run))
        return;
    const Asking asking = m_asking.at(slot);
    GeocodingReply reply = m_settings.protocol->readReply(status, headers, body);
    // A service that echoes the request echoes its key: not to be kept or shown.
    reply.formattedAddress = KeyMask::blank(reply.formattedAddress, m_settings.geocodingKey);
    for (AnswerCandidate &candidate : reply.candidates)
        candidate.label = KeyMask::blank(candidate.label, m_settings.geocodingKey);
    const GeocodingRun::ReplyEffect effect = GeocodingRun::onReply(
        reply, asking.retryCount, cancelRequested(), m_scheduler->canBackOff(slot));
    switch (effect.run) {
    case GeocodingRun::ReplyEffect::Run::Cancelled:
        cancel();
        return;
    case GeocodingRun::ReplyEffect::Run::BackOff:
        if (spendOrStop(slot))
            m_scheduler->backOff(slot, reply.retryAfterSeconds);
        return;
    case GeocodingRun::ReplyEffect::Run::Refused:
        fail(GeocodingRun::refusalNotice(reply, m_settings.geocodingKey));
        return;
    case GeocodingRun::ReplyEffect::Run::Unusable:
        fail(GeocodingRun::unusableNotice(reply, m_settings.geocodingService));
        return;
    case GeocodingRun::ReplyEffect::Run::NextRow:
    case GeocodingRun::ReplyEffect::Run::SameRow:
        break;
    }
    const bool done = effect.run == GeocodingRun::ReplyEffect::Run::NextRow;
    m_asking[slot].retryCount = effect.retryCount;
    StoredAnswer answer{reply.status,
                        effect.latitude,
                        effect.longitude,
                        reply.formattedAddress,
                        reply.locationType,
                        reply.partialMatch,
                        {}};
    // One place is the answer alone.
    if (reply.candidates.size() > 1)
        answer.candidates = reply.candidates;
    // A row asked again keeps nothing yet: only its final outcome counts.
    if (done && GeocodingRun::answersTheAddress(reply))
        keepAnswer(asking.query, answer);
    if (!report({m_runId, m_rows.at(asking.row).id, effect.latitude, effect.longitude, done,
                 effect.retryCount, GeocodingOutcome::of(answer), true, answer.candidates}))
        return;
    if (done) {
        rowDone(slot);
        step();
    } else if (cancelRequested()) {
        cancel();
    } else if (spendOrStop(slot)) {
        m_scheduler->askAgain(slot);
    }
}

bool GeocodingEngine::spend() {
    if (m_budget->spend())
        return true;
    m_stopNotice = m_budget->notice();
    return false;
}

// The slot's row asked once more, if the budget allows; if not, the slot is let go with the row
// not done, and the run stops once the other slots are done.
bool GeocodingEngine::spendOrStop(int slot) {
    if (spend())
        return true;
    m_scheduler->release(slot);
    m_asking[slot] = {};
    step();
    return false;
}

void GeocodingEngine::onError(int slot, int code) {
    if (slot < m_asking.size() && isCurrent(m_asking.at(slot).run))
        fail(GeocodingRun::transferErrorNotice(code, m_settings.geocodingService,
                                               m_settings.requestTimeoutSeconds));
}

// The slot is free again, and the rows that waited for its address's answer go first: they find
// it in the store, unless it was no answer worth keeping, and then they are asked themselves.
void GeocodingEngine::rowDone(int slot) {
    m_scheduler->release(slot);
    const Asking asking = std::exchange(m_asking[slot], {});
    m_returned.append(m_waitingFor.take(asking.query));
}

// Reports a row's answer and counts it when the row is done; false when the face ended the run
// while it wrote the cells (the row then counts as not asked).
bool GeocodingEngine::report(const GeocodingRowResult &result) {
    const RunId run = m_runId;
    Q_EMIT rowAnswered(result);
    if (!isCurrent(run))
        return false;
    if (result.rowDone) {
        m_counts.add(result.outcome);
        ++m_rowsDone;
    }
    return true;
}

void GeocodingEngine::end(GeocodingSummary::End how, const QString &notice) {
    m_running = false;
    m_scheduler->stop();
    m_asking.clear();
    m_waitingFor.clear();
    m_returned.clear();
    GeocodingSummary summary{m_runId, how, m_rowsDone, notice, m_counts, {}, notice, {}};
    summary.notice += u'\n' + m_counts.line();
    if (m_store)
        m_store->flush();
    if (m_store && !m_store->trouble().isEmpty()) {
        summary.storeTrouble = m_store->trouble();
        summary.notice += u'\n' + summary.storeTrouble;
    }
    m_store.reset();
    m_budget.reset();
    // Coordinates from OpenStreetMap are shown only with their credit.
    if (m_rowsDone > 0 && PublicOpenStreetMap::isService(m_settings.geocodingService)) {
        PublicOpenStreetMap::noteUsed();
        if (how == GeocodingSummary::End::Finished) {
            summary.credit = PublicOpenStreetMap::Attribution.toString();
            summary.notice += u'\n' + summary.credit;
        }
    }
    m_rows.clear();
    Q_EMIT finished(summary);
}

// Never the key: the service's base, the protocol and the query as sent without it.
AnswerKey GeocodingEngine::answerKey(const GeocodingSettings &settings, const QString &query) {
    return {settings.geocodingService.requestBase(), settings.protocol->name.toString(), query};
}

// A store across a network gets the keys of the rows ahead in one go, so that the run does not wait
// for a round trip per row.
void GeocodingEngine::lookAhead() {
    if (!m_store || !m_store->looksAhead()) {
        m_lookedAheadTo = m_rows.size();
        return;
    }
    m_store->lookAhead(keysOf(m_rows.mid(m_next, AnswerStore::LookAheadRows), m_settings));
    m_lookedAheadTo = qMin(m_next + AnswerStore::LookAheadRows, m_rows.size());
}

QList<AnswerKey> GeocodingEngine::keysOf(const QList<GeocodingRow> &rows,
                                         const GeocodingSettings &settings) {
    QList<AnswerKey> keys;
    keys.reserve(rows.size());
    for (const GeocodingRow &row : rows)
        keys.append(
            answerKey(settings, GeocodingRequest::addressQuery(settings, row.street, row.zip,
                                                               row.city, row.country, row.region)));
    return keys;
}

std::optional<StoredAnswer> GeocodingEngine::storedAnswer(const QString &query) {
    return m_store ? m_store->lookup(answerKey(m_settings, query)) : std::nullopt;
}

// An answer by hand is the user's own: no run asks over it.
bool GeocodingEngine::takes(const StoredAnswer &stored, StoredAnswers storedAnswers) {
    if (stored.byHand)
        return true;
    switch (storedAnswers) {
    case StoredAnswers::Take:
        return true;
    case StoredAnswers::AskNotFoundAgain:
        return GeocodingOutcome::of(stored).kind != GeocodingOutcome::Kind::NotFound;
    case StoredAnswers::AskAgain:
        break;
    }
    return false;
}

// The run's own answers too: a later row of the same address takes what an earlier one got.
bool GeocodingEngine::takes(const StoredAnswer &stored) const {
    return takes(stored, m_storedAnswers) || stored.storedAt >= m_startedAt;
}

void GeocodingEngine::keepAnswer(const QString &query, const StoredAnswer &answer) {
    if (!m_store)
        return;
    StoredAnswer kept = answer;
    kept.storedAt = QDateTime::currentDateTimeUtc();
    m_store->keep(answerKey(m_settings, query), kept);
}
