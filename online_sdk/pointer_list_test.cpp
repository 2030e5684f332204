#include "online_sdk/pointer_list.h"

#include <gtest/gtest.h>

namespace {

// Counts its own destructions so the tests see what the containers delete.
struct Tracked : public virtual ExtAlloc::OverrideAllocOperators {
    explicit Tracked(int* deaths) : m_deaths(deaths) {}
    virtual ~Tracked() { ++*m_deaths; }
    int* m_deaths;
};

TEST(PointerList, ErasingDeletesEachPointeeOnceAndSkipsNulls) {
    int deaths = 0;
    {
        clPointerList<Tracked> list;
        for (int i = 0; i < 4; i++) list.push_back(new Tracked(&deaths));
        list.push_back(nullptr);
        list.PopFront();
        EXPECT_EQ(deaths, 1);
        list.PopBack(); // the null element
        EXPECT_EQ(deaths, 1);
        EXPECT_EQ(list.size(), 3u);
        auto next = list.Erase(list.begin());
        EXPECT_EQ(deaths, 2);
        EXPECT_EQ(next, list.begin());
    }
    EXPECT_EQ(deaths, 4); // the destructor deleted the last two
}

TEST(PointerList, EraseRangeStopsAtLastAndClearEmpties) {
    int deaths = 0;
    clPointerList<Tracked> list;
    for (int i = 0; i < 5; i++) list.push_back(new Tracked(&deaths));
    auto first = list.begin();
    auto last = std::next(first, 2);
    EXPECT_EQ(list.EraseRange(first, last), last);
    EXPECT_EQ(deaths, 2);
    EXPECT_EQ(list.EraseRange(list.begin(), list.begin()), list.begin());
    EXPECT_EQ(deaths, 2);
    list.Clear();
    EXPECT_EQ(deaths, 5);
    EXPECT_TRUE(list.empty());
    list.Clear();
    list.PopFront();
    list.PopBack();
    list.push_back(new Tracked(&deaths));
    EXPECT_EQ(list.size(), 1u);
}

TEST(PointerMap, EraseOperationsDeleteValuesAndCount) {
    int deaths = 0;
    {
        clPointerMap<int, Tracked> map;
        for (int k = 0; k < 5; k++) map.insert({k, new Tracked(&deaths)});
        map[9] = nullptr;
        map.EraseKey(42);
        EXPECT_EQ(map.size(), 6u);
        map.EraseKey(0);
        EXPECT_EQ(deaths, 1);
        EXPECT_EQ(map.EraseRange(map.begin(), map.begin()), 0u);
        EXPECT_EQ(map.EraseRange(map.find(1), map.find(3)), 2u);
        EXPECT_EQ(deaths, 3);
        EXPECT_EQ(map.Erase(map.end()), map.end());
        auto next = map.Erase(map.find(3));
        EXPECT_EQ(next->first, 4);
        EXPECT_EQ(deaths, 4);
        EXPECT_EQ(map.EraseRange(map.begin(), map.end()), 2u); // 4 and the null 9
        EXPECT_TRUE(map.empty());
        map.Clear();
        map.insert({7, new Tracked(&deaths)});
    }
    EXPECT_EQ(deaths, 6);
}

TEST(ExtAlloc, ObjectsAndContainerNodesGoThroughTheHooks) {
    ExtAlloc::AllocStats before = ExtAlloc::GetAllocStats();
    int deaths = 0;
    {
        clPointerList<Tracked> list;
        list.push_back(new Tracked(&deaths));
    }
    ExtAlloc::AllocStats after = ExtAlloc::GetAllocStats();
    EXPECT_GE(after.allocations - before.allocations, 2u); // the object and the list node
    EXPECT_EQ(after.allocations - before.allocations, after.frees - before.frees);
}

} // namespace
