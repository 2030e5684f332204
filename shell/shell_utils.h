// Shell utilities: game identifiers (GUIDs), opening a document with the desktop's program for it,
// and the placement of the buttons of the program's message boxes.
#pragma once

#include "platform/win32/windows.h"

// True when neither GUID is missing or nil and their 16 bytes are equal.
BOOL SameGuid(const GUID* a, const GUID* b);
// True for a missing GUID or the nil GUID.
BOOL IsNilGuid(const GUID* guid);
// Fills guid with a new random identifier; FALSE for a missing GUID or when none could be made.
BOOL CreateGuid(GUID* guid);
// The GUID as "xxxxxxxx-xxxx-xxxx-xx-xx-xx-xx-xx-xx-xx-xx" (lower case; 43 bytes with the
// terminator), and read back from that layout (any character that is no 0-9 or a-f reads as 0).
constexpr int kGuidTextSize = 43;
void GuidToText(const GUID* guid, char* text);
void GuidFromText(const char* text, GUID* guid);

// Opens a document with the desktop's program for its kind (the file is handed over as one
// argument; no shell reads it). 1 when the program was started, else 0; a path without an
// extension gives 0 and starts nothing.
int OpenWithAssociatedProgram(LPCSTR path, int showCommand);

// Spreads buttons of a dialog across its client width with equal gaps (they keep their sizes and
// heights and are moved without repainting); CentreButton centres one.
void LayoutThreeButtons(HWND dialog, int first, int second, int third);
void LayoutTwoButtons(HWND dialog, int first, int second);
void CentreButton(HWND dialog, int id);
