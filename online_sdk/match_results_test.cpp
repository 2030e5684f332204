// The match-results record: counts, masks, name order, long names, and its list to the byte.
#include "online_sdk/match_results.h"

#include "online_sdk/data_serialize.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The list as the typed-list bytes show it: texts as they are, lists in brackets.
std::string Shown(const clDataList& list) {
    std::string out;
    for (unsigned i = 0; i < list.Count(); i++) {
        if (i) out += ",";
        clDataStr text;
        clDataList* inner = nullptr;
        if (list.GetString(i, text))
            out += text.c_str();
        else if (list.GetListItem(i, inner))
            out += "[" + Shown(*inner) + "]";
    }
    return out;
}

TEST(MatchResults, TheListOfTheRecord) {
    struct Case {
        const char* name;
        std::vector<std::tuple<const char*, uint32_t, int32_t>> adds;
        const char* list;
    } cases[] = {
        {"no player", {}, "5,0"},
        {"indices 0 to 4",
         {{"Ann", 0, 10}, {"Ann", 1, 20}, {"Ann", 2, 30}, {"Ann", 3, 40}, {"Ann", 4, 50}},
         "5,0,[Ann,4,5,31,[10,20,30,40,50]]"},
        {"one index twice", {{"Ann", 2, 1}, {"Ann", 2, 7}}, "5,0,[Ann,2,1,4,[7]]"},
        {"index 31 alone", {{"Ann", 31, 1}}, "5,0,[Ann,31,1,-2147483648,[1]]"},
        {"byte order of names", {{"bob", 0, 1}, {"Ann", 0, 2}}, "5,0,[Ann,0,1,1,[2]],[bob,0,1,1,[1]]"},
        {"values in index order", {{"Ann", 4, 4}, {"Ann", 0, 0}}, "5,0,[Ann,4,2,17,[0,4]]"},
        // names cut at 15: two alike in those are one entry, as the server reads them
        {"long names",
         {{"Abcdefghijklmnopq", 0, 1}, {"Abcdefghijklmnoz", 1, 2}},
         "5,0,[Abcdefghijklmno,1,2,3,[1,2]]"},
    };
    for (const Case& c : cases) {
        clMatchResults results(5);
        for (auto& [name, index, value] : c.adds) results.AddResult(name, index, value);
        clDataList list;
        list.AddString("left over"); // ToList empties the list it is given
        results.ToList(list);
        EXPECT_EQ(Shown(list), c.list) << c.name;
    }
}

// The form of one player with values 10 to 50, to the byte.
TEST(MatchResults, TheBytesOfOnePlayer) {
    clMatchResults results(5);
    for (uint32_t i = 0; i < 5; i++) results.AddResult("Ann", i, int32_t(10 * (i + 1)));
    clDataList list;
    results.ToList(list);
    clDataBin bytes;
    clDataSerialize serialize;
    ASSERT_TRUE(serialize.Write(list, bytes));
    std::string expected = std::string("s5\0s0\0[sAnn\0s4\0s5\0s31\0[s10\0s20\0s30\0s40\0s50\0]]", 45);
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), expected);
}

} // namespace
