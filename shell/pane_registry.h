// The pane registry: the window slots through which every subsystem reaches the program's
// top-level windows (main window, room window, the room's view, the floating panels) and, for each
// of the five rooms, a layout of where each pane stands, whether it is shown, hidden for a game
// mode or rolled up. Switching rooms switches the layout in one deferred batch; game events reach
// the panes as broadcast messages. User-interface thread only.
#pragma once

#include "platform/win32/windows.h"

// The slots, each named once; every caller names its slot so.
enum PaneSlot : int {
    PANE_MAIN_WINDOW = 0,
    PANE_ROOM_WINDOW = 1,
    PANE_ROOM_VIEW = 2, // the current room's view and keyboard target (replaced at each room switch)
    PANE_LESSON = 3,    // the class room's lesson (tutorial) window
    PANE_CURRICULUM = 4,
    PANE_GAME_FLAGS = 5, // no window is ever registered: games show and hide its flags only
    PANE_MOVE_LIST = 6,
    PANE_DICTIONARY = 7,
    PANE_MENTOR = 8, // the best moves
    PANE_OPPONENT_RACK = 9,
    PANE_SOLVE_POSITION = 10,
    PANE_BAG = 11,
    PANE_PLAYERS_RACKS = 12,
    PANE_NETWORK_CHAT = 13, // the in-game network chat
    PANE_ONLINE_LOBBY = 14,
    PANE_ONLINE_CHAT = 15,
    PANE_MESSAGE_LOG = 16, // no window in this build
    PANE_FRIENDS = 17,     // the online friends list
    PANE_STATISTICS = 18,
    PANE_CLOCK = 19,
    PANE_PLAYER_1 = 20, // the player panels 1 to 4
    PANE_PLAYER_2 = 21,
    PANE_PLAYER_3 = 22,
    PANE_PLAYER_4 = 23,
    PANE_TURN = 24, // the turn number (the anagram information)
    PANE_CROSSAGRAMS_LIST = 25,
    PANE_EXERCISE_QUESTION = 26,
    PANE_HINTS_LIST = 27,
    PANE_HINT = 28,
    PANE_COMMENTED_GAMES_LIST = 29,
    PANE_COMMENTED_GAME_COMMENTS = 30,
    PANE_PLAYERS_LIST = 31,
    PANE_EXERCISES_LIST = 32,
    PANE_USER_COMMENT = 33,
    PANE_BEST_MOVE_INFO = 34,
    PANE_NO_WINDOW = 35, // no window: broadcasts only
};
#define PANE_SLOT_COUNT 36
#define PANE_LAYOUT_COUNT 5
// The panels' range: slots 3 to 34 take part in layout switches and hiding all panes.
#define PANE_FIRST_PANEL PANE_LESSON
#define PANE_LAST_PANEL PANE_BEST_MOVE_INFO

// Messages the registry sends.
#define PANE_MSG_ROOM_RECT 0x8102 // to the room window: lParam its new RECT (the main client area)

// Operations of PaneCommand.
enum PaneOp {
    PANE_REGISTER = 0,
    PANE_UNREGISTER = 1,
    PANE_GET_RECT = 2,
    PANE_GET_RECT2 = 3,
    PANE_SET_RECT_SIZE = 4, // arg: four ints left, top, width, height
    PANE_SET_RECT_POS = 5,  // arg: a WINDOWPOS, or none for the window's own rectangle
    PANE_SHOW = 6,          // arg: a show code
    PANE_DISABLE = 7,
    PANE_ENABLE = 8,
    PANE_REPLACE = 9,      // arg: the new window (none changes nothing)
    PANE_GET_VISIBLE = 10, // arg: int out
    PANE_SET_VALUE = 11,   // arg: the value
    PANE_GET_VALUE = 12,   // arg: int out
};
// Show codes of PANE_SHOW.
enum PaneShowCode {
    PANE_SHOW_HIDE = 0,
    PANE_SHOW_SHOW = 5,
    PANE_SHOW_TOGGLE = 9,
    PANE_SHOW_HIDE_FOR_MODE = 12,
    PANE_SHOW_END_MODE = 13,
};

struct PaneRecord {
    int left, top, right, bottom; // screen coordinates; empty: no position known in this layout
    int visible;
    int hiddenForMode;
    int value; // the roll-up state the pane reports (1 rolled up)
};

// Reads a pane's text as the layout files keep it, "left top right bottom visible value";
// missing numbers stay 0 and the hidden-for-mode flag is left alone.
void ParsePaneValue(LPCSTR text, PaneRecord* record);

struct PaneLayout {
    int hideAll; // a switch to this layout hides every pane
    PaneRecord panes[PANE_SLOT_COUNT];
};

// Clears the registry, reads the screen size, makes layout 0 current with slot 0 visible; 0.
int InitPaneRegistry();
void RefreshScreenSize();
// The screen size recorded by InitPaneRegistry or RefreshScreenSize (0 before).
int GetScreenWidth();
int GetScreenHeight();
// Stores the main-window-full-screen flag; the previous value.
int SetMainWindowFullScreen(int flag);
int IsMainWindowFullScreen();

HWND GetPaneWindow(int slot);
// Whether the slot is shown in the current layout (visible and not hidden for a mode).
BOOL IsPaneVisible(int slot);
// SW_SHOW (5) when IsPaneVisible, else 0.
int GetPaneShowCommand(int slot);
// The general entry: 1 for operations 0 to 12 (on the current layout's record of the slot), 0
// for any other operation or a slot outside 0 to 35.
int PaneCommand(int op, int slot, LPARAM arg);

// Posts (post non-zero) or sends the message to the window of every slot 2 to 35, in slot order;
// TRUE when any post succeeded or any send answered non-zero.
BOOL BroadcastToPanes(UINT message, WPARAM wParam, LPARAM lParam, BOOL post = FALSE);

int GetLayoutHideAll(int layout);
int SetLayoutHideAll(int layout, int flag);
// The registry's own layout of 0 to 4 (the caller passes a valid index).
PaneLayout* GetLayoutRecord(int layout);
// Copies a slot's rectangle of any layout: 0 when out is none or an index is bad, else 1.
int GetLayoutPaneRect(int layout, int slot, RECT* out);
// Copies a whole layout over layout 0 to 4 and applies it when it is current; 0 for none.
int SetLayoutPanes(int layout, const PaneLayout* record);
// Makes a layout current and applies it in one deferred batch; the previous layout (a layout
// outside 0 to 4 is returned unchanged and nothing happens).
int SwitchPaneLayout(int layout);
// The main window moved or was resized (its WM_WINDOWPOSCHANGED) or a layout was switched.
void RelayoutAfterMainMove(const WINDOWPOS* position);
void HidePaneForMode(int slot);
void RestorePaneForMode(int slot);
// Destroys the slot's window; its pane hook empties the slot.
void DestroyPane(int slot);
// A rectangle for the index-th cascaded window of that size; 1.
int CascadePaneRect(int index, int width, int height, RECT* out);
