// The SDK's allocation hooks: straight on the process heap, counted for leak checks.
#include "online_sdk/ext_alloc.h"

#include <atomic>
#include <cstdlib>

// Wraps malloc, realloc and free with atomic counters and a failure countdown that Allocate and
// Reallocate consult first. The operators and AllocBytes go through the same functions, so they
// share counts and injection.
static std::atomic<uint64_t> s_allocations{0};
static std::atomic<uint64_t> s_frees{0};
static std::atomic<int> s_allowedBeforeFailure{-1}; // -1: injection off

// True when injection says this allocation fails.
static bool InjectedFailure() {
    int allowed = s_allowedBeforeFailure.load();
    while (allowed >= 0) {
        if (allowed == 0) return true;
        // A failed exchange reloads allowed and the loop tests it again, so no two threads take
        // the same permit. After SetFailAfter(2) two calls pass, then the count stays at 0 and
        // later ones fail.
        if (s_allowedBeforeFailure.compare_exchange_weak(allowed, allowed - 1)) return false;
    }
    return false;
}

namespace ExtAlloc {

void SetFailAfter(int count) {
    s_allowedBeforeFailure = count < 0 ? -1 : count;
}

void* Allocate(size_t size) {
    if (InjectedFailure()) return nullptr;
    void* block = std::malloc(size ? size : 1);
    if (block) s_allocations++;
    return block;
}

void* Reallocate(void* block, size_t size) {
    if (!block) return Allocate(size);
    if (InjectedFailure()) return nullptr;
    // One block replaces another, so neither counter moves; on failure the old block stays valid
    // and still needs Free.
    return std::realloc(block, size ? size : 1);
}

void Free(void* block) {
    if (!block) return;
    s_frees++;
    std::free(block);
}

AllocStats GetAllocStats() {
    return AllocStats{s_allocations.load(), s_frees.load()};
}

void* OverrideAllocOperators::operator new(size_t size) {
    void* block = Allocate(size);
    if (!block) throw std::bad_alloc();
    return block;
}

void* OverrideAllocOperators::operator new[](size_t size) {
    return operator new(size);
}

void OverrideAllocOperators::operator delete(void* block) noexcept {
    Free(block);
}

void OverrideAllocOperators::operator delete[](void* block) noexcept {
    Free(block);
}

} // namespace ExtAlloc

uint8_t* AllocBytes(size_t size) {
    return static_cast<uint8_t*>(ExtAlloc::Allocate(size));
}
