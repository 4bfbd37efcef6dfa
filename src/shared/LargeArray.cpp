#include "shared/LargeArray.h"

#include <cstdint>
#include <cstdlib>
#include <sys/mman.h>

namespace LargeArray {
namespace {
constexpr std::size_t kLarge = std::size_t(3) << 20;
constexpr std::size_t kHugePage = std::size_t(2) << 20;
std::size_t wholePages(std::size_t bytes)
{
    return (bytes + kHugePage - 1) & ~(kHugePage - 1);
}
} // namespace

void* allocate(std::size_t bytes)
{
    if (bytes < kLarge) {
        if (void* p = std::malloc(bytes ? bytes : 1))
            return p;
        throw std::bad_alloc();
    }
    // Whole huge pages, mapped with room to start on a huge page boundary and the rest given back: a
    // block that starts or ends mid-page would fill its ends page by small page.
    bytes = wholePages(bytes);
    const std::size_t room = bytes + kHugePage;
    void* mapped = mmap(nullptr, room, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapped == MAP_FAILED)
        throw std::bad_alloc();
    const auto start = reinterpret_cast<std::uintptr_t>(mapped);
    const std::uintptr_t aligned = (start + kHugePage - 1) & ~std::uintptr_t(kHugePage - 1);
    if (aligned > start)
        munmap(mapped, aligned - start);
    const std::uintptr_t used = aligned + bytes;
    if (const std::uintptr_t end = start + room; end > used)
        munmap(reinterpret_cast<void*>(used), end - used);
    void* p = reinterpret_cast<void*>(aligned);
    madvise(p, bytes, MADV_HUGEPAGE); // a hint; without huge pages the block works the same
    return p;
}

void deallocate(void* p, std::size_t bytes) noexcept
{
    if (!p)
        return;
    if (bytes < kLarge)
        std::free(p);
    else
        munmap(p, wholePages(bytes));
}

} // namespace LargeArray
