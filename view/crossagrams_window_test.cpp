// Tests of the board window in a CrossAgrams game: the arrow on the grid, typing into a word up to
// a black square, Backspace, submitting the grid and its score.
#include "view/crossagrams_setup.h"

#include <gtest/gtest.h>

#include "core/crossagrams.h"
#include "core/word_graph.h"
#include "shell/layout_file.h"
#include "shell/lobby_commands.h"
#include "testing/dialog_script.h"
#include "view/room_test_support.h"

namespace {

// Puts the play room into a CrossAgrams game on a known grid, then lets the tests drive the board
// window with clicks and keys and read the outcome back. SetUp leaves one open word of three
// squares among black ones, its letters in the working area. Typing moves letters from the working
// area to the grid, Backspace returns them, and the shuffle slot's button submits the grid. Since
// the room, the puzzle and g_BoardInput outlive a single call, SetUp resets the cursor and
// TearDown removes the puzzle before the room.
class CrossAgramsWindowTest : public room_test::RoomFixture {
protected:
    void SetUp() override {
        RoomFixture::SetUp();
        // A message box is answered OK by itself, so no modal box waits for a user during a test;
        // TearDown takes the answer back.
        MessageBoxSetAutoAnswer(IDOK);
        ASSERT_TRUE(SwitchRoom(kRoomPlay));
        game->m_nGameType = kGameCrossAgrams;
        game->m_nState = kGamePlaying;
        // The game type is already set when the view is set up. The assertion that follows stops
        // the test if the board window has another procedure, as its clicks and keys would then
        // reach other code.
        SetUpBoardView(Room(), 1);
        ASSERT_EQ(reinterpret_cast<WNDPROC>(GetWindowLongPtrA(g_hBoardWnd, GWLP_WNDPROC)), CrossAgramsWndProc);
        CreateCrossAgrams();
        // A grid of black squares with one word of three open squares, row 7 columns 5 to 7.
        std::string cells(16 * 16, static_cast<char>(kCellBlackSquare));
        // The grid is stored row by row, 16 squares to a row, so these are indexes 117 to 119.
        // Columns 4 and 8 stay black and bound the word.
        for (int c = 5; c <= 7; ++c) cells[7 * 16 + c] = static_cast<char>(kCellFillSkip);
        Board()->Fill(cells.data(), 16 * 16);
        // The letters lie as t, a, c, not in the word's order, so typing "cat" must find each by
        // its letter and not by its place.
        for (int i = 0; i < 3; ++i) Work()->SetCell("tac"[i], i);
        ResetEntryCursor(&g_BoardInput.entry);
        g_BoardInput.entry.arrowActive = 1;
    }
    void TearDown() override {
        DeleteCrossAgrams();
        MessageBoxSetAutoAnswer(0);
        game->m_nGameType = kGameTypeNone;
        RoomFixture::TearDown();
    }
};

TEST_F(CrossAgramsWindowTest, ClicksOnAWhiteSquareShowTheArrowAcrossThenDownThenNone) {
    // The clicks build on each other: the same square goes from across to down to no arrow, so the
    // order of this list is part of the test.
    for (const char* expected : {">", "v", "."}) {
        Click(At(Board(), 7, 5));
        EXPECT_EQ(Row(Board(), 7, 5, 1), expected);
    }
    Click(At(Board(), 7, 4));
    EXPECT_EQ(Row(Board(), 7, 4, 1), "{") << "a black square takes no arrow";
}

TEST_F(CrossAgramsWindowTest, AWordTypedIntoABlackSquareLeavesNoArrow) {
    Click(At(Board(), 7, 5));
    Type("cat");
    // Four squares are read, columns 5 to 8, to take in the black square after the word, which
    // shows as "{".
    EXPECT_EQ(Row(Board(), 7, 5, 4), "cat{");
    ASSERT_NE(g_BoardInput.entry.cursorCell, nullptr);
    EXPECT_EQ(g_BoardInput.entry.cursorCell->letter, kCellBlackSquare)
        << "the cursor waits on the black square";
    EXPECT_EQ(g_BoardInput.entry.arrowActive, 0);
    EXPECT_EQ(Work()->CountTiles(), 0);
    // Had Backspace still worked, the t would have left column 7; the unchanged row shows that
    // both keys were ignored.
    Type("\bc");
    EXPECT_EQ(Row(Board(), 7, 5, 4), "cat{") << "no arrow on the grid: keys do nothing";
}

TEST_F(CrossAgramsWindowTest, BackspaceAfterTheFirstLetterEndsTheTyping) {
    Click(At(Board(), 7, 5));
    Type("c");
    EXPECT_EQ(Row(Board(), 7, 5, 2), "c>");
    EXPECT_EQ(g_BoardInput.entry.typing, 1);
    Type("\b");
    // The arrow steps back from column 6 to column 5, where the c was, and column 6 shows as an
    // open square again.
    EXPECT_EQ(Row(Board(), 7, 5, 2), ">[");
    EXPECT_EQ(g_BoardInput.entry.typing, 0);
    // All three places are searched, so the test does not depend on which one the letter returns
    // to.
    EXPECT_NE(std::string(Row(Work(), 0, 0, 3)).find('c'), std::string::npos) << "the c is back in the working area";
}

TEST_F(CrossAgramsWindowTest, AGridWithAnEmptyWhiteSquareIsNotScored) {
    Click(At(Board(), 7, 5));
    // Two letters for three squares: column 7 stays empty, which is what must stop the submission.
    Type("ca");
    SelectRackButtons(false, 0);
    Click(AtButton(kSlotShuffle));
    ASSERT_EQ(services::g_Shown.size(), 1u);
    EXPECT_EQ(services::g_Shown[0], LoadText2(1944));
    // The square checked holds the typed c in the window's grid, so a grid copied to the game
    // would show here. The game's board has its own row length, kBoardSide, not the window's 16.
    EXPECT_EQ(game->m_Board[7 * kBoardSide + 5], 0) << "nothing was submitted";
}

TEST(CrossAgramsScore, PercentOfRightLetters) {
    // The score is the share of white squares without a capital, fraction dropped: (40 - 3) / 40
    // is 92.5%, giving 92. A grid without white squares scores 0 instead of dividing by zero.
    struct Case {
        int whites, capitals, score;
    } cases[] = {{40, 3, 92}, {40, 0, 100}, {3, 3, 0}, {0, 0, 0}};
    for (const Case& c : cases) EXPECT_EQ(CrossAgramsScore(c.whites, c.capitals), c.score) << c.whites << "/" << c.capitals;
}

TEST_F(CrossAgramsWindowTest, ASubmittedGridKeepsCapitalsOnlyOutsideWords) {
    ASSERT_TRUE(SelectDictionary(0));
    // The test's premises are checked first, so that a different dictionary fails here and not as
    // a marking error below.
    ASSERT_TRUE(WordGraph::IsWord("cat"));
    ASSERT_FALSE(WordGraph::IsWord("xqz"));
    std::string cells(16 * 16, static_cast<char>(kCellBlackSquare));
    // Only the three letters are copied, without the string's ending zero, so the square after the
    // word stays black.
    std::memcpy(&cells[3 * 16 + 2], "cat", 3);
    std::memcpy(&cells[9 * 16 + 2], "xqz", 3);
    Board()->Fill(cells.data(), 16 * 16);
    // The result counts the capitals left: x, q and z belong to no word, while the letters of
    // "cat" turn out lower case.
    EXPECT_EQ(MarkCrossAgramsWords(game, Board()), 3);
    EXPECT_EQ(Row(Board(), 3, 2, 3), "cat");
    EXPECT_EQ(Row(Board(), 9, 2, 3), "XQZ");
    EXPECT_EQ(game->m_Board[3 * kBoardSide + 2], 'c');
}

} // namespace

namespace {

// The set-up dialog offers its levels from the string table, in the program's code page, with
// "Intermédiaire" chosen; cancelled, it makes no puzzle.
TEST_F(CrossAgramsWindowTest, TheSetUpOffersItsLevelsInTheProgramsCodePage) {
    dialog_script::Step look;
    look.caption = "Configuration de l'Anacrois\xE9";
    look.readControl = kCrossAgramsLevelList;
    look.command = IDCANCEL;
    // The script is set before the call because the dialog is modal: RunCrossAgramsSetUp returns
    // only once it has closed.
    dialog_script::Play({look});
    EXPECT_FALSE(RunCrossAgramsSetUp(game));
    ASSERT_TRUE(dialog_script::Finished());
    // The string is split because a hexadecimal escape takes every hex digit after it, and the "d"
    // of "diaire" would be read as part of the character.
    EXPECT_EQ(dialog_script::Played()[0].read, "Interm\xE9"
                                               "diaire");
    EXPECT_EQ(game->m_nGameType, kGameTypeNone);
    // Cancelling cleared the type, so it is put back to what SetUp chose before TearDown deletes
    // the puzzle.
    game->m_nGameType = kGameCrossAgrams;
}

// Accepted, the set-up makes the puzzle of the connected user, under the user's name.
TEST_F(CrossAgramsWindowTest, TheAcceptedSetUpNamesThePuzzlesPlayerAfterTheUser) {
    ASSERT_TRUE(SelectDictionary(0));
    dialog_script::Play({dialog_script::Click("Configuration de l'Anacrois\xE9", IDOK)});
    EXPECT_TRUE(RunCrossAgramsSetUp(game));
    ASSERT_TRUE(dialog_script::Finished());
    ASSERT_NE(g_pCrossAgrams, nullptr);
    ASSERT_NE(g_pCrossAgrams->m_pPlayer, nullptr);
    EXPECT_STREQ(g_pCrossAgrams->m_pPlayer->m_szName, "Anne");
    EXPECT_EQ(game->m_nState, kGamePlaying);
}

// The Menu button opens the in-game menu the entry registered, with its click, only while the
// menu may open.
TEST_F(CrossAgramsWindowTest, TheMenuButtonOpensTheRegisteredMenuWhileTheMenuMayOpen) {
    // Static, so that the lambda below can count without capturing anything.
    static int s_nOpened;
    // The commands and the menu flag are global. This copies the commands before the test replaces
    // them and puts both back however the test ends.
    struct Restore {
        LobbyCommands commands = GetLobbyCommands();
        ~Restore() {
            RegisterLobbyCommands(commands);
            g_bInGameMenuAllowed = true;
        }
    } restore;
    LobbyCommands commands = restore.commands;
    commands.showInGameMenu = [] { ++s_nOpened; };
    RegisterLobbyCommands(commands);
    struct Case {
        bool allowed;
        int opened;
    } cases[] = {{true, 1}, {false, 0}};
    // Count and sounds are cleared for each case, so the refused click cannot pass or fail on what
    // the allowed one left.
    for (const Case& c : cases) {
        s_nOpened = 0;
        services::ClearSounds();
        g_bInGameMenuAllowed = c.allowed;
        SendMessageA(g_hBoardWnd, WM_COMMAND, MAKEWPARAM(kMenuButton, BN_CLICKED), 0);
        EXPECT_EQ(s_nOpened, c.opened) << c.allowed;
        EXPECT_EQ(services::PlayedSounds(),
                  c.opened ? std::vector<std::string>{"SMenCli1.wav"} : std::vector<std::string>{})
            << c.allowed;
    }
}

// The anagram-list panel keeps the size it was built with: a layout file gives it its place only,
// and the body under its caption stays.
TEST_F(CrossAgramsWindowTest, TheAnagramListKeepsItsBodyWhateverTheLayoutSays) {
    HWND list = ShowCrossAgramsList(g_pCrossAgrams, main, GetModuleHandleA(nullptr));
    ASSERT_NE(list, nullptr);
    RECT r;
    GetWindowRect(list, &r);
    SIZE kept = GetRememberedPaneSize(PANE_CROSSAGRAMS_LIST);
    EXPECT_EQ(kept.cx, r.right - r.left);
    EXPECT_EQ(kept.cy, r.bottom - r.top);
    // Both rectangles are in screen coordinates, so the lower list's bottom less the window's top
    // is the height needed, caption included.
    RECT lists;
    GetWindowRect(GetDlgItem(list, kCrossAgramsDownList), &lists);
    EXPECT_GE(kept.cy, lists.bottom - r.top) << "the size holds both lists";
    ShowWindow(list, SW_SHOW);
    SavePicture("crossagrams_list.png");
    DestroyWindow(list);
}

} // namespace
