#pragma once

#include "core/geo/GeocodingReply.h"
#include "core/net/HttpClient.h"

#include <QByteArrayView>
#include <QString>
#include <QStringView>

struct GeocodingAddress;

// The structured search of the Elasticsearch-based geocoder, asked for one result. It has no
// public default: such a service is run by its users or by a provider that gives them its base.
namespace PeliasProtocol {

inline constexpr QStringView ResultsParameter = u"size";

// "/v1/search/structured?address=…&postalcode=…&locality=…&country=…&size=1", only with the
// cells that are not blank.
QString addressQuery(const GeocodingAddress &address);

// The first feature of the GeoJSON collection: its coordinates (longitude first), its "label" as
// the formatted address, its "match_type" "fallback" as a partial match, and as the nearest
// location type: RANGE_INTERPOLATED for an interpolated match, ROOFTOP for an address or a venue,
// GEOMETRIC_CENTER for a street, APPROXIMATE for any larger layer. The first five features are the
// candidates, by their "label" and "layer". No feature is no location; the
// service's list of errors, whatever the HTTP status, is its failure to answer.
GeocodingReply readReply(int httpStatus, const HttpClient::Headers &headers, QByteArrayView body);

} // namespace PeliasProtocol
