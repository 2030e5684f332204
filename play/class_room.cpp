// The class room module: room 3's set-up, entry, leaving and release, the command handler of its
// activities, the library menu, the class-room font and the frame of its floating windows.
#include "play/class_room.h"

#include <cstring>

#include "core/game.h"
#include "core/game_registry.h"
#include "core/game_rules.h"
#include "core/move_history.h"
#include "core/player.h"
#include "core/turn_classic.h"
#include "platform/skinlor/skinlor.h"
#include "play/commented_games.h"
#include "play/curriculum_window.h"
#include "play/exercises.h"
#include "play/in_game_tools.h"
#include "play/lesson_window.h"
#include "play/tips_panel.h"
#include "players/user_record.h"
#include "shell/loop_state.h"
#include "shell/main_window.h"
#include "shell/pane_registry.h"
#include "shell/wallpaper.h"
#include "shell/window_helpers.h"
#include "view/board_scene.h"
#include "view/board_view.h"
#include "view/board_window.h"
#include "view/game_panels.h"
#include "view/panel_frame.h"
#include "view/room_buttons.h"
#include "view/rooms.h"
#include "view/tile_grid.h"

int g_nClassRoomActivity = kActivityNone;

namespace {

constexpr char kClassRoomWallpaper[] = "Standard.bmp";
constexpr char kTutorialFace[] = "CG Omega";
constexpr int kTutorialFontHeight = 12;
constexpr int kTutorialFontWeight = 600;
constexpr int kPanelMargin = 2;
// The scene objects an activity without a rack takes off the board: in this order.
constexpr int kDetachedSceneObjects[] = {2, 5, 0, 3, 1, 4};

HMENU s_hLibraryMenu = nullptr;
HFONT s_hTutorialFont = nullptr;

MODE_COMMAND_ROUTINE CommandRoutine() {
    return ClassRoomCommand;
}

HWND MainWindow() {
    return GetPaneWindow(PANE_MAIN_WINDOW);
}

// The context's callbacks, accelerators, wallpaper, its own game and its state; the initialised
// flag last. Without a game the context stays uninitialised, so the next entry tries again.
void InitClassRoomContext(RoomContext* context) {
    context->commandRoutine = reinterpret_cast<void*>(CommandRoutine());
    context->releaseRoutine = DestroyClassRoomState;
    context->menu = 0;
    context->accelerators =
        LoadAcceleratorsA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(kClassRoomAccelerators));
    LoadRoomWallpaper(kClassRoomWallpaper, context);
    if (!GetGameOfRoom(kRoomClass)) {
        CGame* game = CreateGameRecord();
        if (!game) return;
        RegisterGame(game, kRoomClass);
    }
    if (!context->state) context->state = new ClassRoomState{};
    context->initialised = 1;
}

void DetachActivitySceneObjects() {
    for (int n : kDetachedSceneObjects) HideSceneObject(n);
}

// The room's game made current in the profile's language, its rules set up and a new game
// prepared (the Library, Exercices and Commented games).
CGame* PrepareRoomGame() {
    CGame* game = GetGameOfRoom(GetCurrentRoom());
    MakeCurrentGame(game);
    if (!game) return nullptr;
    game->m_nLanguage = GetCurrentUserLanguage();
    g_GameRules.SetUp(game->m_nLanguage, game->m_nHalfBoardSize ? game->m_nHalfBoardSize : 7);
    game->PrepareNewGame();
    return game;
}

RoomContext* CurrentContext() {
    return GetRoomContext(GetCurrentRoom());
}

void ClearRoomGrids(RoomContext* room) {
    if (!room) return;
    for (CTileGrid3D* grid : {room->boardGrid, room->workGrid, room->rackGrid})
        if (grid) grid->Clear();
}

// Closes the activity g_nClassRoomActivity names (Main menu and Quit).
void CloseActivityInProgress() {
    switch (g_nClassRoomActivity) {
    case kActivityRules: CloseRules(); break;
    case kActivityTips: CloseTips(); break;
    case kActivityExercises: CloseExercises(); break;
    case kActivityCommentedGames:
    case kActivityLibrary: CloseCommentedGames(); break;
    default: break;
    }
}

void OpenRulesActivity() {
    CloseExercises();
    CloseCommentedGames();
    CloseTips();
    g_nClassRoomActivity = kActivityRules;
    if (!GetPaneWindow(PANE_CURRICULUM)) OpenRules(MainWindow(), GetModuleHandleA(nullptr));
    SetUpBoardView(CurrentContext(), 1);
    HideRackObjects();
    ResetFramePositions();
    ShowRulesWindows(1);
    if (CGame* game = GetGameOfRoom(kRoomClass)) {
        game->m_nGameType = kGameRules;
        game->m_nState = kGamePlaying;
    }
}

void OpenTipsActivity() {
    CloseExercises();
    CloseCommentedGames();
    CloseRules();
    g_nClassRoomActivity = kActivityTips;
    SetUpBoardView(CurrentContext(), 1);
    ResetFramePositions();
    DetachActivitySceneObjects();
    OpenTips();
}

void OpenExercisesActivity() {
    CloseRules();
    CloseTips();
    CloseCommentedGames();
    g_nClassRoomActivity = kActivityExercises;
    PrepareRoomGame();
    SetUpBoardView(CurrentContext(), 1);
    SelectRackButtons(true, 0);
    ResetFramePositions();
    OpenExercises();
}

void OpenCommentedGamesActivity() {
    CloseRules();
    CloseTips();
    CloseExercises();
    CloseCommentedGames();
    g_nClassRoomActivity = kActivityCommentedGames;
    PrepareRoomGame();
    SetUpBoardView(CurrentContext(), 1);
    ResetFramePositions();
    DetachActivitySceneObjects();
    OpenCommentedGamesList(kListCommentedGames);
}

// "Quit" of the library menu and the second page's Back: back to the first page of buttons with
// no menu bar (the class room is already current, so entering it again would install nothing).
void QuitToFirstPage() {
    CloseActivityInProgress();
    g_nClassRoomActivity = kActivityNone;
    SwitchRoom(kRoomClass);
    SetModeMenu(nullptr, CommandRoutine());
    DestroyRoomButtons(g_hBoardWnd);
    // Nothing is left to resume: the Menu button of the activity goes with it.
    DestroyMenuButton(g_hBoardWnd);
    CreateClassRoomButtons(g_hBoardWnd, 0);
    SetFramesMovable(1);
}

} // namespace

ClassRoomState* GetClassRoomState() {
    return static_cast<ClassRoomState*>(GetRoomState(kRoomClass));
}

// ---- The room's routines

int EnterClassRoom(RoomContext* context) {
    if (!context) return 0;
    if (!context->initialised) InitClassRoomContext(context);
    SetModeMenu(nullptr, CommandRoutine());
    CGame* game = GetGameOfRoom(kRoomClass);
    MakeCurrentGame(game);
    // The room's positions are written in the squares of the profile's language.
    if (game) game->m_nLanguage = GetCurrentUserLanguage();
    // The room's own view: its grids on the board window, which the switch then shows with the
    // room's buttons on it.
    if (game && !context->boardGrid) SetUpBoardView(context, 0);
    ResetRoomPlayers(kRoomClass);
    CreateTutorialFont();
    return 1;
}

int LeaveClassRoom(RoomContext* context) {
    if (HWND lesson = GetPaneWindow(PANE_LESSON)) ShowWindow(lesson, SW_HIDE);
    ShowRulesWindows(0);
    if (context && context->boardGrid) context->boardGrid->HideWindow();
    EnableAccelerators(TRUE);
    if (context) context->menu = 0;
    ResetRoomPlayers(kRoomClass);
    if (CGame* game = GetGameOfRoom(kRoomClass)) EndGame(game);
    DeleteTutorialFont();
    return 1;
}

int DestroyClassRoomState(RoomContext* context, int current) {
    if (!context) return 0;
    auto* state = static_cast<ClassRoomState*>(context->state);
    if (state && state->lesson) {
        CloseLesson(kRoomClass, state->lesson, 1);
        state->lesson = nullptr;
    }
    delete state;
    context->state = nullptr;
    if (!current) context->menu = 0;
    if (s_hLibraryMenu) {
        cmDestroyMenu(s_hLibraryMenu);
        s_hLibraryMenu = nullptr;
    }
    return 1;
}

// ---- The library

void SetClassRoomMenu(int kind) {
    if (kind != kLibraryMenuKind) return;
    if (!s_hLibraryMenu) s_hLibraryMenu = cmLoadMenu(GetModuleHandleA(nullptr), kLibraryMenu);
    SetModeMenu(s_hLibraryMenu, CommandRoutine());
}

HMENU GetLibraryMenu() {
    return s_hLibraryMenu;
}

void EnterLibrary() {
    PrepareRoomGame();
    SetUpBoardView(CurrentContext(), 1);
    ResetFramePositions();
    DetachActivitySceneObjects();
    OpenCommentedGamesList(kListLibrary);
    g_nClassRoomActivity = kActivityLibrary;
}

// ---- The commands

BOOL ClassRoomCommand(HWND window, WPARAM wParam, LPARAM lParam) {
    int id = LOWORD(wParam);
    switch (id) {
    case kActivityMainMenu:
        CloseActivityInProgress();
        g_nClassRoomActivity = kActivityMainMenu;
        SwitchRoom(kRoomLobby);
        return TRUE;
    case kClassRoomQuitCommand: QuitToFirstPage(); return TRUE;
    case kActivityRules:
        if (g_nClassRoomActivity != id) OpenRulesActivity();
        return TRUE;
    case kActivityTips:
        if (g_nClassRoomActivity != id) OpenTipsActivity();
        return TRUE;
    case kActivityExercises:
        if (g_nClassRoomActivity != id) OpenExercisesActivity();
        return TRUE;
    case kActivityCommentedGames:
        if (g_nClassRoomActivity != id) OpenCommentedGamesActivity();
        return TRUE;
    default: return ClassRoomLibraryCommand(window, wParam, lParam);
    }
}

BOOL ClassRoomLibraryCommand(HWND, WPARAM wParam, LPARAM) {
    if (LOWORD(wParam) != kClassRoomLoadGameCommand) return FALSE;
    ReturnToGameList();
    return TRUE;
}

void CloseRules() {
    ShowRulesWindows(0);
    for (int slot : {PANE_CURRICULUM, PANE_LESSON})
        if (HWND window = GetPaneWindow(slot)) SendMessageA(window, WM_CLOSE, 0, 0);
    ClearRoomGrids(CurrentContext());
    ReleaseSceneObjects();
    g_nClassRoomActivity = kActivityNone;
    if (CGame* game = GetGameOfRoom(kRoomClass)) {
        game->m_nGameType = kGameTypeNone;
        game->m_nState = kGameIdle;
    }
}

void ResetRoomPlayers(int room) {
    CGame* game = GetGameOfRoom(room);
    if (!game) return;
    for (int slot = 1; slot <= kMaxPlayerSlots; ++slot) {
        CPlayer* player = game->m_pPlayers[slot];
        if (!player) continue;
        player->ResetForNewGame();
        player->m_nKind = kPlayerHuman;
    }
    game->SetPlayerToMove(1);
    ResetHistory(game);
}

// ---- The class-room font

void CreateTutorialFont() {
    DeleteTutorialFont();
    s_hTutorialFont = createSimpleFont(kTutorialFace, kTutorialFontHeight, kTutorialFontWeight, 0);
}

void ApplyTutorialFont(HWND control) {
    if (!s_hTutorialFont) CreateTutorialFont();
    if (control) SendMessageA(control, WM_SETFONT, reinterpret_cast<WPARAM>(s_hTutorialFont), 1);
}

void DeleteTutorialFont() {
    if (s_hTutorialFont) DeleteObject(s_hTutorialFont);
    s_hTutorialFont = nullptr;
}

HFONT GetTutorialFont() {
    return s_hTutorialFont;
}

// ---- The frame of the class room's windows

void OpenClassRoomPanel(HWND window, int slot, int control, int titleText) {
    PaneCommand(PANE_REGISTER, slot, reinterpret_cast<LPARAM>(window));
    RECT stored = {};
    PaneCommand(PANE_GET_RECT2, slot, reinterpret_cast<LPARAM>(&stored));
    if (stored.right > stored.left && stored.bottom > stored.top)
        MoveWindow(window, stored.left, stored.top, stored.right - stored.left, stored.bottom - stored.top,
                   TRUE);
    if (control) ApplyTutorialFont(GetDlgItem(window, control));
    if (titleText) SetWindowTextA(window, LoadText2(titleText));
}

bool HandleClassRoomPanel(HWND window, int slot, int control, UINT message, WPARAM wParam, LPARAM lParam,
                          int bottomMargin, int minimumSide) {
    // The window's own sizing while it is being made is not the slot's: the slot keeps the
    // layout's rectangle until the window has registered and moved there.
    bool registered = GetPaneWindow(slot) == window;
    if (!registered && (message == WM_SIZE || message == WM_WINDOWPOSCHANGED)) return true;
    switch (message) {
    case WM_GETMINMAXINFO: {
        if (minimumSide <= 0) return false;
        auto* info = reinterpret_cast<MINMAXINFO*>(lParam);
        info->ptMinTrackSize.x = minimumSide;
        info->ptMinTrackSize.y = minimumSide;
        return true;
    }
    case WM_WINDOWPOSCHANGED: {
        HandlePanelFrame(window, slot, message, wParam, lParam, false);
        RECT client;
        GetClientRect(window, &client);
        if (HWND main = control ? GetDlgItem(window, control) : nullptr)
            MoveWindow(main, kPanelMargin, kPanelMargin, client.right - 2 * kPanelMargin,
                       client.bottom - kPanelMargin - bottomMargin, TRUE);
        return true;
    }
    case WM_SIZE:
    case SKLR_MSG_ROLLUP_CHANGED: return HandlePanelFrame(window, slot, message, wParam, lParam, false);
    case WM_CLOSE: DestroyWindow(window); return true;
    case WM_DESTROY:
        if (registered) {
            PaneCommand(PANE_SHOW, slot, PANE_SHOW_HIDE);
            PaneCommand(PANE_UNREGISTER, slot, 0);
        }
        return true;
    default: return false;
    }
}
