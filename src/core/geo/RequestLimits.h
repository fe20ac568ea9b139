#pragma once

#include <QStringView>

// How many requests a run may send to the service: at most so many in one run, and so many a
// day to the same service base, counted across every run of every face on this machine. Rows
// answered from the answer store send nothing and cost nothing. Default-constructed: no limit.
struct RequestLimits {
    static constexpr char16_t MaxRequestsPerRunKey[] = u"MaxRequestsPerRun";
    static constexpr char16_t MaxRequestsPerDayKey[] = u"MaxRequestsPerDay";

    static constexpr qint64 None = 0;

    qint64 perRun = None;
    qint64 perDay = None;

    // From the two preference values (empty when absent): a whole number above 0 is the limit;
    // anything else, none.
    static RequestLimits fromValues(QStringView perRun, QStringView perDay);
};
