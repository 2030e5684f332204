// The lobby: its room routines, the dialog of its buttons in three sizes over the skin's picture,
// the connected user's name drawn on it, its commands, and the first-run request for a profile.
#include "view/lobby.h"

#include <cstring>
#include <string>

#include "core/game.h"
#include "core/game_registry.h"
#include "core/move_history.h"
#include "core/open_game.h"
#include "core/turn_classic.h"
#include "platform/heapwell/heapwell.h"
#include "platform/pixandor/pixandor.h"
#include "platform/skinlor/skinlor.h"
#include "shell/app_state.h"
#include "shell/archives.h"
#include "shell/credits.h"
#include "shell/file_dialog.h"
#include "shell/lobby_commands.h"
#include "shell/loop_state.h"
#include "shell/main_window.h"
#include "shell/message_box.h"
#include "shell/modal_dialog.h"
#include "shell/pane_registry.h"
#include "shell/skin_setup.h"
#include "shell/sound.h"
#include "shell/themes.h"
#include "shell/user_options.h"
#include "shell/wallpaper.h"
#include "shell/window_helpers.h"
#include "view/board_view.h"
#include "view/board_window.h"
#include "view/game_panels.h"
#include "view/game_screen.h"
#include "view/room_buttons.h"
#include "view/rooms.h"

namespace {

// Runs the lobby as a modeless dialog centred on the room window. EnterLobby prepares the room
// context, and CreateLobbyDialog picks a layout by size, loads its pictures into the statics below
// and makes the dialog. LobbyDlgProc paints from those statics and passes clicks to LobbyCommand,
// which opens a room, loads a file or runs another dialog. The dialog must be destroyed before
// another room or size takes over, and its WM_DESTROY clears the shared handle and overlay.
constexpr int kLobbyMenu = 1550;
constexpr int kLobbyAccelerators = 1568;
constexpr char kLobbyWallpaper[] = "tile.bmp";
constexpr char kOkSound[] = "SBouOK1.wav";
constexpr char kMenuMusic[] = "Mmenu01.wav";
constexpr char kCreditsMusic[] = "MCredit01.wav";
constexpr int kTextWelcome = 3034;
constexpr int kTextKeepOptions = 3077;
constexpr int kNameFont = 4;
constexpr int kNameLength = 24;
constexpr COLORREF kNameShadow = RGB(10, 10, 10);
constexpr COLORREF kNameColour = RGB(180, 255, 180);
// A bit in the result of the options dialog. Other nonzero bits lead only to the question whether
// to keep the options.
constexpr int kThemeChanged = 0x200;

// LobbyLayoutOf picks these rows by index, so their order of tiny, small, large must stay.
const LobbyLayout kLayouts[] = {
    {60, "LOBBY_BACKGROUND_TINY", "neutreTiny.bmp", {262, 143}},
    {25, "LOBBY_BACKGROUND_SMALL", "neutreSmall.bmp", {273, 163}},
    {26, "LOBBY_BACKGROUND_LARGE", "neutre.bmp", {349, 208}},
};

// The four room buttons of each dialog, and the pictures they show while the pointer rests on them.
struct RoomButton {
    int ids[3]; // dialogs 26, 25, 60
    int room;
    const char* hover[3];
};
// The columns run large, small, tiny, the reverse of kLayouts; ColumnOf translates. An id may
// appear only once in the table, because LobbyRoomOfButton searches all columns without knowing
// which dialog is up.
const RoomButton kRoomButtons[] = {
    {{1367, 1375, 1422}, kRoomClass, {"classroom.bmp", "classroomSmall.bmp", "classroomTiny.bmp"}},
    {{1368, 1374, 1421}, kRoomPlay, {"playroom.bmp", "playroomSmall.bmp", "playroomTiny.bmp"}},
    {{1369, 1377, 1424}, kRoomChampionship, {"championship.bmp", "championshipSmall.bmp", "championshipTiny.bmp"}},
    {{1373, 1380, 1428}, kRoomNetwork, {"Online.bmp", "OnlineSmall.bmp", "OnlineTiny.bmp"}},
};
// The other buttons, by action.
enum LobbyAction { kProfiles, kQuit, kLoad, kCredits, kOptions };
struct ActionButton {
    int ids[3];
    LobbyAction action;
};
const ActionButton kActionButtons[] = {
    {{1392, 1394, 1427}, kProfiles}, {{1393, 1395, 1429}, kQuit},   {{1165, 1168, 1170}, kLoad},
    {{1167, 1169, 1171}, kCredits},  {{1622, 1623, 1624}, kOptions},
};

// Null while no lobby is up. EnterLobby and ResizeLobbyDialog rely on this.
HWND s_hLobbyDialog = nullptr;
// Held by a lock in the skin's resources, so it is unlocked and not freed. It stays locked after
// the dialog closes, until the next CreateLobbyDialog.
BITMAPINFO* s_pBackground = nullptr;
void* s_pOverlay = nullptr;
POINT s_OverlayAt = {0, 0};
const LobbyLayout* s_pLayout = nullptr;
// Re-entry guards of the actions that open dialogs.
bool s_bLoading = false, s_bOptions = false, s_bProfiles = false, s_bCredits = false;

// The column of a dialog in the button tables: 26, 25, 60.
int ColumnOf(int dialog) {
    return dialog == 26 ? 0 : dialog == 25 ? 1 : 2;
}

HWND MainWindow() {
    return GetPaneWindow(PANE_MAIN_WINDOW);
}

void ReleaseBackground() {
    if (s_pBackground) memResourceUnlock(s_pBackground);
    s_pBackground = nullptr;
}

void FreeOverlay() {
    if (s_pOverlay) FreeArchiveItem(s_pOverlay);
    s_pOverlay = nullptr;
}

// The handle needs no clearing here: DestroyWindow delivers WM_DESTROY before it returns, and
// LobbyDlgProc clears it there.
void DestroyLobby() {
    if (s_hLobbyDialog) DestroyWindow(s_hLobbyDialog);
}

// A room button: the lobby goes, the room comes with its buttons.
void OpenRoom(int room) {
    // Tested before anything is destroyed, so that without a user the click leaves the lobby as it
    // was.
    if (room == kRoomChampionship && !IsUserConnected()) return;
    DestroyRoomButtons(g_hBoardWnd);
    // The dialog goes before SwitchRoom because EnterLobby refuses to run while one exists, and a
    // refused room needs the lobby to come back.
    DestroyLobby();
    // A room that cannot open yet has said so and the lobby is back.
    if (!SwitchRoom(room)) return;
    switch (room) {
    case kRoomPlay: CreatePlayRoomButtons(g_hBoardWnd); break;
    case kRoomClass: CreateClassRoomButtons(g_hBoardWnd, 0); break;
    case kRoomChampionship:
        CreateChampionshipButtons(g_hBoardWnd);
        RenderBoardView(0);
        PresentBoardView();
        break;
    case kRoomNetwork: CreateNetworkRoomButtons(g_hBoardWnd); break;
    default: break;
    }
}

void RunCredits() {
    // The credits run their own message loop, during which another command can arrive; the guard
    // makes that one return at once.
    if (s_bCredits) return;
    s_bCredits = true;
    PlayMusic(kCreditsMusic, -1);
    RunModalDialog(GetModuleHandleA(nullptr), CREDIT_TEMPLATE, MainWindow(), CreditsDialogProc, 0);
    PlayMusic(kMenuMusic, -1);
    s_bCredits = false;
}

void RunOptions() {
    if (s_bOptions) return;
    s_bOptions = true;
    const LobbyCommands& commands = GetLobbyCommands();
    // With no options dialog installed the result is 0, which skips both the theme change and the
    // question.
    int changed = commands.showOptionsDialog ? commands.showOptionsDialog(nullptr) : 0;
    if (changed & kThemeChanged) {
        if (RoomContext* lobby = GetRoomContext(kRoomLobby)) {
            lobby->wallpaperIsBitmap = 1;
            lobby->wallpaperDirty = 1;
        }
        char picture[THEME_NAME_SIZE] = "";
        const char* skin = commands.skinFileName ? commands.skinFileName(g_UserOptions.m_nSkin) : "";
        GetSkinProperty(skin, "backgroundbmp", picture);
        // Counts through the room numbers, so the rooms from kRoomPlay to kRoomNetwork must stay
        // consecutive.
        for (int room = kRoomPlay; room <= kRoomNetwork; ++room) {
            RoomContext* context = GetRoomContext(room);
            if (!context) continue;
            context->wallpaperDirty = 1;
            // A path longer than the context's buffer leaves the old one.
            char path[sizeof context->wallpaperFile];
            int length = std::snprintf(path, sizeof path, "%s\\%s", GetWallpaperFolder() ? GetWallpaperFolder() : "", picture);
            if (length > 0 && length < static_cast<int>(sizeof path)) std::memcpy(context->wallpaperFile, path, sizeof path);
        }
        ApplySkin(skin, 1);
    }
    // The new skin is already applied when the question comes. Any answer but Yes only skips the
    // writing below.
    if (changed && ShowMessageBox(LoadText2(kTextKeepOptions), MB_YESNO | MB_ICONQUESTION) == IDYES) {
        if (commands.writeOptions) commands.writeOptions();
        if (changed & kThemeChanged)
            if (ApplicationState* app = GetApp())
                WritePrivateProfileStringA("settings", "theme", app->m_settings->m_theme, GetCurrentIniPath());
    }
    s_bOptions = false;
}

// The open dialog for a saved game or a tournament file; the kind chosen, 0 when cancelled.
int ChooseGameFile(char* path) {
    path[0] = 0;
    int finalType = 0;
    if (!RunFileDialog(GetModuleHandleA(nullptr), MainWindow(), path, nullptr, 0, kGameFileDialogType, 1,
                       &finalType, nullptr, nullptr))
        return 0;
    // The extension decides the kind, in either case of letters: "cup.lxt" is a tournament file,
    // while "game1" with no dot counts as a saved game.
    const char* dot = std::strrchr(path, '.');
    return dot && strcasecmp(dot, ".LXT") == 0 ? kTournamentFileDialogType : kGameFileDialogType;
}

// Returns 1 when the profiles dialog closed normally, and 0 when it was already open or was left
// by its quit button.
LRESULT ProfilesRequest(HWND dialog) {
    if (s_bProfiles) return 0;
    s_bProfiles = true;
    auto showProfiles = GetLobbyCommands().showProfilesDialog;
    INT_PTR result = showProfiles ? showProfiles(MainWindow()) : 0;
    s_bProfiles = false;
    if (result == kProfilesQuitResult) {
        // Sent and not posted, so the decision about quitting is made before the next test. The
        // window check covers a lobby that went away meanwhile, and the new request is posted so
        // that this call ends before the dialog opens again.
        SendMessageA(MainWindow(), MAIN_MSG_QUIT_REQUEST, 0, 0);
        // Declining to quit without a profile brings the profiles back.
        if (!IsUserConnected() && IsWindow(dialog)) PostMessageA(dialog, kLobbyProfilesMessage, 0, 0);
        return 0;
    }
    // Repaints at once, because the name drawn on the lobby may have changed.
    if (IsWindow(dialog)) RedrawWindow(dialog, nullptr, nullptr, RDW_INVALIDATE | RDW_INTERNALPAINT | RDW_UPDATENOW);
    return 1;
}

void PaintLobby(HWND dialog) {
    PAINTSTRUCT ps;
    // BeginPaint and EndPaint run even without a background: they mark the window as painted, and
    // without them Windows would keep sending WM_PAINT.
    HDC dc = BeginPaint(dialog, &ps);
    if (s_pBackground) {
        dibDraw(dc, 0, 0, s_pBackground, DIB_RGB_COLORS);
        if (s_pOverlay) dibDraw(dc, s_OverlayAt.x, s_OverlayAt.y, static_cast<BITMAPINFO*>(s_pOverlay), DIB_RGB_COLORS);
        if (IsUserConnected()) {
            char name[kNameLength + 1] = "";
            // IsUserConnected has just shown that the userName routine exists and gives a name, so
            // it is called without a test. Names are cut at 24 characters.
            std::snprintf(name, sizeof name, "%.*s", kNameLength, GetLobbyCommands().userName());
            RECT client;
            GetClientRect(dialog, &client);
            // In a client area of 800 x 600 the name is centred on x = 400 with its top at y = 75,
            // and its shadow lies at 402, 79. The shadow is drawn first so that the name covers
            // it.
            int x = client.right / 2, y = client.bottom / 8;
            HGDIOBJ font = SelectObject(dc, sklrGetFont(kNameFont));
            SetBkMode(dc, TRANSPARENT);
            SetTextAlign(dc, TA_CENTER | TA_TOP);
            SetTextColor(dc, kNameShadow);
            TextOutA(dc, x + 2, y + 4, name, static_cast<int>(std::strlen(name)));
            SetTextColor(dc, kNameColour);
            TextOutA(dc, x, y, name, static_cast<int>(std::strlen(name)));
            // The device context gets its own font back before EndPaint releases it.
            SelectObject(dc, font);
        }
    }
    EndPaint(dialog, &ps);
}

LRESULT LobbyCommand(HWND dialog, int id) {
    PlaySoundEffect(kOkSound, 0);
    int room = LobbyRoomOfButton(id);
    if (room >= 0) {
        // The dialog may be destroyed by the time this returns, so nothing after it may use the
        // handle.
        OpenRoom(room);
        return TRUE;
    }
    for (const ActionButton& b : kActionButtons) {
        if (b.ids[0] != id && b.ids[1] != id && b.ids[2] != id) continue;
        switch (b.action) {
        case kProfiles: SendMessageA(dialog, kLobbyProfilesMessage, 0, 0); break;
        // Posted, so this button's command finishes before the main window begins to quit and
        // possibly destroys the dialog.
        case kQuit: PostMessageA(MainWindow(), MAIN_MSG_QUIT_REQUEST, 0, 0); break;
        case kLoad: OpenGameFromLobby(dialog); break;
        case kCredits: RunCredits(); break;
        case kOptions: RunOptions(); break;
        }
    }
    return TRUE;
}

} // namespace

// One short side is enough for the tiny lobby, but the large one needs both: 1200 x 630 is tiny,
// 1200 x 800 small and 1001 x 801 large. The reference points into a static table and stays valid.
const LobbyLayout& LobbyLayoutOf(int width, int height) {
    if (width <= 780 || height <= 630) return kLayouts[0];
    if (width > 1000 && height > 800) return kLayouts[2];
    return kLayouts[1];
}

// Accepts the ids of all three dialogs, whichever is up: 1374 gives kRoomPlay, while 1392, the
// profiles button, gives -1.
int LobbyRoomOfButton(int id) {
    for (const RoomButton& b : kRoomButtons)
        for (int candidate : b.ids)
            if (candidate == id) return b.room;
    return -1;
}

// A missing routine, a null name and an empty name all count as nobody connected.
bool IsUserConnected() {
    auto userName = GetLobbyCommands().userName;
    const char* name = userName ? userName() : nullptr;
    return name && name[0];
}

HWND GetLobbyDialog() {
    return s_hLobbyDialog;
}

int EnterLobby(RoomContext* context) {
    if (!context || s_hLobbyDialog) return 0;
    RECT rect = {};
    PaneCommand(PANE_GET_RECT, PANE_ROOM_WINDOW, reinterpret_cast<LPARAM>(&rect));
    // This part does not depend on the window's size and is skipped once the context is marked;
    // the dialog is made at each entry.
    if (!context->initialised) {
        context->commandRoutine = reinterpret_cast<void*>(LobbyMenuCommand);
        context->releaseRoutine = ReleaseLobby;
        context->menu = static_cast<int32_t>(reinterpret_cast<intptr_t>(cmLoadMenu(GetModuleHandleA(nullptr), kLobbyMenu)));
        context->accelerators = LoadAcceleratorsA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(kLobbyAccelerators));
        LoadRoomWallpaper(kLobbyWallpaper, context);
        context->initialised = 1;
    }
    MakeCurrentGame(GetGameOfRoom(kRoomLobby));
    SetModeMenu(reinterpret_cast<HMENU>(static_cast<intptr_t>(context->menu)), LobbyMenuCommand);
    CreateLobbyDialog(rect.right - rect.left, rect.bottom - rect.top);
    if (IsUserConnected()) return 1;
    // The room is painted before the welcome box, which holds up this function until it is
    // answered.
    ApplyRoomBackground(context, 0);
    if (HWND room = GetPaneWindow(PANE_ROOM_WINDOW))
        RedrawWindow(room, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_INTERNALPAINT | RDW_FRAME | RDW_ALLCHILDREN);
    ShowMessageBox(LoadText2(kTextWelcome), MB_OK);
    // The handle is tested again because messages are handled while the box is open. Posting lets
    // the room change finish before the profiles appear.
    if (s_hLobbyDialog) PostMessageA(s_hLobbyDialog, kLobbyProfilesMessage, 0, 0);
    return 1;
}

// Ends the lobby's own game only. The dialog is destroyed by OpenRoom or OpenGameFromLobby before
// they switch rooms.
int LeaveLobby(RoomContext*) {
    if (CGame* game = GetGameOfRoom(kRoomLobby)) EndGame(game);
    return 1;
}

int ReleaseLobby(RoomContext* context, int keepMenu) {
    if (!context) return 0;
    context->state = nullptr;
    // The field is zeroed after the menu is destroyed, so a second release does not destroy it
    // twice.
    if (!keepMenu && context->menu) {
        cmDestroyMenu(reinterpret_cast<HMENU>(static_cast<intptr_t>(context->menu)));
        context->menu = 0;
    }
    return 1;
}

BOOL LobbyMenuCommand(HWND, WPARAM, LPARAM) {
    return FALSE;
}

// The pictures must be in place before the dialog is created, because WM_INITDIALOG takes the
// dialog's size from the background. Any earlier dialog must already be destroyed.
HWND CreateLobbyDialog(int width, int height) {
    const LobbyLayout& layout = LobbyLayoutOf(width, height);
    ReleaseBackground();
    s_pBackground = getDIBByName(GetGUIResourcesManager(), layout.background);
    if (s_pBackground) memResourceLock(s_pBackground);
    FreeOverlay();
    LoadArchiveItem(layout.overlay, ARCHIVE_SLOT_TOOLTIPS, &s_pOverlay, nullptr, nullptr, nullptr);
    s_OverlayAt = layout.overlayAt;
    s_pLayout = &layout;
    // The background's name travels as the creation parameter into the window's user data, where
    // ResizeLobbyDialog reads it to learn which layout is up.
    HWND dialog = CreateDialogParamA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(layout.dialog), GetPaneWindow(PANE_ROOM_WINDOW),
                                     LobbyDlgProc, reinterpret_cast<LPARAM>(layout.background));
    if (!dialog) return nullptr;
    s_hLobbyDialog = dialog;
    // For dialog 25 the column is 1, so button 1374 is given "playroomSmall.bmp". A button absent
    // from the template is passed over.
    int column = ColumnOf(layout.dialog);
    for (const RoomButton& b : kRoomButtons)
        if (HWND button = GetDlgItem(dialog, b.ids[column]))
            SendMessageA(button, kAnimHoverMessage, reinterpret_cast<WPARAM>(b.hover[column]), 0);
    SetModelessDialog(dialog);
    return dialog;
}

// Packs the window's rectangle into the form ResizeLobbyDialog takes, which uses only the width
// and height.
void LobbyWindowMoved(HWND roomWindow) {
    RECT rect = {};
    GetWindowRect(roomWindow, &rect);
    WINDOWPOS position = {};
    position.hwnd = roomWindow;
    position.x = rect.left;
    position.y = rect.top;
    position.cx = rect.right - rect.left;
    position.cy = rect.bottom - rect.top;
    ResizeLobbyDialog(&position);
}

int ResizeLobbyDialog(const WINDOWPOS* position) {
    if (!s_hLobbyDialog || !position) return 0;
    const LobbyLayout& layout = LobbyLayoutOf(position->cx, position->cy);
    const char* stored = reinterpret_cast<const char*>(GetWindowLongPtrA(s_hLobbyDialog, GWLP_USERDATA));
    // From the small lobby, 900 x 700 gives the same name and only recentres, while 1200 x 900
    // gives the large one and goes on. A dialog made without a background has no stored name, so
    // each resize makes it again.
    if (stored && std::strcmp(stored, layout.background) == 0) {
        CenterWindow(s_hLobbyDialog, GetPaneWindow(PANE_ROOM_WINDOW));
        return 0;
    }
    HWND room = GetPaneWindow(PANE_ROOM_WINDOW);
    // Drawing in the room window is held back during the exchange, so the gap between the two
    // dialogs does not show. The call with nullptr must follow, or the room stays frozen.
    LockWindowUpdate(room);
    // The old dialog goes first: its WM_DESTROY frees whatever overlay is loaded, which would be
    // the new one if the order were reversed.
    DestroyWindow(s_hLobbyDialog);
    CreateLobbyDialog(position->cx, position->cy);
    LockWindowUpdate(nullptr);
    return 1;
}

INT_PTR CALLBACK LobbyDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_INITDIALOG:
        if (s_pBackground) {
            SetWindowPos(dialog, nullptr, 0, 0, dibWidth(s_pBackground), dibHeight(s_pBackground),
                         SWP_NOREDRAW | SWP_NOZORDER | SWP_NOACTIVATE);
            SetWindowLongPtrA(dialog, GWLP_USERDATA, lParam);
        }
        CenterWindow(dialog, GetPaneWindow(PANE_ROOM_WINDOW));
        return TRUE;
    case WM_ERASEBKGND:
        // A dialog procedure returns TRUE for "handled" and leaves the message's real result in
        // DWLP_MSGRESULT. The 1 says the background is erased, which avoids a flash before the
        // picture is drawn.
        SetWindowLongPtrA(dialog, DWLP_MSGRESULT, 1);
        return TRUE;
    case WM_PAINT:
        PaintLobby(dialog);
        return TRUE;
    case WM_DESTROY:
        ClearModelessDialog();
        // Only the dialog on record clears the handle. One destroyed while still being created was
        // never recorded.
        if (s_hLobbyDialog == dialog) s_hLobbyDialog = nullptr;
        FreeOverlay();
        return FALSE;
    case WM_COMMAND:
        return LobbyCommand(dialog, LOWORD(wParam));
    case kLobbyProfilesMessage: {
        LRESULT result = ProfilesRequest(dialog);
        SetWindowLongPtrA(dialog, DWLP_MSGRESULT, result);
        return TRUE;
    }
    default:
        return FALSE;
    }
}

void OpenGameFromLobby(HWND dialog) {
    // The file dialog handles messages while it is open, so a second load command could arrive
    // before the first is done.
    if (s_bLoading) return;
    s_bLoading = true;
    char path[MAX_PATH];
    int kind = ChooseGameFile(path);
    // The file is loaded before the lobby is destroyed, so a cancelled dialog or a failed load
    // leaves the lobby standing.
    if (kind == kGameFileDialogType && LoadSavedGame(path) == 1) {
        DestroyRoomButtons(g_hBoardWnd);
        DestroyWindow(dialog);
        SwitchRoom(kRoomPlay);
        CreateMenuButton();
    } else if (kind == kTournamentFileDialogType && GetLobbyCommands().loadTournamentFile &&
               GetLobbyCommands().loadTournamentFile(path)) {
        DestroyRoomButtons(g_hBoardWnd);
        DestroyWindow(dialog);
        SwitchRoom(kRoomChampionship);
        HideGamePanels();
        RenderBoardView(0);
        PresentBoardView();
        // The tournament starts last, once its room is current and drawn.
        if (auto start = GetLobbyCommands().startTournamentSteps) start();
    }
    if (g_hBoardWnd) {
        MSG pending;
        // Throws away mouse messages still queued for the board, so that clicks made during
        // loading do not act on the room that has just opened.
        while (PeekMessageA(&pending, g_hBoardWnd, WM_MOUSEFIRST, WM_MOUSELAST, PM_REMOVE)) {
        }
    }
    s_bLoading = false;
}
