/*
 * Trims a byte range to the 2 MiB pages lying wholly inside it and advises huge pages for those.
 */
#include "platform/LargeMemory.h"

#include <sys/mman.h>

#include <cstdint>

namespace LargeMemory {

void preferHugePages(const void *start, std::size_t bytes)
{
#ifdef MADV_HUGEPAGE
    constexpr std::uintptr_t kHugePage = std::uintptr_t(2) * 1024 * 1024;
    const auto begin = reinterpret_cast<std::uintptr_t>(start);
    // Start rounds up, end rounds down: 1 MiB to 5 MiB becomes 2 to 4.
    const std::uintptr_t first = (begin + kHugePage - 1) & ~(kHugePage - 1);
    const std::uintptr_t end = (begin + bytes) & ~(kHugePage - 1);
    if (start && end > first)
        madvise(reinterpret_cast<void *>(first), end - first, MADV_HUGEPAGE); // only advice
#else
    (void)start;
    (void)bytes;
#endif
}

} // namespace LargeMemory
