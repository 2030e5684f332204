// The window manager's own state, shared by its files (window_*.cpp) and no other module: the
// window table, the classes, the timers and the desktop, and the steps the files call in each other.
#pragma once

#include <map>
#include <mutex>
#include <vector>

#include "platform/win32/user_internal.h"

namespace user {

constexpr int kCaptionHeight = 18;

struct CUserState {
    std::recursive_mutex lock;
    std::map<uintptr_t, CWnd*> windows;
    std::vector<HWND> topLevel;
    std::vector<CWndClass*> classes;
    std::vector<CTimer> timers;
    ATOM nextAtom = 0xC000;
    uintptr_t nextHandle = 0x10010;
    CWnd desktop;
    RECT composeDirty = {};
    bool composeAll = true;
    int cascade = 0;
};

CUserState& UserState();
// Makes the desktop and installs the hooks the other layers call back through, once.
void EnsureInit();

// window_compose.cpp: the top-level windows' backing pictures and the drawing layer's hooks.
void FreeSurface(CWnd* w);
void EnsureSurface(CWnd* w); // makes or resizes the picture, keeping what it held
void RefreshDCs(HWND hwnd);  // the live DCs of a window and its descendants follow a move
void InstallDrawingHooks();

// window_create.cpp: a window's client rectangle recomputed through WM_NCCALCSIZE (lock not held).
void CalcClient(HWND hwnd);

} // namespace user
