// The statistics window's texts: dates shown day first, the two pages' lines with the tabs after
// the first best word, and the head-to-head lines.
#include "players/statistics.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "players/players_test_support.h"
#include "shell/window_helpers.h"

namespace {

using players_test::PlayersFixture;

// Eight characters is the boundary: a date without a time is still reordered, while a shorter or
// empty text must come back untouched.
TEST(StatisticsText, DatesAreShownDayFirst) {
    struct Case {
        const char* stored;
        const char* shown;
    } cases[] = {{"12/31/05 23:59:59", "31/12/05"},
                 {"01/02/99 00:00:00", "02/01/99"},
                 {"07/04/26", "04/07/26"},
                 {"7/4/26", "7/4/26"},
                 {"", ""}};
    for (const Case& c : cases) EXPECT_EQ(FormatStatisticsDate(c.stored), c.shown) << c.stored;
}

// An empty value must leave the tabs around it in place, since the one-column page depends on
// that. The last case runs out of values at the second %s and also turns the doubled percent sign
// into one.
TEST(StatisticsText, ConversionsAreFilledInOrder) {
    EXPECT_EQ(FillConversions(" Gagne :\t%d\t%d\r\n", {"3", "4"}), " Gagne :\t3\t4\r\n");
    EXPECT_EQ(FillConversions(" Gagne :\t%d\t%d\r\n", {"3", ""}), " Gagne :\t3\t\r\n");
    EXPECT_EQ(FillConversions("%s and %s, 100%%", {"a"}), "a and , 100%");
}

class StatisticsPages : public PlayersFixture {
protected:
    // Loads the labels by the same call as the page code, so most expectations follow the loaded
    // wording instead of repeating it.
    static std::string Text(int id) { return LoadText(nullptr, id); }
    // The three slots have different wins, 3, 7 and 5, so a page that reads the wrong slot fails.
    // The duplicate slot is given no best word, which the play-room page has to show as "-".
    UserRecord Record() {
        UserRecord r;
        PlayRecord& classic = r.playRecords[kSlotPlayClassic];
        classic.wins = 3;
        classic.losses = 2;
        classic.draws = 1;
        classic.bestScore = 412;
        std::strcpy(classic.bestScoreDate, "12/31/05 23:59:59");
        std::strcpy(classic.bestWord, "QUARTZ");
        classic.bestWordScore = 96;
        std::strcpy(classic.bestWordDate, "01/15/06 10:00:00");
        PlayRecord& duplicate = r.playRecords[kSlotPlayDuplicate];
        duplicate.wins = 7;
        std::strcpy(duplicate.bestScoreDate, "02/03/06 08:00:00");
        std::strcpy(duplicate.bestWordDate, "02/03/06 08:00:00");
        PlayRecord& rated = r.playRecords[kSlotRatedClassic];
        rated.wins = 5;
        std::strcpy(rated.bestWord, "JAZZ");
        std::strcpy(rated.bestScoreDate, "03/04/06 08:00:00");
        std::strcpy(rated.bestWordDate, "03/04/06 08:00:00");
        return r;
    }
};

TEST_F(StatisticsPages, PlayRoomPageTabsFollowTheWordWidth) {
    const UserRecord r = Record();
    struct Case {
        int width;
        // Both sides of the two limits are tried: 72 and 73, then 144 and 145.
        const char* tabs;
    } cases[] = {{0, "\t\t\t"}, {72, "\t\t\t"}, {73, "\t\t"}, {144, "\t\t"}, {145, "\t"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.width);
        const std::string page = BuildPlayRoomStatistics(r, [&](const char* word) {
            // The width callback must be handed the first column's word, not the second's.
            EXPECT_STREQ(word, "QUARTZ");
            return c.width;
        });
        // A reverse search limited to position 0 can match only at the start, so this checks that
        // the page begins with the whole header.
        EXPECT_EQ(page.rfind(Text(2964), 0), 0u);
        EXPECT_NE(page.find(FillConversions(Text(2397).c_str(), {"3", "7"})), std::string::npos);
        EXPECT_NE(page.find(FillConversions(Text(2967).c_str(), {"31/12/05", "03/02/06"})),
                  std::string::npos);
        // The word, the tabs and the dash are searched for as one text, so one tab too many or too
        // few fails.
        EXPECT_NE(page.find(FillConversions(Text(2977).c_str(), {"QUARTZ"}) + c.tabs + "-\r\n"),
                  std::string::npos)
            << "the Duplicate slot has no best word";
    }
}

TEST_F(StatisticsPages, ChampionshipPageHasOneColumn) {
    // A width of 10 selects three tabs. They stay in the best word's line although no second
    // column follows.
    const std::string page = BuildChampionshipStatistics(Record(), [](const char*) { return 10; });
    EXPECT_EQ(page.rfind("\t\t\t        STANDARD\r\n\r\n", 0), 0u);
    EXPECT_EQ(page.find("DUPLICATE"), std::string::npos);
    EXPECT_NE(page.find(FillConversions(Text(2397).c_str(), {"5", ""})), std::string::npos);
    // With no second record the line ends right after the tabs; the dash is for a slot that exists
    // but has no word.
    EXPECT_NE(page.find(FillConversions(Text(2977).c_str(), {"JAZZ"}) + "\t\t\t\r\n"), std::string::npos);
    EXPECT_NE(page.find(FillConversions(Text(2967).c_str(), {"04/03/06", ""})), std::string::npos);
}

TEST(StatisticsText, OpponentLines) {
    EXPECT_EQ(FormatOpponentLine("Zelvanor", 2, 5, 1), "Zelvanor (+2 -5 =1)");
    // Of the 40 letters 31 remain, and the results still follow in full.
    EXPECT_EQ(FormatOpponentLine(std::string(40, 'n').c_str(), 0, 0, 0),
              std::string(31, 'n') + " (+0 -0 =0)");
}

} // namespace
