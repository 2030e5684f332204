// Skin element files: a skin ini names one element ini per part of the look; each element ini
// names its bitmaps ([resources], files beside it), colours ([colors]) and sizes ([dimensions]).
// One table holds the keys of every element kind, and one loader per kind fills its group of the
// skin library's records.
#pragma once

#include "platform/skinlor/skinlor.h"
#include "platform/win32/windows.h"

#define SKIN_COLOUR_TEXT_SIZE 32  // a colour value: at most 31 characters
#define SKIN_PROPERTY_SIZE MAX_PATH
#define SKIN_ELEMENT_PATH_SIZE 256 // an element's folder and a bitmap name: at most 255 characters

// The keys of one element kind, in reading order; each list ends with a null.
struct SkinElementKind {
    const char* key;              // its key in [configuration files]
    const char* const* bitmaps;   // [resources]
    const char* const* colours;   // [colors]
    const char* const* dimensions;// [dimensions]
};
// Every element kind the program reads, ended by a row with a null key. Frames share one row
// ("frame"), listed under each of their five keys by SkinFrameKeys.
extern const SkinElementKind kSkinElementKinds[];
extern const char* const kSkinFrameKeys[];   // "thick_frame" ... "app_frame", null-ended
extern const char* const kSkinScrollBitmaps[]; // the scroll bar's 48 reads, in order
const SkinElementKind* FindSkinElementKind(const char* key);

// ---- the current skin file

// Makes a skin file (a full path) current for every later lookup: FALSE when that path, compared
// without regard to case, is current already.
BOOL SetCurrentSkinFile(LPCSTR path);
LPCSTR GetCurrentSkinFile();
// The element file that the current skin names under key, default "none.ini", in one buffer
// that the next call overwrites.
LPCSTR GetElementFileName(LPCSTR key);
// The Skin folder, a backslash and the element's file name, into path (MAX_PATH bytes); FALSE when
// it does not fit (path is then empty).
BOOL ResolveSkinElementFile(LPCSTR key, LPSTR path);
// [properties] key of a skin file of the Skin folder, default "", into text (SKIN_PROPERTY_SIZE).
void GetSkinProperty(LPCSTR skinFile, LPCSTR key, LPSTR text);

// ---- element readers

// A colour value: "RGB" anywhere makes it three decimal numbers from its start (red, green,
// blue, each masked to 8 bits); otherwise one hexadecimal number written red first. The Win32
// colour (red in the low byte); text that reads as no number gives 0.
COLORREF ParseSkinColour(LPCSTR text);
// The bitmap named by [resources] key (the name with ".bmp" added, beside the element file), as a
// DIB the caller owns; none for an empty value or a file that cannot be read.
BITMAPINFO* ReadElementBitmap(LPCSTR elementPath, LPCSTR key);
COLORREF ReadElementColour(LPCSTR elementPath, LPCSTR key);
int ReadElementDimension(LPCSTR elementPath, LPCSTR key);
// The weight of a font style text: "bold" 600, "normal" 400, anything else 0.
int SkinFontWeight(LPCSTR style);
// The edit group's background brush: the black stock brush when the colour, taken as an index of
// the palette, names an entry that is nearly black; else a solid brush of the colour.
HBRUSH MakeEditBackgroundBrush(HPALETTE palette, COLORREF colour);

// ---- loaders (each releases the group's earlier bitmaps, fonts and brush, reads it, returns 1)

int LoadFrameElement(SKLR_FRAME* frame, LPCSTR key);
int LoadAppFrame(SKLR_FRAME* frame);
int LoadStatusBarElement(SKLR_STATUSBAR* bar, LPCSTR key); // none: "status_bar"
int LoadMenuElement(SKLR_MENU* menu);
int LoadButtonElement(SKLR_BUTTON_GROUP* group);
int LoadScrollElement(SKLR_SCROLL_GROUP* group);
int LoadEditElement(SKLR_EDIT_GROUP* group, HPALETTE palette);
int LoadListBoxElement(SKLR_LIST_GROUP* group);
int LoadListViewElement(SKLR_LISTVIEW_GROUP* group);
int LoadTreeViewElement(SKLR_TREEVIEW_GROUP* group);
int LoadHeaderElement(SKLR_HEADER_GROUP* group);
int LoadTabElement(SKLR_TAB_GROUP* group);
int LoadTrackBarElement(SKLR_TRACKBAR_GROUP* group);
int LoadComboElement(SKLR_COMBO_GROUP* group);
int LoadSplitterElement(SKLR_SPLITTER_GROUP* group);
int LoadStaticElement(SKLR_STATIC_GROUP* group);
// The "global" element: the control data's border colours and the window defaults' shared colours
// and face masks.
int LoadGlobalColours(SKLR_CONTROL_DATA* controls);
int LoadGlobalDefaults(SKLR_WINDOW_DEFAULTS* defaults);
// The window defaults' six groups in order (thick, thin, dialog, tool-tip frames, menu, status bar)
// and the control data's groups in order (global colours, then button to splitter and static).
void LoadWindowDefaultGroups(SKLR_WINDOW_DEFAULTS* defaults);
void LoadControlGroups(SKLR_CONTROL_DATA* controls);
