// The stand-ins of testing/doubles_turns.h.
#include "testing/doubles_turns.h"

#include <cstdarg>
#include <cstdio>

#include "core/turn_classic.h"
#include "netplay/session.h"
#include "platform/display/display.h"
#include "platform/display/screen.h"
#include "platform/skinlor/skinlor.h"
#include "play/dictionary_tool.h"
#include "play/in_game_tools.h"
#include "play/mentor.h"
#include "shell/lobby_commands.h"
#include "shell/pane_registry.h"
#include "shell/program_entry.h"
#include "shell/room_record.h"
#include "testing/service_doubles.h"
#include "view/board_window.h"
#include "view/game_panels.h"
#include "view/tile_grid.h"
#include "view/tile_grid_2d.h"

namespace turn_services {


// Control ids of the WM_COMMAND messages the exchange window received, in order of arrival.
std::vector<int> g_ExchangeCommands;

void Reset() {
    g_ExchangeCommands.clear();
    g_nDialogsEnded = 0;
}

static LRESULT CALLBACK PaneProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return DefWindowProcA(window, message, wParam, lParam);
}

static LRESULT CALLBACK ExchangeProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_COMMAND) g_ExchangeCommands.push_back(LOWORD(wParam));
    return DefWindowProcA(window, message, wParam, lParam);
}

static HWND MakeWindow(const char* className, const char* title) {
    return CreateWindowExA(0, className, title, WS_POPUP | WS_VISIBLE, 0, 0, 200, 100, nullptr, nullptr,
                           nullptr, nullptr);
}

// For a child window the menu argument carries the control id, which is how GetDlgItem finds it
// later.
static void MakeControl(HWND parent, const char* className, DWORD style, int id) {
    CreateWindowExA(0, className, "", WS_CHILD | WS_VISIBLE | style, 0, 0, 50, 20, parent,
                    reinterpret_cast<HMENU>(static_cast<UINT_PTR>(id)), nullptr, nullptr);
}

namespace {
// The entry's table before the panes registered the program's own.
LobbyCommands s_KeptCommands;
} // namespace

// Builds the windows the turn code works with and hooks them into the pane registry and the
// board's globals; the destructor takes them out again. The command table is saved first, because
// RegisterProgramRooms replaces it.
PaneWindows::PaneWindows() {
    // The steps reach the dictionary panel through the routine the entry registers, as in the
    // program.
    s_KeptCommands = GetLobbyCommands();
    RegisterProgramRooms();
    // The window layer starts afresh; the current room's window is made again.
    int room = GetCurrentRoom();
    // The room is left before the window layer is reset, since its window would not survive, and
    // entered again afterwards.
    services::SetCurrentRoom(kNoRoom);
    ScreenConfigure(640, 480, 0);
    UserResetForTests();
    if (room != kNoRoom) services::SetCurrentRoom(room);
    DisplayClearInput();
    WNDCLASSA pane = {};
    pane.lpfnWndProc = PaneProc;
    pane.lpszClassName = "TurnTestPane";
    RegisterClassA(&pane);
    WNDCLASSA exchangeClass = {};
    exchangeClass.lpfnWndProc = ExchangeProc;
    exchangeClass.lpszClassName = "TurnTestExchange";
    RegisterClassA(&exchangeClass);
    for (int slot : {PANE_MAIN_WINDOW, PANE_MOVE_LIST, PANE_DICTIONARY, PANE_MENTOR, PANE_SOLVE_POSITION,
                     PANE_BAG, PANE_CLOCK, PANE_PLAYER_1, PANE_PLAYER_2, PANE_PLAYER_3, PANE_PLAYER_4,
                     PANE_TURN, PANE_PLAYERS_LIST, PANE_USER_COMMENT})
        panes[slot] = MakeWindow("TurnTestPane", ("pane " + std::to_string(slot)).c_str());
    MakeControl(panes[PANE_USER_COMMENT], "EDIT", ES_MULTILINE, kCommentEditControl);
    MakeControl(panes[PANE_MENTOR], "BUTTON", BS_AUTOCHECKBOX, kMentorAlwaysShowControl);
    // Comes before the lists of SKLR_LIST_CLASS are made; SklrShutdown in the destructor is its
    // counterpart.
    SklrStartup();
    for (int id : {kMentorTopsList, kMentorMoveList, kMentorAdviceList})
        MakeControl(panes[PANE_MENTOR], SKLR_LIST_CLASS, LBS_NOTIFY, id);
    MakeControl(panes[PANE_DICTIONARY], "EDIT", 0, kDictSearchEdit);
    MakeControl(panes[PANE_DICTIONARY], "COMBOBOX", CBS_DROPDOWNLIST, kDictSearchBox);
    for (int id : {kValidateControl, kNewBoardControl, kNewRacksControl})
        MakeControl(panes[PANE_SOLVE_POSITION], "BUTTON", BS_PUSHBUTTON, id);
    board = MakeWindow("TurnTestPane", "board");
    exchange = MakeWindow("TurnTestExchange", "exchange");
    services::PrepareShell();
    services::RegisterPaneWindows(panes);
    g_hBoardWnd = board;
    g_BoardInput.exchangeDialog = exchange;
    // Cleared last, so that a command received during the setup does not count.
    g_ExchangeCommands.clear();
}

// Takes the handles out of the registry and the globals before the reset, so that neither keeps a
// dead window; the saved command table goes back last.
PaneWindows::~PaneWindows() {
    HWND none[36] = {};
    services::RegisterPaneWindows(none);
    g_hBoardWnd = nullptr;
    g_BoardInput.exchangeDialog = nullptr;
    int room = GetCurrentRoom();
    services::SetCurrentRoom(kNoRoom);
    UserResetForTests();
    if (room != kNoRoom) services::SetCurrentRoom(room);
    SklrShutdown();
    RegisterLobbyCommands(s_KeptCommands);
}

int PaneWindows::MentorTops() const {
    return static_cast<int>(SendDlgItemMessageA(panes[PANE_MENTOR], kMentorTopsList, LB_GETCOUNT, 0, 0));
}

// The message filter has equal bounds, so one message of that kind is removed and others stay
// queued.
bool PaneWindows::TakePosted(HWND window, UINT message) {
    MSG msg;
    return PeekMessageA(&msg, window, message, message, PM_REMOVE) != FALSE;
}

// Sets the mark only: no click notification goes to the pane, unlike a user's click.
void PaneWindows::CheckAlwaysShow(bool checked) {
    CheckDlgButton(panes[PANE_MENTOR], kMentorAlwaysShowControl, checked ? BST_CHECKED : BST_UNCHECKED);
}

void PaneWindows::Register() {
    services::RegisterPaneWindows(panes);
}

bool PaneWindows::InputEnabled() const {
    return IsWindowEnabled(panes[6]) != FALSE;
}

// At most 63 characters come back; longer text is cut.
std::string PaneWindows::DictionaryText() const {
    char text[64] = "";
    GetDlgItemTextA(panes[PANE_DICTIONARY], kDictSearchEdit, text, sizeof text);
    return text;
}

// Stops at length, at the end of the string or at the first '_', and turns '`' into '?': "AB`_C"
// with length 5 gives "AB?".
std::string SearchBoxText(const char* rack, int length) {
    std::string text;
    for (int i = 0; i < length && rack[i] && rack[i] != '_'; ++i) text += rack[i] == '`' ? '?' : rack[i];
    return text;
}

// A control that does not exist has a null handle and reads as disabled.
bool PaneWindows::Enabled(int slot, int control) const {
    return IsWindowEnabled(GetDlgItem(panes[slot], control)) != FALSE;
}

// Writes empty cells as '_': a row holding C, A and then nothing, read over four columns, gives
// "CA__".
std::string GridRow(CTileGrid3D* grid, int row, int columns) {
    std::string text;
    for (int c = 0; c < columns; ++c) {
        uint8_t letter = grid->CellAt(PackCellPosition(row, c))->letter;
        text += letter ? static_cast<char>(letter) : '_';
    }
    return text;
}

// Rows of board lie 16 bytes apart although 15 columns are compared, and the answer uses the same
// numbering: row 2, column 3 is 35. Equal grids give -1.
int FirstGridDifference(CTileGrid3D* grid, const uint8_t* board) {
    for (int r = 0; r < 15; ++r)
        for (int c = 0; c < 15; ++c)
            if (grid->CellAt(PackCellPosition(r, c))->letter != board[r * 16 + c]) return r * 16 + c;
    return -1;
}

// Looks for a pending update area without removing it, so call Validate first and then the code
// under test.
bool PaneWindows::Redrawn(int slot) const {
    return panes[slot] && GetUpdateRect(panes[slot], nullptr, FALSE);
}

void PaneWindows::Validate() {
    for (HWND window : panes)
        if (window) ValidateRect(window, nullptr);
}

std::string PaneWindows::Comment() const {
    char text[256] = "";
    GetDlgItemTextA(panes[PANE_USER_COMMENT], kCommentEditControl, text, sizeof text);
    return text;
}

std::string PaneWindows::Caption(int slot) const {
    char text[128] = "";
    GetWindowTextA(panes[slot], text, sizeof text);
    return text;
}

} // namespace turn_services


namespace turn_services {

// The dialogs a test ends: a thread timer looks for the window of that caption and ends it.
static std::string s_EndCaption;
int g_nDialogsEnded = 0;

// Tries again on each tick until the dialog is found. The timer is killed before the dialog ends,
// so each EndNextDialog call closes at most one dialog.
static void CALLBACK EndDialogTimer(HWND, UINT, UINT_PTR timer, DWORD) {
    HWND dialog = FindWindowExA(nullptr, nullptr, nullptr, s_EndCaption.c_str());
    if (!dialog) return;
    KillTimer(nullptr, timer);
    ++g_nDialogsEnded;
    EndDialog(dialog, 0);
}

// The caption is kept in a static because the timer callback has no argument for it; a second call
// before the first dialog is found replaces it.
void EndNextDialog(const char* caption) {
    s_EndCaption = caption;
    SetTimer(nullptr, 0, 1, EndDialogTimer);
}

} // namespace turn_services
