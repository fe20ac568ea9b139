/*
 * Keeps the nine cells in one string, with the end offset of each. Building fills the cells in
 * order, and setCell replaces one cell's span and shifts the ends from that cell on.
 */
#include "table/AddressRecord.h"

AddressRecord::AddressRecord(std::initializer_list<QStringView> cells) {
    qsizetype length = 0;
    for (QStringView text : cells)
        length += text.size();
    m_text.reserve(length);
    int column = 0;
    for (QStringView text : cells) {
        if (column == ColumnCount)
            break;
        m_text.append(text);
        m_end[column++] = quint32(m_text.size());
    }
    for (; column < ColumnCount; ++column)
        m_end[column] = quint32(m_text.size());
}

void AddressRecord::setCell(int column, QStringView text) {
    const qsizetype begin = column == 0 ? 0 : m_end[column - 1];
    const qsizetype oldLength = m_end[column] - begin;
    m_text.replace(begin, oldLength, text.data(), text.size());
    // Shrinking gives a negative delta, so "abc" to "x" moves each later end down by 2.
    const qint64 delta = qint64(text.size()) - oldLength;
    for (int c = column; c < ColumnCount; ++c)
        m_end[c] = quint32(qint64(m_end[c]) + delta);
}
