#include "geo/GeocodingEngine.h"

#include "geo/GeocodingReply.h"
#include "geo/GeocodingRequest.h"
#include "geo/GeocodingRun.h"
#include "geo/protocols/GeocodingProtocol.h"
#include "geo/PublicOpenStreetMap.h"
#include "net/HttpClient.h"

#include <utility>

namespace {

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

GeocodingEngine::RunId GeocodingEngine::start(QList<GeocodingRow> rows,
                                              const GeocodingSettings &settings,
                                              CancelPoll cancelPoll) {
    m_client->Abort();
    m_rows = std::move(rows);
    m_settings = settings;
    m_cancelPoll = std::move(cancelPoll);
    m_runId = nextRunId();
    m_running = true;
    m_index = 0;
    m_retryCount = 0;
    m_outstanding = {};
    m_lastUrl.clear();
    m_client->SetTimeoutSeconds(settings.requestTimeoutSeconds);
    QMetaObject::invokeMethod(
        this,
        [this, run = m_runId] {
            if (isCurrent(run))
                step();
        },
        Qt::QueuedConnection);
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

void GeocodingEngine::step() {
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
    m_lastUrl = GeocodingRequest::url(m_settings, row.street, row.zip, row.city, row.country);
    m_outstanding = {m_runId, m_index};
    m_client->Get(m_lastUrl);
}

// Whether a reply or error belongs to the current run's outstanding request; it is taken either
// way.
bool GeocodingEngine::takeReply() {
    const Request request = std::exchange(m_outstanding, {});
    return isCurrent(request.run) && request.row == m_index;
}

void GeocodingEngine::onPage(int status, const HttpClient::Headers &headers,
                             const QByteArray &body) {
    if (!takeReply())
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
    const RunId run = m_runId;
    const bool rowDone = effect.run == GeocodingRun::ReplyEffect::Run::NextRow;
    m_retryCount = effect.retryCount;
    Q_EMIT rowAnswered({run, m_rows.at(m_index).id, effect.latitude, effect.longitude, rowDone,
                        effect.retryCount});
    // The face may have ended the run while it wrote the cells.
    if (!isCurrent(run))
        return;
    if (rowDone)
        ++m_index;
    step();
}

void GeocodingEngine::onError(int code) {
    if (takeReply())
        fail(GeocodingRun::transferErrorNotice(code, m_settings.geocodingService,
                                               m_settings.requestTimeoutSeconds));
}

void GeocodingEngine::end(GeocodingSummary::End how, const QString &notice) {
    m_running = false;
    m_outstanding = {};
    m_client->Abort();
    GeocodingSummary summary{m_runId, how, qint32(m_index), notice};
    // Coordinates from OpenStreetMap are shown only with their credit.
    if (m_index > 0 && PublicOpenStreetMap::isService(m_settings.geocodingService)) {
        PublicOpenStreetMap::noteUsed();
        if (how == GeocodingSummary::End::Finished)
            (summary.notice += u'\n') += PublicOpenStreetMap::Attribution;
    }
    m_rows.clear();
    Q_EMIT finished(summary);
}
