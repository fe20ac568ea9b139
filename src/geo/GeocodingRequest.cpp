#include "geo/GeocodingRequest.h"

#include "geo/GeocodingSettings.h"
#include "geo/protocols/GeocodingProtocol.h"

namespace GeocodingRequest {

QString url(const GeocodingSettings &settings, QStringView street, QStringView zip,
            QStringView city, QStringView country) {
    return settings.protocol->url(settings.geocodingService, {street, zip, city, country},
                                  settings.geocodingKey);
}

QString addressQuery(const GeocodingSettings &settings, QStringView street, QStringView zip,
                     QStringView city, QStringView country) {
    return settings.protocol->addressQuery({street, zip, city, country});
}

} // namespace GeocodingRequest
