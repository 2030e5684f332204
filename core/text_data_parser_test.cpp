// The text data-file parser on small texts of each section kind and each error code.
#include "core/text_data_parser.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/game.h"

#include "platform/win32/user.h"

namespace {

// Each case runs on one mutable buffer, one array of records and a game that supplies only the
// type and the language. The annotations of the records point into that buffer, so they hold only
// until the next call of Parse replaces it.
class TextParserTest : public ::testing::Test {
protected:
    // Besides the framework's call before each test, EveryErrorCode calls this by hand between its
    // cases, so it must bring the records and the marker box back to the same state however often
    // it runs.
    void SetUp() override {
        // The layer's boxes answer at once; a marker box shows whether the parser showed one.
        MessageBoxSetAutoAnswer(IDOK);
        MessageBoxA(nullptr, "none", "none", MB_OK);
        // The parser expects records zero-filled by its caller. The size of 40 matches the default
        // capacity of Parse and the one given to ParseExerciseMoves; raising a capacity without
        // this size would let the parser write past the array.
        records.assign(40, HistoryRecord{});
        for (HistoryRecord& r : records) ClearHistoryRecord(r);
    }
    // Parses the first section of text as a move list.
    int Parse(const std::string& source, bool fullForm, int type = kGameClassic, int language = 0,
              int capacity = 40) {
        // The text is copied because the parser writes NULs into it, which a string literal does
        // not allow. The iterators of a string leave out its terminator, so the next step adds the
        // NUL that SplitSections needs.
        text = std::vector<char>(source.begin(), source.end());
        text.push_back(0);
        TextSection section[2];
        // The 1 is neither success nor one of the negative error codes, so a text without a
        // section cannot pass for an expected result.
        if (SplitSections(text.data(), section, 2) < 1) return 1;
        game.m_nGameType = type;
        game.m_nLanguage = language;
        // Reset so that an index left by an earlier parse cannot satisfy a check.
        last = -1;
        return ParseMovesSection(&section[0], &game, records.data(), capacity, &last, fullForm, "f.txt");
    }
    CGame game; // the parser reads its type and language
    std::vector<char> text;
    std::vector<HistoryRecord> records;
    int last = -1;
};

// Compares with the marker text set in SetUp, so it tells of a box shown at any time since then,
// not just by the last call.
bool BoxShown() {
    return std::string(MessageBoxLastText()) != "none";
}
std::string BoxText() {
    return MessageBoxLastText();
}
std::string BoxCaption() {
    return MessageBoxLastCaption();
}

// The caller owns the buffer, which must outlive the cursor. The NUL is copied too and m_pEnd
// stands on it: "8H " takes four bytes and the end is at index 3. An empty source gives a cursor
// already at its end.
TextCursor CursorOn(std::vector<char>& buffer, const char* source) {
    buffer.assign(source, source + std::strlen(source) + 1);
    return TextCursor{buffer.data(), buffer.data() + buffer.size() - 1};
}

// ---- Sections

TEST_F(TextParserTest, SectionsSplitIntoKeywordsAndBodies) {
    // Text outside the braces is passed over, and the four sections end their keywords in four
    // ways: a line break, a blank, a tab and the closing brace itself.
    char source[] = "intro {NAME\r\nA game} between {MODE standard} {LANGUAGE\ten} {PLAYER}";
    TextSection s[4];
    ASSERT_EQ(SplitSections(source, s, 4), 4);
    EXPECT_STREQ(s[0].m_pKeyword, "NAME");
    // The body is compared as a range because it stops at m_pEnd, not at a NUL of its own.
    EXPECT_EQ(std::string(s[0].m_pBody, s[0].m_pEnd), "A game");
    EXPECT_STREQ(s[1].m_pKeyword, "MODE");
    // A blank after the keyword is the only separator: the body keeps its first letter.
    EXPECT_EQ(std::string(s[1].m_pBody, s[1].m_pEnd), "standard");
    EXPECT_STREQ(s[2].m_pKeyword, "LANGUAGE");
    EXPECT_EQ(std::string(s[2].m_pBody, s[2].m_pEnd), "en");
    EXPECT_STREQ(s[3].m_pKeyword, "PLAYER");
    EXPECT_EQ(s[3].m_pBody, s[3].m_pEnd);
    EXPECT_FALSE(BoxShown());
}

TEST_F(TextParserTest, KeywordAtTheEndOfTheTextHasAnEmptyBodyInsideTheText) {
    char source[] = "{MOVES";
    TextSection s[1];
    ASSERT_EQ(SplitSections(source, s, 1), 1);
    EXPECT_STREQ(s[0].m_pKeyword, "MOVES");
    // The brace and five letters fill indexes 0 to 5, so index 6 is the terminating NUL. The body
    // must stay on it, not step past it as it would past a separator.
    EXPECT_EQ(s[0].m_pBody, source + 6);
    EXPECT_EQ(*s[0].m_pBody, 0);
}

TEST_F(TextParserTest, MoreSectionsThanRoomShowTheBoxAndKeepTheFirst) {
    char source[] = "{A 1}{B 2}{C 3}";
    TextSection s[2];
    // The result is the number of sections stored, not the three present, so it is safe as a loop
    // bound over the array.
    EXPECT_EQ(SplitSections(source, s, 2), 2);
    ASSERT_TRUE(BoxShown());
    EXPECT_EQ(BoxText(), "there are more sections than expected");
    EXPECT_EQ(BoxCaption(), "lexadore error");
    EXPECT_STREQ(s[1].m_pKeyword, "B");
}

// ---- Words, squares, racks

TEST_F(TextParserTest, BlankInParenthesesIsStoredInUpperCase) {
    ASSERT_EQ(Parse("{MOVES\r\n1. (a)bc 8H\r\n}", false), 0);
    EXPECT_EQ(last, 0);
    const MoveRecord& m = records[0].m_Move;
    EXPECT_STREQ(m.m_szWord, "Abc");
    EXPECT_EQ(m.m_nLength, 3);
    EXPECT_EQ(m.m_nRow, 7);
    EXPECT_EQ(m.m_nColumn, 7);
    EXPECT_EQ(m.m_nDirection, kAcross);
}

TEST_F(TextParserTest, SquaresFollowTheLanguage) {
    // In English the letter is the column and the number the row, and a leading number means
    // across; in French the letter is the row and a leading letter means across. So "3b" is column
    // 1, row 2, and "c12" is column 11, row 2. H8 is symmetrical and only shows the direction.
    struct Case {
        const char* square;
        int language;
        int column, row, direction;
    } cases[] = {
        {"8H ", 0, 7, 7, kAcross},   {"H8 ", 0, 7, 7, kDown},      {"3b ", 0, 1, 2, kAcross},
        {"b3 ", 0, 1, 2, kDown},     {"H8 ", 1, 7, 7, kAcross},    {"8h ", 1, 7, 7, kDown},
        {"c12 ", 1, 11, 2, kAcross}, {"15o ", 0, 14, 14, kAcross}, {"o15x ", 0, 14, 14, kDown},
    };
    for (const Case& c : cases) {
        std::vector<char> buffer;
        TextCursor cursor = CursorOn(buffer, c.square);
        TextSquare square = {};
        ASSERT_EQ(ReadMovePosition(&cursor, c.language, &square), 0) << c.square;
        EXPECT_EQ(square.m_nColumn, c.column) << c.square;
        EXPECT_EQ(square.m_nRow, c.row) << c.square;
        EXPECT_EQ(square.m_nDirection, c.direction) << c.square;
        // The cursor stops on the blank, not after it. In "o15x " the stray x behind the number is
        // skipped as well.
        EXPECT_EQ(*cursor.m_p, ' ') << c.square;
    }
}

TEST_F(TextParserTest, BadSquaresGiveTheirCodes) {
    // Letters run from a to o and numbers from 1 to 15. A letter with no number counts as a bad
    // number, while a start that is neither letter nor digit, or an empty text, gives the general
    // code.
    struct Case {
        const char* square;
        int code;
    } cases[] = {
        {"p8 ", kTextBadSquareLetter}, {"8z ", kTextBadSquareLetter},  {"16h ", kTextBadSquareNumber},
        {"0h ", kTextBadSquareNumber}, {"h16 ", kTextBadSquareNumber}, {"h ", kTextBadSquareNumber},
        {"#8 ", kTextBadSquare},       {"", kTextBadSquare},
    };
    for (const Case& c : cases) {
        std::vector<char> buffer;
        TextCursor cursor = CursorOn(buffer, c.square);
        TextSquare square = {};
        EXPECT_EQ(ReadMovePosition(&cursor, 0, &square), c.code) << c.square;
    }
}

TEST_F(TextParserTest, WordOfSixteenLettersIsCutAndRefused) {
    std::vector<char> buffer;
    TextCursor cursor = CursorOn(buffer, "abcdefghijklmnop 8H");
    char word[kTextWordLetters + 1];
    // The word is filled even on failure: 15 letters and the NUL take up the 16 bytes, and the
    // sixteenth letter is dropped.
    EXPECT_EQ(ReadMoveWord(&cursor, word), kTextWordNotEnded);
    EXPECT_STREQ(word, "abcdefghijklmno");
}

TEST_F(TextParserTest, RacksKeepLettersAndBlanks) {
    std::vector<char> buffer;
    TextCursor cursor = CursorOn(buffer, "AB?+ x");
    char rack[kTextRackLetters + 1];
    ASSERT_EQ(ReadRackText(&cursor, rack), 0);
    // Letters are lowered, '?' becomes the backquote, the character just before 'a' in ASCII, and
    // '+' is left out.
    EXPECT_STREQ(rack, "ab`");
    cursor = CursorOn(buffer, "1ab x");
    EXPECT_EQ(ReadRackText(&cursor, rack), kTextBadRack);
    // A rack longer than a player's rack keeps what a rack holds.
    cursor = CursorOn(buffer, "abcdefghijklmnopqrstuvwxyz x");
    ASSERT_EQ(ReadRackText(&cursor, rack), 0);
    EXPECT_EQ(std::strlen(rack), static_cast<size_t>(kTextRackLetters));
}

// ---- Move lists

TEST_F(TextParserTest, FullFormFillsRacksScoresAndAnnotations) {
    // Two lines share each number, one per player, so four lines fill records 0 to 3. The last
    // line has different scores, 20 and 18, to show which field takes which.
    std::string source = "{MOVES\r\n"
                         " 1. ABCDEFG  cab 8H 14 14  a good start\r\n"
                         " 1. hij?klm  pass -  nothing to do\r\n"
                         " 2. abdefgx  change xg  / 0 swapped\r\n"
                         " 2. hijklm   (k)ilm i7 20 18\r\n"
                         "}";
    ASSERT_EQ(Parse(source, true), 0);
    EXPECT_EQ(last, 3);
    EXPECT_STREQ(records[0].m_Move.m_szWord, "cab");
    EXPECT_EQ(records[0].m_Move.m_nScore, 14);
    EXPECT_EQ(records[0].m_nTextScore, 14);
    EXPECT_STREQ(records[0].m_pAnnotation, "a good start");
    EXPECT_STREQ(records[0].m_Racks[0], "abcdefg");
    // The second player's rack also goes into the previous record's slot of that player.
    EXPECT_STREQ(records[1].m_Racks[1], "hij`klm");
    EXPECT_STREQ(records[0].m_Racks[1], "hij`klm");
    EXPECT_EQ(records[1].m_nKind, kHistoryKindPass);
    EXPECT_STREQ(records[1].m_Move.m_szWord, "");
    EXPECT_STREQ(records[1].m_pAnnotation, "nothing to do");
    EXPECT_EQ(records[2].m_nKind, kHistoryKindExchange);
    // An exchange keeps its letters from index 1 behind a NUL, so code reading the word as a
    // string sees an empty one.
    EXPECT_EQ(records[2].m_Move.m_szWord[0], 0);
    EXPECT_STREQ(records[2].m_Move.m_szWord + 1, "xg");
    EXPECT_EQ(records[2].m_nTextScore, 0);
    EXPECT_STREQ(records[2].m_pAnnotation, "swapped");
    EXPECT_STREQ(records[3].m_Move.m_szWord, "Kilm");
    EXPECT_EQ(records[3].m_Move.m_nDirection, kDown);
    EXPECT_EQ(records[3].m_Move.m_nScore, 20);
    EXPECT_EQ(records[3].m_nTextScore, 18);
    // A line with nothing after its scores leaves a null pointer, not an empty string.
    EXPECT_EQ(records[3].m_pAnnotation, nullptr);
}

TEST_F(TextParserTest, ChangeFollowedByASquareIsAWord) {
    // "change" also marks an exchange, so what follows decides: a square makes it a played word.
    ASSERT_EQ(Parse("{MOVES\r\n1. change 8h\r\n}", false), 0);
    EXPECT_STREQ(records[0].m_Move.m_szWord, "change");
    EXPECT_EQ(records[0].m_nKind, kHistoryKindWord);
}

TEST_F(TextParserTest, DuplicateRecordsOnePerNumber) {
    ASSERT_EQ(Parse("{MOVES\r\n1. cab 8H\r\n2. dab h8\r\n}", false, kGameDuplicate), 0);
    EXPECT_EQ(last, 1);
    EXPECT_STREQ(records[1].m_Move.m_szWord, "dab");
}

TEST_F(TextParserTest, RepeatedNumberInDuplicateFailsWithItsBox) {
    EXPECT_EQ(Parse("{MOVES\r\n1. cab 8H\r\n1. dab h8\r\n}", false, kGameDuplicate), kTextMoveRepeated);
    ASSERT_TRUE(BoxShown());
    // The literal is split because 'e' is a hexadecimal digit and would otherwise be taken into
    // the escape before it.
    EXPECT_EQ(BoxCaption(), "chargement d'un fichier de donn\xE9"
                            "es.");
    EXPECT_NE(BoxText().find("f.txt. move 1 already loaded"), std::string::npos);
    EXPECT_NE(BoxText().find("1. dab"), std::string::npos);
    // Records filled so far stay filled.
    EXPECT_STREQ(records[0].m_Move.m_szWord, "cab");
}

TEST_F(TextParserTest, ListLongerThanTheArrayStopsThere) {
    EXPECT_EQ(Parse("{MOVES\r\n1. cab 8H\r\n1. dab h8\r\n2. ab 9a\r\n}", false, kGameClassic, 0, 2),
              kTextTooManyMoves);
    // The index is reported on this failure too: the two records that fit are kept.
    EXPECT_EQ(last, 1);
}

TEST_F(TextParserTest, EveryErrorCode) {
    // Some pairs differ by little. A blank after "change ab" moves the failure from the score to
    // the separator, and a single score is refused in the full form. A jump from 1 to 3 gives the
    // same code as a repeated number.
    struct Case {
        const char* text;
        bool full;
        int code;
    } cases[] = {
        {"{MOVES\r\n1. abcdefghijklmnop 8H\r\n}", false, kTextWordNotEnded},
        {"{MOVES\r\n1 cab 8H\r\n}", false, kTextNoFullStop},
        {"{MOVES\r\n1. cab 8H", false, kTextEndsInLine},
        {"{MOVES\r\n1. abcdefg change ab ", true, kTextEndsInSeparator},
        {"{MOVES\r\n1. abcdefg change ab", true, kTextBadScore},
        {"{MOVES\r\n1. abcdefg cab 8H x 3\r\n}", true, kTextBadScore},
        {"{MOVES\r\n1. abcdefg cab 8H 3\r\n}", true, kTextBadScore},
        {"{MOVES\r\n12", false, kTextEndsInNumber},
        {"{MOVES\r\n1. #cab 8H\r\n}", false, kTextBadWord},
        {"{MOVES\r\n1. ", false, kTextBadWord},
        {"{MOVES\r\n1. cab 8Z\r\n}", false, kTextBadSquare},
        {"{MOVES\r\n1. cab", false, kTextBadSquare},
        {"{MOVES\r\n1. 9abc cab 8H 1 1\r\n}", true, kTextBadRack},
        {"{MOVES\r\nx. cab 8H\r\n}", false, kTextBadLine},
        {"{MOVES\r\n1. cab 8H\r\n3. cab 8H\r\n}", false, kTextMoveRepeated},
    };
    for (const Case& c : cases) {
        SetUp();
        EXPECT_EQ(Parse(c.text, c.full), c.code) << c.text;
    }
}

TEST_F(TextParserTest, ExerciseMovesShareANumber) {
    std::vector<char> buffer;
    char source[] = "{MOVES\r\n1. cab 8H first\r\n1. dab h8\r\n2. ab 9a\r\n} after";
    TextSection s[1];
    ASSERT_EQ(SplitSections(source, s, 1), 1);
    // This reader starts at the keyword, not at the body as ParseMovesSection does.
    TextCursor cursor = {s[0].m_pKeyword, s[0].m_pEnd};
    int lastIndex = -1;
    ASSERT_EQ(ParseExerciseMoves(&cursor, 0, 2, records.data(), 40, &lastIndex), 0);
    EXPECT_EQ(lastIndex, 2);
    EXPECT_STREQ(records[1].m_Move.m_szWord, "dab");
    EXPECT_STREQ(records[2].m_Move.m_szWord, "ab");
    // The cursor ends just behind the closing brace, where " after" begins, so reading can go on
    // from there.
    EXPECT_EQ(cursor.m_p, s[0].m_pEnd + 1);

    char skipped[] = "{MOVES\r\n1. cab 8H\r\n3. dab h8\r\n}";
    ASSERT_EQ(SplitSections(skipped, s, 1), 1);
    cursor = {s[0].m_pKeyword, s[0].m_pEnd};
    EXPECT_EQ(ParseExerciseMoves(&cursor, 0, 1, records.data(), 40, &lastIndex), kTextMoveRepeated);
}

// ---- Titled lists

TEST_F(TextParserTest, ListEntriesNeedATitleAndAText) {
    // Two of the five lines survive: the others have a one-letter title, a text of blanks only, or
    // no separator. Blanks around titles and texts are trimmed, and the closing brace ends the
    // last entry as a line break would.
    char source[] = "{LIST\r\n  First tip&),%  use the blanks\r\nX&),%too short\r\nEmpty&),%   \r\n"
                    "no separator here\r\nLast&),%the end}";
    TextListEntry entries[8];
    int count = 0;
    ASSERT_EQ(SplitListEntries(source, entries, 8, &count), 0);
    ASSERT_EQ(count, 2);
    EXPECT_STREQ(entries[0].m_pTitle, "First tip");
    EXPECT_STREQ(entries[0].m_pText, "use the blanks");
    EXPECT_STREQ(entries[1].m_pTitle, "Last");
    EXPECT_STREQ(entries[1].m_pText, "the end");
}

TEST_F(TextParserTest, ListOverCapacityShowsItsBoxAndKeepsTheFirst) {
    char source[] = "{LIST\r\nOne&),%1\r\nTwo&),%2\r\nThree&),%3\r\n}";
    TextListEntry entries[2];
    int count = 0;
    EXPECT_EQ(SplitListEntries(source, entries, 2, &count), -1);
    // Despite the -1, the count covers the entries kept, which remain usable.
    EXPECT_EQ(count, 2);
    ASSERT_TRUE(BoxShown());
    EXPECT_EQ(BoxCaption(), "lexadore error - section");
    EXPECT_STREQ(entries[1].m_pTitle, "Two");
}

} // namespace
