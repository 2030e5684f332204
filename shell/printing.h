// Printing: the printing library made ready at start-up, the default-printer check and the job
// texts of score sheets, tournament reports and certificates. The library's routines are looked up
// by name at every use; a missing library or routine prints nothing and reports nothing.
#pragma once

#include "platform/win32/windows.h"

// Loads "zvprn.dll" from the module table (start-up, once) and frees it with the job text at exit.
void LoadPrintingLibrary();
void FreePrintingLibrary();
// 1 when a default printer is set up, else 0.
int IsPrinterAvailable();
// Prints the text as one job (line breaks "\n"; "\r" is dropped).
void PrintPlainText(HWND owner, LPCSTR text);
// Likewise, each tab of the text going to the next of the column stops: their widths, in
// characters, as a list of numbers ("8 12"); none or "" the printing library's own.
void PrintTabbedText(HWND owner, LPCSTR text, LPCSTR stops);
// What became of the last job: sent to the printer, kept as a file without one (file receives
// its name, in the program's characters), or neither.
#define PRINT_FAILED 0
#define PRINT_SENT 1
#define PRINT_KEPT_AS_FILE 2
int GetLastPrintResult(char* file, size_t size);
// "START" begins a list, "DONE" prints it; any other line is added. Returns 1.
int PrintMoveListLine(HWND owner, LPCSTR line);
// A rating certificate for the user record (its first 28 characters are the name): background 404
// and job kind 3 when kind is 0, else 403 and 4; number goes into field 11. Returns 1.
int PrintCertificate(HWND owner, const void* userRecord, int kind, int number);
