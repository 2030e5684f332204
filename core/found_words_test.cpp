// The found-word list: storage limit, count-only mode, sorts.
#include "core/found_words.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace {

// Checks the found-word list with made-up words: its limit, counting without storing, reads
// outside the list, and sorts of the whole and of a range. Word turns a number into 2 to 13
// letters, written in base 26 with the lowest digit first: 27 gives bbaaa. Different numbers can
// give the same word, as 0 and 2028 both give aa, so the tests compare by value and position.
std::string Word(int n) {
    std::string w;
    for (int length = 2 + n % 12; length > 0; --length, n /= 26) w += static_cast<char>('a' + n % 26);
    return w;
}

TEST(FoundWordListTest, TheWordAfterTheLastPlaceIsDropped) {
    FoundWordList list;
    // The loop runs to the limit inclusive, so it offers one word more than fits. A null end node
    // gives a containing count of 0.
    for (int i = 0; i <= kMaxFoundWords; ++i) list.Add(Word(i).c_str(), nullptr);
    EXPECT_EQ(list.Count(), kMaxFoundWords);
    EXPECT_EQ(std::string(list.WordAt(kMaxFoundWords - 1)), Word(kMaxFoundWords - 1));
    EXPECT_EQ(list.WordAt(kMaxFoundWords), nullptr);
    EXPECT_EQ(list.EntryAt(0)->m_nLength, static_cast<int>(Word(0).size()));
}

TEST(FoundWordListTest, CountOnlyKeepsCountingAndStoresNothing) {
    FoundWordList list;
    list.m_nMode = kFindCountOnly;
    // Counting returns before the storage limit is tested, so the count may pass it.
    for (int i = 0; i < kMaxFoundWords + 10; ++i) list.Add("word", nullptr);
    EXPECT_EQ(list.Count(), kMaxFoundWords + 10);
    EXPECT_EQ(list.WordAt(0), nullptr);
    list.Sort(kSortByLength, 0, 0); // nothing stored: nothing to sort, nothing read
    list.Clear();
    EXPECT_EQ(list.Count(), 0);
}

TEST(FoundWordListTest, WordAtTheCountIsNone) {
    FoundWordList list;
    list.Add("lone", nullptr);
    EXPECT_STREQ(list.WordAt(0), "lone");
    EXPECT_EQ(list.WordAt(1), nullptr);
    EXPECT_EQ(list.WordAt(-1), nullptr);
    // One word makes the last index 0, equal to from, so the sort returns early.
    list.Sort(kSortByLength, 0, 0);
    EXPECT_STREQ(list.WordAt(0), "lone");
}

TEST(FoundWordListTest, SortsOrderByTheirKeys) {
    FoundWordList list;
    // The fixed seed gives the same words on every run.
    std::mt19937 random(5);
    std::vector<std::string> words;
    for (int i = 0; i < kMaxFoundWords; ++i) {
        words.push_back(Word(static_cast<int>(random() % 100000)));
        list.Add(words.back().c_str(), nullptr);
    }
    // Add stored zeros for want of end nodes, so varied counts are written straight into the
    // storage.
    for (int i = 0; i < kMaxFoundWords; ++i)
        list.m_pStorage[i].m_nContaining = static_cast<int>(random() % 50);
    list.Sort(kSortByLength, 0, 0);
    for (int i = 1; i < list.Count(); ++i)
        ASSERT_GE(list.EntryAt(i - 1)->m_nLength, list.EntryAt(i)->m_nLength);
    list.Sort(kSortByContaining, 0, 0);
    for (int i = 1; i < list.Count(); ++i)
        ASSERT_GE(list.EntryAt(i - 1)->m_nContaining, list.EntryAt(i)->m_nContaining);
    list.Sort(kSortByWord, 0, 0);
    // Equal words are interchangeable, so an unstable sort still matches this one.
    std::sort(words.begin(), words.end());
    for (int i = 0; i < list.Count(); ++i) ASSERT_EQ(words[i], list.WordAt(i));
}

TEST(FoundWordListTest, ASortOfARangeLeavesTheRestInPlace) {
    FoundWordList list;
    const char* words[] = {"zz", "dd", "cc", "bb", "aa"};
    for (const char* w : words) list.Add(w, nullptr);
    // Both ends are included: only dd, cc and bb may move.
    list.Sort(kSortByWord, 1, 3);
    const char* want[] = {"zz", "bb", "cc", "dd", "aa"};
    for (int i = 0; i < 5; ++i) EXPECT_STREQ(list.WordAt(i), want[i]);
    list.Sort(kSortByWord, 3, 3); // from == to: nothing
    list.Sort(kSortByWord, 2, 1);
    for (int i = 0; i < 5; ++i) EXPECT_STREQ(list.WordAt(i), want[i]);
}

} // namespace
