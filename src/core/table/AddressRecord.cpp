#include "core/table/AddressRecord.h"

#include "core/table/RowSlab.h"
#include "core/table/Utf8Text.h"

#include <QVarLengthArray>

#include <algorithm>
#include <cstring>
#include <new>

namespace {

// Cells of up to this many bytes are encoded without a heap allocation.
constexpr qsizetype ScratchBytes = 512;

} // namespace

AddressRecord::AddressRecord(std::initializer_list<QStringView> cells) {
    qsizetype units = 0;
    for (QStringView text : cells)
        units += text.size();
    QVarLengthArray<char, ScratchBytes> scratch(units * Utf8Text::MaxBytesPerUnit);
    std::array<QByteArrayView, ColumnCount> views;
    char *out = scratch.data();
    int column = 0;
    for (QStringView text : cells) {
        if (column == ColumnCount)
            break;
        char *const begin = out;
        out = Utf8Text::fromUtf16(text, out);
        views[size_t(column++)] = QByteArrayView(begin, out - begin);
    }
    m_block = ownBlock(views);
}

AddressRecord::AddressRecord(const AddressRecord &other) {
    if (!other.m_block)
        return;
    const size_t bytes = sizeof(Block) + other.m_block->ends.back();
    m_block = static_cast<Block *>(::operator new(bytes));
    std::memcpy(static_cast<void *>(m_block), other.m_block, bytes);
    m_block->slabDistance = 0;
}

AddressRecord &AddressRecord::operator=(const AddressRecord &other) {
    if (this != &other)
        *this = AddressRecord(other);
    return *this;
}

AddressRecord::~AddressRecord() {
    releaseBlock(m_block);
}

QString AddressRecord::cell(int column) const {
    return Utf8Text::toUtf16(cellUtf8(column));
}

void AddressRecord::setCell(int column, QStringView text) {
    QVarLengthArray<char, ScratchBytes> scratch(text.size() * Utf8Text::MaxBytesPerUnit);
    const char *const end = Utf8Text::fromUtf16(text, scratch.data());
    std::array<QByteArrayView, ColumnCount> cells;
    for (int c = 0; c < ColumnCount; ++c)
        cells[size_t(c)] =
            c == column ? QByteArrayView(scratch.data(), end - scratch.data()) : cellUtf8(c);
    Block *const changed = ownBlock(cells);
    releaseBlock(std::exchange(m_block, changed));
}

bool operator==(const AddressRecord &a, const AddressRecord &b) {
    for (int c = 0; c < AddressRecord::ColumnCount; ++c) {
        if (a.cellUtf8(c) != b.cellUtf8(c))
            return false;
    }
    return true;
}

AddressRecord::Block *
AddressRecord::ownBlock(const std::array<QByteArrayView, ColumnCount> &cells) {
    size_t length = 0;
    for (QByteArrayView cell : cells)
        length += size_t(cell.size());
    Block *const block = static_cast<Block *>(::operator new(sizeof(Block) + length));
    block->slabDistance = 0;
    char *out = block->text();
    for (size_t c = 0; c < cells.size(); ++c) {
        out = std::copy(cells[c].begin(), cells[c].end(), out);
        block->ends[c] = quint32(out - block->text());
    }
    return block;
}

void AddressRecord::releaseBlock(Block *block) {
    if (!block)
        return;
    if (block->slabDistance == 0)
        ::operator delete(block);
    else
        reinterpret_cast<RowSlab *>(reinterpret_cast<char *>(block) - block->slabDistance)
            ->release();
}
