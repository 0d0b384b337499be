#include "platform/dao/allocator.h"

#include <cstdlib>  // defines __GLIBC__ where it applies

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace kv::dao {

void TuneAllocator() {
#if defined(__GLIBC__)
    // Blocks up to 32 MB (the most glibc allows here) come from the heap, not from their own
    // mapping that is unmapped on free; free space above 64 MB at the top of the heap is trimmed.
    constexpr int kKeep = 64 << 20;
    constexpr int kOwnMapping = 32 << 20;
    mallopt(M_MMAP_THRESHOLD, kOwnMapping);
    mallopt(M_TRIM_THRESHOLD, kKeep);
#endif
}

}  // namespace kv::dao
