#pragma once

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace engine {

// Hands the heap's free pages back to the system: glibc keeps big freed blocks, and what
// other threads' arenas freed, resident otherwise. Nothing where the C library has no such call.
inline void trimHeap() {
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
}

}  // namespace engine
