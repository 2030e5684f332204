// The move tree: a game's history as a tree of record copies (the main line of first replies,
// other moves of a position as alternatives) with a cursor on the main line.
#pragma once

#include <cstdint>

#include "core/history_record.h"
#include "platform/win32/windows.h"

constexpr int kMoveTreeBlockNodes = 4096;
// Result of the position and count queries without a tree.
constexpr int kMoveTreeMissing = -3;

struct MoveTreeNode {
    MoveTreeNode* m_pParent;
    MoveTreeNode* m_pNextAlternative;
    MoveTreeNode* m_pFirstReply;
    HistoryRecord* m_pRecord; // heap copy owned by the node
};

struct MoveTreeBlock {
    MoveTreeNode m_Nodes[kMoveTreeBlockNodes];
    int32_t m_nUsed;
    MoveTreeBlock* m_pPrevious;
};

// The root begins with a node's links so that it can stand as the parent of the first moves;
// only its first-reply link is set.
struct MoveTree {
    MoveTreeNode m_Root;
    MoveTreeNode* m_pCursor; // none before the first move
    int32_t m_nIndex;        // 1 on the first move, 0 before it
    MoveTreeBlock* m_pBlocks;
    CRITICAL_SECTION m_Lock;
};

// A visit's callback: the node's record, its first reply's and its next alternative's (or
// none); non-zero goes on below the node.
typedef int (*MoveTreeVisitor)(void* context, HistoryRecord* record, HistoryRecord* firstReply,
                               HistoryRecord* nextAlternative);

MoveTree* CreateMoveTree();
void FreeMoveTree(MoveTree* tree);
MoveTree* CopyMoveTree(MoveTree* source);
void LockMoveTree(MoveTree* tree);
void UnlockMoveTree(MoveTree* tree);

HistoryRecord* MoveTreeGoFirst(MoveTree* tree);
HistoryRecord* MoveTreeGoLast(MoveTree* tree);
// The last record of the line of first replies from node (the root for none).
HistoryRecord* MoveTreeLastRecord(MoveTree* tree, MoveTreeNode* node);
HistoryRecord* MoveTreeCurrentRecord(MoveTree* tree);
int MoveTreePosition(MoveTree* tree);
int MoveTreeCount(MoveTree* tree);
HistoryRecord* MoveTreeGoTo(MoveTree* tree, int n);
HistoryRecord* MoveTreeRecordAt(MoveTree* tree, int n);
HistoryRecord* MoveTreeGoNext(MoveTree* tree);
HistoryRecord* MoveTreePeekNext(MoveTree* tree);
HistoryRecord* MoveTreeGoPrevious(MoveTree* tree);
HistoryRecord* MoveTreePeekPrevious(MoveTree* tree);
int MoveTreeAlternativeCount(MoveTree* tree);
HistoryRecord* MoveTreeNextAlternative(MoveTree* tree);
HistoryRecord* MoveTreeAppend(MoveTree* tree, const HistoryRecord* record);
HistoryRecord* MoveTreeAppendAlternative(MoveTree* tree, const HistoryRecord* record);
HistoryRecord* MoveTreeInsertAtLevel(MoveTree* tree, const HistoryRecord* record);
void MoveTreeMerge(MoveTree* tree, const HistoryRecord* records, int n);
void MoveTreeVisitAlternativesFirst(MoveTree* tree, MoveTreeVisitor callback, void* context);
// The cursor goes to the parent (before the first move from a first-level node), then the old
// cursor node is deleted with everything below it: 0, -1 before the first move, -3 without a
// tree, -4 when the node is not in its parent's list.
int MoveTreeDeleteCurrent(MoveTree* tree);
