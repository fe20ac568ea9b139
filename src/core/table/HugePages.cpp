#include "core/table/HugePages.h"

#include <cstdint>

#include <sys/mman.h>

namespace HugePages {

void advise(void *begin, std::size_t bytes) {
#ifdef MADV_HUGEPAGE
    const auto first = reinterpret_cast<std::uintptr_t>(begin);
    const std::uintptr_t alignedFirst = (first + PageBytes - 1) & ~(PageBytes - 1);
    const std::uintptr_t alignedEnd = (first + bytes) & ~(PageBytes - 1);
    if (alignedEnd > alignedFirst)
        // Advice only: a kernel without it leaves the block on ordinary pages.
        (void)madvise(reinterpret_cast<void *>(alignedFirst), alignedEnd - alignedFirst,
                      MADV_HUGEPAGE);
#else
    (void)begin;
    (void)bytes;
#endif
}

} // namespace HugePages
