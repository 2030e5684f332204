// The open-games registry: at most ten open games, one per room, each under its GUID, and the
// current game through which every part of the program reaches the game record.
#pragma once

#include "platform/win32/windows.h"

class CGame;
struct CursorList;

#define MAX_OPEN_GAMES 10

// The caller area of the registry's cursor list. The count, the current game and the list are
// guarded by the critical section.
struct GameRegistry {
    LONG m_count;
    CGame* m_currentGame;
    CursorList* m_list;
    CRITICAL_SECTION m_lock;
};

// One entry of the list: the game's GUID when it was registered, the game and its room.
struct GameRegistryEntry {
    GUID m_guid;
    DWORD m_reserved1; // zero
    CGame* m_game;
    LONG m_room;
    DWORD m_reserved2; // zero
};

// The registry of the application state; the list is made on first use. None without an
// application state or memory.
GameRegistry* GetGameRegistry();
// At start-up: gets the registry (its lock is initialised with it); returns the list, none on
// failure.
CursorList* InitGameRegistry();
// At shutdown: deletes the lock and destroys the list (the games are not freed: CloseAllGames
// does that first).
void FreeGameRegistry(CursorList* list);

// At shutdown: ends and frees every open game of the registry.
void CloseAllGames();

// Registers a game of a room: a game without a GUID gets one (sixteen 0xF1 bytes when none can
// be made); the first game registered becomes current. Nothing without a registry, for a
// missing game, or when ten games are open.
void RegisterGame(CGame* game, int room);
// Removes the entry whose game carries the GUID. When it was the current game, the game of the
// first remaining entry becomes current (none when the list is empty). FALSE when not found.
BOOL UnregisterGame(const GUID* guid);
// The game of the first entry of that room, or none.
CGame* GetGameOfRoom(int room);
// Whether a room has a registered game.
BOOL RoomHasGame(int room);
// The number of open games.
int GetOpenGameCount();
// The open game that carries the GUID (searched under the lock), or none.
CGame* GetGameOfGuid(const GUID* guid);
// The current game: none without a registry and while the lobby is the current room.
CGame* GetCurrentGame();
// Makes game current and returns the previous current game; a missing game changes nothing and
// returns none.
CGame* SetCurrentGame(CGame* game);

// The local date as "M-D-YYYY" (month and day without leading zeros) into text of size bytes;
// SHORT_DATE_SIZE always suffices. FALSE (text emptied) when it does not fit.
#define SHORT_DATE_SIZE 16
BOOL FormatShortDate(char* text, size_t size);
