// Tests of the game screen: the scene file of each game, the grids the board view builds, the
// Duplicate's buttons and panels, the board style changed during a game, and the returns.
#include "view/game_screen.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "core/move_history.h"
#include "play/options.h"
#include "shell/pane_registry.h"
#include "view/game_panels.h"
#include "view/room_test_support.h"
#include "view/tile_grid_2d.h"

namespace {

// The scene name depends on the shared g_GameRules as well as on the game, so each case sets the
// rules from its language and half size first. The number in a conundrum file name follows 2 *
// half + 1: half 3 expects "_7", half 5 expects "_11".
TEST(SceneFile, EachGameHasItsScene) {
    struct Case {
        int type, subMode, language, half, board;
        const char* file; // after the data folder; "" none
    } cases[] = {
        {kGameCrossAgrams, kSubModeStandard, 1, 7, 0, "\\DAT\\Crossagrams.dat"},
        {kGameClassic, kSubModeAnagram, 0, 3, 0, "\\DAT\\anagramboard_7.dat"},
        {kGameClassic, kSubModeAnagram, 1, 3, 0, "\\DAT\\anagramboard_7.dat"},
        {kGameClassic, kSubModeConundrum, 0, 3, 0, "\\DAT\\conundrumboard_7_uk.dat"},
        {kGameClassic, kSubModeConundrum, 1, 5, 0, "\\DAT\\conundrumboard_11_fr.dat"},
        {kGameClassic, kSubModeStandard, 0, 7, 0, "\\DAT\\lexadore_standard_uk.dat"},
        {kGameDuplicate, kSubModeStandard, 1, 7, 1, "\\DAT\\lexadore_white_fr.dat"},
        {kGameClassic, kSubModeJoker, 1, 7, 2, "\\DAT\\lexadore_deluxe_fr.dat"},
        {kGameClassic, kSubModeStandard, 0, 7, 3, ""},
    };
    for (const Case& c : cases) {
        CGame game;
        game.m_nGameType = c.type;
        game.m_nSubMode = c.subMode;
        game.m_nLanguage = c.language;
        g_GameRules.SetUp(c.language, c.half);
        char path[MAX_PATH];
        SceneFileOfGame(&game, c.board, path, sizeof path);
        // A null data folder counts as "", because a std::string can't be built from null. The
        // style 3 case expects a wholly empty path, without even the folder in front.
        EXPECT_EQ(std::string(path), *c.file ? std::string(GetDataFolder() ? GetDataFolder() : "") + c.file : "")
            << c.file;
    }
    // The rules are global and outlive this test, so they go back to English with half size 7 for
    // the tests that follow.
    g_GameRules.SetUp(0, 7);
}

class GameScreenTest : public room_test::RoomFixture {};

TEST_F(GameScreenTest, AnAnagramBoardHasTwoRowsAsLongAsItsWord) {
    ASSERT_TRUE(SwitchRoom(kRoomPlay));
    game->m_nSubMode = kSubModeAnagram;
    for (int length : {7, 9}) {
        g_GameRules.m_nBoardSize = length; // the word length the game's set-up stores
        g_GameRules.SetBoardLayout(7);
        SetUpBoardView(Room(), 1);
        EXPECT_EQ(Board()->Rows(), 2) << length;
        // The extra column is the hidden one where AdvanceArrow parks the cursor after the last
        // letter. With a word of 7, columns 0 to 6 take letters and column 7 only holds the
        // cursor; the working area needs no such column.
        EXPECT_EQ(Board()->Columns(), length + 1) << length;
        EXPECT_EQ(Work()->Columns(), length) << length;
        EXPECT_EQ(Board()->GetBoundObject(), GetSceneObject(kSlotBoard)) << length << ": its scene was found";
    }
    game->m_nSubMode = kSubModeStandard;
    g_GameRules.SetUp(0, 7);
}

TEST_F(GameScreenTest, ADuplicateGameShowsNoRacksPanelNorExchangeOrEvaluate) {
    StartClassicGame("retains");
    game->m_nGameType = kGameDuplicate;
    // Read before the set-up, which lowers the button; a later reading would already include the
    // half unit.
    float shuffleBefore = GetSceneObject(kSlotShuffle)->m_tLocal.m_vPosition.y;
    SetUpGameScreen();
    EXPECT_EQ(game->m_pRacksGrid, nullptr) << "no players' racks panel";
    // The two buttons still exist in their slots and are only detached from their parent, which is
    // why the parent is tested and not the object.
    for (int n : {kSlotExchange, kSlotEvaluate}) EXPECT_EQ(GetSceneObject(n)->m_pParent, nullptr) << SceneSlotName(n);
    EXPECT_NEAR(GetSceneObject(kSlotShuffle)->m_tLocal.m_vPosition.y, shuffleBefore - 0.5f, 1e-4);
    // A classic game has its racks panel, a row per player.
    game->m_nGameType = kGameClassic;
    // The second set-up runs on the same room, so it also shows that a Duplicate's changes don't
    // carry over: Exchange hangs on the rack frame again.
    SetUpGameScreen();
    ASSERT_NE(game->m_pRacksGrid, nullptr);
    EXPECT_EQ(game->m_pRacksGrid->Rows(), game->m_nPlayerCount);
    EXPECT_EQ(GetSceneObject(kSlotExchange)->m_pParent, GetSceneObject(kSlotRackFrame));
}

// The bag's letter pictures carry the values of the game's letter set: K, M, Q, W, X and Y are
// worth differently in English, and their pictures follow the game set up, one game after another.
TEST_F(GameScreenTest, TheBagShowsTheLetterValuesOfTheGamesLanguage) {
    CreateBagPanel(main, GetModuleHandleA(nullptr));
    HWND bag = GetPaneWindow(PANE_BAG);
    ASSERT_NE(bag, nullptr);
    // The English pictures of the six letters; every other picture is the letter's French one.
    const std::map<char, int> english = {{'k', 117}, {'m', 119}, {'q', 121},
                                         {'w', 123}, {'x', 125}, {'y', 127}};
    // Two loads of one picture give different handles, so pictures are compared by their pixel
    // bytes.
    auto bits = [](HBITMAP bitmap) {
        BITMAP info = {};
        GetObjectA(bitmap, sizeof info, &info);
        std::vector<uint8_t> out(static_cast<size_t>(info.bmWidthBytes) * info.bmHeight);
        GetBitmapBits(bitmap, static_cast<LONG>(out.size()), out.data());
        return out;
    };
    // English comes twice so that the last round has to replace the French pictures, not just keep
    // those of the first set-up.
    for (int language : {0, 1, 0}) {
        StartClassicGame("retains");
        game->m_nLanguage = language;
        g_GameRules.SetUp(language, 7);
        SetUpGameScreen();
        for (char letter = 'a'; letter <= 'z'; ++letter) {
            // Counts from 1: 'k' gives 11, so its control is 1138 and its French picture 85 + 11 =
            // 96, while English takes 117 from the map.
            int index = letter - 'a' + 1;
            HBITMAP shown = reinterpret_cast<HBITMAP>(
                SendDlgItemMessageA(bag, 1127 + index, STM_GETIMAGE, IMAGE_BITMAP, 0));
            ASSERT_NE(shown, nullptr) << letter;
            auto found = english.find(letter);
            int id = language == 0 && found != english.end() ? found->second : 85 + index;
            HBITMAP wanted = LoadBitmapA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(id));
            ASSERT_NE(wanted, nullptr) << id;
            EXPECT_EQ(bits(shown), bits(wanted)) << "language " << language << ", letter " << letter;
            // Only the bitmap loaded here is deleted; the shown one is still in use by its
            // control.
            DeleteObject(wanted);
        }
    }
    // The English and French pictures of K differ (5 and 10 points).
    HBITMAP frenchK = LoadBitmapA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(96));
    HBITMAP englishK = LoadBitmapA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(117));
    EXPECT_NE(bits(frenchK), bits(englishK));
    DeleteObject(frenchK);
    DeleteObject(englishK);
    DestroyWindow(bag);
    g_GameRules.SetUp(0, 7);
}

// Each round has three kinds of tile: a committed word, a rack tile laid on the board (the "r" of
// "retains") and one put aside in the working area (the "e"). The committed word must survive the
// reload in both modes, the other two only in solve position.
TEST_F(GameScreenTest, ANewBoardStyleKeepsTheSetUpOfTheSolvePositionOnly) {
    struct Case {
        const char* what;
        int type;
        bool kept;
    } cases[] = {{"solve position", kGameSolvePosition, true}, {"classic", kGameClassic, false}};
    for (const Case& c : cases) {
        StartClassicGame("retains");
        game->m_nGameType = c.type;
        // Clears the word left by the previous round before the same squares are played again.
        game->ClearBoard();
        PlayOnBoard(6, 7, "cat");
        Drag(At(Rack(), 0, 0), At(Board(), 3, 3));
        Drag(At(Rack(), 0, 1), At(Work(), 0, 5));
        g_UserOptions.m_nBoard = 2;
        ReloadBoardScene(Room());
        EXPECT_EQ(Row(Board(), 7, 6, 3), "cat") << c.what << ": the committed board";
        EXPECT_EQ(Row(Board(), 3, 3, 1), c.kept ? "r" : ".") << c.what;
        EXPECT_EQ(Row(Work(), 0, 5, 1), c.kept ? "e" : ".") << c.what;
        // The reload replaces the scene's objects, so the grid must be bound to the board object
        // of the new scene.
        EXPECT_EQ(Board()->GetBoundObject(), GetSceneObject(kSlotBoard)) << c.what;
        // Back to style 0, so that the next round changes the style again and later tests find the
        // option as it was.
        g_UserOptions.m_nBoard = 0;
    }
}

TEST_F(GameScreenTest, AbandoningWithoutAGameStillTakesTheMenuButtonAway) {
    ASSERT_TRUE(SwitchRoom(kRoomPlay));
    CreateMenuButton();
    // Frames are locked beforehand, so finding them movable afterwards proves that AbandonGame
    // unlocked them even without a game.
    SetFramesMovable(0);
    UnregisterGame(&game->m_Guid);
    MakeCurrentGame(nullptr);
    AbandonGame();
    EXPECT_EQ(GetMenuButton(), nullptr);
    EXPECT_TRUE(AreFramesMovable());
    EXPECT_EQ(GetCurrentRoom(), kRoomLobby);
    // The game object itself was kept, so it is registered again under the play room.
    RegisterGame(game, kRoomPlay);
}

TEST_F(GameScreenTest, ARefusedQuestionLeavesTheGameAsItIs) {
    StartClassicGame("retains");
    PlayOnBoard(6, 7, "cat");
    // One answer for each of the two calls below.
    services::g_Answers = {IDNO, IDNO};
    AbandonGame();
    ReturnToPlayRoomMenu(nullptr);
    EXPECT_EQ(game->m_nState, kGamePlaying);
    EXPECT_EQ(game->m_nGameType, kGameClassic);
    EXPECT_EQ(Row(Board(), 7, 6, 3), "cat");
    EXPECT_EQ(GetCurrentRoom(), kRoomPlay);
    // Exactly two questions shows that neither call returned early without asking, which would
    // also have left the game unchanged.
    ASSERT_EQ(services::g_Shown.size(), 2u);
    std::string abandon = LoadText2(2079);
    EXPECT_EQ(services::g_Shown[0], abandon);
    // A yes goes back to the play room's mode buttons.
    services::g_Answers = {IDYES};
    ReturnToPlayRoomMenu(nullptr);
    EXPECT_EQ(game->m_nState, kGameIdle);
    EXPECT_EQ(game->m_nGameType, kGameTypeNone);
    EXPECT_EQ(g_nRoomButtonSet, kRoomButtonsPlay);
    EXPECT_NE(GetRoomButton(1), nullptr);
    // The three letters of "cat" are gone too: leaving for the menu empties the board as well as
    // resetting the state and type.
    EXPECT_EQ(Board()->CountTiles(), 0);
}

} // namespace
