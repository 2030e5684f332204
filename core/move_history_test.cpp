// The move history: sound classes and their waves, records of played moves, stepping, replay,
// snapshots, the history view and the clock's pauses.
#include "core/move_history.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/computer_game_test_support.h"
#include "core/game_test_support.h"
#include "core/move_text.h"
#include "core/move_tree.h"
#include "core/room_grids.h"
#include "core/turn_classic.h"
#include "core/word_graph.h"
#include "platform/win32/clock.h"
#include "platform/win32/resource_format.h"
#include "platform/win32/user.h"
#include "play/in_game_tools.h"
#include "play/mentor.h"
#include "shell/mem_helpers.h"
#include "shell/pane_registry.h"
#include "shell/program_resources.h"
#include "shell/room_record.h"
#include "shell/window_helpers.h"
#include "testing/doubles_turns.h"
#include "testing/service_doubles.h"
#include "view/board_window.h"
#include "view/tile_grid.h"
#include "view/tile_grid_2d.h"

using game_test::GameFixture;
using game_test::MakeMove;

namespace {

// Base fixture for the history tests: each one starts from the game built by GameFixture, with the
// service doubles reset and the list of played waves empty, so counts of sounds and broadcasts
// cover the test's own calls alone.
class MoveHistoryTest : public GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        services::Reset();
        services::ClearSounds();
    }
};

// Each case goes through both halves of the sound path: ClassifyMoveSound packs the squares under
// new tiles into bits, and MoveSoundName turns the bits into a wave. The first case has one double
// word and seven tiles, so its low bits are 1 | 0x10 = 0x11; the two-letter word at (0,0) has one
// triple word, 1 << 2 = 4.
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
        // Starts with only bits 5 to 7 set, so the low five bits come from the classification
        // alone. The name is then looked up with those high bits still on (0xE0 | 0x11 = 0xF1 in
        // the first case), which shows that MoveSoundName ignores them.
        uint8_t soundClass = 0xE0;
        ClassifyMoveSound(&c.move, &soundClass);
        EXPECT_EQ(soundClass & 0xE0, 0xE0) << "bits above 4 are kept";
        const char* wave = MoveSoundName(soundClass);
        EXPECT_EQ(std::string(wave ? wave : "none"), std::string(c.wave ? c.wave : "none"))
            << c.move.m_szWord;
    }
    // Two double words and all tiles: the second wave of the set.
    EXPECT_STREQ(MoveSoundName(2 | kSoundAllTiles), "SgpScDb2.wav");
    // Three double words without the all-tiles bit have no wave, while three triple words have
    // one: the two counters do not share the same range of names.
    EXPECT_EQ(MoveSoundName(3), nullptr);
    EXPECT_STREQ(MoveSoundName(3 << 2), "SgpLtTr3.wav");
    // Squares already taken are not new tiles.
    game->m_Board[1 * 16 + 1] = 'a';
    // With (1,1) occupied, six of the seven letters are new and the double word is no longer under
    // a new tile, so the class falls from 0x11 to 0. The board is indexed as row * 16 + column.
    uint8_t soundClass = 0;
    MoveRecord m = MakeMove("abcdefg", 1, 1, kAcross);
    ClassifyMoveSound(&m, &soundClass);
    EXPECT_EQ(soundClass, 0);
}

// Follows the messages and contents of the first two records: a reset broadcasts "rebuilt" without
// a game, a null move stores the opening record, and a real move adds record 2, plays its wave and
// broadcasts "one more" with the game as lParam.
TEST_F(MoveHistoryTest, OpeningRecordAndPlayedMoves) {
    game->StartGame();
    ResetHistory(game);
    ASSERT_EQ(services::g_Broadcasts.size(), 1u);
    EXPECT_EQ(services::g_Broadcasts[0].wParam, 0u);
    EXPECT_EQ(services::g_Broadcasts[0].lParam, 0);
    // A null move is the way to store the opening record: it gets an empty word and the racks at
    // the start of the turn. No sound class is passed, so the single wave expected below belongs
    // to the move after it.
    ASSERT_EQ(RecordPlayedMove(game, nullptr, nullptr), 0);
    EXPECT_EQ(GetHistoryCount(game), 1);
    HistoryRecord* opening = GetHistoryRecordAt(game, 1);
    EXPECT_STREQ(opening->m_Move.m_szWord, "");
    // Record slots count from 0 and players from 1, so slot 0 belongs to player 1. Mixing the two
    // up shifts every score and rack by one player.
    EXPECT_STREQ(opening->m_Racks[0], game->m_pPlayers[1]->m_RackAtTurnStart);
    EXPECT_STREQ(opening->m_Racks[1], game->m_pPlayers[2]->m_RackAtTurnStart);
    EXPECT_EQ(opening->m_Scores[0], 0);
    // The mover's total is raised before the move is recorded, and record 2 is then expected to
    // carry 24 in slot 0.
    game->m_pPlayers[1]->m_nTotal = 24;
    MoveRecord m = MakeMove("abcdefg", 1, 1, kAcross, 24);
    uint8_t soundClass = 0;
    // The class is taken while the word is not yet on the board; once its tiles were written they
    // would count as squares already taken and the class would be 0.
    ClassifyMoveSound(&m, &soundClass);
    ASSERT_EQ(RecordPlayedMove(game, &m, &soundClass), 0);
    ASSERT_EQ(services::PlayedSounds().size(), 1u);
    EXPECT_EQ(services::PlayedSounds()[0], "SgpScDb1.wav");
    EXPECT_EQ(services::g_Broadcasts.back().wParam, 9u);
    EXPECT_EQ(services::g_Broadcasts.back().lParam, reinterpret_cast<LPARAM>(game));
    EXPECT_EQ(GetHistoryCount(game), 2);
    EXPECT_EQ(GetCurrentHistoryRecord(game)->m_Scores[0], 24);
}

// Checks the numbering, the cache and the copy of the move-list line. With two players the classic
// numbers of records 2, 3 and 4 are 1, 2 and 1, starting over after each pair, while Duplicate
// counts straight on and gives record 4 the number 3.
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
    // The expected move texts come from the same formatter and language as the list, so the test
    // checks the numbering and caching without fixing the notation itself.
    FormatMoveText(&moves[0], cab, sizeof cab, game->m_nLanguage, game);
    FormatMoveText(&moves[2], ape, sizeof ape, game->m_nLanguage, game);
    // Guards the comparisons below: if the formatter gave an empty text, a line holding nothing
    // but its number would pass.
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
        // An empty first character marks the cached line as not built. Without this, record 4
        // would keep its classic "1- " when the Duplicate case asks for "3- ".
        GetHistoryRecordAt(game, c.n)->m_szListText[0] = 0; // built anew for this game type
        ASSERT_TRUE(SeekHistory(game, 2));
        // Filled beforehand, so a call that returns the right text but forgets the copy into out
        // fails.
        char out[kMoveListTextSize] = "unchanged";
        const char* text = GetMoveListText(game, c.n, out, sizeof out);
        ASSERT_NE(text, nullptr) << c.n;
        EXPECT_EQ(std::string(text), c.text) << c.n;
        EXPECT_EQ(std::string(out), c.text) << c.n;
        EXPECT_EQ(GetHistoryPosition(game), 2) << "the cursor goes back where it was";
    }
    // Once built, the text stays as it was.
    game->m_nGameType = kGameClassic;
    // The word is changed behind the cache's back: the line must still show the old one. Code that
    // edits a record in place has to empty m_szListText itself to get a fresh line.
    std::strcpy(GetHistoryRecordAt(game, 2)->m_Move.m_szWord, "zzz");
    EXPECT_EQ(std::string(GetMoveListText(game, 2, nullptr, 0)), std::string("1- ") + cab);
    // Four bytes hold three characters and the terminator, so the copy is cut to "1- " and stays a
    // valid string.
    char small[4];
    GetMoveListText(game, 2, small, sizeof small);
    EXPECT_STREQ(small, "1- ");
    // The line has four records, numbered from 1: both 5 and 0 fall outside and give null, as does
    // a null game, and the cursor stays on record 2 through all three.
    EXPECT_EQ(GetMoveListText(game, 5, nullptr, 0), nullptr);
    EXPECT_EQ(GetMoveListText(game, 0, nullptr, 0), nullptr);
    EXPECT_EQ(GetMoveListText(nullptr, 1, nullptr, 0), nullptr);
    EXPECT_EQ(GetHistoryPosition(game), 2);
}

// Nothing is recorded when three things meet: the tournament flag, two computer players and the
// championship room. Changing only the room brings recording back. The refusal is -1 with the
// count left at 0, the same result as for a null game.
TEST_F(MoveHistoryTest, TournamentGamesOfTwoComputersRecordNothing) {
    game->m_nFlags = kGameFlagTournament;
    game->m_BuiltInPlayers[0].m_nKind = kPlayerComputer;
    game->m_BuiltInPlayers[1].m_nKind = kPlayerComputer;
    services::SetCurrentRoom(kRoomChampionship);
    EXPECT_EQ(RecordPlayedMove(game, nullptr, nullptr), -1);
    EXPECT_EQ(GetHistoryCount(game), 0);
    EXPECT_EQ(RecordPlayedMove(nullptr, nullptr, nullptr), -1);
    // Outside the championship room the same game keeps its history.
    services::SetCurrentRoom(kRoomPlay);
    EXPECT_EQ(RecordPlayedMove(game, nullptr, nullptr), 0);
    EXPECT_EQ(GetHistoryCount(game), 1);
    // The current room lives in the service doubles and not in the game, so the test puts it back
    // itself.
    services::SetCurrentRoom(kNoRoom);
}

// Record 1 is the opening, so record 2 belongs to the first player and the owners go round from
// there. With three players and player 2 first, record 4 is two turns later: (2 - 1 + 2) % 3 + 1 =
// 1.
TEST_F(MoveHistoryTest, RecordsBelongToPlayersInTurn) {
    game->m_nPlayerCount = 3;
    game->m_nFirstPlayer = 2;
    EXPECT_EQ(HistoryRecordPlayer(game, 2), 2);
    EXPECT_EQ(HistoryRecordPlayer(game, 3), 3);
    EXPECT_EQ(HistoryRecordPlayer(game, 4), 1);
    EXPECT_EQ(HistoryRecordPlayer(game, 5), 2);
}

// Plays two crossing words, then replays to the middle, the start and the end. "cab" covers
// columns 7 to 9 of row 7 and "ape" goes down from its a at column 8, so the full board holds five
// tiles and the position at record 2 holds three.
TEST_F(MoveHistoryTest, ReplayRebuildsBoardScoresAndRacks) {
    game->StartGame();
    ResetHistory(game);
    RecordPlayedMove(game, nullptr, nullptr);
    char rack1[kRackBufferSize];
    // Copied now because m_RackAtTurnStart is the player's live buffer; the copy is what the
    // opening record must give back after the replay to record 1.
    std::memcpy(rack1, game->m_pPlayers[1]->m_RackAtTurnStart, kRackBufferSize);
    MoveRecord first = MakeMove("cab", 7, 7, kAcross, 14);
    char taken[kMovePlacedSize + 1];
    // As in play, the word goes on the board and the total is raised before the record is stored.
    game->ApplyMove(&first, taken);
    game->m_pPlayers[1]->m_nTotal = 14;
    RecordPlayedMove(game, &first, nullptr);
    MoveRecord second = MakeMove("ape", 8, 7, kDown, 6);
    game->ApplyMove(&second, taken);
    game->m_pPlayers[2]->m_nTotal = 6;
    RecordPlayedMove(game, &second, nullptr);
    uint8_t board[sizeof game->m_Board];
    // The board as really played is the reference: the replay to the last record must rebuild it
    // byte for byte from the records alone.
    std::memcpy(board, game->m_Board, sizeof board);

    GoToHistoryRecord(game, 2);
    // Record 2 is the first player's move, so the second player's total goes back to 0 and the
    // turn passes to player 2, although both had already scored in the live game.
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
    // A failed step gives -1 and leaves the cursor in place: from record 1 of three, two steps
    // forward succeed and the third fails.
    EXPECT_EQ(StepHistoryBackOrFail(game), -1);
    EXPECT_EQ(StepHistoryForwardOrFail(game), 0);
    EXPECT_EQ(StepHistoryForwardOrFail(game), 0);
    EXPECT_EQ(StepHistoryForwardOrFail(game), -1);
    // The best moves are gathered by the owner of each record: record 2 goes to player 1 and
    // record 3 to player 2. The opening record adds nothing.
    CollectBestMoves(game);
    EXPECT_STREQ(game->m_pPlayers[1]->m_BestMove.m_szWord, "cab");
    EXPECT_STREQ(game->m_pPlayers[2]->m_BestMove.m_szWord, "ape");
}

// A snapshot outlives changes to the line it was taken from: record 3 is replaced by another move,
// and restoring brings "two" back while the cursor stays on record 2.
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
    // The snapshot is a plain array counted from 0, so element 2 is record 3 of the history.
    EXPECT_STREQ(snapshot[2].m_Move.m_szWord, "two");
    GoToHistoryRecord(game, 2);
    MoveRecord other = MakeMove("other", 1, 1, kAcross);
    RecordPlayedMove(game, &other, nullptr);
    GoToHistoryRecord(game, 2);
    RestoreMainLine(game, snapshot, count);
    EXPECT_STREQ(GetHistoryRecordAt(game, 3)->m_Move.m_szWord, "two");
    EXPECT_EQ(GetHistoryPosition(game), 2);
    // RestoreMainLine leaves the snapshot with the caller, who frees it with the same count. The
    // block count must not drop below the one taken before the snapshot, or freeing it would have
    // released blocks the tree still holds.
    FreeMainLineSnapshot(snapshot, count);
    EXPECT_GE(memLiveBlocks(PROGRAM_HEAP_TAG), live);
}

// Paused time is kept as a running sum: a pause subtracts the tick count at its start and adds the
// one at its end. Here 0 - 5000 = -5000, then + 5700 = 700; the second pause gives 700 - 5700 +
// 6000 = 1000. During a pause the field is therefore no usable duration.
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
    // -1 means no state waits to be restored; while the view is open the field holds the state to
    // go back to.
    EXPECT_EQ(game->m_nStateToRestore, -1);
    EXPECT_EQ(game->m_nPausedTime, 700);
    // SuspendGameClock takes no argument: it works on the current game and returns it. It leaves
    // the game idle with m_bClockStopped set, where the history view leaves it paused.
    EXPECT_EQ(SuspendGameClock(), game);
    EXPECT_EQ(game->m_nState, kGameIdle);
    EXPECT_EQ(game->m_bClockStopped, 1);
    ClockAdvance(300);
    ResumeGameClock();
    EXPECT_EQ(game->m_nState, kGamePlaying);
    EXPECT_EQ(game->m_nPausedTime, 1000);
    // A null game has a state of its own, 3, so callers may ask without checking first.
    EXPECT_EQ(GetGameState(nullptr), 3);
    game->m_nConsecutivePasses = 3;
    ResetPlayedTurnCounters(game);
    EXPECT_EQ(game->m_nConsecutivePasses, 0);
    // The manual clock is shared by the whole process, so it is switched off again for the tests
    // that follow.
    ClockSetManual(FALSE);
}

} // namespace

// ---- Playing on from a past position

namespace {

// Fixture for playing on from the past: a play room with grids, a finished game to look back on,
// and checks that count tiles. Its tests put a command in the pending slot and call
// ResumeFromPastPosition, which stands for one frame of the program.
class PlayOnTest : public GameFixture {
protected:
    void SetUp() override {
        game_test::UseBuildDictionaries();
        GameFixture::SetUp();
        services::Reset();
        services::MakeRoomGrids(15, 7);
        services::SetCurrentRoom(kRoomPlay);
        // The pending command and the exchange marker are globals, not part of the game, so a
        // value left by an earlier test would act as a click in this one.
        SetPendingCommand(nullptr);
        g_bExchangeMarker = false;
    }
    void TearDown() override {
        // Done first, while the game still exists, because dropping a replay gives the kept bag
        // back to that game.
        DiscardReplay(game);
        SetPendingCommand(nullptr);
        services::SetCurrentRoom(kNoRoom);
        services::FreeRoomGrids();
        services::Reset();
        GameFixture::TearDown();
    }
    // A whole game of a human (player 1) and a computer, every move its own engine's best,
    // played by the program's turn step outside the rooms (the play room would offer the next
    // game at the end); the tests then view it in the play room.
    void PlayWholeGame() {
        game->m_pPlayers[2]->m_nKind = kPlayerComputer;
        services::SetCurrentRoom(kNoRoom);
        SetCurrentRoomIndex(kNoRoom);
        computer_game::Begin(game);
        computer_game::Play(game, 200);
        services::SetCurrentRoom(kRoomPlay);
        // A fatal assertion only leaves this helper, so callers wrap it in ASSERT_NO_FATAL_FAILURE
        // to stop as well. More than eight records guarantee that positions 3 to 5 have moves
        // after them to cut.
        ASSERT_FALSE(HasFailure());
        ASSERT_EQ(game->m_nState, kGameIdle);
        ASSERT_GT(GetHistoryCount(game), 8);
    }
    // Views record n (made by the computer, so the human is to move there).
    void View(int n) {
        // With two players and player 1 first, the computer owns the odd records from 3 on, so n
        // must be one of those. A record before the last leaves the game paused, the state from
        // which play can resume.
        ASSERT_EQ(HistoryRecordPlayer(game, n), 2);
        ReplayToMove(game, GoToHistoryRecord(game, n), false);
        ASSERT_EQ(game->m_nState, kGamePaused);
        ASSERT_EQ(game->m_nPlayerToMove, 1);
    }
    // No tile may be lost or doubled by cutting the history: bag, board and racks together must
    // match the letter set of the rules, letter by letter.
    void ExpectTilesConserved(const char* when) {
        int32_t counts[kLetterCodes];
        CountAll(counts);
        EXPECT_EQ(std::memcmp(counts, g_GameRules.m_TileCounts, sizeof counts), 0) << when;
    }
    // The bag and the board with the racks held at the viewed position n (those of record n + 1)
    // hold the whole letter set.
    void ExpectBagRebuiltFor(int n) {
        int32_t counts[kLetterCodes];
        CountBagAndBoard(counts);
        HistoryRecord* next = GetHistoryRecordAt(game, n + 1);
        ASSERT_NE(next, nullptr);
        // Racks are added by letter code, the low five bits, so 'a' and 'A' both count as 1; '_'
        // marks an empty place and is skipped.
        for (int p = 0; p < 2; ++p)
            for (int k = 0; k < 7 && next->m_Racks[p][k]; ++k)
                if (next->m_Racks[p][k] != '_') ++counts[next->m_Racks[p][k] & 0x1F];
        EXPECT_EQ(std::memcmp(counts, g_GameRules.m_TileCounts, sizeof counts), 0);
        // The bag keeps a total beside its counts per letter, and a rebuild has to set both to
        // agree.
        int total = 0;
        for (int c = 0; c < kLetterCodes; ++c) total += game->m_Bag.m_Counts[c];
        EXPECT_EQ(game->m_Bag.m_nTilesLeft, total);
    }
    // Records are compared in their written form and copied out, so they can still be checked
    // after the tree has been cut. The buffers start zeroed, which keeps the comparison steady.
    std::vector<std::vector<uint8_t>> Records(int upTo) {
        std::vector<std::vector<uint8_t>> records;
        for (int n = 1; n <= upTo; ++n) {
            std::vector<uint8_t> bytes(kHistoryRecordSize);
            WriteHistoryRecord(*GetHistoryRecordAt(game, n), bytes.data());
            records.push_back(bytes);
        }
        return records;
    }
    // Searches every text shown since the list was last cleared, so a test that expects the same
    // question twice clears g_Shown in between.
    bool Shown(const char* text) const {
        for (const std::string& s : services::g_Shown)
            if (s == text) return true;
        return false;
    }
};

// Playing on takes two stages. ResumeFromPastPosition asks, rebuilds the bag and sets the replay
// flag; StepClassicGame then records the pass, cuts the line after record 5 and clears the replay
// state.
TEST_F(PlayOnTest, NoKeepsTheHistoryAndYesPassesFromTheViewedPosition) {
    ASSERT_NO_FATAL_FAILURE(PlayWholeGame());
    int total = GetHistoryCount(game);
    View(5);
    TileBag bag = game->m_Bag;
    services::g_Answers = {IDNO};
    SetPendingCommand(PassCommand);
    ResumeFromPastPosition();
    EXPECT_TRUE(Shown(CLoadedText(kTextCancelFollowingMoves).Get()));
    EXPECT_EQ(GetHistoryCount(game), total);
    EXPECT_EQ(std::memcmp(&bag, &game->m_Bag, sizeof bag), 0) << "No leaves the bag as it was";
    EXPECT_EQ(game->m_nState, kGamePaused);
    EXPECT_EQ(PeekPendingCommand(), nullptr);

    std::vector<std::vector<uint8_t>> kept = Records(5);
    int32_t scores[2] = {GetHistoryRecordAt(game, 5)->m_Scores[0], GetHistoryRecordAt(game, 5)->m_Scores[1]};
    services::g_Shown.clear();
    services::g_Answers = {IDYES, IDYES}; // cut the history, then pass
    SetPendingCommand(PassCommand);
    ResumeFromPastPosition();
    EXPECT_TRUE(Shown(CLoadedText(kTextCancelFollowingMoves).Get()));
    EXPECT_EQ(game->m_nState, kGamePlaying);
    EXPECT_EQ(game->m_nHistoryReplay, kReplayFromPastPosition);
    EXPECT_TRUE(HasKeptBag());
    // This reads record 6 of the old line, so it also shows that the later moves are still there
    // at this point: the cut comes only when the turn step records the pass.
    ExpectBagRebuiltFor(5);
    ASSERT_NE(PeekPendingCommand(), nullptr) << "the pass is recorded by the turn step";

    StepClassicGame(game);
    EXPECT_EQ(game->m_nHistoryReplay, 0);
    EXPECT_FALSE(HasKeptBag());
    EXPECT_EQ(GetReplayTree(), nullptr);
    ASSERT_EQ(GetHistoryCount(game), 6) << "the history ends at the viewed record and the pass";
    EXPECT_EQ(Records(5), kept);
    HistoryRecord* pass = GetHistoryRecordAt(game, 6);
    EXPECT_STREQ(pass->m_Move.m_szWord, "");
    // A pass adds nothing, so the new record repeats the scores of the viewed one, and the
    // players' totals fall back from the end of the game to those values.
    EXPECT_EQ(pass->m_Scores[0], scores[0]);
    EXPECT_EQ(pass->m_Scores[1], scores[1]);
    EXPECT_EQ(game->m_pPlayers[1]->m_nTotal, scores[0]);
    EXPECT_EQ(game->m_pPlayers[2]->m_nTotal, scores[1]);
    EXPECT_EQ(game->m_nPlayerToMove, 2) << "the computer plays on";
    ExpectTilesConserved("after the pass");
}

TEST_F(PlayOnTest, AWordPlayedFromThePastCutsTheHistoryThere) {
    ASSERT_NO_FATAL_FAILURE(PlayWholeGame());
    View(3);
    CPlayer* human = game->m_pPlayers[1];
    int32_t before = GetHistoryRecordAt(game, 3)->m_Scores[0];
    int32_t other = GetHistoryRecordAt(game, 3)->m_Scores[1];
    // A word the engine generates for the viewed board and rack, laid on the board grid.
    MoveRecord* best = human->FindBestMove(game->m_Board, nullptr);
    ASSERT_NE(best, nullptr);
    // Kept by value, so the expectations do not depend on the engine's own record after the turn
    // step has run.
    MoveRecord move = *best;
    // Zeroed, and filled with at most kMoveWordSize - 1 characters, so it ends in a terminator
    // whatever the length of the word.
    char word[kMoveWordSize] = {};
    std::memcpy(word, move.m_szWord, strnlen(move.m_szWord, kMoveWordSize - 1));
    services::LayOnGrid(GetRoomContext(kRoomPlay)->boardGrid, move.m_nColumn, move.m_nRow, move.m_nDirection,
                        word);
    // One answer is enough here: a word is asked about only for the cut, while a pass is asked
    // about a second time.
    services::g_Answers = {IDYES};
    SetPendingCommand(PlayCommand);
    ResumeFromPastPosition();
    ASSERT_EQ(game->m_nState, kGamePlaying);
    ExpectBagRebuiltFor(3);
    StepClassicGame(game);
    ASSERT_EQ(GetHistoryCount(game), 4);
    HistoryRecord* played = GetHistoryRecordAt(game, 4);
    EXPECT_STREQ(played->m_Move.m_szWord, word);
    EXPECT_EQ(played->m_Move.m_nScore, move.m_nScore);
    // The score builds on record 3, not on the total at the end of the finished game.
    EXPECT_EQ(played->m_Scores[0], before + move.m_nScore) << "the score from the viewed record";
    EXPECT_EQ(played->m_Scores[1], other);
    EXPECT_EQ(human->m_nTotal, before + move.m_nScore);
    ExpectTilesConserved("after the word and the refill");
    EXPECT_EQ(human->m_nTiles, 7);
}

// Both refusals come before the question about cutting and leave the history alone: one when the
// computer is to move at the viewed position, the other when the human's time is over.
TEST_F(PlayOnTest, OnlyHumansReplayAndATimeOverRefuses) {
    ASSERT_NO_FATAL_FAILURE(PlayWholeGame());
    // Record 4 was made by the human: the computer is to move there.
    ReplayToMove(game, GoToHistoryRecord(game, 4), false);
    EXPECT_FALSE(IsViewedPlayerHuman());
    int total = GetHistoryCount(game);
    SetPendingCommand(PassCommand);
    ResumeFromPastPosition();
    EXPECT_TRUE(Shown(CLoadedText(kTextOnlyHumanMovesReplayed).Get()));
    EXPECT_EQ(GetHistoryCount(game), total);
    EXPECT_EQ(PeekPendingCommand(), nullptr);

    View(5);
    EXPECT_TRUE(IsViewedPlayerHuman());
    game->m_pPlayers[1]->m_bTimeOver = 1;
    services::g_Shown.clear();
    SetPendingCommand(PassCommand);
    ResumeFromPastPosition();
    EXPECT_TRUE(Shown(CLoadedText(kTextTimeOver).Get()));
    EXPECT_FALSE(Shown(CLoadedText(kTextCancelFollowingMoves).Get()));
    EXPECT_EQ(game->m_nState, kGamePaused);

    // Stepping to the last record leaves the view; Duplicate viewers are always human.
    ReplayToMove(game, GoToLastHistoryRecord(game), false);
    EXPECT_EQ(game->m_nState, kGameIdle);
    game->m_nGameType = kGameDuplicate;
    EXPECT_TRUE(IsViewedPlayerHuman());
    game->m_nGameType = kGameSolvePosition;
    EXPECT_FALSE(IsViewedPlayerHuman());
    game->m_nGameType = kGameClassic;
    // Clears two copies of the position, the game's board and the play room's grid; leaving either
    // one filled would let them disagree.
    ClearBoardAndGrid();
    EXPECT_EQ(game->CountBoardTiles(), 0);
    EXPECT_EQ(GetRoomContext(kRoomPlay)->boardGrid->CountTiles(), 0);
}

// The user agrees to the cut but the word is refused, so everything prepared must be undone:
// replay flag, replay tree, kept bag and pending command. The view stays paused with its full
// history.
TEST_F(PlayOnTest, ARefusedWordDropsTheReplay) {
    ASSERT_NO_FATAL_FAILURE(PlayWholeGame());
    View(5);
    int total = GetHistoryCount(game);
    TileBag bag = game->m_Bag;
    game->m_bLoseTurn = 1;
    // Two tiles in a line away from every tile: read as a word, refused by the engine, and with
    // Lose Turn on the turn would be lost.
    RoomContext* room = GetRoomContext(kRoomPlay);
    CPlayer* human = game->m_pPlayers[1];
    char two[3] = {human->m_Rack[0], human->m_Rack[1], 0};
    // True when the area round two tiles at columns 0 and 1 of row r is empty: column 2 and the
    // rows above and below are checked too, and rows off the board are skipped. For row 0 that
    // leaves rows 0 and 1.
    auto clear = [&](int r) {
        for (int dr = -1; dr <= 1; ++dr)
            for (int c = 0; c <= 2; ++c)
                if (r + dr >= 0 && r + dr < 15 && game->m_Board[(r + dr) * 16 + c]) return false;
        return true;
    };
    int row = 0;
    while (row < 15 && !clear(row)) ++row;
    ASSERT_LT(row, 15);
    services::LayOnGrid(room->boardGrid, 0, row, kAcross, two);
    services::g_Answers = {IDYES};
    SetPendingCommand(PlayCommand);
    ResumeFromPastPosition();
    EXPECT_EQ(game->m_nState, kGamePaused);
    EXPECT_EQ(game->m_nHistoryReplay, 0);
    EXPECT_FALSE(HasKeptBag());
    EXPECT_EQ(GetReplayTree(), nullptr);
    EXPECT_EQ(std::memcmp(&bag, &game->m_Bag, sizeof bag), 0);
    EXPECT_EQ(GetHistoryCount(game), total);
    // Lose Turn would normally turn a refusal into a lost turn; a result left here would be picked
    // up by the next turn step and recorded.
    EXPECT_EQ(human->m_nMoveResult, kMoveResultNone) << "no lost turn waits for the turn step";
    EXPECT_EQ(PeekPendingCommand(), nullptr);
}

// Runs the stages by hand, since no Play command is pending: copy the line, rebuild the bag, set
// the flag, then record. It checks that each player's own score is added to the viewed record and
// that the best player's rack is shared.
TEST_F(PlayOnTest, ADuplicateRoundFromThePastGivesEveryoneTheNextRack) {
    game->m_nGameType = kGameDuplicate;
    for (int i = 1; i <= 2; ++i) game->m_pPlayers[i]->m_nKind = kPlayerComputer;
    game->StartGame();
    ResetHistory(game);
    RecordPlayedMove(game, nullptr, nullptr);
    CPlayer* first = game->m_pPlayers[1];
    // Three rounds of player 1's best move; the next rack is drawn and given to everyone
    // before the round is recorded, as the Duplicate step does.
    for (int round = 0; round < 3; ++round) {
        char text[kComputerMoveTextSize];
        ASSERT_EQ(first->PlayTopMove(text), kMoveResultWord);
        for (int i = 1; i <= 2; ++i) game->m_pPlayers[i]->m_nTotal += first->m_nMoveScore;
        // Copied before the draw, because the round is recorded only after the next rack has been
        // handed out.
        MoveRecord move = first->m_CurrentMove;
        ASSERT_NE(first->DrawPlayableRack(), nullptr);
        for (int i = 1; i <= 2; ++i) {
            std::memcpy(game->m_pPlayers[i]->m_Rack, first->m_Rack, kRackBufferSize);
            std::memcpy(game->m_pPlayers[i]->m_RackAtTurnStart, first->m_Rack, kRackBufferSize);
        }
        RecordPlayedMove(game, &move, nullptr);
    }
    ASSERT_EQ(GetHistoryCount(game), 4);
    ReplayToMove(game, GoToHistoryRecord(game, 2), false);
    ASSERT_EQ(game->m_nState, kGamePaused);
    ASSERT_NE(CopyMainLineToReplayTree(game), nullptr);
    ASSERT_TRUE(RebuildBagForViewedPosition(game));
    // Bag, board and the one rack of the round hold the letter set.
    int32_t counts[kLetterCodes];
    CountBagAndBoard(counts);
    // The rack is read from record 2 itself, not from record 3 as in a classic game: each
    // Duplicate record already holds the rack drawn for the round after it. It is counted once
    // because everyone shares it.
    const char* rack = GetHistoryRecordAt(game, 2)->m_Racks[0];
    for (int k = 0; k < 7 && rack[k]; ++k)
        if (rack[k] != '_') ++counts[rack[k] & 0x1F];
    EXPECT_EQ(std::memcmp(counts, g_GameRules.m_TileCounts, sizeof counts), 0);

    int32_t before[2] = {GetHistoryRecordAt(game, 2)->m_Scores[0], GetHistoryRecordAt(game, 2)->m_Scores[1]};
    // This flag makes RecordPlayedMove cut the line at the viewed record instead of adding to the
    // end: two records stay and the new one becomes the third.
    game->m_nHistoryReplay = kReplayFromPastPosition;
    // Different scores tell the players apart: player 2 leads with 20, so its rack "abcdefg" must
    // reach everyone, while the totals grow by 10 and 20 separately.
    game->m_pPlayers[1]->m_nMoveScore = 10;
    game->m_pPlayers[2]->m_nMoveScore = 20;
    std::strcpy(game->m_pPlayers[2]->m_Rack, "abcdefg");
    MoveRecord played = {};
    std::strcpy(played.m_szWord, "ab");
    played.m_nLength = 2;
    played.m_nScore = 20;
    services::g_Broadcasts.clear();
    ASSERT_EQ(RecordPlayedMove(game, &played, nullptr), 0);
    ASSERT_EQ(GetHistoryCount(game), 3) << "the rounds after the viewed one are gone";
    HistoryRecord* last = GetHistoryRecordAt(game, 3);
    EXPECT_EQ(last->m_Scores[0], before[0] + 10);
    EXPECT_EQ(last->m_Scores[1], before[1] + 20);
    EXPECT_EQ(game->m_pPlayers[1]->m_nTotal, before[0] + 10);
    EXPECT_EQ(game->m_pPlayers[2]->m_nTotal, before[1] + 20);
    EXPECT_EQ(std::string(game->m_pPlayers[1]->m_Rack), "abcdefg")
        << "the best player's rack goes to player 1";
    for (int i = 1; i <= 2; ++i) {
        EXPECT_STREQ(game->m_pPlayers[i]->m_Rack, game->m_pPlayers[1]->m_Rack);
        EXPECT_STREQ(game->m_pPlayers[i]->m_RackAtTurnStart, game->m_pPlayers[1]->m_Rack);
        EXPECT_STREQ(last->m_Racks[i - 1], game->m_pPlayers[1]->m_Rack);
    }
    EXPECT_EQ(game->m_nHistoryReplay, 0);
    EXPECT_FALSE(HasKeptBag());
    // Order matters: the panes are first told that the line was rebuilt, then that one record was
    // added to it.
    ASSERT_EQ(services::g_Broadcasts.size(), 2u);
    EXPECT_EQ(services::g_Broadcasts[0].wParam, static_cast<WPARAM>(kGameChangedRebuilt));
    EXPECT_EQ(services::g_Broadcasts[1].wParam, static_cast<WPARAM>(kGameChangedRecordAdded));
}

// An exchange spans several frames. The first opens the dialog and keeps the bag, the following
// ones wait, and the frame after it closes either drops the replay or plays on, depending on the
// exchange marker.
TEST_F(PlayOnTest, AnExchangeChosenLaterCutsTheHistoryOrIsDropped) {
    ASSERT_NO_FATAL_FAILURE(PlayWholeGame());
    ASSERT_TRUE(services::RegisterStandInDialog(83, "Lettres"));
    int total = GetHistoryCount(game);
    View(5);
    TileBag bag = game->m_Bag;
    // Cancelled: the dialog closes without an exchange and nothing changes.
    services::g_Answers = {IDYES};
    SetPendingCommand(ExchangeCommand);
    ResumeFromPastPosition();
    ASSERT_TRUE(g_BoardInput.exchangeDialogOpen);
    EXPECT_EQ(game->m_nState, kGamePaused);
    EXPECT_TRUE(HasKeptBag());
    ResumeFromPastPosition();
    EXPECT_EQ(game->m_nState, kGamePaused) << "waits while the exchange is chosen";
    // Closes the dialog by hand, handle and flag included; while exchangeDialogOpen is true the
    // replay keeps waiting.
    DestroyWindow(g_BoardInput.exchangeDialog);
    g_BoardInput.exchangeDialog = nullptr;
    g_BoardInput.exchangeDialogOpen = false;
    ResumeFromPastPosition();
    EXPECT_EQ(game->m_nState, kGamePaused);
    EXPECT_FALSE(HasKeptBag());
    EXPECT_EQ(GetReplayTree(), nullptr);
    EXPECT_EQ(std::memcmp(&bag, &game->m_Bag, sizeof bag), 0) << "the bag given back";
    EXPECT_EQ(GetHistoryCount(game), total);

    // Made: the exchange marker set by the dialog becomes a pass that cuts the history.
    services::g_Answers = {IDYES};
    SetPendingCommand(ExchangeCommand);
    ResumeFromPastPosition();
    ASSERT_TRUE(g_BoardInput.exchangeDialogOpen);
    CPlayer* human = game->m_pPlayers[1];
    char letters[3] = {human->m_Rack[0], human->m_Rack[1], 0};
    // Taken before ExchangeTiles changes the rack, since the record must show the rack the
    // exchange started from.
    std::string before = human->m_Rack;
    ASSERT_TRUE(human->ExchangeTiles(letters));
    // Set as the dialog would on success; without it the closed dialog counts as cancelled, as in
    // the first half of the test.
    g_bExchangeMarker = true;
    DestroyWindow(g_BoardInput.exchangeDialog);
    g_BoardInput.exchangeDialog = nullptr;
    g_BoardInput.exchangeDialogOpen = false;
    ResumeFromPastPosition();
    ASSERT_EQ(game->m_nState, kGamePlaying);
    EXPECT_EQ(game->m_nHistoryReplay, kReplayFromPastPosition);
    StepClassicGame(game);
    ASSERT_EQ(GetHistoryCount(game), 6);
    HistoryRecord* last = GetHistoryRecordAt(game, 6);
    // The word is empty, just as for a pass, so the kind tells the two apart. The exchanged tiles
    // sit behind the terminator, from the second character on: "ab" is stored as 0, a, b.
    EXPECT_STREQ(last->m_Move.m_szWord, "");
    EXPECT_EQ(last->m_nKind, kHistoryKindExchange);
    EXPECT_EQ(std::string(last->m_Move.m_szWord + 1), letters) << "the tiles exchanged";
    EXPECT_EQ(std::string(last->m_Racks[0]), before)
        << "the rack the exchange was made from in the mover's slot";
    ExpectTilesConserved("after the exchange");
}

// Replaying must bring the screen along: board grid, rack, racks panel, clock and player panels
// follow the position, and the mentor's list is emptied.
TEST_F(PlayOnTest, ReplayRefreshesTheGridsAndPanels) {
    ASSERT_NO_FATAL_FAILURE(PlayWholeGame());
    game->m_pRacksGrid = new CTileGrid2D(2, 7);
    turn_services::PaneWindows windows;
    HWND tops = GetDlgItem(windows.panes[PANE_MENTOR], kMentorTopsList);
    SendMessageA(tops, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>("[h8a] cab 14"));
    services::g_Calls.clear();
    // Marks the windows as painted, so any redraw found below comes from the replay.
    windows.Validate();
    View(5);
    RoomContext* room = GetRoomContext(kRoomPlay);
    EXPECT_EQ(room->boardGrid->CountTiles(), game->CountBoardTiles()) << "the board grid shows the position";
    std::string shown;
    for (int c = 0; c < 7; ++c) {
        uint8_t letter = room->rackGrid->CellAt(PackCellPosition(0, c))->letter;
        // An empty cell holds 0 while a record writes '_', so it is translated before the two
        // racks are compared.
        shown += letter ? static_cast<char>(letter) : '_';
    }
    EXPECT_EQ(shown, std::string(GetHistoryRecordAt(game, 5)->m_Racks[0], 7))
        << "the rack of the player to move";
    EXPECT_EQ(windows.MentorTops(), 0) << "the replay empties the mentor's lists";
    EXPECT_TRUE(windows.Redrawn(PANE_CLOCK));
    EXPECT_TRUE(windows.Redrawn(PANE_PLAYER_1) && windows.Redrawn(PANE_PLAYER_1 + 1))
        << "the two player panels";
    EXPECT_FALSE(windows.Redrawn(PANE_PLAYER_1 + 2));
    std::string racksRow;
    for (int c = 0; c < 7; ++c)
        racksRow += static_cast<char>(game->m_pRacksGrid->CellAt(PackCellPosition(0, c))->letter);
    EXPECT_EQ(racksRow, std::string(game->m_pPlayers[1]->m_Rack, 7))
        << "the racks panel's row of the first player";
    // Forced replays tell passes and exchanges instead of applying them.
    HistoryRecord* r = GetHistoryRecordAt(game, 5);
    r->m_nKind = kHistoryKindExchange;
    std::strcpy(r->m_Move.m_szWord, "_ab");
    GoToHistoryRecord(game, 5);
    services::g_Shown.clear();
    ReplayToMove(game, r, true);
    ASSERT_EQ(services::g_Shown.size(), 1u);
    // The literal is split after \xE9 because a hex escape takes every hex digit that follows, and
    // the c of the next part would be read as one of them.
    EXPECT_EQ(services::g_Shown[0], "Le joueur a \xE9"
                                    "chang\xE9 ses lettres 'ab' et pass\xE9 son tour.");
    r->m_nKind = kHistoryKindPass;
    ReplayToMove(game, r, true);
    EXPECT_EQ(services::g_Shown.back(), CLoadedText(kTextPlayerPassed).Get());
    // The test made this grid itself, so it deletes it and clears the pointer before the game is
    // torn down.
    delete game->m_pRacksGrid;
    game->m_pRacksGrid = nullptr;
}

} // namespace
