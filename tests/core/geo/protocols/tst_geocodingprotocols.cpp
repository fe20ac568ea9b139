#include "core/geo/GeocodingEngine.h"
#include "core/geo/GeocodingRequest.h"
#include "core/geo/GeocodingRun.h"
#include "core/geo/GeocodingSettings.h"
#include "core/geo/protocols/GeocodingProtocol.h"
#include "core/geo/PublicOpenStreetMap.h"
#include "core/store/AnswerKey.h"
#include "support/GeocoderReplies.h"

#include <QTest>

using namespace Qt::Literals::StringLiterals;
using namespace GeocoderReplies;

namespace {

const QStringList WorkedAddress{u"Hauptstraße 5"_s, u"12345"_s, u"München"_s, u"Deutschland"_s};

// A reply in one line, with only what it holds.
QString describe(const GeocodingReply &reply) {
    QString out;
    switch (reply.kind) {
    case GeocodingReply::Kind::Location:
        out = reply.hasCoordinates() ? u"location %1 %2"_s.arg(reply.latitude, reply.longitude)
                                     : u"place without coordinates"_s;
        break;
    case GeocodingReply::Kind::NoLocation:
        out = u"no location"_s;
        break;
    case GeocodingReply::Kind::Refusal:
        out = (u"refusal "_s + reply.status).trimmed();
        break;
    case GeocodingReply::Kind::Unusable:
        out = u"unusable HTTP %1"_s.arg(reply.httpStatus);
        if (!reply.contentType.isEmpty())
            out += u" ("_s + reply.contentType + u')';
        break;
    }
    if (reply.rateLimited)
        out += u" rate-limited"_s;
    if (reply.retryAfterSeconds != GeocodingReply::NoRetryAfter)
        out += u" retry %1"_s.arg(reply.retryAfterSeconds);
    for (const QString &detail : {reply.errorMessage, reply.formattedAddress, reply.locationType})
        if (!detail.isEmpty())
            out += u" | "_s + detail;
    if (reply.partialMatch)
        out += u" | partial"_s;
    return out;
}

// The Content-Type a real server sends with such a body.
QByteArray contentTypeOf(const QByteArray &body) {
    const QByteArray start = body.trimmed().left(14).toLower();
    if (start.startsWith('{') || start.startsWith('['))
        return "application/json; charset=utf-8";
    if (start.startsWith("<?xml") || start.startsWith("<geocoderesponse"))
        return "application/xml; charset=UTF-8";
    return start.startsWith('<') ? "text/html; charset=iso-8859-1" : "text/plain";
}

GeocodingReply read(const QString &protocol, int status, const QByteArray &retryAfter,
                    const QByteArray &body) {
    HttpClient::Headers headers{{"Content-Type", contentTypeOf(body)}};
    if (!retryAfter.isNull())
        headers.append({"Retry-After", retryAfter});
    return GeocodingProtocol::find(protocol)->readReply(status, headers, body);
}

} // namespace

class TestGeocodingProtocols : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void requestUrls_data();
    void requestUrls();
    void protocolSettings_data();
    void protocolSettings();
    void replies_data();
    void replies();
    void candidateRequests_data();
    void candidateRequests();
    void candidates_data();
    void candidates();
    void failureNotices_data();
    void failureNotices();
    void publicOpenStreetMap_data();
    void publicOpenStreetMap();
};

void TestGeocodingProtocols::requestUrls_data() {
    QTest::addColumn<QString>("protocol");
    QTest::addColumn<QString>("service");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QStringList>("cells"); // street, zip, city, country, and the region
    QTest::addColumn<QString>("url");

    const QString base = u"http://127.0.0.1:8080"_s;
    QTest::newRow("nominatim, worked address")
        << u"nominatim"_s << base << QString() << WorkedAddress
        << base + u"/search?street=Hauptstra%C3%9Fe%205&postalcode=12345&city=M%C3%BCnchen"
                  u"&country=Deutschland&format=jsonv2&limit=1"_s;
    QTest::newRow("pelias, worked address")
        << u"pelias"_s << base << QString() << WorkedAddress
        << base + u"/v1/search/structured?address=Hauptstra%C3%9Fe%205&postalcode=12345"
                  u"&locality=M%C3%BCnchen&country=Deutschland&size=1"_s;
    QTest::newRow("nominatim, the public service by default")
        << u"Nominatim"_s << QString() << QString() << WorkedAddress
        << u"https://nominatim.openstreetmap.org/search?street=Hauptstra%C3%9Fe%205"
           u"&postalcode=12345&city=M%C3%BCnchen&country=Deutschland&format=jsonv2&limit=1"_s;
    QTest::newRow("nominatim, empty and blank cells left out")
        << u"nominatim"_s << base << QString()
        << QStringList{u" Am Markt 3 "_s, {}, u"Bonn"_s, u"  "_s}
        << base + u"/search?street=Am%20Markt%203&city=Bonn&format=jsonv2&limit=1"_s;
    QTest::newRow("pelias, empty zip")
        << u"pelias"_s << base << QString() << QStringList{u"Am Markt 3"_s, {}, u"Bonn"_s, u"DE"_s}
        << base + u"/v1/search/structured?address=Am%20Markt%203"
                  u"&locality=Bonn&country=DE&size=1"_s;
    QTest::newRow("nominatim, nothing to ask")
        << u"nominatim"_s << base << QString() << QStringList{{}, {}, {}, {}}
        << base + u"/search?format=jsonv2&limit=1"_s;
    QTest::newRow("nominatim, & # + % = ? / cannot add or cut a parameter")
        << u"nominatim"_s << base << QString()
        << QStringList{u"Rue A & B #2"_s, u"1+1=2"_s, u"50%?/x"_s, u"limit=9&format=xml"_s}
        << base + u"/search?street=Rue%20A%20%26%20B%20%232&postalcode=1%2B1%3D2"
                  u"&city=50%25%3F%2Fx&country=limit%3D9%26format%3Dxml&format=jsonv2&limit=1"_s;
    QTest::newRow("pelias, & # +")
        << u"pelias"_s << base << QString() << QStringList{u"A & B"_s, u"#1"_s, u"C+D"_s, {}}
        << base + u"/v1/search/structured?address=A%20%26%20B"
                  u"&postalcode=%231&locality=C%2BD&size=1"_s;
    QTest::newRow("pelias, non-ASCII as UTF-8")
        << u"pelias"_s << base << QString()
        << QStringList{u"Łąkowa 1"_s, u"00-950"_s, u"Łódź"_s, u"日本 \U0001F3E0"_s}
        << base + u"/v1/search/structured?address=%C5%81%C4%85kowa%201&postalcode=00-950"
                  u"&locality=%C5%81%C3%B3d%C5%BA&country=%E6%97%A5%E6%9C%AC%20%F0%9F%8F%A0"
                  u"&size=1"_s;
    QTest::newRow("nominatim, key last")
        << u"nominatim"_s << base << u" pk.0123&x=1 "_s << QStringList{{}, {}, u"Bonn"_s, {}}
        << base + u"/search?city=Bonn&format=jsonv2&limit=1&key=pk.0123%26x%3D1"_s;
    QTest::newRow("pelias, api_key last")
        << u"pelias"_s << base << u"ge-0123#4"_s << QStringList{{}, {}, u"Bonn"_s, {}}
        << base + u"/v1/search/structured?locality=Bonn&size=1&api_key=ge-0123%234"_s;
    QTest::newRow("nominatim, the base's own path kept")
        << u"nominatim"_s << u"http://host:8080/nominatim/"_s << QString()
        << QStringList{{}, {}, u"Bonn"_s, {}}
        << u"http://host:8080/nominatim/search?city=Bonn&format=jsonv2&limit=1"_s;
    QTest::newRow("pelias, the base's own path kept")
        << u"pelias"_s << u"https://geo.example/pelias"_s << QString()
        << QStringList{{}, {}, u"Bonn"_s, {}}
        << u"https://geo.example/pelias/v1/search/structured?locality=Bonn&size=1"_s;
    const QStringList withRegion{u"Main St 1"_s, u"10001"_s, u"New York"_s, u"US"_s, u"NY"_s};
    QTest::newRow("nominatim, region as state")
        << u"nominatim"_s << base << QString() << withRegion
        << base + u"/search?street=Main%20St%201&postalcode=10001&city=New%20York&state=NY"
                  u"&country=US&format=jsonv2&limit=1"_s;
    QTest::newRow("pelias, region")
        << u"pelias"_s << base << QString() << withRegion
        << base + u"/v1/search/structured?address=Main%20St%201&postalcode=10001"
                  u"&locality=New%20York&region=NY&country=US&size=1"_s;
    QTest::newRow("google, region after the city")
        << u"google"_s << u"localhost:8080"_s << QString() << withRegion
        << u"localhost:8080/maps/api/geocode/xml?address=Main+St+1,10001+New+York,+NY,US"
           u"&sensor=false"_s;
    QTest::newRow("google by name, as without one")
        << u" GOOGLE "_s << u"localhost:8080"_s << u"k"_s << WorkedAddress
        << u"localhost:8080/maps/api/geocode/xml?address=Hauptstra%C3%9Fe+5,12345+M%C3%BCnchen,"
           u"Deutschland&sensor=false&key=k"_s;
}

void TestGeocodingProtocols::requestUrls() {
    QFETCH(QString, protocol);
    QFETCH(QString, service);
    QFETCH(QString, key);
    QFETCH(QStringList, cells);
    QFETCH(QString, url);
    const GeocodingSettings settings =
        GeocodingSettings::fromValues(service, key, {}, {}, protocol);
    QVERIFY(GeocodingRun::settingsNotice(settings).isEmpty());

    const QString region = cells.value(4);
    QCOMPARE(GeocodingRequest::url(settings, cells[0], cells[1], cells[2], cells[3], region), url);
    // The address's part of it: under the base, the same whatever the key, and without it.
    const QString addressQuery =
        GeocodingRequest::addressQuery(settings, cells[0], cells[1], cells[2], cells[3], region);
    QVERIFY(url.startsWith(settings.geocodingService.requestBase() + addressQuery));
    const GeocodingSettings keyless = GeocodingSettings::fromValues(service, {}, {}, {}, protocol);
    QCOMPARE(GeocodingRequest::url(keyless, cells[0], cells[1], cells[2], cells[3], region),
             keyless.geocodingService.requestBase() + addressQuery);
}

void TestGeocodingProtocols::protocolSettings_data() {
    QTest::addColumn<QString>("protocol");
    QTest::addColumn<QString>("service");
    QTest::addColumn<QString>("notice"); // empty: the run may start
    QTest::addColumn<QString>("base");

    QTest::newRow("none: google") << QString() << QString() << QString()
                                  << u"https://maps.googleapis.com"_s;
    QTest::newRow("nominatim without a service")
        << u"nominatim"_s << QString() << QString() << u"https://nominatim.openstreetmap.org"_s;
    QTest::newRow("nominatim with its own")
        << u"nominatim"_s << u"http://127.0.0.1:8080/nominatim"_s << QString()
        << u"http://127.0.0.1:8080/nominatim"_s;
    QTest::newRow("pelias with a service")
        << u"pelias"_s << u"geo.local:4000"_s << QString() << u"geo.local:4000"_s;
    QTest::newRow("pelias without a service")
        << u"pelias"_s << u" "_s
        << u"A communication error occurred.\nThe pelias protocol has no service of its own: "
           u"GeocodingService must be set to the base of the service to ask."_s
        << QString();
    QTest::newRow("unknown protocol")
        << u"photon"_s << u"geo.local"_s
        << u"A communication error occurred.\nGeocodingProtocol \"photon\" is none of google, "
           u"nominatim, pelias."_s
        << QString();
    QTest::newRow("unusable base")
        << u"nominatim"_s << u"ftp://geo.local"_s
        << u"A communication error occurred.\nGeocodingService \"ftp://geo.local\" is not a host, "
           u"host:port or http(s):// base."_s
        << QString();
    QTest::newRow("credentials in the base, never shown")
        << u"pelias"_s << u"https://me:secret@geo.local/v1?api_key=ge-0123"_s
        << u"A communication error occurred.\nGeocodingService \"https://…@geo.local/v1?…\" is "
           u"not a host, host:port or http(s):// base."_s
        << QString();
}

void TestGeocodingProtocols::protocolSettings() {
    QFETCH(QString, protocol);
    QFETCH(QString, service);
    QFETCH(QString, notice);
    QFETCH(QString, base);
    const GeocodingSettings settings = GeocodingSettings::fromValues(service, {}, {}, {}, protocol);
    QCOMPARE(GeocodingRun::settingsNotice(settings), notice);
    if (notice.isEmpty())
        QCOMPARE(settings.geocodingService.requestBase(), base);
}

void TestGeocodingProtocols::replies_data() {
    QTest::addColumn<QString>("protocol");
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("retryAfter"); // null: no such header
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("reply"); // as describe() gives it

    const QByteArray none;
    const QString notJson = u"unusable HTTP 200 | The reply was not the JSON that a %1 service "
                            u"answers."_s;

    // OpenStreetMap's search
    QTest::newRow("nominatim found")
        << u"nominatim"_s << 200 << none
        << nominatim({nominatimPlace(R"("48.1371079")", R"("11.5753822")")})
        << u"location 48.1371079 11.5753822 | 5, Hauptstraße, München | ROOFTOP"_s;
    QTest::newRow("nominatim several: the first")
        << u"nominatim"_s << 200 << none
        << nominatim({nominatimPlace(R"(" 52.5 ")", R"("13.4")", "26", "Hauptstraße, Berlin"),
                      nominatimPlace(R"("48.1")", R"("11.5")")})
        << u"location 52.5 13.4 | Hauptstraße, Berlin | GEOMETRIC_CENTER"_s;
    QTest::newRow("nominatim a town, numbers for coordinates")
        << u"nominatim"_s << 200 << none
        << nominatim({nominatimPlace("50.7", "-7.0e-1", "16", "Bonn")})
        << u"location 50.7 -0.7 | Bonn | APPROXIMATE"_s;
    QTest::newRow("nominatim zero")
        << u"nominatim"_s << 200 << none << nominatim({nominatimPlace(R"("0")", R"("11.5")")})
        << u"location 0 11.5 | 5, Hauptstraße, München | ROOFTOP"_s;
    QTest::newRow("nominatim empty")
        << u"nominatim"_s << 200 << none << QByteArray("[]") << u"no location"_s;
    QTest::newRow("nominatim a place without coordinates")
        << u"nominatim"_s << 200 << none << QByteArray(R"([{"place_id":1}])")
        << u"place without coordinates"_s;
    QTest::newRow("nominatim 400, its error object")
        << u"nominatim"_s << 400 << none
        << QByteArray(R"({"error":{"code":400,"message":"Parameter 'limit' must be a number."}})")
        << u"refusal HTTP 400 | Parameter 'limit' must be a number."_s;
    QTest::newRow("nominatim 404, its error")
        << u"nominatim"_s << 404 << none << QByteArray(R"({"error":"Unable to geocode"})")
        << u"refusal HTTP 404 | Unable to geocode"_s;
    QTest::newRow("nominatim 200, an error in place of the list")
        << u"nominatim"_s << 200 << none << QByteArray(R"({"error":"Unable to geocode"})")
        << u"refusal | Unable to geocode"_s;
    QTest::newRow("nominatim 200, an error object without a message")
        << u"nominatim"_s << 200 << none << QByteArray(R"({"error":{"code":500}})")
        << u"refusal | The service answered with an error, without a message."_s;
    QTest::newRow("nominatim 404, an empty list is no answer")
        << u"nominatim"_s << 404 << none << QByteArray("[]") << u"unusable HTTP 404"_s;
    QTest::newRow("nominatim malformed JSON")
        << u"nominatim"_s << 200 << none << QByteArray(R"([{"lat":"48.1",)")
        << u"unusable HTTP 200 (application/json)"_s;
    QTest::newRow("nominatim an HTML page")
        << u"nominatim"_s << 200 << none
        << QByteArray("<!DOCTYPE html>\n<html><head><title>Hotel WiFi</title></head><body>"
                      "<form action=\"/login\">Room number</form></body></html>")
        << u"unusable HTTP 200 (text/html)"_s;
    QTest::newRow("nominatim an empty body")
        << u"nominatim"_s << 200 << none << QByteArray() << notJson.arg(u"nominatim"_s);
    QTest::newRow("nominatim other JSON")
        << u"nominatim"_s << 200 << none << QByteArray(R"({"features":[]})")
        << notJson.arg(u"nominatim"_s);
    QTest::newRow("nominatim an error page")
        << u"nominatim"_s << 502 << none << QByteArray("Bad gateway") << u"unusable HTTP 502"_s;
    QTest::newRow("nominatim key refused")
        << u"nominatim"_s << 401 << none << QByteArray(R"({"error":"Invalid key"})")
        << u"refusal HTTP 401 | Invalid key"_s;
    QTest::newRow("nominatim blocked, HTML")
        << u"nominatim"_s << 403 << none << QByteArray("<html>Access blocked</html>")
        << u"refusal HTTP 403"_s;
    QTest::newRow("nominatim 429 with Retry-After")
        << u"nominatim"_s << 429 << QByteArray(" 30 ")
        << QByteArray(R"({"error":"Rate Limited Second"})")
        << u"refusal HTTP 429 rate-limited retry 30 | Rate Limited Second"_s;
    QTest::newRow("nominatim 429, Retry-After a date")
        << u"nominatim"_s << 429 << QByteArray("Wed, 21 Oct 2026 07:28:00 GMT") << QByteArray()
        << u"refusal HTTP 429 rate-limited"_s;
    QTest::newRow("nominatim 503")
        << u"nominatim"_s << 503 << none << QByteArray() << u"refusal HTTP 503 rate-limited"_s;

    // The Elasticsearch-based one: GeoJSON, longitude first
    QTest::newRow("pelias found")
        << u"pelias"_s << 200 << none << pelias({peliasFeature("11.5753822", "48.1371079")})
        << u"location 48.1371079 11.5753822 | Hauptstraße 5, München, Germany | ROOFTOP"_s;
    QTest::newRow("pelias several: the first, a fallback")
        << u"pelias"_s << 200 << none
        << pelias({peliasFeature("13.4", "52.52", "locality", "fallback", "Berlin, Germany"),
                   peliasFeature("11.5", "48.1")})
        << u"location 52.52 13.4 | Berlin, Germany | APPROXIMATE | partial"_s;
    QTest::newRow("pelias interpolated street number")
        << u"pelias"_s << 200 << none
        << pelias({peliasFeature("-0.000001", "51.4778", "address", "interpolated", "Blackheath")})
        << u"location 51.4778 -0.000001 | Blackheath | RANGE_INTERPOLATED"_s;
    QTest::newRow("pelias a street")
        << u"pelias"_s << 200 << none << pelias({peliasFeature("7.1", "50.73", "street")})
        << u"location 50.73 7.1 | Hauptstraße 5, München, Germany | "
           u"GEOMETRIC_CENTER"_s;
    QTest::newRow("pelias zero, whatever its sign")
        << u"pelias"_s << 200 << none << pelias({peliasFeature("-0.0", "0")})
        << u"location 0 0 | Hauptstraße 5, München, Germany | ROOFTOP"_s;
    QTest::newRow("pelias empty") << u"pelias"_s << 200 << none << pelias({}) << u"no location"_s;
    QTest::newRow("pelias 400, its errors")
        << u"pelias"_s << 400 << none
        << QByteArray(R"({"geocoding":{"errors":["postalcode can not be used by itself",)"
                      R"("one more"]},"type":"FeatureCollection","features":[]})")
        << u"refusal HTTP 400 | postalcode can not be used by itself; one more"_s;
    QTest::newRow("pelias 502, its search back end down")
        << u"pelias"_s << 502 << none
        << QByteArray(R"({"geocoding":{"version":"0.2","attribution":"http://geo.local/attri)"
                      R"(bution","query":{"address":"Hauptstraße 5","size":1,"private":false},)"
                      R"("errors":["No Living connections"],"engine":{"name":"Pelias","author")"
                      R"(:"Mapzen","version":"1.0"},"timestamp":1765620000000},"type":"Featur)"
                      R"(eCollection","features":[]})")
        << u"refusal HTTP 502 | No Living connections"_s;
    QTest::newRow("pelias 200, its errors")
        << u"pelias"_s << 200 << none
        << QByteArray(R"({"geocoding":{"errors":["bad"]},"features":[]})") << u"refusal | bad"_s;
    QTest::newRow("pelias coordinates as a string")
        << u"pelias"_s << 200 << none
        << pelias({R"({"type":"Feature","geometry":{"type":"Point","coordinates":"11.5,48.1"},)"
                   R"("properties":{"layer":"address","label":"A"}})"})
        << u"place without coordinates | A | ROOFTOP"_s;
    QTest::newRow("pelias one number")
        << u"pelias"_s << 200 << none
        << pelias({R"({"geometry":{"coordinates":[11.5]},"properties":{"layer":"street"}})"})
        << u"place without coordinates | GEOMETRIC_CENTER"_s;
    QTest::newRow("pelias numbers as strings")
        << u"pelias"_s << 200 << none
        << pelias({R"({"geometry":{"coordinates":["11.5","48.1"]},"properties":{}})"})
        << u"place without coordinates"_s;
    QTest::newRow("pelias malformed JSON")
        << u"pelias"_s << 200 << none << QByteArray(R"({"features":[{"geometry":)")
        << u"unusable HTTP 200 (application/json)"_s;
    QTest::newRow("pelias plain text")
        << u"pelias"_s << 200 << none << QByteArray("Service Unavailable")
        << u"unusable HTTP 200 (text/plain)"_s;
    QTest::newRow("pelias a result list of another kind")
        << u"pelias"_s << 200 << none << nominatim({nominatimPlace("1", "2")})
        << notJson.arg(u"pelias"_s);
    QTest::newRow("pelias key refused")
        << u"pelias"_s << 403 << none
        << QByteArray(R"({"geocoding":{"errors":["invalid api_key"]},"features":[]})")
        << u"refusal HTTP 403 | invalid api_key"_s;
    QTest::newRow("pelias 429 with Retry-After beyond a day")
        << u"pelias"_s << 429 << QByteArray("99999999999999999999999") << QByteArray("slow down")
        << u"refusal HTTP 429 rate-limited retry 86400"_s;
    QTest::newRow("pelias 503 with Retry-After")
        << u"pelias"_s << 503 << QByteArray("0") << QByteArray()
        << u"refusal HTTP 503 rate-limited retry 0"_s;

    // The XML interface: the same replies as before, with what they tell about the result
    QTest::newRow("google found, with its details")
        << u"google"_s << 200 << none
        << QByteArray("<GeocodeResponse><status>OK</status><result><formatted_address>Am Markt "
                      "3, 53111 Bonn &amp; Umgebung</formatted_address><geometry><location><lat>"
                      "50.7</lat><lng>7.1</lng></location><location_type>RANGE_INTERPOLATED"
                      "</location_type></geometry><partial_match>true</partial_match></result>"
                      "</GeocodeResponse>")
        << u"location 50.7 7.1 | Am Markt 3, 53111 Bonn & Umgebung | RANGE_INTERPOLATED | "
           u"partial"_s;
    QTest::newRow("google over the rate, with Retry-After")
        << u"google"_s << 200 << QByteArray("5")
        << statusOnly("OVER_QUERY_LIMIT", "You have exceeded your rate-limit.")
        << u"refusal OVER_QUERY_LIMIT rate-limited retry 5 | You have exceeded your rate-limit."_s;
    QTest::newRow("google a daily limit is no rate limit")
        << u"google"_s << 200 << QByteArray("5") << statusOnly("OVER_DAILY_LIMIT")
        << u"refusal OVER_DAILY_LIMIT"_s;
    QTest::newRow("google 503 stays an error page")
        << u"google"_s << 503 << QByteArray("5") << QByteArray() << u"unusable HTTP 503"_s;
    QTest::newRow("google a location without coordinates")
        << u"google"_s << 200 << none
        << QByteArray("<GeocodeResponse><status>OK</status><result><geometry><location>"
                      "</location></geometry></result></GeocodeResponse>")
        << u"place without coordinates"_s;
    QTest::newRow("google an HTML log-in page")
        << u"google"_s << 200 << none
        << QByteArray("\n<!DOCTYPE html>\n<html><head><title>Hotel WiFi</title></head><body>"
                      "<form action=\"/login\">Room number</form></body></html>")
        << u"unusable HTTP 200 (text/html)"_s;
    QTest::newRow("google plain text")
        << u"google"_s << 200 << none << QByteArray("Service temporarily unavailable")
        << u"unusable HTTP 200 (text/plain)"_s;
    QTest::newRow("google an empty body, as before")
        << u"google"_s << 200 << none << QByteArray() << u"no location"_s;
    QTest::newRow("google zero results, as before")
        << u"google"_s << 200 << none << statusOnly("ZERO_RESULTS") << u"no location"_s;
}

void TestGeocodingProtocols::replies() {
    QFETCH(QString, protocol);
    QFETCH(int, status);
    QFETCH(QByteArray, retryAfter);
    QFETCH(QByteArray, body);
    QFETCH(QString, reply);
    QCOMPARE(describe(read(protocol, status, retryAfter, body)), reply);
}

// Asking for more places changes the request's number of results and nothing else, and never
// what the answer is kept under.
void TestGeocodingProtocols::candidateRequests_data() {
    QTest::addColumn<QString>("protocol");
    QTest::addColumn<QString>("candidates"); // the CandidatesPerRequest preference
    QTest::addColumn<QString>("url");

    const QString base = u"127.0.0.1:8080"_s;
    const QString nominatim = base + u"/search?city=Bonn&format=jsonv2&limit=%1&key=k"_s;
    const QString pelias = base + u"/v1/search/structured?locality=Bonn&size=%1&api_key=k"_s;
    QTest::newRow("nominatim unset") << u"nominatim"_s << QString() << nominatim.arg(1);
    QTest::newRow("nominatim 5") << u"nominatim"_s << u" 5 "_s << nominatim.arg(5);
    QTest::newRow("nominatim 3") << u"nominatim"_s << u"3"_s << nominatim.arg(3);
    QTest::newRow("nominatim above 5") << u"nominatim"_s << u"50"_s << nominatim.arg(5);
    QTest::newRow("nominatim 0") << u"nominatim"_s << u"0"_s << nominatim.arg(1);
    QTest::newRow("nominatim no number") << u"nominatim"_s << u"five"_s << nominatim.arg(1);
    QTest::newRow("pelias 5") << u"pelias"_s << u"5"_s << pelias.arg(5);
    QTest::newRow("google 5, as without")
        << u"google"_s << u"5"_s
        << base + u"/maps/api/geocode/xml?address=,+Bonn,&sensor=false&key=k"_s;
}

void TestGeocodingProtocols::candidateRequests() {
    QFETCH(QString, protocol);
    QFETCH(QString, candidates);
    QFETCH(QString, url);
    const QMap<QString, QString> preferences{{u"GeocodingProtocol"_s, protocol},
                                             {u"GeocodingService"_s, u"127.0.0.1:8080"_s},
                                             {u"GeocodingKey"_s, u"k"_s},
                                             {u"CandidatesPerRequest"_s, candidates}};
    const GeocodingSettings settings = GeocodingSettings::fromPreferences(
        [&](const QString &key) { return preferences.value(key); });
    QCOMPARE(GeocodingRequest::url(settings, {}, {}, u"Bonn", {}), url);
    const GeocodingSettings one =
        GeocodingSettings::fromValues(u"127.0.0.1:8080"_s, u"k"_s, {}, {}, protocol);
    QCOMPARE(
        GeocodingEngine::answerKey(settings,
                                   GeocodingRequest::addressQuery(settings, {}, {}, u"Bonn", {})),
        GeocodingEngine::answerKey(one, GeocodingRequest::addressQuery(one, {}, {}, u"Bonn", {})));
}

// The places of a reply as candidates, in its order, at most five, those without coordinates
// left out; the answer stays the first place, as with one.
void TestGeocodingProtocols::candidates_data() {
    QTest::addColumn<QString>("protocol");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("reply"); // as describe() gives it
    QTest::addColumn<QStringList>("candidates");

    QTest::newRow("google, several")
        << u"google"_s
        << results({result("50.7", "7.1", "Bonn, Germany", "locality", "APPROXIMATE"),
                    result({}, {}, "Nowhere", "route"),
                    result(" 50.8 ", "7.2", "Bonner Straße, K&amp;ln", "route")})
        << u"location 50.7 7.1 | Bonn, Germany | APPROXIMATE"_s
        << QStringList{u"Bonn, Germany | APPROXIMATE | 50.7 7.1"_s,
                       u"Bonner Straße, K&ln | route | 50.8 7.2"_s};
    QList<QByteArray> six;
    for (const QByteArray n : {"1", "2", "3", "4", "5", "6"})
        six.append(result(n, n, "Place " + n, "locality"));
    QTest::newRow("google, six") << u"google"_s << results(six) << u"location 1 1 | Place 1"_s
                                 << QStringList{u"Place 1 | locality | 1 1"_s,
                                                u"Place 2 | locality | 2 2"_s,
                                                u"Place 3 | locality | 3 3"_s,
                                                u"Place 4 | locality | 4 4"_s,
                                                u"Place 5 | locality | 5 5"_s};
    QTest::newRow("google, one") << u"google"_s << location("51", "9") << u"location 51 9"_s
                                 << QStringList{u" |  | 51 9"_s};
    QList<QByteArray> places;
    for (const QByteArray n : {"1", "2", "3", "4", "5", "6"})
        places.append(nominatimPlace('"' + n + '"', n, "16", "Place " + n));
    places[1].replace(R"("type":"house")", R"("type":"")");
    places[2].replace(R"("lat":"3")", R"("lat":null)");
    QTest::newRow("nominatim, six")
        << u"nominatim"_s << nominatim(places) << u"location 1 1 | Place 1 | APPROXIMATE"_s
        << QStringList{u"Place 1 | house | 1 1"_s, u"Place 2 | place | 2 2"_s,
                       u"Place 4 | house | 4 4"_s, u"Place 5 | house | 5 5"_s,
                       u"Place 6 | house | 6 6"_s};
    QTest::newRow("pelias, two")
        << u"pelias"_s
        << pelias({peliasFeature("7.1", "50.7", "locality", "fallback", "Bonn"),
                   peliasFeature("7.2", "50.8", "street", "exact", "Bonner Straße")})
        << u"location 50.7 7.1 | Bonn | APPROXIMATE | partial"_s
        << QStringList{u"Bonn | locality | 50.7 7.1"_s, u"Bonner Straße | street | 50.8 7.2"_s};
    QTest::newRow("pelias, none") << u"pelias"_s << pelias({}) << u"no location"_s << QStringList();
}

void TestGeocodingProtocols::candidates() {
    QFETCH(QString, protocol);
    QFETCH(QByteArray, body);
    QFETCH(QString, reply);
    QFETCH(QStringList, candidates);
    const GeocodingReply parsed = read(protocol, 200, {}, body);
    QCOMPARE(describe(parsed), reply);
    QStringList got;
    for (const AnswerCandidate &candidate : parsed.candidates)
        got.append(candidate.label + u" | "_s + candidate.type + u" | "_s + candidate.latitude +
                   u' ' + candidate.longitude);
    QCOMPARE(got, candidates);
}

void TestGeocodingProtocols::failureNotices_data() {
    QTest::addColumn<QString>("protocol");
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<GeocodingRun::ReplyEffect::Run>("run");
    QTest::addColumn<QString>("notice");
    using Run = GeocodingRun::ReplyEffect::Run;
    const QString error = u"A communication error occurred.\n"_s;

    QTest::newRow("rate limit, the service's message")
        << u"nominatim"_s << 429 << QByteArray(R"({"error":"Rate Limited Second"})") << Run::Refused
        << error + u"HTTP 429: Rate Limited Second"_s;
    QTest::newRow("key refused, echoing the key")
        << u"nominatim"_s << 401 << QByteArray(R"({"error":"Invalid key pk.SECRET-0123"})")
        << Run::Refused << error + u"HTTP 401: Invalid key …"_s;
    QTest::newRow("no message") << u"nominatim"_s << 503 << QByteArray() << Run::Refused
                                << error + u"HTTP 503"_s;
    QTest::newRow("a failure of the service, its message")
        << u"pelias"_s << 502
        << QByteArray(R"({"geocoding":{"errors":["No Living connections"]},"features":[]})")
        << Run::Refused << error + u"HTTP 502: No Living connections"_s;
    QTest::newRow("an error in a 200 reply")
        << u"nominatim"_s << 200 << QByteArray(R"({"error":"Unable to geocode"})") << Run::Refused
        << error + u"Unable to geocode"_s;
    QTest::newRow("a log-in page")
        << u"google"_s << 200 << QByteArray("<html><body>Log in</body></html>") << Run::Unusable
        << error + u"The reply from 127.0.0.1 was no geocoding reply (text/html)."_s;
    QTest::newRow("an error page") << u"nominatim"_s << 502 << QByteArray("Bad gateway")
                                   << Run::Unusable << error + u"The service answered HTTP 502."_s;
}

// A reply that is no answer about the address ends the run, with the service's own words where
// it gave some: nothing is written into the row, and nothing is kept.
void TestGeocodingProtocols::failureNotices() {
    QFETCH(QString, protocol);
    QFETCH(int, status);
    QFETCH(QByteArray, body);
    QFETCH(GeocodingRun::ReplyEffect::Run, run);
    const GeocodingReply reply = read(protocol, status, {}, body);
    const GeocodingRun::ReplyEffect effect = GeocodingRun::onReply(reply, 0, false);
    QCOMPARE(effect.run, run);
    QVERIFY(!effect.writeCells);
    QVERIFY(!GeocodingRun::answersTheAddress(reply));
    const QString notice =
        run == GeocodingRun::ReplyEffect::Run::Refused
            ? GeocodingRun::refusalNotice(reply, u"pk.SECRET-0123"_s)
            : GeocodingRun::unusableNotice(reply, ServiceBase::parse(u"http://127.0.0.1:8080"_s));
    QTEST(notice, "notice");
}

void TestGeocodingProtocols::publicOpenStreetMap_data() {
    QTest::addColumn<QString>("service");
    QTest::addColumn<bool>("isPublic");

    QTest::newRow("its base") << u"https://nominatim.openstreetmap.org"_s << true;
    QTest::newRow("any scheme, port, letter case or root dot")
        << u"NOMINATIM.openstreetmap.org.:80/x"_s << true;
    QTest::newRow("one's own") << u"http://127.0.0.1:8080/nominatim"_s << false;
    QTest::newRow("a name that only ends like it")
        << u"https://my-nominatim.openstreetmap.org.example"_s << false;
}

void TestGeocodingProtocols::publicOpenStreetMap() {
    QFETCH(QString, service);
    QFETCH(bool, isPublic);
    QCOMPARE(PublicOpenStreetMap::isService(ServiceBase::parse(service)), isPublic);
}

QTEST_GUILESS_MAIN(TestGeocodingProtocols)
#include "tst_geocodingprotocols.moc"
