#pragma once

#include "core/table/RowRange.h"

#include <QList>
#include <QPointer>
#include <QTableView>

#include <limits>

class AddressTableModel;
class StatusBarWindow;

// The address list: a table view over AddressTableModel with multiple selection, a heading row
// and its own column sort (a heading click sorts the whole table by that column).
class SortableListbox : public QTableView {
    Q_OBJECT
public:
    enum SortType : qint32 { TextSort = 0, NumericSort = 1, DateSort = 2 };

    explicit SortableListbox(QWidget *parent = nullptr);

    AddressTableModel *table() const { return m_table; }

    // Sort type of each column; after ColumnCount_SetValue it has one entry more than columns.
    QList<qint32> ColumnSortTypes;
    bool Descending = false;
    QPointer<StatusBarWindow> TaskStatusWin;

    bool Event_SortColumn(qint32 column);
    void SortIt(qint32 column);
    void swap(qint32 row1, qint32 row2);
    void ColumnCount_SetValue(qint32 count);

    // Row, selection and heading operations by 0-based position.
    int rowCount() const;
    int selectionCount() const;
    int selectedIndex() const; // first selected row, -1 when none
    // Ascending; the first `most` of them.
    QList<int> selectedRows(int most = std::numeric_limits<int>::max()) const;
    RowRanges selectedRowRanges() const;
    int headingIndex() const { return m_headingIndex; }
    int sortedColumn() const { return m_sortedColumn; }
    void setSortedColumn(int column);
    // Sets the column widths as percentages of the list's width.
    void setColumnWidthPercentages(const QList<int> &percentages);

Q_SIGNALS:
    void selectionChangedByUser(); // after every change of the selection

private:
    void aSort(qint32 first, qint32 last, qint32 direction, qint32 column);
    void nSort(qint32 first, qint32 last, qint32 direction, qint32 column);
    QString p_ConvertDate(const QString &text);
    QString p_ReConvertDate(const QString &text);

    AddressTableModel *m_table;
    int m_headingIndex = -1;
    int m_sortedColumn = -1;

    friend class TestSortableListbox;
};
