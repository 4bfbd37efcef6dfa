#pragma once
#include <cstddef>
#include <new>
#include <utility>
#include <vector>

/// Memory for long arrays (loaded samples, the chart's columns and their summaries): blocks of a few
/// megabytes and more are asked of the system in huge pages where it offers them, so that filling a
/// million samples does not take thousands of page faults; small blocks come from the usual heap.
/// Knows nothing of what is stored.
namespace LargeArray {
void* allocate(std::size_t bytes);
void deallocate(void* p, std::size_t bytes) noexcept;
} // namespace LargeArray

template <typename T> struct LargeArrayAllocator {
    using value_type = T;
    LargeArrayAllocator() = default;
    template <typename U> LargeArrayAllocator(const LargeArrayAllocator<U>&) noexcept { }
    T* allocate(std::size_t n) { return static_cast<T*>(LargeArray::allocate(n * sizeof(T))); }
    void deallocate(T* p, std::size_t n) noexcept { LargeArray::deallocate(p, n * sizeof(T)); }
    template <typename U> bool operator==(const LargeArrayAllocator<U>&) const noexcept { return true; }
};

template <typename T> using LargeVector = std::vector<T, LargeArrayAllocator<T>>;

/// The same memory for columns that are written right after being sized: resize() leaves the new
/// elements unwritten, so a page is first touched by whoever fills it, and a page nobody fills costs
/// nothing.
template <typename T> struct UnfilledLargeArrayAllocator : LargeArrayAllocator<T> {
    using value_type = T;
    UnfilledLargeArrayAllocator() = default;
    template <typename U> UnfilledLargeArrayAllocator(const UnfilledLargeArrayAllocator<U>&) noexcept { }
    template <typename U> void construct(U* p) noexcept { ::new (static_cast<void*>(p)) U; }
    template <typename U, typename... Args> void construct(U* p, Args&&... args)
    {
        ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
    }
};

template <typename T> using UnfilledLargeVector = std::vector<T, UnfilledLargeArrayAllocator<T>>;
