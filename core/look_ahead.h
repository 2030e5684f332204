// The end-game look-ahead: with the bag empty both racks are known, so the engine's best
// candidates are played out against the opponent's best replies on a private board and the
// root move with the best minimax outcome is chosen.
#pragma once

#include <cstdint>
#include <vector>

#include "core/move_record.h"
#include "core/player.h"

constexpr int kLookAheadDepths = 40;
constexpr int kLookAheadRootWidth = 10;
// After this many milliseconds every node expands only its best candidate.
constexpr int kLookAheadNarrowAfterMs = 1000;
constexpr int kLookAheadWorst = -99999;
constexpr int kLookAheadBest = 99999;
constexpr int kLookAheadBoardCells = 256;

struct LookAheadNode {
    std::vector<LookAheadNode*> m_Children;
    LookAheadNode* m_pParent = nullptr;
    MoveRecord m_Move{};
    std::vector<MoveRecord> m_MovesToExpand;
    int32_t m_nValue = 0;
    int32_t m_nSign = 1;
    int32_t m_nSide = 0; // whose turn follows this node: 0 the root player, 1 the opponent
    int32_t m_nDepth = 0;
    int32_t m_nPasses = 0;
    uint8_t m_bTerminal = 0;
    char m_Rack[kRackBufferSize] = {};     // the rack of the player who replies to this move
    char m_Placed[kMoveWordSize + 1] = {}; // per letter the tile laid, '_' where the board had one
};

class CLookAheadTree {
public:
    CLookAheadTree();
    ~CLookAheadTree();
    CLookAheadTree(const CLookAheadTree&) = delete;
    CLookAheadTree& operator=(const CLookAheadTree&) = delete;

    // The search from the current game (its player to move and the other of two players): the
    // chosen move is written into result; left untouched when the mover's engine has no move.
    void Search(MoveRecord* result);
    // The same from two given players and a board in rows of 16. The mover's engine must have
    // been run on the position: its candidate list holds the root moves.
    void SearchPlayers(CPlayer& mover, const CPlayer& opponent, const uint8_t* board, MoveRecord* result);

    void Expand(LookAheadNode* node);
    void Minimax(LookAheadNode* node);
    const MoveRecord* BestChild();
    int MaxChildValue(const LookAheadNode* node) const;
    int MinChildValue(const LookAheadNode* node) const;
    void FreeChildren(LookAheadNode* node);
    void FreeTree();

    void RemoveFromRack(CPlayer& player, const char* placed);
    void UndoMove(CPlayer& player, LookAheadNode* node, uint8_t* board);

    // Counters of the last search, and a hook run at the start of every expansion (tests move a
    // driven clock with it).
    int m_nExpansions;
    int m_nRootMovesTried;
    void (*m_pOnExpand)(void* context);
    void* m_pOnExpandContext;

private:
    int Width(int depth) const;
    int Elapsed() const;
    LookAheadNode* MakeChild(LookAheadNode* parent, const MoveRecord& move, int passes);

    LookAheadNode m_Root;
    CPlayer m_Players[2]; // 0 the root player's copy, 1 the opponent's
    uint8_t m_Board[kLookAheadBoardCells];
    int32_t m_Widths[kLookAheadDepths];
    uint32_t m_nStart;
};

// Plays the move's letters on a board in rows of 16; placed receives per letter the tile laid
// (the grave accent for a blank) or '_' where the square was taken, zero-terminated.
void PlayMoveOnBoard(const MoveRecord& move, uint8_t* board, char* placed);
// True when the player's rack holds a tile.
bool RackHasTiles(const CPlayer& player);

// The one tree of the program.
extern CLookAheadTree g_LookAheadTree;
