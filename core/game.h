// The game record: identity and options, players, committed board, tile bag, header, turn and
// clock state and the link to the move tree (its operations come with the game module).
#pragma once

#include <cstdint>
#include <cstdio>

#include "core/game_header.h"
#include "core/move_record.h"
#include "core/player.h"
#include "platform/win32/windows.h"

class CGame;
class CTileGrid2D;
class CBoardAnalyser;
class MoveTree;

// Game types.
constexpr int kGameTypeNone = -1;
constexpr int kGameClassic = 0;
constexpr int kGameDuplicate = 1;
constexpr int kGameSolvePosition = 2;
constexpr int kGameCrossAgrams = 3;
constexpr int kGameRules = 8;
constexpr int kGameExercises = 9;
constexpr int kGameQuiz = 11;
constexpr int kGameHints = 12;

// Sub-modes (any other value is standard).
constexpr int kSubModeStandard = -1;
constexpr int kSubModeJoker = 4;
// kSubModeSevenOfEight 5, kSubModeAnagram 6 and kSubModeConundrum 7 are in game_rules.h.
constexpr int kSubModeBlitz = 13;

// States.
constexpr int kGameIdle = 0;
constexpr int kGamePlaying = 1;
constexpr int kGamePaused = 2;
constexpr int kGameStateNoGame = 3; // what GetGameState gives without a game
constexpr int kGameConstructed = 13;

// Timing modes of a timed game: a clock for the whole game, or one for each turn.
constexpr int kTimingGameTime = 1;
constexpr int kTimingTurnTime = 2;

// The rounds of the puzzle games: an anagram game ends after its 12th round, a conundrum game
// after its 14th.
constexpr int kAnagramRounds = 12;
constexpr int kConundrumRounds = 14;

// Option bits of the flags word.
constexpr int32_t kGameFlagChampionship = 0x10;
constexpr int32_t kGameFlagRated = 0x20;
constexpr int32_t kGameFlagTournament = 0x40;
constexpr int32_t kGameFlagCreated = 0x100;
constexpr int32_t kGameFlagNotTemplate = 0x400; // cleared on every game built from a championship template
// Read on room 2's game only: the championship room's own game, and its placeholder (the empty
// game of the room's first entry, not a real game).
constexpr int32_t kGameFlagChampionshipRoom = 0x2000;
constexpr int32_t kGameFlagPlaceholder = 0x20000000;

constexpr int kMaxPlayerSlots = 22;
constexpr int kBoardSide = 16;
constexpr int kBagOrderSlots = 220;
constexpr int kGameProfiles = 8;
constexpr int kScoreSheetRows = 100;
constexpr int kGamePathSize = 260;

// The tile bag: counts per letter code (0 the blank), a random draw order, the lowest code that
// still has tiles (255 when empty) and the tiles left.
struct TileBag {
    int32_t m_Counts[kLetterCodes];
    int32_t m_Order[kBagOrderSlots]; // letter codes, -1 empty
    uint8_t m_nLowestCode;
    int32_t m_nTilesLeft;

    // Counts and tiles left to 0, the order emptied.
    void Clear();
    // Fills the bag from the letter set of the rules (in CrossAgrams from Crossagrams.ini first)
    // and shuffles it.
    void FillAndShuffle(CGame* game);
    // A tile: wish 0 a vowel, 1 a consonant, else any; '_' when none can be had. The letter is
    // taken out of the bag except in anagram and conundrum.
    char Draw(int wish, const CGame* game);
    // Puts letters back (never above the letter set's count; blanks not in Joker), reshuffles;
    // the number returned.
    int ReturnTiles(const char* letters, int count, const CGame* game);
    // Takes one tile of the letter's code: false when there is none.
    bool TakeOne(char letter, const CGame* game);
    // Takes all the letters or none: false (with its message) when one is missing.
    bool TakeTiles(const char* letters, int count, const CGame* game);
    int32_t* TilesLeft() { return &m_nTilesLeft; }
    bool HasVowel() const;
    bool HasConsonant() const;
    // Rebuilds the random order from the counts and the lowest code.
    void Shuffle();
    void UpdateLowestCode();
};

// The letters of a table of 32 counts, each code repeated by its count ('`' the blank), into
// text of size bytes (cut to fit).
void LettersFromCounts(const int32_t* counts, char* text, int size);
// Rack counts over the rack size: vowels ("aeiouy"), blanks, letters 'a'-'z'.
int CountRackVowels(const char* rack);
int CountRackBlanks(const char* rack);
int CountRackLetters(const char* rack);
bool IsRackVowel(char c);

// The values the bag and racks share: the jokers that may still be played as blanks, and the
// least number of vowels and of consonants of a Duplicate rack.
extern int32_t g_nJokerCounter;
extern int32_t g_nDuplicateMinimum;
// The slot of the player who went out (emptied the rack), 0 for none.
extern int32_t g_nPlayerWentOut;

// Texts of the bag's messages.
constexpr int kTextNoBlankLeft = 1938;
constexpr int kTextNoLetterLeft = 1939;

// One row of the two-player score sheet.
struct ScoreSheetRow {
    char m_Racks[2][kRackBufferSize];
    int32_t m_nPlayerToMove;
    char m_szWord[kMoveWordSize];
    uint32_t m_nPosition;
    int32_t m_Totals[2];
};

class CGame {
public:
    CGame();
    // Inline, so that the record has no key function: code that only reads a game's fields
    // (and checks its type under the sanitizer) does not pull in the record's operations.
    virtual ~CGame() { Destroy(); }
    CGame(const CGame&) = delete;
    CGame& operator=(const CGame&) = delete;

    // Life of a game.
    void PrepareNewGame();
    void ResetPlayersForGame();
    void StartGame();
    void ClearBoard();
    int CountBoardTiles() const;
    // Writes the move on board (the committed one for none); taken receives the tiles that
    // left the rack (NUL-terminated, at most kMovePlacedSize). Returns the last-applied copy.
    MoveRecord* ApplyMove(MoveRecord* move, char* taken, uint8_t* board = nullptr);
    void RemoveMoveFromBoard(const MoveRecord* move, uint8_t* board = nullptr);
    void SelectNextPlayer(int slot);
    // Anagram and conundrum: the player's rack routine (which acts for the first player only).
    void SetUpPuzzleRack(CPlayer* player);
    void RegisterPass();
    // Fills the empty slots of rack; tiles receives the count (0 for a refused Duplicate rack).
    void FillRack(char* rack, int32_t* tiles);
    void SettleFinalScores();

    // Players.
    // The player of a slot, none outside slots 1-22 or for an empty slot.
    CPlayer* PlayerAt(int slot) const;
    // The player to move, none when the slot to move is out of range or empty.
    CPlayer* CurrentPlayer() const;
    bool IsHumanToMove() const { return IsHuman(CurrentPlayer()); }
    // The players in slot order, then stably sorted from the highest value of field down, into
    // sorted (room for kMaxPlayerSlots); their number.
    int SortPlayers(CPlayer** sorted, int32_t CPlayer::*field) const;
    CPlayer* FirstHumanPlayer() const;
    bool IsHuman(const CPlayer* player) const { return player && player->m_nKind == kPlayerHuman; }
    bool IsComputer(const CPlayer* player) const { return player && player->m_nKind == kPlayerComputer; }
    bool IsRemote(const CPlayer* player) const { return player && player->m_nKind == kPlayerRemote; }
    void SetFirstPlayer(int slot) { m_nFirstPlayer = slot; }
    int FirstPlayer() const { return m_nFirstPlayer; }
    void SetPlayerToMove(int slot);
    // Deletes every player of the table (slots 1-22); the count becomes 0.
    void DeletePlayers();
    // The destructor's work: closes the log file, deletes the players, frees the header's
    // strings and gives back the dictionary.
    void Destroy();
    // Every word of two or more letters on the board, asked of player 1's engine while playing.
    bool CollectBoardWords(MoveRecord* list, int capacity, int* count);
    bool IsAnagramOrConundrum() const { return m_nSubMode == 6 || m_nSubMode == 7; }

    // Clocks held while a modal box is up: holds nest, and while one lasts the clock-hold flag
    // is set. When the last is released the flag is as before the first, and the time held
    // counts neither on the running clock of the player to move nor on the game's total time.
    void HoldClocks();
    void ReleaseClocks();

    CPlayer m_BuiltInPlayers[2]; // the two opponents of rated and tournament games
    int32_t m_nResultCode;
    CPlayer* m_pPlayers[kMaxPlayerSlots + 1]; // slot 0 reserved; slots 1-22 owned
    CTileGrid2D* m_pRacksGrid;                // owned; none in Duplicate
    int32_t m_nPlayerCount;
    int32_t m_nCpuLevel; // 0 novice, 1 amateur, 2 expert
    GUID m_Guid;
    int32_t m_nFlags;
    uint8_t m_Board[kBoardSide * kBoardSide]; // square of column c, row r at r x 16 + c
    GameHeader m_Header;
    int32_t m_nFirstPlayer;  // slot index, from 1
    int32_t m_nPlayerToMove; // slot index, from 1
    FILE* m_pLogFile;
    char m_szLogPath[kGamePathSize];
    MoveRecord* m_pChosenMove;
    MoveRecord* m_pPendingMove;
    int32_t m_nHalfBoardSize;
    int32_t m_nLanguage;
    AIProfile m_Profiles[kGameProfiles];
    CPlayer* m_pCurrentPlayer;
    int32_t m_nListKind; // 1 commented games, 2 library
    int32_t m_nGameType;
    int32_t m_nSubMode;
    int32_t m_nTurnIndex;
    int32_t m_nAnagramLength;
    int32_t m_nDuplicatePhase; // 0 start of a round, 1 players play, 2 the round's result
    int32_t m_nDuplicateWait;
    int32_t m_nDuplicatePlayed;
    MoveRecord m_DuplicateTop;
    int32_t m_nRound; // from 1
    int32_t m_nPreviousRound;
    uint8_t m_MentorOption;
    int32_t m_nState;
    int32_t m_nStateToRestore; // 1 playing, 0 idle, -1 nothing
    int32_t m_nHistoryReplay;  // non-zero while resumed from the move tree; 0x80 a Duplicate resume
    uint8_t m_bClockStopped;
    int32_t m_nClockHolds;    // HoldClocks not yet released
    DWORD m_nClockHeldAt;     // the tick of the first of them
    uint8_t m_bClockWasHeld;  // the flag before it
    uint8_t m_bClocksRunning; // whether the game was being played then
    uint8_t m_bLoseTurn;
    int32_t m_bTimed;
    int32_t m_nTimingMode; // kTimingGameTime or kTimingTurnTime
    int32_t m_bOpponentRackVisible;
    int32_t m_nTurnTime; // ms
    int32_t m_nGameTime; // ms
    DWORD m_nStartTick;
    int32_t m_nPausedTime;
    int32_t m_nElapsedTime; // ms of play, pauses left out (the clock panel keeps it)
    char m_szDuration[20];  // "00:00:00"
    uint8_t m_bPendingMoveFound;
    uint8_t m_bAnagramFound;
    CBoardAnalyser* m_pThreatened;
    TileBag m_Bag;
    ScoreSheetRow m_ScoreSheet[kScoreSheetRows];
    int32_t m_nScoreSheetRows;
    char m_szLastWord[16];
    uint32_t m_nLastPosition; // packed
    MoveRecord m_LastApplied;
    int32_t m_nConsecutivePasses;
    int32_t m_nScorelessTurns;
    MoveTree* m_pMoveTree;    // owned
    uint8_t m_bScoresSettled; // the end-of-game adjustments were made (they are made once)
};
