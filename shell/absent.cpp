// The shell's services the program links before they are built: each gives the empty answer of
// a program without them.
#include "shell/file_dialog.h"
#include "shell/layout_file.h"
#include "shell/pane_registry.h"

// No pane registry yet: there is no layout to apply, nothing is declined.
int LoadUserLayout(const char*) {
    return 0;
}
// Nothing to save.
int SaveUserLayout() {
    return 0;
}
// No file dialog yet.
void SetFileDialogFolder(const char*) {}
// No pane registry yet: no slot takes a window.
int PaneCommand(int, int, LPARAM) {
    return 0;
}

// ---- what the rooms ask of the shell: not built yet

#include "shell/archives.h"
#include "shell/credits.h"
#include "shell/cursor_manager.h"
#include "shell/loop_state.h"
#include "shell/main_window.h"
#include "shell/modal_dialog.h"
#include "shell/wallpaper.h"

// No pane registry yet: no layout to switch, no screen recorded, no pane to hide.
int SwitchPaneLayout(int layout) {
    return layout;
}
int GetScreenWidth() {
    return 0;
}
int HideAllPanes(BOOL) {
    return 1;
}
// No main window yet: no menu is put on it.
BOOL SetModeMenu(HMENU, MODE_COMMAND_ROUTINE) {
    return FALSE;
}
void RefreshPaneMenuChecks() {}
// No main loop yet: nothing routes a dialog's keys or an accelerator table.
HWND SetModelessDialog(HWND) {
    return nullptr;
}
HWND ClearModelessDialog() {
    return nullptr;
}
void SetCurrentAccelerators(HACCEL) {}
HACCEL GetCurrentAccelerators() {
    return nullptr;
}
// No credits yet: the box closes as it opens.
INT_PTR CALLBACK CreditsDialogProc(HWND dialog, UINT message, WPARAM, LPARAM) {
    if (message == WM_INITDIALOG) EndDialog(dialog, IDCANCEL);
    return message == WM_INITDIALOG;
}
// No file dialog yet: nothing is chosen.
INT_PTR RunFileDialog(HINSTANCE, HWND, LPSTR path, LPVOID, int, int, int, int*, int*, int*) {
    if (path) path[0] = 0;
    return 0;
}
// No music, themes, wallpapers, cursors or archives yet: nothing plays, loads or changes.
void PlayMusic(LPCSTR, int) {}
HRESULT StopMusic() {
    return S_OK;
}
void PlayAmbianceLoop(LPCSTR, int) {}
HRESULT StopAmbiance() {
    return S_OK;
}
void GetThemeAmbiance(LPCSTR, LPSTR soundFile) {
    soundFile[0] = 0;
}
void ApplySkin(LPCSTR, int) {}
void LoadRoomWallpaper(LPCSTR, RoomContext*) {}
BITMAPINFO* BuildRoomBackground(RoomContext*, const RECT*) {
    return nullptr;
}
void SetWindowCursor(HWND, int) {}
int LoadArchiveItem(LPCSTR, int, void** item, DWORD*, DWORD*, DWORD*) {
    if (item) *item = nullptr;
    return 0;
}
