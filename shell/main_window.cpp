// The main window: its class, creation through the skin library, its procedure and the routing
// of its commands, the input lock of modal dialogs and the check marks of the panel commands.
#include "shell/main_window.h"

#include <cstdio>
#include <cstring>

#include "core/game.h"
#include "core/game_registry.h"
#include "core/turn_classic.h"
#include "netplay/network_front.h"
#include "platform/gravik/gravik.h"
#include "platform/skinlor/skinlor.h"
#include "players/profile_store.h"
#include "players/profiles.h"
#include "players/statistics.h"
#include "shell/app_state.h"
#include "shell/lobby_commands.h"
#include "shell/loop_state.h"
#include "shell/message_box.h"
#include "shell/modal_dialog.h"
#include "shell/pane_registry.h"
#include "shell/program_entry.h"
#include "shell/program_handles.h"
#include "shell/room_record.h"
#include "shell/shell_utils.h"
#include "shell/skin_elements.h"
#include "shell/skin_setup.h"
#include "shell/sound.h"
#include "shell/splash.h"
#include "shell/themes.h"
#include "shell/video_mode.h"
#include "shell/window_helpers.h"
#include "view/board_scene.h"
#include "view/board_view.h"
#include "view/move_list_panel.h"
#include "view/room_buttons.h"
#include "view/tile_grid.h"
#include "view/view_services.h"

// ---- state

static HWND s_hMainWindow = nullptr;
static HMENU s_hMenu = nullptr;
// Gets each WM_COMMAND before the program's own handling; a non-zero answer ends it there. Set
// together with the menu by SetModeMenu.
static MODE_COMMAND_ROUTINE s_pfnModeCommand = nullptr;
// Set once a quit is confirmed and left set, so that deactivation while the windows go down no
// longer minimises the main window.
static BOOL s_bQuitInProgress = FALSE;
static BOOL s_bQuitPromptOpen = FALSE;

// The class's extra bytes and the window's styles as the program makes it.
static const int kMainWindowExtra = 12;
static const DWORD kMainExStyle = 0x40200;
static const DWORD kMainStyle = 0x3000001;
static const int kMinTrackWidth = 320;
static const int kMinTrackHeight = 280;
static const int kCaptionSize = 128;
static const int kManualPathSize = MAX_PATH;

// Panel commands and the panes they show or hide.
struct PanelCommand {
    UINT command;
    int slot;
};
// RefreshPaneMenuChecks walks this table too, so the racks and statistics panels are listed
// although HandleGlobalCommand has cases of their own for them.
static const PanelCommand kPanelCommands[] = {
    {CMD_MOVE_LIST, PANE_MOVE_LIST},
    {CMD_DICTIONARY, PANE_DICTIONARY},
    {CMD_MENTOR, PANE_MENTOR},
    {CMD_SOLVE_POSITION, PANE_SOLVE_POSITION},
    {CMD_TILE_BAG, PANE_BAG},
    {CMD_PLAYERS_RACKS, PANE_PLAYERS_RACKS},
    {CMD_NETWORK_CHAT, PANE_NETWORK_CHAT},
    {CMD_STATISTICS, PANE_STATISTICS},
};

// Sounds of the system commands the skin library reports.
struct CommandSound {
    WPARAM command;
    const char* sound;
};
static const CommandSound kCommandSounds[] = {{SC_MINIMIZE, "SWinMin1.wav"},
                                              {SC_MAXIMIZE, "SWinAgr1.wav"},
                                              {SC_CLOSE, "SWinFer1.wav"},
                                              {273, "SMenCli1.wav"}};

// ---- class and creation

BOOL RegisterMainWindowClass() {
    WNDCLASSA wc = {};
    wc.style = CS_OWNDC | CS_HREDRAW | CS_VREDRAW;
    wc.lpfnWndProc = MainWndProc;
    wc.cbWndExtra = kMainWindowExtra;
    wc.hInstance = GetProgramInstance();
    wc.hIcon = LoadIconA(GetProgramInstance(), MAKEINTRESOURCEA(IDI_PROGRAM_ICON));
    wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    wc.hbrBackground = (HBRUSH)GetStockObject(DKGRAY_BRUSH);
    wc.lpszClassName = MAIN_WINDOW_CLASS;
    return RegisterClassA(&wc) != 0;
}

BOOL UnregisterMainWindowClass() {
    return UnregisterClassA(MAIN_WINDOW_CLASS, GetProgramInstance());
}

HWND CreateMainWindow() {
    RECT r = {};
    PaneCommand(PANE_GET_RECT, PANE_MAIN_WINDOW, reinterpret_cast<LPARAM>(&r));
    int width = r.right - r.left, height = r.bottom - r.top;
    // No stored rectangle (all zeros), or one larger than the screen, falls back to full screen:
    // 1280 by 1024 stored, on a 1024 by 768 screen, gives 0, 0, 1024, 768. The position alone is
    // not tested.
    if (width <= 0 || height <= 0 || width > GetScreenWidth() || height > GetScreenHeight()) {
        SetMainWindowFullScreen(1);
        r = RECT{0, 0, GetScreenWidth(), GetScreenHeight()};
    }
    char caption[kCaptionSize];
    std::snprintf(caption, sizeof caption, "%s", LoadText(GetProgramInstance(), IDS_MAIN_CAPTION));
    SKLR_CREATE_RECORD record = {};
    record.kind = SKLR_APP_FRAME_KIND;
    LoadAppFrame(&record.frame);
    record.frame.manager = GetGUIResourcesManager();
    record.menuId = IDM_MAIN_MENU;
    record.systemMenuId = IDM_SYSTEM_MENU;
    record.instance = GetProgramInstance();
    record.marker = SKLR_CREATE_MARKER;
    HWND window =
        cwCreateWindowEx(kMainExStyle, MAIN_WINDOW_CLASS, caption, kMainStyle, r.left, r.top,
                         r.right - r.left, r.bottom - r.top, nullptr, nullptr, GetProgramInstance(), &record);
    // When no window came of it, the frame loaded above is still this function's to release.
    if (window == nullptr) {
        sklrReleaseFrame(&record.frame);
        return nullptr;
    }
    // The messages sent during creation, WM_CREATE among them, were handled with GetMainWindow
    // still null, so their cases must use the procedure's window argument.
    s_hMainWindow = window;
    s_hMenu = cmGetMenu(window);
    cwSetAppMainWindow(GetProgramInstance(), window);
    return window;
}

HWND GetMainWindow() {
    return s_hMainWindow;
}

HMENU GetMainMenu() {
    return s_hMenu;
}

BOOL IsQuitInProgress() {
    return s_bQuitInProgress;
}

void OnMainWindowDestroy() {
    DisconnectUser(nullptr);
    // The menu destroyed is the one CreateMainWindow or SetModeMenu stored last; clearing the
    // handle keeps a second call from destroying it again.
    if (s_hMenu != nullptr) cmDestroyMenu(s_hMenu);
    s_hMenu = nullptr;
}

void ResetMainWindowForTests() {
    s_hMainWindow = nullptr;
    s_hMenu = nullptr;
    s_pfnModeCommand = nullptr;
    s_bQuitInProgress = FALSE;
    s_bQuitPromptOpen = FALSE;
}

// ---- modes and input

BOOL SetModeMenu(HMENU menu, MODE_COMMAND_ROUTINE routine) {
    // Without a routine nothing changes, so menu and routine stay a pair. The earlier menu is
    // replaced but not destroyed.
    if (routine == nullptr) return FALSE;
    cmSetMenu(s_hMainWindow, menu);
    s_hMenu = menu;
    s_pfnModeCommand = routine;
    return TRUE;
}

// ---- commands

// The manual in the program folder's "Support\Manual".
static void OpenManual(HWND) {
    char path[kManualPathSize];
    int n = std::snprintf(path, sizeof path, "%s\\Support\\Manual\\%s",
                          GetProgramFolder() ? GetProgramFolder() : "", "Manual.PDF");
    // snprintf returns the length the whole path needs, so a value of MAX_PATH or more means it
    // was cut; a cut path is not opened and ends in the message, like a failed open.
    if (n > 0 && n < (int)sizeof path && OpenWithAssociatedProgram(path, SW_SHOWNORMAL)) return;
    ShowMessageBox(LoadText(GetProgramInstance(), IDS_NO_PDF_READER), MB_YESNO);
}

static void TogglePane(HWND window, UINT command, int slot) {
    // A pane without a window must not reach ToggleMenuCheck: the check is flipped, not read from
    // the pane, and would then disagree with what is shown.
    if (GetPaneWindow(slot) == nullptr) return;
    PaneCommand(PANE_SHOW, slot, PANE_SHOW_TOGGLE);
    ToggleMenuCheck(window, command);
}

// TRUE means that the command is known, not that it did something: without a game, CMD_FORCE_MOVE
// is consumed with no effect. FALSE is left for commands found neither in the switch nor in the
// panel table.
BOOL HandleGlobalCommand(HWND window, WPARAM wParam, LPARAM) {
    // The high word holds the source, 1 for an accelerator, so only the low word names the
    // command.
    UINT command = LOWORD(wParam);
    CGame* game = GetCurrentGame();
    switch (command) {
    case CMD_HELP_CONTENTS: OpenManual(window); return TRUE;
    case CMD_SAVE: SaveGameAs(nullptr, game, s_hMainWindow); return TRUE;
    case CMD_FORCE_MOVE:
        if (game != nullptr) StepClassicGame(game);
        return TRUE;
    case CMD_PAUSE: PauseGame(game); return TRUE;
    case CMD_RESIGN: ResignGame(game); return TRUE;
    case CMD_CHOOSE_SKIN: ChooseSkin(); return TRUE;
    case CMD_IN_GAME_MENU:
        if (game != nullptr)
            if (auto showMenu = GetLobbyCommands().showInGameMenu) showMenu();
        return TRUE;
    case CMD_PLAYERS_RACKS:
        if (game != nullptr && game->m_nGameType != kGameDuplicate)
            TogglePane(window, command, PANE_PLAYERS_RACKS);
        return TRUE;
    case CMD_STATISTICS:
        if (GetPaneWindow(PANE_STATISTICS) == nullptr) return TRUE;
        // Tested before the toggle: a hidden panel is about to be shown and gets fresh figures, a
        // visible one is about to be hidden.
        if (!IsPaneVisible(PANE_STATISTICS)) RefreshStatisticsWindow(GetCurrentUserRecord());
        TogglePane(window, command, PANE_STATISTICS);
        return TRUE;
    default: break;
    }
    for (const PanelCommand& p : kPanelCommands) {
        if (p.command != command) continue;
        TogglePane(window, command, p.slot);
        return TRUE;
    }
    return FALSE;
}

void DispatchMainCommand(HWND window, WPARAM wParam, LPARAM lParam) {
    // The mode's routine comes first, so it can take over any command, CMD_QUIT included; then the
    // quit, then the global commands.
    if (s_pfnModeCommand != nullptr && s_pfnModeCommand(window, wParam, lParam)) return;
    if (LOWORD(wParam) == CMD_QUIT) {
        // Quit runs the quit request's whole sequence, without its question.
        SendMessageA(window, MAIN_MSG_QUIT_REQUEST, 0, 1);
        return;
    }
    HandleGlobalCommand(window, wParam, lParam);
}

// ---- menu checks

static UINT ItemState(HMENU menu, UINT command) {
    MENUITEMINFOA info = {};
    info.cbSize = sizeof info;
    info.fMask = MIIM_STATE;
    if (menu == nullptr || !cmGetMenuItemInfo(menu, command, FALSE, &info)) return (UINT)-1;
    return info.fState;
}

// Writes the whole state rather than one bit: checking a greyed item passes MFS_CHECKED alone, and
// enabling a checked one passes 0, without its check mark.
static void SetItemState(HMENU menu, UINT command, UINT state) {
    MENUITEMINFOA info = {};
    info.cbSize = sizeof info;
    info.fMask = MIIM_STATE;
    info.fState = state;
    if (menu != nullptr) cmSetMenuItemInfo(menu, command, FALSE, &info);
}

// Returns the new state; FALSE also when the menu or the item is missing.
BOOL ToggleMenuCheck(HWND window, UINT command) {
    HMENU menu = cmGetMenu(window);
    UINT state = ItemState(menu, command);
    if (state == (UINT)-1) return FALSE;
    BOOL checked = !(state & MFS_CHECKED);
    SetItemState(menu, command, checked ? MFS_CHECKED : 0);
    return checked;
}

void CheckMenuCommand(HWND window, UINT command) {
    SetItemState(cmGetMenu(window), command, MFS_CHECKED);
}

void UncheckMenuCommand(HWND window, UINT command) {
    SetItemState(cmGetMenu(window), command, 0);
}

void EnableMenuCommand(HWND window, UINT command, BOOL enable) {
    SetItemState(cmGetMenu(window), command, enable ? 0 : MFS_GRAYED);
}

void CheckMenuHandleItem(HMENU menu, UINT command) {
    SetItemState(menu, command, MFS_CHECKED);
}

// Sets the checks from the panes themselves, which brings them back in step after panes were shown
// or hidden without ToggleMenuCheck.
void RefreshPaneMenuChecks() {
    for (const PanelCommand& p : kPanelCommands) {
        if (IsPaneVisible(p.slot))
            CheckMenuCommand(s_hMainWindow, p.command);
        else
            UncheckMenuCommand(s_hMainWindow, p.command);
    }
}

// ---- the procedure's cases

static void OnActivateApp(HWND window, BOOL active) {
    bool splash = IsSplashUp();
    UINT flags = splash ? SWP_HIDEWINDOW | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER
                        : SWP_SHOWWINDOW | SWP_NOMOVE | SWP_NOSIZE;
    ResetBoardInput(kBoardInputRackButton);
    // The release of the button may go to another program once this one loses activation, so a
    // dragged tile is given one; posted, it is handled after this message.
    if (GetBoardInput().tileDragged && GetBoardWindow() != nullptr)
        PostMessageA(GetBoardWindow(), WM_LBUTTONUP, 0, 0);
    if (active) {
        SetAppActive(TRUE);
        RECT desk;
        GetWindowRect(GetDesktopWindow(), &desk);
        SetWindowPos(window, splash ? nullptr : HWND_TOPMOST, 0, 0, desk.right - desk.left,
                     desk.bottom - desk.top, flags);
    } else {
        SetAppActive(FALSE);
    }
    BroadcastToPanes(PANE_MSG_APP_ACTIVATED, 0, 0, TRUE);
    if (!splash && !s_bQuitInProgress) ShowWindow(window, active ? SW_RESTORE : SW_MINIMIZE);
    if (active && GetBoardWindow() != nullptr && IsWindowVisible(GetBoardWindow())) {
        // The loop draws only after a message and enough time; this shows the board at once, with
        // no time elapsed.
        RenderBoardView(0);
        BufferSwap();
    }
}

static void OnDisplayChange(HWND window) {
    RECT desk;
    GetWindowRect(GetDesktopWindow(), &desk);
    // SWP_NOSENDCHANGING leaves out only WM_WINDOWPOSCHANGING; WM_WINDOWPOSCHANGED still comes and
    // reaches RelayoutAfterMainMove when the size or position changed.
    SetWindowPos(window, nullptr, 0, 0, desk.right - desk.left, desk.bottom - desk.top,
                 SWP_NOZORDER | SWP_NOSENDCHANGING);
    if (IsBoardViewStarted()) SetBoardViewRect(&desk);
    SetCursor(nullptr);
    if (CheckDisplayDepth()) {
        OpenIcon(window);
        EndVideoModeDialog();
        RefreshScreenSize();
        BroadcastToPanes(PANE_MSG_DISPLAY_CHANGED, 0, 0, TRUE);
    } else {
        // CloseWindow minimises the window without destroying it; a later display change with an
        // accepted depth restores it through OpenIcon above.
        CloseWindow(window);
        ShowVideoModeDialog(window);
    }
}

static void SetClockStopped(bool stopped) {
    CGame* game = GetCurrentRoom() != kRoomLobby ? GetCurrentGame() : nullptr;
    if (game != nullptr) game->m_bClockStopped = stopped ? 1 : 0;
}

static void OnQuitRequest(HWND window, LPARAM noPrompt) {
    // A second close request can arrive while the question is still open; it is dropped, so the
    // questions do not pile up.
    if (s_bQuitPromptOpen) return;
    s_bQuitPromptOpen = TRUE;
    SetClockStopped(true);
    bool confirmed =
        noPrompt != 0 || ShowMessageBox(LoadText(GetProgramInstance(), IDS_QUIT_PROMPT), MB_YESNO) == IDYES;
    if (confirmed) {
        s_bQuitInProgress = TRUE;
        if (CGame* game = GetCurrentGame()) EndGame(game);
        // Keeps the loop's idle queues from being polled while the program goes down.
        SetLoopActivity(-1);
        ExitNetworkSession(1);
        DestroyMenuButton(GetBoardWindow());
        DestroyRoomButtons(GetBoardWindow());
        // Sends WM_DESTROY before it returns, so the user is disconnected and the quit message
        // posted by then; the game, the session and the buttons are dealt with first, while the
        // window still exists.
        DestroyWindow(window);
    } else {
        SetClockStopped(false);
    }
    s_bQuitPromptOpen = FALSE;
}

LRESULT CALLBACK MainWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_CREATE: PaneCommand(PANE_REGISTER, PANE_MAIN_WINDOW, reinterpret_cast<LPARAM>(window)); return 0;
    case WM_DESTROY:
        OnMainWindowDestroy();
        if (s_hMainWindow == window) s_hMainWindow = nullptr;
        PostQuitMessage(0);
        return 0;
    case WM_ACTIVATE: return 0;
    case WM_QUERYENDSESSION: return TRUE; // only the answer: the user is saved when the session ends
    case WM_ENDSESSION:
        // wParam is FALSE when the session end was called off. Sent rather than posted, because
        // the system may end the process once this message is answered.
        if (wParam) SendMessageA(window, MAIN_MSG_QUIT_REQUEST, 0, 1);
        return 0;
    case WM_ERASEBKGND:
        if (IsSplashUp()) return 0;
        break;
    case WM_ACTIVATEAPP: OnActivateApp(window, (BOOL)wParam); return 0;
    case WM_GETMINMAXINFO: {
        auto* info = reinterpret_cast<MINMAXINFO*>(lParam);
        info->ptMaxTrackSize = POINT{GetScreenWidth(), GetScreenHeight()};
        info->ptMinTrackSize = POINT{kMinTrackWidth, kMinTrackHeight};
        return 0;
    }
    case WM_WINDOWPOSCHANGED: {
        auto* pos = reinterpret_cast<WINDOWPOS*>(lParam);
        // Skipped only when neither size nor position changed, as for a pure z-order change; a
        // move alone still lays out again.
        if (pos != nullptr && (pos->flags & (SWP_NOSIZE | SWP_NOMOVE)) != (SWP_NOSIZE | SWP_NOMOVE))
            RelayoutAfterMainMove(pos);
        return 0;
    }
    case WM_DISPLAYCHANGE: OnDisplayChange(window); return 0;
    case WM_KEYDOWN:
    case WM_CHAR: {
        HWND view = GetPaneWindow(PANE_ROOM_VIEW);
        return view != nullptr ? SendMessageA(view, message, wParam, lParam) : 0;
    }
    case WM_COMMAND: DispatchMainCommand(window, wParam, lParam); return 0;
    case WM_SYSCOMMAND:
        // The system uses the low four bits of the command itself, so they are masked off before
        // the comparison.
        switch (wParam & 0xFFF0) {
        case SC_CLOSE:
            // The close box, Alt+F4 and the display's own window all ask before quitting.
            PostMessageA(window, MAIN_MSG_QUIT_REQUEST, 0, 0);
            return 0;
        // Answered here, the request does not reach the default procedure, which would let the
        // screen saver start.
        case SC_SCREENSAVE: return 1;
        default: break;
        }
        break;
    case WM_INITMENUPOPUP:
        if (wParam == (WPARAM)-1) {
            PlaySoundEffect("SMenDep3.wav", 0);
            return 0;
        }
        PlaySoundEffect("SMenCli1.wav", 0);
        break;
    case WM_CTLCOLORMSGBOX:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORSCROLLBAR:
    case WM_CTLCOLORSTATIC:
        SelectPalette((HDC)wParam, GetProgramPalette(), FALSE);
        RealizePalette((HDC)wParam);
        return 0;
    // The room's shortcuts are off while a menu is open. If the room changed meanwhile,
    // EnableAccelerators(TRUE) leaves the new room's table in place.
    case WM_ENTERMENULOOP: EnableAccelerators(FALSE); break;
    case WM_EXITMENULOOP:
        if (RoomContext* room = GetCurrentRoomContext())
            if (room->boardGrid != nullptr) room->boardGrid->Refresh(0);
        EnableAccelerators(TRUE);
        SetFocus(window);
        break;
    case MAIN_MSG_ANSWER_ZERO: return 0;
    case MAIN_MSG_ROOM_RECT:
        // lParam points to the caller's RECT, which the pane call is to fill; the same pointer is
        // the answer, and 0 means that no RECT was given.
        if (lParam == 0) return 0;
        PaneCommand(PANE_GET_RECT, PANE_ROOM_WINDOW, lParam);
        return lParam;
    case SKLR_MSG_SETTINGS_QUERY:
        // Queries up to 9 are answered 0, except 2, which gives the window-closing sound; any
        // above 9 gets 1.
        if (wParam > 9) return 1;
        if (wParam == 2) return GetWindowCloseSound();
        return 0;
    case SKLR_MSG_COMMAND_SOUND:
        for (const CommandSound& s : kCommandSounds)
            if (s.command == wParam) PlaySoundEffect(s.sound, 0);
        return 0;
    case MAIN_MSG_QUIT_REQUEST: OnQuitRequest(window, lParam); return 0;
    default: break;
    }
    return cwDefWindowProc(window, message, wParam, lParam);
}
