#pragma once

#include <QString>

// What a run will cost, told before it starts: how many addresses it will ask the service for,
// and how many of its rows the answer store answers (those it would ask again are to ask). A row
// whose address an earlier row of the run asks for waits for that answer and costs nothing; without
// a store every row is asked.
struct GeocodingCost {
    qint32 rows = 0;
    qint32 toAsk = 0;      // a request each (a reply with a zero coordinate asks again)
    qint32 inStore = 0;    // rows answered from the store
    qint32 duplicates = 0; // rows whose address an earlier row asks for
    qint32 noAddress = 0;  // rows whose address cells are all blank: nothing to ask
    bool withStore = false;
    // The address query of the run's first request; empty when it sends none.
    QString firstQuery;

    // "310 rows: 290 to ask the service, 20 in the answer store", with the duplicates and the
    // rows without an address where there are any.
    QString line() const;
};
