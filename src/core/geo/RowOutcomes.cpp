/*
 * Keeps each row's last geocoding outcome, and its list of offered places, in two hashes keyed by
 * a 128-bit digest of the row's cells, together with a running count of outcomes that need a look.
 * Apart from clear, only insert and forget change the hashes. Each adjusts m_needingLook for the
 * outcome it replaces or removes, so the count always matches the stored outcomes. The public
 * calls that take a table and a row hash that row's record and delegate to these. For removing
 * rows and undoing that, heldOnlyBy collects the entries that only the removed rows hold, take
 * forgets them, and put records them again.
 */
#include "core/geo/RowOutcomes.h"

#include "core/table/AddressTableModel.h"

#include <QSet>

#include <array>

// Two differently seeded hashes of the nine cells as stored, after their lengths (so that no two
// rows' cells run together alike). Read straight from the row's block: the map pane asks for the
// outcome of every row of the table each time it follows a run.
RowOutcomes::Key RowOutcomes::key(const AddressRecord &record) {
    // A worked case: cells "ab","c" and "a","bc" join to the same bytes "abc", but their lengths
    // {2,1} and {1,2} differ, so the keys differ.
    std::array<quint32, AddressRecord::ColumnCount> lengths{};
    for (int column = 0; column < AddressRecord::ColumnCount; ++column)
        lengths[size_t(column)] = quint32(record.cellUtf8(column).size());
    const QByteArrayView cells = record.cellsUtf8();
    // The seed hashes the lengths, and that result seeds the hash of the joined cell bytes, so
    // each half of the key depends on both.
    const auto hash = [&](size_t seed) {
        return qHashBits(cells.data(), size_t(cells.size()),
                         qHashBits(lengths.data(), sizeof lengths, seed));
    };
    return {hash(0x9e3779b97f4a7c15u), hash(0xc2b2ae3d27d4eb4fu)};
}

// The row must be a valid index into records(); no bounds check is made here.
RowOutcomes::Key RowOutcomes::key(const AddressTableModel &table, int row) {
    return key(table.records()[size_t(row)]);
}

void RowOutcomes::insert(const Key &rowKey, const GeocodingOutcome &outcome,
                         const QList<AnswerCandidate> &candidates) {
    // An existing outcome for the key first takes back its share of the count, so recording a row
    // again cannot count it twice. For example, re-recording a row that needed a look with one
    // that does not lowers the count by one.
    if (const auto found = m_outcomes.constFind(rowKey); found != m_outcomes.cend())
        m_needingLook -= found->needsLook() ? 1 : 0;
    m_outcomes.insert(rowKey, outcome);
    m_needingLook += outcome.needsLook() ? 1 : 0;
    // A list of one or no place is not kept, and any older list under the same key is removed, so
    // candidates() never returns a stale list.
    if (candidates.size() > 1)
        m_candidates.insert(rowKey, candidates);
    else
        m_candidates.remove(rowKey);
}

void RowOutcomes::record(const AddressTableModel &table, int row, const GeocodingOutcome &outcome,
                         const QList<AnswerCandidate> &candidates) {
    insert(key(table, row), outcome, candidates);
}

void RowOutcomes::drop(const AddressTableModel &table, int row) {
    // When nothing is recorded, this return saves hashing the row's cells.
    if (m_outcomes.isEmpty())
        return;
    forget(key(table, row));
}

void RowOutcomes::forget(const Key &rowKey) {
    // A key that is not present leaves the count alone. Its candidates are removed either way.
    if (const auto found = m_outcomes.constFind(rowKey); found != m_outcomes.cend()) {
        m_needingLook -= found->needsLook() ? 1 : 0;
        m_outcomes.erase(found);
    }
    m_candidates.remove(rowKey);
}

QList<AnswerCandidate> RowOutcomes::candidates(const AddressTableModel &table, int row) const {
    // The empty check skips hashing when no list is stored, and value() gives an empty list for an
    // unknown key.
    return m_candidates.isEmpty() ? QList<AnswerCandidate>() : m_candidates.value(key(table, row));
}

bool RowOutcomes::needsLook(const AddressTableModel &table, int row) const {
    const GeocodingOutcome *outcome = find(table, row);
    return outcome && outcome->needsLook();
}

const GeocodingOutcome *RowOutcomes::find(const AddressTableModel &table, int row) const {
    if (m_outcomes.isEmpty())
        return nullptr;
    const auto found = m_outcomes.constFind(key(table, row));
    // The pointer refers to the value stored in the hash, not to a copy.
    return found == m_outcomes.cend() ? nullptr : &*found;
}

std::vector<bool> RowOutcomes::approximateRows(const AddressTableModel &table) const {
    // Every entry starts false and has one slot per row, so with no outcome needing a look the
    // result is all false.
    std::vector<bool> approximate(size_t(table.rowCountAll()));
    // An approximate find always needs a look: with none that does, no row is looked up.
    for (int row = 0; row < table.rowCountAll() && m_needingLook > 0; ++row) {
        const GeocodingOutcome *outcome = find(table, row);
        approximate[size_t(row)] = outcome && outcome->approximate();
    }
    return approximate;
}

std::vector<RowOutcomes::Entry> RowOutcomes::heldOnlyBy(const AddressTableModel &table,
                                                        const RowRanges &ranges,
                                                        const StepProgress &progress) const {
    std::vector<Entry> held;
    if (m_outcomes.isEmpty())
        return held;
    const std::vector<AddressRecord> &rows = table.records();
    // `read` counts the rows hashed over both passes and is reported against the table's row
    // count.
    std::size_t read = 0;
    // The set merges duplicates, so two removed rows with identical cells give one entry.
    QSet<Key> keys;
    for (const RowRange &range : ranges)
        for (int row = range.first; row <= range.last; ++row) {
            reportRow(progress, read++, rows.size());
            if (const Key rowKey = key(rows[std::size_t(row)]); m_outcomes.contains(rowKey))
                keys.insert(rowKey);
        }
    // A row left in the table keeps the outcome it shares with a row removed.
    int next = 0;
    // Walks the gaps around the ranges: before the first range, between consecutive ranges, and
    // after the last, where k == ranges.size() ends at the table's end. This finds the gaps only
    // when the ranges are ascending and disjoint. For example, with 10 rows and ranges [2,3] and
    // [6,6], it reads rows 0–1, 4–5 and 7–9.
    for (qsizetype k = 0; k <= ranges.size() && !keys.isEmpty(); ++k) {
        const int end = k < ranges.size() ? ranges[k].first : int(rows.size());
        // Stops as soon as every collected key has turned up in a row that stays.
        for (int row = next; row < end && !keys.isEmpty(); ++row) {
            reportRow(progress, read++, rows.size());
            keys.remove(key(rows[std::size_t(row)]));
        }
        if (k < ranges.size())
            next = ranges[k].last + 1;
    }
    // The keys left are held by removed rows alone. Each entry copies its outcome and its
    // candidates, which are empty when none were kept.
    held.reserve(std::size_t(keys.size()));
    for (const Key &rowKey : std::as_const(keys))
        held.push_back({rowKey, m_outcomes.value(rowKey), m_candidates.value(rowKey)});
    return held;
}

void RowOutcomes::take(const std::vector<Entry> &entries, const StepProgress &progress) {
    for (std::size_t index = 0; index < entries.size(); ++index) {
        reportRow(progress, index, entries.size());
        forget(entries[index].key);
    }
}

void RowOutcomes::put(const std::vector<Entry> &entries, const StepProgress &progress) {
    // Only m_outcomes is reserved; m_candidates grows as needed.
    m_outcomes.reserve(m_outcomes.size() + qsizetype(entries.size()));
    for (std::size_t index = 0; index < entries.size(); ++index) {
        reportRow(progress, index, entries.size());
        // Goes through insert, so m_needingLook and the one-candidate rule hold for restored
        // entries too.
        insert(entries[index].key, entries[index].outcome, entries[index].candidates);
    }
}
