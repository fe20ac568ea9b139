#pragma once

#include <QByteArrayView>
#include <QString>
#include <QStringView>

// What the geocoding service said about one address, read from its XML reply by plain text
// search: the first location's latitude and longitude with what the first result says about the
// place, or no location, or a refusal, or a page that is no answer at all.
struct GeocodingReply {
    enum class Kind {
        Location,   // the body holds "<location>"; the texts may be empty
        NoLocation, // nothing found, a bad request, any other page with an HTTP status below 400
        Refusal,    // the service refused to answer (key, quota, rate): the run cannot go on
        Unusable,   // an HTTP status of 400 or more and no geocoding status in the body
    };

    Kind kind = Kind::NoLocation;
    QString latitude; // as it stands between its tags, without white space around it
    QString longitude;
    QString status;            // as the reply states it, empty when it states none
    QString formattedAddress;  // of the first result, its entities resolved; may be empty
    QString locationType;      // of the first result ("ROOFTOP" ... "APPROXIMATE"); may be empty
    bool partialMatch = false; // the first result matched only part of the address
    QString errorMessage;      // Refusal only; may be empty
    int httpStatus = 0;        // Unusable only

    static GeocodingReply parse(QByteArrayView body, int httpStatus = 200);

    // The text after the first `open` tag up to the next `open` tag (or the end), cut before the
    // first `close` in it; empty when `text` holds no `open`.
    static QStringView cut(QStringView text, QStringView open, QStringView close);
};
