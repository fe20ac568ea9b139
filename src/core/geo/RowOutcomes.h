#pragma once

#include "core/geo/GeocodingOutcome.h"

#include <QByteArray>
#include <QHash>

#include <vector>

class AddressTableModel;

// The outcome of each row's last geocoding, kept beside the address table. An outcome is found by
// the row's nine cells, so it follows its row through sorts, and matches no row once the row is
// gone or its cells changed (a later run over it records the new outcome).
class RowOutcomes {
public:
    void record(const AddressTableModel &table, int row, const GeocodingOutcome &outcome);
    // The row's outcome; nullptr when none is recorded for it.
    const GeocodingOutcome *find(const AddressTableModel &table, int row) const;
    // For each row of the table, whether its outcome is a find that needs a look (a partial
    // match, an approximate place): what the map page shows in its second colour.
    std::vector<bool> approximateRows(const AddressTableModel &table) const;
    // Drops the outcomes of rows that are no longer in the table.
    void retain(const AddressTableModel &table);
    void clear() { m_outcomes.clear(); }
    qsizetype size() const { return m_outcomes.size(); }

private:
    static QByteArray key(const AddressTableModel &table, int row);

    QHash<QByteArray, GeocodingOutcome> m_outcomes;
};
