// The file open and save dialog: the program's own skinned dialogs "CommFileOpenDlg95" and
// "CommFileSaveDlg95" and the small "NewDirDlg". The dialog browses the process's current
// directory, lists folders and files of one kind with an icon per kind, checks and cleans typed
// names against the file-name rules, and recognises saved games of older formats by a byte of
// their header so that it can refuse them.
#pragma once

#include "platform/win32/windows.h"

#define FILE_DIALOG_OPEN_TEMPLATE "CommFileOpenDlg95"
#define FILE_DIALOG_SAVE_TEMPLATE "CommFileSaveDlg95"
#define NEW_FOLDER_TEMPLATE "NewDirDlg"
#define FILE_NAME_LIMIT 50 // characters of the name edits
#define FILE_LIST_ITEM_HEIGHT 17

// Controls.
enum FileDialogControl {
    IDC_FILE_LOAD = 171,
    IDC_FILE_SAVE = 172,
    IDC_FILE_UP = 173,
    IDC_FILE_FOLDERS = 174,
    IDC_FILE_LIST = 175,
    IDC_FILE_NAME = 176,
    IDC_FILE_TYPES = 177,
    IDC_FILE_SUBTYPES = 178,
    IDC_FILE_NEW_FOLDER = 179,
    IDC_NEW_FOLDER_NAME = 180,
    IDC_FILE_READ_ONLY = 181,
    IDC_FILE_DELETE = 5795,
};
// Texts.
#define IDS_FILE_NAME_NEEDED 2138
#define IDS_FILE_BAD_CHARACTERS 2166
#define IDS_FILE_RESERVED_NAME 2167
#define IDS_FILE_PATH_TOO_LONG 2168
#define IDS_FILE_NOT_SUITABLE 2196
#define IDS_FILE_DELETE_QUESTION 2083
#define IDS_FOLDER_NOT_CREATED 2214
#define IDS_FOLDER_EXISTS 2217
// WM_COMMAND 175 with this lParam refills the file list.
#define FILE_LIST_REFILL 777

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
// The extension a type adds on saving, or none.
LPCSTR TypeExtension(int type);

// Cleans a typed name as the dialog does (leading blanks, forbidden characters, Windows-1252
// characters 128-191 but the seven kept, trailing dots and blanks; a slash becomes a hyphen).
void CleanFileName(LPCSTR name, LPSTR cleaned, size_t size);
// Checks and cleans a typed name, showing its texts over the dialog (none: no texts): TRUE when
// it was valid; cleaned receives the cleaned name in any case.
BOOL ValidateFileName(HWND dialog, LPCSTR name, LPSTR cleaned, size_t size);

// Runs the dialog (mode 0 open, 1 save; 2 to 6 as open or save): non-zero with path (MAX_PATH
// bytes, in and out) the chosen file, 0 when cancelled, for another mode, or when the chosen
// path does not fit. The out-pointers given receive the final type, the sub-type and the
// read-only answer.
INT_PTR RunFileDialog(HINSTANCE instance, HWND parent, LPSTR path, LPVOID spare, int mode, int type,
                      int mustExist, int* finalType, int* subType, int* readOnly);
void SetFileDialogFolder(LPCSTR folder);
LPCSTR GetFileDialogFolder();
INT_PTR CALLBACK FileDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK NewFolderDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
