// The end-of-game dialog of the play room (4049: print the score sheet, play again, back to the
// menu), the timed message dialog (149) and the turn steps' trace.
#pragma once

#include "platform/win32/windows.h"

// Controls of the dialogs.
constexpr int kEndOfGamePrint = 1; // "Imprimer"
constexpr int kEndOfGameReplay = 4048;
constexpr int kEndOfGameBack = 5781;
constexpr int kTimedMessageDialog = 149;
constexpr int kTimedMessageText = 1175;
constexpr UINT kTimedMessageTimer = 0;
// The question when no printer is set up.
constexpr int kTextNoPrinter = 3067;
// After printing without a printer: the file the sheet was kept in ("%s"); a sheet not printed.
constexpr int kTextSheetKept = 22106;
constexpr int kTextSheetNotPrinted = 22107;

// The procedure of dialog 4049 (its parameter: the game record) is declared with the view's
// services (view/view_services.h), which the turn steps call.

// What dialog 149 shows and how long, in milliseconds (its parameter).
struct TimedMessage {
    const char* text;
    UINT milliseconds;
};
INT_PTR CALLBACK TimedMessageDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

// The turn steps' trace: nothing is kept.
void TraceTurn(const char* text);
