// The game panels: the bag's counts against the letter sets and its pictures by language, the
// turn counter, the player panels and the players list by their texts, the comment editor, and
// a picture of every panel drawn headless.
#include "view/game_panels.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "core/game_rules.h"
#include "core/letter_sets.h"
#include "core/move_history.h"
#include "core/tile_codes.h"
#include "core/turn_classic.h"
#include "netplay/session.h"
#include "shell/layout_file.h"
#include "view/clock_panel.h"
#include "view/panel_test_support.h"

using game_test::MakeMove;

namespace {

// Sets up a two-player game by hand for each test and checks the panels by letter counts,
// formatted strings, list box lines and pixel colours. SetUp puts Anne in slot 1, to move with the
// rack "cabeest", and Basile in slot 2; tests change single fields from there. Tests of a drawn
// panel create it, show its pane, take a Snapshot and then look for a colour in a rectangle of it.
// The network mode and the local player's index are globals, so TearDown puts them back for the
// next test.
class GamePanelsTest : public panel_test::PanelFixture {
protected:
    void SetUp() override {
        // Runs first because the lines below write into the game and players the base fixture
        // provides.
        PanelFixture::SetUp();
        game->m_nPlayerCount = 2;
        game->m_nHalfBoardSize = 7;
        std::strcpy(game->m_pPlayers[1]->m_szName, "Anne");
        std::strcpy(game->m_pPlayers[2]->m_szName, "Basile");
        game->m_pPlayers[1]->SetRack("cabeest");
        game->m_pCurrentPlayer = game->m_pPlayers[1];
        game->m_nPlayerToMove = 1;
        game->m_nState = kGamePlaying;
        g_GameRules.SetUp(0, 7);
    }
    void TearDown() override {
        g_iNetMode = kNetworkNone;
        LocalNetPlayerIndex = 0;
        PanelFixture::TearDown();
    }
    // Writes letters straight into the committed board, row by row in memory: direction 0 runs
    // along the row, any other value down the column. Write(7, 7, 0, "cab") fills row 7, columns 7
    // to 9. The caller keeps the word on the board, and neither the history nor the scores change.
    void Write(int column, int row, int direction, const char* letters) {
        for (int i = 0; letters[i]; ++i)
            game->m_Board[(direction ? row + i : row) * kBoardSide + (direction ? column : column + i)] =
                static_cast<uint8_t>(letters[i]);
    }
};

// ---- the bag

TEST_F(GamePanelsTest, TheBagCountsWhatTheLocalPlayerHasNotSeen) {
    Write(7, 7, 0, "caZe");  // Z is a blank standing for z
    Write(0, 0, 0, "__");    // the fill character is an empty square
    struct Case {
        const char* what;
        int language;
        int network;     // mode
        int localPlayer; // index
        int kind;        // of the player to move
        const char* rack; // the letters counted as seen on a rack
    } cases[] = {
        {"English, human to move", 0, kNetworkNone, 0, kPlayerHuman, "cabeest"},
        {"French, human to move", 1, kNetworkNone, 0, kPlayerHuman, "cabeest"},
        {"a computer's rack is not seen", 0, kNetworkNone, 0, kPlayerComputer, ""},
        {"a network game shows the local player's rack", 0, kNetworkLocal, 1, kPlayerRemote, "qu`"},
    };
    // The last case has local index 1 and expects this rack, player slot 2's: the index counts
    // from 0 while the slots count from 1. The backquote stands for a blank on a rack and is
    // counted under letter code 0.
    game->m_pPlayers[2]->SetRack("qu`");
    for (const Case& c : cases) {
        g_GameRules.SetUp(c.language, 7);
        g_iNetMode = c.network;
        LocalNetPlayerIndex = c.localPlayer;
        game->m_pPlayers[1]->m_nKind = c.kind;
        BagCounts counts;
        CountBagTiles(game, &counts);
        const LetterSet& set = GetLetterSet(c.language);
        int seen[32] = {};
        // The expected count is built separately from CountBagTiles: a blank on the board goes
        // under code 0 whatever letter it stands for, so Z takes one blank and no z.
        for (const char* t = "caZe"; *t; ++t) ++seen[IsBlankTile(*t) ? 0 : LetterCode(*t)];
        for (const char* t = c.rack; *t; ++t) ++seen[LetterCode(*t)];
        int unseen = 0;
        for (int i = 0; i < 32; ++i) {
            EXPECT_EQ(counts.left[i], set.counts[i] - seen[i]) << c.what << ", letter code " << i;
            unseen += set.counts[i] - seen[i];
        }
        EXPECT_EQ(counts.unseen, unseen) << c.what;
        // The low five bits of '_' (0x5F) are 31, so a fill character taken for a letter would
        // show up in this entry.
        EXPECT_EQ(counts.left[31], 0) << c.what << ": the empty squares count for no letter";
    }
}

TEST_F(GamePanelsTest, TheBagIsNotRecountedWhileAMoveIsReplayed) {
    // No bag panel is created in this test: the counts are kept and updated without a window.
    UpdateBagPanel();
    int before = GetBagCounts().unseen;
    Write(7, 7, 0, "cab");
    game->m_nHistoryReplay = kReplayFromPastPosition;
    UpdateBagPanel();
    EXPECT_EQ(GetBagCounts().unseen, before);
    game->m_nHistoryReplay = 0;
    UpdateBagPanel();
    // The three tiles of "cab" leave the unseen count once the replay flag is cleared. The rack
    // stays the same, so the board alone explains the difference.
    EXPECT_EQ(GetBagCounts().unseen, before - 3);
}

TEST_F(GamePanelsTest, TheBagPanelShowsEveryLetterAndTheBlankButInJoker) {
    CreateBagPanel(main, Instance());
    HWND bag = Show(PANE_BAG, 20, 20);
    ASSERT_NE(bag, nullptr);
    Write(7, 7, 0, "cab");
    UpdateBagPanel();
    Snapshot(bag, "bag");
    // Colours here read as 0xRRGGBB: 0x800101 is the dark red and 0x018001 the green looked for
    // below.
    const DWORD kDarkRed = 0x800101;
    // The caption's 90 is 100 tiles less the 3 of "cab" on the board and the 7 of the rack
    // "cabeest".
    EXPECT_TRUE(HoldsColour(bag, RECT{16, 6, 110, 24}, kDarkRed)) << "Reste : 90/100";
    // The blank takes the 27th place, after the 26 letters, in rows of three with a step of 40: 22
    // + 40 * 2 = 102 and 56 + 40 * 8 = 376.
    RECT blank = {102, 376, 140, 392};
    EXPECT_TRUE(HoldsColour(bag, blank, kDarkRed)) << "the blank's counter";
    // An untouched letter's first number is green: all of its tiles are unseen.
    POINT f = {22 + 40 * ((6 - 1) % 3), 56 + 40 * ((6 - 1) / 3)};
    // f is letter 6: 5 % 3 = 2 and 5 / 3 = 1 put it in the third column of the second row, at x
    // 102, y 96.
    EXPECT_TRUE(HoldsColour(bag, RECT{f.x, f.y, f.x + 8, f.y + 12}, 0x018001, 60)) << "f is green";
    // Counting from a at 1128, z is control 1153 and this is the one after it; Joker must hide it
    // together with the counter.
    EXPECT_TRUE(IsWindowVisible(GetDlgItem(bag, 1154)));

    game->m_nSubMode = kSubModeJoker;
    Snapshot(bag, "bag_joker");
    EXPECT_FALSE(HoldsColour(bag, blank, kDarkRed)) << "no blank counter in Joker";
    EXPECT_FALSE(IsWindowVisible(GetDlgItem(bag, 1154)));
}

TEST_F(GamePanelsTest, SixLettersTakeThePicturesOfTheGamesLanguage) {
    CreateBagPanel(main, Instance());
    HWND bag = Show(PANE_BAG, 20, 20);
    // The picture controls follow the alphabet: a is 1128, and k, ten letters later, is 1138.
    HWND k = GetDlgItem(bag, 1138), a = GetDlgItem(bag, 1128);
    ASSERT_TRUE(k && a);
    // Takes a new Snapshot on each call, so that pictures changed since the last one are drawn
    // before the control's pixels are copied. The rectangle is in screen coordinates, and its
    // width is also the row length of the copy.
    auto picture = [&](HWND control) {
        RECT r;
        GetWindowRect(control, &r);
        Snapshot(bag, "bag_pictures");
        std::vector<DWORD> pixels((size_t)(r.right - r.left) * (r.bottom - r.top));
        ScreenCopyOut(&r, pixels.data(), r.right - r.left);
        return pixels;
    };
    // The first pictures are taken as French, so the test depends on the fixture's game starting
    // in language 1.
    std::vector<DWORD> frenchK = picture(k), frenchA = picture(a);
    game->m_nLanguage = 0;
    // Reads the language from the current game, so the field must be changed before the call.
    SetBagPanelBitmaps();
    EXPECT_NE(picture(k), frenchK) << "K is worth 5 in English, 10 in French";
    EXPECT_EQ(picture(a), frenchA) << "A is worth 1 in both";
    game->m_nLanguage = 1;
    SetBagPanelBitmaps();
    EXPECT_EQ(picture(k), frenchK);
}

// ---- the turn counter

TEST_F(GamePanelsTest, TheTurnCounterCapsTheTurnOfTheMode) {
    // The shown turn stops at the mode's last one: anagram round 13 still reads 12/12 and
    // conundrum round 15 reads 14/14. The standard game has no such limit and gets the bare "Tour
    // " in both strings. The byte C9 is an accented E in the Windows Western code page.
    const struct {
        int subMode, round;
        const char* turn;
        const char* mode;
    } cases[] = {
        {kSubModeAnagram, 3, "Tour 3/12", "Anagramme"},     {kSubModeAnagram, 12, "Tour 12/12", "Anagramme"},
        {kSubModeAnagram, 13, "Tour 12/12", "Anagramme"},   {kSubModeConundrum, 15, "Tour 14/14", "\xC9nigme"},
        {kSubModeStandard, 4, "Tour ", "Tour "},
    };
    for (const auto& c : cases) {
        game->m_nSubMode = c.subMode;
        game->m_nRound = c.round;
        std::string turn, mode;
        FormatTurnCounter(game, &turn, &mode);
        EXPECT_EQ(turn, c.turn) << c.round;
        EXPECT_EQ(mode, c.mode) << c.round;
    }
    CreateTurnPanel(main, Instance());
    HWND panel = Show(PANE_TURN, 20, 20);
    ASSERT_NE(panel, nullptr);
    game->m_nSubMode = kSubModeAnagram;
    game->m_nRound = 5;
    Snapshot(panel, "turn_anagram");
    EXPECT_TRUE(HoldsColour(panel, RECT{40, 57, 150, 80}, 0x018001, 60)) << "the turn in green";
}

// ---- the player panels and the players list

TEST_F(GamePanelsTest, APlayersLastMoveInEachNotation) {
    CPlayer* p = game->m_pPlayers[1];
    // Language 0 writes row letter, column number and a final a or d for the direction: index 14
    // gives O and 15, hence O15d. Language 1 shows the direction by the order instead, H8 across
    // and 8H down. The word is put in capitals, so the blank B in "caBle" no longer stands out,
    // and an empty word gives an empty line even with a score of 0.
    const struct {
        int language;
        MoveRecord move;
        const char* line;
        const char* word;
    } cases[] = {
        {0, MakeMove("maison", 14, 14, kDown, 24), "Dernier coup : O15d", "MAISON-24 pts"},
        {0, MakeMove("caBle", 7, 7, kAcross, 8), "Dernier coup : H8a", "CABLE-8 pts"},
        {1, MakeMove("maison", 7, 7, kAcross, 24), "Dernier coup : H8", "MAISON-24 pts"},
        {1, MakeMove("maison", 7, 7, kDown, 24), "Dernier coup : 8H", "MAISON-24 pts"},
        {0, MakeMove("", 0, 0, kAcross, 0), "Dernier coup : ", ""}, // a pass or an exchange
    };
    for (const auto& c : cases) {
        game->m_nLanguage = c.language;
        p->SetCurrentMove(c.move);
        EXPECT_EQ(PlayerLastMoveLine(game, p), c.line) << c.move.m_szWord;
        EXPECT_EQ(PlayerWordLine(p), c.word) << c.move.m_szWord;
    }
    game->m_nSubMode = kSubModeAnagram;
    // In an anagram game the line names no square, whatever the player's current move holds.
    EXPECT_EQ(PlayerLastMoveLine(game, p), "Dernier mot :");
}

TEST_F(GamePanelsTest, AComputersLevelComesFromItsPersonality) {
    // Links the built personality data into the test's own data folder, where the level look-up
    // reads it.
    std::filesystem::create_directory_symlink(std::filesystem::path(LEXADORE_BINARY_DIR) / "dist" / "Data" / "Personalities",
                                              top / "Data" / "Personalities");
    CPlayer* p = game->m_pPlayers[2];
    p->m_nKind = kPlayerComputer;
    // This first look-up must come before the name is changed: it stores the file name that the
    // second one falls back on.
    EXPECT_EQ(PlayerLevelLine(p), "[Adepte]") << "Basile is rated 1200";
    EXPECT_STREQ(p->m_szPersonalityFile, "Basile.bmp");
    std::strcpy(p->m_szName, "Quelqu'un");
    EXPECT_EQ(PlayerLevelLine(p), "[Adepte]") << "a name not in the list keeps the personality it had";
    EXPECT_STREQ(p->m_szPersonalityFile, "Basile.bmp");
}

TEST_F(GamePanelsTest, ThePlayerPanelsFrameThePlayerToMove) {
    for (int slot = PANE_PLAYER_1; slot < PANE_PLAYER_1 + 2; ++slot)
        CreatePlayerPanel(main, Instance(), slot);
    HWND first = Show(PANE_PLAYER_1, 20, 20), second = Show(PANE_PLAYER_1 + 1, 220, 20);
    ASSERT_TRUE(first && second);
    char caption[32];
    GetWindowTextA(first, caption, sizeof caption);
    EXPECT_STREQ(caption, "J 1");
    game->m_pPlayers[1]->m_nTotal = 24;
    game->m_pPlayers[1]->SetCurrentMove(MakeMove("maison", 7, 7, kAcross, 24));
    std::strcpy(game->m_pPlayers[2]->m_szName, "Marie-Christine");
    game->m_pPlayers[2]->m_nKind = kPlayerComputer;
    Snapshot(first, "player_1");
    Snapshot(second, "player_2_long_name");
    // The frame is looked for in a small square at the panel's top left corner, which the texts do
    // not reach.
    const DWORD kFrame = 0x800101;
    EXPECT_TRUE(HoldsColour(first, RECT{2, 2, 6, 6}, kFrame)) << "player 1 is to move";
    EXPECT_FALSE(HoldsColour(second, RECT{2, 2, 6, 6}, kFrame));
    EXPECT_TRUE(HoldsColour(first, RECT{10, 90, 170, 110}, 0x6734FF, 60)) << "the word in violet";
    // The name too wide for the large font is drawn in the normal one, inside the panel.
    RECT client;
    GetClientRect(second, &client);
    EXPECT_FALSE(HoldsColour(second, RECT{0, 10, 2, 32}, 0x050505, 10));
    EXPECT_FALSE(HoldsColour(second, RECT{client.right - 2, 10, client.right, 32}, 0x050505, 10));

    // Viewing the history, the frame goes to the player to move after the record at the cursor:
    // record 2 is player 1's move.
    ResetHistory(game);
    // With the cursor on record 2 the frame goes to player 2, and on record 3 back to player 1,
    // while m_nPlayerToMove stays 1 throughout. The frame must therefore come from the cursor.
    for (int i = 0; i < 3; ++i) RecordPlayedMove(game, nullptr, nullptr);
    GoToHistoryRecord(game, 2);
    game->m_nState = kGamePaused;
    Snapshot(first, "player_1_viewing");
    Snapshot(second, "player_2_viewing");
    EXPECT_FALSE(HoldsColour(first, RECT{2, 2, 6, 6}, kFrame));
    EXPECT_TRUE(HoldsColour(second, RECT{2, 2, 6, 6}, kFrame));
    GoToHistoryRecord(game, 3);
    Snapshot(first, "player_1_viewing_next");
    EXPECT_TRUE(HoldsColour(first, RECT{2, 2, 6, 6}, kFrame));
}

TEST_F(GamePanelsTest, ThePlayersListHasFourLinesAPlayer) {
    CreatePlayersListPanel(main, Instance(), PANE_PLAYERS_LIST);
    HWND panel = Show(PANE_PLAYERS_LIST, 20, 20);
    ASSERT_NE(panel, nullptr);
    game->m_pPlayers[1]->m_nTotal = 14;
    game->m_pPlayers[1]->SetCurrentMove(MakeMove("cab", 7, 7, kAcross, 14));
    game->m_pPlayers[2]->SetCurrentMove(MakeMove("", 0, 0, kAcross, 0));
    game->m_nPlayerToMove = 2;
    Snapshot(panel, "players_list");
    HWND list = GetDlgItem(panel, kPlayersListControl);
    std::vector<std::string> lines;
    for (int i = 0; i < SendMessageA(list, LB_GETCOUNT, 0, 0); ++i) {
        // LB_GETTEXT is given no buffer size, so the buffer must hold the longest line with its
        // terminator.
        char text[128] = "";
        SendMessageA(list, LB_GETTEXT, i, reinterpret_cast<LPARAM>(text));
        lines.push_back(text);
        EXPECT_EQ(SendMessageA(list, LB_GETITEMDATA, i, 0), 0) << i;
    }
    // A move line is square, word and score with a space between them. Player 2's empty move
    // leaves the two spaces, hence "  0 pts.". The word keeps its small letters here, unlike in
    // the player panel.
    EXPECT_EQ(lines, (std::vector<std::string>{
                         "---Anne------------------------------", "       14", "Dernier mot :", "H8a cab 14 pts.",
                         "---Basile------------------------------", "       0", "Dernier mot :", "  0 pts.",
                         "-----------------------------------"}));
    // Four lines a player put the last line of player 2 at index 4 * 2 - 1 = 7; the closing dashes
    // are at index 8.
    EXPECT_EQ(SendMessageA(list, LB_GETCURSEL, 0, 0), 7) << "the last line of the player to move";
}

// ---- the comment

TEST_F(GamePanelsTest, TheCommentPanelKeepsItsSizesAndItsText) {
    EXPECT_EQ(GetUserComment(), nullptr) << "no panel";
    CreateUserCommentPanel(main, Instance());
    HWND panel = Show(PANE_USER_COMMENT, 20, 20);
    ASSERT_NE(panel, nullptr);
    char caption[32];
    GetWindowTextA(panel, caption, sizeof caption);
    EXPECT_STREQ(caption, "Commentaires");
    // Cleared first, so the four limits checked below can come from nothing but the panel's
    // answer.
    MINMAXINFO limits = {};
    SendMessageA(panel, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&limits));
    EXPECT_EQ(limits.ptMinTrackSize.x, 150);
    EXPECT_EQ(limits.ptMinTrackSize.y, 100);
    EXPECT_EQ(limits.ptMaxTrackSize.x, 300);
    EXPECT_EQ(limits.ptMaxTrackSize.y, 300);
    EXPECT_EQ(GetUserComment(), nullptr) << "an empty comment is none";
    SetUserComment("Un joli scrabble sur le mot compte triple.");
    Snapshot(panel, "comment");
    char* text = GetUserComment();
    ASSERT_NE(text, nullptr);
    EXPECT_STREQ(text, "Un joli scrabble sur le mot compte triple.");
    // The text is a copy that belongs to the caller and is released with std::free.
    std::free(text);
    ClearUserComment();
    EXPECT_EQ(GetUserComment(), nullptr);
    // The edit fills the panel within a 2-pixel margin.
    SetWindowPos(panel, nullptr, 0, 0, 240, 160, SWP_NOMOVE | SWP_NOZORDER);
    RECT client, edit;
    GetClientRect(panel, &client);
    HWND editor = GetDlgItem(panel, kCommentEditControl);
    GetWindowRect(editor, &edit);
    // The edit is 2 pixels smaller than the client area each way, and this holds after a resize as
    // well as at creation.
    EXPECT_EQ(edit.right - edit.left, client.right - 2);
    EXPECT_EQ(edit.bottom - edit.top, client.bottom - 2);
    CloseUserCommentPanel();
    EXPECT_FALSE(IsWindow(panel));
}

// ---- the frame

// A layout gives a fixed-size panel only its place: the size is the one the panel was built with.
TEST_F(GamePanelsTest, EachPanelRemembersTheSizeItWasBuiltWith) {
    // The remembered sizes outlast a test, so one left by an earlier panel could pass for the size
    // checked here.
    ClearRememberedPaneSizes();
    // The players' panels also need a slot, so lambdas without captures bind it and still convert
    // to the plain function pointer.
    const struct {
        const char* name;
        int slot;
        void (*create)(HWND, HINSTANCE);
    } kPanels[] = {
        {"bag", PANE_BAG, CreateBagPanel},
        {"turn", PANE_TURN, CreateTurnPanel},
        {"clock", PANE_CLOCK, CreateClockPanel},
        {"player 1", 20, [](HWND m, HINSTANCE i) { CreatePlayerPanel(m, i, 20); }},
        {"players list", PANE_PLAYERS_LIST,
         [](HWND m, HINSTANCE i) { CreatePlayersListPanel(m, i, PANE_PLAYERS_LIST); }},
    };
    for (const auto& p : kPanels) {
        p.create(main, Instance());
        HWND panel = GetPaneWindow(p.slot);
        ASSERT_NE(panel, nullptr) << p.name;
        RECT r;
        GetWindowRect(panel, &r);
        SIZE kept = GetRememberedPaneSize(p.slot);
        // Without the checks against 0, a size never remembered would match a panel of no size.
        EXPECT_GT(kept.cx, 0) << p.name;
        EXPECT_GT(kept.cy, 0) << p.name;
        EXPECT_EQ(kept.cx, r.right - r.left) << p.name;
        EXPECT_EQ(kept.cy, r.bottom - r.top) << p.name;
    }
    ClearRememberedPaneSizes();
}

} // namespace
