// The end-of-game dialog, the timed message dialog and the turn steps' trace.
#include "view/end_of_game.h"

#include <cstdio>
#include <string>

#include "core/score_sheet.h"
#include "core/turn_classic.h"
#include "shell/message_box.h"
#include "shell/modal_dialog.h"
#include "shell/pane_registry.h"
#include "shell/printing.h"
#include "shell/room_record.h"
#include "shell/sound.h"
#include "shell/window_helpers.h"
#include "view/view_services.h"

namespace {

// "Imprimer": without a printer the user is asked to set one up; Yes prints (to the printer now
// set up, or else to a PDF file kept in the user's folder, whose name is then given), No leaves
// the dialog as it was. A sheet that could not be printed is said to be so.
void PrintOnRequest(HWND dialog) {
    if (!IsPrinterAvailable() &&
        ShowMessageBoxOver(std::string(LoadText2(kTextNoPrinter)).c_str(), MB_YESNO, dialog) != IDYES) {
        // The box gave the main window its input back: the dialog still holds it.
        EnableMainWindowInput(false);
        return;
    }
    PrintScoreSheet();
    char file[MAX_PATH];
    int result = GetLastPrintResult(file, sizeof file);
    if (result == PRINT_SENT) return;
    char text[kLoadedTextSize + MAX_PATH];
    if (result == PRINT_KEPT_AS_FILE)
        std::snprintf(text, sizeof text, CLoadedText(kTextSheetKept), file);
    else
        std::snprintf(text, sizeof text, "%s", CLoadedText(kTextSheetNotPrinted).Get());
    ShowMessageBoxOver(text, MB_OK, dialog);
    EnableMainWindowInput(false);
}

} // namespace

INT_PTR CALLBACK EndOfGameDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_INITDIALOG:
        SetWindowLongPtrA(dialog, DWLP_USER, lParam);
        CenterWindow(dialog, GetPaneWindow(PANE_MAIN_WINDOW));
        EnableMainWindowInput(false);
        return TRUE;
    case WM_COMMAND:
        switch (LOWORD(wParam)) {
        case kEndOfGamePrint:
            PlaySoundEffect("SBouOK1.wav", 0);
            PrintOnRequest(dialog);
            return TRUE;
        case kEndOfGameReplay:
            PlaySoundEffect("SBouOK1.wav", 0);
            RestartGame();
            EndDialog(dialog, kEndOfGameReplay);
            return TRUE;
        case kEndOfGameBack:
            PlaySoundEffect("SBouOK1.wav", 0);
            if (GetCurrentRoom() == kRoomPlay) ReturnToPlayRoomMenu(dialog);
            EndDialog(dialog, kEndOfGameBack);
            return TRUE;
        default: return FALSE;
        }
    default: return FALSE;
    }
}

INT_PTR CALLBACK TimedMessageDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_INITDIALOG: {
        const TimedMessage* shown = reinterpret_cast<const TimedMessage*>(lParam);
        SetDlgItemTextA(dialog, kTimedMessageText, shown && shown->text ? shown->text : "");
        CenterWindow(dialog, GetParent(dialog));
        SetTimer(dialog, kTimedMessageTimer, shown ? shown->milliseconds : 0, nullptr);
        return TRUE;
    }
    case WM_TIMER:
        if (wParam != kTimedMessageTimer) return FALSE;
        KillTimer(dialog, kTimedMessageTimer);
        EndDialog(dialog, IDOK);
        return TRUE;
    case WM_COMMAND:
        if (LOWORD(wParam) != IDOK) return FALSE;
        KillTimer(dialog, kTimedMessageTimer);
        EndDialog(dialog, IDOK);
        return TRUE;
    default: return FALSE;
    }
}

void TraceTurn(const char*) {}
