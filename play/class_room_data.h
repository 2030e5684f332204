// The class room's data: the curriculum, the lessons, the exercises, the quiz items and the tips
// as read from their data sets, and the board positions they describe. The windows that show
// them live elsewhere; everything here reads text into records and frees them again.
//
// A board position is handed over as 16 x 16 bytes, rows of 16 cells of which 15 x 15 are used,
// the cell of column c and row r at index r * 16 + c: 0 empty, otherwise the letter as the move
// wrote it (lower case a tile, upper case a blank). Racks are NUL-terminated texts of at most 15
// letters, lower case, the grave accent a blank.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/move_record.h"
#include "core/text_data_parser.h"
#include "platform/win32/windows.h"
#include "play/exercises.h"

class CGame;

// ---- Data sets (archive slots and names)

constexpr int kQuizzesSlot = 7;
constexpr char kQuizzesSet[] = "quizzes";
constexpr int kHintsListSlot = 8;
constexpr char kHintsListSet[] = "hintslist";
constexpr int kHintsSlot = 9;
constexpr char kHintsSet[] = "hints";
constexpr int kExercisesListSlot = 10;
constexpr char kExercisesListSet[] = "exerciseslist";
constexpr int kExercisesSlot = 11;
constexpr char kExercisesSet[] = "exercises";
constexpr int kCurriculumSlot = 12;
constexpr char kCurriculumSet[] = "curriculum";
constexpr int kTutorialsSlot = 13;
constexpr char kTutorialsSet[] = "tutorials";
constexpr int kRafeVoiceSlot = 14;
constexpr char kRafeVoiceSet[] = "rfaudio";

// An archive item as a NUL-terminated copy (new[]; the item's own bytes are freed), by name or by
// index; none when it cannot be loaded. size (when given) receives its length.
char* LoadDataSetText(LPCSTR name, int slot, size_t* size);
char* LoadDataSetTextByIndex(int index, int slot, size_t* size);
void FreeDataSetText(char* text);

// ---- Board positions

constexpr int kPositionBoardSide = 16;
constexpr int kPositionBoardUsed = 15;
constexpr int kPositionBoardCells = kPositionBoardSide * kPositionBoardSide;
// The most moves a position's MOVES section holds.
constexpr int kPositionMoves = 40;
// The rack fields of exercises and tips: 15 letters and the NUL.
constexpr int kPositionRackLetters = 15;
constexpr int kPositionRackSize = kPositionRackLetters + 1;
// The most brace sections a lesson page or a tip file holds.
constexpr int kPositionSections = 10;

// Writes the move's word from its square along its direction into the empty cells of board (a
// letter already there stays). False when the word runs past the 15 x 15 board: the letters up to
// the edge are written, nothing beyond it.
bool PlaceWordOnBoard(uint8_t* board, const MoveRecord& move);

// Reads the MOVES and, when rack is given, the RACK section of text (a lesson page or a tip file
// with its brace sections) with the game's type and square notation. MOVES: board (256 bytes)
// becomes the position; on an error of the move list, or a word that leaves the board, the box
// "echec en chargeant les coups dans %s.\n%s" names fileName and the code's text
// (`MoveParserErrorText`), board is left all empty and the answer is 0. RACK: up to 15 letters
// into rack (kPositionRackSize bytes). 1 otherwise.
int ReadLessonPosition(const char* text, uint8_t* board, char* rack, const char* fileName, const CGame* game);

// ---- Curriculum

// Node types: the index of the keyword in CurriculumKeywords.
constexpr int kNodeHeader = 0;
constexpr int kNodeTutorial = 1;
constexpr int kNodeChapter = 2;
constexpr int kNodeQuiz = 3;
constexpr int kNodeDrill = 4;
constexpr int kNodeExercise = 5;
constexpr int kNodeRafe = 6;
constexpr int kNodePractice = 7;
constexpr int kNodeMasters = 8;
constexpr int kNodeMessage = 9;
constexpr int kNodeTreatise = 10;
constexpr int kNodePosition = 11;
constexpr int kNodeBlindfold = 12;
constexpr int kCurriculumKeywordCount = 13;
// A node whose keyword is none of the thirteen: choosing it opens nothing.
constexpr int kNodeUnknown = -1;

extern const char* const CurriculumKeywords[kCurriculumKeywordCount];
// Whether nodes of the type carry the two numbers (CHAPTER, DRILL, EXERCISE, POSITION, BLINDFOLD).
bool CurriculumTypeHasNumbers(int type);

// Node names longer than 63 characters are cut there.
constexpr int kCurriculumNameSize = 64;

struct CurriculumNode {
    char name[kCurriculumNameSize];
    int type;         // kNodeHeader ... kNodeBlindfold, or kNodeUnknown
    int firstNumber;  // CHAPTER: the 1-based page of the tutorial lesson; 0 for types without numbers
    int secondNumber; // kept, not used
};

// One tree item in file order: its node and the index of its parent entry (-1 at the top level).
// Parents always come before their children.
struct CurriculumEntry {
    CurriculumNode node;
    int parent;
};

// Results of ReadCurriculum.
constexpr int kCurriculumRead = 0;
constexpr int kCurriculumNoBrace = 1;     // no "{": the tree stays empty (text 2442)
constexpr int kCurriculumFormatError = 2; // text 2442 and the window goes (entries emptied)

// Reads the course of a curriculum text (from just after its first "{" to the "}" that closes
// it) into entries, replacing what they held.
int ReadCurriculum(const char* text, std::vector<CurriculumEntry>* entries);
// Item 0 of the curriculum data set (slot 12, opened by the caller), NUL-terminated, or none;
// freed with FreeDataSetText.
char* GetCurriculumText();

// ---- Lessons

constexpr int kLessonNameSize = 260;
constexpr char kLessonExtension[] = ".TUT";

struct LessonPage {
    int visited;
    uint8_t board[kPositionBoardCells];
    char* text;       // without brace sections and leading blanks, or none
    char* voiceText;  // none: nothing fills it
    char* speechLine; // the text of the "@" line before the page (after the "@", to the CR), or none
};

struct LessonRecord {
    HWND window;
    CGame* game;
    char name[kLessonNameSize];
    int pageMode;
    int pageCount;
    int currentPage;
    int startPage;
    int lowestPage;
    int highestPage; // -1 once stepped past the last page
    int score;       // 0 to 100, quiz lessons
    int pageReady;
    int voicePending;
    int quiz;
    int finished;
    LessonPage* pages; // pageCount pages (new[]), owned
};

// Reads a lesson's text into record's pages with record's game (the record holds none yet):
// false, with no page, for a text without any page.
bool ReadLessonPages(const char* text, size_t length, LessonRecord* record, const char* fileName);
// LoadLessonPages: the item fileName ("<name>.TUT") of the tutorials data set (slot 13, opened
// by the caller) read by ReadLessonPages; false when it cannot be loaded or holds no page.
bool LoadLessonPages(const char* fileName, LessonRecord* record);
// Frees every page's texts and the page table; the count becomes 0.
void FreeLessonPages(LessonRecord* record);
// The page a lesson asked to start at requested shows first: requested when it is one of the
// lesson's pages, else page 0 (QUIZ and MASTERS nodes ask for page -1).
int LessonStartPage(int requested, int pageCount);

// ---- Exercises

constexpr int kMaxExercises = 60;
constexpr int kExerciseListSize = 3072;
constexpr int kExerciseTextAreaSize = 20480;

// Reads one exercise file's text (in place: the question points into it and its "}" becomes a
// NUL) into record, which the caller zeroed, with the square notation of language (0 English, 1
// French). A good MOVES section is written on the board, a failed one writes nothing, whatever the
// other sections give. 0, or the code of the first section that failed (after its box naming
// fileName: "echec en chargeant les coups du fichier %s.\n%s", "can't load the question.\n%s").
int ReadExerciseFile(char* text, int length, ExerciseRecord* record, int language, const char* fileName);

struct ExerciseSet {
    char listText[kExerciseListSize];
    TextListEntry entries[kMaxExercises]; // m_pTitle the display name, m_pText the file name
    int entryCount;
    char textArea[kExerciseTextAreaSize]; // every file's text one after the other, each NUL-ended
    int textUsed;
    ExerciseRecord records[kMaxExercises]; // record i is entry i
    int count;                             // the exercises read
};

// Fills set from the exercise list (slot 10, item 0) and files (slot 11), both opened by the
// caller, with the square notation of language. More than 60 entries: "il y a beaucoup trop
// d'exercices" and no exercise; files beyond the text area: "il faut agrandir la taille de
// 'AllFilesInMem'" and the ones before stay. The number of exercises read.
int LoadExerciseSet(ExerciseSet* set, int language);

// ---- Quizzes

constexpr int kMaxQuizItems = 200;
constexpr int kQuizChoices = 3;

struct QuizItem {
    char* question;              // new[]
    char* choices[kQuizChoices]; // new[], the text after "n." with its leading space
    int answer;                  // 1 to 3; 0 when invalid (no choice matches)
};

// Reads a quiz item's text into entry (which the caller zeroed): true when it has a question and
// three choices; false, with entry freed, otherwise. An answer outside 1 to 3 is kept as 0 after
// the box "answer of a quiz is invalid".
bool ReadQuizItem(QuizItem* entry, const char* text, int length);
// Reads items 0, 1, 2 ... of the quizzes data set (slot 7, opened by the caller) until one is
// missing, at most capacity of them, skipping those that are not valid items: the count.
int LoadQuizItems(QuizItem* items, int capacity);
void FreeQuizItem(QuizItem* item);
void FreeQuizItems(QuizItem* items, int count);

// ---- Tips

constexpr int kMaxTips = 100;
// A tip's text without its brace sections is cut to fit this buffer (NUL included).
constexpr int kTipTextLimit = 5120;

struct TipRecord {
    char* text; // new[], or none
    uint8_t board[kPositionBoardCells];
    char rack[kPositionRackSize]; // empty after an error in the MOVES section
};

struct TipSet {
    char* listText; // the list item, kept while the list window exists
    TextListEntry entries[kMaxTips];
    int count;
    TipRecord* tips; // count records (new[])
};

// Reads one tip file's text (not changed) into tip with the game's type and square notation.
void ReadTipFile(const char* text, size_t length, TipRecord* tip, const char* fileName, const CGame* game);
// Fills set (freed first) from the tips list (slot 8, item 0) and files (slot 9), opened by the
// caller: the number of tips, 0 when the list has more than 100 lines (its text is freed).
int LoadTipSet(TipSet* set, const CGame* game);
// Frees the list text and the tip table and clears both pointers: the one place they are freed,
// safe to call again.
void FreeTips(TipSet* set);
