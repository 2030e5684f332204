// The text data-file parser: brace-delimited sections, the numbered move lists of commented
// games and exercises, hand-written words, squares and racks, and the titled lists of hints and
// exercises. It works in place: keywords, annotations and entries are ended by NULs written
// into the text, and everything returned points into it.
#pragma once

#include <cstdint>

#include "core/history_record.h"
#include "platform/win32/windows.h"

class CGame;

// Error codes of the readers.
constexpr int kTextWordNotEnded = -87;
constexpr int kTextBadSquareLetter = -88;
constexpr int kTextBadSquareNumber = -89;
constexpr int kTextNoFullStop = -90;
constexpr int kTextEndsInLine = -91;
constexpr int kTextTooManyMoves = -92; // more moves than the caller's array holds
constexpr int kTextEndsInSeparator = -93;
constexpr int kTextBadScore = -94;
constexpr int kTextEndsInNumber = -95;
constexpr int kTextBadWord = -96;
constexpr int kTextBadSquare = -97;
constexpr int kTextBadRack = -98;
constexpr int kTextBadLine = -99;
constexpr int kTextMoveRepeated = -100;
// The exercise and lesson readers' code for a text that is incomplete or over their 1 kbyte.
constexpr int kTextIncomplete = -86;

// The text the readers of commented games, exercises and lessons show for an error code of the
// move readers, looked up by its code; a code the table does not list gives a text saying so.
const char* MoveParserErrorText(int code);

constexpr int kTextWordLetters = 15;
// A rack read from a text fits a player's rack (20 letters and the NUL).
constexpr int kTextRackLetters = 20;
constexpr char kListSeparator[] = "&),%";

struct TextSection {
    char* m_pKeyword; // NUL-terminated in place
    char* m_pBody;
    char* m_pEnd; // the closing brace, or the text's terminating NUL
};

struct TextListEntry {
    char* m_pTitle;
    char* m_pText;
};

// A position in a text: the reader never goes past m_pEnd.
struct TextCursor {
    char* m_p;
    char* m_pEnd;
};

// A square read from a text.
struct TextSquare {
    int m_nColumn;
    int m_nRow;
    int m_nDirection;
};

// Fills up to n sections of a NUL-terminated text in order of appearance; the number found.
int SplitSections(char* text, TextSection* sections, int n);
// Ends the keyword of the section text (just after its brace) and sets the body.
void ParseSectionKeyword(char* sectionText, TextSection* section);

// The move list of a commented or library game (the body of "MOVES") into records, at most
// capacity of them, zero-filled by the caller: 0 with the index of the last record filled, or
// an error code. The game gives the type (Duplicate or not) and the language of the squares.
int ParseMovesSection(TextSection* section, const CGame* game, HistoryRecord* records, int capacity,
                      int* lastIndex, bool fullForm, const char* fileName);
// An exercise's move list, from the section's keyword: 0 with the last index and the cursor
// after the list, or an error code.
int ParseExerciseMoves(TextCursor* cursor, int language, int movesPerNumber, HistoryRecord* records,
                       int capacity, int* lastIndex);

// A word of up to 15 letters ('(' x ')' a blank, kept in upper case) into word (16 bytes).
int ReadMoveWord(TextCursor* cursor, char* word);
// A square in the notation of the language (0 English, 1 French).
int ReadMovePosition(TextCursor* cursor, int language, TextSquare* square);
// A rack of at most kTextRackLetters letters ('?' a blank) into rack (kTextRackLetters + 1).
int ReadRackText(TextCursor* cursor, char* rack);

// The entries of a list text: the lines "title&),%text" of the first section's body, each line
// ended in place. A title needs two characters and the text must not be empty. 0 done, -1 when
// more lines than the capacity were found (the first ones are kept and a box says so).
int SplitListEntries(char* text, TextListEntry* entries, int capacity, int* count);
