// The open-games registry: at most ten open games, one per room, each under its GUID, and the
// current game through which every part of the program reaches the game record.
#include "core/game_registry.h"

#include <cstdio>
#include <cstring>

#include "core/game.h"
#include "shell/app_state.h"
#include "shell/cursor_list.h"

// ---- The registry record

GameRegistry* GetGameRegistry() {
    ApplicationState* app = GetApp();
    if (!app) return nullptr;
    if (!app->m_gameRegistry) {
        // The registry record lives in the list's user area, so the two share one lifetime; the
        // record's m_list points back to the list that holds it.
        CursorList* list = CursorListCreate(sizeof(GameRegistry));
        if (!list) return nullptr;
        GameRegistry* registry = static_cast<GameRegistry*>(CursorListUserArea(list));
        registry->m_count = 0;
        registry->m_currentGame = nullptr;
        registry->m_list = list;
        // The lock is made with the list, so no caller can ever take it uninitialised.
        InitializeCriticalSection(&registry->m_lock);
        // Stored only after the fields and the lock are ready, since a non-null pointer here makes
        // later calls skip the set-up.
        app->m_gameRegistry = list;
    }
    return static_cast<GameRegistry*>(CursorListUserArea(app->m_gameRegistry));
}

CursorList* InitGameRegistry() {
    GameRegistry* registry = GetGameRegistry();
    return registry ? registry->m_list : nullptr;
}

void FreeGameRegistry(CursorList* list) {
    GameRegistry* registry = static_cast<GameRegistry*>(CursorListUserArea(list));
    if (!registry) return;
    // The lock lies inside the list's user area, so it has to go before the list does. No thread
    // may still hold it or wait for it.
    DeleteCriticalSection(&registry->m_lock);
    CursorListDestroy(list);
}

// ---- Registering games

static bool IsNilGuidValue(const GUID& guid) {
    static const GUID nil = {};
    return memcmp(&guid, &nil, sizeof guid) == 0;
}

static bool SameGuidValue(const GUID& a, const GUID& b) {
    return memcmp(&a, &b, sizeof a) == 0;
}

void RegisterGame(CGame* game, int room) {
    GameRegistry* registry = GetGameRegistry();
    // A refusal is silent: with MAX_OPEN_GAMES games open the new one is simply not added.
    if (!registry || !game || registry->m_count >= MAX_OPEN_GAMES) return;
    EnterCriticalSection(&registry->m_lock);
    // A game that already has a GUID keeps it. If none can be created, the fill below still makes
    // it non-nil, so a later registration leaves it alone.
    if (IsNilGuidValue(game->m_Guid) && FAILED(CoCreateGuid(&game->m_Guid)))
        memset(&game->m_Guid, 0xF1, sizeof game->m_Guid);
    GameRegistryEntry entry;
    memset(&entry, 0, sizeof entry);
    entry.m_guid = game->m_Guid;
    entry.m_game = game;
    entry.m_room = room;
    // The count follows successful inserts only. The first game becomes current and later ones do
    // not displace it: after A and then B are registered, A is current until SetCurrentGame(B).
    if (CursorListInsertCopy(registry->m_list, &entry, sizeof entry, CURSORLIST_BACK)) {
        registry->m_count++;
        if (!registry->m_currentGame) registry->m_currentGame = game;
    }
    LeaveCriticalSection(&registry->m_lock);
}

// The list node whose game carries the GUID; the lock must be held.
static CursorListNode* FindGameNode(GameRegistry* registry, const GUID& guid) {
    for (CursorListNode* node = registry->m_list->head; node; node = node->next) {
        const GameRegistryEntry* entry = static_cast<const GameRegistryEntry*>(node->payload);
        // Compares the GUID in the game itself, not the copy in the entry, so a GUID changed after
        // registration is found under its new value. It also means that a game must be
        // unregistered before it is deleted.
        if (entry->m_game && SameGuidValue(entry->m_game->m_Guid, guid)) return node;
    }
    return nullptr;
}

BOOL UnregisterGame(const GUID* guid) {
    GameRegistry* registry = GetGameRegistry();
    if (!registry || !guid) return FALSE;
    const GUID key = *guid; // the caller's GUID may live in the entry that goes
    EnterCriticalSection(&registry->m_lock);
    CursorListNode* node = FindGameNode(registry, key);
    BOOL found = node != nullptr;
    if (found) {
        CursorListUnlink(registry->m_list, node);
        registry->m_count--;
        // Only the loss of the current game moves the choice, to the oldest one left. With A, B
        // and C open and B current, removing B makes A current, while removing C leaves B. With
        // none left it becomes null.
        if (registry->m_currentGame && SameGuidValue(registry->m_currentGame->m_Guid, key)) {
            CursorListNode* first = registry->m_list->head;
            registry->m_currentGame =
                first ? static_cast<GameRegistryEntry*>(first->payload)->m_game : nullptr;
        }
    }
    LeaveCriticalSection(&registry->m_lock);
    return found;
}

CGame* GetGameOfGuid(const GUID* guid) {
    GameRegistry* registry = GetGameRegistry();
    if (!registry || !guid) return nullptr;
    EnterCriticalSection(&registry->m_lock);
    CursorListNode* node = FindGameNode(registry, *guid);
    CGame* game = node ? static_cast<GameRegistryEntry*>(node->payload)->m_game : nullptr;
    // The lock covers the search, not the game's lifetime: the pointer is good only while the
    // game's owner keeps it.
    LeaveCriticalSection(&registry->m_lock);
    return game;
}

// ---- Looking games up

CGame* GetGameOfRoom(int room) {
    GameRegistry* registry = GetGameRegistry();
    if (!registry) return nullptr;
    for (CursorListNode* node = registry->m_list->head; node; node = node->next) {
        const GameRegistryEntry* entry = static_cast<const GameRegistryEntry*>(node->payload);
        // Entries are added at the back, so if two carry the same room the one registered earlier
        // is returned.
        if (entry->m_room == room) return entry->m_game;
    }
    return nullptr;
}

BOOL RoomHasGame(int room) {
    return GetGameOfRoom(room) != nullptr;
}

int GetOpenGameCount() {
    GameRegistry* registry = GetGameRegistry();
    return registry ? registry->m_count : 0;
}

// ---- The current game

CGame* GetCurrentGame() {
    GameRegistry* registry = GetGameRegistry();
    if (!registry) return nullptr;
    // No game is current while the lobby is the current room.
    ApplicationState* app = GetApp();
    // The app needs no null test, because GetGameRegistry gives nothing without one. The
    // registry's own current game is left untouched, so it is returned again once the lobby is
    // left. With no current room set, the game is still given.
    if (app->m_currentRoom && app->m_currentRoom == app->m_rooms[0]) return nullptr;
    EnterCriticalSection(&registry->m_lock);
    CGame* game = registry->m_currentGame;
    LeaveCriticalSection(&registry->m_lock);
    return game;
}

CGame* SetCurrentGame(CGame* game) {
    GameRegistry* registry = GetGameRegistry();
    // Null is refused, so this cannot clear the current game; UnregisterGame does that when the
    // last one goes. A null result therefore means either a refusal or that no game was current
    // before.
    if (!registry || !game) return nullptr;
    EnterCriticalSection(&registry->m_lock);
    CGame* previous = registry->m_currentGame;
    registry->m_currentGame = game;
    LeaveCriticalSection(&registry->m_lock);
    return previous;
}

// ---- Dates

BOOL FormatShortDate(char* text, size_t size) {
    if (!text || size == 0) return FALSE;
    SYSTEMTIME now;
    GetLocalTime(&now);
    // Month and day get no leading zero: 7 March 2024 gives "3-7-2024".
    int n = snprintf(text, size, "%d-%d-%4d", now.wMonth, now.wDay, now.wYear);
    // snprintf returns the length the full text needs, without the terminator. Those 8 characters
    // need 9 bytes; with size 8 the test 8 >= 8 holds, and the caller gets an empty text rather
    // than a cut date.
    if (n < 0 || static_cast<size_t>(n) >= size) {
        text[0] = '\0';
        return FALSE;
    }
    return TRUE;
}
