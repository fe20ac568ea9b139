#pragma once

#include <QByteArray>
#include <QList>

// Reply bodies of the geocoding services, for the tests of the protocols and of the run: the XML
// interface, OpenStreetMap's search (jsonv2) and the Elasticsearch-based one's GeoJSON.
namespace GeocoderReplies {

// A whole reply with one result at these coordinates (the texts go in as they stand).
inline QByteArray location(const QByteArray &lat, const QByteArray &lng) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<GeocodeResponse>\n <status>OK</status>\n"
           " <result><geometry><location><lat>" +
           lat + "</lat><lng>" + lng +
           "</lng></location></geometry></result>\n</GeocodeResponse>\n";
}

// The same with what the service says about the place it found (XML text, as it goes out).
inline QByteArray place(const QByteArray &lat, const QByteArray &lng,
                        const QByteArray &formattedAddress, const QByteArray &locationType,
                        bool partialMatch = false) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<GeocodeResponse>\n <status>OK</status>\n"
           " <result>\n  <type>street_address</type>\n  <formatted_address>" +
           formattedAddress + "</formatted_address>\n  <geometry><location><lat>" + lat +
           "</lat><lng>" + lng + "</lng></location><location_type>" + locationType +
           "</location_type></geometry>\n" +
           (partialMatch ? "  <partial_match>true</partial_match>\n" : "") +
           " </result>\n</GeocodeResponse>\n";
}

// One <result> of the XML reply; no location where `lat` is null.
inline QByteArray result(const QByteArray &lat, const QByteArray &lng,
                         const QByteArray &formattedAddress, const QByteArray &type,
                         const QByteArray &locationType = {}) {
    QByteArray geometry = lat.isNull()
                              ? QByteArray()
                              : "<location><lat>" + lat + "</lat><lng>" + lng + "</lng></location>";
    if (!locationType.isEmpty())
        geometry += "<location_type>" + locationType + "</location_type>";
    return " <result>\n  <type>" + type + "</type>\n  <formatted_address>" + formattedAddress +
           "</formatted_address>\n  <geometry>" + geometry + "</geometry>\n </result>\n";
}

// A whole reply of the results given.
inline QByteArray results(const QList<QByteArray> &results) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<GeocodeResponse>\n <status>OK</status>\n" +
           results.join() + "</GeocodeResponse>\n";
}

// A reply with a status and no result, with the service's message when one is given.
inline QByteArray statusOnly(const QByteArray &status, const QByteArray &message = {}) {
    QByteArray body = "<GeocodeResponse><status>" + status + "</status>";
    if (!message.isEmpty())
        body += "<error_message>" + message + "</error_message>";
    return body + "</GeocodeResponse>";
}

// One place of a search result list (`lat`, `lon` and `rank` go in as JSON as they stand).
inline QByteArray nominatimPlace(const QByteArray &lat, const QByteArray &lon,
                                 const QByteArray &rank = "30",
                                 const QByteArray &displayName = "5, Hauptstraße, München") {
    return R"({"place_id":132,"licence":"Data © OpenStreetMap contributors, ODbL 1.0.",)"
           R"("osm_type":"node","osm_id":7,"lat":)" +
           lat + R"(,"lon":)" + lon + R"(,"category":"place","type":"house","place_rank":)" + rank +
           R"(,"importance":0.2,"addresstype":"place","name":"","display_name":")" + displayName +
           R"(","boundingbox":["48.1","48.2","11.5","11.6"]})";
}

// A search result list of the places given.
inline QByteArray nominatim(const QList<QByteArray> &places) {
    return '[' + places.join(',') + ']';
}

// One feature of a GeoJSON collection: a point at `lon`, `lat` (JSON as they stand).
inline QByteArray peliasFeature(const QByteArray &lon, const QByteArray &lat,
                                const QByteArray &layer = "address",
                                const QByteArray &matchType = "exact",
                                const QByteArray &label = "Hauptstraße 5, München, Germany") {
    return R"({"type":"Feature","geometry":{"type":"Point","coordinates":[)" + lon + ',' + lat +
           R"(]},"properties":{"id":"1","layer":")" + layer +
           R"(","source":"openaddresses","confidence":1,"match_type":")" + matchType +
           R"(","accuracy":"point","label":")" + label + R"("}})";
}

// A collection of the features given, with the service's query echo around them.
inline QByteArray pelias(const QList<QByteArray> &features) {
    return R"({"geocoding":{"version":"0.2","query":{"size":1}},"type":"FeatureCollection",)"
           R"("features":[)" +
           features.join(',') + "]}";
}

} // namespace GeocoderReplies
