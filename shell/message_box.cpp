// Message boxes: the "ZVOMSGBOX" class over the skin library's dialog class, the requests, the
// modal and modeless forms, the list of modeless boxes with its one-second countdown timer, and
// the two box procedures.
#include "shell/message_box.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "netplay/network_front.h"
#include "platform/skinlor/skinlor.h"
#include "shell/app_state.h"
#include "shell/modal_dialog.h"
#include "shell/network_mode.h"
#include "shell/pane_registry.h"
#include "shell/program_handles.h"
#include "shell/shell_utils.h"
#include "shell/sound.h"
#include "shell/window_helpers.h"
#include "view/view_services.h"

// ---- requests and the list of modeless boxes

// Request flags.
static const int kModal = 1;
// Set at the end of InitBox. KeepPosition ignores every WM_MOVE before that, so the program's own
// sizing and centring never count as a position to keep.
static const int kSetUp = 2;
// Set by SetModelessBoxNetLock. When a newer modeless box replaces this one, the network interface
// is enabled again only if this bit is present.
static const int kHoldsNetLock = 4;

// One box's parameters and state. The show call allocates it, InitBox takes it over and stores its
// pointer in the window's extra bytes, and OnDestroy deletes it. If no box took it, ReleasePending
// deletes it instead.
struct MessageBoxRequest {
    // Cleared before it is called, so a box reports at most one result even if closing is
    // triggered again from inside the callback.
    MESSAGE_BOX_CALLBACK callback;
    int value;
    UINT type;
    int flags;
    std::string text; // read at set-up, then cleared
};

// Node of a doubly linked list, newest first, with one entry for each modeless box shown. Modal
// boxes have no entry.
struct TimedBoxEntry {
    HWND window;
    TimedBoxEntry* next;
    TimedBoxEntry* previous;
    // Timer ticks left before the box is told its time is up; MB_NO_COUNTDOWN exempts it from
    // counting.
    int secondsLeft;
};

static const char* const kBoxTemplate = "IDD_MESSAGEBOX";
static const char* const kBoxClass = "ZVOMSGBOX";
static const int kTextControl = BOX_TEXT_CONTROL;
static const int kThirdButton = 162;
// The slot order shared with MessageBoxButtons: index i here goes with shown[i] and results[i]
// there, so the three arrays must keep the same order.
static const int kButtonIds[3] = {kThirdButton, IDOK, IDCANCEL};
// Keeps the low four bits of the type, which select the button set; icon and default-button flags
// above them do not affect the choice.
static const UINT kTypeMask = 0x0F;
static const UINT kTimerPeriodMs = 1000;
static const int kPositionUnknown = -1;

// Head of the list, read and changed between Lock and Unlock.
static TimedBoxEntry* s_pBoxList = nullptr;
static CRITICAL_SECTION s_BoxLock;
static bool s_bLockReady = false;
static UINT_PTR s_nTimer = 0;
// The box set up last, modal or modeless. It can differ from s_hCurrentModeless, which tracks
// modeless boxes alone.
static HWND s_hBoxOnScreen = nullptr;
static HWND s_hCurrentModeless = nullptr;
static RECT s_BoxPosition = {kPositionUnknown, kPositionUnknown, 0, 0};
static RECT s_WaitBoxPosition = {kPositionUnknown, kPositionUnknown, 0, 0};
static WNDPROC s_pfnBaseProc = nullptr;
// Byte offset of the request pointer in the window's extra bytes. Zero means the class has not
// been registered here yet, and RequestOf then returns null.
static int s_nRequestOffset = 0;
static MESSAGE_BOX_OBSERVER s_pfnObserver = nullptr;
// A request not yet taken by a box's set-up: freed by the show call when no box took it.
static MessageBoxRequest* s_pPendingRequest = nullptr;

// The request may already have been freed with its window, so the pointer is only compared here.
// It is deleted only while still pending, meaning that InitBox never ran for it.
static void ReleasePending(MessageBoxRequest* request) {
    if (s_pPendingRequest == request) delete request;
    s_pPendingRequest = nullptr;
}

// Does nothing before InitMessageBoxes or after ShutdownMessageBoxes, when the critical section
// does not exist.
static void Lock() {
    if (s_bLockReady) EnterCriticalSection(&s_BoxLock);
}

static void Unlock() {
    if (s_bLockReady) LeaveCriticalSection(&s_BoxLock);
}

static MessageBoxRequest* RequestOf(HWND box) {
    if (s_nRequestOffset == 0 || box == nullptr) return nullptr;
    return reinterpret_cast<MessageBoxRequest*>(GetWindowLongPtrA(box, s_nRequestOffset));
}

// Runs once a second for all modeless boxes. The expiry is posted, not sent: handling it destroys
// the window, and OnDestroy would then delete the very entry this loop is standing on.
static void CALLBACK BoxTimerProc(HWND, UINT, UINT_PTR, DWORD) {
    Lock();
    for (TimedBoxEntry* e = s_pBoxList; e != nullptr; e = e->next) {
        if (e->secondsLeft == MB_NO_COUNTDOWN) continue;
        --e->secondsLeft;
        if (e->secondsLeft <= 0 && IsWindow(e->window)) PostMessageA(e->window, BOX_MSG_COUNTDOWN_DONE, 0, 0);
    }
    Unlock();
}

// Can be called repeatedly, since the lock and the timer are each created only when absent. The
// timer has no window, so its ticks arrive through the message loop of the thread that calls this.
void InitMessageBoxes() {
    if (!s_bLockReady) {
        InitializeCriticalSection(&s_BoxLock);
        s_bLockReady = true;
    }
    if (s_nTimer == 0) s_nTimer = SetTimer(nullptr, 0, kTimerPeriodMs, BoxTimerProc);
}

void ShutdownMessageBoxes() {
    // The timer stops first so that no later tick walks the list while it is being freed.
    if (s_nTimer != 0) KillTimer(nullptr, s_nTimer);
    s_nTimer = 0;
    Lock();
    while (s_pBoxList != nullptr) {
        TimedBoxEntry* e = s_pBoxList;
        s_pBoxList = e->next;
        delete e;
    }
    Unlock();
    if (s_bLockReady) DeleteCriticalSection(&s_BoxLock);
    s_bLockReady = false;
    s_hBoxOnScreen = nullptr;
    s_hCurrentModeless = nullptr;
    s_pfnObserver = nullptr;
}

static void AddTimedEntry(HWND box, int seconds) {
    // The shared timer runs freely, so the first tick may come at once. The extra tick guarantees
    // the full time: 5 seconds is stored as 6 and expires at the sixth tick, between 5 and 6
    // seconds after this call.
    auto* e =
        new TimedBoxEntry{box, nullptr, nullptr, seconds == MB_NO_COUNTDOWN ? MB_NO_COUNTDOWN : seconds + 1};
    Lock();
    e->next = s_pBoxList;
    if (s_pBoxList != nullptr) s_pBoxList->previous = e;
    s_pBoxList = e;
    Unlock();
}

// Called for each destroyed box; a modal box is simply not found and nothing changes.
static void RemoveTimedEntry(HWND box) {
    Lock();
    for (TimedBoxEntry* e = s_pBoxList; e != nullptr; e = e->next) {
        if (e->window != box) continue;
        if (e->previous != nullptr)
            e->previous->next = e->next;
        else
            s_pBoxList = e->next;
        if (e->next != nullptr) e->next->previous = e->previous;
        delete e;
        break;
    }
    Unlock();
}

void SetMessageBoxObserver(MESSAGE_BOX_OBSERVER observer) {
    s_pfnObserver = observer;
}

// ---- the class

static LRESULT CALLBACK BoxClassProc(HWND box, UINT message, WPARAM wParam, LPARAM lParam) {
    // The base procedure goes first because its result, the background brush, is what must be
    // returned. The label's own font is then selected into the device context, so the text is
    // drawn with the font FitToText measured.
    LRESULT result = CallWindowProcA(s_pfnBaseProc, box, message, wParam, lParam);
    if (message == WM_CTLCOLORSTATIC) {
        HFONT font = (HFONT)SendMessageA((HWND)lParam, WM_GETFONT, 0, 0);
        if (font != nullptr) SelectObject((HDC)wParam, font);
    }
    return result;
}

// Registers "ZVOMSGBOX" once the skin's dialog class and control data exist; false before.
static bool RegisterBoxClass() {
    WNDCLASSA wc = {};
    // An existing class is enough; registering the same name again would fail.
    if (GetClassInfoA(nullptr, kBoxClass, &wc)) return true;
    SKLR_CONTROL_DATA* skin = sklrDataFromProcessId(0, 1);
    if (skin == nullptr || skin->manager == nullptr || !GetClassInfoA(nullptr, SKLR_DIALOG_CLASS, &wc))
        return false;
    // The base procedure and size must be saved before the fields are overwritten. The request
    // pointer goes right behind the base class's own extra bytes: with 40 of them, the offset is
    // 40 and an 8-byte pointer makes the new total 48.
    s_pfnBaseProc = wc.lpfnWndProc;
    s_nRequestOffset = wc.cbWndExtra;
    wc.cbWndExtra += (int)sizeof(LONG_PTR);
    wc.lpfnWndProc = BoxClassProc;
    wc.lpszClassName = kBoxClass;
    return RegisterClassA(&wc) != 0;
}

// The fallback while the skin's dialog class is not available: a system message box with the same
// text and type. A caption longer than 63 characters is cut.
static int PlainBox(const char* text, UINT type, HWND parent) {
    char caption[64];
    std::snprintf(caption, sizeof caption, "%s", LoadText(GetProgramInstance(), IDS_BOX_CAPTION));
    return MessageBoxA(parent, text, caption, type);
}

// ---- the button tables

// Shown texts: 0 hidden, -1 the template's own text, else the string id.
static const int kTemplateText = -1;
static const int kOkText = kTemplateText;
static const int kCancelText = kTemplateText;
static const int kRetryText = 1856;

// Maps a type to the texts and results of the three slots in kButtonIds order. For MB_YESNO the
// third button shows 1853 and gives IDYES, the OK button shows 1854 and gives IDNO, and Cancel is
// hidden. A result of 0 means that a press does not end the box.
MessageBoxButtons MessageBoxButtonsOf(UINT type) {
    switch (type & kTypeMask) {
    case MB_OKCANCEL: return {{0, kOkText, kCancelText}, {IDOK, IDOK, IDCANCEL}};
    case MB_ABORTRETRYIGNORE: return {{1855, kRetryText, 1857}, {IDABORT, IDRETRY, IDIGNORE}};
    case MB_YESNOCANCEL: return {{1853, 1854, kCancelText}, {IDYES, IDNO, IDCANCEL}};
    case MB_YESNO: return {{1853, 1854, 0}, {IDYES, IDNO, 0}};
    case MB_RETRYCANCEL: return {{0, kRetryText, kCancelText}, {IDRETRY, IDRETRY, IDCANCEL}};
    case MB_CANCEL_ONLY: return {{0, 0, kCancelText}, {0, IDOK, IDCANCEL}};
    default: return {{0, kOkText, 0}, {0, IDOK, 0}};
    }
}

// The answer used when the program, not the user, ends a box. It is one of the results the type
// can give, so callers need no extra case; a box with only OK answers IDOK.
int NegativeAnswerOf(UINT type) {
    switch (type & kTypeMask) {
    case MB_OKCANCEL:
    case MB_YESNOCANCEL:
    case MB_RETRYCANCEL:
    case MB_CANCEL_ONLY: return IDCANCEL;
    case MB_ABORTRETRYIGNORE: return IDIGNORE;
    case MB_YESNO: return IDNO;
    default: return IDOK;
    }
}

// ---- the forms

int ShowMessageBoxWithProc(const char* text, UINT type, MESSAGE_BOX_CALLBACK callback, int value,
                           DLGPROC procedure, HWND parent) {
    // The request holds a std::string, which cannot be built from a null pointer.
    if (text == nullptr) text = "";
    if (!RegisterBoxClass()) return PlainBox(text, type, GetPaneWindow(PANE_MAIN_WINDOW));
    auto* request = new MessageBoxRequest{callback, value, type, kModal, text};
    HWND main = GetPaneWindow(PANE_MAIN_WINDOW);
    // Whether this call changed the input state is remembered, and only then is it restored below.
    // A box opened while input was already off leaves it off for whoever disabled it.
    BOOL changed = EnableMainWindowInput(FALSE);
    if (changed && main != nullptr) EnableWindow(main, FALSE);
    SetModalBoxOpen(1);
    // Must be set before the dialog is created, because InitBox runs inside DialogBoxParamA and
    // clears it on taking the request.
    s_pPendingRequest = request;
    INT_PTR result;
    {
        CModalClockHold hold;
        result = DialogBoxParamA(GetProgramInstance(), kBoxTemplate, parent, procedure,
                                 reinterpret_cast<LPARAM>(request));
    }
    if (changed) {
        EnableMainWindowInput(TRUE);
        if (main != nullptr) EnableWindow(main, TRUE);
    }
    SetModalBoxOpen(0);
    // Has to be read before ReleasePending clears the pointer. It separates a dialog that could
    // not be created, which gets the plain box instead, from one that was set up and then returned
    // -1.
    bool neverShown = s_pPendingRequest == request;
    ReleasePending(request);
    if (result == -1 && neverShown) return PlainBox(text, type, GetPaneWindow(PANE_MAIN_WINDOW));
    return (int)result;
}

int ShowMessageBox(const char* text, UINT type) {
    return ShowMessageBoxWithProc(text, type, nullptr, 0, MessageBoxProc, GetPaneWindow(PANE_MAIN_WINDOW));
}

int ShowMessageBoxOver(const char* text, UINT type, HWND parent) {
    return ShowMessageBoxWithProc(text, type, nullptr, 0, MessageBoxProc, parent);
}

int ShowMessageBoxEx(const char* text, UINT type, MESSAGE_BOX_CALLBACK callback, int value) {
    return ShowMessageBoxWithProc(text, type, callback, value, MessageBoxProc,
                                  GetPaneWindow(PANE_MAIN_WINDOW));
}

// Returns the new box, or null when the plain box was used or creation failed. The result arrives
// later through the callback, so a caller must not wait for it here.
HWND ShowModelessBoxWithProc(const char* text, UINT type, MESSAGE_BOX_CALLBACK callback, int value,
                             int seconds, DLGPROC procedure) {
    if (text == nullptr) text = "";
    if (!RegisterBoxClass()) {
        PlainBox(text, type, GetPaneWindow(PANE_MAIN_WINDOW));
        return nullptr;
    }
    HWND older = s_hCurrentModeless;
    if (older != nullptr && IsWindow(older) && IsWindowVisible(older)) {
        // One modeless box at a time: the older one hears that it was superseded and gives back
        // only a network lock it took itself.
        MessageBoxRequest* old = RequestOf(older);
        if (old != nullptr) {
            if ((old->flags & kHoldsNetLock) && g_iNetMode != kNetworkNone) SetNetUiEnabled(1);
            MESSAGE_BOX_CALLBACK oldCallback = old->callback;
            // Cleared before the call so that nothing the callback triggers can report a second
            // result for the older box.
            old->callback = nullptr;
            if (oldCallback != nullptr) oldCallback(MB_RESULT_SUPERSEDED, old->value);
        }
        // Frees the older request through OnDestroy, so it must not be used after this. OnDestroy
        // also clears s_hCurrentModeless before the new box is recorded.
        DestroyWindow(older);
    }
    // Flags of 0 mark the box as modeless, which makes EndBox destroy the window instead of
    // calling EndDialog.
    auto* request = new MessageBoxRequest{callback, value, type, 0, text};
    s_pPendingRequest = request;
    HWND box = CreateDialogParamA(GetProgramInstance(), kBoxTemplate, GetPaneWindow(PANE_MAIN_WINDOW),
                                  procedure, reinterpret_cast<LPARAM>(request));
    ReleasePending(request);
    if (box == nullptr) return nullptr;
    s_hCurrentModeless = box;
    ShowWindow(box, SW_SHOW);
    // Boxes without a countdown are listed too, because FilterBoxDialogMessage finds the modeless
    // boxes for keyboard handling through this same list.
    AddTimedEntry(box, seconds);
    return box;
}

HWND ShowModelessBox(const char* text, UINT type, MESSAGE_BOX_CALLBACK callback, int value, int seconds) {
    return ShowModelessBoxWithProc(text, type, callback, value, seconds, MessageBoxProc);
}

HWND ShowModelessBoxNoTimeout(const char* text, UINT type, MESSAGE_BOX_CALLBACK callback, int value) {
    return ShowModelessBoxWithProc(text, type, callback, value, MB_NO_COUNTDOWN, MessageBoxProc);
}

HWND ShowCancelBox(const char* text, MESSAGE_BOX_CALLBACK callback, int value) {
    return ShowModelessBoxWithProc(text, MB_CANCEL_ONLY, callback, value, MB_NO_COUNTDOWN, MessageBoxProc);
}

// Destroys the box directly without going through EndBox, so no result is passed to the callback
// from here.
void CloseVisibleModelessBox() {
    if (s_hCurrentModeless != nullptr && IsWindow(s_hCurrentModeless) && IsWindowVisible(s_hCurrentModeless))
        DestroyWindow(s_hCurrentModeless);
}

void SetModelessBoxNetLock(HWND box) {
    if (MessageBoxRequest* r = RequestOf(box)) r->flags |= kHoldsNetLock;
}

// ---- the box on screen

static void EndBox(HWND box, int result) {
    // Without a request the box was never set up or is already gone, and there is nothing to end.
    // Otherwise the callback runs while the window still exists, and the request is freed later,
    // when the window is destroyed.
    MessageBoxRequest* request = RequestOf(box);
    if (request == nullptr) return;
    MESSAGE_BOX_CALLBACK callback = request->callback;
    request->callback = nullptr;
    if (callback != nullptr) callback(result, request->value);
    if (request->flags & kModal)
        EndDialog(box, result);
    else
        DestroyWindow(box);
}

HWND GetOpenMessageBox() {
    return s_hBoxOnScreen;
}

// Ends the box directly with its negative answer, without asking its procedure.
// CloseOpenMessageBox sends WM_CLOSE instead, so there the procedure decides: MessageBoxProc gives
// the negative answer, WaitBoxProc gives IDOK.
void AnswerOpenMessageBox() {
    HWND box = s_hBoxOnScreen;
    MessageBoxRequest* request = RequestOf(box);
    if (request != nullptr) EndBox(box, NegativeAnswerOf(request->type));
}

void CloseOpenMessageBox() {
    if (s_hBoxOnScreen != nullptr) SendMessageA(s_hBoxOnScreen, WM_CLOSE, BOX_CLOSE_ANSWER, 0);
}

// For the message loop: TRUE means a modeless box consumed the message and it must not be
// dispatched again. The handles are copied under the lock and used after it, since handling a
// message can close a box and change the list; IsWindow skips those closed meanwhile. At most 64
// boxes are considered.
BOOL FilterBoxDialogMessage(MSG* message) {
    Lock();
    HWND boxes[64];
    int n = 0;
    for (TimedBoxEntry* e = s_pBoxList; e != nullptr && n < 64; e = e->next) boxes[n++] = e->window;
    Unlock();
    for (int i = 0; i < n; ++i)
        if (IsWindow(boxes[i]) && IsDialogMessageA(boxes[i], message)) return TRUE;
    return FALSE;
}

// ---- the procedures

// Grows or shrinks the box to the text's height, moving the other controls by the difference.
static void FitToText(HWND box, const char* text) {
    HWND label = GetDlgItem(box, kTextControl);
    if (label == nullptr) return;
    RECT client;
    GetClientRect(label, &client);
    HDC hdc = GetDC(label);
    HFONT font = (HFONT)SendMessageA(label, WM_GETFONT, 0, 0);
    // Measuring needs the label's font selected, or the height would be that of the device
    // context's default font.
    HGDIOBJ old = SelectObject(hdc, font != nullptr ? (HGDIOBJ)font : GetStockObject(DEFAULT_GUI_FONT));
    RECT need = client;
    // With DT_CALCRECT nothing is drawn: the text is wrapped at the label's width and the
    // rectangle's bottom is moved to the height needed.
    DrawTextA(hdc, text, -1, &need,
              DT_NOPREFIX | DT_CALCRECT | DT_EXTERNALLEADING | DT_WORDBREAK | DT_CENTER);
    SelectObject(hdc, old);
    ReleaseDC(label, hdc);
    // A label 40 high whose text needs 64 gives 24: the label and the box grow by 24 and the other
    // controls move down by 24. Shorter text gives a negative value and shrinks the box.
    int delta = (need.bottom - need.top) - (client.bottom - client.top);
    if (delta == 0) return;
    RECT lr;
    GetWindowRect(label, &lr);
    // GetWindowRect gives screen coordinates, while MoveWindow places a child relative to its
    // parent's client area.
    ScreenToClientRect(box, &lr);
    MoveWindow(label, lr.left, lr.top, lr.right - lr.left, lr.bottom - lr.top + delta, FALSE);
    for (HWND child = GetWindow(box, GW_CHILD); child != nullptr; child = GetWindow(child, GW_HWNDNEXT)) {
        if (child == label) continue;
        RECT cr;
        GetWindowRect(child, &cr);
        ScreenToClientRect(box, &cr);
        MoveWindow(child, cr.left, cr.top + delta, cr.right - cr.left, cr.bottom - cr.top, FALSE);
    }
    RECT br;
    GetWindowRect(box, &br);
    MoveWindow(box, br.left, br.top, br.right - br.left, br.bottom - br.top + delta, FALSE);
}

static void SetButtons(HWND box, UINT type, bool waitBox) {
    MessageBoxButtons b = MessageBoxButtonsOf(type);
    // A wait box shows just the OK button, whatever its type. Its results stay 0 because
    // WaitBoxProc never looks them up.
    if (waitBox) b = {{0, kOkText, 0}, {0, 0, 0}};
    int visible[3];
    int count = 0;
    for (int i = 0; i < 3; ++i) {
        HWND button = GetDlgItem(box, kButtonIds[i]);
        if (button == nullptr) continue;
        if (b.shown[i] == 0) {
            ShowWindow(button, SW_HIDE);
            continue;
        }
        // A positive value is a string id; -1 falls through and keeps the template's text.
        if (b.shown[i] > 0) SetWindowTextA(button, LoadText(GetProgramInstance(), (UINT)b.shown[i]));
        ShowWindow(button, SW_SHOW);
        // Collects only the shown buttons, so the layout has no gap for hidden ones. MB_YESNO
        // gives 162 and IDOK with a count of 2, and those two are laid out as a pair.
        visible[count++] = kButtonIds[i];
    }
    if (count == 3)
        LayoutThreeButtons(box, visible[0], visible[1], visible[2]);
    else if (count == 2)
        LayoutTwoButtons(box, visible[0], visible[1]);
    else if (count == 1)
        CentreButton(box, visible[0]);
}

static INT_PTR InitBox(HWND box, LPARAM param, bool waitBox) {
    auto* request = reinterpret_cast<MessageBoxRequest*>(param);
    if (request == nullptr) return TRUE;
    // From here the box owns the request, and the show call no longer deletes it.
    if (s_pPendingRequest == request) s_pPendingRequest = nullptr;
    std::string text = request->text;
    request->text.clear();
    HWND label = GetDlgItem(box, kTextControl);
    SetWindowTextA(label, text.c_str());
    SKLR_CONTROL_DATA* skin = sklrDataFromProcessId(0, 1);
    // The font must be set before FitToText, which measures with whatever font the label reports.
    if (skin != nullptr && skin->defaultFont != nullptr)
        SendMessageA(label, WM_SETFONT, (WPARAM)skin->defaultFont, FALSE);
    FitToText(box, text.c_str());
    // RequestOf finds the request only from this point; messages that arrive earlier see null and
    // are ignored by the handlers that need it.
    SetWindowLongPtrA(box, s_nRequestOffset, reinterpret_cast<LONG_PTR>(request));
    SetButtons(box, request->type, waitBox);
    s_hBoxOnScreen = box;
    SetForegroundWindow(box);
    if (HWND first = GetDlgItem(box, IDOK); first != nullptr && IsWindowVisible(first)) SetFocus(first);
    HWND parent = GetParent(box);
    CenterWindow(box, parent != nullptr ? parent : GetPaneWindow(PANE_MAIN_WINDOW));
    // Tracked from here: the first placement is no move of the user's (nothing to redraw under it).
    request->flags |= kSetUp;
    if (s_pfnObserver != nullptr)
        s_pfnObserver(box, text.c_str(), request->type, (request->flags & kModal) != 0);
    // FALSE tells the dialog manager to leave the focus as it was set here.
    return FALSE;
}

static void OnDestroy(HWND box) {
    if (s_hCurrentModeless == box) s_hCurrentModeless = nullptr;
    // A modeless box that times out under a modal one leaves the modal one on screen.
    if (s_hBoxOnScreen == box) s_hBoxOnScreen = nullptr;
    // Both coordinates stay at -1 until a box using MessageBoxProc is moved after its set-up, so
    // an untouched layout is not written to the settings.
    if (s_BoxPosition.left != kPositionUnknown || s_BoxPosition.top != kPositionUnknown) {
        char value[16];
        std::snprintf(value, sizeof value, "%d", (int)s_BoxPosition.left);
        WritePrivateProfileStringA("layout", "messagebox_x1", value, GetCurrentIniPath());
        std::snprintf(value, sizeof value, "%d", (int)s_BoxPosition.top);
        WritePrivateProfileStringA("layout", "messagebox_y1", value, GetCurrentIniPath());
    }
    RemoveTimedEntry(box);
    MessageBoxRequest* request = RequestOf(box);
    // The slot is emptied before the request is deleted, so any message still to come finds null
    // instead of a freed pointer.
    SetWindowLongPtrA(box, s_nRequestOffset, 0);
    delete request;
}

static void KeepPosition(HWND box, RECT* position, bool redrawView) {
    MessageBoxRequest* request = RequestOf(box);
    if (request == nullptr || !(request->flags & kSetUp)) return;
    GetWindowRect(box, position);
    // Outside the lobby the board view may lie under the box and is redrawn as the box moves.
    if (redrawView && GetCurrentRoom() != kRoomLobby) RedrawBoardViewIfVisible();
}

INT_PTR CALLBACK MessageBoxProc(HWND box, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_INITDIALOG: return InitBox(box, lParam, false);
    case WM_COMMAND: {
        // Button clicks carry 0 in the high word; other control notifications and accelerators are
        // left alone.
        if (HIWORD(wParam) != 0) return FALSE;
        int id = LOWORD(wParam);
        // The sound follows the control's id, not the result it stands for.
        if (id == IDOK || id == IDYES) PlaySoundEffect("SBouOK1.wav", 0);
        if (id == IDCANCEL || id == IDNO || id == kThirdButton) PlaySoundEffect("SBouFer1.wav", 0);
        MessageBoxRequest* request = RequestOf(box);
        if (request == nullptr) return FALSE;
        // A copy, so the loop below can go on after EndBox has destroyed a modeless box and freed
        // its request. For MB_YESNO, a press of IDOK is found in slot 1 and ends the box with
        // IDNO.
        MessageBoxButtons b = MessageBoxButtonsOf(request->type);
        for (int i = 0; i < 3; ++i)
            if (id == kButtonIds[i] && b.results[i] != 0) EndBox(box, b.results[i]);
        return TRUE;
    }
    case BOX_MSG_COUNTDOWN_DONE: EndBox(box, MB_RESULT_TIMEOUT); return TRUE;
    case WM_CLOSE: {
        MessageBoxRequest* request = RequestOf(box);
        if (request == nullptr) return FALSE;
        // The marker sent by CloseOpenMessageBox: the box must end whatever its type, even one the
        // user cannot cancel.
        if (wParam == BOX_CLOSE_ANSWER) {
            EndBox(box, NegativeAnswerOf(request->type));
            return TRUE;
        }
        // For these types closing the window counts as Cancel. With MB_YESNO, a cancel command
        // finds result 0 in its slot, so the box stays open until a real answer is given.
        UINT type = request->type & kTypeMask;
        if (type == MB_OKCANCEL || type == MB_YESNOCANCEL || type == MB_RETRYCANCEL) {
            EndBox(box, IDCANCEL);
            return TRUE;
        }
        return FALSE; // the base procedure's answer: a cancel command the box may refuse
    }
    case WM_MOVE: KeepPosition(box, &s_BoxPosition, true); return FALSE;
    case WM_DESTROY: OnDestroy(box); return FALSE;
    default: return FALSE;
    }
}

// For boxes shown while something is in progress: pressing the button only plays a sound. The box
// ends through its countdown or WM_CLOSE, or when it is destroyed directly.
INT_PTR CALLBACK WaitBoxProc(HWND box, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_INITDIALOG: return InitBox(box, lParam, true);
    case WM_COMMAND:
        if (HIWORD(wParam) == 0) PlaySoundEffect("SBouOK1.wav", 0);
        return TRUE;
    case BOX_MSG_COUNTDOWN_DONE: EndBox(box, MB_RESULT_TIMEOUT); return TRUE;
    case WM_CLOSE: EndBox(box, IDOK); return TRUE;
    // Kept apart from the ordinary boxes' position, and without redrawing the board view.
    case WM_MOVE: KeepPosition(box, &s_WaitBoxPosition, false); return FALSE;
    case WM_DESTROY: OnDestroy(box); return FALSE;
    default: return FALSE;
    }
}
