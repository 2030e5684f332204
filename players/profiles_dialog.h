// The profiles dialog, where a person picks who plays (the list, the selected profile's card,
// connecting, creating, editing, deleting, the statistics), the new-profile dialog with its level
// presets and the profile editor.
#pragma once

#include "platform/win32/windows.h"

// Runs the profiles dialog over the owner: 1 after a user was connected, 362 when closed with
// "Annuler", 480 with "Quitter".
INT_PTR ShowProfilesDialog(HWND owner);
// Runs the new-profile dialog over the parent; true when a profile was created.
bool ShowNewProfileDialog(HWND parent);

// Templates and their results.
constexpr int kProfilesDialog = 146;
constexpr int kNewProfileDialog = 147;
constexpr int kProfileEditorDialog = 3772;
constexpr int kProfilesConnected = 1;
constexpr int kProfilesCancelled = 362;
constexpr int kProfilesQuit = 480;

// Controls of the profiles dialog.
constexpr int kProfileList = 371;
constexpr int kProfileConnect = 377;
constexpr int kProfileNew = 364;
constexpr int kProfileStats = 380;
constexpr int kProfileDelete = 370;
constexpr int kProfileEdit = 664;
constexpr int kProfileAbout = 4039;
constexpr int kProfileRating = 4044;
constexpr int kProfileBestRating = 4043;
constexpr int kProfileOnlineRating = 4042;

// Controls of the new-profile dialog and the editor.
constexpr int kNewProfileName = 1164;
constexpr int kNewProfileRating = 722;
constexpr int kNewProfileAbout = 981;
constexpr int kNewProfileFrench = 1061;
constexpr int kNewProfileEnglish = 1044;
constexpr int kNewProfileMan = 4046;
constexpr int kNewProfileWoman = 4045;
constexpr int kLevelClub = 1355;
constexpr int kLevelRegular = 1353;
constexpr int kLevelWithFriends = 1352;
constexpr int kLevelNovice = 1351;
constexpr int kNewProfileAge = 4047;
constexpr int kNewProfileCreate = 372;
constexpr int kProfileEditorOk = 5775;

// A typed name holds at most this many characters; the age lies in this range.
constexpr int kTypedNameLength = 10;
constexpr int kYoungestUser = 6;
constexpr int kOldestUser = 99;
constexpr int kDefaultUserAge = 25;
// An initial rating lies in this range.
constexpr int kLowestInitialRating = 300;
constexpr int kHighestInitialRating = 3000;

// The rating a level's button presets, and the level it stands for (3 club to 0 novice); -1 and
// 0 for another control.
int LevelPresetRating(int control);
int LevelOfControl(int control);
int ControlOfLevel(int level);

INT_PTR CALLBACK ProfilesDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK NewProfileDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
// The editor's parameter is the profile's name.
INT_PTR CALLBACK ProfileEditorProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
