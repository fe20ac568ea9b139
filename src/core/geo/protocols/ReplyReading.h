#pragma once

#include "core/geo/GeocodingReply.h"
#include "core/net/HttpClient.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <QStringView>

#include <initializer_list>
#include <optional>
#include <utility>

// What the protocols share in building requests and reading replies.
namespace ReplyReading {

// A Retry-After longer than this is taken as this: no back-off waits longer.
inline constexpr int LongestRetryAfterSeconds = 24 * 60 * 60;

// The seconds a Retry-After header asks to wait; NoRetryAfter when there is none or it gives a
// date rather than seconds.
int retryAfterSeconds(const HttpClient::Headers &headers);

using Parameter = std::pair<QStringView, QStringView>; // name, cell
// `path` "?" the parameters whose cell is not blank, as name "=" value joined by "&", then `tail`
// (fixed parameters, already encoded). Each value is trimmed and percent-encoded as UTF-8, so no
// cell can add a parameter, end the query or reach the path.
QString query(QStringView path, std::initializer_list<Parameter> parameters, QStringView tail);

// How a protocol that answers in JSON reads its document.
struct JsonProtocol {
    QStringView name;
    // The service's own error message in the document; empty when it holds none.
    QString (*errorMessage)(const QJsonDocument &document);
    // The answer in the document, given its error message; none when the document is in no form
    // of the protocol.
    std::optional<GeocodingReply> (*readAnswer)(const QJsonDocument &document,
                                                const QString &errorMessage);
};

// The media type a reply gives for itself in Content-Type, in lower case and without its
// parameters; "no content type" when it gives none.
QString mediaType(const HttpClient::Headers &headers);

// A JSON protocol's reply. The HTTP status alone tells a refusal, whatever the body: 429 and 503
// ask to slow down (for the wait in Retry-After), 401 and 403 refuse the key or the client; any
// other error status with the service's message in the body is a failure it names. Each comes
// with the service's message when the body holds one. An error status without a message is no
// answer, named by its status; a reply below 400 is read by the protocol, and one that is no
// JSON is no answer, named by its media type, one in no form of the protocol by what was
// expected.
GeocodingReply readJson(const JsonProtocol &protocol, int httpStatus,
                        const HttpClient::Headers &headers, QByteArrayView body);

GeocodingReply location(QString latitude, QString longitude);
// The service's word that it failed to answer, in a reply of the form of an answer: a refusal
// with its message.
GeocodingReply refused(QString message);
// No location, as the service's answer that it knows no such place (an empty result list).
GeocodingReply nothingFound();

// A coordinate as the cells hold it: a JSON string as it stands (without white space around
// it), a number in the shortest form that reads back as the same number; empty for anything
// else.
QString coordinateText(const QJsonValue &value);

// A message as a JSON reply gives it: a string, or an array of strings joined by "; ".
QString messageText(const QJsonValue &value);

// The places of a result list as `candidate` reads each object, in order, those without both
// coordinates left out, at most AnswerCandidate::MostKept.
QList<AnswerCandidate> candidates(const QJsonArray &places,
                                  AnswerCandidate (*candidate)(const QJsonObject &place));

} // namespace ReplyReading
