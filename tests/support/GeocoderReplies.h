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

// A reply with a status and no result, with the service's message when one is given.
inline QByteArray statusOnly(const QByteArray &status, const QByteArray &message = {}) {
    QByteArray body = "<GeocodeResponse><status>" + status + "</status>";
    if (!message.isEmpty())
        body += "<error_message>" + message + "</error_message>";
    return body + "</GeocodeResponse>";
}

} // namespace GeocoderReplies
