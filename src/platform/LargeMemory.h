#pragma once

#include <cstddef>
#include <memory>

// Large arrays filled once and read for a long time (the stored texts of a reading,
// the records of a large collection) cost one page fault for every 4 KiB touched
// first. Asking the system for huge pages over such memory, before it is touched,
// turns hundreds of those faults into one. Nothing happens when the system offers no
// huge pages, or for less memory than one of them.
namespace LargeMemory {

// Advises huge pages for the whole huge pages inside [start, start + bytes).
void preferHugePages(const void *start, std::size_t bytes);

// An allocator for standard containers that advises huge pages over each allocation
// before the container touches it.
template<typename T>
struct Allocator
{
    using value_type = T;

    Allocator() = default;
    template<typename U>
    Allocator(const Allocator<U> &) noexcept
    {
    }

    T *allocate(std::size_t count)
    {
        T *memory = std::allocator<T>().allocate(count);
        preferHugePages(memory, count * sizeof(T));
        return memory;
    }
    void deallocate(T *memory, std::size_t count) noexcept { std::allocator<T>().deallocate(memory, count); }

    template<typename U>
    friend bool operator==(const Allocator &, const Allocator<U> &) noexcept
    {
        return true;
    }
};

} // namespace LargeMemory
