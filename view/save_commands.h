// The Save and Open commands of a game: the file dialog with the saved-game filter, the default
// name of a save, the replace question, the writing (CrossAgrams games in their own file) and the
// choice of a game file to open.
#pragma once

#include "platform/win32/windows.h"

class CGame;

// Texts of the commands.
constexpr int kTextReplace = 2122;
constexpr int kTextSaved = 3057;

// The name a save proposes: in the play room the mode ("Lexadore", "Duplicate", "Anacroisés")
// then today's date day-month-year ("Lexadore 7-3-2005"); elsewhere the date alone after a blank.
void DefaultSaveName(const CGame* game, char* name, int size);
// Saves the game: to path (a saved game) when given, else where the file dialog says, asking
// before a file is replaced (No asks again for a name). A message says how it went; true when
// the game was written. Cancelling the dialog writes and shows nothing.
int SaveGameAs(LPCSTR path, CGame* game, HWND owner);
// The file dialog for a game file to open: true with its path (kGamePathSize bytes) and dialog
// type when one of a saved game (2) or a tournament (5) was chosen (kGamePathSize, core/game.h).
bool AskGameFileToOpen(char* path, int* type);
