#pragma once

#include <cstddef>

// Large arrays filled once and read for a long time (the stored texts of a reading,
// the records of a large collection) cost one page fault for every 4 KiB touched
// first. Asking the system for huge pages over such memory, before it is touched,
// turns hundreds of those faults into one. Nothing happens when the system offers no
// huge pages, or for less memory than one of them.
namespace LargeMemory {

// Advises huge pages for the whole huge pages inside [start, start + bytes).
void preferHugePages(const void *start, std::size_t bytes);

} // namespace LargeMemory
