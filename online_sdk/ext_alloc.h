// The SDK's allocation hooks on the standard heap, the allocation base classes and the container aliases.
#pragma once

#include <cstddef>
#include <cstdint>
#include <list>
#include <map>
#include <new>
#include <string>
#include <vector>

namespace ExtAlloc {

// The three hooks every SDK object, container node and hand-over buffer goes through.
void* Allocate(size_t size);
void* Reallocate(void* block, size_t size);
void Free(void* block);

// Counts of blocks handed out and given back, so tests can see that nothing leaks.
struct AllocStats {
    uint64_t allocations;
    uint64_t frees;
};
AllocStats GetAllocStats();

// Failure injection for tests: after count more successful allocations (or reallocations) every
// further one fails, on every thread, until SetFailAfter(-1) turns injection off again.
void SetFailAfter(int count);

// The allocation base of every SDK class, always derived from virtually. A null block from the hook
// becomes std::bad_alloc, as a standard allocation would report it.
class OverrideAllocOperators {
public:
    static void* operator new(size_t size);
    static void* operator new[](size_t size);
    static void operator delete(void* block) noexcept;
    static void operator delete[](void* block) noexcept;
    static void* operator new(size_t, void* place) noexcept { return place; }
    static void operator delete(void*, void*) noexcept {}
};

// The allocator of every SDK container.
template <class T>
class Allocator {
public:
    typedef T value_type;
    Allocator() noexcept = default;
    template <class U>
    Allocator(const Allocator<U>&) noexcept {}
    T* allocate(size_t count) {
        if (count > SIZE_MAX / sizeof(T)) throw std::bad_array_new_length();
        void* block = Allocate(count * sizeof(T));
        if (!block) throw std::bad_alloc();
        return static_cast<T*>(block);
    }
    void deallocate(T* block, size_t) noexcept { Free(block); }
    template <class U>
    bool operator==(const Allocator<U>&) const noexcept {
        return true;
    }
};

template <class T>
using list = std::list<T, Allocator<T>>;
template <class K, class V>
using map = std::map<K, V, std::less<K>, Allocator<std::pair<const K, V>>>;
template <class T>
using vector = std::vector<T, Allocator<T>>;
using string = std::basic_string<char, std::char_traits<char>, Allocator<char>>;

} // namespace ExtAlloc

// The common base of the crypto modules, the callback tables and the ladder results.
class clExtalloc_Override_Baseclass : public virtual ExtAlloc::OverrideAllocOperators {
public:
    virtual ~clExtalloc_Override_Baseclass() = default;
};

// A block of bytes from the hooks, freed through them; used for buffers handed between SDK classes.
uint8_t* AllocBytes(size_t size);
