/*
 * Holds the table of known protocols and builds a full request URL from a service base, an address
 * query and a key. find looks a protocol up by name, with the first entry as the default, and
 * names lists them in table order.
 */
#include "core/geo/protocols/GeocodingProtocol.h"

#include "core/geo/GeocodingSettings.h"
#include "core/geo/protocols/GoogleProtocol.h"
#include "core/geo/protocols/NominatimProtocol.h"
#include "core/geo/protocols/PeliasProtocol.h"

#include <QUrl>

using namespace Qt::Literals::StringLiterals;

namespace {

// The first one is the default.
const GeocodingProtocol Protocols[] = {
    {u"google",
     GoogleProtocol::PublicService,
     u"key",
     {},
     GoogleProtocol::addressQuery,
     GoogleProtocol::readReply},
    {u"nominatim", NominatimProtocol::PublicService, u"key", NominatimProtocol::ResultsParameter,
     NominatimProtocol::addressQuery, NominatimProtocol::readReply},
    {u"pelias",
     {},
     u"api_key",
     PeliasProtocol::ResultsParameter,
     PeliasProtocol::addressQuery,
     PeliasProtocol::readReply},
};

} // namespace

QString GeocodingProtocol::url(const ServiceBase &base, QStringView addressQuery, QStringView key,
                               int results) const {
    QString url = base.requestBase();
    url += addressQuery;
    // Only a query ending in "<resultsParameter>=1" is widened. Its final "1" is chopped and
    // replaced, so "...&limit=1" with results 5 becomes "...&limit=5". A protocol with an empty
    // resultsParameter is never changed.
    if (results > 1 && !resultsParameter.isEmpty() &&
        addressQuery.endsWith(resultsParameter.toString() + u"=1"_s)) {
        url.chop(1);
        url += QString::number(results);
    }
    // The key is appended with '&', relying on the address query already having a '?' and a
    // parameter, as each of the three shown queries does.
    if (!key.isEmpty()) {
        url += u'&';
        url += keyParameter;
        url += u'=';
        url += QString::fromLatin1(QUrl::toPercentEncoding(key.toString()));
    }
    return url;
}

const GeocodingProtocol *GeocodingProtocol::find(QStringView name) {
    // An unknown name returns nullptr, so callers must check the result.
    if (name.isEmpty())
        return &Protocols[0];
    for (const GeocodingProtocol &protocol : Protocols) {
        if (protocol.name.compare(name, Qt::CaseInsensitive) == 0)
            return &protocol;
    }
    return nullptr;
}

QStringList GeocodingProtocol::names() {
    QStringList names;
    for (const GeocodingProtocol &protocol : Protocols)
        names.append(protocol.name.toString());
    return names;
}
