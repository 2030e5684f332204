// The shell's look-and-media services (skin set-up, themes, cursors, sound, archives, printing)
// that are not built yet: no skin, no archive, no sound. Without the archives start-up stops with
// its fatal-error text. Each entry goes when its real definition lands.
#include "shell/archives.h"
#include "shell/cursor_manager.h"
#include "shell/printing.h"
#include "shell/skin_elements.h"
#include "shell/skin_setup.h"
#include "shell/sound.h"
#include "shell/themes.h"

#include <cstdio>

// ---- skin and themes

void SetSkinPalette(HPALETTE) {}
HMODULE SetUpSkin() {
    return nullptr;
}
void ReleaseSkin(HINSTANCE) {}
HMODULE GetGUIResourcesManager() {
    return nullptr;
}
void GetUserTheme(LPSTR theme, LPCSTR) {
    std::snprintf(theme, THEME_NAME_SIZE, "%s", STANDARD_THEME_FILE);
}
void GetThemeSkin(LPSTR skinFile, LPCSTR) {
    std::snprintf(skinFile, THEME_NAME_SIZE, "%s", STANDARD_SKIN_FILE);
}
BOOL LoadTheme(LPCSTR) {
    return FALSE;
}
INT_PTR ChooseSkin() {
    return 0;
}
BOOL ResolveSkinElementFile(LPCSTR, LPSTR path) {
    path[0] = 0;
    return FALSE;
}
int LoadAppFrame(SKLR_FRAME*) {
    return 1;
}

// ---- cursors and sound

BOOL CreateCursorManager() {
    return TRUE;
}
BOOL DestroyCursorManager() {
    return FALSE;
}
void SetWindowCursor(HWND, int) {}
void InitSound() {}
void ShutdownSound() {}
HRESULT PlaySoundEffect(LPCSTR, int) {
    return S_OK;
}

// ---- archives and printing

int OpenArchiveSlot(LPCSTR, int, int) {
    return 0;
}
void CloseAllArchiveSlots() {}
int LoadArchiveItem(LPCSTR, int, void** item, DWORD*, DWORD*, DWORD*) {
    if (item != nullptr) *item = nullptr;
    return 0;
}
void FreeArchiveItem(void*) {}
void* LoadMainArchiveItem(LPCSTR) {
    return nullptr;
}
int OpenSkinResourceLibrary(LPCSTR, int) {
    return 0;
}
BOOL LoadSetCatalogue() {
    return FALSE;
}
void FreeSetCatalogue() {}
void LoadPrintingLibrary() {}
void FreePrintingLibrary() {}

// ---- further empty answers

// No skin files are read yet: no skin names a property.
void GetSkinProperty(LPCSTR, LPCSTR, LPSTR value) {
    value[0] = 0;
}
// No sound yet: there are no levels to set.
void SetMusicVolume(int) {}
HRESULT SetSoundVolume(int) {
    return E_FAIL;
}
