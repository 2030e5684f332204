// The game record and the tile bag: filling, draws, returns and takes, racks with their minima,
// moves on the board with the Joker rule, turns, passes, players and the final scores.
#include "core/game.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "core/game_test_support.h"
#include "players/user_record.h"

using game_test::GameFixture;
using game_test::MakeMove;

namespace {

class TileBagTest : public GameFixture {};

// Adds up a table of counts by letter code, blank included, to compare it with a number of tiles.
int Sum(const int32_t* counts) {
    int n = 0;
    for (int c = 0; c < kLetterCodes; ++c) n += counts[c];
    return n;
}

TEST_F(TileBagTest, FillsFromTheLetterSetInRandomOrder) {
    game->m_Bag.FillAndShuffle(game);
    EXPECT_EQ(game->m_Bag.m_nTilesLeft, 100);
    EXPECT_EQ(Sum(game->m_Bag.m_Counts), 100);
    int32_t seen[kLetterCodes] = {};
    for (int s = 0; s < 100; ++s) {
        // Stops the test at a negative code, which would otherwise index seen out of bounds on the
        // next line.
        ASSERT_GE(game->m_Bag.m_Order[s], 0);
        ++seen[game->m_Bag.m_Order[s]];
    }
    // The order is filled from the front, and -1 marks the slots behind the last tile.
    for (int s = 100; s < kBagOrderSlots; ++s) EXPECT_EQ(game->m_Bag.m_Order[s], -1);
    // The order is random, so it is compared by how often a code occurs: the counts must match
    // those of the letter set.
    EXPECT_EQ(std::memcmp(seen, g_GameRules.m_TileCounts, sizeof seen), 0);
    EXPECT_EQ(game->m_Bag.m_nLowestCode, 0);
}

TEST_F(TileBagTest, JokerBagHoldsNoBlank) {
    game->m_nSubMode = kSubModeJoker;
    game->m_Bag.FillAndShuffle(game);
    // The English set has 100 tiles, 2 of them blanks, which leaves 98. The jokers are counted
    // apart, starting at one for each player.
    EXPECT_EQ(game->m_Bag.m_nTilesLeft, 98);
    EXPECT_EQ(game->m_Bag.m_Counts[0], 0);
    EXPECT_EQ(g_nJokerCounter, game->m_nPlayerCount);
}

TEST_F(TileBagTest, DrawsTakeTilesAndHonourTheWish) {
    game->m_Bag.FillAndShuffle(game);
    // Wish 0 asks for a vowel, and a blank may come instead. The letters a, e, i, o and u alone
    // make up 42 tiles, so thirty draws cannot run out of them.
    for (int i = 0; i < 30; ++i) {
        char c = game->m_Bag.Draw(0, game);
        EXPECT_TRUE(IsRackVowel(c) || c == '`') << c;
    }
    EXPECT_EQ(game->m_Bag.m_nTilesLeft, 70);
    // Wish 1 asks for a consonant. Afterwards the counts must add up to the number of tiles left,
    // as the two are kept separately.
    for (int i = 0; i < 30; ++i) EXPECT_FALSE(IsRackVowel(game->m_Bag.Draw(1, game)));
    EXPECT_EQ(Sum(game->m_Bag.m_Counts), 40);
    EXPECT_EQ(game->m_Bag.m_nTilesLeft, 40);
}

TEST_F(TileBagTest, EmptyBagOrMissingKindGivesAnEmptySlot) {
    TileBag& bag = game->m_Bag;
    bag.Clear();
    EXPECT_EQ(bag.Draw(2, game), '_');
    bag.m_Counts['b' & 0x1F] = 2;
    bag.m_nTilesLeft = 2;
    // Counts set by hand must agree with m_nTilesLeft, and Shuffle has to follow before anything
    // is drawn.
    bag.Shuffle();
    // There are two b tiles but no vowel, so the wish fails with an empty slot and must not cost a
    // tile.
    EXPECT_EQ(bag.Draw(0, game), '_');
    EXPECT_EQ(bag.m_nTilesLeft, 2);
    EXPECT_EQ(bag.Draw(1, game), 'b');
    EXPECT_EQ(bag.Draw(2, game), 'b');
    // 255 stands for an empty bag, where there is no lowest code.
    EXPECT_EQ(bag.m_nLowestCode, 255);
}

TEST_F(TileBagTest, PuzzleDrawsLeaveTheBagUnchanged) {
    game->m_Bag.FillAndShuffle(game);
    // Set after filling, so the bag starts with the usual 100 tiles. Twenty draws must then leave
    // both the counts and the total alone.
    game->m_nSubMode = kSubModeAnagram;
    TileBag before = game->m_Bag;
    for (int i = 0; i < 20; ++i) game->m_Bag.Draw(2, game);
    EXPECT_EQ(std::memcmp(before.m_Counts, game->m_Bag.m_Counts, sizeof before.m_Counts), 0);
    EXPECT_EQ(game->m_Bag.m_nTilesLeft, 100);
}

TEST_F(TileBagTest, ReturnsNeverExceedTheLetterSet) {
    TileBag& bag = game->m_Bag;
    bag.FillAndShuffle(game);
    // The bag is full, so another z would exceed the one z of the set and nothing is accepted.
    EXPECT_EQ(bag.ReturnTiles("zz", 2, game), 0);
    bag.Clear();
    // From an emptied bag q, z and the blank are taken back, while '_' is an empty slot and is
    // skipped: 3 out of 4.
    EXPECT_EQ(bag.ReturnTiles("qz_`", 4, game), 3);
    EXPECT_EQ(bag.m_nTilesLeft, 3);
    EXPECT_EQ(bag.m_Counts['q' & 0x1F], 1);
    EXPECT_EQ(bag.m_Counts[0], 1);
    // Returned tiles can be drawn without another Shuffle. Their order is open, so the letters are
    // searched for one by one.
    char drawn[4] = {bag.Draw(2, game), bag.Draw(2, game), bag.Draw(2, game), 0};
    std::string s(drawn);
    EXPECT_NE(s.find('q'), std::string::npos);
    EXPECT_NE(s.find('z'), std::string::npos);
    EXPECT_NE(s.find('`'), std::string::npos);
}

TEST_F(TileBagTest, TakeTilesIsAllOrNothing) {
    TileBag& bag = game->m_Bag;
    bag.FillAndShuffle(game);
    TileBag before = bag;
    // The first q is there and the second is not. The whole request fails, and the first q must
    // still be in the bag.
    EXPECT_FALSE(bag.TakeTiles("qq", 2, game)) << "one q in the English set";
    EXPECT_EQ(std::memcmp(before.m_Counts, bag.m_Counts, sizeof bag.m_Counts), 0);
    EXPECT_EQ(bag.m_nTilesLeft, 100);
    EXPECT_FALSE(bag.TakeTiles("```", 3, game)) << "two blanks";
    // One q, one of the two blanks and an a: 100 - 3 = 97.
    EXPECT_TRUE(bag.TakeTiles("q`a", 3, game));
    EXPECT_EQ(bag.m_nTilesLeft, 97);
    EXPECT_EQ(bag.m_Counts['q' & 0x1F], 0);
    EXPECT_EQ(bag.m_Counts[0], 1);
    EXPECT_TRUE(bag.TakeOne('e', game));
    EXPECT_EQ(bag.m_nTilesLeft, 96);
    EXPECT_FALSE(bag.TakeOne('q', game));
}

TEST_F(TileBagTest, LettersFromCounts) {
    int32_t counts[kLetterCodes] = {};
    counts[0] = 1;
    counts[1] = 2;
    counts[26] = 1;
    char text[8];
    LettersFromCounts(counts, text, sizeof text);
    EXPECT_STREQ(text, "`aaz");
    // The size includes the terminator, so 3 bytes hold two letters and the text is cut without an
    // overrun.
    LettersFromCounts(counts, text, 3);
    EXPECT_STREQ(text, "`a");
}

// ---- Racks

class RackTest : public GameFixture {};

TEST_F(RackTest, ClassicRefillFillsEveryEmptySlot) {
    game->m_Bag.FillAndShuffle(game);
    CPlayer* p = game->m_pPlayers[1];
    // SetRack does not take its letters from the bag. Only the five missing tiles are drawn, which
    // gives 100 - 5 = 95.
    p->SetRack("ab");
    game->FillRack(p->m_Rack, &p->m_nTiles);
    EXPECT_EQ(p->m_nTiles, 7);
    EXPECT_EQ(std::strlen(p->m_Rack), 7u);
    EXPECT_EQ(std::string(p->m_Rack).find('_'), std::string::npos);
    EXPECT_EQ(game->m_Bag.m_nTilesLeft, 95);
}

TEST_F(RackTest, ShortBagLeavesEmptySlots) {
    TileBag& bag = game->m_Bag;
    bag.Clear();
    // Code 5 is e. With three tiles for seven slots the rack stays four short, and those slots
    // keep '_'.
    bag.m_Counts[5] = 3;
    bag.m_nTilesLeft = 3;
    bag.Shuffle();
    CPlayer* p = game->m_pPlayers[1];
    p->SetRack("");
    game->FillRack(p->m_Rack, &p->m_nTiles);
    EXPECT_EQ(p->m_nTiles, 3);
    EXPECT_STREQ(p->m_Rack, "eee____");
}

TEST_F(RackTest, DuplicateRacksMeetTheMinima) {
    game->m_nGameType = kGameDuplicate;
    // The two rounds lie on either side of the change: two vowels and two consonants are required
    // in round 1, one of each in round 16.
    for (int round : {1, 16}) {
        game->m_nRound = round;
        int minimum = round < 16 ? 2 : 1;
        // The draws are random, so one good rack proves little; the bag is refilled for each
        // trial.
        for (int trial = 0; trial < 50; ++trial) {
            game->m_Bag.FillAndShuffle(game);
            CPlayer* p = game->m_pPlayers[1];
            p->SetRack("");
            game->FillRack(p->m_Rack, &p->m_nTiles);
            int v = CountRackVowels(p->m_Rack), b = CountRackBlanks(p->m_Rack),
                l = CountRackLetters(p->m_Rack);
            ASSERT_EQ(p->m_nTiles, 7);
            // A blank may stand in for a missing vowel, so it is added on this side.
            EXPECT_GE(v + b, minimum) << p->m_Rack;
            EXPECT_GE(l - v, minimum) << p->m_Rack;
        }
        EXPECT_EQ(g_nDuplicateMinimum, minimum);
    }
}

TEST_F(RackTest, DuplicateRackOfOneLetterIsRefused) {
    game->m_nGameType = kGameDuplicate;
    game->m_nRound = 20;
    TileBag& bag = game->m_Bag;
    bag.Clear();
    bag.m_Counts['e' & 0x1F] = 1;
    bag.m_nTilesLeft = 1;
    bag.Shuffle();
    CPlayer* p = game->m_pPlayers[1];
    p->SetRack("");
    game->FillRack(p->m_Rack, &p->m_nTiles);
    // In round 20 one vowel and one consonant are still required. A single e cannot give both, so
    // no tile is dealt at all.
    EXPECT_EQ(p->m_nTiles, 0);
}

TEST_F(RackTest, JokerGoesToTheFirstEmptySlotOnce) {
    game->m_nSubMode = kSubModeJoker;
    game->m_Bag.FillAndShuffle(game);
    CPlayer* p = game->m_pPlayers[1];
    p->m_bJokerAvailable = 1;
    // Six letters leave the slot at index 6 as the one empty place, where the joker has to go.
    p->SetRack("abcdef");
    game->FillRack(p->m_Rack, &p->m_nTiles);
    EXPECT_EQ(p->m_Rack[6], '`');
    EXPECT_EQ(p->m_bJokerAvailable, 0);
    // The flag is used up now. A joker bag holds no blank, so a blank in the last slot could come
    // from nowhere but a second joker.
    p->SetRack("abcdef");
    game->FillRack(p->m_Rack, &p->m_nTiles);
    EXPECT_NE(p->m_Rack[6], '`');
}

TEST_F(RackTest, ArrangementOrders) {
    CPlayer* p = game->m_pPlayers[1];
    struct Case {
        int order;
        const char* rack;
        const char* arranged;
    } cases[] = {
        {kArrangeSorted, "b_a_c__", "abc____"},          {kArrangeSorted, "zb`a___", "`abz___"},
        {kArrangeConsonantsFirst, "eazb`y_", "`bzaey_"}, {kArrangeVowelsFirst, "eazb`y_", "`aeybz_"},
        {kArrangeSorted, "q______", "q______"},
    };
    for (const Case& c : cases) {
        // Copies the seven slots and the terminator, so that '_' can stand between letters in the
        // starting rack.
        std::memcpy(p->m_Rack, c.rack, 8);
        p->ArrangeRack(c.order);
        EXPECT_STREQ(p->m_Rack, c.arranged) << c.rack;
    }
    std::memcpy(p->m_Rack, "abcd___", 8);
    p->ArrangeRack(kArrangeRandom);
    std::string s(p->m_Rack, 4);
    // Any order of the four letters is right, so they are sorted before the comparison.
    std::sort(s.begin(), s.end());
    EXPECT_EQ(s, "abcd") << "random order keeps the letters at the front";
    // Arranging also updates the copy of the rack kept for the start of the turn.
    EXPECT_STREQ(p->m_RackAtTurnStart, p->m_Rack);
}

TEST_F(RackTest, ExchangeNeedsEightTilesInTheBag) {
    TileBag& bag = game->m_Bag;
    CPlayer* p = game->m_pPlayers[1];
    bag.Clear();
    for (int c : {1, 2, 3, 4, 5, 6, 7}) bag.m_Counts[c] = 1;
    bag.m_nTilesLeft = 7;
    bag.Shuffle();
    p->SetRack("qzxvvww");
    // One tile short of the required eight, so the exchange is refused.
    EXPECT_FALSE(p->ExchangeTiles("qz"));
    bag.m_Counts[8] = 1;
    bag.m_nTilesLeft = 8;
    bag.Shuffle();
    int32_t before[kLetterCodes];
    CountAll(before);
    ASSERT_TRUE(p->ExchangeTiles("qz"));
    EXPECT_EQ(p->m_nTiles, 7);
    // Two tiles go back and two are drawn, so the bag still has 8.
    EXPECT_EQ(bag.m_nTilesLeft, 8);
    EXPECT_EQ(game->m_nScorelessTurns, 1);
    int32_t after[kLetterCodes];
    CountAll(after);
    // Bag and rack were filled by hand and do not match the letter set, so the tiles are compared
    // before and after the exchange instead.
    EXPECT_EQ(std::memcmp(before, after, sizeof before), 0) << "tiles are conserved";
    game->m_nScorelessTurns = 5;
    // An exchange adds a scoreless turn, and with five of them already counted no further one is
    // allowed.
    EXPECT_FALSE(p->ExchangeTiles("a"));
}

// ---- Moves on the board

class BoardTest : public GameFixture {};

TEST_F(BoardTest, ApplyMoveWritesNewTilesOnly) {
    // The upper-case T is a blank played as t. The board keeps the 'T', while the tile taken from
    // the rack is reported as '`'.
    MoveRecord first = MakeMove("caT", 7, 7, kAcross);
    char taken[kMovePlacedSize + 1];
    game->ApplyMove(&first, taken);
    EXPECT_STREQ(taken, "ca`");
    EXPECT_EQ(game->m_Board[7 * 16 + 9], 'T');
    EXPECT_EQ(game->CountBoardTiles(), 3);
    // The column comes before the row: the word starts at column 8, row 7, on the a of "caT", so
    // only p and e are new.
    MoveRecord down = MakeMove("ape", 8, 7, kDown);
    MoveRecord* applied = game->ApplyMove(&down, taken);
    EXPECT_STREQ(taken, "pe");
    // ApplyMove records in the move which squares it filled; 0 marks the letter that was there
    // before.
    EXPECT_EQ(down.m_Placed[0], 0);
    EXPECT_EQ(down.m_Placed[1], 'p');
    EXPECT_EQ(applied->m_szWord[0], 0) << "the letter already on the board is cleared in the copy";
    EXPECT_EQ(applied->m_szWord[1], 'p');
    EXPECT_STREQ(game->m_szLastWord, "ape");
    EXPECT_EQ(game->m_nLastPosition, PackPosition(8, 7, kDown, 3));
    // Takes p and e off again but not the shared a, which belongs to the first word. That needs
    // the marks ApplyMove left in the move.
    game->RemoveMoveFromBoard(&down);
    EXPECT_EQ(game->CountBoardTiles(), 3);
    EXPECT_EQ(game->m_Board[7 * 16 + 8], 'a');
}

TEST_F(BoardTest, MoveNeverPassesTheEdge) {
    MoveRecord m = MakeMove("abcdef", 12, 14, kAcross);
    char taken[kMovePlacedSize + 1];
    game->ApplyMove(&m, taken);
    // From column 12 there is room for columns 12, 13 and 14, so three letters are placed and the
    // rest is dropped.
    EXPECT_STREQ(taken, "abc");
    EXPECT_EQ(game->CountBoardTiles(), 3);
    for (int c = 0; c < 16; ++c) EXPECT_EQ(game->m_Board[15 * 16 + c], 0);
}

TEST_F(BoardTest, JokerPutsTheRealTileOnTheBoard) {
    game->m_nSubMode = kSubModeJoker;
    game->m_Bag.FillAndShuffle(game);
    int before = game->m_Bag.m_Counts['x' & 0x1F];
    MoveRecord m = MakeMove("aX", 7, 7, kAcross);
    char taken[kMovePlacedSize + 1];
    game->ApplyMove(&m, taken);
    // The move plays a blank as x, but the bag still has a real x. That tile goes onto the board
    // in lower case and is taken from the bag.
    EXPECT_EQ(game->m_Board[7 * 16 + 8], 'x');
    EXPECT_STREQ(taken, "ax");
    EXPECT_EQ(game->m_Bag.m_Counts['x' & 0x1F], before - 1);
    // None left: the blank stays and a joker is used up.
    int jokers = g_nJokerCounter;
    // The English set has a single x and it is now on the board, so this blank cannot be replaced.
    MoveRecord again = MakeMove("X", 9, 7, kAcross);
    game->ApplyMove(&again, taken);
    EXPECT_EQ(game->m_Board[7 * 16 + 9], 'X');
    EXPECT_STREQ(taken, "`");
    EXPECT_EQ(g_nJokerCounter, jokers - 1);
}

// ---- Turns and the end

class TurnTest : public GameFixture {};

TEST_F(TurnTest, NextPlayerWrapsAndRunsTheClocks) {
    // With the clock under manual control the elapsed times below are exact.
    ClockSetManual(TRUE);
    game->m_pPlayers[1]->m_nKind = kPlayerComputer;
    game->m_pPlayers[2]->m_nKind = kPlayerComputer;
    game->SetPlayerToMove(2);
    DWORD t0 = GetTickCount();
    game->SelectNextPlayer(0);
    EXPECT_EQ(game->m_nPlayerToMove, 1);
    EXPECT_EQ(game->m_pCurrentPlayer, game->m_pPlayers[1]);
    // While a clock runs, the field holds the time used minus the tick at which it started.
    // Stopping adds the current tick: -t0 + (t0 + 1500) = 1500.
    EXPECT_EQ(game->m_pPlayers[1]->m_nElapsed, -static_cast<int32_t>(t0));
    ClockAdvance(1500);
    game->SelectNextPlayer(0);
    EXPECT_EQ(game->m_pPlayers[1]->m_nElapsed, 1500);
    // A number other than 0 names the player directly. Going round in turn from player 2 would
    // have given player 1.
    game->SelectNextPlayer(2);
    EXPECT_EQ(game->m_nPlayerToMove, 2);
    ClockSetManual(FALSE);
}

TEST_F(TurnTest, PassesOfEveryPlayerTwiceEndTheGame) {
    game->m_nState = kGamePlaying;
    // Two players passing twice make four passes, so after three the game still runs.
    for (int i = 0; i < 3; ++i) game->RegisterPass();
    EXPECT_EQ(game->m_nState, kGamePlaying);
    game->RegisterPass();
    EXPECT_EQ(game->m_nState, kGameIdle);
    // The game ended by passes, so nobody is noted as having played out the rack.
    EXPECT_EQ(g_nPlayerWentOut, 0);
}

TEST_F(TurnTest, FinalScoresAreSettledOnce) {
    game->m_pPlayers[1]->SetRack("");
    game->m_pPlayers[1]->m_nTotal = 100;
    game->m_pPlayers[2]->SetRack("qz`");
    game->m_pPlayers[2]->m_nTotal = 90;
    game->SettleFinalScores();
    // The rack left over is worth 10 + 10 + 0 = 20. Player 2 loses it, 90 - 20 = 70, and player 1,
    // whose rack is empty, gains it, 100 + 20 = 120.
    EXPECT_EQ(game->m_pPlayers[2]->m_nTotal, 70);
    EXPECT_EQ(game->m_pPlayers[1]->m_nTotal, 120);
    game->SettleFinalScores();
    EXPECT_EQ(game->m_pPlayers[1]->m_nTotal, 120) << "a second call changes nothing";
}

TEST_F(TurnTest, WithNobodyOutEveryoneLoses) {
    game->m_pPlayers[1]->SetRack("a");
    game->m_pPlayers[2]->SetRack("bb");
    game->SettleFinalScores();
    // Nobody has an empty rack, so the values are deducted and credited to no one: a costs 1, two
    // b cost 3 + 3 = 6. Totals may go below zero.
    EXPECT_EQ(game->m_pPlayers[1]->m_nTotal, -1);
    EXPECT_EQ(game->m_pPlayers[2]->m_nTotal, -6);
}

TEST_F(TurnTest, ConstructionAndPlayers) {
    EXPECT_EQ(game->m_nPlayerCount, 2);
    EXPECT_STREQ(game->m_pPlayers[2]->m_szDefaultName, "Player 2");
    EXPECT_STREQ(game->m_szDuration, "00:00:00");
    EXPECT_EQ(game->m_nGameType, kGameClassic);
    // A bare record, unlike the fixture's game, has no type yet, but its players already have
    // racks of seven empty slots and a profile.
    CGame fresh;
    EXPECT_EQ(fresh.m_nState, kGameConstructed);
    EXPECT_EQ(fresh.m_nGameType, kGameTypeNone);
    EXPECT_STREQ(fresh.m_pPlayers[1]->m_Rack, "_______");
    EXPECT_EQ(fresh.m_pPlayers[1]->m_Rack[7], 0);
    EXPECT_EQ(fresh.m_pPlayers[1]->m_pProfile->m_nDictionaryLevel, 5);
}

TEST_F(TurnTest, StartGameDealsRacks) {
    game->StartGame();
    EXPECT_EQ(game->m_nState, kGamePlaying);
    EXPECT_EQ(game->m_nRound, 1);
    // Two racks of seven leave 100 - 14 = 86 tiles in the bag.
    EXPECT_EQ(game->m_Bag.m_nTilesLeft, 86);
    int32_t counts[kLetterCodes];
    CountAll(counts);
    // Bag and racks together must again give the full letter set, so dealing neither loses nor
    // duplicates a tile.
    EXPECT_EQ(std::memcmp(counts, g_GameRules.m_TileCounts, sizeof counts), 0);
    // The score sheet counts rounds and players from 0, the player table from 1, so rack 0 belongs
    // to player 1.
    EXPECT_STREQ(game->m_ScoreSheet[0].m_Racks[0], game->m_pPlayers[1]->m_Rack);
}

} // namespace
