/*
 * Turns the outcome of each geocoding reply into what the engine does next, and builds the texts
 * of the notices that end a run. nextStep and onReply decide only from flags and a parsed reply,
 * and onReply carries the zero-coordinate retry count from one reply to the next. Every notice
 * goes through errorNotice, so each failure reads as the communication error line followed by its
 * cause. Transfer failures name the service only by its authority or host, and refusal messages
 * pass through KeyMask before they are shown.
 */
#include "core/geo/GeocodingRun.h"

#include "core/geo/GeocodingSettings.h"
#include "core/geo/KeyMask.h"
#include "core/geo/protocols/GeocodingProtocol.h"
#include "core/net/HttpClient.h"

#include <QCoreApplication>
#include <QNetworkReply>

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr qint64 BytesPerMiB = 1024 * 1024;

// The host of "host", "host:port", "[v6]" or "[v6]:port".
QStringView hostOf(QStringView authority) {
    // A bracketed IPv6 host ends after its ']', any other host at its first ':'. For example,
    // "[::1]:8080" gives end 5 and "[::1]", and "geo.test:8080" gives "geo.test". With no ':' or
    // no ']', end is 0 or below and the whole authority is the host.
    const qsizetype end =
        authority.startsWith(u'[') ? authority.indexOf(u']') + 1 : authority.indexOf(u':');
    return end > 0 ? authority.first(end) : authority;
}

QString transferCause(int code, const ServiceBase &service, int timeoutSeconds) {
    const QString authority = service.authority;
    switch (code) {
    case HttpClient::ErrorTimedOut:
        // Two whole sentences rather than one with a plural ending, so that each number form is
        // translated on its own; only 1 takes the singular.
        return (timeoutSeconds == 1 ? QCoreApplication::translate(
                                          "GeocodingRun", "No answer from %1 within %2 second.")
                                    : QCoreApplication::translate(
                                          "GeocodingRun", "No answer from %1 within %2 seconds."))
            .arg(authority)
            .arg(timeoutSeconds);
    case HttpClient::ErrorBodyTooLarge:
        // Integer division, so the limit is shown in whole MiB.
        return QCoreApplication::translate("GeocodingRun", "The reply was larger than %1 MiB.")
            .arg(HttpClient::MaxBodyBytes / BytesPerMiB);
    case HttpClient::ErrorMalformedBody:
    case QNetworkReply::ProtocolFailure:
        return QCoreApplication::translate("GeocodingRun", "The reply was not well-formed HTTP.");
    case QNetworkReply::ConnectionRefusedError:
        return QCoreApplication::translate("GeocodingRun", "Connection refused by %1.")
            .arg(authority);
    case QNetworkReply::HostNotFoundError:
        return QCoreApplication::translate("GeocodingRun", "Host %1 not found.")
            .arg(hostOf(authority));
    case QNetworkReply::RemoteHostClosedError:
        return QCoreApplication::translate(
                   "GeocodingRun", "%1 closed the connection before the reply was complete.")
            .arg(authority);
    case QNetworkReply::TimeoutError:
        return QCoreApplication::translate("GeocodingRun", "The connection to %1 timed out.")
            .arg(authority);
    case QNetworkReply::SslHandshakeFailedError:
        return QCoreApplication::translate("GeocodingRun",
                                           "No secure connection to %1 could be set up.")
            .arg(authority);
    case QNetworkReply::TemporaryNetworkFailureError:
    case QNetworkReply::NetworkSessionFailedError:
        return QCoreApplication::translate("GeocodingRun", "The network is not available.");
    case QNetworkReply::TooManyRedirectsError:
        return QCoreApplication::translate("GeocodingRun",
                                           "The service redirected the request too often.");
    case QNetworkReply::InsecureRedirectError:
    case QNetworkReply::ProtocolUnknownError:
        return QCoreApplication::translate(
            "GeocodingRun",
            "The service redirected the request to an address that is not followed.");
    case QNetworkReply::UnknownContentError:
        return QCoreApplication::translate(
            "GeocodingRun", "The reply's compressed body was corrupt or too large to unpack.");
    default:
        return QCoreApplication::translate("GeocodingRun",
                                           "The transfer from %1 failed (network error %2).")
            .arg(authority)
            .arg(code);
    }
}

} // namespace

namespace GeocodingRun {

Step nextStep(bool escapeDown, bool rowLeft) {
    // Escape wins over any row left, so a run stops even when rows remain to be asked.
    if (escapeDown)
        return Step::Cancel;
    return rowLeft ? Step::Request : Step::Finish;
}

ReplyEffect onReply(const GeocodingReply &reply, qint32 retryCount, bool escapeDown,
                    bool mayBackOff) {
    ReplyEffect effect;
    effect.retryCount = retryCount;
    // Checked before the reply's kind, so even a good location is not written once Escape is down.
    if (escapeDown) {
        effect.run = ReplyEffect::Run::Cancelled;
        return effect;
    }
    switch (reply.kind) {
    case GeocodingReply::Kind::Refusal:
        // Only a rate-limited refusal may be waited out, and only while the caller still allows
        // backing off for this row; every other refusal ends the run.
        effect.run =
            reply.rateLimited && mayBackOff ? ReplyEffect::Run::BackOff : ReplyEffect::Run::Refused;
        return effect;
    case GeocodingReply::Kind::Unusable:
        effect.run = ReplyEffect::Run::Unusable;
        return effect;
    case GeocodingReply::Kind::NoLocation:
        effect.writeCells = true;
        effect.latitude = effect.longitude = ErrorMarker.toString();
        break;
    case GeocodingReply::Kind::Location:
        effect.writeCells = true;
        // The comparison is on the text, so a zero coordinate is one that reads "0". A zero in
        // either coordinate puts the "data" marker in both cells.
        if (reply.latitude != u"0" && reply.longitude != u"0") {
            effect.latitude = reply.latitude;
            effect.longitude = reply.longitude;
            break;
        }
        effect.latitude = effect.longitude = NoDataMarker.toString();
        // The count runs across replies for the same row. With RetryLimit 3, counts 1 and 2 ask
        // the row again with "data" to be written. Count 3 falls through to NextRow, which keeps
        // "data" and resets the count.
        effect.retryCount = retryCount + 1;
        if (effect.retryCount < RetryLimit) {
            effect.run = ReplyEffect::Run::SameRow;
            return effect;
        }
        break;
    }
    // Reached by NoLocation ("error" in both cells), by a non-zero location, and by a zero one
    // past its last retry; the next row starts again at a count of 0.
    effect.run = ReplyEffect::Run::NextRow;
    effect.retryCount = 0;
    return effect;
}

bool answersTheAddress(const GeocodingReply &reply) {
    // A location counts only with both coordinates present, and a NoLocation only when the service
    // said it found nothing.
    return (reply.kind == GeocodingReply::Kind::Location && reply.hasCoordinates()) ||
           (reply.kind == GeocodingReply::Kind::NoLocation && reply.nothingFound);
}

QString errorNotice(QStringView cause) {
    QString notice = ErrorNotice.toString();
    notice += u'\n';
    notice += cause;
    return notice;
}

QString transferErrorNotice(int code, const ServiceBase &service, int timeoutSeconds) {
    return errorNotice(transferCause(code, service, timeoutSeconds));
}

QString httpStatusNotice(int status) {
    return errorNotice(
        QCoreApplication::translate("GeocodingRun", "The service answered HTTP %1.").arg(status));
}

QString unusableNotice(const GeocodingReply &reply, const ServiceBase &service) {
    // The causes are tried in order: the reply's own message, then a content type showing a page
    // of another kind, then the bare HTTP status.
    if (!reply.errorMessage.isEmpty())
        return errorNotice(reply.errorMessage);
    if (!reply.contentType.isEmpty())
        return errorNotice(QCoreApplication::translate(
                               "GeocodingRun", "The reply from %1 was no geocoding reply (%2).")
                               .arg(hostOf(service.authority), reply.contentType));
    return httpStatusNotice(reply.httpStatus);
}

QString tableChangedNotice() {
    return errorNotice(QCoreApplication::translate(
        "GeocodingRun", "The address table changed during the run; nothing more was written."));
}

QString refusalNotice(const GeocodingReply &reply, QStringView key) {
    // The status goes in as it stands and may be empty. The ": " joins status and message only
    // when both are present, and only the message goes through the key mask.
    QString notice = ErrorNotice.toString() + u'\n' + reply.status;
    if (!reply.errorMessage.isEmpty()) {
        if (!reply.status.isEmpty())
            notice += u": "_s;
        notice += KeyMask::blank(reply.errorMessage, key);
    }
    return notice;
}

QString settingsNotice(const GeocodingSettings &settings) {
    // The checks run in this order, and the first one that fails is the one reported: an unknown
    // protocol name, then an empty service text (as fromValues leaves it when neither the
    // preference nor the protocol gives one), then a base that did not parse.
    if (!settings.protocol)
        return errorNotice(
            QCoreApplication::translate("GeocodingRun", "GeocodingProtocol \"%1\" is none of %2.")
                .arg(settings.protocolText, GeocodingProtocol::names().join(u", "_s)));
    if (settings.geocodingServiceText.isEmpty())
        return errorNotice(
            QCoreApplication::translate("GeocodingRun",
                                        "The %1 protocol has no service of its own: "
                                        "GeocodingService must be set to the base of the service "
                                        "to ask.")
                .arg(settings.protocol->name));
    if (!settings.geocodingService.valid)
        return errorNotice(
            QCoreApplication::translate(
                "GeocodingRun",
                "GeocodingService \"%1\" is not a host, host:port or http(s):// base.")
                .arg(KeyMask::blankUrl(settings.geocodingServiceText)));
    // An empty notice stands for settings that passed all three checks.
    return {};
}

} // namespace GeocodingRun
