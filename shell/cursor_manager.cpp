// The cursor manager: the program's 29 cursors, loaded once (animated cursor files from the
// program folder, cursor resources, system shapes), and the window class cursor switched by index.
#include "shell/cursor_manager.h"

#include <cstdio>

#include "shell/app_state.h"

namespace {

// Where each cursor comes from: an animated file of the program folder, a resource, or a system
// shape; the busy file falls back on the system's wait cursor.
struct CursorSource {
    // The three sources are tried in this order; null or 0 means that a slot has no such source.
    const char* file;
    int resource;
    LPCSTR system;
};

// The position is the index callers pass, so rows must not be reordered. 0 and 2 have names in the
// header, 1 is the forbidden cursor, and 3, 5 and 7 are each followed directly by their alternate.
const CursorSource kCursors[CURSOR_COUNT] = {
    {"busy.ani", 0, IDC_WAIT}, {nullptr, 2994, nullptr}, {nullptr, 0, IDC_ARROW},
    {nullptr, 3008, nullptr},  {nullptr, 3019, nullptr},  {nullptr, 3010, nullptr},
    {nullptr, 3020, nullptr},  {nullptr, 3009, nullptr},  {nullptr, 3021, nullptr},
    {"MoveBoard.ani", 0, nullptr}, {"SizeBoard.ani", 0, nullptr}, {"RotateBoard_LR.ani", 0, nullptr},
    {"RotateBoard_UD.ani", 0, nullptr}, {"PerspectiveBoard.ani", 0, nullptr}, {nullptr, 0, IDC_APPSTARTING},
    {nullptr, 3012, nullptr}, {nullptr, 3011, nullptr}, {nullptr, 3005, nullptr},
    {nullptr, 3004, nullptr}, {nullptr, 3001, nullptr}, {nullptr, 2995, nullptr},
    {nullptr, 3006, nullptr}, {nullptr, 3002, nullptr}, {nullptr, 2998, nullptr},
    {nullptr, 2997, nullptr}, {nullptr, 3007, nullptr}, {nullptr, 3000, nullptr},
    {nullptr, 2999, nullptr}, {nullptr, 2996, nullptr},
};

// The drag cursors and the hot value each sets.
const struct {
    // The alternates 4, 6 and 8 are absent on purpose of the lookup: choosing one leaves the hot
    // value as it was.
    int index;
    int hot;
} kDragHot[] = {{3, 16}, {5, 20}, {7, 32}};

// The starting values make the arrow both the current and the kept index before any cursor has
// been set.
struct CursorManager {
    int current = CURSOR_ARROW;
    int previous = CURSOR_ARROW;
    int dragHot = 0;
    HCURSOR cursors[CURSOR_COUNT] = {};
    HCURSOR spare[2] = {};
    bool fromFile[CURSOR_COUNT] = {}; // loaded from a file: destroyed with the manager
};

// Null while no manager exists; the public functions test it, so they can be called before
// creation and after destruction.
CursorManager* s_manager = nullptr;

HCURSOR LoadFromProgramFolder(const char* file) {
    LPCSTR folder = GetProgramFolder();
    char path[MAX_PATH];
    // snprintf returns the length the whole path would need, so a result equal to the buffer size
    // already means it was cut short, and no file is tried.
    if (!folder || snprintf(path, sizeof path, "%s\\%s", folder, file) >= (int)sizeof path) return nullptr;
    return LoadCursorFromFileA(path);
}

} // namespace

BOOL CreateCursorManager() {
    if (s_manager) return TRUE;
    s_manager = new (std::nothrow) CursorManager;
    if (!s_manager) return FALSE;
    HINSTANCE instance = GetModuleHandleA(nullptr);
    // A slot for which nothing loads stays null and does not make creation fail.
    for (int i = 0; i < CURSOR_COUNT; ++i) {
        const CursorSource& s = kCursors[i];
        HCURSOR cursor = nullptr;
        if (s.file) {
            cursor = LoadFromProgramFolder(s.file);
            // Set before the fallbacks run, so a busy slot filled by the system's wait cursor is
            // not marked. Cursors from LoadCursorA are shared and must not go to DestroyCursor.
            s_manager->fromFile[i] = cursor != nullptr;
        }
        if (!cursor && s.resource) cursor = LoadCursorA(instance, MAKEINTRESOURCEA(s.resource));
        if (!cursor && s.system) cursor = LoadCursorA(nullptr, s.system);
        s_manager->cursors[i] = cursor;
    }
    return TRUE;
}

BOOL DestroyCursorManager() {
    if (!s_manager) return FALSE;
    for (int i = 0; i < CURSOR_COUNT; ++i)
        if (s_manager->cursors[i] && s_manager->fromFile[i]) DestroyCursor(s_manager->cursors[i]);
    delete s_manager;
    s_manager = nullptr;
    return TRUE;
}

// The window is not checked here; SetWindowCursor filters out null first. A bad index returns the
// index still in force.
int SetCursorIndex(HWND window, int index) {
    if (!s_manager) return CURSOR_ARROW;
    if (index < 0 || index >= CURSOR_COUNT) return s_manager->current;
    // Paired with the TRUE call below: the two keep the system's show count balanced.
    ShowCursor(FALSE);
    s_manager->current = index;
    HCURSOR cursor = s_manager->cursors[index];
    // The class cursor serves every window of the class on later mouse moves, while SetCursor
    // changes the pointer at once.
    SetClassLongPtrA(window, GCLP_HCURSOR, (LONG_PTR)cursor);
    SetCursor(cursor);
    ShowCursor(TRUE);
    for (const auto& d : kDragHot)
        if (d.index == index) s_manager->dragHot = d.hot;
    return index;
}

void SetWindowCursor(HWND window, int index) {
    if (window) SetCursorIndex(window, index);
}

HCURSOR GetManagedCursor(int index) {
    // Null can mean no manager, a bad index or a slot that stayed empty.
    return s_manager && index >= 0 && index < CURSOR_COUNT ? s_manager->cursors[index] : nullptr;
}

int GetCurrentCursorIndex() {
    return s_manager ? s_manager->current : CURSOR_ARROW;
}

int GetDragHotValue() {
    return s_manager ? s_manager->dragHot : 0;
}

int SetDragCursor(HWND window, int kind, BOOL alternate) {
    // Kind 9 with the alternate flag gives 5 + 1 = 6.
    int index = kind == 0 ? 3 : kind == 2 ? 7 : 5;
    return SetCursorIndex(window, alternate ? index + 1 : index);
}

void SetForbiddenCursor(HWND window, BOOL on) {
    if (!s_manager) return;
    if (on) {
        // Must come before the switch, which overwrites the current index.
        s_manager->previous = s_manager->current;
        SetCursorIndex(window, 1);
    } else {
        SetCursorIndex(window, s_manager->previous);
    }
}

int GetClassCursorIndex(HWND window) {
    if (!s_manager || !window) return -1;
    HCURSOR cursor = (HCURSOR)GetClassLongPtrA(window, GCLP_HCURSOR);
    // The lowest matching index wins. The null test keeps a class without a cursor from matching
    // an empty slot.
    for (int i = 0; i < CURSOR_COUNT; ++i)
        if (cursor && s_manager->cursors[i] == cursor) return i;
    return -1;
}
