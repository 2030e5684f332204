// The Tips activity: the list and text windows, every tip read at opening, the tip chosen shown
// with its position, and the activity closed with the tips freed in one place.
#include "play/tips_panel.h"

#include "core/game.h"
#include "core/game_registry.h"
#include "core/player.h"
#include "play/class_room.h"
#include "play/class_room_data.h"
#include "play/in_game_tools.h"
#include "play/lesson_window.h"
#include "shell/archives.h"
#include "shell/message_box.h"
#include "shell/pane_registry.h"
#include "shell/window_helpers.h"
#include "view/board_scene.h"
#include "view/rooms.h"
#include "view/tile_grid.h"

namespace {

// Runs the tips activity from opening to closing on one shared tip set. OpenTips opens two archive
// slots, creates two modeless dialogs, then has the set read and the list box filled. A selection
// in that list reaches ShowTip, which writes the text into the other window and puts the position
// on the board. CloseTips takes all this down. Destroying either window also frees the set, so
// GetTipCount and ShowTip test its pointer first.
TipSet s_Tips = {};

// The set is read even when the list window is missing; only the filling of the list is skipped.
// Old lines are cleared first, because their item data index the set being replaced.
void LoadTips() {
    HWND list = GetPaneWindow(PANE_HINTS_LIST);
    if (list) SendDlgItemMessageA(list, kTipList, LB_RESETCONTENT, 0, 0);
    LoadTipSet(&s_Tips, GetGameOfRoom(kRoomClass));
    if (!list) return;
    for (int i = 0; i < s_Tips.count; ++i) {
        LRESULT line = SendDlgItemMessageA(list, kTipList, LB_ADDSTRING, 0,
                                           reinterpret_cast<LPARAM>(s_Tips.entries[i].m_pTitle));
        if (line >= 0) SendDlgItemMessageA(list, kTipList, LB_SETITEMDATA, static_cast<WPARAM>(line), i);
    }
}

} // namespace

int GetTipCount() {
    return s_Tips.tips ? s_Tips.count : 0;
}

void OpenTips() {
    if (!OpenArchiveSlot(kHintsListSet, kHintsListSlot, 1)) {
        ShowMessageBox(LoadText2(kTextClassRoomDataMissing), MB_OK);
        return;
    }
    if (!OpenArchiveSlot(kHintsSet, kHintsSlot, 1)) {
        // The first slot is already open at this point, so this failure has to close it before
        // returning.
        CloseArchiveSlot(kHintsListSlot);
        ShowMessageBox(LoadText2(kTextClassRoomDataMissing), MB_OK);
        return;
    }
    HWND main = GetPaneWindow(PANE_MAIN_WINDOW);
    HINSTANCE instance = GetModuleHandleA(nullptr);
    if (!main || !instance) return;
    // WM_INITDIALOG is handled before CreateDialogParamA returns, so both panels have been set up
    // by the time LoadTips looks for the list. If the list dialog fails, the text dialog is not
    // tried.
    if (!CreateDialogParamA(instance, MAKEINTRESOURCEA(kTipListDialog), main, TipListDlgProc, 0) ||
        !CreateDialogParamA(instance, MAKEINTRESOURCEA(kTipTextDialog), main, TipTextDlgProc, 0)) {
        ShowMessageBox(LoadText2(kTextWindowNotOpened), MB_OK | MB_ICONINFORMATION);
        return;
    }
    PaneCommand(PANE_SHOW, PANE_HINTS_LIST, PANE_SHOW_SHOW);
    PaneCommand(PANE_SHOW, PANE_HINT, PANE_SHOW_SHOW);
    g_nClassRoomActivity = kActivityTips;
    if (CGame* game = GetGameOfRoom(kRoomClass)) {
        game->m_nGameType = kGameHints;
        if (CPlayer* first = game->m_pPlayers[1]) {
            if (first->m_pProfile) first->m_pProfile->m_nDictionaryLevel = kHumanDictionaryLevel;
            game->SetPlayerToMove(1);
        }
    }
    LoadTips();
}

void CloseTips() {
    if (RoomContext* room = GetRoomContext(kRoomClass))
        for (CTileGrid3D* grid : {room->boardGrid, room->workGrid, room->rackGrid})
            if (grid) grid->Clear();
    ReleaseSceneObjects();
    PaneCommand(PANE_SHOW, PANE_HINTS_LIST, PANE_SHOW_HIDE);
    PaneCommand(PANE_SHOW, PANE_HINT, PANE_SHOW_HIDE);
    g_nClassRoomActivity = kActivityNone;
    if (CGame* game = GetCurrentGame()) game->m_nGameType = kGameTypeNone;
    // The pane is looked up just before its WM_CLOSE, so an empty slot is skipped. The activity
    // and the game type are already reset when the windows handle the message.
    for (int slot : {PANE_HINT, PANE_HINTS_LIST})
        if (HWND window = GetPaneWindow(slot)) SendMessageA(window, WM_CLOSE, 0, 0);
    FreeTips(&s_Tips);
    CloseArchiveSlot(kHintsListSlot);
    CloseArchiveSlot(kHintsSlot);
}

void ShowTip(int n) {
    // With 5 tips, 0 to 4 pass; the -1 that LB_GETITEMDATA returns on error stops here.
    if (!s_Tips.tips || n < 0 || n >= s_Tips.count) return;
    const TipRecord& tip = s_Tips.tips[n];
    if (HWND window = GetPaneWindow(PANE_HINT))
        SetDlgItemTextA(window, kTipTextEdit, tip.text ? tip.text : "");
    ShowPositionOnBoard(tip.board, tip.rack);
}

INT_PTR CALLBACK TipListDlgProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_INITDIALOG:
        OpenClassRoomPanel(window, PANE_HINTS_LIST, kTipList, kTextTipListTitle);
        PaneCommand(PANE_SHOW, PANE_HINTS_LIST, PANE_SHOW_SHOW);
        return TRUE;
    // Commands end here whichever control sent them, so HandleClassRoomPanel does not get them for
    // this window; the text window passes its own on.
    case WM_COMMAND:
        if (LOWORD(wParam) == kTipList && HIWORD(wParam) == LBN_SELCHANGE) {
            LRESULT line = SendDlgItemMessageA(window, kTipList, LB_GETCURSEL, 0, 0);
            // LB_GETCURSEL gives -1 when no line is selected.
            if (line >= 0)
                ShowTip(static_cast<int>(
                    SendDlgItemMessageA(window, kTipList, LB_GETITEMDATA, static_cast<WPARAM>(line), 0)));
        }
        return TRUE;
    case WM_DESTROY:
        HandleClassRoomPanel(window, PANE_HINTS_LIST, kTipList, message, wParam, lParam);
        FreeTips(&s_Tips);
        return TRUE;
    default: {
        bool handled = HandleClassRoomPanel(window, PANE_HINTS_LIST, kTipList, message, wParam, lParam);
        return handled ? TRUE : FALSE;
    }
    }
}

INT_PTR CALLBACK TipTextDlgProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_INITDIALOG:
        OpenClassRoomPanel(window, PANE_HINT, kTipTextEdit, kTextTipTitle);
        PaneCommand(PANE_SHOW, PANE_HINT, PANE_SHOW_SHOW);
        return TRUE;
    case WM_DESTROY:
        HandleClassRoomPanel(window, PANE_HINT, kTipTextEdit, message, wParam, lParam);
        FreeTips(&s_Tips);
        return TRUE;
    default: {
        bool handled = HandleClassRoomPanel(window, PANE_HINT, kTipTextEdit, message, wParam, lParam);
        return handled ? TRUE : FALSE;
    }
    }
}
