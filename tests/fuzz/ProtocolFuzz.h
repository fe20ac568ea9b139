#pragma once

// What holds for every protocol's request builder and reply reader, whatever the input.

#include "core/geo/GeocodingReply.h"
#include "core/geo/GeocodingRequest.h"
#include "core/geo/GeocodingSettings.h"
#include "core/geo/protocols/GeocodingProtocol.h"
#include "core/geo/protocols/ReplyReading.h"
#include "FuzzRequire.h"

#include <QStringList>
#include <QUrl>
#include <QUrlQuery>

#include <cstddef>
#include <cstdint>
#include <iterator>

namespace ProtocolFuzz {

using namespace Qt::Literals::StringLiterals;

// The places a reply offers: only with a location, at most the most kept, each with both
// coordinates.
inline void requireCandidates(const GeocodingReply &reply) {
    FUZZ_REQUIRE(reply.candidates.size() <= AnswerCandidate::MostKept);
    FUZZ_REQUIRE(reply.candidates.isEmpty() || reply.kind == GeocodingReply::Kind::Location);
    for (const AnswerCandidate &candidate : reply.candidates)
        FUZZ_REQUIRE(!candidate.latitude.isEmpty() && !candidate.longitude.isEmpty());
}

// The input: one byte choosing the HTTP status, the Retry-After header's value up to the first
// line end, then the body.
inline void readReply(QStringView protocol, const std::uint8_t *data, std::size_t size) {
    static constexpr int Statuses[] = {200, 400, 401, 403, 404, 429, 500, 503};
    if (size == 0)
        return;
    const int status = Statuses[data[0] % std::size(Statuses)];
    QByteArrayView rest(data + 1, qsizetype(size - 1));
    const qsizetype lineEnd = rest.indexOf('\n');
    const QByteArray retryAfter = (lineEnd < 0 ? rest : rest.first(lineEnd)).toByteArray();
    const QByteArrayView body = lineEnd < 0 ? QByteArrayView() : rest.sliced(lineEnd + 1);

    const GeocodingReply reply =
        GeocodingProtocol::find(protocol)->readReply(status, {{"Retry-After", retryAfter}}, body);
    requireCandidates(reply);
    const bool slowDown = status == 429 || status == 503;
    FUZZ_REQUIRE(reply.rateLimited == (reply.kind == GeocodingReply::Kind::Refusal && slowDown));
    FUZZ_REQUIRE(reply.retryAfterSeconds >= GeocodingReply::NoRetryAfter &&
                 reply.retryAfterSeconds <= ReplyReading::LongestRetryAfterSeconds);
    FUZZ_REQUIRE(reply.rateLimited || reply.retryAfterSeconds == GeocodingReply::NoRetryAfter);
    switch (reply.kind) {
    case GeocodingReply::Kind::Location:
        FUZZ_REQUIRE(reply.status.isEmpty() && reply.errorMessage.isEmpty() && !reply.nothingFound);
        break;
    case GeocodingReply::Kind::NoLocation:
        FUZZ_REQUIRE(reply.latitude.isEmpty() && reply.longitude.isEmpty() &&
                     reply.status.isEmpty());
        // Only an answer without a reason of its own says that there is no such place.
        FUZZ_REQUIRE(!reply.nothingFound || reply.errorMessage.isEmpty());
        break;
    case GeocodingReply::Kind::Refusal:
        // Refused by its status alone, or in the service's own words; an error status always
        // refuses by its number.
        FUZZ_REQUIRE(slowDown || status == 401 || status == 403 || !reply.errorMessage.isEmpty());
        FUZZ_REQUIRE(reply.status == (status >= 400 ? u"HTTP %1"_s.arg(status) : QString()) &&
                     reply.latitude.isEmpty());
        break;
    case GeocodingReply::Kind::Unusable:
        // Its error status, why it is no answer, or what the page was names it in the notice.
        FUZZ_REQUIRE(reply.httpStatus == status);
        FUZZ_REQUIRE(status >= 400 ? reply.errorMessage.isEmpty() && reply.contentType.isEmpty()
                                   : reply.errorMessage.isEmpty() != reply.contentType.isEmpty());
        break;
    }
}

// The input: UTF-8 text, one field per line: the key, street, zip, city and country. No cell can
// change the host, the path, or which parameters the request carries, and each value reads back
// as its cell.
inline void buildRequest(QStringView protocol, QStringView path, const QStringList &parameterNames,
                         const QStringList &fixed, const std::uint8_t *data, std::size_t size) {
    enum Field { Key, Street, Zip, City, Country, FieldCount };
    QStringList fields = QString::fromUtf8(QByteArrayView(data, qsizetype(size))).split(u'\n');
    while (fields.size() < FieldCount)
        fields.append(QString());

    const GeocodingSettings settings =
        GeocodingSettings::fromValues(u"https://geo.example/base"_s, fields[Key], {}, {}, protocol);
    const QString url =
        GeocodingRequest::url(settings, fields[Street], fields[Zip], fields[City], fields[Country]);
    // As the HTTP client reads it.
    const QUrl request = QUrl::fromEncoded(url.toUtf8(), QUrl::TolerantMode);
    FUZZ_REQUIRE(request.isValid());
    FUZZ_REQUIRE(request.host() == u"geo.example"_s);
    FUZZ_REQUIRE(request.path() == u"/base"_s + path.toString());
    FUZZ_REQUIRE(!request.hasFragment());

    QStringList names;
    QStringList values;
    for (int field = Street; field <= Country; ++field) {
        if (!fields[field].trimmed().isEmpty()) {
            names.append(parameterNames[field - Street]);
            values.append(fields[field].trimmed());
        }
    }
    names += fixed;
    if (!settings.geocodingKey.isEmpty()) {
        names.append(settings.protocol->keyParameter.toString());
        values.append(settings.geocodingKey);
    }
    QStringList sentNames;
    QStringList sentValues;
    for (const auto &[name, value] : QUrlQuery(request).queryItems(QUrl::FullyEncoded)) {
        sentNames.append(name);
        if (!fixed.contains(name))
            sentValues.append(QUrl::fromPercentEncoding(value.toUtf8()));
    }
    FUZZ_REQUIRE(sentNames == names);
    FUZZ_REQUIRE(sentValues == values);

    // The address's part is the same whatever the key.
    const GeocodingSettings keyless =
        GeocodingSettings::fromValues(u"https://geo.example/base"_s, {}, {}, {}, protocol);
    FUZZ_REQUIRE(GeocodingRequest::addressQuery(settings, fields[Street], fields[Zip], fields[City],
                                                fields[Country]) ==
                 GeocodingRequest::addressQuery(keyless, fields[Street], fields[Zip], fields[City],
                                                fields[Country]));
}

} // namespace ProtocolFuzz
