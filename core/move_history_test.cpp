// The move history: sound classes and their waves, records of played moves, stepping, replay,
// snapshots, the history view and the clock's pauses.
#include "core/move_history.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/game_test_support.h"
#include "core/move_text.h"
#include "core/move_tree.h"
#include "platform/win32/clock.h"
#include "shell/mem_helpers.h"
#include "testing/service_doubles.h"


using game_test::GameFixture;

namespace {

MoveRecord MakeMove(const char* word, int column, int row, int direction, int score = 10) {
    MoveRecord m;
    std::memset(static_cast<void*>(&m), 0, sizeof m);
    std::strcpy(m.m_szWord, word);
    m.m_nLength = static_cast<uint8_t>(std::strlen(word));
    m.m_nColumn = static_cast<uint8_t>(column);
    m.m_nRow = static_cast<uint8_t>(row);
    m.m_nDirection = static_cast<uint8_t>(direction);
    m.m_nScore = score;
    return m;
}

class MoveHistoryTest : public GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        services::g_Broadcasts.clear();
        services::g_Sounds.clear();
    }
};

TEST_F(MoveHistoryTest, SoundClassesAndTheirWaves) {
    struct Case {
        MoveRecord move;
        const char* wave;
    } cases[] = {
        // Row 1 from column 1 down to the centre diagonal: double words at (1,1) and (7,7) is
        // not reached; (1,1) and (4,4) lie on the diagonal, not on one line.
        {MakeMove("abcdefg", 1, 1, kAcross), "SgpScDb1.wav"},        // (1,1) double word, seven tiles
        {MakeMove("abcdefghijklmn", 0, 0, kAcross), "SgpScTr2.wav"}, // (0,0) and (7,0) triple
        {MakeMove("ab", 0, 0, kAcross), "SgpLtTr1.wav"},
        {MakeMove("abc", 1, 1, kDown), "SgpLtDb1.wav"},
        {MakeMove("ab", 5, 6, kAcross), nullptr},
        {MakeMove("abcdefg", 2, 6, kAcross), "SgpMoSc1.wav"},
    };
    for (const Case& c : cases) {
        uint8_t soundClass = 0xE0;
        ClassifyMoveSound(&c.move, &soundClass);
        EXPECT_EQ(soundClass & 0xE0, 0xE0) << "bits above 4 are kept";
        const char* wave = MoveSoundName(soundClass);
        EXPECT_EQ(std::string(wave ? wave : "none"), std::string(c.wave ? c.wave : "none"))
            << c.move.m_szWord;
    }
    // Two double words and all tiles: the second wave of the set.
    EXPECT_STREQ(MoveSoundName(2 | kSoundAllTiles), "SgpScDb2.wav");
    EXPECT_EQ(MoveSoundName(3), nullptr);
    EXPECT_STREQ(MoveSoundName(3 << 2), "SgpLtTr3.wav");
    // Squares already taken are not new tiles.
    game->m_Board[1 * 16 + 1] = 'a';
    uint8_t soundClass = 0;
    MoveRecord m = MakeMove("abcdefg", 1, 1, kAcross);
    ClassifyMoveSound(&m, &soundClass);
    EXPECT_EQ(soundClass, 0);
}

TEST_F(MoveHistoryTest, OpeningRecordAndPlayedMoves) {
    game->StartGame();
    ResetHistory(game);
    ASSERT_EQ(services::g_Broadcasts.size(), 1u);
    EXPECT_EQ(services::g_Broadcasts[0].wParam, 0u);
    EXPECT_EQ(services::g_Broadcasts[0].lParam, 0);
    ASSERT_EQ(RecordPlayedMove(game, nullptr, nullptr), 0);
    EXPECT_EQ(GetHistoryCount(game), 1);
    HistoryRecord* opening = GetHistoryRecordAt(game, 1);
    EXPECT_STREQ(opening->m_Move.m_szWord, "");
    EXPECT_STREQ(opening->m_Racks[0], game->m_pPlayers[1]->m_RackAtTurnStart);
    EXPECT_STREQ(opening->m_Racks[1], game->m_pPlayers[2]->m_RackAtTurnStart);
    EXPECT_EQ(opening->m_Scores[0], 0);
    game->m_pPlayers[1]->m_nTotal = 24;
    MoveRecord m = MakeMove("abcdefg", 1, 1, kAcross, 24);
    uint8_t soundClass = 0;
    ClassifyMoveSound(&m, &soundClass);
    ASSERT_EQ(RecordPlayedMove(game, &m, &soundClass), 0);
    ASSERT_EQ(services::g_Sounds.size(), 1u);
    EXPECT_EQ(services::g_Sounds[0], "SgpScDb1.wav");
    EXPECT_EQ(services::g_Broadcasts.back().wParam, 9u);
    EXPECT_EQ(services::g_Broadcasts.back().lParam, reinterpret_cast<LPARAM>(game));
    EXPECT_EQ(GetHistoryCount(game), 2);
    EXPECT_EQ(GetCurrentHistoryRecord(game)->m_Scores[0], 24);
}

TEST_F(MoveHistoryTest, MoveListTextsAreNumberedAndCached) {
    game->StartGame();
    game->m_nPlayerCount = 2;
    ResetHistory(game);
    ASSERT_EQ(RecordPlayedMove(game, nullptr, nullptr), 0);
    MoveRecord moves[3] = {MakeMove("cab", 7, 7, kAcross, 14), MakeMove("", 0, 0, kAcross, 0),
                           MakeMove("ape", 8, 7, kDown, 6)};
    for (MoveRecord& m : moves) ASSERT_EQ(RecordPlayedMove(game, &m, nullptr), 0);
    ASSERT_EQ(GetHistoryCount(game), 4);
    ASSERT_TRUE(SeekHistory(game, 2));
    char cab[kMoveListTextSize] = {}, ape[kMoveListTextSize] = {};
    FormatMoveText(&moves[0], cab, sizeof cab, game->m_nLanguage, game);
    FormatMoveText(&moves[2], ape, sizeof ape, game->m_nLanguage, game);
    ASSERT_NE(cab[0], 0);

    struct Case {
        int type, n;
        std::string text;
    } cases[] = {
        {kGameClassic, 1, "-------------------"},
        {kGameClassic, 2, std::string("1- ") + cab},
        {kGameClassic, 3, "2-   -  "},
        {kGameClassic, 4, std::string("1- ") + ape},
        {kGameDuplicate, 4, std::string("3- ") + ape},
    };
    for (const Case& c : cases) {
        game->m_nGameType = c.type;
        GetHistoryRecordAt(game, c.n)->m_szListText[0] = 0; // built anew for this game type
        ASSERT_TRUE(SeekHistory(game, 2));
        char out[kMoveListTextSize] = "unchanged";
        const char* text = GetMoveListText(game, c.n, out, sizeof out);
        ASSERT_NE(text, nullptr) << c.n;
        EXPECT_EQ(std::string(text), c.text) << c.n;
        EXPECT_EQ(std::string(out), c.text) << c.n;
        EXPECT_EQ(GetHistoryPosition(game), 2) << "the cursor goes back where it was";
    }
    // Once built, the text stays as it was.
    game->m_nGameType = kGameClassic;
    std::strcpy(GetHistoryRecordAt(game, 2)->m_Move.m_szWord, "zzz");
    EXPECT_EQ(std::string(GetMoveListText(game, 2, nullptr, 0)), std::string("1- ") + cab);
    char small[4];
    GetMoveListText(game, 2, small, sizeof small);
    EXPECT_STREQ(small, "1- ");
    EXPECT_EQ(GetMoveListText(game, 5, nullptr, 0), nullptr);
    EXPECT_EQ(GetMoveListText(game, 0, nullptr, 0), nullptr);
    EXPECT_EQ(GetMoveListText(nullptr, 1, nullptr, 0), nullptr);
    EXPECT_EQ(GetHistoryPosition(game), 2);
}

TEST_F(MoveHistoryTest, TournamentGamesOfTwoComputersRecordNothing) {
    game->m_nFlags = kGameFlagTournament;
    game->m_BuiltInPlayers[0].m_nKind = kPlayerComputer;
    game->m_BuiltInPlayers[1].m_nKind = kPlayerComputer;
    EXPECT_EQ(RecordPlayedMove(game, nullptr, nullptr), -1);
    EXPECT_EQ(GetHistoryCount(game), 0);
    EXPECT_EQ(RecordPlayedMove(nullptr, nullptr, nullptr), -1);
}

TEST_F(MoveHistoryTest, RecordsBelongToPlayersInTurn) {
    game->m_nPlayerCount = 3;
    game->m_nFirstPlayer = 2;
    EXPECT_EQ(HistoryRecordPlayer(game, 2), 2);
    EXPECT_EQ(HistoryRecordPlayer(game, 3), 3);
    EXPECT_EQ(HistoryRecordPlayer(game, 4), 1);
    EXPECT_EQ(HistoryRecordPlayer(game, 5), 2);
}

TEST_F(MoveHistoryTest, ReplayRebuildsBoardScoresAndRacks) {
    game->StartGame();
    ResetHistory(game);
    RecordPlayedMove(game, nullptr, nullptr);
    char rack1[kRackBufferSize];
    std::memcpy(rack1, game->m_pPlayers[1]->m_RackAtTurnStart, kRackBufferSize);
    MoveRecord first = MakeMove("cab", 7, 7, kAcross, 14);
    char taken[kMovePlacedSize + 1];
    game->ApplyMove(&first, taken);
    game->m_pPlayers[1]->m_nTotal = 14;
    RecordPlayedMove(game, &first, nullptr);
    MoveRecord second = MakeMove("ape", 8, 7, kDown, 6);
    game->ApplyMove(&second, taken);
    game->m_pPlayers[2]->m_nTotal = 6;
    RecordPlayedMove(game, &second, nullptr);
    uint8_t board[sizeof game->m_Board];
    std::memcpy(board, game->m_Board, sizeof board);

    GoToHistoryRecord(game, 2);
    ReplayToMove(game, GetCurrentHistoryRecord(game), false);
    EXPECT_EQ(game->CountBoardTiles(), 3);
    EXPECT_EQ(game->m_pPlayers[1]->m_nTotal, 14);
    EXPECT_EQ(game->m_pPlayers[2]->m_nTotal, 0);
    EXPECT_STREQ(game->m_pPlayers[1]->m_CurrentMove.m_szWord, "cab");
    EXPECT_EQ(game->m_nPlayerToMove, 2);

    GoToHistoryRecord(game, 1);
    ReplayToMove(game, GetCurrentHistoryRecord(game), true);
    EXPECT_EQ(game->CountBoardTiles(), 0) << "record 1 with force applies nothing";
    EXPECT_STREQ(game->m_pPlayers[1]->m_Rack, rack1);

    GoToLastHistoryRecord(game);
    ReplayToMove(game, GetCurrentHistoryRecord(game), false);
    EXPECT_EQ(std::memcmp(board, game->m_Board, sizeof board), 0);
    EXPECT_EQ(game->m_pPlayers[2]->m_nTotal, 6);

    EXPECT_TRUE(SeekHistory(game, 1));
    EXPECT_EQ(GetHistoryPosition(game), 1);
    EXPECT_EQ(StepHistoryBackOrFail(game), -1);
    EXPECT_EQ(StepHistoryForwardOrFail(game), 0);
    EXPECT_EQ(StepHistoryForwardOrFail(game), 0);
    EXPECT_EQ(StepHistoryForwardOrFail(game), -1);
    CollectBestMoves(game);
    EXPECT_STREQ(game->m_pPlayers[1]->m_BestMove.m_szWord, "cab");
    EXPECT_STREQ(game->m_pPlayers[2]->m_BestMove.m_szWord, "ape");
}

TEST_F(MoveHistoryTest, SnapshotAndRestoreTheMainLine) {
    ResetHistory(game);
    for (const char* w : {"", "one", "two"}) {
        MoveRecord m = MakeMove(w, 1, 1, kAcross);
        RecordPlayedMove(game, &m, nullptr);
    }
    size_t live = memLiveBlocks(PROGRAM_HEAP_TAG);
    int count = 0;
    HistoryRecord* snapshot = SnapshotMainLine(game, &count);
    ASSERT_EQ(count, 3);
    EXPECT_STREQ(snapshot[2].m_Move.m_szWord, "two");
    GoToHistoryRecord(game, 2);
    MoveRecord other = MakeMove("other", 1, 1, kAcross);
    RecordPlayedMove(game, &other, nullptr);
    GoToHistoryRecord(game, 2);
    RestoreMainLine(game, snapshot, count);
    EXPECT_STREQ(GetHistoryRecordAt(game, 3)->m_Move.m_szWord, "two");
    EXPECT_EQ(GetHistoryPosition(game), 2);
    FreeMainLineSnapshot(snapshot, count);
    EXPECT_GE(memLiveBlocks(PROGRAM_HEAP_TAG), live);
}

TEST_F(MoveHistoryTest, HistoryViewAndClockPauses) {
    ClockSetManual(TRUE);
    ClockSetTickCount(5000);
    StartPlaying(game);
    EnterHistoryView(game);
    EXPECT_EQ(game->m_nState, kGamePaused);
    EXPECT_EQ(game->m_nStateToRestore, kGamePlaying);
    EXPECT_EQ(game->m_nPausedTime, -5000);
    ClockAdvance(700);
    LeaveHistoryView(game);
    EXPECT_EQ(game->m_nState, kGamePlaying);
    EXPECT_EQ(game->m_nStateToRestore, -1);
    EXPECT_EQ(game->m_nPausedTime, 700);
    EXPECT_EQ(SuspendGameClock(), game);
    EXPECT_EQ(game->m_nState, kGameIdle);
    EXPECT_EQ(game->m_bClockStopped, 1);
    ClockAdvance(300);
    ResumeGameClock();
    EXPECT_EQ(game->m_nState, kGamePlaying);
    EXPECT_EQ(game->m_nPausedTime, 1000);
    EXPECT_EQ(GetGameState(nullptr), 3);
    game->m_nConsecutivePasses = 3;
    ResetPlayedTurnCounters(game);
    EXPECT_EQ(game->m_nConsecutivePasses, 0);
    ClockSetManual(FALSE);
}

} // namespace
