// Menu-item records: GetMenuItemInfo and SetMenuItemInfo over the window layer's menus (the
// state, the command id, the text and the sub-menu of an item).
#pragma once

#include "platform/win32/user.h"

#define MIIM_STATE 0x00000001
#define MIIM_ID 0x00000002
#define MIIM_SUBMENU 0x00000004
#define MIIM_STRING 0x00000040
#define MIIM_FTYPE 0x00000100
#define MFS_ENABLED 0x00000000L
#define MFS_UNCHECKED 0x00000000L
#define MFS_DISABLED MFS_GRAYED

struct MENUITEMINFOA {
    UINT cbSize;
    UINT fMask;
    UINT fType;  // MF_STRING, MF_SEPARATOR
    UINT fState; // MFS_CHECKED, MFS_GRAYED
    UINT wID;
    HMENU hSubMenu;
    HBITMAP hbmpChecked;
    HBITMAP hbmpUnchecked;
    ULONG_PTR dwItemData;
    LPSTR dwTypeData; // the text (in: to set; out: a buffer of cch bytes)
    UINT cch;
    HBITMAP hbmpItem;
};
typedef MENUITEMINFOA MENUITEMINFO;

// The fields fMask asks for of item (a command id, or a position with byPosition); FALSE for a
// bad menu or item. With MIIM_STRING and a buffer the text is copied (cch bytes at most, cut) and
// cch becomes its length.
BOOL GetMenuItemInfoA(HMENU menu, UINT item, BOOL byPosition, MENUITEMINFOA* info);
// Sets the fields fMask names (state: the check mark and the greyed state together).
BOOL SetMenuItemInfoA(HMENU menu, UINT item, BOOL byPosition, const MENUITEMINFOA* info);
#define GetMenuItemInfo GetMenuItemInfoA
#define SetMenuItemInfo SetMenuItemInfoA
