// Heapwell, the tagged allocator: every block carries the caller's tag and its size.
//
// Blocks are not zeroed. Every call returns none (nullptr) when memory cannot be had, never
// raises. A block is at most HEAPWELL_MAX_BLOCK bytes. Any thread may call.
#pragma once

#include <cstddef>

#define HEAPWELL_MAX_BLOCK 0x7FFFFFFFu

// A block of size bytes (0 gives a valid empty block), or none.
void* memAlloc_rel(size_t size, int tag);
// Releases a block of this library; none is ignored, and so is a pointer that is not a live block.
void memFree_rel(void* block);
// A copy of a NUL-terminated text in a new block; none for a missing text or without memory.
char* memStrdup_rel(const char* text, int tag);
// Grows or shrinks a block, keeping its contents up to the smaller size and its tag; a missing
// block is allocated with the tag. Without memory, none, and the old block is left as it was.
void* memReAlloc_rel(void* block, size_t size, int tag);
// The size asked for when the block was made, 0 for none or a pointer that is not a block.
size_t memSize_rel(const void* block);

// Shared resources (pictures of the skin library): a block starts with one holder; a lock adds
// one, an unlock removes one and frees the block when the last holder goes. Both ignore none.
void memResourceLock(void* block);
void memResourceUnlock(void* block);

// Test support: after count more successful allocations every allocation (alloc, strdup, a
// growing realloc) fails until memSetFailAfter(-1). Counts the calls of every thread.
void memSetFailAfter(int count);
// The number of live blocks with a tag (-1: every tag), to check that callers free what they make.
size_t memLiveBlocks(int tag);
