#pragma once

#include <QString>

struct GeocodingOutcome;

// What became of the rows of one run, counted: the line that every face shows at a run's end.
// Each row counts once: the rows the service answered in this run by what it said, those
// answered from the answer store as such, and the rest as not asked.
struct GeocodingCounts {
    qint32 rows = 0; // in the run
    qint32 found = 0;
    qint32 approximate = 0; // of the found: a partial match or an approximate location
    qint32 notFound = 0;
    qint32 withoutCoordinates = 0;
    qint32 fromStore = 0;

    void add(const GeocodingOutcome &outcome);
    qint32 notAsked() const { return rows - found - notFound - withoutCoordinates - fromStore; }

    // "120 rows: 112 found (5 partial), 3 not found, 1 without coordinates, 4 from the answer
    // store"; a count of 0 is left out, except the found.
    QString line() const;
};
