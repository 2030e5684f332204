// The "Options" dialog (1748) with its pages "Partie", "Graphismes" and "Audio", and the
// application of what it changed to a running game.
#pragma once

#include "platform/win32/windows.h"

constexpr int kOptionsDialog = 1748;
constexpr int kGamePage = 1749;
constexpr int kGraphicsPage = 1750;
constexpr int kAudioPage = 1751;
constexpr int kOptionsTabs = 1752;
constexpr int kDefaultsButton = 1753;

// Controls of the pages.
constexpr int kSortRandomRadio = 1743;
constexpr int kSortAlphabeticalRadio = 1755;
constexpr int kSortConsonantsRadio = 1756;
constexpr int kSortVowelsRadio = 1754;
constexpr int kOptionLoseTurnBox = 1179;
constexpr int kSkinAutomaticRadio = 1758;
constexpr int kSkinStandardRadio = 1757;
constexpr int kSkinSpringRadio = 1759;
constexpr int kSkinSummerRadio = 1760;
constexpr int kSkinAutumnRadio = 1744;
constexpr int kSkinWinterRadio = 1761;
constexpr int kBoardStandardRadio = 1746;
constexpr int kBoardWhiteRadio = 1762;
constexpr int kBoardDeLuxeRadio = 1763;
constexpr int kScoresBox = 1764;
constexpr int kBagBox = 1747;
constexpr int kTimerBox = 1767;
constexpr int kDictionaryBox = 1765;
constexpr int kMentorBox = 1766;
constexpr int kMoveListBox = 1179;
constexpr int kCommentsBox = 5793;
constexpr int kMusicTrack = 1768;
constexpr int kMusicEdit = 1769;
constexpr int kSoundTrack = 1745;
constexpr int kSoundEdit = 1770;

// Runs the dialog modally over owner (the main window for none): the change mask of the options
// the user changed (play/options.h), 0 after Cancel or when nothing changed.
int ShowOptionsDialog(HWND owner = nullptr);
INT_PTR CALLBACK OptionsDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
// Applies the changes of a mask to the running game: panels shown or hidden, the board scene
// reloaded in the new style, the racks sorted anew, the skin; then the in-game menu closes and
// the user is asked whether to keep the options in the profile.
void ApplyChangedOptions(int mask);
