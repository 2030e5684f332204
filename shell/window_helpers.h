// Helpers the whole program shares: string-table texts, bitmap and data resources, files opened
// for the program's exclusive use, file-name checks, centring windows, values in window extra
// bytes, list-box scrolling, rectangle conversions and brush painting.
#pragma once

#include "platform/win32/windows.h"

// The text of string-table id in a buffer of 1024 bytes shared by every call: it stays valid
// until the next LoadText anywhere. A missing id gives "".
const char* LoadText(HINSTANCE instance, UINT id);
// Likewise for the program instance, in a second buffer of 512 bytes.
const char* LoadText2(UINT id);
// A text of the program's string table copied out of the shared buffer, so that it stays valid
// while the calls it is handed to load texts of their own. "" for a missing id.
constexpr int kLoadedTextSize = 512;
class CLoadedText {
public:
    explicit CLoadedText(UINT id);
    operator const char*() const { return m_szText; }
    const char* Get() const { return m_szText; }

private:
    char m_szText[kLoadedTextSize];
};

// The bitmap resource's packed bitmap (header, colour table, pixels), writable in place; none
// when it is missing or too small to hold its header.
BITMAPINFOHEADER* LoadBitmapResource(HINSTANCE instance, LPCSTR name);
// The bytes of a resource of the named type "RT_RCDATA" (not the numbered type); none when
// missing. size (when given) receives its length.
void* LoadRcData(HINSTANCE instance, LPCSTR name, DWORD* size);

// Opens a file for this program alone while it is open (no sharing), sequential and written
// through; INVALID_HANDLE_VALUE on failure.
HANDLE OpenFileHandle(LPCSTR name, DWORD access, DWORD disposition);
// Whether the file opens for reading that way (a file held open elsewhere does not).
BOOL IsFileReadable(LPCSTR name);
// Whether the part of name before its first '.' is a device name ("CON", "PRN", "AUX", "CLOCK$",
// "NUL", "COM1"-"COM9", "LPT1"-"LPT9") in any case.
BOOL IsReservedDeviceName(LPCSTR name);
// Whether name holds none of \ / : * ? " < > | and is no device name.
BOOL IsValidFileName(LPCSTR name);
// qsort comparison of two pointers to records that begin with a terminated name.
int CompareNamedRecords(const void* a, const void* b);

// Centres window over other (its parent when other is none): over other's client area when
// window is its child, else over its window rectangle. A negative left or top becomes 1. The
// window keeps its size and is repainted.
void CenterWindow(HWND window, HWND other);
// Centres window over other's window rectangle and keeps it on the screen.
void CenterWindowOnScreen(HWND window, HWND other);
// The n-th extra int of a window (byte index n x 4).
LONG SetWindowSlotValue(HWND window, int n, LONG value);
LONG GetWindowSlotValue(HWND window, int n);
// Whether the window, or a parent reached through child windows, is minimised.
BOOL IsWindowMinimized(HWND window);
// Redraws every top-level window of the same instance as window, with frames and children.
void RedrawInstanceWindows(HWND window);
// Makes item visible in a list box; the previous top index, or -1 (see the definition).
int ScrollListBoxTo(HWND list, int item);
void ScreenToClientRect(HWND window, RECT* rect);
void ClientToScreenRect(HWND window, RECT* rect);
// Paints rect with brush: 0 when painted, 1 otherwise. A solid brush is drawn as a rectangle
// with a pen of its own colour.
int FillRectWithBrush(HDC hdc, const RECT* rect, HBRUSH brush);
