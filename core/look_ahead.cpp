// The end-game look-ahead search over a private board and copies of both players.
#include "core/look_ahead.h"

#include <cstring>

#include "core/engine.h"
#include "core/game.h"
#include "core/game_registry.h"
#include "core/tile_codes.h"
#include "platform/win32/clock.h"

// Searches the end of a game by minimax. SearchPlayers copies both players and the board, plays
// each root move and lets Expand play the replies recursively, then BestChild settles the values
// and picks a move. Node values are score differences seen from m_Players[0], the player to move
// at the root. All depths share one board and two racks, so each move played must be undone before
// its sibling is tried, and one tree serves one search at a time.
CLookAheadTree g_LookAheadTree;

// The running total of the root loop stops it past this many whole seconds.
static constexpr int kLookAheadRootSeconds = 10;
static constexpr int kLookAheadDeepWidth = 3;

CLookAheadTree::CLookAheadTree()
    : m_nExpansions(0), m_nRootMovesTried(0), m_pOnExpand(nullptr), m_pOnExpandContext(nullptr),
      m_Root(), m_Players{CPlayer(1), CPlayer(2)}, m_Board(), m_Widths(), m_nStart(0) {
    // Moves tried per depth: 10 at the root, 15 replies to each, then 5, and so on. Depths from 11
    // on use kLookAheadDeepWidth.
    static const int32_t kWidths[] = {10, 15, 5, 10, 5, 10, 4, 10, 4, 10, 4};
    for (int i = 0; i < kLookAheadDepths; ++i) {
        m_Widths[i] =
            i < static_cast<int>(sizeof kWidths / sizeof kWidths[0]) ? kWidths[i] : kLookAheadDeepWidth;
    }
    std::strcpy(m_Root.m_Move.m_szWord, "ROOT");
}

CLookAheadTree::~CLookAheadTree() {
    FreeTree();
}

int CLookAheadTree::Width(int depth) const {
    return depth >= 0 && depth < kLookAheadDepths ? m_Widths[depth] : kLookAheadDeepWidth;
}

int CLookAheadTree::Elapsed() const {
    return static_cast<int>(GetTickCount() - m_nStart);
}

// ---------------------------------------------------------------------------------------------
// Moves on the search board

void PlayMoveOnBoard(const MoveRecord& move, uint8_t* board, char* placed) {
    int column = move.m_nColumn, row = move.m_nRow, n = 0;
    for (int i = 0; i < kMoveWordSize && move.m_szWord[i]; ++i) {
        // Stops at the board's edge, so placed receives at most 15 entries and a zero. Rows lie 16
        // bytes apart although 15 columns are used: column 7 of row 7 is cell 119.
        if (column < 0 || column >= 15 || row < 0 || row >= 15) break;
        uint8_t& cell = board[row * 16 + column];
        char letter = move.m_szWord[i];
        if (cell) {
            // A letter already on the board costs no tile, but its mark keeps placed in step with
            // the squares, which UndoMove relies on to find the cells to clear.
            placed[n++] = kRackEmptyPlace;
        } else {
            cell = static_cast<uint8_t>(letter);
            placed[n++] = RackTileFor(letter);
        }
        if (move.m_nDirection == kAcross) {
            ++column;
        } else {
            ++row;
        }
    }
    placed[n] = 0;
}

bool RackHasTiles(const CPlayer& player) {
    for (int i = 0; i < kRackBufferSize && player.m_Rack[i]; ++i) {
        if (player.m_Rack[i] != kRackEmptyPlace) return true;
    }
    return false;
}

void CLookAheadTree::RemoveFromRack(CPlayer& player, const char* placed) {
    for (const char* p = placed; *p; ++p) {
        if (*p == kRackEmptyPlace) continue;
        for (int i = 0; i < kRackBufferSize && player.m_Rack[i]; ++i) {
            if (player.m_Rack[i] == *p) {
                // The place is marked, not closed up, so the rack keeps its length and UndoMove
                // finds room for the tile.
                player.m_Rack[i] = kRackEmptyPlace;
                --player.m_nTiles;
                break;
            }
        }
    }
}

void CLookAheadTree::UndoMove(CPlayer& player, LookAheadNode* node, uint8_t* board) {
    // A pass placed nothing, so board and rack are already as they were.
    if (node->m_nPasses > 0 && node->m_Move.m_szWord[0] == 0) return;
    const MoveRecord& move = node->m_Move;
    int column = move.m_nColumn, row = move.m_nRow;
    for (int i = 0; node->m_Placed[i]; ++i) {
        char tile = node->m_Placed[i];
        if (tile != kRackEmptyPlace) {
            board[row * 16 + column] = 0;
            for (int k = 0; k < kRackBufferSize && player.m_Rack[k]; ++k) {
                // Tiles return to the first free place, so their order may change but not their
                // set: playing C then A from ABC leaves B, and undoing gives CBA.
                if (player.m_Rack[k] == kRackEmptyPlace) {
                    player.m_Rack[k] = tile;
                    ++player.m_nTiles;
                    break;
                }
            }
        }
        if (move.m_nDirection == kAcross) {
            ++column;
        } else {
            ++row;
        }
    }
}

// ---------------------------------------------------------------------------------------------
// The tree

LookAheadNode* CLookAheadTree::MakeChild(LookAheadNode* parent, const MoveRecord& move, int passes) {
    LookAheadNode* child = new LookAheadNode();
    child->m_pParent = parent;
    child->m_Move = move;
    child->m_nDepth = parent->m_nDepth + 1;
    // The side on turn after the move. From the root (side 0) a child gets side 1 and sign +1, and
    // a grandchild side 0 and sign -1.
    child->m_nSide = 1 - parent->m_nSide;
    child->m_nSign = parent->m_nSide == 0 ? 1 : -1; // made by the player on turn after the parent
    child->m_nPasses = passes;
    std::memcpy(child->m_Rack, m_Players[child->m_nSide].m_Rack, kRackBufferSize);
    parent->m_Children.push_back(child);
    return child;
}

void CLookAheadTree::Expand(LookAheadNode* node) {
    ++m_nExpansions;
    if (m_pOnExpand) m_pOnExpand(m_pOnExpandContext);
    // Once time runs short each node tries a single move, so open lines are still played on
    // instead of being cut off.
    int width = Elapsed() > kLookAheadNarrowAfterMs ? 1 : Width(node->m_nDepth);
    CPlayer& onTurn = m_Players[node->m_nSide];
    CPlayer& mover = m_Players[1 - node->m_nSide];
    node->m_MovesToExpand.clear();
    // The move emptied its maker's rack: the game ends and the tiles left count twice.
    if (!RackHasTiles(mover)) {
        node->m_bTerminal = 1;
        // If the first player goes out while the opponent holds tiles worth 6, the value rises by
        // 12; if the opponent goes out, it falls in the same way.
        node->m_nValue += node->m_nSign * 2 * onTurn.RackValue(g_GameRules.m_LetterValues);
        return;
    }
    int status = 0;
    onTurn.FindBestMove(m_Board, &status);
    // Without candidates the node stays a leaf, and Minimax keeps the value it already has.
    if (status < 0 || !onTurn.m_pEngine) return;
    CandidateList* list = onTurn.m_pEngine->GetCandidateList();
    if (!list) return;
    list->Sort(false);
    // Moves are copied out because the same player's engine searches again two levels down and its
    // list cannot be relied on after that.
    for (int i = 0; i < width && i < list->Count(); ++i) node->m_MovesToExpand.push_back(*list->Get(i));
    for (const MoveRecord& move : node->m_MovesToExpand) {
        // A word resets the count; an empty move adds one, and two passes in a row end the line.
        int passes = move.m_szWord[0] ? 0 : node->m_nPasses + 1;
        LookAheadNode* child = MakeChild(node, move, passes);
        PlayMoveOnBoard(move, m_Board, child->m_Placed);
        RemoveFromRack(onTurn, child->m_Placed);
        child->m_nValue = node->m_nValue + child->m_nSign * move.m_nScore;
        if (passes < 2) {
            Expand(child);
        } else {
            child->m_bTerminal = 1;
            // Both players keep their tiles here, so each rack counts once: a value of 18 with
            // racks worth 4 and 7 becomes 21.
            child->m_nValue -= m_Players[0].RackValue(g_GameRules.m_LetterValues);
            child->m_nValue += m_Players[1].RackValue(g_GameRules.m_LetterValues);
        }
        UndoMove(onTurn, child, m_Board);
    }
}

int CLookAheadTree::MaxChildValue(const LookAheadNode* node) const {
    int best = kLookAheadWorst;
    for (const LookAheadNode* child : node->m_Children) {
        if (child->m_nValue > best) best = child->m_nValue;
    }
    return best;
}

int CLookAheadTree::MinChildValue(const LookAheadNode* node) const {
    int best = kLookAheadBest;
    for (const LookAheadNode* child : node->m_Children) {
        if (child->m_nValue < best) best = child->m_nValue;
    }
    return best;
}

void CLookAheadTree::Minimax(LookAheadNode* node) {
    if (node->m_Children.empty()) return;
    for (LookAheadNode* child : node->m_Children) {
        Minimax(child);
        // A root child's subtree is dropped once its value is settled, which limits memory. The
        // child itself stays, as BestChild still needs its value and move.
        if (node == &m_Root) FreeChildren(child);
    }
    // Side 0 picks the highest value and side 1 the lowest, each from children already settled by
    // the loop above.
    node->m_nValue = node->m_nSide == 0 ? MaxChildValue(node) : MinChildValue(node);
}

const MoveRecord* CLookAheadTree::BestChild() {
    Minimax(&m_Root);
    const LookAheadNode* best = nullptr;
    for (const LookAheadNode* child : m_Root.m_Children) {
        if (child->m_nValue <= kLookAheadWorst) continue;
        // The strict comparison keeps the earlier candidate when values are equal.
        if (!best || child->m_nValue > best->m_nValue) best = child;
    }
    // Points into the tree, so the move must be copied before FreeTree runs.
    return best ? &best->m_Move : nullptr;
}

// Depth first with an explicit stack, so a long line cannot exhaust the call stack.
void CLookAheadTree::FreeChildren(LookAheadNode* node) {
    std::vector<LookAheadNode*> stack(node->m_Children.begin(), node->m_Children.end());
    node->m_Children.clear();
    while (!stack.empty()) {
        LookAheadNode* n = stack.back();
        stack.pop_back();
        // The children are saved on the stack before their parent is deleted, as its list goes
        // with it.
        stack.insert(stack.end(), n->m_Children.begin(), n->m_Children.end());
        delete n;
    }
}

void CLookAheadTree::FreeTree() {
    FreeChildren(&m_Root);
    m_Root.m_MovesToExpand.clear();
}

// ---------------------------------------------------------------------------------------------
// Search

void CLookAheadTree::SearchPlayers(CPlayer& mover, const CPlayer& opponent, const uint8_t* board,
                                   MoveRecord* result) {
    m_nStart = GetTickCount();
    m_nExpansions = 0;
    m_nRootMovesTried = 0;
    // The search plays on these copies, so the racks of the real players are not touched by the
    // moves tried.
    m_Players[0].CopyFrom(mover);
    m_Players[1].CopyFrom(opponent);
    m_Root.m_nValue = 0;
    m_Root.m_nSide = 0;
    m_Root.m_nDepth = 0;
    FreeTree();
    // Root moves come from the mover's own engine with no FindBestMove call here, so it must
    // already hold candidates. Without a best move, result is left as it was.
    MoveRecord* best = mover.m_pEngine ? mover.m_pEngine->BestMove(false) : nullptr;
    if (!best || !result) return;
    MoveRecord fallback = *best;
    CandidateList* list = mover.m_pEngine->GetCandidateList();
    for (int i = 0; list && i < Width(0) && i < list->Count(); ++i)
        m_Root.m_MovesToExpand.push_back(*list->Get(i));
    std::memcpy(m_Board, board, sizeof m_Board);

    long total = 0;
    for (const MoveRecord& move : m_Root.m_MovesToExpand) {
        ++m_nRootMovesTried;
        LookAheadNode* child = MakeChild(&m_Root, move, move.m_szWord[0] ? 0 : 1);
        PlayMoveOnBoard(move, m_Board, child->m_Placed);
        RemoveFromRack(m_Players[0], child->m_Placed);
        child->m_nValue = move.m_nScore;
        // No pass check is needed, since a root move brings the count to 1 at most.
        Expand(child);
        UndoMove(m_Players[0], child, m_Board);
        // The time since the start, added after every root move.
        total += Elapsed();
        // The total sums elapsed times, so it outruns the clock: root moves ending at 2, 4 and 6
        // seconds give 12, and the loop stops after the third.
        if (total / 1000 > kLookAheadRootSeconds) break;
    }
    // A single root child leaves nothing to compare, so the engine's own best move is used.
    const MoveRecord* chosen = m_Root.m_Children.size() == 1 ? nullptr : BestChild();
    *result = chosen ? *chosen : fallback;
    FreeTree();
}

void CLookAheadTree::Search(MoveRecord* result) {
    CGame* game = GetCurrentGame();
    if (!game || game->m_nPlayerCount < 1 || game->m_nPlayerCount > 2) return;
    int toMove = game->m_nPlayerToMove;
    if (toMove < 1 || toMove > game->m_nPlayerCount || !game->m_pPlayers[toMove]) return;
    // With two players 3 - toMove swaps 1 and 2; a lone player is searched against a copy of
    // itself.
    int other = game->m_nPlayerCount == 2 ? 3 - toMove : toMove;
    if (!game->m_pPlayers[other]) return;
    SearchPlayers(*game->m_pPlayers[toMove], *game->m_pPlayers[other], game->m_Board, result);
}
