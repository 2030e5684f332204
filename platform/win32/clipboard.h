// Global memory blocks and the clipboard, as the program's copy commands use them: a block is
// allocated, locked, filled, unlocked and handed to the clipboard, which owns it from then on.
//
// The clipboard holds one block per format. It lives in memory; while the display runs on the sdl
// backend, CF_TEXT (Windows-1252) is also given to and read from the desktop's clipboard as UTF-8.
#pragma once

#include "platform/win32/win32_types.h"

#define GMEM_FIXED 0x0000
#define GMEM_MOVEABLE 0x0002
#define GMEM_ZEROINIT 0x0040
#define GHND (GMEM_MOVEABLE | GMEM_ZEROINIT)
#define GPTR (GMEM_FIXED | GMEM_ZEROINIT)

#define CF_TEXT 1

// A block of bytes (zero-filled with GMEM_ZEROINIT); none when bytes cannot be had.
HGLOBAL GlobalAlloc(UINT flags, SIZE_T bytes);
// The block's bytes (none for a handle that is not a live block); locks nest.
LPVOID GlobalLock(HGLOBAL block);
// TRUE while the block stays locked, FALSE once it is unlocked (last error NO_ERROR) or for a bad
// handle (last error ERROR_INVALID_HANDLE).
BOOL GlobalUnlock(HGLOBAL block);
SIZE_T GlobalSize(HGLOBAL block);
// Frees the block: none when freed, the handle back when it was not a live block or belongs to the
// clipboard.
HGLOBAL GlobalFree(HGLOBAL block);

// Opens the clipboard for the window (none: for the thread); FALSE while another window has it open.
BOOL OpenClipboard(HWND owner);
BOOL CloseClipboard();
// Frees every block the clipboard holds; the opener becomes its owner. FALSE unless opened.
BOOL EmptyClipboard();
// Gives the block to the clipboard for the format (the previous one of that format is freed);
// returns the block, or none when the clipboard is not open or the block is not live.
HANDLE SetClipboardData(UINT format, HANDLE block);
// The clipboard's block of the format (it stays the clipboard's), or none; needs the clipboard open.
HANDLE GetClipboardData(UINT format);
BOOL IsClipboardFormatAvailable(UINT format);
