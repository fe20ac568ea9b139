#include "core/geo/PublicOpenStreetMap.h"

#include "core/geo/GeocodingSettings.h"

#include <QUrl>

#include <atomic>

namespace {

std::atomic_bool s_used = false;

} // namespace

namespace PublicOpenStreetMap {

bool isService(const ServiceBase &base) {
    if (!base.valid)
        return false;
    // A host name may end in the root's dot and still name the same host.
    QString host = QUrl(base.browserBase()).host();
    if (host.endsWith(u'.'))
        host.chop(1);
    return host.compare(Host, Qt::CaseInsensitive) == 0;
}

void noteUsed() {
    s_used = true;
}

bool used() {
    return s_used;
}

} // namespace PublicOpenStreetMap
