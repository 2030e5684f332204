// The new-game dialogs of the play room: "Nouveau jeu" (a general page and the players pages of a
// classic or Duplicate game) and the anagram and conundrum set-ups. They write straight into the
// room's game record: players and their profiles, first player, sub-mode, clock and options.
#pragma once

#include "platform/win32/windows.h"
#include "shell/game_settings.h"

class CGame;

// What the dialog answers: OK, and a dialog closed without starting a game.
constexpr INT_PTR kNewGameAccepted = 0;
constexpr INT_PTR kNewGameCancelled = 4096;

// Templates.
constexpr int kNewGameDialog = 143;
constexpr int kGeneralPage = 144;
constexpr int kClassicPlayersPage = 145;
constexpr int kDuplicatePlayersPage1 = 1739;
constexpr int kDuplicatePlayersPage2 = 1740;
constexpr int kAnagramSetUpDialog = 1601;
constexpr int kConundrumSetUpDialog = 1602;

// Controls of the dialogs.
constexpr int kNewGameTabs = 1163;
constexpr int kPlayerCountLabel = 5798;
constexpr int kPlayerCountSpin = 1166;
constexpr int kBoardSizeSpin = 1625;
constexpr int kStandardRadio = 1081;
constexpr int kJokerRadio = 1589;
constexpr int kSevenOfEightRadio = 1590;
constexpr int kBlitzRadio = 1626;
constexpr int kRandomOrderBox = 1183;
constexpr int kVisibleRacksBox = 1120;
constexpr int kLoseTurnBox = 1179;
constexpr int kScoringBlanksBox = 1185;
// Row i's controls, on whichever page holds the row.
constexpr int kRowName = 1627;
constexpr int kRowHuman = 1643;
constexpr int kRowComputer = 1659;
constexpr int kRowPersonality = 1675;
constexpr int kRowFirstTurn = 1691;
constexpr int kRowRandom = 1707;
constexpr int kMaxSetUpRows = 16;
// A row's name box takes at most this many characters on row 0 and in the puzzle dialogs.
constexpr int kShortPlayerName = 10;
// The board sizes of the puzzles, and the size a puzzle dialog opens with.
constexpr int kMinPuzzleBoard = 7;
constexpr int kMaxPuzzleBoard = 12;

// Texts.
constexpr int kTextClassicCount = 3100;
constexpr int kTextDuplicateCount = 3101;
constexpr int kTextBoardSize = 3102;
constexpr int kTextPlayerWithoutName = 2080;
constexpr int kTextNoFreePersonality = 20001;
constexpr int kTextNotAPersonality = 20002;
constexpr char kTextNameUsed[] = "Nom d\xE9j\xE0 utilis\xE9 !\nVeuillez introduire un autre.";

// Runs the dialog of the game's sub-mode (anagram 1601, conundrum 1602, else 143) modally over
// the main window: kNewGameAccepted or kNewGameCancelled (also without a game).
INT_PTR ShowNewGameDialog(CGame* game);
INT_PTR CALLBACK NewGameDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);


// The personality chooser's OK for the row of that player number (from 1): false after text 2082
// when another computer row of the count already holds the name (ignoring case); otherwise the
// name, first letter upper case and the rest lower case, goes into the row.
bool AcceptChosenPersonality(int playerNumber, const char* displayName);
