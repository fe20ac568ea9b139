#pragma once

#include <cstddef>
#include <vector>

// Asks the kernel to back a large block with huge pages. A page fault then hands out 2 MiB at once
// instead of 4 KiB, which is most of what a first large load would otherwise spend. Where the
// system has no transparent huge pages, or the block is too small to hold one, nothing happens.
namespace HugePages {

inline constexpr std::size_t PageBytes = std::size_t(2) << 20;

// Advises the whole huge pages inside [begin, begin + bytes).
void advise(void *begin, std::size_t bytes);

// Reserves room for `count` items in an empty `list` and advises it before anything touches it.
template <typename T> void reserve(std::vector<T> &list, std::size_t count) {
    list.reserve(count);
    advise(list.data(), list.capacity() * sizeof(T));
}

} // namespace HugePages
