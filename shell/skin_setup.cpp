// Skin set-up: fonts, the "GUIResources" manager and the two skin-library records, the re-skin of
// every window and the release at exit.
#include "shell/skin_setup.h"

#include <cstdio>
#include <cstring>

#include "platform/win32/commctrl.h"
#include "shell/app_state.h"
#include "shell/program_handles.h"
#include "shell/skin_elements.h"
#include "shell/themes.h"
#include "shell/window_helpers.h"

// Gives the program its fonts and hands the current skin's resource manager and element settings
// to the skin library. SetUpSkin does this at start-up, ReskinAllWindows repeats the manager and
// record part for another skin file, and ReleaseSkin undoes it. Both set-up paths create the
// manager first and return before touching a record when there is none. They share s_guiResources,
// the manager in use, while the font globals are filled and cleared through kSkinFonts.
HFONT SkinFont0 = nullptr;
HFONT SkinFont1 = nullptr;
HFONT SkinFont2 = nullptr;
HFONT SkinFont4 = nullptr;
HFONT SkinFont5 = nullptr;
HFONT SkinFont6 = nullptr;
HFONT SkinFont7 = nullptr;

static HMODULE s_guiResources = 0;
static const char kFontFile[] = "lexadore.ttf";

// The fonts in the order they are registered: slot, size, weight and where the handle goes.
static const struct {
    int slot;
    int size;
    int weight;
    // An address and not a handle, so one table serves both ends: RegisterSkinFonts stores through
    // it and ReleaseSkin sets the same globals back to null.
    HFONT* handle;
} kSkinFonts[] = {
    {2, 12, 500, &SkinFont2}, {0, 10, 600, &SkinFont0}, {1, 11, 600, &SkinFont1}, {4, 20, 600, &SkinFont4},
    {5, 8, 300, &SkinFont5},  {6, 7, 600, &SkinFont6},  {7, 8, 600, &SkinFont7},
};

HMODULE GetGUIResourcesManager() {
    return s_guiResources;
}

// Only stores the handle; the manager it replaces is not released here.
void SetGUIResourcesManager(HMODULE manager) {
    s_guiResources = manager;
}

// ---- fonts

static bool FontFilePath(char* path, size_t size) {
    LPCSTR folder = GetProgramFolder();
    // snprintf returns the length it needed without the closing null, so only a result below size
    // fits whole. The file name has 12 characters: with a folder of 247 the path needs 260, which
    // leaves no room for the null in MAX_PATH (260) bytes, and the result is false.
    return folder && snprintf(path, size, "%s\\%s", folder, kFontFile) < (int)size;
}

void RegisterSkinFonts() {
    sklrFontInit();
    for (const auto& f : kSkinFonts) *f.handle = sklrRegisterFont(f.slot, 0, "CG Omega", f.size, f.weight, 0);
    char path[MAX_PATH];
    if (FontFilePath(path, sizeof path)) AddFontResourceA(path);
}

// ---- the records

static int DrawBorderRoutine(HWND window, const RECT* rect, const SKLR_CONTROL_DATA* record, COLORREF colour1,
                             COLORREF colour2, int width) {
    return DrawControlBorder(window, rect, record, colour1, colour2, width);
}

// Fills the control-data record from the current skin.
static void FillControlData(SKLR_CONTROL_DATA* record, HMODULE manager) {
    // On a re-skin the record may still hold the earlier skin's bitmaps, fonts and brush. The
    // loaders release those before they read, so do not zero the record first.
    record->manager = manager;
    record->programFolder[0] = 0;
    if (GetProgramFolder()) snprintf(record->programFolder, sizeof record->programFolder, "%s", GetProgramFolder());
    record->palette = GetProgramPalette();
    record->paletteIndexFlag = 0;
    LoadGlobalColours(record);
    record->defaultFont = SkinFont0;
    record->borderRoutine = DrawBorderRoutine;
    record->fixedColour = RGB(15, 13, 10);
    record->fixedValue = -1;
    record->fixedFlag = 1;
    LoadControlGroups(record);
}

// The "GUIResources" manager of the current skin; at start-up, when the current skin has none that
// can be used, that of the standard skin (the current skin file then becomes the standard one).
static HMODULE CreateSkinManager(bool standardFallback) {
    char path[MAX_PATH];
    HMODULE manager = ResolveSkinElementFile("GUIResources", path) ? CreateResourceManager(path) : 0;
    if (manager || !standardFallback) return manager;
    char standard[MAX_PATH];
    LPCSTR folder = GetSkinFolder();
    if (!folder || snprintf(standard, sizeof standard, "%s\\%s", folder, STANDARD_SKIN_FILE) >= (int)sizeof standard)
        return 0;
    // The standard file has just failed as the current skin, so a second try could not help.
    if (CompareNoCase1252(standard, GetCurrentSkinFile()) == 0) return 0;
    char previous[MAX_PATH];
    // The path is copied out before the switch so that a failed fallback can put it back.
    strcpy(previous, GetCurrentSkinFile());
    SetCurrentSkinFile(standard);
    manager = ResolveSkinElementFile("GUIResources", path) ? CreateResourceManager(path) : 0;
    if (!manager) SetCurrentSkinFile(previous);
    return manager;
}

HMODULE SetUpSkin() {
    InitCommonControls();
    RegisterSkinFonts();
    SettingsRecord* settings = GetApp() ? GetApp()->m_settings : nullptr;
    char theme[THEME_NAME_SIZE] = STANDARD_THEME_FILE;
    if (settings && settings->m_lastUser[0]) GetUserTheme(theme, settings->m_lastUser);
    // The chosen theme's name is stored before a manager exists. When CreateSkinManager falls back
    // to the standard skin, the setting still names the chosen theme.
    if (settings) snprintf(settings->m_theme, sizeof settings->m_theme, "%s", theme);
    char skin[THEME_NAME_SIZE];
    GetThemeSkin(skin, theme);
    LoadTheme(theme);

    HMODULE manager = CreateSkinManager(true);
    // The fonts stay registered on this path; the manager and the two records are left out.
    if (!manager) return 0;
    s_guiResources = manager;
    SKLR_WINDOW_DEFAULTS* defaults = cwInit(manager);
    if (defaults) {
        defaults->manager = manager;
        defaults->palette = GetProgramPalette();
        LoadWindowDefaultGroups(defaults);
        cwSetDefaults(manager, defaults);
    }
    SKLR_CONTROL_DATA* controls = ccInit(manager);
    if (controls) {
        FillControlData(controls, manager);
        ccSetControlData(manager, controls);
    }
    return manager;
}

// ---- re-skin

static BOOL CALLBACK AnnounceReskin(HWND window, LPARAM) {
    // Sent, not posted: a window has handled the message before ReskinAllWindows goes on to swap
    // the manager.
    SendMessageA(window, SKLR_MSG_RESKIN, 0, 0);
    return TRUE;
}

static void RefreshFrame(HWND window) {
    // The zero position and size are ignored because of SWP_NOMOVE and SWP_NOSIZE.
    // SWP_FRAMECHANGED still makes the window recalculate its frame, and SWP_NOCOPYBITS drops the
    // old client pixels so that they are painted afresh.
    SetWindowPos(window, nullptr, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED | SWP_NOCOPYBITS);
}

// A rolled-up window fits its rolled frame again; any other gets a frame refresh; then its
// children, and theirs.
static void RefreshWindowTree(HWND window) {
    if (SendMessageA(window, SKLR_MSG_ROLLUP, SKLR_ROLLUP_QUERY, 0) == 1)
        SendMessageA(window, SKLR_MSG_ROLLUP, SKLR_ROLLUP_RESKIN, 0);
    else
        RefreshFrame(window);
    for (HWND child = GetWindow(window, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
        RefreshWindowTree(child);
}

static BOOL CALLBACK RefreshSkinnedWindow(HWND window, LPARAM) {
    RefreshWindowTree(window);
    return TRUE;
}

BOOL ReskinAllWindows() {
    // The new manager comes first: a skin that cannot give one changes nothing at all.
    HMODULE manager = CreateSkinManager(false);
    if (!manager) return FALSE;
    EnumMyWindows(AnnounceReskin, 0);
    HMODULE old = s_guiResources;
    s_guiResources = manager;

    HINSTANCE instance = GetModuleHandleA(nullptr);
    SKLR_WINDOW_DEFAULTS* defaults = cwGetDefaultData(instance);
    if (!defaults) defaults = cwInit(manager);
    if (defaults) {
        defaults->manager = manager;
        defaults->palette = GetProgramPalette();
        LoadWindowDefaultGroups(defaults);
    }
    HWND main = cwGetAppMainWindow();
    // The app frame is not among the six groups of the window defaults, so the main window's frame
    // record gets its manager and bitmaps here.
    if (SKLR_FRAME* frame = main ? SklrGetWindowFrame(main) : nullptr) {
        frame->manager = manager;
        LoadAppFrame(frame);
        RefreshFrame(main);
    }
    if (defaults) cwSetDefaults(manager, defaults);
    SKLR_CONTROL_DATA* controls = sklrDataFromProcessId(0, 1);
    if (!controls) controls = ccInit(manager);
    if (controls) {
        FillControlData(controls, manager);
        ccSetControlData(manager, controls);
    }
    // The old manager goes once nothing of the skin library points into it.
    if (old) DeleteResourceManager(old);
    // Comes last, so that windows repaint with the new manager and the refilled records.
    EnumMyWindows(RefreshSkinnedWindow, 0);
    return TRUE;
}

void ReleaseSkin(HINSTANCE instance) {
    // The window defaults hold the manager's handle, so they go before the manager does. Setting
    // s_guiResources to 0 keeps a second call from freeing it twice.
    cwFree(instance);
    if (s_guiResources) FreeLibrary(s_guiResources);
    s_guiResources = 0;
    sklrFontDestroy();
    for (const auto& f : kSkinFonts) *f.handle = nullptr;
    char path[MAX_PATH];
    if (FontFilePath(path, sizeof path)) RemoveFontResourceA(path);
}

// ---- menus and borders

void AppendMenuText(HMENU menu, UINT command, UINT textId) {
    if (!menu) return;
    cmAppendMenu(menu, 0, command, LoadText(GetModuleHandleA(nullptr), textId));
}

int DrawControlBorder(HWND window, const RECT* rect, const SKLR_CONTROL_DATA* record, COLORREF colour1,
                      COLORREF colour2, int penWidth) {
    if (!rect || !record) return 0;
    HDC hdc = GetWindowDC(window);
    if (!hdc) return 0;
    HPALETTE oldPalette = nullptr;
    if (record->palette) {
        oldPalette = SelectPalette(hdc, record->palette, FALSE);
        RealizePalette(hdc);
    }
    HPEN first = CreatePen(PS_SOLID, penWidth, colour1);
    HGDIOBJ oldPen = SelectObject(hdc, first);
    // LineTo leaves out its end point, which decides the corners. For a rectangle 0, 0, 10, 5 and
    // a pen of 1, colour 1 runs from (0,4) up to (0,0) and right towards (9,0); colour 2 starts on
    // (9,0), goes down to (9,4) and back towards (0,4). So the top right corner has colour 2 and
    // the bottom left keeps colour 1.
    MoveToEx(hdc, rect->left, rect->bottom - 1, nullptr);
    LineTo(hdc, rect->left, rect->top);
    LineTo(hdc, rect->right - 1, rect->top);
    HPEN second = CreatePen(PS_SOLID, penWidth, colour2);
    SelectObject(hdc, second);
    LineTo(hdc, rect->right - 1, rect->bottom - 1);
    LineTo(hdc, rect->left, rect->bottom - 1);
    // GDI does not delete a pen that is still selected, so the old one goes back first.
    SelectObject(hdc, oldPen);
    DeleteObject(first);
    DeleteObject(second);
    if (oldPalette) SelectPalette(hdc, oldPalette, FALSE);
    ReleaseDC(window, hdc);
    return 1;
}
