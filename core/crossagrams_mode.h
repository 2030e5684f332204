// The CrossAgrams mode object as the shell reaches it: made once by the floating panels, its
// anagram-list panel (slot 25), its per-frame step and its release at shutdown.
#pragma once

#include "platform/win32/windows.h"

class CCrossAgrams;
class CGame;

// A new mode object, or none when it cannot be made.
CCrossAgrams* NewCrossAgramsMode();
void DeleteCrossAgramsMode(CCrossAgrams* mode);
// Creates the anagram-list panel over the main window and registers it in slot 25.
void ShowCrossAgramsList(CCrossAgrams* mode, HWND mainWindow, HINSTANCE instance);
// The main loop's step of a CrossAgrams game in the play room.
void StepCrossAgramsGame(CGame* game);
