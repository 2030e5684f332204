// The splash: a borderless picture window centred on the desktop, shown by a thread of its own
// while start-up loads the program (first the maker's logo, then the picture "SPLASH"), ended by a
// thread message; and the status line, the main window's skinned status bar.
#pragma once

#include "platform/win32/windows.h"

#define SPLASH_CLASS "ZV_SPLASH_WNDCLASS"
#define SPLASH_MSG_END 0x8001
#define SPLASH_NAME_SIZE 64
// The longest the splash paints without a palette before it paints all the same.
#define SPLASH_PALETTE_WAIT_MS 2000

// Starts the splash thread with the bitmap resource of that name; FALSE when it cannot start.
BOOL StartSplash(LPCSTR resourceName);
// Replaces the picture: FALSE without a splash; TRUE (nothing changed) for a name that is no
// bitmap resource.
BOOL SetSplashBitmap(LPCSTR resourceName);
// Ends the splash (thread message 0x8001) and waits for its thread to finish; FALSE when it was
// never started. Every exit road of start-up calls it.
BOOL EndSplash();
// Sleeps until the time has passed on the one clock, answering the messages other threads send
// meanwhile (the splash thread paints on its own). Under a driven clock it neither spins nor moves
// the clock: it ends when whoever drives the clock moves it past the deadline.
void WaitForSplashTime(DWORD milliseconds);

BOOL IsSplashUp();
HWND GetSplashWindow();

// The status line of the main window.
void SetStatusText(int part, LPCSTR text);
void ClearStatusText(int part);
void ClearStatusLine();
// Three parts at the given percentages of width (two tables, with and without a room).
void SetStatusParts(HWND statusWindow, int width);
void SetStatusProgress(int percent);
void PostStatusProgress(int position);
