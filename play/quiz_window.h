// The quiz window ("QuizWndClass", over the room window): the items of the quizzes data set asked
// in a shuffled order, three choices drawn as radio pictures on a background, and the verdicts.
#pragma once

#include "platform/win32/windows.h"

struct QuizItem;

constexpr char kQuizWindowClass[] = "QuizWndClass";
constexpr int kQuizQuestionControl = 0;
constexpr int kQuizFirstChoiceCommand = 4;
constexpr int kQuizCloseCommand = 9;
constexpr int kTextQuizRight = 3018;
constexpr int kTextQuizWrong = 3019;

// The order the items are asked in: a permutation of 0 to count - 1 drawn with the run-time's
// generator, asked from its start.
void ShuffleQuizOrder();
// The next item of the order (a new order once every item was asked); -1 without items.
int NextQuizQuestion();
// The items read when the window opened, their count and the item asked now (-1 for none).
const QuizItem* GetQuizItems();
int GetQuizItemCount();
int GetCurrentQuizItem();
// Where the question and the choices stand in a parent of that client size.
struct QuizLayout {
    int layoutSide; // 600, 700 or 800
    int unitWidth, unitHeight;
    RECT question;
    POINT choices[3];
    int choiceHeight;
};
QuizLayout ComputeQuizLayout(int width, int height);
// The row of the font table for a client width: the question and choice font heights.
void QuizFontHeights(int width, int* question, int* choice);
// Choice j's rectangle as measured at the last paint.
RECT GetQuizChoiceRect(int j);
LRESULT CALLBACK QuizWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
