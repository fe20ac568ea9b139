/*
 * Holds one address row in a single block of UTF-8 text: ColumnCount cells, then optional extras,
 * where extra 0 is the region and carried cells follow. Each change builds a new block from views
 * into the current one and releases the old block only afterwards, since those views point into
 * it. A block is either a heap allocation of its own (slabDistance 0) or part of a RowSlab, which
 * releaseBlock hands it back to.
 */
#include "core/table/AddressRecord.h"

#include "core/table/RowSlab.h"
#include "core/table/Utf8Text.h"

#include <QVarLengthArray>

#include <algorithm>
#include <cstring>
#include <new>
#include <vector>

namespace {

// Cells of up to this many bytes are encoded without a heap allocation.
constexpr qsizetype ScratchBytes = 512;
// Extra cells a row usually has at most, held without a heap allocation while it changes.
constexpr qsizetype UsualExtras = 16;

} // namespace

AddressRecord::AddressRecord(std::initializer_list<QStringView> cells) {
    qsizetype units = 0;
    for (QStringView text : cells)
        units += text.size();
    // Sized for the worst case of UTF-8 bytes per UTF-16 unit, so the text fits without a heap
    // allocation up to ScratchBytes.
    QVarLengthArray<char, ScratchBytes> scratch(units * Utf8Text::MaxBytesPerUnit);
    std::array<QByteArrayView, ColumnCount> views;
    char *out = scratch.data();
    int column = 0;
    for (QStringView text : cells) {
        // Cells past ColumnCount are dropped; missing ones stay empty views.
        if (column == ColumnCount)
            break;
        char *const begin = out;
        out = Utf8Text::fromUtf16(text, out);
        views[size_t(column++)] = QByteArrayView(begin, out - begin);
    }
    // Built with no extras.
    m_block = ownBlock(views);
}

AddressRecord::AddressRecord(const AddressRecord &other) {
    if (!other.m_block)
        return;
    const size_t bytes = sizeof(Block) + other.m_block->textBytes();
    m_block = static_cast<Block *>(::operator new(bytes));
    std::memcpy(static_cast<void *>(m_block), other.m_block, bytes);
    // A copy is always its own heap block, even when the source lives in a slab.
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
    // The extras keep their views into the old block, which stays alive until ownBlock has copied
    // them.
    QVarLengthArray<QByteArrayView, UsualExtras> extras(extraCount());
    for (int e = 0; e < extras.size(); ++e)
        extras[e] = extraUtf8(e);
    Block *const changed = ownBlock(cells, extras);
    releaseBlock(std::exchange(m_block, changed));
}

QString AddressRecord::region() const {
    return Utf8Text::toUtf16(regionUtf8());
}

void AddressRecord::setRegion(QStringView text) {
    QVarLengthArray<char, ScratchBytes> scratch(text.size() * Utf8Text::MaxBytesPerUnit);
    const char *const end = Utf8Text::fromUtf16(text, scratch.data());
    // At least one slot, for the region; the carried cells keep their places from index 1.
    QVarLengthArray<QByteArrayView, UsualExtras> extras(std::max(extraCount(), 1));
    extras[0] = QByteArrayView(scratch.data(), end);
    for (int e = 1; e < extras.size(); ++e)
        extras[e] = extraUtf8(e);
    replaceExtras(extras);
}

QString AddressRecord::carried(int index) const {
    return Utf8Text::toUtf16(carriedUtf8(index));
}

QStringList AddressRecord::carriedCells() const {
    QStringList cells;
    for (int i = 0; i < carriedCount(); ++i)
        cells.append(carried(i));
    return cells;
}

void AddressRecord::setCarriedCells(const QStringList &cells) {
    std::vector<QByteArray> utf8;
    utf8.reserve(size_t(cells.size()));
    for (const QString &cell : cells) {
        QByteArray bytes(cell.size() * Utf8Text::MaxBytesPerUnit, Qt::Uninitialized);
        bytes.truncate(Utf8Text::fromUtf16(cell, bytes.data()) - bytes.constData());
        utf8.push_back(std::move(bytes));
    }
    // Index 0 keeps the region, and carried cell i goes to i + 1; the UTF-8 copies in utf8 must
    // outlive ownBlock.
    QVarLengthArray<QByteArrayView, UsualExtras> extras(cells.size() + 1);
    extras[0] = regionUtf8();
    for (qsizetype i = 0; i < cells.size(); ++i)
        extras[i + 1] = utf8[size_t(i)];
    replaceExtras(extras);
}

void AddressRecord::replaceExtras(Extras extras) {
    std::array<QByteArrayView, ColumnCount> cells;
    for (int c = 0; c < ColumnCount; ++c)
        cells[size_t(c)] = cellUtf8(c);
    // This must come before the release, because cells and extras may view the old block.
    Block *const changed = ownBlock(cells, extras);
    releaseBlock(std::exchange(m_block, changed));
}

bool operator==(const AddressRecord &a, const AddressRecord &b) {
    for (int c = 0; c < AddressRecord::ColumnCount; ++c) {
        if (a.cellUtf8(c) != b.cellUtf8(c))
            return false;
    }
    // A cell not held reads as empty, so rows that differ only in empty extras are the same.
    const int extras = std::max(a.extraCount(), b.extraCount());
    for (int e = 0; e < extras; ++e) {
        if (a.extraUtf8(e) != b.extraUtf8(e))
            return false;
    }
    return true;
}

AddressRecord::Block *AddressRecord::ownBlock(const std::array<QByteArrayView, ColumnCount> &cells,
                                              Extras extras) {
    // Empty extras at the end are not stored: a row whose extras are all empty has none.
    while (!extras.empty() && extras.back().isEmpty())
        extras = extras.first(extras.size() - 1);
    // The ends are offsets counted from the block's text, one per cell: cells "ab", "" and "c"
    // give 2, 2 and 3.
    size_t length = 0;
    for (QByteArrayView cell : cells)
        length += size_t(cell.size());
    size_t extrasLength = 0;
    for (QByteArrayView cell : extras)
        extrasLength += size_t(cell.size());
    const int extraCount = int(extras.size());
    // For example, extras "", "A", "" are trimmed to "", "A", so the count is 2.
    const size_t extrasBytes = extraCount == 0 ? 0 : extrasHeaderBytes(extraCount) + extrasLength;
    Block *const block = static_cast<Block *>(::operator new(sizeof(Block) + length + extrasBytes));
    block->slabDistance = 0;
    block->hasExtras = extraCount != 0;
    char *out = block->text();
    for (size_t c = 0; c < cells.size(); ++c) {
        out = std::copy(cells[c].begin(), cells[c].end(), out);
        block->ends[c] = quint32(out - block->text());
    }
    if (extraCount == 0)
        return block;
    // The header holds the count and then one end offset per extra, counted from the first extra's
    // text.
    char *header = out;
    const quint32 count = quint32(extraCount);
    std::memcpy(header, &count, sizeof count);
    char *const extraText = out + extrasHeaderBytes(extraCount);
    out = extraText;
    for (QByteArrayView cell : extras) {
        out = std::copy(cell.begin(), cell.end(), out);
        header += sizeof(quint32);
        const quint32 end = quint32(out - extraText);
        std::memcpy(header, &end, sizeof end);
    }
    return block;
}

void AddressRecord::releaseBlock(Block *block) {
    if (!block)
        return;
    // slabDistance is the byte distance from the start of the block's RowSlab to the block, so the
    // slab is released instead of the block.
    if (block->slabDistance == 0)
        ::operator delete(block);
    else
        reinterpret_cast<RowSlab *>(reinterpret_cast<char *>(block) - block->slabDistance)
            ->release();
}
