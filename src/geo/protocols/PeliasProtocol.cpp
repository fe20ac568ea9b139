/*
 * Speaks the Pelias structured-search protocol: it builds the request's path and query from the
 * address cells and reads the JSON reply into a GeocodingReply. Only the first feature is read,
 * and its layer and match type are mapped onto the location types the rest of the program uses.
 */
#include "geo/protocols/PeliasProtocol.h"

#include "geo/protocols/GeocodingProtocol.h"
#include "geo/protocols/ReplyReading.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

using namespace Qt::Literals::StringLiterals;

namespace {

QString locationType(const QJsonObject &properties) {
    const QString layer = properties.value(u"layer").toString();
    // The match type outranks the layer. Address and venue map to ROOFTOP, street to
    // GEOMETRIC_CENTER, and any other named layer to APPROXIMATE; with no layer the type stays
    // empty.
    if (properties.value(u"match_type").toString() == u"interpolated")
        return u"RANGE_INTERPOLATED"_s;
    if (layer == u"address" || layer == u"venue")
        return u"ROOFTOP"_s;
    if (layer == u"street")
        return u"GEOMETRIC_CENTER"_s;
    return layer.isEmpty() ? QString() : u"APPROXIMATE"_s;
}

} // namespace

namespace PeliasProtocol {

QString addressQuery(const GeocodingAddress &address) {
    // "size=1" asks for a single result, the only one readReply reads.
    return ReplyReading::query(u"/v1/search/structured",
                               {{u"address", address.street},
                                {u"postalcode", address.zip},
                                {u"locality", address.city},
                                {u"country", address.country}},
                               u"size=1");
}

GeocodingReply readReply(int httpStatus, const HttpClient::Headers &headers, QByteArrayView body) {
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(body.toByteArray(), &parseError);
    const QJsonObject collection = document.object();
    const QString message =
        ReplyReading::messageText(collection.value(u"geocoding").toObject().value(u"errors"));
    // Refusal is decided before the parse error is looked at, so a refusing status or header
    // counts even when the body is not JSON. The message comes from geocoding.errors.
    if (auto refusal = ReplyReading::refusalByStatus(httpStatus, headers, message))
        return *refusal;
    if (parseError.error != QJsonParseError::NoError)
        return ReplyReading::notAnAnswer(httpStatus, u"pelias");
    // Valid JSON with errors and no refusal counts as nothing found, and the errors travel with
    // it.
    if (!message.isEmpty())
        return ReplyReading::notFound(message);
    const QJsonValue features = collection.value(u"features");
    if (!features.isArray())
        return ReplyReading::notAnAnswer(httpStatus, u"pelias");
    // An empty features array is a real answer with nothing found, not a page that is no answer.
    if (features.toArray().isEmpty())
        return ReplyReading::notFound();
    const QJsonObject feature = features.toArray().first().toObject();
    const QJsonArray coordinates =
        feature.value(u"geometry").toObject().value(u"coordinates").toArray();
    // GeoJSON lists coordinates as longitude, then latitude, so element 1 is the latitude.
    GeocodingReply reply = ReplyReading::location(ReplyReading::coordinateText(coordinates.at(1)),
                                                  ReplyReading::coordinateText(coordinates.at(0)));
    const QJsonObject properties = feature.value(u"properties").toObject();
    reply.formattedAddress = properties.value(u"label").toString();
    reply.locationType = locationType(properties);
    // A "fallback" match counts as matching only part of the address.
    reply.partialMatch = properties.value(u"match_type").toString() == u"fallback";
    return reply;
}

} // namespace PeliasProtocol
