// The move tree: pooled nodes, the main line and its cursor, alternatives, merging, copying,
// visiting and deleting.
#include "core/move_tree.h"

#include <cstring>

#include "platform/win32/sync.h"
#include "shell/mem_helpers.h"

// ---- Nodes and records

namespace {

// The tree never keeps the caller's record: each node owns a copy made here, and FreeRecord
// releases it together with its comment.
HistoryRecord* NewRecordCopy(const HistoryRecord& source) {
    HistoryRecord* record =
        static_cast<HistoryRecord*>(memAlloc_rel(sizeof(HistoryRecord), PROGRAM_HEAP_TAG));
    if (!record) return nullptr;
    if (!CopyHistoryRecord(*record, source)) {
        memFree_rel(record);
        return nullptr;
    }
    return record;
}

void FreeRecord(HistoryRecord* record) {
    if (!record) return;
    // The comment hangs from the record, so it has to go before the record's own memory.
    FreeHistoryComment(*record);
    memFree_rel(record);
}

// A node slot of the newest block; a full block gets a new zeroed block in front of it.
MoveTreeNode* TakeNode(MoveTree* tree) {
    // Only the newest block is looked at, because a new one is added only when it is full. Blocks
    // are chained and never moved, so pointers to nodes stay valid while the tree grows.
    MoveTreeBlock* block = tree->m_pBlocks;
    if (!block || block->m_nUsed >= kMoveTreeBlockNodes) {
        block = static_cast<MoveTreeBlock*>(memAlloc_rel(sizeof(MoveTreeBlock), PROGRAM_HEAP_TAG));
        if (!block) return nullptr;
        // Zeroing also sets the block's count of used slots to 0.
        std::memset(static_cast<void*>(block), 0, sizeof *block);
        block->m_pPrevious = tree->m_pBlocks;
        tree->m_pBlocks = block;
    }
    // The count only rises: the slot of a deleted node is not handed out again, and its memory
    // returns with the whole block in FreeMoveTree.
    MoveTreeNode* node = &block->m_Nodes[block->m_nUsed++];
    std::memset(static_cast<void*>(node), 0, sizeof *node);
    return node;
}

// A new node holding a copy of the record, not linked yet.
MoveTreeNode* NewNode(MoveTree* tree, MoveTreeNode* parent, const HistoryRecord& record) {
    // The record is copied before a slot is taken, so a failed copy uses up no slot.
    HistoryRecord* copy = NewRecordCopy(record);
    if (!copy) return nullptr;
    MoveTreeNode* node = TakeNode(tree);
    if (!node) {
        FreeRecord(copy);
        return nullptr;
    }
    node->m_pParent = parent;
    node->m_pRecord = copy;
    return node;
}

// No cursor means the position before the first move. The root then stands in as parent, so
// callers need no special case for the first move.
MoveTreeNode* Anchor(MoveTree* tree) {
    return tree->m_pCursor ? tree->m_pCursor : &tree->m_Root;
}

MoveTreeNode* FindSameReply(MoveTreeNode* parent, const HistoryRecord& record) {
    // Only direct replies of this parent are compared; the same move elsewhere in the tree is a
    // different node.
    for (MoveTreeNode* n = parent->m_pFirstReply; n; n = n->m_pNextAlternative)
        if (n->m_pRecord && IsSameMove(*n->m_pRecord, record)) return n;
    return nullptr;
}

// Makes node the first reply of its parent by rotating the list: the nodes from it to the end
// come first, followed by those that were before it.
void Promote(MoveTreeNode* node) {
    // With the replies A B C D, promoting C gives C D A B. The node must be in its parent's list,
    // since the search for its predecessor has no end check.
    MoveTreeNode* parent = node->m_pParent;
    MoveTreeNode* first = parent->m_pFirstReply;
    // Needed for more than speed: with the node already in front, the link below would close the
    // list into a ring.
    if (first == node) return;
    MoveTreeNode* last = node;
    while (last->m_pNextAlternative) last = last->m_pNextAlternative;
    // For a moment the list is a ring; it is cut again just before the node, which then becomes
    // the head.
    last->m_pNextAlternative = first;
    MoveTreeNode* before = first;
    while (before->m_pNextAlternative != node) before = before->m_pNextAlternative;
    before->m_pNextAlternative = nullptr;
    parent->m_pFirstReply = node;
}

// Deletes node and everything hanging from it: 0, or -4 when it is not in its parent's list.
int DeleteSubtree(MoveTreeNode* node) {
    // Each call unlinks the reply it deletes, so the head of the list moves on until no reply is
    // left. Children go before their parent, while the parent's list is still intact.
    while (node->m_pFirstReply)
        if (DeleteSubtree(node->m_pFirstReply) != 0) return -4;
    MoveTreeNode* parent = node->m_pParent;
    if (parent->m_pFirstReply == node) {
        parent->m_pFirstReply = node->m_pNextAlternative;
    } else {
        MoveTreeNode* before = parent->m_pFirstReply;
        while (before && before->m_pNextAlternative != node) before = before->m_pNextAlternative;
        if (!before) return -4;
        before->m_pNextAlternative = node->m_pNextAlternative;
    }
    node->m_pNextAlternative = nullptr;
    // Only the record is freed here; the node itself is part of a block and must not be released
    // on its own.
    FreeRecord(node->m_pRecord);
    node->m_pRecord = nullptr;
    return 0;
}

MoveTreeNode* MainLineNode(MoveTree* tree, int n) {
    // Moves count from 1, and the main line is the chain of first replies. The result is null when
    // the line is shorter than n; callers rule out 0 and below.
    MoveTreeNode* node = tree->m_Root.m_pFirstReply;
    for (int i = 1; node && i < n; ++i) node = node->m_pFirstReply;
    return node;
}

} // namespace

// ---- Creation, copies, lock

MoveTree* CreateMoveTree() {
    MoveTree* tree = static_cast<MoveTree*>(memAlloc_rel(sizeof(MoveTree), PROGRAM_HEAP_TAG));
    if (!tree) return nullptr;
    // This has to come before the lock is initialised, or it would wipe the lock. The zeros also
    // mean an empty tree: no cursor, index 0, no blocks.
    std::memset(static_cast<void*>(tree), 0, sizeof *tree);
    InitializeCriticalSection(&tree->m_Lock);
    return tree;
}

void FreeMoveTree(MoveTree* tree) {
    // The order matters: the records are reached through the nodes, so the subtrees go first, then
    // the blocks that hold the nodes, and the lock last. No thread may hold or wait for the lock
    // at this point.
    if (!tree) return;
    while (tree->m_Root.m_pFirstReply) DeleteSubtree(tree->m_Root.m_pFirstReply);
    for (MoveTreeBlock* block = tree->m_pBlocks; block;) {
        // The link is read before the block that contains it is freed.
        MoveTreeBlock* previous = block->m_pPrevious;
        memFree_rel(block);
        block = previous;
    }
    DeleteCriticalSection(&tree->m_Lock);
    std::memset(static_cast<void*>(tree), 0, sizeof *tree);
    memFree_rel(tree);
}

namespace {

// Copies source's list (source, its alternatives, their replies) under parent; the first node
// made, or none when memory runs out.
bool CopyList(MoveTree* tree, MoveTreeNode* parent, const MoveTreeNode* source, MoveTreeNode** out) {
    *out = nullptr;
    // The link points to the place where the next node belongs, first the caller's field and then
    // the last node's link, so the copy keeps the order of the alternatives and with it the main
    // line.
    MoveTreeNode** link = out;
    for (const MoveTreeNode* s = source; s; s = s->m_pNextAlternative) {
        // A node without a record is left out together with its replies.
        if (!s->m_pRecord) continue;
        MoveTreeNode* node = NewNode(tree, parent, *s->m_pRecord);
        if (!node) return false;
        *link = node;
        // The node is already linked when its replies are copied, so after a failure deeper down
        // FreeMoveTree still reaches all records made so far.
        link = &node->m_pNextAlternative;
        if (!CopyList(tree, node, s->m_pFirstReply, &node->m_pFirstReply)) return false;
    }
    return true;
}

} // namespace

MoveTree* CopyMoveTree(MoveTree* source) {
    if (!source) return nullptr;
    MoveTree* copy = CreateMoveTree();
    if (!copy) return nullptr;
    // The copy is complete or not made at all: a partial one is freed and the caller gets null.
    if (!CopyList(copy, &copy->m_Root, source->m_Root.m_pFirstReply, &copy->m_Root.m_pFirstReply)) {
        FreeMoveTree(copy);
        return nullptr;
    }
    // Pointers into the source mean nothing here, so the cursor is found again by its index along
    // the copied main line.
    MoveTreeGoTo(copy, source->m_nIndex);
    return copy;
}

void LockMoveTree(MoveTree* tree) {
    // Among the functions here only the visit takes the lock itself; for the others, callers that
    // share a tree between threads must hold it. A critical section may be entered again by the
    // thread that already owns it.
    if (tree) EnterCriticalSection(&tree->m_Lock);
}

void UnlockMoveTree(MoveTree* tree) {
    if (tree) LeaveCriticalSection(&tree->m_Lock);
}

// ---- Navigation along the main line

HistoryRecord* MoveTreeGoFirst(MoveTree* tree) {
    // In an empty tree the cursor and the index stay as they are.
    if (!tree || !tree->m_Root.m_pFirstReply) return nullptr;
    tree->m_pCursor = tree->m_Root.m_pFirstReply;
    tree->m_nIndex = 1;
    return tree->m_pCursor->m_pRecord;
}

HistoryRecord* MoveTreeGoLast(MoveTree* tree) {
    if (!tree || !tree->m_Root.m_pFirstReply) return nullptr;
    MoveTreeNode* node = tree->m_Root.m_pFirstReply;
    int depth = 1;
    // The depth is counted on the way down, so that cursor and index keep describing the same
    // node.
    while (node->m_pFirstReply) {
        node = node->m_pFirstReply;
        ++depth;
    }
    tree->m_pCursor = node;
    tree->m_nIndex = depth;
    return node->m_pRecord;
}

HistoryRecord* MoveTreeLastRecord(MoveTree* tree, MoveTreeNode* node) {
    if (!tree) return nullptr;
    // A null node means the start of the tree. The search leaves the cursor alone, and for an
    // empty tree the result is null, since the root holds no record.
    if (!node) node = &tree->m_Root;
    while (node->m_pFirstReply) node = node->m_pFirstReply;
    return node == &tree->m_Root ? nullptr : node->m_pRecord;
}

HistoryRecord* MoveTreeCurrentRecord(MoveTree* tree) {
    return tree && tree->m_pCursor ? tree->m_pCursor->m_pRecord : nullptr;
}

int MoveTreePosition(MoveTree* tree) {
    return tree ? tree->m_nIndex : kMoveTreeMissing;
}

int MoveTreeCount(MoveTree* tree) {
    if (!tree) return kMoveTreeMissing;
    int count = 0;
    // One node per level is counted, so alternatives do not add to the result and the cursor has
    // no influence.
    for (MoveTreeNode* n = tree->m_Root.m_pFirstReply; n; n = n->m_pFirstReply) ++count;
    return count;
}

HistoryRecord* MoveTreeGoTo(MoveTree* tree, int n) {
    if (!tree || n < 0) return nullptr;
    // Going to 0 succeeds but also returns null, because there is no record before the first move.
    if (n == 0) {
        tree->m_pCursor = nullptr;
        tree->m_nIndex = 0;
        return nullptr;
    }
    MoveTreeNode* node = MainLineNode(tree, n);
    // A number past the end changes nothing; cursor and index move only once the node is found.
    if (!node) return nullptr;
    tree->m_pCursor = node;
    tree->m_nIndex = n;
    return node->m_pRecord;
}

HistoryRecord* MoveTreeRecordAt(MoveTree* tree, int n) {
    if (!tree || n <= 0) return nullptr;
    // The record under the cursor is returned without walking down from the root.
    if (n == tree->m_nIndex && tree->m_pCursor) return tree->m_pCursor->m_pRecord;
    MoveTreeNode* node = MainLineNode(tree, n);
    return node ? node->m_pRecord : nullptr;
}

HistoryRecord* MoveTreePeekNext(MoveTree* tree) {
    if (!tree) return nullptr;
    // The next move is the first reply of the cursor, or the first move of the game when there is
    // no cursor.
    MoveTreeNode* next = Anchor(tree)->m_pFirstReply;
    return next ? next->m_pRecord : nullptr;
}

HistoryRecord* MoveTreeGoNext(MoveTree* tree) {
    if (!tree) return nullptr;
    MoveTreeNode* next = Anchor(tree)->m_pFirstReply;
    // At the end of the line the cursor stays on the last move, and null tells the caller so.
    if (!next) return nullptr;
    tree->m_pCursor = next;
    ++tree->m_nIndex;
    return next->m_pRecord;
}

HistoryRecord* MoveTreePeekPrevious(MoveTree* tree) {
    if (!tree || !tree->m_pCursor) return nullptr;
    MoveTreeNode* parent = tree->m_pCursor->m_pParent;
    // The root is a parent without a record, so the first move has no predecessor.
    return parent == &tree->m_Root ? nullptr : parent->m_pRecord;
}

HistoryRecord* MoveTreeGoPrevious(MoveTree* tree) {
    if (!tree || !tree->m_pCursor) return nullptr;
    MoveTreeNode* parent = tree->m_pCursor->m_pParent;
    // Stepping back stops at the first move; the position before it is reached with MoveTreeGoTo
    // and 0.
    if (parent == &tree->m_Root) return nullptr;
    tree->m_pCursor = parent;
    --tree->m_nIndex;
    return parent->m_pRecord;
}

// ---- Alternatives

int MoveTreeAlternativeCount(MoveTree* tree) {
    if (!tree) return kMoveTreeMissing;
    if (!tree->m_pCursor) return -1;
    int count = 0;
    // Only the siblings after the cursor are counted. On the main line the cursor is the first of
    // them, so this is the number of all the others.
    for (MoveTreeNode* n = tree->m_pCursor->m_pNextAlternative; n; n = n->m_pNextAlternative) ++count;
    return count;
}

HistoryRecord* MoveTreeNextAlternative(MoveTree* tree) {
    if (!tree || !tree->m_pCursor) return nullptr;
    MoveTreeNode* node = tree->m_pCursor;
    MoveTreeNode* next = node->m_pNextAlternative;
    if (!next) return nullptr;
    MoveTreeNode* parent = node->m_pParent;
    // The cursor lies on the main line, so it is its parent's first reply.
    if (parent->m_pFirstReply != node) return nullptr;
    // The list turns by one step: A B C becomes B C A, and B with its replies is now the main
    // line. The index is unchanged because the depth is the same, and three such steps restore the
    // order.
    parent->m_pFirstReply = next;
    node->m_pNextAlternative = nullptr;
    MoveTreeNode* last = next;
    while (last->m_pNextAlternative) last = last->m_pNextAlternative;
    last->m_pNextAlternative = node;
    tree->m_pCursor = next;
    return next->m_pRecord;
}

// ---- Adding records

HistoryRecord* MoveTreeAppend(MoveTree* tree, const HistoryRecord* record) {
    if (!tree || !record) return nullptr;
    MoveTreeNode* anchor = Anchor(tree);
    MoveTreeNode* same = FindSameReply(anchor, *record);
    if (same) {
        // A move already known here is not stored twice: its node comes to the front with all
        // replies below it, and its stored record is kept rather than the one passed in.
        Promote(same);
    } else {
        same = NewNode(tree, anchor, *record);
        if (!same) return nullptr;
        // A new move goes to the front and so becomes the main line; the former first reply and
        // what follows it live on as alternatives.
        same->m_pNextAlternative = anchor->m_pFirstReply;
        anchor->m_pFirstReply = same;
    }
    tree->m_pCursor = same;
    ++tree->m_nIndex;
    return same->m_pRecord;
}

HistoryRecord* MoveTreeAppendAlternative(MoveTree* tree, const HistoryRecord* record) {
    if (!tree || !record) return nullptr;
    MoveTreeNode* anchor = Anchor(tree);
    MoveTreeNode* node = FindSameReply(anchor, *record);
    if (!node) {
        node = NewNode(tree, anchor, *record);
        if (!node) return nullptr;
        // The new node goes to the end of the list, so an existing main line stays as it is. Only
        // in an empty list does the node become the first reply.
        MoveTreeNode** link = &anchor->m_pFirstReply;
        while (*link) link = &(*link)->m_pNextAlternative;
        *link = node;
    }
    // The cursor moves to the node even where it is not the first reply; MoveTreeNextAlternative
    // returns null in that case.
    tree->m_pCursor = node;
    ++tree->m_nIndex;
    return node->m_pRecord;
}

HistoryRecord* MoveTreeInsertAtLevel(MoveTree* tree, const HistoryRecord* record) {
    if (!tree || !record) return nullptr;
    // The record becomes a sibling of the cursor's move, not a reply to it, so the cursor keeps
    // its depth and the index is not raised.
    MoveTreeNode* level = tree->m_pCursor ? tree->m_pCursor->m_pParent : &tree->m_Root;
    MoveTreeNode* node = FindSameReply(level, *record);
    if (node) {
        Promote(node);
    } else {
        node = NewNode(tree, level, *record);
        if (!node) return nullptr;
        node->m_pNextAlternative = level->m_pFirstReply;
        level->m_pFirstReply = node;
    }
    tree->m_pCursor = node;
    return node->m_pRecord;
}

void MoveTreeMerge(MoveTree* tree, const HistoryRecord* records, int n) {
    if (!tree || !records) return;
    // The records are matched from the first move on, so the walk has to start before it, wherever
    // the cursor stood.
    MoveTreeGoTo(tree, 0);
    for (int i = 0; i < n; ++i) {
        const HistoryRecord& wanted = records[i];
        HistoryRecord* reached = MoveTreeGoNext(tree);
        // The known line ends here. The append moves the cursor to the new node, so the remaining
        // records follow one below the other.
        if (!reached) {
            MoveTreeAppend(tree, &wanted);
            continue;
        }
        if (IsSameMove(*reached, wanted)) continue;
        bool found = false;
        // The count is taken once, before the turning starts, so each other sibling comes to the
        // front once. If A B C holds no match for D, two turns leave C A B and the insertion makes
        // it D C A B.
        for (int k = MoveTreeAlternativeCount(tree); k > 0 && !found; --k) {
            HistoryRecord* now = MoveTreeNextAlternative(tree);
            found = now && IsSameMove(*now, wanted);
        }
        // Found or inserted, the wanted move is now the first reply and under the cursor, so the
        // next record is compared with the replies below it.
        if (!found) MoveTreeInsertAtLevel(tree, &wanted);
    }
}

// ---- Visits and deletion

namespace {

void VisitAlternativesFirst(MoveTreeNode* node, MoveTreeVisitor callback, void* context) {
    // A node comes first, then its alternatives with everything below them, then its own replies.
    // If A has the reply X and the alternative B the reply Y, the order is A, B, Y, X.
    for (; node; node = node->m_pFirstReply) {
        HistoryRecord* reply = node->m_pFirstReply ? node->m_pFirstReply->m_pRecord : nullptr;
        HistoryRecord* next = node->m_pNextAlternative ? node->m_pNextAlternative->m_pRecord : nullptr;
        if (!callback(context, node->m_pRecord, reply, next)) return;
        if (node->m_pNextAlternative) VisitAlternativesFirst(node->m_pNextAlternative, callback, context);
        // The first reply follows as the loop's next step, so a long main line costs no depth.
    }
}

} // namespace

void MoveTreeVisitAlternativesFirst(MoveTree* tree, MoveTreeVisitor callback, void* context) {
    if (!tree || !callback) return;
    LockMoveTree(tree);
    // The visit starts at the cursor, not at the root, and without a cursor the callback is not
    // called. The lock is held throughout, so other threads that use it wait until the last
    // callback returns.
    VisitAlternativesFirst(tree->m_pCursor, callback, context);
    UnlockMoveTree(tree);
}

int MoveTreeDeleteCurrent(MoveTree* tree) {
    if (!tree) return kMoveTreeMissing;
    MoveTreeNode* node = tree->m_pCursor;
    if (!node) return -1;
    MoveTreeNode* parent = node->m_pParent;
    // The cursor leaves the node before the deletion frees its record, and moves to the parent, or
    // to the position before the first move.
    tree->m_pCursor = parent == &tree->m_Root ? nullptr : parent;
    --tree->m_nIndex;
    // All replies go with the node. If it was the first reply, its next alternative takes that
    // place, and the main line continues through it.
    return DeleteSubtree(node);
}
