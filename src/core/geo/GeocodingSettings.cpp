/*
 * Turns raw preference texts into GeocodingSettings, trimming each value and either taking it or
 * keeping the default. ServiceBase::parse splits a service text into scheme, authority and path,
 * refuses what a URL base cannot hold, and leaves the final word on validity to QUrl. fromValues
 * parses both the geocoding and the map base with it. fromPreferences looks up each key and adds
 * the candidate count, answer store, pace and limits.
 */
#include "core/geo/GeocodingSettings.h"

#include "core/geo/protocols/GeocodingProtocol.h"
#include "core/store/AnswerCandidate.h"

#include <QUrl>

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr quint32 HighestPort = 65535;

bool isValidPort(QStringView digits) {
    // The length is checked first, so at most five characters reach toUInt. Only ASCII digits
    // pass, and the value must lie in 1 to 65535: "080" is port 80, while "0" and "65536" are
    // refused.
    if (digits.isEmpty() || digits.size() > 5)
        return false;
    for (const QChar c : digits) {
        if (c < u'0' || c > u'9')
            return false;
    }
    const quint32 port = digits.toUInt();
    return port >= 1 && port <= HighestPort;
}

// host, host:port, [v6], [v6]:port; no user info, no spaces, nothing that ends an authority.
bool isValidAuthority(QStringView authority) {
    if (authority.isEmpty())
        return false;
    for (const QChar c : authority) {
        // A '@' would start user info and a '?' or '#' would start a query or fragment, so a text
        // holding any of them is not a whole authority.
        if (c.isSpace() || c == u'@' || c == u'?' || c == u'#' || c == u'\\')
            return false;
    }
    QStringView host = authority;
    QStringView port;
    bool hasPort = false;
    // A bracketed host keeps its brackets and may be followed only by ":port"; "[::1]x" or an
    // unclosed "[" is refused.
    if (authority.startsWith(u'[')) {
        const qsizetype close = authority.indexOf(u']');
        if (close < 0)
            return false;
        host = authority.first(close + 1);
        const QStringView rest = authority.sliced(close + 1);
        if (!rest.isEmpty()) {
            if (!rest.startsWith(u':'))
                return false;
            port = rest.sliced(1);
            hasPort = true;
        }
    } else if (const qsizetype colon = authority.indexOf(u':'); colon >= 0) {
        host = authority.first(colon);
        port = authority.sliced(colon + 1);
        hasPort = true;
    }
    return !host.isEmpty() && (!hasPort || isValidPort(port));
}

} // namespace

ServiceBase ServiceBase::parse(QStringView text) {
    ServiceBase base;
    QStringView rest = text.trimmed();
    // Only http and https are taken, in any letter case, and they are stored in lower case; any
    // other scheme returns a base that is not valid.
    if (const qsizetype sep = rest.indexOf(u"://"); sep >= 0) {
        const QStringView scheme = rest.first(sep);
        if (scheme.compare(u"http", Qt::CaseInsensitive) == 0)
            base.scheme = u"http"_s;
        else if (scheme.compare(u"https", Qt::CaseInsensitive) == 0)
            base.scheme = u"https"_s;
        else
            return base;
        rest = rest.sliced(sep + 3);
    }
    const qsizetype slash = rest.indexOf(u'/');
    const QStringView authority = slash < 0 ? rest : rest.first(slash);
    QStringView path = slash < 0 ? QStringView() : rest.sliced(slash);
    while (path.endsWith(u'/'))
        path.chop(1);
    if (!isValidAuthority(authority) || path.contains(u'?') || path.contains(u'#') ||
        path.contains(u' '))
        return base;
    // From here on, authority and path stay filled even when the URL parser then refuses the base
    // and valid stays false.
    base.authority = authority.toString();
    base.path = path.toString();
    // The base as the URL parser takes it: a host it refuses (international names follow IDNA
    // rules) would leave nothing to send or to open.
    const QUrl url(base.browserBase(), QUrl::StrictMode);
    base.valid = url.isValid() && !url.host().isEmpty();
    return base;
}

QString ServiceBase::requestBase() const {
    return scheme.isEmpty() ? authority + path : scheme + u"://"_s + authority + path;
}

QString ServiceBase::browserBase() const {
    return (scheme.isEmpty() ? u"http"_s : scheme) + u"://"_s + authority + path;
}

GeocodingSettings GeocodingSettings::fromValues(QStringView geocodingService,
                                                QStringView geocodingKey, QStringView mapService,
                                                QStringView requestTimeoutSeconds,
                                                QStringView geocodingProtocol) {
    GeocodingSettings settings;
    settings.protocolText = geocodingProtocol.trimmed().toString();
    settings.protocol = GeocodingProtocol::find(settings.protocolText);
    const QStringView service = geocodingService.trimmed();
    // An empty preference falls back to the protocol's default service, or to empty text when the
    // protocol name matched nothing; parse then leaves that base invalid.
    settings.geocodingServiceText = !service.isEmpty() ? service.toString()
                                    : settings.protocol
                                        ? settings.protocol->defaultService.toString()
                                        : QString();
    settings.geocodingService = ServiceBase::parse(settings.geocodingServiceText);
    settings.geocodingKey = geocodingKey.trimmed().toString();
    const QStringView map = mapService.trimmed();
    settings.mapService = ServiceBase::parse(map.isEmpty() ? QStringView(DefaultMapService) : map);
    bool ok = false;
    // Only a whole number above 0 replaces the default of 30, and it is capped at a day. "90000"
    // gives 86400, while "0", "-5", "1.5" and "" keep 30.
    const qlonglong seconds = requestTimeoutSeconds.trimmed().toLongLong(&ok);
    if (ok && seconds > 0)
        settings.requestTimeoutSeconds =
            int(qMin<qlonglong>(seconds, MaximumRequestTimeoutSeconds));
    return settings;
}

int GeocodingSettings::candidatesPerRequestOf(QStringView text) {
    bool ok = false;
    const qlonglong count = text.trimmed().toLongLong(&ok);
    // For example, "4" gives min(4, MostKept), while "", "0", "1", "-2" and "x" all give 1.
    return ok && count > 1 ? int(qMin<qlonglong>(count, AnswerCandidate::MostKept)) : 1;
}

GeocodingSettings GeocodingSettings::fromPreferences(const PreferenceLookup &value) {
    // The keys are char16_t arrays, and the lambda turns each one into a QString for the lookup.
    const auto at = [&value](const char16_t *key) { return value(QString::fromUtf16(key)); };
    GeocodingSettings settings =
        fromValues(at(GeocodingServiceKey), at(GeocodingKeyKey), at(MapServiceKey),
                   at(RequestTimeoutSecondsKey), at(GeocodingProtocolKey));
    // fromValues leaves the candidate count, answer store, pace and limits at their defaults; only
    // this function sets them.
    settings.candidatesPerRequest = candidatesPerRequestOf(at(CandidatesPerRequestKey));
    settings.answerStore = AnswerStoreSettings::fromValues(
        at(AnswerStoreSettings::AnswerStoreKey), at(AnswerStoreSettings::AnswerMaxAgeDaysKey),
        at(AnswerStoreSettings::AnswerStoreFallbackKey));
    settings.pace = PaceSettings::fromValues(at(PaceSettings::RequestsPerSecondKey),
                                             at(PaceSettings::ParallelRequestsKey));
    settings.limits = RequestLimits::fromValues(at(RequestLimits::MaxRequestsPerRunKey),
                                                at(RequestLimits::MaxRequestsPerDayKey));
    return settings;
}
