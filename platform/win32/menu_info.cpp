// Menu-item records over the menu calls: the state, the id, the text and the sub-menu of an item.
#include "platform/win32/menu_info.h"

#include <cstring>

#include "platform/win32/last_error.h"

BOOL GetMenuItemInfoA(HMENU menu, UINT item, BOOL byPosition, MENUITEMINFOA* info) {
    UINT by = byPosition ? MF_BYPOSITION : MF_BYCOMMAND;
    // Reading the state doubles as the check that the item exists; (UINT)-1 stands for a bad menu,
    // item or record.
    UINT state = menu != nullptr && info != nullptr ? GetMenuState(menu, item, by) : (UINT)-1;
    if (state == (UINT)-1) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    if (info->fMask & MIIM_STATE) info->fState = state & (MF_CHECKED | MF_GRAYED | MF_DISABLED | MF_DEFAULT | MF_HILITE);
    if (info->fMask & MIIM_FTYPE) info->fType = state & MF_SEPARATOR;
    if (info->fMask & MIIM_ID)
        info->wID = byPosition ? GetMenuItemID(menu, (int)item) : item;
    // A lookup by command never lands on an item that opens a sub-menu, so null is the right
    // answer there.
    if (info->fMask & MIIM_SUBMENU) info->hSubMenu = byPosition ? GetSubMenu(menu, (int)item) : nullptr;
    if (info->fMask & MIIM_STRING) {
        // cch is both input and output. With "Close" and a cch of 4 the buffer gets "Clo" and cch
        // becomes 3; without a buffer cch becomes the full length, 5, without the terminator.
        if (info->dwTypeData != nullptr && info->cch > 0)
            info->cch = (UINT)GetMenuStringA(menu, item, info->dwTypeData, (int)info->cch, by);
        else
            info->cch = (UINT)GetMenuStringA(menu, item, nullptr, 0, by);
    }
    return TRUE;
}

BOOL SetMenuItemInfoA(HMENU menu, UINT item, BOOL byPosition, const MENUITEMINFOA* info) {
    UINT by = byPosition ? MF_BYPOSITION : MF_BYCOMMAND;
    if (menu == nullptr || info == nullptr || GetMenuState(menu, item, by) == (UINT)-1) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    if (info->fMask & MIIM_STATE) {
        CheckMenuItem(menu, item, by | (info->fState & MF_CHECKED ? MF_CHECKED : MF_UNCHECKED));
        EnableMenuItem(menu, item, by | (info->fState & MF_GRAYED ? MF_GRAYED : MF_ENABLED));
    }
    if ((info->fMask & MIIM_STRING) && info->dwTypeData != nullptr) {
        // ModifyMenuA rebuilds the item from its arguments, so the state and id must be handed
        // back to it. The state is read after the changes above, so a new check mark or greying
        // survives the text change.
        UINT state = GetMenuState(menu, item, by);
        UINT id = byPosition ? GetMenuItemID(menu, (int)item) : item;
        ModifyMenuA(menu, item, by | MF_STRING | (state & (MF_CHECKED | MF_GRAYED)), id, info->dwTypeData);
    }
    return TRUE;
}
