// Freed memory handed back to the system.
#include "Memoire.h"

#include <cstdlib> // defines __GLIBC__ where the C library is glibc
#include <mutex>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

void ReglerAllocateur() {
#if defined(__GLIBC__)
    static std::once_flag fait;
    std::call_once(fait, [] {
        // glibc raises both thresholds as large blocks come and go, up to a trim threshold
        // of 64 MiB, the size of a thread's heap: the free top of a thread's heap is then
        // never given back (malloc_trim does not reach it either). Fixed values keep large
        // blocks where glibc would put them after warm-up, and the tops small.
        mallopt(M_MMAP_THRESHOLD, 32 << 20);
        mallopt(M_TRIM_THRESHOLD, 1 << 20);
    });
#endif
}

void RendreMemoireLibre() {
#if defined(__GLIBC__)
    malloc_trim(0); // the free pages of every heap, not only the top of the main one
#endif
}
