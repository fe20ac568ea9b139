#pragma once

#include <QStringView>

struct ServiceBase;

// How fast a run may ask: how many requests start per second at most, and how many may be
// outstanding at once. Default-constructed: one at a time, as fast as the replies come (a face
// reads the preferences into it). The public OpenStreetMap service is never asked faster, nor by
// more requests at once, than its usage policy allows, whatever is configured.
struct PaceSettings {
    static constexpr char16_t RequestsPerSecondKey[] = u"RequestsPerSecond";
    static constexpr char16_t ParallelRequestsKey[] = u"ParallelRequests";

    static constexpr double Unlimited = 0;
    // The usage policy of the public OpenStreetMap service: at most one request a second, from a
    // single thread.
    static constexpr double PublicOpenStreetMapRequestsPerSecond = 1;
    static constexpr int PublicOpenStreetMapParallelRequests = 1;
    // One request a day: a slower rate is taken as this, so that a wait fits a timer.
    static constexpr double SlowestRequestsPerSecond = 1.0 / (24 * 60 * 60);
    // Beyond this, more connections to one service mostly queue on its side.
    static constexpr int MaximumParallelRequests = 16;

    double requestsPerSecond = Unlimited; // as configured
    int parallelRequests = 1;             // as configured

    // From the two preference values (empty when absent): a decimal number of requests a second,
    // with a point or a comma (none, 0 or anything else that is no positive number: unlimited),
    // and a whole number of requests at once (1 to MaximumParallelRequests; anything else that is
    // no number above 1: 1).
    static PaceSettings fromValues(QStringView requestsPerSecond, QStringView parallelRequests);

    // The rate a run keeps to when it asks `service`; Unlimited for none.
    double requestsPerSecondFor(const ServiceBase &service) const;
    // How many requests a run keeps outstanding at most when it asks `service`.
    int parallelRequestsFor(const ServiceBase &service) const;
};
