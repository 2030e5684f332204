// A window's longs, extra bytes, text and properties.
#include <cstring>

#include "platform/win32/last_error.h"
#include "platform/win32/window_state.h"

using namespace user;

// Gives access to the values kept in a window's record. Negative indexes name fixed fields, while
// those from zero up are byte offsets into the window's extra bytes and are checked against their
// size. The 32-bit and pointer-sized setters share SetLong and differ only in the width they pass.
// Window text goes through messages, so that the window's procedure can answer for it, while
// properties are read and written directly in the record's map.
static bool ExtraRange(CWnd* w, int index, size_t size) {
    // The sign is tested first, since a negative index cast to size_t would become huge. With 12
    // bytes, index 8 fits a 4-byte value but not an 8-byte one. The size includes the slack that
    // NewWindow adds.
    return index >= 0 && (size_t)index + size <= w->extra.size();
}

// A dialog's reserved pointer slots are stored whole even by the 32-bit calls.
static bool IsDialogSlot(CWnd* w, int index) {
    // The dialog flag matters because in other windows the same offsets are ordinary extra bytes.
    return w->dialog && (index == DWLP_MSGRESULT || index == DWLP_DLGPROC || index == DWLP_USER);
}

// A result of 0 can be a stored zero or a failure; only a failure sets the last error here.
LONG_PTR GetWindowLongPtrA(HWND hwnd, int index) {
    Hold hold(Lock());
    CWnd* w = Find(hwnd);
    if (w == nullptr) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return 0;
    }
    switch (index) {
    case GWLP_WNDPROC: return (LONG_PTR)w->proc;
    case GWLP_HINSTANCE: return (LONG_PTR)w->instance;
    case GWLP_HWNDPARENT: return (LONG_PTR)(w->parent != nullptr ? w->parent : w->owner);
    // Going through LONG extends the sign, so a style with WS_POPUP, the top bit, comes back
    // negative.
    case GWL_STYLE: return (LONG_PTR)(LONG)w->style;
    case GWL_EXSTYLE: return (LONG_PTR)(LONG)w->exStyle;
    case GWLP_USERDATA: return w->userData;
    case GWLP_ID: return (LONG_PTR)w->id;
    default:
        if (ExtraRange(w, index, sizeof(LONG_PTR))) {
            LONG_PTR v;
            // Copied bytewise because an offset need not be aligned for a pointer.
            memcpy(&v, w->extra.data() + index, sizeof(v));
            return v;
        }
        SetLastError(ERROR_INVALID_INDEX);
        return 0;
    }
}

LONG GetWindowLongA(HWND hwnd, int index) {
    if (index >= 0) {
        Hold hold(Lock());
        CWnd* w = Find(hwnd);
        if (w == nullptr) {
            SetLastError(ERROR_INVALID_WINDOW_HANDLE);
            return 0;
        }
        // The call takes the lock again while it is held here, so the lock must be re-entrant. The
        // whole slot is read, then cut to 32 bits.
        if (IsDialogSlot(w, index)) return (LONG)GetWindowLongPtrA(hwnd, index);
        if (!ExtraRange(w, index, 4)) {
            SetLastError(ERROR_INVALID_INDEX);
            return 0;
        }
        LONG v;
        memcpy(&v, w->extra.data() + index, 4);
        return v;
    }
    return (LONG)GetWindowLongPtrA(hwnd, index);
}

// Returns the previous value, or 0 with the last error set for an unknown window or a bad index.
// Most values are swapped under the lock; styles wait until it is released, because they involve
// messages.
static LONG_PTR SetLong(HWND hwnd, int index, LONG_PTR value, size_t width) {
    DWORD oldStyle = 0, newStyle = 0;
    bool styleChange = false;
    LONG_PTR old = 0;
    {
        Hold hold(Lock());
        CWnd* w = Find(hwnd);
        if (w == nullptr) {
            SetLastError(ERROR_INVALID_WINDOW_HANDLE);
            return 0;
        }
        if (IsDialogSlot(w, index)) width = sizeof(LONG_PTR);
        switch (index) {
        case GWLP_WNDPROC:
            old = (LONG_PTR)w->proc;
            w->proc = (WNDPROC)value;
            return old;
        case GWLP_HINSTANCE:
            old = (LONG_PTR)w->instance;
            w->instance = (HINSTANCE)value;
            return old;
        case GWLP_HWNDPARENT:
            old = (LONG_PTR)w->owner;
            // Only a top-level window's owner can change here; a child keeps its parent, whatever
            // value is given.
            if (w->parent == nullptr) w->owner = (HWND)value;
            return old;
        case GWL_STYLE:
        case GWL_EXSTYLE:
            oldStyle = index == GWL_STYLE ? w->style : w->exStyle;
            newStyle = (DWORD)value;
            styleChange = true;
            break;
        case GWLP_USERDATA:
            old = w->userData;
            // A 32-bit value is sign-extended, so -1 stored by the narrow call also reads as -1
            // through the wide one.
            w->userData = width == 4 ? (LONG_PTR)(LONG)value : value;
            return old;
        case GWLP_ID:
            old = (LONG_PTR)w->id;
            w->id = (UINT_PTR)value;
            return old;
        default:
            if (!ExtraRange(w, index, width)) {
                SetLastError(ERROR_INVALID_INDEX);
                return 0;
            }
            if (width == 4) {
                LONG o, v = (LONG)value;
                memcpy(&o, w->extra.data() + index, 4);
                memcpy(w->extra.data() + index, &v, 4);
                return o;
            }
            memcpy(&old, w->extra.data() + index, sizeof(old));
            memcpy(w->extra.data() + index, &value, sizeof(value));
            return old;
        }
    }
    if (styleChange) {
        struct STYLESTRUCT {
            DWORD styleOld, styleNew;
        } ss = {oldStyle, newStyle};
        // The procedure can edit styleNew before it is stored, so the value written below is taken
        // from ss and not from newStyle.
        SendMessageA(hwnd, WM_STYLECHANGING, (WPARAM)index, (LPARAM)&ss);
        {
            Hold hold(Lock());
            // Looked up afresh, as the handler may have destroyed the window and freed its record.
            CWnd* w = Find(hwnd);
            if (w == nullptr) return 0;
            if (index == GWL_STYLE) {
                w->style = ss.styleNew;
            } else {
                w->exStyle = ss.styleNew;
            }
        }
        SendMessageA(hwnd, WM_STYLECHANGED, (WPARAM)index, (LPARAM)&ss);
        return (LONG_PTR)(LONG)oldStyle;
    }
    return old;
}

LONG SetWindowLongA(HWND hwnd, int index, LONG value) {
    return (LONG)SetLong(hwnd, index, value, 4);
}
LONG_PTR SetWindowLongPtrA(HWND hwnd, int index, LONG_PTR value) {
    return SetLong(hwnd, index, value, sizeof(LONG_PTR));
}

// Fails quietly: a bad handle or offset gives 0 without setting the last error.
WORD GetWindowWord(HWND hwnd, int index) {
    Hold hold(Lock());
    CWnd* w = Find(hwnd);
    if (w == nullptr || !ExtraRange(w, index, 2)) return 0;
    WORD v;
    memcpy(&v, w->extra.data() + index, 2);
    return v;
}

BOOL SetWindowTextA(HWND hwnd, LPCSTR text) {
    if (!IsWindow(hwnd)) return FALSE;
    return SendMessageA(hwnd, WM_SETTEXT, 0, (LPARAM)(text != nullptr ? text : "")) != 0 ? TRUE : FALSE;
}

int GetWindowTextA(HWND hwnd, LPSTR text, int size) {
    if (text == nullptr || size <= 0) return 0;
    // Terminated before anything can fail, so the caller has an empty string even when the window
    // is gone or ignores the message.
    text[0] = 0;
    if (!IsWindow(hwnd)) return 0;
    return (int)SendMessageA(hwnd, WM_GETTEXT, (WPARAM)size, (LPARAM)text);
}

int GetWindowTextLengthA(HWND hwnd) {
    return (int)SendMessageA(hwnd, WM_GETTEXTLENGTH, 0, 0);
}

static std::string PropKey(LPCSTR name) {
    // An ordinal becomes its decimal text: 7 is stored under "#7", the same key as the string
    // "#7".
    return IS_INTRESOURCE(name) ? "#" + std::to_string((ULONG_PTR)name) : std::string(name);
}

BOOL SetPropA(HWND hwnd, LPCSTR name, HANDLE data) {
    Hold hold(Lock());
    CWnd* w = Find(hwnd);
    if (w == nullptr || name == nullptr) return FALSE;
    // Setting a name again replaces its value; the earlier handle is neither returned nor closed.
    w->props[PropKey(name)] = data;
    return TRUE;
}

HANDLE GetPropA(HWND hwnd, LPCSTR name) {
    Hold hold(Lock());
    CWnd* w = Find(hwnd);
    if (w == nullptr || name == nullptr) return nullptr;
    auto it = w->props.find(PropKey(name));
    return it == w->props.end() ? nullptr : it->second;
}

HANDLE RemovePropA(HWND hwnd, LPCSTR name) {
    Hold hold(Lock());
    CWnd* w = Find(hwnd);
    if (w == nullptr || name == nullptr) return nullptr;
    auto it = w->props.find(PropKey(name));
    if (it == w->props.end()) return nullptr;
    HANDLE h = it->second;
    // Only the entry goes; the handle is passed back, and releasing what it refers to is up to the
    // caller.
    w->props.erase(it);
    return h;
}
