// Room buttons: the button sets of the rooms and their layout on the board window, the Menu
// button, the commands of the buttons, the mode information box and the class room's solve
// position set-up.
#include "view/room_buttons.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "core/crossagrams.h"
#include "core/game.h"
#include "core/game_registry.h"
#include "core/game_rules.h"
#include "core/move_entry.h"
#include "core/room_grids.h"
#include "core/turn_classic.h"
#include "platform/skinlor/skinlor.h"
#include "shell/app_state.h"
#include "shell/lobby_commands.h"
#include "shell/main_window.h"
#include "shell/message_box.h"
#include "shell/modal_dialog.h"
#include "shell/network_mode.h"
#include "shell/pane_registry.h"
#include "shell/sound.h"
#include "shell/window_helpers.h"
#include "view/board_input.h"
#include "view/board_pick.h"
#include "view/board_scene.h"
#include "view/board_view.h"
#include "view/board_window.h"
#include "view/crossagrams_setup.h"
#include "view/game_panels.h"
#include "view/game_screen.h"
#include "view/rooms.h"
#include "view/tile_grid.h"

// Builds the button columns of the rooms as child windows of the board window and turns their
// clicks into actions. Creating a set fills the shared window tables, and LayoutRoomButtons then
// stacks whatever those tables hold. RunRoomButtonCommand receives a click, deals with Back and
// Menu itself and passes other ids to the current room's routine. In the play room the chosen mode
// is written into the current game, which the information boxes, the set-up and the refusal of a
// second mode then read. The class room's page marker decides whether its Back button works.
int g_nRoomButtonSet = kRoomButtonsNone;

namespace {

constexpr DWORD kButtonStyle = WS_CHILD | WS_VISIBLE | WS_TABSTOP | 0x280;
// Place 0 is Back and places 1 to 5 are the set's own buttons. The place is also the control id,
// so it comes back as the command id of a click.
constexpr int kMainPlaces = 6;
constexpr int kTutorialEntries = 5;
constexpr int kMenuButtonSide = 64;
// This and the next value run from the client area's right and bottom edges to the button's top
// left corner: a 900 x 700 client area puts it at 800, 645.
constexpr int kMenuButtonRight = 100;
constexpr int kMenuButtonBottom = 55;
constexpr char kMenuSpec[] = "{p:0,0 s:90,45 d:anim n:menu%02d.bmp #:1 r:1}";
constexpr char kBackSpec[] = "{p:300,400 s:282,70 d:anim n:back%02d.bmp #:1 r:1}";
constexpr char kMenuClickSound[] = "SMenCli1.wav";
constexpr char kOkSound[] = "SBouOK1.wav";
constexpr char kTickSound[] = "SCasCoh1.wav";
constexpr char kUntickSound[] = "SCasDec.wav";
constexpr char kSettingsSection[] = "settings";


HWND s_MainButtons[kMainPlaces] = {};
HWND s_hMenuButton = nullptr;
// A room command that runs dialogs holds the buttons meanwhile (the championship's).
bool s_bRoomCommandBusy = false;

// The id is sent as the command of the button; the window is null while the tutorial page is not
// up.
struct TutorialEntry {
    int id;
    const char* spec;
    HWND window;
};
// The rows stand on the page in this order, top to bottom, so the Back entry 1849 comes last.
// LayoutRoomButtons starts two pitches above the centre, which centres exactly five rows.
TutorialEntry s_TutorialPage[kTutorialEntries] = {
    {1853, "{p:300,400 s:282,70 d:anim n:rules%02d.bmp #:1 r:1}", nullptr},
    {1854, "{p:300,400 s:282,70 d:anim n:tips%02d.bmp #:1 r:1}", nullptr},
    {1855, "{p:300,400 s:282,70 d:anim n:exercices%02d.bmp #:1 r:1}", nullptr},
    {1866, "{p:300,400 s:282,70 d:anim n:commentedgames%02d.bmp #:1 r:1}", nullptr},
    {1849, "{p:300,400 s:282,70 d:anim n:back%02d.bmp #:1 r:1}", nullptr},
};

// The captions, with their fields, of places 1 to 5 of each button set (none: no button there).
// The pictures carry the buttons' words: the captions hold the fields alone.
struct ButtonSet {
    int set;
    // Index i holds place i + 1, as Back is not listed here.
    const char* places[kMainPlaces - 1];
};
// The class set leaves place 4 empty, so its command ids are 1, 2, 3 and 5. The layout closes the
// gap on screen, but the ids keep it.
const ButtonSet kButtonSets[] = {
    {kRoomButtonsPlay,
     {"{p:300,400 s:282,70 d:anim n:lexadore%02d.bmp #:1 r:1}",
      "{p:300,400 s:282,70 d:anim n:duplicate%02d.bmp #:1 r:1}",
      "{p:300,400 s:282,70 d:anim n:anagram%02d.bmp #:1 r:1}",
      "{p:300,400 s:282,70 d:anim n:conundrum%02d.bmp #:1 r:1}",
      "{p:300,400 s:282,70 d:anim n:crossagram%02d.bmp #:1 r:1}"}},
    {kRoomButtonsClass,
     {"{p:300,400 s:282,70 d:anim n:tutorial%02d.bmp #:1 r:1}",
      "{p:300,400 s:282,70 d:anim n:library%02d.bmp #:1 r:1}",
      "{p:300,400 s:282,70 d:anim n:solvepos%02d.bmp #:1 r:1}", nullptr,
      "{p:300,400 s:282,70 d:anim n:help%02d.bmp #:1 r:1}"}},
    {kRoomButtonsChampionship,
     {"{p:300,400 s:282,70 d:anim n:ratedgame%02d.bmp #:1 r:1}",
      "{p:300,400 s:282,70 d:anim n:tournament%02d.bmp #:1 r:1}", nullptr, nullptr, nullptr}},
    {kRoomButtonsNetwork,
     {"{p:300,400 s:282,70 d:anim n:onlineB%02d.bmp #:1 r:1}",
      "{p:300,400 s:282,70 d:anim n:lan%02d.bmp #:1 r:1}", nullptr, nullptr, nullptr}},
};

// The button starts at 0, 0 and gets its position from a later layout. For a child window the menu
// argument carries the control id.
HWND MakeButton(HWND parent, const char* spec, int id) {
    return CreateWindowExA(0, SKLR_ANIM_CLASS, spec, kButtonStyle, 0, 0, kRoomButtonWidth, kRoomButtonHeight, parent,
                           reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), GetModuleHandleA(nullptr), nullptr);
}

// Handles are stored over whatever the table holds, and places outside the new set are not
// cleared. The previous set must therefore be gone first, or its handles are lost or counted in
// the layout.
void CreateButtonSet(HWND boardWindow, int set) {
    s_MainButtons[kBackButton] = MakeButton(boardWindow, kBackSpec, kBackButton);
    for (const ButtonSet& b : kButtonSets) {
        if (b.set != set) continue;
        for (int place = 1; place < kMainPlaces; ++place)
            if (b.places[place - 1]) s_MainButtons[place] = MakeButton(boardWindow, b.places[place - 1], place);
    }
    // The layout counts the stored handles to centre the column, so it has to run after the last
    // button is made.
    LayoutRoomButtons(boardWindow);
    g_nRoomButtonSet = set;
}

// SWP_NOSIZE makes the two zero sizes ignored. SWP_SHOWWINDOW means a move also shows a button
// that was hidden.
void MoveKeepingSize(HWND window, int x, int y) {
    SetWindowPos(window, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_SHOWWINDOW);
}

// The sub-mode is reset in either case; the type is reset only when typeToo is set.
void ClearModeOfCurrentGame(bool typeToo) {
    if (CGame* game = GetCurrentGame()) {
        if (typeToo) game->m_nGameType = kGameTypeNone;
        game->m_nSubMode = kSubModeStandard;
    }
}

HWND MainWindow() {
    return GetPaneWindow(PANE_MAIN_WINDOW);
}

// ---- the class room's page marker

RoomContext* ClassRoom() {
    return GetRoomContext(kRoomClass);
}

int PageMarker() {
    // Without a class room context the marker reads 0, which Back treats as no button page.
    RoomContext* room = ClassRoom();
    return room ? room->menu : 0;
}

void SetPageMarker(int marker) {
    if (RoomContext* room = ClassRoom()) room->menu = marker;
}

// ---- the commands

bool IsModeChosen(CGame* game) {
    // The type alone is not enough: the anagram and conundrum modes leave it at none and set only
    // the sub-mode.
    return game && (game->m_nGameType != kGameTypeNone || game->m_nSubMode != kSubModeStandard);
}

// The mode's start after its set-up: the Menu button and the first-time box.
void ModeStarted() {
    // The first-time box is modal, so the Menu button is made first and already stands on the
    // board while the box is up.
    CreateMenuButton();
    ShowModeFirstTimeInfo();
}

void HidePanes(std::initializer_list<int> slots) {
    for (int slot : slots) PaneCommand(PANE_SHOW, slot, PANE_SHOW_HIDE);
}

// A play-room mode button: the mode chosen, its set-up box, its dialog.
void StartPlayRoomMode(CGame* game, int type, int subMode) {
    // A second click on a mode button ends here, because the first one has already written its
    // mode into the game.
    if (!game || IsModeChosen(game)) return;
    // kGameTypeNone and kSubModeStandard mean "leave this field alone". The mode must be written
    // before the box below, whose key is chosen from these same fields.
    if (type != kGameTypeNone) game->m_nGameType = type;
    if (subMode != kSubModeStandard) game->m_nSubMode = subMode;
    ShowModeSetUpInfo();
    if (type == kGameCrossAgrams) {
        // Crossagrams has its own set-up and leaves this method without reaching
        // StartGameFromSetUp. When the set-up returns false, its list is hidden and the board,
        // rack and work grids are emptied.
        if (!RunCrossAgramsSetUp(game)) {
            PaneCommand(PANE_SHOW, PANE_CROSSAGRAMS_LIST, PANE_SHOW_HIDE);
            BoardGrids grids = CurrentBoardGrids();
            for (CTileGrid3D* grid : {grids.board, grids.rack, grids.work})
                if (grid) grid->Clear();
            return;
        }
        SetFramesMovable(0);
        ModeStarted();
        return;
    }
    // A set-up that does not start a game ends here, with neither Menu button nor first-time box.
    if (!StartGameFromSetUp(game)) return;
    if (subMode == kSubModeAnagram) {
        SetFramesMovable(0);
        HidePanes({PANE_CLOCK, PANE_GAME_FLAGS, PANE_MOVE_LIST, PANE_DICTIONARY, PANE_MENTOR,
                   PANE_OPPONENT_RACK, PANE_BAG, PANE_PLAYERS_RACKS, PANE_USER_COMMENT});
    } else if (subMode == kSubModeConundrum) {
        SetFramesMovable(0);
        // The same panes as for the anagram mode except the clock, which is left as it is.
        HidePanes({PANE_GAME_FLAGS, PANE_MOVE_LIST, PANE_DICTIONARY, PANE_MENTOR, PANE_OPPONENT_RACK,
                   PANE_BAG, PANE_PLAYERS_RACKS, PANE_USER_COMMENT});
    }
    ModeStarted();
}

void PlayRoomCommand(int id, CGame* game) {
    struct Mode {
        int id, type, subMode;
    };
    // The ids are the places of the play set, so the rows must follow its order. Id 3, for
    // instance, leaves the type alone and sets the anagram sub-mode.
    static const Mode kModes[] = {
        {1, kGameClassic, kSubModeStandard},
        {2, kGameDuplicate, kSubModeStandard},
        {3, kGameTypeNone, kSubModeAnagram},
        {4, kGameTypeNone, kSubModeConundrum},
        {5, kGameCrossAgrams, kSubModeStandard},
    };
    for (const Mode& m : kModes)
        if (m.id == id) StartPlayRoomMode(game, m.type, m.subMode);
}

bool PlaysClickSound(int id) {
    // The tutorial's Back, 1849, lies just below the range 1853 to 1866 and so needs a test of its
    // own.
    return (id >= 0 && id <= 6) || id == kMenuButton || id == 272 || id == 273 || id == kTutorialBackCommand ||
           (id >= 1853 && id <= 1866);
}

// ---- the information boxes

struct InfoKey {
    // The name of the entry in the settings section that silences the box; null means that there
    // is no box.
    const char* key;
    int text;
};

// The network and championship rooms answer without looking at the game. In the play room the
// sub-mode is tested before the type, so it wins when both are set.
InfoKey SetUpKey(int room, CGame* game) {
    if (room == kRoomNetwork) return {"LAN Set Up", 3092};
    if (room == kRoomChampionship) return {"Tournament Info", 3093};
    if (room != kRoomPlay || !game) return {nullptr, 0};
    if (game->m_nSubMode == kSubModeAnagram) return {"Anagram Set Up", 3089};
    if (game->m_nSubMode == kSubModeConundrum) return {"Conundrum Set Up", 3090};
    if (game->m_nGameType == kGameCrossAgrams) return {"Crossagrams Set Up", 3091};
    if (game->m_nGameType == kGameDuplicate) return {"Duplicate Set Up", 3088};
    if (game->m_nGameType == kGameClassic) return {"Standard Set Up", 3087};
    return {nullptr, 0};
}

InfoKey FirstTimeKey(int room, CGame* game) {
    if (room == kRoomClass) {
        if (!game) return {nullptr, 0};
        if (game->m_nGameType == kGameRules) return {"Do not show tutorial info", 3064};
        // The key names are what the settings file stores, letter for letter. Respelling one would
        // make a box that the user has silenced come back.
        if (game->m_nGameType == kGameExercises) return {"Do not show exercice info", 3059};
        if (game->m_nGameType == kGameHints) return {"Do not show hints info", 3060};
        // The list kind is tested before the solve position type but after rules, exercises and
        // hints, so this order decides when a game has both a list kind and one of those types.
        if (game->m_nListKind == 1) return {"Do not show commented games info", 3061};
        if (game->m_nListKind == 2) return {"Do not show lirary info", 3062};
        if (game->m_nGameType == kGameSolvePosition) return {"Do not show solve position info", 3063};
        return {nullptr, 0};
    }
    if (room == kRoomPlay && game) {
        if (game->m_nGameType == kGameCrossAgrams) return {"First Time crossagrams", 3046};
        struct SubMode {
            int subMode;
            InfoKey key;
        };
        static const SubMode kSubModes[] = {
            {kSubModeSevenOfEight, {"First Time 7/8", 3044}}, {kSubModeJoker, {"First Time jocker", 3045}},
            {kSubModeAnagram, {"First Time anagram", 3047}},   {kSubModeConundrum, {"First Time conundrum", 3048}},
            {kSubModeBlitz, {"First Time Blitz", 3107}},
        };
        for (const SubMode& s : kSubModes)
            if (s.subMode == game->m_nSubMode) return s.key;
    }
    // Used for plain classic and duplicate games, for a play room without a game and for the rooms
    // other than the class room, which has already returned.
    return {"First Time", 3035};
}

void ShowModeInfo(bool setUp) {
    const char* key = nullptr;
    int text = 0;
    if (!ModeInfoKey(setUp, &key, &text)) return;
    const char* ini = GetCurrentIniPath();
    // A missing entry reads as 0, so a box is shown until its key holds another number.
    if (GetPrivateProfileIntA(kSettingsSection, key, 0, ini) != 0) return;
    // The dialog gets a pointer into this string, so the string has to live until the modal call
    // returns.
    std::string message = LoadText2(static_cast<UINT>(text));
    CGame* game = GetCurrentGame();
    // The earlier state is kept and put back, not simply cleared: a clock that was already stopped
    // stays stopped after the box. A set-up box does not touch the clock.
    uint8_t held = game ? game->m_bClockStopped : 0;
    if (!setUp) {
        if (game) game->m_bClockStopped = 1;
        RenderBoardView(0);
        PresentBoardView();
    }
    INT_PTR ticked = RunModalDialog(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(kModeInfoDialog), MainWindow(),
                                    ModeInfoDlgProc, reinterpret_cast<LPARAM>(message.c_str()));
    if (!setUp && game) game->m_bClockStopped = held;
    if (ticked < 0) return; // no box was shown: nothing to remember
    char value[16];
    // An unticked box writes 0, which reads like a missing key, so the box appears again next
    // time.
    std::snprintf(value, sizeof value, "%d", ticked == 1 ? 1 : 0);
    WritePrivateProfileStringA(kSettingsSection, key, value, ini);
}

} // namespace

// ---- the buttons

void SetRoomCommandBusy(bool busy) {
    // This is a plain flag without a count: after two calls with true, a single false releases the
    // buttons.
    s_bRoomCommandBusy = busy;
}

bool IsRoomCommandBusy() {
    return s_bRoomCommandBusy;
}

// The window is unused; the parameter gives the method the shape in which RunRoomButtonCommand
// calls a room's routine.
void PlayRoomButtonCommand(HWND, int id) {
    PlayRoomCommand(id, GetCurrentGame());
}

// Clears the main table and the tutorial page, whichever is up, and nulls the handles so that the
// next layout does not count them. The Menu button and g_nRoomButtonSet stay as they are. A null
// parent leaves everything untouched.
void DestroyRoomButtons(HWND parent) {
    if (!parent) return;
    for (HWND& window : s_MainButtons) {
        if (window && IsWindow(window)) DestroyWindow(window);
        window = nullptr;
    }
    for (TutorialEntry& entry : s_TutorialPage) {
        if (entry.window && IsWindow(entry.window)) DestroyWindow(entry.window);
        entry.window = nullptr;
    }
}

void CreatePlayRoomButtons(HWND boardWindow) {
    if (!boardWindow) return;
    // A mode left in the game would make IsModeChosen refuse the new mode buttons and Back.
    ClearModeOfCurrentGame(true);
    CreateButtonSet(boardWindow, kRoomButtonsPlay);
}

// Page 0 is the main page and any other value the tutorial page. Both tables are emptied first, so
// the method can switch from one page to the other.
BOOL CreateClassRoomButtons(HWND boardWindow, int page) {
    if (!boardWindow) return FALSE;
    ClearModeOfCurrentGame(true);
    DestroyRoomButtons(boardWindow);
    if (page == 0) {
        SetPageMarker(kMarkerMainPage);
        CreateButtonSet(boardWindow, kRoomButtonsClass);
    } else {
        SetPageMarker(kMarkerTutorialPage);
        // The main table stays empty on this page. Its Back has id 1849, not 0, so
        // RunRoomButtonCommand hands it to the class room's routine.
        for (TutorialEntry& entry : s_TutorialPage) entry.window = MakeButton(boardWindow, entry.spec, entry.id);
        LayoutRoomButtons(boardWindow);
        // Set here because this page does not go through CreateButtonSet, which records the set
        // otherwise.
        g_nRoomButtonSet = kRoomButtonsClass;
    }
    return TRUE;
}

void CreateChampionshipButtons(HWND boardWindow) {
    // Only the sub-mode is reset; unlike in the other rooms, the game's type is kept.
    ClearModeOfCurrentGame(false);
    DestroyMenuButton(boardWindow);
    if (boardWindow) CreateButtonSet(boardWindow, kRoomButtonsChampionship);
}

BOOL CreateNetworkRoomButtons(HWND boardWindow) {
    if (!boardWindow) return FALSE;
    ClearModeOfCurrentGame(true);
    DestroyMenuButton(boardWindow);
    CreateButtonSet(boardWindow, kRoomButtonsNetwork);
    return TRUE;
}

// Replaces any earlier Menu button, so there is at most one. Returns null when there is no board
// window or the creation fails.
HWND CreateMenuButton() {
    HWND boardWindow = g_hBoardWnd;
    DestroyMenuButton(boardWindow);
    if (!boardWindow) return nullptr;
    s_hMenuButton = CreateWindowExA(0, SKLR_ANIM_CLASS, kMenuSpec, kButtonStyle, 0, 0, kMenuButtonSide,
                                    kMenuButtonSide, boardWindow, reinterpret_cast<HMENU>(kMenuButton),
                                    GetModuleHandleA(nullptr), nullptr);
    if (!s_hMenuButton) return nullptr;
    RECT client;
    GetClientRect(boardWindow, &client);
    MoveKeepingSize(s_hMenuButton, client.right - kMenuButtonRight, client.bottom - kMenuButtonBottom);
    return s_hMenuButton;
}

void DestroyMenuButton(HWND parent) {
    if (!parent) return;
    if (s_hMenuButton && IsWindow(s_hMenuButton)) DestroyWindow(s_hMenuButton);
    s_hMenuButton = nullptr;
}

void ShowMenuButton(int showCommand) {
    if (s_hMenuButton) ShowWindow(s_hMenuButton, showCommand);
}

HWND GetMenuButton() {
    // The stored handle can outlive its window, for instance when the parent is destroyed, so it
    // is checked before it is handed out.
    return s_hMenuButton && IsWindow(s_hMenuButton) ? s_hMenuButton : nullptr;
}

HWND GetRoomButton(int place) {
    return place >= 0 && place < kMainPlaces ? s_MainButtons[place] : nullptr;
}

HWND GetTutorialPageButton(int entry) {
    return entry >= 0 && entry < kTutorialEntries ? s_TutorialPage[entry].window : nullptr;
}

void LayoutRoomButtons(HWND boardWindow) {
    if (!boardWindow) return;
    RECT client;
    GetClientRect(boardWindow, &client);
    int cx = client.right / 2, cy = client.bottom / 2;
    int n = 0;
    // Back is counted too: the play room gives 6, the class room 5, the championship and network
    // rooms 3.
    for (HWND window : s_MainButtons) n += window != nullptr;
    int x = cx - kRoomButtonWidth / 2;
    // An odd count puts the middle button on the centre; an even one shifts the column down half a
    // pitch. With 6 buttons y0 is cy - 35 + 43 = cy + 8 and q starts at -3, so the tops run from
    // cy - 250 to cy + 180. With 3 they are cy - 121, cy - 35 and cy + 51.
    int y0 = cy - kRoomButtonHeight / 2 + (n % 2 == 0 ? kRoomButtonPitch / 2 : 0);
    int q = -(n / 2);
    for (int place = 1; place < kMainPlaces; ++place)
        if (s_MainButtons[place]) MoveKeepingSize(s_MainButtons[place], x, y0 + kRoomButtonPitch * q++);
    // The loop advances q only for places that hold a button, so q now points one pitch below the
    // last of them and Back closes the column.
    if (s_MainButtons[kBackButton]) MoveKeepingSize(s_MainButtons[kBackButton], x, y0 + kRoomButtonPitch * q);
    // The tutorial page has no Back in the main table and is placed on its own: five tops from cy
    // - 207 to cy + 137.
    q = -2;
    for (TutorialEntry& entry : s_TutorialPage)
        if (entry.window) MoveKeepingSize(entry.window, x, cy - kRoomButtonHeight / 2 + kRoomButtonPitch * q++);
    if (s_hMenuButton) MoveKeepingSize(s_hMenuButton, client.right - kMenuButtonRight, client.bottom - kMenuButtonBottom);
}

void RunRoomButtonCommand(HWND boardWindow, int id) {
    int room = GetCurrentRoom();
    if (room == kRoomLobby || room == kNoRoom) return;
    // The sound comes before the checks below, so a refused click is still heard.
    if (PlaysClickSound(id)) PlaySoundEffect(kMenuClickSound, 0);
    CGame* game = GetCurrentGame();
    if (id == kBackButton) {
        // Back is refused while a mode is chosen, a room command is running its dialogs or a
        // network mode is on.
        if (IsModeChosen(game) || s_bRoomCommandBusy || g_iNetMode != kNetworkNone) return;
        if (room == kRoomClass) {
            // Only the negative markers, -1 and -2, stand for a page of buttons. From 0 up the
            // class room is opening or showing something else, and Back does nothing.
            if (PageMarker() >= 0) return;
            SetPageMarker(0);
        }
        StopGameMode();
        AbandonGame();
        return;
    }
    if (id == kMenuButton) {
        if (auto showMenu = GetLobbyCommands().showInGameMenu) showMenu();
        return;
    }
    // Nothing here checks whether a mode is chosen, so the room's routine must refuse by itself,
    // as StartPlayRoomMode does. A room without a routine ignores the click.
    if (auto command = GetRoomRoutines(room).buttonCommand) command(boardWindow, id);
}

// ---- the information boxes

bool ModeInfoKey(bool setUp, const char** key, int* text) {
    InfoKey found = setUp ? SetUpKey(GetCurrentRoom(), GetCurrentGame()) : FirstTimeKey(GetCurrentRoom(), GetCurrentGame());
    // On false neither output is written, so the caller's values stay as they were.
    if (!found.key) return false;
    *key = found.key;
    *text = found.text;
    return true;
}

void ShowModeSetUpInfo() {
    ShowModeInfo(true);
}

void ShowModeFirstTimeInfo() {
    ShowModeInfo(false);
}

// The result is 1 for a ticked box and 0 for an unticked one, and ShowModeInfo stores it under the
// key. OK is the one command that ends the dialog.
INT_PTR CALLBACK ModeInfoDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_INITDIALOG: {
        CGame* game = GetCurrentGame();
        if (GetCurrentRoom() == kRoomClass && game && game->m_nGameType == kGameSolvePosition &&
            GetPrivateProfileIntA(kSettingsSection, "Do not show solve position info", 0, GetCurrentIniPath()) != 0)
            CheckDlgButton(dialog, kModeInfoCheck, BST_CHECKED);
        SetDlgItemTextA(dialog, kModeInfoText, reinterpret_cast<const char*>(lParam));
        // Input to the main window is given back in WM_DESTROY; the two calls must stay paired.
        EnableMainWindowInput(FALSE);
        CenterWindow(dialog, MainWindow());
        SetFocus(GetDlgItem(dialog, IDOK));
        // FALSE tells the dialog manager to keep the focus just set on OK.
        return FALSE;
    }
    case WM_COMMAND:
        if (LOWORD(wParam) == IDOK) {
            PlaySoundEffect(kOkSound, 0);
            EndDialog(dialog, IsDlgButtonChecked(dialog, kModeInfoCheck) == BST_CHECKED ? 1 : 0);
            return TRUE;
        }
        if (LOWORD(wParam) == kModeInfoCheck) {
            // The state is only read here; the toggling is left to the control, and the sound
            // follows the new state.
            PlaySoundEffect(IsDlgButtonChecked(dialog, kModeInfoCheck) == BST_CHECKED ? kTickSound : kUntickSound, 0);
            return TRUE;
        }
        return FALSE;
    case WM_DESTROY:
        EnableMainWindowInput(TRUE);
        return FALSE;
    default:
        return FALSE;
    }
}

// ---- the solve-position set-up

void SetUpSolvePosition() {
    CGame* game = GetCurrentGame();
    if (!game) return;
    game->m_nGameType = kGameSolvePosition;
    // A marker of 3, the place of this button, is not negative, so Back is refused from now on.
    SetPageMarker(3);
    g_GameRules.SetUp(game->m_nLanguage, game->m_nHalfBoardSize);
    SetUpBoardView(GetCurrentRoomContext(), 1);
    game->m_nState = kGamePlaying;
    game->PrepareNewGame();
    PrepareSolvePlayers(game);
    BoardGrids grids = CurrentBoardGrids();
    if (grids.board) {
        grids.board->Clear();
        grids.board->Refresh(1);
    }
    // Slots 1 and 2 are the two sides of the position; an empty slot is skipped.
    for (int slot = 1; slot <= 2; ++slot)
        if (CPlayer* p = game->m_pPlayers[slot]) p->LoadPositionIntoEngine();
    ClearWorkingArea();
    if (grids.rack) grids.rack->Clear();
    ResetEntryCursor(&g_BoardInput.entry);
    EmptyOpponentRack();
    HidePanes({PANE_NETWORK_CHAT});
    PaneCommand(PANE_SHOW, PANE_SOLVE_POSITION, PANE_SHOW_SHOW);
    PaneCommand(PANE_SHOW, PANE_OPPONENT_RACK, PANE_SHOW_SHOW);
    HidePanes({PANE_PLAYERS_RACKS, PANE_GAME_FLAGS, PANE_CLOCK, PANE_TURN, PANE_PLAYERS_LIST,
               PANE_USER_COMMENT, PANE_PLAYER_1, PANE_PLAYER_2, PANE_PLAYER_3, PANE_PLAYER_4, PANE_BAG});
    PaneCommand(PANE_SHOW, PANE_MENTOR, PANE_SHOW_SHOW);
    // The mentor pane is shown, but its buttons start disabled and its "always show" control is
    // hidden.
    EnableMentorButtons(false);
    if (HWND mentor = GetPaneWindow(PANE_MENTOR))
        if (HWND always = GetDlgItem(mentor, kMentorAlwaysShowControl)) ShowWindow(always, SW_HIDE);
    PostMentorRefresh();
    EnablePaneControl(PANE_SOLVE_POSITION, kSolveNewBoardButton, false);
    EnablePaneControl(PANE_SOLVE_POSITION, kSolveNewRacksButton, false);
    // Checks 442 and clears the other radio buttons of the panel with ids up to 1120, so a new
    // radio button in that id range would join the group.
    if (HWND panel = GetPaneWindow(PANE_SOLVE_POSITION)) CheckRadioButton(panel, 442, 1120, 442);
    RedrawSolvePanel();
    ClearBoardEditMarks();
    RemoveSolvePositionButtons();
}
