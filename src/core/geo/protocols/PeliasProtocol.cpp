/*
 * Builds a structured Pelias search and reads its GeoJSON replies through ReplyReading::readJson,
 * using this service's readers for errors and answers. readAnswer refuses whenever errors are
 * listed. Otherwise it takes the location from the first feature and lists the features that have
 * coordinates as candidates. locationType and the "match_type" check classify that first feature.
 */
#include "core/geo/protocols/PeliasProtocol.h"

#include "core/geo/protocols/GeocodingProtocol.h"
#include "core/geo/protocols/ReplyReading.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

using namespace Qt::Literals::StringLiterals;

namespace {

// The match type is checked before the layer, so an interpolated address reads RANGE_INTERPOLATED
// rather than ROOFTOP. A missing layer gives an empty type, and any other non-empty layer, such as
// "locality", gives APPROXIMATE.
QString locationType(const QJsonObject &properties) {
    const QString layer = properties.value(u"layer").toString();
    if (properties.value(u"match_type").toString() == u"interpolated")
        return u"RANGE_INTERPOLATED"_s;
    if (layer == u"address" || layer == u"venue")
        return u"ROOFTOP"_s;
    if (layer == u"street")
        return u"GEOMETRIC_CENTER"_s;
    return layer.isEmpty() ? QString() : u"APPROXIMATE"_s;
}

// The errors the service lists for the query, joined.
QString errorMessage(const QJsonDocument &document) {
    // A missing "geocoding" or "errors" member yields an empty message. A list is joined with ";
    // ".
    return ReplyReading::messageText(
        document.object().value(u"geocoding").toObject().value(u"errors"));
}

// GeoJSON's coordinates are numbers; anything else gives none.
QString number(const QJsonValue &value) {
    // Unlike Nominatim's "lat" and "lon", a coordinate given as a string is not accepted here and
    // yields empty text.
    return value.isDouble() ? ReplyReading::coordinateText(value) : QString();
}

AnswerCandidate candidateOf(const QJsonObject &feature) {
    const QJsonArray coordinates =
        feature.value(u"geometry").toObject().value(u"coordinates").toArray();
    const QJsonObject properties = feature.value(u"properties").toObject();
    // GeoJSON puts longitude first, so index 1 is the latitude. A short or missing array gives
    // undefined values and therefore empty coordinates.
    return {properties.value(u"label").toString(), properties.value(u"layer").toString(),
            number(coordinates.at(1)), number(coordinates.at(0))};
}

// A GeoJSON feature collection; errors listed for the query are the service's failure to answer,
// whatever else it holds.
std::optional<GeocodingReply> readAnswer(const QJsonDocument &document, const QString &message) {
    // Checked before the features, so a collection that lists errors and also holds features is
    // still a refusal.
    if (!message.isEmpty())
        return ReplyReading::refused(message);
    const QJsonValue features = document.object().value(u"features");
    // Without a "features" array, the reply falls through to readJson's generic not-this-service
    // message.
    if (!features.isArray())
        return std::nullopt;
    if (features.toArray().isEmpty())
        return ReplyReading::nothingFound();
    const QJsonObject feature = features.toArray().first().toObject();
    const AnswerCandidate first = candidateOf(feature);
    GeocodingReply reply = ReplyReading::location(first.latitude, first.longitude);
    const QJsonObject properties = feature.value(u"properties").toObject();
    reply.formattedAddress = first.label;
    reply.locationType = locationType(properties);
    // Only "fallback" counts as a partial match; an interpolated match is not partial.
    reply.partialMatch = properties.value(u"match_type").toString() == u"fallback";
    reply.candidates = ReplyReading::candidates(features.toArray(), candidateOf);
    return reply;
}

} // namespace

namespace PeliasProtocol {

QString addressQuery(const GeocodingAddress &address) {
    // Blank cells are left out. The tail size=1 is the value that GeocodingProtocol::url widens
    // when more results are wanted.
    return ReplyReading::query(u"/v1/search/structured",
                               {{u"address", address.street},
                                {u"postalcode", address.zip},
                                {u"locality", address.city},
                                {u"region", address.region},
                                {u"country", address.country}},
                               u"size=1");
}

GeocodingReply readReply(int httpStatus, const HttpClient::Headers &headers, QByteArrayView body) {
    return ReplyReading::readJson({u"pelias", errorMessage, readAnswer}, httpStatus, headers, body);
}

} // namespace PeliasProtocol
