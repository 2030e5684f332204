// The road of a classic game, headless on a driven clock: a human and a computer, the human's
// word read from the board grid and validated and scored by its engine, the computer on its
// delays, passes to the end, the final scores, then a save and a reload into the same state.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "core/game_test_support.h"
#include "core/move_entry.h"
#include "core/move_history.h"
#include "core/move_tree.h"
#include "core/saved_game.h"
#include "core/turn_classic.h"
#include "core/word_graph.h"
#include "platform/win32/clock.h"
#include "testing/doubles_turns.h"
#include "testing/service_doubles.h"
#include "view/game_panels.h"
#include "view/rooms.h"
#include "view/tile_grid.h"

namespace {

void Pass(CGame* game) {
    game->CurrentPlayer()->m_nMoveResult = kMoveResultPass;
}

class ClassicRoadTest : public game_test::GameFixture {
protected:
    void SetUp() override {
        game_test::UseBuildDictionaries();
        GameFixture::SetUp();
        ASSERT_TRUE(SelectDictionary(0));
        ClockSetManual(TRUE);
        ClockSetTickCount(500000);
        services::Reset();
        services::MakeRoomGrids(15, 7);
        services::SetCurrentRoom(kRoomPlay);
        windows = std::make_unique<turn_services::PaneWindows>();
        view = std::make_unique<services::BoardViewWatch>();
    }
    RoomContext* Room() { return GetRoomContext(kRoomPlay); }
    void ExpectBoardGridShowsTheBoard() {
        EXPECT_EQ(turn_services::FirstGridDifference(Room()->boardGrid, game->m_Board), -1);
    }
    std::string RackGrid() { return turn_services::GridRow(Room()->rackGrid, 0, 7); }
    void TearDown() override {
        view.reset();
        windows.reset();
        services::SetCurrentRoom(kNoRoom);
        services::FreeRoomGrids();
        services::Reset();
        ClockSetManual(FALSE);
        ReleaseDictionary();
        GameFixture::TearDown();
    }
    std::unique_ptr<turn_services::PaneWindows> windows;
    std::unique_ptr<services::BoardViewWatch> view;
};

TEST_F(ClassicRoadTest, HumanAgainstComputerThenSavedAndReloaded) {
    CPlayer* human = game->m_pPlayers[1];
    CPlayer* computer = game->m_pPlayers[2];
    human->m_nKind = kPlayerHuman;
    human->m_pProfile->m_bHuman = 1;
    std::strcpy(human->m_szName, "Anne");
    computer->m_nKind = kPlayerComputer;
    game->StartGame();
    ResetHistory(game);
    RecordPlayedMove(game, nullptr, nullptr);
    g_nLastMoveTick = GetTickCount();

    // Fix the human's rack: its tiles go back to the bag and "cab" plus four are taken out.
    human->ReturnRackToBag();
    ASSERT_TRUE(game->m_Bag.TakeTiles("cabdeeo", 7, game));
    human->SetRack("cabdeeo");
    std::memcpy(human->m_RackAtTurnStart, human->m_Rack, kRackBufferSize);

    // The human lays "cab" on the board grid through the centre and plays it.
    services::LayOnGrid(Room()->boardGrid, 7, 7, 0, "cab");
    services::g_Broadcasts.clear();
    SetPendingCommand(PlayCommand);
    StepClassicGame(game);
    EXPECT_EQ(human->m_nTotal, 14) << "c 3 + a 1 + b 3 on the centre's double word";
    EXPECT_EQ(game->m_Board[7 * 16 + 8], 'a');
    EXPECT_EQ(GetHistoryCount(game), 2);
    EXPECT_EQ(human->m_nTiles, 7);
    EXPECT_EQ(game->m_nPlayerToMove, 2) << "a human move passes the turn in the same tick";
    ExpectBoardGridShowsTheBoard();
    EXPECT_EQ(RackGrid(), "_______") << "a computer's rack is not shown";
    EXPECT_EQ(windows->DictionaryText(), "") << "no rack for the dictionary while the computer moves";
    EXPECT_EQ(GetBagCounts().unseen, g_GameRules.m_nTileTotal - 3) << "the bag counted the three tiles played";
    ASSERT_EQ(services::g_Broadcasts.size(), 1u);
    EXPECT_EQ(services::g_Broadcasts[0].message, kGameChangedMessage);
    EXPECT_EQ(services::g_Broadcasts[0].wParam, static_cast<WPARAM>(kGameChangedRecordAdded));

    ClockAdvance(kComputerMoveDelay);
    StepClassicGame(game);
    EXPECT_EQ(GetHistoryCount(game), 2) << "the computer waits more than 2700 ms";
    ClockAdvance(1);
    StepClassicGame(game);
    EXPECT_EQ(GetHistoryCount(game), 3);
    EXPECT_GT(game->CountBoardTiles(), 3) << "the computer played a word";
    ExpectBoardGridShowsTheBoard();
    services::ClearSounds();
    ClockAdvance(kTurnPassDelay + 1);
    StepClassicGame(game);
    EXPECT_EQ(game->m_nPlayerToMove, 1);
    EXPECT_EQ(RackGrid(), std::string(human->m_Rack, 7)) << "the human's rack on the rack grid";
    EXPECT_EQ(services::PlayedSounds(), std::vector<std::string>{"SgpTour1.wav"});
    EXPECT_EQ(windows->DictionaryText(), turn_services::SearchBoxText(human->m_Rack, 7));

    // The human passes from here on; the game ends when both have passed twice or the computer
    // goes out, and the racks are settled once.
    int guard = 0, humanPasses = 0;
    services::ClearSounds();
    services::g_Shown.clear();
    turn_services::EndNextDialog("Fin de partie");
    while (game->m_nState == kGamePlaying && guard++ < 50) {
        if (game->CurrentPlayer() == human) {
            SetPendingCommand(Pass);
            ++humanPasses;
        }
        // The main loop steps a game only while it is playing.
        ClockAdvance(kComputerMoveDelay + 1);
        StepClassicGame(game);
        if (game->m_nState != kGamePlaying) break;
        ClockAdvance(kTurnPassDelay + 1);
        StepClassicGame(game);
    }
    ASSERT_EQ(game->m_nState, kGameIdle);
    EXPECT_EQ(services::CountSounds("SgpPass1.wav"), humanPasses);
    ExpectBoardGridShowsTheBoard();
    EXPECT_EQ(RackGrid(), "_______") << "the rack grid is emptied at the end";
    // The final scores, then the end-of-game dialog of a standard game in the play room.
    char finalText[1024];
    FormatFinalScores(game, finalText, sizeof finalText);
    ASSERT_FALSE(services::g_Shown.empty());
    EXPECT_EQ(services::g_Shown.back(), finalText);
    EXPECT_NE(services::g_Shown.back().find("Anne a fait "), std::string::npos);
    EXPECT_EQ(turn_services::g_nDialogsEnded, 1) << "the end-of-game dialog";
    EXPECT_EQ(std::count(services::g_Shown.begin(), services::g_Shown.end(), "Rejouer ?"), 0);
    EXPECT_EQ(services::g_nPresentedFrames, services::kImmediateRedrawPresents) << "the view redrawn at once";
    int32_t expected[3];
    for (int i = 1; i <= 2; ++i) {
        HistoryRecord* last = GoToLastHistoryRecord(game);
        expected[i] = last->m_Scores[i - 1];
    }
    // The last record holds the totals before the end adjustments: each rack's value comes off
    // its player, and a player who went out gains the others' racks.
    int rackValue[3] = {0, 0, 0};
    for (int i = 1; i <= 2; ++i) rackValue[i] = game->m_pPlayers[i]->RackValue(g_GameRules.m_LetterValues);
    for (int i = 1; i <= 2; ++i) {
        const CPlayer* p = game->m_pPlayers[i];
        bool wentOut = CountRackLetters(p->m_Rack) + CountRackBlanks(p->m_Rack) == 0;
        int gained = wentOut ? rackValue[3 - i] : 0;
        EXPECT_EQ(p->m_nTotal, expected[i] - rackValue[i] + gained) << "player " << i;
    }

    CapturePlayerClocks(game);
    std::string path = HostPathToWindows((top / "road.LXB").string());
    ASSERT_EQ(WriteSavedGame(path.c_str(), nullptr, game), 0);
    std::string bytes;
    ASSERT_TRUE(ReadWholeFile((top / "road.LXB").string(), &bytes));
    CGame* loaded = new CGame();
    ASSERT_EQ(ReadSavedGame(loaded, reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()),
              MoveTreePosition(game->m_pMoveTree));
    for (int i = 1; i <= 2; ++i) {
        EXPECT_EQ(loaded->m_pPlayers[i]->m_nTotal, game->m_pPlayers[i]->m_nTotal);
        EXPECT_STREQ(loaded->m_pPlayers[i]->m_RackAtTurnStart, game->m_pPlayers[i]->m_RackAtTurnStart);
        EXPECT_EQ(loaded->m_pPlayers[i]->m_nKind, game->m_pPlayers[i]->m_nKind);
    }
    EXPECT_STREQ(loaded->m_pPlayers[1]->m_szName, "Anne");
    EXPECT_EQ(std::memcmp(loaded->m_Bag.m_Counts, game->m_Bag.m_Counts, sizeof game->m_Bag.m_Counts), 0);
    EXPECT_EQ(std::memcmp(loaded->m_Bag.m_Order, game->m_Bag.m_Order, sizeof game->m_Bag.m_Order), 0);
    EXPECT_EQ(loaded->m_Bag.m_nLowestCode, game->m_Bag.m_nLowestCode);
    EXPECT_EQ(loaded->m_Bag.m_nTilesLeft, game->m_Bag.m_nTilesLeft);
    ASSERT_EQ(MoveTreeCount(loaded->m_pMoveTree), MoveTreeCount(game->m_pMoveTree));
    GoToLastHistoryRecord(loaded);
    ReplayToMove(loaded, GetCurrentHistoryRecord(loaded), false);
    EXPECT_EQ(std::memcmp(loaded->m_Board, game->m_Board, sizeof game->m_Board), 0);
    FreeMoveTree(loaded->m_pMoveTree);
    loaded->m_pMoveTree = nullptr;
    delete loaded;
}

} // namespace
