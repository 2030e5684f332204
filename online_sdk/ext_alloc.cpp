// The SDK's allocation hooks: straight on the process heap, counted for leak checks.
#include "online_sdk/ext_alloc.h"

#include <atomic>
#include <cstdlib>

static std::atomic<uint64_t> s_allocations{0};
static std::atomic<uint64_t> s_frees{0};

namespace ExtAlloc {

void* Allocate(size_t size) {
    void* block = std::malloc(size ? size : 1);
    if (block) s_allocations++;
    return block;
}

void* Reallocate(void* block, size_t size) {
    if (!block) return Allocate(size);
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
