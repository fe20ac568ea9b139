#pragma once

#include "core/files/ColumnMapping.h"
#include "core/files/FieldDecoder.h"
#include "core/table/AddressList.h"
#include "core/table/RowArena.h"

#include <QByteArrayView>
#include <QStringList>

#include <optional>
#include <span>
#include <vector>

// Makes the rows of a list whose records arrive as fields (CSV, a spreadsheet, pasted cells): the
// mapped fields fill the table's columns and the region, every other field is carried, a record
// longer than the header included. A record becomes a row only if its name, description, street,
// zip or city is not empty; rows are numbered "1", "2", ... in the order they arrive.
class ListRowBuilder {
public:
    // expectedBytes, when known, lets the rows be sized once instead of grown.
    ListRowBuilder(QStringList headers, ColumnMapping mapping, qint64 expectedBytes = 0);

    // Fields in UTF-8, or in the character set of `decoder` when one is given.
    void add(std::span<const QByteArrayView> fields, const FieldDecoder *decoder = nullptr);
    void add(const QStringList &cells);
    AddressList finish();

private:
    QStringList m_headers;
    ColumnMapping m_mapping;
    std::vector<int> m_carried; // carried fields of a record as long as the header
    int m_longestRecord;
    std::optional<RowArena> m_arena;
    std::vector<AddressRecord> m_rows;
    std::vector<quint32> m_extraEnds;
    std::vector<QByteArray> m_utf8; // the cells of add(QStringList), kept for their next call
    std::vector<QByteArrayView> m_fields;
};
