/*
 * Turns the two pacing preference texts into request pacing, keeping the defaults for texts that
 * are unreadable or out of range, and caps the rate for the public OpenStreetMap service.
 */
#include "geo/PaceSettings.h"

#include "geo/PublicOpenStreetMap.h"

#include <QString>

#include <cmath>

PaceSettings PaceSettings::fromValues(QStringView requestsPerSecond, QStringView parallelRequests) {
    PaceSettings pace;
    bool ok = false;
    const double rate = requestsPerSecond.trimmed().toDouble(&ok);
    // Only a finite rate above 0 is taken, and it is raised to at least SlowestRequestsPerSecond.
    if (ok && std::isfinite(rate) && rate > 0)
        pace.requestsPerSecond = qMax(rate, SlowestRequestsPerSecond);
    const qlonglong parallel = parallelRequests.trimmed().toLongLong(&ok);
    // A value of 1 or less keeps the default; a larger one is cut to MaximumParallelRequests.
    if (ok && parallel > 1)
        pace.parallelRequests = int(qMin<qlonglong>(parallel, MaximumParallelRequests));
    return pace;
}

double PaceSettings::requestsPerSecondFor(const ServiceBase &service) const {
    if (!PublicOpenStreetMap::isService(service))
        return requestsPerSecond;
    // For the public OpenStreetMap service, an unlimited rate becomes its fixed rate and any other
    // rate is held at or below it.
    return requestsPerSecond == Unlimited
               ? PublicOpenStreetMapRequestsPerSecond
               : qMin(requestsPerSecond, PublicOpenStreetMapRequestsPerSecond);
}
