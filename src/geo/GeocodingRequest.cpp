/*
 * Builds the geocoding request URL for one address by handing the address cells, service base and
 * key to the protocol object in the settings, which alone decides the query's form and how base
 * and key join it.
 */
#include "geo/GeocodingRequest.h"

#include "geo/GeocodingSettings.h"
#include "geo/protocols/GeocodingProtocol.h"

namespace GeocodingRequest {

QString url(const GeocodingSettings &settings, QStringView street, QStringView zip,
            QStringView city, QStringView country) {
    // Builds the address query first and hands it to the two-argument form, so both overloads end
    // in the same protocol call.
    return url(settings, addressQuery(settings, street, zip, city, country));
}

QString url(const GeocodingSettings &settings, QStringView addressQuery) {
    return settings.protocol->url(settings.geocodingService, addressQuery, settings.geocodingKey);
}

QString addressQuery(const GeocodingSettings &settings, QStringView street, QStringView zip,
                     QStringView city, QStringView country) {
    return settings.protocol->addressQuery({street, zip, city, country});
}

} // namespace GeocodingRequest
