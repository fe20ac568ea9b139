/*
 * Counts each finished row's outcome into one kind, and builds the end-of-run line from these
 * counts. add is called once per row that is done. line() derives the rows not asked as what is
 * left of the run's rows, so rows must be set before the line is built.
 */
#include "core/geo/GeocodingCounts.h"

#include "core/geo/GeocodingOutcome.h"

#include <QCoreApplication>
#include <QStringList>

using namespace Qt::Literals::StringLiterals;

void GeocodingCounts::add(const GeocodingOutcome &outcome) {
    // Counted before the switch, so a stored outcome adds to fromStore whatever its kind, NotAsked
    // included.
    if (outcome.fromStore())
        ++fromStore;
    switch (outcome.kind) {
    case GeocodingOutcome::Kind::NotAsked:
        // NotAsked adds to no kind; the row is then counted by notAsked() as what is left of rows.
        return;
    case GeocodingOutcome::Kind::Found:
        ++found;
        // Partial ones stay in found as well; approximate is a part of found, not a separate kind.
        approximate += outcome.approximate() ? 1 : 0;
        break;
    case GeocodingOutcome::Kind::NotFound:
        ++notFound;
        // Only not-found answers taken from the store, which a run asks again only on request.
        storedNotFound += outcome.fromStore() ? 1 : 0;
        break;
    case GeocodingOutcome::Kind::ZeroCoordinates:
    // A zero coordinate and a missing coordinate are both shown as "without coordinates".
    case GeocodingOutcome::Kind::NoCoordinates:
        ++withoutCoordinates;
        break;
    case GeocodingOutcome::Kind::NoAddress:
        ++noAddress;
        break;
    }
}

QString GeocodingCounts::line() const {
    // %n takes the count, in the source texts too, so that a translation can make its words
    // agree with it.
    const auto text = [](const char *source, qint32 count) {
        return QCoreApplication::translate("GeocodingCounts", source, nullptr, count);
    };
    // The found part is always shown, even at 0, so the line never lacks a first part.
    QString foundPart = text(QT_TRANSLATE_N_NOOP("GeocodingCounts", "%n found"), found);
    if (approximate > 0)
        foundPart += text(QT_TRANSLATE_N_NOOP("GeocodingCounts", " (%n partial)"), approximate);
    QStringList parts{foundPart};
    // Any other part whose count is 0 is left out of the list.
    const auto part = [&](qint32 count, const char *source) {
        if (count > 0)
            parts.append(text(source, count));
    };
    part(notFound, QT_TRANSLATE_N_NOOP("GeocodingCounts", "%n not found"));
    part(withoutCoordinates, QT_TRANSLATE_N_NOOP("GeocodingCounts", "%n without coordinates"));
    part(noAddress, QT_TRANSLATE_N_NOOP("GeocodingCounts", "%n no address"));
    // For example, rows 10, found 6, notFound 1 and nothing else give "3 not asked".
    part(notAsked(), QT_TRANSLATE_N_NOOP("GeocodingCounts", "%n not asked"));
    QString line =
        (rows == 1 ? QCoreApplication::translate("GeocodingCounts", "1 row: ")
                   : QCoreApplication::translate("GeocodingCounts", "%1 rows: ").arg(rows)) +
        parts.join(u", "_s);
    // Appended after a semicolon, apart from the comma list, because these rows are already
    // counted in the parts above.
    if (fromStore > 0)
        line +=
            text(QT_TRANSLATE_N_NOOP("GeocodingCounts", "; %n from the answer store"), fromStore);
    // Asked again only on purpose: with "Selected" or --ask-again.
    if (storedNotFound > 0)
        line += text(QT_TRANSLATE_N_NOOP("GeocodingCounts", ", %n still not found (answer store)"),
                     storedNotFound);
    return line;
}
