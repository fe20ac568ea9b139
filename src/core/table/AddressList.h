#pragma once

#include "core/table/AddressRecord.h"

#include <QStringList>

#include <vector>

// A list as read: its rows, and the headers of its carried columns.
//
// Carried columns are the source columns that are none of the table's nine (a customer number, a
// turnover): nothing the user had is lost on the way through plotfinch. They are not columns of
// the table view; each row keeps its carried cells, in the order of the file, through sorting,
// removal, a geocoding run, saving and loading. Beside them a row may hold its region (state,
// province, county), which is sent to the services that take one. The API:
//
//   AddressRecord::region() / regionUtf8() / setRegion(text)
//   AddressRecord::carried(i) / carriedUtf8(i) / carriedCells() / setCarriedCells(cells)
//       i counts from 0 in the order of carriedHeaders; a cell the row lacks reads as empty, and
//       carriedCount() may be below the number of headers.
//   AddressTableModel::carriedHeaders()           the headers, in file order
//   AddressTableModel::replaceList(AddressList)   rows and headers at once (a load)
//   AddressTableModel::carriedCell(row, i), region(row)
//   AddressTableModel::data(index, Qt::ToolTipRole)  "header: cell" lines of the row
//   RowArena::commit(ends, extraEnds)             a row built in place with its extras
//
// A row without region and carried cells costs no byte more than before, and the tab file and the
// KML file are written exactly as they were.
struct AddressList {
    std::vector<AddressRecord> rows;
    QStringList carriedHeaders;

    // A row's cells that have no column of their own, one "header: cell" a line: its region,
    // then its carried cells under `carriedHeaders`; empty for a row with none.
    static QString carriedText(const AddressRecord &record, const QStringList &carriedHeaders);
};
