// The game settings of the ini files: the timing of the current game ([Game] of the current
// ini) and the two-player game set-up ([Game], [player 1], [player 2] of the global ini).
#pragma once

#include "platform/win32/windows.h"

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
