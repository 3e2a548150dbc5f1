// Memory of the solver's large arrays taken straight from the system: given back the moment
// it is freed, resident only where written, so the search's count of its bytes is what the
// process holds for it, whatever the allocator keeps for small blocks or for other threads.
#pragma once

#include <cstddef>
#include <new>
#include <vector>

#include <sys/mman.h>

// Blocks of at least this size are mapped; smaller ones come from the usual allocator.
inline constexpr std::size_t SeuilCarte = std::size_t{64} << 10;

inline void* AllouerGros(std::size_t octets) {
    if (octets < SeuilCarte) return ::operator new(octets);
    void* p = ::mmap(nullptr, octets, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (p == MAP_FAILED) throw std::bad_alloc();
    return p;
}

inline void LibererGros(void* p, std::size_t octets) noexcept {
    if (!p) return;
    if (octets < SeuilCarte)
        ::operator delete(p);
    else
        ::munmap(p, octets);
}

template <class T> struct TAllocateurGros {
    using value_type = T;
    TAllocateurGros() = default;
    template <class U> TAllocateurGros(const TAllocateurGros<U>&) noexcept {}
    T* allocate(std::size_t n) { return static_cast<T*>(AllouerGros(n * sizeof(T))); }
    void deallocate(T* p, std::size_t n) noexcept { LibererGros(p, n * sizeof(T)); }
    template <class U> bool operator==(const TAllocateurGros<U>&) const noexcept { return true; }
};

template <class T> using TGrandVecteur = std::vector<T, TAllocateurGros<T>>;
