// Shell utilities.
#include "shell/shell_utils.h"

#include <cstdio>
#include <cstring>

#include "platform/win32/process.h"
#include "shell/window_helpers.h"

namespace {

// The value-initialised GUID: the tests compare against it, and it stands in where a GUID or a
// text is missing.
const GUID kNilGuid = {};

bool Equal(const GUID& a, const GUID& b) {
    return a.Data1 == b.Data1 && a.Data2 == b.Data2 && a.Data3 == b.Data3 && memcmp(a.Data4, b.Data4, 8) == 0;
}

// The value of count hexadecimal digits at text; a character that is no digit or lower-case
// letter a-f counts as 0. Stops at the terminator.
unsigned long ReadHex(const char* text, size_t at, int count) {
    unsigned long v = 0;
    size_t len = strlen(text);
    for (int k = 0; k < count; ++k) {
        // Digits past the end read as 0 but still shift the value, so "12" read with a count of 8
        // gives 0x12000000.
        char c = at + (size_t)k < len ? text[at + (size_t)k] : 0;
        int d = c >= '0' && c <= '9' ? c - '0' : (c >= 'a' && c <= 'f' ? c - 'a' + 10 : 0);
        v = v * 16 + (unsigned long)d;
    }
    return v;
}

// A button's width and top in the dialog's client coordinates; false when it is missing.
bool ButtonBox(HWND dialog, int id, HWND* button, int* width, int* top) {
    *button = GetDlgItem(dialog, id);
    // On this path width and top stay as the caller set them, so the callers start them at 0 and
    // move nothing.
    if (*button == nullptr) return false;
    RECT rc;
    GetWindowRect(*button, &rc);
    // GetWindowRect answers in screen coordinates, while SetWindowPos places a child relative to
    // its parent's client area.
    ScreenToClientRect(dialog, &rc);
    *width = rc.right - rc.left;
    *top = rc.top;
    return true;
}

void MoveButton(HWND button, int x, int top) {
    if (button != nullptr)
        SetWindowPos(button, nullptr, x, top, 0, 0,
                     SWP_NOSIZE | SWP_NOZORDER | SWP_NOREDRAW | SWP_NOACTIVATE);
}

int ClientWidth(HWND dialog) {
    RECT rc;
    GetClientRect(dialog, &rc);
    return rc.right - rc.left;
}

} // namespace

BOOL SameGuid(const GUID* a, const GUID* b) {
    // Two nil GUIDs do not count as the same. This test also keeps the null pointers away from the
    // dereferences below.
    if (IsNilGuid(a) || IsNilGuid(b)) return FALSE;
    return Equal(*a, *b) ? TRUE : FALSE;
}

BOOL IsNilGuid(const GUID* guid) {
    return guid == nullptr || Equal(*guid, kNilGuid);
}

BOOL CreateGuid(GUID* guid) {
    if (guid == nullptr) return FALSE;
    return CoCreateGuid(guid) == S_OK ? TRUE : FALSE;
}

void GuidToText(const GUID* guid, char* text) {
    if (text == nullptr) return;
    const GUID& g = guid != nullptr ? *guid : kNilGuid;
    // 18 characters for the first three fields and their hyphens, then 8 times 3 for the bytes,
    // make 42; the terminator is the 43rd.
    snprintf(text, kGuidTextSize, "%08x-%04x-%04x-%02x-%02x-%02x-%02x-%02x-%02x-%02x-%02x", (unsigned)g.Data1,
             (unsigned)g.Data2, (unsigned)g.Data3, g.Data4[0], g.Data4[1], g.Data4[2], g.Data4[3], g.Data4[4],
             g.Data4[5], g.Data4[6], g.Data4[7]);
}

void GuidFromText(const char* text, GUID* guid) {
    if (guid == nullptr) return;
    *guid = kNilGuid;
    if (text == nullptr) return;
    guid->Data1 = (DWORD)ReadHex(text, 0, 8);
    guid->Data2 = (WORD)ReadHex(text, 9, 4);
    guid->Data3 = (WORD)ReadHex(text, 14, 4);
    // Fields are found by position alone, and the separators are not checked: the bytes start at
    // 19, 22 and so on up to 40.
    for (int k = 0; k < 8; ++k) guid->Data4[k] = (BYTE)ReadHex(text, 19 + 3 * (size_t)k, 2);
}

int OpenWithAssociatedProgram(LPCSTR path, int showCommand) {
    if (path == nullptr || strchr(path, '.') == nullptr) return 0;
    HINSTANCE r = ShellExecuteA(nullptr, "open", path, nullptr, nullptr, showCommand);
    // ShellExecute reports success with a value above 32; lower values are error codes.
    return (INT_PTR)r > 32 ? 1 : 0;
}

void LayoutThreeButtons(HWND dialog, int first, int second, int third) {
    HWND b1, b2, b3;
    int w1 = 0, w2 = 0, w3 = 0, t1 = 0, t2 = 0, t3 = 0;
    bool ok = ButtonBox(dialog, first, &b1, &w1, &t1);
    // The call stands left of && so that each button is measured even after one was missing;
    // nothing moves until all three are known.
    ok = ButtonBox(dialog, second, &b2, &w2, &t2) && ok;
    ok = ButtonBox(dialog, third, &b3, &w3, &t3) && ok;
    if (!ok) return;
    // The free width f makes four gaps. With a client width of 300 and buttons of 60, f is 120 and
    // the buttons go to 30, 120 and 210.
    int f = ClientWidth(dialog) - w1 - w2 - w3;
    MoveButton(b1, f / 4, t1);
    MoveButton(b2, f / 2 + w1, t2);
    MoveButton(b3, f * 3 / 4 + w1 + w2, t3);
}

void LayoutTwoButtons(HWND dialog, int first, int second) {
    HWND b1, b2;
    int w1 = 0, w2 = 0, t1 = 0, t2 = 0;
    bool ok = ButtonBox(dialog, first, &b1, &w1, &t1);
    ok = ButtonBox(dialog, second, &b2, &w2, &t2) && ok;
    if (!ok) return;
    // Here f makes three gaps: a width of 300 with two buttons of 60 leaves 180, so they go to 60
    // and 180.
    int f = ClientWidth(dialog) - w1 - w2;
    MoveButton(b1, f / 3, t1);
    MoveButton(b2, f * 2 / 3 + w1, t2);
}

void CentreButton(HWND dialog, int id) {
    HWND b;
    int w = 0, t = 0;
    if (!ButtonBox(dialog, id, &b, &w, &t)) return;
    MoveButton(b, (ClientWidth(dialog) - w) / 2, t);
}
