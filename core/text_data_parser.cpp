// The text data-file parser: sections, move lists, words, squares, racks and titled lists.
#include "core/text_data_parser.h"

#include <cstdio>
#include <cstring>

#include "core/game.h"
#include "core/tile_codes.h"
#include "platform/win32/user.h"

// ---- Characters

namespace {

bool IsSpace(char c) {
    // NUL counts as space, so a terminator written in place over a line end is passed over like
    // the character it replaced.
    return c == ' ' || c == '\t' || c == 0 || c == '\r' || c == '\n';
}
bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}
bool IsLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
char Lower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c;
}

// A cursor beyond the end also counts as at the end, so a step too far stops every loop that tests
// this.
bool AtEnd(const TextCursor* c) {
    return c->m_p >= c->m_pEnd;
}
// At the closing brace of the section (the list's end), as opposed to the end of the text.
bool AtClose(const TextCursor* c) {
    // Reads the character at m_pEnd itself, so that address must be readable: SplitSections puts
    // it on the brace or on the text's NUL.
    return AtEnd(c) && *c->m_pEnd == '}';
}

void SkipSpace(TextCursor* c) {
    while (!AtEnd(c) && IsSpace(*c->m_p)) ++c->m_p;
}
void SkipSpacesAndTabs(TextCursor* c) {
    while (!AtEnd(c) && (*c->m_p == ' ' || *c->m_p == '\t')) ++c->m_p;
}
// To the start of the next line; false when the text (not the section) ends first.
bool SkipLine(TextCursor* c) {
    while (!AtEnd(c) && *c->m_p != '\n') ++c->m_p;
    // A last line that runs straight into the closing brace counts as a whole line, so it needs no
    // line break.
    if (AtEnd(c)) return AtClose(c);
    ++c->m_p;
    return true;
}

// A decimal number of at most nine digits; false when no digit stands at the cursor.
bool ReadNumber(TextCursor* c, int* value) {
    // On failure neither the cursor nor *value changes, so callers set the value beforehand.
    if (AtEnd(c) || !IsDigit(*c->m_p)) return false;
    int v = 0;
    int digits = 0;
    while (!AtEnd(c) && IsDigit(*c->m_p)) {
        // Digits after the ninth are consumed but not counted: 1234567890 reads as 123456789. This
        // keeps v below the range of an int and still leaves the cursor after the whole number.
        if (digits < 9) v = v * 10 + (*c->m_p - '0');
        ++digits;
        ++c->m_p;
    }
    *value = v;
    return true;
}

// The annotation from the cursor to the end of its line: NUL-terminated in place; none when
// empty. An annotation that runs into the closing brace ends the list there.
const char* TakeAnnotation(TextCursor* c, bool* listEnds) {
    char* start = c->m_p;
    while (!AtEnd(c) && *c->m_p != '\n' && *c->m_p != '\r') ++c->m_p;
    char* stop = c->m_p;
    if (AtEnd(c)) {
        *listEnds = true;
    } else {
        // "\r\n" is stepped over as one line end; a '\r' or '\n' alone ends the line too.
        if (*c->m_p == '\r' && c->m_p + 1 < c->m_pEnd && c->m_p[1] == '\n') ++c->m_p;
        ++c->m_p;
    }
    // The cursor is already on the next line here, so an empty annotation still uses up its line.
    if (stop == start) return nullptr;
    // A brace or the text's NUL at the stop keeps its place when the annotation reaches it: the
    // list ends with this line in both cases.
    *stop = 0;
    return start;
}

// An annotation that starts at the next letter of the same line.
const char* TakeAnnotationAtLetter(TextCursor* c, bool* listEnds) {
    while (!AtEnd(c) && *c->m_p != '\n' && !IsLetter(*c->m_p)) ++c->m_p;
    // No letter on the line means no annotation. The line break is stepped over here, because
    // TakeAnnotation, which otherwise does it, is not reached.
    if (AtEnd(c) || *c->m_p == '\n') {
        if (AtEnd(c))
            *listEnds = true;
        else
            ++c->m_p;
        return nullptr;
    }
    return TakeAnnotation(c, listEnds);
}

bool StartsWithNoCase(const TextCursor* c, const char* word) {
    // The word must be given in lower case: only the text's side of the comparison is lowered.
    size_t n = std::strlen(word);
    if (static_cast<size_t>(c->m_pEnd - c->m_p) < n) return false;
    for (size_t i = 0; i < n; ++i)
        if (Lower(c->m_p[i]) != word[i]) return false;
    return true;
}

} // namespace

// ---- Sections

void ParseSectionKeyword(char* sectionText, TextSection* section) {
    // The keyword is cut out of the text in place: it starts at sectionText, and the character
    // that ends it becomes NUL. The buffer must therefore be writable and outlive the section.
    section->m_pKeyword = sectionText;
    char* p = sectionText;
    for (;;) {
        char ch = *p;
        if (ch == 0) {
            // The text ends after the keyword: the body is empty, at the terminator.
            section->m_pBody = p;
            return;
        }
        // Both characters of the line break are passed, so the body starts on the next line. A
        // '\r' without '\n' stays part of the keyword.
        if (ch == '\r' && p[1] == '\n') {
            *p = 0;
            section->m_pBody = p + 2;
            return;
        }
        // Just one separator is passed; further spaces stay at the front of the body, and the
        // readers skip them.
        if (ch == ' ' || ch == '\t' || ch == '\n') {
            *p = 0;
            section->m_pBody = p + 1;
            return;
        }
        if (ch == '}') {
            // A section with a keyword only: the brace ends the keyword and the body is empty.
            *p = 0;
            section->m_pBody = p;
            return;
        }
        ++p;
    }
}

int SplitSections(char* text, TextSection* sections, int n) {
    if (!text || !sections) return 0;
    int count = 0;
    char* p = text;
    for (;;) {
        p = std::strchr(p, '{');
        if (!p) break;
        // Tested only once another '{' is found, so exactly n sections give no message. With more,
        // the first n stay filled in and n is returned.
        if (count >= n) {
            MessageBoxA(nullptr, "there are more sections than expected", "lexadore error", MB_OK);
            break;
        }
        // The brace must be found before ParseSectionKeyword runs: for a section with a keyword
        // only, that call overwrites the brace with NUL, and a later search would run on into the
        // next section.
        char* close = std::strchr(p + 1, '}');
        char* end = close ? close : p + std::strlen(p);
        TextSection& s = sections[count++];
        ParseSectionKeyword(p + 1, &s);
        if (s.m_pBody > end) s.m_pBody = end;
        s.m_pEnd = end;
        // An unclosed section reaches to the end of the text and is still counted; nothing can
        // follow it.
        if (!close) break;
        p = close + 1;
    }
    return count;
}

// ---- Words, squares, racks

int ReadMoveWord(TextCursor* c, char* word) {
    word[0] = 0;
    if (AtEnd(c)) return kTextBadWord;
    if (!IsLetter(*c->m_p) && *c->m_p != '(') return kTextBadWord;
    int n = 0;
    // Stops at kTextWordLetters letters, so the caller's buffer needs room for one more character,
    // the NUL.
    while (!AtEnd(c) && !IsSpace(*c->m_p) && n < kTextWordLetters) {
        char ch = *c->m_p;
        // A letter in brackets is stored as one upper-case letter, the board's form for a blank
        // tile: "c(a)t" gives "cAt", three letters long.
        if (ch == '(' && c->m_pEnd - c->m_p >= 3 && IsLetter(c->m_p[1]) && c->m_p[2] == ')') {
            word[n++] = static_cast<char>(Lower(c->m_p[1]) - 32);
            c->m_p += 3;
            continue;
        }
        // Other characters inside the word are passed over without being stored: "l'eau" gives
        // "leau".
        if (IsLetter(ch)) word[n++] = Lower(ch);
        ++c->m_p;
    }
    word[n] = 0;
    // The word itself was read, but nothing is left for the square that must follow it.
    if (AtEnd(c)) return kTextBadSquare;
    // Still on a non-space character: the loop stopped because the word was full, so the word is
    // too long.
    if (!IsSpace(*c->m_p)) return kTextWordNotEnded;
    return 0;
}

// Whether the number or the letter comes first gives the direction, and the language gives which
// of them is the row. "8D" is row 7, column 3, across in English, but column 7, row 3, down in
// French; "D8" turns the direction round in both. Numbers 1 to 15 and letters a to o become 0 to
// 14. The letter is also lowered in the text itself.
int ReadMovePosition(TextCursor* c, int language, TextSquare* square) {
    if (AtEnd(c)) return kTextBadSquare;
    char first = *c->m_p;
    if (IsDigit(first)) {
        int number = 0;
        ReadNumber(c, &number);
        if (number < 1 || number > 15) return kTextBadSquareNumber;
        if (AtEnd(c) || !IsLetter(*c->m_p)) return kTextBadSquareLetter;
        char letter = Lower(*c->m_p);
        *c->m_p = letter;
        if (letter < 'a' || letter > 'o') return kTextBadSquareLetter;
        ++c->m_p;
        if (language == 1) {
            // French: column number, row letter, down.
            square->m_nColumn = number - 1;
            square->m_nRow = letter - 'a';
            square->m_nDirection = kDown;
        } else {
            // English: row number, column letter, across.
            square->m_nRow = number - 1;
            square->m_nColumn = letter - 'a';
            square->m_nDirection = kAcross;
        }
        return 0;
    }
    if (IsLetter(first)) {
        char letter = Lower(first);
        *c->m_p = letter;
        if (letter < 'a' || letter > 'o') return kTextBadSquareLetter;
        ++c->m_p;
        int number = 0;
        if (!ReadNumber(c, &number)) return kTextBadSquareNumber;
        if (number < 1 || number > 15) return kTextBadSquareNumber;
        if (language == 1) {
            // French: row letter, column number, across.
            square->m_nRow = letter - 'a';
            square->m_nColumn = number - 1;
            square->m_nDirection = kAcross;
        } else {
            // English: column letter, row number, down.
            square->m_nColumn = letter - 'a';
            square->m_nRow = number - 1;
            square->m_nDirection = kDown;
        }
        while (!AtEnd(c) && !IsSpace(*c->m_p)) ++c->m_p;
        return 0;
    }
    return kTextBadSquare;
}

// A leading '+' or '-' is accepted but not stored: "+ab?" gives 'a', 'b' and a blank. Characters
// beyond kTextRackLetters are consumed and dropped, so the cursor always ends after the whole
// rack.
int ReadRackText(TextCursor* c, char* rack) {
    rack[0] = 0;
    if (AtEnd(c)) return kTextBadRack;
    char first = *c->m_p;
    if (!IsLetter(first) && first != '?' && first != '+' && first != '-') return kTextBadRack;
    int n = 0;
    while (!AtEnd(c) && !IsSpace(*c->m_p)) {
        char ch = *c->m_p++;
        if (n >= kTextRackLetters) continue;
        if (IsLetter(ch))
            rack[n++] = Lower(ch);
        else if (ch == '?')
            rack[n++] = kBlankTile;
    }
    rack[n] = 0;
    // A move must follow the rack, so a rack that touches the section's end is an error even
    // though it was read.
    if (AtEnd(c)) return kTextWordNotEnded;
    return 0;
}

// ---- Error texts

namespace {

struct ErrorText {
    int code;
    const char* text;
};

const ErrorText kMoveParserErrorTexts[] = {
    {kTextIncomplete, "Text not complete or too big for 1 kbytes."},
    {kTextWordNotEnded,
     "an error happend. Make sure racks and words do not extend the allowed number of letters."},
    {kTextBadSquareLetter, "error in a vertical position indication"},
    {kTextBadSquareNumber, "error in a horizontal position indication"},
    {kTextNoFullStop, "a dot is missing or is not next to a move number"},
    {kTextEndsInLine, "missing end of section caracter (])"},
    // The readers here give the direction by the square's notation; -92 is their move limit.
    {kTextTooManyMoves, "there are more moves than a game may hold."},
    {kTextEndsInSeparator, "the score of an exchange is missing."},
    {kTextBadScore, "The score of a move is missing."},
    {kTextEndsInNumber, "end of file before description of a move."},
    {kTextBadWord, "a played word was not found."},
    {kTextBadSquare, "The location indication of a move was not found."},
    {kTextBadRack, "a rack was not found."},
    {kTextBadLine, "missing a move number."},
    {kTextMoveRepeated, "a move number is repeated or out of order."},
};

} // namespace

const char* MoveParserErrorText(int code) {
    // Codes that the table does not hold get the general text below, so the result is never null.
    for (const ErrorText& e : kMoveParserErrorTexts)
        if (e.code == code) return e.text;
    return "unknown error in the move list.";
}

// ---- Move lists

namespace {

void ShowRepeatedMove(const char* fileName, int index, const HistoryRecord& record, const char* rest) {
    char text[1024];
    const MoveRecord& m = record.m_Move;
    // rest points into the section's text and may be long; at most 400 characters of it are shown,
    // and snprintf cuts the whole message to the buffer.
    std::snprintf(text, sizeof text,
                  "le moteur a bloqu\xE9 \xE0 cause d'une erreur dans %s. move %d already loaded (%s - %d at "
                  "%d,%d len %d) \n%.400s",
                  fileName ? fileName : "", index, m.m_szWord, m.m_nScore, m.m_nColumn, m.m_nRow, m.m_nLength,
                  rest);
    // The title is written as two literals because a hex escape takes in every hex digit after it:
    // the 'e' that follows \xE9 would become part of the escape.
    MessageBoxA(nullptr, text,
                "chargement d'un fichier de donn\xE9"
                "es.",
                MB_OK);
}

// Clears the whole word field first, so nothing of an earlier word stays behind the new one, and
// takes the length from the word as stored. The score and the record's kind are left to the
// caller.
void SetWordAndSquare(MoveRecord& move, const char* word, const TextSquare& square) {
    std::memset(move.m_szWord, 0, sizeof move.m_szWord);
    std::memcpy(move.m_szWord, word, strnlen(word, kTextWordLetters));
    move.m_nLength = static_cast<uint8_t>(std::strlen(move.m_szWord));
    move.m_nColumn = static_cast<uint8_t>(square.m_nColumn);
    move.m_nRow = static_cast<uint8_t>(square.m_nRow);
    move.m_nDirection = static_cast<uint8_t>(square.m_nDirection);
}

// Whether "change" at the cursor is followed by a square (then it is the word "change").
bool ChangeHasSquare(const TextCursor* c) {
    // Looks ahead on a copy; the caller's cursor stays on "change" for whichever reading follows.
    // The caller has already matched the six letters, so the step over them stays within the
    // section.
    TextCursor t = *c;
    t.m_p += 6;
    SkipSpace(&t);
    if (AtEnd(&t)) return false;
    // "change 8H" and "change H8" play the word, while "change abt" exchanges three tiles.
    if (IsDigit(*t.m_p)) return true;
    return IsLetter(*t.m_p) && t.m_p + 1 < t.m_pEnd && IsDigit(t.m_p[1]);
}

// Reads "number." at the line start: 0, or an error code.
int ReadMoveNumber(TextCursor* c, int* number) {
    // The result can be ignored because callers have already seen a digit here. The full stop must
    // follow the digits directly: "12 ." is refused.
    ReadNumber(c, number);
    if (AtEnd(c)) return kTextEndsInNumber;
    if (*c->m_p != '.') return kTextNoFullStop;
    ++c->m_p;
    return 0;
}

// One move of the full or short form after "number." (and the rack). listEnds is set when
// the line ran into the section's end.
int ReadMoveLine(TextCursor* c, int language, bool fullForm, HistoryRecord& record, bool* listEnds) {
    SkipSpace(c);
    if (AtEnd(c)) return kTextBadWord;
    // "pass" is a pass only when a '-' follows it after space. Otherwise, as in "pass 8H 20 20",
    // the copy t is dropped and the line is read below as the played word, from the unmoved
    // cursor.
    if (StartsWithNoCase(c, "pass") && c->m_p + 4 < c->m_pEnd && IsSpace(c->m_p[4])) {
        TextCursor t = *c;
        t.m_p += 4;
        SkipSpace(&t);
        if (!AtEnd(&t) && *t.m_p == '-') {
            *c = t;
            ++c->m_p;
            std::memset(record.m_Move.m_szWord, 0, sizeof record.m_Move.m_szWord);
            record.m_Move.m_nLength = 0;
            record.m_nKind = kHistoryKindPass;
            record.m_pAnnotation = TakeAnnotationAtLetter(c, listEnds);
            return 0;
        }
    }
    if (StartsWithNoCase(c, "change") && !ChangeHasSquare(c)) {
        c->m_p += 6;
        SkipSpace(c);
        std::memset(record.m_Move.m_szWord, 0, sizeof record.m_Move.m_szWord);
        record.m_Move.m_nLength = 0;
        record.m_nKind = kHistoryKindExchange;
        // Exchanged tiles are stored from index 1. Index 0 stays NUL, so the field reads as an
        // empty word, in keeping with the length of 0: "change ab?" stores NUL, 'a', 'b', blank.
        // The bound in the loop keeps the last character NUL.
        int n = 1;
        while (!AtEnd(c) && !IsSpace(*c->m_p)) {
            char ch = *c->m_p++;
            if (n < kMoveWordSize - 1 && (IsLetter(ch) || ch == '?'))
                record.m_Move.m_szWord[n++] = ch == '?' ? kBlankTile : Lower(ch);
        }
        if (AtEnd(c)) return kTextBadScore;
        // The short form has no score, so there the annotation search starts right after the
        // tiles.
        if (fullForm) {
            SkipSpace(c);
            if (AtEnd(c)) return kTextEndsInSeparator;
            // Whatever single character stands here is passed; only its presence is required.
            ++c->m_p; // the separator character
            SkipSpace(c);
            if (AtEnd(c)) return kTextEndsInSeparator;
            int textScore = 0;
            if (!ReadNumber(c, &textScore)) return kTextBadScore;
            record.m_nTextScore = textScore;
        }
        record.m_pAnnotation = TakeAnnotationAtLetter(c, listEnds);
        return 0;
    }
    char word[kTextWordLetters + 1];
    int result = ReadMoveWord(c, word);
    if (result != 0) return result;
    SkipSpace(c);
    TextSquare square = {};
    // The finer codes for a wrong letter or number are all reported as kTextBadSquare.
    if (ReadMovePosition(c, language, &square) != 0) return kTextBadSquare;
    SetWordAndSquare(record.m_Move, word, square);
    record.m_nKind = kHistoryKindWord;
    // In the short form the rest of the line is ignored and the record's scores stay as they were.
    if (!fullForm) {
        if (!SkipLine(c)) return kTextEndsInLine;
        if (AtClose(c)) *listEnds = true;
        return 0;
    }
    SkipSpace(c);
    int score = 0;
    // Two numbers follow the square: in "cat 8G 10 34 note" the move's score is 10, the text score
    // is 34 and "note" is the annotation.
    if (!ReadNumber(c, &score)) return kTextBadScore;
    SkipSpace(c);
    int textScore = 0;
    if (!ReadNumber(c, &textScore)) return kTextBadScore;
    record.m_Move.m_nScore = score;
    record.m_nTextScore = textScore;
    // SkipSpace would be wrong here: it also passes line breaks, so a line without an annotation
    // would take the next line as its own.
    SkipSpacesAndTabs(c);
    record.m_pAnnotation = TakeAnnotation(c, listEnds);
    return 0;
}

} // namespace

// Reads moves in strict order into records, whose index follows from the move number and the
// player. *lastIndex is set only after a line is read whole, so after an error it names the last
// good move, and it is untouched when there was none. Annotations point into the section's text,
// which must outlive the records.
int ParseMovesSection(TextSection* section, const CGame* game, HistoryRecord* records, int capacity,
                      int* lastIndex, bool fullForm, const char* fileName) {
    if (!section || !section->m_pBody || !records) return kTextBadLine;
    bool duplicate = game && game->m_nGameType == kGameDuplicate;
    int language = game ? game->m_nLanguage : 0;
    TextCursor cursor = {section->m_pBody, section->m_pEnd};
    TextCursor* c = &cursor;
    int number = 1;
    int player = 1;
    int previousIndex = -1;
    bool listEnds = false;
    while (!listEnds && !AtEnd(c) && *c->m_p != '}') {
        // A duplicate game has one record for each number: number 3 is index 2. Otherwise each
        // number stands on two lines, one for each player: number 3 of player 2 is (3 - 1) * 2 + 2
        // - 1 = 5.
        int index = duplicate ? number - 1 : (number - 1) * 2 + player - 1;
        SkipSpace(c);
        if (AtEnd(c)) break;
        if (!IsDigit(*c->m_p)) return *c->m_p == '}' ? 0 : kTextBadLine;
        // Must come before records is indexed below.
        if (index >= capacity) return kTextTooManyMoves;
        char* lineStart = c->m_p;
        int read = 0;
        int result = ReadMoveNumber(c, &read);
        if (result != 0) return result;
        if (read != number || index == previousIndex) {
            // A number out of order would refill a record already read.
            int shown = index < capacity ? index : previousIndex;
            ShowRepeatedMove(fileName, index, records[shown < 0 ? 0 : shown], lineStart);
            return kTextMoveRepeated;
        }
        HistoryRecord& record = records[index];
        if (fullForm) {
            SkipSpace(c);
            // In a duplicate game player stays 1, so the first rack slot is the one filled.
            char* rack = record.m_Racks[player - 1];
            result = ReadRackText(c, rack);
            if (result != 0) return result;
            // The record before belongs to the other player's move. Copying this rack into it
            // gives that record both racks, since this player held these tiles while the other
            // moved.
            if (!duplicate && index >= 1)
                std::memcpy(records[index - 1].m_Racks[player - 1], rack, kHistoryRackSlotSize);
        }
        result = ReadMoveLine(c, language, fullForm, record, &listEnds);
        if (result != 0) return result;
        *lastIndex = index;
        previousIndex = index;
        if (duplicate) {
            ++number;
        } else if (++player > 2) {
            player = 1;
            ++number;
        }
    }
    return 0;
}

// Works on the caller's cursor and leaves it after the closing brace on success. Only the word and
// square of each record's move are set.
int ParseExerciseMoves(TextCursor* cursor, int language, int movesPerNumber, HistoryRecord* records,
                       int capacity, int* lastIndex) {
    if (!cursor || !records || movesPerNumber < 1) return kTextBadLine;
    TextCursor* c = cursor;
    SkipSpace(c);
    if (c->m_pEnd - c->m_p < 5) return kTextEndsInLine;
    // The first five characters after any space are passed without being looked at; a shorter text
    // is refused above.
    c->m_p += 5;
    int number = 1;
    int move = 1;
    for (;;) {
        SkipSpace(c);
        if (AtEnd(c)) {
            if (AtClose(c)) ++c->m_p;
            return 0;
        }
        if (*c->m_p == '}') {
            ++c->m_p;
            return 0;
        }
        if (!IsDigit(*c->m_p)) return kTextBadLine;
        int read = 0;
        int result = ReadMoveNumber(c, &read);
        if (result != 0) return result;
        // The same number must stand on movesPerNumber lines in a row before the next one is
        // accepted.
        if (read != number) return kTextMoveRepeated;
        // With three moves to a number, the third move of number 2 has index (2 - 1) * 3 + 3 - 1 =
        // 5.
        int index = (number - 1) * movesPerNumber + move - 1;
        if (index >= capacity) return kTextTooManyMoves;
        SkipSpace(c);
        char word[kTextWordLetters + 1];
        result = ReadMoveWord(c, word);
        if (result != 0) return result;
        SkipSpace(c);
        TextSquare square = {};
        if (ReadMovePosition(c, language, &square) != 0) return kTextBadSquare;
        SetWordAndSquare(records[index].m_Move, word, square);
        *lastIndex = index;
        // Anything after the square is ignored. The last line may end in the brace, which the next
        // round then finds.
        if (!SkipLine(c)) return kTextEndsInLine;
        if (++move > movesPerNumber) {
            move = 1;
            ++number;
        }
    }
}

// ---- Titled lists

int SplitListEntries(char* text, TextListEntry* entries, int capacity, int* count) {
    *count = 0;
    TextSection section;
    // A text without '{' is an empty list, not an error.
    if (SplitSections(text, &section, 1) < 1) return 0;
    char* p = section.m_pBody;
    char* end = section.m_pEnd;
    while (p < end) {
        if (IsSpace(*p)) {
            ++p;
            continue;
        }
        char* start = p;
        while (p < end && !(p[0] == '\r' && p + 1 < end && p[1] == '\n')) ++p;
        char* lineEnd = p;
        if (p < end) {
            // Both characters become NUL, which ends this entry's text. Only "\r\n" ends a line
            // here; a '\n' alone stays inside the entry.
            p[0] = 0;
            p[1] = 0;
            p += 2;
        }
        // Checked before the line is parsed, so once the list is full any further line that is not
        // blank fails the call. The entries already stored and *count remain.
        if (*count >= capacity) {
            MessageBoxA(nullptr, "ilvano, le nombre de fichier \xE0 charger est trop grand",
                        "lexadore error - section", MB_OK);
            return -1;
        }
        // The line is ended for a moment so that strstr cannot find a separator in a later line.
        // On the last line this character may be the closing brace, which must be put back for the
        // test of *end below.
        char saved = *lineEnd;
        *lineEnd = 0;
        char* separator = std::strstr(start, kListSeparator);
        *lineEnd = saved;
        if (!separator || separator + 4 > lineEnd) continue;
        *separator = 0;
        char* body = separator + 4;
        while (body < lineEnd && IsSpace(*body)) ++body;
        // An entry needs a title of at least two characters and a text that is not blank; other
        // lines are skipped without an error.
        if (separator - start < 2 || body >= lineEnd) continue;
        // The last entry may run up to the brace with no line break; the NUL ends its text there.
        if (lineEnd == end && *end == '}') *end = 0;
        // Title and text point into the caller's buffer, which must live as long as the entries.
        entries[*count].m_pTitle = start;
        entries[*count].m_pText = body;
        ++*count;
    }
    return 0;
}
