// The cursor list: a doubly linked list of copied payloads with a current node and an optional
// caller area kept in the same block as the list head.
#pragma once

#include <cstddef>

#include "platform/win32/windows.h"

// Where a new node goes.
enum {
    CURSORLIST_FRONT = 0,  // at the head
    CURSORLIST_AFTER = 1,  // after the reference node
    CURSORLIST_BACK = 2,   // at the tail
    CURSORLIST_BEFORE = 3, // before the reference node
};

// Where a move or removal starts.
enum {
    CURSORLIST_HEAD = 0,
    CURSORLIST_CURSOR = 1,
    CURSORLIST_TAIL = 2,
};

// A node and its payload are one block: the payload follows the node.
struct CursorListNode {
    CursorListNode* prev;
    CursorListNode* next;
    void* payload;
};

// The header; the caller area (when there is one) follows it in the same block.
struct CursorList {
    int count;
    CursorListNode* head;
    CursorListNode* tail;
    CursorListNode* cursor;
    void* userArea;
    int userSize;
};

// Called with the search key and a payload; TRUE stops the search there.
typedef BOOL (*CursorListPredicate)(const void* key, void* payload);
// Called with each payload and the caller's value; FALSE stops the walk.
typedef BOOL (*CursorListRoutine)(void* payload, void* userValue);

// A new empty list with a caller area of areaSize bytes (0 for none); none when memory runs out.
// The caller area is not zeroed.
CursorList* CursorListCreate(int areaSize);
// Empties the list fields and points the caller area at the block after the header (none when
// the list has no area size); CursorListInitWithArea also records the area size.
void CursorListInit(CursorList* list);
void CursorListInitWithArea(CursorList* list, int areaSize);
void* CursorListUserArea(CursorList* list);
int CursorListUserSize(CursorList* list);
// Removes every node (tail first) and re-initialises the list; the header and area stay.
void CursorListClear(CursorList* list);
// Removes every node and frees the list with its area.
void CursorListDestroy(CursorList* list);

// Makes a node of size payload bytes at place relative to the cursor (or to reference), copies
// payload into it (zeroes it when payload is none) and returns the copy; none on failure.
void* CursorListInsertCopy(CursorList* list, const void* payload, int size, int place);
void* CursorListInsertCopyAt(CursorList* list, const void* payload, int size, CursorListNode* reference,
                             int place);
// Allocates and links a node with room for size payload bytes (left as the heap gives them);
// none on failure, when the list is left as it was.
CursorListNode* CursorListNewNode(CursorList* list, int size, int place);
CursorListNode* CursorListNewNodeAt(CursorList* list, int size, CursorListNode* reference, int place);
// Links node at place relative to reference (or the cursor). An empty list takes the node as
// head, tail and cursor whatever the place; AFTER and BEFORE fail without a reference; an unknown
// place fails.
BOOL CursorListLink(CursorList* list, CursorListNode* node, CursorListNode* reference, int place);
BOOL CursorListLinkAtCursor(CursorList* list, CursorListNode* node, int place);
// Unlinks and frees node; when it was the cursor the cursor moves to the head.
BOOL CursorListUnlink(CursorList* list, CursorListNode* node);

// Removes the node steps away from start (negative towards the head). Fails on a list without a
// cursor, when a negative move runs off the list, or when no node is reached.
BOOL CursorListRemove(CursorList* list, int steps, int start);
// Moves the cursor steps away from start and returns its payload. A move that runs off the list
// leaves the cursor on the head (negative) or the tail (positive) and returns none; so do an
// empty list and an unknown start.
void* CursorListSeek(CursorList* list, int steps, int start);
// From the cursor forward, the first payload for which predicate(key, payload) holds; the cursor
// stays on it. At the end none, with the cursor on the tail. None on an empty list or no key.
void* CursorListFind(CursorList* list, const void* key, CursorListPredicate predicate);
// Calls routine with each payload from the head while it returns TRUE; the last result, TRUE for
// an empty list, FALSE without a list or routine.
BOOL CursorListForEach(CursorList* list, CursorListRoutine routine, void* userValue);
