#pragma once

#include "core/geo/GeocodingReply.h"
#include "core/net/HttpClient.h"

#include <QByteArrayView>
#include <QString>
#include <QStringView>

struct GeocodingAddress;

// The XML interface of the Google Geocoding API, as plotfinch has always spoken it.
namespace GoogleProtocol {

inline constexpr QStringView PublicService = u"https://maps.googleapis.com";

// "/maps/api/geocode/xml?address=" street "," zip "+" city "," country "&sensor=false", each cell
// escaped.
QString addressQuery(const GeocodingAddress &address);

// GeocodingReply::parse, with the wait a rate refusal asks for and the media type of a page that
// is no reply.
GeocodingReply readReply(int httpStatus, const HttpClient::Headers &headers, QByteArrayView body);

} // namespace GoogleProtocol
