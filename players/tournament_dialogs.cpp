// The championship room's tournament dialogs: the new tournament's first save, the pairing list,
// the announcement, the results, crosstable and games dialogs, the clipboard text and the report.
#include "players/tournament_dialogs.h"

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/win32/clipboard.h"
#include "platform/win32/commctrl.h"
#include "platform/win32/kernel_file.h"
#include "platform/win32/profile.h"
#include "players/championship_room.h"
#include "players/game_control.h"
#include "players/tournament.h"
#include "players/tournament_pairing.h"
#include "shell/app_state.h"
#include "shell/file_dialog.h"
#include "shell/message_box.h"
#include "shell/modal_dialog.h"
#include "shell/narration.h"
#include "shell/pane_registry.h"
#include "shell/printing.h"
#include "shell/sound.h"
#include "shell/window_helpers.h"
#include "view/board_view.h"
#include "view/game_panels.h"
#include "view/room_buttons.h"

namespace {

constexpr int kTextChampionship = 1986;
constexpr int kTextSwissShort = 1987;
constexpr int kTextPlayer = 2259;
constexpr int kTextWinsShort = 2319;
constexpr int kTextDrawsShort = 2320;
constexpr int kTextLossesShort = 2321;
constexpr int kTextGames = 2263;
constexpr int kTextScore = 2264;
constexpr int kTextWins = 2260;
constexpr int kTextLosses = 2261;
constexpr int kTextDraws = 2262;
constexpr int kTextAverageOpponent = 2318;
constexpr int kTextResultsTitle = 2257;
constexpr int kTextGamesSummary = 2258;
constexpr int kTextRoundHeader = 2421;
constexpr int kTextBye = 2422;
constexpr int kTextName = 2066;
constexpr int kTextTotal = 2067;
constexpr int kTextStandingsHeader = 2692;
constexpr int kTextSwissHeader = 2693;
constexpr int kHelpCommand = 1565;
constexpr UINT_PTR kRenderTimer = 1;
constexpr char kSoundOk[] = "SBouOK1.wav";
constexpr char kSoundClose[] = "SBouFer1.wav";
// A single byte, the one-half sign in Windows-1252, so that a draw takes one character just like
// '1' and '0'.
constexpr char kOneHalf = '\xBD';

// The result may be null, before the room is first entered, so the callers test it before use.
Tournament* Room() {
    return GetChampionshipTournament();
}

HWND MainWindow() {
    return GetPaneWindow(PANE_MAIN_WINDOW);
}

// The attribute lets the compiler check the arguments against a literal format.
std::string Format(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string Format(const char* format, ...) {
    // Longer results are cut to 1023 characters, so the long tables are put together from many
    // short pieces.
    char buffer[1024];
    va_list args;
    va_start(args, format);
    std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    return buffer;
}

// 25 tenths give "2.5". The value must not be negative, or the remainder would bring a second
// minus sign.
std::string Points(int tenths) {
    return Format("%0d.%01d", tenths / 10, tenths % 10);
}

// The standings order: participant indexes, first place first.
std::vector<int> StandingsOrder(const Tournament* t) {
    std::vector<int> order;
    const int n = static_cast<int>(t->participants.size());
    for (int place = 0; place < n; ++place) {
        // The Swiss standings move the participant records themselves, so there the place already
        // is the index. In the other formats the records stay put and the order has to be asked
        // for.
        const int index = t->swiss ? place : GetStandingsIndex(place);
        // An index out of range is replaced by the place, so that each entry can be used to index
        // participants unchecked.
        order.push_back(index >= 0 && index < n ? index : place);
    }
    return order;
}

// The participant index of a pairing's id (Swiss by id, else by position), or -1.
int IndexOfId(const Tournament* t, int id) {
    // The pointer lies inside the participants array, so subtracting the array's start gives the
    // index. The cast is needed because the lookup has no const version; it changes nothing.
    const TournamentPlayer* p = PairingParticipant(const_cast<Tournament*>(t), id);
    return p ? static_cast<int>(p - t->participants.data()) : -1;
}

// Points (tenths) a pairing's result gives the participant on one side.
int PairingPoints(int code, bool first) {
    // Code 2 gives 10 to the first player and 0 to the second. The 0 of the default case looks the
    // same as a loss, so callers pair this with CountsAsGame to tell the two apart.
    switch (code) {
    case kResultFirstWon:
    case kResultSecondResigned:
    case kResultSecondLostOnTime: return first ? kPointsWin : 0;
    case kResultDraw: return kPointsDraw;
    case kResultSecondWon:
    case kResultFirstResigned:
    case kResultFirstLostOnTime: return first ? 0 : kPointsWin;
    default: return 0;
    }
}

bool CountsAsGame(int code) {
    // This relies on codes 1 to 7 being the wins, draws, resignations and losses on time without a
    // gap. Codes 8 to 11 and those below 1 add no game to the tables.
    return code >= kResultSecondWon && code <= kResultSecondLostOnTime;
}

// Takes the points of a single game, 10, 5 or 0; a sum over several games would fall to '0'.
char PointsMark(int tenths) {
    return tenths == kPointsWin ? '1' : tenths == kPointsDraw ? kOneHalf : '0';
}

// The points (tenths) and counted games of one participant against another, over the pairings.
struct HeadToHead {
    int points = 0, games = 0;
};

// Both participants are given as indexes, not ids. A win and a draw against the same opponent over
// two cycles give 15 points and 2 games, shown as "1.5/2".
HeadToHead HeadToHeadOf(const Tournament* t, int me, int opponent) {
    HeadToHead cell;
    for (const Pairing& g : t->pairings) {
        // The ids of a free slot, both 0, give -1 and so match neither index.
        const int a = IndexOfId(t, g.first), b = IndexOfId(t, g.second);
        if (!((a == me && b == opponent) || (a == opponent && b == me)) || !CountsAsGame(g.result)) continue;
        // The points are those of me, whichever side it played; calling with the two swapped gives
        // the opponent's share.
        cell.points += PairingPoints(g.result, a == me);
        ++cell.games;
    }
    return cell;
}

// A participant's side of a Swiss pairing: whether it plays first, its opponent's index (-1 when
// none), the points it gained and whether the game counts.
struct SwissGame {
    bool first = false;
    int other = -1, gained = 0;
    bool counts = false;
};

// The participant's side of the pairing; false when it does not play in it.
bool SwissGameOf(const Tournament* t, const Pairing& g, int me, SwissGame* game) {
    // Ids are turned into indexes before comparing, since in a Swiss tournament an id says nothing
    // about the position.
    const bool first = IndexOfId(t, g.first) == me, second = IndexOfId(t, g.second) == me;
    if (!first && !second) return false;
    game->first = first;
    // The opponent is the other id of the pairing, still as an index. It can be -1, so callers
    // test it before looking up a rank.
    game->other = IndexOfId(t, first ? g.second : g.first);
    game->gained = PairingPoints(g.result, first);
    game->counts = CountsAsGame(g.result);
    return true;
}

// Per participant index: its rank in the standings (1-based).
std::vector<int> Ranks(const std::vector<int>& order) {
    std::vector<int> rank(order.size(), 0);
    // This inverts the order: {2, 0, 1} gives the ranks {2, 3, 1}, as participant 2 stands first.
    // Each entry must be below the size, which StandingsOrder ensures.
    for (size_t place = 0; place < order.size(); ++place) rank[static_cast<size_t>(order[place])] = static_cast<int>(place) + 1;
    return rank;
}

// A pairing without a result text gives an empty string.
std::string ResultText(const Tournament* t, int slot) {
    char text[256] = "";
    return GetPairingResultText(t, slot, text, sizeof text) ? text : "";
}

// The games list's lines: the Swiss round headers and byes, then each played game.
struct GameLine {
    // A header line is one of two things: with text it is a round header, and with empty text it
    // is a bye whose participant's name is in first. The dialog, the clipboard text and the
    // printed report all tell them apart by text.empty().
    bool header;
    std::string first, second, result, text;
};

std::vector<GameLine> GameLines(const Tournament* t) {
    std::vector<GameLine> lines;
    // The number of pairings in a Swiss round. With 5 participants it is 2, so slots 0 and 1 are
    // round 1 and slots 2 and 3 are round 2. The minimum of 1 keeps the remainder and the division
    // below from dividing by zero.
    const int half = std::max(1, t->participantCount / 2);
    for (size_t slot = 0; slot < t->pairings.size(); ++slot) {
        const Pairing& p = t->pairings[slot];
        // Only the code for not played is left out, so adjourned and interrupted games are listed
        // too.
        if (p.result == kResultNotPlayed) continue;
        if (t->swiss && slot % static_cast<size_t>(half) == 0) {
            const int round = static_cast<int>(slot) / half + 1;
            lines.push_back({true, "", "", "", Format(LoadText2(kTextRoundHeader), round)});
            // Byes exist only with an odd number of participants. Each one is listed right after
            // the header of its round.
            if (t->participantCount % 2)
                for (size_t i = 0; i < t->participants.size(); ++i)
                    if (t->participants[i].byeRound == round)
                        lines.push_back({true, ShownParticipantName(t, static_cast<int>(i)), "", "", ""});
        }
        const int a = IndexOfId(t, p.first), b = IndexOfId(t, p.second);
        lines.push_back({false, a >= 0 ? ShownParticipantName(t, a) : "", b >= 0 ? ShownParticipantName(t, b) : "",
                         ResultText(t, static_cast<int>(slot)), ""});
    }
    return lines;
}

// Owner-drawn rows of the pairing and games lists: tab stops at the given fractions of the width.
void DrawListRow(const DRAWITEMSTRUCT* item, std::initializer_list<int> quarters) {
    // An item number of -1 comes for an empty list, where there is no row to draw. A mere change
    // of focus needs no redraw because no focus mark is drawn.
    if (!item || item->itemID == static_cast<UINT>(-1) || item->itemAction == ODA_FOCUS) return;
    const bool selected = (item->itemState & ODS_SELECTED) != 0;
    HBRUSH brush = CreateSolidBrush(selected ? PALETTERGB(162, 189, 173) : PALETTERGB(12, 11, 9));
    FillRect(item->hDC, &item->rcItem, brush);
    // The brush is made anew for each row and must be deleted each time, or a GDI object would be
    // lost with every redraw.
    DeleteObject(brush);
    char text[512] = "";
    SendMessageA(item->hwndItem, LB_GETTEXT, item->itemID, reinterpret_cast<LPARAM>(text));
    SetBkMode(item->hDC, TRANSPARENT);
    SetTextColor(item->hDC, selected ? PALETTERGB(1, 1, 1) : PALETTERGB(240, 240, 230));
    const int width = item->rcItem.right - item->rcItem.left;
    std::vector<INT> stops;
    // The stops are quarters of the row's width: {1, 2} in a row 400 wide gives tabs at 100 and
    // 200.
    for (int q : quarters) stops.push_back(width * q / 4);
    // The last argument makes the stops count from the row's left edge, not from the text, which
    // starts 2 pixels further in.
    TabbedTextOutA(item->hDC, item->rcItem.left + 2, item->rcItem.top, text, static_cast<int>(std::strlen(text)),
                   static_cast<int>(stops.size()), stops.data(), item->rcItem.left);
}

void AddColumn(HWND view, int index, const char* title, int width, int format) {
    LVCOLUMNA column = {};
    column.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_FMT | LVCF_SUBITEM;
    column.fmt = format;
    column.cx = width;
    // The structure wants a non-const pointer, but inserting a column only reads the title.
    column.pszText = const_cast<char*>(title);
    column.iSubItem = index;
    SendMessageA(view, LVM_INSERTCOLUMNA, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&column));
}

// The cells must not be empty: the first one creates the item and the others fill its subitems.
void AddRow(HWND view, int row, const std::vector<std::string>& cells) {
    LVITEMA item = {};
    item.mask = LVIF_TEXT;
    item.iItem = row;
    item.pszText = const_cast<char*>(cells[0].c_str());
    SendMessageA(view, LVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&item));
    // These messages need the item to exist already, hence the insertion before the loop.
    for (size_t c = 1; c < cells.size(); ++c) {
        LVITEMA sub = {};
        sub.iSubItem = static_cast<int>(c);
        sub.pszText = const_cast<char*>(cells[c].c_str());
        SendMessageA(view, LVM_SETITEMTEXTA, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&sub));
    }
}

// ---- The crosstable's rows (the dialog's cells; the text has its own layout)

std::vector<std::vector<std::string>> CrosstableRows(const Tournament* t) {
    std::vector<std::vector<std::string>> rows;
    const std::vector<int> order = StandingsOrder(t);
    const std::vector<int> rank = Ranks(order);
    for (size_t place = 0; place < order.size(); ++place) {
        const int me = order[place];
        // The first cell joins place and name, such as "1.Anna".
        std::vector<std::string> row{Format("%d.%s", static_cast<int>(place) + 1, ShownParticipantName(t, me))};
        int points = 0, games = 0;
        if (t->swiss) {
            for (const Pairing& g : t->pairings) {
                SwissGame game;
                if (!SwissGameOf(t, g, me, &game)) continue;
                // A game that doesn't count still gets a cell below but adds nothing to the
                // totals.
                if (game.counts) {
                    points += game.gained;
                    ++games;
                }
                // "3:1" is a win against the participant ranked 3, and rank 0 stands for an
                // opponent that was not found. A game that doesn't count shows '0' like a loss;
                // the game count in the last cell tells the difference.
                row.push_back(Format("%d:%c", game.other >= 0 ? rank[static_cast<size_t>(game.other)] : 0,
                                     game.counts ? PointsMark(game.gained) : '0'));
            }
            while (static_cast<int>(row.size()) < t->rounds + 1) row.push_back("-");
        } else {
            // Rows and columns run through the same standings order, so column 3 belongs to the
            // participant in row 3 and "XXX" falls on the diagonal.
            for (int opponent : order) {
                if (opponent == me) {
                    row.push_back("XXX");
                    continue;
                }
                const HeadToHead cell = HeadToHeadOf(t, me, opponent);
                points += cell.points;
                games += cell.games;
                row.push_back(Format("%s/%d", Points(cell.points).c_str(), cell.games));
            }
        }
        // The total closes the row: in a round robin of 4 participants that makes 1 + 4 + 1 = 6
        // cells, matching the columns CrosstableProc adds.
        row.push_back(Format("%s/%d", Points(points).c_str(), games));
        rows.push_back(row);
    }
    return rows;
}

// The title bar's close box ends the results' dialogs as OK does.
INT_PTR EndOnCloseBox(HWND dialog, WPARAM wParam) {
    // Windows uses the low four bits of a system command itself, so they are masked off before
    // comparing.
    if ((wParam & 0xFFF0) != SC_CLOSE) return FALSE;
    EndDialog(dialog, IDOK);
    return TRUE;
}

INT_PTR CALLBACK CrosstableProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_INITDIALOG: {
        Tournament* t = Room();
        HWND view = GetDlgItem(dialog, kCrosstableList);
        // Without a tournament or a list the dialog still opens, just empty; its buttons still
        // close it.
        if (!t || !view) return TRUE;
        SendMessageA(view, LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_FULLROWSELECT, LVS_EX_FULLROWSELECT);
        // A Swiss table has one column per round, the others one per participant. CrosstableRows
        // builds its rows to the same rule, so both must change together.
        const int columns = t->swiss ? t->rounds : t->participantCount;
        // The largest number that may follow in a cell: a rank in a Swiss table, a count of games
        // otherwise. It is at least 1 because the logarithm of 0 is not finite.
        const int x = std::max(1, t->swiss ? t->participantCount : t->rounds);
        // Each further digit widens the column by 10: up to 9 gives 50, 10 to 99 gives 60.
        const int cell = 50 + 10 * static_cast<int>(std::floor(std::log10(static_cast<double>(x))));
        AddColumn(view, 0, LoadText2(kTextPlayer), 110, LVCFMT_LEFT);
        // The temporary string lives until the call has returned, and the column is inserted
        // within it.
        for (int c = 1; c <= columns; ++c) AddColumn(view, c, Format("%d", c).c_str(), cell, LVCFMT_CENTER);
        AddColumn(view, columns + 1, LoadText2(kTextScore), 75, LVCFMT_CENTER);
        const auto rows = CrosstableRows(t);
        // The rows come after the columns, since the subitem texts need columns to appear in.
        for (size_t r = 0; r < rows.size(); ++r) AddRow(view, static_cast<int>(r), rows[r]);
        // The dialog is widened to hold every column, at most to the desktop.
        RECT rect;
        GetWindowRect(dialog, &rect);
        // The 205 holds the name and score columns, 110 + 75, and 20 for the borders. Eight
        // columns of 50 ask for 605 pixels, unless the screen less 30 is narrower.
        const int wanted = std::min(columns * cell + 205, GetSystemMetrics(SM_CXSCREEN) - 30);
        // The dialog is only ever widened here; one already wide enough keeps its size.
        if (rect.right - rect.left < wanted) {
            const int left = (GetSystemMetrics(SM_CXSCREEN) - wanted) / 2;
            // Resizing also brings a WM_SIZE, which lays out the buttons and the list for the new
            // width.
            MoveWindow(dialog, left, rect.top, wanted, rect.bottom - rect.top, TRUE);
        }
        CenterWindow(dialog, MainWindow());
        return TRUE;
    }
    case WM_SIZE: {
        RECT client;
        GetClientRect(dialog, &client);
        MoveWindow(GetDlgItem(dialog, IDOK), client.right - 110, client.bottom - 26, 100, 22, TRUE);
        MoveWindow(GetDlgItem(dialog, kCrosstableCopy), client.right - 250, client.bottom - 26, 136, 22, TRUE);
        // The list ends 32 pixels above the bottom (8 + height - 40), which leaves a gap of 6
        // above the buttons, placed at 26.
        MoveWindow(GetDlgItem(dialog, kCrosstableList), 12, 8, client.right - 24, client.bottom - 40, TRUE);
        return TRUE;
    }
    case WM_GETMINMAXINFO:
        // The smallest size keeps both buttons and some of the list visible, since the layout in
        // WM_SIZE subtracts fixed amounts from the client area.
        if (auto* info = reinterpret_cast<MINMAXINFO*>(lParam)) info->ptMinTrackSize = POINT{400, 200};
        return TRUE;
    case WM_COMMAND:
        switch (LOWORD(wParam)) {
        // The dialog itself becomes the clipboard's owner window.
        case kCrosstableCopy: CopyTournamentTables(dialog); return TRUE;
        case IDOK:
        case IDCANCEL: EndDialog(dialog, IDOK); return TRUE;
        case kHelpCommand: SendMessageA(MainWindow(), WM_COMMAND, kHelpCommand, 0); return TRUE;
        default: return FALSE;
        }
    case WM_SYSCOMMAND: return EndOnCloseBox(dialog, wParam);
    default: return FALSE;
    }
}

INT_PTR CALLBACK GamesProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_INITDIALOG: {
        Tournament* t = Room();
        if (t)
            for (const GameLine& line : GameLines(t)) {
                // A header with empty text is a bye and is formatted here with the participant's
                // name. A game line carries two tabs, one for each of the stops given to
                // DrawListRow below.
                const std::string text =
                    line.header ? (line.text.empty() ? Format(LoadText2(kTextBye), line.first.c_str()) : line.text)
                                : Format("%s\t%s %s\t%s", line.first.c_str(), LoadText2(kTextVersus),
                                         line.second.c_str(), line.result.c_str());
                SendDlgItemMessageA(dialog, kGamesList, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
            }
        CenterWindow(dialog, MainWindow());
        return TRUE;
    }
    case WM_DRAWITEM:
        DrawListRow(reinterpret_cast<const DRAWITEMSTRUCT*>(lParam), {1, 2});
        return TRUE;
    case WM_COMMAND:
        if (LOWORD(wParam) == kGamesOk || LOWORD(wParam) == IDCANCEL) {
            EndDialog(dialog, IDOK);
            return TRUE;
        }
        if (LOWORD(wParam) == kHelpCommand) SendMessageA(MainWindow(), WM_COMMAND, kHelpCommand, 0);
        return FALSE;
    case WM_SYSCOMMAND: return EndOnCloseBox(dialog, wParam);
    default: return FALSE;
    }
}

INT_PTR CALLBACK ResultsProc(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
    switch (message) {
    case WM_INITDIALOG: {
        Tournament* t = Room();
        HWND view = GetDlgItem(dialog, kResultsList);
        if (!t || !view) return TRUE;
        SendMessageA(view, LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_FULLROWSELECT, LVS_EX_FULLROWSELECT);
        AddColumn(view, 0, LoadText2(kTextPlayer), t->swiss ? 110 : 200, LVCFMT_LEFT);
        // Wins, draws, losses: the row cells below must keep this order, although the record holds
        // losses before draws.
        const int titles[] = {kTextWinsShort, kTextDrawsShort, kTextLossesShort};
        for (int c = 0; c < 3; ++c) AddColumn(view, c + 1, LoadText2(titles[c]), 30, LVCFMT_CENTER);
        AddColumn(view, 4, LoadText2(kTextGames), 60, LVCFMT_CENTER);
        AddColumn(view, 5, LoadText2(kTextScore), 55, LVCFMT_CENTER);
        int row = 0;
        // The scores and the order are taken as they stand; ShowTournamentResults has recomputed
        // them for a Standard tournament before opening the dialog.
        for (int index : StandingsOrder(t)) {
            const TournamentPlayer& p = t->participants[static_cast<size_t>(index)];
            AddRow(view, row++,
                   {ShownParticipantName(t, index), Format("%d", p.wins), Format("%d", p.draws), Format("%d", p.losses),
                    Format("%d", p.games), Points(p.score)});
        }
        CenterWindow(dialog, MainWindow());
        return TRUE;
    }
    case WM_COMMAND:
        switch (LOWORD(wParam)) {
        case kResultsCrosstable:
            PlaySoundEffect(kSoundOk, 0);
            RunModalDialog(nullptr, kCrosstableTemplate, dialog, CrosstableProc, 0);
            return TRUE;
        case kResultsGames:
            PlaySoundEffect(kSoundOk, 0);
            RunModalDialog(nullptr, kGamesTemplate, dialog, GamesProc, 0);
            return TRUE;
        case kResultsOk:
        case 242:
        case IDCANCEL: EndDialog(dialog, IDOK); return TRUE;
        case kHelpCommand: SendMessageA(MainWindow(), WM_COMMAND, kHelpCommand, 0); return TRUE;
        default: return FALSE;
        }
    case WM_SYSCOMMAND: return EndOnCloseBox(dialog, wParam);
    default: return FALSE;
    }
}

// ---- The pairing list

std::vector<int> UnplayedShown(const Tournament* t) {
    std::vector<int> slots;
    size_t limit = t->pairings.size();
    // A Swiss list ends with the round now being played: with 5 participants and 1 round completed
    // the limit is 2 * 2 = 4 slots. Once all rounds are completed the product exceeds the array,
    // hence the minimum.
    if (t->swiss) limit = std::min(limit, static_cast<size_t>(t->participantCount / 2) * (t->currentRound + 1));
    for (size_t i = 0; i < limit; ++i)
        if (t->pairings[i].result == kResultNotPlayed) slots.push_back(static_cast<int>(i));
    return slots;
}

INT_PTR CALLBACK PairingListProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    // The tournament is fetched anew for each message and may be null, so the branches that use it
    // test it.
    Tournament* t = Room();
    switch (message) {
    case WM_INITDIALOG: {
        if (!t) return TRUE;
        HWND list = GetDlgItem(dialog, kPairingList);
        if (t->kind == kTournamentStandard) {
            EnableWindow(GetDlgItem(dialog, kPairingAuto), FindNextComputerPairing(t));
            // The captions are added in slot order, and SelectUnplayedPairing later counts
            // unplayed slots in that same order. Line k must therefore stay the k-th unplayed
            // pairing, so the list must not be sorted.
            for (int slot : UnplayedShown(t))
                SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(t->captions[static_cast<size_t>(slot)].text));
        } else {
            for (size_t i = 0; i < t->participants.size(); ++i)
                SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(ShownParticipantName(t, static_cast<int>(i))));
        }
        SendMessageA(list, LB_SETCURSEL, 0, 0);
        // The timer goes on drawing the board view once a second while the modal dialog is open;
        // WM_DESTROY stops it.
        SetTimer(dialog, kRenderTimer, 1000, nullptr);
        CenterWindow(dialog, MainWindow());
        return TRUE;
    }
    case WM_TIMER:
        RenderBoardView(0);
        PresentBoardView();
        return TRUE;
    case WM_DESTROY: KillTimer(dialog, kRenderTimer); return FALSE;
    case WM_CLOSE: EndDialog(dialog, 0); return TRUE;
    // The one tab stop, at half the width, serves the single tab in a caption.
    case WM_DRAWITEM: DrawListRow(reinterpret_cast<const DRAWITEMSTRUCT*>(lParam), {2}); return TRUE;
    case WM_COMMAND: {
        const int id = LOWORD(wParam);
        if (!t) return FALSE;
        if (id == kPairingAuto) {
            PlaySoundEffect(kSoundOk, 0);
            // Set before the dialog ends, so that the caller finds automatic play already chosen.
            // Selecting a pairing by hand or cancelling sets it back to 0.
            t->autoPlay = 1;
            EndDialog(dialog, IDOK);
            return TRUE;
        }
        // A double click on a line does the same as the Select button. Other notifications from
        // the list come with the same id and are filtered out by the high word.
        if ((id == kPairingSelect || (id == kPairingList && HIWORD(wParam) == LBN_DBLCLK)) &&
            t->kind == kTournamentStandard) {
            EnableMainWindowInput(TRUE);
            t->autoPlay = 0;
            const LRESULT line = SendDlgItemMessageA(dialog, kPairingList, LB_GETCURSEL, 0, 0);
            // Without a selection the list answers with a negative number, and the first unplayed
            // pairing is taken.
            SelectUnplayedPairing(line < 0 ? 0 : static_cast<int>(line));
            EndDialog(dialog, IDOK);
            return TRUE;
        }
        if (id == kPairingOk && t->kind == kTournamentDuplicate) {
            CreateMenuButton();
            EndDialog(dialog, IDOK);
            return TRUE;
        }
        if (id == kPairingCancel || id == IDCANCEL) {
            PlaySoundEffect(kSoundClose, 0);
            t->autoPlay = 0;
            // The step -1 marks the cancelled list; ShowTournamentResults then shows nothing.
            t->step = -1;
            EndDialog(dialog, 0);
            return TRUE;
        }
        if (id == kHelpCommand) SendMessageA(MainWindow(), WM_COMMAND, kHelpCommand, 0);
        return FALSE;
    }
    default: return FALSE;
    }
}

} // namespace

// A name returned from the record points into it, so it must be used before the participants are
// resized or the Swiss standings move them.
const char* ShownParticipantName(const Tournament* t, int index) {
    if (!t || index < 0 || static_cast<size_t>(index) >= t->participants.size()) return "";
    const TournamentPlayer& p = t->participants[static_cast<size_t>(index)];
    // Computer opponents stay hidden until the last round is completed; humans are always shown by
    // name. Since the tables and reports fetch their names here, none of them gives an opponent
    // away early.
    if (t->hiddenOpponents && p.kind == kParticipantComputer && t->currentRound < t->rounds)
        return LoadText2(kTextUnknownPlayer);
    return p.name;
}

// ---- The first save

std::string ProposedTournamentName(const Tournament& t, int month, int day, int year) {
    std::string name;
    if (t.kind == kTournamentDuplicate)
        name = Format("%s Duplicate - ", LoadText2(kTextChampionship));
    else if (t.swiss)
        name = "Swiss - ";
    else
        name = Format("%s - ", LoadText2(kTextChampionship));
    // A Swiss tournament titled "Spring" gives "Swiss - Spring - 5-3-2024" for month 5 and day 3;
    // without a title that part and its dash are left out.
    if (t.title[0]) name += std::string(t.title) + " - ";
    // The date uses dashes because a slash can't stand in a Windows file name.
    name += Format("%d-%d-%4d", month, day, year);
    // 259 characters and a terminator just fill a MAX_PATH buffer.
    if (name.size() > 259) name.resize(259);
    return name;
}

int SaveNewTournament(const char* title) {
    Tournament* t = Room();
    if (!t) return 0;
    // When the caller passes the record's own title there is nothing to copy, and copying a buffer
    // onto itself with snprintf is undefined.
    if (title && title != t->title) std::snprintf(t->title, sizeof t->title, "%s", title);
    SYSTEMTIME now;
    GetLocalTime(&now);
    std::string proposal = ProposedTournamentName(*t, now.wMonth, now.wDay, now.wYear);
    // The loop ends with a name not yet in use, with consent to replace a file, or with the dialog
    // cancelled, which returns 0 without saving.
    for (;;) {
        char path[MAX_PATH];
        std::snprintf(path, sizeof path, "%s", proposal.c_str());
        if (!RunFileDialog(nullptr, MainWindow(), path, nullptr, 1, 5, 0, nullptr, nullptr, nullptr)) return 0;
        std::snprintf(CurrentTournamentPath, sizeof CurrentTournamentPath, "%s", path);
        // No attributes means no such file, so there is nothing to ask about.
        if (GetFileAttributes(path) == INVALID_FILE_ATTRIBUTES) break;
        const char* slash = std::strrchr(path, '\\');
        const std::string file = slash ? slash + 1 : path;
        const std::string question = Format("%s \"%s\"", LoadText2(kTextReplaceTournament), file.c_str());
        if (ShowMessageBox(question.c_str(), MB_YESNO | MB_ICONQUESTION) == IDYES) break;
        // After a refusal the dialog opens again with the chosen file name, without its folder,
        // for the user to change.
        proposal = file;
    }
    if (GetPrivateProfileInt("debug", "TournScript", 0, GetGlobalIniPath()) != 0) WriteTournamentScript();
    return SaveTournamentFile(0);
}

// ---- The pairing list and announcements

INT_PTR ShowPairingList() {
    Tournament* t = Room();
    // With all games played there is nothing to choose, and 0 is the same answer as a cancelled
    // dialog.
    if (!t || t->gamesPlayed >= t->pairingsTotal) return 0;
    ShowMenuButton(SW_HIDE);
    // The board is drawn once more after the menu button is hidden and before the dialog covers
    // the screen.
    RenderBoardView(0);
    PresentBoardView();
    const INT_PTR result =
        RunModalDialog(nullptr, t->kind == kTournamentDuplicate ? kDuplicateListTemplate : kPairingListTemplate,
                       MainWindow(), PairingListProc, 0);
    // Reached however the dialog ended, so the button hidden above comes back in each case.
    ShowMenuButton(SW_SHOW);
    return result;
}

void SelectUnplayedPairing(int k) {
    Tournament* t = Room();
    if (!t) return;
    int seen = 0;
    for (size_t i = 0; i < t->pairings.size(); ++i) {
        if (t->pairings[i].result != kResultNotPlayed) continue;
        // The comparison uses the count before this slot: with the results -2, 3, -2 and k = 1,
        // slot 0 is passed over and slot 2 is chosen. A k beyond the last unplayed pairing leaves
        // CurrentPairingIndex unchanged.
        if (seen++ == k) {
            CurrentPairingIndex = static_cast<int32_t>(i);
            return;
        }
    }
}

int AnnounceGame(const char*, const char*, int) {
    Tournament* t = Room();
    if (t && t->kind == kTournamentDuplicate) return 1;
    // The program has no announcement dialog: the request fails at once, which counts as accepted.
    return -1;
}

void ShowTournamentResults() {
    Tournament* t = Room();
    if (!t || t->step == -1) return;
    // This must precede the dialog, which reads scores and order while it is being set up.
    if (t->kind == kTournamentStandard) RecomputeStandings(t, 1);
    RunModalDialog(nullptr, kResultsTemplate, MainWindow(), ResultsProc, 0);
}

// ---- The text of the tables

std::string BuildTournamentTablesText(Tournament* t) {
    std::string out;
    if (!t) return out;
    // One order serves the standings and the crosstable, so the ranks quoted in the cells agree
    // with the places in the list above them.
    const std::vector<int> order = StandingsOrder(t);
    const std::vector<int> rank = Ranks(order);
    // Standings.
    out += LoadText2(kTextStandingsHeader);
    if (t->swiss) out += LoadText2(kTextSwissHeader);
    out += "\r\n";
    for (int index : order) {
        const TournamentPlayer& p = t->participants[static_cast<size_t>(index)];
        out += Format("%-15s      %3d     %3d     %3d     %3d     %0d.%01d", ShownParticipantName(t, index), p.wins,
                      p.draws, p.losses, p.games, p.score / 10, p.score % 10);
        // The Swiss part adds the average opponent rating, and a star for a bye in a round already
        // completed; a bye in a later round is not marked yet.
        if (t->swiss)
            out += Format("    %4d    %s", AverageOpponentRating(t, &p),
                          p.byeRound != 0 && p.byeRound <= t->currentRound ? "*" : "");
        out += "\r\n";
    }
    out += "\r\n";
    // Crosstable.
    auto nameCell = [&](int place, int index) {
        std::string cell = Format("%d.%s", place, ShownParticipantName(t, index));
        const bool shortName = cell.size() <= 8;
        cell += "\t";
        if (shortName) cell += "\t";
        return cell;
    };
    if (t->swiss) {
        out += LoadText2(kTextName);
        out += "\t\t";
        // Each round number fills 8 characters, the width the cells below are padded to.
        for (int r = 1; r <= t->rounds; ++r) out += Format("%-3d     ", r);
        out += LoadText2(kTextTotal);
        out += "\r\n";
        for (size_t place = 0; place < order.size(); ++place) {
            const int me = order[place];
            out += nameCell(static_cast<int>(place) + 1, me);
            int points = 0, games = 0;
            for (const Pairing& g : t->pairings) {
                SwissGame game;
                if (!SwissGameOf(t, g, me, &game)) continue;
                if (game.counts) {
                    points += game.gained;
                    ++games;
                }
                // "W3:1" means that the participant played first against the one ranked 3 and won;
                // 'B' marks playing second.
                std::string cell = Format("%c%d:%c", game.first ? 'W' : 'B',
                                          game.other >= 0 ? rank[static_cast<size_t>(game.other)] : 0,
                                          game.counts ? PointsMark(game.gained) : '0');
                // Taking the larger size means that a cell is padded to 8 characters but never
                // cut.
                cell.resize(std::max<size_t>(cell.size(), 8), ' ');
                out += cell;
            }
            out += Format("%0d.%01d/%d\r\n", points / 10, points % 10, games);
        }
    } else {
        // The width leaves a space on each side of the longest entry: below 10 rounds that is
        // "9.0/9", 5 characters in 7, and below 100 it is "99.0/99", 7 in 9.
        const int w = t->rounds < 10 ? 7 : t->rounds < 100 ? 9 : t->rounds < 1000 ? 11 : 13;
        // Half of what a three-character entry leaves: with a width of 7 it is 2, so both the
        // column number and "XXX" fill 2 + 3 + 2. The widths are all odd, so this divides evenly.
        const std::string pad(static_cast<size_t>((w - 3) / 2), ' ');
        out += LoadText2(kTextName);
        out += "\t\t";
        for (size_t c = 1; c <= order.size(); ++c) out += Format("%s%-3d%s", pad.c_str(), static_cast<int>(c), pad.c_str());
        out += LoadText2(kTextTotal);
        out += "\r\n";
        for (size_t place = 0; place < order.size(); ++place) {
            const int me = order[place];
            out += nameCell(static_cast<int>(place) + 1, me);
            int points = 0, games = 0;
            for (int opponent : order) {
                if (opponent == me) {
                    out += pad + "XXX" + pad;
                    continue;
                }
                const HeadToHead cell = HeadToHeadOf(t, me, opponent);
                points += cell.points;
                games += cell.games;
                const std::string text = Format("%0d.%01d/%d", cell.points / 10, cell.points % 10, cell.games);
                // Centres the entry, with an odd space going to the right: 6 characters in a width
                // of 9 get 1 on the left and 2 on the right. A longer entry gets none and pushes
                // the line outward.
                const int left = std::max(0, (w - static_cast<int>(text.size())) / 2);
                const int right = std::max(0, w - static_cast<int>(text.size()) - left);
                out += std::string(static_cast<size_t>(left), ' ') + text + std::string(static_cast<size_t>(right), ' ');
            }
            out += Format("%0d.%01d/%d\r\n", points / 10, points % 10, games);
        }
    }
    out += "\r\n";
    // Games.
    for (const GameLine& line : GameLines(t)) {
        if (line.header) {
            // The name is first set right in 15 characters, so that byes line up with the first
            // names of the game lines, and then put into the bye text.
            out += line.text.empty() ? Format(LoadText2(kTextBye), Format("%15s", line.first.c_str()).c_str())
                                     : line.text;
        } else {
            out += Format("%15s %s %15s -- %s", line.first.c_str(), LoadText2(kTextVersus), line.second.c_str(),
                          line.result.c_str());
        }
        out += "\r\n";
    }
    return out;
}

int CopyTournamentTables(HWND owner) {
    Tournament* t = Room();
    if (!t) return 0;
    // The text is built from the stored scores and order, so these are brought up to date first.
    if (t->kind == kTournamentStandard) RecomputeStandings(t, 1);
    const std::string text = BuildTournamentTablesText(t);
    const size_t n = t->participants.size();
    size_t size = n * n * 32 + static_cast<size_t>(std::max(0, t->pairingsTotal)) * 128 +
                  static_cast<size_t>(std::max(0, t->rounds)) * 32 + n * 128 + 128;
    // The block holds the whole text: a table longer than the block's estimate is not cut.
    size = std::max(size, text.size() + 1);
    // The clipboard takes only movable global memory, hence the lock around the copy.
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, size);
    if (!block) return 0;
    char* bytes = static_cast<char*>(GlobalLock(block));
    std::memcpy(bytes, text.data(), text.size());
    GlobalUnlock(block);
    if (!OpenClipboard(owner)) {
        // Until the clipboard has accepted the block it belongs to this function, which must free
        // it on failure.
        GlobalFree(block);
        return 0;
    }
    // This also makes owner the clipboard's owner, and it must come before the data is set.
    EmptyClipboard();
    const bool given = SetClipboardData(CF_TEXT, block) != nullptr;
    CloseClipboard();
    // Once accepted, the block belongs to the system and must not be freed; it is released here
    // only if the clipboard refused it.
    if (!given) GlobalFree(block);
    return given ? 1 : 0;
}

// ---- The printed report

void PrintTournamentReport() {
    Tournament* t = Room();
    if (!t) return;
    HWND owner = MainWindow();
    RecomputeStandings(t, 1);
    // A failure to start ends the report before anything else is sent; the closing "DONE" is
    // therefore sent only after a successful "START".
    if (!PrintMoveListLine(owner, "START")) return;
    // The results of the later calls are not looked at, so the report runs on to "DONE" even if a
    // line fails.
    auto feed = [&](const std::string& line) { PrintMoveListLine(owner, line.c_str()); };
    feed(LoadText2(kTextResultsTitle));
    feed("\n.n L\n");
    feed(CurrentTournamentPath);
    feed("\n.n L 2\n");
    std::string header = "\n.t 20 7 7 7 7 7\n";
    // Seven titles, each followed by a tab, in the order of the values in the rows below: wins,
    // draws, losses, games, score, average opponent.
    for (int id : {kTextPlayer, kTextWins, kTextDraws, kTextLosses, kTextGames, kTextScore, kTextAverageOpponent})
        header += Format("%s\t", LoadText2(id));
    header += "\n.n L\n";
    feed(header);
    const std::string dashes(97, '-');
    feed(dashes);
    feed("\n.n L\n");
    for (int index : StandingsOrder(t)) {
        const TournamentPlayer& p = t->participants[static_cast<size_t>(index)];
        // The score is split into points and tenths, so 25 prints as "2.5", as in the dialogs.
        feed(Format("%s\t%d\t%d\t%d\t%d\t%d.%d\t%d", ShownParticipantName(t, index), p.wins, p.draws, p.losses, p.games,
                    p.score / 10, p.score % 10, AverageOpponentRating(t, &p)) +
             "\n.n L\n");
    }
    feed("\n.n L 2\n");
    feed(LoadText2(kTextGamesSummary));
    feed("\n.n L\n");
    feed(dashes);
    feed("\n.n L\n");
    // The same lines as in the games dialog and the clipboard text, so byes and round headers
    // appear here in the same places.
    for (const GameLine& line : GameLines(t)) {
        if (line.header) {
            feed((line.text.empty() ? Format(LoadText2(kTextBye), line.first.c_str()) : line.text) + "\n.n L\n");
            continue;
        }
        feed("\n.t 18 5 18\n" +
             Format("%s\t%s\t%s\t- %s", line.first.c_str(), LoadText2(kTextVersus), line.second.c_str(),
                    line.result.c_str()) +
             "\n.n L\n");
    }
    feed("DONE");
}
