#include "core/table/RowArena.h"

#include "core/table/RowSlab.h"

#include <algorithm>
#include <cstring>

namespace {

// The first slab of an arena that does not know how much it will hold, and the most any later
// slab grows to; each slab after the first is twice the one before.
constexpr std::size_t FirstSlabBytes = std::size_t(256) << 10;
constexpr std::size_t LargestSlabBytes = std::size_t(1) << 30;

} // namespace

RowArena::RowArena(qint64 expectedBytes)
    : m_nextSlabBytes(
          std::min(RowSlab::MaxCapacity,
                   std::max(FirstSlabBytes, std::size_t(std::max<qint64>(expectedBytes, 0))))) {}

RowArena::~RowArena() {
    leaveSlab();
}

char *RowArena::reserve(std::size_t maxBytes) {
    const std::size_t needed = RowOverhead + maxBytes;
    if (!m_slab || m_slab->capacity() - m_used < needed)
        startSlab(needed);
    return m_slab->data() + m_used + RowOverhead;
}

AddressRecord RowArena::commit(const AddressRecord::CellEnds &ends) {
    return commit(ends, {});
}

AddressRecord RowArena::commit(const AddressRecord::CellEnds &ends,
                               std::span<const quint32> extraEnds) {
    auto *const block = reinterpret_cast<AddressRecord::Block *>(m_slab->data() + m_used);
    block->slabDistance =
        quint32(reinterpret_cast<char *>(block) - reinterpret_cast<char *>(m_slab));
    block->ends = ends;
    // Extras that are all empty are not kept: the row then costs what a row without them does.
    block->hasExtras = !extraEnds.empty() && extraEnds.back() != 0;
    if (block->hasExtras) {
        char *header = block->text() + ends.back();
        const quint32 count = quint32(extraEnds.size());
        std::memcpy(header, &count, sizeof count);
        std::memcpy(header + sizeof count, extraEnds.data(), extraEnds.size_bytes());
    }
    m_slab->hold();
    m_used = alignUp(m_used + RowOverhead + block->textBytes());
    return AddressRecord(block);
}

void RowArena::startSlab(std::size_t atLeast) {
    leaveSlab();
    const std::size_t bytes = std::max(atLeast, m_nextSlabBytes);
    m_slab = RowSlab::create(bytes);
    m_nextSlabBytes = std::min(LargestSlabBytes, std::max(m_nextSlabBytes, bytes * 2));
}

void RowArena::leaveSlab() {
    if (!m_slab)
        return;
    m_slab->trim(m_used);
    m_slab->release();
    m_slab = nullptr;
    m_used = 0;
}
