#include "core/geo/RequestBudget.h"

#include "core/store/DailyRequestCount.h"

#include <QLocale>

using namespace Qt::Literals::StringLiterals;

RequestBudget::RequestBudget(const RequestLimits &limits, const QString &service,
                             const QString &countFolder)
    : m_limits(limits), m_service(service) {
    if (m_limits.perDay != RequestLimits::None)
        m_daily = std::make_unique<DailyRequestCount>(countFolder);
}

RequestBudget::~RequestBudget() = default;

bool RequestBudget::spend() {
    if (m_limits.perRun != RequestLimits::None && m_sent >= m_limits.perRun) {
        m_notice = limitNotice(m_limits.perRun, false);
        return false;
    }
    if (m_daily) {
        switch (m_daily->take(m_service, m_limits.perDay)) {
        case DailyRequestCount::Take::Taken:
            break;
        case DailyRequestCount::Take::LimitReached:
            m_notice = limitNotice(m_limits.perDay, true);
            return false;
        case DailyRequestCount::Take::Failed:
            // Unable to count, the run cannot keep to the limit: it sends nothing more.
            m_notice =
                u"The run stopped: today's requests could not be counted in %1 (%2), so "
                "the limit set in the preferences (MaxRequestsPerDay) could not be kept."_s.arg(
                    m_daily->path(), m_daily->trouble());
            return false;
        }
    }
    ++m_sent;
    return true;
}

QString RequestBudget::limitNotice(qint64 limit, bool perDay) {
    const QString count = QLocale().toString(limit);
    const QString requests = limit == 1 ? u"1 request"_s : count + u" requests"_s;
    return perDay ? u"The run stopped at the limit of %1 a day set in the preferences "
                    "(MaxRequestsPerDay)."_s.arg(requests)
                  : u"The run stopped at the limit of %1 a run set in the preferences "
                    "(MaxRequestsPerRun)."_s.arg(requests);
}
