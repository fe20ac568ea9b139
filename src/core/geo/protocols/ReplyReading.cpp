/*
 * Shared helpers for the protocols: reading Retry-After and the media type, building queries,
 * turning JSON values into coordinate and message text, filling candidate lists, and making
 * location, refusal and nothing-found replies. readJson is the common path for JSON services. It
 * decides refusals from the status and the protocol's error message before any answer is read, and
 * it hands a body to the protocol's answer reader only for statuses below 400 that parse as JSON.
 */
#include "core/geo/protocols/ReplyReading.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QLocale>
#include <QStringList>
#include <QUrl>

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr int TooManyRequests = 429;
constexpr int ServiceUnavailable = 503;
constexpr int Unauthorized = 401;
constexpr int Forbidden = 403;
constexpr int FirstErrorStatus = 400;

} // namespace

namespace ReplyReading {

int retryAfterSeconds(const HttpClient::Headers &headers) {
    // The first Retry-After header, matched without regard to case, decides; later ones are
    // ignored.
    for (const auto &[name, value] : headers) {
        if (name.compare("Retry-After", Qt::CaseInsensitive) != 0)
            continue;
        const QByteArray digits = value.trimmed();
        // Only plain digits count, so the HTTP-date form, a sign or a fraction gives NoRetryAfter.
        if (digits.isEmpty() ||
            !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
            return GeocodingReply::NoRetryAfter;
        // Too many digits for a number overflow it: they ask for longer than any wait anyway.
        bool ok = false;
        const qulonglong seconds = digits.toULongLong(&ok);
        // For example, "120" gives 120, capped at LongestRetryAfterSeconds. A 30-digit value fails
        // to convert and so gives the longest wait.
        return ok ? int(qMin<qulonglong>(seconds, LongestRetryAfterSeconds))
                  : LongestRetryAfterSeconds;
    }
    return GeocodingReply::NoRetryAfter;
}

QString query(QStringView path, std::initializer_list<Parameter> parameters, QStringView tail) {
    QString out = path.toString();
    out += u'?';
    for (const auto &[name, cell] : parameters) {
        // Values are trimmed and blank ones are left out. Each kept parameter ends with '&', so
        // the tail follows directly. For example, street "Main St 1" with a blank zip gives
        // "/search?street=Main%20St%201&format=jsonv2&limit=1".
        const QStringView value = cell.trimmed();
        if (value.isEmpty())
            continue;
        out += name;
        out += u'=';
        out += QString::fromLatin1(QUrl::toPercentEncoding(value.toString()));
        out += u'&';
    }
    out += tail;
    return out;
}

QString mediaType(const HttpClient::Headers &headers) {
    for (const auto &[name, value] : headers) {
        if (name.compare("Content-Type", Qt::CaseInsensitive) == 0) {
            // Parameters after ';' are dropped and the rest lowered, so "Text/HTML; charset=utf-8"
            // gives "text/html".
            const qsizetype parameters = value.indexOf(';');
            return QString::fromLatin1((parameters < 0 ? value : value.first(parameters)).trimmed())
                .toLower();
        }
    }
    return QCoreApplication::translate("GeocodingReply", "no content type");
}

GeocodingReply readJson(const JsonProtocol &protocol, int httpStatus,
                        const HttpClient::Headers &headers, QByteArrayView body) {
    QJsonParseError parseError;
    // The body is parsed whatever the status, so an error body can supply the message below. A
    // body that fails to parse gives a null document, and the protocol readers then find no
    // message.
    const QJsonDocument document = QJsonDocument::fromJson(body.toByteArray(), &parseError);
    const QString message = protocol.errorMessage(document);
    const bool rateLimited = httpStatus == TooManyRequests || httpStatus == ServiceUnavailable;
    const bool errorStatus = httpStatus >= FirstErrorStatus;
    GeocodingReply reply;
    // 429 and 503 always refuse, as do 401 and 403. Any other status from 400 up refuses only with
    // a message. For example, 404 with {"error":"x"} is a refusal, while 500 with no message is
    // unusable with just its status.
    if (rateLimited || httpStatus == Unauthorized || httpStatus == Forbidden ||
        (errorStatus && !message.isEmpty())) {
        reply.kind = GeocodingReply::Kind::Refusal;
        reply.httpStatus = httpStatus;
        reply.status = u"HTTP %1"_s.arg(httpStatus);
        reply.errorMessage = message;
        reply.rateLimited = rateLimited;
        if (rateLimited)
            reply.retryAfterSeconds = retryAfterSeconds(headers);
        return reply;
    }
    reply.kind = GeocodingReply::Kind::Unusable;
    reply.httpStatus = httpStatus;
    // An error status without a message returns carrying only its kind and status.
    if (errorStatus)
        return reply;
    // Valid JSON goes to the protocol, and a nullopt from it falls through to the generic message.
    // Invalid JSON with a non-blank body reports its media type. A blank body, such as an empty
    // 200, gets the generic message.
    if (parseError.error == QJsonParseError::NoError) {
        if (std::optional<GeocodingReply> answer = protocol.readAnswer(document, message))
            return *answer;
    } else if (!body.trimmed().isEmpty()) {
        reply.contentType = mediaType(headers);
        return reply;
    }
    reply.errorMessage =
        QCoreApplication::translate("GeocodingReply",
                                    "The reply was not the JSON that a %1 service answers.")
            .arg(protocol.name);
    return reply;
}

GeocodingReply location(QString latitude, QString longitude) {
    GeocodingReply reply;
    reply.kind = GeocodingReply::Kind::Location;
    reply.latitude = std::move(latitude);
    reply.longitude = std::move(longitude);
    return reply;
}

GeocodingReply refused(QString message) {
    GeocodingReply reply;
    reply.kind = GeocodingReply::Kind::Refusal;
    // An empty message gets fallback text. The status fields are left as the reply defaults them.
    reply.errorMessage =
        message.isEmpty()
            ? QCoreApplication::translate("GeocodingReply",
                                          "The service answered with an error, without a message.")
            : message;
    return reply;
}

GeocodingReply nothingFound() {
    GeocodingReply reply;
    // Only the flag is set; every other field keeps the reply's default.
    reply.nothingFound = true;
    return reply;
}

QString coordinateText(const QJsonValue &value) {
    if (value.isString())
        return value.toString().trimmed();
    if (!value.isDouble())
        return {};
    // -0.0 compares equal to 0 and so also gives "0". Other values use the shortest fixed text
    // that reads back the same, so 52.52 gives "52.52".
    const double number = value.toDouble();
    // A zero is "0" whatever its sign, as the run's zero rule reads it.
    return number == 0 ? u"0"_s : QString::number(number, 'f', QLocale::FloatingPointShortest);
}

QString messageText(const QJsonValue &value) {
    if (value.isString())
        return value.toString();
    QStringList parts;
    // A value that is neither a string nor an array converts to an empty array and yields "".
    // Non-string entries of an array are skipped.
    for (const QJsonValue &part : value.toArray()) {
        if (part.isString())
            parts.append(part.toString());
    }
    return parts.join(u"; "_s);
}

QList<AnswerCandidate> candidates(const QJsonArray &places,
                                  AnswerCandidate (*candidate)(const QJsonObject &place)) {
    QList<AnswerCandidate> found;
    for (const QJsonValue &place : places) {
        AnswerCandidate read = candidate(place.toObject());
        // A place lacking either coordinate is skipped and does not count toward MostKept. The
        // loop stops once MostKept places are kept.
        if (read.latitude.isEmpty() || read.longitude.isEmpty())
            continue;
        found.append(std::move(read));
        if (found.size() == AnswerCandidate::MostKept)
            break;
    }
    return found;
}

} // namespace ReplyReading
