// The class room's data readers: curriculum, lessons, exercises, quiz items and tips, and the
// board positions of their MOVES sections.
#include "play/class_room_data.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "core/game.h"
#include "shell/archives.h"
#include "shell/message_box.h"
#include "shell/modal_dialog.h"

namespace {

constexpr char kErrorCaption[] = "lexadore error";
// The error text sizes of the boxes that quote a file name and a parser text.
constexpr int kErrorTextSize = 1024;

// NUL is not a blank, so a loop that skips blanks in NUL-terminated text stops at its end without
// a separate test.
bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}
// Folds the 26 ASCII letters only; an accented letter compares by its exact byte.
char Lower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c;
}
// a needs no NUL, since its length is passed in. The lengths must agree first, so "QUIZZES" does
// not match "QUIZ".
bool EqualNoCase(const char* a, size_t aLength, const char* b) {
    size_t bLength = std::strlen(b);
    if (aLength != bLength) return false;
    for (size_t i = 0; i < aLength; ++i)
        if (Lower(a[i]) != Lower(b[i])) return false;
    return true;
}
// Compares a prefix and does not look at what follows the word, so "RACKS" also starts with
// "RACK". p must not lie past end, because the distance is cast to an unsigned size.
bool StartsWithNoCase(const char* p, const char* end, const char* word) {
    size_t n = std::strlen(word);
    if (static_cast<size_t>(end - p) < n) return false;
    for (size_t i = 0; i < n; ++i)
        if (Lower(p[i]) != Lower(word[i])) return false;
    return true;
}

// The caller owns the copy and releases it with delete[]. The added NUL lets string functions run
// on bytes that had none.
char* CopyText(const char* text, size_t length) {
    char* copy = new char[length + 1];
    std::memcpy(copy, text, length);
    copy[length] = 0;
    return copy;
}

// A decimal integer after spaces and tabs, at most nine digits kept; 0 when none stands there.
int ReadDecimal(const char* p, const char* end) {
    while (p < end && (*p == ' ' || *p == '\t')) ++p;
    bool negative = p < end && *p == '-';
    if (negative) ++p;
    int value = 0;
    // Digits past the ninth are stepped over but not added, so "1234567890123" gives 123456789 and
    // the value cannot overflow an int.
    for (int digits = 0; p < end && *p >= '0' && *p <= '9'; ++p)
        if (digits++ < 9) value = value * 10 + (*p - '0');
    return negative ? -value : value;
}

// A plain box naming the file and the parser's text for the code.
void ShowParserError(const char* format, const char* fileName, int code) {
    // format must hold two %s, the file name first and the parser's text second. A longer message
    // is cut to the buffer.
    char text[kErrorTextSize];
    std::snprintf(text, sizeof text, format, fileName ? fileName : "", MoveParserErrorText(code));
    MessageBoxA(nullptr, text, kErrorCaption, MB_OK);
}

// The text without its brace sections and leading blanks, at most limit - 1 characters, as a
// copy; none when nothing is left.
char* StrippedText(const char* text, size_t limit) {
    // The buffer has the source's length plus one for the NUL, and c_str() below then ends at the
    // NUL the stripping leaves, not at the buffer's size.
    std::string work(std::strlen(text) + 1, '\0');
    StripBracedText(text, work.data());
    const char* start = work.c_str();
    while (*start && IsBlank(*start)) ++start;
    // limit counts the NUL and must be at least 1: with 0 the unsigned subtraction would wrap and
    // lift the cut altogether.
    size_t length = std::min(std::strlen(start), limit - 1);
    if (length == 0) return nullptr;
    return CopyText(start, length);
}

} // namespace

// ---- Data sets

char* LoadDataSetText(LPCSTR name, int slot, size_t* size) {
    // On failure size is left as it was, so callers set it to 0 beforehand or test the returned
    // pointer first.
    void* item = nullptr;
    DWORD length = 0;
    if (!LoadArchiveItem(name, slot, &item, nullptr, nullptr, &length) || !item) return nullptr;
    char* text = CopyText(static_cast<const char*>(item), length);
    FreeArchiveItem(item);
    if (size) *size = length;
    return text;
}

char* LoadDataSetTextByIndex(int index, int slot, size_t* size) {
    void* item = nullptr;
    // Here the length comes back as the result, and a negative one means the item was not loaded;
    // the test must come before the cast to size_t.
    int length = LoadArchiveItemByIndex(index, slot, &item, nullptr);
    if (length < 0 || !item) return nullptr;
    char* text = CopyText(static_cast<const char*>(item), static_cast<size_t>(length));
    FreeArchiveItem(item);
    if (size) *size = static_cast<size_t>(length);
    return text;
}

// Counterpart of the new[] in CopyText. A null pointer is accepted, which FreeTips relies on for a
// set without a list.
void FreeDataSetText(char* text) {
    delete[] text;
}

// ---- Board positions

bool PlaceWordOnBoard(uint8_t* board, const MoveRecord& move) {
    int column = move.m_nColumn;
    int row = move.m_nRow;
    // Keeps the index into m_szWord below kMoveWordSize - 1, whatever length the record claims.
    int length = std::min<int>(move.m_nLength, kMoveWordSize - 1);
    for (int i = 0; i < length; ++i) {
        // The edge is tested before each letter is written, not after the step. Three letters
        // across from column 12 fill 12, 13 and 14 and succeed; from column 13 the third letter
        // meets column 15 and the answer is false.
        if (column >= kPositionBoardUsed || row >= kPositionBoardUsed) return false;
        uint8_t& cell = board[row * kPositionBoardSide + column];
        // A word may run through letters of earlier moves, so an occupied cell keeps its letter
        // and its case, and with it the mark of tile or blank.
        if (cell == 0) cell = static_cast<uint8_t>(move.m_szWord[i]);
        if (move.m_nDirection == kAcross)
            ++column;
        else
            ++row;
    }
    return true;
}

namespace {

// The moves of records 0 to last on an empty board into board: 0, or the error code of a word
// that leaves the board (board then stays all empty).
int PlaceMoves(const HistoryRecord* records, int last, uint8_t* board) {
    // The words go onto a local board first, so the caller's board never holds a half-placed
    // position. last is an inclusive index: -1 runs no move and yields an empty board.
    uint8_t position[kPositionBoardCells] = {};
    for (int i = 0; i <= last; ++i)
        if (records[i].m_nKind == kHistoryKindWord && !PlaceWordOnBoard(position, records[i].m_Move)) {
            std::memset(board, 0, kPositionBoardCells);
            return kTextBadSquareNumber;
        }
    std::memcpy(board, position, kPositionBoardCells);
    return 0;
}

// A rack from the cursor (blanks first), cut to the rack field.
void ReadRackField(TextCursor* cursor, char* rack) {
    while (cursor->m_p < cursor->m_pEnd && IsBlank(*cursor->m_p)) ++cursor->m_p;
    // The letters are read into a larger buffer and then cut. The rack field is zeroed in full and
    // takes at most 15 of its 16 bytes, so it stays NUL-terminated.
    char read[kTextRackLetters + 1];
    ReadRackText(cursor, read);
    std::memset(rack, 0, kPositionRackSize);
    std::memcpy(rack, read, strnlen(read, kPositionRackLetters));
}

} // namespace

int ReadLessonPosition(const char* text, uint8_t* board, char* rack, const char* fileName,
                       const CGame* game) {
    // Having no text counts as success and leaves board and rack as the caller had them. The same
    // holds for a text without the matching section, so callers pass zeroed fields.
    if (!text) return 1;
    // The sections are split inside a private copy, and their pointers lead into it; they are
    // valid only until this function returns.
    std::string work(text);
    TextSection sections[kPositionSections];
    int count = SplitSections(work.data(), sections, kPositionSections);
    for (int i = 0; i < count; ++i) {
        TextSection& section = sections[i];
        const char* keyword = section.m_pKeyword;
        if (EqualNoCase(keyword, std::strlen(keyword), "MOVES")) {
            // The table is static and shared by all calls, so each MOVES section clears every
            // record before parsing, or moves of the previous position could remain.
            static HistoryRecord records[kPositionMoves];
            for (HistoryRecord& r : records) ClearHistoryRecord(r);
            int last = -1;
            int result = ParseMovesSection(&section, game, records, kPositionMoves, &last, true, fileName);
            // Moves are placed only after the whole list has parsed. Both kinds of failure share
            // one code variable and therefore one message box.
            if (result == 0) result = PlaceMoves(records, last, board);
            if (result != 0) {
                std::memset(board, 0, kPositionBoardCells);
                ShowParserError("echec en chargeant les coups dans %s.\n%s", fileName, result);
                // Sections after the failed one are not read, but a RACK section before it has
                // already filled rack; ReadTipFile clears it for that reason.
                return 0;
            }
        } else if (rack && EqualNoCase(keyword, std::strlen(keyword), "RACK")) {
            // Reached only when the caller gave a rack. Lesson pages pass none, so a RACK section
            // in them is passed over.
            TextCursor cursor = {section.m_pBody, section.m_pEnd};
            ReadRackField(&cursor, rack);
        }
    }
    return 1;
}

// ---- Curriculum

const char* const CurriculumKeywords[kCurriculumKeywordCount] = {
    "HEADER",   "TUTORIAL", "CHAPTER", "QUIZ",     "DRILL",    "EXERCISE",  "RAFE",
    "PRACTICE", "MASTERS",  "MESSAGE", "TREATISE", "POSITION", "BLINDFOLD",
};

bool CurriculumTypeHasNumbers(int type) {
    return type == kNodeChapter || type == kNodeDrill || type == kNodeExercise || type == kNodePosition ||
           type == kNodeBlindfold;
}

namespace {

// The index found in the table is the node type itself, so the order of CurriculumKeywords and the
// kNode constants must change together.
int CurriculumType(const char* keyword, size_t length) {
    for (int type = 0; type < kCurriculumKeywordCount; ++type)
        if (EqualNoCase(keyword, length, CurriculumKeywords[type])) return type;
    return kNodeUnknown;
}

// One node line from p to its end: false for a format error.
bool ReadNodeLine(const char* p, const char* end, CurriculumNode* node) {
    // A line reads name,KEYWORD or name,KEYWORD,first,second. For "Openings,CHAPTER,3,7" the name
    // is "Openings", the type 2 and the numbers 3 and 7. A line without a comma is a format error.
    const char* comma = static_cast<const char*>(std::memchr(p, ',', static_cast<size_t>(end - p)));
    if (!comma) return false;
    std::memset(node, 0, sizeof *node);
    // The record was zeroed just before and at most 63 bytes are copied, so a cut name still ends
    // in a NUL.
    std::memcpy(node->name, p, std::min<size_t>(static_cast<size_t>(comma - p), kCurriculumNameSize - 1));
    // Blanks after the comma are not skipped: "Openings, CHAPTER" has an empty keyword and becomes
    // kNodeUnknown, which is accepted as a node and not reported as an error.
    const char* keyword = comma + 1;
    const char* keywordEnd = keyword;
    while (keywordEnd < end && *keywordEnd != ',' && *keywordEnd != ' ' && *keywordEnd != '\t') ++keywordEnd;
    node->type = CurriculumType(keyword, static_cast<size_t>(keywordEnd - keyword));
    if (!CurriculumTypeHasNumbers(node->type)) return true;
    // For a type with numbers the comma must follow the keyword directly, and the second comma is
    // required too. The numbers themselves may be absent and then read as 0.
    if (keywordEnd >= end || *keywordEnd != ',') return false;
    const char* first = keywordEnd + 1;
    const char* second = static_cast<const char*>(std::memchr(first, ',', static_cast<size_t>(end - first)));
    if (!second) return false;
    node->firstNumber = ReadDecimal(first, second);
    node->secondNumber = ReadDecimal(second + 1, end);
    return true;
}

} // namespace

int ReadCurriculum(const char* text, std::vector<CurriculumEntry>* entries) {
    entries->clear();
    const char* p = text ? std::strchr(text, '{') : nullptr;
    if (!p) return kCurriculumNoBrace;
    ++p;
    // Per open level: the parent of its nodes and the node inserted last at it.
    struct Level {
        int parent;
        int last;
    };
    // The first level stands for the brace already passed. The stack is not empty while the loop
    // runs, because closing the last level returns at once.
    std::vector<Level> levels = {{-1, -1}};
    for (;;) {
        while (IsBlank(*p)) ++p;
        if (*p == 0) break; // the text ends before the "}" that closes the course
        if (*p == '{') {
            // A new level hangs under the node read last on the current one. With A { B } C inside
            // the course, A is entry 0 with parent -1, B is entry 1 with parent 0, and C is entry
            // 2 with parent -1 again.
            levels.push_back({levels.back().last, -1});
            ++p;
            continue;
        }
        if (*p == '}') {
            levels.pop_back();
            ++p;
            // The brace that closes the course ends the reading, and text after it is ignored.
            if (levels.empty()) return kCurriculumRead;
            continue;
        }
        // A node takes the rest of its line, so a brace counts as structure only where a node
        // could start; one behind a node's text belongs to that line.
        const char* end = p;
        while (*end && *end != '\r' && *end != '\n') ++end;
        CurriculumEntry entry;
        if (!ReadNodeLine(p, end, &entry.node)) break;
        entry.parent = levels.back().parent;
        // The size before push_back is the index the new entry is about to get.
        levels.back().last = static_cast<int>(entries->size());
        entries->push_back(entry);
        p = end;
    }
    // Both breaks end here. The entries read so far are dropped, so a caller never sees part of a
    // tree.
    entries->clear();
    return kCurriculumFormatError;
}

char* GetCurriculumText() {
    return LoadDataSetTextByIndex(0, kCurriculumSlot, nullptr);
}

// ---- Lessons

namespace {

// The "@" line between from and to (the text after the "@" up to its line end), or none.
char* FindSpeechLine(const char* from, const char* to) {
    // Only the first "@" in the stretch counts; later ones before the same page are ignored.
    const char* at = static_cast<const char*>(std::memchr(from, '@', static_cast<size_t>(to - from)));
    if (!at) return nullptr;
    const char* start = at + 1;
    const char* end = start;
    while (end < to && *end != '\r' && *end != '\n') ++end;
    return CopyText(start, static_cast<size_t>(end - start));
}

} // namespace

bool ReadLessonPages(const char* text, size_t length, LessonRecord* record, const char* fileName) {
    record->pageCount = 0;
    record->pages = nullptr;
    // The copy stops at the first NUL, so the strchr search below and the count of brackets cover
    // the same text.
    std::string work(text, strnlen(text, length));
    const char* begin = work.c_str();
    const char* end = begin + work.size();
    // Every "[" makes a page, closed or not. The loop below relies on this count to find a bracket
    // in each round.
    int count = static_cast<int>(std::count(work.begin(), work.end(), '['));
    if (count == 0) return false;
    // The parentheses zero the table: pointers not filled below are null, as FreeLessonPages
    // needs, and boards start empty.
    record->pages = new LessonPage[count]();
    record->pageCount = count;
    const char* p = begin;
    for (int i = 0; i < count; ++i) {
        const char* open = std::strchr(p, '[');
        record->pages[i].speechLine = FindSpeechLine(p, open);
        const char* start = open + 1;
        // A page also ends at the next "[", which is left for the following round. "[A[B]" counts
        // two brackets and gives the pages "A" and "B"; running on to the "]" would swallow the
        // second and leave the next search without one.
        const char* close = start;
        while (close < end && *close != ']' && *close != '[') ++close;
        std::string page(start, close);
        LessonPage& lessonPage = record->pages[i];
        lessonPage.text = StrippedText(page.c_str(), page.size() + 1);
        // The result is not used: a page whose moves fail keeps its text and shows an empty board.
        ReadLessonPosition(page.c_str(), lessonPage.board, nullptr, fileName, record->game);
        p = close < end && *close == ']' ? close + 1 : close;
    }
    return true;
}

bool LoadLessonPages(const char* fileName, LessonRecord* record) {
    size_t size = 0;
    char* text = LoadDataSetText(fileName, kTutorialsSlot, &size);
    if (!text) return false;
    bool read = ReadLessonPages(text, size, record, fileName);
    // The pages hold copies of their own, so the file's text can go at once, whether or not the
    // reading succeeded.
    FreeDataSetText(text);
    return read;
}

void FreeLessonPages(LessonRecord* record) {
    if (record->pages) {
        for (int i = 0; i < record->pageCount; ++i) {
            delete[] record->pages[i].text;
            delete[] record->pages[i].voiceText;
            delete[] record->pages[i].speechLine;
        }
        delete[] record->pages;
    }
    record->pages = nullptr;
    record->pageCount = 0;
}

// With five pages, 4 stays 4, while 5 and -1 both give 0.
int LessonStartPage(int requested, int pageCount) {
    return requested >= 0 && requested < pageCount ? requested : 0;
}

// ---- Exercises

namespace {

// The exercise reader's moves: two per numbered line.
constexpr int kExerciseMovesPerNumber = 2;

// The closing brace of the section at p, or the end of the text: a rack or an answer is read
// within its own section.
char* SectionEnd(char* p, char* end) {
    // The search may start at the keyword, as that holds no brace. Without the limit, a rack or
    // answer lacking its letters would be read on into the next section.
    char* close = static_cast<char*>(std::memchr(p, '}', static_cast<size_t>(end - p)));
    return close ? close : end;
}

} // namespace

int ReadExerciseFile(char* text, int length, ExerciseRecord* record, int language, const char* fileName) {
    char* end = text + std::max(length, 0);
    static HistoryRecord records[kPositionMoves];
    int last = -1;
    bool movesGood = false;
    int firstError = 0;
    // Keeps the code of the first failure only. Later sections are still read, so one file can
    // show several boxes.
    auto failed = [&](int code) {
        if (firstError == 0) firstError = code;
    };
    char* p = text;
    while (p < end) {
        if (*p != '{') {
            ++p;
            continue;
        }
        ++p;
        if (StartsWithNoCase(p, end, "MOVES")) {
            for (HistoryRecord& r : records) ClearHistoryRecord(r);
            last = -1;
            // The moves parser gets the text from the keyword on, whereas the RACK and ANSWER
            // cursors start behind theirs.
            TextCursor cursor = {p, end};
            int result = ParseExerciseMoves(&cursor, language, kExerciseMovesPerNumber, records,
                                            kPositionMoves, &last);
            // A later MOVES section replaces the result of an earlier one, good or bad, just as it
            // replaces the records.
            movesGood = result == 0;
            if (!movesGood) {
                ShowParserError("echec en chargeant les coups du fichier %s.\n%s", fileName, result);
                failed(result);
            }
            // The scan never moves backward, even if the parser stopped early; the main loop then
            // looks for the next brace from there.
            p = std::max(cursor.m_p, p);
        } else if (StartsWithNoCase(p, end, "QUESTION")) {
            p += 8;
            while (p < end && IsBlank(*p)) ++p;
            char* close = static_cast<char*>(std::memchr(p, '}', static_cast<size_t>(end - p)));
            // A missing brace and a question of nothing but blanks are the same error. The scan
            // goes on from p, so the sections that follow still get their turn.
            if (!close || close == p) {
                char message[kErrorTextSize];
                std::snprintf(message, sizeof message, "can't load the question.\n%s",
                              MoveParserErrorText(kTextIncomplete));
                MessageBoxA(nullptr, message, kErrorCaption, MB_OK);
                failed(kTextIncomplete);
                continue;
            }
            *close = 0;
            // The question is not copied: it is valid only as long as the text buffer, which for a
            // set is its textArea.
            record->question = p;
            p = close + 1;
        } else if (StartsWithNoCase(p, end, "RACK")) {
            TextCursor cursor = {p + 4, SectionEnd(p, end)};
            ReadRackField(&cursor, record->rack);
            p = cursor.m_p;
        } else if (StartsWithNoCase(p, end, "ANSWER")) {
            TextCursor cursor = {p + 6, SectionEnd(p, end)};
            while (cursor.m_p < cursor.m_pEnd && IsBlank(*cursor.m_p)) ++cursor.m_p;
            char word[kTextWordLetters + 1];
            // result carries through the three steps: word, blanks, square. A failure in one skips
            // the rest, and the answer is written only when all succeeded.
            int result = ReadMoveWord(&cursor, word);
            while (result == 0 && cursor.m_p < cursor.m_pEnd && IsBlank(*cursor.m_p)) ++cursor.m_p;
            TextSquare square = {};
            if (result == 0) result = ReadMovePosition(&cursor, language, &square);
            if (result != 0) {
                ShowParserError("echec en chargeant la r\xE9ponse du fichier %s.\n%s", fileName, result);
                failed(result);
            } else {
                MoveRecord& answer = record->answer;
                // Clearing the whole field first provides the NUL that the strlen below depends
                // on.
                std::memset(answer.m_szWord, 0, sizeof answer.m_szWord);
                std::memcpy(answer.m_szWord, word, strnlen(word, kTextWordLetters));
                answer.m_nLength = static_cast<uint8_t>(std::strlen(answer.m_szWord));
                answer.m_nColumn = static_cast<uint8_t>(square.m_nColumn);
                answer.m_nRow = static_cast<uint8_t>(square.m_nRow);
                answer.m_nDirection = static_cast<uint8_t>(square.m_nDirection);
            }
            p = std::max(cursor.m_p, p);
        }
    }
    if (movesGood) {
        int result = PlaceMoves(records, last, record->board);
        if (result != 0) {
            ShowParserError("echec en chargeant les coups du fichier %s.\n%s", fileName, result);
            failed(result);
        }
    }
    return firstError;
}

int LoadExerciseSet(ExerciseSet* set, int language) {
    std::memset(set, 0, sizeof *set);
    size_t size = 0;
    char* list = LoadDataSetTextByIndex(0, kExercisesListSlot, &size);
    if (!list) return 0;
    // The set was zeroed above and one byte is held back, so the list stays NUL-terminated; a list
    // over 3071 bytes is cut.
    std::memcpy(set->listText, list, std::min<size_t>(size, kExerciseListSize - 1));
    FreeDataSetText(list);
    int entries = 0;
    if (SplitListEntries(set->listText, set->entries, kMaxExercises, &entries) != 0) {
        ShowMessageBox("il y a beaucoup trop d'exercices", MB_OK);
        return 0;
    }
    set->entryCount = entries;
    for (int i = 0; i < entries; ++i) {
        const char* fileName = set->entries[i].m_pText;
        size_t length = 0;
        char* text = LoadDataSetText(fileName, kExercisesSlot, &length);
        if (!text) {
            // A file that cannot be loaded still counts and leaves its record zeroed, so that
            // record i keeps belonging to entry i.
            set->count = i + 1;
            continue;
        }
        // The extra byte is for the NUL. With 20000 bytes used, 480 remain: a file of 479 bytes
        // fits and one of 480 ends the loading.
        if (length + 1 > static_cast<size_t>(kExerciseTextAreaSize - set->textUsed)) {
            FreeDataSetText(text);
            ShowMessageBox("il faut agrandir la taille de 'AllFilesInMem'", MB_OK);
            break;
        }
        char* copy = set->textArea + set->textUsed;
        std::memcpy(copy, text, length + 1);
        FreeDataSetText(text);
        // The text must already lie at its final place in the set, because the reader stores a
        // pointer into it. Its error code is not used, so a faulty exercise stays in the set with
        // what could be read.
        ReadExerciseFile(copy, static_cast<int>(length), &set->records[i], language, fileName);
        set->textUsed += static_cast<int>(length) + 1;
        set->count = i + 1;
    }
    return set->count;
}

// ---- Quizzes

namespace {

// The text after "n." up to the line's CR LF: the choice and the start of the next line, or none.
const char* ReadChoice(const char* p, const char* end, char** choice) {
    while (p + 1 < end && !(*p >= '0' && *p <= '9' && p[1] == '.')) ++p;
    // A choice begins at a digit followed by a dot, but the digit's value is not checked: choices
    // are taken in the order they stand.
    if (p + 1 >= end) return nullptr;
    const char* start = p + 2;
    const char* stop = start;
    while (stop + 1 < end && !(stop[0] == '\r' && stop[1] == '\n')) ++stop;
    // A line without its CR LF inside the section gives no choice, so the last choice also needs
    // one before the "]". From "1. cat" and CR LF the choice is " cat", and reading resumes on the
    // next line.
    if (stop + 1 >= end) return nullptr;
    *choice = CopyText(start, static_cast<size_t>(stop - start));
    return stop + 2;
}

void ReadQuizSection(QuizItem* entry, const char* section, const char* end) {
    const char* keywordEnd = section;
    while (keywordEnd + 1 < end && !(keywordEnd[0] == '\r' && keywordEnd[1] == '\n')) ++keywordEnd;
    // The first CR LF parts the keyword line from the body. Without one, the whole section is the
    // keyword and the body is empty.
    const char* body = keywordEnd + 1 < end ? keywordEnd + 2 : end;
    if (keywordEnd + 1 >= end) keywordEnd = end;
    while (keywordEnd > section && IsBlank(keywordEnd[-1])) --keywordEnd;
    size_t keywordLength = static_cast<size_t>(keywordEnd - section);
    if (EqualNoCase(section, keywordLength, "QUESTION")) {
        // A repeated section replaces the earlier one, whose text is freed first.
        delete[] entry->question;
        entry->question = CopyText(body, static_cast<size_t>(end - body));
    } else if (EqualNoCase(section, keywordLength, "CHOICES")) {
        const char* p = body;
        for (char*& choice : entry->choices) {
            // All three slots are renewed, even once p has become null, so no choice of an earlier
            // CHOICES section mixes with the new ones.
            delete[] choice;
            choice = nullptr;
            if (p) p = ReadChoice(p, end, &choice);
        }
    } else if (EqualNoCase(section, keywordLength, "ANSWER")) {
        entry->answer = ReadDecimal(body, end);
    }
}

} // namespace

bool ReadQuizItem(QuizItem* entry, const char* text, int length) {
    const char* end = text + std::max(length, 0);
    const char* section = nullptr;
    for (const char* p = text; p < end; ++p) {
        if (!section) {
            // Inside an open section another "[" is ordinary text, and a section that is never
            // closed is dropped.
            if (*p == '[') section = p + 1;
        } else if (*p == ']') {
            ReadQuizSection(entry, section, p);
            section = nullptr;
        }
    }
    bool complete = entry->question != nullptr;
    for (char* choice : entry->choices) complete = complete && choice != nullptr;
    if (!complete) {
        FreeQuizItem(entry);
        MessageBoxA(nullptr, "a quiz item lacks its question or one of its three choices", kErrorCaption,
                    MB_OK);
        return false;
    }
    // The range test also catches a missing ANSWER section and one without a number, as both leave
    // 0. The item is still accepted.
    if (entry->answer < 1 || entry->answer > kQuizChoices) {
        entry->answer = 0;
        MessageBoxA(nullptr, "answer of a quiz is invalid", kErrorCaption, MB_OK);
    }
    return true;
}

int LoadQuizItems(QuizItem* items, int capacity) {
    int count = 0;
    for (int n = 0; count < capacity; ++n) {
        size_t size = 0;
        char* text = LoadDataSetTextByIndex(n, kQuizzesSlot, &size);
        if (!text) break;
        QuizItem& entry = items[count];
        // Emptied without freeing, so the caller's array must not own texts on entry. count moves
        // on only for a valid item, while n always does; a rejected item's place is used by the
        // next.
        entry = QuizItem{};
        if (ReadQuizItem(&entry, text, static_cast<int>(size))) ++count;
        FreeDataSetText(text);
    }
    return count;
}

void FreeQuizItem(QuizItem* item) {
    delete[] item->question;
    for (char* choice : item->choices) delete[] choice;
    *item = QuizItem{};
}

void FreeQuizItems(QuizItem* items, int count) {
    for (int i = 0; i < count; ++i) FreeQuizItem(&items[i]);
}

// ---- Tips

void ReadTipFile(const char* text, size_t length, TipRecord* tip, const char* fileName, const CGame* game) {
    std::string work(text, strnlen(text, length));
    // At most 5119 characters are kept. The braces are stripped from a separate buffer, so the
    // sections are still there for the position reader below.
    tip->text = StrippedText(work.c_str(), kTipTextLimit);
    if (!ReadLessonPosition(work.c_str(), tip->board, tip->rack, fileName, game)) tip->rack[0] = 0;
}

int LoadTipSet(TipSet* set, const CGame* game) {
    // The set must be zeroed or hold an earlier load, because its pointers are freed before
    // anything is read.
    FreeTips(set);
    set->listText = LoadDataSetTextByIndex(0, kHintsListSlot, nullptr);
    if (!set->listText) return 0;
    int count = 0;
    if (SplitListEntries(set->listText, set->entries, kMaxTips, &count) != 0) {
        FreeTips(set);
        return 0;
    }
    // Zeroed records let a tip whose file is missing stay in the table with no text, so tip i
    // keeps belonging to entry i. An empty list still gets a table of one record.
    set->tips = new TipRecord[count > 0 ? count : 1]();
    set->count = count;
    for (int i = 0; i < count; ++i) {
        const char* fileName = set->entries[i].m_pText;
        size_t size = 0;
        char* text = LoadDataSetText(fileName, kHintsSlot, &size);
        if (!text) continue;
        ReadTipFile(text, size, &set->tips[i], fileName, game);
        FreeDataSetText(text);
    }
    return count;
}

void FreeTips(TipSet* set) {
    if (set->tips) {
        // Uses the count, so it must run before the count is reset below.
        for (int i = 0; i < set->count; ++i) delete[] set->tips[i].text;
        delete[] set->tips;
        set->tips = nullptr;
    }
    FreeDataSetText(set->listText);
    set->listText = nullptr;
    set->count = 0;
}
