#pragma once

#include "core/files/StepProgress.h"
#include "core/geo/GeocodingOutcome.h"
#include "core/store/AnswerCandidate.h"
#include "core/table/RowRange.h"

#include <QByteArray>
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
    // An outcome with what it is found by: what a removal of rows takes away, and its undo puts
    // back.
    struct Entry {
        QByteArray key;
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
    static QByteArray key(const AddressRecord &record);
    static QByteArray key(const AddressTableModel &table, int row);

    void forget(const QByteArray &key);
    void insert(const QByteArray &key, const GeocodingOutcome &outcome,
                const QList<AnswerCandidate> &candidates);

    QHash<QByteArray, GeocodingOutcome> m_outcomes;
    QHash<QByteArray, QList<AnswerCandidate>> m_candidates;
    qsizetype m_needingLook = 0;
};
