// Skinlor, the skinned-window library: bitmap resource managers, the window-defaults and
// control-data records the skin fills, fonts, skinned frames (thick, thin, dialog, tool tip and the
// application frame with its menu bar and three-part status bar), skinned menus, the skinned
// dialog and control classes, window enumeration and tool-tip callbacks.
//
// Everything draws plainly until the records are filled: a group without bitmaps is drawn with
// the system colours, a colour left 0 (black) where text would vanish falls back to the system's.
// The records stay the library's; the program only fills them (cwInit, ccInit) and hands them
// back (cwSetDefaults, ccSetControlData). Bitmaps in the records are Pixandor DIB blocks that the
// records own: a loader releases a group's earlier ones with sklrReleaseBitmaps before it reads
// the group again, and cwFree releases them all at shutdown.
//
// Call SklrStartup once before any skinned window or dialog is made (it registers the classes
// named by the dialog resources) and SklrShutdown after the last one is gone.
#pragma once

#include "platform/win32/menu_info.h"
#include "platform/win32/module.h"
#include "platform/win32/windows.h"

// ---- start-up

// Registers the library's window classes (below); later calls do nothing. FALSE when a class
// cannot be registered.
BOOL SklrStartup();
// Unregisters them and forgets every record, font and resource manager still held.
void SklrShutdown();

// ---- resource managers

// A bitmap resource container (platform/skinlor/skin_resources.h) opened as a resource manager:
// 0 when the file is missing or damaged. The handle also stands where the system expects a
// loaded library: FreeLibrary of a handle that DeleteResourceManager has not released releases
// it; after DeleteResourceManager, FreeLibrary of it does nothing more (and returns FALSE).
HMODULE CreateResourceManager(LPCSTR path);
void DeleteResourceManager(HMODULE manager);
// The manager's own picture of that name (compared without regard to case; "#30390" or
// MAKEINTRESOURCE(30390) names a numbered picture), or none. It lives as long as the manager:
// lock it with memResourceLock to keep it longer (and memResourceUnlock it then).
BITMAPINFO* getDIBByName(HMODULE manager, LPCSTR name);
// The same picture with one hold taken for the caller, who releases it with memResourceUnlock.
BITMAPINFO* guiLoadDibResStr(HMODULE manager, LPCSTR name);
// The number of pictures a manager holds, 0 for an unknown handle.
int sklrResourceCount(HMODULE manager);

// ---- the records the skin fills

// Frame group: thick, thin, dialog and tool-tip frames of the window defaults and the
// application frame of the main window. Indices follow the element file's reading order.
enum SklrFrameButton {
    SKLR_SYSMENU_UP,
    SKLR_SYSMENU_DOWN,
    SKLR_MINIMIZE_UP,
    SKLR_MINIMIZE_DOWN,
    SKLR_MAXIMIZE_UP,
    SKLR_MAXIMIZE_DOWN,
    SKLR_CLOSE_UP,
    SKLR_CLOSE_DOWN,
    SKLR_RESTORE_UP,
    SKLR_RESTORE_DOWN,
    SKLR_SPEAKER_UP,
    SKLR_SPEAKER_DOWN,
    SKLR_SPEAKER1_UP,
    SKLR_SPEAKER1_DOWN,
    SKLR_FRAME_BUTTON_COUNT
};
enum SklrFramePiece {
    SKLR_TOP_LEFT_CORNER,
    SKLR_TOP_RIGHT_CORNER,
    SKLR_BOTTOM_LEFT_CORNER,
    SKLR_BOTTOM_RIGHT_CORNER,
    SKLR_CAPTION_LEFT,
    SKLR_CAPTION_CENTER,
    SKLR_CAPTION_RIGHT,
    SKLR_LEFT_TOP,
    SKLR_LEFT_CENTER,
    SKLR_LEFT_BOTTOM,
    SKLR_RIGHT_TOP,
    SKLR_RIGHT_CENTER,
    SKLR_RIGHT_BOTTOM,
    SKLR_TOP_LEFT,
    SKLR_TOP_CENTER,
    SKLR_TOP_RIGHT,
    SKLR_BOTTOM_LEFT,
    SKLR_BOTTOM_CENTER,
    SKLR_BOTTOM_RIGHT,
    SKLR_FRAME_PIECE_COUNT
};
enum SklrFrameDimension {
    SKLR_CENTER_CAPTION,
    SKLR_CLOSE_OFFSET_X,
    SKLR_CLOSE_OFFSET_Y,
    SKLR_MIN_OFFSET_X,
    SKLR_MIN_OFFSET_Y,
    SKLR_MAX_OFFSET_X,
    SKLR_MAX_OFFSET_Y,
    SKLR_CAPTION_OFFSET_X,
    SKLR_CAPTION_OFFSET_Y,
    SKLR_SHRINK_OFFSET_X,
    SKLR_SHRINK_OFFSET_Y,
    SKLR_MINIMIZED_WINDOW_SIZE,
    SKLR_FRAME_DIMENSION_COUNT
};
// Which set of frame pieces draws an active and an inactive window.
enum SklrPieceSet { SKLR_PIECES_ACTIVE, SKLR_PIECES_INACTIVE, SKLR_PIECE_SET_COUNT };

struct SKLR_FRAME {
    int kind;        // a fixed value of the loader
    HMODULE manager; // the skin's "GUIResources" manager
    BITMAPINFO* buttons[SKLR_FRAME_BUTTON_COUNT];
    BITMAPINFO* pieces[SKLR_PIECE_SET_COUNT][SKLR_FRAME_PIECE_COUNT];
    BITMAPINFO* resizeCorner;
    BITMAPINFO* background;
    BITMAPINFO* altBackground;
    COLORREF activeCaptionText;
    COLORREF inactiveCaptionText;
    int dimensions[SKLR_FRAME_DIMENSION_COUNT];
    HFONT captionFont; // "Ansi" 14/400 made with createSimpleFont by the loader
    int fixedValues[2];
    int loaded[3]; // marks the loader sets once a part is read
};

struct SKLR_STATUSBAR {
    BITMAPINFO* divider;
    COLORREF progressColor;
    COLORREF textColor;
    HFONT font;
};

enum SklrMenuBitmap {
    SKLR_MENU_BAR_LEFT,
    SKLR_MENU_BAR_CENTER,
    SKLR_MENU_BAR_RIGHT,
    SKLR_MENUBAR_ITEM_LEFT_UP,
    SKLR_MENUBAR_ITEM_LEFT_DOWN,
    SKLR_MENUBAR_ITEM_CENTER_UP,
    SKLR_MENUBAR_ITEM_CENTER_DOWN,
    SKLR_MENUBAR_ITEM_RIGHT_UP,
    SKLR_MENUBAR_ITEM_RIGHT_DOWN,
    SKLR_MENU_ITEM_CHECK_UP,
    SKLR_MENU_ITEM_CHECK_DOWN,
    SKLR_MENU_ITEM_POPUP_UP,
    SKLR_MENU_ITEM_POPUP_DOWN,
    SKLR_MENU_BORDER_TOP_LEFT,
    SKLR_MENU_BORDER_TOP_CENTER,
    SKLR_MENU_BORDER_TOP_RIGHT,
    SKLR_MENU_BORDER_RIGHT,
    SKLR_MENU_BORDER_BOTTOM_LEFT,
    SKLR_MENU_BORDER_BOTTOM_CENTER,
    SKLR_MENU_BORDER_BOTTOM_RIGHT,
    SKLR_MENU_BORDER_LEFT,
    SKLR_MENU_SEPARATOR_LEFT,
    SKLR_MENU_SEPARATOR_CENTER,
    SKLR_MENU_SEPARATOR_RIGHT,
    SKLR_MENU_BITMAP_COUNT
};
enum SklrMenuColour {
    SKLR_MENUBAR_TEXT_ACTIVE,
    SKLR_MENUBAR_TEXT_INACTIVE,
    SKLR_MENU_TEXT_UP,
    SKLR_MENU_TEXT_DOWN,
    SKLR_MENU_BACKGROUND_UP,
    SKLR_MENU_BACKGROUND_DOWN,
    SKLR_MENU_GRAYED_UP,
    SKLR_MENU_GRAYED_DOWN,
    SKLR_MENU_BORDER_COLOUR,
    SKLR_MENU_COLOUR_COUNT
};
enum SklrMenuDimension {
    SKLR_MENUBAR_INSET_X_ACTIVE,
    SKLR_MENUBAR_INSET_X_INACTIVE,
    SKLR_MENUBAR_INSET_Y_ACTIVE,
    SKLR_MENUBAR_INSET_Y_INACTIVE,
    SKLR_MENUBAR_ITEM_SPACING,
    SKLR_MENU_DIMENSION_COUNT
};
#define SKLR_FONT_NAME_SIZE 32
struct SKLR_MENU {
    BITMAPINFO* bitmaps[SKLR_MENU_BITMAP_COUNT];
    char barFontName[SKLR_FONT_NAME_SIZE];
    int barFontSize;
    int barFontWeight; // "bold" 600, "normal" 400, else 0
    char popupFontName[SKLR_FONT_NAME_SIZE];
    int popupFontSize;
    int popupFontWeight;
    COLORREF colours[SKLR_MENU_COLOUR_COUNT];
    int dimensions[SKLR_MENU_DIMENSION_COUNT];
    int fixedValues[5];
};

enum SklrFrameKind {
    SKLR_THICK_FRAME,
    SKLR_THIN_FRAME,
    SKLR_DIALOG_FRAME,
    SKLR_TOOLTIP_FRAME,
    SKLR_FRAME_COUNT
};
#define SKLR_PALETTE_COLOUR_COUNT 16 // "white_name_color" ... "move_list_sel_color", 0x02000000 added
#define SKLR_PERS_COLOUR_COUNT 9     // "pers_selectedTextColor" ... "pers_normalInnerBorderColor"
#define SKLR_FACE_MASK_COUNT 3       // "face_mask1".."face_mask3" and "face_mask_alpha1".."3"

// The window-defaults record.
struct SKLR_WINDOW_DEFAULTS {
    HMODULE manager;
    HPALETTE palette;
    int paletteIndexFlag; // convert bitmap colours to palette indices (the program leaves it 0)
    SKLR_FRAME frames[SKLR_FRAME_COUNT];
    SKLR_MENU menu;
    SKLR_STATUSBAR statusBar;
    COLORREF paletteColours[SKLR_PALETTE_COLOUR_COUNT];
    COLORREF persColours[SKLR_PERS_COLOUR_COUNT];
    BITMAPINFO* faceMasks[SKLR_FACE_MASK_COUNT];
    BITMAPINFO* faceMaskAlphas[SKLR_FACE_MASK_COUNT];
    COLORREF netChatColours[3]; // background, admin text, text
    COLORREF netColours[3];     // close, official, player backgrounds
};

// Control groups of the control-data record.
enum SklrButtonBitmap {
    SKLR_CHECK_UP,
    SKLR_CHECK_DOWN,
    SKLR_CHECK_UP_DISABLED,
    SKLR_CHECK_DOWN_DISABLED,
    SKLR_RADIO_UP,
    SKLR_RADIO_DOWN,
    SKLR_RADIO_UP_DISABLED,
    SKLR_RADIO_DOWN_DISABLED,
    SKLR_BUTTON_LEFT_UP,
    SKLR_BUTTON_LEFT_DOWN,
    SKLR_BUTTON_LEFT_DISABLED,
    SKLR_BUTTON_CENTER_UP,
    SKLR_BUTTON_CENTER_DOWN,
    SKLR_BUTTON_CENTER_DISABLED,
    SKLR_BUTTON_RIGHT_UP,
    SKLR_BUTTON_RIGHT_DOWN,
    SKLR_BUTTON_RIGHT_DISABLED,
    SKLR_BUTTON_BITMAP_COUNT
};
enum SklrButtonColour {
    SKLR_BUTTON_TEXT_UP,
    SKLR_BUTTON_TEXT_DOWN,
    SKLR_BUTTON_TEXT_DISABLED,
    SKLR_CHECK_TEXT_UP,
    SKLR_CHECK_TEXT_DOWN,
    SKLR_CHECK_TEXT_DISABLED,
    SKLR_RADIO_TEXT_UP,
    SKLR_RADIO_TEXT_DOWN,
    SKLR_RADIO_TEXT_DISABLED,
    SKLR_GROUP_TEXT_UP,
    SKLR_GROUP_TEXT_DOWN,
    SKLR_GROUP_TEXT_DISABLED,
    SKLR_GROUP_BORDER,
    SKLR_BUTTON_COLOUR_COUNT
};
// Text offsets: x then y, each for up, down, disabled, focus, hit mask and disabled check.
enum SklrButtonDimension {
    SKLR_BUTTON_OFFSET_X = 0,
    SKLR_BUTTON_OFFSET_Y = 6,
    SKLR_BUTTON_DIMENSION_COUNT = 12
};
struct SKLR_BUTTON_GROUP {
    BITMAPINFO* bitmaps[SKLR_BUTTON_BITMAP_COUNT];
    COLORREF colours[SKLR_BUTTON_COLOUR_COUNT];
    int dimensions[SKLR_BUTTON_DIMENSION_COUNT];
    char faceName[SKLR_FONT_NAME_SIZE]; // the loader names "CG Omega"
    int faceSize;                       // and 16
};

// Scroll-bar pictures in the element's reading order (see the skin element files): each run
// starts at its base index.
enum SklrScrollRun {
    SKLR_SCROLL_V_BUTTONS = 0,  // top up, top down x2, bottom up, bottom down x2
    SKLR_SCROLL_V_TRACK = 6,    // three states
    SKLR_SCROLL_V_THUMB = 9,    // top, centre, bottom: up, pressed, third state
    SKLR_SCROLL_H_BUTTONS = 18, // left up, left down x2, right up, right down x2
    SKLR_SCROLL_H_TRACK = 24,
    SKLR_SCROLL_H_THUMB = 27, // left, centre, right: up, pressed, third state
    SKLR_SCROLL_COPIES = 36,  // three more copies each of the four up buttons
    SKLR_SCROLL_BITMAP_COUNT = 48
};
struct SKLR_SCROLL_GROUP {
    BITMAPINFO* bitmaps[SKLR_SCROLL_BITMAP_COUNT];
    SIZE buttonSize;
    SIZE copyButtonSize;
    int trackMarks[2];
};

enum SklrEditBitmap {
    SKLR_EDIT_TOP_LEFT,
    SKLR_EDIT_TOP_CENTER,
    SKLR_EDIT_TOP_RIGHT,
    SKLR_EDIT_RIGHT,
    SKLR_EDIT_BOTTOM_LEFT,
    SKLR_EDIT_BOTTOM_CENTER,
    SKLR_EDIT_BOTTOM_RIGHT,
    SKLR_EDIT_LEFT,
    SKLR_EDIT_BITMAP_COUNT
};
// The colours shared by the edit and list-box groups (the edit adds its two border colours).
enum SklrFieldColour {
    SKLR_FIELD_BACKGROUND,
    SKLR_FIELD_SELECTED_BACKGROUND,
    SKLR_FIELD_FOCUSED_BACKGROUND,
    SKLR_FIELD_DISABLED_BACKGROUND,
    SKLR_FIELD_TEXT,
    SKLR_FIELD_SELECTED_TEXT,
    SKLR_EDIT_TOP_LEFT_BORDER,
    SKLR_EDIT_BOTTOM_RIGHT_BORDER,
    SKLR_EDIT_COLOUR_COUNT
};
#define SKLR_LIST_COLOUR_COUNT 6
struct SKLR_EDIT_GROUP {
    BITMAPINFO* bitmaps[SKLR_EDIT_BITMAP_COUNT];
    COLORREF colours[SKLR_EDIT_COLOUR_COUNT];
    int bitmapBorders; // set when "border_left" gave a bitmap
    int borderWidth;
    HBRUSH backgroundBrush;
};
struct SKLR_SPIN_GROUP {
    int bitmapIds[2]; // "GUIResources" pictures of the arrows (30390, 30395)
    int flag;
    HFONT font;
};
struct SKLR_LIST_GROUP {
    COLORREF colours[SKLR_LIST_COLOUR_COUNT]; // SklrFieldColour order
};
enum SklrListViewColour {
    SKLR_LV_BACKGROUND,
    SKLR_LV_SELECTED_BACKGROUND,
    SKLR_LV_FOCUSED_BACKGROUND,
    SKLR_LV_TEXT,
    SKLR_LV_SELECTED_TEXT,
    SKLR_LV_DISABLED_TEXT,
    SKLR_LV_SELECTED_DISABLED_TEXT,
    SKLR_LV_SELECTED_DISABLED_BACKGROUND,
    SKLR_LV_COLOUR_COUNT
};
struct SKLR_LISTVIEW_GROUP {
    COLORREF colours[SKLR_LV_COLOUR_COUNT];
};
struct SKLR_TREEVIEW_GROUP {
    BITMAPINFO* plus;
    BITMAPINFO* minus;
    COLORREF textColour;
    COLORREF lineColour;
    COLORREF backgroundColour;
    int preButtonDx;
    int postButtonDx;
};
enum SklrHeaderColour {
    SKLR_HEADER_FACE,
    SKLR_HEADER_HIGHLIGHT,
    SKLR_HEADER_SHADOW,
    SKLR_HEADER_DARK_SHADOW,
    SKLR_HEADER_BACKGROUND,
    SKLR_HEADER_TEXT,
    SKLR_HEADER_COLOUR_COUNT
};
struct SKLR_HEADER_GROUP {
    COLORREF colours[SKLR_HEADER_COLOUR_COUNT];
};
enum SklrTabBitmap {
    SKLR_TAB_LEFT_UP,
    SKLR_TAB_LEFT_DOWN,
    SKLR_TAB_LEFT_DISABLED,
    SKLR_TAB_CENTER_UP,
    SKLR_TAB_CENTER_DOWN,
    SKLR_TAB_CENTER_DISABLED,
    SKLR_TAB_RIGHT_UP,
    SKLR_TAB_RIGHT_DOWN,
    SKLR_TAB_RIGHT_DISABLED,
    SKLR_TAB_BACKGROUND,
    SKLR_TAB_BORDER_TOP,
    SKLR_TAB_BORDER_BOTTOM,
    SKLR_TAB_BORDER_RIGHT,
    SKLR_TAB_BORDER_LEFT,
    SKLR_TAB_CORNER_TOP_LEFT,
    SKLR_TAB_CORNER_TOP_RIGHT,
    SKLR_TAB_CORNER_BOTTOM_LEFT,
    SKLR_TAB_CORNER_BOTTOM_RIGHT,
    SKLR_TAB_BITMAP_COUNT
};
enum SklrTabColour {
    SKLR_TAB_TEXT_UP,
    SKLR_TAB_TEXT_DOWN,
    SKLR_TAB_TEXT_DISABLED,
    SKLR_TAB_TOP_LEFT_BORDER,
    SKLR_TAB_BOTTOM_RIGHT_BORDER,
    SKLR_TAB_COLOUR_COUNT
};
enum SklrTabDimension {
    SKLR_TAB_DOWN_OFFSET_X,
    SKLR_TAB_DOWN_OFFSET_Y,
    SKLR_TAB_DISABLED_OFFSET_X,
    SKLR_TAB_DISABLED_OFFSET_Y,
    SKLR_TAB_UP_OFFSET_X,
    SKLR_TAB_UP_OFFSET_Y,
    SKLR_TAB_BORDER_WIDTH,
    SKLR_TAB_DIMENSION_COUNT
};
struct SKLR_TAB_GROUP {
    BITMAPINFO* bitmaps[SKLR_TAB_BITMAP_COUNT];
    COLORREF colours[SKLR_TAB_COLOUR_COUNT];
    int dimensions[SKLR_TAB_DIMENSION_COUNT];
    int fixedValues[2];
};
enum SklrTrackBarColour {
    SKLR_TRACK_TICKS,
    SKLR_TRACK_THUMB,
    SKLR_TRACK_BACKGROUND,
    SKLR_TRACK_CHANNEL,
    SKLR_TRACK_THUMB_BORDER,
    SKLR_TRACK_CHANNEL_BORDER,
    SKLR_TRACK_COLOUR_COUNT
};
struct SKLR_TRACKBAR_GROUP {
    COLORREF colours[SKLR_TRACK_COLOUR_COUNT];
};
struct SKLR_COMBO_GROUP {
    int bitmapIds[2]; // "GUIResources" pictures of the drop button (30375, 30376)
    COLORREF textColour;
};
struct SKLR_SPLITTER_GROUP {
    COLORREF background;
    COLORREF topLeftBorder;
    COLORREF bottomRightBorder;
};
enum SklrStaticColour {
    SKLR_STATIC_TEXT,
    SKLR_STATIC_TEXT_HIGHLIGHT,
    SKLR_STATIC_ALT_TEXT,
    SKLR_STATIC_ALT_TEXT_HIGHLIGHT,
    SKLR_STATIC_TOOLTIP_TEXT,
    SKLR_STATIC_COLOUR_COUNT
};
struct SKLR_STATIC_GROUP {
    COLORREF colours[SKLR_STATIC_COLOUR_COUNT];
};

struct SKLR_CONTROL_DATA;
// Draws a two-colour border (colour 1 left and top, colour 2 right and bottom) of the given pen
// width round rect in the window's whole-window context: 1 when drawn.
typedef int (*SKLR_BORDER_ROUTINE)(HWND window, const RECT* rect, const SKLR_CONTROL_DATA* record,
                                   COLORREF colour1, COLORREF colour2, int width);

#define SKLR_FOLDER_SIZE 512
// The control-data record.
struct SKLR_CONTROL_DATA {
    HMODULE manager;
    char programFolder[SKLR_FOLDER_SIZE];
    HPALETTE palette;
    int paletteIndexFlag;
    HFONT defaultFont; // the program's first skin font: every skinned control's text font
    SKLR_BORDER_ROUTINE borderRoutine;
    COLORREF borderColours[2]; // "border_color1", "border_color2"
    SKLR_BUTTON_GROUP button;
    SKLR_SCROLL_GROUP scroll;
    SKLR_EDIT_GROUP edit;
    SKLR_SPIN_GROUP spinEdit;
    SKLR_LIST_GROUP listBox;
    SKLR_LISTVIEW_GROUP listView;
    SKLR_TREEVIEW_GROUP treeView;
    SKLR_HEADER_GROUP header;
    SKLR_TAB_GROUP tab;
    SKLR_TRACKBAR_GROUP trackBar;
    SKLR_COMBO_GROUP comboBox;
    SKLR_SPLITTER_GROUP splitter;
    SKLR_STATIC_GROUP staticText;
    // Values the loaders put in fields of the library's own (a colour, -1 and a flag).
    COLORREF fixedColour;
    int fixedValue;
    int fixedFlag;
};

// Releases each non-null DIB of an array (dibFree) and empties its place.
void sklrReleaseBitmaps(BITMAPINFO** bitmaps, int count);
// Releases the bitmaps and the caption font of a frame group and zeroes it.
void sklrReleaseFrame(SKLR_FRAME* frame);

// The window-defaults record: made zeroed by the first cwInit (later calls give the same record
// as it stands); cwGetDefaultData gives it later (none before cwInit). cwSetDefaults makes it the
// record skinned windows draw from and repaints them; FALSE for none. cwFree releases the record
// and the control-data record with everything they hold.
SKLR_WINDOW_DEFAULTS* cwInit(HMODULE manager);
SKLR_WINDOW_DEFAULTS* cwGetDefaultData(HINSTANCE instance);
BOOL cwSetDefaults(HMODULE manager, SKLR_WINDOW_DEFAULTS* record);
void cwFree(HINSTANCE instance);
// The control-data record, likewise: ccInit makes it (zeroed), sklrDataFromProcessId(0, 1) gives
// the current one (none before ccInit), ccSetControlData makes it current and repaints the
// skinned controls.
SKLR_CONTROL_DATA* ccInit(HMODULE manager);
SKLR_CONTROL_DATA* sklrDataFromProcessId(DWORD processId, int kind);
BOOL ccSetControlData(HMODULE manager, SKLR_CONTROL_DATA* record);

// ---- fonts

// The library's font table of eight slots. sklrRegisterFont makes the font of a slot (size in
// points at 96 dpi, weight 100-900) and returns it; the table keeps it until sklrFontDestroy.
BOOL sklrFontInit();
HFONT sklrRegisterFont(int slot, int reserved, LPCSTR face, int size, int weight, int flags);
HFONT sklrGetFont(int slot);
void sklrFontDestroy();
#define SKLR_FONT_SLOTS 8
// A font of the face, size in points at 96 dpi and weight; the caller deletes it.
HFONT createSimpleFont(LPCSTR face, int size, int weight, int flags);

// ---- skinned top-level windows

// The creation record of the application frame, handed to cwCreateWindowEx.
#define SKLR_APP_FRAME_KIND 3
#define SKLR_CREATE_MARKER 0xF0F0F0F0u
struct SKLR_CREATE_RECORD {
    int kind;         // SKLR_APP_FRAME_KIND
    SKLR_FRAME frame; // the window's own frame (the library keeps a copy of the pointer's data)
    int menuId;       // the menu bar's menu resource
    int systemMenuId; // the popup of the frame's system button
    HINSTANCE instance;
    DWORD marker; // SKLR_CREATE_MARKER
};

// Makes a skinned top-level window: the arguments of CreateWindowEx, then the creation record (or
// none for a plain skinned window). The class's procedure passes what it does not handle to
// cwDefWindowProc, which draws the frame, the menu bar and the status bar of an application
// frame. The window keeps the record's frame; SklrGetWindowFrame reaches it (a re-skin reloads it
// in place).
HWND cwCreateWindowEx(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, int x, int y,
                      int width, int height, HWND parent, HMENU menu, HINSTANCE instance,
                      const SKLR_CREATE_RECORD* record);
SKLR_FRAME* SklrGetWindowFrame(HWND window);
// Where a skinned window's close box lies on the screen, as the pointer meets it; FALSE when the
// window has none.
BOOL SklrGetCloseBoxRect(HWND window, RECT* screen);
BOOL cwSetAppMainWindow(HINSTANCE instance, HWND window);
HWND cwGetAppMainWindow();
LRESULT cwDefWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// Enables or greys the whole menu bar of a skinned window.
BOOL cwEnableMenu(HWND window, BOOL enable);

// Messages of skinned windows.
#define SKLR_MSG_RESKIN 0x8404 // skin data about to change (wParam 0, lParam 0)
#define SKLR_MSG_ROLLUP 0x8502 // wParam: SKLR_ROLLUP_* below
#define SKLR_ROLLUP_ROLL 0     // roll the window up to its caption
#define SKLR_ROLLUP_QUERY 1    // answers 1 while rolled up, else 0
#define SKLR_ROLLUP_UNROLL 3   // give it its height back
#define SKLR_ROLLUP_RESKIN 4   // a re-skin while rolled up: fit the rolled frame again
// The library takes every SKLR_MSG_ROLLUP with one of the four values above itself; the window's
// own procedure (a dialog's procedure) hears only this one, sent after the window has rolled up
// (wParam 1) or unrolled (wParam 0); lParam 0.
#define SKLR_MSG_ROLLUP_CHANGED 0x8530
#define SKLR_MSG_SETTINGS_QUERY 0x8503 // to the main window: wParam 2 "sound on close?", > 9 "yes"
#define SKLR_MSG_COMMAND_SOUND 0x8504  // to the main window: wParam the system command (or 273)
#define SKLR_MSG_STATUS_TEXT 0x8506    // wParam part 0-2 (256: all), lParam text or 0 to clear
#define SKLR_MSG_PROGRESS_ON 0x850B    // wParam 1, lParam 2: the second part shows a progress bar
#define SKLR_MSG_PROGRESS_POS 0x8513   // wParam 1, lParam the bar's right edge in pixels
#define SKLR_STATUS_ALL_PARTS 256
#define SKLR_STATUS_PARTS 3
#define SKLR_MSG_BUTTON_PICTURE                                                                              \
    0x8600 // to a SKLRBMPButton: wParam 0 normal, 1 pressed, 2 disabled;
           // lParam the DIB (the button does not own it), 0 removes it
#define SKLR_MSG_COMBO_ITEM_TEXT                                                                             \
    0x8671                         // to a SKLRComboBox: wParam the item, lParam the buffer
                                   // (256 bytes); answers the length, CB_ERR for no item
#define SKLR_MSG_SPIN_RANGE 0x8651 // to a SKLRSpinEdit: wParam -1, lParam MAKELONG(min, max)
#define SKLR_MSG_SPIN_GET 0x8653   // answers the value
#define SKLR_MSG_SPIN_SET 0x8654   // wParam the value (kept within the range)
#define SKLR_MSG_LIST_ADD 0x86B4   // to a skinned list: lParam the text; answers the index
#define SKLR_MSG_LIST_CLEAR_SELECTION 0x86B5
#define SKLR_MSG_ANIM_HOVER                                                                                  \
    0x8116 // to an AnimButton: wParam the hover picture's name
           // (copied), 0 for none
// The status bar of an application frame takes SB_SETPARTS and SB_GETPARTS as a message to the
// frame window itself (wParam the count, lParam the right edges).

// ---- skinned menus (the window layer's menus, drawn by the frame)

HMENU cmLoadMenu(HINSTANCE instance, UINT menuId);
HMENU cmCreatePopupMenu();
HMENU cmGetMenu(HWND window);
BOOL cmSetMenu(HWND window, HMENU menu);
// The screen rectangle of the item at that position of a skinned frame's menu bar, as the frame
// lays it out; FALSE without a bar or such an item.
BOOL cmGetMenuBarItemRect(HWND window, int position, RECT* rect);
BOOL cmDestroyMenu(HMENU menu);
BOOL cmAppendMenu(HMENU menu, UINT flags, UINT_PTR command, LPCSTR text);
BOOL cmEnableMenuItem(HMENU menu, UINT command, UINT flags);
BOOL cmGetMenuItemInfo(HMENU menu, UINT item, BOOL byPosition, MENUITEMINFOA* info);
BOOL cmSetMenuItemInfo(HMENU menu, UINT item, BOOL byPosition, const MENUITEMINFOA* info);

// ---- windows the library skins

typedef BOOL(CALLBACK* SKLR_ENUM_ROUTINE)(HWND window, LPARAM value);
// Calls routine(window, value) for every live top-level window the library skins (application
// frames and skinned dialogs), oldest first, while it returns TRUE.
BOOL EnumMyWindows(SKLR_ENUM_ROUTINE routine, LPARAM value);

// Tool tips: the library calls show(window, control id, text) when the pointer rests on a control
// that has a tip (an AnimButton's hover picture name is its tip), and hide(window) when it leaves.
typedef void(CALLBACK* SKLR_TOOLTIP_SHOW)(HWND window, int id, LPCSTR text);
typedef void(CALLBACK* SKLR_TOOLTIP_HIDE)(HWND window);
BOOL RegisterToolTipCallbacks(SKLR_TOOLTIP_SHOW show, SKLR_TOOLTIP_HIDE hide);

// Tiles a DIB over a rectangle of the context from its top-left corner: FALSE without a picture.
BOOL guiTileDCRect(HDC hdc, const RECT* rect, const BITMAPINFO* dib);

// ---- the classes named by the dialog resources (each the window layer's control it skins)

#define SKLR_DIALOG_CLASS "sklrDialogClass" // dialogs: DefDlgProc with a skinned frame
#define SKLR_STATIC_CLASS "SKLRStatic"      // STATIC
#define SKLR_EDIT_CLASS "SKLREdit"          // EDIT
#define SKLR_BUTTON_CLASS "SKLRBMPButton"   // BUTTON (also "SKLRBMPBUTTON"), with pictures
#define SKLR_BUTTON_CLASS_UPPER "SKLRBMPBUTTON"
#define SKLR_LIST_CLASS "SKLRLISTWND" // LISTBOX (also "SKLRListWnd"), with 0x86B4/0x86B5
#define SKLR_LIST_CLASS_MIXED "SKLRListWnd"
#define SKLR_SPIN_CLASS "SKLRSpinEdit"        // EDIT with an up-down arrow pair; range from text
#define SKLR_COMBO_CLASS "SKLRComboBox"       // COMBOBOX, with 0x8671
#define SKLR_TAB_CLASS "SKLRTabWnd"           // WC_TABCONTROL
#define SKLR_LISTVIEW_CLASS "SKLRListViewWnd" // WC_LISTVIEW
#define SKLR_TRACKBAR_CLASS "SKLRTrackbar"    // TRACKBAR_CLASS
#define SKLR_TREEVIEW_CLASS "SKLRTreeViewWnd" // WC_TREEVIEW
#define SKLR_SCROLLBAR_CLASS "SKLRScrollBar"  // SCROLLBAR
#define SKLR_ANIM_CLASS "AnimButton"          // BUTTON showing the pictures its caption names
// An AnimButton's window text is "caption {p:x,y s:w,h d:folder n:pattern%02d.bmp #:frames r:rate}"
// (every field optional). The pictures are read from the folder under the program folder; the
// button shows frame 0, runs the frames while the pointer is on it, shows the caption below the
// picture (or alone without one) and sends WM_COMMAND with its id to its parent when clicked.
struct SKLR_ANIM_SPEC {
    char caption[128];
    POINT position;   // p (-1, -1 when not given)
    SIZE size;        // s (0, 0 when not given)
    char folder[128]; // d
    char pattern[64]; // n
    int frames;       // #
    int rate;         // r: frames per second (0 when not given)
};
// Reads the fields of an animated button's caption; FALSE when a field is malformed (the fields read stay).
BOOL SklrParseAnimSpec(LPCSTR text, SKLR_ANIM_SPEC* spec);
