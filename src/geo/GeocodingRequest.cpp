#include "geo/GeocodingRequest.h"

#include "geo/AddressEscaping.h"
#include "geo/GeocodingSettings.h"

#include <QUrl>

using namespace Qt::Literals::StringLiterals;

namespace GeocodingRequest {

QString pathAndQuery(QStringView street, QStringView zip, QStringView city, QStringView country,
                     QStringView key) {
    QString query = u"/maps/api/geocode/xml?address="_s + AddressEscaping::escapeCell(street) +
                    u',' + AddressEscaping::escapeCell(zip) + u'+' +
                    AddressEscaping::escapeCell(city) + u',' +
                    AddressEscaping::escapeCell(country) + u"&sensor=false"_s;
    if (!key.isEmpty())
        query += u"&key="_s + QString::fromLatin1(QUrl::toPercentEncoding(key.toString()));
    return query;
}

QString url(const GeocodingSettings &settings, QStringView street, QStringView zip,
            QStringView city, QStringView country) {
    return settings.geocodingService.requestBase() +
           pathAndQuery(street, zip, city, country, settings.geocodingKey);
}

} // namespace GeocodingRequest
