// CrossAgrams: the puzzle whose grid the computer fills with words, shown as anagram clues; the
// mode object, the grid's generation, the selection of a word and its game file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/move_record.h"
#include "core/player.h"
#include "view/tile_grid.h"
#include "view/view_services.h"

class CGame;
class CTileGrid3D;

constexpr int kCrossAgramsMinimumWords = 40;
// Failures in a row (no candidate fits) after which a grid is finished.
constexpr int kCrossAgramsFailuresAllowed = 4;
// Grids tried before the generation gives up (a dictionary too small for the minimum).
constexpr int kCrossAgramsGridAttempts = 12;
constexpr int kCrossAgramsMaxWords = 256;
constexpr int kCrossAgramsDefaultMaxLength = 15;
constexpr int kCrossAgramsClueSize = 40;
// The dictionary level of the Expert difficulty, where short words have no clue.
constexpr int kCrossAgramsExpertLevel = 10;
// List-item ids: across words from 0, down words from 100.
constexpr int kCrossAgramsDownIds = 100;
// The two lists of the anagram panel.
constexpr int kCrossAgramsAcrossList = 1513;
constexpr int kCrossAgramsDownList = 1521;
// The text shown when no grid of the minimum could be built.
constexpr int kTextCrossAgramsNoGrid = 3900;

// Selection directions.
constexpr int kSelectionNone = -2;
constexpr int kSelectionCleared = -1;
constexpr int kSelectionAcross = 1;
constexpr int kSelectionDown = 2;

// One word of the grid and its line in the panel.
struct CrossAgramsWord {
    MoveRecord move;
    int32_t listId;
    char clue[kCrossAgramsClueSize];
};

class CCrossAgrams {
public:
    CCrossAgrams();
    ~CCrossAgrams();
    CCrossAgrams(const CCrossAgrams&) = delete;
    CCrossAgrams& operator=(const CCrossAgrams&) = delete;

    // Empties the word list and blocks every square of the board grid.
    void ResetGrid(CGame* game);
    // Builds a grid of at least kCrossAgramsMinimumWords words with the player's engine; after
    // kCrossAgramsGridAttempts grids without enough words shows kTextCrossAgramsNoGrid and
    // answers false (the word list then empty).
    bool GenerateGrid(CGame* game);
    // The word of that direction covering the square (made the selected word), or none.
    const CrossAgramsWord* FindWordAt(int column, int row, int down);
    // Marks the word's open squares with the marker, or with '0' writes its letters there.
    void ShowWord(const MoveRecord& word, int marker);
    void LoadWordIntoWorkingArea(const MoveRecord& word, const char* letters, int flag);
    void ClearWorkingArea();
    void ClearMarkedCells(int marker);

    int WordCount() const { return m_nWordCount; }
    const CrossAgramsWord& WordAt(int i) const { return m_Words[i]; }
    // Puts the list lines of the words into the anagram panel when it exists.
    void ListWords(int language, int level);

    CPlayer* m_pPlayer;
    CrossAgramsWord m_Words[kCrossAgramsMaxWords];
    int32_t m_nWordCount;
    char m_szSelection[kMoveWordSize]; // the selected word's letters, '|' for those in the grid
    int32_t m_nMaxLength;
    MoveRecord m_SelectedWord;
    int32_t m_nHintPlace;
    int32_t m_nLastSelection;
    TileCell m_SavedCell;
    uint8_t m_bFirstWordPending;
    uint8_t m_bSelectionChanged;
    int32_t m_nLettersPlaced;

private:
    // One grid: words played until the bag is empty or no candidate fits four times in a row.
    void FillBoard(CGame* game);
    void CollectWords(const CGame* game);
};

// The one CrossAgrams object (creating a new one deletes the old).
extern CCrossAgrams* g_pCrossAgrams;
CCrossAgrams* CreateCrossAgrams();
void DeleteCrossAgrams();
// The letter the keyboard entry holds for the working area, '0' when none.
extern char g_cCrossAgramsHintLetter;

// The panel line of a word: "[position] clue " with the position in the game's notation
// (English c3a / c3d; French 3c across, c3 down) and the clue its letters sorted, or "Pas
// d'indice" for a word of fewer than 3 letters at the Expert level.
void FormatCrossAgramsLine(const MoveRecord& word, int language, int level, char* out, size_t size);
// Letters in order: 0 ascending, 1 descending, 3 shuffled; other modes leave them.
void ArrangeLetters(int mode, char* letters);
// The longest run of tiles the move would make or lengthen on the board (rows of 16).
int LongestRunWith(const uint8_t* board, const MoveRecord& move, int boardSize);

// The per-frame step of a CrossAgrams game.
void StepCrossAgramsGame(CCrossAgrams* crossAgrams, CGame* game);

// ---- the game file

constexpr uint8_t kCrossAgramsFileFormat = 16;
constexpr int kCrossAgramsHeaderSize = 205;
constexpr int kStoredCellSize = 52;
constexpr int kStoredEntryCursorSize = 60;
constexpr int kStoredWordLetters = 14;
constexpr int kStoredWordSize = 18;
constexpr int kCrossAgramsOwnerSize = 32;

// A CrossAgrams file as read, before anything of the program takes it.
struct CrossAgramsFileImage {
    int32_t gameType;
    uint8_t guidStart[4];
    int32_t flags;
    uint8_t headerStart[4];
    int32_t halfBoardSize;
    int32_t language;
    int32_t playerIndex;
    char playerName[kPlayerNameSize];
    char ownerName[kCrossAgramsOwnerSize];
    AIProfile profile;
    std::vector<TileCell> boardCells; // (side + 1) squared, rows of side + 1
    std::vector<TileCell> workCells;  // side + 1
    TileCell savedCell;
    EntryCursor cursor; // its cell reference is never stored
    std::vector<MoveRecord> words;
};

// The file's bytes, field by field, pointer slots written as zero.
std::vector<uint8_t> EncodeCrossAgramsImage(const CrossAgramsFileImage& image);
// Checks every length, count, index and code; false (image untouched) for a damaged file.
bool ParseCrossAgramsImage(const uint8_t* data, size_t size, CrossAgramsFileImage* image);
// The stored forms of a cell and of the entry cursor.
void WriteStoredCell(const TileCell& cell, uint8_t* bytes);
bool ReadStoredCell(const uint8_t* bytes, TileCell* cell);

// Writes the current CrossAgrams game through a temporary file renamed over the old one: 0, or
// the text id of the error (2124 cannot create, 2125 cannot write).
int WriteCrossAgramsFile(const char* path);
// Reads a CrossAgrams file into the game and the CrossAgrams object; false, changing nothing,
// for a file that cannot be read or is damaged.
bool ReadCrossAgramsFile(const char* path, CGame* game);
// The 64 bytes of the player's name and the 4 of the language, for the open command's checks.
bool ReadCrossAgramsPlayerName(const char* path, char* name);
bool ReadCrossAgramsLanguage(const char* path, char* language);
// The cells a file read brought: copied into the grids by the game's refresh, then dropped.
bool TakeLoadedCrossAgramsCells(std::vector<TileCell>* board, std::vector<TileCell>* work);
