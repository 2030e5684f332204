// The mentor: the floating panel "Mentor" (pane 8) that asks the player's engine, on the
// committed board with settings of its own, for the best-scoring moves (five or all), the move a
// strong player would choose, and a piece of advice with the board's risky placements. Each
// section is computed at most once per position.
#pragma once

#include <cstdint>

#include "platform/win32/windows.h"
#include "view/board_input.h"

constexpr int kMentorDialog = 1474;
// Controls of dialog 1474 (its buttons and "Toujours Afficher" box are the board input's,
// view/board_input.h; the slot is in in_game_tools.h).
constexpr int kMentorTopsList = 1475;
constexpr int kMentorMoveList = 983;
constexpr int kMentorAdviceList = 985;

// The most tops listed, and the risky placements examined.
constexpr int kMaxMentorTops = 500;
constexpr int kRiskyPlacementLimit = 7;

// Texts.
constexpr int kTextMentorTimeOver = 3119;
constexpr int kTextNoValidWord = 1995;
constexpr int kTextNoWordPass = 1971;
constexpr int kTextMustExchange = 2004;
constexpr int kTextBestToFinish = 2005;
constexpr int kTextBestWord = 2006;
constexpr int kTextEmptyRack = 2007;
constexpr int kTextLeaveHeading = 2021;
constexpr int kTextLeaveVerdicts = 2022; // 2022-2026, worst to best

// Creates the modeless dialog 1474 over parent: -1 when either handle is missing, else 0.
int ShowMentorPanel(HWND parent, HINSTANCE instance);
INT_PTR CALLBACK MentorPanelProc(HWND panel, UINT message, WPARAM wParam, LPARAM lParam);
// The mentor's move and advice lines; with toList the move also goes into its list.
void ComputeMentorAdvice(HWND panel, bool toList);
// The advice, then the placements where an opponent could score most next turn.
void ComputeRiskyPlacements(HWND panel);
// The advice lines and risky placements as the "Conseil" list shows them, in order.
void FillAdviceList(HWND panel);
// Whether the sections must be computed again (a refresh or a replay marks all three).
bool MentorTopsStale();
