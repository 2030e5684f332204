// The rooms: the five room contexts, the room window that shows them (the lobby's background, the
// keys passed on to the room's view, the 250 ms heartbeat of the main loop), the switch from one
// room to another, and the enter and leave routines of the play room and the network room.
#include "view/rooms.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "core/game.h"
#include "core/game_registry.h"
#include "core/game_rules.h"
#include "core/room_grids.h"
#include "core/turn_classic.h"
#include "core/word_graph.h"
#include "platform/heapwell/heapwell.h"
#include "platform/pixandor/pixandor.h"
#include "platform/skinlor/skinlor.h"
#include "shell/app_state.h"
#include "shell/lobby_commands.h"
#include "shell/loop_state.h"
#include "shell/main_window.h"
#include "shell/mem_helpers.h"
#include "shell/modal_dialog.h"
#include "shell/network_mode.h"
#include "shell/pane_registry.h"
#include "shell/sound.h"
#include "shell/themes.h"
#include "shell/wallpaper.h"
#include "shell/window_helpers.h"
#include "view/board_scene.h"
#include "view/board_view.h"
#include "view/crossagrams_setup.h"
#include "view/game_screen.h"
#include "view/lobby.h"
#include "view/room_buttons.h"
#include "view/tile_grid.h"

namespace {

// The room window's extra values: 3 the lobby's background picture (the current room's index is
// the room record's).
constexpr int kRoomValueCount = 4;
constexpr int kRoomPictureValue = 3;
constexpr UINT_PTR kHeartbeatTimer = 1;
constexpr UINT kHeartbeatMs = 250;
constexpr int kRoomWindowId = 1;
constexpr UINT kRoomResizeMessage = 0x8102;
constexpr UINT kRunScriptMessage = 0x8113;
constexpr UINT kGameChangedMessage = 0x8103;
constexpr char kLobbyMusic[] = "Mmenu01.wav";
constexpr char kRoomWallpaper[] = "Standard.bmp";
constexpr int kPlayRoomAccelerators = 1556;

// Set in WM_CREATE and cleared in WM_DESTROY. Read it through RoomWindow(), which also turns a
// handle whose window is gone into null.
HWND s_hRoomWindow = nullptr;
// Whether a modal message box is open over the room window.
int s_bModalBoxOpen = 0;

HWND RoomWindow() {
    return s_hRoomWindow && IsWindow(s_hRoomWindow) ? s_hRoomWindow : nullptr;
}

// Value n lies at byte n * sizeof(LONG_PTR) of the window's extra bytes: with 8-byte values the
// picture, value 3, is at byte 24 of the 32 the class reserves. Without a room window the answer
// is 0, the same as for a value not set yet.
LONG_PTR RoomValue(int n) {
    HWND window = RoomWindow();
    return window ? GetWindowLongPtrA(window, n * static_cast<int>(sizeof(LONG_PTR))) : 0;
}

void SetRoomValue(int n, LONG_PTR value) {
    if (HWND window = RoomWindow()) SetWindowLongPtrA(window, n * static_cast<int>(sizeof(LONG_PTR)), value);
}

// The play-room state: allocated and freed with the room, never read.
struct PlayRoomState {
    int32_t reserved;
};

// Both kinds of sound are stopped first, so nothing of the room being left plays on. The lobby has
// its own music; any other room takes the ambience of the theme in the settings, and an empty name
// leaves it silent.
void PlayRoomMusic(int index) {
    StopMusic();
    StopAmbiance();
    if (index == kRoomLobby) {
        PlayMusic(kLobbyMusic, -1);
        return;
    }
    ApplicationState* app = GetApp();
    if (!app || !app->m_settings) return;
    char ambiance[THEME_NAME_SIZE] = "";
    GetThemeAmbiance(app->m_settings->m_theme, ambiance);
    if (ambiance[0]) PlayAmbianceLoop(ambiance, -1);
}

// The grids are only let go here, not deleted, because contexts may share them: the caller sees to
// them first. The room's own state must be gone too, through its release routine, as this frees
// just the wallpaper and the record.
void FreeRoomContext(RoomContext* context) {
    context->boardGrid = context->rackGrid = context->workGrid = nullptr;
    if (context->wallpaper) dibFree(context->wallpaper);
    memFree_rel(context);
}

// The value is cleared after the picture is freed, so a second call finds nothing to free and no
// later paint draws from freed memory.
void ReleaseBackgroundPicture() {
    if (auto* picture = reinterpret_cast<BITMAPINFO*>(RoomValue(kRoomPictureValue))) dibFree(picture);
    SetRoomValue(kRoomPictureValue, 0);
}

void PaintLobbyBackground(HWND window, HDC dc) {
    BITMAPINFO* picture = GetRoomBackgroundPicture();
    if (!picture || dibWidth(picture) <= 0 || dibHeight(picture) <= 0) return;
    dibDraw(dc, 0, 0, picture, DIB_RGB_COLORS);
    (void)window;
}

// The pane registry gets the new place first, because ApplyRoomBackground reads the rectangle back
// from it. While the window or its parent is minimised nothing is rebuilt. The message does not
// reach DefWindowProc, so Windows sends no WM_SIZE or WM_MOVE after it.
LRESULT RoomWindowPositionChanged(HWND window, LPARAM lParam) {
    PaneCommand(PANE_SET_RECT_POS, PANE_ROOM_WINDOW, lParam);
    if (IsIconic(window) || (GetParent(window) && IsIconic(GetParent(window)))) return 0;
    RoomContext* context = GetCurrentRoomContext();
    if (context && context->initialised) ApplyRoomBackground(context, 0);
    if (auto moved = GetRoomRoutines(GetCurrentRoom()).windowMoved) moved(window);
    return 0;
}

} // namespace

// ---- contexts

RoomContext* NewRoomContext(int index) {
    auto* context = static_cast<RoomContext*>(memAlloc_rel(sizeof(RoomContext), PROGRAM_HEAP_TAG));
    if (!context) return nullptr;
    // No constructor runs; the zeroed memory is the starting state. The grids and routines are
    // null, and initialised is 0, which is how EnterPlayRoom knows a first entry.
    std::memset(static_cast<void*>(context), 0, sizeof(RoomContext));
    context->index = index;
    return context;
}

// Contexts that exist are kept, so the call can be repeated after a failure part of the way. The
// lobby's context becomes the current one, but no room is entered: that is left to SwitchRoom.
bool CreateRoomContexts() {
    ApplicationState* app = GetApp();
    if (!app) return false;
    for (int i = 0; i < kRoomContextCount; ++i) {
        if (app->m_rooms[i]) continue;
        app->m_rooms[i] = NewRoomContext(i);
        if (!app->m_rooms[i]) return false;
    }
    app->m_currentRoom = app->m_rooms[kRoomLobby];
    return true;
}

void DestroyRoomContexts() {
    ApplicationState* app = GetApp();
    if (!app) return;
    DeleteBoardViewGrids();
    // The grids the board view built for the other rooms earlier, each deleted once.
    std::vector<CTileGrid3D*> grids;
    for (RoomContext* context : app->m_rooms) {
        if (!context) continue;
        // Each pointer is cleared as its grid is collected, so a release routine run further down
        // finds no deleted grid. A grid held by two contexts enters the list once.
        for (CTileGrid3D** grid : {&context->boardGrid, &context->rackGrid, &context->workGrid}) {
            if (*grid && std::find(grids.begin(), grids.end(), *grid) == grids.end()) grids.push_back(*grid);
            *grid = nullptr;
        }
    }
    for (CTileGrid3D* grid : grids) delete grid;
    for (int i = 0; i < kRoomContextCount; ++i) {
        RoomContext* context = app->m_rooms[i];
        if (!context) continue;
        // The release routine goes first, since it frees the state that FreeRoomContext does not
        // touch. Its second argument is true just for the current room, whose menu ReleasePlayRoom
        // then leaves alone.
        if (context->releaseRoutine) context->releaseRoutine(context, context == app->m_currentRoom);
        FreeRoomContext(context);
        app->m_rooms[i] = nullptr;
    }
    app->m_currentRoom = nullptr;
}

// Puts a blank context in the room's place, so that the next entry sets the room up again from the
// start. The current room is refused, because m_currentRoom would be left pointing at freed
// memory.
void ResetRoomContext(int index) {
    ApplicationState* app = GetApp();
    if (!app || index < 0 || index >= kRoomContextCount || index == GetCurrentRoom()) return;
    RoomContext* context = app->m_rooms[index];
    if (!context) return;
    if (context->releaseRoutine) context->releaseRoutine(context, 1);
    // The grids the context held are the board view's to free (or already freed).
    ForgetBoardViewGrids(context);
    FreeRoomContext(context);
    app->m_rooms[index] = NewRoomContext(index);
}

bool IsChampionshipAutoPlaying() {
    auto autoPlaying = GetLobbyCommands().championshipAutoPlaying;
    return autoPlaying && autoPlaying();
}

// ---- the current room

bool SwitchRoom(int index) {
    int old = GetCurrentRoom();
    if (old == index) return true;
    RoomContext* context = GetRoomContext(index);
    if (!context) return false;
    ApplicationState* app = GetApp();
    // Before the first switch the index is kNoRoom, so there is no room to leave. A refusal here
    // comes before anything has changed, so it needs no undoing.
    if (old >= 0 && old < kRoomContextCount) {
        auto leave = GetRoomRoutines(old).leave;
        if (leave && !leave(app->m_currentRoom)) return false;
    }
    PlayRoomMusic(index);
    // The new room becomes current before its enter routine runs, so whatever that routine calls
    // already sees it as current; ApplyRoomBackground, for one, chooses its way by the current
    // room.
    app->m_currentRoom = context;
    if (RoomWindow()) SetCurrentRoomIndex(index);
    SwitchPaneLayout(index);
    // A room whose grids lost their scene gets them back on the scene now loaded.
    RebindRoomGrids(context);
    auto enter = GetRoomRoutines(index).enter;
    if (enter && enter(context) == kRoomEntryRefused) {
        // By now the refusing room is the current one, so going back is a full switch: its leave
        // routine runs although its entry failed, and the old room is entered again, with its
        // music restarted. Leave routines must therefore cope with a room only partly set up.
        if (old >= 0 && old < kRoomContextCount) SwitchRoom(old);
        return false;
    }
    if (index != kRoomClass)
        SetModeMenu(reinterpret_cast<HMENU>(static_cast<intptr_t>(context->menu)),
                    reinterpret_cast<MODE_COMMAND_ROUTINE>(context->commandRoutine));
    SetCurrentAccelerators(context->accelerators);
    RefreshPaneMenuChecks();
    CGame* game = GetGameOfRoom(index);
    if (game && context->boardGrid && index != kRoomPlay) FillBoardGrid(context->boardGrid, game->m_Board);
    ApplyRoomBackground(context, 0);
    if (context->boardGrid) {
        // The grid's window becomes the room's view, to which RoomWndProc passes the keys. A room
        // without a board grid leaves the slot as it was.
        PaneCommand(PANE_REPLACE, PANE_ROOM_VIEW, reinterpret_cast<LPARAM>(context->boardGrid->GetWindow()));
        if (index != kRoomLobby) context->boardGrid->ShowWindow();
    }
    // The game may be null here, for a room that has none, so the panes must expect a null lParam.
    BroadcastToPanes(kGameChangedMessage, 0, reinterpret_cast<LPARAM>(game), TRUE);
    HideAllPanes(TRUE);
    if (HWND main = GetPaneWindow(PANE_MAIN_WINDOW)) {
        SetFocus(main);
        RedrawWindow(main, nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN);
    }
    return true;
}

// ---- the room window

bool RegisterRoomWindowClass() {
    WNDCLASSA wc = {};
    wc.style = CS_HREDRAW | CS_VREDRAW;
    wc.lpfnWndProc = RoomWndProc;
    // Room for the values that RoomValue and SetRoomValue reach; raise kRoomValueCount before
    // using a higher number.
    wc.cbWndExtra = kRoomValueCount * static_cast<int>(sizeof(LONG_PTR));
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
    wc.lpszClassName = kRoomWindowClass;
    return RegisterClassA(&wc) != 0;
}

void UnregisterRoomWindowClass() {
    UnregisterClassA(kRoomWindowClass, GetModuleHandleA(nullptr));
}

// Returns the flag just set, not the one before it.
int SetModalBoxOpen(int flag) {
    s_bModalBoxOpen = flag;
    return flag;
}

// The window class, the main window's pane and the room pane's rectangle must be in place first.
// WM_CREATE is handled inside CreateWindowExA, so the window is already registered as a pane when
// the handle comes back. The index is set to kNoRoom so that the first SwitchRoom, even to the
// lobby, counts as a change.
HWND CreateRoomWindow() {
    RECT rect = {};
    PaneCommand(PANE_GET_RECT, PANE_ROOM_WINDOW, reinterpret_cast<LPARAM>(&rect));
    HWND window = CreateWindowExA(0, kRoomWindowClass, "Room", WS_CHILD | WS_CLIPSIBLINGS | WS_CLIPCHILDREN,
                                  rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top,
                                  GetPaneWindow(PANE_MAIN_WINDOW), reinterpret_cast<HMENU>(kRoomWindowId),
                                  GetModuleHandleA(nullptr), nullptr);
    if (!window) return nullptr;
    s_hRoomWindow = window;
    SetCurrentRoomIndex(kNoRoom);
    ShowWindow(window, SW_SHOW);
    UpdateWindow(window);
    return window;
}

BITMAPINFO* GetRoomBackgroundPicture() {
    return reinterpret_cast<BITMAPINFO*>(RoomValue(kRoomPictureValue));
}

// In the lobby this builds a picture for WM_ERASEBKGND to draw; in any other room it stores none,
// which frees the lobby's picture, and fits the board view to the window instead. With keepOld the
// old picture stays in place until the new one is stored, and is freed then.
void ApplyRoomBackground(RoomContext* context, int keepOld) {
    if (!context) return;
    RECT rect = {};
    PaneCommand(PANE_GET_RECT, PANE_ROOM_WINDOW, reinterpret_cast<LPARAM>(&rect));
    bool lobby = GetCurrentRoom() == kRoomLobby;
    BITMAPINFO* picture = nullptr;
    if (lobby) {
        picture = BuildRoomBackground(context, &rect);
        if (picture && (dibWidth(picture) <= 0 || dibHeight(picture) <= 0)) {
            dibFree(picture);
            return;
        }
        // Leaving before the old picture is released keeps the last good background when a new one
        // can't be built.
        if (!picture) return;
    }
    if (!keepOld) ReleaseBackgroundPicture();
    // A picture kept until the new one is built is still freed once replaced: nothing else holds it.
    auto* replaced = reinterpret_cast<BITMAPINFO*>(RoomValue(kRoomPictureValue));
    SetRoomValue(kRoomPictureValue, reinterpret_cast<LONG_PTR>(picture));
    if (replaced && replaced != picture) dibFree(replaced);
    if (lobby) return;
    // The view's rectangle is relative to the room window, so it starts at 0, 0: a pane from (100,
    // 50) to (900, 650) gives (0, 0, 800, 600).
    RECT size = {0, 0, rect.right - rect.left, rect.bottom - rect.top};
    SetBoardViewRect(&size);
    RenderBoardView(0);
    PresentBoardView();
    if (GetCurrentGame()) SetBoardBackground(context->wallpaperFile, context->wallpaperIsBitmap, context->index);
}

LRESULT CALLBACK RoomWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_CREATE:
        // Set here as well as in CreateRoomWindow, because messages handled before CreateWindowExA
        // returns already need the handle.
        s_hRoomWindow = window;
        PaneCommand(PANE_REGISTER, PANE_ROOM_WINDOW, reinterpret_cast<LPARAM>(window));
        SetTimer(window, kHeartbeatTimer, kHeartbeatMs, nullptr);
        return 0;
    case WM_DESTROY:
        KillTimer(window, kHeartbeatTimer);
        // This must come before the handle is cleared: the picture is found through RoomWindow(),
        // and with that null it would never be freed.
        ReleaseBackgroundPicture();
        if (s_hRoomWindow == window) {
            s_hRoomWindow = nullptr;
            SetCurrentRoomIndex(kNoRoom);
        }
        return 0;
    case WM_PAINT: {
        PAINTSTRUCT ps;
        // BeginPaint sends WM_ERASEBKGND when the background needs it, and that is where the lobby
        // is drawn. The pair also marks the area as painted; without it WM_PAINT would keep
        // coming.
        BeginPaint(window, &ps);
        EndPaint(window, &ps);
        return 0;
    }
    case WM_ERASEBKGND:
        if (GetCurrentRoom() == kRoomLobby) PaintLobbyBackground(window, reinterpret_cast<HDC>(wParam));
        // Nonzero says the background is done, so the class's black brush does not wipe over it.
        // Outside the lobby nothing is drawn here.
        return 1;
    case WM_WINDOWPOSCHANGED:
        return RoomWindowPositionChanged(window, lParam);
    case WM_KEYDOWN:
    case WM_CHAR: {
        HWND view = GetPaneWindow(PANE_ROOM_VIEW);
        return view ? SendMessageA(view, message, wParam, lParam) : 0;
    }
    case WM_SYSCOMMAND:
        // Windows uses the low four bits of wParam itself, so they are masked off: 0xF063 still
        // counts as SC_CLOSE, 0xF060. Closing only hides the pane; the window and its room live
        // on.
        if ((wParam & 0xFFF0) == SC_CLOSE) {
            PaneCommand(PANE_SHOW, PANE_ROOM_WINDOW, PANE_SHOW_HIDE);
            return 0;
        }
        return DefWindowProcA(window, message, wParam, lParam);
    // The tick has no work of its own; its arrival wakes a message loop that would otherwise sit
    // waiting for input.
    case WM_TIMER:
        return 0;
    case kRoomResizeMessage: {
        const RECT* rect = reinterpret_cast<const RECT*>(lParam);
        if (!rect) return 0;
        // The registry takes a corner and a size: (10, 20, 810, 620) becomes 10, 20, 800, 600. The
        // window itself is only resized, not moved, and the WM_WINDOWPOSCHANGED that follows
        // renews the background.
        int place[4] = {rect->left, rect->top, rect->right - rect->left, rect->bottom - rect->top};
        PaneCommand(PANE_SET_RECT_SIZE, PANE_ROOM_WINDOW, reinterpret_cast<LPARAM>(place));
        SetWindowPos(window, nullptr, 0, 0, place[2], place[3],
                     SWP_NOMOVE | SWP_NOSENDCHANGING | SWP_NOZORDER | SWP_NOACTIVATE);
        return 0;
    }
    case kRunScriptMessage:
        if (auto script = GetRoomRoutines(GetCurrentRoom()).scriptMessage) script();
        return 0;
    default:
        // The screen is true colour: no palette to realise for a control.
        if (message >= WM_CTLCOLORMSGBOX && message <= WM_CTLCOLORSTATIC) return 0;
        return DefWindowProcA(window, message, wParam, lParam);
    }
}

// ---- the play room and the network room

void* InitPlayRoom(RoomContext* context) {
    auto* state = static_cast<PlayRoomState*>(memAlloc_rel(sizeof(PlayRoomState), PROGRAM_HEAP_TAG));
    if (!state) return nullptr;
    state->reserved = 0;
    context->releaseRoutine = ReleasePlayRoom;
    context->accelerators = LoadAcceleratorsA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(kPlayRoomAccelerators));
    LoadRoomWallpaper(kRoomWallpaper, context);
    // Each room asks after its own game (the network room gets one of its own too).
    if (!GetGameOfRoom(context->index)) {
        CGame* game = CreateGameRecord();
        if (!game) {
            memFree_rel(state);
            // The release routine is taken back along with the state, so a later clean-up does not
            // run it for a room that was never set up.
            context->releaseRoutine = nullptr;
            return nullptr;
        }
        RegisterGame(game, context->index);
    }
    SetUpBoardView(context, 0);
    context->state = state;
    context->initialised = 1;
    return state;
}

int EnterPlayRoom(RoomContext* context) {
    if (!context) return 0;
    if (!context->initialised && !InitPlayRoom(context)) return 0;
    CGame* game = GetGameOfRoom(context->index);
    MakeCurrentGame(game);
    if (game) {
            if (auto language = GetLobbyCommands().userLanguage) {
            int chosen = language();
            // A negative answer means no choice, and the game keeps the language it has. This
            // comes before the rules and the dictionary are chosen, so that both follow the same
            // language.
            if (chosen >= 0) game->m_nLanguage = chosen;
        }
        g_GameRules.SetUp(game->m_nLanguage, game->m_nHalfBoardSize);
        SelectDictionary(game->m_nLanguage);
    }
    return 1;
}

// Always returns 1, so these rooms never hold up a switch. The checks let it run for a room
// without a grid or a game, as after a failed entry.
int LeavePlayRoom(RoomContext* context) {
    if (context && context->boardGrid) context->boardGrid->HideWindow();
    if (GetCurrentGame()) StopGameMode();
    if (auto closeQuiz = GetLobbyCommands().closeQuiz) closeQuiz();
    if (context && context->index == kRoomNetwork)
        if (auto exitSession = GetLobbyCommands().exitNetworkSession) exitSession(1);
    return 1;
}

// Frees what InitPlayRoom allocated as state; the grids, wallpaper and context are the caller's to
// deal with. The menu is destroyed only when keepMenu is 0, and its handle is then cleared so that
// it can't be destroyed twice.
int ReleasePlayRoom(RoomContext* context, int keepMenu) {
    if (!context) return 0;
    memFree_rel(context->state);
    context->state = nullptr;
    if (context->menu && !keepMenu) {
        cmDestroyMenu(reinterpret_cast<HMENU>(static_cast<intptr_t>(context->menu)));
        context->menu = 0;
        DestroyCrossAgramsMenu();
    }
    return 1;
}

// ---- registration

void RegisterPlayRooms() {
    RoomRoutines lobby;
    lobby.enter = EnterLobby;
    lobby.leave = LeaveLobby;
    lobby.windowMoved = LobbyWindowMoved;
    RegisterRoomRoutines(kRoomLobby, lobby);
    RoomRoutines play;
    play.enter = EnterPlayRoom;
    play.leave = LeavePlayRoom;
    play.buttonCommand = PlayRoomButtonCommand;
    RegisterRoomRoutines(kRoomPlay, play);
    // The network room's buttons are its own: its registration adds them to these.
    RoomRoutines network = GetRoomRoutines(kRoomNetwork);
    network.enter = EnterPlayRoom;
    network.leave = LeavePlayRoom;
    RegisterRoomRoutines(kRoomNetwork, network);
}
