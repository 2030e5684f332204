// Skin set-up: the program's fonts, the skin's control resources handed to the skin library at
// start-up, the re-skin of every window when another theme is chosen, and the release at exit.
#pragma once

#include "platform/skinlor/skinlor.h"
#include "platform/win32/windows.h"

// The "CG Omega" fonts of the skin library's font table, registered by SetUpSkin and kept until
// ReleaseSkin (slot 3 is never registered). SkinFont0 is every skinned control's text font.
extern HFONT SkinFont0;
extern HFONT SkinFont1;
extern HFONT SkinFont2;
extern HFONT SkinFont4;
extern HFONT SkinFont5;
extern HFONT SkinFont6;
extern HFONT SkinFont7;

// Registers the fonts, makes the last user's theme current, creates the skin's "GUIResources"
// manager and hands both skin-library records their element files. Returns the manager, or 0
// when no skin (not even the standard one) has a usable "GUIResources": then nothing is handed
// over and the library draws plainly.
HMODULE SetUpSkin();
// Re-reads every element of the now current skin file and refreshes every skinned window. The
// new manager is made first: when it cannot be, the old skin stays in place whole and the result
// is FALSE.
BOOL ReskinAllWindows();
// Frees the window defaults, the manager and the fonts, and takes lexadore.ttf out of the font
// table.
void ReleaseSkin(HINSTANCE instance);
// The seven fonts and the program's font file.
void RegisterSkinFonts();
// The "GUIResources" manager of the current skin, 0 before SetUpSkin or after ReleaseSkin.
HMODULE GetGUIResourcesManager();
// Makes a manager current without a skin file (the views' tests give theirs); the caller keeps
// it and releases it.
void SetGUIResourcesManager(HMODULE manager);
// Appends string-table text textId as an item of a skinned menu; nothing for a null menu.
void AppendMenuText(HMENU menu, UINT command, UINT textId);
// Draws a two-colour border of pen width over the window's whole-window device context with the
// record's palette selected: colour 1 left and top, colour 2 right and bottom. 1 when drawn, 0 when
// the rectangle, the record or the window's device context is missing.
int DrawControlBorder(HWND window, const RECT* rect, const SKLR_CONTROL_DATA* record, COLORREF colour1,
                      COLORREF colour2, int penWidth);
