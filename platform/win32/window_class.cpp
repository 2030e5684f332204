// Window classes: registration, look-up, class information and the class longs.
#include <algorithm>
#include <cstring>

#include "platform/win32/last_error.h"
#include "platform/win32/window_state.h"

using namespace user;

// Keeps the list of window classes in the shared user state and answers queries about it. Both
// public registration calls end in one routine that validates the request, copies it into a
// heap-allocated CWndClass and appends that to the list. Windows point straight at this object, so
// the class longs are reached through a window handle, a change shows through every window of the
// class, and unregistering is refused while a window still uses it. The list and its objects are
// read and changed under the layer's recursive lock.
static ATOM RegisterClassCommon(const WNDCLASSEXA& wc, bool builtIn) {
    Hold hold(Lock());
    EnsureInit();
    // A negative size has to be refused here: the cast to size_t below would turn it into a huge
    // allocation.
    if (wc.lpszClassName == nullptr || wc.lpfnWndProc == nullptr || wc.cbWndExtra < 0 || wc.cbClsExtra < 0 ||
        wc.cbWndExtra > 40000 || wc.cbClsExtra > 40000) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    if (!IS_INTRESOURCE(wc.lpszClassName) && FindClass(wc.lpszClassName, wc.hInstance) != nullptr) {
        SetLastError(ERROR_CLASS_ALREADY_EXISTS);
        return 0;
    }
    CUserState& s = UserState();
    auto* c = new CWndClass;
    // An integer name is kept as text, so the value 100 is stored as "#100".
    c->name = IS_INTRESOURCE(wc.lpszClassName) ? "#" + std::to_string((ULONG_PTR)wc.lpszClassName)
                                               : wc.lpszClassName;
    c->style = wc.style;
    c->proc = wc.lpfnWndProc;
    c->clsExtra = wc.cbClsExtra;
    c->wndExtra = wc.cbWndExtra;
    c->instance = wc.hInstance;
    c->icon = wc.hIcon;
    c->iconSmall = wc.hIconSm;
    c->cursor = wc.hCursor;
    c->background = wc.hbrBackground;
    if (wc.lpszMenuName != nullptr)
        c->menuName = IS_INTRESOURCE(wc.lpszMenuName) ? "#" + std::to_string((ULONG_PTR)wc.lpszMenuName)
                                                      : wc.lpszMenuName;
    c->atom = s.nextAtom++;
    // Zero-filled, with the slack on top: 4 declared bytes give 12, so an 8-byte value stored at
    // offset 4 just fits.
    c->extra.assign((size_t)wc.cbClsExtra + kExtraSlack, 0);
    c->builtIn = builtIn;
    s.classes.push_back(c);
    return c->atom;
}

namespace user {
ATOM RegisterBuiltInClass(const WNDCLASSEXA& wc) {
    return RegisterClassCommon(wc, true);
}
} // namespace user

ATOM RegisterClassExA(const WNDCLASSEXA* wc) {
    if (wc == nullptr) return 0;
    // The layer's own classes go in first, so the duplicate check already sees their names.
    RegisterBuiltInClasses();
    return RegisterClassCommon(*wc, false);
}

ATOM RegisterClassA(const WNDCLASSA* wc) {
    if (wc == nullptr) return 0;
    // Zeroing matters for hIconSm, which WNDCLASSA has no field for: it stays null.
    WNDCLASSEXA ex = {};
    ex.cbSize = sizeof(ex);
    ex.style = wc->style;
    ex.lpfnWndProc = wc->lpfnWndProc;
    ex.cbClsExtra = wc->cbClsExtra;
    ex.cbWndExtra = wc->cbWndExtra;
    ex.hInstance = wc->hInstance;
    ex.hIcon = wc->hIcon;
    ex.hCursor = wc->hCursor;
    ex.hbrBackground = wc->hbrBackground;
    ex.lpszMenuName = wc->lpszMenuName;
    ex.lpszClassName = wc->lpszClassName;
    return RegisterClassExA(&ex);
}

BOOL UnregisterClassA(LPCSTR className, HINSTANCE instance) {
    Hold hold(Lock());
    CWndClass* c = FindClass(className, instance);
    if (c == nullptr) {
        SetLastError(ERROR_CLASS_DOES_NOT_EXIST);
        return FALSE;
    }
    // Windows hold a raw pointer to their class, so deleting it while one remains would leave that
    // pointer dangling.
    for (auto& [h, w] : UserState().windows) {
        (void)h;
        if (w->cls == c) {
            SetLastError(ERROR_CLASS_HAS_WINDOWS);
            return FALSE;
        }
    }
    auto& list = UserState().classes;
    list.erase(std::remove(list.begin(), list.end(), c), list.end());
    delete c;
    return TRUE;
}

// The two name pointers lead into the class's own strings. They hold only as long as the class
// stays registered, and the caller must not free them.
static void FillClassInfo(const CWndClass* c, WNDCLASSEXA* wc) {
    wc->style = c->style;
    wc->lpfnWndProc = c->proc;
    wc->cbClsExtra = c->clsExtra;
    wc->cbWndExtra = c->wndExtra;
    wc->hInstance = c->instance;
    wc->hIcon = c->icon;
    wc->hIconSm = c->iconSmall;
    wc->hCursor = c->cursor;
    wc->hbrBackground = c->background;
    // An empty string stands for "no menu" inside the class and is reported as null.
    wc->lpszMenuName = c->menuName.empty() ? nullptr : c->menuName.c_str();
    wc->lpszClassName = c->name.c_str();
}

BOOL GetClassInfoExA(HINSTANCE instance, LPCSTR className, WNDCLASSEXA* wc) {
    RegisterBuiltInClasses();
    Hold hold(Lock());
    CWndClass* c = FindClass(className, instance);
    if (c == nullptr || wc == nullptr) {
        SetLastError(ERROR_CLASS_DOES_NOT_EXIST);
        return FALSE;
    }
    FillClassInfo(c, wc);
    // The atom doubles as the success value, so callers should test for non-zero rather than
    // compare with TRUE.
    return c->atom;
}

BOOL GetClassInfoA(HINSTANCE instance, LPCSTR className, WNDCLASSA* wc) {
    WNDCLASSEXA ex = {};
    if (wc == nullptr || !GetClassInfoExA(instance, className, &ex)) return FALSE;
    wc->style = ex.style;
    wc->lpfnWndProc = ex.lpfnWndProc;
    wc->cbClsExtra = ex.cbClsExtra;
    wc->cbWndExtra = ex.cbWndExtra;
    wc->hInstance = ex.hInstance;
    wc->hIcon = ex.hIcon;
    wc->hCursor = ex.hCursor;
    wc->hbrBackground = ex.hbrBackground;
    wc->lpszMenuName = ex.lpszMenuName;
    wc->lpszClassName = ex.lpszClassName;
    return TRUE;
}

int GetClassNameA(HWND hwnd, LPSTR name, int size) {
    Hold hold(Lock());
    CWnd* w = Find(hwnd);
    if (w == nullptr || name == nullptr || size <= 0) return 0;
    // The desktop is tested first, so its class pointer is not read.
    std::string n = w == Desktop() ? "#32769" : w->cls->name;
    // The size includes the terminator: "Button" with a size of 5 gives "Butt" and returns 4.
    int count = std::min<int>((int)n.size(), size - 1);
    memcpy(name, n.data(), (size_t)count);
    name[count] = 0;
    return count;
}

// Named fields have negative indexes. An index from 0 up is a byte offset into the class's extra
// bytes.
ULONG_PTR GetClassLongPtrA(HWND hwnd, int index) {
    Hold hold(Lock());
    CWnd* w = Find(hwnd);
    if (w == nullptr || w->cls == nullptr) return 0;
    CWndClass* c = w->cls;
    switch (index) {
    case GCLP_HBRBACKGROUND: return (ULONG_PTR)c->background;
    case GCLP_HCURSOR: return (ULONG_PTR)c->cursor;
    case GCLP_HICON: return (ULONG_PTR)c->icon;
    case GCL_HMODULE: return (ULONG_PTR)c->instance;
    case GCL_CBWNDEXTRA: return (ULONG_PTR)c->wndExtra;
    case GCL_CBCLSEXTRA: return (ULONG_PTR)c->clsExtra;
    case GCLP_WNDPROC: return (ULONG_PTR)c->proc;
    case GCL_STYLE: return c->style;
    case GCW_ATOM: return c->atom;
    default:
        // With 12 bytes held, offset 4 is the last that passes. The copy goes through memcpy
        // because the offset need not be aligned.
        if (index >= 0 && (size_t)index + sizeof(ULONG_PTR) <= c->extra.size()) {
            ULONG_PTR v = 0;
            memcpy(&v, c->extra.data() + index, sizeof(v));
            return v;
        }
        SetLastError(ERROR_INVALID_INDEX);
        return 0;
    }
}

ULONG_PTR SetClassLongPtrA(HWND hwnd, int index, LONG_PTR value) {
    Hold hold(Lock());
    CWnd* w = Find(hwnd);
    if (w == nullptr || w->cls == nullptr) return 0;
    CWndClass* c = w->cls;
    // Read before the switch overwrites it. The nested call takes the lock again, which works
    // because the lock is recursive.
    ULONG_PTR old = GetClassLongPtrA(hwnd, index);
    switch (index) {
    case GCLP_HBRBACKGROUND: c->background = (HBRUSH)value; break;
    case GCLP_HCURSOR: c->cursor = (HCURSOR)value; break;
    case GCLP_HICON: c->icon = (HICON)value; break;
    // Changes the class's procedure only; the proc field in existing windows is left as it is.
    case GCLP_WNDPROC: c->proc = (WNDPROC)value; break;
    case GCL_STYLE: c->style = (UINT)value; break;
    // Indexes that can be read but not set, such as GCL_CBWNDEXTRA or GCW_ATOM, are negative, fail
    // the range test and end in the error.
    default:
        if (index >= 0 && (size_t)index + sizeof(LONG_PTR) <= c->extra.size()) {
            memcpy(c->extra.data() + index, &value, sizeof(value));
            break;
        }
        SetLastError(ERROR_INVALID_INDEX);
        return 0;
    }
    return old;
}

// Keeps the low 32 bits. For extra bytes, 8 are read and the first 4 returned; the slack makes
// that fit even for the last declared int.
DWORD GetClassLongA(HWND hwnd, int index) {
    return (DWORD)GetClassLongPtrA(hwnd, index);
}

DWORD SetClassLongA(HWND hwnd, int index, LONG value) {
    // Extra bytes are written 4 at a time here. With ints at offsets 0 and 4, the pointer-sized
    // setter called for offset 0 would also overwrite the second one.
    if (index >= 0) {
        Hold hold(Lock());
        CWnd* w = Find(hwnd);
        if (w == nullptr || w->cls == nullptr || (size_t)index + 4 > w->cls->extra.size()) return 0;
        DWORD old;
        memcpy(&old, w->cls->extra.data() + index, 4);
        memcpy(w->cls->extra.data() + index, &value, 4);
        return old;
    }
    return (DWORD)SetClassLongPtrA(hwnd, index, value);
}
