// Layout files: reading and writing the room sections, the desktop check, the wallpaper keys and
// the cameras (the remembered pane sizes are in shell/pane_sizes.cpp).
#include "shell/layout_file.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "shell/app_state.h"
#include "shell/main_window.h"
#include "shell/message_box.h"
#include "shell/program_handles.h"
#include "shell/room_record.h"
#include "shell/window_helpers.h"

// ---- keys

struct SlotKey {
    int slot;
    UINT id;
};
// Slots whose key is not 1859 + slot.
static const SlotKey kSlotKeys[] = {
    {PANE_LESSON, 1879},
    {PANE_CURRICULUM, 1880},
    {PANE_MOVE_LIST, 2996},
    {PANE_DICTIONARY, 1887},
    {PANE_MENTOR, 1888},
    {PANE_OPPONENT_RACK, 1889},
    {PANE_SOLVE_POSITION, 1890},
    {PANE_BAG, 1891},
    {PANE_PLAYERS_RACKS, 1892},
    {PANE_NETWORK_CHAT, 1893},
    {PANE_ONLINE_LOBBY, 1900},
    {PANE_ONLINE_CHAT, 1914},
    {PANE_MESSAGE_LOG, 1915},
    {PANE_FRIENDS, 1916},
    {PANE_STATISTICS, 1894},
    {PANE_CLOCK, 1895},
    {PANE_PLAYER_1, 1896},
    {PANE_PLAYER_2, 1897},
    {PANE_PLAYER_3, 1898},
    {PANE_PLAYER_4, 1899},
    {PANE_TURN, 1901},
    {PANE_CROSSAGRAMS_LIST, 1902},
    {PANE_EXERCISE_QUESTION, 2993},
    {PANE_HINTS_LIST, 2991},
    {PANE_HINT, 2992},
    {PANE_COMMENTED_GAMES_LIST, 3085},
    {PANE_COMMENTED_GAME_COMMENTS, 2995},
    {PANE_PLAYERS_LIST, 2999},
    {PANE_EXERCISES_LIST, 3086},
    {PANE_USER_COMMENT, 3007},
    {PANE_BEST_MOVE_INFO, 3096},
};
// Base of the computed ids: slot 3, if it is not in the table above, gives 1859 + 3 = 1862.
static const UINT kFirstKeyId = 1859;
// Slots 0 to 34 have keys; 35 is never saved.
static const int kKeyedSlots = PANE_LAST_PANEL + 1;
static const char* const kDesktopSection = "Desktop";
static const int kNumberTextSize = 64;
static const int kQuestionSize = 512;

// The fixed-size panels keep their remembered size whatever the file says.
static bool KeepsRememberedSize(int room, int slot) {
    // Must come before the general ranges: 20 and 21 also lie in 19 to 25, so without this line
    // the class room would ignore the sizes its file gives for them.
    if (room == kRoomClass && (slot == 20 || slot == 21)) return false;
    return (slot >= 7 && slot <= 17) || (slot >= 19 && slot <= 25) || slot == 31;
}

// A linear search of the exceptions, then the computed id. The slot is not range-checked here; the
// callers in this file pass 0 to kKeyedSlots - 1.
UINT PaneLayoutKey(int slot) {
    for (const SlotKey& k : kSlotKeys)
        if (k.slot == slot) return k.id;
    return kFirstKeyId + (UINT)slot;
}

// The key text of a slot into key (empty when the id has none).
static void KeyText(int slot, char* key, size_t size) {
    std::snprintf(key, size, "%s", LoadText(GetProgramInstance(), PaneLayoutKey(slot)));
}

// ---- reading

int ReadRoomLayout(int room) {
    // Zeroed first, so a slot skipped below goes to the registry as an all-zero record and not as
    // leftover data.
    PaneLayout layout = {};
    char section[kRoomSectionNameSize] = "";
    if (!GetRoomSectionName(section, room)) return 0;
    LPCSTR file = GetCurrentLayoutFile();
    for (int slot = 0; slot < kKeyedSlots; ++slot) {
        char key[LAYOUT_VALUE_SIZE];
        KeyText(slot, key, sizeof key);
        // In the network room a slot counts only while its pane has a window. WriteRoomLayout
        // applies the same test, so the two must change together.
        if (key[0] == 0 || (room == kRoomNetwork && GetPaneWindow(slot) == nullptr)) continue;
        char value[LAYOUT_VALUE_SIZE] = "";
        GetPrivateProfileStringA(section, key, LAYOUT_DEFAULT_PANE, value, sizeof value, file);
        PaneRecord& r = layout.panes[slot];
        ParsePaneValue(value, &r);
        // The six saved numbers have no field for this flag, so a layout that has just been read
        // starts with it cleared.
        r.hiddenForMode = 0;
        // These two slots drop the last number of their value, though WriteRoomLayout still writes
        // it.
        if (slot == 9 || slot == 12) r.value = 0;
        if (KeepsRememberedSize(room, slot)) {
            // The file's left and top are kept and the far edges recomputed. With the default "10
            // 100 200 200 0 0" and a remembered size of 150 by 80, right becomes 160 and bottom
            // 180. This has to follow the parse, which fills in left and top.
            SIZE size = GetRememberedPaneSize(slot);
            r.right = r.left + size.cx;
            r.bottom = r.top + size.cy;
        }
        // The lobby uses one pane: the loop ends after the first slot that was not skipped. The
        // writer stops at the same place.
        if (room == kRoomLobby) break;
    }
    if (room == kRoomNetwork) layout.hideAll = 1;
    return SetLayoutPanes(room, &layout);
}

int ReloadRoomLayout(int room) {
    return ReadRoomLayout(room);
}

int ReadAllRoomLayouts(LPCSTR file) {
    // The path is set before the loop because ReadRoomLayout takes its file from
    // GetCurrentLayoutFile. It stays set afterwards, so a later ReloadRoomLayout reads this same
    // file.
    SetLayoutFilePath(file);
    for (int room = 0; room < PANE_LAYOUT_COUNT; ++room) ReadRoomLayout(room);
    return 0;
}

static SIZE DesktopSize() {
    RECT desk = {};
    GetWindowRect(GetDesktopWindow(), &desk);
    return SIZE{desk.right - desk.left, desk.bottom - desk.top};
}

int LoadUserLayout(LPCSTR file) {
    if (file == nullptr) return 0;
    SIZE desk = DesktopSize();
    // A missing key gives 0, which is never larger than the desktop, so a file without these keys
    // raises no question.
    UINT width = (UINT)GetPrivateProfileIntA(kDesktopSection, "width", 0, file);
    UINT height = (UINT)GetPrivateProfileIntA(kDesktopSection, "height", 0, file);
    // One dimension is enough: a layout saved at 1280 by 1024 asks on a 1024 by 768 desktop. The
    // comparison is unsigned, so a negative number in the file counts as huge and asks too.
    if (width > (UINT)desk.cx || height > (UINT)desk.cy) {
        // The question recommends the resolution the layout was saved at.
        char question[kQuestionSize];
        // The resource text is itself the format string, so any translation must keep two integer
        // conversions, width first and then height.
        std::snprintf(question, sizeof question, LoadText(GetProgramInstance(), IDS_LAYOUT_TOO_LARGE), width, height);
        // Cancel leaves before ReadAllRoomLayouts, so neither the current layout path nor the
        // registry has changed.
        if (ShowMessageBox(question, MB_OKCANCEL) == IDCANCEL) return -1;
    }
    ReadAllRoomLayouts(file);
    int current = GetCurrentRoom();
    // All rooms are already in the registry here. The room on screen is repainted now, while other
    // initialised rooms are only marked stale; rooms not yet initialised need no mark.
    for (int room = kRoomPlay; room <= kRoomNetwork; ++room) {
        RoomContext* context = GetRoomContext(room);
        if (context == nullptr || !context->initialised) continue;
        if (room == current)
            InvalidateRect(GetPaneWindow(PANE_ROOM_WINDOW), nullptr, FALSE);
        else
            context->layoutStale = 1;
    }
    SwitchPaneLayout(current);
    RefreshPaneMenuChecks();
    return 0;
}

// ---- writing

static void WriteNumber(LPCSTR section, LPCSTR key, int value, LPCSTR file) {
    char text[kNumberTextSize];
    std::snprintf(text, sizeof text, "%d", value);
    WritePrivateProfileStringA(section, key, text, file);
}

int WriteRoomLayout(int room) {
    char section[kRoomSectionNameSize] = "";
    if (!GetRoomSectionName(section, room) || room < 0 || room >= PANE_LAYOUT_COUNT) return 1;
    const PaneLayout* layout = GetLayoutRecord(room);
    LPCSTR file = GetCurrentLayoutFile();
    for (int slot = 0; slot < kKeyedSlots; ++slot) {
        char key[LAYOUT_VALUE_SIZE];
        KeyText(slot, key, sizeof key);
        // A skipped slot is not erased: keys are written one at a time, so whatever the file
        // already holds for it stays.
        if (key[0] == 0 || (room == kRoomNetwork && GetPaneWindow(slot) == nullptr)) continue;
        const PaneRecord& r = layout->panes[slot];
        char value[LAYOUT_VALUE_SIZE];
        // The field order must match what ReadRoomLayout expects: left, top, right, bottom, shown,
        // value. Outside the network room the fifth number is written as 0 whatever the pane's
        // state.
        std::snprintf(value, sizeof value, "%d %d %d %d %d %d", r.left, r.top, r.right, r.bottom,
                      room == kRoomNetwork ? r.visible : 0, r.value);
        WritePrivateProfileStringA(section, key, value, file);
        if (room == kRoomLobby) break;
    }
    return 1;
}

int WriteAllRoomLayouts(LPCSTR file) {
    SetLayoutFilePath(file);
    for (int room = 0; room < PANE_LAYOUT_COUNT; ++room) WriteRoomLayout(room);
    return 0;
}

int SaveLayoutFile(LPCSTR file) {
    if (file == nullptr) return 0;
    // A read-only layout is made writable: the user's own layout is always saved.
    DWORD attributes = GetFileAttributesA(file);
    // INVALID_FILE_ATTRIBUTES has every bit set, so without the first test a file that does not
    // exist yet would look read-only.
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY))
        SetFileAttributesA(file, attributes & ~FILE_ATTRIBUTE_READONLY);
    SIZE desk = DesktopSize();
    WriteNumber(kDesktopSection, "width", desk.cx, file);
    WriteNumber(kDesktopSection, "height", desk.cy, file);
    // This also makes the file the current layout file, as loading does.
    WriteAllRoomLayouts(file);
    for (int room = 0; room < PANE_LAYOUT_COUNT; ++room) {
        RoomContext* context = GetRoomContext(room);
        char section[kRoomSectionNameSize] = "";
        // Rooms whose wallpaper is not marked dirty are passed over, which leaves their earlier
        // wallpaper keys in the file.
        if (context == nullptr || !context->wallpaperDirty || !GetRoomSectionName(section, room)) continue;
        WritePrivateProfileStringA(section, "WallpaperType",
                                   context->wallpaperIsBitmap ? "bitmap" : "gradient", file);
        // The precision stops the copy at the end of the field even if the name fills it with no
        // terminator; the extra byte here holds the terminator.
        char name[sizeof context->wallpaperFile + 1];
        std::snprintf(name, sizeof name, "%.*s", (int)sizeof context->wallpaperFile, context->wallpaperFile);
        WritePrivateProfileStringA(section, "WallpaperFile", name, file);
        char colours[kNumberTextSize];
        // Hexadecimal without a prefix: 255 is written as "ff". A reader must parse base 16.
        std::snprintf(colours, sizeof colours, "%x %x", (unsigned)context->gradientFrom,
                      (unsigned)context->gradientTo);
        WritePrivateProfileStringA(section, "gradient", colours, file);
    }
    return 0;
}

LPSTR GetUserLayoutPath(LPSTR buffer) {
    if (buffer == nullptr) return nullptr;
    LPCSTR folder = GetUserFolder();
    int n =
        std::snprintf(buffer, MAX_PATH, "%s\\%s.lay", folder != nullptr ? folder : "", GetCurrentUserName());
    // snprintf returns the length the whole path needs, so MAX_PATH or more means it was cut. The
    // buffer then holds the shortened text, and callers must go by the returned pointer.
    return n > 0 && n < MAX_PATH ? buffer : nullptr;
}

LPSTR GetBackupLayoutPath(LPSTR buffer) {
    if (buffer == nullptr) return nullptr;
    LPCSTR folder = GetUserFolder();
    int n = std::snprintf(buffer, MAX_PATH, "%s\\backup.lay", folder != nullptr ? folder : "");
    return n > 0 && n < MAX_PATH ? buffer : nullptr;
}

int SaveUserLayout() {
    LPCSTR name = GetCurrentUserName();
    char path[MAX_PATH];
    // The tests run in order, and the path is built last, once there is a user record and a
    // non-empty name.
    if (GetCurrentUserRecord() == nullptr || name[0] == 0 || GetUserLayoutPath(path) == nullptr) return 0;
    SaveLayoutFile(path);
    return 0;
}

// ---- cameras

static void SaveCamera(LPCSTR key, const float* v) {
    char path[MAX_PATH], section[kRoomSectionNameSize] = "";
    // Room -1 asks for the current room's section. The path is the connected user's own file, not
    // the current layout file used for the panes.
    if (v == nullptr || GetUserLayoutPath(path) == nullptr || !GetRoomSectionName(section, -1)) return;
    // Room for the largest floats: a sign, 39 digits, a point and 4 decimals make 45 characters,
    // so three with two spaces take 137 of the 192.
    char text[kNumberTextSize * 3];
    std::snprintf(text, sizeof text, "%.4f %.4f %.4f", v[0], v[1], v[2]);
    WritePrivateProfileStringA(section, key, text, path);
}

static void LoadCamera(LPCSTR key, LPCSTR fallback, float* v) {
    if (v == nullptr) return;
    char path[MAX_PATH], section[kRoomSectionNameSize] = "";
    char text[LAYOUT_VALUE_SIZE];
    // Filled in before the file is tried, so the defaults are still parsed when there is no path
    // or section.
    std::snprintf(text, sizeof text, "%s", fallback);
    if (GetUserLayoutPath(path) != nullptr && GetRoomSectionName(section, -1))
        GetPrivateProfileStringA(section, key, fallback, text, sizeof text, path);
    // Numbers that cannot be read stay 0 and do not take the default: "1.5 2" gives 1.5, 2, 0.
    float read[3] = {0, 0, 0};
    const char* p = text;
    for (float& f : read) {
        char* end = nullptr;
        f = std::strtof(p, &end);
        // strtof leaves end at the start when it finds no number. Otherwise end is where the next
        // number begins, and strtof skips the space before it.
        if (end == p) break;
        p = end;
    }
    std::memcpy(v, read, sizeof read);
}

void SaveBoardCamera(const float* vector) {
    SaveCamera("Board position", vector);
}

void SaveRackCamera(const float* vector) {
    SaveCamera("Rack position", vector);
}

void LoadBoardCamera(float* vector) {
    LoadCamera("Board position", LAYOUT_DEFAULT_BOARD_CAMERA, vector);
}

void LoadRackCamera(float* vector) {
    LoadCamera("Rack position", LAYOUT_DEFAULT_RACK_CAMERA, vector);
}
