// The window layer's shared state: the window table, classes, queues and the one lock, for the
// window, message, input, dialog, control and menu modules.
#pragma once

#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "platform/win32/user.h"

namespace user {

struct CWndClass {
    std::string name;
    UINT style = 0;
    WNDPROC proc = nullptr;
    int clsExtra = 0;
    int wndExtra = 0;
    HINSTANCE instance = nullptr;
    HICON icon = nullptr;
    HICON iconSmall = nullptr;
    HCURSOR cursor = nullptr;
    HBRUSH background = nullptr;
    std::string menuName; // a name, or "#<number>"
    ATOM atom = 0;
    std::vector<BYTE> extra;
    bool builtIn = false; // the layer's own (dialog, controls): kept by UserResetForTests
};

struct CWnd {
    HWND hwnd = nullptr;
    CWndClass* cls = nullptr;
    std::string text;
    DWORD style = 0;
    DWORD exStyle = 0;
    HWND parent = nullptr;      // child windows: the parent
    HWND owner = nullptr;       // top-level windows: the owner
    std::vector<HWND> children; // z-order, top first
    RECT rect = {};             // screen coordinates (top-level) or the parent's client coordinates
    RECT client = {};           // the client area relative to the window's top-left corner
    WNDPROC proc = nullptr;
    HINSTANCE instance = nullptr;
    UINT_PTR id = 0;      // child identifier
    HMENU menu = nullptr; // top-level: the menu bar
    LONG_PTR userData = 0;
    std::vector<BYTE> extra;
    DWORD threadId = 0;
    bool created = false; // WM_NCCREATE has been answered
    bool destroying = false;
    bool dialog = false;
    // painting
    bool needPaint = false;
    bool needErase = false;
    bool needFrame = false;
    bool internalPaint = false;
    RECT update = {}; // client coordinates
    // top-level windows: the backing picture composed into the screen
    HBITMAP surface = nullptr;
    DWORD* bits = nullptr;
    int surfaceWidth = 0;
    int surfaceHeight = 0;
    RECT restore = {}; // the normal rectangle while minimised or maximised
    std::map<std::string, HANDLE> props;
    HCURSOR lastCursor = nullptr;
};

struct CSentMessage {
    HWND hwnd = nullptr;
    UINT msg = 0;
    WPARAM wParam = 0;
    LPARAM lParam = 0;
    LRESULT result = 0;
    bool done = false;
    bool notifyOnly = false; // SendNotifyMessage: nobody waits
    DWORD senderThread = 0;
};

struct CQueue {
    DWORD threadId = 0;
    std::deque<MSG> posted;
    std::deque<CSentMessage*> sent;      // sends from other threads waiting to be handled here
    std::vector<CSentMessage*> handling; // the sends being handled now (innermost last)
    bool quit = false;
    int quitCode = 0;
    std::condition_variable_any wake;
    DWORD messageTime = 0;
    POINT messagePos = {};
    bool alive = true;
    // Times the thread found nothing to do (drawing flushed, screen composed), times it blocked
    // in GetMessage or WaitMessage so, and whether it is blocked now: UserWaitForThreadIdle reads
    // them.
    uint64_t idlePasses = 0;
    uint64_t restPasses = 0;
    bool blocked = false;
};

struct CTimer {
    HWND hwnd = nullptr;
    UINT_PTR id = 0;
    UINT elapse = 0;
    TIMERPROC proc = nullptr;
    DWORD threadId = 0;
    ULONGLONG due = 0;
};

// The one lock of the layer (recursive). Window procedures are never called while it is held.
std::recursive_mutex& Lock();
typedef std::unique_lock<std::recursive_mutex> Hold;

// Lock held for all of these.
CWnd* Find(HWND hwnd);
CWnd* Desktop();
CWndClass* FindClass(LPCSTR name, HINSTANCE instance);
std::vector<HWND>& TopLevel(); // z-order, top first
CQueue* QueueOf(DWORD threadId);
CQueue* CurrentQueue(); // made on first use
std::vector<CTimer>& Timers();
void WakeQueue(DWORD threadId);
void WakeAllQueues();
HWND TopLevelOf(HWND hwnd);
bool IsDescendant(HWND ancestor, HWND hwnd);
POINT ClientOrigin(CWnd* w);   // the client area's top-left in screen coordinates
RECT ScreenRect(CWnd* w);      // the window rectangle in screen coordinates
bool IsReallyVisible(CWnd* w); // visible with every ancestor
void MarkComposeDirty(const RECT& screen);

// Non-client metrics from the style: the borders and the caption height.
void FrameMetrics(DWORD style, DWORD exStyle, bool menu, RECT* insets);

// The part of the screen windows may cover: the whole screen, as no bar of the system takes any.
RECT WorkArea();

// The window's procedure called on the calling thread (no lock held).
LRESULT CallProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);

// Focus and activation, from the input module and the window module.
void ActivateWindow(HWND hwnd, bool byClick);
void WindowGone(HWND hwnd); // focus, capture and activation let go of a dying window
void InputWindowGone(HWND hwnd);
// Called by the message module when a thread looks for messages: pumps the display input.
void PumpDisplayInput();
void SetKeyStateFor(UINT vk, bool down);
// The focus window, else the active window (lock held).
HWND CurrentKeyboardTarget();

// The painting a thread may do next: a window of the thread that needs WM_PAINT (filtered).
HWND FindPaintWindow(DWORD threadId, HWND filter);
// Whether a window of the thread needs painting.
bool ThreadNeedsPaint(DWORD threadId);

// A top-level window of this process by class and caption (after `after`).
HWND FindLocalWindow(HWND after, LPCSTR className, LPCSTR windowName);
ATOM RegisterBuiltInClass(const WNDCLASSEXA& wc);

// Registers the layer's own classes (dialogs and controls) once.
void RegisterBuiltInClasses();
void RegisterControlClasses();

// The dialog procedure of the dialog CreateWindowEx is making on this thread (taken once).
DLGPROC TakePendingDialogProc();

// The dialog module's: the modal loop of a dialog ends with this result.
bool DialogEnded(HWND dialog, INT_PTR* result);

// Menus: the menu bar's height for a window, and the bar's painting and clicks.
int MenuBarHeight(HWND hwnd);
void DrawMenuBarInto(HWND hwnd, HDC hdc, const RECT& bar);
void MenuBarClick(HWND hwnd, POINT screen);
void DestroyWindowMenu(HMENU menu);

// Extra-byte access with the layer's slack of 8 bytes after the declared size, so that a pointer
// stored in the last declared int still fits.
constexpr int kExtraSlack = 8;

// What the standard controls share: a window's style, and a WM_COMMAND notification to the parent.
inline DWORD StyleOf(HWND hwnd) {
    return (DWORD)GetWindowLongA(hwnd, GWL_STYLE);
}

inline void NotifyCommand(HWND hwnd, WORD code) {
    HWND parent = GetParent(hwnd);
    if (parent != nullptr)
        SendMessageA(parent, WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(hwnd), code), (LPARAM)hwnd);
}

} // namespace user
