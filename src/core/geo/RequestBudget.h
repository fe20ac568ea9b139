#pragma once

#include "core/geo/RequestLimits.h"

#include <QString>

#include <memory>

class DailyRequestCount;

// The requests one run may still send, by its limits: counted as each is handed to the network,
// the day's count in the file that every process shares.
class RequestBudget {
public:
    // `service` the base the run asks, `countFolder` the folder of the day's count.
    RequestBudget(const RequestLimits &limits, const QString &service, const QString &countFolder);
    ~RequestBudget();
    RequestBudget(const RequestBudget &) = delete;
    RequestBudget &operator=(const RequestBudget &) = delete;

    // Counts one request about to be sent; false when a limit forbids it (or the day's count
    // cannot be kept), and then notice() says why the run stops.
    bool spend();
    QString notice() const { return m_notice; }

    // "The run stopped at the limit of 2,500 requests a day set in the preferences
    // (MaxRequestsPerDay)." and the like for a run's limit; numbers in the locale's form.
    static QString limitNotice(qint64 limit, bool perDay);

private:
    RequestLimits m_limits;
    QString m_service;
    std::unique_ptr<DailyRequestCount> m_daily; // only with a limit a day
    qint64 m_sent = 0;
    QString m_notice;
};
