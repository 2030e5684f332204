// The player statistics window: the texts of its pages and the refresh of an open window.
#pragma once

#include <functional>
#include <string>

#include "platform/win32/windows.h"

struct UserRecord;

// The statistics window's message: the record in lParam.
constexpr unsigned kStatisticsRefreshMessage = 0x1101;
// The pane slot a statistics window would be registered in.

// Sends the record to the statistics window of pane slot 18; nothing when none is registered.
void RefreshStatisticsWindow(UserRecord* record);

// A stored "MM/DD/YY HH:MM:SS" date as "DD/MM/YY"; a shorter text is shown as it is.
std::string FormatStatisticsDate(const char* stored);
// The text of a format with its %d and %s conversions replaced, in order, by the given texts
// (missing ones by nothing); "%%" is a percent sign.
std::string FillConversions(const char* format, std::initializer_list<std::string> values);
// The play-room page: slot 0 and slot 1 side by side. wordWidth gives a word's width in pixels
// in the page's font, which chooses the tabs after slot 0's best word.
std::string BuildPlayRoomStatistics(const UserRecord& record,
                                    const std::function<int(const char*)>& wordWidth);
// The championship page: slot 3 in the first column, the second left blank.
std::string BuildChampionshipStatistics(const UserRecord& record,
                                        const std::function<int(const char*)>& wordWidth);
// One line of the head-to-head list: "name (+wins -losses =draws)".
std::string FormatOpponentLine(const char* name, int wins, int losses, int draws);

// ---- The window

// Templates and controls of the window.
constexpr int kStatisticsDialog = 22;
constexpr int kStatisticsTab = 724;
constexpr int kProfilePage = 150;
constexpr int kPlayRoomPage = 151;
constexpr int kChampionshipPage = 137;
constexpr int kOpponentsDialog = 138;
constexpr int kPageAbout = 1184;
constexpr int kPageName = 1164;
constexpr int kPageLanguage = 1186;
constexpr int kPageRating = 722;
constexpr int kPageKind = 1187;
constexpr int kPageResults = 309;
constexpr int kPageOpponentsButton = 725;
constexpr int kOpponentsName = 721;
constexpr int kOpponentsRating = 722;
constexpr int kOpponentsList = 723;
constexpr int kTabCaptionSize = 32;

// Shows the profile of that name in the window, modally over parent; 0.
int ShowStatistics(HWND parent, HINSTANCE instance, const char* name);
// Makes a page of the tab control: a modeless child of the tab control made from its template,
// and a tab of that caption (at most 31 characters) at index. The page, or none.
HWND AddTabPage(HWND dialog, int index, int templateId, int tabControl, const char* caption, DLGPROC procedure);

// The window's procedure (its parameter the UserRecord shown) and its pages'.
INT_PTR CALLBACK StatisticsDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK ProfilePageProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK PlayRoomPageProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK ChampionshipPageProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam);
// The head-to-head dialog; its parameter the UserRecord.
INT_PTR CALLBACK OpponentsDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
