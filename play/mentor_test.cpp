// The mentor panel on its template: its five and all tops against the brute-force generator of
// the word search's tests, the stale sections, the advice and the risky placements.
#include "play/mentor.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "core/engine_test_support.h"
#include "core/game.h"
#include "core/game_registry.h"
#include "core/move_oracle_test_support.h"
#include "core/move_text.h"
#include "play/in_game_tools.h"
#include "play/play_test_support.h"
#include "shell/pane_registry.h"
#include "view/rooms.h"

using namespace play_test;

namespace {

// Drives the mentor panel as a player would: each test sets a rack, and at times a board, on a
// game in play, clicks a button by message and reads the list boxes back as text. The fixture
// registers the game and makes it current before opening the panel. Expected tops come from a
// brute-force generator and are written in the list's own line format, so whole lines can be
// compared. Sections stay computed between clicks, so a test that changes the position and wants
// new results resets the lists or sends the refresh message first.
struct Top {
    std::string line;
    int score;
};

// Player slots count from 1: slot 1 is the human to move and slot 2 the computer opponent. The
// fixture owns the game and both windows.
class MentorPanel : public PlayTest {
protected:
    void SetUp() override {
        PlayTest::SetUp();
        // A skip returns with game, main and panel still null, and TearDown runs all the same,
        // which is why it tests each one before use.
        if (!engine_test::LoadLanguage(kLanguageEnglish)) GTEST_SKIP() << "the dictionaries are not built";
        game = new CGame();
        memset(&game->m_Guid, 0, sizeof game->m_Guid);
        game->m_Guid.Data1 = 8;
        game->m_nGameType = kGameClassic;
        game->m_nState = kGamePlaying;
        game->m_nPlayerCount = 2;
        game->m_pPlayers[1]->m_nKind = kPlayerHuman;
        game->m_pPlayers[1]->m_pProfile->m_bHuman = 1;
        game->m_pPlayers[2]->m_nKind = kPlayerComputer;
        game->m_nPlayerToMove = 1;
        // Any count above zero keeps the position out of the end game; the empty-bag test sets
        // this to 0 to get the finishing advice.
        game->m_Bag.m_nTilesLeft = 60;
        RegisterGame(game, kRoomPlay);
        SetCurrentGame(game);
        main = CreateWindowExA(0, "STATIC", "main", WS_POPUP | WS_VISIBLE, 0, 0, 1024, 768, nullptr, nullptr,
                               nullptr, nullptr);
        ASSERT_EQ(ShowMentorPanel(main, GetModuleHandleA(nullptr)), 0);
        // ShowMentorPanel returns a status and no handle, so the window is fetched from the pane
        // registry.
        panel = GetPaneWindow(PANE_MENTOR);
        ASSERT_NE(panel, nullptr);
        ShowWindow(panel, SW_SHOW);
        ResetMentorLists();
    }
    void TearDown() override {
        if (panel) DestroyWindow(panel);
        if (main) DestroyWindow(main);
        if (game) {
            // The key lies inside the game, so the game is unregistered before it is deleted.
            UnregisterGame(&game->m_Guid);
            delete game;
        }
        PlayTest::TearDown();
    }
    // Writes the word into cells row * 16 + column, without a bounds check. Lay(7, 4, kDown,
    // "sorbet") puts 's' in cell 71 and 'o' in cell 87, one row further down.
    void Lay(int column, int row, int direction, const char* word) {
        for (int i = 0; word[i]; ++i)
            game->m_Board[(direction ? row + i : row) * 16 + (direction ? column : column + i)] =
                static_cast<uint8_t>(word[i]);
    }
    // SendMessageA returns after the panel has handled the click, so the lists can be read on the
    // next line.
    void Click(int id) { SendMessageA(panel, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0); }
    std::vector<std::string> Lines(int list) {
        std::vector<std::string> lines;
        int n = static_cast<int>(SendDlgItemMessageA(panel, list, LB_GETCOUNT, 0, 0));
        for (int i = 0; i < n; ++i) {
            // LB_GETTEXT takes no buffer size, so a list line has to stay under 256 characters.
            char text[256] = "";
            SendDlgItemMessageA(panel, list, LB_GETTEXT, i, reinterpret_cast<LPARAM>(text));
            lines.push_back(text);
        }
        return lines;
    }
    // Every legal move of the player to move, as the tops list writes it, best score first.
    std::vector<Top> OracleTops() {
        engine_test::Position p;
        // The board has 16 cells to a row, of which the oracle takes the first 15.
        for (int r = 0; r < 15; ++r)
            for (int c = 0; c < 15; ++c) p.board[r][c] = game->m_Board[r * 16 + c];
        // Reads at most seven tiles and skips '_'. The low five bits give the slot: 'a' goes to 1,
        // 'e' to 5 and '`' to 0.
        for (const char* q = game->m_pPlayers[1]->m_Rack; *q && q - game->m_pPlayers[1]->m_Rack < 7; ++q)
            if (*q != '_') ++p.rack[*q & 0x1F];
        std::vector<Top> tops;
        for (const std::string& key : engine_test::BruteForce(kLanguageEnglish, p)) {
            char word[32], direction;
            int column, row, score;
            sscanf(key.c_str(), "%31s %d,%d %c %d", word, &column, &row, &direction, &score);
            char square[8];
            FormatMoveSquare(column, row, direction == 'd' ? kDown : kAcross, kLanguageEnglish, square,
                             sizeof square);
            tops.push_back({std::string("[") + square + "] " + word + " " + std::to_string(score), score});
        }
        // Moves of equal score keep the generator's order, which need not be the panel's;
        // ExpectBestOfOracle therefore compares scores by place and looks lines up in a set.
        std::stable_sort(tops.begin(), tops.end(),
                         [](const Top& a, const Top& b) { return a.score > b.score; });
        return tops;
    }
    // Takes the number after the last space: "[h8a] stainer 66" gives 66. A line that does not end
    // in a number makes stoi throw.
    static int ScoreOf(const std::string& line) { return std::stoi(line.substr(line.rfind(' ') + 1)); }
    // The listed tops are the oracle's best: the same scores in order, each a legal move.
    void ExpectBestOfOracle(const std::vector<std::string>& lines, const std::vector<Top>& oracle,
                            size_t want) {
        // With fewer legal moves than wanted, all of them are expected: 3 moves and a want of 5
        // give 3 lines. The assertion is fatal, which keeps oracle[i] below in range.
        ASSERT_EQ(lines.size(), std::min(want, oracle.size()));
        std::set<std::string> legal;
        for (const Top& t : oracle) legal.insert(t.line);
        for (size_t i = 0; i < lines.size(); ++i) {
            EXPECT_EQ(ScoreOf(lines[i]), oracle[i].score) << i << ": " << lines[i];
            EXPECT_TRUE(legal.count(lines[i])) << lines[i] << " is no legal move";
        }
    }

    CGame* game = nullptr;
    HWND main = nullptr, panel = nullptr;
};

TEST_F(MentorPanel, FiveAndAllTopsAreTheBruteForceBest) {
    // The racks run on an empty board and on a laid one, with and without a '`' on each.
    struct Case {
        const char* rack;
        bool board;
    } cases[] = {{"aeinrst", false}, {"qu`zeia", false}, {"ertdnao", true}, {"`sixlmn", true}};
    for (const Case& c : cases) {
        memset(game->m_Board, 0, sizeof game->m_Board);
        if (c.board) {
            // The first two words cross on their shared 'b' at column 7, row 7. The third, in row
            // 10 from column 2 to 6, touches neither, so moves can hook onto separate groups.
            Lay(4, 7, kAcross, "harbor");
            Lay(7, 4, kDown, "sorbet");
            Lay(2, 10, kAcross, "quiet");
        }
        game->m_pPlayers[1]->SetRack(c.rack);
        std::vector<Top> oracle = OracleTops();
        // Without this the second case would find the first case's tops still marked as computed.
        ResetMentorLists();
        Click(kMentorFiveButton);
        ExpectBestOfOracle(Lines(kMentorTopsList), oracle, 5);
        EXPECT_EQ(game->m_MentorOption, 0);
        // No reset in between: having the five tops must not stop the full list from being
        // computed.
        Click(kMentorAllButton);
        ExpectBestOfOracle(Lines(kMentorTopsList), oracle, kMaxMentorTops);
        EXPECT_EQ(game->m_MentorOption, 1);
    }
    SavePicture("mentor_tops.png", panel);
}

TEST_F(MentorPanel, ASectionIsComputedOncePerPosition) {
    game->m_pPlayers[1]->SetRack("aeinrst");
    Click(kMentorFiveButton);
    std::vector<std::string> first = Lines(kMentorTopsList);
    ASSERT_EQ(first.size(), 5u);
    // Another rack, the same position for the mentor: nothing is computed again.
    game->m_pPlayers[1]->SetRack("qqqqqqq");
    Click(kMentorFiveButton);
    EXPECT_EQ(Lines(kMentorTopsList), first);
    // A refresh makes it stale again; then the new rack has no word.
    SendMessageA(panel, kMentorRefreshMessage, 0, 0);
    EXPECT_TRUE(Lines(kMentorTopsList).empty());
    EXPECT_TRUE(MentorTopsStale());
    // A copy by value, taken before the search runs with the mentor's settings, so that the
    // comparison below shows whether the player's profile came back byte for byte.
    AIProfile before = *game->m_pPlayers[1]->m_pProfile;
    Click(kMentorFiveButton);
    ASSERT_EQ(services::g_Shown.size(), 1u);
    EXPECT_EQ(services::g_Shown[0], Text(kTextNoValidWord));
    EXPECT_EQ(memcmp(&before, game->m_pPlayers[1]->m_pProfile, sizeof before), 0)
        << "the player's own settings are put back";
    // The three panel sounds, then the message box's OK.
    EXPECT_EQ(services::PlayedSounds(),
              (std::vector<std::string>{"SgpTop51.wav", "SgpTop51.wav", "SgpTop51.wav", "SBouOK1.wav"}));
}

TEST_F(MentorPanel, AlwaysShownTopsSurviveARefreshAfterTheFirstRound) {
    // The tops stay when the box is checked and the previous round is 1. Round 0 clears them
    // despite the check, and an unchecked box clears them even at round 3.
    struct Case {
        bool checked;
        int previousRound;
        bool kept;
    } cases[] = {{true, 1, true}, {true, 0, false}, {false, 3, false}};
    for (const Case& c : cases) {
        game->m_pPlayers[1]->SetRack("aeinrst");
        ResetMentorLists();
        Click(kMentorFiveButton);
        // CheckDlgButton changes the state without sending a click, so the refresh is the first
        // message to act on it.
        CheckDlgButton(panel, kMentorAlwaysShowControl, c.checked ? BST_CHECKED : BST_UNCHECKED);
        game->m_nPreviousRound = c.previousRound;
        SendMessageA(panel, kMentorRefreshMessage, 0, 0);
        EXPECT_EQ(Lines(kMentorTopsList).size(), c.kept ? 5u : 0u) << c.checked << " " << c.previousRound;
    }
}

TEST_F(MentorPanel, AdviceBeforeTheFirstWordHasNoRiskyPlacement) {
    game->m_pPlayers[1]->SetRack("aeinrst");
    Click(kMentorAdviceButton);
    std::vector<std::string> lines = Lines(kMentorAdviceList);
    // The fixed part is five lines: best word, leave, blank, dashes and the placements heading.
    // Risky placements would start at index 5.
    ASSERT_EQ(lines.size(), 5u);
    // rfind with position 0 tests for a prefix, since it can match nowhere but at the start.
    EXPECT_EQ(lines[0].rfind(Text(kTextBestWord), 0), 0u) << lines[0];
    EXPECT_EQ(lines[0].substr(lines[0].size() - 7), " points");
    EXPECT_EQ(lines[1], Text(kTextEmptyRack)) << "a bingo leaves the rack empty";
    EXPECT_EQ(lines[2], "");
    EXPECT_EQ(lines[3], "----------------------");
    EXPECT_EQ(lines[4], Cp("Placements risqués :"));
    // The mentor's move is the same best move, in its own list.
    Click(kMentorMoveButton);
    std::vector<std::string> move = Lines(kMentorMoveList);
    ASSERT_EQ(move.size(), 1u);
    EXPECT_NE(lines[0].find(move[0]), std::string::npos);
}

TEST_F(MentorPanel, AdviceAfterAWordListsTheRiskyPlacements) {
    Lay(4, 7, kAcross, "harbor");
    game->m_pPlayers[1]->SetRack("ertdnqo");
    Click(kMentorAdviceButton);
    std::vector<std::string> lines = Lines(kMentorAdviceList);
    // One to seven placements after the five fixed lines give 6 to 12 lines.
    ASSERT_GE(lines.size(), 6u);
    ASSERT_LE(lines.size(), 5u + kRiskyPlacementLimit);
    std::regex leave("^" + Text(kTextLeaveHeading) + ".*");
    EXPECT_TRUE(lines[1].empty() || std::regex_match(lines[1], leave)) << lines[1];
    // A column letter a to o, a row of one or two digits and a direction letter, then four
    // numbers. The loop requires LS <= AS <= BS, equality allowed, and AW of at least 1.
    std::regex entry(R"(^\[[a-o]\d{1,2}[ad]\]  LS: (\d+) AS: (\d+) BS: (\d+) AW: (\d+)$)");
    for (size_t i = 5; i < lines.size(); ++i) {
        std::smatch m;
        ASSERT_TRUE(std::regex_match(lines[i], m, entry)) << lines[i];
        EXPECT_LE(std::stoi(m[1]), std::stoi(m[2])) << lines[i];
        EXPECT_LE(std::stoi(m[2]), std::stoi(m[3])) << lines[i];
        EXPECT_GE(std::stoi(m[4]), 1) << lines[i];
    }
    // A second click shows the same lines without computing anything again.
    game->m_pPlayers[1]->SetRack("qqqqqqq");
    Click(kMentorAdviceButton);
    EXPECT_EQ(Lines(kMentorAdviceList), lines);
    SavePicture("mentor_advice.png", panel);
}

TEST_F(MentorPanel, WithAnEmptyBagTheBestMoveFinishesTheGame) {
    Lay(4, 7, kAcross, "harbor");
    game->m_Bag.m_nTilesLeft = 0;
    game->m_pPlayers[1]->SetRack("ertd");
    // With the bag empty the opponent's rack matters too, so both players get one.
    game->m_pPlayers[2]->SetRack("aei");
    // The move is asked for first, and the advice must still fill its own list afterwards.
    Click(kMentorMoveButton);
    Click(kMentorAdviceButton);
    std::vector<std::string> lines = Lines(kMentorAdviceList);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines[0].rfind(Text(kTextBestToFinish), 0), 0u) << lines[0];
    EXPECT_EQ(lines[1], "") << "no verdict on the leave";
}

TEST_F(MentorPanel, NoCommandWithoutAGameInPlay) {
    game->m_nState = kGameIdle;
    game->m_pPlayers[1]->SetRack("aeinrst");
    Click(kMentorFiveButton);
    EXPECT_TRUE(Lines(kMentorTopsList).empty());
    // The click is dropped before its sound, not merely before the search.
    EXPECT_TRUE(services::PlayedSounds().empty());
}

} // namespace
