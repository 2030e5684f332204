// Tests of CrossAgrams: the grid generated on the build's dictionaries, the panel lines, the
// length rule, the give-up on a tiny dictionary and the game file.
#include "core/crossagrams.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/byte_fields.h"
#include "core/dictionary_builder.h"
#include "core/game_test_support.h"
#include "core/word_graph.h"
#include "platform/win32/path_map.h"
#include "shell/window_helpers.h"
#include "testing/service_doubles.h"
#include "view/board_window.h"

namespace {

namespace fs = std::filesystem;

// Exercises grid generation, clue lines, run lengths and the game file against real objects. The
// base fixture prepares the dictionaries and the bag file, and its Generate repeats the set-up
// sequence up to GenerateGrid. The file fixture builds on it with a small hand-made game of three
// words, which its tests save, read back and damage at chosen byte offsets. The CrossAgrams
// object, the dictionaries and the board input are global, so each TearDown clears what its SetUp
// or the test left there.
class CrossAgramsTest : public game_test::GameFixture {
protected:
    void SetUp() override {
        game_test::UseBuildDictionaries();
        GameFixture::SetUp();
        services::Reset();
        game->m_nGameType = kGameCrossAgrams;
        game->m_nHalfBoardSize = 7;
        // The program's CrossAgrams bag, where the game looks for it.
        fs::create_directories(top / "lexadoreData");
        fs::copy_file(fs::path(LEXADORE_SOURCE_DIR) / "data" / "Crossagrams.ini",
                      top / "lexadoreData" / "Crossagrams.ini");
    }
    void TearDown() override {
        DeleteCrossAgrams();
        while (GetDictionaryReferenceCount() > 0) ReleaseDictionary();
        services::Reset();
        GameFixture::TearDown();
    }
    // A new grid for the language, as the set-up dialog's OK makes it.
    bool Generate(int language, int maxLength) {
        // The language is set in both the game and the rules, and the 7 matches the half board
        // size from SetUp: 2 * 7 + 1 = 15 squares a side.
        game->m_nLanguage = language;
        g_GameRules.SetUp(language, 7);
        // Creating the object replaces the one before, so a second call in the same test starts
        // with no words or settings from the first.
        CCrossAgrams* c = CreateCrossAgrams();
        c->m_nMaxLength = maxLength;
        // The level is changed inside the player's own profile, and that profile is then passed
        // back through SetProfile, so the player gets the new level by the normal route.
        c->m_pPlayer->m_pProfile->m_nDictionaryLevel = 6;
        c->m_pPlayer->SetProfile(*c->m_pPlayer->m_pProfile);
        game->PrepareNewGame();
        game->m_nState = kGamePlaying;
        // The grid must be emptied and its squares blocked before words are played into it.
        c->ResetGrid(game);
        return c->GenerateGrid(game);
    }
};

TEST_F(CrossAgramsTest, GridsOnBothDictionariesHoldFortyWordsWithinTheLength) {
    for (int language : {0, 1}) {
        // A fixed seed for each language, 7 and 8, makes the run repeatable, so a failure can be
        // reproduced.
        LxSrand(7 + language);
        ASSERT_TRUE(Generate(language, 11)) << language;
        const CCrossAgrams* c = g_pCrossAgrams;
        EXPECT_GE(c->WordCount(), kCrossAgramsMinimumWords) << language;
        int across = 0, down = 0;
        for (int i = 0; i < c->WordCount(); ++i) {
            const CrossAgramsWord& w = c->WordAt(i);
            std::string word(w.move.m_szWord);
            EXPECT_LE(static_cast<int>(word.size()), 11) << word;
            EXPECT_GE(word.size(), 2u) << word;
            // Every run of the grid is a word of the dictionary.
            std::string upper = word;
            // Clearing bit 0x20 turns 'a' (0x61) into 'A' (0x41) and leaves capitals alone. The
            // dictionary is asked in capitals, while the grid's words may contain small letters.
            for (char& ch : upper) ch = static_cast<char>(ch & ~0x20);
            EXPECT_TRUE(WordGraph::IsWord(upper.c_str())) << language << " " << word;
            // The word stands on the board where it says.
            for (size_t k = 0; k < word.size(); ++k) {
                int col = w.move.m_nColumn + (w.move.m_nDirection == kAcross ? static_cast<int>(k) : 0);
                int row = w.move.m_nRow + (w.move.m_nDirection == kDown ? static_cast<int>(k) : 0);
                // The board has rows of 16 although 15 squares are in play, hence row * 16. The
                // comparison is on the unchanged word, so letter case must agree as well.
                EXPECT_EQ(game->m_Board[row * 16 + col], static_cast<uint8_t>(word[k])) << word;
            }
            // Each direction has its own counter, and one of the two advances per word: the third
            // down word must have id 102, wherever across words stand between them.
            EXPECT_EQ(w.listId, w.move.m_nDirection == kDown ? kCrossAgramsDownIds + down++ : across++);
            EXPECT_EQ(w.clue[0], '[');
        }
        // Forty words in a single direction would satisfy the checks above, so both directions are
        // asked for here.
        EXPECT_GT(across, 0);
        EXPECT_GT(down, 0);
        ReleaseDictionary();
    }
}

TEST_F(CrossAgramsTest, ATinyDictionaryGivesUpWithItsMessage) {
    // Three words made of two letters cannot give a grid of 40 words, so every attempt falls short
    // and the give-up path runs.
    fs::path folder = top / "tiny";
    std::string error;
    BuiltDictionary built;
    ASSERT_TRUE(BuildDictionary({"at", "ta", "tat"}, {0, 0, 0}, &built, &error)) << error;
    for (auto [kind, bytes] : {std::pair{kDictionaryWordGraph, EncodeWordGraphFile(built)},
                               std::pair{kDictionaryExtraTable, EncodeExtraTableFile(built)}}) {
        std::string name = DictionaryFileName(0, kind);
        // The name comes with backslashes; without the change a host that separates with '/' would
        // make one oddly named file instead of folders.
        std::replace(name.begin(), name.end(), '\\', '/');
        fs::create_directories((folder / name).parent_path());
        std::ofstream(folder / name, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    }
    while (GetDictionaryReferenceCount() > 0) ReleaseDictionary();
    // The graph in memory is dropped before the folder changes, so that the next load reads the
    // tiny files and not the words already held.
    FreeWordGraph();
    SetDictionaryProgramFolder(folder.string().c_str());
    EXPECT_FALSE(Generate(0, 11));
    EXPECT_EQ(g_pCrossAgrams->WordCount(), 0);
    // Compares the whole list, so the message must appear once for the generation and not once for
    // each failed grid.
    EXPECT_EQ(services::g_Shown, std::vector<std::string>{LoadText2(kTextCrossAgramsNoGrid)});
    while (GetDictionaryReferenceCount() > 0) ReleaseDictionary();
    // The tiny graph is dropped as well, or a later test could find it still in memory.
    FreeWordGraph();
}

TEST(CrossAgramsLines, PositionsAndCluesInBothLanguages) {
    // Column 2 and row 2 count from 0, so they print as c and 3. The pairs of "tale" cover both
    // directions in each language. "zoo" and "on" at level 10 sit on either side of the
    // three-letter limit, "on" at level 6 keeps its clue, and "Es" shows that the clue comes out
    // in small letters.
    struct Case {
        const char* word;
        int column, row, direction, language, level;
        const char* line;
    } cases[] = {
        {"tale", 2, 2, kAcross, 0, 6, "[c3a] aelt "}, {"tale", 2, 2, kDown, 0, 6, "[c3d] aelt "},
        {"tale", 2, 2, kAcross, 1, 6, "[3c] aelt "},  {"tale", 2, 2, kDown, 1, 6, "[c3] aelt "},
        {"zoo", 14, 12, kDown, 0, 10, "[o13d] ooz "}, {"on", 0, 0, kAcross, 0, 10, "[a1a] Pas d'indice "},
        {"on", 0, 0, kAcross, 1, 6, "[1a] no "},      {"Es", 4, 9, kDown, 1, 2, "[e10] es "},
    };
    for (const Case& c : cases) {
        MoveRecord m = {};
        std::strcpy(m.m_szWord, c.word);
        m.m_nColumn = static_cast<uint8_t>(c.column);
        m.m_nRow = static_cast<uint8_t>(c.row);
        m.m_nDirection = static_cast<uint8_t>(c.direction);
        m.m_nLength = static_cast<uint8_t>(std::strlen(c.word));
        char line[kCrossAgramsClueSize];
        FormatCrossAgramsLine(m, c.language, c.level, line, sizeof line);
        EXPECT_STREQ(line, c.line) << c.word;
    }
}

// A candidate is kept only when no run it makes or lengthens passes the maximum length.
TEST(CrossAgramsLines, LongestRunThroughAMove) {
    uint8_t board[16 * 16] = {};
    const char* row7 = "letters";
    // Lays "letters" on row 7 from column 4 to column 10, with the rest of the board empty.
    for (int i = 0; row7[i]; ++i) board[7 * 16 + 4 + i] = static_cast<uint8_t>(row7[i]);
    // "bet" goes down through the e at column 5 and counts 3, not 7, because the row it crosses
    // was already there and does not grow. "so" starts at column 11, right after the last tile, so
    // 7 + 2 = 9. "longword" would end at 10 + 8 = 18, beyond 15 squares, and gives 16, more than
    // any length the board can hold.
    struct Case {
        const char* what;
        const char* word;
        int column, row, direction;
        int longest;
    } cases[] = {
        {"lengthens the word to 8", "letterss", 4, 7, kAcross, 8},
        {"a cross word of 3 through the e", "bet", 5, 6, kDown, 3},
        {"a parallel word makes two-letter runs", "at", 5, 8, kAcross, 2},
        {"touching the end lengthens it", "so", 11, 7, kAcross, 9},
        {"off the board", "longword", 10, 2, kAcross, 16},
    };
    for (const Case& c : cases) {
        MoveRecord m = {};
        std::strcpy(m.m_szWord, c.word);
        m.m_nColumn = static_cast<uint8_t>(c.column);
        m.m_nRow = static_cast<uint8_t>(c.row);
        m.m_nDirection = static_cast<uint8_t>(c.direction);
        m.m_nLength = static_cast<uint8_t>(std::strlen(c.word));
        EXPECT_EQ(LongestRunWith(board, m, 15), c.longest) << c.what;
    }
}

// ---- the game file

class CrossAgramsFileTest : public CrossAgramsTest {
protected:
    void SetUp() override {
        CrossAgramsTest::SetUp();
        services::MakeRoomGrids(15, 10);
        services::SetCurrentRoom(kRoomPlay);
        g_GameRules.SetUp(1, 7);
        game->m_nLanguage = 1;
        CCrossAgrams* c = CreateCrossAgrams();
        std::strcpy(c->m_pPlayer->m_szName, "Anne");
        c->m_pPlayer->m_pProfile->m_nDictionaryLevel = 10;
        // The words alternate across and down: "chat" at column 0, row 0, "anis" down from column
        // 1, row 2, "soleil" at column 2, row 4. They are not laid on the board; the file keeps
        // the word list and the cells separately.
        const char* words[] = {"chat", "anis", "soleil"};
        for (int i = 0; i < 3; ++i) {
            MoveRecord& m = c->m_Words[i].move;
            std::strcpy(m.m_szWord, words[i]);
            m.m_nColumn = static_cast<uint8_t>(i);
            m.m_nRow = static_cast<uint8_t>(2 * i);
            m.m_nDirection = static_cast<uint8_t>(i % 2);
            m.m_nLength = static_cast<uint8_t>(std::strlen(words[i]));
        }
        c->m_nWordCount = 3;
        RoomContext* room = GetRoomContext(kRoomPlay);
        room->boardGrid->SetCell('{', 0);
        room->boardGrid->SetCell('c', 1);
        // Index 17 is 16 + 1, the second square of the second row. It is given a direction of its
        // own so that the tests can see that field survive the file.
        room->boardGrid->SetCell('[', 17);
        room->boardGrid->GetCells()[17].direction = 1;
        room->workGrid->SetCell('h', 0);
        g_BoardInput.entry = EntryCursor{};
        // These values differ from a fresh EntryCursor's and 2 is the highest direction the parser
        // accepts, so the round trip also covers that limit.
        g_BoardInput.entry.direction = 2;
        g_BoardInput.entry.arrowActive = 1;
        path = HostPathToWindows((top / "grille.lxc").string());
    }
    void TearDown() override {
        // The entry cursor is global and would otherwise carry this game's direction into the next
        // test.
        g_BoardInput.entry = EntryCursor{};
        services::FreeRoomGrids();
        services::SetCurrentRoom(kNoRoom);
        CrossAgramsTest::TearDown();
    }
    std::vector<uint8_t> FileBytes() {
        std::string host, text;
        // EXPECT is used because the ASSERT macros return without a value, which does not compile
        // in a function that returns one.
        EXPECT_TRUE(MapPathToHost(path.c_str(), &host));
        EXPECT_TRUE(ReadWholeFile(host, &text));
        return std::vector<uint8_t>(text.begin(), text.end());
    }
    void WriteFileBytes(const std::vector<uint8_t>& bytes) {
        std::string host;
        ASSERT_TRUE(MapPathToHost(path.c_str(), &host));
        // Truncation matters for the shortened files: bytes of an earlier, longer file must not
        // remain after the new end.
        std::ofstream(host, std::ios::binary | std::ios::trunc)
            .write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    }
    std::string path;
};

TEST_F(CrossAgramsFileTest, AGameComesBackFromItsFile) {
    ASSERT_EQ(WriteCrossAgramsFile(path.c_str()), 0);
    std::vector<uint8_t> bytes = FileBytes();
    // Header, 16 x 16 board cells, 16 working cells, saved cell, cursor, word count and three
    // words: 14519 bytes in all.
    ASSERT_EQ(bytes.size(), 205u + 52 * 256 + 52 * 16 + 52 + 60 + 4 + 18 * 3);
    EXPECT_EQ(bytes[0], 16);
    EXPECT_EQ(GetLe32(bytes.data() + 1), 3);
    // The format byte and four fields of 4 bytes come first, so the half size is at 1 + 16 = 17,
    // the language at 21 and the name at 29.
    EXPECT_EQ(GetLe32(bytes.data() + 17), 7);
    EXPECT_EQ(GetLe32(bytes.data() + 21), 1);
    EXPECT_STREQ(reinterpret_cast<const char*>(bytes.data() + 29), "Anne");
    // Cell 1 of the board: its letter, no pointer in its object and owner slots.
    const uint8_t* cell = bytes.data() + 205 + 52;
    EXPECT_EQ(cell[0], 'c');
    EXPECT_EQ(GetLe32(cell + 16), 0);
    EXPECT_EQ(GetLe32(cell + 44), 0);
    EXPECT_EQ(cell[40] | cell[41] << 8, 1);
    // The last word: 14 bytes of letters and its packed position.
    const uint8_t* word = bytes.data() + bytes.size() - 18;
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(word)), "soleil");
    EXPECT_EQ(static_cast<uint32_t>(GetLe32(word + 14)), PackPosition(2, 4, 0, 6));
    // The image reads back as it was written.
    CrossAgramsFileImage image;
    ASSERT_TRUE(ParseCrossAgramsImage(bytes.data(), bytes.size(), &image));
    // Encoding the parsed image again and comparing all bytes catches a field that is read but
    // lost, without a check for each one.
    EXPECT_EQ(EncodeCrossAgramsImage(image), bytes);
    // And the game takes it.
    DeleteCrossAgrams();
    // Set to the other language first, so that the 1 expected below can have come only from the
    // file.
    game->m_nLanguage = 0;
    ASSERT_TRUE(ReadCrossAgramsFile(path.c_str(), game));
    ASSERT_NE(g_pCrossAgrams, nullptr);
    EXPECT_EQ(game->m_nLanguage, 1);
    EXPECT_EQ(game->m_nGameType, kGameCrossAgrams);
    EXPECT_EQ(game->m_nState, kGamePlaying);
    EXPECT_STREQ(g_pCrossAgrams->m_pPlayer->m_szName, "Anne");
    EXPECT_EQ(g_pCrossAgrams->m_pPlayer->m_pProfile->m_nDictionaryLevel, 10);
    ASSERT_EQ(g_pCrossAgrams->WordCount(), 3);
    EXPECT_STREQ(g_pCrossAgrams->WordAt(1).move.m_szWord, "anis");
    // The file has no clue in it; reading rebuilds the line from the letters and position. Column
    // 1 gives b, row 2 gives 3, and four letters get a clue even at level 10.
    EXPECT_STREQ(g_pCrossAgrams->WordAt(1).clue, "[b3] ains ") << "French down: column then row";
    EXPECT_EQ(g_BoardInput.entry.direction, 2);
    EXPECT_EQ(g_BoardInput.entry.cursorCell, nullptr) << "a stored reference is never read back";
    std::vector<TileCell> board, work;
    ASSERT_TRUE(TakeLoadedCrossAgramsCells(&board, &work));
    ASSERT_EQ(board.size(), 256u);
    EXPECT_EQ(board[0].letter, '{');
    EXPECT_EQ(board[17].letter, '[');
    EXPECT_EQ(board[17].direction, 1);
    EXPECT_EQ(board[1].owner, nullptr);
    EXPECT_EQ(work[0].letter, 'h');
    EXPECT_FALSE(TakeLoadedCrossAgramsCells(&board, &work)) << "taken once";
    char name[kPlayerNameSize], language[4];
    ASSERT_TRUE(ReadCrossAgramsPlayerName(path.c_str(), name));
    EXPECT_STREQ(name, "Anne");
    ASSERT_TRUE(ReadCrossAgramsLanguage(path.c_str(), language));
    // The language comes back as the 4 raw bytes of the file, so it is decoded here before
    // comparing.
    EXPECT_EQ(GetLe32(reinterpret_cast<uint8_t*>(language)), 1);
}

TEST_F(CrossAgramsFileTest, AFourteenLetterWordEndsAfterItsField) {
    MoveRecord& m = g_pCrossAgrams->m_Words[0].move;
    // Fourteen letters fill the stored field to its last byte, and 0 + 14 still fits the 15
    // squares. The string must end correctly after reading although the file holds no zero after
    // it.
    std::strcpy(m.m_szWord, "abcdefghijklmn");
    m.m_nColumn = 0;
    m.m_nRow = 0;
    m.m_nDirection = kAcross;
    m.m_nLength = 14;
    ASSERT_EQ(WriteCrossAgramsFile(path.c_str()), 0);
    std::vector<uint8_t> bytes = FileBytes();
    CrossAgramsFileImage image;
    ASSERT_TRUE(ParseCrossAgramsImage(bytes.data(), bytes.size(), &image));
    EXPECT_STREQ(image.words[0].m_szWord, "abcdefghijklmn");
}

TEST_F(CrossAgramsFileTest, DamagedFilesChangeNothing) {
    ASSERT_EQ(WriteCrossAgramsFile(path.c_str()), 0);
    const std::vector<uint8_t> good = FileBytes();
    // Offsets of the parts to damage: the words are the last 54 bytes, with their count in the 4
    // bytes before them, and the cursor follows the 273 cells.
    size_t words = good.size() - 18 * 3, cells = 205, cursor = 205 + 52 * (256 + 16 + 1);
    // Most cases break one rule and keep the others. A count of 200 is within the maximum but
    // disagrees with the file size; a length of 9 fits on the board but "chat" has 4 letters; the
    // 'q' lands after that word's end, where zeros are required.
    struct Case {
        const char* what;
        size_t at;
        int value; // -1: cut the file there; -2: one byte more; -3: the name's 64 bytes all letters
    } cases[] = {
        {"empty", 0, -1},
        {"cut in the header", 100, -1},
        {"cut in the words", good.size() - 5, -1},
        {"a byte more", 0, -2},
        {"another format", 0, 17},
        {"another game type", 1, 2},
        {"a half board size of 9", 17, 9},
        {"a language of 2", 21, 2},
        {"an unterminated name", 29, -3},
        {"a dictionary level of 0", 125, 0},
        {"a word count too large", words - 4, 200},
        {"a word count one short", words - 4, 2},
        {"a cell letter out of the set", cells, '#'},
        {"a cell direction of 7", cells + 12, 7},
        {"a cell position past the grid", cells + 41, 0x20},
        {"a cursor direction of 3", cursor + 56, 3},
        {"a word letter out of the set", words + 1, '9'},
        {"a word off the board", words + 14, 13},
        {"a word longer than its letters", words + 17, 9},
        {"letters after a word's end", words + 6, 'q'},
    };
    CCrossAgrams* before = g_pCrossAgrams;
    for (const Case& c : cases) {
        // Each case starts from the good bytes again, so the damage does not add up.
        std::vector<uint8_t> bytes = good;
        if (c.value == -1)
            bytes.resize(c.at);
        else if (c.value == -2)
            bytes.push_back(0);
        else if (c.value == -3)
            std::memset(bytes.data() + c.at, 'x', kPlayerNameSize);
        else
            bytes[c.at] = static_cast<uint8_t>(c.value);
        WriteFileBytes(bytes);
        // Values that a successful read would change, to 1 and to playing, so even a partly
        // applied file would show.
        game->m_nLanguage = 0;
        game->m_nState = kGameIdle;
        EntryCursor cursor = g_BoardInput.entry;
        EXPECT_FALSE(ReadCrossAgramsFile(path.c_str(), game)) << c.what;
        EXPECT_EQ(game->m_nLanguage, 0) << c.what;
        EXPECT_EQ(game->m_nState, kGameIdle) << c.what;
        // Comparing the pointer shows that the old object was not replaced by a new one holding
        // the same words.
        EXPECT_EQ(g_pCrossAgrams, before) << c.what;
        EXPECT_EQ(g_pCrossAgrams->WordCount(), 3) << c.what;
        EXPECT_EQ(std::memcmp(&g_BoardInput.entry, &cursor, sizeof cursor), 0) << c.what;
        // Null targets will do here because the refused file must have left no cells waiting.
        EXPECT_FALSE(TakeLoadedCrossAgramsCells(nullptr, nullptr)) << c.what;
    }
    EXPECT_FALSE(ReadCrossAgramsFile(HostPathToWindows((top / "none.lxc").string()).c_str(), game));
}

TEST_F(CrossAgramsFileTest, ASaveReplacesTheOldFileWholeOrNotAtAll) {
    // An old file of three bytes: the size check below fails if the save left it in place.
    WriteFileBytes({'o', 'l', 'd'});
    ASSERT_EQ(WriteCrossAgramsFile(path.c_str()), 0);
    EXPECT_GT(FileBytes().size(), 3u);
    std::string missing = HostPathToWindows((top / "no folder" / "grille.lxc").string());
    // The folder does not exist, so the save must report an error, and the next check makes sure
    // it did not create the folder.
    EXPECT_NE(WriteCrossAgramsFile(missing.c_str()), 0);
    EXPECT_FALSE(fs::exists(top / "no folder"));
    for (const auto& entry : fs::directory_iterator(top))
        EXPECT_EQ(entry.path().filename().string().find(".tmp"), std::string::npos)
            << "no temporary file is left";
}

} // namespace
