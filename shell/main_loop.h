// The main loop: the program's only message loop after start-up, in wait mode (block for a
// message, run one game step of the current room, draw at most one 3D frame) or in pump mode
// (narration: peek messages and run the idle queues); the counters that choose the mode, the
// modeless-dialog slot, the parking of the room's accelerator table, the section timer and the
// millisecond clock.
#pragma once

#include "platform/win32/windows.h"
#include "shell/loop_state.h"

// The init functions, called once at start-up in this order before the loop (they stand for the
// static initialisers of the original layout): InitSectionTimer, InitMessageBoxes (message_box.h),
// InitMsClock.
void InitSectionTimer();

// Runs until a WM_QUIT has been read; 1, the WM_QUIT's wParam kept for GetMainLoopExitCode.
int RunMainLoop();
int GetMainLoopExitCode();
// One pass of the loop; FALSE once WM_QUIT has been read. RunMainLoop repeats it.
BOOL RunMainLoopPass();

// The modeless dialog, the modeless message boxes, then the network; TRUE when consumed.
BOOL PreTranslateAppMessage(MSG* message);

// The section timer: 32 performance-counter accumulators chosen by a bit mask.
void ResetSectionTimer();
void SetSectionMask(DWORD mask);
float GetSectionSeconds(int index);

// The millisecond clock: 1 with the performance counter, 0 with GetTickCount.
int InitMsClock();
DWORD UpdateMsClock();
DWORD GetMsClock();
BOOL MsClockReached(DWORD ms);
DWORD MsClockAfter(DWORD ms);

