// Heapwell: tagged blocks, failure returns, reallocation and resource holders.
#include "platform/heapwell/heapwell.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <thread>
#include <vector>

namespace {

// Exercises the allocator through its public calls, giving its blocks one tag so the fixture can
// compare the live count before and after each case. Some cases run the library-wide failure
// countdown, and others follow a block through reallocation, a second holder and four threads at
// once.
const int TAG = 66;

class HeapwellTest : public ::testing::Test {
protected:
    // A baseline, so blocks with this tag that were already live do not fail a case.
    void SetUp() override { m_before = memLiveBlocks(TAG); }
    void TearDown() override {
        // The countdown outlives a case, so one that stops early at an ASSERT would otherwise make
        // the next case's allocations fail.
        memSetFailAfter(-1);
        EXPECT_EQ(memLiveBlocks(TAG), m_before); // every case frees what it made
    }
    size_t m_before = 0;
};

TEST_F(HeapwellTest, BlocksKeepSizeAndAlignment) {
    const size_t sizes[] = {0, 1, 15, 16, 17, 4096, 100000};
    for (size_t size : sizes) {
        void* block = memAlloc_rel(size, TAG);
        ASSERT_NE(block, nullptr) << size;
        EXPECT_EQ((uintptr_t)block % 16, 0u);
        EXPECT_EQ(memSize_rel(block), size);
        // Touches every byte asked for; size 0 writes nothing, yet its block must still be
        // non-null and counted.
        memset(block, 0xAB, size);
        EXPECT_EQ(memLiveBlocks(TAG), m_before + 1);
        memFree_rel(block);
    }
    EXPECT_EQ(memSize_rel(nullptr), 0u);
    memFree_rel(nullptr);
}

TEST_F(HeapwellTest, FailuresReturnNone) {
    EXPECT_EQ(memAlloc_rel((size_t)HEAPWELL_MAX_BLOCK + 1, TAG), nullptr);
    EXPECT_EQ(memAlloc_rel(SIZE_MAX, TAG), nullptr);
    EXPECT_EQ(memStrdup_rel(nullptr, TAG), nullptr);

    // The next two calls use up the allowance, so failures begin with the third.
    memSetFailAfter(2);
    void* first = memAlloc_rel(10, TAG);
    char* second = memStrdup_rel("folder", TAG);
    EXPECT_NE(first, nullptr);
    EXPECT_NE(second, nullptr);
    EXPECT_EQ(memAlloc_rel(10, TAG), nullptr);
    EXPECT_EQ(memStrdup_rel("ini", TAG), nullptr);
    EXPECT_EQ(memReAlloc_rel(nullptr, 10, TAG), nullptr);
    // A growing reallocation fails and leaves the block as it was; shrinking still works.
    EXPECT_EQ(memReAlloc_rel(second, 100, TAG), nullptr);
    EXPECT_STREQ(second, "folder");
    // Six letters and the terminator.
    EXPECT_EQ(memSize_rel(second), 7u);
    // Three bytes leave no room for a terminator, hence the memcmp below.
    char* shrunk = (char*)memReAlloc_rel(second, 3, TAG);
    ASSERT_NE(shrunk, nullptr);
    EXPECT_EQ(memcmp(shrunk, "fol", 3), 0);
    memSetFailAfter(-1);
    void* again = memAlloc_rel(10, TAG);
    EXPECT_NE(again, nullptr);
    // second is not freed here because the successful shrink replaced it with shrunk.
    memFree_rel(first);
    memFree_rel(shrunk);
    memFree_rel(again);
}

TEST_F(HeapwellTest, ReallocationKeepsContentsAndTag) {
    char* text = memStrdup_rel("LEXADORE", TAG);
    ASSERT_NE(text, nullptr);
    // Tag 12 would apply only to a missing block.
    char* grown = (char*)memReAlloc_rel(text, 4096, 12);
    ASSERT_NE(grown, nullptr);
    EXPECT_STREQ(grown, "LEXADORE");
    EXPECT_EQ(memSize_rel(grown), 4096u);
    EXPECT_EQ(memLiveBlocks(TAG), m_before + 1); // the tag stays the block's own
    EXPECT_EQ(memLiveBlocks(12), 0u);
    memFree_rel(grown);
}

TEST_F(HeapwellTest, ResourceIsFreedWithItsLastHolder) {
    void* picture = memAlloc_rel(64, TAG);
    ASSERT_NE(picture, nullptr);
    // The holders go from one to two, then back through one to none, so no memFree_rel follows.
    memResourceLock(picture); // a second holder (the lobby's background)
    memResourceUnlock(picture);
    EXPECT_EQ(memLiveBlocks(TAG), m_before + 1);
    memResourceUnlock(picture); // the manager's
    EXPECT_EQ(memLiveBlocks(TAG), m_before);
    memResourceLock(nullptr);
    memResourceUnlock(nullptr);
}

TEST_F(HeapwellTest, ThreadsAllocateTogether) {
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; t++)
        threads.emplace_back([] {
            for (int i = 0; i < 2000; i++) {
                char* text = memStrdup_rel("word", TAG);
                // A failed ASSERT returns from this lambda only; the other threads run on.
                ASSERT_NE(text, nullptr);
                memFree_rel(text);
            }
        });
    for (std::thread& t : threads) t.join();
}

} // namespace
