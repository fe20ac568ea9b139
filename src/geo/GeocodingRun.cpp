/*
 * Decides, without touching the window, what the geocoding run does next: whether to request,
 * finish or cancel, and what one parsed reply writes into the table and does to the run. The
 * caller keeps the retry count and passes it in, and stores back the count that comes out. The
 * notice texts for a refused reply and an unusable service setting are built here too.
 */
#include "geo/GeocodingRun.h"

#include "geo/KeyMask.h"

using namespace Qt::Literals::StringLiterals;

namespace GeocodingRun {

Step nextStep(bool escapeDown, bool rowLeft) {
    // Escape wins over rows left: a press while rows remain still cancels.
    if (escapeDown)
        return Step::Cancel;
    return rowLeft ? Step::Request : Step::Finish;
}

ReplyEffect onReply(const GeocodingReply &reply, qint32 retryCount, bool escapeDown) {
    ReplyEffect effect;
    // Starts from the count passed in, so a Cancelled or Refused effect hands it back unchanged.
    effect.retryCount = retryCount;
    if (escapeDown) {
        effect.run = ReplyEffect::Run::Cancelled;
        return effect;
    }
    switch (reply.kind) {
    case GeocodingReply::Kind::Refusal:
        effect.run = ReplyEffect::Run::Refused;
        return effect;
    case GeocodingReply::Kind::NoLocation:
        effect.writeCells = true;
        effect.latitude = effect.longitude = ErrorMarker.toString();
        break;
    case GeocodingReply::Kind::Location:
        effect.writeCells = true;
        // A latitude or longitude of exactly "0" counts as no data. The cells get NoDataMarker and
        // the same row is asked again. Starting from 0, the first such reply makes the count 1,
        // and the row is retried while the count stays below RetryLimit. The reply that reaches
        // the limit keeps the marker and falls through to the next row with the count reset to 0.
        if (reply.latitude != u"0" && reply.longitude != u"0") {
            effect.latitude = reply.latitude;
            effect.longitude = reply.longitude;
            break;
        }
        effect.latitude = effect.longitude = NoDataMarker.toString();
        effect.retryCount = retryCount + 1;
        if (effect.retryCount < RetryLimit) {
            effect.run = ReplyEffect::Run::SameRow;
            return effect;
        }
        break;
    }
    effect.run = ReplyEffect::Run::NextRow;
    effect.retryCount = 0;
    return effect;
}

QString refusalNotice(const GeocodingReply &reply, QStringView key) {
    QString notice = ErrorNotice.toString() + u'\n' + reply.status;
    if (!reply.errorMessage.isEmpty()) {
        // Any run of the message that matches the key, also percent-escaped, is replaced before
        // the message is shown.
        const QString message = KeyMask::blank(reply.errorMessage, key);
        notice += u": "_s + message;
    }
    return notice;
}

QString invalidServiceNotice(QStringView serviceText) {
    return ErrorNotice.toString() + u"\nGeocodingService \""_s + serviceText.toString() +
           u"\" is not a host, host:port or http(s):// base."_s;
}

} // namespace GeocodingRun
