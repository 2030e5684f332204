// The file open and save dialog: the program's own skinned dialogs "CommFileOpenDlg95" and
// "CommFileSaveDlg95" and the small "NewDirDlg". The dialog browses the process's current
// directory, lists folders and files of one kind with an icon per kind, checks and cleans typed
// names against the file-name rules, and recognises saved games of older formats by a byte of
// their header so that it can refuse them.
#pragma once

#include "platform/win32/windows.h"
#include "shell/file_names.h"

// The file dialog's kinds of game file: saved games (".LXB") and tournaments (".LXT").
constexpr int kGameFileDialogType = 2;
constexpr int kTournamentFileDialogType = 5;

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
