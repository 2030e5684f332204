// The wizard frame: the page procedure with its four buttons and the host window class.
#include "shell/wizard.h"

#include "shell/program_handles.h"
#include "shell/sound.h"
#include "shell/window_helpers.h"

// Borrowed from the caller, never copied or freed here, so it must outlive every page. All the
// state below is static: one wizard runs at a time.
static WizardDescriptor* s_pWizard = nullptr;
static int s_nPage = 0;
// Set only while Step calls validate, so that callback can tell Next from Back through
// GetWizardPendingStep; on Finish it reads 0.
static int s_nPendingStep = 0;
static HWND s_hPage = nullptr;

void SetWizard(WizardDescriptor* descriptor) {
    s_pWizard = descriptor;
}

int GetWizardPendingStep() {
    return s_nPendingStep;
}

int GetWizardPage() {
    return s_nPage;
}

HWND GetWizardPageWindow() {
    return s_hPage;
}

// Creates the dialog for s_nPage, which must be a valid index into templates. A failure returns
// null and keeps the previous window in s_hPage.
HWND ShowWizardPage() {
    if (s_pWizard == nullptr) return nullptr;
    // Written before the dialog is created, so the page's WM_INITDIALOG code already finds the new
    // index.
    s_pWizard->currentPage = s_nPage;
    int id = LOWORD(s_pWizard->templates[s_nPage]);
    HWND page = CreateDialogParamA(s_pWizard->instance, MAKEINTRESOURCEA(id), s_pWizard->pageParent,
                                   WizardPageProc, reinterpret_cast<LPARAM>(s_pWizard->userData));
    if (page != nullptr) {
        s_hPage = page;
        ShowWindow(page, SW_SHOW);
    }
    return page;
}

HWND StartWizard() {
    s_nPage = 0;
    s_nPendingStep = 0;
    return ShowWizardPage();
}

// The current page's own procedure.
static INT_PTR PageOwn(HWND page, UINT message, WPARAM wParam, LPARAM lParam) {
    if (s_pWizard == nullptr || s_pWizard->procedures == nullptr) return FALSE;
    DLGPROC own = s_pWizard->procedures[s_nPage];
    return own != nullptr ? own(page, message, wParam, lParam) : FALSE;
}

// Moves to the page by delta once the validation allows it: the new page is made, then the old
// one destroyed.
static void Step(HWND page, int step, int delta) {
    s_nPendingStep = step;
    bool allowed = s_pWizard->validate == nullptr || s_pWizard->validate(page, s_nPage, s_pWizard->userData);
    // Cleared before the answer is looked at, so a refusal leaves 0 as well.
    s_nPendingStep = 0;
    if (!allowed) return;
    s_nPage += delta;
    ShowWizardPage();
    // Destroys the page passed in; s_hPage names the new one once that was made.
    DestroyWindow(page);
}

INT_PTR CALLBACK WizardPageProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam) {
    if (s_pWizard == nullptr) return FALSE;
    switch (message) {
    case WM_INITDIALOG: {
        char title[WIZARD_TITLE_SIZE] = "";
        GetDlgItemTextA(page, s_pWizard->titleControl, title, sizeof title);
        if (title[0] != 0 && s_pWizard->titleWindow != nullptr) SetWindowTextA(s_pWizard->titleWindow, title);
        SetWindowPos(page, nullptr, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
        RedrawWindow(page, nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN);
        // The page's own procedure gets the user data in wParam and the index in lParam here, not
        // the focus control and creation parameter of a normal WM_INITDIALOG.
        return PageOwn(page, WM_INITDIALOG, reinterpret_cast<WPARAM>(s_pWizard->userData), s_nPage);
    }
    case WM_COMMAND: {
        int id = LOWORD(wParam);
        if (id == s_pWizard->finishId || id == s_pWizard->nextId || id == s_pWizard->backId)
            PlaySoundEffect("SBouOK1.wav", 0);
        else if (id == s_pWizard->cancelId)
            PlaySoundEffect("SBouFer1.wav", 0);
        if (id == s_pWizard->finishId) {
            // No validate callback counts as consent. The frame closes nothing itself: that is
            // left to finish, as it is to cancel below, which runs unvalidated.
            if (s_pWizard->validate == nullptr || s_pWizard->validate(page, s_nPage, s_pWizard->userData))
                if (s_pWizard->finish != nullptr) s_pWizard->finish(page, s_nPage, s_pWizard->userData);
            return FALSE;
        }
        if (id == s_pWizard->nextId) {
            Step(page, WIZARD_STEP_NEXT, 1);
            return FALSE;
        }
        if (id == s_pWizard->backId) {
            Step(page, WIZARD_STEP_BACK, -1);
            return FALSE;
        }
        if (id == s_pWizard->cancelId) {
            if (s_pWizard->cancel != nullptr) s_pWizard->cancel(page, s_nPage, s_pWizard->userData);
            return FALSE;
        }
        return PageOwn(page, message, wParam, lParam);
    }
    case WM_DESTROY:
        // After a step s_hPage already holds the new page, and the old one's destruction must not
        // clear it.
        if (s_hPage == page) s_hPage = nullptr;
        return PageOwn(page, message, wParam, lParam);
    default: return PageOwn(page, message, wParam, lParam);
    }
}

LRESULT CALLBACK WizardHostProc(HWND host, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_GETDLGCODE: return DLGC_WANTTAB;
    case WM_SYSCOMMAND:
        // The system uses the low four bits of a WM_SYSCOMMAND value, so they are masked off
        // before comparing.
        if ((wParam & 0xFFF0) == SC_CLOSE || (wParam & 0xFFF0) == SC_DEFAULT) {
            DestroyWindow(host);
            return 0;
        }
        break;
    case WM_CTLCOLORMSGBOX:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORSCROLLBAR:
    case WM_CTLCOLORSTATIC:
        if (HPALETTE palette = GetProgramPalette()) {
            SelectPalette((HDC)wParam, palette, FALSE);
            RealizePalette((HDC)wParam);
        }
        return 0;
    case WM_PALETTECHANGED:
        // The host's own palette change comes back as this message; answering it would realize the
        // palette again, in a loop.
        if ((HWND)wParam == host) return 0;
        [[fallthrough]];
    case WM_QUERYNEWPALETTE: {
        HPALETTE palette = GetProgramPalette();
        if (palette == nullptr) return 0;
        HDC hdc = GetDC(host);
        // Makes the next RealizePalette map the whole palette anew; its count then decides whether
        // the windows need repainting.
        UnrealizeObject(palette);
        SelectPalette(hdc, palette, FALSE);
        UINT changed = RealizePalette(hdc);
        ReleaseDC(host, hdc);
        if (changed > 0) RedrawInstanceWindows(host);
        return changed;
    }
    default: break;
    }
    return DefWindowProcA(host, message, wParam, lParam);
}

BOOL RegisterWizardClass(HINSTANCE instance) {
    WNDCLASSA wc = {};
    // CS_OWNDC keeps the palette selected in the host's device context after ReleaseDC.
    // CS_GLOBALCLASS lets dialog templates of other modules name the class.
    wc.style = CS_GLOBALCLASS | CS_OWNDC | CS_HREDRAW | CS_VREDRAW;
    wc.lpfnWndProc = WizardHostProc;
    wc.hInstance = instance;
    wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    wc.hbrBackground = (HBRUSH)GetStockObject(NULL_BRUSH);
    wc.lpszClassName = WIZARD_HOST_CLASS;
    return RegisterClassA(&wc) != 0;
}

void UnregisterWizardClass(HINSTANCE instance) {
    UnregisterClassA(WIZARD_HOST_CLASS, instance);
}
