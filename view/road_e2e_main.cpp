// The road of a classic game, end to end: the program's own WinMain, linked as the program is, run
// headless on the driven clock with the build's data and a prepared user, driven through the
// display's input from a second thread. The lobby, the play room, Standard, the new-game dialog,
// tiles dragged from the rack to the board and played, the computer's reply after its 2.7 s, a
// pass, an exchange through its dialog, a word typed at the arrow and played with Enter, a word the
// dictionary refuses taken back, then passes until the game ends and its dialog comes. Each screen
// is saved as a PNG under LEXADORE_E2E_PNG (default: the build's e2e folder).
//
// The program finds its data beside its own file, so this test is built into the program folder.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "core/tile_codes.h"
#include "view/road_test_support.h"

namespace {

using namespace road;

class RoadTest : public ProgramRoad {};

TEST_F(RoadTest, AClassicGameAgainstTheComputerFromTheLobbyToItsEnd) {
    StartDisplay();
    Program program;

    // The lobby, the user connected.
    ASSERT_TRUE(AdvanceUntil([] { return GetLobbyDialog() != nullptr && IsWindowVisible(GetLobbyDialog()); }, 50))
        << "the lobby after the splash";
    Settle();
    SavePng("01-lobby");
    ASSERT_EQ(GetOpenMessageBox(), nullptr) << "a prepared user is greeted by no box";

    // The play room and its mode buttons.
    // The play room's button of the lobby's size in use.
    HWND playButton = nullptr;
    for (int id : {1368, 1374, 1421})
        if (!playButton) playButton = GetDlgItem(GetLobbyDialog(), id);
    ASSERT_NE(playButton, nullptr);
    ClickWindow(playButton);
    ASSERT_TRUE(WaitUntil([] { return GetCurrentRoom() == kRoomPlay && GetRoomButton(1) != nullptr; }));
    Settle();
    SavePng("02-play-room");

    // Standard: the mode's box, then the new-game dialog, accepted as it comes.
    ClickWindow(GetRoomButton(1));
    ASSERT_TRUE(WaitUntil([] { return VisibleWindow("Info sur le mode") || VisibleWindow("Nouveau jeu"); }));
    Settle();
    if (VisibleWindow("Info sur le mode")) {
        SavePng("03-mode-box");
        DismissModeInfo();
    }
    ASSERT_TRUE(WaitUntil([] { return VisibleWindow("Nouveau jeu") != nullptr; }));
    Settle();
    SavePng("04-new-game");
    // The bag is shuffled as the game starts: the same tiles every run.
    LxSrand(20051231);
    ClickWindow(GetDlgItem(VisibleWindow("Nouveau jeu"), IDOK));
    ASSERT_TRUE(WaitUntil([] { return VisibleWindow("Nouveau jeu") == nullptr; }));
    CGame* game = GetCurrentGame();
    ASSERT_NE(game, nullptr);
    ASSERT_TRUE(AdvanceUntil([&] { return game->m_nState == kGamePlaying; }, 20));
    ASSERT_EQ(game->m_nPlayerCount, 2);
    ASSERT_EQ(Human(game)->m_nKind, kPlayerHuman);
    ASSERT_EQ(game->PlayerAt(2)->m_nKind, kPlayerComputer);
    Settle();
    DismissModeInfo();
    if (!HumanToMove(game)) AwaitComputerTurn(game);
    ASSERT_TRUE(HumanToMove(game));
    SavePng("05-game-screen");

    // Tiles dragged from the rack to the board, then played.
    MoveRecord move;
    ASSERT_TRUE(FindMove(game, &move));
    CTileGrid3D* board = Room()->boardGrid;
    CTileGrid3D* rack = Room()->rackGrid;
    for (const Placement& p : PlacementsOf(move)) {
        // The rack grid shows the new rack once the program has drawn a frame of it.
        ASSERT_TRUE(WaitUntil([&] { return RackLetters().find(p.letter) != std::string::npos; })) << p.letter;
        int from = static_cast<int>(RackLetters().find(p.letter));
        DragTo(ScreenOfCell(rack, 0, from), ScreenOfCell(board, p.row, p.column));
        ASSERT_EQ(board->CellAt(PackCellPosition(p.row, p.column))->letter, static_cast<uint8_t>(p.letter))
            << "the tile lies on its square";
    }
    SavePng("06-tiles-placed");
    int scoreBefore = Human(game)->m_nTotal;
    int recordsBefore = GetHistoryCount(game);
    // The computer's time counts from the click: a program thread that waits may move the
    // driven clock on while the road waits for the move to be played.
    DWORD playedAt = GetTickCount();
    ClickAt(ScreenOfButton(kSlotPlay));
    ASSERT_TRUE(WaitUntil([&] { return GetHistoryCount(game) > recordsBefore; })) << "the move is played";
    EXPECT_EQ(Human(game)->m_nTotal, scoreBefore + move.m_nScore);
    EXPECT_EQ(game->m_Board[move.m_nRow * kBoardSide + move.m_nColumn], static_cast<uint8_t>(move.m_szWord[0]));
    SavePng("07-played");

    // The computer's reply, after its 2.7 s.
    AwaitComputerTurn(game);
    EXPECT_GE(GetTickCount() - playedAt, 2700u) << "the computer takes its time";
    EXPECT_EQ(GetHistoryCount(game), recordsBefore + 2);
    SavePng("08-computer-reply");

    // A pass.
    int passesBefore = game->m_nConsecutivePasses;
    ClickAt(ScreenOfButton(kSlotPass));
    ASSERT_TRUE(WaitUntil([] { return GetOpenMessageBox() != nullptr; })) << "the pass is asked";
    Settle();
    SavePng("09-pass-question");
    ASSERT_TRUE(AnswerBox("&Oui"));
    ASSERT_TRUE(WaitUntil([&] { return !HumanToMove(game); })) << "the turn passes";
    EXPECT_EQ(game->m_nConsecutivePasses, passesBefore + 1) << "the pass is counted";
    AwaitComputerTurn(game);
    SavePng("10-after-pass");

    // An exchange through its dialog: every tile.
    std::string rackBefore = Human(game)->m_Rack;
    ClickAt(ScreenOfButton(kSlotExchange));
    ASSERT_TRUE(WaitUntil([] { return VisibleWindow("Lettres à échanger") != nullptr; }));
    Settle();
    HWND exchange = VisibleWindow("Lettres à échanger");
    ClickWindow(GetDlgItem(exchange, 1078)); // "Tous"
    SavePng("11-exchange");
    ClickWindow(GetDlgItem(exchange, 1079)); // "Échanger"
    ASSERT_TRUE(WaitUntil([] { return GetOpenMessageBox() != nullptr; })) << "the lost turn is asked";
    ASSERT_TRUE(AnswerBox("&Oui"));
    ASSERT_TRUE(WaitUntil([] { return VisibleWindow("Lettres à échanger") == nullptr; }));
    AwaitComputerTurn(game);
    ASSERT_TRUE(HumanToMove(game));
    EXPECT_NE(std::string(Human(game)->m_Rack), rackBefore) << "new tiles";
    SavePng("12-after-exchange");

    // A word typed at the arrow and played with Enter.
    ASSERT_TRUE(FindMove(game, &move));
    int first = 0;
    while (move.m_Placed[first] == 0) ++first;
    int row = move.m_nRow + (move.m_nDirection == kAcross ? 0 : first);
    int column = move.m_nColumn + (move.m_nDirection == kAcross ? first : 0);
    ClickAt(ScreenOfCell(board, row, column));
    if (move.m_nDirection == kDown && board->CellAt(PackCellPosition(row, column))->letter == kCellArrowAcross)
        ClickAt(ScreenOfCell(board, row, column)); // a second click turns the arrow down
    for (const Placement& p : PlacementsOf(move)) TypeKey(static_cast<UINT>(p.letter - 'a' + 'A'), static_cast<BYTE>(p.letter));
    SavePng("13-typed");
    scoreBefore = Human(game)->m_nTotal;
    recordsBefore = GetHistoryCount(game);
    TypeKey(VK_RETURN, '\r');
    ASSERT_TRUE(WaitUntil([&] { return GetHistoryCount(game) > recordsBefore; })) << "Enter plays the typed word";
    EXPECT_EQ(Human(game)->m_nTotal, scoreBefore + move.m_nScore);
    AwaitComputerTurn(game);

    // A word the dictionary refuses: typed, refused, taken back to the rack.
    ASSERT_TRUE(HumanToMove(game));
    rackBefore = RackLetters();
    int tilesBefore = board->CountTiles();
    int refusedRow = -1, refusedColumn = -1;
    for (int r = 0; r < g_GameRules.m_nBoardSize && refusedRow < 0; ++r)
        for (int c = 0; c + 2 < g_GameRules.m_nBoardSize && refusedRow < 0; ++c) {
            // Three free squares across, touching a played tile from above or below.
            bool free = true, touches = false;
            for (int k = 0; k < 3; ++k) {
                free &= game->m_Board[r * kBoardSide + c + k] == 0;
                touches |= (r > 0 && game->m_Board[(r - 1) * kBoardSide + c + k] != 0) ||
                           (r + 1 < g_GameRules.m_nBoardSize && game->m_Board[(r + 1) * kBoardSide + c + k] != 0);
            }
            bool ends = (c == 0 || game->m_Board[r * kBoardSide + c - 1] == 0) &&
                        (c + 3 >= g_GameRules.m_nBoardSize || game->m_Board[r * kBoardSide + c + 3] == 0);
            if (free && touches && ends) {
                refusedRow = r;
                refusedColumn = c;
            }
        }
    ASSERT_GE(refusedRow, 0);
    ClickAt(ScreenOfCell(board, refusedRow, refusedColumn));
    // Three tiles of the rack in an order that is no word.
    std::string letters;
    for (char l : rackBefore)
        if (l != kRackEmptyPlace && l != '`') letters += l;
    std::string typed;
    for (size_t i = 0; i < letters.size() && typed.empty(); ++i)
        for (size_t j = 0; j < letters.size() && typed.empty(); ++j)
            for (size_t k = 0; k < letters.size() && typed.empty(); ++k) {
                if (i == j || j == k || i == k) continue;
                std::string w{letters[i], letters[j], letters[k]};
                if (!WordGraph::IsWord(w.c_str())) typed = w;
            }
    ASSERT_EQ(typed.size(), 3u);
    for (char l : typed) TypeKey(static_cast<UINT>(l - 'a' + 'A'), static_cast<BYTE>(l));
    EXPECT_EQ(board->CountTiles(), tilesBefore + 3);
    SavePng("14-refused-word");
    recordsBefore = GetHistoryCount(game);
    TypeKey(VK_RETURN, '\r');
    ASSERT_TRUE(AdvanceUntil([&] { return board->CountTiles() == tilesBefore; }, 20)) << "the word is taken back";
    Settle();
    EXPECT_EQ(GetHistoryCount(game), recordsBefore) << "nothing played";
    EXPECT_EQ(RackLetters(), rackBefore) << "the tiles are back on the rack";
    EXPECT_TRUE(HumanToMove(game)) << "the turn is still the human's";
    SavePng("15-taken-back");

    // Passes to the end of the game, and its dialog.
    for (int turn = 0; turn < 60 && game->m_nState == kGamePlaying; ++turn) {
        if (HumanToMove(game)) {
            ClickAt(ScreenOfButton(kSlotPass));
            if (WaitUntil([] { return GetOpenMessageBox() != nullptr; })) AnswerBox("&Oui");
        }
        AdvanceUntil([&] {
            return game->m_nState != kGamePlaying || HumanToMove(game) || GetOpenMessageBox() != nullptr ||
                   VisibleWindow("Fin de partie");
        }, 50);
        if (GetOpenMessageBox() != nullptr && game->m_nState != kGamePlaying) break;
        // The computer's pass or exchange is told in a box of its own.
        if (GetOpenMessageBox() != nullptr && !HumanToMove(game)) AnswerBox("&OK");
    }
    ASSERT_NE(game->m_nState, kGamePlaying) << "the game ends";
    // The final scores, then the end-of-game dialog.
    for (int i = 0; i < 4 && !VisibleWindow("Fin de partie"); ++i) {
        if (!WaitUntil([] { return GetOpenMessageBox() != nullptr || VisibleWindow("Fin de partie"); })) break;
        if (GetOpenMessageBox() != nullptr) {
            Settle();
            SavePng("16-final-scores");
            DisplayInjectKey(VK_RETURN, '\r');
            WaitUntil([] { return GetOpenMessageBox() == nullptr; });
        }
    }
    ASSERT_TRUE(WaitUntil([] { return VisibleWindow("Fin de partie") != nullptr; })) << "dialog 4049";
    ASSERT_TRUE(WaitForTheTimedNoticeToGo());
    Settle();
    SavePng("17-end-of-game");
    ClickWindow(GetDlgItem(VisibleWindow("Fin de partie"), kEndOfGameBack));
    ASSERT_TRUE(WaitUntil([] { return VisibleWindow("Fin de partie") == nullptr; }));
    ASSERT_TRUE(WaitUntil([] { return GetRoomButton(1) != nullptr; })) << "back to the play room's modes";
    Settle();
    SavePng("18-back-to-modes");

    // Quit.
    EXPECT_EQ(program.Quit(), 0);
    DisplayStop();
}

} // namespace
