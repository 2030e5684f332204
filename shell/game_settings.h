// The game settings of the ini files: the timing of the current game ([Game] of the current
// ini) and the two-player game set-up ([Game], [player 1], [player 2] of the global ini).
#pragma once

#include <cstdint>

#include "platform/win32/windows.h"

// The [Game] keys of the current ini, shared by the current game's timing and the game-settings
// record of the set-up dialogs: one table of names and defaults, one reading rule per kind.
enum GameKey {
    kGameKeyMode,
    kGameKeyRated,
    kGameKeyTimed,
    kGameKeyTimingMode,
    kGameKeyTurnTime,
    kGameKeyGameTime,
    kGameKeyCount
};
// Kinds of value: a number as read, a flag (1 only when the text reads 1), a time stored in
// whole seconds and held in milliseconds.
enum GameKeyKind { kGameValueNumber, kGameValueFlag, kGameValueSeconds };
struct GameKeyInfo {
    const char* name;
    int defaultValue; // seconds for a time
    GameKeyKind kind;
};
extern const GameKeyInfo kGameKeys[kGameKeyCount];
constexpr char kGameSection[] = "Game";

// One [Game] value of the ini by its kind's rule. A number is held within int; a time that is
// negative or would not fit in milliseconds reads as its default.
int32_t ReadGameKey(GameKey key, LPCSTR ini);
// Writes one value as decimal text: numbers and flags as they are, times as whole seconds
// (truncated). FALSE when the ini cannot be written.
BOOL WriteGameKey(GameKey key, int32_t value, LPCSTR ini);

// [Game] mode, timed game, timing mode, Turn Time and Game Time (seconds) of the current ini
// into the current game; the times are kept in milliseconds. A time that is negative or would
// not fit in milliseconds reads as its default. FALSE without a current game.
BOOL LoadGameTimingSettings();
// Writes those keys back from the current game (times in seconds). FALSE without a current
// game or when a write fails.
BOOL SaveGameTimingSettings();

// [Game] timed game, turn time, CPU Level and Opponent rack visible, and the name and computer
// profile flags of players 1 and 2, between the current game and the global ini. A player slot
// without a player (or its profile) is skipped. FALSE without a current game or a global ini,
// or when a write fails.
BOOL SaveGameSetup();
BOOL LoadGameSetup();

// The first player is drawn at random at each start of the game; the game screen clears it.
extern bool g_bRandomPlayOrder;
