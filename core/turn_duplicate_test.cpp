// The Duplicate step with three computers on a driven clock: the round's turns on the same
// board, the top move and the percentages, the scores, the history record and the next rack
// with its vowel and consonant minima.
#include "core/turn_duplicate.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "core/engine.h"
#include "core/game_test_support.h"
#include "core/move_history.h"
#include "core/move_packet.h"
#include "core/turn_classic.h"
#include "core/word_graph.h"
#include "netplay/session.h"
#include "platform/win32/clock.h"
#include "play/in_game_tools.h"
#include "players/user_record.h"
#include "shell/modal_dialog.h"
#include "shell/pane_registry.h"
#include "testing/doubles_turns.h"
#include "testing/service_doubles.h"
#include "view/game_panels.h"
#include "view/rooms.h"
#include "view/tile_grid.h"
#include "testing/net_test_session.h"

namespace {

// The engine's play decision stands in here: play whenever a candidate exists.
class PlayingEngine : public quickBot2usingDawg {
public:
    // Answers 2 as soon as there is one candidate and 1 when there is none, so the outcome of a
    // round does not hang on the engine's own judgement.
    int Decide() override { return CandidateCount() > 0 ? 2 : 1; }
};

// Sets up a Duplicate game of three computers on a clock that moves only when a test advances it.
// The network and screen fixtures below build on it and cut the table to two players.
class DuplicateStepTest : public game_test::GameFixture {
protected:
    void SetUp() override {
        // The dictionaries have to be chosen before the base fixture is set up and one of them is
        // selected; without a selected dictionary the rest of the setup stops.
        game_test::UseBuildDictionaries();
        GameFixture::SetUp();
        ASSERT_TRUE(SelectDictionary(0));
        // From here on the pauses are exact: a test can stand at 1000 ms and then step to 1001.
        ClockSetManual(TRUE);
        ClockSetTickCount(200000);
        game->m_nGameType = kGameDuplicate;
        game->m_pPlayers[3] = new CPlayer(3);
        game->m_nPlayerCount = 3;
        for (int i = 1; i <= 3; ++i) {
            CPlayer* p = game->m_pPlayers[i];
            p->m_nKind = kPlayerComputer;
            // The player's first engine is freed before it is replaced, and the new one needs the
            // profile and the rules again because it starts without them.
            delete p->m_pEngine;
            p->m_pEngine = new PlayingEngine();
            p->m_pEngine->SetProfile(p->m_pProfile);
            p->m_pEngine->SetRules(&g_GameRules);
        }
        // Gives one player a score that can be below the top, so that the shares in the summary
        // have something to differ on.
        game->m_pPlayers[3]->m_pProfile->m_nStrength = 3; // the third best move
    }
    void TearDown() override {
        // Puts the real clock back, so that later tests do not run on a stopped one.
        ClockSetManual(FALSE);
        ReleaseDictionary();
        GameFixture::TearDown();
    }
    // Anne in slot 1 and a second player of that kind, in a room with its grids.
    void TwoPlayers(const char* name, int kind) {
        delete game->m_pPlayers[3];
        // The code under test recognises an empty slot by its null pointer, so the pointer must
        // not outlive the player.
        game->m_pPlayers[3] = nullptr;
        game->m_nPlayerCount = 2;
        std::strcpy(game->m_pPlayers[1]->m_szName, "Anne");
        std::strcpy(game->m_pPlayers[2]->m_szName, name);
        game->m_pPlayers[2]->m_nKind = kind;
        services::Reset();
        turn_services::Reset();
        // Made after both resets, so the grids belong to the fresh services. The board is 15 wide
        // and the rack has 7 places.
        services::MakeRoomGrids(15, 7);
    }
    // A blank helps the vowels but not the consonants. A rack of two vowels, one blank and four
    // consonants counts as 3 and 4, and so meets a minimum of 2 on both sides.
    void ExpectMinima(const char* rack, int minimum) {
        int v = CountRackVowels(rack), b = CountRackBlanks(rack), l = CountRackLetters(rack);
        EXPECT_GE(v + b, minimum) << rack;
        EXPECT_GE(l - v, minimum) << rack;
    }
    // Adds up the bag, one rack and the board and compares the sum with the full tile set. One
    // rack is enough, because the players hold copies of the same tiles and counting them all
    // would make too many.
    void ExpectTilesConserved() {
        int32_t counts[kLetterCodes];
        for (int c = 0; c < kLetterCodes; ++c) counts[c] = game->m_Bag.m_Counts[c];
        const char* rack = game->m_pPlayers[1]->m_Rack;
        // The low five bits turn a letter into its code: 'a' is 0x61 and gives 1, 'z' is 0x7A and
        // gives 26.
        for (int k = 0; k < 7; ++k)
            if (rack[k] && rack[k] != '_') ++counts[rack[k] & 0x1F];
        for (uint8_t sq : game->m_Board) {
            // On the board a lower-case square is an ordinary tile, while an upper-case one is a
            // blank played as a letter and goes back to code 0.
            if (sq >= 'a' && sq <= 'z')
                ++counts[sq & 0x1F];
            else if (sq >= 'A' && sq <= 'Z')
                ++counts[0];
        }
        EXPECT_EQ(std::memcmp(counts, g_GameRules.m_TileCounts, sizeof counts), 0);
    }
    // Steps with the clock moved on by ms before each tick until the phase is reached.
    void StepUntilPhase(int phase, DWORD ms, int limit = 50) {
        for (int i = 0; i < limit && game->m_nDuplicatePhase != phase && game->m_nState == kGamePlaying;
             ++i) {
            ClockAdvance(ms);
            StepDuplicateGame(game);
        }
    }
};

// Follows one round from the first rack to the history record and checks the board, scores and
// racks after each stage.
TEST_F(DuplicateStepTest, ARoundOfThreeComputers) {
    game->StartGame();
    ResetHistory(game);
    // Called without a move, it puts an opening record in the history. That is why the count is 2
    // after one round, and not 1.
    RecordPlayedMove(game, nullptr, nullptr);
    ASSERT_GE(game->m_DuplicateTop.m_nScore, 1) << "a playable first rack";
    ExpectMinima(game->m_pPlayers[1]->m_Rack, 2);
    for (int i = 2; i <= 3; ++i) EXPECT_STREQ(game->m_pPlayers[i]->m_Rack, game->m_pPlayers[1]->m_Rack);
    ExpectTilesConserved();

    // The first step only starts the round; no player moves in it.
    StepDuplicateGame(game);
    EXPECT_EQ(game->m_nDuplicatePhase, 1);
    EXPECT_EQ(game->m_nPlayerToMove, 1);
    // Exactly 1000 ms is still too early, because the computer's test asks for more than the
    // delay. The single millisecond added below brings it to 1001.
    ClockAdvance(kDuplicateMoveDelay);
    StepDuplicateGame(game);
    EXPECT_EQ(game->m_pPlayers[1]->m_nMoveResult, kMoveResultNone)
        << "a computer plays after more than 1000 ms";
    ClockAdvance(1);
    StepDuplicateGame(game);
    EXPECT_EQ(game->m_pPlayers[1]->m_nMoveResult, kMoveResultWord);
    EXPECT_EQ(game->m_pPlayers[1]->m_nMoveScore, game->m_DuplicateTop.m_nScore);
    // At 600 ms a tick, a pause takes two ticks, since 600 is too short and 1200 is enough. Five
    // pauses are left: one handover by the first player, then a move and a handover for each of
    // the other two. That makes 10 ticks, well inside the limit of 50.
    StepUntilPhase(2, 600);
    ASSERT_EQ(game->m_nDuplicatePhase, 2);
    // Every player played on the round's board: the last one's move is the only one on it.
    EXPECT_EQ(game->CountBoardTiles(), game->m_pPlayers[3]->m_CurrentMove.m_nLength);

    int top = game->m_pPlayers[1]->m_nMoveScore;
    int third = game->m_pPlayers[3]->m_nMoveScore;
    EXPECT_LE(third, top);
    char summary[1024];
    FormatRoundSummary(game, summary, sizeof summary);
    EXPECT_NE(std::string(summary).find("100.0%"), std::string::npos) << summary;
    char share[32];
    // The expected share is computed here from the scores and written with one decimal, as the
    // summary does it.
    std::snprintf(share, sizeof share, "%.1f%%", third * 100.0 / top);
    EXPECT_NE(std::string(summary).find(share), std::string::npos) << summary;
    EXPECT_NE(std::string(summary).find("Top du Top"), std::string::npos);

    StepDuplicateGame(game); // the result: the top move for everybody, each its own score
    EXPECT_EQ(game->m_pPlayers[1]->m_nTotal, top);
    EXPECT_EQ(game->m_pPlayers[3]->m_nTotal, third);
    EXPECT_EQ(game->CountBoardTiles(), game->m_pPlayers[1]->m_CurrentMove.m_nLength)
        << "the top move is played";
    // The number goes up with the result, before the phase returns to 0.
    EXPECT_EQ(game->m_nRound, 2);
    EXPECT_TRUE(g_bNextRackReady);
    ExpectMinima(game->m_pPlayers[1]->m_Rack, 2);
    for (int i = 2; i <= 3; ++i) EXPECT_STREQ(game->m_pPlayers[i]->m_Rack, game->m_pPlayers[1]->m_Rack);
    ExpectTilesConserved();

    // The clock has not moved since the last handover, so the full 1001 ms must pass before the
    // round can close.
    ClockAdvance(kDuplicateMoveDelay + 1);
    StepDuplicateGame(game);
    EXPECT_EQ(game->m_nDuplicatePhase, 0);
    EXPECT_EQ(GetHistoryCount(game), 2);
    EXPECT_EQ(GetCurrentHistoryRecord(game)->m_Move.m_nScore, top);
}

// Plays on until the game ends by itself, checking each new rack on the way and the history
// against the winner's total at the end.
TEST_F(DuplicateStepTest, AWholeGameEndsWithAllTilesAccounted) {
    game->StartGame();
    ResetHistory(game);
    RecordPlayedMove(game, nullptr, nullptr);
    int ticks = 0;
    // The limit of ticks keeps a game that never ends from hanging the test; the state check after
    // the loop then tells the two apart.
    while (game->m_nState == kGamePlaying && ticks++ < 5000) {
        // Each tick brings a whole pause, so no step is spent waiting for time to pass.
        ClockAdvance(kDuplicateMoveDelay + 1);
        StepDuplicateGame(game);
        // A new round's rack, once drawn, meets the minima of its round.
        if (game->m_nState == kGamePlaying && game->m_nDuplicatePhase == 0)
            ExpectMinima(game->m_pPlayers[1]->m_Rack, game->m_nRound < 16 ? 2 : 1);
    }
    EXPECT_EQ(game->m_nState, kGameIdle);
    // Catches a game that stops after a few rounds, which the state alone would let through.
    EXPECT_GT(game->m_nRound, 5);
    int sum = 0;
    // Begins at record 2, because the first one was made before any move was played.
    for (int n = 2; n <= GetHistoryCount(game); ++n) sum += GetHistoryRecordAt(game, n)->m_Move.m_nScore;
    EXPECT_EQ(game->m_pPlayers[1]->m_nTotal, sum) << "the top player scores every top move";
}

// Sets the scores by hand and reads the shares from the text. In the second case 30 beats the top
// of 20 and becomes the new base, so the 10 is worth 33.3% and not 50%. In the third there is no
// top to divide by, so 12 and 6 both show 100%.
TEST_F(DuplicateStepTest, RoundSummaryPercentagesAreOfTheRoundsTopMove) {
    struct Case {
        const char* what;
        int top;           // the round's top score
        int first, second; // the players' scores, 0 for no word
        const char* shares[2];
        bool topLine;
    } cases[] = {
        {"shares of the top", 20, 20, 10, {"100.0%", "50.0%"}, true},
        {"a move above the top takes its place", 20, 30, 10, {"100.0%", "33.3%"}, true},
        {"no top: everybody 100", 0, 12, 6, {"100.0%", "100.0%"}, true},
        {"nobody placed a word", 20, 0, 0, {"Pas de placement", "Pas de placement"}, false},
    };
    delete game->m_pPlayers[3];
    game->m_pPlayers[3] = nullptr;
    game->m_nPlayerCount = 2;
    std::strcpy(game->m_pPlayers[1]->m_szName, "Anne");
    std::strcpy(game->m_pPlayers[2]->m_szName, "Bob");
    for (const Case& c : cases) {
        // Cleared in each case, so nothing of the previous case's top can show through.
        std::memset(static_cast<void*>(&game->m_DuplicateTop), 0, sizeof game->m_DuplicateTop);
        std::strcpy(game->m_DuplicateTop.m_szWord, "zoo");
        game->m_DuplicateTop.m_nLength = 3;
        game->m_DuplicateTop.m_nScore = c.top;
        int scores[2] = {c.first, c.second};
        for (int i = 0; i < 2; ++i) {
            CPlayer* p = game->m_pPlayers[i + 1];
            std::memset(static_cast<void*>(&p->m_CurrentMove), 0, sizeof p->m_CurrentMove);
            p->m_nMoveScore = scores[i];
            // Leaves the word empty, and it is the empty word that the summary takes for no
            // placement, not the score of 0.
            if (scores[i] == 0) continue;
            std::strcpy(p->m_CurrentMove.m_szWord, i == 0 ? "cab" : "ab");
            p->m_CurrentMove.m_nLength = i == 0 ? 3 : 2;
            p->m_CurrentMove.m_nColumn = 7;
            p->m_CurrentMove.m_nRow = 7;
            p->m_CurrentMove.m_nScore = scores[i];
        }
        char text[1024];
        FormatRoundSummary(game, text, sizeof text);
        std::string summary = text;
        size_t anne = summary.find("Anne:"), bob = summary.find("Bob:");
        ASSERT_NE(anne, std::string::npos) << c.what;
        ASSERT_NE(bob, std::string::npos) << c.what;
        // Cut from the name to the end of its line, so that one player's share cannot satisfy the
        // check meant for the other. Without a line end the piece runs to the end of the text.
        std::string first = summary.substr(anne, summary.find('\n', anne) - anne);
        std::string second = summary.substr(bob, summary.find('\n', bob) - bob);
        EXPECT_NE(first.find(c.shares[0]), std::string::npos) << c.what << ": " << summary;
        EXPECT_NE(second.find(c.shares[1]), std::string::npos) << c.what << ": " << summary;
        // The closing line with the top appears exactly when at least one player has placed a
        // word.
        EXPECT_EQ(summary.find("Top du Top") != std::string::npos, c.topLine) << c.what;
    }
}

class GameStatisticsTest : public game_test::GameFixture {};

// Each case starts from an empty user record and ends one game. The close totals, such as 300
// against 299 or 301, make sure that the best opponent decides and not the first or the last one.
TEST_F(GameStatisticsTest, ResultsBestsAndSlotsOfTheUsersGames) {
    struct Case {
        const char* what;
        int type;
        bool network; // slot 2 remote, the user in slot 3
        int32_t user, other1, other2;
        int slot;
        int wins, draws, losses;
    } cases[] = {
        {"classic win", kGameClassic, false, 300, 250, 299, kStatsLocalClassic, 1, 0, 0},
        {"classic draw", kGameClassic, false, 300, 300, 120, kStatsLocalClassic, 0, 1, 0},
        {"classic loss", kGameClassic, false, 300, 120, 301, kStatsLocalClassic, 0, 0, 1},
        {"Duplicate win", kGameDuplicate, false, 80, 79, 10, kStatsLocalDuplicate, 1, 0, 0},
        {"network classic loss", kGameClassic, true, 200, 400, 100, kStatsNetworkClassic, 0, 0, 1},
        {"network Duplicate draw", kGameDuplicate, true, 200, 200, 100, kStatsNetworkDuplicate, 0, 1, 0},
    };
    for (const Case& c : cases) {
        auto user = std::make_unique<UserRecord>();
        std::memset(static_cast<void*>(user.get()), 0, sizeof *user);
        // A best score with an old date is there beforehand, so the classic cases have to replace
        // both. In the other slots the best starts at 0.
        user->playRecords[kStatsLocalClassic].bestScore = 250;
        std::snprintf(user->playRecords[kStatsLocalClassic].bestScoreDate, kPlayRecordDateSize, "old");
        game->m_nGameType = c.type;
        if (!game->m_pPlayers[3]) game->m_pPlayers[3] = new CPlayer(3);
        game->m_nPlayerCount = 3;
        // In the network cases slot 1 holds a computer and slot 2 the remote player, so the user
        // has to be found as the first human in slot 3 and not simply taken from slot 1.
        CPlayer* me = game->m_pPlayers[c.network ? 3 : 1];
        CPlayer* others[2] = {game->m_pPlayers[c.network ? 1 : 2], game->m_pPlayers[c.network ? 2 : 3]};
        me->m_nKind = kPlayerHuman;
        others[0]->m_nKind = c.network ? kPlayerComputer : kPlayerHuman;
        others[1]->m_nKind = c.network ? kPlayerRemote : kPlayerComputer;
        me->m_nTotal = c.user;
        others[0]->m_nTotal = c.other1;
        others[1]->m_nTotal = c.other2;
        std::memset(static_cast<void*>(&me->m_BestMove), 0, sizeof me->m_BestMove);
        std::strcpy(me->m_BestMove.m_szWord, "zebra");
        me->m_BestMove.m_nScore = 42;

        UpdateGameStatistics(game, user.get());
        // Slots from 6 on lie in the second array, so slot 7 is read from its entry 1.
        const PlayRecord& r = c.slot < 6 ? user->playRecords[c.slot] : user->laterPlayRecords[c.slot - 6];
        EXPECT_EQ(r.games, 1) << c.what;
        EXPECT_EQ(r.wins, c.wins) << c.what;
        EXPECT_EQ(r.draws, c.draws) << c.what;
        EXPECT_EQ(r.losses, c.losses) << c.what;
        // The classic cases beat the earlier 250 with 300; for the other slots the user's total is
        // compared with 0.
        EXPECT_EQ(r.bestScore, std::max<int32_t>(c.user, c.slot == kStatsLocalClassic ? 250 : 0)) << c.what;
        EXPECT_STRNE(r.bestScoreDate, "old") << c.what;
        EXPECT_STREQ(r.bestWord, "zebra") << c.what;
        EXPECT_EQ(r.bestWordScore, 42) << c.what;
        // Only the game's own slot changes.
        int touched = 0;
        // Adds up the games over both arrays. A sum of 1 together with the check on the expected
        // slot shows that no other slot was counted.
        for (const PlayRecord& any : user->playRecords) touched += any.games;
        for (const PlayRecord& any : user->laterPlayRecords) touched += any.games;
        EXPECT_EQ(touched, 1) << c.what;
    }
}

// Stays one point under the best score and exactly level with the best word, the two limits at
// which the old entries must remain. The game itself still counts and is won against 100.
TEST_F(GameStatisticsTest, LowerResultsKeepTheBestsAndOtherGamesCountNothing) {
    UserRecord user;
    std::memset(static_cast<void*>(&user), 0, sizeof user);
    PlayRecord& r = user.playRecords[kStatsLocalClassic];
    r.bestScore = 500;
    std::strcpy(r.bestScoreDate, "01/02/03 04:05:06");
    std::strcpy(r.bestWord, "quartz");
    r.bestWordScore = 90;
    game->m_pPlayers[1]->m_nTotal = 499;
    game->m_pPlayers[1]->m_BestMove.m_nScore = 90;
    game->m_pPlayers[2]->m_nTotal = 100;
    UpdateGameStatistics(game, &user);
    EXPECT_EQ(r.bestScore, 500);
    EXPECT_STREQ(r.bestScoreDate, "01/02/03 04:05:06");
    EXPECT_STREQ(r.bestWord, "quartz");
    EXPECT_EQ(r.bestWordScore, 90) << "an equal best move keeps the old one";
    EXPECT_EQ(r.wins, 1);
    // A type that is neither classic nor Duplicate returns before the game is counted, so the
    // count stays at 1.
    game->m_nGameType = kGameSolvePosition;
    UpdateGameStatistics(game, &user);
    EXPECT_EQ(r.games, 1);
    UpdateGameStatistics(game, nullptr); // no user: nothing to do, nothing breaks
}

// ---- A network Duplicate game: the local player in slot 1, a peer in slot 2

class DuplicateNetworkTest : public DuplicateStepTest {
protected:
    // Builds a session with two players, the local one at index 0 and therefore in slot 1. The
    // room is set after TwoPlayers, which resets the services, and the game starts last, when
    // network mode, session and empty receive entries are in place.
    void SetUp() override {
        DuplicateStepTest::SetUp();
        TwoPlayers("Bob", kPlayerRemote);
        services::SetCurrentRoom(kRoomNetwork);
        g_iNetMode = kNetworkOnline;
        LocalNetPlayerIndex = 0;
        net_test::StartTestSession(2, 0);
        // These entries are global, so a packet left by an earlier test could otherwise be played
        // as this peer's move.
        for (MovePacket& slot : g_ReceivedMoves) ClearMovePacket(&slot);
        game->StartGame();
        ResetHistory(game);
        RecordPlayedMove(game, nullptr, nullptr);
        ASSERT_GE(game->m_DuplicateTop.m_nScore, 1);
    }
    void TearDown() override {
        // Network mode goes off before the session is stopped and before the base fixture takes
        // the game apart.
        g_iNetMode = kNetworkNone;
        net_test::StopTestSession();
        services::SetCurrentRoom(kNoRoom);
        services::FreeRoomGrids();
        services::Reset();
        DuplicateStepTest::TearDown();
    }
    // Decodes the record sent at this position. A missing one fails the test but still returns a
    // cleared packet, so the checks that follow have something to read.
    MovePacket Sent(size_t i) {
        MovePacket packet;
        ClearMovePacket(&packet);
        std::vector<std::vector<uint8_t>> sent = net_test::SentRecords();
        EXPECT_LT(i, sent.size());
        if (i < sent.size()) ReadMovePacket(sent[i].data(), &packet);
        return packet;
    }
    // Builds what the peer at index 1, the player of slot 2, would send. Word and rack are copied
    // without a terminator and rely on the cleared packet; a null move or rack leaves its fields
    // empty.
    static MovePacket FromPeer(int id, int kind, const MoveRecord* move, const char* rack) {
        MovePacket packet;
        ClearMovePacket(&packet);
        packet.m_nId = id;
        packet.m_nSender = 1;
        packet.m_nKind = kind;
        if (move) {
            std::memcpy(packet.m_szWord, move->m_szWord, strnlen(move->m_szWord, kMovePacketWordSize - 1));
            packet.m_nScore = move->m_nScore;
            packet.m_nColumn = move->m_nColumn;
            packet.m_nRow = move->m_nRow;
            packet.m_nDirection = move->m_nDirection;
        }
        if (rack) {
            std::memcpy(packet.m_Rack, rack, strnlen(rack, kMovePacketRackSize));
            packet.m_nTiles = static_cast<int32_t>(std::strlen(rack));
        }
        return packet;
    }
    // The peer's rack mirrors the local one, so only the local one is added to the bag and the
    // board. A rack drawn twice, or not taken out of the bag, would break the sum.
    void ExpectOneRackInPlay() {
        int32_t counts[kLetterCodes];
        for (int c = 0; c < kLetterCodes; ++c) counts[c] = game->m_Bag.m_Counts[c];
        for (int k = 0; k < 7; ++k) {
            char letter = game->m_pPlayers[1]->m_Rack[k];
            if (letter && letter != '_') ++counts[letter & 0x1F];
        }
        for (uint8_t sq : game->m_Board) {
            if (sq >= 'a' && sq <= 'z')
                ++counts[sq & 0x1F];
            else if (sq >= 'A' && sq <= 'Z')
                ++counts[0];
        }
        EXPECT_EQ(std::memcmp(counts, g_GameRules.m_TileCounts, sizeof counts), 0);
    }
};

// Follows what goes out over the wire when the local player is best: first its move, then, with
// the result, the top record that carries the next rack.
TEST_F(DuplicateNetworkTest, TheLocalComputersMoveAndItsTopRecordAreSent) {
    StepDuplicateGame(game);
    ASSERT_EQ(game->CurrentPlayer(), game->m_pPlayers[1]) << "the round starts with the local player";
    ClockAdvance(kDuplicateMoveDelay + 1);
    StepDuplicateGame(game);
    ASSERT_EQ(net_test::SentRecords().size(), 1u);
    const MoveRecord& played = game->m_pPlayers[1]->m_CurrentMove;
    MovePacket move = Sent(0);
    EXPECT_EQ(move.m_nId, GAME_MSGID_MOVE);
    EXPECT_EQ(move.m_nSender, 0);
    EXPECT_EQ(move.m_nKind, kMoveResultWord);
    EXPECT_EQ(std::string(move.m_szWord), std::string(played.m_szWord, played.m_nLength));
    EXPECT_EQ(move.m_nScore, played.m_nScore);
    EXPECT_EQ(move.m_nColumn, played.m_nColumn);
    EXPECT_EQ(move.m_nRow, played.m_nRow);
    EXPECT_EQ(move.m_nDirection, played.m_nDirection);
    // The move is on the board but the turn is still the local player's until the second pause has
    // passed.
    ClockAdvance(kDuplicateMoveDelay + 1);
    StepDuplicateGame(game);
    ASSERT_EQ(game->CurrentPlayer(), game->m_pPlayers[2]);

    // The peer passes; its packet comes in on one tick and is played on the next.
    net_test::ReceivePacket(FromPeer(GAME_MSGID_MOVE, kMoveResultPass, nullptr, nullptr));
    StepDuplicateGame(game);
    StepDuplicateGame(game);
    ASSERT_EQ(game->m_nDuplicatePhase, 2);
    // Emptied so that the two boxes counted below come from the result alone.
    services::g_Shown.clear();
    StepDuplicateGame(game); // the round's result: the local player is best and draws the next rack
    ASSERT_EQ(net_test::SentRecords().size(), 2u);
    MovePacket top = Sent(1);
    const MoveRecord& next = game->m_DuplicateTop;
    EXPECT_EQ(top.m_nId, GAME_MSGID_TOP);
    EXPECT_EQ(top.m_nSender, 0);
    // The packet is cleared before it is filled, so a top record does not carry the kind of an
    // earlier move.
    EXPECT_EQ(top.m_nKind, 0);
    EXPECT_EQ(std::string(top.m_szWord), std::string(next.m_szWord, strnlen(next.m_szWord, 15)));
    EXPECT_EQ(top.m_nScore, next.m_nScore);
    EXPECT_EQ(top.m_nColumn, next.m_nColumn);
    EXPECT_EQ(top.m_nRow, next.m_nRow);
    EXPECT_EQ(top.m_nDirection, next.m_nDirection);
    EXPECT_EQ(std::string(top.m_Rack, 7), std::string(game->m_pPlayers[1]->m_Rack, 7));
    EXPECT_EQ(top.m_nTiles, game->m_pPlayers[1]->m_nTiles);
    EXPECT_STREQ(game->m_pPlayers[2]->m_Rack, game->m_pPlayers[1]->m_Rack) << "everybody gets the rack";
    // The pass is announced while the round's passes are counted, and the summary opens after the
    // top record has gone out, which fixes this order.
    ASSERT_EQ(services::g_Shown.size(), 2u);
    EXPECT_EQ(services::g_Shown[0], "Bob a pass\xE9.") << "the peer's pass";
    EXPECT_NE(services::g_Shown[1].find("Top du Top"), std::string::npos) << "then the round's summary";
    ExpectOneRackInPlay();
    ClockAdvance(kDuplicateMoveDelay + 1);
    StepDuplicateGame(game);
    EXPECT_EQ(game->m_nDuplicatePhase, 0);
    EXPECT_EQ(GetHistoryCount(game), 2);
}

// The reverse case: the human passes, the peer scores, and this machine must wait for the peer's
// record before the round can close.
TEST_F(DuplicateNetworkTest, ThePeersTopRecordGivesEverybodyTheNextRack) {
    CPlayer* local = game->m_pPlayers[1];
    local->m_nKind = kPlayerHuman;
    // Copied now, because the result step resets m_DuplicateTop. As a move made from the shared
    // rack on the same board it is one the peer could really play.
    MoveRecord peerMove = game->m_DuplicateTop; // a move of the shared rack
    StepDuplicateGame(game);
    // Sets the result through the pending command, the way HumanTurn receives it, and the next
    // step carries it out.
    SetPendingCommand([](CGame* g) { g->CurrentPlayer()->m_nMoveResult = kMoveResultPass; });
    StepDuplicateGame(game);
    ASSERT_EQ(net_test::SentRecords().size(), 1u);
    MovePacket pass = Sent(0);
    EXPECT_EQ(pass.m_nId, GAME_MSGID_MOVE);
    EXPECT_EQ(pass.m_nSender, 0);
    EXPECT_EQ(pass.m_nKind, kMoveResultPass);
    EXPECT_EQ(pass.m_nTiles, 0);
    // A pass reveals nothing of the rack.
    EXPECT_EQ(pass.m_Rack[0], 0);
    EXPECT_EQ(services::PlayedSounds().back(), "SgpPass1.wav");
    ASSERT_EQ(game->CurrentPlayer(), game->m_pPlayers[2]);

    net_test::ReceivePacket(FromPeer(GAME_MSGID_MOVE, kMoveResultWord, &peerMove, nullptr));
    StepDuplicateGame(game);
    // The word is applied in this step, but the clock has not moved, so the turn is not handed
    // over yet.
    StepDuplicateGame(game);
    EXPECT_EQ(game->m_pPlayers[2]->m_nMoveScore, peerMove.m_nScore);
    EXPECT_EQ(game->m_nDuplicatePhase, 1) << "a peer's word waits its 1000 ms";
    ClockAdvance(kDuplicateMoveDelay + 1);
    StepDuplicateGame(game);
    ASSERT_EQ(game->m_nDuplicatePhase, 2);
    StepDuplicateGame(game); // the peer is best: its machine draws the next rack
    EXPECT_EQ(net_test::SentRecords().size(), 1u) << "only the best player's machine sends the top";
    // A score of 0 loses to the peer's word, so the local rack is emptied instead of drawn, on the
    // player as well as on the grid.
    EXPECT_EQ(CountRackLetters(local->m_Rack) + CountRackBlanks(local->m_Rack), 0);
    EXPECT_EQ(GetRoomContext(kRoomNetwork)->rackGrid->CountTiles(), 0);
    EXPECT_FALSE(g_bNextRackReady);

    // Seven tiles of the bag make the next rack.
    std::string rack;
    // Takes letters that the bag really holds, in code order and with no blanks, so that the count
    // of tiles still adds up once the rack is taken over.
    for (int code = 1; code < kLetterCodes && rack.size() < 7; ++code)
        for (int n = 0; n < game->m_Bag.m_Counts[code] && rack.size() < 7; ++n)
            rack += static_cast<char>('a' + code - 1);
    MoveRecord nextTop = {};
    std::strcpy(nextTop.m_szWord, "ab");
    nextTop.m_nScore = 12;
    nextTop.m_nColumn = 3;
    nextTop.m_nRow = 4;
    nextTop.m_nDirection = 1;
    // The kind stays 0, as in a record the game sends itself, and the seven letters set the tile
    // count to 7.
    MovePacket record = FromPeer(GAME_MSGID_TOP, 0, &nextTop, rack.c_str());
    net_test::ReceivePacket(record);
    // One step is enough here, unlike for a move: RoundResult fetches the packet and takes the
    // record in the same tick.
    StepDuplicateGame(game);
    EXPECT_TRUE(g_bNextRackReady);
    for (int i = 1; i <= 2; ++i) {
        EXPECT_EQ(std::string(game->m_pPlayers[i]->m_Rack, 7), rack) << i;
        EXPECT_EQ(game->m_pPlayers[i]->m_nTiles, 7) << i;
    }
    EXPECT_STREQ(game->m_DuplicateTop.m_szWord, "ab");
    // Counted from the word on arrival, since the record built above sets no length.
    EXPECT_EQ(game->m_DuplicateTop.m_nLength, 2);
    EXPECT_EQ(game->m_DuplicateTop.m_nScore, 12);
    EXPECT_EQ(game->m_DuplicateTop.m_nRow, 4);
    EXPECT_EQ(game->m_DuplicateTop.m_nDirection, 1);
    ExpectOneRackInPlay();
    ClockAdvance(kDuplicateMoveDelay + 1);
    StepDuplicateGame(game);
    EXPECT_EQ(game->m_nDuplicatePhase, 0);
    // The history gets the move just played, not the 12 points of the next top that already stands
    // in m_DuplicateTop.
    EXPECT_EQ(GetCurrentHistoryRecord(game)->m_Move.m_nScore, peerMove.m_nScore)
        << "the peer's top is played";
    EXPECT_EQ(game->m_pPlayers[2]->m_nTotal, peerMove.m_nScore);
    EXPECT_EQ(local->m_nTotal, 0);
}

// ---- The screen of a Duplicate round: a human in slot 1, a computer in slot 2

class DuplicateScreenTest : public DuplicateStepTest {
protected:
    // The play room is set after TwoPlayers has reset the services, and the windows exist before
    // the game starts, so that its first drawing has somewhere to go.
    void SetUp() override {
        DuplicateStepTest::SetUp();
        TwoPlayers("Cleo", kPlayerComputer);
        game->m_pPlayers[1]->m_nKind = kPlayerHuman;
        services::SetCurrentRoom(kRoomPlay);
        windows = std::make_unique<turn_services::PaneWindows>();
        view = std::make_unique<services::BoardViewWatch>();
        game->StartGame();
        ResetHistory(game);
        RecordPlayedMove(game, nullptr, nullptr);
    }
    void TearDown() override {
        // The view and the windows go first, while the grids and the game they belong to still
        // exist.
        view.reset();
        windows.reset();
        services::SetCurrentRoom(kNoRoom);
        services::FreeRoomGrids();
        services::Reset();
        DuplicateStepTest::TearDown();
    }
    RoomContext* Room() { return GetRoomContext(GetCurrentRoom()); }
    std::string RackGrid() { return turn_services::GridRow(Room()->rackGrid, 0, 7); }
    // A result of -1 means that no square differs.
    void ExpectBoardGridShowsTheBoard() {
        EXPECT_EQ(turn_services::FirstGridDifference(Room()->boardGrid, game->m_Board), -1);
    }
    bool MovesPaneEnabled() { return IsWindowEnabled(windows->panes[6]) != FALSE; }
    // Serves as the pending command: it sets the result and leaves the rest of the pass to
    // HumanTurn.
    static void PassNow(CGame* g) { g->CurrentPlayer()->m_nMoveResult = kMoveResultPass; }
    std::unique_ptr<turn_services::PaneWindows> windows;
    std::unique_ptr<services::BoardViewWatch> view;
};

// Goes through one round and checks after each step what the player sees: rack, dictionary box,
// comment, moves list, clock and bag.
TEST_F(DuplicateScreenTest, ARoundOnTheGridsAndPanels) {
    CPlayer* human = game->m_pPlayers[1];
    // Closed beforehand, so that an open pane after the step proves that the start of the round
    // opened it.
    EnableWindow(windows->panes[6], FALSE);
    SetUserComment("Un ancien commentaire");
    // Drops the redraw requests made so far, so that the later checks see the ones from the steps
    // under test.
    windows->Validate();
    StepDuplicateGame(game);
    EXPECT_EQ(RackGrid(), std::string(human->m_Rack, 7)) << "the round's rack for the human";
    EXPECT_EQ(windows->DictionaryText(), turn_services::SearchBoxText(human->m_Rack, 7));
    EXPECT_EQ(windows->Comment(), "") << "a new round starts without a comment";
    EXPECT_TRUE(MovesPaneEnabled()) << "the moves list is open during the round";

    SetPendingCommand(PassNow);
    StepDuplicateGame(game);
    EXPECT_FALSE(MovesPaneEnabled()) << "closed once the human has played";
    EXPECT_EQ(services::PlayedSounds().back(), "SgpPass1.wav");
    EXPECT_TRUE(windows->TakePosted(windows->panes[PANE_MENTOR], kMentorRefreshMessage));
    EXPECT_EQ(game->CurrentPlayer(), game->m_pPlayers[2]);
    EXPECT_EQ(RackGrid(), "_______") << "a computer's rack is not shown";
    EXPECT_TRUE(windows->Redrawn(PANE_CLOCK)) << "the clock shows the next player";

    ClockAdvance(kDuplicateMoveDelay + 1);
    StepDuplicateGame(game);
    EXPECT_EQ(game->m_pPlayers[2]->m_nMoveResult, kMoveResultWord);
    ExpectBoardGridShowsTheBoard();
    ClockAdvance(kDuplicateMoveDelay + 1);
    // The second pause hands over from the computer, the last of the two players, which leads to
    // phase 2 instead of another turn.
    StepDuplicateGame(game);
    ASSERT_EQ(game->m_nDuplicatePhase, 2);
    services::g_Shown.clear();
    windows->Validate();
    StepDuplicateGame(game);
    // The single box is the summary, since in a local game nobody's pass is announced with the
    // result.
    ASSERT_EQ(services::g_Shown.size(), 1u);
    // The five spaces are made of two parts: two that follow the name and its colon, and three in
    // front of the text for no placement.
    EXPECT_NE(services::g_Shown[0].find("Anne:     Pas de placement"), std::string::npos)
        << services::g_Shown[0];
    EXPECT_GT(game->CountBoardTiles(), 0);
    ExpectBoardGridShowsTheBoard();
    EXPECT_TRUE(windows->Redrawn(PANE_BAG)) << "the next rack is drawn";
}

// Brings a game to its end by passes in each room and compares the boxes, the dialog and the mode
// left afterwards. The Joker game in the play room is asked about in a box, where the standard one
// gets the dialog.
TEST_F(DuplicateScreenTest, TheEndOfTheGameByRoomAndKind) {
    struct Case {
        const char* what;
        int room, subMode;
        bool scoresShown, dialog, asked;
    } cases[] = {
        {"play room, standard", kRoomPlay, kSubModeStandard, true, true, false},
        {"play room, Joker", kRoomPlay, kSubModeJoker, true, false, true},
        {"class room, standard", kRoomClass, kSubModeStandard, true, true, false},
        {"championship", kRoomChampionship, kSubModeStandard, true, false, false},
        {"network room", kRoomNetwork, kSubModeStandard, false, false, false},
    };
    for (const Case& c : cases) {
        services::Reset();
        // The panes are registered again after the reset, and the input is then switched off so
        // that its return at the end can be seen.
        windows->Register();
        EnableMainWindowInput(FALSE);
        services::SetCurrentRoom(c.room);
        game->m_nSubMode = c.subMode;
        game->m_nGameType = kGameDuplicate;
        game->m_nState = kGamePlaying;
        // Starts a new round whatever the previous case left behind.
        game->m_nDuplicatePhase = 0;
        StepDuplicateGame(game);
        SetPendingCommand(PassNow);
        StepDuplicateGame(game);
        // Setting the result by hand and advancing directly spares the engine and both pauses. It
        // is the second turn of two, so phase 2 is reached at once.
        game->m_pPlayers[2]->m_nMoveResult = kMoveResultPass; // the computer passes too
        AdvanceDuplicateTurn(game);
        ASSERT_EQ(game->m_nDuplicatePhase, 2) << c.what;
        // Must be set before the result step, which registers the round's passes on top of this
        // count.
        game->m_nConsecutivePasses = 2; // the round's two passes end the game
        services::g_Answers.push_back(IDOK);
        services::g_Answers.push_back(IDNO);
        services::g_Shown.clear();
        services::g_Calls.clear();
        // The counter runs on over the cases, so the difference is compared and not the value
        // itself.
        int ended = turn_services::g_nDialogsEnded;
        if (c.dialog) turn_services::EndNextDialog("Fin de partie");
        // One step covers the result, the end of the game and the final scores, because the state
        // is tested after the phase has run.
        StepDuplicateGame(game);
        ASSERT_EQ(game->m_nState, kGameIdle) << c.what;
        std::vector<std::string> shown = services::g_Shown;
        // The round's summary comes first; the final scores and the question follow.
        ASSERT_FALSE(shown.empty()) << c.what;
        EXPECT_NE(shown[0].find("Pas de placement"), std::string::npos) << c.what;
        // What is left are the boxes of the final scores, which depend on the room.
        shown.erase(shown.begin());
        std::vector<std::string> expected;
        char scores[1024];
        // Made by the game's own formatter after the end, so the expected text holds the settled
        // totals.
        FormatFinalScores(game, scores, sizeof scores);
        if (c.scoresShown) expected.push_back(scores);
        if (c.asked) expected.push_back("Rejouer ?");
        // Comparing the whole list also catches an extra box, as in the network room, where none
        // may follow the summary.
        EXPECT_EQ(shown, expected) << c.what;
        EXPECT_EQ(turn_services::g_nDialogsEnded - ended, c.dialog ? 1 : 0) << c.what << ": the end-of-game dialog";
        EXPECT_GE(services::g_nPresentedFrames, services::kImmediateRedrawPresents)
            << c.what << ": the view is redrawn at once";
        EXPECT_TRUE(windows->InputEnabled()) << c.what << ": the end of the game gives the input back";
        // Declining a new game goes back to the play room's mode buttons: no mode is chosen.
        EXPECT_EQ(game->m_nGameType, c.asked ? kGameTypeNone : kGameDuplicate) << c.what;
    }
}

} // namespace
