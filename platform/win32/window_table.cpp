// The window table: the layer's one lock, its windows, classes, timers and desktop, the look-ups
// the window, message, input, dialog, control and menu modules share, and the reset for tests.
#include <strings.h>

#include <cstdio>
#include <cstdlib>

#include "platform/display/display.h"
#include "platform/display/screen.h"
#include "platform/win32/clock.h"
#include "platform/win32/kernel_sys.h"
#include "platform/win32/window_state.h"

namespace user {

// ---- state

CUserState& UserState() {
    static CUserState* state = new CUserState; // never destroyed: threads may outlive main
    return *state;
}

std::recursive_mutex& Lock() {
    return UserState().lock;
}
std::vector<HWND>& TopLevel() {
    return UserState().topLevel;
}
std::vector<CTimer>& Timers() {
    return UserState().timers;
}

CWnd* Find(HWND hwnd) {
    CUserState& s = UserState();
    if (hwnd == nullptr) return nullptr;
    EnsureInit();
    if (hwnd == s.desktop.hwnd) return &s.desktop;
    auto it = s.windows.find(reinterpret_cast<uintptr_t>(hwnd));
    return it == s.windows.end() ? nullptr : it->second;
}

CWnd* Desktop() {
    EnsureInit();
    return &UserState().desktop;
}

CWndClass* FindClass(LPCSTR name, HINSTANCE instance) {
    (void)instance; // one program: every class is visible to every module handle
    if (name == nullptr) return nullptr;
    for (CWndClass* c : UserState().classes) {
        if (IS_INTRESOURCE(name)) {
            if (c->atom == (ATOM)(ULONG_PTR)name) return c;
        } else if (strcasecmp(c->name.c_str(), name) == 0) {
            return c;
        }
    }
    return nullptr;
}

HWND TopLevelOf(HWND hwnd) {
    CWnd* w = Find(hwnd);
    while (w != nullptr && w->parent != nullptr) w = Find(w->parent);
    return w != nullptr ? w->hwnd : nullptr;
}

bool IsDescendant(HWND ancestor, HWND hwnd) {
    CWnd* w = Find(hwnd);
    while (w != nullptr && w->parent != nullptr) {
        if (w->parent == ancestor) return true;
        w = Find(w->parent);
    }
    return false;
}

RECT ScreenRect(CWnd* w) {
    if (w->parent == nullptr) return w->rect;
    CWnd* p = Find(w->parent);
    POINT o = p != nullptr ? ClientOrigin(p) : POINT{0, 0};
    RECT r = w->rect;
    OffsetRect(&r, o.x, o.y);
    return r;
}

POINT ClientOrigin(CWnd* w) {
    RECT r = ScreenRect(w);
    return POINT{r.left + w->client.left, r.top + w->client.top};
}

bool IsReallyVisible(CWnd* w) {
    while (w != nullptr) {
        if (!(w->style & WS_VISIBLE) || (w->style & WS_MINIMIZE)) return false;
        if (w->parent == nullptr) return true;
        w = Find(w->parent);
    }
    return false;
}

void MarkComposeDirty(const RECT& screen) {
    CUserState& s = UserState();
    if (IsRectEmpty(&screen)) return;
    if (IsRectEmpty(&s.composeDirty)) {
        s.composeDirty = screen;
    } else {
        UnionRect(&s.composeDirty, &s.composeDirty, &screen);
    }
}

void FrameMetrics(DWORD style, DWORD exStyle, bool menu, RECT* insets) {
    int border = 0;
    if ((style & WS_THICKFRAME) != 0) {
        border = 4;
    } else if ((style & WS_DLGFRAME) != 0 || (exStyle & WS_EX_DLGMODALFRAME) != 0) {
        border = 3;
    } else if ((style & WS_BORDER) != 0) {
        border = 1;
    }
    if ((exStyle & WS_EX_CLIENTEDGE) != 0) border += 2;
    if ((exStyle & WS_EX_STATICEDGE) != 0) border += 1;
    int caption = ((style & WS_CAPTION) == WS_CAPTION) ? kCaptionHeight : 0;
    insets->left = border;
    insets->right = border;
    insets->top = border + caption + (menu ? GetSystemMetrics(SM_CYMENU) : 0);
    insets->bottom = border;
}

// A new input event wakes every thread that waits for messages.
static void WakeOnInput(void*) {
    WakeAllQueues();
}

void EnsureInit() {
    static std::once_flag once;
    std::call_once(once, [] {
        CUserState& s = UserState();
        s.desktop.hwnd = reinterpret_cast<HWND>(s.nextHandle);
        s.nextHandle += 4;
        s.desktop.style = WS_VISIBLE | WS_CLIPCHILDREN | WS_CLIPSIBLINGS;
        s.desktop.rect = RECT{0, 0, ScreenWidth(), ScreenHeight()};
        s.desktop.client = s.desktop.rect;
        s.desktop.text = "";
        InstallDrawingHooks();
        ClockAddListener([] { WakeAllQueues(); });
        DisplaySetInputNotify(WakeOnInput, nullptr);
    });
}

} // namespace user

using namespace user;

// ---- the layer's reset for tests

void UserResetForTests() {
    std::vector<HWND> top;
    {
        Hold hold(Lock());
        EnsureInit();
        top = UserState().topLevel;
    }
    for (HWND h : top) {
        if (IsWindow(h)) {
            {
                Hold hold(Lock());
                CWnd* w = Find(h);
                if (w != nullptr && w->threadId != GetCurrentThreadId()) {
                    // Only the windows of a thread that has ended are taken over: a running
                    // thread would go on using what its windows' procedures free.
                    if (QueueOf(w->threadId) != nullptr) {
                        fprintf(stderr, "UserResetForTests: thread %u still runs its windows; end it first\n",
                                (unsigned)w->threadId);
                        abort();
                    }
                    w->threadId = GetCurrentThreadId();
                }
            }
            DestroyWindow(h);
        }
    }
    Hold hold(Lock());
    CUserState& s = UserState();
    s.timers.clear();
    auto& classes = s.classes;
    for (auto it = classes.begin(); it != classes.end();) {
        if ((*it)->builtIn) {
            ++it;
        } else {
            delete *it;
            it = classes.erase(it);
        }
    }
    s.composeAll = true;
    s.cascade = 0;
    // Other layers' tests may have put their own drawing hooks in.
    InstallDrawingHooks();
    DisplaySetInputNotify(WakeOnInput, nullptr);
    s.desktop.rect = RECT{0, 0, ScreenWidth(), ScreenHeight()};
    s.desktop.client = s.desktop.rect;
    if (CQueue* q = CurrentQueue()) {
        q->posted.clear();
        q->quit = false;
        q->quitCode = 0;
    }
}
