// The in-game tools as the shell reaches them: the class room's per-frame step.
#pragma once

#include "platform/win32/windows.h"

// The class room's step of a lesson's navigation buttons.
void UpdateLessonNavButtons();
