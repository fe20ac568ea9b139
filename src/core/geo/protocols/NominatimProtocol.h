#pragma once

#include "core/geo/GeocodingReply.h"
#include "core/net/HttpClient.h"

#include <QByteArrayView>
#include <QString>
#include <QStringView>

struct GeocodingAddress;

// The search API of OpenStreetMap's geocoder, asked with a structured query for one result.
namespace NominatimProtocol {

inline constexpr QStringView PublicService = u"https://nominatim.openstreetmap.org";
inline constexpr QStringView ResultsParameter = u"limit";

// "/search?street=…&postalcode=…&city=…&country=…&format=jsonv2&limit=1", only with the cells
// that are not blank.
QString addressQuery(const GeocodingAddress &address);

// The first place of the result list: its "lat" and "lon", its "display_name" as the formatted
// address, and its "place_rank" as the nearest location type (a house or an address point is
// ROOFTOP, a street GEOMETRIC_CENTER, anything larger APPROXIMATE); the first five places as the
// candidates, labelled by their "display_name" and typed by their "type" (or "addresstype"). An
// empty list is no location; the service's error object, whatever the HTTP status, is its failure
// to answer.
GeocodingReply readReply(int httpStatus, const HttpClient::Headers &headers, QByteArrayView body);

} // namespace NominatimProtocol
