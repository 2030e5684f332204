// The CrossAgrams mode around its game object: the set-up dialog, the anagram-list panel, the hint
// and the marking of a submitted grid.
#include "view/crossagrams_setup.h"

#include <cctype>
#include <cstring>
#include <string>

#include "core/crossagrams.h"
#include "core/game.h"
#include "core/game_registry.h"
#include "core/game_rules.h"
#include "core/word_graph.h"
#include "platform/skinlor/skinlor.h"
#include "shell/app_state.h"
#include "shell/message_box.h"
#include "shell/modal_dialog.h"
#include "shell/pane_registry.h"
#include "shell/sound.h"
#include "shell/window_helpers.h"
#include "view/board_input.h"
#include "view/board_view.h"
#include "view/board_window.h"
#include "view/panel_frame.h"
#include "view/rooms.h"
#include "view/tile_grid.h"

namespace {

// Starts a CrossAgrams puzzle from a dialog, runs the panel whose lines select a word, types hint
// letters and marks a submitted grid. The set-up dialog receives its CGame through lParam and, on
// OK, prepares rules, menu, panel, board view and mode object before a grid is generated. A line
// picked in the panel goes through g_pCrossAgrams, which shows the word and loads it into the
// working area. The hint uses the board window's typing code, while the marking copies the view
// grid into game->m_Board, checks it there and writes changed letters back.
constexpr char kOkSound[] = "SBouOK1.wav";
constexpr char kCloseSound[] = "SBouFer1.wav";

HMENU s_hCrossAgramsMenu = nullptr;
HWND s_hListPanel = nullptr;

bool IsGridLetter(uint8_t c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

HWND MainWindow() {
    return GetPaneWindow(PANE_MAIN_WINDOW);
}

// Lowers the letters of every run of squares of two letters or more that is a word, across
// (step 1) or down (step 16), in the committed board.
void MarkWordsAlong(uint8_t* board, int side, bool down) {
    for (int line = 0; line < side; ++line) {
        int i = 0;
        while (i < side) {
            // Down reads column line with k as the row; across reads row line with k as the
            // column. Returning a reference lets the same helper lower a letter in place.
            auto at = [&](int k) -> uint8_t& { return down ? board[k * kBoardSide + line] : board[line * kBoardSide + k]; };
            if (!IsGridLetter(at(i))) {
                ++i;
                continue;
            }
            int start = i;
            // Zeroed and one longer than the longest run, so the word stays terminated. Letters go
            // in lower case, so squares lowered by the across pass still spell the same word in
            // the down pass.
            char word[kBoardSide + 1] = {};
            while (i < side && IsGridLetter(at(i))) {
                word[i - start] = static_cast<char>(std::tolower(at(i)));
                ++i;
            }
            // A lone letter is not looked up. A run that fails is left as it is, never raised back
            // to capitals, so after both passes a letter is lower case if either of its words is
            // valid: with CAT valid across and TX not a word down, the T stays lower case and the
            // X stays a capital.
            if (i - start >= 2 && WordGraph::IsWord(word))
                for (int k = start; k < i; ++k) at(k) = static_cast<uint8_t>(std::tolower(at(k)));
        }
    }
}

} // namespace

bool RunCrossAgramsSetUp(CGame* game) {
    if (!game) return false;
    INT_PTR result = RunModalDialog(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(kCrossAgramsSetUpDialog), MainWindow(),
                                    CrossAgramsSetUpProc, reinterpret_cast<LPARAM>(game));
    // The dialog ends with 1 after OK and 0 after a cancel; a negative result also counts as no
    // puzzle.
    if (result > 0) return true;
    game->m_nGameType = kGameTypeNone;
    return false;
}

INT_PTR CALLBACK CrossAgramsSetUpProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_INITDIALOG: {
        // Only WM_INITDIALOG carries the game in lParam, so it is kept in DWLP_USER for the later
        // commands.
        SetWindowLongPtrA(dialog, DWLP_USER, lParam);
        SendDlgItemMessageA(dialog, kCrossAgramsLengthSpin, SKLR_MSG_SPIN_RANGE, static_cast<WPARAM>(-1),
                            MAKELONG(kCrossAgramsShortestLength, kCrossAgramsLongestLength));
        SendDlgItemMessageA(dialog, kCrossAgramsLengthSpin, SKLR_MSG_SPIN_SET, kCrossAgramsStartLength, 0);
        for (int text : kTextCrossAgramsLevels)
            SendDlgItemMessageA(dialog, kCrossAgramsLevelList, CB_ADDSTRING, 0,
                                reinterpret_cast<LPARAM>(LoadText2(text)));
        // Row 1 is preselected, which kCrossAgramsLevels turns into dictionary level 6.
        SendDlgItemMessageA(dialog, kCrossAgramsLevelList, CB_SETCURSEL, 1, 0);
        CenterWindow(dialog, MainWindow());
        return TRUE;
    }
    case WM_COMMAND: {
        auto* game = reinterpret_cast<CGame*>(GetWindowLongPtrA(dialog, DWLP_USER));
        if (LOWORD(wParam) == IDCANCEL) {
            PlaySoundEffect(kCloseSound, 0);
            if (game) game->m_nGameType = kGameTypeNone;
            EndDialog(dialog, 0);
            return TRUE;
        }
        if (LOWORD(wParam) != IDOK || !game) return FALSE;
        PlaySoundEffect(kOkSound, 0);
        int length = static_cast<int>(SendDlgItemMessageA(dialog, kCrossAgramsLengthSpin, SKLR_MSG_SPIN_GET, 0, 0));
        int level = static_cast<int>(SendDlgItemMessageA(dialog, kCrossAgramsLevelList, CB_GETCURSEL, 0, 0));
        // CB_GETCURSEL gives -1 when no row is selected. The middle level is used then, which also
        // keeps the index inside the table of three.
        if (level < 0 || level > 2) level = 1;
        // A half size of 0 falls back to 7. The rules come before the board view and the grid,
        // because the board code reads the side from g_GameRules.
        g_GameRules.SetUp(game->m_nLanguage, game->m_nHalfBoardSize ? game->m_nHalfBoardSize : 7);
        // Loaded once and reused by later set-ups until DestroyCrossAgramsMenu clears the handle.
        if (!s_hCrossAgramsMenu) s_hCrossAgramsMenu = cmLoadMenu(GetModuleHandleA(nullptr), kCrossAgramsMenu);
        if (MainWindow() && s_hCrossAgramsMenu) cmSetMenu(MainWindow(), s_hCrossAgramsMenu);
        PaneCommand(PANE_SHOW, PANE_CROSSAGRAMS_LIST, PANE_SHOW_SHOW);
        SetUpBoardView(GetCurrentRoomContext(), 1);
        CCrossAgrams* mode = CreateCrossAgrams();
        game->PrepareNewGame();
        game->m_nState = kGamePlaying;
        // The length limit, dictionary level and player name are stored before ResetGrid and
        // GenerateGrid run, so they are in place for the new grid.
        mode->m_nMaxLength = length - 1;
        if (mode->m_pPlayer && mode->m_pPlayer->m_pProfile)
            mode->m_pPlayer->m_pProfile->m_nDictionaryLevel = kCrossAgramsLevels[level];
        if (GetCurrentUserRecord() && mode->m_pPlayer)
            std::snprintf(mode->m_pPlayer->m_szName, sizeof mode->m_pPlayer->m_szName, "%s", GetCurrentUserName());
        mode->ResetGrid(game);
        mode->GenerateGrid(game);
        EndDialog(dialog, 1);
        return TRUE;
    }
    default:
        return FALSE;
    }
}

void DestroyCrossAgramsMenu() {
    if (s_hCrossAgramsMenu) cmDestroyMenu(s_hCrossAgramsMenu);
    // With the handle cleared, the next set-up loads the menu again instead of using a destroyed
    // one.
    s_hCrossAgramsMenu = nullptr;
}

// ---- the anagram-list panel

HWND ShowCrossAgramsList(CCrossAgrams*, HWND mainWindow, HINSTANCE instance) {
    // One panel exists at a time: a second call returns the same window. WM_DESTROY in
    // CrossAgramsListProc clears the handle, after which a call builds a new panel.
    if (!mainWindow || !instance) return nullptr;
    if (!s_hListPanel)
        s_hListPanel = CreateDialogParamA(instance, MAKEINTRESOURCEA(kCrossAgramsListDialog), mainWindow,
                                          CrossAgramsListProc, 0);
    return s_hListPanel;
}

INT_PTR CALLBACK CrossAgramsListProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_INITDIALOG: {
        // Registered hidden, keeping the size it was built with: the layout places it only.
        OpenPanelFrame(dialog, PANE_CROSSAGRAMS_LIST, 0);
        EnablePaneControl(PANE_CROSSAGRAMS_LIST, 1091, true);
        return TRUE;
    }
    case WM_WINDOWPOSCHANGED:
        PaneCommand(PANE_SET_RECT_POS, PANE_CROSSAGRAMS_LIST, lParam);
        RedrawBoardViewIfVisible();
        return FALSE;
    // Closing only hides the panel, so the window and s_hListPanel stay valid for the next show.
    case WM_CLOSE: PaneCommand(PANE_SHOW, PANE_CROSSAGRAMS_LIST, PANE_SHOW_HIDE); return TRUE;
    case WM_DESTROY:
        PaneCommand(PANE_UNREGISTER, PANE_CROSSAGRAMS_LIST, 0);
        if (s_hListPanel == dialog) s_hListPanel = nullptr;
        return FALSE;
    case WM_COMMAND: {
        CGame* game = GetCurrentGame();
        int list = LOWORD(wParam);
        if (!game || game->m_nGameType != kGameCrossAgrams || !g_pCrossAgrams) return FALSE;
        if (HIWORD(wParam) == LBN_SETFOCUS) {
            // The two lists act as one choice: focus entering one clears the selection in the
            // other.
            int other = list == kCrossAgramsAcrossList ? kCrossAgramsDownList : kCrossAgramsAcrossList;
            SendDlgItemMessageA(dialog, other, SKLR_MSG_LIST_CLEAR_SELECTION, 0, 0);
            return TRUE;
        }
        if (HIWORD(wParam) != LBN_SELCHANGE || (list != kCrossAgramsAcrossList && list != kCrossAgramsDownList))
            return FALSE;
        int item = static_cast<int>(SendDlgItemMessageA(dialog, list, LB_GETCURSEL, 0, 0));
        // Both lists share one range of ids, the down list starting at kCrossAgramsDownIds: row 2
        // across is id 2, row 2 down is kCrossAgramsDownIds + 2.
        int id = list == kCrossAgramsDownList ? kCrossAgramsDownIds + item : item;
        for (int i = 0; i < g_pCrossAgrams->WordCount(); ++i) {
            const CrossAgramsWord& word = g_pCrossAgrams->WordAt(i);
            if (word.listId != id) continue;
            MoveRecord move = word.move;
            // Squares and arrows marked for the former choice go first; clearing after ShowWord
            // would wipe the marks of the new word.
            g_pCrossAgrams->ClearMarkedCells(kCellWhiteSquare);
            g_pCrossAgrams->ClearMarkedCells(kCellArrowAcross);
            g_pCrossAgrams->ClearMarkedCells(kCellArrowDown);
            g_pCrossAgrams->ShowWord(move, kCellWhiteSquare);
            g_pCrossAgrams->LoadWordIntoWorkingArea(move, g_pCrossAgrams->m_szSelection, 0);
            break;
        }
        (void)lParam;
        return TRUE;
    }
    default:
        return FALSE;
    }
}

// ---- the hint and the marking

void RevealCrossAgramsLetter() {
    CCrossAgrams* mode = g_pCrossAgrams;
    TileCell* selected = g_BoardInput.entry.cursorCell;
    if (!mode || !selected) return;
    const MoveRecord& word = mode->m_SelectedWord;
    int place;
    // The arrow's distance from the word's first square is the index of the letter: a word
    // starting at column 3 with the arrow at column 5 gives place 2, its third letter.
    if (selected->letter == kCellArrowAcross)
        place = CellColumn(selected->position) - word.m_nColumn;
    else if (selected->letter == kCellArrowDown)
        place = CellRow(selected->position) - word.m_nRow;
    else {
        ShowMessageBox(LoadText2(kTextClickForHint), MB_OK);
        return;
    }
    mode->m_nHintPlace = place;
    // An arrow before or past the word types nothing, and neither does a word of length 0.
    if (place < 0 || place >= word.m_nLength) return;
    // This takes the same path as a key press, so the working area or the rack must supply the
    // tile, and the arrow moves on as it does for typing.
    CrossAgramsTypeLetter(static_cast<uint8_t>(word.m_szWord[place]));
    ++mode->m_nHintPlace;
}

int MarkCrossAgramsWords(CGame* game, CTileGrid3D* board) {
    if (!game || !board) return 0;
    int side = g_GameRules.m_nBoardSize;
    // The board is cleared and refilled with capitals, so the result of an earlier marking has no
    // effect and each letter counts as wrong until a word lowers it.
    game->ClearBoard();
    for (int r = 0; r < side && r < board->Rows(); ++r)
        for (int c = 0; c < side && c < board->Columns(); ++c) {
            uint8_t letter = board->CellAt(PackCellPosition(r, c))->letter;
            if (IsGridLetter(letter)) game->m_Board[r * kBoardSide + c] = static_cast<uint8_t>(std::toupper(letter));
        }
    if (g_pCrossAgrams && g_pCrossAgrams->m_pPlayer) g_pCrossAgrams->m_pPlayer->LoadPositionIntoEngine();
    MarkWordsAlong(game->m_Board, side, false);
    MarkWordsAlong(game->m_Board, side, true);
    int capitals = 0;
    for (int r = 0; r < board->Rows(); ++r)
        for (int c = 0; c < board->Columns(); ++c) {
            TileCell* cell = board->CellAt(PackCellPosition(r, c));
            if (!IsGridLetter(cell->letter) || r >= kBoardSide || c >= kBoardSide) continue;
            // Rows of m_Board lie kBoardSide apart, while SetCell counts by the grid's own
            // columns, so the two indices differ when the widths do.
            uint8_t marked = game->m_Board[r * kBoardSide + c];
            if (marked != cell->letter) board->SetCell(marked, r * board->Columns() + c);
            capitals += marked >= 'A' && marked <= 'Z';
        }
    return capitals;
}
