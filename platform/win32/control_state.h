// Where every control keeps its state: behind one pointer in the window's extra bytes, made when
// the window is made and freed when it ends, so a handle the control never saw has no state.
#pragma once

#include "platform/win32/user.h"
#include "platform/win32/user_internal.h"

namespace ctl {

// A control class declares this many extra bytes for the state pointer at slot 0.
constexpr int kStateBytes = (int)sizeof(void*);

template <class T>
T* StateOf(HWND hwnd, int slot = 0) {
    return reinterpret_cast<T*>(GetWindowLongPtrA(hwnd, slot));
}

// Makes the state on WM_NCCREATE and frees it on WM_NCDESTROY; any other message returns the
// state (none before creation, after destruction, or for a window without the slot). The state is
// let go under the layer's lock, so a caller on another thread that reads it under the lock never
// sees it half gone.
template <class T>
T* TrackState(HWND hwnd, UINT msg, int slot = 0) {
    if (msg == WM_NCCREATE) {
        T* s = new T;
        SetWindowLongPtrA(hwnd, slot, reinterpret_cast<LONG_PTR>(s));
        if (StateOf<T>(hwnd, slot) == s) return s;
        delete s; // the window has no such slot
        return nullptr;
    }
    if (msg == WM_NCDESTROY) {
        user::Hold hold(user::Lock());
        T* s = StateOf<T>(hwnd, slot);
        if (s != nullptr) {
            SetWindowLongPtrA(hwnd, slot, 0);
            delete s;
        }
        return nullptr;
    }
    return StateOf<T>(hwnd, slot);
}

// Registers a control class of the layer's own, with the extra bytes for the state pointer.
void RegisterControlClass(LPCSTR name, WNDPROC proc, UINT style, LPCSTR cursor = IDC_ARROW);

// The standard controls' classes (the common ones are in control_common.h).
void RegisterStaticAndButtonClasses();
void RegisterEditClass();
void RegisterListClasses();

} // namespace ctl
