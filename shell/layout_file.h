// Layout files: each user's "<user>.lay" remembers, for every room, where each floating pane
// stands and its roll-up state (the network room also whether it is shown), each room's
// wallpaper choice and the two camera positions of the board view. Read when a user connects and
// written when the user disconnects, through the ini profile functions.
#pragma once

#include "platform/win32/windows.h"
#include "shell/layout_cameras.h"
#include "shell/pane_registry.h"

#define IDS_LAYOUT_TOO_LARGE 2961
#define LAYOUT_VALUE_SIZE 257 // a pane key's value: 256 characters at most
#define LAYOUT_DEFAULT_PANE "10 100 200 200 0 0"
#define LAYOUT_DEFAULT_BOARD_CAMERA "0.0809 3.0549 0.7303"
#define LAYOUT_DEFAULT_RACK_CAMERA "-0.9771 -8.7146 10.0000"

// Reads the whole file and applies the current room's layout: 0, or -1 when the user cancelled
// the question about a layout saved on a larger desktop (0 at once for none).
int LoadUserLayout(LPCSTR file);
// Writes "<user folder>\<user>.lay" when a user with a name is connected; 0.
int SaveUserLayout();
int SaveLayoutFile(LPCSTR file);
int ReadAllRoomLayouts(LPCSTR file);
int WriteAllRoomLayouts(LPCSTR file);
// One room's section of the current layout file into the registry (applied when current).
int ReadRoomLayout(int room);
int ReloadRoomLayout(int room);
// One room's pane keys from the registry into the current layout file; 1.
int WriteRoomLayout(int room);
// The string id of a slot's key (its text is the key; no text: the slot is not saved).
UINT PaneLayoutKey(int slot);

// The size each fixed-size panel was built with, by slot.
void RememberPaneSize(int slot);
void SetRememberedPaneSize(int slot, int width, int height);
SIZE GetRememberedPaneSize(int slot);
void ClearRememberedPaneSizes();

// "<user folder>\<user>.lay" and "<user folder>\backup.lay" into buffer (MAX_PATH bytes); none
// for a null buffer or a path that does not fit.
LPSTR GetUserLayoutPath(LPSTR buffer);
LPSTR GetBackupLayoutPath(LPSTR buffer);
