// The curriculum window: the course read from the curriculum data set as a tree whose items own
// their nodes, the node chosen opened, the lesson window's buttons enabled from the tree and
// stepping through it, and the treatise box.
#include "play/curriculum_window.h"

#include <vector>

#include "core/room_grids.h"
#include "platform/win32/commctrl.h"
#include "play/class_room.h"
#include "play/class_room_data.h"
#include "play/lesson_window.h"
#include "shell/archives.h"
#include "shell/main_window.h"
#include "shell/message_box.h"
#include "shell/modal_dialog.h"
#include "shell/pane_registry.h"
#include "shell/window_helpers.h"
#include "view/rooms.h"

namespace {

// The tree stretches to 5 pixels short of the window's bottom.
constexpr int kTreeBottomMargin = 5;

HWND s_hCurriculum = nullptr;
// Held from WM_INITDIALOG until WM_DESTROY, which frees it and sets it back to null.
char* s_pCurriculumText = nullptr;
// Clear while the window is being made, so that filling and selecting the root opens nothing.
bool s_bReady = false;

// A null window gives a null tree, which SelectedItem, NodeOfItem and FreeAllNodes accept, so
// callers can chain them without a check.
HWND Tree(HWND window) {
    return window ? GetDlgItem(window, kCurriculumTree) : nullptr;
}

// The relation is a TVGN_ value; for TVGN_ROOT and TVGN_CARET the control needs no starting item,
// so callers pass null.
HTREEITEM NextItem(HWND tree, HTREEITEM item, UINT relation) {
    return reinterpret_cast<HTREEITEM>(
        SendMessageA(tree, TVM_GETNEXTITEM, relation, reinterpret_cast<LPARAM>(item)));
}

HTREEITEM SelectedItem(HWND tree) {
    return tree ? NextItem(tree, nullptr, TVGN_CARET) : nullptr;
}

// Reads back the pointer that FillCurriculumTree stored in the item's lParam. The tree keeps
// ownership: the caller must not delete the node, nor keep it past a refill or the window's end.
// Null when there is no tree or item, or the control refuses the query.
CurriculumNode* NodeOfItem(HWND tree, HTREEITEM item) {
    if (!tree || !item) return nullptr;
    TVITEMA data = {};
    data.mask = TVIF_PARAM | TVIF_HANDLE;
    data.hItem = item;
    if (!SendMessageA(tree, TVM_GETITEM, 0, reinterpret_cast<LPARAM>(&data))) return nullptr;
    return reinterpret_cast<CurriculumNode*>(data.lParam);
}

// Every item's node, depth first.
void FreeNodes(HWND tree, HTREEITEM item) {
    // Siblings are walked in the loop and children by recursion. Only the nodes are deleted here,
    // so the items are still in the control and the step to the next sibling can use the current
    // one.
    for (; item; item = NextItem(tree, item, TVGN_NEXT)) {
        FreeNodes(tree, NextItem(tree, item, TVGN_CHILD));
        delete NodeOfItem(tree, item);
    }
}

// The nodes must go before the items, because the items hold the only pointers to them. With the
// items removed as well, a second call finds no root and deletes nothing twice.
void FreeAllNodes(HWND tree) {
    if (!tree) return;
    FreeNodes(tree, NextItem(tree, nullptr, TVGN_ROOT));
    SendMessageA(tree, TVM_DELETEITEM, 0, reinterpret_cast<LPARAM>(TVI_ROOT));
}

// The course into the tree; false after text 2442 on a format error (the window then goes).
bool FillCurriculumTree(HWND tree) {
    FreeAllNodes(tree);
    std::vector<CurriculumEntry> entries;
    int result = ReadCurriculum(s_pCurriculumText ? s_pCurriculumText : "", &entries);
    if (result != kCurriculumRead) {
        ShowMessageBox(LoadText2(kTextCurriculumError), MB_OK);
        // After the message, kCurriculumNoBrace still returns true, so the window stays with an
        // empty tree; with other failures CurriculumDlgProc destroys it.
        return result == kCurriculumNoBrace;
    }
    // Runs parallel to entries, so a parent's index leads straight to its tree handle. With
    // parents -1, 0, 0, 2 the fourth entry goes under items[2].
    std::vector<HTREEITEM> items(entries.size(), nullptr);
    for (size_t i = 0; i < entries.size(); ++i) {
        const CurriculumEntry& entry = entries[i];
        TVINSERTSTRUCTA insert = {};
        // A parent has to stand before its child in the list, since only then does its handle
        // exist; an index that is negative or not below i puts the entry at the root.
        insert.hParent =
            entry.parent >= 0 && static_cast<size_t>(entry.parent) < i ? items[entry.parent] : TVI_ROOT;
        insert.hInsertAfter = TVI_LAST;
        insert.item.mask = TVIF_TEXT | TVIF_PARAM;
        // The item outlives the local entries vector, so it gets a heap copy of the node.
        // FreeNodes deletes that copy later.
        auto* node = new CurriculumNode(entry.node);
        insert.item.pszText = node->name;
        insert.item.lParam = reinterpret_cast<LPARAM>(node);
        items[i] = reinterpret_cast<HTREEITEM>(
            SendMessageA(tree, TVM_INSERTITEM, 0, reinterpret_cast<LPARAM>(&insert)));
        // No item took the node, so it is deleted here or nothing could reach it. The handle stays
        // null, and the tree view puts children inserted under a null parent at the root.
        if (!items[i]) {
            delete node;
            continue;
        }
        // Making an item visible expands its parents, so the tree ends up opened out down to its
        // deepest entries.
        SendMessageA(tree, TVM_ENSUREVISIBLE, 0, reinterpret_cast<LPARAM>(items[i]));
    }
    if (HTREEITEM first = NextItem(tree, nullptr, TVGN_ROOT))
        SendMessageA(tree, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(first));
    return true;
}

// The nearest TUTORIAL above the item, or none.
CurriculumNode* TutorialAbove(HWND tree, HTREEITEM item) {
    // The search starts at the parent, so the item itself is not considered, and it climbs through
    // as many levels as needed.
    for (HTREEITEM up = NextItem(tree, item, TVGN_PARENT); up; up = NextItem(tree, up, TVGN_PARENT)) {
        CurriculumNode* node = NodeOfItem(tree, up);
        if (node && node->type == kNodeTutorial) return node;
    }
    return nullptr;
}

void EmptyLessonWindow() {
    if (!GetLessonRecord(GetCurrentRoom())) return;
    if (HWND lesson = GetPaneWindow(PANE_LESSON)) {
        SetDlgItemTextA(lesson, kLessonText, "");
        SetDlgItemTextA(lesson, kLessonPageLabel, "");
    }
}

// Command 1: the selected node opened by its type.
void OpenSelectedNode(HWND window) {
    HWND tree = Tree(window);
    HTREEITEM item = SelectedItem(tree);
    CurriculumNode* node = NodeOfItem(tree, item);
    if (!node) return;
    // The voice archive is checked before the board is cleared: if it can't be opened, the board
    // and the grid stay as they are.
    if (node->type == kNodeRafe && !IsArchiveSlotOpen(kRafeVoiceSlot) &&
        !OpenArchiveSlot(kRafeVoiceSet, kRafeVoiceSlot, 1))
        return;
    ClearBoardAndGrid();
    HWND main = GetPaneWindow(PANE_MAIN_WINDOW);
    switch (node->type) {
    // These nodes have no page to open, so the lesson text is emptied and the buttons are set for
    // the new selection.
    case kNodeHeader:
    case kNodeTutorial:
        EmptyLessonWindow();
        UpdateLessonNavButtons();
        return;
    case kNodeChapter:
        // A chapter is opened under the name of its tutorial with its own number less one, so
        // firstNumber 1 passes 0. Without a tutorial above, no lesson opens.
        if (CurriculumNode* tutorial = TutorialAbove(tree, item))
            OpenLesson(tutorial->name, node->firstNumber - 1, main, 0);
        return;
    case kNodeQuiz:
    case kNodeMasters: OpenLesson(node->name, node->firstNumber - 1, main, 1); return;
    case kNodeTreatise:
        // The node travels as the dialog's lParam and stays owned by the tree; TreatiseDlgProc
        // only reads its name.
        RunModalDialog(GetModuleHandleA(nullptr), kTreatiseDialog, main, TreatiseDlgProc,
                       reinterpret_cast<LPARAM>(node));
        ShowWindow(window, SW_SHOW);
        return;
    default: return;
    }
}

} // namespace

bool OpenRules(HWND mainWindow, HINSTANCE instance) {
    if (!OpenArchiveSlot(kCurriculumSet, kCurriculumSlot, 1)) {
        ShowMessageBox(LoadText2(kTextClassRoomDataMissing), MB_OK);
        return false;
    }
    if (!OpenArchiveSlot(kTutorialsSet, kTutorialsSlot, 1)) {
        // The first slot is released again, so a missing tutorials set leaves neither slot open.
        CloseArchiveSlot(kCurriculumSlot);
        ShowMessageBox(LoadText2(kTextClassRoomDataMissing), MB_OK);
        return false;
    }
    if (!mainWindow || !instance) return false;
    // WM_INITDIALOG runs inside this call, so the tree is already filled when the lesson window is
    // created.
    CreateDialogParamA(instance, kCurriculumDialog, mainWindow, CurriculumDlgProc, 0);
    CreateDialogParamA(instance, MAKEINTRESOURCEA(kLessonDialog), mainWindow, LessonDlgProc, 0);
    return true;
}

void ShowRulesWindows(int show) {
    if (IsQuitInProgress()) return;
    if (HWND window = GetCurriculumWindow()) ShowWindow(window, show ? SW_SHOW : SW_HIDE);
    PaneCommand(PANE_SHOW, PANE_CURRICULUM, show ? PANE_SHOW_SHOW : PANE_SHOW_HIDE);
    PaneCommand(PANE_SHOW, PANE_LESSON, show ? PANE_SHOW_SHOW : PANE_SHOW_HIDE);
    if (show) EnableMainWindowInput(TRUE);
}

HWND GetCurriculumWindow() {
    return GetPaneWindow(PANE_CURRICULUM);
}

// The pointer is borrowed from the tree and ends with it.
CurriculumNode* GetSelectedCurriculumNode(HWND window) {
    if (GetCurrentRoom() != kRoomClass) return nullptr;
    HWND tree = Tree(window);
    return NodeOfItem(tree, SelectedItem(tree));
}

INT_PTR CALLBACK CurriculumDlgProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_INITDIALOG: {
        s_bReady = false;
        s_hCurriculum = window;
        FreeDataSetText(s_pCurriculumText);
        s_pCurriculumText = GetCurriculumText();
        OpenClassRoomPanel(window, PANE_CURRICULUM, kCurriculumTree, kTextCurriculumTitle);
        // DestroyWindow sends WM_DESTROY before it returns, so the text, the pane and the archive
        // slot are released there and need no cleanup here.
        if (!FillCurriculumTree(Tree(window))) {
            DestroyWindow(window);
            return FALSE;
        }
        s_bReady = true;
        return TRUE;
    }
    case WM_NOTIFY: {
        const auto* header = reinterpret_cast<const NMHDR*>(lParam);
        // Mouse, keyboard and StepCurriculumSelection all change the selection, so they share this
        // one way of opening a node.
        if (header && header->idFrom == kCurriculumTree && header->code == TVN_SELCHANGED && s_bReady)
            SendMessageA(window, WM_COMMAND, kCurriculumOpenCommand, 0);
        return TRUE;
    }
    case WM_COMMAND:
        switch (LOWORD(wParam)) {
        case kCurriculumOpenCommand:
        case kCurriculumOpenCommand2: OpenSelectedNode(window); return TRUE;
        case kCurriculumHideCommand: ShowRulesWindows(0); return TRUE;
        case kCurriculumCloseCommand: CloseRules(); return TRUE;
        default: return FALSE;
        }
    // Windows uses the low four bits of the command itself, so they are masked off before the
    // comparison.
    case WM_SYSCOMMAND:
        // The close box hides the Rules windows; it does not destroy them.
        if ((wParam & 0xFFF0) == SC_CLOSE) {
            ShowRulesWindows(0);
            return TRUE;
        }
        return FALSE;
    case WM_DESTROY:
        // A parent receives WM_DESTROY before its children are destroyed, so the tree can still be
        // asked for its nodes here.
        FreeAllNodes(Tree(window));
        FreeDataSetText(s_pCurriculumText);
        s_pCurriculumText = nullptr;
        // The pane is given up only if it still belongs to this window, so another window
        // registered under it is left alone.
        if (GetPaneWindow(PANE_CURRICULUM) == window) {
            PaneCommand(PANE_SHOW, PANE_CURRICULUM, PANE_SHOW_HIDE);
            PaneCommand(PANE_UNREGISTER, PANE_CURRICULUM, 0);
        }
        CloseArchiveSlot(kCurriculumSlot);
        if (s_hCurriculum == window) s_hCurriculum = nullptr;
        s_bReady = false;
        return TRUE;
    default: {
        bool handled = HandleClassRoomPanel(window, PANE_CURRICULUM, kCurriculumTree, message, wParam, lParam,
                                            kTreeBottomMargin);
        return handled ? TRUE : FALSE;
    }
    }
}

void UpdateLessonNavButtons() {
    HWND lesson = GetPaneWindow(PANE_LESSON);
    HWND curriculum = GetPaneWindow(PANE_CURRICULUM);
    if (!lesson || !curriculum) return;
    HWND tree = Tree(curriculum);
    HTREEITEM item = SelectedItem(tree);
    bool back = item && NextItem(tree, item, TVGN_PARENT);
    bool next = item && (NextItem(tree, item, TVGN_CHILD) || NextItem(tree, item, TVGN_NEXT));
    // Climbs until an ancestor has a next sibling. With tutorials A (a1, a2) and B (b1) under one
    // root, a2 has neither child nor sibling, but A is followed by B, so the button is enabled;
    // from b1 neither B nor the root has a successor, so it is disabled.
    for (HTREEITEM up = item ? NextItem(tree, item, TVGN_PARENT) : nullptr; up && !next;
         up = NextItem(tree, up, TVGN_PARENT))
        next = NextItem(tree, up, TVGN_NEXT) != nullptr;
    EnableWindow(GetDlgItem(lesson, kLessonBackButton), back);
    EnableWindow(GetDlgItem(lesson, kLessonNextButton), next);
}

void StepCurriculumSelection(bool back) {
    HWND tree = Tree(GetCurriculumWindow());
    if (!tree) return;
    WPARAM key = VK_UP;
    // Right moves from an expanded node to its first child, and on a collapsed one it expands
    // first. Down would pass over the children of a collapsed node.
    if (!back) key = NextItem(tree, SelectedItem(tree), TVGN_CHILD) ? VK_RIGHT : VK_DOWN;
    // The control moves its own selection, and the TVN_SELCHANGED that follows opens the node, so
    // nothing is opened here.
    SendMessageA(tree, WM_KEYDOWN, key, 0);
}

INT_PTR CALLBACK TreatiseDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_INITDIALOG: {
        const auto* node = reinterpret_cast<const CurriculumNode*>(lParam);
        SetWindowTextA(dialog, node ? node->name : "");
        // A treatise has no text of its own: its box shows the title alone.
        SetDlgItemTextA(dialog, kTreatiseEdit, "");
        CenterWindow(dialog, GetParent(dialog));
        return TRUE;
    }
    case WM_COMMAND:
        if (LOWORD(wParam) == IDOK) {
            EndDialog(dialog, IDOK);
            return TRUE;
        }
        return FALSE;
    case WM_SYSCOMMAND:
        // SC_DEFAULT comes from a double click on the window menu and closes the box like the
        // close box does.
        if ((wParam & 0xFFF0) == SC_CLOSE || (wParam & 0xFFF0) == SC_DEFAULT) {
            EndDialog(dialog, IDOK);
            return TRUE;
        }
        return FALSE;
    default: return FALSE;
    }
}
