// What the common controls share: their state kept as every control keeps it (control_state.h),
// WM_NOTIFY to the parent, text copies into callers' buffers and plain 3D edges.
#pragma once

#include <algorithm>
#include <cstring>
#include <string>

#include "platform/win32/commctrl.h"
#include "platform/win32/control_state.h"
#include "platform/win32/user_controls.h"

namespace ctl {

// Fills the header and sends WM_NOTIFY to the parent; 0 without a parent.
inline LRESULT Notify(HWND hwnd, UINT code, NMHDR* hdr) {
    HWND parent = GetParent(hwnd);
    hdr->hwndFrom = hwnd;
    hdr->idFrom = (UINT_PTR)GetDlgCtrlID(hwnd);
    hdr->code = code;
    if (parent == nullptr) return 0;
    return SendMessageA(parent, WM_NOTIFY, hdr->idFrom, reinterpret_cast<LPARAM>(hdr));
}

// Copies text into a buffer of size bytes (terminated, cut to fit); returns the bytes copied.
inline int CopyText(const std::string& text, char* out, int size) {
    if (out == nullptr || size <= 0) return 0;
    size_t n = std::min(text.size(), (size_t)size - 1);
    memcpy(out, text.data(), n);
    out[n] = 0;
    return (int)n;
}

inline std::string TextOf(LPCSTR text) {
    if (text == nullptr || text == LPSTR_TEXTCALLBACKA) return std::string();
    return std::string(text);
}

// A raised (or sunken) one-pixel edge around rc.
inline void DrawEdge3D(HDC hdc, const RECT& rc, bool raised) {
    HBRUSH light = GetSysColorBrush(raised ? COLOR_3DHIGHLIGHT : COLOR_3DSHADOW);
    HBRUSH dark = GetSysColorBrush(raised ? COLOR_3DSHADOW : COLOR_3DHIGHLIGHT);
    RECT top = {rc.left, rc.top, rc.right, rc.top + 1};
    RECT left = {rc.left, rc.top, rc.left + 1, rc.bottom};
    RECT bottom = {rc.left, rc.bottom - 1, rc.right, rc.bottom};
    RECT right = {rc.right - 1, rc.top, rc.right, rc.bottom};
    FillRect(hdc, &top, light);
    FillRect(hdc, &left, light);
    FillRect(hdc, &bottom, dark);
    FillRect(hdc, &right, dark);
}

inline HGDIOBJ SelectFont(HDC hdc, HFONT font) {
    return SelectObject(hdc, font != nullptr ? (HGDIOBJ)font : GetStockObject(DEFAULT_GUI_FONT));
}

// Answers WM_PAINT: draw(hdc) between BeginPaint and EndPaint.
template <class F>
LRESULT PaintWith(HWND hwnd, F draw) {
    PAINTSTRUCT ps;
    HDC hdc = BeginPaint(hwnd, &ps);
    if (hdc != nullptr) draw(hdc);
    EndPaint(hwnd, &ps);
    return 0;
}

void RegisterListViewClass();
void RegisterStatusClass();
void RegisterTrackBarClass();
void RegisterTabClass();
void RegisterProgressClass();
void RegisterUpDownClass();
void RegisterScrollBarClass();
void RegisterTreeViewClass();
void RegisterToolTipClass();

} // namespace ctl
