// Modal dialogs and floating panels: the one wrapper every modal dialog runs through (the main
// window's menu bar, accelerators and panes are disabled while it runs; only the outermost dialog
// gives them back), the panels made at start-up and destroyed at shutdown, the operations on all
// panes at once, and two small text and picture services of the panels.
#pragma once

#include "platform/win32/windows.h"

// Runs DialogBoxParam with these arguments and returns its result; input stays disabled until the
// outermost wrapped dialog ends, and a dialog opened while input was already disabled does not
// enable it again.
INT_PTR RunModalDialog(HINSTANCE instance, LPCSTR templateName, HWND parent, DLGPROC procedure, LPARAM param);
// The number of wrapped dialogs running.
int GetModalDepth();
// The main window's input (its skinned menu bar, the accelerators, every pane): FALSE when it
// already had that state, else TRUE after the change.
BOOL EnableMainWindowInput(BOOL enable);

// The current game's clocks held for as long as a modal box is up (the object lives): given
// back to the game they were taken on, found again by its identity when the box ends. The clocks
// of a network game are not held, as the peers' clocks run on.
class CModalClockHold {
public:
    CModalClockHold();
    ~CModalClockHold();
    CModalClockHold(const CModalClockHold&) = delete;
    CModalClockHold& operator=(const CModalClockHold&) = delete;

private:
    GUID m_Game;
    bool m_bHeld;
};

// Puts the depth and the input state back as at start (tests).
void ResetModalDialogsForTests();

// Slots 3 to 34 with a window: enabled or disabled; hidden (visible cleared) or shown; hidden or
// shown for a mode. Each returns 1.
int EnableAllPanes(BOOL enable);
int HideAllPanes(BOOL hide);
int SetAllPanesHiddenForMode(BOOL hide);
// Flips the current room's hide-all flag and hides or shows the panes for the mode; the new flag.
int ToggleAllPanesForMode();

// Creates every start-up panel over the main window (once, after the room window exists) and
// destroys them at shutdown; 1.
int CreateFloatingPanels();
int DestroyFloatingPanels();

// Copies source without its braced parts (braces included); TRUE when one was removed. The
// destination must hold the whole source.
BOOL StripBracedText(LPCSTR source, LPSTR destination);
// Keeps only the braced parts, with their braces.
BOOL KeepBracedText(LPCSTR source, LPSTR destination);
// The picture of that name from the faces archive (slot 1), or none; the caller frees it.
void* LoadFacePicture(LPCSTR name, int index);
