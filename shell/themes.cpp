// Themes: the user's theme, a theme's skin and ambiance, making a theme current, applying a chosen
// skin, and the skin chooser.
#include "shell/themes.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/pixandor/pixandor.h"
#include "platform/win32/path_map.h"
#include "shell/app_state.h"
#include "shell/modal_dialog.h"
#include "shell/program_handles.h"
#include "shell/skin_elements.h"
#include "shell/skin_setup.h"
#include "shell/sound.h"
#include "shell/window_helpers.h"
#include "view/view_services.h"

#define IDD_CHOOSE_SKIN 130
#define IDC_SKIN_LIST 1172
#define IDC_SKIN_PREVIEW 1173
#define IDC_SKIN_WALLPAPER 1174

static const char kErrorCaption[] = "lexadore error";
// The theme loader's refusals, in the string table.
constexpr UINT kTextNoTheme = 2169;
constexpr UINT kTextThemeNotGuessed = 2170;
// Full path of the current theme file, empty until LoadTheme first succeeds in building one.
// LoadTheme compares against it to skip a theme already in use, and ApplySkin puts the old value
// back when a skin cannot be drawn.
static char s_currentThemePath[MAX_PATH] = "";

// The box has no owner window and returns once the user closes it; the callers then carry on with
// their own fallback.
static void ShowThemeError(const char* text) {
    MessageBoxA(nullptr, text, kErrorCaption, MB_OK);
}

// "%s\%s" of a folder and a file name into a MAX_PATH buffer; FALSE (empty) when it does not fit.
static bool JoinPath(LPCSTR folder, LPCSTR file, char* path) {
    path[0] = 0;
    // snprintf returns the length the whole path would have had, so MAX_PATH or more means it was
    // cut. The cut text is then cleared, so that no caller opens a different file by a shortened
    // name.
    if (!folder || !file || snprintf(path, MAX_PATH, "%s\\%s", folder, file) >= MAX_PATH) {
        path[0] = 0;
        return false;
    }
    return true;
}

// The theme file's path in the Themes folder (the folder getter's buffer is copied at once).
static bool ThemePath(LPCSTR theme, char* path) {
    char folder[MAX_PATH];
    LPCSTR themes = GetThemesFolder();
    // path is not written on this return, unlike a failure in JoinPath, so callers must go by the
    // result and not by the text.
    if (!themes) return false;
    snprintf(folder, sizeof folder, "%s", themes);
    return JoinPath(folder, theme, path);
}

// ---- names

void GetUserTheme(LPSTR theme, LPCSTR userName) {
    // The default goes in first, so the early return below still leaves a usable name.
    strcpy(theme, STANDARD_THEME_FILE);
    LPCSTR users = GetUsersFolder();
    char ini[MAX_PATH];
    // The user's name serves as both folder and file: user "ann" reads "ann\ann.ini" under the
    // users folder.
    if (!users || !userName || snprintf(ini, sizeof ini, "%s\\%s\\%s.ini", users, userName, userName) >= MAX_PATH)
        return;
    GetPrivateProfileStringA("settings", "theme", STANDARD_THEME_FILE, theme, THEME_NAME_SIZE, ini);
}

void GetThemeSkin(LPSTR skinFile, LPCSTR themeFile) {
    char path[MAX_PATH];
    // Holds for the case that no theme path can be built; when the path is good, the profile call
    // supplies the same default.
    strcpy(skinFile, STANDARD_SKIN_FILE);
    if (ThemePath(themeFile, path))
        GetPrivateProfileStringA("settings", "skin", STANDARD_SKIN_FILE, skinFile, THEME_NAME_SIZE, path);
    char skinPath[MAX_PATH];
    // A small buffer is enough because only its first byte is tested: a missing skin file or one
    // without sections leaves it empty, and a longer list is merely cut.
    char sections[64] = "";
    if (JoinPath(GetSkinFolder(), skinFile, skinPath))
        GetPrivateProfileSectionNamesA(sections, sizeof sections, skinPath);
    if (!sections[0]) ShowThemeError("le theme 'standard_theme.ini' utilise un skin introuvable ou vide !");
}

void GetThemeSkinName(LPCSTR themeFile, LPSTR name) {
    name[0] = 0;
    // The function goes on after this box. A null theme leaves skin empty, so the second box
    // appears as well and the property is then looked up for an empty file name.
    if (!themeFile || !themeFile[0]) ShowThemeError(LoadText2(kTextNoTheme));
    char path[MAX_PATH] = "";
    char skin[THEME_NAME_SIZE] = "";
    if (themeFile && ThemePath(themeFile, path)) GetPrivateProfileStringA("settings", "skin", "", skin, sizeof skin, path);
    if (!skin[0]) {
        char text[MAX_PATH + 64];
        snprintf(text, sizeof text, "le theme '%s' n'a pas de skin !!", themeFile ? themeFile : "");
        ShowThemeError(text);
    }
    GetSkinProperty(skin, "name", name);
}

// There is no standard ambiance to fall back on, so soundFile may come back empty and the caller
// has to test it before playing.
void GetThemeAmbiance(LPCSTR themeFile, LPSTR soundFile) {
    soundFile[0] = 0;
    if (!themeFile || !themeFile[0]) ShowThemeError(LoadText2(kTextNoTheme));
    char path[MAX_PATH];
    if (themeFile && ThemePath(themeFile, path))
        GetPrivateProfileStringA("settings", "ambiance", "", soundFile, THEME_NAME_SIZE, path);
    if (!soundFile[0]) {
        char text[MAX_PATH + 64];
        snprintf(text, sizeof text, "le theme '%s' n'a pas d'ambiance !!", themeFile ? themeFile : "");
        ShowThemeError(text);
    }
}

// ---- making a theme current

BOOL LoadTheme(LPCSTR themeFile) {
    char path[MAX_PATH];
    // Paths are compared without regard to case, as Windows treats file names. A theme already
    // current ends here, before its skin is looked up.
    if (!ThemePath(themeFile, path) || CompareNoCase1252(path, s_currentThemePath) == 0) return FALSE;
    char skin[THEME_NAME_SIZE];
    GetThemeSkin(skin, themeFile);
    // Recorded before the skin is set, so a theme on the skin already in use still becomes current
    // although the result is FALSE.
    strcpy(s_currentThemePath, path);
    char skinPath[MAX_PATH];
    return JoinPath(GetSkinFolder(), skin, skinPath) && SetCurrentSkinFile(skinPath);
}

// The theme of a skin file: the text before its first "skin", "theme", then the rest.
bool ThemeOfSkin(LPCSTR skinFile, LPSTR theme) {
    // The search is case-sensitive: "Spring_Skin.ini" has no "skin" and is refused.
    const char* at = skinFile ? strstr(skinFile, "skin") : nullptr;
    if (!at) return false;
    // For "Spring_skin.ini" the precision is 7, which copies "Spring_"; then come "theme" and,
    // past the four letters of "skin", ".ini". The result is one character longer than the input,
    // so a skin name of 259 characters no longer fits and gives false.
    int n = snprintf(theme, THEME_NAME_SIZE, "%.*stheme%s", (int)(at - skinFile), skinFile, at + 4);
    return n > 0 && n < THEME_NAME_SIZE;
}

void ApplySkin(LPCSTR skinFile, int) {
    char theme[THEME_NAME_SIZE];
    if (!ThemeOfSkin(skinFile, theme)) {
        ShowThemeError(LoadText2(kTextThemeNotGuessed));
        return;
    }
    // Both are copied before LoadTheme changes them, as they are needed again if the redraw fails.
    char previousTheme[MAX_PATH], previousSkin[MAX_PATH];
    strcpy(previousTheme, s_currentThemePath);
    strcpy(previousSkin, GetCurrentSkinFile());
    // Passes only when the current skin file really changed; otherwise there is nothing new to
    // draw.
    if (!LoadTheme(theme)) return;
    if (!ReskinAllWindows()) {
        // A skin that cannot be drawn: the theme and skin in use stay.
        strcpy(s_currentThemePath, previousTheme);
        // Theme and skin are put back directly, not through LoadTheme, which takes a file name in
        // the Themes folder where a full path was saved here.
        SetCurrentSkinFile(previousSkin);
        return;
    }
    // The settings are touched only after the windows were redrawn, so a skin that failed is never
    // stored as the user's theme.
    SettingsRecord* settings = GetApp() ? GetApp()->m_settings : nullptr;
    if (settings) snprintf(settings->m_theme, sizeof settings->m_theme, "%s", theme);
    char ambiance[THEME_NAME_SIZE];
    GetThemeAmbiance(theme, ambiance);
    // In the lobby the ambiance is looked up but not started.
    if (GetCurrentRoom() != kRoomLobby && ambiance[0]) PlayAmbianceLoop(ambiance, -1);
}

// ---- the chooser

namespace {

// Lives on the stack of ChooseSkin for the length of the modal dialog, which reaches it through
// DWLP_USER. chosen and wallpaper carry the answer out after the window is gone; preview is owned
// here and freed on a change of selection or when the dialog is destroyed.
struct ChooserState {
    // The list position that preview was loaded for; -1 is also what LB_GETCURSEL returns without
    // a selection.
    int previewIndex = -1;
    BITMAPINFO* preview = nullptr;
    std::vector<std::string> files; // item data: indices into this list
    char chosen[THEME_NAME_SIZE] = "";
    bool wallpaper = false;
};

void FillSkinList(HWND dialog, ChooserState* state) {
    HWND list = GetDlgItem(dialog, IDC_SKIN_LIST);
    char pattern[MAX_PATH];
    if (!JoinPath(GetSkinFolder(), "*.ini", pattern)) return;
    WIN32_FIND_DATAA found;
    HANDLE find = FindFirstFileA(pattern, &found);
    if (find == INVALID_HANDLE_VALUE) return;
    do {
        char name[SKIN_PROPERTY_SIZE];
        GetSkinProperty(found.cFileName, "name", name);
        // A skin without a display name is not offered. In a do-while loop continue still runs the
        // condition, so the search moves on to the next file.
        if (!name[0]) continue;
        int item = (int)SendMessageA(list, LB_ADDSTRING, 0, (LPARAM)name);
        // Negative results are the list box's errors. Skipping before the push keeps the list of
        // files free of names that have no item.
        if (item < 0) continue;
        state->files.push_back(found.cFileName);
        // The index travels with its item, so it stays right even if the list box orders its items
        // differently from the files found.
        SendMessageA(list, LB_SETITEMDATA, (WPARAM)item, (LPARAM)(state->files.size() - 1));
    } while (FindNextFileA(find, &found));
    FindClose(find);
}

// The skin file of the selected item, or none.
const char* SelectedSkin(HWND dialog, const ChooserState* state) {
    HWND list = GetDlgItem(dialog, IDC_SKIN_LIST);
    int item = (int)SendMessageA(list, LB_GETCURSEL, 0, 0);
    if (item < 0) return nullptr;
    size_t index = (size_t)SendMessageA(list, LB_GETITEMDATA, (WPARAM)item, 0);
    // The bound also catches a failed LB_GETITEMDATA, whose -1 becomes a huge size_t. The pointer
    // belongs to state->files and holds until that list changes.
    return index < state->files.size() ? state->files[index].c_str() : nullptr;
}

// Loads the picture when the selection has changed and draws it on every call, so painting and
// selecting share this one routine.
void DrawPreview(HWND dialog, ChooserState* state) {
    HWND control = GetDlgItem(dialog, IDC_SKIN_PREVIEW);
    HWND list = GetDlgItem(dialog, IDC_SKIN_LIST);
    int item = (int)SendMessageA(list, LB_GETCURSEL, 0, 0);
    if (item != state->previewIndex) {
        dibFree(state->preview);
        state->preview = nullptr;
        // Noted even when the skin has no picture or it cannot be read, so repaints do not go to
        // the disk again for the same item.
        state->previewIndex = item;
        const char* skin = SelectedSkin(dialog, state);
        char file[SKIN_PROPERTY_SIZE], path[MAX_PATH];
        if (skin) {
            GetSkinProperty(skin, "previewbmp", file);
            if (file[0] && JoinPath(GetSkinFolder(), file, path)) state->preview = dibReadFile(path);
        }
    }
    HDC hdc = GetDC(control);
    if (!hdc) return;
    if (state->preview) {
        HPALETTE palette = GetProgramPalette();
        HPALETTE old = palette ? SelectPalette(hdc, palette, FALSE) : nullptr;
        if (palette) RealizePalette(hdc);
        int w = dibWidth(state->preview), h = dibHeight(state->preview);
        RECT at;
        GetWindowRect(control, &at);
        MapWindowPoints(nullptr, dialog, (POINT*)&at, 2);
        SetWindowPos(control, nullptr, 0, 0, w + 2, h + 2, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        RECT listRect;
        GetWindowRect(list, &listRect);
        // The list keeps its width and takes the height of the picture, so the two stand level for
        // pictures of any size.
        SetWindowPos(list, nullptr, 0, 0, listRect.right - listRect.left, h, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        dibDraw(hdc, 0, 0, state->preview, DIB_RGB_COLORS);
        // The device context gets its former palette back before it is released.
        if (old) SelectPalette(hdc, old, FALSE);
    } else {
        RECT client;
        GetClientRect(control, &client);
        FillRect(hdc, &client, (HBRUSH)GetStockObject(BLACK_BRUSH));
    }
    ReleaseDC(control, hdc);
}

void SelectCurrentSkin(HWND dialog) {
    SettingsRecord* settings = GetApp() ? GetApp()->m_settings : nullptr;
    char name[THEME_NAME_SIZE];
    // Without settings the standard theme decides which item is selected.
    GetThemeSkinName(settings ? settings->m_theme : STANDARD_THEME_FILE, name);
    HWND list = GetDlgItem(dialog, IDC_SKIN_LIST);
    // LB_FINDSTRING looks from the top for an item that begins with the name, ignoring case.
    // Without a match nothing is selected, and OK then ends the dialog as a Cancel.
    int item = (int)SendMessageA(list, LB_FINDSTRING, (WPARAM)-1, (LPARAM)name);
    if (item >= 0) SendMessageA(list, LB_SETCURSEL, (WPARAM)item, 0);
}

INT_PTR CALLBACK ChooseSkinProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    // Null until WM_INITDIALOG has stored the pointer. Windows sends some messages before that,
    // hence the tests of state in the other cases.
    auto* state = (ChooserState*)GetWindowLongPtrA(dialog, DWLP_USER);
    switch (message) {
    case WM_INITDIALOG:
        state = (ChooserState*)lParam;
        SetWindowLongPtrA(dialog, DWLP_USER, (LONG_PTR)state);
        // The order matters: the list must be filled before an item can be selected, and the
        // preview shows the selected item.
        FillSkinList(dialog, state);
        state->previewIndex = -1;
        state->wallpaper = false;
        SelectCurrentSkin(dialog);
        DrawPreview(dialog, state);
        return TRUE;
    case WM_PAINT:
        if (state) {
            PAINTSTRUCT ps;
            // The empty BeginPaint and EndPaint pair validates the window; without it WM_PAINT
            // would keep coming. DrawPreview then paints through a device context of its own.
            BeginPaint(dialog, &ps);
            EndPaint(dialog, &ps);
            DrawPreview(dialog, state);
            return TRUE;
        }
        return FALSE;
    case WM_COMMAND: {
        if (!state) return FALSE;
        int id = LOWORD(wParam), code = HIWORD(wParam);
        if (id == IDOK) {
            PlaySoundEffect("SBouOK1.wav", 0);
            const char* skin = SelectedSkin(dialog, state);
            // OK with nothing chosen keeps the current skin: the dialog ends as a Cancel.
            if (!skin) {
                EndDialog(dialog, IDCANCEL);
                return TRUE;
            }
            snprintf(state->chosen, sizeof state->chosen, "%s", skin);
            // The check box has to be read while the dialog still exists; ChooseSkin sees only the
            // state.
            state->wallpaper = IsDlgButtonChecked(dialog, IDC_SKIN_WALLPAPER) == BST_CHECKED;
            EndDialog(dialog, IDOK);
        } else if (id == IDCANCEL) {
            PlaySoundEffect("SBouFer1.wav", 0);
            EndDialog(dialog, IDCANCEL);
        } else if (id == IDC_SKIN_WALLPAPER && code == BN_CLICKED) {
            bool ticked = IsDlgButtonChecked(dialog, IDC_SKIN_WALLPAPER) == BST_CHECKED;
            PlaySoundEffect(ticked ? "SCasCoh1.wav" : "SCasDec.wav", 0);
        } else if (id == IDC_SKIN_LIST && code == LBN_SELCHANGE) {
            DrawPreview(dialog, state);
        } else if (id == IDC_SKIN_LIST && code == LBN_DBLCLK) {
            // A double click takes the same road as the OK button, its sound included.
            SendMessageA(dialog, WM_COMMAND, IDOK, 0);
        } else if (id == IDC_SKIN_PREVIEW) {
            DrawPreview(dialog, state);
        }
        return TRUE;
    }
    case WM_DESTROY:
        if (state) {
            // The state outlives the window, so the picture is freed here and the pointer cleared
            // against a second use.
            dibFree(state->preview);
            state->preview = nullptr;
        }
        return FALSE;
    default: return FALSE;
    }
}

// The room takes the skin's own wallpaper.
void UseSkinWallpaper(LPCSTR skinFile) {
    RoomContext* room = GetCurrentRoomContext();
    // Outside a room there is no wallpaper to change.
    if (!room) return;
    char file[SKIN_PROPERTY_SIZE], folder[MAX_PATH], path[MAX_PATH];
    GetSkinProperty(skinFile, "backgroundbmp", file);
    LPCSTR wallpapers = GetWallpaperFolder();
    if (!wallpapers) return;
    snprintf(folder, sizeof folder, "%s", wallpapers);
    if (!JoinPath(folder, file, path)) return;
    room->wallpaperIsBitmap = 1;
    snprintf(room->wallpaperFile, sizeof room->wallpaperFile, "%s", path);
    // The room's old picture is released before its pointer is replaced, and the background is
    // applied last, when all three fields describe the new one.
    dibFree(room->wallpaper);
    room->wallpaper = dibReadFile(path);
    ApplyRoomBackground(room, 1);
}

} // namespace

INT_PTR ChooseSkin() {
    ChooserState state;
    // The call returns after the dialog has closed, so passing the address of a local state is
    // sound.
    INT_PTR result = RunModalDialog(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(IDD_CHOOSE_SKIN),
                                    cwGetAppMainWindow(), ChooseSkinProc, (LPARAM)&state);
    if (result != IDOK) return result;
    ApplySkin(state.chosen, 1);
    // Works from the skin's name and not from the current skin, so the wallpaper is also taken
    // when ApplySkin had nothing to change.
    if (state.wallpaper) UseSkinWallpaper(state.chosen);
    return result;
}
