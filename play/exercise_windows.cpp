// The Exercices activity: the data sets opened and every exercise read, the list and question
// windows, the exercise chosen put on the board and rack, and the activity closed.
#include "play/exercises.h"

#include <cstring>
#include <memory>

#include "core/game.h"
#include "core/game_registry.h"
#include "core/move_entry.h"
#include "core/player.h"
#include "core/room_grids.h"
#include "platform/skinlor/skinlor.h"
#include "play/class_room.h"
#include "play/class_room_data.h"
#include "play/in_game_tools.h"
#include "shell/archives.h"
#include "shell/message_box.h"
#include "shell/pane_registry.h"
#include "shell/window_helpers.h"
#include "view/board_scene.h"
#include "view/board_view.h"
#include "view/board_window.h"
#include "view/rooms.h"
#include "view/tile_grid.h"

namespace {

constexpr int kQuestionSmallestSide = 100;

// The exercises of the last opening: the table lives for the whole run.
std::unique_ptr<ExerciseSet> s_pExercises;

// The table is made at first use and kept afterwards, because the class room's state holds a
// pointer to one of its records.
ExerciseSet& Exercises() {
    if (!s_pExercises) s_pExercises = std::make_unique<ExerciseSet>();
    return *s_pExercises;
}

void FillExerciseList(HWND window) {
    HWND list = GetDlgItem(window, kExerciseList);
    SendMessageA(list, LB_RESETCONTENT, 0, 0);
    const ExerciseSet& set = Exercises();
    for (int i = 0; i < set.entryCount && i < kMaxExercises; ++i) {
        // The returned line may differ from i if the list box sorts, and it is negative on
        // failure. So the exercise's index goes into the item data; a click reads it back and
        // passes it to ShowExercise.
        LRESULT line = SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(set.entries[i].m_pTitle));
        if (line >= 0) SendMessageA(list, LB_SETITEMDATA, static_cast<WPARAM>(line), i);
    }
}

// Every exercise of the data sets, with the square notation of the class room's game.
void LoadAllExercises() {
    CGame* game = GetCurrentGame();
    if (!game) return;
    ExerciseSet& set = Exercises();
    // Wipes what the last opening left, so that a shorter set can't show old entries at its end.
    // Without a current game the function has returned by now and the old table stands.
    std::memset(static_cast<void*>(&set), 0, sizeof set);
    LoadExerciseSet(&set, game->m_nLanguage);
    if (HWND window = GetPaneWindow(PANE_EXERCISES_LIST)) FillExerciseList(window);
}

// Hides the pane, then closes its window if it has one. SendMessageA returns only when the window
// has dealt with WM_CLOSE, so the steps after it in CloseExercises find that done.
void CloseWindowOf(int slot) {
    PaneCommand(PANE_SHOW, slot, PANE_SHOW_HIDE);
    if (HWND window = GetPaneWindow(slot)) SendMessageA(window, WM_CLOSE, 0, 0);
}

} // namespace

// Null when there is no room, no state or no exercise chosen yet. The state is cast unchecked, so
// only the class room's context may be passed.
ExerciseRecord* GetCurrentExercise(RoomContext* classRoom) {
    auto* state = classRoom ? static_cast<ClassRoomState*>(classRoom->state) : nullptr;
    return state ? state->exercise : nullptr;
}

int GetExerciseCount() {
    // Asks without creating the table: 0 before the first opening and again after CloseExercises.
    return s_pExercises ? s_pExercises->count : 0;
}

void OpenExercises() {
    if (!OpenArchiveSlot(kExercisesListSet, kExercisesListSlot, 1)) {
        ShowMessageBox(LoadText2(kTextClassRoomDataMissing), MB_OK);
        return;
    }
    if (!OpenArchiveSlot(kExercisesSet, kExercisesSlot, 1)) {
        // Both archives are needed, so the first is given back when the second can't be opened.
        CloseArchiveSlot(kExercisesListSlot);
        ShowMessageBox(LoadText2(kTextClassRoomDataMissing), MB_OK);
        return;
    }
    HWND main = GetPaneWindow(PANE_MAIN_WINDOW);
    HINSTANCE instance = GetModuleHandleA(nullptr);
    if (!main || !instance) return;
    if (!CreateDialogParamA(instance, MAKEINTRESOURCEA(kExerciseListDialog), main, ExerciseListDlgProc, 0) ||
        !CreateDialogParamA(instance, MAKEINTRESOURCEA(kExerciseQuestionDialog), main, ExerciseTextDlgProc,
                            0)) {
        ShowMessageBox(LoadText2(kTextWindowNotOpened), MB_OK | MB_ICONINFORMATION);
        return;
    }
    // Has to follow the creation of the dialogs: the list is filled only if its pane already has a
    // window.
    LoadAllExercises();
    PaneCommand(PANE_SHOW, PANE_EXERCISES_LIST, PANE_SHOW_SHOW);
    PaneCommand(PANE_SHOW, PANE_EXERCISE_QUESTION, PANE_SHOW_SHOW);
    ResetRoomPlayers(kRoomClass);
    if (CGame* game = GetGameOfRoom(kRoomClass)) {
        game->m_nGameType = kGameExercises;
        game->m_nState = kGamePlaying;
        if (CPlayer* first = game->m_pPlayers[1]) {
            if (first->m_pProfile) first->m_pProfile->m_nDictionaryLevel = kHumanDictionaryLevel;
            // ShowExercise gives its rack to the current player, so someone has to be on the move
            // before an exercise is chosen.
            game->SetPlayerToMove(1);
        }
    }
}

void CloseExercises() {
    CloseWindowOf(PANE_EXERCISES_LIST);
    CloseWindowOf(PANE_EXERCISE_QUESTION);
    if (RoomContext* room = GetRoomContext(kRoomClass))
        for (CTileGrid3D* grid : {room->boardGrid, room->workGrid, room->rackGrid})
            if (grid) grid->Clear();
    ReleaseSceneObjects();
    ResetEntryCursor(&g_BoardInput.entry);
    g_nClassRoomActivity = kActivityNone;
    ResetRoomPlayers(kRoomClass);
    if (CGame* game = GetGameOfRoom(kRoomClass)) {
        game->m_nGameType = kGameTypeNone;
        game->m_nState = kGameIdle;
    }
    // Only the count is reset. The records stay in memory, so a pointer to the exercise last shown
    // doesn't dangle.
    if (s_pExercises) s_pExercises->count = 0;
    CloseArchiveSlot(kExercisesListSlot);
    CloseArchiveSlot(kExercisesSlot);
}

void ShowExercise(int n) {
    CGame* game = GetCurrentGame();
    // The limit is the size of the table, not the number of exercises loaded. A list box error of
    // -1 is turned away here too.
    if (!game || !s_pExercises || n < 0 || n >= kMaxExercises) return;
    ExerciseRecord& exercise = s_pExercises->records[n];
    RoomContext* room = GetRoomContext(GetCurrentRoom());
    game->ClearBoard();
    // Copies as many bytes as the game's board has, so the record's board must be at least that
    // large. The grids below are then drawn from the game's own copy.
    std::memcpy(game->m_Board, exercise.board, sizeof game->m_Board);
    if (room && room->boardGrid) FillBoardGrid(room->boardGrid, game->m_Board);
    if (CPlayer* player = game->CurrentPlayer()) {
        player->SetRack(exercise.rack);
        if (room && room->rackGrid) FillRackGrid(room->rackGrid, player->m_Rack);
    }
    // Tiles laid out for the previous exercise would otherwise stay over the new board.
    if (room && room->workGrid) room->workGrid->Clear();
    // An exercise without a question empties the box, so the previous question doesn't remain.
    if (HWND question = GetPaneWindow(PANE_EXERCISE_QUESTION))
        SetDlgItemTextA(question, kExerciseQuestionEdit, exercise.question ? exercise.question : "");
    // Keeps a pointer into the table, not a copy; GetCurrentExercise hands out this same record.
    if (ClassRoomState* state = GetClassRoomState()) state->exercise = &exercise;
}

INT_PTR CALLBACK ExerciseListDlgProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_INITDIALOG:
        OpenClassRoomPanel(window, PANE_EXERCISES_LIST, kExerciseList, kTextExerciseListTitle);
        PaneCommand(PANE_SHOW, PANE_EXERCISES_LIST, PANE_SHOW_SHOW);
        return TRUE;
    case WM_COMMAND:
        if (LOWORD(wParam) == kExerciseList && HIWORD(wParam) == LBN_SELCHANGE) {
            HWND list = GetDlgItem(window, kExerciseList);
            LRESULT line = SendMessageA(list, LB_GETCURSEL, 0, 0);
            // LB_GETCURSEL gives -1 when no line is selected, and then the board is left alone.
            if (line >= 0)
                ShowExercise(
                    static_cast<int>(SendMessageA(list, LB_GETITEMDATA, static_cast<WPARAM>(line), 0)));
        }
        return TRUE;
    default: {
        bool handled =
            HandleClassRoomPanel(window, PANE_EXERCISES_LIST, kExerciseList, message, wParam, lParam);
        return handled ? TRUE : FALSE;
    }
    }
}

INT_PTR CALLBACK ExerciseTextDlgProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_INITDIALOG:
        OpenClassRoomPanel(window, PANE_EXERCISE_QUESTION, kExerciseQuestionEdit, kTextExerciseQuestionTitle);
        // The question window starts hidden; OpenExercises shows it once the exercises are loaded.
        PaneCommand(PANE_SHOW, PANE_EXERCISE_QUESTION, PANE_SHOW_HIDE);
        return TRUE;
    case WM_CLOSE:
        // The pane is unregistered first, so that GetPaneWindow can't hand out the handle of a
        // destroyed window.
        PaneCommand(PANE_UNREGISTER, PANE_EXERCISE_QUESTION, 0);
        DestroyWindow(window);
        return TRUE;
    case WM_DESTROY: return TRUE;
    case WM_WINDOWPOSCHANGING: {
        // A size squeezed to a sliver keeps the window as it was.
        auto* position = reinterpret_cast<WINDOWPOS*>(lParam);
        // This message comes before the change, so altering the flags stops it. A width of 80
        // drops both size and move, because dragging a left or top edge changes both; 101 passes,
        // and so does 0.
        if (position && !(position->flags & SWP_NOSIZE) &&
            ((position->cx >= 1 && position->cx <= kQuestionSmallestSide) ||
             (position->cy >= 1 && position->cy <= kQuestionSmallestSide)))
            position->flags |= SWP_NOSIZE | SWP_NOMOVE;
        return FALSE;
    }
    default: {
        bool handled = HandleClassRoomPanel(window, PANE_EXERCISE_QUESTION, kExerciseQuestionEdit, message,
                                            wParam, lParam, 2, 0);
        return handled ? TRUE : FALSE;
    }
    }
}
