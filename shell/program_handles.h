// The process-wide handles that start-up keeps: the program instance (stored first, used by every
// resource load) and the program palette (entries 10 to 245 the colours of the bitmap "PAL").
#pragma once

#include "platform/win32/windows.h"

void SetProgramInstance(HINSTANCE instance);
// The stored instance, else the program's own.
HINSTANCE GetProgramInstance();
void SetProgramPalette(HPALETTE palette);
HPALETTE GetProgramPalette();
