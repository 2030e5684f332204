// The in-game tools as the shell reaches them: whether the in-game menu may open, and the class
// room's per-frame step.
#pragma once

#include "platform/win32/windows.h"

// Whether the in-game menu may open (initially set; the in-game menu clears and sets it).
extern bool g_bInGameMenuAllowed;
// The class room's step of a lesson's navigation buttons.
void UpdateLessonNavButtons();
