/*
 * Builds a structured Nominatim search and hands its JSON replies to ReplyReading::readJson,
 * together with this service's readers for errors and answers. readAnswer turns a top-level array
 * into a location taken from the first place, with the places that have coordinates as candidates.
 * errorMessage accepts both error shapes. Anything readAnswer cannot place falls back to
 * readJson's generic message.
 */
#include "core/geo/protocols/NominatimProtocol.h"

#include "core/geo/protocols/GeocodingProtocol.h"
#include "core/geo/protocols/ReplyReading.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

using namespace Qt::Literals::StringLiterals;

namespace {

// Place ranks: 30 for houses, buildings and address points, 26 and 27 for streets.
constexpr int AddressRank = 30;
// Ranks 26 to 29 all read GEOMETRIC_CENTER, because only 30 and above is ROOFTOP. For example, 28
// gives GEOMETRIC_CENTER and 25 gives APPROXIMATE.
constexpr int StreetRank = 26;

QString locationType(const QJsonValue &placeRank) {
    // A missing or non-numeric rank gives an empty type, not APPROXIMATE.
    if (!placeRank.isDouble())
        return {};
    const double rank = placeRank.toDouble();
    if (rank >= AddressRank)
        return u"ROOFTOP"_s;
    return rank >= StreetRank ? u"GEOMETRIC_CENTER"_s : u"APPROXIMATE"_s;
}

// {"error": "text"} or {"error": {"code": …, "message": "text"}}; empty when there is none.
QString errorMessage(const QJsonDocument &document) {
    const QJsonValue error = document.object().value(u"error");
    // A missing "error" is an undefined value, which messageText turns into an empty string, so a
    // normal reply has no message.
    return error.isObject() ? ReplyReading::messageText(error.toObject().value(u"message"))
                            : ReplyReading::messageText(error);
}

AnswerCandidate candidateOf(const QJsonObject &place) {
    // "addresstype" is used only when "type" is absent or empty.
    const QString type = place.value(u"type").toString();
    return {place.value(u"display_name").toString(),
            type.isEmpty() ? place.value(u"addresstype").toString() : type,
            ReplyReading::coordinateText(place.value(u"lat")),
            ReplyReading::coordinateText(place.value(u"lon"))};
}

// A result list, or the service's error object.
std::optional<GeocodingReply> readAnswer(const QJsonDocument &document, const QString &message) {
    if (document.isArray()) {
        const QJsonArray places = document.array();
        if (places.isEmpty())
            return ReplyReading::nothingFound();
        const QJsonObject place = places.first().toObject();
        const AnswerCandidate first = candidateOf(place);
        GeocodingReply reply = ReplyReading::location(first.latitude, first.longitude);
        reply.formattedAddress = first.label;
        reply.locationType = locationType(place.value(u"place_rank"));
        // The location comes from the first place alone, while the candidates come from the whole
        // list, filtered and capped by ReplyReading::candidates.
        reply.candidates = ReplyReading::candidates(places, candidateOf);
        return reply;
    }
    // An object carrying "error" is a refusal even with status 200. Any other JSON object returns
    // nullopt, and readJson then reports that the reply was not this service's JSON.
    if (document.object().contains(u"error"))
        return ReplyReading::refused(message);
    return std::nullopt;
}

} // namespace

namespace NominatimProtocol {

QString addressQuery(const GeocodingAddress &address) {
    // query leaves out blank cells. The fixed tail ends in limit=1, which GeocodingProtocol::url
    // can widen to more results.
    return ReplyReading::query(u"/search",
                               {{u"street", address.street},
                                {u"postalcode", address.zip},
                                {u"city", address.city},
                                {u"state", address.region},
                                {u"country", address.country}},
                               u"format=jsonv2&limit=1");
}

GeocodingReply readReply(int httpStatus, const HttpClient::Headers &headers, QByteArrayView body) {
    return ReplyReading::readJson({u"nominatim", errorMessage, readAnswer}, httpStatus, headers,
                                  body);
}

} // namespace NominatimProtocol
