// The CrossAgrams mode object as the shell reaches it: made once by the floating panels, its
// per-frame step and its release at shutdown.
#pragma once

#include "platform/win32/windows.h"

class CCrossAgrams;
class CGame;

// The one mode object, made when there is none yet.
CCrossAgrams* NewCrossAgramsMode();
// Deletes the one mode object, whichever the set-up has made of it since (it replaces it for
// each new grid), and forgets it.
void DeleteCrossAgramsMode(CCrossAgrams* mode);
// The main loop's step of a CrossAgrams game in the play room, on the one mode object.
void StepCrossAgramsGame(CGame* game);
