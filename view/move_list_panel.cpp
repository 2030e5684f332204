// The move list panel and its operations, the players' scroll bar and the module's helpers.
#include "view/move_list_panel.h"

#include <cstdio>
#include <string>

#include "core/game.h"
#include "core/game_registry.h"
#include "core/history_record.h"
#include "core/move_history.h"
#include "core/move_tree.h"
#include "platform/skinlor/skinlor.h"
#include "platform/win32/clock.h"
#include "shell/message_box.h"
#include "shell/pane_registry.h"
#include "shell/skin_setup.h"
#include "shell/sound.h"
#include "shell/window_helpers.h"
#include "view/view_services.h"

namespace {

constexpr int kPlayersScrollBar = 1161;
constexpr int kMargin = 2;
constexpr int kButtonGap = 10;
// The smallest and largest sizes the user can drag the panel to; WM_GETMINMAXINFO hands them to
// the window manager as tracking limits.
constexpr SIZE kMinimumSize = {150, 100};
constexpr SIZE kMaximumSize = {600, 600};
constexpr char kPlayerWindowClass[] = "LexadorePlayerClass";
// In the client coordinates of the PANE_GAME_FLAGS window, so FormatGameClock can repaint the
// clock's strip and leave the rest of that pane alone.
constexpr RECT kGameClockRect = {208, 135, 320, 151};
constexpr RECT kPlayerScrollRect = {7, 15, 176, 184};
constexpr int kMoveButtons[] = {1335, 1332, 1338, 1340, 1339, 1337, 1334}; // > >> |> X <| < <<

// The first player the players' scroll bar shows.
int s_nFirstShownPlayer = 0;

// A null panel gives a null list. AddMoveListRow relies on this when the pane slot is empty.
HWND ListOf(HWND panel) {
    return GetDlgItem(panel, kMoveListControl);
}

// A placement in progress on the board is given back, as a right-button release does.
void CancelPlacement() {
    // Sent, not posted, so the board has handled the release before the step or replay that
    // follows changes the position.
    if (HWND board = GetBoardWindow()) SendMessageA(board, WM_RBUTTONUP, 0, 0);
}

void ShowText(int id) {
    // The box runs on a copy of the text, so what it shows does not depend on the pointer from
    // LoadText2 while the box is open.
    ShowMessageBox(std::string(LoadText2(id)).c_str(), MB_OK);
}

// The two buttons on the bottom line, each centred in its half (10 pixels from the middle when
// there is room); the list fills the rest within the margin.
void Layout(HWND panel) {
    RECT client;
    GetClientRect(panel, &client);
    HWND back = GetDlgItem(panel, kMoveListBackButton), forward = GetDlgItem(panel, kMoveListForwardButton);
    RECT b = {};
    // The back button's size serves for both buttons. The rectangle is in screen coordinates,
    // which does no harm because just its width and height are used.
    if (back) GetWindowRect(back, &b);
    int bw = b.right - b.left, bh = b.bottom - b.top, half = client.right / 2;
    int y = client.bottom - bh - kMargin;
    int leftX = half - bw - kButtonGap, rightX = half + kButtonGap;
    // With a client width of 200 and buttons 60 wide, half is 100 and the buttons start at 30 and
    // 110. With a width of 120 and buttons 55 wide, half is 60 and the left one would start at -5,
    // so the gap is given up: they start at 2 and 62, each centred in its half.
    if (leftX < 0) {
        leftX = (half - bw) / 2;
        rightX = half + (half - bw) / 2;
    }
    if (back) MoveWindow(back, leftX, y, bw, bh, TRUE);
    if (forward) MoveWindow(forward, rightX, y, bw, bh, TRUE);
    // The list starts at the margin and its height is y less two margins. With y at 178 it is 174
    // high and ends at 176, a margin above the buttons.
    if (HWND list = ListOf(panel))
        MoveWindow(list, kMargin, kMargin, client.right - 2 * kMargin, y - 2 * kMargin, TRUE);
    RedrawBoardViewIfVisible();
}

void SelectCursorRow(HWND panel) {
    CGame* game = GetCurrentGame();
    if (game) SelectMoveListRow(panel, GetHistoryPosition(game));
}

} // namespace

// ---- the list

void ClearMoveList(HWND panel) {
    HWND list = ListOf(panel);
    SendMessageA(list, LB_RESETCONTENT, 0, 0);
    // The list's user data holds the number of rows added. It returns to zero with the content,
    // since AddMoveListRow counts on from it.
    SetWindowLongPtrA(list, GWLP_USERDATA, 0);
}

void FillMoveList(HWND panel) {
    ClearMoveList(panel);
    CGame* game = GetCurrentGame();
    if (!game) return;
    int here = GetHistoryPosition(game), count = GetHistoryCount(game);
    // Records count from 1 and rows from 0, so record n stands in row n - 1. SelectMoveListRow and
    // MoveListRowChosen convert by this rule, which holds as long as each record yields a text.
    for (int n = 1; n <= count; ++n) {
        char text[kMoveListTextSize];
        if (GetMoveListText(game, n, text, sizeof text)) AddMoveListRow(text);
    }
    HWND list = ListOf(panel);
    SetWindowLongPtrA(list, GWLP_USERDATA, count);
    // Must come after the loop, because AddMoveListRow selects the row it has just added and would
    // leave the last one selected.
    SelectMoveListRow(panel, here);
    // Done last, since LB_SETCURSEL may itself scroll the list to bring the selected row into
    // view.
    ScrollListBoxTo(list, count - 1);
}

int SelectMoveListRow(HWND panel, int n) {
    // With n at 0 the message carries -1, which clears the selection and makes the list box answer
    // LB_ERR even though it worked. So LB_ERR counts as a refusal just for n of 1 or more.
    return SendMessageA(ListOf(panel), LB_SETCURSEL, static_cast<WPARAM>(n - 1), 0) == LB_ERR && n >= 1 ? -1
                                                                                                        : 0;
}

int AddMoveListRow(const char* text) {
    // The list is reached through the pane slot, not a parameter, so the panel must be registered
    // before rows can be added.
    HWND list = ListOf(GetPaneWindow(PANE_MOVE_LIST));
    if (!text || !GetCurrentGame() || !list) return -1;
    LRESULT row = SendMessageA(list, SKLR_MSG_LIST_ADD, 0, reinterpret_cast<LPARAM>(text));
    InvalidateRect(list, nullptr, TRUE);
    // The add message answers with the new row's index, and a negative one means nothing was
    // added. The user data is raised after both the add and the selection have succeeded.
    if (row < 0 || SendMessageA(list, LB_SETCURSEL, static_cast<WPARAM>(row), 0) == LB_ERR) return -1;
    SetWindowLongPtrA(list, GWLP_USERDATA, GetWindowLongPtrA(list, GWLP_USERDATA) + 1);
    return 1;
}

void MoveListBack() {
    // A result of -1 is what brings up the message. The list's selection is not touched here; the
    // dialog procedure moves it afterwards with SelectCursorRow.
    if (StepHistoryBackOrFail(GetCurrentGame()) == -1) ShowText(kTextNoMoveBack);
}

void MoveListForward() {
    if (StepHistoryForwardOrFail(GetCurrentGame()) == -1) ShowText(kTextNoMoveForward);
}

void MoveListRowChosen(HWND list) {
    CGame* game = GetCurrentGame();
    // A nonzero m_nHistoryReplay means a move from a past position is being played; jumping
    // elsewhere then would change the position under it.
    if (!game || game->m_nHistoryReplay) return;
    LRESULT row = SendMessageA(list, LB_GETCURSEL, 0, 0);
    if (row == LB_ERR) return;
    ReplayToHistoryIndex(game, static_cast<int>(row) + 1);
    if (HWND main = GetPaneWindow(PANE_MAIN_WINDOW))
        cmEnableMenuItem(cmGetMenu(main), kMoveListReplayCommand, MF_ENABLED);
}

// ---- the panel

INT_PTR CALLBACK MoveListDialogProc(HWND panel, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_INITDIALOG: {
        // Registration comes first because the pane commands below and AddMoveListRow find the
        // panel by its slot.
        PaneCommand(PANE_REGISTER, PANE_MOVE_LIST, reinterpret_cast<LPARAM>(panel));
        PaneCommand(PANE_SHOW, PANE_MOVE_LIST, PANE_SHOW_HIDE);
        RECT stored = {};
        PaneCommand(PANE_GET_RECT, PANE_MOVE_LIST, reinterpret_cast<LPARAM>(&stored));
        // An empty stored rectangle means there is no size to restore, and the panel keeps the one
        // from its dialog template.
        if (stored.right > stored.left && stored.bottom > stored.top)
            MoveWindow(panel, stored.left, stored.top, stored.right - stored.left, stored.bottom - stored.top,
                       TRUE);
        if (SkinFont1) SendMessageA(ListOf(panel), WM_SETFONT, reinterpret_cast<WPARAM>(SkinFont1), 0);
        SetWindowTextA(panel, LoadText2(kTextMoveListTitle));
        // Needed even after the MoveWindow above, which sends no WM_SIZE when the size stays the
        // same or when the call is skipped.
        Layout(panel);
        return TRUE;
    }
    case WM_SHOWWINDOW:
        // wParam is zero when the window is being hidden, and the rows are then left as they are.
        // Showing rebuilds them from the history.
        if (wParam) FillMoveList(panel);
        return FALSE;
    case WM_SIZE: {
        // A rolled-up panel is just its caption. Storing that size would lose the full one, and
        // there is no room to lay the controls out in.
        if (SendMessageA(panel, SKLR_MSG_ROLLUP, SKLR_ROLLUP_QUERY, 0) == 1) return TRUE;
        RECT r;
        GetWindowRect(panel, &r);
        int size[4] = {r.left, r.top, r.right - r.left, r.bottom - r.top};
        PaneCommand(PANE_SET_RECT_SIZE, PANE_MOVE_LIST, reinterpret_cast<LPARAM>(size));
        Layout(panel);
        return TRUE;
    }
    // FALSE lets the default processing go on, and it is this processing that sends the WM_SIZE on
    // which the layout depends.
    case WM_WINDOWPOSCHANGED: PaneCommand(PANE_SET_RECT_POS, PANE_MOVE_LIST, lParam); return FALSE;
    case WM_GETMINMAXINFO: {
        MINMAXINFO* info = reinterpret_cast<MINMAXINFO*>(lParam);
        info->ptMinTrackSize = POINT{kMinimumSize.cx, kMinimumSize.cy};
        info->ptMaxTrackSize = POINT{kMaximumSize.cx, kMaximumSize.cy};
        return TRUE;
    }
    case WM_ACTIVATEAPP: InvalidateRect(panel, nullptr, TRUE); return TRUE;
    case WM_COMMAND:
        switch (LOWORD(wParam)) {
        case kMoveListBackButton:
            PlaySoundEffect("SBouOK1.wav", 0);
            CancelPlacement();
            MoveListBack();
            // Run whether or not the step succeeded: after a refusal the cursor has not moved and
            // its row is selected again. LB_SETCURSEL raises no LBN_SELCHANGE, so this does not
            // start a replay.
            SelectCursorRow(panel);
            return TRUE;
        case kMoveListForwardButton:
            PlaySoundEffect("SBouOK1.wav", 0);
            MoveListForward();
            SelectCursorRow(panel);
            return TRUE;
        case kMoveListControl:
            if (HIWORD(wParam) == LBN_SELCHANGE) {
                CancelPlacement();
                MoveListRowChosen(ListOf(panel));
            }
            return TRUE;
        default: return FALSE;
        }
    case kGameChangedMessage:
        if (wParam == kGameChangedRebuilt) {
            FillMoveList(panel);
        } else if (wParam == kGameChangedRecordAdded) {
            CGame* game = GetCurrentGame();
            char text[kMoveListTextSize];
            // The added record is read at the history's cursor, so the cursor must already stand
            // on it when this message arrives. A record without a text gets no row.
            if (game && GetCurrentHistoryRecord(game) &&
                GetMoveListText(game, GetHistoryPosition(game), text, sizeof text))
                AddMoveListRow(text);
        }
        return TRUE;
    case SKLR_MSG_ROLLUP_CHANGED:
        PaneCommand(PANE_SET_VALUE, PANE_MOVE_LIST, static_cast<LPARAM>(wParam));
        return TRUE;
    case WM_DESTROY:
        KillTimer(panel, 1);
        KillTimer(panel, 2);
        UnregisterClassA(kPlayerWindowClass, GetModuleHandleA(nullptr));
        PaneCommand(PANE_UNREGISTER, PANE_MOVE_LIST, 0);
        return FALSE;
    default: return FALSE;
    }
}

void ShowMoveListPanel(HWND parent, HINSTANCE instance) {
    if (!parent || !instance) return;
    // The handle is not returned. WM_INITDIALOG registers the panel before this call ends, so
    // callers fetch it with GetPaneWindow(PANE_MOVE_LIST).
    CreateDialogParamA(instance, MAKEINTRESOURCEA(kMoveListDialog), parent, MoveListDialogProc, 0);
}

// ---- the players' scroll bar of slot 5

void SetMoveListScrollRange(int playerCount) {
    HWND bar = GetDlgItem(GetPaneWindow(PANE_GAME_FLAGS), kPlayersScrollBar);
    SCROLLINFO info = {};
    info.cbSize = sizeof info;
    info.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
    if (playerCount < 3) {
        s_nFirstShownPlayer = 0;
        info.nMax = 100;
        info.nPage = 100;
    } else {
        // Positions count players from 0, and a page is two players. Four players give a range of
        // 0 to 3, so the furthest position is 3 - 2 + 1 = 2, which shows the last two.
        info.nMax = playerCount - 1;
        info.nPage = 2;
    }
    info.nPos = s_nFirstShownPlayer;
    if (bar) SetScrollInfo(bar, SB_CTL, &info, TRUE);
}

// ---- kept without caller

bool RegisterPlayerWindowClass(HINSTANCE instance) {
    WNDCLASSA wc = {};
    wc.style = CS_CLASSDC;
    wc.lpfnWndProc = PlayerWindowProc;
    wc.cbWndExtra = 2 * sizeof(int32_t);
    wc.hInstance = instance;
    wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    wc.lpszClassName = kPlayerWindowClass;
    // False also when the class is already registered. The panel's WM_DESTROY unregisters it under
    // GetModuleHandleA(nullptr), which finds the class if it was registered with that same
    // instance.
    return RegisterClassA(&wc) != 0;
}

LRESULT CALLBACK PlayerWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_PAINT) {
        PAINTSTRUCT ps;
        // Draws nothing, but the pair marks the window as painted; without it Windows would keep
        // sending WM_PAINT.
        BeginPaint(window, &ps);
        EndPaint(window, &ps);
        return 0;
    }
    return cwDefWindowProc(window, message, wParam, lParam);
}

void FormatGameClock(DWORD startTick) {
    CGame* game = GetCurrentGame();
    if (!game) return;
    // A start tick of 0 stands for a clock not started and gives 00:00:00. The unsigned
    // subtraction stays right when the tick count wraps around. 3725000 ms make 3725 s, shown as
    // 01:02:05.
    int32_t s = startTick ? static_cast<int32_t>((GetTickCount() - startTick) / 1000) : 0;
    std::snprintf(game->m_szDuration, sizeof game->m_szDuration, "%02d:%02d:%02d", s / 3600, s / 60 % 60,
                  s % 60);
    if (HWND pane = GetPaneWindow(PANE_GAME_FLAGS)) InvalidateRect(pane, &kGameClockRect, TRUE);
}

void ShowPlayerInScrollBar(HWND window) {
    CGame* game = GetCurrentGame();
    // Player 4 to move gives position 2, the third player, so the one before and the one to move
    // share the two-player page. Players 1 and 2, or no game, give 0.
    int before = game && game->m_nPlayerToMove > 1 ? game->m_nPlayerToMove - 2 : 0;
    SetScrollPos(GetDlgItem(window, kPlayersScrollBar), SB_CTL, before, TRUE);
    InvalidateRect(window, &kPlayerScrollRect, TRUE);
}

void EnableMoveButtons(HWND panel, bool on) {
    for (int id : kMoveButtons) EnableWindow(GetDlgItem(panel, id), on ? TRUE : FALSE);
}
