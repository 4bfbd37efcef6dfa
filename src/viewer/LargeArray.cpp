/*
 * Blocks under 4 MiB come from malloc and larger ones from private anonymous mappings, so
 * deallocate must get the size used to allocate in order to pick the same release.
 */
#include "viewer/LargeArray.h"

#include <cstdlib>
#include <sys/mman.h>

namespace LargeArray {
namespace {
constexpr std::size_t kLarge = std::size_t(4) << 20;
}

void* allocate(std::size_t bytes)
{
    if (bytes < kLarge) {
        // A zero-byte request still asks malloc for one byte, since malloc(0) may return null and
        // would throw here.
        if (void* p = std::malloc(bytes ? bytes : 1))
            return p;
        throw std::bad_alloc();
    }
    void* p = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (p == MAP_FAILED)
        throw std::bad_alloc();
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
        munmap(p, bytes);
}

} // namespace LargeArray
