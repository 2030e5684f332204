// Windows paths to operating-system paths: separators, drive letters, case and the config folder.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>

#include "platform/win32/win32_types.h"

// How a Windows path maps to the operating system:
// - Windows-1252 becomes UTF-8;
// - "\" becomes "/" and runs of separators collapse to one;
// - a drive prefix "X:" is dropped, so "X:\a" is "/a" and "X:a" is "a" (relative);
// - each component that does not exist as written is looked up in its folder without regard to
//   case (an exact match wins; among several case-variants the first in byte order).
// A component that is found nowhere is kept as written, so the result names the file that
// creating it would make. Returns false (and sets ERROR_FILENAME_EXCED_RANGE or
// ERROR_INVALID_NAME / ERROR_PATH_NOT_FOUND) for a path of MAX_PATH bytes or more, an empty
// path or a null one.
bool MapPathToHost(LPCSTR windowsPath, std::string* hostPath);

// The text part of the mapping only (no look-up on disc): conversion, separators, drive.
std::string TranslatePathText(std::string_view windowsPath);

// An operating-system path as the layer hands it out: Windows-1252, backslashes, and an
// absolute path gets the drive "C:" ("/home/a" is "C:\home\a").
std::string HostPathToWindows(std::string_view hostPath);

// A Windows path as the person knows the file: its operating-system path (as MapPathToHost finds
// it), in Windows-1252 for the program's texts, so "C:\home\a\b.LXS" shows as "/home/a/b.LXS".
// A path that does not map is shown as written.
std::string PathAsShown(LPCSTR windowsPath);

// Compares two Windows-1252 texts without regard to case (ASCII and the accented letters of
// the code page); <0, 0 or >0 like strcmp.
int CompareNoCase1252(std::string_view a, std::string_view b);
char FoldCase1252(char c);

// Windows wildcard matching without regard to case: '*' any run, '?' any one character; a
// pattern ending in ".*" also matches a name with no dot, so "*.*" matches every name.
bool MatchWildcard(std::string_view pattern, std::string_view name);

// The per-user configuration folder, "$XDG_CONFIG_HOME/lexadore", else "~/.config/lexadore"
// (operating-system form, UTF-8). Read afresh at every call, so tests can point it elsewhere.
// When create is set the folder is made if missing.
std::string GetUserConfigFolder(bool create);

// The C run-time's fopen for a Windows path (the same mapping as CreateFile).
FILE* OpenStreamFile(LPCSTR windowsPath, const char* mode);

// Writes a whole file safely: into a temporary file beside it, flushed to disc, then renamed over
// the old one, so a crash or full disc never leaves half a file. Temporary files that earlier
// writes of the same file left when killed before their rename, and that are older than a few
// minutes (a live writer's is younger), are removed first. Operating-system path.
// mode is the permission of a new file (an existing file keeps its own).
bool WriteWholeFileAtomically(const std::string& hostPath, std::string_view contents, unsigned mode = 0644);

// Removes from a folder (operating-system path) every temporary file that a write killed before
// its rename left there ("<name>.tmp" and six letters or digits; plain files only), whatever its
// age: for a program starting, when none of its own writes can be under way. The count removed.
int RemoveAbandonedTempFiles(const std::string& hostFolder);

// Reads a whole file (operating-system path); false when it cannot be opened or read.
bool ReadWholeFile(const std::string& hostPath, std::string* contents);
