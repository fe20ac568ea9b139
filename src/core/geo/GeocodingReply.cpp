#include "core/geo/GeocodingReply.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// The statuses with which the service refuses to answer at all, whatever the address.
constexpr QStringView RefusalStatuses[] = {u"REQUEST_DENIED", u"OVER_DAILY_LIMIT",
                                           u"OVER_QUERY_LIMIT"};
// The one of them that passes when requests come slower.
constexpr QStringView RateLimitStatus = u"OVER_QUERY_LIMIT";
// The service knows no place at the address.
constexpr QStringView NothingFoundStatus = u"ZERO_RESULTS";

// The service's message is XML text; it is shown to the user, so its entities are resolved.
QString xmlText(QStringView text) {
    QString out = text.trimmed().toString();
    out.replace(u"&lt;"_s, u"<"_s)
        .replace(u"&gt;"_s, u">"_s)
        .replace(u"&quot;"_s, u"\""_s)
        .replace(u"&apos;"_s, u"'"_s)
        .replace(u"&amp;"_s, u"&"_s);
    return out;
}

// Text that is no XML, or an HTML page: what a proxy, a captive portal or a web server puts in
// the service's place.
bool isNoXml(QStringView text) {
    const QStringView start = text.trimmed();
    return !start.isEmpty() &&
           (!start.startsWith(u'<') || text.contains(u"<html", Qt::CaseInsensitive));
}

// Each <result> of the reply that has coordinates, up to the most kept: labelled by its formatted
// address, typed by its location type or else its first type.
QList<AnswerCandidate> candidatesOf(QStringView text) {
    QList<AnswerCandidate> candidates;
    for (qsizetype at = text.indexOf(u"<result>"_s);
         at >= 0 && candidates.size() < AnswerCandidate::MostKept;
         at = text.indexOf(u"<result>"_s, at + 1)) {
        const QStringView result = GeocodingReply::cut(text.sliced(at), u"<result>", u"</result>");
        const QStringView location = GeocodingReply::cut(result, u"<location>", u"</location>");
        AnswerCandidate candidate;
        candidate.latitude =
            GeocodingReply::cut(location, u"<lat>", u"</lat>").trimmed().toString();
        candidate.longitude =
            GeocodingReply::cut(location, u"<lng>", u"</lng>").trimmed().toString();
        if (candidate.latitude.isEmpty() || candidate.longitude.isEmpty())
            continue;
        candidate.label =
            xmlText(GeocodingReply::cut(result, u"<formatted_address>", u"</formatted_address>"));
        candidate.type = GeocodingReply::cut(result, u"<location_type>", u"</location_type>")
                             .trimmed()
                             .toString();
        if (candidate.type.isEmpty())
            candidate.type =
                GeocodingReply::cut(result, u"<type>", u"</type>").trimmed().toString();
        candidates.append(std::move(candidate));
    }
    return candidates;
}

} // namespace

QStringView GeocodingReply::cut(QStringView text, QStringView open, QStringView close) {
    const qsizetype start = text.indexOf(open);
    if (start < 0)
        return {};
    QStringView part = text.sliced(start + open.size());
    if (const qsizetype next = part.indexOf(open); next >= 0)
        part.truncate(next);
    if (const qsizetype end = part.indexOf(close); end >= 0)
        part.truncate(end);
    return part;
}

GeocodingReply GeocodingReply::parse(QByteArrayView body, int httpStatus) {
    const QString text = QString::fromUtf8(body);
    GeocodingReply reply;
    const QStringView status = cut(text, u"<status>", u"</status>").trimmed();
    reply.status = status.toString();
    if (text.contains(u"<location>")) {
        const QStringView location = cut(text, u"<location>", u"</location>");
        reply.kind = Kind::Location;
        // A line end or TAB around a value would end up in the table, and break the tab file.
        reply.latitude = cut(location, u"<lat>", u"</lat>").trimmed().toString();
        reply.longitude = cut(location, u"<lng>", u"</lng>").trimmed().toString();
        const QStringView result = cut(text, u"<result>", u"</result>");
        reply.formattedAddress =
            xmlText(cut(result, u"<formatted_address>", u"</formatted_address>"));
        reply.locationType =
            cut(result, u"<location_type>", u"</location_type>").trimmed().toString();
        reply.partialMatch =
            cut(result, u"<partial_match>", u"</partial_match>").trimmed() == u"true";
        reply.candidates = candidatesOf(text);
        return reply;
    }
    // An error page of a server or a proxy in front of the service is no answer about the address.
    if (!text.contains(u"<status>") && (httpStatus >= 400 || isNoXml(text))) {
        reply.kind = Kind::Unusable;
        reply.httpStatus = httpStatus;
        return reply;
    }
    reply.nothingFound = status == NothingFoundStatus;
    for (const QStringView refusal : RefusalStatuses) {
        if (status == refusal) {
            reply.kind = Kind::Refusal;
            reply.rateLimited = status == RateLimitStatus;
            reply.errorMessage = xmlText(cut(text, u"<error_message>", u"</error_message>"));
            break;
        }
    }
    return reply;
}
