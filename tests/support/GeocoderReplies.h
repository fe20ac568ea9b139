#pragma once

#include <QByteArray>

// Reply bodies of the geocoding service's XML interface, for the tests of the run.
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

// A reply with a status and no result, with the service's message when one is given.
inline QByteArray statusOnly(const QByteArray &status, const QByteArray &message = {}) {
    QByteArray body = "<GeocodeResponse><status>" + status + "</status>";
    if (!message.isEmpty())
        body += "<error_message>" + message + "</error_message>";
    return body + "</GeocodeResponse>";
}

} // namespace GeocoderReplies
