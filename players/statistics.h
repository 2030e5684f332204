// The player statistics window: the texts of its pages and the refresh of an open window.
#pragma once

#include <functional>
#include <string>

struct UserRecord;

// The statistics window's message: the record in lParam.
constexpr unsigned kStatisticsRefreshMessage = 0x1101;
// The pane slot a statistics window would be registered in.
constexpr int kStatisticsPaneSlot = 18;

// Sends the record to the statistics window of pane slot 18; nothing when none is registered.
void RefreshStatisticsWindow(const UserRecord* record);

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
