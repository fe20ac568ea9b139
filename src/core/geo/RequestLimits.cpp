/*
 * Turns the two preference texts into per-run and per-day request limits.
 */
#include "core/geo/RequestLimits.h"

namespace {

// Zero, negatives, fractions and non-numbers all give None.
qint64 limitOf(QStringView value) {
    bool ok = false;
    const qint64 limit = value.trimmed().toLongLong(&ok);
    return ok && limit > 0 ? limit : RequestLimits::None;
}

} // namespace

RequestLimits RequestLimits::fromValues(QStringView perRun, QStringView perDay) {
    return {limitOf(perRun), limitOf(perDay)};
}
