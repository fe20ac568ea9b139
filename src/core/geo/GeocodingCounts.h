#pragma once

#include <QString>

struct GeocodingOutcome;

// What became of the rows of one run, counted: the line that every face shows at a run's end.
// Each row counts once by its outcome, whether the service gave it in this run or the answer
// store kept it from an earlier one, and the rows the run did not come to as not asked; the rows
// answered from the store are a tally of their own beside that.
struct GeocodingCounts {
    qint32 rows = 0; // in the run
    qint32 found = 0;
    qint32 approximate = 0; // of the found: a partial match or an approximate location
    qint32 notFound = 0;
    qint32 withoutCoordinates = 0;
    qint32 noAddress = 0;
    qint32 fromStore = 0;      // of all the above
    qint32 storedNotFound = 0; // of those, not found

    void add(const GeocodingOutcome &outcome);
    qint32 notAsked() const { return rows - found - notFound - withoutCoordinates - noAddress; }

    // "120 rows: 112 found (5 partial), 3 not found, 1 without coordinates, 2 no address; 4 from
    // the answer store, 1 still not found (answer store)"; a count of 0 is left out, except the
    // found.
    QString line() const;
};
