// Themes: a theme pairs a skin with a sound ambiance. Resolving a user's theme, making a theme
// current, applying a newly chosen skin to the running program and the skin chooser.
#pragma once

#include "platform/win32/windows.h"
#include "shell/skin_elements.h" // GetSkinProperty

#define THEME_NAME_SIZE MAX_PATH // a theme, skin or sound file name: at most 259 characters

// The theme every user starts with, and the skin a theme without one uses.
#define STANDARD_THEME_FILE "standard_theme.ini"
#define STANDARD_SKIN_FILE "standard_skin.ini"

// [settings] theme of the user's profile ini, default "standard_theme.ini", into theme
// (THEME_NAME_SIZE bytes).
void GetUserTheme(LPSTR theme, LPCSTR userName);
// The theme's [settings] skin, default "standard_skin.ini", into skinFile (THEME_NAME_SIZE
// bytes); a skin file without any section is reported in a plain box and named all the same.
void GetThemeSkin(LPSTR skinFile, LPCSTR themeFile);
// The display name ([properties] name) of the theme's skin, into name (THEME_NAME_SIZE bytes).
void GetThemeSkinName(LPCSTR themeFile, LPSTR name);
// The theme's "ambiance" sound file, into soundFile (THEME_NAME_SIZE bytes); "" (after a plain
// box) when the theme names none.
void GetThemeAmbiance(LPCSTR themeFile, LPSTR soundFile);
// Makes the theme current and its skin file the current skin file. TRUE when the current skin
// file changed; FALSE for the theme already current or a theme on the skin already current.
BOOL LoadTheme(LPCSTR themeFile);
// Applies a skin chosen while the program runs: its theme ("Spring_skin.ini" belongs to
// "Spring_theme.ini") becomes current, every window is re-skinned and, outside the lobby, the
// theme's ambiance plays. The flag changes nothing.
void ApplySkin(LPCSTR skinFile, int flag);
// The theme that a skin file belongs to: the text before its first "skin", "theme", then the rest
// ("Spring_skin.ini" gives "Spring_theme.ini"); false for a name without "skin".
bool ThemeOfSkin(LPCSTR skinFile, LPSTR theme);
// The skin chooser (dialog 130) over the main window; its result.
INT_PTR ChooseSkin();
