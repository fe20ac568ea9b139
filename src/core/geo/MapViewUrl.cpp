/*
 * Builds the browser address of one row's map page on the configured service. The address is the
 * service's browser base, a fixed prefix, a query taken from the address cells or the coordinates,
 * and a fixed suffix. The two completeness checks decide which of the two forms a row can use.
 */
#include "core/geo/MapViewUrl.h"

#include "core/geo/AddressEscaping.h"
#include "core/geo/GeocodingSettings.h"

using namespace Qt::Literals::StringLiterals;

namespace MapViewUrl {
namespace {

constexpr QStringView PagePrefix = u"/maps?f=q&source=s_q&hl=en&geocode=";
constexpr QStringView PageSuffix = u"&ie=UTF8&z=16&iwloc=A";

// A coordinate cell counts as missing when it is empty or holds one of the two markers, in any
// letter case.
bool isNoCoordinate(QStringView cell) {
    return cell.isEmpty() || cell.compare(u"error", Qt::CaseInsensitive) == 0 ||
           cell.compare(u"data", Qt::CaseInsensitive) == 0;
}

} // namespace

// A cell counts as empty when its escaped form is empty. So a cell whose escaping leaves nothing
// does not make the address complete.
bool addressComplete(QStringView street, QStringView zip, QStringView city) {
    return !(AddressEscaping::escapeCell(street).isEmpty() &&
             AddressEscaping::escapeCell(zip).isEmpty() &&
             AddressEscaping::escapeCell(city).isEmpty());
}

bool geodataComplete(QStringView latitude, QStringView longitude) {
    return !isNoCoordinate(latitude) && !isNoCoordinate(longitude);
}

QString byAddress(const ServiceBase &mapService, QStringView street, QStringView zip,
                  QStringView city, QStringView country) {
    QString url = mapService.browserBase();
    url += PagePrefix;
    // The four escaped cells are joined by '+' in a fixed order, and an empty cell still leaves
    // its separator. With only an escaped city X, the query reads "&q=++X+".
    url += u"&q="_s + AddressEscaping::escapeCell(street) + u'+' +
           AddressEscaping::escapeCell(zip) + u'+' + AddressEscaping::escapeCell(city) + u'+' +
           AddressEscaping::escapeCell(country);
    url += PageSuffix;
    return url;
}

QString byCoordinates(const ServiceBase &mapService, QStringView latitude, QStringView longitude) {
    QString url = mapService.browserBase();
    url += PagePrefix;
    // The two escaped coordinates follow "&ll=", separated by a comma, as in "&ll=lat,lon".
    url += u"&ll="_s;
    url += AddressEscaping::escapeCoordinate(latitude);
    url += u',';
    url += AddressEscaping::escapeCoordinate(longitude);
    url += PageSuffix;
    return url;
}

} // namespace MapViewUrl
