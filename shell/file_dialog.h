// The program's file open and save dialog.
#pragma once

#include "platform/win32/windows.h"

// The folder in which the file dialogs open next.
void SetFileDialogFolder(const char* folder);
// Runs the dialog (mode 0 open, 1 save): non-zero with path (MAX_PATH bytes, in and out) the
// chosen file, 0 when cancelled. The out-pointers given receive the final type, the sub-type and
// the read-only answer.
INT_PTR RunFileDialog(HINSTANCE instance, HWND parent, LPSTR path, LPVOID spare, int mode, int type, int mustExist,
                      int* finalType, int* subType, int* readOnly);
