#pragma once

#include "core/files/ExportTable.h"
#include "core/files/OutcomeAttributes.h"

#include <QByteArrayView>
#include <QList>

#include <array>

// The attributes of a table's rows as every export format writes them: the eight data columns,
// the region (when the list has one), the carried columns, then the outcome.
class ExportRows {
public:
    // `guardNames`: the names are header cells of a spreadsheet, guarded as the cells are
    // (looksLikeFormula): a carried column's header is the user's text as much as its cells.
    ExportRows(const ExportTable &table, bool guardNames);

    // One name per attribute; a name given twice (a carried column called "zip") gets a number,
    // since a table holds each name once.
    const QList<QByteArray> &names() const { return m_names; }

    // Calls cell(attribute, text) for each attribute of the row, in the order of names(), with
    // the UTF-8 text of the row's cell (empty where it has none).
    template <typename Cell> void forEachCell(std::size_t row, Cell &&cell) const {
        const AddressRecord &record = m_table.rows[row];
        int attribute = 0;
        for (AddressRecord::Column column : DataColumns)
            cell(attribute++, record.cellUtf8(column));
        if (m_region)
            cell(attribute++, record.regionUtf8());
        for (int index = 0; index < m_carriedCount; ++index)
            cell(attribute++, record.carriedUtf8(index));
        const GeocodingOutcome *outcome = m_table.outcome ? m_table.outcome(row) : nullptr;
        for (const QByteArray &text : OutcomeAttributes::of(record, outcome))
            cell(attribute++, QByteArrayView(text));
    }

    // Whether a spreadsheet would take the text for a formula (or a command to run): it begins
    // with "=", "+", "-", "@", TAB or CR and is not a plain number such as "-12.5".
    static bool looksLikeFormula(QByteArrayView text);

private:
    static constexpr std::array<AddressRecord::Column, 8> DataColumns{
        AddressRecord::Name,     AddressRecord::Description, AddressRecord::Street,
        AddressRecord::Zip,      AddressRecord::City,        AddressRecord::Country,
        AddressRecord::Latitude, AddressRecord::Longitude};

    const ExportTable &m_table;
    bool m_region;
    int m_carriedCount;
    QList<QByteArray> m_names;
};
