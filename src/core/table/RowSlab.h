#pragma once

#include <atomic>
#include <cstddef>

// One large mapping that holds the texts of many rows, so that a load touches a few big blocks
// instead of allocating a million small ones; from HugePageThreshold on it asks for huge pages.
// Every row in it holds the slab, as does the arena that fills it; the last to let go unmaps it.
class RowSlab {
public:
    // Slabs from this size on are advised to use huge pages; smaller ones would waste most of one.
    static constexpr std::size_t HugePageThreshold = std::size_t(8) << 20;
    // Offsets of the rows within a slab are kept in 31 bits.
    static constexpr std::size_t MaxCapacity = (std::size_t(1) << 31) - 4096;

    // A slab with room for `capacity` bytes after its header; throws std::bad_alloc.
    static RowSlab *create(std::size_t capacity);

    char *data() { return reinterpret_cast<char *>(this + 1); }
    std::size_t capacity() const { return m_capacity; }

    void hold() { m_holds.fetch_add(1, std::memory_order_relaxed); }
    void release();
    // Returns the pages past the first `used` bytes to the system.
    void trim(std::size_t used);

    // The bytes all slabs hold mapped now: what the rows of the loaded lists take.
    static std::size_t mappedBytes() { return s_mappedBytes.load(std::memory_order_relaxed); }

private:
    RowSlab(std::size_t mapped, std::size_t capacity) : m_mapped(mapped), m_capacity(capacity) {}

    static inline std::atomic<std::size_t> s_mappedBytes{0};

    std::atomic<std::size_t> m_holds{1}; // the creator's hold
    std::size_t m_mapped;
    std::size_t m_capacity;
};
