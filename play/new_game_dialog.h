// The new-game dialog as the play room starts a game with it: the dialog's result, and the random
// order of play it can choose.
#pragma once

#include "platform/win32/windows.h"

class CGame;

// The result of a dialog closed without starting a game.
constexpr INT_PTR kNewGameCancelled = 4096;
// Runs the new-game dialog (143, or the anagram and conundrum set-ups) for the game.
INT_PTR ShowNewGameDialog(CGame* game);
// The first player is drawn at random at each start of the game.
extern bool g_bRandomPlayOrder;
