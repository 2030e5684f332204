// The display depth check and dialog 78. "Oui" would open the desktop's display settings; this
// system has no such program, so the button runs nothing and the dialog stays for the user to
// change the display and quit.
#include "shell/video_mode.h"

#include "shell/program_handles.h"

static HWND s_hVideoDialog = nullptr;
// The depth the program needs at least.
static const int kMinimumDepth = 16;

BOOL CheckDisplayDepth() {
    HDC ic = CreateICA("DISPLAY", nullptr, nullptr, nullptr);
    if (ic == nullptr) return FALSE;
    int depth = GetDeviceCaps(ic, BITSPIXEL) * GetDeviceCaps(ic, PLANES);
    DeleteDC(ic);
    return depth >= kMinimumDepth;
}

INT_PTR CALLBACK VideoModeDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
    switch (message) {
    case WM_INITDIALOG: return TRUE;
    case WM_COMMAND:
        switch (LOWORD(wParam)) {
        case IDOK: return TRUE; // no display-settings program to run: the dialog stays
        case IDC_VIDEO_QUIT:
            PostQuitMessage(0);
            DestroyWindow(dialog);
            return TRUE;
        default: return FALSE;
        }
    case WM_DESTROY:
        if (s_hVideoDialog == dialog) s_hVideoDialog = nullptr;
        return FALSE;
    default: return FALSE;
    }
}

void ShowVideoModeDialog(HWND parent) {
    if (s_hVideoDialog != nullptr) return;
    s_hVideoDialog = CreateDialogParamA(GetProgramInstance(), MAKEINTRESOURCEA(IDD_VIDEO_MODE), parent,
                                        VideoModeDialogProc, 0);
    if (s_hVideoDialog == nullptr) return;
    ShowWindow(s_hVideoDialog, SW_SHOW);
    if (parent != nullptr) return;
    MSG message;
    while (GetMessageA(&message, nullptr, 0, 0)) {
        if (s_hVideoDialog != nullptr && IsDialogMessageA(s_hVideoDialog, &message)) continue;
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }
    if (s_hVideoDialog != nullptr) DestroyWindow(s_hVideoDialog);
    s_hVideoDialog = nullptr;
}

void EndVideoModeDialog() {
    if (s_hVideoDialog == nullptr) return;
    DestroyWindow(s_hVideoDialog);
    s_hVideoDialog = nullptr;
}

HWND GetVideoModeDialog() {
    return s_hVideoDialog;
}
