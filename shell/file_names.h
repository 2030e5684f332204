// The kinds of the file dialog's directory entries, the filters of its file types and the
// cleaning of typed file names.
#pragma once

#include <string>

#include "platform/win32/windows.h"

// File kinds.
enum FileKind {
    FILE_KIND_HIDDEN = 0,
    FILE_KIND_OTHER = 1,
    FILE_KIND_GAME_OLDEST = 4, // saved games of formats 4 to 8 by their byte 33
    FILE_KIND_GAME_OLDER = 8,
    FILE_KIND_GAME = 9,
    FILE_KIND_TBG = 10,
    FILE_KIND_BMP = 11,
    FILE_KIND_TXT = 12,
    FILE_KIND_TUT = 14,
    FILE_KIND_ZVP = 15,
    FILE_KIND_LXT = 16,
    FILE_KIND_OBK = 17,
    FILE_KIND_FOLDER = 18,
    FILE_KIND_LAY = 24,
    FILE_KIND_EXE = 25,
};
// The saved-game byte that tells the older formats, and the shortest readable game.
#define SAVED_GAME_KIND_BYTE 33
#define SAVED_GAME_MIN_SIZE 34

// The kind of a directory entry: its name, attributes and, for a ".LXB" file, the first bytes
// of the file (none when it cannot be read).
int ClassifyFileKind(LPCSTR name, DWORD attributes, const BYTE* header, DWORD headerSize);
// Whether a type's filter lists a kind (folders are always listed).
BOOL KindMatchesType(int kind, int type);
// Whether a type has a filter of its own (others list every file).
BOOL IsKnownFileType(int type);
// The extension a type adds on saving, or none.
LPCSTR TypeExtension(int type);
// The name's extension in capitals when it is exactly four characters with its dot, else "".
std::string FileExtensionOf(LPCSTR name);

// Whether a character is one a file name cannot hold (backslash, slash, colon, star, question
// mark, double quote, less-than, greater-than, vertical bar).
BOOL IsForbiddenNameCharacter(char c);
// Cleans a typed name as the dialog does (leading blanks, forbidden characters, Windows-1252
// characters 128-191 but the seven kept, trailing dots and blanks; a slash becomes a hyphen).
void CleanFileName(LPCSTR name, LPSTR cleaned, size_t size);
