#pragma once

#include "core/table/AddressRecord.h"

#include <cstddef>
#include <span>

class RowSlab;

// Builds many rows one after the other in slabs, the way a load does: each row's text is written
// once, in place, and the rows share the slabs they were built in.
class RowArena {
public:
    // expectedBytes, when known, is about how much the rows will take (text and cell ends); the
    // first slab is sized from it, so that a whole file usually fits in one.
    explicit RowArena(qint64 expectedBytes = 0);
    ~RowArena();
    RowArena(const RowArena &) = delete;
    RowArena &operator=(const RowArena &) = delete;

    // The bytes a row takes besides its text.
    static constexpr std::size_t RowOverhead = sizeof(AddressRecord::Block);

    // Room for a row text of at most `maxBytes`; write the text there, then commit the row.
    char *reserve(std::size_t maxBytes);
    // The row whose text was written at the last reserve, its cells ending at `ends`.
    AddressRecord commit(const AddressRecord::CellEnds &ends);
    // The same for a row with extra cells (the region, then the carried cells): their text
    // begins extrasOffset(count) bytes after the nine cells' end, and ends at `extraEnds`,
    // counted from its start. `maxBytes` at the reserve includes that offset.
    static std::size_t extrasOffset(int count) { return AddressRecord::extrasHeaderBytes(count); }
    AddressRecord commit(const AddressRecord::CellEnds &ends, std::span<const quint32> extraEnds);

private:
    static constexpr std::size_t BlockAlign = alignof(AddressRecord::Block);
    static std::size_t alignUp(std::size_t bytes) {
        return (bytes + BlockAlign - 1) & ~(BlockAlign - 1);
    }

    void startSlab(std::size_t atLeast);
    void leaveSlab();

    std::size_t m_nextSlabBytes;
    RowSlab *m_slab = nullptr;
    std::size_t m_used = 0; // bytes of the slab taken by committed rows
};
