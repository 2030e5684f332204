// The program's file open and save dialog.
#pragma once

// The folder in which the file dialogs open next.
void SetFileDialogFolder(const char* folder);
