// Memory that the allocator keeps once freed, handed back to the system.
#pragma once

// Has the allocator hand back the free top of each thread's heap as it grows large, rather
// than keep it for later (set once, before threads allocate much; later calls do nothing).
void ReglerAllocateur();
// Gives the system back the free pages that the allocator holds (after large structures
// are destroyed, glibc keeps them for later allocations); nothing where the allocator
// has no such call.
void RendreMemoireLibre();
