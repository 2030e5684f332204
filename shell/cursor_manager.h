// The cursor manager: every mouse cursor of the program, loaded once at start-up (animated cursor
// files from the program folder and cursor resources), and the switch of a window's class cursor.
#pragma once

#include "platform/win32/windows.h"

#define CURSOR_COUNT 29
#define CURSOR_BUSY 0
#define CURSOR_ARROW 2

// TRUE when the manager exists (also when it already existed); FALSE without memory.
BOOL CreateCursorManager();
// FALSE when there is none; else destroys every loaded cursor, frees the manager, TRUE.
BOOL DestroyCursorManager();
// Makes cursor index the window's class cursor (nothing for a null window).
void SetWindowCursor(HWND window, int index);
// The same for any window; an index outside 0 to 28 changes nothing. The current index.
int SetCursorIndex(HWND window, int index);
// The loaded cursor of an index (none for a slot whose file did not load or a bad index), and
// the current index: for the tests and the board's drag cursors.
HCURSOR GetManagedCursor(int index);
int GetCurrentCursorIndex();
// The drag hot value: 16, 20 or 32 once cursor 3, 5 or 7 was made current.
int GetDragHotValue();
// Makes a drag cursor current: 3 for kind 0, 7 for kind 2, 5 for any other; one higher with the
// alternate flag. The current index.
int SetDragCursor(HWND window, int kind, BOOL alternate);
// On: keeps the current index and makes cursor 1 current; off: the kept index again.
void SetForbiddenCursor(HWND window, BOOL on);
// The index (0 to 28) of the window's class cursor among the loaded ones, or -1.
int GetClassCursorIndex(HWND window);
