// The stand-ins of testing/service_doubles.h.
#include "testing/service_doubles.h"

#include <cstdlib>
#include <cstring>

#include "core/game_rules.h"
#include "core/move_packet.h"
#include "netplay/session.h"
#include "platform/display/display.h"
#include "platform/dmusic/mixer.h"
#include "platform/skinlor/skin_resources.h"
#include "platform/skinlor/skinlor.h"
#include "platform/win32/path_map.h"
#include "platform/win32/resource_format.h"
#include "play/in_game_tools.h"
#include "shell/app_state.h"
#include "shell/loop_state.h"
#include "shell/message_box.h"
#include "shell/modal_dialog.h"
#include "shell/pane_registry.h"
#include "shell/program_resources.h"
#include "shell/sound.h"
#include "view/board_view.h"
#include "view/board_window.h"
#include "view/game_panels.h"
#include "view/game_screen.h"
#include "view/tile_grid.h"
#include "view/tile_grid_2d.h"

namespace services {

// Gives tests a known starting state and lets them look at what the game did. Reset empties the
// shared records and puts the board input, network globals, panes and dialogs back to their
// defaults; tests then build rooms and grids, lay letters and register dialog templates. Sounds
// are read back from the mixer's event record, other service calls from g_Calls. Room grids are
// reached through the room contexts, so they live and die together.
std::vector<std::string> g_Shown;
std::deque<int> g_Answers;
std::vector<Broadcast> g_Broadcasts;
std::vector<std::string> g_Calls;

} // namespace services

static HWND s_hRoomWindow = nullptr;

namespace services {

// Starts by freeing the earlier contexts and grids, so it can be called again with other sizes. If
// the contexts cannot be made, no grid is made either.
void MakeRoomGrids(int boardSize, int rackSize) {
    FreeRoomGrids();
    if (!CreateRoomContexts()) return;
    for (int i = 0; i < 5; ++i) {
        RoomContext* room = GetRoomContext(i);
        // A 15-square board gets a 16 x 16 grid, one row and column more than its squares.
        room->boardGrid = new CTileGrid3D(boardSize + 1, boardSize + 1);
        room->rackGrid = new CTileGrid3D(1, rackSize);
        room->workGrid = new CTileGrid3D(1, boardSize);
    }
    // The earlier contexts were destroyed above, so the application's pointer must be taken
    // afresh.
    if (ApplicationState* app = GetApp()) app->m_currentRoom = GetRoomContext(GetCurrentRoom());
}

void FreeRoomGrids() {
    // The grids a board view built belong to it; the others are the ones made here.
    DeleteBoardViewGrids();
    // The pointers still set are deleted here, and this must come after the view's own grids are
    // gone. The contexts go last because the loop reads the grids through them.
    for (int i = 0; i < 5; ++i) {
        RoomContext* room = GetRoomContext(i);
        if (!room) continue;
        delete room->boardGrid;
        delete room->rackGrid;
        delete room->workGrid;
        room->boardGrid = room->rackGrid = room->workGrid = nullptr;
    }
    DestroyRoomContexts();
}

void SetCurrentRoom(int room) {
    if (room == kNoRoom) {
        // The window goes before its class, since Windows refuses to unregister a class that still
        // has windows.
        if (s_hRoomWindow && IsWindow(s_hRoomWindow)) DestroyWindow(s_hRoomWindow);
        s_hRoomWindow = nullptr;
        UnregisterRoomWindowClass();
        if (ApplicationState* app = GetApp()) app->m_currentRoom = nullptr;
        return;
    }
    // The window is reused from room to room; the IsWindow check makes a new one when the kept
    // handle has been destroyed elsewhere.
    if (!s_hRoomWindow || !IsWindow(s_hRoomWindow)) {
        RegisterRoomWindowClass();
        s_hRoomWindow = CreateWindowExA(0, kRoomWindowClass, "Room", WS_POPUP, 0, 0, 64, 48, nullptr, nullptr,
                                        GetModuleHandleA(nullptr), nullptr);
    }
    SetCurrentRoomIndex(room);
    if (ApplicationState* app = GetApp()) app->m_currentRoom = GetRoomContext(room);
}

// Leaves room contexts, grids and added pictures alone; those have their own release functions.
void Reset() {
    g_Shown.clear();
    g_Answers.clear();
    ClearSounds();
    g_Broadcasts.clear();
    g_Calls.clear();
    g_BoardInput.entry = EntryCursor{};
    g_BoardInput.exchangeDialogOpen = false;
    g_BoardInput.exchangeDialog = nullptr;
    g_BoardInput.rackButtonArmed = false;
    g_BoardInput.armedRackButton = -1;
    g_BoardInput.tileDragged = false;
    g_BoardInput.draggedFromRack = false;
    g_BoardInput.dragSource = nullptr;
    std::memset(static_cast<void*>(g_BoardInput.dragGroup), 0, sizeof g_BoardInput.dragGroup);
    g_BoardInput.dragCount = 1;
    g_BoardInput.keyboardEntry = false;
    g_BoardInput.blankDialogOpen = false;
    g_BoardInput.tilesPlaced = false;
    g_BoardInput.tilesMoved = false;
    g_BoardInput.playedTileCopy = false;
    g_BoardInput.rightDragState = 0;
    g_BoardInput.objectDrag = false;
    g_BoardInput.exchangeGrid = nullptr;
    g_BoardInput.solvePositionValid = 0;
    ClearBoardEditMarks();
    // A plain system box answers at once, its text kept (MessageBoxLastText).
    MessageBoxSetAutoAnswer(IDOK);
    g_iNetMode = kNetworkNone;
    LocalNetPlayerIndex = 0;
    g_bReceivedMove = false;
    g_bReceivedTop = false;
    PrepareShell();
    // A table of nulls empties the pane slots, so no pane of an earlier test stays registered.
    HWND none[36] = {};
    RegisterPaneWindows(none);
    ResetModalDialogsForTests();
    ResetLoopStateForTests();
    g_nPresentedFrames = 0;
}

void ClearSounds() {
    // The real services over the build's sound folder, started once for every test that plays.
    if (GetSoundChannel(SOUND_EFFECTS) < 0) {
        std::string folder = HostPathToWindows(std::string(LEXADORE_BINARY_DIR) + "/dist/Data/Sound");
        InitSoundIn(folder.c_str());
    }
    // Comes after the start, so whatever the mixer recorded until now is dropped too.
    MixerClearRecord();
}

// Only starts on the effects channel count; stops and other channels are left out. Files are
// listed in the order of the mixer's events, repeats included.
std::vector<std::string> PlayedSounds() {
    std::vector<std::string> played;
    for (const MixerEvent& e : MixerEvents())
        if (e.kind == MIXER_START && e.channel == GetSoundChannel(SOUND_EFFECTS)) played.push_back(e.file);
    return played;
}

int CountSounds(const std::string& file) {
    int n = 0;
    for (const std::string& s : PlayedSounds()) n += s == file;
    return n;
}

int CallCount(const std::string& name) {
    int n = 0;
    for (const std::string& call : g_Calls) n += call == name;
    return n;
}

// A nonzero direction runs down the column, zero along the row. From column 7, row 7, direction 1,
// "A.B" puts A in row 7 and B in row 9, leaving row 8 untouched. The letters must fit the grid, as
// cells are written without a bounds check.
void LayOnGrid(CTileGrid3D* grid, int column, int row, int direction, const char* letters) {
    for (int i = 0; letters[i]; ++i) {
        if (letters[i] == '.') continue;
        int r = direction ? row + i : row;
        int c = direction ? column : column + i;
        TileCell* cell = grid->CellAt(PackCellPosition(r, c));
        cell->letter = static_cast<uint8_t>(letters[i]);
        // The cell carries its own packed position next to its letter, so both are set together.
        cell->position = PackCellPosition(r, c);
    }
}

// The template holds a caption and a size but no controls.
bool RegisterStandInDialog(int id, const char* caption) {
    CDialogTemplate t;
    t.style = WS_POPUP | WS_CAPTION;
    t.cx = 100;
    t.cy = 60;
    t.caption = caption;
    CResourceWriter dialog;
    WriteDialogTemplate(t, &dialog);
    return RegisterStandInDialogBytes(id, dialog.Data());
}

bool RegisterStandInDialogBytes(int id, const std::vector<uint8_t>& bytes) {
    // Numbered resources go by a "#" name, so id 83 becomes "#83".
    return RegisterStandInDialogBytes("#" + std::to_string(id), bytes);
}

// Builds a resource file in memory holding a single entry: magic, version, a count of 1, then
// type, name, byte size and the bytes. The order is that of the format, and the bytes go in
// unchecked, which lets a damaged template be registered.
bool RegisterStandInDialogBytes(const std::string& name, const std::vector<uint8_t>& bytes) {
    CResourceWriter all;
    all.U32(RESOURCE_MAGIC);
    all.U32(RESOURCE_VERSION);
    all.U32(1);
    // Type 5 is RT_DIALOG, the Win32 number for dialog templates.
    all.Str("#5");
    all.Str(name.c_str());
    all.U32(static_cast<DWORD>(bytes.size()));
    all.Bytes(bytes);
    return ResourceRegisterData(all.Data().data(), all.Data().size());
}

} // namespace services

using namespace services;


