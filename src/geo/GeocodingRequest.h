#pragma once

#include <QString>
#include <QStringView>

struct GeocodingSettings;

// The geocoding request for one address: a GET of the service's XML interface.
namespace GeocodingRequest {

// "/maps/api/geocode/xml?address=" street "," zip "+" city "," country "&sensor=false", each cell
// escaped; with "&key=" and the key after it when a key is set.
QString pathAndQuery(QStringView street, QStringView zip, QStringView city, QStringView country,
                     QStringView key);

// The whole URL for the HTTP client: the configured base, then the path and query.
QString url(const GeocodingSettings &settings, QStringView street, QStringView zip,
            QStringView city, QStringView country);

} // namespace GeocodingRequest
