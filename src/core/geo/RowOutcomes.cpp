#include "core/geo/RowOutcomes.h"

#include "core/table/AddressTableModel.h"

#include <QCryptographicHash>

// A digest of the nine cells, each with its length before it (so that no two rows' cells run
// together alike): a million rows' keys cost little beside the rows.
QByteArray RowOutcomes::key(const AddressTableModel &table, int row) {
    QCryptographicHash hash(QCryptographicHash::Md5);
    for (int column = 0; column < AddressRecord::ColumnCount; ++column) {
        const QString cell = table.cell(row, column);
        const qint64 length = cell.size();
        hash.addData(QByteArrayView(reinterpret_cast<const char *>(&length), sizeof length));
        hash.addData(QByteArrayView(reinterpret_cast<const char *>(cell.utf16()),
                                    cell.size() * qsizetype(sizeof(char16_t))));
    }
    return hash.result();
}

void RowOutcomes::insert(const QByteArray &rowKey, const GeocodingOutcome &outcome,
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
    const QByteArray rowKey = key(table, row);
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
    for (int row = 0; row < table.rowCountAll() && !m_outcomes.isEmpty(); ++row) {
        const GeocodingOutcome *outcome = find(table, row);
        approximate[size_t(row)] = outcome && outcome->approximate();
    }
    return approximate;
}

void RowOutcomes::retain(const AddressTableModel &table) {
    if (m_outcomes.isEmpty())
        return;
    QHash<QByteArray, GeocodingOutcome> all = std::move(m_outcomes);
    QHash<QByteArray, QList<AnswerCandidate>> candidates = std::move(m_candidates);
    clear();
    for (int row = 0; row < table.rowCountAll() && m_outcomes.size() < all.size(); ++row) {
        const QByteArray rowKey = key(table, row);
        if (const auto found = all.constFind(rowKey); found != all.cend())
            insert(rowKey, *found, candidates.value(rowKey));
    }
}
