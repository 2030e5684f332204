// The launcher's start-up and program-wide state: the entry, the configuration loader, and the
// file and path functions every part of the launcher shares.
#pragma once

#include <string>

#include "platform/win32/win32_types.h"

// ---- program-wide state, filled by LoadConfiguration and Main ----

extern std::string g_sWindowTitle; // panel caption, caption of the actions' message boxes
extern LONG g_lBackColor;          // &H00BBGGRR& or a system colour &H800000nn&
extern LONG g_lWindowState;        // 0 normal, 2 maximised
extern SHORT CurrentPage;          // read by IfPage, written by ChangePage

// Window states the configuration accepts.
enum { eWindowNormal = 0, eWindowMaximized = 2 };

// Who the launcher is: its folder (where its files are), its executable's name without the
// extension, and its product name (the default window title and the caption of its warnings).
// Main fills it from the running executable; tests set it themselves.
void SetLauncherIdentity(const std::string& folder, const std::string& executableName,
                         const std::string& productName);
const std::string& GetLauncherFolder();
const std::string& GetExecutableName();
const std::string& GetProductName();

// The product name the launcher carries.
extern const char kLauncherProductName[];

// ---- shared functions ----

// A modal warning box with the product name as caption.
void ShowWarning(const std::string& text);

// path with "\" appended unless it already ends with one.
std::string AddBackslash(const std::string& path);

// A path from the configuration: a relative one lies in the launcher folder.
std::string LauncherPath(const std::string& path);

// True when path names an existing file (not a folder) / an existing folder. Paths follow the
// platform's rules: backslashes, and names matched without regard to case when not found as written.
bool FileExists(const std::string& path);
bool FolderExists(const std::string& path);

// The name of the language section: the English name of the user's language ("French"),
// "INT" when it is not known.
std::string GetUserLanguageName();

// Converts text to upper case in place; true when it contains CENTER, RIGHT or LEFT anywhere.
bool IsValidAlignment(std::string& text);

// ---- start-up ----

// Reads the whole configuration from the ini file at path, fills the program-wide state and the
// item collections. False when the program must end; *exitCode is then its exit code.
bool LoadConfiguration(const std::string& path, int* exitCode);

// The ini file Main reads: the command line when it names a file in the launcher folder,
// otherwise the executable's name with ".ini"; the result is a full path.
std::string ChooseIniFile(const std::string& commandLine);

// The program's entry once the identity and the host are set: start-up checks, configuration,
// the panel. Returns the exit code.
int Main(const std::string& commandLine);

// Clears the program-wide state and the item collections (the state before loading).
void ResetLauncherState();
