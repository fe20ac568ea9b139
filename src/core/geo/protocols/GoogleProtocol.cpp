/*
 * Builds the address path of Google's XML geocoding interface and reads its reply through
 * GeocodingReply::parse, adding what only the headers can tell.
 */
#include "core/geo/protocols/GoogleProtocol.h"

#include "core/geo/AddressEscaping.h"
#include "core/geo/protocols/GeocodingProtocol.h"
#include "core/geo/protocols/ReplyReading.h"

using namespace Qt::Literals::StringLiterals;

namespace GoogleProtocol {

QString addressQuery(const GeocodingAddress &address) {
    // The region follows the city, as it is written on an envelope: "city, region".
    const QString city = address.region.trimmed().isEmpty()
                             ? address.city.toString()
                             : address.city.toString() + u", "_s + address.region.toString();
    return u"/maps/api/geocode/xml?address="_s + AddressEscaping::escapeCell(address.street) +
           u',' + AddressEscaping::escapeCell(address.zip) + u'+' +
           AddressEscaping::escapeCell(city) + u',' + AddressEscaping::escapeCell(address.country) +
           u"&sensor=false"_s;
}

GeocodingReply readReply(int httpStatus, const HttpClient::Headers &headers, QByteArrayView body) {
    GeocodingReply reply = GeocodingReply::parse(body, httpStatus);
    // The Retry-After wait is read only for replies that the parser marks as rate limited.
    if (reply.rateLimited)
        reply.retryAfterSeconds = ReplyReading::retryAfterSeconds(headers);
    // An error page is named by its status.
    if (reply.kind == GeocodingReply::Kind::Unusable && httpStatus < 400)
        reply.contentType = ReplyReading::mediaType(headers);
    return reply;
}

} // namespace GoogleProtocol
