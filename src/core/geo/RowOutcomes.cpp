#include "core/geo/RowOutcomes.h"

#include "core/table/AddressTableModel.h"

#include <array>

// Two differently seeded hashes of the nine cells as stored, after their lengths (so that no two
// rows' cells run together alike). Read straight from the row's block: the map pane asks for the
// outcome of every row of the table each time it follows a run.
RowOutcomes::Key RowOutcomes::key(const AddressTableModel &table, int row) {
    const AddressRecord &record = table.records()[size_t(row)];
    std::array<quint32, AddressRecord::ColumnCount> lengths{};
    for (int column = 0; column < AddressRecord::ColumnCount; ++column)
        lengths[size_t(column)] = quint32(record.cellUtf8(column).size());
    const QByteArrayView cells = record.cellsUtf8();
    const auto hash = [&](size_t seed) {
        return qHashBits(cells.data(), size_t(cells.size()),
                         qHashBits(lengths.data(), sizeof lengths, seed));
    };
    return {hash(0x9e3779b97f4a7c15u), hash(0xc2b2ae3d27d4eb4fu)};
}

void RowOutcomes::insert(const Key &rowKey, const GeocodingOutcome &outcome,
                         const QList<AnswerCandidate> &candidates) {
    if (const auto found = m_outcomes.constFind(rowKey); found != m_outcomes.cend())
        m_needingLook -= found->needsLook() ? 1 : 0;
    m_outcomes.insert(rowKey, outcome);
    m_needingLook += outcome.needsLook() ? 1 : 0;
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
    if (m_outcomes.isEmpty())
        return;
    const Key rowKey = key(table, row);
    if (const auto found = m_outcomes.constFind(rowKey); found != m_outcomes.cend()) {
        m_needingLook -= found->needsLook() ? 1 : 0;
        m_outcomes.erase(found);
    }
    m_candidates.remove(rowKey);
}

QList<AnswerCandidate> RowOutcomes::candidates(const AddressTableModel &table, int row) const {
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
    return found == m_outcomes.cend() ? nullptr : &*found;
}

std::vector<bool> RowOutcomes::approximateRows(const AddressTableModel &table) const {
    std::vector<bool> approximate(size_t(table.rowCountAll()));
    // An approximate find always needs a look: with none that does, no row is looked up.
    for (int row = 0; row < table.rowCountAll() && m_needingLook > 0; ++row) {
        const GeocodingOutcome *outcome = find(table, row);
        approximate[size_t(row)] = outcome && outcome->approximate();
    }
    return approximate;
}

void RowOutcomes::retain(const AddressTableModel &table) {
    if (m_outcomes.isEmpty())
        return;
    QHash<Key, GeocodingOutcome> all = std::move(m_outcomes);
    QHash<Key, QList<AnswerCandidate>> candidates = std::move(m_candidates);
    clear();
    for (int row = 0; row < table.rowCountAll() && m_outcomes.size() < all.size(); ++row) {
        const Key rowKey = key(table, row);
        if (const auto found = all.constFind(rowKey); found != all.cend())
            insert(rowKey, *found, candidates.value(rowKey));
    }
}
