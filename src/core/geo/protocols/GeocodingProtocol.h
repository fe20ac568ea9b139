#pragma once

#include "core/geo/GeocodingReply.h"
#include "core/net/HttpClient.h"

#include <QByteArrayView>
#include <QString>
#include <QStringList>
#include <QStringView>

struct ServiceBase;

// The four address cells of a row, and its region when the list has one, as a request asks for
// them.
struct GeocodingAddress {
    QStringView street;
    QStringView zip;
    QStringView city;
    QStringView country;
    QStringView region = {};
};

// One way of talking to a geocoding service: how the request for an address is built and how
// the reply is read. Both are pure functions of plain values; the run only ever sees their
// results, so another service is one more entry in the list of protocols.
struct GeocodingProtocol {
    QStringView name;           // as the GeocodingProtocol preference names it
    QStringView defaultService; // used when no GeocodingService is set; empty: one must be set
    QStringView keyParameter;   // the query parameter that carries the key
    // The query parameter, last in every address query with the value 1, that asks for more
    // results; empty: the service gives every result anyway.
    QStringView resultsParameter;

    // The path (under the service's base) and query that ask for `address`, for one result and
    // without the key: the same text for the same address, whatever the key and however many
    // results a run asks for.
    QString (*addressQuery)(const GeocodingAddress &address);
    GeocodingReply (*readReply)(int httpStatus, const HttpClient::Headers &headers,
                                QByteArrayView body);

    // The whole URL for the HTTP client: the base, the address query (asking for `results` places
    // where the service needs to be asked for more than one) and, when a key is set, the key
    // parameter after everything else.
    QString url(const ServiceBase &base, QStringView addressQuery, QStringView key,
                int results = 1) const;

    // The protocol of that name (letter case ignored); the default one for an empty name, none
    // for an unknown one.
    static const GeocodingProtocol *find(QStringView name);
    static QStringList names();
};
