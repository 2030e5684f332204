// The Tips activity: the list of tips (dialog 1595, pane 27) and the text of the tip chosen
// (dialog 1596, pane 28), its position put on the class room's board and rack.
#pragma once

#include "platform/win32/windows.h"
#include "shell/pane_registry.h"

constexpr int kTipListDialog = 1595;
constexpr int kTipList = 1606;
constexpr int kTipTextDialog = 1596;
constexpr int kTipTextEdit = 1612;
constexpr int kTextTipListTitle = 3080;
constexpr int kTextTipTitle = 3005;

// Opens the data sets and the two windows and reads every tip (text 3123 without a data set).
void OpenTips();
void CloseTips();
INT_PTR CALLBACK TipListDlgProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK TipTextDlgProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// Tip n's text in the text window, its position on the board and its rack on the rack.
void ShowTip(int n);
// The number of tips read (0 while closed).
int GetTipCount();
