// The CrossAgrams mode around its game object: the set-up dialog 1516 that starts a puzzle, the
// anagram-list panel 1742 (pane 25) whose lines select a word, the hint that reveals a letter, and
// the marking of a submitted grid.
#pragma once

#include "platform/win32/windows.h"

class CCrossAgrams;
class CGame;
class CTileGrid3D;

constexpr int kCrossAgramsSetUpDialog = 1516;
constexpr int kCrossAgramsLengthSpin = 1527;
constexpr int kCrossAgramsLevelList = 1526;
constexpr int kCrossAgramsListDialog = 1742;
constexpr int kCrossAgramsMenu = 1869;
constexpr int kCrossAgramsShortestLength = 5;
constexpr int kCrossAgramsLongestLength = 15;
constexpr int kCrossAgramsStartLength = 12;
// The dictionary levels of "Novice", "Intermédiaire" and "Expert", and the texts of their names.
constexpr int kCrossAgramsLevels[3] = {2, 6, 10};
constexpr int kTextCrossAgramsLevels[3] = {3902, 3903, 3904};
// The hint asked for before a square is chosen.
constexpr int kTextClickForHint = 3901;

// Runs the set-up dialog over the main window with the game: true when a puzzle was made (the
// board view set up, a new grid generated), false when cancelled (the game type back to none).
bool RunCrossAgramsSetUp(CGame* game);
INT_PTR CALLBACK CrossAgramsSetUpProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
// Destroys the CrossAgrams menu when the set-up loaded it.
void DestroyCrossAgramsMenu();

// The anagram-list panel: made over the main window and registered in pane 25 (hidden).
HWND ShowCrossAgramsList(CCrossAgrams* mode, HWND mainWindow, HINSTANCE instance);
INT_PTR CALLBACK CrossAgramsListProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

// The hint: the selected word's letter at the arrow is typed for the player; without an arrow on a
// white square, a message asks for one.
void RevealCrossAgramsLetter();

// A submitted grid (the board grid's letters) is checked against the dictionary: the committed
// board takes the grid, every letter of a valid word (a run of two letters or more across or down
// that is a word) turns lower case, the others stay capitals; the number of capitals left.
int MarkCrossAgramsWords(CGame* game, CTileGrid3D* board);
// The score of a grid of that many white squares with that many wrong letters, in percent; 0 for
// a grid without white squares.
int CrossAgramsScore(int whites, int capitals);
