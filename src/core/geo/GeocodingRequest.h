#pragma once

#include <QString>
#include <QStringView>

struct GeocodingSettings;

// The geocoding request for one address, in the protocol the settings name (which must be one
// that exists).
namespace GeocodingRequest {

// The whole URL for the HTTP client: the configured base, then the protocol's path and query
// (asking for as many places as the settings want), with the key when one is set.
QString url(const GeocodingSettings &settings, QStringView street, QStringView zip,
            QStringView city, QStringView country, QStringView region = {});
// The same from an address query already built.
QString url(const GeocodingSettings &settings, QStringView addressQuery);

// The URL as the user may see it: the key blanked.
QString shownUrl(const GeocodingSettings &settings, QStringView addressQuery);

// What identifies the address in that request: its path and query under the base, as for one
// place and without the key.
QString addressQuery(const GeocodingSettings &settings, QStringView street, QStringView zip,
                     QStringView city, QStringView country, QStringView region = {});

} // namespace GeocodingRequest
