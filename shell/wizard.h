// The wizard frame: a host window of class "migWizardClass" inside a wizard's dialog, and the
// common procedure of the page dialogs, which handles Next, Back, Finish and Cancel through the
// owner's callbacks. Pages are modeless dialogs made one at a time inside the host.
#pragma once

#include "platform/win32/windows.h"

#define WIZARD_HOST_CLASS "migWizardClass"
#define WIZARD_STEP_NEXT 296
#define WIZARD_STEP_BACK 297
#define WIZARD_TITLE_SIZE 257

typedef BOOL (*WIZARD_VALIDATE)(HWND page, int index, void* userData);
typedef void (*WIZARD_ACTION)(HWND page, int index, void* userData);

struct WizardDescriptor {
    HINSTANCE instance;
    HWND pageParent;      // the host window
    const int* templates; // dialog resource ids, one a page (the low word counts)
    const DLGPROC* procedures;
    int nextId, backId, finishId, cancelId;
    HWND titleWindow;    // takes each page's title
    int titleControl;    // the page control whose text is its title
    int pageCount;       // not checked by the frame
    int currentPage;     // a copy of the index, updated when a page is made
    void* userData;      // each page's creation parameter and every callback's
    WIZARD_ACTION spare; // not called
    WIZARD_VALIDATE validate;
    WIZARD_ACTION finish;
    WIZARD_ACTION cancel;
};

void SetWizard(WizardDescriptor* descriptor);
// Index 0 and its page; the page window.
HWND StartWizard();
HWND ShowWizardPage();
// 296 while the validation of a Next step runs, 297 for Back, else 0.
int GetWizardPendingStep();
int GetWizardPage();
HWND GetWizardPageWindow();
BOOL RegisterWizardClass(HINSTANCE instance);
void UnregisterWizardClass(HINSTANCE instance);
INT_PTR CALLBACK WizardPageProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT CALLBACK WizardHostProc(HWND host, UINT message, WPARAM wParam, LPARAM lParam);
