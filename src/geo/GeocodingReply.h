#pragma once

#include <QByteArrayView>
#include <QString>
#include <QStringView>

// What the geocoding service said about one address, read from its XML reply by plain text
// search: the first location's latitude and longitude, or no location, or a refusal.
struct GeocodingReply {
    enum class Kind {
        Location,   // the body holds "<location>"; the texts may be empty
        NoLocation, // nothing found, a bad request, any other page
        Refusal,    // the service refused to answer (key, quota, rate): the run cannot go on
    };

    Kind kind = Kind::NoLocation;
    QString latitude; // as it stands between its tags, whitespace and all
    QString longitude;
    QString status;       // Refusal only
    QString errorMessage; // Refusal only; may be empty

    static GeocodingReply parse(QByteArrayView body);

    // The text after the first `open` tag up to the next `open` tag (or the end), cut before the
    // first `close` in it; empty when `text` holds no `open`.
    static QStringView cut(QStringView text, QStringView open, QStringView close);
};
