#include "core/geo/AddressEscaping.h"
#include "core/geo/GeocodingRequest.h"
#include "core/geo/GeocodingSettings.h"
#include "core/geo/MapViewUrl.h"

#include <QTest>

using namespace Qt::Literals::StringLiterals;

class TestGeoUrls : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void escaping_data();
    void escaping();
    void serviceBase_data();
    void serviceBase();
    void settingsDefaultsAndTimeout_data();
    void settingsDefaultsAndTimeout();
    void requestPathAndQuery_data();
    void requestPathAndQuery();
    void requestUrlUsesConfiguredBase_data();
    void requestUrlUsesConfiguredBase();
    void mapUrlByAddress_data();
    void mapUrlByAddress();
    void mapUrlByCoordinates_data();
    void mapUrlByCoordinates();
};

void TestGeoUrls::escaping_data() {
    QTest::addColumn<QString>("cell");
    QTest::addColumn<QString>("table");   // the classic table alone
    QTest::addColumn<QString>("escaped"); // what goes into a URL

    QTest::newRow("worked example")
        << u"Hauptstraße 5"_s << u"Hauptstra%C3%9Fe+5"_s << u"Hauptstra%C3%9Fe+5"_s;
    QTest::newRow("each letter its own escape")
        << u"ß Ä ä Ü ü Ö ö"_s << u"%C3%9F+%C3%84+%C3%A4+%C3%9C+%C3%BC+%C3%96+%C3%B6"_s
        << u"%C3%9F+%C3%84+%C3%A4+%C3%9C+%C3%BC+%C3%96+%C3%B6"_s;
    QTest::newRow("spaces") << u"Am Markt 3"_s << u"Am+Markt+3"_s << u"Am+Markt+3"_s;
    QTest::newRow("comma slash question pass")
        << u"a,b/c?d:e;f"_s << u"a,b/c?d:e;f"_s << u"a,b/c?d:e;f"_s;
    QTest::newRow("a plus reaches the service as a plus, a space as a blank")
        << u"Haus 1+2"_s << u"Haus+1+2"_s << u"Haus+1%2B2"_s;
    QTest::newRow("percent ampersand hash")
        << u"50% Rabatt & Co #2"_s << u"50%+Rabatt+&+Co+#2"_s << u"50%25+Rabatt+%26+Co+%232"_s;
    QTest::newRow("typed escape is not taken as one")
        << u"%C3%9F"_s << u"%C3%9F"_s << u"%25C3%259F"_s;
    QTest::newRow("other latin letters")
        << u"Café Señor"_s << u"Café+Señor"_s << u"Caf%C3%A9+Se%C3%B1or"_s;
    QTest::newRow("capital sharp s is not the small one")
        << u"\u1E9E"_s << u"\u1E9E"_s << u"%E1%BA%9E"_s;
    QTest::newRow("outside the basic plane")
        << u"\U0001F3E0 1"_s << u"\U0001F3E0+1"_s << u"%F0%9F%8F%A0+1"_s;
    QTest::newRow("empty") << QString() << QString() << QString();
}

void TestGeoUrls::escaping() {
    QFETCH(QString, cell);
    QFETCH(QString, table);
    QFETCH(QString, escaped);
    QCOMPARE(AddressEscaping::replaceUmlauteURLCode(cell), table);
    QCOMPARE(AddressEscaping::escapeCell(cell), escaped);
}

void TestGeoUrls::serviceBase_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<QString>("requestBase");
    QTest::addColumn<QString>("browserBase");

    QTest::newRow("host") << u"maps.example.org"_s << true << u"maps.example.org"_s
                          << u"http://maps.example.org"_s;
    QTest::newRow("host and port")
        << u"127.0.0.1:8080"_s << true << u"127.0.0.1:8080"_s << u"http://127.0.0.1:8080"_s;
    QTest::newRow("http base, upper-case scheme, slash")
        << u" HTTP://Example.org:81/ "_s << true << u"http://Example.org:81"_s
        << u"http://Example.org:81"_s;
    QTest::newRow("https base with path")
        << u"https://proxy.example/geo//"_s << true << u"https://proxy.example/geo"_s
        << u"https://proxy.example/geo"_s;
    QTest::newRow("bracketed v6 with port")
        << u"[::1]:9000"_s << true << u"[::1]:9000"_s << u"http://[::1]:9000"_s;
    QTest::newRow("international host")
        << u"münchen.example"_s << true << u"münchen.example"_s << u"http://münchen.example"_s;
    QTest::newRow("other scheme") << u"ftp://example.org"_s << false << QString() << QString();
    QTest::newRow("host the URL parser refuses")
        << u"géo~.example"_s << false << QString() << QString();
    QTest::newRow("not an IPv6 address") << u"http://[zz]:80"_s << false << QString() << QString();
    QTest::newRow("scheme without host") << u"http://"_s << false << QString() << QString();
    QTest::newRow("port out of range") << u"example.org:65536"_s << false << QString() << QString();
    QTest::newRow("port not a number") << u"example.org:http"_s << false << QString() << QString();
    QTest::newRow("space in host") << u"exa mple.org"_s << false << QString() << QString();
    QTest::newRow("user info") << u"http://user@example.org"_s << false << QString() << QString();
    QTest::newRow("query in base") << u"example.org/x?y"_s << false << QString() << QString();
}

void TestGeoUrls::serviceBase() {
    QFETCH(QString, text);
    QFETCH(bool, valid);
    const ServiceBase base = ServiceBase::parse(text);
    QCOMPARE(base.valid, valid);
    if (!valid)
        return;
    QFETCH(QString, requestBase);
    QFETCH(QString, browserBase);
    QCOMPARE(base.requestBase(), requestBase);
    QCOMPARE(base.browserBase(), browserBase);
}

void TestGeoUrls::settingsDefaultsAndTimeout_data() {
    QTest::addColumn<QString>("timeoutText");
    QTest::addColumn<int>("timeout");

    QTest::newRow("absent") << QString() << 30;
    QTest::newRow("given") << u"5"_s << 5;
    QTest::newRow("spaces around") << u" 7 "_s << 7;
    QTest::newRow("zero would never end") << u"0"_s << 30;
    QTest::newRow("negative") << u"-3"_s << 30;
    QTest::newRow("not a number") << u"soon"_s << 30;
    QTest::newRow("fraction") << u"1.5"_s << 30;
    QTest::newRow("beyond a day") << u"99999999999"_s << 24 * 60 * 60;
}

void TestGeoUrls::settingsDefaultsAndTimeout() {
    QFETCH(QString, timeoutText);
    QFETCH(int, timeout);
    const GeocodingSettings settings =
        GeocodingSettings::fromValues({}, u"  "_s, u" "_s, timeoutText);
    QCOMPARE(settings.requestTimeoutSeconds, timeout);
    QCOMPARE(settings.geocodingService.requestBase(), u"https://maps.googleapis.com"_s);
    QCOMPARE(settings.mapService.browserBase(), u"https://maps.google.com"_s);
    QVERIFY(settings.geocodingKey.isEmpty());
}

void TestGeoUrls::requestPathAndQuery_data() {
    QTest::addColumn<QStringList>("cells"); // street, zip, city, country
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("expected");

    QTest::newRow("worked example")
        << QStringList{u"Hauptstraße 5"_s, u"12345"_s, u"München"_s, u"Deutschland"_s} << QString()
        << u"/maps/api/geocode/xml?address=Hauptstra%C3%9Fe+5,12345+M%C3%BCnchen,Deutschland"
           u"&sensor=false"_s;
    QTest::newRow("empty address") << QStringList{{}, {}, {}, {}} << QString()
                                   << u"/maps/api/geocode/xml?address=,+,&sensor=false"_s;
    QTest::newRow("characters that would break the query")
        << QStringList{u"Rue d'Été 4 & 6 #2"_s, u"75%"_s, u"Saint-Étienne+Loire"_s, u"France"_s}
        << QString()
        << u"/maps/api/geocode/xml?address=Rue+d'%C3%89t%C3%A9+4+%26+6+%232,75%25+"
           u"Saint-%C3%89tienne%2BLoire,France&sensor=false"_s;
    QTest::newRow("key after sensor")
        << QStringList{u"Am Markt 3"_s, {}, u"Bonn"_s, {}} << u" AIza-Sy_0123 "_s
        << u"/maps/api/geocode/xml?address=Am+Markt+3,+Bonn,&sensor=false&key=AIza-Sy_0123"_s;
    QTest::newRow("key escaped")
        << QStringList{{}, {}, {}, {}} << u"a&b#c d"_s
        << u"/maps/api/geocode/xml?address=,+,&sensor=false&key=a%26b%23c%20d"_s;
}

void TestGeoUrls::requestPathAndQuery() {
    QFETCH(QStringList, cells);
    QFETCH(QString, key);
    QFETCH(QString, expected);
    const GeocodingSettings settings =
        GeocodingSettings::fromValues(u"localhost:8080"_s, key, {}, {});
    QCOMPARE(GeocodingRequest::url(settings, cells[0], cells[1], cells[2], cells[3]),
             u"localhost:8080"_s + expected);
}

void TestGeoUrls::requestUrlUsesConfiguredBase_data() {
    QTest::addColumn<QString>("service");
    QTest::addColumn<QString>("expected");

    QTest::newRow("default") << QString()
                             << u"https://maps.googleapis.com/maps/api/geocode/xml?address=,+,"
                                u"&sensor=false"_s;
    QTest::newRow("host") << u"geo.local"_s
                          << u"geo.local/maps/api/geocode/xml?address=,+,&sensor=false"_s;
    QTest::newRow("http base with path")
        << u"http://127.0.0.1:5000/proxy/"_s
        << u"http://127.0.0.1:5000/proxy/maps/api/geocode/xml?address=,+,&sensor=false"_s;
}

void TestGeoUrls::requestUrlUsesConfiguredBase() {
    QFETCH(QString, service);
    QFETCH(QString, expected);
    const GeocodingSettings settings = GeocodingSettings::fromValues(service, {}, {}, {});
    QVERIFY(settings.geocodingService.valid);
    QCOMPARE(GeocodingRequest::url(settings, {}, {}, {}, {}), expected);
}

void TestGeoUrls::mapUrlByAddress_data() {
    QTest::addColumn<QString>("mapService");
    QTest::addColumn<QStringList>("cells"); // street, zip, city, country
    QTest::addColumn<QString>("expected");  // empty: the address is not complete

    const QString suffix = u"&ie=UTF8&z=16&iwloc=A"_s;
    QTest::newRow("worked example")
        << u"maps.example"_s
        << QStringList{u"Hauptstraße 5"_s, u"12345"_s, u"München"_s, u"Deutschland"_s}
        << u"http://maps.example/maps?f=q&source=s_q&hl=en&geocode=&q=Hauptstra%C3%9Fe+5+12345+"
           u"M%C3%BCnchen+Deutschland"_s +
               suffix;
    QTest::newRow("only the zip keeps its separators")
        << u"https://maps.google.com"_s << QStringList{{}, u"12345"_s, {}, {}}
        << u"https://maps.google.com/maps?f=q&source=s_q&hl=en&geocode=&q=+12345++"_s + suffix;
    QTest::newRow("characters that would break the query")
        << u"maps.example:81"_s << QStringList{u"Gasse 1 & 2"_s, {}, u"Zürich #4"_s, u"100%"_s}
        << u"http://maps.example:81/maps?f=q&source=s_q&hl=en&geocode=&q=Gasse+1+%26+2++"
           u"Z%C3%BCrich+%234+100%25"_s +
               suffix;
    QTest::newRow("only the country")
        << u"maps.example"_s << QStringList{{}, {}, {}, u"Deutschland"_s} << QString();
    QTest::newRow("nothing") << u"maps.example"_s << QStringList{{}, {}, {}, {}} << QString();
}

void TestGeoUrls::mapUrlByAddress() {
    QFETCH(QString, mapService);
    QFETCH(QStringList, cells);
    QFETCH(QString, expected);
    QCOMPARE(MapViewUrl::addressComplete(cells[0], cells[1], cells[2]), !expected.isEmpty());
    if (!expected.isEmpty())
        QCOMPARE(MapViewUrl::byAddress(ServiceBase::parse(mapService), cells[0], cells[1], cells[2],
                                       cells[3]),
                 expected);
}

void TestGeoUrls::mapUrlByCoordinates_data() {
    QTest::addColumn<QString>("latitude");
    QTest::addColumn<QString>("longitude");
    QTest::addColumn<QString>("expected"); // empty: the geodata is not complete

    const QString page = u"http://maps.example/maps?f=q&source=s_q&hl=en&geocode=&ll="_s;
    const QString suffix = u"&ie=UTF8&z=16&iwloc=A"_s;
    QTest::newRow("worked example")
        << u"51.1656910"_s << u"10.4515260"_s << page + u"51.1656910,10.4515260"_s + suffix;
    QTest::newRow("signs, commas and blanks unchanged")
        << u"-51.5"_s << u" +10,5"_s << page + u"-51.5, +10,5"_s + suffix;
    QTest::newRow("typed by hand, letters escaped")
        << u"N 51°"_s << u"10.5e"_s << page + u"%4E 51%C2%B0,10.5%65"_s + suffix;
    // A cell can neither add a parameter, nor end the query, nor push the suffix into a fragment.
    QTest::newRow("ampersand") << u"51.1&q=elsewhere"_s << u"10.4"_s
                               << page + u"51.1%26%71%3D%65%6C%73%65%77%68%65%72%65,10.4"_s +
                                      suffix;
    QTest::newRow("hash and question mark")
        << u"51.1#"_s << u"?10.4%"_s << page + u"51.1%23,%3F10.4%25"_s + suffix;
    QTest::newRow("error markers") << u"error"_s << u"error"_s << QString();
    QTest::newRow("no-data markers") << u"data"_s << u"data"_s << QString();
    QTest::newRow("marker in other case") << u"51.1"_s << u"Error"_s << QString();
    QTest::newRow("marker in capitals") << u"DATA"_s << u"10.4"_s << QString();
    QTest::newRow("latitude only") << u"51.1"_s << QString() << QString();
    QTest::newRow("longitude only") << QString() << u"10.4"_s << QString();
}

void TestGeoUrls::mapUrlByCoordinates() {
    QFETCH(QString, latitude);
    QFETCH(QString, longitude);
    QFETCH(QString, expected);
    QCOMPARE(MapViewUrl::geodataComplete(latitude, longitude), !expected.isEmpty());
    if (!expected.isEmpty())
        QCOMPARE(
            MapViewUrl::byCoordinates(ServiceBase::parse(u"maps.example"_s), latitude, longitude),
            expected);
}

QTEST_APPLESS_MAIN(TestGeoUrls)
#include "tst_geourls.moc"
