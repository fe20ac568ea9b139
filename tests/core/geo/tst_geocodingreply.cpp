/*
 * Checks the reading of geocoding replies and what a run does with them. parse() turns an XML
 * body, and optionally an HTTP status, into a reply kind with coordinates, status, error message
 * and first-result place fields by plain text search, while protocol objects found by name read
 * their own formats. GeocodingRun then decides from a reply whether its answer may be kept, which
 * cells to write and whether to retry the row, and words refusals and transfer failures for the
 * user. The helpers build the XML wrappers the rows share.
 */
#include "core/geo/GeocodingReply.h"
#include "core/geo/GeocodingRun.h"
#include "core/geo/GeocodingSettings.h"
#include "core/geo/protocols/GeocodingProtocol.h"
#include "core/net/HttpClient.h"

#include <QNetworkReply>

#include <QTest>

using namespace Qt::Literals::StringLiterals;
using Kind = GeocodingReply::Kind;
using Run = GeocodingRun::ReplyEffect::Run;

// Registers the reply kind and the run decision enums so they can serve as data columns.
Q_DECLARE_METATYPE(GeocodingReply::Kind)
Q_DECLARE_METATYPE(GeocodingRun::ReplyEffect::Run)

namespace {

// The coordinate texts are inserted as given, so white space and odd text reach the parser
// unchanged.
QByteArray result(const QByteArray &lat, const QByteArray &lng) {
    return "<result><geometry><location><lat>" + lat + "</lat><lng>" + lng +
           "</lng></location></geometry></result>";
}

// An empty inner part gives a response holding its status alone.
QByteArray response(const QByteArray &status, const QByteArray &inner) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<GeocodeResponse>\n <status>" + status +
           "</status>\n" + inner + "</GeocodeResponse>\n";
}

} // namespace

class TestGeocodingReply : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void parse_data();
    void parse();
    void place_data();
    void place();
    void answersTheAddress_data();
    void answersTheAddress();
    void errorPages_data();
    void errorPages();
    void onReply_data();
    void onReply();
    void refusalNotice_data();
    void refusalNotice();
    void transferErrorNotice_data();
    void transferErrorNotice();
};

// Coordinates come from the first location element only, trimmed at the ends but kept as text, so
// 0.0 and inner white space survive. A location element makes the kind Location, outweighing any
// status. Otherwise the exact trimmed statuses REQUEST_DENIED, OVER_DAILY_LIMIT and
// OVER_QUERY_LIMIT make a Refusal, other statuses and XML give NoLocation, and text that is no
// XML, or is HTML, is Unusable.
void TestGeocodingReply::parse_data() {
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<GeocodingReply::Kind>("kind");
    QTest::addColumn<QString>("latitude");
    QTest::addColumn<QString>("longitude");
    QTest::addColumn<QString>("status");
    QTest::addColumn<QString>("errorMessage");

    QTest::newRow("worked example")
        << response("OK", result("51.1656910", "10.4515260")) << Kind::Location << u"51.1656910"_s
        << u"10.4515260"_s << u"OK"_s << QString();
    QTest::newRow("several results, first wins")
        << response("OK", result("48.1", "11.5") + result("52.5", "13.4")) << Kind::Location
        << u"48.1"_s << u"11.5"_s << u"OK"_s << QString();
    // The first lat lies before the location and the last after it, so only lng is read; with no
    // status element the status stays empty.
    QTest::newRow("coordinates outside the location are not read")
        << QByteArray("<lat>1</lat><location><lng>2</lng></location><lat>3</lat>") << Kind::Location
        << QString() << u"2"_s << QString() << QString();
    QTest::newRow("location without lat and lng")
        << response("OK", "<location></location><lat>1</lat>") << Kind::Location << QString()
        << QString() << u"OK"_s << QString();
    // With no closing tags, lat runs from 7 up to the next location opening, taking in the lng
    // tag, and lng runs from 8 to the same point.
    QTest::newRow("unclosed tags run to the next opening or the end")
        << QByteArray("<location><lat>7<lng>8<location><lat>9</lat></location>") << Kind::Location
        << u"7<lng>8"_s << u"8"_s << QString() << QString();
    QTest::newRow("white space around the values trimmed")
        << response("OK", result(" 51.1\t\r\n", "\t10.4 ")) << Kind::Location << u"51.1"_s
        << u"10.4"_s << u"OK"_s << QString();
    QTest::newRow("white space inside a value kept")
        << response("OK", result("51.\t1", "10 .4")) << Kind::Location << u"51.\t1"_s << u"10 .4"_s
        << u"OK"_s << QString();
    QTest::newRow("zero point zero as found")
        << response("OK", result("0.0", "10.4")) << Kind::Location << u"0.0"_s << u"10.4"_s
        << u"OK"_s << QString();
    QTest::newRow("UTF-8 text") << QByteArray("<location><lat>\xC2\xB0"
                                              "1</lat></location>")
                                << Kind::Location << u"°1"_s << QString() << QString() << QString();
    QTest::newRow("empty body") << QByteArray() << Kind::NoLocation << QString() << QString()
                                << QString() << QString();
    QTest::newRow("zero results") << response("ZERO_RESULTS", {}) << Kind::NoLocation << QString()
                                  << QString() << u"ZERO_RESULTS"_s << QString();
    // The error message is kept only for refusals, so here it is dropped though present.
    QTest::newRow("invalid request is not a refusal")
        << response("INVALID_REQUEST", "<error_message>Bad.</error_message>") << Kind::NoLocation
        << QString() << QString() << u"INVALID_REQUEST"_s << QString();
    QTest::newRow("an HTML page is no reply")
        << QByteArray("<html><body>502 Bad Gateway</body></html>") << Kind::Unusable << QString()
        << QString() << QString() << QString();
    QTest::newRow("text that is no XML is no reply")
        << QByteArray(" Please log in ") << Kind::Unusable << QString() << QString() << QString()
        << QString();
    QTest::newRow("XML of another kind") << QByteArray("<reply><ok/></reply>") << Kind::NoLocation
                                         << QString() << QString() << QString() << QString();
    // The entities in the message come back as &, < and >.
    QTest::newRow("request denied with message")
        << response("REQUEST_DENIED", " <error_message>The provided API key is invalid &amp; "
                                      "&lt;old&gt;.</error_message>\n")
        << Kind::Refusal << QString() << QString() << u"REQUEST_DENIED"_s
        << u"The provided API key is invalid & <old>."_s;
    QTest::newRow("daily limit, status with line breaks")
        << QByteArray("<GeocodeResponse><status>\n  OVER_DAILY_LIMIT\n</status></GeocodeResponse>")
        << Kind::Refusal << QString() << QString() << u"OVER_DAILY_LIMIT"_s << QString();
    QTest::newRow("rate limit") << response("OVER_QUERY_LIMIT", {}) << Kind::Refusal << QString()
                                << QString() << u"OVER_QUERY_LIMIT"_s << QString();
    QTest::newRow("a location outweighs the status")
        << response("REQUEST_DENIED", result("1", "2")) << Kind::Location << u"1"_s << u"2"_s
        << u"REQUEST_DENIED"_s << QString();
    // A refusal status must match whole: a longer word starting with one is kept as the status but
    // gives NoLocation.
    QTest::newRow("status only as a word of the text")
        << QByteArray("<status>REQUEST_DENIED_SOON</status>") << Kind::NoLocation << QString()
        << QString() << u"REQUEST_DENIED_SOON"_s << QString();
}

void TestGeocodingReply::parse() {
    QFETCH(QByteArray, body);
    const GeocodingReply reply = GeocodingReply::parse(body);
    QTEST(reply.kind, "kind");
    QTEST(reply.latitude, "latitude");
    QTEST(reply.longitude, "longitude");
    QTEST(reply.status, "status");
    QTEST(reply.errorMessage, "errorMessage");
}

// Address, location type and partial flag are read only from the first result element, trimmed and
// entity-decoded, and partial_match is true only when its trimmed text is true. Coordinates need
// no result element: in the last row the place fields stay empty while the kind is still Location.
void TestGeocodingReply::place_data() {
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("formattedAddress");
    QTest::addColumn<QString>("locationType");
    QTest::addColumn<bool>("partialMatch");

    const QByteArray at = "<geometry><location><lat>1</lat><lng>2</lng></location></geometry>";
    QTest::newRow("entities and white space")
        << response("OK", "<result><formatted_address>\n  A &amp; B &lt;C&gt;\n"
                          "</formatted_address>" +
                              at +
                              "<location_type> APPROXIMATE </location_type><partial_match>\n "
                              "true \n</partial_match></result>")
        << u"A & B <C>"_s << u"APPROXIMATE"_s << true;
    QTest::newRow("partial match other than true")
        << response("OK", "<result>" + at + "<partial_match>false</partial_match></result>")
        << QString() << QString() << false;
    QTest::newRow("only the first result is read")
        << response("OK", "<result>" + at +
                              "<location_type>RANGE_INTERPOLATED</location_type></result><result>"
                              "<formatted_address>Second</formatted_address><partial_match>true"
                              "</partial_match></result>")
        << QString() << u"RANGE_INTERPOLATED"_s << false;
    QTest::newRow("outside a result nothing is read")
        << QByteArray("<formatted_address>X</formatted_address><location_type>ROOFTOP"
                      "</location_type><partial_match>true</partial_match>" +
                      at)
        << QString() << QString() << false;
}

// What the first result says about the place, read by the same plain text search as the
// coordinates.
void TestGeocodingReply::place() {
    QFETCH(QByteArray, body);
    const GeocodingReply reply = GeocodingReply::parse(body);
    // Every row holds a location, so the place fields are checked on a reply known to be found.
    QCOMPARE(reply.kind, Kind::Location);
    QTEST(reply.formattedAddress, "formattedAddress");
    QTEST(reply.locationType, "locationType");
    QTEST(reply.partialMatch, "partialMatch");
}

// Kept are found coordinates, zero included, and replies saying the address has no match: a
// zero-results status, even under HTTP 503, an empty JSON list or a feature collection without
// features. A location missing a coordinate, other statuses, an empty body, refusals, error pages
// and the services' own error objects are not kept.
void TestGeocodingReply::answersTheAddress_data() {
    QTest::addColumn<QString>("protocol");
    QTest::addColumn<int>("httpStatus");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<bool>("answers");

    QTest::newRow("google, found")
        << u"google"_s << 200 << response("OK", result("1", "2")) << true;
    QTest::newRow("google, zero coordinates")
        << u"google"_s << 200 << response("OK", result("0", "2")) << true;
    QTest::newRow("google, a location without coordinates")
        << u"google"_s << 200 << response("OK", "<location></location>") << false;
    QTest::newRow("google, one coordinate")
        << u"google"_s << 200 << response("OK", "<location><lat>1</lat></location>") << false;
    QTest::newRow("google, a location outweighs the status")
        << u"google"_s << 200 << response("REQUEST_DENIED", result("1", "2")) << true;
    QTest::newRow("google, zero results")
        << u"google"_s << 200 << response("ZERO_RESULTS", {}) << true;
    QTest::newRow("google, zero results on an error page")
        << u"google"_s << 503 << response("ZERO_RESULTS", {}) << true;
    QTest::newRow("google, invalid request")
        << u"google"_s << 200 << response("INVALID_REQUEST", {}) << false;
    QTest::newRow("google, unknown error")
        << u"google"_s << 200 << response("UNKNOWN_ERROR", {}) << false;
    QTest::newRow("google, empty body") << u"google"_s << 200 << QByteArray() << false;
    QTest::newRow("google, refusal")
        << u"google"_s << 200 << response("OVER_QUERY_LIMIT", {}) << false;
    QTest::newRow("google, error page") << u"google"_s << 500 << QByteArray("<html/>") << false;
    QTest::newRow("nominatim, empty list") << u"nominatim"_s << 200 << QByteArray("[]") << true;
    QTest::newRow("nominatim, a place without coordinates")
        << u"nominatim"_s << 200 << QByteArray(R"([{"place_id":1}])") << false;
    QTest::newRow("nominatim, its error")
        << u"nominatim"_s << 200 << QByteArray(R"({"error":"Bad request"})") << false;
    QTest::newRow("pelias, no feature")
        << u"pelias"_s << 200 << QByteArray(R"({"type":"FeatureCollection","features":[]})")
        << true;
    QTest::newRow("pelias, its errors")
        << u"pelias"_s << 400 << QByteArray(R"({"geocoding":{"errors":["bad"]},"features":[]})")
        << false;
}

// Only answers about the address are kept for later runs: whatever else a reply says is asked
// again.
void TestGeocodingReply::answersTheAddress() {
    QFETCH(QString, protocol);
    QFETCH(int, httpStatus);
    QFETCH(QByteArray, body);
    // The protocol is looked up by the row's name and reads the body together with the HTTP
    // status; the second argument is left empty.
    const GeocodingReply reply = GeocodingProtocol::find(protocol)->readReply(httpStatus, {}, body);
    QTEST(GeocodingRun::answersTheAddress(reply), "answers");
}

// A status of 400 or more turns a body that says nothing recognisable into Unusable, while a
// location, a status or a refusal in the body is still read as such. 399 is no error status, so
// odd XML there is NoLocation.
void TestGeocodingReply::errorPages_data() {
    QTest::addColumn<int>("httpStatus");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<GeocodingReply::Kind>("kind");

    QTest::newRow("500, HTML") << 500 << QByteArray("<html>Internal error</html>")
                               << Kind::Unusable;
    QTest::newRow("503, empty") << 503 << QByteArray() << Kind::Unusable;
    QTest::newRow("400, the lowest error status") << 400 << QByteArray("Bad") << Kind::Unusable;
    QTest::newRow("399, no error status") << 399 << QByteArray("<odd/>") << Kind::NoLocation;
    QTest::newRow("404 with a location") << 404 << result("1", "2") << Kind::Location;
    QTest::newRow("503 with a status") << 503 << response("ZERO_RESULTS", {}) << Kind::NoLocation;
    QTest::newRow("403 with a refusal") << 403 << response("REQUEST_DENIED", {}) << Kind::Refusal;
}

void TestGeocodingReply::errorPages() {
    QFETCH(int, httpStatus);
    QFETCH(QByteArray, body);
    const GeocodingReply reply = GeocodingReply::parse(body, httpStatus);
    QTEST(reply.kind, "kind");
    // The HTTP status is kept only when it made the reply Unusable; a 404 carrying a location
    // gives Location and 0.
    QCOMPARE(reply.httpStatus, reply.kind == Kind::Unusable ? httpStatus : 0);
}

// retryBefore counts earlier attempts on the row. A bare 0 in either coordinate, after trimming,
// writes the data marker to both cells and retries the same row, raising the count from 0 to 1 and
// from 1 to 2; at 2 the run writes the markers and moves on with the count back to 0, giving at
// most three attempts. Other results go to the next row with the count reset, and no location
// writes the error marker.
void TestGeocodingReply::onReply_data() {
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<int>("retryBefore");
    QTest::addColumn<bool>("escapeDown");
    QTest::addColumn<GeocodingRun::ReplyEffect::Run>("run");
    QTest::addColumn<bool>("writeCells");
    QTest::addColumn<QString>("latitude");
    QTest::addColumn<QString>("longitude");
    QTest::addColumn<int>("retryAfter");

    const QByteArray found = result("51.1656910", "10.4515260");
    QTest::newRow("coordinates") << found << 0 << false << Run::NextRow << true << u"51.1656910"_s
                                 << u"10.4515260"_s << 0;
    QTest::newRow("coordinates on the third attempt")
        << found << 2 << false << Run::NextRow << true << u"51.1656910"_s << u"10.4515260"_s << 0;
    QTest::newRow("no location") << QByteArray("<status>ZERO_RESULTS</status>") << 1 << false
                                 << Run::NextRow << true << u"error"_s << u"error"_s << 0;
    QTest::newRow("empty coordinates are written")
        << QByteArray("<location></location>") << 0 << false << Run::NextRow << true << QString()
        << QString() << 0;
    QTest::newRow("zero latitude, first attempt")
        << result("0", "10.4") << 0 << false << Run::SameRow << true << u"data"_s << u"data"_s << 1;
    QTest::newRow("zero longitude, second attempt")
        << result("51.1", "0") << 1 << false << Run::SameRow << true << u"data"_s << u"data"_s << 2;
    QTest::newRow("zero, third attempt moves on")
        << result("0", "0") << 2 << false << Run::NextRow << true << u"data"_s << u"data"_s << 0;
    QTest::newRow("zero point zero is a coordinate")
        << result("0.0", "10.4") << 0 << false << Run::NextRow << true << u"0.0"_s << u"10.4"_s
        << 0;
    QTest::newRow("zero with white space around it is zero")
        << result(" 0\n", "10.4") << 0 << false << Run::SameRow << true << u"data"_s << u"data"_s
        << 1;
    // Escape down cancels before the reply is looked at: nothing is written and the retry count
    // stays as it was, even over a refusal.
    QTest::newRow("escape down drops the reply")
        << found << 1 << true << Run::Cancelled << false << QString() << QString() << 1;
    QTest::newRow("escape outweighs a refusal")
        << QByteArray("<status>REQUEST_DENIED</status>") << 0 << true << Run::Cancelled << false
        << QString() << QString() << 0;
    // A refusal stops the run, writes no cells and leaves the retry count unchanged.
    QTest::newRow("refusal writes nothing")
        << QByteArray("<status>OVER_QUERY_LIMIT</status>") << 2 << false << Run::Refused << false
        << QString() << QString() << 2;
}

void TestGeocodingReply::onReply() {
    QFETCH(QByteArray, body);
    QFETCH(int, retryBefore);
    QFETCH(bool, escapeDown);
    const GeocodingRun::ReplyEffect effect =
        GeocodingRun::onReply(GeocodingReply::parse(body), retryBefore, escapeDown);
    QTEST(effect.run, "run");
    QTEST(effect.writeCells, "writeCells");
    QTEST(effect.latitude, "latitude");
    QTEST(effect.longitude, "longitude");
    QTEST(int(effect.retryCount), "retryAfter");
}

// A notice is a fixed first line, then the status, with a colon and the error message only when
// there is one. The key becomes an ellipsis wherever it occurs, also percent-encoded, in another
// letter case or as a shortened piece of it, as the last row expects.
void TestGeocodingReply::refusalNotice_data() {
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("notice");

    QTest::newRow("with message")
        << QByteArray("<status>REQUEST_DENIED</status><error_message>The provided API key is "
                      "invalid.</error_message>")
        << u"k1"_s
        << u"A communication error occurred.\nREQUEST_DENIED: The provided API key is invalid."_s;
    QTest::newRow("without message") << QByteArray("<status>OVER_QUERY_LIMIT</status>") << QString()
                                     << u"A communication error occurred.\nOVER_QUERY_LIMIT"_s;
    QTest::newRow("the key is never shown")
        << QByteArray("<status>REQUEST_DENIED</status><error_message>Key SECRET-1 "
                      "expired.</error_message>")
        << u"SECRET-1"_s << u"A communication error occurred.\nREQUEST_DENIED: Key … expired."_s;
    QTest::newRow("nor any echo of it")
        << QByteArray("<status>REQUEST_DENIED</status><error_message>Blocked: "
                      "key=secret%2Dkey%2D0123 and SECRET-KEY-01 and ET-KEY-0</error_message>")
        << u"secret-key-0123"_s
        << u"A communication error occurred.\nREQUEST_DENIED: Blocked: key=… and … and …"_s;
}

void TestGeocodingReply::refusalNotice() {
    QFETCH(QByteArray, body);
    QFETCH(QString, key);
    const GeocodingReply reply = GeocodingReply::parse(body);
    // Notices are built only for refusals, so each row is first checked to parse as one.
    QCOMPARE(reply.kind, Kind::Refusal);
    QTEST(GeocodingRun::refusalNotice(reply, key), "notice");
}

// Each known error code has its own cause. The service address is cut to its host, with the port
// kept where a time-out names it and the brackets of an IPv6 host kept, while scheme and path are
// dropped. One second is singular, and a code without a cause of its own is given as its number.
void TestGeocodingReply::transferErrorNotice_data() {
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("service");
    QTest::addColumn<int>("timeoutSeconds");
    QTest::addColumn<QString>("cause");

    QTest::newRow("time-out") << HttpClient::ErrorTimedOut << u"http://127.0.0.1:8080"_s << 30
                              << u"No answer from 127.0.0.1:8080 within 30 seconds."_s;
    QTest::newRow("time-out of one second")
        << HttpClient::ErrorTimedOut << u"geo.example.org"_s << 1
        << u"No answer from geo.example.org within 1 second."_s;
    QTest::newRow("refused") << int(QNetworkReply::ConnectionRefusedError) << u"geo.example.org"_s
                             << 30 << u"Connection refused by geo.example.org."_s;
    QTest::newRow("host not found")
        << int(QNetworkReply::HostNotFoundError) << u"https://geo.example.org:8443/base"_s << 30
        << u"Host geo.example.org not found."_s;
    QTest::newRow("IPv6 host not found")
        << int(QNetworkReply::HostNotFoundError) << u"http://[::1]:8080"_s << 30
        << u"Host [::1] not found."_s;
    QTest::newRow("too large") << HttpClient::ErrorBodyTooLarge << u"geo.example.org"_s << 30
                               << u"The reply was larger than 1 MiB."_s;
    QTest::newRow("malformed body") << HttpClient::ErrorMalformedBody << u"geo.example.org"_s << 30
                                    << u"The reply was not well-formed HTTP."_s;
    QTest::newRow("closed early")
        << int(QNetworkReply::RemoteHostClosedError) << u"geo.example.org"_s << 30
        << u"geo.example.org closed the connection before the reply was complete."_s;
    QTest::newRow("compressed body")
        << int(QNetworkReply::UnknownContentError) << u"geo.example.org"_s << 30
        << u"The reply's compressed body was corrupt or too large to unpack."_s;
    QTest::newRow("redirect not followed")
        << int(QNetworkReply::ProtocolUnknownError) << u"geo.example.org"_s << 30
        << u"The service redirected the request to an address that is not followed."_s;
    QTest::newRow("any other") << int(QNetworkReply::UnknownProxyError) << u"geo.example.org"_s
                               << 30
                               << u"The transfer from geo.example.org failed (network error "
                                  u"199)."_s;
}

void TestGeocodingReply::transferErrorNotice() {
    QFETCH(int, code);
    QFETCH(QString, service);
    QFETCH(int, timeoutSeconds);
    QFETCH(QString, cause);
    // transferErrorNotice takes a parsed service, so each row's text goes through
    // ServiceBase::parse first.
    QCOMPARE(GeocodingRun::transferErrorNotice(code, ServiceBase::parse(service), timeoutSeconds),
             u"A communication error occurred.\n"_s + cause);
}

// Runs the slots without creating an application object.
QTEST_APPLESS_MAIN(TestGeocodingReply)
#include "tst_geocodingreply.moc"
