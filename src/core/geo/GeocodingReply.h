#pragma once

#include "core/store/AnswerCandidate.h"

#include <QByteArrayView>
#include <QList>
#include <QString>
#include <QStringView>

// What the geocoding service said about one address: the first location's latitude and
// longitude, or no location, or a refusal, or a page that is no answer at all. parse() reads the
// XML reply by plain text search; the other protocols read theirs into the same form.
struct GeocodingReply {
    enum class Kind {
        Location,   // the body holds "<location>"; the texts may be empty
        NoLocation, // nothing found, a bad request, any other page with an HTTP status below 400
        Refusal,    // the service refused to answer (key, quota, rate): the run cannot go on
        Unusable,   // an HTTP status of 400 or more and no geocoding status in the body, a
                    // page that is no geocoding reply at all (a log-in or error page), or a body
                    // that is not in the service's form
    };
    static constexpr int NoRetryAfter = -1;

    Kind kind = Kind::NoLocation;
    QString latitude; // as it stands between its tags, without white space around it
    QString longitude;
    // As the reply states it, when it states one; a refusal has one unless the service refused
    // in words only (an error in place of an answer).
    QString status;
    // Refusal: the service's message, may be empty. NoLocation: the service's reason, when it
    // gave one. Unusable: why the reply is no answer, when its HTTP status does not say it.
    QString errorMessage;
    int httpStatus = 0; // Unusable, and a refusal by HTTP status alone
    // Unusable: the media type the reply gave for itself, for a page that is no geocoding reply.
    QString contentType;
    // A refusal that asks to slow down (it may pass after a pause), with the seconds the service
    // asked to wait, when it said so.
    bool rateLimited = false;
    int retryAfterSeconds = NoRetryAfter;

    // About the first result, when the service tells: its address as the service writes it, how
    // exactly it lies (ROOFTOP, RANGE_INTERPOLATED, GEOMETRIC_CENTER, APPROXIMATE), and whether
    // only a part of the address was matched.
    QString formattedAddress;
    QString locationType;
    bool partialMatch = false;

    // Location: the places the reply offered, in its order and at most AnswerCandidate::MostKept,
    // the first one included; those without coordinates are left out.
    QList<AnswerCandidate> candidates;

    // NoLocation: the service answered that it knows no such place (Google's ZERO_RESULTS, an
    // empty result list), rather than failing to answer.
    bool nothingFound = false;

    // Whether the coordinates can be written as a place: both texts there. A reply may name a
    // place and give none.
    bool hasCoordinates() const { return !latitude.isEmpty() && !longitude.isEmpty(); }

    static GeocodingReply parse(QByteArrayView body, int httpStatus = 200);

    // The text after the first `open` tag up to the next `open` tag (or the end), cut before the
    // first `close` in it; empty when `text` holds no `open`.
    static QStringView cut(QStringView text, QStringView open, QStringView close);
};
