/*
 * Decides request by request whether a run may still send. spend() checks the run's own count
 * first and then takes one from the day's count shared through DailyRequestCount. The run's count
 * grows only when both allow it, and a refusal leaves notice() with the reason.
 */
#include "core/geo/RequestBudget.h"

#include "core/store/DailyRequestCount.h"

#include <QCoreApplication>

// The day's counter exists only with a daily limit. Without one, countFolder is never used and
// spend() checks the run's limit alone.
RequestBudget::RequestBudget(const RequestLimits &limits, const QString &service,
                             const QString &countFolder)
    : m_limits(limits), m_service(service) {
    if (m_limits.perDay != RequestLimits::None)
        m_daily = std::make_unique<DailyRequestCount>(countFolder);
}

// Defined here rather than in the header because destroying the unique_ptr needs the complete
// DailyRequestCount type.
RequestBudget::~RequestBudget() = default;

bool RequestBudget::spend() {
    // The run's limit is checked before the day's count. A request it refuses therefore takes
    // nothing from the shared daily count. With perRun 3, the fourth call finds m_sent at 3 and
    // stops.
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
                QCoreApplication::translate(
                    "RequestBudget",
                    "The run stopped: today's requests could not be counted in %1 (%2), so "
                    "the limit set in the preferences (MaxRequestsPerDay) could not be kept.")
                    .arg(m_daily->path(), m_daily->trouble());
            return false;
        }
    }
    // Counted only after the daily take succeeded, so m_sent equals the requests this budget
    // allowed.
    ++m_sent;
    return true;
}

// QT_TRANSLATE_NOOP only marks each source text for extraction, and translate() looks up the
// translation when the notice is built.
QString RequestBudget::limitNotice(qint64 limit, bool perDay) {
    const auto text = [](const char *source) {
        return QCoreApplication::translate("RequestBudget", source);
    };
    // A limit of 1 has its own sentences, so the text does not read "1 requests".
    if (limit == 1)
        return perDay ? text(QT_TRANSLATE_NOOP(
                            "RequestBudget",
                            "The run stopped at the limit of 1 request a day set in the "
                            "preferences (MaxRequestsPerDay)."))
                      : text(QT_TRANSLATE_NOOP(
                            "RequestBudget",
                            "The run stopped at the limit of 1 request a run set in the "
                            "preferences (MaxRequestsPerRun)."));
    // %L1 formats the number with the locale's grouping, as in 2,500.
    return (perDay ? text(QT_TRANSLATE_NOOP(
                         "RequestBudget",
                         "The run stopped at the limit of %L1 requests a day set in the "
                         "preferences (MaxRequestsPerDay)."))
                   : text(QT_TRANSLATE_NOOP(
                         "RequestBudget",
                         "The run stopped at the limit of %L1 requests a run set in the "
                         "preferences (MaxRequestsPerRun).")))
        .arg(limit);
}
