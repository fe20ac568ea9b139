#pragma once

#include "core/table/AddressList.h"
#include "core/table/AddressRecord.h"
#include "core/table/RowRange.h"

#include <QAbstractTableModel>
#include <QList>
#include <QStringList>

#include <functional>
#include <utility>
#include <vector>

// The address table without a GUI: rows of nine texts in display order, each with its region and
// carried cells (AddressList). Bulk changes (a load, a removal of many rows, a sort) raise one
// signal, never one per row or cell.
class AddressTableModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit AddressTableModel(QObject *parent = nullptr);

    // The row and cell operations the application works with.
    int rowCountAll() const { return int(m_rows.size()); }
    void removeAllRows();
    void addRow(const QString &column0Text); // appends a row, other cells empty
    int lastIndex() const { return m_lastIndex; }
    QString cell(int row, int column) const { return m_rows[size_t(row)].cell(column); }
    void setCell(int row, int column, const QString &text);
    void removeRow(int row);

    // Bulk operations.
    const std::vector<AddressRecord> &records() const { return m_rows; }
    const AddressRecord &record(int row) const { return m_rows[size_t(row)]; }
    // Replaces the rows; the list has no carried columns.
    void replaceRows(std::vector<AddressRecord> rows);
    void replaceList(AddressList list); // rows and carried headers at once
    const QStringList &carriedHeaders() const { return m_carriedHeaders; }
    QString carriedCell(int row, int index) const { return record(row).carried(index); }
    QString region(int row) const { return record(row).region(); }
    // Removes the given rows (any order, no duplicates); the others close up in their order.
    void removeRows(QList<int> rows);
    using QAbstractTableModel::removeRows; // the model interface's, which removes nothing
    // Takes the rows of `ranges` out of the table and hands them over, in their order; the
    // others close up in theirs. One pass over the rows, each moved, none copied.
    std::vector<AddressRecord> takeRows(const RowRanges &ranges);
    // Puts rows that takeRows took back where they were: `ranges` as takeRows had them, on the
    // table as takeRows left it.
    void putBackRows(const RowRanges &ranges, std::vector<AddressRecord> rows);
    // Puts the rows in the order given by `order` (new position -> old position). Row positions
    // keep their identity, so a selection held by position stays where it is.
    void permuteRows(const std::vector<int> &order);
    // Announces that the cells of `column` changed in every row (after a bulk rewrite).
    void announceColumnChanged(int column);
    // Grows with every change that adds, removes or reorders rows: a row position taken under one
    // generation names the same record for as long as the generation stays.
    quint64 generation() const { return m_generation; }
    std::vector<AddressRecord> &mutableRecords() { return m_rows; }

    // What a text typed into a cell does: the handler writes it (or refuses it), so that a face
    // can check it and make it undoable. Without a handler no cell is editable; "#" never is.
    using EditHandler = std::function<void(int row, int column, const QString &text)>;
    void setEditHandler(EditHandler handler) { m_editHandler = std::move(handler); }

    // Columns shown; the record always holds nine cells.
    void setColumnCount(int count);
    void setHeading(int column, const QString &text);
    QString heading(int column) const { return m_headings.value(column); }
    // The row's region and carried cells as its tool tip shows them; empty when it has none.
    QString carriedText(int row) const;

    // QAbstractItemModel
    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;

private:
    static constexpr int RowsAnnouncedOneByOne = 10'000;
    static bool announcedOneByOne(const RowRanges &ranges);

    std::vector<AddressRecord> m_rows;
    QStringList m_headings;
    QStringList m_carriedHeaders;
    int m_columnCount = AddressRecord::ColumnCount;
    int m_lastIndex = -1;
    quint64 m_generation = 0;
    EditHandler m_editHandler;
};
