// Move entry: the placement reader on a table of placements, and placed words validated and
// scored by the player's engine over the build's English dictionary.
#include "core/move_entry.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>

#include "core/game_test_support.h"
#include "core/room_grids.h"
#include "core/tile_codes.h"
#include "core/turn_classic.h"
#include "core/word_graph.h"
#include "netplay/session.h"
#include "platform/display/display.h"
#include "platform/display/screen.h"
#include "platform/skinlor/skinlor.h"
#include "platform/win32/resource_format.h"
#include "platform/win32/user.h"
#include "play/exercises.h"
#include "play/in_game_menu.h"
#include "play/in_game_tools.h"
#include "shell/program_resources.h"
#include "shell/window_helpers.h"
#include "testing/service_doubles.h"
#include "view/board_window.h"
#include "view/rooms.h"
#include "view/tile_grid.h"

namespace {

// Plays the two boards that ReadPlacement compares: `committed` is the board before the turn and
// `grid` what the player sees. The new tiles are the squares where the two differ, so a committed
// word has to be in both arrays or it would be read as freshly laid. Small letters stand for
// ordinary tiles and capitals for blanks that were given a letter.
struct Grid {
    uint8_t committed[16 * 16] = {};
    uint8_t grid[16 * 16] = {};
    void Commit(int c, int r, int direction, const char* word) {
        Put(committed, c, r, direction, word);
        Put(grid, c, r, direction, word);
    }
    // Writes to `grid` alone, which makes the word's letters new tiles. Called after Commit, it
    // adds to the committed word without touching it.
    void Lay(int c, int r, int direction, const char* word) { Put(grid, c, r, direction, word); }
    // Squares are stored row by row with a stride of 16, although the board shown is 15 wide:
    // "cat" across from column 6 of row 7 fills indexes 118, 119 and 120. Nothing is clipped, so a
    // word has to fit its row or column; an across word running past column 15 would continue on
    // the next row.
    static void Put(uint8_t* b, int c, int r, int direction, const char* word) {
        // A dot advances the position without writing, so "ab.d" from column 3 fills columns 3, 4
        // and 6 and leaves column 5 as it was.
        for (int i = 0; word[i]; ++i)
            if (word[i] != '.')
                b[(direction == kDown ? r + i : r) * 16 + (direction == kAcross ? c + i : c)] =
                    static_cast<uint8_t>(word[i]);
    }
};

// The record buffer is shared by the blocks below, so the number of records in the result, not the
// buffer's contents, tells which entries belong to the last reading.
TEST(ReadPlacement, TableOfPlacements) {
    MoveRecord records[kPlacementRecords];
    {
        Grid g;
        // The capital T is a blank. It has to come back as a capital in the record's word, because
        // the case of the letter is what tells a blank from an ordinary tile.
        g.Lay(7, 7, kAcross, "caT");
        int r = ReadPlacement(g.grid, g.committed, records, kPlacementRecords);
        // A plain 1 is the packed result for one record, main index 0 and no seven-tile flag.
        EXPECT_EQ(r, 1);
        EXPECT_STREQ(records[0].m_szWord, "caT");
        EXPECT_EQ(records[0].m_nColumn, 7);
        EXPECT_EQ(records[0].m_nDirection, kAcross);
    }
    {
        // A down word through an across word: its cross words come with it.
        Grid g;
        g.Commit(6, 7, kAcross, "cat");
        g.Commit(6, 9, kAcross, "dog");
        // The new word runs down column 5 from row 6, so b lands on row 7 just before "cat" and d
        // on row 9 just before "dog". That gives the cross words "bcat" and "ddog"; a, c and e
        // have no neighbour across and add no record.
        g.Lay(5, 6, kDown, "abcde");
        int r = ReadPlacement(g.grid, g.committed, records, kPlacementRecords);
        ASSERT_GT(r, 0);
        // The low 16 bits hold the record count and the next 8 bits the index of the main word, so
        // the two are masked apart before they are compared.
        EXPECT_EQ(r & 0xFFFF, 3);
        EXPECT_EQ(r >> 16 & 0xFF, 0) << "no across word through the first tile, so the down word is record 0";
        EXPECT_STREQ(records[0].m_szWord, "abcde");
        EXPECT_STREQ(records[1].m_szWord, "bcat");
        EXPECT_STREQ(records[2].m_szWord, "ddog");
    }
    {
        // One new tile extending a word across and touching nothing down.
        Grid g;
        g.Commit(7, 7, kAcross, "cat");
        // "cat" ends on column 9, so the s on column 10 continues it. The record holds the whole
        // word including its old letters, not just the new tile.
        g.Lay(10, 7, kAcross, "s");
        EXPECT_EQ(ReadPlacement(g.grid, g.committed, records, kPlacementRecords), 1);
        EXPECT_STREQ(records[0].m_szWord, "cats");
    }
    {
        Grid g;
        // Seven new tiles set bit 24, so the result is 16777216 + 1. A caller has to mask this bit
        // off before using the value as a number of records.
        g.Lay(3, 3, kAcross, "abcdefg");
        EXPECT_EQ(ReadPlacement(g.grid, g.committed, records, kPlacementRecords), 1 << 24 | 1);
    }
    // Placements that give no record. The lambdas capture nothing, which lets them be stored as
    // plain function pointers and receive the fresh grid as an argument.
    struct Bad {
        const char* what;
        void (*lay)(Grid&);
        int result;
    } bad[] = {
        {"nothing placed", [](Grid&) {}, 0},
        {"two rows and two columns",
         [](Grid& g) {
             // The tiles at (3,3) and (5,5) share neither a row nor a column, so no single line
             // can hold them both.
             g.Lay(3, 3, kAcross, "a");
             g.Lay(5, 5, kAcross, "b");
         },
         -1},
        {"a gap", [](Grid& g) { g.Lay(3, 3, kAcross, "ab.d"); }, -1},
        {"a single tile alone", [](Grid& g) { g.Lay(3, 3, kAcross, "a"); }, -1},
        {"tiles across and down",
         [](Grid& g) {
             // "ab" takes columns 3 and 4 of row 3, and "cd" continues below the a on rows 4 and
             // 5. The tiles touch one another, yet they span two columns and three rows, so being
             // connected is not enough.
             g.Lay(3, 3, kAcross, "ab");
             g.Lay(3, 4, kDown, "cd");
         },
         -1},
    };
    for (const Bad& b : bad) {
        // A new grid for each case keeps the tiles of one refused placement out of the next.
        Grid g;
        b.lay(g);
        EXPECT_EQ(ReadPlacement(g.grid, g.committed, records, kPlacementRecords), b.result) << b.what;
    }
}

// Gives the tests a started game with the English dictionary and a known rack, and no current
// room. These tests pass their letters as a 16 x 16 array, so they need no room grids;
// GridEntryTest adds those.
class PlacedWordTest : public game_test::GameFixture {
protected:
    void SetUp() override {
        game_test::UseBuildDictionaries();
        GameFixture::SetUp();
        // A fatal assertion in SetUp makes GoogleTest skip the test body, so no test goes on to
        // judge words without a dictionary.
        ASSERT_TRUE(SelectDictionary(0));
        game->StartGame();
        player = game->m_pPlayers[1];
        player->m_pProfile->m_bHuman = 1;
        // The rack can lay "cab", which the dictionary knows, and also "bxc", which it refuses.
        // Most tests below are built on these two words.
        player->SetRack("cabxyzq");
        services::Reset();
        services::SetCurrentRoom(kNoRoom);
    }
    // Undoes SetUp's own additions before the base fixture takes down the game they were used
    // with.
    void TearDown() override {
        services::Reset();
        services::SetCurrentRoom(kNoRoom);
        ReleaseDictionary();
        GameFixture::TearDown();
    }
    CPlayer* player = nullptr;
};

TEST_F(PlacedWordTest, AWordTheEngineGeneratesIsAcceptedWithItsScore) {
    Grid g;
    // The word covers columns 7 to 9 of row 7 and so starts on the centre square, as the first
    // word of a game must touch it.
    g.Lay(7, 7, kAcross, "cab");
    ASSERT_TRUE(PlayPlacedWord(game, g.grid));
    EXPECT_EQ(player->m_nMoveResult, kMoveResultWord);
    EXPECT_STREQ(player->m_CurrentMove.m_szWord, "cab");
    EXPECT_EQ(player->m_CurrentMove.m_nScore, 14) << "(3 + 1 + 3) doubled on the centre";
    // The score is kept in the move record and in the player's own field, and both are checked so
    // that they cannot drift apart.
    EXPECT_EQ(player->m_nMoveScore, 14);
    EXPECT_EQ(game->m_pPendingMove, nullptr);
}

// On the one-row board of seven squares (no premium squares) a right answer scores its letters,
// and the whole rack its bonus, whichever of the letters' words it is.
TEST_F(PlacedWordTest, AnAnagramScoresItsLettersWhicheverWordItIs) {
    game->m_nSubMode = kSubModeAnagram;
    game->m_bLoseTurn = 1;
    // The rules are a global object and not part of the fixture's game, so shrinking the board
    // here affects whatever runs afterwards until they are set up again at the end of the test.
    g_GameRules.m_nBoardSize = 7;
    g_GameRules.SetBoardLayoutFor(3, true, kSubModeAnagram);
    // The scores are sums of letter values: "naive" is four letters of 1 and a v of 4, which makes
    // 8, and "ceded" is 3 + 1 + 2 + 1 + 2 = 9. The rack "aet" comes three times because its three
    // words must score the same 3, whichever of them the player finds. "retains" fills the seven
    // squares and earns the bonus.
    struct Case {
        const char* rack;
        const char* word;
        int score;
    } cases[] = {
        {"aeinv", "naive", 1 + 1 + 1 + 1 + 4},
        {"cddee", "ceded", 3 + 1 + 2 + 1 + 2},
        {"aet", "ate", 3},
        {"aet", "eat", 3},
        {"aet", "tea", 3},
        {"aeinrst", "retains", 7 + kBingoBonus},
    };
    for (const Case& c : cases) {
        player->SetRack(c.rack);
        // The tile count and the anagram length follow the rack of the case. Each word in the
        // table uses its whole rack, so a count left from the previous case would not fit the
        // word.
        player->m_nTiles = static_cast<int>(std::strlen(c.rack));
        game->m_nAnagramLength = player->m_nTiles;
        // The player is shared by the cases. Without this reset the accepted result of the
        // previous case could make the check at the end of the loop pass by itself.
        player->m_nMoveResult = kMoveResultNone;
        Grid g;
        // On the seven-square board the word starts at the first square; the row and column of the
        // usual centre do not exist here.
        g.Lay(0, 0, kAcross, c.word);
        ASSERT_TRUE(PlayPlacedWord(game, g.grid)) << c.word;
        EXPECT_STREQ(player->m_CurrentMove.m_szWord, c.word);
        EXPECT_EQ(player->m_CurrentMove.m_nScore, c.score) << c.word;
        EXPECT_EQ(player->m_nMoveScore, c.score) << c.word;
        EXPECT_EQ(player->m_nMoveResult, kMoveResultWord);
    }
    // Sets the global rules up again after the change to the small board.
    g_GameRules.SetUp(0, 7);
}

// Pairs the same mistakes with and without Lose Turn. "bxc" can be read as a word and is then
// refused, which costs the turn under that option. "c.b" leaves a hole and cannot be read at all,
// so the player keeps the turn even with the option set.
TEST_F(PlacedWordTest, RefusedPlacementsChangeNothing) {
    struct Case {
        const char* what;
        int column, row;
        const char* word;
        bool loseTurn;
        int result;
    } cases[] = {
        {"off the centre", 2, 2, "cab", false, kMoveResultNone},
        {"not a word", 7, 7, "bxc", false, kMoveResultNone},
        {"not a word, Lose Turn", 7, 7, "bxc", true, kMoveResultInvalidWord},
        {"a gap", 7, 7, "c.b", false, kMoveResultNone},
        {"a gap, Lose Turn", 7, 7, "c.b", true, kMoveResultNone},
    };
    for (const Case& c : cases) {
        Grid g;
        g.Lay(c.column, c.row, kAcross, c.word);
        game->m_bLoseTurn = c.loseTurn;
        // A refusal that keeps the turn leaves the move result alone, so a result from the case
        // before would otherwise still be there and be mistaken for this one's.
        player->m_nMoveResult = kMoveResultNone;
        EXPECT_FALSE(PlayPlacedWord(game, g.grid)) << c.what;
        EXPECT_EQ(player->m_nMoveResult, c.result) << c.what;
        // Counts the game's own board and not the array passed in: a refused word must not have
        // reached the committed position.
        EXPECT_EQ(game->CountBoardTiles(), 0) << c.what;
    }
    // A lone tile (misplaced, not illegal) with Lose Turn loses the turn as an invalid word.
    Grid g;
    game->m_bLoseTurn = 1;
    player->m_nMoveResult = kMoveResultNone;
    EXPECT_FALSE(PlayPlacedWord(game, g.grid));
    EXPECT_EQ(player->m_nMoveResult, kMoveResultInvalidWord);
}

// The result is written anew by each call, so the calls can follow one another without a reset.
// Cause 1 appears twice to show that the clock settings alone turn a lost turn into time over.
TEST_F(PlacedWordTest, ForfeitResultsByCause) {
    ForfeitTurn(game, 0);
    EXPECT_EQ(player->m_nMoveResult, kMoveResultInvalidWord);
    ForfeitTurn(game, 1);
    EXPECT_EQ(player->m_nMoveResult, kMoveResultTurnLost);
    // Both settings are needed for time over. A timed game that counts time per turn still gives
    // the plain lost turn.
    game->m_bTimed = 1;
    game->m_nTimingMode = kTimingGameTime;
    ForfeitTurn(game, 1);
    EXPECT_EQ(player->m_nMoveResult, kMoveResultTimeOver);
}

TEST(ReadPlacement, ClassroomChecksTheCentreAndIsolatedWords) {
    MoveRecord records[kPlacementRecords];
    // "cat" covers columns 7 to 9 of row 7. "dog" from column 4 of row 6 ends at column 6,
    // touching the c by a corner only, and "do" from column 4 of row 7 leaves column 6 empty; both
    // count as isolated. "dog" laid directly under "cat" gives 4 records: itself and the cross
    // words "cd", "ao" and "tg".
    struct Case {
        const char* what;
        bool boardHasCat; // "cat" committed across from the centre
        int column, row, direction;
        const char* word;
        int classroom;      // the result in a classroom exercise
        bool readElsewhere; // outside one, the placement reads as a word
    } cases[] = {
        {"first word off the centre", false, 2, 2, kAcross, "cab", kPlacementOffCentre, true},
        {"first word on the centre", false, 6, 7, kAcross, "cab", 1, true},
        {"first word down through the centre", false, 7, 5, kDown, "cab", 1, true},
        {"isolated far away", true, 2, 2, kAcross, "dog", kPlacementIsolated, true},
        {"only diagonal to the board", true, 4, 6, kAcross, "dog", kPlacementIsolated, true},
        {"isolated down word", true, 2, 2, kDown, "dog", kPlacementIsolated, true},
        {"one square short of the word's start", true, 4, 7, kAcross, "do", kPlacementIsolated, true},
        {"parallel beside the board's word", true, 7, 8, kAcross, "dog", 4, true},
        {"down word ending diagonally to the board", true, 10, 4, kDown, "dog", kPlacementIsolated, true},
        {"down word beside the board's word", true, 6, 6, kDown, "dog", 0, true},
        {"extending the board's word", true, 10, 7, kAcross, "s", 1, true},
    };
    for (const Case& c : cases) {
        Grid g;
        if (c.boardHasCat) g.Commit(7, 7, kAcross, "cat");
        g.Lay(c.column, c.row, c.direction, c.word);
        int classroom = ReadPlacement(g.grid, g.committed, records, kPlacementRecords, true);
        // A 0 in the table stands for a positive packed result of whatever value, so that case
        // checks acceptance without fixing the number of records.
        if (c.classroom != 0)
            EXPECT_EQ(classroom, c.classroom) << c.what;
        else
            EXPECT_GT(classroom, 0) << c.what;
        // The same squares are read again without the classroom flag. This shows that -3 and -4
        // come from that flag: outside an exercise the reader passes these words on and leaves
        // their position to the engine.
        int elsewhere = ReadPlacement(g.grid, g.committed, records, kPlacementRecords);
        EXPECT_EQ(elsewhere > 0, c.readElsewhere) << c.what;
    }
}

TEST_F(PlacedWordTest, SevenOfEightRefusesAllEightTiles) {
    game->m_nSubMode = kSubModeSevenOfEight;
    player->m_nTiles = 8;
    // Both settings are tried because this refusal is treated as a misplaced word and not as an
    // illegal one: under Lose Turn it costs the turn.
    for (bool loseTurn : {false, true}) {
        Grid g;
        g.Lay(4, 7, kAcross, "cabxyzqa");
        game->m_bLoseTurn = loseTurn;
        player->m_nMoveResult = kMoveResultNone;
        EXPECT_FALSE(PlayPlacedWord(game, g.grid));
        EXPECT_EQ(player->m_nMoveResult, loseTurn ? kMoveResultInvalidWord : kMoveResultNone);
        EXPECT_EQ(game->CountBoardTiles(), 0);
    }
    // Seven of the eight are read as usual.
    game->m_bLoseTurn = 0;
    Grid g;
    g.Lay(7, 7, kAcross, "cab");
    EXPECT_TRUE(PlayPlacedWord(game, g.grid));
}

TEST_F(PlacedWordTest, ExercisesRefuseAFirstWordOffTheCentre) {
    // The centre check depends on the class room together with the exercise game type; the second
    // half of the test changes just the room.
    services::SetCurrentRoom(kRoomClass);
    game->m_nGameType = kGameExercises;
    game->m_bLoseTurn = 1;
    Grid g;
    g.Lay(2, 2, kAcross, "cab");
    EXPECT_FALSE(PlayPlacedWord(game, g.grid));
    EXPECT_EQ(player->m_nMoveResult, kMoveResultInvalidWord) << "misplaced, not illegal: the turn is lost";
    EXPECT_EQ(services::g_Shown.back(), kCentreWordText);
    // The same game type outside the class room reads the word and compares it with no answer.
    services::SetCurrentRoom(kRoomPlay);
    // Clears the invalid-word result left by the first half. Lose Turn is still on, so the check
    // below also shows that a missed exercise answer does not cost the turn.
    player->m_nMoveResult = kMoveResultNone;
    EXPECT_FALSE(PlayPlacedWord(game, g.grid));
    EXPECT_EQ(player->m_nMoveResult, kMoveResultNone);
    EXPECT_EQ(services::g_Shown.back(), CLoadedText(kTextExerciseMissed).Get());
}

TEST_F(PlacedWordTest, EvaluationScoresWithoutPlaying) {
    // One copy taken up front covers the four evaluations. Comparing the whole record would also
    // catch a score or position that was changed while the word stayed the same.
    MoveRecord before = player->m_CurrentMove;
    Grid good;
    good.Lay(7, 7, kAcross, "cab");
    EXPECT_TRUE(EvaluatePlacedWord(game, good.grid));
    Grid bad;
    bad.Lay(7, 7, kAcross, "bxc");
    EXPECT_FALSE(EvaluatePlacedWord(game, bad.grid));
    // The engine is asked here and not just the dictionary: "cab" is a known word, but on an empty
    // board it misses the centre.
    Grid misplaced;
    misplaced.Lay(2, 2, kAcross, "cab");
    EXPECT_FALSE(EvaluatePlacedWord(game, misplaced.grid)) << "a dictionary word off the centre";
    Grid gap;
    gap.Lay(7, 7, kAcross, "c.b");
    EXPECT_FALSE(EvaluatePlacedWord(game, gap.grid));
    EXPECT_EQ(player->m_nMoveResult, kMoveResultNone);
    EXPECT_EQ(std::memcmp(&before, &player->m_CurrentMove, sizeof before), 0);
    EXPECT_EQ(game->m_pPendingMove, nullptr);
    EXPECT_EQ(game->CountBoardTiles(), 0);
}

TEST_F(PlacedWordTest, PassTurnAsksUnlessTheQuestionIsSkipped) {
    // A score other than 0 is needed to tell the two outcomes apart: it has to survive a declined
    // question and be cleared by an accepted pass.
    player->m_CurrentMove.m_nScore = 12;
    player->m_nMoveScore = 12;
    // The message box double answers OK, which is not Yes: no pass.
    g_bSkipPassQuestion = false;
    EXPECT_FALSE(PassTurn(game));
    EXPECT_EQ(player->m_nMoveResult, kMoveResultNone);
    EXPECT_EQ(player->m_nMoveScore, 12);
    g_bSkipPassQuestion = true;
    EXPECT_TRUE(PassTurn(game));
    EXPECT_FALSE(g_bSkipPassQuestion) << "the skip is good for one pass";
    EXPECT_EQ(player->m_nMoveResult, kMoveResultPass);
    EXPECT_EQ(player->m_nMoveScore, 0);
    EXPECT_EQ(player->m_CurrentMove.m_szWord[0], 0);
    // The flag was cleared by the pass before, so the question comes up again and the double's OK
    // declines it.
    EXPECT_FALSE(PassTurn(game)) << "asked again";
}

TEST_F(PlacedWordTest, ShuffleKeepsTheTilesAndPutsTheGapsLast) {
    // The copies and substrings below work on seven places, so the rack size is confirmed first.
    EXPECT_EQ(g_GameRules.RackSize(), 7);
    std::string seen;
    bool moved = false;
    // One shuffle may well return the tiles in their old order: if the 24 orders of four tiles are
    // equally likely, that happens once in 24 times. The test therefore asks for a change in at
    // least one of twenty rounds and checks the tiles themselves in each round.
    for (int round = 0; round < 20; ++round) {
        // Restores the same mixed rack for each round, with empty places at the second, fifth and
        // seventh position, so that moving the gaps to the end is tested every time. The seven
        // bytes are copied without a terminator.
        std::memcpy(player->m_Rack, "c_a`_b_", 7);
        ASSERT_TRUE(ShuffleRack(game));
        std::string rack(player->m_Rack, 7);
        EXPECT_EQ(rack.substr(4), "___") << rack;
        std::string tiles = rack.substr(0, 4);
        if (tiles != "ca`b") moved = true;
        // Sorting makes the comparison independent of the dealt order. The blank's code ` comes
        // just before a in ASCII, so it leads the expected text.
        std::sort(tiles.begin(), tiles.end());
        EXPECT_EQ(tiles, "`abc") << rack;
    }
    EXPECT_TRUE(moved) << "twenty shuffles all left the order as it was";
    std::memcpy(player->m_Rack, "_______", 7);
    EXPECT_FALSE(ShuffleRack(game));
}

// ---- On the room's grids

// The play room's three grids with the player's rack on the rack grid, as the game screen shows
// a human's turn.
class GridEntryTest : public PlacedWordTest {
protected:
    // The base SetUp resets the services and leaves no current room, so the grids and the room
    // come after it. The pointers can be taken once the grids exist, and ResetPlacement then fills
    // them from the player's rack and the committed board. The view watch comes last.
    void SetUp() override {
        PlacedWordTest::SetUp();
        services::MakeRoomGrids(15, 7);
        services::SetCurrentRoom(kRoomPlay);
        room = GetRoomContext(kRoomPlay);
        board = room->boardGrid;
        rack = room->rackGrid;
        work = room->workGrid;
        ResetPlacement(game);
        view = std::make_unique<services::BoardViewWatch>();
    }
    void TearDown() override {
        // Takes things down in the opposite order: the watch on the view ends before the grids are
        // freed, and the game goes last.
        view.reset();
        services::FreeRoomGrids();
        PlacedWordTest::TearDown();
    }

public:
    // Moves tiles of the rack grid onto the board grid as the board window drops them: the rack
    // cell empties, the square takes the tile with the rack as its owner and home.
    void LayFromRack(int column, int row, int direction, const char* word) {
        for (int i = 0; word[i]; ++i) {
            if (word[i] == '.') continue;
            // A capital in `word` means a blank that plays this letter. The rack holds such a tile
            // as an open blank, so that is what must be looked for there; the square then gets the
            // capital itself.
            uint8_t wanted =
                word[i] >= 'A' && word[i] <= 'Z' ? kCellOpenBlank : static_cast<uint8_t>(word[i]);
            // Takes the first matching cell. Since each used cell is emptied at once, a letter
            // that occurs twice in the word finds its second tile on the next search.
            int k = 0;
            while (k < rack->Columns() && rack->GetCells()[k].letter != wanted) ++k;
            // A fatal assertion leaves this helper but not the test that called it, so the test
            // continues with the tiles laid so far.
            ASSERT_LT(k, rack->Columns()) << "no " << word[i] << " on the rack";
            rack->PickUpTile(PackCellPosition(0, k));
            // PackCellPosition takes the row first, while this helper takes the column first like
            // Grid does.
            uint16_t square =
                direction == kAcross ? PackCellPosition(row, column + i) : PackCellPosition(row + i, column);
            ASSERT_TRUE(board->PlaceTile(word[i], square, 0));
            board->CellAt(square)->owner = rack;
            // The home is the rack cell the tile was just taken from, so tile and cell stay
            // linked.
            board->CellAt(square)->home = PackCellPosition(0, k);
        }
    }
    void Commit(int column, int row, int direction, const char* word) {
        // Writes the word straight into the game's board; ResetPlacement then brings it to the
        // board grid. The reset also takes back tiles already laid, so a test has to commit its
        // words before it calls LayFromRack.
        Grid::Put(game->m_Board, column, row, direction, word);
        ResetPlacement(game);
    }
    // Gives one character per cell with _ for an empty one, so a test can compare the position of
    // the tiles as well as the tiles. An open blank shows as `.
    std::string RackText() const {
        std::string text;
        for (int k = 0; k < rack->Columns(); ++k)
            text += rack->GetCells()[k].letter ? char(rack->GetCells()[k].letter) : '_';
        return text;
    }
    std::string WorkText() const {
        std::string text;
        for (int k = 0; k < work->Columns(); ++k)
            text += work->GetCells()[k].letter ? char(work->GetCells()[k].letter) : '_';
        return text;
    }
    bool BoardGridIsCommitted() const {
        for (int r = 0; r < 16; ++r)
            for (int c = 0; c < 16; ++c) {
                uint8_t shown = board->GetCells()[r * 16 + c].letter, kept = game->m_Board[r * 16 + c];
                // Codes below 'A' count as empty on both sides, since the grid and the committed
                // board need not mark an empty square alike. Letters are compared exactly, so a
                // blank playing T differs from an ordinary t. The extra row and column are
                // compared too.
                if ((shown >= 'A' ? shown : 0) != (kept >= 'A' ? kept : 0)) return false;
            }
        return true;
    }
    RoomContext* room = nullptr;
    CTileGrid3D* board = nullptr;
    CTileGrid3D* rack = nullptr;
    CTileGrid3D* work = nullptr;
    std::unique_ptr<services::BoardViewWatch> view;
};

TEST_F(GridEntryTest, AWordLaidFromTheRackIsReadFromTheBoardGrid) {
    EXPECT_EQ(RackText(), "cabxyzq");
    LayFromRack(7, 7, kAcross, "cab");
    EXPECT_EQ(RackText(), "___xyzq");
    // Set by hand so that the reset of the entry cursor after an accepted word has something to
    // clear.
    g_BoardInput.entry.typing = 1;
    ASSERT_TRUE(PlayPlacedWord(game));
    EXPECT_EQ(player->m_nMoveResult, kMoveResultWord);
    EXPECT_STREQ(player->m_CurrentMove.m_szWord, "cab");
    EXPECT_EQ(player->m_CurrentMove.m_nScore, 14);
    EXPECT_EQ(g_BoardInput.entry.typing, 0) << "the entry cursor is reset";
    EXPECT_TRUE(services::g_Shown.empty());
    EXPECT_EQ(board->GetCells()[7 * 16 + 8].letter, 'a') << "the placement stays for the turn step to commit";
}

TEST_F(GridEntryTest, RefusedPlacementsLeaveTheRecordAndResetTheGrids) {
    // Two things vary independently here: the message and the loss of the turn. An illegal
    // placement always shows its text and keeps the turn, an empty one shows its text and can lose
    // the turn, and a refused word shows nothing in a classic game but can also lose it.
    struct Case {
        const char* what;
        // The lambdas reach the test through a GridEntryTest reference. The test bodies belong to
        // classes derived from it, and C++ does not let those use protected members through a base
        // reference, so the helpers have to be public.
        void (*lay)(GridEntryTest&);
        bool loseTurn;
        const char* shown; // none: no message
        int result;
    } cases[] = {
        {"a gap", [](GridEntryTest& t) { t.LayFromRack(7, 7, kAcross, "c.b"); }, false, kIllegalPlacementText,
         kMoveResultNone},
        {"a gap, Lose Turn: illegal keeps the turn",
         [](GridEntryTest& t) { t.LayFromRack(7, 7, kAcross, "c.b"); }, true, kIllegalPlacementText,
         kMoveResultNone},
        {"two rows and two columns",
         [](GridEntryTest& t) {
             // Two calls lay c on (7,7) and b on (9,9), which share no line.
             t.LayFromRack(7, 7, kAcross, "c");
             t.LayFromRack(9, 9, kAcross, "b");
         },
         false, kIllegalPlacementText, kMoveResultNone},
        {"nothing laid", [](GridEntryTest&) {}, false, kNoWordFoundText, kMoveResultNone},
        {"nothing laid, Lose Turn", [](GridEntryTest&) {}, true, kNoWordFoundText, kMoveResultInvalidWord},
        {"not a word", [](GridEntryTest& t) { t.LayFromRack(7, 7, kAcross, "bxc"); }, false, nullptr,
         kMoveResultNone},
        {"not a word, Lose Turn", [](GridEntryTest& t) { t.LayFromRack(7, 7, kAcross, "bxc"); }, true,
         nullptr, kMoveResultInvalidWord},
        {"off the centre", [](GridEntryTest& t) { t.LayFromRack(2, 2, kDown, "cab"); }, false, nullptr,
         kMoveResultNone},
    };
    for (const Case& c : cases) {
        // Starts from a full rack and an empty board, because LayFromRack can only lay letters
        // that are on the rack grid.
        ResetPlacement(game);
        services::g_Shown.clear();
        game->m_bLoseTurn = c.loseTurn;
        player->m_nMoveResult = kMoveResultNone;
        // An arbitrary total that differs from 0, so that an unwanted change or clearing of the
        // player's score would show.
        player->m_nTotal = 31;
        // Taken before the tiles are laid, so the comparison covers the whole entry and not just
        // the refusal.
        MoveRecord before = player->m_CurrentMove;
        c.lay(*this);
        EXPECT_FALSE(PlayPlacedWord(game)) << c.what;
        EXPECT_EQ(player->m_nMoveResult, c.result) << c.what;
        EXPECT_EQ(std::memcmp(&before, &player->m_CurrentMove, sizeof before), 0) << c.what;
        EXPECT_EQ(player->m_nTotal, 31) << c.what;
        EXPECT_STREQ(player->m_Rack, "cabxyzq") << c.what;
        EXPECT_EQ(game->CountBoardTiles(), 0) << c.what;
        EXPECT_TRUE(BoardGridIsCommitted()) << c.what;
        EXPECT_EQ(RackText(), "cabxyzq") << c.what;
        if (c.shown) {
            ASSERT_EQ(services::g_Shown.size(), 1u) << c.what;
            EXPECT_EQ(services::g_Shown[0], c.shown) << c.what;
        } else {
            EXPECT_TRUE(services::g_Shown.empty()) << c.what << ": a classic game refuses a word silently";
        }
    }
}

TEST_F(GridEntryTest, EvaluationShowsTheScoreAndLeavesThePlacement) {
    // The message repeats the word in capitals whatever the tiles were. Its accented letters are
    // written as single bytes, \xE9 being é in the Windows Western code page, as the program's own
    // texts are compared byte by byte.
    struct Case {
        int column, row;
        const char* word;
        bool accepted;
        std::string shown;
    } cases[] = {
        {7, 7, "cab", true, "CAB marque 14 pts."},
        {2, 2, "cab", false, kWordMisplacedText},
        {7, 7, "bxc", false, "Un mot non valide a \xE9t\xE9 trouv\xE9 : BXC."},
    };
    for (const Case& c : cases) {
        // An evaluation leaves its tiles on the board, so without this reset the next case would
        // not find its letters on the rack.
        ResetPlacement(game);
        services::g_Shown.clear();
        LayFromRack(c.column, c.row, kAcross, c.word);
        EXPECT_EQ(EvaluatePlacedWord(game), c.accepted) << c.word;
        ASSERT_EQ(services::g_Shown.size(), 1u) << c.word;
        EXPECT_EQ(services::g_Shown[0], c.shown) << c.word;
        EXPECT_FALSE(BoardGridIsCommitted()) << "the placement stays on the board";
        EXPECT_EQ(player->m_nMoveResult, kMoveResultNone);
    }
}

TEST_F(GridEntryTest, PuzzleWordsAreJudgedByTheirOwnRules) {
    // A refused anagram still ends with a word result, with "_" as its move, unless Lose Turn
    // turns it into an invalid word. A conundrum leaves the move empty and checks the position
    // first: "bxc" at (3,3) is no word either, yet it gets just the position message and keeps the
    // turn.
    struct Case {
        const char* what;
        int subMode;
        bool loseTurn;
        int column, row;
        const char* word;
        bool accepted;
        std::vector<std::string> shown;
        int result;
        const char* move; // the player's current move afterwards
    } cases[] = {
        {"anagram found", kSubModeAnagram, false, 4, 7, "cab", true, {}, kMoveResultWord, "cab"},
        {"anagram not a word",
         kSubModeAnagram,
         false,
         4,
         7,
         "bca",
         false,
         {"bca.\nCe mot n'est pas valide."},
         kMoveResultWord,
         "_"},
        {"anagram too short",
         kSubModeAnagram,
         false,
         4,
         7,
         "ab",
         false,
         {"ab.\nLa longueur du mot n'est pas correcte."},
         kMoveResultWord,
         "_"},
        {"anagram not a word, Lose Turn",
         kSubModeAnagram,
         true,
         4,
         7,
         "bca",
         false,
         {"bca.\nCe mot n'est pas valide."},
         kMoveResultInvalidWord,
         "_"},
        {"conundrum off the first square",
         kSubModeConundrum,
         true,
         3,
         3,
         "bxc",
         false,
         {kPositionInvalidText},
         kMoveResultNone,
         ""},
        {"conundrum not a word",
         kSubModeConundrum,
         false,
         0,
         0,
         "bxc",
         false,
         {kAnagramInvalidText},
         kMoveResultNone,
         ""},
        {"conundrum not a word, Lose Turn",
         kSubModeConundrum,
         true,
         0,
         0,
         "bxc",
         false,
         {},
         kMoveResultInvalidWord,
         ""},
    };
    for (const Case& c : cases) {
        game->m_nSubMode = c.subMode;
        game->m_bLoseTurn = c.loseTurn;
        // The x stands in a fourth cell beyond the three counted tiles. It is there so that the
        // conundrum cases can lay "bxc", and it does not belong to the anagram "cab".
        player->SetRack("cabx___");
        player->m_nTiles = 3;
        std::strcpy(player->m_szAnagramWord, "cab");
        // Starts from an empty move, so that "" afterwards means the move was left alone and "_"
        // means the refusal wrote it.
        MoveRecord none = {};
        player->SetCurrentMove(none);
        player->m_nMoveResult = kMoveResultNone;
        ResetPlacement(game);
        services::g_Shown.clear();
        LayFromRack(c.column, c.row, kAcross, c.word);
        EXPECT_EQ(PlayPlacedWord(game), c.accepted) << c.what;
        EXPECT_EQ(services::g_Shown, c.shown) << c.what;
        EXPECT_EQ(player->m_nMoveResult, c.result) << c.what;
        EXPECT_STREQ(player->m_CurrentMove.m_szWord, c.move) << c.what;
        if (c.accepted) {
            // The word was laid from column 4 of row 7, so the zeros show that its place was
            // dropped and not merely copied.
            EXPECT_EQ(player->m_CurrentMove.m_nColumn, 0) << "an anagram has no place";
            EXPECT_EQ(player->m_CurrentMove.m_nRow, 0);
        } else {
            EXPECT_TRUE(BoardGridIsCommitted()) << c.what;
        }
        // The letters come back in the working area in the order of "cab". The fourth cell stays
        // empty, as the x on the rack is not one of them.
        if (c.subMode == kSubModeAnagram && !c.accepted) {
            EXPECT_EQ(WorkText().substr(0, 4), "cab_") << "the anagram's letters are shown again";
        }
    }
}

// A word refused under Lose Turn: the lost turn's message names it, for its player only, and
// a later placement that is no word forgets it.
TEST_F(GridEntryTest, TheLostTurnOfARefusedWordNamesIt) {
    game->m_bLoseTurn = 1;
    LayFromRack(7, 7, kAcross, "bxc");
    EXPECT_FALSE(PlayPlacedWord(game));
    ASSERT_EQ(player->m_nMoveResult, kMoveResultInvalidWord);
    char text[256];
    FormatLostTurnText(game, player, player->m_nMoveResult, text, sizeof text);
    EXPECT_STREQ(text, "Un mot non valide a \xE9t\xE9 trouv\xE9 : BXC.");
    // The refused word is kept together with its player, so asking for another player has to give
    // the general text even though BXC is still remembered.
    CPlayer* other = game->m_pPlayers[0];
    ASSERT_NE(other, player);
    FormatLostTurnText(game, other, kMoveResultInvalidWord, text, sizeof text);
    EXPECT_STREQ(text, CLoadedText(kTextInvalidWord).Get()) << "another player's lost turn";
    // A misplaced placement under Lose Turn is lost as an invalid word, and reads no word.
    ResetPlacement(game);
    player->m_nMoveResult = kMoveResultNone;
    LayFromRack(1, 1, kAcross, "b");
    LayFromRack(3, 3, kAcross, "c");
    EXPECT_FALSE(PlayPlacedWord(game));
    // The result is passed in directly, so this checks the wording alone: BXC must be forgotten
    // after a placement that gave no word.
    FormatLostTurnText(game, player, kMoveResultInvalidWord, text, sizeof text);
    EXPECT_STREQ(text, CLoadedText(kTextInvalidWord).Get());
    game->m_bLoseTurn = 0;
}

TEST_F(GridEntryTest, EdgeCasesOfTheReaderOnTheBoardGrid) {
    MoveRecord records[kPlacementRecords];
    uint8_t letters[16 * 16];
    // One new tile extending a word across and touching nothing down: one record, the across word.
    Commit(6, 7, kAcross, "cab");
    LayFromRack(9, 7, kAcross, "x");
    ReadBoardGridLetters(board, letters);
    EXPECT_EQ(ReadPlacement(letters, game->m_Board, records, kPlacementRecords), 1);
    EXPECT_STREQ(records[0].m_szWord, "cabx");
    // The record's column is where the whole word starts, not where the new tile lies.
    EXPECT_EQ(records[0].m_nColumn, 6);
    // An isolated word outside the class room is read; the engine then refuses it.
    ResetPlacement(game);
    // Lies on columns 1 to 3 of row 1, far from "cab", and still reads as one record because the
    // classroom flag is not given.
    LayFromRack(1, 1, kAcross, "xyz");
    ReadBoardGridLetters(board, letters);
    EXPECT_EQ(ReadPlacement(letters, game->m_Board, records, kPlacementRecords), 1);
    EXPECT_FALSE(PlayPlacedWord(game));
    EXPECT_TRUE(services::g_Shown.empty());
    EXPECT_TRUE(BoardGridIsCommitted());
    // Squares past the shown board (the grid's extra row and column) are not read as tiles.
    board->GetCells()[15 * 16 + 15].letter = 'q';
    ReadBoardGridLetters(board, letters);
    EXPECT_EQ(ReadPlacement(letters, game->m_Board, records, kPlacementRecords), kPlacementNothing);
}

TEST_F(GridEntryTest, SevenOfEightPlacingAllEightTakesThemBackThenFindsNothing) {
    game->m_nSubMode = kSubModeSevenOfEight;
    // The rules are set up after the sub mode is chosen, and the rack size then has to be 8 for
    // the grids made below.
    g_GameRules.SetUp(0, 7);
    ASSERT_EQ(g_GameRules.RackSize(), 8);
    services::MakeRoomGrids(15, 8);
    // New grids were made for the room, so the pointers taken in SetUp have to be fetched again
    // before use.
    room = GetRoomContext(kRoomPlay);
    board = room->boardGrid;
    rack = room->rackGrid;
    work = room->workGrid;
    player->SetRack("cabxyzqe");
    player->m_nTiles = 8;
    for (bool loseTurn : {false, true}) {
        ResetPlacement(game);
        ASSERT_EQ(RackText(), "cabxyzqe");
        services::g_Shown.clear();
        game->m_bLoseTurn = loseTurn;
        player->m_nMoveResult = kMoveResultNone;
        LayFromRack(4, 7, kAcross, "cabxyzqe");
        EXPECT_FALSE(PlayPlacedWord(game));
        // Two messages come from one command: the first explains the refusal, and as the tiles
        // have then been taken back, the reading that follows finds an empty placement and gives
        // the second.
        ASSERT_EQ(services::g_Shown.size(), 2u);
        EXPECT_EQ(services::g_Shown[0], kSevenOfEightText);
        EXPECT_EQ(services::g_Shown[1], kNoWordFoundText);
        EXPECT_EQ(player->m_nMoveResult, loseTurn ? kMoveResultInvalidWord : kMoveResultNone);
        EXPECT_TRUE(BoardGridIsCommitted());
        EXPECT_EQ(RackText(), "cabxyzqe");
    }
    // Seven of the eight leave one on the rack and are read as usual.
    ResetPlacement(game);
    game->m_bLoseTurn = 0;
    services::g_Shown.clear();
    // Covers columns 4 to 10 and so passes over the centre; what remains wrong is the word itself.
    LayFromRack(4, 7, kAcross, "cabxyzq");
    EXPECT_FALSE(PlayPlacedWord(game));
    EXPECT_TRUE(services::g_Shown.empty()) << "no seven-letter message: an ordinary unknown word";
}

TEST_F(GridEntryTest, ExerciseAnswersAreComparedWithTheExpectedMove) {
    services::SetCurrentRoom(kRoomClass);
    room = GetRoomContext(kRoomClass);
    board = room->boardGrid;
    rack = room->rackGrid;
    game->m_nGameType = kGameExercises;
    static char question[] = "Trouvez le meilleur coup.";
    ExerciseRecord exercise = {};
    // The field points to characters that are not const, so the text is an array here and not a
    // string literal.
    exercise.question = question;
    std::strcpy(exercise.answer.m_szWord, "cab");
    SetPackedPosition(exercise.answer, PackPosition(6, 7, kAcross, 3));
    services::g_pExercise = &exercise;
    // The first case matches the expected move and each of the next three differs in one respect:
    // the column, the direction, or a blank used for the b. All are legal ways to play "cab"
    // through the centre, so legality is not enough. The last one misses the centre and gets that
    // message without being compared.
    struct Case {
        int column, row, direction;
        const char* word;
        std::string shown;
    } cases[] = {
        {6, 7, kAcross, "cab", std::string("F\xC9LICITATIONS !\n ") + question},
        {7, 7, kAcross, "cab", CLoadedText(kTextExerciseMissed).Get()},
        {7, 5, kDown, "cab", CLoadedText(kTextExerciseMissed).Get()},
        {6, 7, kAcross, "caB", CLoadedText(kTextExerciseMissed).Get()},
        {2, 2, kAcross, "cab", kCentreWordText},
    };
    for (const Case& c : cases) {
        // This rack has a blank in place of the q, which the case "caB" needs for its capital
        // letter.
        player->SetRack("cabx`yz");
        ResetPlacement(game);
        services::g_Shown.clear();
        LayFromRack(c.column, c.row, c.direction, c.word);
        // Even the right answer returns false: an exercise shows its verdict but plays no move,
        // which is also why no pending move may be left below.
        EXPECT_FALSE(PlayPlacedWord(game)) << c.word << " at " << c.column << "," << c.row;
        ASSERT_EQ(services::g_Shown.size(), 1u);
        EXPECT_EQ(services::g_Shown[0], c.shown) << c.word << " at " << c.column << "," << c.row;
        EXPECT_EQ(player->m_nMoveResult, kMoveResultNone);
        EXPECT_EQ(game->m_bPendingMoveFound, 0);
        EXPECT_EQ(game->m_pPendingMove, nullptr);
    }
}

TEST_F(GridEntryTest, StartExchangeNeedsEightTilesInTheBag) {
    // A stand-in for the exchange dialog's template: the real procedure belongs to the tools.
    ASSERT_TRUE(services::RegisterStandInDialog(83, "Lettres"));
    // The limit lies between 7 and 8: a bag with exactly as many tiles as a rack holds is refused,
    // and one more is enough.
    struct Case {
        int tilesLeft;
        bool opened;
    } cases[] = {{7, false}, {8, true}, {90, true}};
    for (const Case& c : cases) {
        services::g_Shown.clear();
        game->m_Bag.m_nTilesLeft = c.tilesLeft;
        // Two tiles are laid first to show that the placement goes back to the rack whether or not
        // the dialog opens.
        LayFromRack(7, 7, kAcross, "ca");
        EXPECT_EQ(StartExchange(game), c.opened) << c.tilesLeft;
        EXPECT_TRUE(BoardGridIsCommitted()) << "the placement is taken back first";
        EXPECT_EQ(RackText(), "cabxyzq");
        EXPECT_EQ(g_BoardInput.exchangeDialogOpen, c.opened);
        if (c.opened) {
            EXPECT_TRUE(services::g_Shown.empty());
            ASSERT_TRUE(IsWindow(g_BoardInput.exchangeDialog));
            EXPECT_FALSE(StartExchange(game)) << "refused while the dialog is open";
            DestroyWindow(g_BoardInput.exchangeDialog);
            g_BoardInput.exchangeDialog = nullptr;
            g_BoardInput.exchangeDialogOpen = false;
        } else {
            ASSERT_EQ(services::g_Shown.size(), 1u);
            EXPECT_EQ(services::g_Shown[0], kNoExchangeText);
        }
    }
}

TEST_F(GridEntryTest, CancelTileDragLowersOneCounterOfTheGridTheTileWasOver) {
    Commit(7, 7, kAcross, "caT");
    // Each pair gives a counter and how far it falls. Ordinary letters count under their place in
    // the alphabet, so a is 1 and t is 20 ('t' & 0x1F), while a blank counts under 0 whatever
    // letter it plays. A dragged rack tile lowers the board's counter, a played tile the working
    // area's, and a working-area tile neither.
    struct Case {
        const char* what;
        uint8_t letter;
        bool fromRack;
        bool boardOwned;
        int boardDrop[2]; // counter index, how much it falls
        int workDrop[2];
    } cases[] = {
        {"a tile from the rack over the board", 'a', true, false, {1, 1}, {1, 0}},
        {"a blank from the rack", 'T', true, false, {0, 1}, {0, 0}},
        {"a played tile over the working area", 't', false, true, {20, 0}, {20, 1}},
        {"a played blank over the working area", 'E', false, true, {0, 0}, {0, 1}},
        {"a working-area tile", 'a', false, false, {1, 0}, {1, 0}},
    };
    for (const Case& c : cases) {
        ResetPlacement(game);
        // The working area holds tiles the game put there (they stay through the reset).
        work->Fill("aEt", 3);
        // Both grids are read for each case, so a fall in the wrong grid would show as well as a
        // missing one.
        int boardBefore = board->GetLetterCount(c.boardDrop[0]);
        int workBefore = work->GetLetterCount(c.workDrop[0]);
        services::g_Calls.clear();
        g_BoardInput.tileDragged = true;
        g_BoardInput.draggedFromRack = c.fromRack;
        g_BoardInput.dragGroup[0] = TileCell{};
        g_BoardInput.dragGroup[0].letter = c.letter;
        // The owner tells where the dragged tile came from, and it has to agree with the flag for
        // a tile from the rack.
        g_BoardInput.dragGroup[0].owner = c.boardOwned ? board : c.fromRack ? rack : work;
        g_BoardInput.rackButtonArmed = true;
        g_BoardInput.armedRackButton = 2;
        // A modeless in-game menu over a network game is open.
        ASSERT_TRUE(RegisterProgramResources());
        ASSERT_TRUE(SklrStartup());
        // The network room, mode and playing state are set just for opening the menu and put back
        // before the cancel, so the cancel itself runs under the play room's settings.
        services::SetCurrentRoom(kRoomNetwork);
        g_iNetMode = kNetworkLocal;
        int state = game->m_nState;
        game->m_nState = kGamePlaying;
        g_BoardInput.tileDragged = false;
        ShowInGameMenu();
        // The drag is switched on again after the menu opened, so the cancel finds a dragged tile,
        // an armed button and an open menu at the same time.
        g_BoardInput.tileDragged = true;
        HWND menu = FindWindowExA(nullptr, nullptr, nullptr, "R\xE9seau Local");
        ASSERT_NE(menu, nullptr) << c.what;
        game->m_nState = state;
        g_iNetMode = kNetworkNone;
        services::SetCurrentRoom(kRoomPlay);
        // Cleared immediately before the cancel, so the redraws made while opening the menu are
        // not counted.
        services::g_nPresentedFrames = 0;
        CancelTileDrag();
        EXPECT_FALSE(IsWindow(menu)) << c.what << ": the menu is closed";
        SklrShutdown();
        EXPECT_EQ(board->GetLetterCount(c.boardDrop[0]), boardBefore - c.boardDrop[1]) << c.what;
        EXPECT_EQ(work->GetLetterCount(c.workDrop[0]), workBefore - c.workDrop[1]) << c.what;
        EXPECT_EQ(services::g_nPresentedFrames, 4 * services::kImmediateRedrawPresents)
            << c.what
            << ": the armed button's release and the cancel each redraw the view at once, and "
               "so do the menu's end and its window's leaving";
        EXPECT_FALSE(g_BoardInput.tileDragged);
        EXPECT_FALSE(g_BoardInput.rackButtonArmed);
        EXPECT_TRUE(BoardGridIsCommitted());
    }
    // Without a drag no counter moves and nothing is sent back.
    ResetPlacement(game);
    services::g_Calls.clear();
    int before = board->CountTiles();
    CancelTileDrag();
    EXPECT_EQ(board->CountTiles(), before);
    EXPECT_EQ(services::CallCount("ReturnDragGroup"), 0);
}

// The commands reach the windows over the board: the exchange dialog's cancel is sent, the board
// window is woken with a posted left-button release.
std::vector<UINT> s_Commands;
// Notes the command number from the low word of wParam. A sent message reaches this procedure
// before the sender continues, so a test can look at the list as soon as the call returns.
LRESULT CALLBACK RecordingProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_COMMAND) s_Commands.push_back(LOWORD(wParam));
    return DefWindowProcA(window, message, wParam, lParam);
}

HWND MakeRecordingWindow() {
    // A window class name can be registered once in a process, and a second attempt would fail.
    // The flag survives between calls so that further windows reuse the class.
    static bool registered = false;
    if (!registered) {
        WNDCLASSA wc = {};
        wc.lpfnWndProc = RecordingProc;
        wc.lpszClassName = "EntryRecorder";
        registered = RegisterClassA(&wc) != 0;
    }
    return CreateWindowExA(0, "EntryRecorder", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr,
                           nullptr);
}

bool TakePostedButtonUp(HWND window) {
    MSG message;
    // Empties the window's queue completely instead of stopping at the first release, so that no
    // message is left over to be taken for the next case's.
    bool found = false;
    while (PeekMessageA(&message, window, 0, 0, PM_REMOVE)) found |= message.message == WM_LBUTTONUP;
    return found;
}

TEST_F(GridEntryTest, CancelAndForfeitReachTheExchangeDialogAndTheBoardWindow) {
    HWND exchange = MakeRecordingWindow();
    HWND boardWindow = MakeRecordingWindow();
    ASSERT_TRUE(exchange && boardWindow);
    g_hBoardWnd = boardWindow;
    g_BoardInput.exchangeDialog = exchange;

    s_Commands.clear();
    g_BoardInput.exchangeDialogOpen = true;
    // The board window is woken here although no drag is under way, unlike with a forfeit.
    CancelTileDrag();
    EXPECT_EQ(s_Commands, std::vector<UINT>{kExchangeCancelCommand});
    EXPECT_TRUE(TakePostedButtonUp(boardWindow));

    // A forfeit cancels the exchange only when the game clock ran out, and wakes the board window
    // only while a drag or keyboard entry is under way.
    struct Case {
        bool timed;
        int timingMode;
        bool dragging;
        bool cancelled;
    } cases[] = {{true, kTimingGameTime, false, true},
                 {true, kTimingTurnTime, true, false},
                 {false, kTimingGameTime, false, false}};
    for (const Case& c : cases) {
        s_Commands.clear();
        game->m_bTimed = c.timed;
        game->m_nTimingMode = c.timingMode;
        // Set again for each case, since the cancel and the wake-up are judged against a dialog
        // that counts as open.
        g_BoardInput.exchangeDialogOpen = true;
        g_BoardInput.tileDragged = c.dragging;
        ForfeitTurn(game, 1);
        EXPECT_EQ(s_Commands.size(), c.cancelled ? 1u : 0u) << c.timed << c.timingMode;
        EXPECT_EQ(TakePostedButtonUp(boardWindow), c.dragging) << c.timed << c.timingMode;
        EXPECT_EQ(player->m_nMoveResult,
                  c.timed && c.timingMode == kTimingGameTime ? kMoveResultTimeOver : kMoveResultTurnLost);
    }
    // The globals are cleared before the windows are destroyed, so that nothing later can send to
    // a window that no longer exists.
    g_BoardInput.tileDragged = false;
    g_BoardInput.exchangeDialogOpen = false;
    g_BoardInput.exchangeDialog = nullptr;
    g_hBoardWnd = nullptr;
    DestroyWindow(exchange);
    DestroyWindow(boardWindow);
}

TEST_F(GridEntryTest, ClearWorkingAreaSendsRackTilesHome) {
    LayFromRack(7, 7, kAcross, "ca");
    // Working area: a rack tile, a copy of a played tile, a tile the game put there.
    TileCell* cells = work->GetCells();
    work->SetCell('x', 0);
    // Takes the x off the rack as well, because the working area now holds it. With c and a on the
    // board the rack reads "__b_yzq" at this point.
    rack->PickUpTile(PackCellPosition(0, 3));
    cells[0].owner = rack;
    work->SetCell('e', 1);
    // The board as owner marks this cell as a copy of a played tile, which is dropped and not
    // given to the rack.
    cells[1].owner = board;
    work->SetCell('z', 2);
    ClearWorkingArea();
    EXPECT_EQ(WorkText().substr(0, 3), "__z");
    // The x came from the fourth cell but returns to the first, as that is the first free one; its
    // old place stays empty.
    EXPECT_EQ(RackText(), "x_b_yzq") << "back into the first free cell";
    EXPECT_EQ(work->GetLetterCount('x' & 0x1F), 0);
    // A full rack keeps the tile in the working area rather than losing it.
    ResetPlacement(game);
    work->SetCell('e', 4);
    // ResetPlacement has just filled all seven rack cells, so this tile has nowhere to go.
    cells[4].owner = rack;
    ClearWorkingArea();
    EXPECT_EQ(WorkText().substr(4, 1), "e");
}

TEST_F(GridEntryTest, ShuffleDealsTheRackGridsTilesWithTheGapsLast) {
    std::memcpy(player->m_Rack, "c_a`_b_", 7);
    // The copy above changes the player's rack alone, so the reset is needed to bring it to the
    // rack grid.
    ResetPlacement(game);
    EXPECT_EQ(RackText(), "c_a`_b_");
    bool moved = false;
    for (int round = 0; round < 20; ++round) {
        // The rack keeps the order of the last round, unlike in the test without grids. The two
        // tiles are found by letter, so their changing places do not matter.
        LayFromRack(7, 7, kAcross, "ca");
        ASSERT_TRUE(ShuffleRack(game));
        EXPECT_TRUE(BoardGridIsCommitted()) << "the placement is reset first";
        std::string shown = RackText(), kept(player->m_Rack, 7);
        // The grid and the player's rack have to hold the same order after a deal, or the next
        // reset would show the tiles in other places.
        EXPECT_EQ(shown, kept);
        EXPECT_EQ(shown.substr(4), "___") << shown;
        std::string tiles = shown.substr(0, 4);
        if (tiles != "ca`b") moved = true;
        std::sort(tiles.begin(), tiles.end());
        EXPECT_EQ(tiles, "`abc") << shown;
    }
    EXPECT_TRUE(moved);
    // Solving a position keeps the placement: only the rack grid's tiles are dealt.
    game->m_nGameType = kGameSolvePosition;
    ResetPlacement(game);
    // The c stays on the board, so three tiles are left to deal and the other four rack cells have
    // to be empty afterwards.
    LayFromRack(7, 7, kAcross, "c");
    ASSERT_TRUE(ShuffleRack(game));
    EXPECT_FALSE(BoardGridIsCommitted());
    std::string tiles = RackText().substr(0, 3);
    std::sort(tiles.begin(), tiles.end());
    EXPECT_EQ(tiles, "`ab");
    EXPECT_EQ(RackText().substr(3), "____");
    // A rack with no tile fails.
    game->m_nGameType = kGameClassic;
    player->SetRack("_______");
    EXPECT_FALSE(ShuffleRack(game));
}

TEST_F(GridEntryTest, EntryCursorLosesItsArrowButNeverATile) {
    // Row 3, column 4. The arrow is kept as a letter code in the cell itself, so removing it means
    // writing an empty cell.
    TileCell* arrow = board->CellAt(PackCellPosition(3, 4));
    arrow->letter = kCellArrowDown;
    g_BoardInput.entry = {};
    g_BoardInput.entry.cursorCell = arrow;
    g_BoardInput.entry.arrowActive = 1;
    g_BoardInput.entry.direction = 2;
    g_BoardInput.entry.typing = 1;
    ResetEntryCursor(&g_BoardInput.entry);
    EXPECT_EQ(arrow->letter, kCellEmpty);
    EXPECT_EQ(g_BoardInput.entry.cursorCell, nullptr);
    EXPECT_EQ(g_BoardInput.entry.direction, 0);
    EXPECT_EQ(g_BoardInput.entry.typing, 0);
    EXPECT_EQ(g_BoardInput.entry.arrowActive, 1);
    // On a square that holds a tile the tile stays.
    LayFromRack(7, 7, kAcross, "c");
    // The cursor can stand on a square with a tile. Clearing the cell without looking at its code
    // would then remove the tile.
    g_BoardInput.entry.cursorCell = board->CellAt(PackCellPosition(7, 7));
    g_BoardInput.entry.arrowActive = 1;
    ResetEntryCursor(&g_BoardInput.entry);
    EXPECT_EQ(board->CellAt(PackCellPosition(7, 7))->letter, 'c');
    // CrossAgrams keeps the arrow hidden.
    game->m_nGameType = kGameCrossAgrams;
    // Starts from a hidden arrow, because a reset that switched it on would go unnoticed if it
    // were already shown.
    g_BoardInput.entry.arrowActive = 0;
    ResetEntryCursor(&g_BoardInput.entry);
    EXPECT_EQ(g_BoardInput.entry.arrowActive, 0);
}

TEST_F(GridEntryTest, TheRackOwnerByKindOfGame) {
    CPlayer* second = game->m_pPlayers[2];
    // In a network game the local index is one lower than the position in the player table, so
    // index 1 gives m_pPlayers[2]. An index of 40 has no player and has to give none instead of
    // reading past the table. A position being set up gives player 1 even when that player is a
    // computer.
    struct Case {
        const char* what;
        int gameType;
        int network;
        int localIndex;
        int kind;
        CPlayer* owner;
    } cases[] = {
        {"a human to move", kGameClassic, kNetworkNone, 0, kPlayerHuman, player},
        {"a computer to move", kGameClassic, kNetworkNone, 0, kPlayerComputer, nullptr},
        {"a position set up", kGameSolvePosition, kNetworkNone, 0, kPlayerComputer, player},
        {"a network game", kGameClassic, kNetworkLocal, 1, kPlayerHuman, second},
        {"a network index off the table", kGameClassic, kNetworkOnline, 40, kPlayerHuman, nullptr},
    };
    for (const Case& c : cases) {
        game->m_nGameType = c.gameType;
        g_iNetMode = c.network;
        LocalNetPlayerIndex = c.localIndex;
        player->m_nKind = c.kind;
        EXPECT_EQ(GetRackOwner(), c.owner) << c.what;
    }
    // The network mode is a global that outlives this test, so it is put back along with the kind
    // and the game type.
    g_iNetMode = kNetworkNone;
    player->m_nKind = kPlayerHuman;
    game->m_nGameType = kGameClassic;
    // Nobody's rack is shown on a computer's turn: a reset empties the rack grid.
    player->m_nKind = kPlayerComputer;
    ResetPlacement(game);
    EXPECT_EQ(RackText(), "_______");
    player->m_nKind = kPlayerHuman;
}

TEST_F(GridEntryTest, ForfeitAndPassPutTheBoardWindowStateBack) {
    LayFromRack(7, 7, kAcross, "cab");
    g_BoardInput.rackButtonArmed = true;
    g_BoardInput.armedRackButton = 4;
    g_BoardInput.entry.typing = 1;
    services::g_nPresentedFrames = 0;
    ForfeitTurn(game, 1);
    EXPECT_EQ(player->m_nMoveResult, kMoveResultTurnLost);
    EXPECT_TRUE(BoardGridIsCommitted());
    EXPECT_EQ(RackText(), "cabxyzq");
    EXPECT_FALSE(g_BoardInput.rackButtonArmed);
    EXPECT_EQ(g_BoardInput.entry.typing, 0);
    EXPECT_EQ(services::g_nPresentedFrames, 2 * services::kImmediateRedrawPresents)
        << "the armed button's release and the reset placement each redraw the view at once";
    // A player whose time is over keeps the rack grid as it was.
    ResetPlacement(game);
    LayFromRack(7, 7, kAcross, "ca");
    // With the player's time over, the forfeit clears the board but leaves the rack grid alone:
    // the c and a are not returned and their two cells stay empty.
    player->m_bTimeOver = 1;
    ForfeitTurn(game, 1);
    EXPECT_TRUE(BoardGridIsCommitted());
    EXPECT_EQ(RackText(), "__bxyzq");
    player->m_bTimeOver = 0;

    ResetPlacement(game);
    g_BoardInput.rackButtonArmed = true;
    g_BoardInput.entry.typing = 1;
    // Puts a Yes in line for the next message box; without it the double would answer OK and the
    // turn would not be passed.
    services::g_Answers.push_back(IDYES);
    ASSERT_TRUE(PassTurn(game));
    EXPECT_FALSE(g_BoardInput.rackButtonArmed);
    EXPECT_EQ(g_BoardInput.entry.typing, 0);
    EXPECT_EQ(player->m_nMoveResult, kMoveResultPass);
    EXPECT_EQ(services::g_Shown.back(), kPassQuestionText);
}

// ---- The blank's letter

TEST_F(GridEntryTest, AnUnassignedBlankIsAskedAgainUntilALetterComes) {
    // In `answers` a 0 stands for a character that is not a letter and -1 for a dialog that cannot
    // be shown. An open blank with {0, 0, 'R'} needs three dialogs, while the assigned 'S' is
    // asked once and keeps its letter after a 0. A dialog that fails ends the question even for an
    // open blank, or the asking would go on forever.
    struct Case {
        const char* what;
        uint8_t cell;
        std::vector<int> answers;
        int asked;
        uint8_t after;
    } cases[] = {
        {"a letter at once", kCellOpenBlank, {'E'}, 1, 'E'},
        {"two non-letters first", kCellOpenBlank, {0, 0, 'R'}, 3, 'R'},
        {"an assigned blank keeps its letter", 'S', {0}, 1, 'S'},
        {"an assigned blank takes a new letter", 'S', {'T'}, 1, 'T'},
        {"no dialog to show: not asked again", kCellOpenBlank, {-1}, 1, kCellOpenBlank},
    };
    for (const Case& c : cases) {
        services::g_Calls.clear();
        // Each dialog takes one typed character: a letter ends the question, a digit does not.
        std::vector<int> typed;
        for (int answer : c.answers)
            if (answer >= 0) typed.push_back(answer != 0 ? answer : '1');
        std::unique_ptr<services::CBrokenTemplate> broken;
        // Held by a pointer so that the template is broken for this case alone; it is released
        // right after the call.
        if (c.answers.back() < 0) broken = std::make_unique<services::CBrokenTemplate>(kBlankDialogTemplate);
        services::TypeAhead(typed);
        TileCell cell = {};
        cell.letter = c.cell;
        int letter = AskBlankLetter(&cell, nullptr);
        broken.reset();
        EXPECT_TRUE(services::InputConsumed()) << c.what << ": one dialog for each character";
        EXPECT_EQ((int)typed.size(), c.answers.back() < 0 ? 0 : c.asked) << c.what;
        EXPECT_EQ(cell.letter, c.after) << c.what;
        // The return value tells whether a letter was given and not what the cell holds: an
        // assigned blank that keeps its S returns 0.
        EXPECT_EQ(letter, c.after >= 'A' && c.after <= 'Z' && c.answers.back() > 0 ? c.after : 0) << c.what;
        EXPECT_FALSE(g_BoardInput.blankDialogOpen) << c.what;
    }
}

// The procedure on the "Joker" template of the program's resources, in a real modal loop of the
// window layer on the headless display, with typed keys.
class BlankDialogTest : public ::testing::Test {
protected:
    void SetUp() override {
        ScreenConfigure(640, 480, 0);
        UserResetForTests();
        DisplayClearInput();
        ASSERT_TRUE(RegisterProgramResources());
    }
    void TearDown() override {
        // Keys that a dialog did not read would otherwise wait for the next test's dialog.
        DisplayClearInput();
        UserResetForTests();
    }
};

INT_PTR CALLBACK ClosingProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    // The closing is posted and not done at once, so it runs from the dialog's message loop after
    // initialisation has finished. The initialisation message itself still goes on to the real
    // procedure below.
    if (message == WM_INITDIALOG) PostMessageA(dialog, WM_USER + 1, 0, 0);
    if (message == WM_USER + 1) {
        CloseBlankDialog();
        return TRUE;
    }
    return BlankLetterDialogProc(dialog, message, wParam, lParam);
}

TEST_F(BlankDialogTest, OneTypedCharacterEndsTheDialog) {
    // The first character decides. The accented \xE9 gives 0 like the digit, since just the 26
    // plain letters count, and with "zx" the dialog has ended with Z before the x can matter.
    struct Case {
        const char* typed;
        INT_PTR result;
    } cases[] = {{"e", 'E'}, {"Q", 'Q'}, {"3", 0}, {"\xE9", 0}, {"zx", 'Z'}};
    for (const Case& c : cases) {
        // "zx" shows that a case can type more than its dialog needs, so the input is emptied
        // before the next text goes in.
        DisplayClearInput();
        DisplayInjectText(c.typed);
        // The text is already waiting when the dialog opens, and the call returns once the
        // procedure ends the dialog. A dialog that could not be created would return -1, which
        // matches no expected result.
        INT_PTR result = DialogBoxParamA(nullptr, MAKEINTRESOURCEA(kBlankDialogTemplate), nullptr,
                                         BlankLetterDialogProc, 0);
        EXPECT_EQ(result, c.result) << c.typed;
    }
}

TEST_F(BlankDialogTest, CloseBlankDialogEndsItWithA) {
    EXPECT_EQ(DialogBoxParamA(nullptr, MAKEINTRESOURCEA(kBlankDialogTemplate), nullptr, ClosingProc, 0), 'A');
    CloseBlankDialog(); // none open: nothing happens
}

} // namespace
