// Data archives: the part the tile image set calls, items of the main data archive.
#pragma once

#include "platform/win32/windows.h"

// The item from the main archive (slot 2), or none; a ".bmp" item is a DIB.
void* LoadMainArchiveItem(LPCSTR name);
void FreeArchiveItem(void* item);
