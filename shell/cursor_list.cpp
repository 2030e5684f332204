// The cursor list: a doubly linked list of copied payloads with a current node and an optional
// caller area kept in the same block as the list head.
#include "shell/cursor_list.h"

#include <cstring>

#include "shell/mem_helpers.h"

// The caller area and a node's payload start at the next aligned place after their header.
static constexpr size_t AlignUp(size_t n) {
    // Rounds up to a multiple of the alignment, which must be a power of two for the mask to work.
    // With an alignment of 16, 40 becomes 48 and 48 stays 48.
    return (n + alignof(std::max_align_t) - 1) & ~(alignof(std::max_align_t) - 1);
}
static constexpr size_t kListHeaderSpace = AlignUp(sizeof(CursorList));
static constexpr size_t kNodeHeaderSpace = AlignUp(sizeof(CursorListNode));

// ---- The list head

CursorList* CursorListCreate(int areaSize) {
    if (areaSize < 0) return nullptr;
    // The head and the caller's area share one block, so a single free in CursorListDestroy
    // releases both.
    void* block = memAlloc_rel(kListHeaderSpace + static_cast<size_t>(areaSize), PROGRAM_HEAP_TAG);
    if (!block) return nullptr;
    CursorList* list = static_cast<CursorList*>(block);
    CursorListInitWithArea(list, areaSize);
    return list;
}

void CursorListInit(CursorList* list) {
    if (!list) return;
    // Forgets any nodes without freeing them; CursorListClear is the way to empty a list in use.
    // userSize is read here, so it must be set beforehand, as CursorListInitWithArea does.
    list->count = 0;
    list->head = list->tail = list->cursor = nullptr;
    // The area is found by its distance from the head, so a list with a userSize above 0 must have
    // that much room behind it.
    list->userArea = list->userSize > 0 ? reinterpret_cast<char*>(list) + kListHeaderSpace : nullptr;
}

void CursorListInitWithArea(CursorList* list, int areaSize) {
    if (!list) return;
    list->userSize = areaSize > 0 ? areaSize : 0;
    CursorListInit(list);
}

void* CursorListUserArea(CursorList* list) {
    return list ? list->userArea : nullptr;
}

int CursorListUserSize(CursorList* list) {
    return (list && list->userArea) ? list->userSize : 0;
}

void CursorListClear(CursorList* list) {
    if (!list) return;
    while (list->tail) CursorListUnlink(list, list->tail);
    // Computes the same area pointer again from the unchanged userSize, so the caller's area
    // survives the clearing.
    CursorListInit(list);
}

void CursorListDestroy(CursorList* list) {
    if (!list) return;
    // The nodes are blocks of their own and must go before the head that leads to them.
    CursorListClear(list);
    memFree_rel(list);
}

// ---- Making and linking nodes

void* CursorListInsertCopy(CursorList* list, const void* payload, int size, int place) {
    if (!list) return nullptr;
    return CursorListInsertCopyAt(list, payload, size, list->cursor, place);
}

void* CursorListInsertCopyAt(CursorList* list, const void* payload, int size, CursorListNode* reference,
                             int place) {
    // A negative size is refused in here, before it could reach the copy below as a huge unsigned
    // length.
    CursorListNode* node = CursorListNewNodeAt(list, size, reference, place);
    if (!node) return nullptr;
    // Without a payload the new bytes are zeroed, so a caller can reserve an entry and fill it
    // through the returned pointer. That pointer is valid until the node is unlinked.
    if (payload)
        memcpy(node->payload, payload, static_cast<size_t>(size));
    else
        memset(node->payload, 0, static_cast<size_t>(size));
    return node->payload;
}

CursorListNode* CursorListNewNode(CursorList* list, int size, int place) {
    if (!list) return nullptr;
    return CursorListNewNodeAt(list, size, list->cursor, place);
}

CursorListNode* CursorListNewNodeAt(CursorList* list, int size, CursorListNode* reference, int place) {
    if (!list || size < 0) return nullptr;
    // Node and payload are one block, so freeing the node in CursorListUnlink frees the payload
    // with it.
    void* block = memAlloc_rel(kNodeHeaderSpace + static_cast<size_t>(size), PROGRAM_HEAP_TAG);
    if (!block) return nullptr;
    CursorListNode* node = static_cast<CursorListNode*>(block);
    node->prev = node->next = nullptr;
    node->payload = static_cast<char*>(block) + kNodeHeaderSpace;
    // Linking fails for an unknown place, or for AFTER and BEFORE without a reference, once the
    // list has nodes. The block is then freed and the list left as it was.
    if (!CursorListLink(list, node, reference, place)) {
        memFree_rel(block);
        return nullptr;
    }
    // The node is counted here; CursorListLink does not touch the count.
    list->count++;
    return node;
}

BOOL CursorListLink(CursorList* list, CursorListNode* node, CursorListNode* reference, int place) {
    if (!list || !node) return FALSE;
    // In an empty list place and reference are not looked at: the node becomes head, tail and
    // cursor at once.
    if (!list->head) {
        node->prev = node->next = nullptr;
        list->head = list->tail = list->cursor = node;
        return TRUE;
    }
    switch (place) {
    case CURSORLIST_FRONT:
        node->prev = nullptr;
        node->next = list->head;
        list->head->prev = node;
        list->head = node;
        break;
    case CURSORLIST_BACK:
        node->next = nullptr;
        node->prev = list->tail;
        list->tail->next = node;
        list->tail = node;
        break;
    case CURSORLIST_AFTER:
        if (!reference) return FALSE;
        // The node's own links are set first, because reference->next is still needed before it is
        // overwritten. With A and B in the list, X after A gives A, X, B; after B, X becomes the
        // tail.
        node->prev = reference;
        node->next = reference->next;
        if (reference->next)
            reference->next->prev = node;
        else
            list->tail = node;
        reference->next = node;
        break;
    case CURSORLIST_BEFORE:
        if (!reference) return FALSE;
        node->next = reference;
        node->prev = reference->prev;
        if (reference->prev)
            reference->prev->next = node;
        else
            list->head = node;
        reference->prev = node;
        break;
    default: return FALSE;
    }
    if (!list->cursor) list->cursor = node;
    return TRUE;
}

BOOL CursorListLinkAtCursor(CursorList* list, CursorListNode* node, int place) {
    if (!list) return FALSE;
    return CursorListLink(list, node, list->cursor, place);
}

// Takes the node out and frees it, so pointers to its payload become invalid. The node must belong
// to this list, which is not checked.
BOOL CursorListUnlink(CursorList* list, CursorListNode* node) {
    if (!list || !node || list->count <= 0) return FALSE;
    if (node->prev)
        node->prev->next = node->next;
    else
        list->head = node->next;
    if (node->next)
        node->next->prev = node->prev;
    else
        list->tail = node->prev;
    // Runs after the head has been updated, so removing the head leads to the new head. With A, B,
    // C and the cursor on B, removing B puts the cursor on A, not C; removing the last node leaves
    // it null.
    if (list->cursor == node) list->cursor = list->head;
    list->count--;
    memFree_rel(node);
    return TRUE;
}

// ---- Moving, removing and searching

static CursorListNode* StartNode(const CursorList* list, int start) {
    switch (start) {
    case CURSORLIST_HEAD: return list->head;
    case CURSORLIST_TAIL: return list->tail;
    // Any other value means the cursor. CursorListSeek refuses unknown values before it gets here,
    // while CursorListRemove accepts them.
    default: return list->cursor;
    }
}

BOOL CursorListRemove(CursorList* list, int steps, int start) {
    if (!list || !list->cursor) return FALSE;
    CursorListNode* node = StartNode(list, start);
    // Negative steps go towards the head: from the tail, -1 removes the last node but one. Walking
    // off either end removes nothing.
    for (; node && steps < 0; ++steps) node = node->prev;
    for (; node && steps > 0; --steps) node = node->next;
    if (!node) return FALSE;
    return CursorListUnlink(list, node);
}

void* CursorListSeek(CursorList* list, int steps, int start) {
    if (!list || !list->head) return nullptr;
    if (start != CURSORLIST_HEAD && start != CURSORLIST_CURSOR && start != CURSORLIST_TAIL) return nullptr;
    CursorListNode* node = StartNode(list, start);
    for (; steps < 0; ++steps) {
        if (!node->prev) {
            // Walking off an end still moves the cursor, to the end that was reached, and returns
            // null. In a list of three, 5 steps from the head leave it on the tail.
            list->cursor = list->head;
            return nullptr;
        }
        node = node->prev;
    }
    for (; steps > 0; --steps) {
        if (!node->next) {
            list->cursor = list->tail;
            return nullptr;
        }
        node = node->next;
    }
    list->cursor = node;
    return node->payload;
}

void* CursorListFind(CursorList* list, const void* key, CursorListPredicate predicate) {
    if (!list || !list->cursor || !key || !predicate) return nullptr;
    // The search starts with the cursor's own node and does not go back to earlier ones. A match
    // keeps the cursor, so repeating the call finds the same node; move on first to find the next.
    // Without a match the cursor ends on the last node.
    for (CursorListNode* node = list->cursor; node; node = node->next) {
        list->cursor = node;
        if (predicate(key, node->payload)) return node->payload;
    }
    return nullptr;
}

BOOL CursorListForEach(CursorList* list, CursorListRoutine routine, void* userValue) {
    if (!list || !routine) return FALSE;
    BOOL result = TRUE;
    for (CursorListNode* node = list->head; node && result;) {
        // Taken before the call, so the routine may remove the node it was given, but not the one
        // after it. A zero result stops the walk and is returned; an empty list gives TRUE. The
        // cursor is not moved here.
        CursorListNode* next = node->next; // the routine may not keep the node
        result = routine(node->payload, userValue);
        node = next;
    }
    return result;
}
