/*
 * Maps each slab as private anonymous memory with the header at its start, adds every mapped byte
 * to one shared total, and unmaps the slab when the last hold is released; trim gives back whole
 * pages past the used bytes.
 */
#include "core/table/RowSlab.h"

#include "core/table/HugePages.h"

#include <new>

#include <sys/mman.h>
#include <unistd.h>

namespace {

std::size_t systemPageBytes() {
    static const std::size_t bytes = std::size_t(sysconf(_SC_PAGESIZE));
    return bytes;
}

std::size_t roundUpToPage(std::size_t bytes) {
    const std::size_t page = systemPageBytes();
    // For example, 5000 bytes with 4096-byte pages rounds to 8192.
    return (bytes + page - 1) / page * page;
}

} // namespace

RowSlab *RowSlab::create(std::size_t capacity) {
    if (capacity > MaxCapacity)
        throw std::bad_alloc();
    const std::size_t mapped = roundUpToPage(sizeof(RowSlab) + capacity);
    // Reserved, not committed: the pages a load never reaches cost nothing.
    void *memory = mmap(nullptr, mapped, PROT_READ | PROT_WRITE,
                        MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (memory == MAP_FAILED)
        throw std::bad_alloc();
    if (capacity >= HugePageThreshold)
        HugePages::advise(memory, mapped);
    s_mappedBytes.fetch_add(mapped, std::memory_order_relaxed);
    // The page-rounding slack goes to the capacity, past the header.
    return new (memory) RowSlab(mapped, mapped - sizeof(RowSlab));
}

void RowSlab::release() {
    if (m_holds.fetch_sub(1, std::memory_order_acq_rel) != 1)
        return;
    // Read before the destructor runs, since the header lives in the memory being unmapped.
    const std::size_t mapped = m_mapped;
    this->~RowSlab();
    munmap(this, mapped);
    s_mappedBytes.fetch_sub(mapped, std::memory_order_relaxed);
}

void RowSlab::trim(std::size_t used) {
    const std::size_t kept = roundUpToPage(sizeof(RowSlab) + used);
    if (kept >= m_mapped)
        return;
    // Unmaps only the tail pages; the header and the used bytes stay mapped.
    munmap(reinterpret_cast<char *>(this) + kept, m_mapped - kept);
    s_mappedBytes.fetch_sub(m_mapped - kept, std::memory_order_relaxed);
    m_mapped = kept;
    m_capacity = kept - sizeof(RowSlab);
}
