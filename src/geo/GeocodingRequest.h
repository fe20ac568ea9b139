#pragma once

#include <QString>
#include <QStringView>

struct GeocodingSettings;

// The geocoding request for one address: a GET of the service's XML interface.
namespace GeocodingRequest {

// The protocol these requests speak, as the answer store names it.
inline constexpr QStringView Protocol = u"google";

// "/maps/api/geocode/xml?address=" street "," zip "+" city "," country "&sensor=false", each cell
// escaped: the request's path and query as sent, without the key.
QString addressQuery(QStringView street, QStringView zip, QStringView city, QStringView country);

// What follows the address query when a key is set: "&key=" and the key; empty without a key.
QString keyParameter(QStringView key);

// The address query with "&key=" and the key after it when a key is set.
QString pathAndQuery(QStringView street, QStringView zip, QStringView city, QStringView country,
                     QStringView key);

// The whole URL for the HTTP client: the configured base, then the path and query.
QString url(const GeocodingSettings &settings, QStringView street, QStringView zip,
            QStringView city, QStringView country);
// The same from an address query already built.
QString url(const GeocodingSettings &settings, QStringView addressQuery);

} // namespace GeocodingRequest
