#include "geo/GeocodingRequest.h"

#include "geo/AddressEscaping.h"
#include "geo/GeocodingSettings.h"

#include <QUrl>

using namespace Qt::Literals::StringLiterals;

namespace GeocodingRequest {

QString addressQuery(QStringView street, QStringView zip, QStringView city, QStringView country) {
    return u"/maps/api/geocode/xml?address="_s + AddressEscaping::escapeCell(street) + u',' +
           AddressEscaping::escapeCell(zip) + u'+' + AddressEscaping::escapeCell(city) + u',' +
           AddressEscaping::escapeCell(country) + u"&sensor=false"_s;
}

QString keyParameter(QStringView key) {
    if (key.isEmpty())
        return {};
    return u"&key="_s + QString::fromLatin1(QUrl::toPercentEncoding(key.toString()));
}

QString pathAndQuery(QStringView street, QStringView zip, QStringView city, QStringView country,
                     QStringView key) {
    return addressQuery(street, zip, city, country) + keyParameter(key);
}

QString url(const GeocodingSettings &settings, QStringView street, QStringView zip,
            QStringView city, QStringView country) {
    return url(settings, addressQuery(street, zip, city, country));
}

QString url(const GeocodingSettings &settings, QStringView addressQuery) {
    QString url = settings.geocodingService.requestBase();
    url += addressQuery;
    url += keyParameter(settings.geocodingKey);
    return url;
}

} // namespace GeocodingRequest
