// Window, file and text-resource helpers.
#include "shell/window_helpers.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <strings.h>

#include "platform/win32/module.h"

namespace {

// Gathers separate helpers over Win32 windows, resources, files and painting. Apart from the two
// text buffers here they keep no state between calls. LoadText and LoadText2 each overwrite their
// own buffer, so a returned text must be used or copied before the next load; CLoadedText makes
// such a copy. CenterWindow gets its rectangles from the unnamed helpers below, which express a
// child window's place in its parent's client area.
char s_text[1024];
char s_text2[512];

// Carries the instance through the single LPARAM of EnumWindows. It may live on the caller's stack
// because EnumWindows returns only after the last callback.
struct CRedrawSearch {
    HINSTANCE instance;
};

BOOL CALLBACK RedrawIfSameInstance(HWND hwnd, LPARAM lParam) {
    auto* search = reinterpret_cast<CRedrawSearch*>(lParam);
    if ((HINSTANCE)GetWindowLongPtrA(hwnd, GWLP_HINSTANCE) == search->instance)
        RedrawWindow(hwnd, nullptr, nullptr,
                     RDW_FRAME | RDW_ALLCHILDREN | RDW_ERASE | RDW_INTERNALPAINT | RDW_INVALIDATE);
    // Going on after a match reaches the instance's other top-level windows too.
    return TRUE;
}

// The rectangle window is centred over, in the coordinates window's position is given in.
RECT CentringFrame(HWND window, HWND other) {
    RECT frame = {};
    bool child = (GetWindowLongA(window, GWL_STYLE) & WS_CHILD) != 0;
    HWND parent = GetParent(window);
    // The client rectangle starts at 0, 0, which is already the system the child's position is
    // given in, so nothing needs converting.
    if (child && parent == other) {
        GetClientRect(other, &frame);
        return frame;
    }
    GetWindowRect(other, &frame);
    if (child && parent != nullptr)
        ScreenToClientRect(parent, &frame); // a child moves in its parent's client area
    return frame;
}

// window's rectangle in the coordinates of its position.
RECT OwnFrame(HWND window) {
    RECT rc;
    GetWindowRect(window, &rc);
    HWND parent = GetParent(window);
    // The style is tested as well as the parent because GetParent also returns the owner of a
    // popup, and a popup is placed in screen coordinates.
    if ((GetWindowLongA(window, GWL_STYLE) & WS_CHILD) && parent != nullptr) ScreenToClientRect(parent, &rc);
    return rc;
}

HWND OtherOrParent(HWND window, HWND other) {
    if (other == nullptr) other = GetParent(window);
    return other != nullptr ? other : GetDesktopWindow();
}

} // namespace

const char* LoadText(HINSTANCE instance, UINT id) {
    // A failed load empties the buffer, so the text of an earlier call is not returned by mistake.
    if (LoadStringA(instance, id, s_text, sizeof s_text) <= 0) s_text[0] = 0;
    return s_text;
}

const char* LoadText2(UINT id) {
    if (LoadStringA(GetModuleHandleA(nullptr), id, s_text2, sizeof s_text2) <= 0) s_text2[0] = 0;
    return s_text2;
}

CLoadedText::CLoadedText(UINT id) {
    // Both buffers hold 512 bytes, so the copy is not cut.
    std::snprintf(m_szText, sizeof m_szText, "%s", LoadText2(id));
}

BITMAPINFOHEADER* LoadBitmapResource(HINSTANCE instance, LPCSTR name) {
    HRSRC found = FindResourceA(instance, name, RT_BITMAP);
    if (found == nullptr) return nullptr;
    DWORD size = SizeofResource(instance, found);
    HGLOBAL loaded = LoadResource(instance, found);
    void* bits = loaded != nullptr ? LockResource(loaded) : nullptr;
    // Checked before the cast so that the caller can read the header fields. The memory belongs to
    // the module and is not the caller's to free.
    if (bits == nullptr || size < sizeof(BITMAPINFOHEADER)) return nullptr;
    DWORD old = 0;
    // Resource pages are normally mapped read-only; writing to the bitmap in place needs this
    // change.
    VirtualProtect(bits, size, PAGE_READWRITE, &old);
    return static_cast<BITMAPINFOHEADER*>(bits);
}

void* LoadRcData(HINSTANCE instance, LPCSTR name, DWORD* size) {
    HRSRC found = FindResourceA(instance, name, "RT_RCDATA");
    if (found == nullptr) return nullptr;
    HGLOBAL loaded = LoadResource(instance, found);
    void* data = loaded != nullptr ? LockResource(loaded) : nullptr;
    // size is written only on success and keeps the caller's value otherwise.
    if (data != nullptr && size != nullptr) *size = SizeofResource(instance, found);
    return data;
}

HANDLE OpenFileHandle(LPCSTR name, DWORD access, DWORD disposition) {
    return CreateFileA(name, access, 0, nullptr, disposition,
                       FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN | FILE_FLAG_WRITE_THROUGH, nullptr);
}

BOOL IsFileReadable(LPCSTR name) {
    // OPEN_EXISTING keeps the check from creating a file. The handle must be closed again at once,
    // since without sharing it would block the next open.
    HANDLE h = OpenFileHandle(name, GENERIC_READ, OPEN_EXISTING);
    if (h == INVALID_HANDLE_VALUE) return FALSE;
    CloseHandle(h);
    return TRUE;
}

BOOL IsReservedDeviceName(LPCSTR name) {
    if (name == nullptr) return FALSE;
    // Only the part before the first dot counts: "con.txt" has the stem "con" and is reserved,
    // while "console" matches nothing.
    size_t stem = strcspn(name, ".");
    if (stem > 260) return FALSE;
    static const char* const kFixed[] = {"CON", "PRN", "AUX", "CLOCK$", "NUL"};
    for (const char* d : kFixed)
        if (stem == strlen(d) && strncasecmp(name, d, stem) == 0) return TRUE;
    // Testing the length first makes name[3] the last character of the stem. "COM0" and "COM10"
    // both pass as ordinary names.
    if (stem == 4 && (strncasecmp(name, "COM", 3) == 0 || strncasecmp(name, "LPT", 3) == 0) &&
        name[3] >= '1' && name[3] <= '9')
        return TRUE;
    return FALSE;
}

BOOL IsValidFileName(LPCSTR name) {
    if (name == nullptr) return FALSE;
    // An empty name contains none of these characters and is no device name, so it is accepted.
    if (strpbrk(name, "\\/:*?\"<>|") != nullptr) return FALSE;
    return !IsReservedDeviceName(name);
}

int CompareNamedRecords(const void* a, const void* b) {
    // qsort passes the addresses of array elements, which are themselves pointers, so one
    // dereference gives the record. Its name must be stored at the start, not pointed to.
    const char* x = *static_cast<const char* const*>(a);
    const char* y = *static_cast<const char* const*>(b);
    return strcmp(x, y);
}

void CenterWindow(HWND window, HWND other) {
    if (!IsWindow(window)) return;
    other = OtherOrParent(window, other);
    RECT frame = CentringFrame(window, other);
    RECT own = OwnFrame(window);
    int w = own.right - own.left, h = own.bottom - own.top;
    // With a frame from 100 to 500 and a window 200 wide: 100 + 200 - 100 = 200.
    int left = frame.left + (frame.right - frame.left) / 2 - w / 2;
    int top = frame.top + (frame.bottom - frame.top) / 2 - h / 2;
    if (left < 0) left = 1;
    if (top < 0) top = 1;
    MoveWindow(window, left, top, w, h, TRUE);
}

void CenterWindowOnScreen(HWND window, HWND other) {
    if (!IsWindow(window)) return;
    other = OtherOrParent(window, other);
    RECT frame;
    GetWindowRect(other, &frame);
    RECT own;
    GetWindowRect(window, &own);
    int w = own.right - own.left, h = own.bottom - own.top;
    HDC hdc = GetDC(window);
    int screenW = GetDeviceCaps(hdc, HORZRES), screenH = GetDeviceCaps(hdc, VERTRES);
    ReleaseDC(window, hdc);
    int left = frame.left + (frame.right - frame.left) / 2 - w / 2;
    int top = frame.top + (frame.bottom - frame.top) / 2 - h / 2;
    // The right and bottom limits come before the left and top ones, so a window larger than the
    // screen keeps its top left corner visible: 1000 wide on 800 gives -200, then 0.
    if (left + w > screenW) left = screenW - w;
    if (top + h > screenH) top = screenH - h;
    if (left < 0) left = 0;
    if (top < 0) top = 0;
    MoveWindow(window, left, top, w, h, TRUE);
}

LONG SetWindowSlotValue(HWND window, int n, LONG value) {
    // The window class must have reserved at least (n + 1) * 4 extra bytes. The result is the
    // slot's previous value.
    return SetWindowLongA(window, n * 4, value);
}

LONG GetWindowSlotValue(HWND window, int n) {
    return GetWindowLongA(window, n * 4);
}

BOOL IsWindowMinimized(HWND window) {
    for (HWND w = window; w != nullptr && IsWindow(w); w = GetParent(w)) {
        if (IsIconic(w)) return TRUE;
        // The walk ends at the first window that is not a child, so the minimised owner of a popup
        // does not count.
        if (!(GetWindowLongA(w, GWL_STYLE) & WS_CHILD)) break;
    }
    return FALSE;
}

void RedrawInstanceWindows(HWND window) {
    if (!IsWindow(window)) return;
    CRedrawSearch search = {(HINSTANCE)GetWindowLongPtrA(window, GWLP_HINSTANCE)};
    // A null instance would also match windows whose instance could not be read.
    if (search.instance == nullptr) return;
    EnumWindows(RedrawIfSameInstance, reinterpret_cast<LPARAM>(&search));
}

int ScrollListBoxTo(HWND list, int item) {
    if (list == nullptr || item < 0) return -1;
    int count = (int)SendMessageA(list, LB_GETCOUNT, 0, 0);
    if (item >= count) return -1;
    int height = (int)SendMessageA(list, LB_GETITEMHEIGHT, 0, 0);
    // Protects the division below.
    if (height <= 0) return -1;
    int top = (int)SendMessageA(list, LB_GETTOPINDEX, 0, 0);
    RECT rc;
    GetClientRect(list, &rc);
    // Rounded down, so a partly shown last row counts as hidden; at least one row is assumed even
    // in a very low list.
    int visible = std::max(1, (int)(rc.bottom - rc.top) / height);
    // With top 10 and 5 rows visible, item 3 becomes the top, item 12 gives max(10, 8) = 10 and
    // nothing moves, and item 20 gives 16, which puts it on the last full row.
    int next = item < top ? item : std::max(top, item - visible + 1);
    if (next != top && SendMessageA(list, LB_SETTOPINDEX, (WPARAM)next, 0) == LB_ERR) return -1;
    // The top index from before the scroll, also returned when nothing had to move.
    return top;
}

void ScreenToClientRect(HWND window, RECT* rect) {
    if (rect == nullptr) return;
    POINT a = {rect->left, rect->top}, b = {rect->right, rect->bottom};
    ScreenToClient(window, &a);
    ScreenToClient(window, &b);
    *rect = RECT{a.x, a.y, b.x, b.y};
}

void ClientToScreenRect(HWND window, RECT* rect) {
    if (rect == nullptr) return;
    POINT a = {rect->left, rect->top}, b = {rect->right, rect->bottom};
    ClientToScreen(window, &a);
    ClientToScreen(window, &b);
    *rect = RECT{a.x, a.y, b.x, b.y};
}

int FillRectWithBrush(HDC hdc, const RECT* rect, HBRUSH brush) {
    if (rect == nullptr || hdc == nullptr) return 1;
    LOGBRUSH lb = {};
    // Without a full LOGBRUSH the style and colour below would mean nothing, so nothing is
    // painted.
    if (brush == nullptr || GetObjectA(brush, sizeof lb, &lb) != (int)sizeof lb) return 1;
    if (lb.lbStyle != BS_SOLID) {
        FillRect(hdc, rect, brush);
        return 0;
    }
    // Rectangle draws its outline with the pen, so the pen takes the brush's colour to make the
    // edge part of the fill.
    HPEN pen = CreatePen(PS_SOLID, 1, lb.lbColor);
    HGDIOBJ oldPen = SelectObject(hdc, pen);
    HGDIOBJ oldBrush = SelectObject(hdc, brush);
    Rectangle(hdc, rect->left, rect->top, rect->right, rect->bottom);
    // Both old objects go back before the pen is deleted, because a pen still selected into a
    // device context must not be deleted. The brush remains the caller's.
    SelectObject(hdc, oldBrush);
    SelectObject(hdc, oldPen);
    DeleteObject(pen);
    return 0;
}
