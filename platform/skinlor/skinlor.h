// Skinlor, the skinned-window library: the part of it the 2D views call, its bitmap resource
// managers (the library itself comes with the shell's start-up).
#pragma once

#include "platform/win32/windows.h"

// The manager's picture of that name with one hold taken for the caller, who releases it with
// memResourceUnlock; none when the manager has no such picture.
BITMAPINFO* guiLoadDibResStr(HMODULE manager, LPCSTR name);
