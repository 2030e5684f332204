// Class-room exercises: the position, rack, question and expected answer of the exercise the
// user chose, and the activity's two windows (the list and the question).
#pragma once

#include "core/move_record.h"
#include "platform/win32/windows.h"
#include "shell/pane_registry.h"

struct RoomContext;

struct ExerciseRecord {
    uint8_t board[16 * 16];
    char rack[16];
    const char* question;
    MoveRecord answer; // word, column, row, direction and length
};

// The class room's current exercise, or none (none before one is chosen).
ExerciseRecord* GetCurrentExercise(RoomContext* classRoom);

constexpr int kExerciseListDialog = 1771;
constexpr int kExerciseList = 1772;
constexpr int kExerciseQuestionDialog = 1587;
constexpr int kExerciseQuestionEdit = 1583;
constexpr int kTextExerciseListTitle = 3000;
constexpr int kTextExerciseQuestionTitle = 3004;

// Opens the activity's data sets and windows and reads every exercise (text 3123 without a data
// set); closes them again.
void OpenExercises();
void CloseExercises();
INT_PTR CALLBACK ExerciseListDlgProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK ExerciseTextDlgProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// Exercise n of the list on the current game's board and rack, its question in the question
// window; it becomes the current exercise.
void ShowExercise(int n);
// The number of exercises read at the last opening (0 once closed).
int GetExerciseCount();
