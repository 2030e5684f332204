// The main loop's state that the rest of the program sets: the pump-mode and activity counters,
// the one modeless dialog whose keys the loop routes, and the current room's accelerator table
// with its parking while input is disabled, and the clamp of a pass's frame time.
#pragma once

#include "platform/win32/windows.h"

int RaisePumpMode(BOOL raise);
int GetPumpMode();
BOOL StepLoopActivity(BOOL raise);
// -1 or more: keep the current level and set this one; -2: put the kept level back.
BOOL SetLoopActivity(int level);
int GetLoopActivity();

HWND SetModelessDialog(HWND dialog);
HWND ClearModelessDialog();
BOOL EnableModelessDialog(BOOL enable);
HWND GetModelessDialog();

// The current room's accelerator table (SwitchRoom sets it).
void SetCurrentAccelerators(HACCEL table);
HACCEL GetCurrentAccelerators();
// Disabling parks the current table (not while the first human player's time is over);
// enabling puts it back while the room is the one it was parked in.
void EnableAccelerators(BOOL enable);

// The frame-time bounds of a pass of the main loop.
#define MIN_FRAME_SECONDS 0.016666668f
#define MAX_FRAME_SECONDS 0.16666667f
// Frame time in seconds, clamped: 0 or less gives MIN_FRAME_SECONDS, above the maximum gives
// MAX_FRAME_SECONDS; sets *drawFrame when a frame is to be drawn (more than the minimum).
float ClampFrameTime(float seconds, BOOL* drawFrame);

// Puts every counter and slot back as at start (tests).
void ResetLoopStateForTests();
