#pragma once

#include "core/files/StepProgress.h"
#include "core/geo/GeocodingOutcome.h"
#include "core/store/AnswerCandidate.h"
#include "core/table/RowRange.h"

#include <QHash>
#include <QList>

#include <vector>

class AddressRecord;
class AddressTableModel;

// The outcome of each row's last geocoding, kept beside the address table. An outcome is found by
// the row's nine cells, so it follows its row through sorts, and matches no row once the row is
// gone or its cells changed (a later run over it records the new outcome).
class RowOutcomes {
public:
    // 128 bits of the row's cells: two rows of a list of millions come out alike by chance
    // practically never.
    struct Key {
        size_t first;
        size_t second;
        friend bool operator==(const Key &, const Key &) = default;
        friend size_t qHash(const Key &key, size_t seed = 0) noexcept { return key.first ^ seed; }
    };
    // An outcome with what it is found by: what a removal of rows takes away, and its undo puts
    // back.
    struct Entry {
        Key key;
        GeocodingOutcome outcome;
        QList<AnswerCandidate> candidates;
    };

    void record(const AddressTableModel &table, int row, const GeocodingOutcome &outcome,
                const QList<AnswerCandidate> &candidates = {});
    // Forgets the row's outcome and candidates (before its cells change).
    void drop(const AddressTableModel &table, int row);
    // The row's outcome; nullptr when none is recorded for it.
    const GeocodingOutcome *find(const AddressTableModel &table, int row) const;
    // The places offered for the row's address; empty unless more than one was.
    QList<AnswerCandidate> candidates(const AddressTableModel &table, int row) const;
    // For each row of the table, whether its outcome is a find that needs a look (a partial
    // match, an approximate place): what the map page shows in its second colour.
    std::vector<bool> approximateRows(const AddressTableModel &table) const;
    // The outcomes that the rows of `ranges` hold and no other row of the table shares: what
    // removing them leaves without a row. Reads the table only; `progress` hears of the rows read
    // and may stop it (StepCancelled).
    std::vector<Entry> heldOnlyBy(const AddressTableModel &table, const RowRanges &ranges,
                                  const StepProgress &progress) const;
    // Forgets the entries' outcomes, or records them again, telling `progress` how far it came.
    void take(const std::vector<Entry> &entries, const StepProgress &progress);
    void put(const std::vector<Entry> &entries, const StepProgress &progress);
    void clear() {
        m_outcomes.clear();
        m_candidates.clear();
        m_needingLook = 0;
    }
    qsizetype size() const { return m_outcomes.size(); }
    // How many of the outcomes need a look, kept up to date as they come and go.
    qsizetype needingLook() const { return m_needingLook; }
    // Whether the row's outcome needs a look.
    bool needsLook(const AddressTableModel &table, int row) const;

private:
    static Key key(const AddressRecord &record);
    static Key key(const AddressTableModel &table, int row);

    void forget(const Key &key);
    void insert(const Key &key, const GeocodingOutcome &outcome,
                const QList<AnswerCandidate> &candidates);

    QHash<Key, GeocodingOutcome> m_outcomes;
    QHash<Key, QList<AnswerCandidate>> m_candidates;
    qsizetype m_needingLook = 0;
};
