// The curriculum window of the Rules activity ("Index", pane 4): the course as a tree, the node
// chosen opening a tutorial page, a quiz lesson or a treatise box, the per-frame enabling of the
// lesson window's "< Retour" and "Suivant >", and their walk through the tree.
#pragma once

#include "platform/win32/windows.h"
#include "shell/pane_registry.h"

struct CurriculumNode;

constexpr char kCurriculumDialog[] = "IDD_CURRICULUM";
constexpr char kTreatiseDialog[] = "TREATISE_DLG";
constexpr int kCurriculumTree = 4052;
constexpr int kTreatiseEdit = 369;
// The window's commands: open the selected node, hide the Rules windows, close Rules.
constexpr int kCurriculumOpenCommand = 1;
constexpr int kCurriculumOpenCommand2 = 327;
constexpr int kCurriculumHideCommand = 2;
constexpr int kCurriculumCloseCommand = 1594;
constexpr int kTextCurriculumTitle = 3081;
constexpr int kTextCurriculumError = 2442;

// Opens the curriculum and tutorials data sets and creates the curriculum and lesson windows
// (text 3123 and nothing created when a data set is missing); false when nothing was created.
bool OpenRules(HWND mainWindow, HINSTANCE instance);
// Shows or hides the curriculum window and panes 4 and 3 (nothing once the program is quitting).
void ShowRulesWindows(int show);
INT_PTR CALLBACK CurriculumDlgProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK TreatiseDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
// The Rules activity's per-frame step: "< Retour" where the selected item has a parent, "Suivant >"
// where it has a child, a next sibling or an ancestor with a next sibling.
void UpdateLessonNavButtons();
// One step through the tree by its keys: Up back; Right (a node with children) or Down forward.
void StepCurriculumSelection(bool back);
// The selected node of the window's tree while the class room is current, else none.
CurriculumNode* GetSelectedCurriculumNode(HWND window);
HWND GetCurriculumWindow();
