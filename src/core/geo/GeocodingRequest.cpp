/*
 * Builds the request URL for an address, from five address cells or from a ready query, through
 * the protocol the settings name. It also gives a form of that URL for display, passed through
 * KeyMask::blank with the key.
 */
#include "core/geo/GeocodingRequest.h"

#include "core/geo/GeocodingSettings.h"
#include "core/geo/KeyMask.h"
#include "core/geo/protocols/GeocodingProtocol.h"

namespace GeocodingRequest {

QString url(const GeocodingSettings &settings, QStringView street, QStringView zip,
            QStringView city, QStringView country, QStringView region) {
    return url(settings, addressQuery(settings, street, zip, city, country, region));
}

QString url(const GeocodingSettings &settings, QStringView addressQuery) {
    return settings.protocol->url(settings.geocodingService, addressQuery, settings.geocodingKey,
                                  settings.candidatesPerRequest);
}

QString shownUrl(const GeocodingSettings &settings, QStringView addressQuery) {
    // The full URL holds the key; this copy goes through KeyMask::blank with the settings' key
    // before it is shown.
    return KeyMask::blank(url(settings, addressQuery), settings.geocodingKey);
}

QString addressQuery(const GeocodingSettings &settings, QStringView street, QStringView zip,
                     QStringView city, QStringView country, QStringView region) {
    // The five cells go to the protocol as one address, in the order street, zip, city, country,
    // region; the protocol builds the query text.
    return settings.protocol->addressQuery({street, zip, city, country, region});
}

} // namespace GeocodingRequest
