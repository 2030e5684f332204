// A player of a game: the record of one seat (its operations come with the players module).
#pragma once

#include <cstdint>

#include "core/move_record.h"

class quickBot2usingDawg;

constexpr int kPlayerNameSize = 64;
constexpr int kPlayerPersonalityFileSize = 32;
constexpr int kRackBufferSize = 21;
// The places of a rack in use: the rules' rack size, within the rack buffer.
int RackPlaces();
// A rack text (a record's slot, a player's rack) into a rack buffer, always terminated.
void CopyRackText(char* rack, const char* from);
constexpr int kAnagramWordSize = 22;
// The result text of a computer's turn: kComputerTurnMove, the word, the packed position at
// offset 17; or kComputerTurnPass for a pass or an exchange.
constexpr int kComputerMoveTextSize = 24;
constexpr char kComputerTurnMove = 'm';
constexpr char kComputerTurnPass = 'p';

// Kinds of player.
constexpr int kPlayerHuman = 0;
constexpr int kPlayerComputer = 1;
constexpr int kPlayerRemote = 3;

// Results of a player's turn.
constexpr int kMoveResultNone = 0;
constexpr int kMoveResultPass = 1; // an exchange is reported as a pass
constexpr int kMoveResultWord = 2;
constexpr int kMoveResultTimeOver = 3;
constexpr int kMoveResultTurnLost = -1;
constexpr int kMoveResultInvalidWord = -2;

class CGame;

// One placement of the mentor's risk list: the caller sets the weight, ListRiskyPlacements fills
// the rest for a placement through which an opponent has at least one word.
struct RiskyPlacement {
    float m_fWeight;      // the mentor's weight of this entry (multiplies the risk)
    float m_fProbability; // x 100: the summed probability of drawing the words' letters
    int32_t m_nAverage;   // average score of the words (whole-number division)
    int32_t m_nCount;     // words found through the placement
    float m_fRisk;        // average x probability x 100 x weight, the sort key
    int32_t m_nMinimum;
    int32_t m_nMaximum;
    uint8_t m_nColumn;
    uint8_t m_nRow;
    uint8_t m_nDirection; // 0 across, 1 down
    uint8_t m_bFilled;
    MoveRecord m_BestMove; // the longest of the words
};

// A puzzle rack set-up gives up after this many draws, with its message.
constexpr int kPuzzleRackTries = 200;
extern const char kNoPuzzleRackText[];

// Rack arrangements.
constexpr int kArrangeRandom = 0;
constexpr int kArrangeSorted = 1;
constexpr int kArrangeConsonantsFirst = 2;
constexpr int kArrangeVowelsFirst = 3;

class CPlayer {
public:
    // A player of index 0 is a built-in player of the game record: its profile and engine come
    // with it, as with any index.
    explicit CPlayer(int index = 0);
    // Inline, so that the record has no key function (as the game record's).
    virtual ~CPlayer() { Destroy(); }
    // Frees the profile and the engine.
    void Destroy();
    CPlayer(const CPlayer&) = delete;
    CPlayer& operator=(const CPlayer&) = delete;

    void CopyFrom(const CPlayer& other);
    // Copies the profile and gives the player a new engine set up with it.
    void SetProfile(const AIProfile& profile);
    void ResetForNewGame();
    void LoadPositionIntoEngine();
    void SetRack(const char* text);
    void RemoveFromRack(const char* letters);
    int RackValue(const int32_t* letterValues) const;
    MoveRecord* CurrentMove() { return &m_CurrentMove; }
    MoveRecord* BestMove() { return &m_BestMove; }
    void SetCurrentMove(const MoveRecord& move);
    void KeepBestMove();
    void AddMoveScore() { m_nTotal += m_nMoveScore; }
    // The engine's move for the profile's strength on board (none: the committed board), or
    // none; status receives -1 when the engine could not be set up.
    MoveRecord* FindBestMove(const uint8_t* board, int* status);
    // The computer's classic turn: the move played, or none; text receives 'm' and the word
    // with the packed position at offset 17, or 'p' for a pass or exchange (empty: no turn).
    MoveRecord* PlayComputerMove(char* text);
    void ChooseComputerMove(MoveRecord* move);
    // The computer's Duplicate turn: 2 with a move, 1 without.
    int PlayTopMove(char* text);
    void ApplyRemoteMove(const MoveRecord& move);
    bool SetRackFromPeer(const char* letters, int tiles);
    void ReturnRackToBag();
    bool ExchangeTiles(const char* letters);
    void RefillRack();
    void ArrangeRack(int order);
    // Duplicate and puzzle starts: a rack that has a move; the move, or none after 100 tries.
    MoveRecord* DrawPlayableRack();
    // The conundrum's rack, for the first player only: a rack that has a move, arranged and
    // given to every player. False (with its message, racks unchanged) when no draw has one.
    bool SetUpConundrumRack();
    // The anagram round's racks, for the first player only: each player gets a word of the
    // round's target length that no earlier player of the round got, as its rack in alphabetical
    // order. False (with its message) when the letters give no such words.
    bool SetUpAnagramRack();
    // The placements of the board that the threat map rates most dangerous (at most limit, 0
    // for all), each with the words an opponent could lay through it from the tiles this player
    // has not seen. The entries with at least one word go to entries, highest risk first (the
    // caller sets each entry's weight first; entries holds at least that many); their number.
    int ListRiskyPlacements(RiskyPlacement* entries, int limit);
    // The game the player belongs to: the current game.
    CGame* Game() const;
    // The current move emptied.
    void ClearCurrentMove();
    // The name shown for the player: the one given, else the default one.
    const char* ShownName() const { return m_szName[0] ? m_szName : m_szDefaultName; }

    MoveRecord m_CurrentMove;
    MoveRecord m_BestMove;
    char m_szName[kPlayerNameSize];
    int32_t m_nIndex; // slot number, from 1
    int32_t m_nTotal;
    int32_t m_nClock; // ms left for the game or the turn; -1 untimed
    int32_t m_nMoveScore;
    int32_t m_nTiles;
    uint8_t m_bTimeOver;
    uint8_t m_bForfeitPending;
    int32_t m_nMoveResult;
    int32_t m_nElapsed; // thinking time; while on turn, the total minus the tick the turn began
    int32_t m_nKind;
    int32_t m_nRating;
    char m_Rack[kRackBufferSize]; // '_' empty, 'a'-'z' a tile, '`' a blank
    char m_RackAtTurnStart[kRackBufferSize];
    char m_szDefaultName[kPlayerNameSize]; // "Player %d"
    char m_szAnagramWord[kAnagramWordSize];
    // The tiles of this turn's exchange and the rack it started from, for the turn's record ("" none).
    char m_szExchanged[kRackBufferSize];
    char m_RackBeforeExchange[kRackBufferSize];
    // A computer player's personality file, found by its name in the personality list.
    char m_szPersonalityFile[kPlayerPersonalityFileSize];
    quickBot2usingDawg* m_pEngine; // owned
    AIProfile* m_pProfile;         // owned
    uint8_t m_bJokerAvailable;
    uint8_t m_bClockExpired;
};

// The rack arrangement the user chose (0 random, 1 sorted, 2 consonants first, 3 vowels first).
extern int32_t g_nRackArrangement;
