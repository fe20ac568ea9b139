#include "gui/table/SortableListbox.h"

#include "core/table/AddressTableModel.h"

#include <QHeaderView>
#include <QItemSelectionModel>

#include <algorithm>

SortableListbox::SortableListbox(QWidget *parent)
    : QTableView(parent), m_table(new AddressTableModel(this)) {
    setModel(m_table);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setDragEnabled(false);
    setShowGrid(false);
    setWordWrap(false);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setSortingEnabled(false);

    // Fixed row heights keep a million rows as cheap as a hundred.
    verticalHeader()->hide();
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 4);
    horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    horizontalHeader()->setSectionsClickable(true);
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setSortIndicatorShown(false);
    horizontalHeader()->setStretchLastSection(true);
    // The headings keep a selection of their own, always empty: painting a heading asks whether
    // its column is wholly selected, and with the view's selection Qt answers that by asking
    // every row, ten million of them after Ctrl+A.
    horizontalHeader()->setSelectionModel(new QItemSelectionModel(m_table, horizontalHeader()));

    connect(horizontalHeader(), &QHeaderView::sectionClicked, this,
            [this](int column) { Event_SortColumn(column); });
    connect(selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &SortableListbox::selectionChangedByUser);
    // A reset or a removal drops selected rows without a selection-change signal.
    connect(m_table, &QAbstractItemModel::modelReset, this,
            &SortableListbox::selectionChangedByUser);
    connect(m_table, &QAbstractItemModel::rowsRemoved, this,
            &SortableListbox::selectionChangedByUser);
}

void SortableListbox::ColumnCount_SetValue(qint32 count) {
    m_table->setColumnCount(count);
    ColumnSortTypes.resize(qsizetype(count) + 1, TextSort);
}

int SortableListbox::rowCount() const {
    return m_table->rowCountAll();
}

RowRanges SortableListbox::selectedRowRanges() const {
    RowRanges ranges;
    for (const QItemSelectionRange &range : selectionModel()->selection())
        ranges.append({range.top(), range.bottom()});
    std::sort(ranges.begin(), ranges.end());
    // Ranges of a selection may overlap; merge them so that every row counts once.
    RowRanges merged;
    for (const RowRange &range : std::as_const(ranges)) {
        if (!merged.isEmpty() && range.first <= merged.last().last + 1)
            merged.last().last = std::max(merged.last().last, range.last);
        else
            merged.append(range);
    }
    return merged;
}

int SortableListbox::selectionCount() const {
    int count = 0;
    for (const RowRange &range : selectedRowRanges())
        count += range.count();
    return count;
}

int SortableListbox::selectedIndex() const {
    const RowRanges ranges = selectedRowRanges();
    return ranges.isEmpty() ? -1 : ranges.first().first;
}

QList<int> SortableListbox::selectedRows(int most) const {
    QList<int> rows;
    for (const RowRange &range : selectedRowRanges())
        for (int row = range.first; row <= range.last && rows.size() < most; ++row)
            rows.append(row);
    return rows;
}

void SortableListbox::setSortedColumn(int column) {
    m_sortedColumn = column;
    m_headingIndex = column;
    horizontalHeader()->setSortIndicatorShown(true);
    horizontalHeader()->setSortIndicator(column,
                                         Descending ? Qt::DescendingOrder : Qt::AscendingOrder);
}

void SortableListbox::setColumnWidthPercentages(const QList<int> &percentages) {
    const int total = width();
    for (int column = 0; column < percentages.size(); ++column)
        setColumnWidth(column, total * percentages[column] / 100);
}
