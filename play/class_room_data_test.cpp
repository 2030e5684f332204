// The class room's data readers on small fixtures: curriculum, board positions, lessons,
// exercises, quiz items and tips, their limits and their errors, and the data sets as loaded
// from archives.
#include "play/class_room_data.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/game.h"
#include "platform/packlore/packlore.h"
#include "platform/win32/path_map.h"
#include "platform/win32/user.h"
#include "play/play_test_support.h"
#include "shell/app_state.h"
#include "shell/archives.h"

using namespace play_test;

namespace {

// Counts the nonzero cells of the whole array, the spare 16th column and row included, so a letter
// written outside the 15 by 15 playing area raises the count too. A board still full of a nonzero
// filler counts as kPositionBoardCells, which is how a test tells an untouched board from a
// cleared one.
int FilledCells(const uint8_t* board) {
    int n = 0;
    for (int i = 0; i < kPositionBoardCells; ++i) n += board[i] != 0;
    return n;
}
// The letters of the board along a line, from a square, as a text (0 cells as '.').
std::string Along(const uint8_t* board, char row, int column, int direction, int length) {
    // Row letters start at 'a' and columns at 1: 'h', 4 reads from row index 7, column index 3.
    // The walk stops at the side of the array, so the text can come out shorter than length.
    std::string s;
    int r = row - 'a', c = column - 1;
    for (int i = 0; i < length && r < kPositionBoardSide && c < kPositionBoardSide; ++i) {
        uint8_t v = board[r * kPositionBoardSide + c];
        s += v ? static_cast<char>(v) : '.';
        if (direction == kAcross)
            ++c;
        else
            ++r;
    }
    return s;
}

// ---- Curriculum

std::string Describe(const std::vector<CurriculumEntry>& entries) {
    // Writes each entry as name/type/first number/second number/parent, joined by ";", so one
    // comparison covers the whole tree and its order. "Page un/2/1/0/1" is a node of type 2 with
    // the numbers 1 and 0 whose parent is entry 1; a parent of -1 is the root.
    std::string s;
    for (const CurriculumEntry& e : entries) {
        if (!s.empty()) s += ";";
        s += std::string(e.node.name) + "/" + std::to_string(e.node.type) + "/" +
             std::to_string(e.node.firstNumber) + "/" + std::to_string(e.node.secondNumber) + "/" +
             std::to_string(e.parent);
    }
    return s;
}

// A type is the position of its keyword, HEADER 0 to BLINDFOLD 12, or -1 when the keyword is not
// known. A parent is the index of an earlier entry: in the first case both pages hang under entry
// 1, and after their "}" the next node, "Quiz", is back under entry 0. "chapter, 2 ,7 the rest"
// gives 2 and 7: blanks around the first number and text after the second do no harm.
TEST(Curriculum, ReadsTheTreeKeywordsAndNumbers) {
    struct Case {
        const char* text;
        int result;
        const char* entries;
    } cases[] = {
        // Text before the first brace is ignored; children hang under the node before their "{".
        {"ignored, HEADER\r\n{\r\nCours,HEADER\r\n{\r\nRegles,TUTORIAL\r\n{\r\nPage un,CHAPTER,1,0\r\n"
         "Page deux,chapter, 2 ,7 the rest is ignored\r\n}\r\nQuiz,QUIZ\r\n}\r\n}\r\n",
         kCurriculumRead, "Cours/0/0/0/-1;Regles/1/0/0/0;Page un/2/1/0/1;Page deux/2/2/7/1;Quiz/3/0/0/0"},
        // Every keyword, any case, lines ending in LF or CR alone; the name keeps its spaces.
        {"{\nA,header\nB,Tutorial\nC,CHAPTER,3,4\nD,QUIZ\nE,DRILL,1,2\nF,EXERCISE,5,6\rG,RAFE\rH,PRACTICE\n"
         "I,MASTERS\nJ,MESSAGE\nK,TREATISE\nL,POSITION,7,8\n  M  ,BLINDFOLD,9,10\n}",
         kCurriculumRead,
         "A/0/0/0/-1;B/1/0/0/-1;C/2/3/4/-1;D/3/0/0/-1;E/4/1/2/-1;F/5/5/6/-1;G/6/0/0/-1;H/7/0/0/-1;"
         "I/8/0/0/-1;J/9/0/0/-1;K/10/0/0/-1;L/11/7/8/-1;M  /12/9/10/-1"},
        // A blank between the comma and the keyword, or an unknown keyword: no known type.
        {"{\r\nA, HEADER\r\nB,CHAPTERS,1,2\r\n}\r\n", kCurriculumRead, "A/-1/0/0/-1;B/-1/0/0/-1"},
        // A "{" before any node of its level takes the root as parent.
        {"{\r\n{\r\nA,HEADER\r\n}\r\n}\r\n", kCurriculumRead, "A/0/0/0/-1"},
        // The outermost "}" ends the course: what follows is not read.
        {"{\r\nA,HEADER\r\n}\r\nB,HEADER\r\n", kCurriculumRead, "A/0/0/0/-1"},
        {"no brace at all", kCurriculumNoBrace, ""},
        {"", kCurriculumNoBrace, ""},
        // Format errors: no comma; a numbered type without the comma before its second number;
        // no number at all; the text ends before the outermost "}".
        {"{\r\nA,HEADER\r\nno comma\r\n}\r\n", kCurriculumFormatError, ""},
        {"{\r\nA,CHAPTER,1\r\n}\r\n", kCurriculumFormatError, ""},
        {"{\r\nA,CHAPTER\r\n}\r\n", kCurriculumFormatError, ""},
        {"{\r\nA,HEADER\r\n{\r\nB,TUTORIAL\r\n}\r\n", kCurriculumFormatError, ""},
        {"{", kCurriculumFormatError, ""},
    };
    for (const Case& c : cases) {
        // The vector starts with three entries that do not come from the text. They must be gone
        // after each read, also after a failed one, or the expected "" of the error cases would
        // not match.
        std::vector<CurriculumEntry> entries(3);
        EXPECT_EQ(ReadCurriculum(c.text, &entries), c.result) << c.text;
        EXPECT_EQ(Describe(entries), c.entries) << c.text;
    }
}

TEST(Curriculum, CutsLongNamesAt63Characters) {
    // The lengths lie on both sides of the limit: 62 and 63 come back whole, 64 and 200 come back
    // as their first 63 characters.
    for (size_t length : {62u, 63u, 64u, 200u}) {
        std::string name(length, 'n');
        // A first letter unlike the rest shows that the start of the name is kept and the end is
        // cut.
        name[0] = 'A';
        std::string text = "{\r\n" + name + ",HEADER\r\n}\r\n";
        std::vector<CurriculumEntry> entries;
        ASSERT_EQ(ReadCurriculum(text.c_str(), &entries), kCurriculumRead);
        ASSERT_EQ(entries.size(), 1u);
        EXPECT_EQ(std::string(entries[0].node.name), name.substr(0, std::min<size_t>(length, 63))) << length;
    }
}

// Walks the types from 0 to the last keyword, so a new keyword that takes numbers changes the list
// and must be added here. For these types a line without both numbers is a format error in
// ReadCurriculum.
TEST(Curriculum, NumberedTypes) {
    std::vector<int> numbered;
    for (int type = 0; type < kCurriculumKeywordCount; ++type)
        if (CurriculumTypeHasNumbers(type)) numbered.push_back(type);
    EXPECT_EQ(numbered,
              (std::vector<int>{kNodeChapter, kNodeDrill, kNodeExercise, kNodePosition, kNodeBlindfold}));
    EXPECT_FALSE(CurriculumTypeHasNumbers(kNodeUnknown));
}

// ---- Board positions

TEST(BoardPosition, PlacesAWordUpToTheEdgeAndNeverPast) {
    // Columns and rows count from 0 here, and 14 is the last one in play. filled is the number of
    // letters on the board afterwards, also when the word is refused: "maisons" across from column
    // 9 writes columns 9 to 14, six letters, and fails on the seventh. A caller that wants no half
    // word must clear the board itself.
    struct Case {
        int column, row, direction;
        const char* word;
        bool placed;
        int filled;
    } cases[] = {
        {7, 7, kAcross, "maison", true, 6},   {8, 7, kAcross, "maisons", true, 7}, // ends on the last column
        {9, 7, kAcross, "maisons", false, 6}, {7, 8, kDown, "maisons", true, 7},   // ends on the last row
        {7, 12, kDown, "maisons", false, 3},  {14, 14, kDown, "ou", false, 1},
        {15, 0, kAcross, "a", false, 0},      {3, 15, kDown, "a", false, 0},
        {0, 0, kAcross, "", true, 0},
    };
    for (const Case& c : cases) {
        // The 64 bytes after the board stay 0 unless a word runs past the end of the array; the
        // loop below checks each of them.
        std::vector<uint8_t> board(kPositionBoardCells + 64, 0);
        MoveRecord move = {};
        std::strcpy(move.m_szWord, c.word);
        move.m_nLength = static_cast<uint8_t>(std::strlen(c.word));
        move.m_nColumn = static_cast<uint8_t>(c.column);
        move.m_nRow = static_cast<uint8_t>(c.row);
        move.m_nDirection = static_cast<uint8_t>(c.direction);
        EXPECT_EQ(PlaceWordOnBoard(board.data(), move), c.placed)
            << c.word << " " << c.column << "," << c.row;
        EXPECT_EQ(FilledCells(board.data()), c.filled) << c.word;
        for (size_t i = kPositionBoardCells; i < board.size(); ++i) ASSERT_EQ(board[i], 0);
        // Nothing lands on the unused 16th column or row.
        for (int k = 0; k < kPositionBoardSide; ++k) {
            EXPECT_EQ(board[k * kPositionBoardSide + 15], 0);
            EXPECT_EQ(board[15 * kPositionBoardSide + k], 0);
        }
    }
}

// Holds the game and the board that the position readers work on. Lessons and Tips build on it,
// and their TearDown frees their own data first and then calls this one, which deletes the game.
class Positions : public ::testing::Test {
protected:
    void SetUp() override {
        // The error cases put up message boxes; the automatic answer lets them return without a
        // user, and TearDown takes it back.
        MessageBoxSetAutoAnswer(IDOK);
        game = new CGame();
        // The language decides how a square such as H4 is read: with 1 a leading row letter means
        // across, with 0 the same text gives the transposed board.
        game->m_nLanguage = 1;
        game->m_nGameType = kGameClassic;
    }
    void TearDown() override {
        delete game;
        MessageBoxSetAutoAnswer(0);
    }
    // The box text of a MOVES error in file f.
    static std::string MovesError(int code) {
        // The box names the file and then gives the parser's own text for the code, so a test
        // needs to know the code and not the wording.
        return std::string("echec en chargeant les coups dans f.\n") + MoveParserErrorText(code);
    }
    // Returns 1 when the text was read and 0 on a MOVES error. Without a rack argument the reader
    // gets a null pointer and the RACK section is not asked for.
    int Read(const std::string& text, char* rack = nullptr) {
        // The filler is not zero, so a count of 10 letters after a read proves that the reader
        // cleared the board first, and a full count proves that it left the board alone.
        std::memset(board, 0x55, sizeof board);
        return ReadLessonPosition(text.c_str(), board, rack, "f", game);
    }
    CGame* game = nullptr;
    uint8_t board[kPositionBoardCells];
};

TEST_F(Positions, WritesTheMovesInBothDirectionsAndKeepsTheFirstLetterOfACrossing) {
    // French squares: row letter first across, column number first down.
    ASSERT_EQ(Read("Texte {MOVES\r\n1. aeimnos maison H4 20 20\r\n1. ehlortu hotel 7D 18 38\r\n}"), 1);
    EXPECT_EQ(Along(board, 'h', 4, kAcross, 6), "maison");
    // "hotel" down from D7 crosses "maison" at H7, where the first word's S stays.
    EXPECT_EQ(Along(board, 'd', 7, kDown, 5), "hotes");
    // Four new letters and not five: "hotel" covers rows D to H, and its last letter falls on H7,
    // where "maison" from H4 already has its fourth letter.
    EXPECT_EQ(FilledCells(board), 6 + 4);

    // The same text read with the English notation gives the transposed board.
    game->m_nLanguage = 0;
    // In this notation the letter is the column and the number the row: H4 is column 8 of row D,
    // and with the letter first the word runs down.
    ASSERT_EQ(Read("{MOVES\r\n1. aeimnos maison H4 20 20\r\n}"), 1);
    EXPECT_EQ(Along(board, 'd', 8, kDown, 6), "maison");
}

// The rack is put in lower case, "?" becomes "`", and "+" and "-" are dropped: "EaI?+-rs" gives
// "eai`rs". Blanks before the first letter are skipped, while a blank after one ends the rack, so
// "abc def" gives "abc".
TEST_F(Positions, ReadsTheRackCutTo15LettersOnlyWhenOneIsAsked) {
    struct Case {
        const char* text;
        const char* rack;
    } cases[] = {
        {"{RACK\r\n  EaI?+-rs}", "eai`rs"},
        {"{RACK abcdefghijklmnopqrstuv}", "abcdefghijklmno"},
        {"{rack\r\nabc def}", "abc"},
        {"{RACK\r\n}", ""},
    };
    for (const Case& c : cases) {
        // Eight bytes more than a rack needs, filled with 'x'. They must still be 'x' after the
        // read, which shows that a rack of 22 letters is cut before it is written and not after.
        char rack[kPositionRackSize + 8];
        std::memset(rack, 'x', sizeof rack);
        ASSERT_EQ(Read(c.text, rack), 1) << c.text;
        EXPECT_STREQ(rack, c.rack) << c.text;
        for (size_t i = kPositionRackSize; i < sizeof rack; ++i) EXPECT_EQ(rack[i], 'x');
        EXPECT_EQ(FilledCells(board), kPositionBoardCells) << "no MOVES leaves the board as it was";
    }
}

// "maisons" has seven letters, so from column 10 it would need column 16, and from row J the 16th
// row. The last two cases concern the move number: it must be followed by a full stop, and a list
// cannot begin with 2.
TEST_F(Positions, AMovesErrorShowsTheParserTextOfItsCodeAndLeavesAnEmptyBoard) {
    struct Case {
        const char* moves;
        int code;
    } cases[] = {
        // A word that would leave the board, across and down.
        {"1. aeimnos maisons H10 20 20\r\n", kTextBadSquareNumber},
        {"1. aeimnos maisons 8J 20 20\r\n", kTextBadSquareNumber},
        {"1. aeimnos maison Z4 20 20\r\n", kTextBadSquare},
        {"1. aeimnos maison H4\r\n", kTextBadScore},
        {"1 aeimnos maison H4 20 20\r\n", kTextNoFullStop},
        {"2. aeimnos maison H4 20 20\r\n", kTextMoveRepeated},
    };
    for (const Case& c : cases) {
        std::string text = std::string("{MOVES\r\n") + c.moves + "}";
        EXPECT_EQ(Read(text), 0) << c.moves;
        // Zero letters, not the filler of Read: the failed list has cleared the board, and no
        // letter of the refused move stays behind.
        EXPECT_EQ(FilledCells(board), 0) << c.moves;
        EXPECT_EQ(MessageBoxLastText(), MovesError(c.code)) << c.moves;
        EXPECT_STREQ(MessageBoxLastCaption(), "lexadore error");
    }
    // The edge itself is still on the board.
    ASSERT_EQ(Read("{MOVES\r\n1. aeimnos maisons H9 20 20\r\n1. aeimnos maisons 8I 20 20\r\n}"), 1);
    EXPECT_EQ(Along(board, 'h', 9, kAcross, 7), "maisons");
    EXPECT_EQ(Along(board, 'i', 8, kDown, 7), "maisons");
}

TEST_F(Positions, HoldsFortyMovesAndRefusesTheFortyFirst) {
    // Move i gets the number i / 2 + 1, so the numbers run 1, 1, 2, 2 and so on, and the square
    // comes from i / 15 and i % 15. For i = 40, the 41st move, that is "21. a a C11". No two moves
    // share a square, so the count of letters equals the count of moves.
    auto list = [](int moves) {
        std::string s = "{MOVES\r\n";
        for (int i = 0; i < moves; ++i) {
            char line[64];
            // One letter per move, each on its own square of rows A to C.
            std::snprintf(line, sizeof line, "%d. a a %c%d 1 1\r\n", i / 2 + 1, 'A' + i / 15, i % 15 + 1);
            s += line;
        }
        return s + "}";
    };
    ASSERT_EQ(Read(list(40)), 1);
    EXPECT_EQ(FilledCells(board), 40);
    EXPECT_EQ(Read(list(41)), 0);
    EXPECT_EQ(MessageBoxLastText(), MovesError(kTextTooManyMoves));
}

// ---- Lessons

class Lessons : public Positions {
protected:
    // The pages go before the base fixture deletes the game, because the lesson record still
    // points to that game.
    void TearDown() override {
        FreeLessonPages(&lesson);
        Positions::TearDown();
    }
    bool ReadPages(const std::string& text) {
        // The pages of the last read must be freed before the record is reset, since the reset
        // drops the one pointer to them. The game pointer is lost as well and has to be set again
        // before each read.
        FreeLessonPages(&lesson);
        lesson = LessonRecord{};
        lesson.game = game;
        return ReadLessonPages(text.c_str(), text.size(), &lesson, "lecon.TUT");
    }
    // Empty from the start, so that the first ReadPages and a TearDown without any read can hand
    // it to FreeLessonPages.
    LessonRecord lesson = {};
};

TEST_F(Lessons, ReadsPagesTextsSpeechLinesAndPositions) {
    // The first page shows how a text is put together: blanks after the "[" are dropped, the
    // section is cut out, and what stands before and after it is joined. Text between the pages is
    // lost, except for a line that starts with "@", which goes to the page after it.
    ASSERT_TRUE(
        ReadPages("@Bienvenue.\r\nignored [  \r\n Premier texte.{MOVES\r\n1. aeimnos maison H4 20 20\r\n}"
                  " suite]\r\n@Deuxieme ligne\r\n@pas celle-ci\r\n[{MOVES\r\n1. aeimnos maison H4 20 20\r\n}]"
                  "[Troisieme]"));
    ASSERT_EQ(lesson.pageCount, 3);
    EXPECT_STREQ(lesson.pages[0].text, "Premier texte. suite");
    EXPECT_STREQ(lesson.pages[0].speechLine, "Bienvenue.");
    EXPECT_EQ(Along(lesson.pages[0].board, 'h', 4, kAcross, 6), "maison");
    // A page made of sections only has no text but its position.
    EXPECT_EQ(lesson.pages[1].text, nullptr);
    // Two "@" lines stand before this page and the first one wins.
    EXPECT_STREQ(lesson.pages[1].speechLine, "Deuxieme ligne");
    EXPECT_EQ(FilledCells(lesson.pages[1].board), 6);
    // A page without MOVES has an empty board.
    EXPECT_STREQ(lesson.pages[2].text, "Troisieme");
    // A speech line serves one page: the third page has none before it, so it gets null and not
    // the line of the page before.
    EXPECT_EQ(lesson.pages[2].speechLine, nullptr);
    EXPECT_EQ(FilledCells(lesson.pages[2].board), 0);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(lesson.pages[i].visited, 0);
        EXPECT_EQ(lesson.pages[i].voiceText, nullptr);
    }
    FreeLessonPages(&lesson);
    EXPECT_EQ(lesson.pages, nullptr);
    EXPECT_EQ(lesson.pageCount, 0);
    // A second call on the same record must do nothing, which works because the first call left
    // pages null and the count 0.
    FreeLessonPages(&lesson);
}

// "maisons" from column 10 does not fit, yet ReadPages returns true and goes on to the next page.
// A lesson that loads can therefore have shown an error box, and an empty board does not tell a
// page without MOVES from one whose MOVES failed.
TEST_F(Lessons, APageWithABadPositionKeepsItsTextAndAnEmptyBoard) {
    ASSERT_TRUE(ReadPages("[Mot trop long.{MOVES\r\n1. aeimnos maisons H10 20 20\r\n}][Bonne page]"));
    EXPECT_STREQ(lesson.pages[0].text, "Mot trop long.");
    EXPECT_EQ(FilledCells(lesson.pages[0].board), 0);
    EXPECT_EQ(MessageBoxLastText(), std::string("echec en chargeant les coups dans lecon.TUT.\n") +
                                        MoveParserErrorText(kTextBadSquareNumber));
    EXPECT_STREQ(lesson.pages[1].text, "Bonne page");
}

TEST_F(Lessons, APageReadsTenSectionsAndNoMore) {
    // Puts sections - 1 NOTE sections before the MOVES, which makes MOVES the last one. With 10 it
    // is the tenth and still read; with 11 it falls outside and the page has no position. NOTE is
    // no section the page uses, but it counts towards the ten and is cut from the text.
    auto page = [](int sections) {
        std::string s = "[Texte";
        for (int i = 1; i < sections; ++i) s += "{NOTE " + std::to_string(i) + "}";
        return s + "{MOVES\r\n1. aeimnos maison H4 20 20\r\n}]";
    };
    MessageBoxSetAutoAnswer(IDOK);
    ASSERT_TRUE(ReadPages(page(10)));
    EXPECT_EQ(FilledCells(lesson.pages[0].board), 6);
    EXPECT_STREQ(lesson.pages[0].text, "Texte");
    ASSERT_TRUE(ReadPages(page(11)));
    EXPECT_EQ(FilledCells(lesson.pages[0].board), 0) << "the eleventh section is not read";
    EXPECT_STREQ(MessageBoxLastText(), "there are more sections than expected");
}

// With no "[" the read fails and the record stays empty. MOVES outside a page does not make a
// lesson.
TEST_F(Lessons, ATextWithoutPagesIsNoLesson) {
    EXPECT_FALSE(ReadPages("Pas de page ici. {MOVES\r\n}"));
    EXPECT_EQ(lesson.pages, nullptr);
    EXPECT_EQ(lesson.pageCount, 0);
    // An unclosed last page runs to the end of the text.
    ASSERT_TRUE(ReadPages("[Une [Deux"));
    ASSERT_EQ(lesson.pageCount, 2);
    EXPECT_STREQ(lesson.pages[0].text, "Une ");
    EXPECT_STREQ(lesson.pages[1].text, "Deux");
}

// Pages count from 0, so with 4 pages the request 3 is kept, while 4, 99 and -1 give 0. A lesson
// without pages gives 0 as well, so the result does not prove that there is a page to show.
TEST(LessonStart, APageOutsideTheLessonStartsAtTheFirst) {
    struct Case {
        int requested, pages, start;
    } cases[] = {{-1, 4, 0}, {0, 4, 0}, {3, 4, 3}, {4, 4, 0}, {99, 4, 0}, {-1, 1, 0}, {2, 0, 0}};
    for (const Case& c : cases) EXPECT_EQ(LessonStartPage(c.requested, c.pages), c.start) << c.requested;
}

// ---- Exercises

class Exercises : public ::testing::Test {
protected:
    void SetUp() override { MessageBoxSetAutoAnswer(IDOK); }
    void TearDown() override { MessageBoxSetAutoAnswer(0); }
    // The source is copied into the member text because the question of the record points into
    // that buffer: text must live, unchanged, for as long as the record is used. The size passed
    // on leaves out the closing 0. The result is 0 when all went well and otherwise a parser code.
    int Read(const std::string& source) {
        text.assign(source.begin(), source.end());
        text.push_back(0);
        record = ExerciseRecord{};
        return ReadExerciseFile(text.data(), static_cast<int>(source.size()), &record, 1, "ex.txt");
    }
    std::vector<char> text;
    ExerciseRecord record = {};
};

// Moves of an exercise are a word and a square, without the rack and the two scores that the
// lessons and tips have.
const char kGoodMoves[] = "{MOVES\r\n1. maison H4\r\n1. hotel 7D\r\n}";

TEST_F(Exercises, ReadsPositionQuestionRackAndAnswer) {
    // In the answer "sa(L)e" the letter in brackets stays a capital, the brackets go, and the
    // length is 4. "2C" has the number first, so the word runs down, from column index 1 and row
    // index 2. The question loses its leading blanks but keeps the line end before its "}".
    ASSERT_EQ(Read(std::string("en-tete ignore ") + kGoodMoves +
                   "\r\n{QUESTION\r\n  Trouvez le meilleur coup.\r\n}\r\n{RACK\r\n  EaI?rst}\r\n{ANSWER\r\n  "
                   "sa(L)e 2C}"),
              0);
    EXPECT_EQ(Along(record.board, 'h', 4, kAcross, 6), "maison");
    EXPECT_EQ(Along(record.board, 'd', 7, kDown, 5), "hotes");
    ASSERT_NE(record.question, nullptr);
    EXPECT_STREQ(record.question, "Trouvez le meilleur coup.\r\n");
    // The question is not a copy: it lies inside the text that was handed to the reader.
    EXPECT_GE(record.question, text.data());
    EXPECT_LT(record.question, text.data() + text.size());
    EXPECT_STREQ(record.rack, "eai`rst");
    EXPECT_STREQ(record.answer.m_szWord, "saLe");
    EXPECT_EQ(record.answer.m_nLength, 4);
    EXPECT_EQ(record.answer.m_nColumn, 1);
    EXPECT_EQ(record.answer.m_nRow, 2);
    EXPECT_EQ(record.answer.m_nDirection, kDown);
}

// A later section that reads well must not wipe out the error of MOVES, and a later section that
// fails must not wipe out the board of a good MOVES. In the case with two good lists the count is
// 2, the letters of "ou", because the second list starts from an empty board.
TEST_F(Exercises, KeepsTheMovesResultApartFromTheOtherSections) {
    struct Case {
        const char* source;
        int result;
        int filled;
        const char* box;
    } cases[] = {
        // A failed MOVES and a good ANSWER after it: no half board.
        {"{MOVES\r\n1. maison H4\r\n1. hotel Z9\r\n}{ANSWER\r\nmot H4}", kTextBadSquare, 0,
         "echec en chargeant les coups du fichier ex.txt.\nThe location indication of a move was not found."},
        // A good MOVES and a bad QUESTION after it: the board is kept.
        {"{MOVES\r\n1. maison H4\r\n}{QUESTION\r\n   }", kTextIncomplete, 6,
         "can't load the question.\nText not complete or too big for 1 kbytes."},
        {"{MOVES\r\n1. maison H4\r\n}{QUESTION\r\nsans fin", kTextIncomplete, 6, nullptr},
        // A good MOVES and a bad ANSWER: the board is kept, the answer box names the file.
        {"{MOVES\r\n1. maison H4\r\n}{ANSWER\r\nmot Z4}", kTextBadSquareLetter, 6,
         "echec en chargeant la r\xE9ponse du fichier ex.txt.\nerror in a vertical position indication"},
        // A word of the position that leaves the board.
        {"{MOVES\r\n1. maisons H10\r\n}", kTextBadSquareNumber, 0,
         "echec en chargeant les coups du fichier ex.txt.\nerror in a horizontal position indication"},
        // Two MOVES sections: the second list replaces the first.
        {"{MOVES\r\n1. maison H4\r\n1. hotel 7D\r\n}{MOVES\r\n1. ou A1\r\n}", 0, 2, nullptr},
        // A failed second list leaves no board, even after a good first one.
        {"{MOVES\r\n1. maison H4\r\n}{MOVES\r\n1 ou A1\r\n}", kTextNoFullStop, 0, nullptr},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Read(c.source), c.result) << c.source;
        EXPECT_EQ(FilledCells(record.board), c.filled) << c.source;
        // Cases without a box text leave the box unchecked; the last text may still be that of an
        // earlier case.
        if (c.box) {
            EXPECT_STREQ(MessageBoxLastText(), c.box) << c.source;
        }
    }
}

TEST_F(Exercises, CutsTheRackAt15AndReadsKeywordsAsPrefixesInAnyCase) {
    // A section is known by how it begins: "questions: laquelle ?" starts with the keyword, and
    // the rest, from the "s", becomes the question. The capitals of "MOT" are lowered, unlike a
    // letter in brackets.
    ASSERT_EQ(Read("{Rack abcdefghijklmnopqrstuv}{answer\r\nMOT h4}{questions: laquelle ?}"), 0);
    EXPECT_STREQ(record.rack, "abcdefghijklmno");
    EXPECT_EQ(record.rack[kPositionRackLetters], 0);
    EXPECT_STREQ(record.answer.m_szWord, "mot");
    EXPECT_STREQ(record.question, "s: laquelle ?");
}

// ---- Quiz items

struct QuizCase {
    // One item and what it must give. An answer is 1 to 3, with 0 for none; a null box means that
    // the message is not checked. For an item that is not valid the question and the choices are
    // not compared with the table but must be null.
    const char* text;
    bool valid;
    const char* question;
    const char* choices[3];
    int answer;
    const char* box;
};

// A missing or impossible answer still gives a valid item, with answer 0 and a box, whereas a
// missing question or choice refuses the whole item. The text of a choice begins right after the
// point, so "1. Sept" gives " Sept" with its blank.
TEST(QuizItems, ReadsQuestionChoicesAndAnswer) {
    QuizCase cases[] = {
        {"[QUESTION\r\nCombien de lettres ?\r\n][CHOICES\r\n1. Sept\r\n2. Huit\r\n3. "
         "Neuf\r\n][ANSWER\r\n2\r\n]",
         true,
         "Combien de lettres ?\r\n",
         {" Sept", " Huit", " Neuf"},
         2,
         nullptr},
        // Keywords in any case, text outside brackets and unknown sections ignored, choices
        // found after the first digit and point of each line.
        {"hors [note\r\nrien][question\r\nQ][choices\r\n-- 1.a\r\n2.b\r\nx3.c\r\n][answer\r\n 3]",
         true,
         "Q",
         {"a", "b", "c"},
         3,
         nullptr},
        // A right answer outside 1 to 3 is kept as none.
        {"[QUESTION\r\nQ][CHOICES\r\n1.a\r\n2.b\r\n3.c\r\n][ANSWER\r\n0]",
         true,
         "Q",
         {"a", "b", "c"},
         0,
         "answer of a quiz is invalid"},
        {"[QUESTION\r\nQ][CHOICES\r\n1.a\r\n2.b\r\n3.c\r\n][ANSWER\r\n4]",
         true,
         "Q",
         {"a", "b", "c"},
         0,
         "answer of a quiz is invalid"},
        {"[QUESTION\r\nQ][CHOICES\r\n1.a\r\n2.b\r\n3.c\r\n]",
         true,
         "Q",
         {"a", "b", "c"},
         0,
         "answer of a quiz is invalid"},
        // Not an item: a choice without its CR LF, without a point after a digit, no question.
        {"[QUESTION\r\nQ][CHOICES\r\n1.a\r\n2.b\r\n3.c][ANSWER\r\n1]",
         false,
         nullptr,
         {},
         0,
         "a quiz item lacks its question or one of its three choices"},
        {"[QUESTION\r\nQ][CHOICES\r\n1.a\r\n2 b\r\n][ANSWER\r\n1]", false, nullptr, {}, 0, nullptr},
        {"[CHOICES\r\n1.a\r\n2.b\r\n3.c\r\n][ANSWER\r\n1]", false, nullptr, {}, 0, nullptr},
        {"", false, nullptr, {}, 0, nullptr},
    };
    MessageBoxSetAutoAnswer(IDOK);
    for (const QuizCase& c : cases) {
        QuizItem item = {};
        EXPECT_EQ(ReadQuizItem(&item, c.text, static_cast<int>(std::strlen(c.text))), c.valid) << c.text;
        if (c.box) {
            EXPECT_STREQ(MessageBoxLastText(), c.box) << c.text;
        }
        // A refused item holds no text at all, also when its question and first choices had been
        // read, so there is nothing to free and the loop can go on.
        if (!c.valid) {
            EXPECT_EQ(item.question, nullptr);
            for (char* choice : item.choices) EXPECT_EQ(choice, nullptr);
            continue;
        }
        EXPECT_STREQ(item.question, c.question) << c.text;
        for (int j = 0; j < kQuizChoices; ++j) EXPECT_STREQ(item.choices[j], c.choices[j]) << c.text;
        EXPECT_EQ(item.answer, c.answer) << c.text;
        FreeQuizItem(&item);
        EXPECT_EQ(item.question, nullptr);
    }
    MessageBoxSetAutoAnswer(0);
}

// ---- Tips

class Tips : public Positions {
protected:
    // The text of a tip belongs to whoever holds the record and is released with delete[]. The
    // board and the rack are part of the record.
    void TearDown() override {
        delete[] tip.text;
        Positions::TearDown();
    }
    void ReadTip(const std::string& source) {
        // The old text goes before the record is reset, or its pointer would be lost. On the first
        // call it is null, which delete[] accepts.
        delete[] tip.text;
        tip = TipRecord{};
        ReadTipFile(source.c_str(), source.size(), &tip, "tip.txt", game);
    }
    TipRecord tip = {};
};

// Leading blanks of the text are dropped and the line end before the first section is kept. The
// rack of 21 letters is cut to the first 15, as in a lesson position.
TEST_F(Tips, ReadTextBoardAndRack) {
    ReadTip("  Jouez pres du centre.\r\n{MOVES\r\n1. aeimnos maison H4 20 "
            "20\r\n}{RACK\r\nabcdefghijklmnopqrstu}");
    EXPECT_STREQ(tip.text, "Jouez pres du centre.\r\n");
    EXPECT_EQ(FilledCells(tip.board), 6);
    EXPECT_STREQ(tip.rack, "abcdefghijklmno");
    // No section at all: the whole text, an empty board and rack.
    ReadTip("Rien que du texte.");
    EXPECT_STREQ(tip.text, "Rien que du texte.");
    EXPECT_EQ(FilledCells(tip.board), 0);
    EXPECT_STREQ(tip.rack, "");
    // Sections only: no text, but the position.
    ReadTip("{MOVES\r\n1. aeimnos maison H4 20 20\r\n}{RACK\r\neai}");
    EXPECT_EQ(tip.text, nullptr);
    EXPECT_EQ(FilledCells(tip.board), 6);
    EXPECT_STREQ(tip.rack, "eai");
}

// RACK stands before MOVES here and reads well, but the failed MOVES empties it all the same: a
// rack is not kept without its position, whatever the order of the sections. The text stays.
TEST_F(Tips, AFailedMovesGivesAnEmptyRackAndBoard) {
    ReadTip("Texte.{RACK\r\neai}{MOVES\r\n1. aeimnos maisons H12 20 20\r\n}");
    EXPECT_STREQ(tip.text, "Texte.");
    EXPECT_EQ(FilledCells(tip.board), 0);
    EXPECT_STREQ(tip.rack, "");
    EXPECT_EQ(MessageBoxLastText(), std::string("echec en chargeant les coups dans tip.txt.\n") +
                                        MoveParserErrorText(kTextBadSquareNumber));
}

// Of twice the limit, kTipTextLimit - 1 characters remain, which leaves room for the closing 0.
// The RACK behind the cut part is still found, so the cut applies to the text shown and not to the
// source that is searched for sections.
TEST_F(Tips, ALongTextIsCutToTheWorkBuffer) {
    ReadTip(std::string(kTipTextLimit * 2, 'x') + "{RACK\r\nab}");
    ASSERT_NE(tip.text, nullptr);
    EXPECT_EQ(std::strlen(tip.text), static_cast<size_t>(kTipTextLimit - 1));
    EXPECT_STREQ(tip.rack, "ab");
}

// ---- Data sets from archives

class DataSets : public PlayTest {
protected:
    void SetUp() override {
        PlayTest::SetUp();
        MessageBoxSetAutoAnswer(IDOK);
        game = new CGame();
        game->m_nLanguage = 1;
    }
    // Tips and slots are given up before the base fixture is torn down. The loop closes each slot
    // from kQuizzesSlot to kRafeVoiceSlot, whether or not the test opened it.
    void TearDown() override {
        FreeTips(&tips);
        for (int slot = kQuizzesSlot; slot <= kRafeVoiceSlot; ++slot) CloseArchiveSlot(slot);
        delete game;
        MessageBoxSetAutoAnswer(0);
        PlayTest::TearDown();
    }
    // Packs the named texts as archive name and opens it in the slot.
    void Pack(const char* name, int slot, const std::vector<std::pair<std::string, std::string>>& texts) {
        std::vector<DatWriteItem> items;
        for (const auto& [item, text] : texts) {
            DatWriteItem d;
            d.name = item;
            // Exactly four characters, without a closing 0.
            memcpy(d.kind, "0000", 4);
            d.extra = 0;
            d.bytes.assign(text.begin(), text.end());
            items.push_back(d);
        }
        std::string folder;
        MapPathToHost(GetProgramFolder(), &folder);
        std::string error;
        ASSERT_TRUE(
            datWriteArchive(folder + "/" + name + ".idx", folder + "/" + name + ".dat", items, &error))
            << error;
        // A test may pack the same slot twice, for example a list of 101 lines and then one of
        // 100. The slot is closed first so that the next load reads the new archive.
        CloseArchiveSlot(slot);
        ASSERT_EQ(OpenArchiveSlot(name, slot, 1), 1);
    }
    // Builds a list file with lines such as "Titre 0&),%t0.txt": the title, the separator, then
    // the file name. The prefix picks the files, "t" for tips and "e" for exercises, and the count
    // lets a test stand exactly on a limit.
    static std::string List(int entries, const char* prefix) {
        std::string s = "{\r\n";
        for (int i = 0; i < entries; ++i)
            s += std::string("Titre ") + std::to_string(i) + "&),%" + prefix + std::to_string(i) + ".txt\r\n";
        return s + "}";
    }
    CGame* game = nullptr;
    TipSet tips = {};
};

TEST_F(DataSets, TipsLoadAndAreFreedOnceWhateverCallsFreeTips) {
    Pack("hintslist", kHintsListSlot,
         {{"list.txt", "{\r\nCentre&),%t0.txt\r\nX&),%t1.txt\r\nBord&),%t2.txt\r\n}"}});
    Pack("hints", kHintsSlot,
         {{"t0.txt", "Au centre.{MOVES\r\n1. aeimnos maison H4 20 20\r\n}{RACK\r\neai}"},
          {"t2.txt", "Au bord."}});
    // The skipped line leaves no gap: "Bord" moves up to index 1, and tips and entries keep the
    // same index, so the text there is that of t2.txt. The file t1.txt need not exist.
    ASSERT_EQ(LoadTipSet(&tips, game), 2) << "a title of one character is skipped";
    EXPECT_STREQ(tips.entries[0].m_pTitle, "Centre");
    EXPECT_STREQ(tips.entries[1].m_pTitle, "Bord");
    EXPECT_STREQ(tips.tips[0].text, "Au centre.");
    EXPECT_STREQ(tips.tips[0].rack, "eai");
    EXPECT_EQ(FilledCells(tips.tips[0].board), 6);
    EXPECT_STREQ(tips.tips[1].text, "Au bord.");
    // Loading again frees the first set; freeing twice is safe.
    ASSERT_EQ(LoadTipSet(&tips, game), 2);
    FreeTips(&tips);
    EXPECT_EQ(tips.tips, nullptr);
    EXPECT_EQ(tips.listText, nullptr);
    EXPECT_EQ(tips.count, 0);
    FreeTips(&tips);
}

TEST_F(DataSets, TipsRefuseMoreThanAHundredLines) {
    // One line over the limit refuses the whole list: the result is 0 and nothing is kept, not
    // even the first hundred.
    Pack("hintslist", kHintsListSlot, {{"list.txt", List(101, "t")}});
    Pack("hints", kHintsSlot, {{"t0.txt", "Texte"}});
    EXPECT_EQ(LoadTipSet(&tips, game), 0);
    EXPECT_STREQ(MessageBoxLastText(), "ilvano, le nombre de fichier \xE0 charger est trop grand");
    EXPECT_EQ(tips.listText, nullptr);
    EXPECT_EQ(tips.tips, nullptr);
    Pack("hintslist", kHintsListSlot, {{"list.txt", List(100, "t")}});
    // The count is that of the list lines, not of the files found: t0.txt alone is in the archive
    // and the result is still 100. Whoever uses a tip must expect a null text.
    EXPECT_EQ(LoadTipSet(&tips, game), 100);
    EXPECT_STREQ(tips.tips[0].text, "Texte");
    EXPECT_EQ(tips.tips[1].text, nullptr) << "a missing file leaves its tip empty";
}

TEST_F(DataSets, ExercisesLoadSixtyAndRefuseSixtyOne) {
    std::vector<std::pair<std::string, std::string>> files;
    // There are 61 files, so the refusal of 61 entries below comes from the length of the list and
    // not from a missing file.
    for (int i = 0; i < 61; ++i)
        files.push_back({"e" + std::to_string(i) + ".txt", "{MOVES\r\n1. maison H4\r\n}{QUESTION\r\nQ" +
                                                               std::to_string(i) + "}{ANSWER\r\nmot 8D}"});
    Pack("exercises", kExercisesSlot, files);
    static ExerciseSet set;
    // Sixty entries make a list of more than 3071 characters with long names: keep it short.
    Pack("exerciseslist", kExercisesListSlot, {{"list.txt", List(60, "e")}});
    // The list text has a size limit of its own. This makes sure that it is not what decides the
    // two loads.
    ASSERT_LT(List(60, "e").size(), static_cast<size_t>(kExerciseListSize));
    ASSERT_EQ(LoadExerciseSet(&set, 1), 60);
    EXPECT_EQ(set.entryCount, 60);
    EXPECT_STREQ(set.records[59].question, "Q59");
    EXPECT_STREQ(set.records[0].answer.m_szWord, "mot");
    EXPECT_EQ(FilledCells(set.records[0].board), 6);

    // Messages of LoadExerciseSet are looked up here and not in the last message box. Clearing
    // first makes sure that back() comes from the load that follows.
    services::g_Shown.clear();
    Pack("exerciseslist", kExercisesListSlot, {{"list.txt", List(61, "e")}});
    EXPECT_EQ(LoadExerciseSet(&set, 1), 0);
    ASSERT_FALSE(services::g_Shown.empty());
    EXPECT_EQ(services::g_Shown.back(), "il y a beaucoup trop d'exercices");
    // The same set held 60 exercises a moment ago, so a null question shows that a refused load
    // also clears the old records.
    EXPECT_EQ(set.records[0].question, nullptr);
}

TEST_F(DataSets, ExercisesStopWhenTheTextAreaIsFull) {
    // Each big file is half the text area plus the 18 characters of its section. One fits; two
    // need 36 more than there is, or 35 if the size is odd.
    std::string big = "{QUESTION\r\nLongue}" + std::string(kExerciseTextAreaSize / 2, ' ');
    Pack("exercises", kExercisesSlot, {{"e0.txt", big}, {"e1.txt", big}, {"e2.txt", "{QUESTION\r\nCourte}"}});
    Pack("exerciseslist", kExercisesListSlot, {{"list.txt", List(3, "e")}});
    static ExerciseSet set;
    services::g_Shown.clear();
    // Loading stops at the first file that does not fit. The short third one is not tried in the
    // room that is left, so its record stays empty too.
    EXPECT_EQ(LoadExerciseSet(&set, 1), 1);
    ASSERT_FALSE(services::g_Shown.empty());
    EXPECT_EQ(services::g_Shown.back(), "il faut agrandir la taille de 'AllFilesInMem'");
    EXPECT_STREQ(set.records[0].question, "Longue");
    EXPECT_EQ(set.records[1].question, nullptr);
    EXPECT_EQ(set.records[2].question, nullptr);
}

TEST_F(DataSets, QuizItemsLoadUntilOneIsMissingSkippingTheIncomplete) {
    const std::string good = "[QUESTION\r\nQ][CHOICES\r\n1.a\r\n2.b\r\n3.c\r\n][ANSWER\r\n1]";
    Pack("quizzes", kQuizzesSlot, {{"q0.txt", good}, {"q1.txt", "[QUESTION\r\nQ]"}, {"q2.txt", good}});
    QuizItem items[kMaxQuizItems] = {};
    // The incomplete q1 takes no place: items[1] comes from q2, and the result counts the items
    // kept, not the texts read. That count is what FreeQuizItems needs.
    ASSERT_EQ(LoadQuizItems(items, kMaxQuizItems), 2);
    EXPECT_EQ(items[1].answer, 1);
    EXPECT_EQ(items[2].question, nullptr);
    FreeQuizItems(items, 2);
    EXPECT_EQ(items[0].question, nullptr);
    // At most the capacity.
    EXPECT_EQ(LoadQuizItems(items, 1), 1);
    FreeQuizItems(items, 1);
}

TEST_F(DataSets, TheCurriculumAndALessonLoadFromTheirSets) {
    Pack("curriculum", kCurriculumSlot, {{"curriculum.txt", "{\r\nCours,HEADER\r\n}\r\n"}});
    // The text belongs to the caller and goes back through FreeDataSetText.
    char* text = GetCurriculumText();
    ASSERT_NE(text, nullptr);
    std::vector<CurriculumEntry> entries;
    EXPECT_EQ(ReadCurriculum(text, &entries), kCurriculumRead);
    EXPECT_EQ(entries.size(), 1u);
    FreeDataSetText(text);

    Pack("tutorials", kTutorialsSlot, {{"Regles.TUT", "[Une][Deux]"}, {"Vide.TUT", "rien"}});
    LessonRecord lesson = {};
    lesson.game = game;
    ASSERT_TRUE(LoadLessonPages("Regles.TUT", &lesson));
    EXPECT_EQ(lesson.pageCount, 2);
    FreeLessonPages(&lesson);
    // A text without any page and a name that is not in the archive both give false and leave no
    // pages, so a caller cannot tell them apart by the result.
    EXPECT_FALSE(LoadLessonPages("Vide.TUT", &lesson));
    EXPECT_FALSE(LoadLessonPages("Absente.TUT", &lesson));
    EXPECT_EQ(lesson.pages, nullptr);
}

} // namespace

namespace {

// The built data sets of the program folder, copied into the test's program folder and opened
// in their slots: every item reads without a message.
class BuiltDataSets : public DataSets {
protected:
    // The base SetUp comes first, as it prepares the program folder and the automatic answer; its
    // TearDown later closes the slots opened here. A failed ASSERT in SetUp keeps the test body
    // from running, so no test works on half of the sets.
    void SetUp() override {
        DataSets::SetUp();
        std::string folder;
        MapPathToHost(GetProgramFolder(), &folder);
        struct Set {
            const char* name;
            int slot;
        } sets[] = {{kQuizzesSet, kQuizzesSlot},     {kHintsListSet, kHintsListSlot},
                    {kHintsSet, kHintsSlot},         {kExercisesListSet, kExercisesListSlot},
                    {kExercisesSet, kExercisesSlot}, {kCurriculumSet, kCurriculumSlot},
                    {kTutorialsSet, kTutorialsSlot}, {kRafeVoiceSet, kRafeVoiceSlot}};
        for (const Set& set : sets) {
            // An archive is a pair of files, and both must be there before the slot is opened.
            for (const char* ext : {".idx", ".dat"}) {
                std::filesystem::path built =
                    std::filesystem::path(LEXADORE_BINARY_DIR) / "dist" / (std::string(set.name) + ext);
                ASSERT_TRUE(std::filesystem::exists(built)) << built << " is made by the build";
                std::filesystem::copy_file(built, folder + "/" + set.name + ext,
                                           std::filesystem::copy_options::overwrite_existing);
            }
            ASSERT_EQ(OpenArchiveSlot(set.name, set.slot, 1), 1) << set.name;
        }
        // Boxes from opening the archives are dropped here, so that ExpectNoBox speaks for the
        // test body alone.
        ForgetBoxes();
    }
    static void ForgetBoxes() {
        // The last box text cannot be cleared directly, so an empty box takes its place. It needs
        // the automatic answer from SetUp to return.
        MessageBoxA(nullptr, "", "", MB_OK);
        services::g_Shown.clear();
    }
    // Loaders report in two places, the message box and the list of shown messages, so both must
    // be empty.
    static void ExpectNoBox(const std::string& what) {
        EXPECT_STREQ(MessageBoxLastText(), "") << what;
        EXPECT_TRUE(services::g_Shown.empty()) << what;
    }
    // Counts the texts of a slot by index, from 0 until the first that does not load. Unlike the
    // loaders it does not look at the content, so comparing the two counts shows whether a loader
    // skipped something.
    int Items(int slot) {
        int n = 0;
        for (;; ++n) {
            char* text = LoadDataSetTextByIndex(n, slot, nullptr);
            if (!text) break;
            FreeDataSetText(text);
        }
        return n;
    }
};

TEST_F(BuiltDataSets, TheCurriculumNamesLessonsThatReadWithTheirPages) {
    char* text = GetCurriculumText();
    ASSERT_NE(text, nullptr);
    std::vector<CurriculumEntry> entries;
    ASSERT_EQ(ReadCurriculum(text, &entries), kCurriculumRead);
    // The entries are used after this, which works because their names are copies and do not point
    // into the text.
    FreeDataSetText(text);
    std::vector<int> kinds(kCurriculumKeywordCount, 0);
    int lessons = 0, pages = 0, positions = 0;
    for (size_t i = 0; i < entries.size(); ++i) {
        const CurriculumNode& node = entries[i].node;
        // An unknown keyword has type -1, which as an index into kinds would lie far outside it,
        // so this check must stop the test before the next line.
        ASSERT_GE(node.type, 0) << node.name;
        ++kinds[static_cast<size_t>(node.type)];
        // Of the node types, these three have a lesson text, stored under the node's name with
        // kLessonExtension. A renamed node therefore needs a renamed lesson.
        if (node.type != kNodeTutorial && node.type != kNodeQuiz && node.type != kNodeMasters) continue;
        LessonRecord lesson = {};
        lesson.game = game;
        ASSERT_TRUE(LoadLessonPages((std::string(node.name) + kLessonExtension).c_str(), &lesson))
            << node.name;
        ++lessons;
        pages += lesson.pageCount;
        int chapters = 0;
        // The tree is a flat list, so the children of node i are found by their parent index. The
        // first number of a chapter is a page counted from 1, hence the range 1 to pageCount.
        for (const CurriculumEntry& child : entries)
            if (child.parent == static_cast<int>(i) && child.node.type == kNodeChapter) {
                EXPECT_GE(child.node.firstNumber, 1);
                EXPECT_LE(child.node.firstNumber, lesson.pageCount) << child.node.name;
                ++chapters;
            }
        if (node.type == kNodeTutorial) {
            EXPECT_GE(lesson.pageCount, 8) << node.name;
            EXPECT_EQ(chapters, lesson.pageCount) << "a chapter per page of " << node.name;
        } else {
            EXPECT_GE(lesson.pageCount, 4) << node.name;
        }
        for (int p = 0; p < lesson.pageCount; ++p) {
            EXPECT_NE(lesson.pages[p].text, nullptr) << node.name << " page " << p + 1;
            positions += FilledCells(lesson.pages[p].board) > 0;
        }
        FreeLessonPages(&lesson);
    }
    // Each keyword must occur at least once in the built curriculum, so a new keyword also needs a
    // node there.
    for (int type = 0; type < kCurriculumKeywordCount; ++type)
        EXPECT_GE(kinds[static_cast<size_t>(type)], 1) << CurriculumKeywords[type];
    EXPECT_EQ(kinds[kNodeTutorial], 2);
    // With two tutorials, and at least one quiz and one masters node from the check above, a total
    // of 4 leaves exactly one of each of those.
    EXPECT_EQ(lessons, 4);
    // The minimum per lesson added up: 2 * 8 + 2 * 4 = 24 pages.
    EXPECT_GE(pages, 2 * 8 + 2 * 4);
    EXPECT_GE(positions, 10);
    ExpectNoBox("curriculum and lessons");
    EXPECT_GT(Items(kRafeVoiceSlot), 0) << "the lessons' \"@\" lines are spoken";
}

TEST_F(BuiltDataSets, QuizItemsTipsAndExercisesReadWhole) {
    static QuizItem items[kMaxQuizItems];
    int quizzes = LoadQuizItems(items, kMaxQuizItems);
    EXPECT_EQ(quizzes, 30);
    // LoadQuizItems passes over incomplete items without counting them, so equal counts mean that
    // each stored item is complete.
    EXPECT_EQ(quizzes, Items(kQuizzesSlot)) << "no item is skipped";
    // One place more than there are choices, as index 0 counts the items without a valid answer.
    // It must stay 0, and each of the three choices must be right at least once.
    std::vector<int> answers(kQuizChoices + 1, 0);
    for (int i = 0; i < quizzes; ++i) ++answers[static_cast<size_t>(items[i].answer)];
    EXPECT_EQ(answers[0], 0);
    for (int a = 1; a <= kQuizChoices; ++a) EXPECT_GT(answers[static_cast<size_t>(a)], 0) << a;
    FreeQuizItems(items, quizzes);

    ASSERT_EQ(LoadTipSet(&tips, game), 10);
    int withPosition = 0;
    for (int i = 0; i < tips.count; ++i) {
        EXPECT_NE(tips.tips[i].text, nullptr) << i;
        // Adds 1 for a tip that has both letters on its board and a rack, and 0 otherwise.
        withPosition += FilledCells(tips.tips[i].board) > 0 && tips.tips[i].rack[0] != 0;
    }
    EXPECT_EQ(withPosition, 6);

    static ExerciseSet set;
    ASSERT_EQ(LoadExerciseSet(&set, 1), 12);
    // The fewest and the most letters found. The fewest starts at the full cell count and the most
    // at 0, so the first exercise replaces both unless it is itself at that bound.
    int filled[2] = {kPositionBoardCells, 0};
    for (int i = 0; i < set.count; ++i) {
        const ExerciseRecord& e = set.records[i];
        EXPECT_NE(e.question, nullptr) << i;
        EXPECT_NE(e.rack[0], 0) << i;
        EXPECT_GE(e.answer.m_nLength, 2) << i;
        filled[0] = std::min(filled[0], FilledCells(e.board));
        filled[1] = std::max(filled[1], FilledCells(e.board));
    }
    EXPECT_EQ(filled[0], 0) << "from an empty board";
    EXPECT_GE(filled[1], 30) << "to a crowded one";
    ExpectNoBox("quizzes, tips and exercises");
}

} // namespace
