// The player statistics window: the page texts built from a profile's slots, and the refresh.
#include "players/statistics.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/win32/user.h"
#include "players/user_record.h"
#include "shell/pane_registry.h"
#include "shell/window_helpers.h"

// Texts of the pages.
constexpr int kTextHeader = 2964;
constexpr int kTextWins = 2397;
constexpr int kTextLosses = 2398;
constexpr int kTextDraws = 2399;
constexpr int kTextBestScore = 2966;
constexpr int kTextBestScoreDate = 2967;
constexpr int kTextBestWord = 2977;
constexpr int kTextBestWordScore = 2978;
constexpr int kTextBestWordDate = 2979;
// The tabs after the first column's best word, by its width in pixels.
constexpr int kOneWordColumn = 72;
constexpr int kTwoWordColumns = 144;
// The championship page looks for this exact text in the loaded header. If the header no longer
// holds it, that page keeps the header uncut, second column label included.
constexpr char kFirstColumnLabel[] = "STANDARD";
constexpr char kNoWord[] = "-";

// SendMessage returns after the window procedure has handled the message, so the record need only
// live for this call. The window copies it before telling its pages to refill.
void RefreshStatisticsWindow(UserRecord* record) {
    HWND window = GetPaneWindow(PANE_STATISTICS);
    if (window) SendMessage(window, kStatisticsRefreshMessage, 0, reinterpret_cast<LPARAM>(record));
}

std::string FormatStatisticsDate(const char* stored) {
    if (!stored) return "";
    // The count stops at eight, so a longer text is not read further here. "07/04/26" has eight
    // characters and is reordered; "7/4/26" has six and is returned unchanged.
    if (strnlen(stored, 8) < 8) return stored;
    // MM/DD/YY: characters 4 and 5, 3, 1 and 2, then 6 to 8.
    return std::string{stored[3], stored[4], stored[2], stored[0],
                       stored[1], stored[5], stored[6], stored[7]};
}

// Values are appended as they are, so a percent sign inside a value is not taken for a conversion.
// A null format gives an empty text, and surplus values are ignored.
std::string FillConversions(const char* format, std::initializer_list<std::string> values) {
    std::string out;
    auto next = values.begin();
    for (const char* p = format; p && *p; ++p) {
        // Just the bare two-character forms count: in "%5d" the percent sign and the rest are
        // copied as plain text. Reading p[1] at the last character meets the terminating null.
        if (*p == '%' && (p[1] == 'd' || p[1] == 's')) {
            if (next != values.end()) out += *next++;
            // Steps over the letter; the loop's own increment then steps past it to the next
            // character.
            ++p;
        } else if (*p == '%' && p[1] == '%') {
            out += '%';
            ++p;
        } else {
            out += *p;
        }
    }
    return out;
}

static std::string Text(int id) {
    return LoadText(nullptr, id);
}

static std::string Number(int value) {
    return std::to_string(value);
}

static std::string Word(const char* word) {
    return word[0] ? word : kNoWord;
}

// The page's lines: the first column from first, the second from second (none: blank).
static std::string BuildPage(const std::string& header, const PlayRecord& first, const PlayRecord* second,
                             const std::function<int(const char*)>& wordWidth) {
    // Reads the second record through the pointer only when there is one. With none, the
    // conversion becomes empty but the format's label and tabs stay.
    auto column = [&](auto field) { return second ? field(*second) : std::string(); };
    std::string text = header;
    text += FillConversions(Text(kTextWins).c_str(),
                            {Number(first.wins), column([](const PlayRecord& r) { return Number(r.wins); })});
    text +=
        FillConversions(Text(kTextLosses).c_str(),
                        {Number(first.losses), column([](const PlayRecord& r) { return Number(r.losses); })});
    text +=
        FillConversions(Text(kTextDraws).c_str(),
                        {Number(first.draws), column([](const PlayRecord& r) { return Number(r.draws); })});
    text += FillConversions(
        Text(kTextBestScore).c_str(),
        {Number(first.bestScore), column([](const PlayRecord& r) { return Number(r.bestScore); })});
    text +=
        FillConversions(Text(kTextBestScoreDate).c_str(),
                        {FormatStatisticsDate(first.bestScoreDate),
                         column([](const PlayRecord& r) { return FormatStatisticsDate(r.bestScoreDate); })});
    // The text shown is also the text measured, so a slot without a best word is measured as "-".
    const std::string word = Word(first.bestWord);
    text += FillConversions(Text(kTextBestWord).c_str(), {word});
    // An empty function counts as width 0, which leads to three tabs.
    const int width = wordWidth ? wordWidth(word.c_str()) : 0;
    // A wider word has passed more tab stops and needs fewer tabs to reach the second column: 72
    // gives three, 73 and 144 give two, 145 gives one.
    text += width <= kOneWordColumn ? "\t\t\t" : width <= kTwoWordColumns ? "\t\t" : "\t";
    text += column([](const PlayRecord& r) { return Word(r.bestWord); }) + "\r\n";
    text += FillConversions(
        Text(kTextBestWordScore).c_str(),
        {Number(first.bestWordScore), column([](const PlayRecord& r) { return Number(r.bestWordScore); })});
    text +=
        FillConversions(Text(kTextBestWordDate).c_str(),
                        {FormatStatisticsDate(first.bestWordDate),
                         column([](const PlayRecord& r) { return FormatStatisticsDate(r.bestWordDate); })});
    return text;
}

std::string BuildPlayRoomStatistics(const UserRecord& record,
                                    const std::function<int(const char*)>& wordWidth) {
    return BuildPage(Text(kTextHeader), record.playRecords[kSlotPlayClassic],
                     &record.playRecords[kSlotPlayDuplicate], wordWidth);
}

std::string BuildChampionshipStatistics(const UserRecord& record,
                                        const std::function<int(const char*)>& wordWidth) {
    // The header without its second column: cut after the first label, the line breaks kept.
    std::string header = Text(kTextHeader);
    size_t label = header.find(kFirstColumnLabel);
    size_t breaks = header.find("\r\n");
    // The cut relies on the label standing before the first line break. What follows the label up
    // to that break is dropped, and the rest is joined on again, blank line included.
    if (label != std::string::npos && breaks != std::string::npos)
        header = header.substr(0, label + std::strlen(kFirstColumnLabel)) + header.substr(breaks);
    return BuildPage(header, record.playRecords[kSlotRatedClassic], nullptr, wordWidth);
}

std::string FormatOpponentLine(const char* name, int wins, int losses, int draws) {
    // Beyond the name, the punctuation takes 8 characters and three ints at most 11 each with
    // their signs. That is 41 characters and the terminator, within the 49 left after the longest
    // name.
    char line[kOpponentNameSize + 48];
    std::snprintf(line, sizeof line, "%.*s (+%d -%d =%d)", kOpponentNameSize - 1, name, wins, losses, draws);
    return line;
}
