/*
 * Keeps the address rows as a vector of AddressRecord and shows them to Qt views through the table
 * model interface, with a column count and headings of its own. Every change that adds, removes or
 * reorders rows bumps m_generation before it tells the view, so positions taken earlier are known
 * to be stale. takeRows and putBackRows are a pair: the ranges and the table passed to putBackRows
 * must be the ones takeRows used and left. Edits typed in a view go only to the edit handler,
 * which decides whether to write them.
 */
#include "core/table/AddressTableModel.h"

#include "core/table/HugePages.h"

#include <algorithm>
#include <iterator>

using namespace Qt::Literals::StringLiterals;

AddressTableModel::AddressTableModel(QObject *parent) : QAbstractTableModel(parent) {
    // Nine empty headings, one per record column, so that setHeading can index any column without
    // growing the list.
    for (int c = 0; c < AddressRecord::ColumnCount; ++c)
        m_headings.append(QString());
}

void AddressTableModel::removeAllRows() {
    ++m_generation;
    beginResetModel();
    m_rows.clear();
    // Frees the old vector's storage, not just its rows.
    m_rows.shrink_to_fit();
    m_carriedHeaders.clear();
    m_lastIndex = -1;
    endResetModel();
}

void AddressTableModel::addRow(const QString &column0Text) {
    const int row = rowCountAll();
    ++m_generation;
    beginInsertRows({}, row, row);
    m_rows.push_back(AddressRecord{column0Text});
    m_lastIndex = row;
    endInsertRows();
}

void AddressTableModel::setCell(int row, int column, const QString &text) {
    m_rows[size_t(row)].setCell(column, text);
    // A cell beyond the shown columns is stored but not announced, since no view index exists for
    // it; rows don't move, so the generation stays.
    if (column < m_columnCount) {
        const QModelIndex changed = index(row, column);
        Q_EMIT dataChanged(changed, changed, {Qt::DisplayRole});
    }
}

void AddressTableModel::removeRow(int row) {
    ++m_generation;
    beginRemoveRows({}, row, row);
    m_rows.erase(m_rows.begin() + row);
    endRemoveRows();
}

void AddressTableModel::replaceRows(std::vector<AddressRecord> rows) {
    replaceList(AddressList{std::move(rows), {}});
}

void AddressTableModel::replaceList(AddressList list) {
    ++m_generation;
    beginResetModel();
    m_rows = std::move(list.rows);
    m_carriedHeaders = std::move(list.carriedHeaders);
    // -1 for an empty list.
    m_lastIndex = rowCountAll() - 1;
    endResetModel();
}

void AddressTableModel::removeRows(QList<int> rows) {
    takeRows(rowRangesOf(std::move(rows)));
}

// A few rows in one range are announced as their removal, which keeps the view's scroll position
// and the other rows' selection; more as a reset, which a view takes in a moment, where it
// takes the removal of each row on its own.
bool AddressTableModel::announcedOneByOne(const RowRanges &ranges) {
    // One range of 500 rows is announced as a removal; two ranges, or one of 10,001 rows, as a
    // reset.
    return ranges.size() == 1 && ranges.first().count() <= RowsAnnouncedOneByOne;
}

std::vector<AddressRecord> AddressTableModel::takeRows(const RowRanges &ranges) {
    std::vector<AddressRecord> taken;
    if (ranges.isEmpty())
        return taken;
    // Ranges must be ascending and disjoint: the pass below walks them once, front to back.
    std::size_t count = 0;
    for (const RowRange &range : ranges)
        count += std::size_t(range.count());
    taken.reserve(count);
    ++m_generation;
    const bool oneByOne = announcedOneByOne(ranges);
    if (oneByOne)
        beginRemoveRows({}, ranges.first().first, ranges.first().last);
    else
        beginResetModel();
    const auto begin = m_rows.begin();
    auto out = begin + ranges.first().first;
    auto in = out;
    // Rows 0..5 with ranges [1,1] and [3,4]: row 1 is taken, row 2 moves to 1, rows 3 and 4 are
    // taken, row 5 moves to 2, and the table is cut to rows 0, 2, 5.
    for (const RowRange &range : ranges) {
        out = std::move(in, begin + range.first, out);
        in = begin + range.last + 1;
        std::move(begin + range.first, in, std::back_inserter(taken));
    }
    out = std::move(in, m_rows.end(), out);
    m_rows.erase(out, m_rows.end());
    if (oneByOne)
        endRemoveRows();
    else
        endResetModel();
    return taken;
}

// From the back, so that every row moves once, straight to its place.
void AddressTableModel::putBackRows(const RowRanges &ranges, std::vector<AddressRecord> rows) {
    if (ranges.isEmpty())
        return;
    ++m_generation;
    const bool oneByOne = announcedOneByOne(ranges);
    if (oneByOne)
        beginInsertRows({}, ranges.first().first, ranges.first().last);
    else
        beginResetModel();
    const std::size_t kept = m_rows.size();
    // The new tail is filled by the moves below; every slot gets a row before the loop ends.
    m_rows.resize(kept + rows.size());
    const auto begin = m_rows.begin();
    std::size_t out = m_rows.size(); // the rows from here on are in place
    std::size_t in = kept;           // the table's rows before this wait for their place
    auto back = rows.end();          // and so do the given rows before this
    for (qsizetype k = ranges.size() - 1; k >= 0; --k) {
        const RowRange &range = ranges[k];
        const std::size_t after = std::size_t(range.last) + 1;
        // Undoing the example above: row 5 moves from 2 to 5, rows 3 and 4 fill 3 and 4, row 2
        // moves from 1 to 2, row 1 fills 1, and row 0 never moves.
        std::move_backward(begin + qsizetype(in - (out - after)), begin + qsizetype(in),
                           begin + qsizetype(out));
        in -= out - after;
        std::move_backward(back - range.count(), back, begin + qsizetype(after));
        back -= range.count();
        out = std::size_t(range.first);
    }
    if (oneByOne)
        endInsertRows();
    else
        endResetModel();
}

void AddressTableModel::permuteRows(const std::vector<int> &order) {
    ++m_generation;
    // Gathers the rows into a new list: a row is a pointer, so the second list is small, and
    // its reads are independent of each other, where following the permutation's cycles waits for
    // one read before it can start the next.
    std::vector<AddressRecord> permuted;
    HugePages::reserve(permuted, m_rows.size());
    // `order` must name every row position exactly once; each row is moved out of m_rows, never
    // copied.
    for (size_t to = 0; to < m_rows.size(); ++to)
        permuted.push_back(std::move(m_rows[size_t(order[to])]));
    m_rows.swap(permuted);
    // One dataChanged over all shown cells, since positions keep their identity; the guard avoids
    // an index with row or column -1.
    if (!m_rows.empty() && m_columnCount > 0)
        Q_EMIT dataChanged(index(0, 0), index(rowCountAll() - 1, m_columnCount - 1),
                           {Qt::DisplayRole});
}

void AddressTableModel::announceColumnChanged(int column) {
    if (!m_rows.empty() && column < m_columnCount)
        Q_EMIT dataChanged(index(0, column), index(rowCountAll() - 1, column), {Qt::DisplayRole});
}

void AddressTableModel::setColumnCount(int count) {
    // Asking for 12 gives 9, and -1 gives 0.
    count = std::clamp(count, 0, int(AddressRecord::ColumnCount));
    if (count == m_columnCount)
        return;
    // Columns are added or dropped at the end, between begin and end calls, so the view sees the
    // new count only once announced.
    if (count > m_columnCount) {
        beginInsertColumns({}, m_columnCount, count - 1);
        m_columnCount = count;
        endInsertColumns();
    } else {
        beginRemoveColumns({}, count, m_columnCount - 1);
        m_columnCount = count;
        endRemoveColumns();
    }
}

void AddressTableModel::setHeading(int column, const QString &text) {
    m_headings[column] = text;
    Q_EMIT headerDataChanged(Qt::Horizontal, column, column);
}

int AddressTableModel::rowCount(const QModelIndex &parent) const {
    return parent.isValid() ? 0 : rowCountAll();
}

int AddressTableModel::columnCount(const QModelIndex &parent) const {
    return parent.isValid() ? 0 : m_columnCount;
}

QVariant AddressTableModel::data(const QModelIndex &index, int role) const {
    if (!checkIndex(index, CheckIndexOption::IndexIsValid))
        return {};
    // Edit role gives the same text as display, so an editor opens on the cell's current content.
    if (role == Qt::DisplayRole || role == Qt::EditRole)
        return cell(index.row(), index.column());
    if (role == Qt::ToolTipRole)
        return carriedText(index.row());
    return {};
}

QString AddressTableModel::carriedText(int row) const {
    return AddressList::carriedText(m_rows[size_t(row)], m_carriedHeaders);
}

QVariant AddressTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role != Qt::DisplayRole)
        return {};
    if (orientation == Qt::Horizontal)
        return heading(section);
    // Row headers count from 1: section 0 shows 1.
    return section + 1;
}

Qt::ItemFlags AddressTableModel::flags(const QModelIndex &index) const {
    Qt::ItemFlags flags = QAbstractTableModel::flags(index);
    // The Number column is never editable, and no column is without a handler.
    if (m_editHandler && index.isValid() && index.column() != AddressRecord::Number)
        flags |= Qt::ItemIsEditable;
    return flags;
}

bool AddressTableModel::setData(const QModelIndex &index, const QVariant &value, int role) {
    if (role != Qt::EditRole || !(flags(index) & Qt::ItemIsEditable))
        return false;
    // The model writes nothing itself; it returns true once the handler is called, whether or not
    // the handler wrote the text.
    m_editHandler(index.row(), index.column(), value.toString());
    return true;
}
