#pragma once

#include "core/geo/PaceSettings.h"
#include "core/geo/RequestLimits.h"
#include "core/store/AnswerStoreSettings.h"

#include <QString>
#include <QStringView>

#include <functional>

struct GeocodingProtocol;

// Where a service lives, as the user configures it: a host, "host:port", or a base with
// "http://" or "https://" (optionally with a path under which the service answers).
struct ServiceBase {
    QString scheme;    // "http", "https", or empty when only a host was given
    QString authority; // host or host:port
    QString path;      // "" or "/prefix", never ending in "/"
    bool valid = false;

    static ServiceBase parse(QStringView text);

    // The base as the HTTP client takes it: without a scheme the client speaks plain HTTP.
    QString requestBase() const;
    // The base for a browser: a bare host gets "http://" in front.
    QString browserBase() const;
};

// The preferences that steer the geocoding run and the map view. Absent or empty keys take the
// defaults; the application never writes them.
struct GeocodingSettings {
    static constexpr char16_t GeocodingProtocolKey[] = u"GeocodingProtocol";
    static constexpr char16_t GeocodingServiceKey[] = u"GeocodingService";
    static constexpr char16_t GeocodingKeyKey[] = u"GeocodingKey";
    static constexpr char16_t MapServiceKey[] = u"MapService";
    static constexpr char16_t RequestTimeoutSecondsKey[] = u"RequestTimeoutSeconds";
    static constexpr char16_t CandidatesPerRequestKey[] = u"CandidatesPerRequest";

    static constexpr char16_t DefaultMapService[] = u"https://maps.google.com";
    static constexpr int DefaultRequestTimeoutSeconds = 30;
    // Longer than anyone waits for one address, short enough for a timer in milliseconds.
    static constexpr int MaximumRequestTimeoutSeconds = 24 * 60 * 60;

    QString protocolText;                        // as configured, for a name no protocol has
    const GeocodingProtocol *protocol = nullptr; // none for such a name
    // As configured, for messages about a value that is unusable; empty when none is set and the
    // protocol has no default.
    QString geocodingServiceText;
    ServiceBase geocodingService;
    QString geocodingKey; // secret: goes into the request URL and nowhere else
    ServiceBase mapService;
    int requestTimeoutSeconds = DefaultRequestTimeoutSeconds;
    // How many places each request asks for, 1 to AnswerCandidate::MostKept: the first is the
    // row's answer, the others are offered to choose from.
    int candidatesPerRequest = 1;
    AnswerStoreSettings answerStore; // none unless a face sets it
    PaceSettings pace;               // one request at a time unless a face sets it
    RequestLimits limits;            // none unless a face sets them

    // From the preference values (empty when absent).
    static GeocodingSettings fromValues(QStringView geocodingService, QStringView geocodingKey,
                                        QStringView mapService, QStringView requestTimeoutSeconds,
                                        QStringView geocodingProtocol = {});

    // A whole number of places per request: 1 for anything that is none or below 1, and at most
    // AnswerCandidate::MostKept.
    static int candidatesPerRequestOf(QStringView text);

    // A preference's value by its key; empty when absent.
    using PreferenceLookup = std::function<QString(const QString &key)>;
    // From the preferences that `value` looks up, the answer store's, the pace and the limits
    // included: what every face of the application runs with.
    static GeocodingSettings fromPreferences(const PreferenceLookup &value);
};
