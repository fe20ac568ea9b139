// The URL builders over any cells: a cell can never change where a request or a map page goes,
// nor which parameters it carries. The input is UTF-8 text, one field per line: a service base,
// the key, street, zip, city, country, latitude and longitude.

#include "core/geo/GeocodingRequest.h"
#include "core/geo/GeocodingSettings.h"
#include "core/geo/MapViewUrl.h"
#include "core/geo/protocols/GeocodingProtocol.h"
#include "core/geo/protocols/GoogleProtocol.h"
#include "FuzzRequire.h"

#include <QStringList>
#include <QUrl>
#include <QUrlQuery>

#include <cstddef>
#include <cstdint>

using namespace Qt::Literals::StringLiterals;

namespace {

enum Field { Base, Key, Street, Zip, City, Country, Latitude, Longitude, FieldCount };

// The request URL as the HTTP client parses it, the map page as the browser hand-off does.
QUrl asRequested(const QString &url) {
    return QUrl::fromEncoded(url.toUtf8(), QUrl::TolerantMode);
}

QStringList queryKeys(const QUrl &url) {
    QStringList keys;
    for (const auto &item : QUrlQuery(url).queryItems())
        keys.append(item.first);
    return keys;
}

void requireFixed(const QUrl &url, const QString &host, const QString &path,
                  const QStringList &keys) {
    FUZZ_REQUIRE(url.isValid());
    FUZZ_REQUIRE(url.host() == host);
    FUZZ_REQUIRE(url.path() == path);
    FUZZ_REQUIRE(!url.hasFragment());
    FUZZ_REQUIRE(queryKeys(url) == keys);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    QStringList fields = QString::fromUtf8(QByteArrayView(data, qsizetype(size))).split(u'\n');
    while (fields.size() < FieldCount)
        fields.append(QString());

    const GeocodingSettings settings = GeocodingSettings::fromValues(
        u"https://geo.example/base"_s, fields[Key], u"maps.example"_s, {});
    const QUrl request = asRequested(GeocodingRequest::url(settings, fields[Street], fields[Zip],
                                                           fields[City], fields[Country]));
    QStringList requestKeys{u"address"_s, u"sensor"_s};
    if (!settings.geocodingKey.isEmpty())
        requestKeys.append(u"key"_s);
    requireFixed(request, u"geo.example"_s, u"/base/maps/api/geocode/xml"_s, requestKeys);
    // Compared as the bytes a server decodes: Qt's own decoding keeps noncharacters escaped.
    if (!settings.geocodingKey.isEmpty())
        FUZZ_REQUIRE(
            QByteArray::fromPercentEncoding(
                QUrlQuery(request).queryItemValue(u"key"_s, QUrl::FullyEncoded).toUtf8()) ==
            settings.geocodingKey.toUtf8());

    const QStringList pageKeys{u"f"_s, u"source"_s, u"hl"_s, u"geocode"_s,
                               u"q"_s, u"ie"_s,     u"z"_s,  u"iwloc"_s};
    requireFixed(QUrl(MapViewUrl::byAddress(settings.mapService, fields[Street], fields[Zip],
                                            fields[City], fields[Country])),
                 u"maps.example"_s, u"/maps"_s, pageKeys);
    QStringList coordinateKeys = pageKeys;
    coordinateKeys[4] = u"ll"_s;
    requireFixed(
        QUrl(MapViewUrl::byCoordinates(settings.mapService, fields[Latitude], fields[Longitude])),
        u"maps.example"_s, u"/maps"_s, coordinateKeys);

    // A base that is taken must give requests and pages that the parsers take too.
    const ServiceBase base = ServiceBase::parse(fields[Base]);
    if (base.valid) {
        const QUrl baseRequest = asRequested(base.browserBase() + GoogleProtocol::addressQuery({}));
        FUZZ_REQUIRE(baseRequest.isValid() && !baseRequest.host().isEmpty());
        FUZZ_REQUIRE(baseRequest.path().endsWith(u"/maps/api/geocode/xml"_s));
        const QUrl page(MapViewUrl::byCoordinates(base, u"1"_s, u"2"_s));
        FUZZ_REQUIRE(page.isValid() && !page.host().isEmpty());
    }
    return 0;
}
