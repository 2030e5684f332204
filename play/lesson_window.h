// The lesson window (dialog 1248, pane 3): one page of a lesson of the tutorials data set, its
// text under "Page %d sur %d" and its position on the class room's board; the lessons opened
// from the curriculum and closed again, with the score report of a quiz lesson.
#pragma once

#include <cstdint>

#include "platform/win32/windows.h"
#include "shell/pane_registry.h"

struct LessonRecord;

constexpr int kLessonDialog = 1248;
constexpr int kLessonPageLabel = 315;
constexpr int kLessonText = 369;
constexpr int kLessonBackButton = 1229;
constexpr int kLessonNextButton = 1230;
constexpr UINT kLoadLessonMessage = 0x851B;
// The two steps of a page, as timers and commands: the page shown, then the page ready.
constexpr int kShowPageTimer = 40;
constexpr int kPageReadyTimer = 10;
constexpr int kTextLessonTitle = 3082;
constexpr int kTextPageOfPages = 2434;

// Opens the lesson of that name at a page (the lesson already open only moves there); quiz for
// the lessons of QUIZ and MASTERS nodes.
void OpenLesson(const char* name, int startPage, HWND mainWindow, int quiz);
// Frees the lesson's pages and record; unless quiet, reports a finished quiz lesson and forgets
// the room's open lesson.
void CloseLesson(int room, LessonRecord* lesson, int quiet);
INT_PTR CALLBACK LessonDlgProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// The position on the current room's board grid and the current game's board (none clears the
// grid), the rack on its rack grid and the current player's rack (none clears the grid).
void ShowPositionOnBoard(const uint8_t* board, const char* rack);
// The main window's menu bar and the accelerators on or off.
void EnableMenuAndAccelerators(int on);
// The open lesson of the class room (none for the other rooms), and its window in the current room.
LessonRecord* GetLessonRecord(int room);
HWND GetLessonWindow();
// The page label and the enabling of the lesson's buttons.
void SetLessonMode(int mode, int flag);

// ---- Quiz lesson results

// The rating row (a, b, k) of quizzes 401 to 410: a s^2 + b s + k + 0.5, truncated.
struct QuizRatingRow {
    double a, b, k;
};
constexpr int kFirstRatedQuiz = 401;
constexpr int kLastRatedQuiz = 410;
extern const QuizRatingRow QuizRatingTable[kLastRatedQuiz - kFirstRatedQuiz + 1];
// The rating of a score in a rated quiz; -1 for a quiz without a row.
int QuizRating(int quiz, int score);
// The number of the quiz lesson shown: none (0) in this program.
int GetCurrentQuizNumber();
// The report at the end of a finished quiz lesson of that number and score: a rated quiz shows its
// rating (texts 2292 to 2294) and refreshes the statistics window; no other quiz has a report.
void ReportQuizLesson(int quiz, LessonRecord* lesson);
