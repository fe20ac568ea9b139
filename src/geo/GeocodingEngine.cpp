/*
 * Drives one geocoding run as a chain of queued steps and HTTP replies. start resets the run and
 * queues step; step takes stored answers row by row until one needs a request, and onPage or
 * onError takes the run up again. Every queued step, reply and report checks the run id through
 * isCurrent, so work that belongs to a replaced or ended run is dropped. report emits rowAnswered
 * and moves m_index past done rows only. end aborts the client, builds the summary and emits
 * finished. The answer store lives for one run only.
 */
#include "geo/GeocodingEngine.h"

#include "geo/GeocodingReply.h"
#include "geo/GeocodingRequest.h"
#include "geo/GeocodingRun.h"
#include "geo/protocols/GeocodingProtocol.h"
#include "geo/PublicOpenStreetMap.h"
#include "net/HttpClient.h"
#include "store/AnswerStore.h"

#include <QElapsedTimer>

#include <utility>

namespace {

// Ids count up from 1, so a Request left at its default run 0 never matches a run.
GeocodingEngine::RunId nextRunId() {
    static GeocodingEngine::RunId last = 0;
    return ++last;
}

} // namespace

GeocodingEngine::GeocodingEngine(QObject *parent)
    : QObject(parent), m_client(new HttpClient(this)) {
    connect(m_client, &HttpClient::PageReceived, this,
            [this](const QString &, int status, const HttpClient::Headers &headers,
                   const QByteArray &body) { onPage(status, headers, body); });
    connect(m_client, &HttpClient::Error, this, &GeocodingEngine::onError);
}

GeocodingEngine::~GeocodingEngine() = default;

GeocodingEngine::RunId GeocodingEngine::start(QList<GeocodingRow> rows,
                                              const GeocodingSettings &settings,
                                              CancelPoll cancelPoll) {
    // A late reply to the abandoned run fails takeReply, because m_outstanding is cleared and the
    // run id changes below.
    m_client->Abort();
    m_store.reset();
    m_rows = std::move(rows);
    m_settings = settings;
    m_cancelPoll = std::move(cancelPoll);
    m_runId = nextRunId();
    m_running = true;
    m_index = 0;
    m_retryCount = 0;
    m_counts = {};
    m_counts.rows = qint32(m_rows.size());
    m_outstanding = {};
    m_lastUrl.clear();
    m_client->SetTimeoutSeconds(settings.requestTimeoutSeconds);
    if (settings.answerStore.enabled)
        m_store = std::make_unique<AnswerStore>(settings.answerStore);
    // The first step is queued rather than called, so start returns before any signal is emitted.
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

void GeocodingEngine::scheduleStep() {
    QMetaObject::invokeMethod(
        this,
        [this, run = m_runId] {
            if (isCurrent(run))
                step();
        },
        Qt::QueuedConnection);
}

// Rows whose answer is kept are done here one after another; the first row that is not sends
// its request.
void GeocodingEngine::step() {
    QElapsedTimer slice;
    slice.start();
    for (;;) {
        // This is decided again for every row, so a cancel poll that turns true while stored rows
        // are being taken ends the run before the next row.
        switch (GeocodingRun::nextStep(cancelRequested(), m_index < m_rows.size())) {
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
        const GeocodingRow &row = m_rows.at(m_index);
        const QString query =
            GeocodingRequest::addressQuery(m_settings, row.street, row.zip, row.city, row.country);
        // Without a store there is never a stored answer, so every row sends a request.
        const std::optional<StoredAnswer> stored = storedAnswer(query);
        if (!stored) {
            m_lastUrl = GeocodingRequest::url(m_settings, query);
            // step returns here; the run goes on only from onPage or onError, which use
            // m_outstanding to check that the reply belongs to this row.
            m_outstanding = {m_runId, m_index, query};
            m_client->Get(m_lastUrl);
            return;
        }
        GeocodingOutcome outcome = GeocodingOutcome::of(*stored);
        outcome.storedAt = stored->storedAt;
        // A stored answer makes the row done at once, with retry count 0.
        if (!report({m_runId, row.id, stored->latitude, stored->longitude, true, 0, outcome}))
            return;
        // Once 20 ms have been spent on stored rows, the rest continue in a new queued step.
        if (slice.hasExpired(StoredRowsSliceMs)) {
            scheduleStep();
            return;
        }
    }
}

// The address query of the current run's outstanding request, when a reply or error belongs to
// it; it is taken either way.
std::optional<QString> GeocodingEngine::takeReply() {
    // The request is cleared even when it does not match, so a second reply or error for it is
    // ignored.
    Request request = std::exchange(m_outstanding, {});
    if (!isCurrent(request.run) || request.row != m_index)
        return std::nullopt;
    return std::move(request.query);
}

void GeocodingEngine::onPage(int status, const HttpClient::Headers &headers,
                             const QByteArray &body) {
    const std::optional<QString> query = takeReply();
    if (!query)
        return;
    const GeocodingReply reply = m_settings.protocol->readReply(status, headers, body);
    const GeocodingRun::ReplyEffect effect =
        GeocodingRun::onReply(reply, m_retryCount, cancelRequested());
    switch (effect.run) {
    case GeocodingRun::ReplyEffect::Run::Cancelled:
        cancel();
        return;
    case GeocodingRun::ReplyEffect::Run::Refused:
        fail(GeocodingRun::refusalNotice(reply, m_settings.geocodingKey));
        return;
    case GeocodingRun::ReplyEffect::Run::Unusable:
        fail(GeocodingRun::unusableNotice(reply));
        return;
    case GeocodingRun::ReplyEffect::Run::NextRow:
    case GeocodingRun::ReplyEffect::Run::SameRow:
        break;
    }
    // On SameRow m_index stays put and m_retryCount is carried over, so the next step asks the
    // same row again; nothing was kept for it, so the store lookup finds nothing.
    const bool rowDone = effect.run == GeocodingRun::ReplyEffect::Run::NextRow;
    m_retryCount = effect.retryCount;
    const StoredAnswer answer{reply.status,
                              effect.latitude,
                              effect.longitude,
                              reply.formattedAddress,
                              reply.locationType,
                              reply.partialMatch,
                              {}};
    // A row asked again keeps nothing yet: only its final outcome counts.
    if (rowDone && GeocodingRun::answersTheAddress(reply))
        keepAnswer(*query, answer);
    // report returns false when a slot ended or replaced the run, and then no step follows.
    if (report({m_runId, m_rows.at(m_index).id, effect.latitude, effect.longitude, rowDone,
                effect.retryCount, GeocodingOutcome::of(answer)}))
        step();
}

void GeocodingEngine::onError(int code) {
    // Only an error for the current outstanding request fails the run; a stray error, such as one
    // after an abort, is ignored.
    if (takeReply())
        fail(GeocodingRun::transferErrorNotice(code, m_settings.geocodingService,
                                               m_settings.requestTimeoutSeconds));
}

// Reports a row's answer and, when the row is done, moves on to the next; false when the face
// ended the run while it wrote the cells (the row then counts as not asked).
bool GeocodingEngine::report(const GeocodingRowResult &result) {
    // The id is taken before the emit because a slot may call start, cancel or fail, after which
    // isCurrent is false.
    const RunId run = m_runId;
    Q_EMIT rowAnswered(result);
    if (!isCurrent(run))
        return false;
    if (result.rowDone) {
        m_counts.add(result.outcome);
        ++m_index;
    }
    return true;
}

void GeocodingEngine::end(GeocodingSummary::End how, const QString &notice) {
    // Clearing m_running first makes cancel and fail do nothing if a slot of finished calls them,
    // and makes takeReply reject anything still in flight.
    m_running = false;
    m_outstanding = {};
    m_client->Abort();
    // The end notice goes into both notice and ending; the counts line, the store's trouble and
    // the credit are appended to notice only.
    GeocodingSummary summary{m_runId, how, qint32(m_index), notice, m_counts, {}, notice, {}};
    summary.notice += u'\n' + m_counts.line();
    if (m_store && !m_store->trouble().isEmpty()) {
        summary.storeTrouble = m_store->trouble();
        summary.notice += u'\n' + summary.storeTrouble;
    }
    m_store.reset();
    // Coordinates from OpenStreetMap are shown only with their credit.
    if (m_index > 0 && PublicOpenStreetMap::isService(m_settings.geocodingService)) {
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
AnswerKey GeocodingEngine::answerKey(const QString &query) const {
    return {m_settings.geocodingService.requestBase(), m_settings.protocol->name.toString(), query};
}

std::optional<StoredAnswer> GeocodingEngine::storedAnswer(const QString &query) {
    return m_store ? m_store->lookup(answerKey(query)) : std::nullopt;
}

void GeocodingEngine::keepAnswer(const QString &query, const StoredAnswer &answer) {
    if (!m_store)
        return;
    StoredAnswer kept = answer;
    // The time of keeping is stamped here; step copies it from a looked-up answer into the row's
    // outcome.
    kept.storedAt = QDateTime::currentDateTimeUtc();
    m_store->keep(answerKey(query), kept);
}
