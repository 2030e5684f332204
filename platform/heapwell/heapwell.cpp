// Heapwell: tagged blocks over the C heap, with holder counts for shared resources.
#include "platform/heapwell/heapwell.h"

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <new>

// Each block is preceded by this header; its size keeps the caller's part aligned for any type.
struct alignas(16) BlockHeader {
    uint64_t magic; // kBlockMagic while the block lives
    // The caller's bytes, without this header.
    size_t size;
    int tag;
    std::atomic<int> holders;
};
static_assert(sizeof(BlockHeader) % 16 == 0, "header keeps blocks aligned");

static const uint64_t kBlockMagic = 0x48656170774C6C21ull;
static const uint64_t kFreedMagic = 0x46726565644C6C21ull;

// Failure injection: -1 off, otherwise the allocations still allowed to succeed.
static std::atomic<int> s_failAfter{-1};

// Live blocks by tag.
static std::mutex s_countLock;
static std::map<int, size_t>* s_liveByTag; // made on first use, never freed

// Uses up one permitted allocation. With 2 left, two calls succeed and all later ones fail, as the
// count stays at 0. A failed exchange reloads left, so two threads cannot spend the same permit.
static bool AllowAllocation() {
    int left = s_failAfter.load();
    while (left >= 0) {
        if (left == 0) return false;
        if (s_failAfter.compare_exchange_weak(left, left - 1)) return true;
    }
    return true;
}

static void CountBlock(int tag, int change) {
    std::lock_guard<std::mutex> lock(s_countLock);
    if (!s_liveByTag) s_liveByTag = new std::map<int, size_t>();
    size_t& count = (*s_liveByTag)[tag];
    // Adding -1 to the unsigned count wraps as intended: 1 becomes 0, and the entry is then
    // dropped.
    count += change;
    if (count == 0) s_liveByTag->erase(tag);
}

// Steps back from the caller's pointer to the header. Null or a wrong magic gives null, which the
// callers turn into no action, null or size 0.
static BlockHeader* HeaderOf(const void* block) {
    if (!block) return nullptr;
    BlockHeader* header = (BlockHeader*)((char*)block - sizeof(BlockHeader));
    return header->magic == kBlockMagic ? header : nullptr;
}

void* memAlloc_rel(size_t size, int tag) {
    if (size > HEAPWELL_MAX_BLOCK || !AllowAllocation()) return nullptr;
    BlockHeader* header = (BlockHeader*)malloc(sizeof(BlockHeader) + size);
    if (!header) return nullptr;
    header->magic = kBlockMagic;
    header->size = size;
    header->tag = tag;
    // malloc returns raw memory, so the atomic has to be constructed in place. The creator counts
    // as the first holder.
    new (&header->holders) std::atomic<int>(1);
    CountBlock(tag, +1);
    return header + 1;
}

// Frees at once, whatever the holder count; shared blocks go through memResourceUnlock.
void memFree_rel(void* block) {
    BlockHeader* header = HeaderOf(block);
    if (!header) return;
    header->magic = kFreedMagic;
    CountBlock(header->tag, -1);
    free(header);
}

char* memStrdup_rel(const char* text, int tag) {
    if (!text) return nullptr;
    size_t length = strlen(text);
    char* copy = (char*)memAlloc_rel(length + 1, tag);
    if (copy) memcpy(copy, text, length + 1);
    return copy;
}

// The tag matters only when block is null; otherwise the old tag and holder count move along, and
// the live tally stays unchanged. On success the old pointer is dead.
void* memReAlloc_rel(void* block, size_t size, int tag) {
    if (!block) return memAlloc_rel(size, tag);
    BlockHeader* header = HeaderOf(block);
    if (!header || size > HEAPWELL_MAX_BLOCK) return nullptr;
    // Only growth spends a permit from failure injection.
    if (size > header->size && !AllowAllocation()) return nullptr;
    // A new block and a copy, so a failure leaves the old one whole.
    BlockHeader* moved = (BlockHeader*)malloc(sizeof(BlockHeader) + size);
    if (!moved) return nullptr;
    size_t keep = size < header->size ? size : header->size;
    memcpy((void*)(moved + 1), (const void*)(header + 1), keep);
    moved->magic = kBlockMagic;
    moved->size = size;
    moved->tag = header->tag;
    new (&moved->holders) std::atomic<int>(header->holders.load());
    header->magic = kFreedMagic;
    free(header);
    return moved + 1;
}

size_t memSize_rel(const void* block) {
    BlockHeader* header = HeaderOf(block);
    return header ? header->size : 0;
}

void memResourceLock(void* block) {
    BlockHeader* header = HeaderOf(block);
    if (header) header->holders++;
}

void memResourceUnlock(void* block) {
    BlockHeader* header = HeaderOf(block);
    // An unlock with no earlier lock ends the creator's hold and frees the block.
    if (header && --header->holders == 0) memFree_rel(block);
}

void memSetFailAfter(int count) {
    s_failAfter = count < 0 ? -1 : count;
}

// A tag of -1 adds up the blocks of all tags.
size_t memLiveBlocks(int tag) {
    std::lock_guard<std::mutex> lock(s_countLock);
    if (!s_liveByTag) return 0;
    if (tag != -1) {
        auto found = s_liveByTag->find(tag);
        return found == s_liveByTag->end() ? 0 : found->second;
    }
    size_t total = 0;
    for (auto& entry : *s_liveByTag) total += entry.second;
    return total;
}
