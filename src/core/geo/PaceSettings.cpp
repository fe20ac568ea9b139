#include "core/geo/PaceSettings.h"

#include "core/geo/PublicOpenStreetMap.h"

#include <QString>

#include <algorithm>
#include <cmath>

PaceSettings PaceSettings::fromValues(QStringView requestsPerSecond, QStringView parallelRequests) {
    PaceSettings pace;
    bool ok = false;
    // A decimal comma is what many users write; the file has no locale to tell them apart.
    const double rate = requestsPerSecond.trimmed().toString().replace(u',', u'.').toDouble(&ok);
    if (ok && std::isfinite(rate) && rate > 0)
        pace.requestsPerSecond = qMax(rate, SlowestRequestsPerSecond);
    const qlonglong parallel = parallelRequests.trimmed().toLongLong(&ok);
    if (ok && parallel > 1)
        pace.parallelRequests = int(qMin<qlonglong>(parallel, MaximumParallelRequests));
    return pace;
}

double PaceSettings::requestsPerSecondFor(const ServiceBase &service) const {
    if (!PublicOpenStreetMap::isService(service))
        return requestsPerSecond;
    return requestsPerSecond == Unlimited
               ? PublicOpenStreetMapRequestsPerSecond
               : qMin(requestsPerSecond, PublicOpenStreetMapRequestsPerSecond);
}

// Settings made by hand rather than read from the preferences are held to the same bounds.
int PaceSettings::parallelRequestsFor(const ServiceBase &service) const {
    const int bound = PublicOpenStreetMap::isService(service) ? PublicOpenStreetMapParallelRequests
                                                              : MaximumParallelRequests;
    return std::clamp(parallelRequests, 1, bound);
}
