#include "core/table/AddressTableModel.h"

#include "core/table/HugePages.h"

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

AddressTableModel::AddressTableModel(QObject *parent) : QAbstractTableModel(parent) {
    for (int c = 0; c < AddressRecord::ColumnCount; ++c)
        m_headings.append(QString());
}

void AddressTableModel::removeAllRows() {
    ++m_generation;
    beginResetModel();
    m_rows.clear();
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
    m_lastIndex = rowCountAll() - 1;
    endResetModel();
}

void AddressTableModel::removeRows(QList<int> rows) {
    if (rows.isEmpty())
        return;
    ++m_generation;
    std::sort(rows.begin(), rows.end());
    const bool contiguous = rows.last() - rows.first() + 1 == rows.size();
    if (contiguous) {
        // One range keeps the view's scroll position and the other rows' selection.
        beginRemoveRows({}, rows.first(), rows.last());
        m_rows.erase(m_rows.begin() + rows.first(), m_rows.begin() + rows.last() + 1);
        endRemoveRows();
        return;
    }
    beginResetModel();
    size_t out = size_t(rows.first());
    qsizetype next = 0;
    for (size_t in = out; in < m_rows.size(); ++in) {
        if (next < rows.size() && size_t(rows[next]) == in) {
            ++next;
            continue;
        }
        m_rows[out++] = std::move(m_rows[in]);
    }
    m_rows.resize(out);
    endResetModel();
}

void AddressTableModel::insertRecords(std::vector<std::pair<int, AddressRecord>> rows) {
    if (rows.empty())
        return;
    ++m_generation;
    beginResetModel();
    std::vector<AddressRecord> merged;
    merged.reserve(m_rows.size() + rows.size());
    size_t from = 0;
    for (auto &[position, record] : rows) {
        while (merged.size() < size_t(position) && from < m_rows.size())
            merged.push_back(std::move(m_rows[from++]));
        merged.push_back(std::move(record));
    }
    while (from < m_rows.size())
        merged.push_back(std::move(m_rows[from++]));
    m_rows.swap(merged);
    endResetModel();
}

void AddressTableModel::permuteRows(const std::vector<int> &order) {
    ++m_generation;
    // Gathers the rows into a new list: a row is a pointer, so the second list is small, and
    // its reads are independent of each other, where following the permutation's cycles waits for
    // one read before it can start the next.
    std::vector<AddressRecord> permuted;
    HugePages::reserve(permuted, m_rows.size());
    for (size_t to = 0; to < m_rows.size(); ++to)
        permuted.push_back(std::move(m_rows[size_t(order[to])]));
    m_rows.swap(permuted);
    if (!m_rows.empty() && m_columnCount > 0)
        Q_EMIT dataChanged(index(0, 0), index(rowCountAll() - 1, m_columnCount - 1),
                           {Qt::DisplayRole});
}

void AddressTableModel::announceColumnChanged(int column) {
    if (!m_rows.empty() && column < m_columnCount)
        Q_EMIT dataChanged(index(0, column), index(rowCountAll() - 1, column), {Qt::DisplayRole});
}

void AddressTableModel::setColumnCount(int count) {
    count = std::clamp(count, 0, int(AddressRecord::ColumnCount));
    if (count == m_columnCount)
        return;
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
    return section + 1;
}

Qt::ItemFlags AddressTableModel::flags(const QModelIndex &index) const {
    Qt::ItemFlags flags = QAbstractTableModel::flags(index);
    if (m_editHandler && index.isValid() && index.column() != AddressRecord::Number)
        flags |= Qt::ItemIsEditable;
    return flags;
}

bool AddressTableModel::setData(const QModelIndex &index, const QVariant &value, int role) {
    if (role != Qt::EditRole || !(flags(index) & Qt::ItemIsEditable))
        return false;
    m_editHandler(index.row(), index.column(), value.toString());
    return true;
}
