// The lists, queues, threads, chat lines and heap copies of the network code.
#include "netplay/net_lists.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <vector>

namespace {

// ---- CallbackList

std::vector<int> Items(const CallbackList& list) {
    std::vector<int> out;
    for (CallbackNode* n = list.Head(); n; n = n->next) out.push_back(*static_cast<int*>(n->item));
    return out;
}

CallbackNode* AppendItem(CallbackList& list, int* item) {
    CallbackNode* node = list.NewNode();
    node->item = item;
    list.Append(node);
    return node;
}

TEST(CallbackListTest, RemovingRelinksTheNeighboursAndAnswersThePreviousNode) {
    int a = 1, b = 2, c = 3;
    CallbackList list;
    CallbackNode* na = AppendItem(list, &a);
    CallbackNode* nb = AppendItem(list, &b);
    CallbackNode* nc = AppendItem(list, &c);
    EXPECT_EQ(list.Remove(nb), na) << "the middle node's previous";
    EXPECT_EQ(Items(list), (std::vector<int>{1, 3}));
    EXPECT_EQ(list.Remove(na), nc) << "the head's answer is the new head";
    EXPECT_EQ(list.Head(), nc);
    EXPECT_EQ(list.Tail(), nc);
    EXPECT_EQ(list.Remove(nc), nullptr) << "the only node: the list is empty";
    EXPECT_EQ(list.Head(), nullptr);
    EXPECT_EQ(list.Tail(), nullptr);
    EXPECT_EQ(list.Count(), 0);
    CallbackNode stray = {&a, nullptr, nullptr, 0};
    EXPECT_EQ(list.Remove(&stray), nullptr) << "an empty list changes nothing";
    EXPECT_EQ(list.Count(), 0);
}

TEST(CallbackListTest, SweepKeepsWhatTheFilterKeepsAndRemoveAllKeepsTheFilter) {
    int items[6] = {1, 2, 3, 4, 5, 6};
    CallbackList list;
    for (int& i : items) AppendItem(list, &i);
    list.Sweep();
    EXPECT_EQ(list.Count(), 6) << "no filter, nothing removed";
    list.SetFilter([](void* item, int32_t) { return *static_cast<int*>(item) % 2; }, 7);
    list.Sweep();
    EXPECT_EQ(Items(list), (std::vector<int>{1, 3, 5}));
    list.RemoveAll();
    EXPECT_EQ(list.Count(), 0);
    AppendItem(list, &items[1]);
    AppendItem(list, &items[2]);
    EXPECT_EQ(Items(list), (std::vector<int>{2, 3})) << "items after RemoveAll are kept in order";
    list.Sweep();
    EXPECT_EQ(Items(list), (std::vector<int>{3})) << "the earlier filter came back";
}

// ---- CRingQueue

TEST(RingQueueTest, ACapacityOfTwentyHoldsEighteenAndWrapsInOrder) {
    CRingQueue queue(20, kQueueFifo);
    int values[40];
    for (int i = 0; i < 18; ++i) EXPECT_EQ(queue.Push(i, &values[i]), kQueueDone) << i;
    EXPECT_EQ(queue.Push(18, &values[18]), kQueueFull) << "the 19th is refused";
    int32_t id = -1;
    void* data = nullptr;
    EXPECT_EQ(queue.Pop(&id, &data), kQueueDone);
    EXPECT_EQ(id, 0);
    EXPECT_EQ(data, &values[0]);
    EXPECT_EQ(queue.Push(18, &values[18]), kQueueDone) << "after one pop, one more";
    EXPECT_EQ(queue.Push(19, &values[19]), kQueueFull);
    // Out in the order they went in, across the wrap of the indexes, several times round.
    int next = 1, pushed = 19;
    for (int round = 0; round < 40; ++round) {
        ASSERT_EQ(queue.Pop(&id, &data), kQueueDone);
        EXPECT_EQ(id, next++);
        ASSERT_EQ(queue.Push(pushed, &values[pushed % 40]), kQueueDone);
        ++pushed;
    }
    EXPECT_EQ(queue.HasItems(), kQueueDone);
    while (queue.Pop(&id, &data) == kQueueDone) EXPECT_EQ(id, next++);
    EXPECT_EQ(queue.HasItems(), kQueueEmpty);
    EXPECT_EQ(queue.Pop(&id, &data), kQueueEmpty);
}

std::vector<int32_t> s_Freed;

TEST(RingQueueTest, ClearFreesOnlyWhatTheQueueOwns) {
    int borrowed[3] = {};
    {
        CRingQueue queue(20, kQueueFifo);
        EXPECT_EQ(queue.Clear(), kQueueDone) << "an empty queue";
        for (int i = 0; i < 3; ++i) queue.Push(i, &borrowed[i]);
        EXPECT_EQ(queue.Clear(), kQueueDone) << "borrowed data stay their owner's";
        EXPECT_EQ(queue.HasItems(), kQueueEmpty);
    }
    s_Freed.clear();
    CRingQueue owning(20, kQueueFifo, [](int32_t id, void* data) {
        s_Freed.push_back(id);
        delete static_cast<int*>(data);
    });
    for (int i = 0; i < 4; ++i) owning.Push(i, new int(i));
    owning.Clear();
    EXPECT_EQ(s_Freed, (std::vector<int32_t>{0, 1, 2, 3}));
}

// ---- Threads

std::atomic<int> s_Stage{0};
std::atomic<bool> s_SawAbandoned{false};

void WaitThenReport(CThread* thread) {
    while (s_Stage.load() == 0) Sleep(0);
    s_SawAbandoned = thread->IsAbandoned();
    s_Stage = 2;
}

TEST(NetThreadTest, AThreadGivenUpKnowsItAndCleansUpAfterItself) {
    s_Stage = 0;
    CThread* thread = StartThreadFunction(WaitThenReport);
    ASSERT_NE(thread, nullptr);
    KillThreadFunction(&thread);
    EXPECT_EQ(thread, nullptr) << "the owner lets go at once";
    s_Stage = 1;
    while (s_Stage.load() != 2) Sleep(0);
    EXPECT_TRUE(s_SawAbandoned) << "what it does now is no answer";
}

TEST(NetThreadTest, AFinishedThreadGivenUpIsDeletedByItsOwner) {
    s_Stage = 1;
    CThread* thread = StartThreadFunction(WaitThenReport);
    ASSERT_NE(thread, nullptr);
    while (!thread->HasFinished()) Sleep(0);
    EXPECT_FALSE(s_SawAbandoned);
    KillThreadFunction(&thread);
    EXPECT_EQ(thread, nullptr);
}

// ---- Chat lines and heap copies

TEST(ChatLineListTest, LinesCountFromTheLastClearAndTextsAreCut) {
    ChatLineList lines;
    lines.ClearLines();
    EXPECT_EQ(lines.LineCount(), 0) << "clearing an empty list";
    std::string longText(600, 'x');
    ChatLine* line = lines.AddLine("Ana", "", 4, 5, longText.c_str());
    ASSERT_NE(line, nullptr);
    EXPECT_STREQ(line->sender, "Ana");
    EXPECT_EQ(line->source, nullptr) << "an empty text gives none";
    EXPECT_EQ(line->word1, 4);
    EXPECT_EQ(std::strlen(line->text), 479u);
    lines.AddLine(nullptr, nullptr, 0, 0, "b");
    EXPECT_EQ(lines.LineCount(), 2);
    lines.ClearLines();
    EXPECT_EQ(lines.LineCount(), 0);
    EXPECT_EQ(lines.Lines().Count(), 0);
}

TEST(HeapCopyTest, TextsBytesAndBlocks) {
    EXPECT_EQ(DupString(nullptr), nullptr);
    EXPECT_EQ(DupString(""), nullptr);
    char* copy = DupString("abc");
    EXPECT_STREQ(copy, "abc");
    delete[] copy;
    std::vector<char> unended(1026, 'a');
    EXPECT_EQ(DupString(unended.data()), nullptr) << "no NUL in the first 1026 bytes";
    uint8_t* bytes = DupBytes("xyz", 0);
    ASSERT_NE(bytes, nullptr);
    EXPECT_EQ(bytes[0], 0) << "0 bytes give a block holding a NUL";
    delete[] bytes;
    bytes = DupBytes("xyz", 2);
    EXPECT_EQ(std::memcmp(bytes, "xy\0", 3), 0);
    delete[] bytes;
    EXPECT_EQ(DupBlock("xyz", 0), nullptr);
    bytes = DupBlock("xyz", 3);
    EXPECT_EQ(std::memcmp(bytes, "xyz", 3), 0);
    delete[] bytes;
}

// ---- Guarded record lists

TEST(RecordListTest, RecordsComeOutInOrderAsCopies) {
    CRecordList list;
    uint8_t a[3] = {1, 2, 3};
    EXPECT_TRUE(list.PushCopy(a, 3));
    a[0] = 9;
    EXPECT_TRUE(list.PushCopy(a, 1));
    EXPECT_FALSE(list.PushCopy(a, 0));
    EXPECT_EQ(list.Count(), 2);
    HeldRecord* first = list.Pop();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->length, 3);
    EXPECT_EQ(first->bytes[0], 1) << "a copy of what was given";
    FreeHeldRecord(first);
    list.Clear();
    EXPECT_TRUE(list.IsEmpty());
    EXPECT_EQ(list.Pop(), nullptr);
}

} // namespace
