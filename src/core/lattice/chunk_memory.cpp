#include "core/lattice/chunk_memory.h"

#include <sys/mman.h>

#include <cstdint>
#include <mutex>

namespace zem::chunk_memory {

namespace {

struct Slab {
    Slab* prev;
    Slab* next;
    void* free;          // freed blocks, linked through their first word
    std::size_t used;    // blocks handed out
    std::size_t carved;  // blocks ever handed out from the fresh end
};
static_assert(sizeof(Slab) <= HeaderBytes);

std::mutex g_lock;
Slab* g_partial = nullptr;  // slabs with a block to give
Slab* g_spare = nullptr;    // one empty slab kept back

void unlink(Slab* s)
{
    if (s->prev)
        s->prev->next = s->next;
    else
        g_partial = s->next;
    if (s->next)
        s->next->prev = s->prev;
    s->prev = s->next = nullptr;
}

void pushPartial(Slab* s)
{
    s->prev = nullptr;
    s->next = g_partial;
    if (g_partial)
        g_partial->prev = s;
    g_partial = s;
}

// A 2 MB mapping aligned to 2 MB: map twice the size, unmap the rest.
Slab* newSlab()
{
    void* raw = ::mmap(nullptr, 2 * SlabBytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (raw == MAP_FAILED)
        throw std::bad_alloc();
    const auto base = reinterpret_cast<std::uintptr_t>(raw);
    const std::uintptr_t aligned = (base + SlabBytes - 1) & ~(std::uintptr_t(SlabBytes) - 1);
    if (aligned > base)
        ::munmap(raw, aligned - base);
    if (aligned + SlabBytes < base + 2 * SlabBytes)
        ::munmap(reinterpret_cast<void*>(aligned + SlabBytes), base + 2 * SlabBytes - aligned - SlabBytes);
#ifdef MADV_HUGEPAGE
    ::madvise(reinterpret_cast<void*>(aligned), SlabBytes, MADV_HUGEPAGE);
#endif
    Slab* s = reinterpret_cast<Slab*>(aligned);
    *s = Slab{nullptr, nullptr, nullptr, 0, 0};
    return s;
}

}  // namespace

// Under AddressSanitizer every chunk stays an ordinary allocation, so that
// the sanitizer sees each one's bounds.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool UseSlabs = false;
#else
constexpr bool UseSlabs = true;
#endif

void* allocate(std::size_t bytes, std::size_t block)
{
    if (!UseSlabs || bytes != block)
        return ::operator new(bytes);
    std::lock_guard<std::mutex> lk(g_lock);
    if (!g_partial) {
        Slab* s = g_spare ? g_spare : newSlab();
        g_spare = nullptr;
        pushPartial(s);
    }
    Slab* s = g_partial;
    void* p;
    if (s->free) {
        p = s->free;
        s->free = *static_cast<void**>(p);
    } else {
        p = reinterpret_cast<char*>(s) + HeaderBytes + s->carved * block;
        ++s->carved;
    }
    if (++s->used == BlocksPerSlab)
        unlink(s);
    return p;
}

void release(void* p, std::size_t bytes, std::size_t block) noexcept
{
    if (!p)
        return;
    if (!UseSlabs || bytes != block) {
        ::operator delete(p);
        return;
    }
    Slab* s = reinterpret_cast<Slab*>(reinterpret_cast<std::uintptr_t>(p) & ~(std::uintptr_t(SlabBytes) - 1));
    std::lock_guard<std::mutex> lk(g_lock);
    const bool wasFull = s->used == BlocksPerSlab;
    *static_cast<void**>(p) = s->free;
    s->free = p;
    if (wasFull)
        pushPartial(s);
    if (--s->used == 0) {
        unlink(s);
        if (g_spare) {
            ::munmap(s, SlabBytes);
        } else {
            *s = Slab{nullptr, nullptr, nullptr, 0, 0};
            g_spare = s;
        }
    }
}

}  // namespace zem::chunk_memory
