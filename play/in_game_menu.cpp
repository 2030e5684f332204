// The in-game menu: its commands and title by room and game, its buttons, its two forms and
// the clock it holds while open.
#include "play/in_game_menu.h"

#include <cstdio>
#include <cstring>

#include "core/crossagrams.h"
#include "core/game.h"
#include "core/game_registry.h"
#include "core/game_rules.h"
#include "core/move_entry.h"
#include "core/open_game.h"
#include "netplay/network_front.h"
#include "platform/skinlor/skinlor.h"
#include "play/class_room.h"
#include "play/commented_games.h"
#include "play/in_game_tools.h"
#include "play/options_dialog.h"
#include "players/profiles.h"
#include "shell/message_box.h"
#include "shell/modal_dialog.h"
#include "shell/network_mode.h"
#include "shell/pane_registry.h"
#include "shell/sound.h"
#include "shell/window_helpers.h"
#include "view/board_scene.h"
#include "view/board_view.h"
#include "view/board_window.h"
#include "view/game_panels.h"
#include "view/game_screen.h"
#include "view/move_list_panel.h"
#include "view/room_buttons.h"
#include "view/rooms.h"
#include "view/tile_grid.h"
#include "view/tile_grid_2d.h"

// ShowInGameMenu gathers the state of room, game and session into one context, MenuMayOpen can
// refuse it, and BuildInGameMenu turns it into a command list and a title. Both land in static
// variables before the dialog exists, because its WM_INITDIALOG handling reads them to make the
// caption and buttons. A click comes back through OnMenuCommand, and EndInGameMenu undoes the
// set-up in either form. The statics describe a single menu, so g_bInGameMenuAllowed stays false
// while one is open.
static const char kMenuLabels[kLastMenuCommand - kFirstMenuCommand + 1][20] = {
    "REPRENDRE",  "OPTIONS",  "MENU PRINCIPAL", "QUITTER",         "CHARGER", "SAUVEGARDER",    "AJOURNER",
    "ABANDONNER", "RELANCER", "RETOUR",         "NOUVELLE PARTIE", "Retour",  "SE DECONNECTER",
};

const char* MenuCommandLabel(int id) {
    // The labels follow the ids in order, so the index is the distance from the first id: 61448
    // gives 8, RELANCER. Ids on either side of the range, such as 61439, give null instead of
    // reading outside the array.
    return id >= kFirstMenuCommand && id <= kLastMenuCommand ? kMenuLabels[id - kFirstMenuCommand] : nullptr;
}

// ---- The commands and title

// The class room's teaching activities, by the page marker.
constexpr int kClassRules = 1853;
constexpr int kClassTips = 1854;
constexpr int kClassExercises = 1855;
constexpr int kClassCommentedGames = 1866;
constexpr int kClassMarkerLibrary = 2;
constexpr int kClassMarkerSolve = 3;
constexpr int kClassMarkerQuiz = 4;
// The class room's set of room buttons.
constexpr int kClassRoomButtons = 3;
constexpr int kListCommented = 1;

// count tells how many entries are real, since a shorter menu leaves the rest of the seven at
// zero. A zero passed on as a command would give a negative index into s_Buttons.
struct MenuCase {
    int count;
    int commands[7];
};
static const MenuCase kGameMenu = {7, {61440, 61441, 61444, 61445, 61448, 61449, 61442}};
static const MenuCase kPuzzleMenu = {5, {61440, 61441, 61448, 61449, 61442}};
static const MenuCase kOtherPlayMenu = {3, {61441, 61449, 61442}};
static const MenuCase kTournamentMenu = {7, {61440, 61441, 61446, 61447, 61444, 61449, 61442}};
static const MenuCase kRatedMenu = {6, {61440, 61441, 61446, 61447, 61449, 61442}};
static const MenuCase kNetworkGameMenu = {4, {61440, 61441, 61447, 61442}};
static const MenuCase kNetworkIdleMenu = {3, {61440, 61452, 61442}};

// The title of a classic or Duplicate game by its sub-mode.
static const char* SubModeTitle(int gameType, int subMode) {
    static const struct {
        int subMode;
        const char* classic;
        const char* duplicate;
    } kTitles[] = {
        {kSubModeJoker, "Lexadore: Mode Joker", "Duplicate: Mode Joker"},
        {kSubModeSevenOfEight, "Lexadore: Mode 7 sur 8", "Duplicate: Mode 7 sur 8"},
        {kSubModeBlitz, "Lexadore: Mode Blitz", "Duplicate: Mode Blitz"},
    };
    // A sub-mode without a row here, such as -1, falls through to the standard title.
    for (const auto& t : kTitles)
        if (t.subMode == subMode) return gameType == kGameDuplicate ? t.duplicate : t.classic;
    return gameType == kGameDuplicate ? "Duplicate: Mode standard" : "Lexadore: Mode Standard";
}

// The class room's title, and whether it offers another commented game.
static const char* ClassRoomTitle(const InGameMenuContext& c, bool* offerList) {
    *offerList = false;
    int m = c.classRoomMarker;
    // These markers share a branch because the game type, and after it the list kind, decides the
    // title: marker 1853 with kGameExercises still reads Exercices.
    if (m == kClassRules || m == kClassTips || m == kClassExercises || m == kClassCommentedGames) {
        if (c.gameType == kGameRules) return "R\xE8gles";
        if (c.gameType == kGameExercises) return "Exercices";
        if (c.gameType == kGameHints) return "Conseils";
        if (c.listKind == kListCommented) {
            *offerList = !c.gameListShown;
            // The literal is split because a hex escape takes in every hex digit that follows:
            // unsplit, the next e would join \xE9 and make a value too large for a char. The rated
            // game's title is split for the same reason.
            return "Parties Comment\xE9"
                   "es";
        }
        return "Tutorial";
    }
    if (m == kClassMarkerQuiz) return "Quiz";
    if (m == kClassMarkerSolve) return "La Meilleur Solution";
    // Marker 2 alone is not enough: without the library list the title falls back to Class Room
    // and no list is offered.
    if (m == kClassMarkerLibrary && c.listKind == kListLibrary) {
        *offerList = !c.gameListShown;
        return "Biblioth\xE8que";
    }
    return "Class Room";
}

// The class room writes straight into commands, since its second entry comes and goes; the other
// rooms choose a fixed table that is copied after the switch. A room without a case leaves menu
// null, so nothing is copied, the title becomes empty and the result is 0.
int BuildInGameMenu(const InGameMenuContext& c, int* commands, char* title, int titleSize) {
    const MenuCase* menu = nullptr;
    const char* text = "";
    int n = 0;
    switch (c.room) {
    case kRoomPlay:
        // Anagram and conundrum games are classic by type, so they are tested before the general
        // classic branch, which would give them the load and save commands too.
        if (c.gameType == kGameClassic && (c.subMode == kSubModeAnagram || c.subMode == kSubModeConundrum)) {
            menu = &kPuzzleMenu;
            text = c.subMode == kSubModeAnagram ? "Mode Anagramme" : "Mode \xC9nigme";
        } else if (c.gameType == kGameClassic || c.gameType == kGameDuplicate) {
            menu = &kGameMenu;
            text = SubModeTitle(c.gameType, c.subMode);
        } else if (c.gameType == kGameCrossAgrams) {
            menu = &kGameMenu;
            text = "Mode Anacrois\xE9s";
        } else {
            menu = &kOtherPlayMenu;
            text = "Play room";
        }
        break;
    case kRoomChampionship:
        menu = c.flags & kGameFlagTournament ? &kTournamentMenu : &kRatedMenu;
        text = c.flags & kGameFlagTournament ? "Mode Tournoi"
                                             : "Mode Partie Not\xE9"
                                               "e";
        break;
    case kRoomClass: {
        bool offer = false;
        text = ClassRoomTitle(c, &offer);
        commands[n++] = kMenuResume;
        // With the list hidden the result is 61440, 61450, 61441, 61449, 61442; with it shown,
        // 61450 drops out and the later ones move up.
        if (offer) commands[n++] = kMenuNewCommentedGame;
        for (int id : {kMenuOptions, kMenuBack, kMenuMainMenu}) commands[n++] = id;
        break;
    }
    case kRoomNetwork:
        menu = c.networkGamePlaying ? &kNetworkGameMenu : &kNetworkIdleMenu;
        text = c.networkMode == kNetworkLocal    ? "R\xE9seau Local"
               : c.networkMode == kNetworkOnline ? "Online"
                                                 : "";
        break;
    default: break;
    }
    for (int i = 0; menu && i < menu->count; ++i) commands[n++] = menu->commands[i];
    if (title && titleSize > 0) snprintf(title, static_cast<size_t>(titleSize), "%s", n ? text : "");
    return n;
}

POINT MenuButtonPosition(int k, int n, int clientWidth, int clientHeight) {
    // gap is the distance between the tops of neighbouring buttons, not the free space between
    // them. For seven buttons in a height of 300 it is (300 - 70) / 8 = 28, so the tops run from
    // 150 - 11 - 84 = 55 to 223, with 5 pixels free between buttons 23 high. n / 2 rounds down, so
    // an even count has one more button above the middle than below it.
    int gap = (clientHeight - 10 * n) / (n + 1);
    POINT p = {clientWidth / 2 - kMenuButtonWidth / 2, clientHeight / 2 - 11 + (k - n / 2) * gap};
    return p;
}

// ---- The open menu

// The command list, the button of each command and the title, while the menu is open.
static int s_Commands[kMaxMenuCommands];
static int s_nCommands = 0;
static char s_szTitle[kMenuTitleSize];
// Indexed by command id, not by display position; commands the menu does not offer stay null, and
// EndInGameMenu skips them.
static HWND s_Buttons[kLastMenuCommand - kFirstMenuCommand + 1];
static int s_nRequests = 0;
static HWND s_hModelessMenu = nullptr;
static bool s_bModeless = false;
// The game whose clocks the menu holds for a computer to move, released in both forms.
static CGame* s_pHeldGame = nullptr;

static void HoldComputerClock(CGame* game) {
    if (!game || !game->IsComputer(game->CurrentPlayer())) return;
    game->HoldClocks();
    // The game itself is kept, so the release reaches the same game even if the current game or
    // the player to move has changed by then. When nothing was held this stays null and the
    // release does nothing.
    s_pHeldGame = game;
}

static void ReleaseComputerClock() {
    if (!s_pHeldGame) return;
    s_pHeldGame->ReleaseClocks();
    s_pHeldGame = nullptr;
}

// The menu window while it is open.
static HWND s_hMenu = nullptr;

static void CreateButtons(HWND menu) {
    memset(s_Buttons, 0, sizeof s_Buttons);
    RECT client;
    GetClientRect(menu, &client);
    for (int k = 0; k < s_nCommands; ++k) {
        int id = s_Commands[k];
        POINT at = MenuButtonPosition(k, s_nCommands, client.right, client.bottom);
        // For a child window the menu parameter carries the control id. It comes back in the low
        // word of wParam with WM_COMMAND, and GetDlgItem finds the button by it.
        s_Buttons[id - kFirstMenuCommand] =
            CreateWindowExA(0, SKLR_BUTTON_CLASS, MenuCommandLabel(id), WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON,
                            at.x, at.y, kMenuButtonWidth, kMenuButtonHeight, menu,
                            reinterpret_cast<HMENU>(static_cast<UINT_PTR>(id)), nullptr, nullptr);
    }
}

void EndInGameMenu(HWND menu) {
    // Zero means the menu has already been ended, so a second call returns at once.
    if (s_nCommands == 0) return;
    g_bInGameMenuAllowed = true;
    for (HWND& button : s_Buttons) {
        if (button) DestroyWindow(button);
        button = nullptr;
    }
    ReleaseComputerClock();
    // DestroyWindow sends WM_DESTROY before it returns, which clears s_hModelessMenu. EndDialog
    // only marks a modal dialog to end, so the command handler that called this still runs to its
    // end before the dialog's loop returns.
    if (s_bModeless)
        DestroyWindow(menu);
    else
        EndDialog(menu, 0);
    s_nCommands = 0;
    s_nRequests = 0;
    s_hMenu = nullptr;
    RenderBoardView(0);
    PresentBoardView();
}

void CloseInGameMenu() {
    // The modal form never sets this handle, so only the network form is closed here. SendMessageA
    // returns after the close has been handled.
    if (s_hModelessMenu) SendMessageA(s_hModelessMenu, WM_CLOSE, 0, 0);
}

void EndOpenInGameMenu() {
    if (s_hMenu) EndInGameMenu(s_hMenu);
}

static bool Asked(int text, HWND over) {
    return ShowMessageBoxOver(LoadText2(text), MB_YESNO, over) == IDYES;
}

// MENU PRINCIPAL: a network session ends first, the class room's buttons go, the game is left.
static void BackToMainMenu(HWND menu, CGame* game) {
    // The menu goes before any question, so the questions are put over the main window, and a No
    // returns to the game with the menu closed and its clock released.
    EndInGameMenu(menu);
    if (g_iNetMode == kNetworkLocal || g_iNetMode == kNetworkOnline) {
        if (!Asked(IsNetworkGameRunning() ? kTextLeaveRunningGame : kTextBackToMainMenu,
                   GetPaneWindow(PANE_MAIN_WINDOW)))
            return;
        ExitNetworkSession(1);
    }
    // A solve-position game skips this question and clean-up and goes straight to AbandonGame.
    if (g_nRoomButtonSet == kClassRoomButtons && !(game && game->m_nGameType == kGameSolvePosition)) {
        if (!Asked(kTextBackToMainMenu, GetPaneWindow(PANE_MAIN_WINDOW))) return;
        CloseQuiz();
        SendMessageA(GetPaneWindow(PANE_MAIN_WINDOW), WM_COMMAND, kClassRoomCommand, 0);
        DestroyRoomButtons(g_hBoardWnd);
    }
    AbandonGame();
}

// RELANCER: asked with the menu still open; other games than classic, Duplicate and CrossAgrams
// change nothing.
static void RestartFromMenu(HWND menu, CGame* game) {
    int type = game ? game->m_nGameType : kGameTypeNone;
    if (type != kGameClassic && type != kGameDuplicate && type != kGameCrossAgrams) return;
    // A computer's clock held by the menu stays held through the question and the restart, as
    // EndInGameMenu comes last. On No the menu still closes and the game is left as it was.
    if (Asked(kTextEndRunningGame, menu)) {
        if (type == kGameCrossAgrams) {
            game->PrepareNewGame();
            if (CCrossAgrams* grid = g_pCrossAgrams) {
                grid->ResetGrid(game);
                grid->GenerateGrid(game);
            }
        } else {
            RestartGame();
        }
    }
    EndInGameMenu(menu);
}

// RETOUR: back to the room's own menu.
static void BackToRoomMenu(HWND menu, CGame* game) {
    EndInGameMenu(menu);
    RoomContext* context = GetRoomContext(GetCurrentRoom());
    switch (GetCurrentRoom()) {
    case kRoomLobby: AbandonGame(); break;
    case kRoomPlay: ReturnToPlayRoomMenu(GetPaneWindow(PANE_MAIN_WINDOW)); break;
    case kRoomChampionship: ReturnToChampionshipMenu(); break;
    case kRoomNetwork: ExitNetworkSession(0); break;
    case kRoomClass: {
        if (!Asked(kTextBackToMenu, GetPaneWindow(PANE_MAIN_WINDOW))) return;
        // Without a context the marker is 0: no branch below matches and only the menu button is
        // removed.
        int marker = context ? context->menu : 0;
        if (marker == kClassRules || marker == kClassTips || marker == kClassExercises || marker == kClassCommentedGames) {
            SendMessageA(GetPaneWindow(PANE_MAIN_WINDOW), WM_COMMAND, kClassRoomCommand, 0);
            SendMessageA(g_hBoardWnd, WM_COMMAND, 1, 0);
        } else if (marker == kClassMarkerLibrary && game && game->m_nListKind == kListLibrary) {
            SendMessageA(GetPaneWindow(PANE_MAIN_WINDOW), WM_COMMAND, kClassRoomCommand, 0);
        } else if (marker == kClassMarkerQuiz) {
            CloseQuiz();
        } else if (marker == kClassMarkerSolve && context) {
            // Unlike the rules and library pages, this one is not left through kClassRoomCommand.
            // Its state is taken down step by step: whichever grids exist are emptied, the entry
            // cursor is reset, scene objects and tiles are released and the panes hidden before
            // the class room's buttons are made again.
            for (CTileGrid3D* grid : {context->boardGrid, context->rackGrid, context->workGrid})
                if (grid) grid->Clear();
            ResetEntryCursor(&g_BoardInput.entry);
            ReleaseSceneObjects();
            if (CTileImageSet* set = GetTileImageSet()) set->Release();
            HideAllPanes(TRUE);
            CreateClassRoomButtons(g_hBoardWnd, 0);
            if (game) game->m_nState = kGameIdle;
        }
        DestroyMenuButton(g_hBoardWnd);
        break;
    }
    default: break;
    }
}

static void OnMenuCommand(HWND menu, int id) {
    // Other ids, such as IDCANCEL (2), are dropped before the click sound and leave the menu open.
    if (id < kFirstMenuCommand || id > kLastMenuCommand) return;
    PlaySoundEffect("SMenCli1.wav", 0);
    CGame* game = GetCurrentGame();
    switch (id) {
    case kMenuOptions: {
        int mask = ShowOptionsDialog(menu);
        // Nothing changed: the menu stays; else the changes close it before the question.
        if (mask) ApplyChangedOptions(mask);
        return;
    }
    case kMenuMainMenu: BackToMainMenu(menu, game); return;
    case kMenuQuit:
        EndInGameMenu(menu);
        // Posted, not sent, so the main window handles the close from its message queue after this
        // handler has returned.
        PostMessageA(GetPaneWindow(PANE_MAIN_WINDOW), WM_CLOSE, 0, 0);
        return;
    case kMenuLoad:
        EndInGameMenu(menu);
        if (GetCurrentRoom() == kRoomPlay) LoadSavedGame(nullptr);
        return;
    case kMenuSave:
        // The menu is passed along as a window, so it has to exist until the save returns; the
        // other file command closes it first.
        SaveGameAs(nullptr, game, menu);
        EndInGameMenu(menu);
        return;
    case kMenuAdjourn:
        EndInGameMenu(menu);
        SendMessageA(GetPaneWindow(PANE_MAIN_WINDOW), WM_COMMAND, kAdjournCommand, 0);
        return;
    case kMenuResign:
        EndInGameMenu(menu);
        // Only the network room asks here before giving up; elsewhere ResignGame is called
        // directly.
        if (GetCurrentRoom() != kRoomNetwork)
            ResignGame(game);
        else if (Asked(kTextWithdraw, GetPaneWindow(PANE_MAIN_WINDOW)))
            AbortNetworkGame();
        return;
    case kMenuRestart: RestartFromMenu(menu, game); return;
    case kMenuBack: BackToRoomMenu(menu, game); return;
    case kMenuNewCommentedGame:
        EndInGameMenu(menu);
        ReturnToGameList();
        return;
    case kMenuDisconnect:
        EndInGameMenu(menu);
        if (Asked(kTextQuitOnline, GetPaneWindow(PANE_MAIN_WINDOW))) ExitNetworkSession(0);
        return;
    // REPRENDRE ends up here, as closing the menu is all it has to do.
    default: EndInGameMenu(menu); return;
    }
}

INT_PTR CALLBACK InGameMenuProc(HWND menu, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_INITDIALOG: {
        // The pointer given at creation; it can be null in an online session without a game, which
        // HoldComputerClock accepts.
        CGame* game = reinterpret_cast<CGame*>(lParam);
        s_hMenu = menu;
        HoldComputerClock(game);
        SetWindowTextA(menu, s_szTitle);
        CreateButtons(menu);
        // From here ShowInGameMenu returns before it can overwrite the list and title of the open
        // menu.
        g_bInGameMenuAllowed = false;
        CenterWindow(menu, GetPaneWindow(PANE_MAIN_WINDOW));
        return TRUE;
    }
    // Zero from a dialog procedure means not handled, so the default processing still takes place.
    case WM_WINDOWPOSCHANGED: RedrawBoardViewIfVisible(); return 0;
    case WM_COMMAND: OnMenuCommand(menu, LOWORD(wParam)); return TRUE;
    case WM_CLOSE: EndInGameMenu(menu); return TRUE;
    default: return FALSE;
    }
}

INT_PTR CALLBACK InGameMenuModelessProc(HWND menu, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_INITDIALOG:
        s_hModelessMenu = menu;
        InGameMenuProc(menu, message, wParam, lParam);
        // CreateDialogParamA shows a dialog by itself only if its template has WS_VISIBLE, so it
        // is shown explicitly once the buttons are in place.
        ShowWindow(menu, SW_SHOW);
        return TRUE;
    case WM_DESTROY:
        // The modeless form asks for the focus here, because ShowInGameMenu has long returned; the
        // modal form does so after RunModalDialog.
        g_BoardInput.focusReturnRequest = true;
        s_hModelessMenu = nullptr;
        return FALSE;
    default: return InGameMenuProc(menu, message, wParam, lParam);
    }
}

// ---- Opening

// Whether the room and the game let a menu open now.
static bool MenuMayOpen(const InGameMenuContext& c, CGame* game) {
    if (g_BoardInput.tileDragged || g_BoardInput.exchangeDialogOpen) return false;
    if (IsChampionshipAutoPlaying()) return false;
    // Judged before the game pointer, since an online session offers its menu even with no game. A
    // local session between games has none.
    if (c.room == kRoomNetwork) return c.networkGamePlaying || c.networkMode == kNetworkOnline;
    if (!game) return false;
    if (game->m_nGameType == kGameTypeNone && game->m_nSubMode == kGameTypeNone && c.classRoomMarker != 2 &&
        game->m_nListKind != kListCommented)
        return false;
    // Class room pages may open the menu over an idle game.
    if (c.room != kRoomClass && game->m_nState == kGameIdle) return false;
    CPlayer* human = game->FirstHumanPlayer();
    // While a human with time left waits for the computer's move, no menu opens. Once that human's
    // time is over it does, and HoldComputerClock then stops the computer's clock. CrossAgrams and
    // the class room are exempt.
    if (c.room != kRoomClass && human && !human->m_bTimeOver && game->m_nGameType != kGameCrossAgrams &&
        game->IsComputer(game->CurrentPlayer()))
        return false;
    return true;
}

void ShowInGameMenu() {
    RenderBoardView(0);
    PresentBoardView();
    if (!g_bInGameMenuAllowed) return;
    CGame* game = GetCurrentGame();
    RoomContext* room = GetRoomContext(GetCurrentRoom());
    InGameMenuContext c = {};
    c.room = GetCurrentRoom();
    c.gameType = game ? game->m_nGameType : kGameTypeNone;
    c.subMode = game ? game->m_nSubMode : kGameTypeNone;
    c.flags = game ? game->m_nFlags : 0;
    c.listKind = game ? game->m_nListKind : 0;
    c.classRoomMarker = room ? room->menu : 0;
    c.gameListShown =
        GetPaneWindow(PANE_COMMENTED_GAMES_LIST) && IsWindowVisible(GetPaneWindow(PANE_COMMENTED_GAMES_LIST));
    c.networkMode = g_iNetMode;
    c.networkGamePlaying = game && game->m_nState == kGamePlaying && g_iNetMode != kNetworkNone;
    if (!MenuMayOpen(c, game)) {
        s_nRequests = 0;
        return;
    }
    s_nCommands = BuildInGameMenu(c, s_Commands, s_szTitle, sizeof s_szTitle);
    if (s_nCommands == 0) return;
    HINSTANCE instance = GetModuleHandleA(nullptr);
    // Set before the dialog is created, as EndInGameMenu chooses by it how to close the window.
    s_bModeless = c.room == kRoomNetwork;
    if (s_bModeless) {
        CreateDialogParamA(instance, MAKEINTRESOURCEA(kInGameMenuDialog), GetPaneWindow(PANE_MAIN_WINDOW),
                           InGameMenuModelessProc, reinterpret_cast<LPARAM>(game));
        return;
    }
    // Returns only when the menu has closed, so the whole command has run by then.
    RunModalDialog(instance, MAKEINTRESOURCEA(kInGameMenuDialog), GetPaneWindow(PANE_MAIN_WINDOW),
                   InGameMenuProc, reinterpret_cast<LPARAM>(game));
    g_BoardInput.focusReturnRequest = true;
}
