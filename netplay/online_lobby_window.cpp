// The lobby window: its list formats, its refill from the directory, the window and its pages,
// and the online create-game dialog.
#include "netplay/online_lobby_window.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>

#include "netplay/chat_text.h"
#include "netplay/network_front.h"
#include "netplay/network_session.h"
#include "netplay/online_chat_windows.h"
#include "netplay/online_session.h"
#include "netplay/pane_hook.h"
#include "netplay/session.h"
#include "platform/skinlor/skinlor.h"
#include "platform/win32/registry.h"
#include "play/game_settings.h"
#include "shell/message_box.h"
#include "shell/modal_dialog.h"
#include "shell/sound.h"
#include "shell/window_helpers.h"

constexpr int kLobbyPaneSlot = 14;
// Formatted list lines are cut to 159 characters plus the terminator. SelectedListMember has its
// own constant of the same value and refuses longer lines, so the two must change together.
constexpr int kLineSize = 160;
constexpr int kInfoSize = 512;
// The texts of the pages' refusals.
constexpr int kTextChooseRoom = 3111;
constexpr int kTextChooseGame = 3112;
constexpr int kTextChoosePlayerToKick = 3113;
constexpr int kTextNoSelfKick = 3114;
constexpr int kTextQuitOnline = 3024;

// The room or game to join, borrowed from the directory and not owned. It is written before
// connectState becomes kOnlineJoin, so whoever sees that state finds the target already in place.
LobbyRecord* g_pSelectedGroup = nullptr;

// What the last refill showed: its group and the chat lines already in the box.
static int32_t s_iShownGroup = 0;
static int32_t s_nChatLinesShown = 0;
// Child dialogs of the tab control, filled by OnLobbyInit and cleared on WM_DESTROY. An entry
// stays null when its dialog could not be created, so each use tests it.
static HWND s_aPages[kLobbyPageCount] = {};
// The lists the last refill showed, which the window's clicks look up.
static LobbyView s_View;
// Index into s_aPages, or -1 while no page has been shown.
static int s_iShownPage = -1;
static bool s_bBlinkOn = false;

// Drops the remembered state and leaves the controls alone. With the chat count back at zero, the
// next refresh appends the chat from its first line. With an empty view, RecordOfLine finds
// nothing, so clicks have no effect until a refresh.
void ResetLobbyLists() {
    s_iShownGroup = 0;
    s_nChatLinesShown = 0;
    s_View = LobbyView();
    g_pSelectedGroup = nullptr;
}

// ---- List formats

int32_t RoomLanguage(const LobbyRoom& room) {
    return room.language;
}

void FormatRoomLine(const LobbyRoom& room, char* line, size_t size) {
    std::snprintf(line, size, "   <%s>   %d", room.name.c_str(), room.memberCount);
}

// A maxPlayers of zero or less means no limit, so such a game is not full at any count. With a
// limit of 4, both 4 and 5 players count as full.
static bool GameIsFull(const LobbyGame& game, int32_t players) {
    return game.maxPlayers > 0 && players >= game.maxPlayers;
}

// A running session wins over the player count, so a started game reads as in session whether or
// not it is full. The accented letter is a single ANSI byte, as the A-suffixed window calls
// expect.
static const char* GameState(const LobbyGame& game, int32_t players) {
    if (game.flags & kGameInSession) return "Partie en session";
    return GameIsFull(game, players) ? "Partie pr\xEAte" : "En attente des joueurs";
}

// Once a game is in session its member count stands in for the limit too: 3 members in a started
// game for 4 read as 3/3, while the same game still waiting reads 3/4.
void FormatGameLine(const LobbyGame& game, int32_t members, char* line, size_t size) {
    bool session = (game.flags & kGameInSession) != 0;
    std::snprintf(line, size, " \"%s\"   %d/%d   %s", game.name.c_str(), members, session ? members : game.maxPlayers,
                  GameState(game, members));
}

// Relies on game.playerCount, which RefillGame sets from the directory node just before calling
// this.
void FormatGameStateLine(const LobbyGame& game, char* line, size_t size) {
    std::snprintf(line, size, "(%d/%d) %s", game.playerCount, game.maxPlayers, GameState(game, game.playerCount));
}

static int32_t LastGroup(const LobbyMember& member) {
    // The count is checked against the array before it serves as an index. With 2 groups the
    // result is groupIds[1]; a count below 1 or above kMemberGroupIds gives 0.
    int n = member.groupCount;
    if (n < 1 || n > kMemberGroupIds) return 0;
    return member.groupIds[n - 1];
}

// The name must come first and unchanged, because SelectedListMember gets it back by cutting the
// line at the name's length. A member whose last group is the given game gets one star, or two if
// the name equals texts[0], the game's creator. A creator Ann who is playing reads "Ann** (In
// Game)". Without a game there are no stars.
void FormatRoomMemberLine(const LobbyMember& member, const LobbyGame* game, char* line, size_t size) {
    const char* mark = "";
    if (game && LastGroup(member) == game->groupId) mark = member.name == game->texts[0] ? "**" : "*";
    const char* playing = (member.status & kMemberInGameFlags) ? " (In Game)" : "";
    std::snprintf(line, size, "%s%s%s", member.name.c_str(), mark, playing);
}

// Three cases: a member missing from the player list shows as a bare name, one listed without
// player data gets a question mark, and the others get the rating that fits the game's mode.
void FormatGameMemberLine(const char* name, bool known, const PlayerInfoBlock* info, int mode, char* line,
                          size_t size) {
    if (!known)
        std::snprintf(line, size, "%s", name);
    else if (!info)
        std::snprintf(line, size, "%s (?)", name);
    else
        std::snprintf(line, size, "%s (%d)", name, mode == kModeDuplicate ? info->duplicateRating : info->standardRating);
}

// Builds the text piece by piece in the caller's buffer, which must hold at least one byte because
// the terminator is written at once. Text that does not fit is cut.
void FormatGameInfo(const LobbyGame& game, char* text, size_t size) {
    size_t used = 0;
    auto add = [&](const char* format, auto... values) {
        if (used >= size) return;
        int n = std::snprintf(text + used, size - used, format, values...);
        // snprintf returns the length it wanted, not the length written, so the advance is capped
        // to keep used at size - 1 or less. With size 512 and used 500, a piece of 30 moves used
        // by 11 to 511, and later pieces then write just a terminator.
        if (n > 0) used += static_cast<size_t>(n) < size - used ? static_cast<size_t>(n) : size - used - 1;
    };
    text[0] = 0;
    // The literal is split because a hex escape takes every hex digit that follows: an "a" or "e"
    // straight after \xE9 would be read as part of the number. Joining the halves breaks the text.
    add("Cr\xE9" "ateur:    %s\r\n", game.texts[0].c_str());
    GameSettings settings;
    // When the settings cannot be read, the text ends after the creator's line.
    if (!game.GetSettings(settings)) return;
    add("%s", settings.ratedGame ? "Partie class\xE9" "e\r\n" : "Partie non class\xE9" "e\r\n");
    add("Type de la partie:    %s\r\n", settings.mode == kModeDuplicate ? "Duplicate" : "Standard");
    if (!settings.timedGame) {
        add("%s", "Control du temps: libre\r\n");
        return;
    }
    bool perGame = settings.timingMode == kTimingGameTime;
    // Times are in milliseconds: 90000 gives 90000 / 60000 = 1 minute and 90000 / 1000 % 60 = 30
    // seconds, shown as 1mn30s.
    int32_t ms = perGame ? settings.gameTime : settings.turnTime;
    add(perGame ? "Control du temps: %dmn%ds / partie\r\n" : "Control du temps: %dmn%ds / tour\r\n", ms / 60000,
        ms / 1000 % 60);
}

void FormatMemberRatings(const PlayerInfoBlock& info, char* text, size_t size) {
    std::snprintf(text, size, "Classement Standard : %d\r\nClassement Duplicate : %d\r\n", info.standardRating,
                  info.duplicateRating);
}

// ---- Refilling the lists

static const PlayerInfoBlock* MemberInfo(const CMemberList* players, const char* name, bool* known) {
    // A null result has two causes, a member who is not listed or one without player data, and the
    // optional known flag tells them apart. The returned pointer points into the member's own
    // data.
    LobbyMember* member = players ? players->Find(name) : nullptr;
    if (known) *known = member != nullptr;
    PlayerInfoData* data = member ? member->Data<PlayerInfoData>() : nullptr;
    return data ? &data->info : nullptr;
}

void RefillListKeepingSelection(HWND list, const std::function<void()>& fill) {
    LRESULT selected = SendMessageA(list, LB_GETCURSEL, 0, 0);
    // Drawing is off while the list is emptied and filled, which avoids flicker. Turning it back
    // on does not repaint the list, hence the InvalidateRect at the end.
    SendMessageA(list, WM_SETREDRAW, FALSE, 0);
    SendMessageA(list, LB_RESETCONTENT, 0, 0);
    fill();
    if (selected >= 0 && selected < SendMessageA(list, LB_GETCOUNT, 0, 0))
        SendMessageA(list, LB_SETCURSEL, static_cast<WPARAM>(selected), 0);
    SendMessageA(list, WM_SETREDRAW, TRUE, 0);
    InvalidateRect(list, nullptr, TRUE);
}

// The data is attached at the index LB_ADDSTRING returns, which holds even for a list box that
// sorts its lines. A negative index is an error, and then nothing is attached.
void AddListItem(HWND list, const char* text, LPARAM data) {
    LRESULT at = SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
    if (at >= 0) SendMessageA(list, LB_SETITEMDATA, static_cast<WPARAM>(at), data);
}

// Turns a displayed line back into a member. The item data holds the name's length, so the text is
// cut there: "Ann** (In Game)" with data 3 becomes "Ann", which is then looked up. Lists read this
// way must be filled with a leading name and that length as data.
LobbyMember* SelectedListMember(HWND list, const CMemberList* members) {
    LRESULT line = SendMessageA(list, LB_GETCURSEL, 0, 0);
    if (line < 0 || !members) return nullptr;
    constexpr int kLineSize = 160;
    char text[kLineSize] = {};
    // LB_GETTEXT takes no buffer size, so the length has to be tested before the copy.
    // LB_GETTEXTLEN leaves out the terminator, so 159 characters is the longest line that fits.
    if (SendMessageA(list, LB_GETTEXTLEN, static_cast<WPARAM>(line), 0) >= kLineSize) return nullptr;
    SendMessageA(list, LB_GETTEXT, static_cast<WPARAM>(line), reinterpret_cast<LPARAM>(text));
    LRESULT length = SendMessageA(list, LB_GETITEMDATA, static_cast<WPARAM>(line), 0);
    if (length < 0 || length >= kLineSize) return nullptr;
    text[length] = 0;
    return members->Find(text);
}

// The group of the selected line of the rooms-or-games list, 0 without one.
static int32_t SelectedGroupId(HWND window) {
    HWND list = GetDlgItem(window, kLobbyGroups);
    LRESULT line = SendMessageA(list, LB_GETCURSEL, 0, 0);
    // Zero doubles as "nothing selected", which works because RecordOfLine gives no record for it.
    if (line < 0) return 0;
    return static_cast<int32_t>(SendMessageA(list, LB_GETITEMDATA, static_cast<WPARAM>(line), 0));
}

// The room's members, marked for the game given.
static void FillRoomMembers(HWND window, const LobbyGroup* room, const LobbyGame* game) {
    // A null room still empties the list, so callers pass null to clear it.
    RefillListKeepingSelection(GetDlgItem(window, kLobbyMembers), [&] {
        if (!room) return;
        char line[kLineSize];
        for (int i = 0; i < room->members.Count(); ++i) {
            const LobbyMember* member = room->members.GetAt(i);
            // The lobby-wide entry knows all the member's groups and its status.
            const LobbyMember* known = s_View.players ? s_View.players->Find(member->name.c_str()) : nullptr;
            FormatRoomMemberLine(known ? *known : *member, game, line, sizeof line);
            // The data is the length of the bare name, without stars or suffix, as
            // SelectedListMember needs.
            AddListItem(GetDlgItem(window, kLobbyMembers), line, static_cast<LPARAM>(member->name.size()));
        }
    });
}

static void FillGameMembers(HWND window, const LobbyView& view, const LobbyGame& game) {
    const LobbyGroup* node = view.directory->FindGroup(game.groupId);
    GameSettings settings = {};
    // Decides which rating each member's line shows. Unreadable settings fall back to the standard
    // one.
    int mode = game.GetSettings(settings) ? settings.mode : kModeStandard;
    RefillListKeepingSelection(GetDlgItem(window, kLobbyMembers), [&] {
        if (!node) return;
        char line[kLineSize];
        for (int i = 0; i < node->members.Count(); ++i) {
            const LobbyMember* member = node->members.GetAt(i);
            bool known = false;
            const PlayerInfoBlock* info = MemberInfo(view.players, member->name.c_str(), &known);
            FormatGameMemberLine(member->name.c_str(), known, info, mode, line, sizeof line);
            AddListItem(GetDlgItem(window, kLobbyMembers), line, static_cast<LPARAM>(member->name.size()));
        }
    });
}

static void ShowGameInfoIn(HWND window, const LobbyGame& game) {
    char text[kInfoSize];
    FormatGameInfo(game, text, sizeof text);
    SetDlgItemTextA(window, kLobbyGameInfo, text);
}

// Needs both the room's record, for its name, and its group node, for its games and members. If
// either is gone from the directory, the lists stay as they were.
static void RefillRoom(HWND window, const LobbyView& view) {
    auto* room = dynamic_cast<LobbyRoom*>(view.directory->FindRecordById(view.groupId));
    const LobbyGroup* node = view.directory->FindGroup(view.groupId);
    if (!room || !node) return;
    char line[kLineSize];
    std::snprintf(line, sizeof line, "Salle : %s", room->name.c_str());
    SetDlgItemTextA(window, kLobbyGroupsTitle, line);
    EnableWindow(GetDlgItem(GetLobbyPage(kLobbyPageRoom), kLobbyJoinGame), node->games.Count() > 0);
    HWND list = GetDlgItem(window, kLobbyGroups);
    RefillListKeepingSelection(list, [&] {
        for (int i = 0; i < node->games.Count(); ++i) {
            LobbyGame* game = node->games.GetAt(i);
            const LobbyGroup* gameNode = view.directory->FindGroup(game->groupId);
            int32_t members = gameNode ? gameNode->members.Count() : 0;
            // A game whose node is missing or has no members gets no line in the list.
            if (members < 1) continue;
            // The live member count is written back into the directory's record, so later readers
            // of playerCount see the same figure as the list.
            game->playerCount = members;
            FormatGameLine(*game, members, line, sizeof line);
            AddListItem(list, line, game->groupId);
        }
    });
    if (node->games.Count() == 0) SetDlgItemTextA(window, kLobbyGameInfo, "");
    // Read after the refill, since the restored line number may now stand for another game. The
    // member marks follow the game the line names now, and an id that is not among this room's
    // games loses its selection.
    int32_t selected = SelectedGroupId(window);
    LobbyGame* game = selected ? node->games.FindById(selected) : nullptr;
    if (selected && !game) SendMessageA(list, LB_SETCURSEL, static_cast<WPARAM>(-1), 0);
    FillRoomMembers(window, node, game);
    std::snprintf(line, sizeof line, "Il y a %d partie(s), %d membre(s)", node->games.Count(), node->members.Count());
    SetDlgItemTextA(window, kLobbyStatus, line);
}

// Group 0 is the top of the directory and holds the rooms. The member total adds up just the rooms
// that pass the language test, so it matches the lines listed.
static void RefillLobby(HWND window, const LobbyView& view) {
    SetDlgItemTextA(window, kLobbyGroupsTitle, "Les salles");
    const LobbyGroup* top = view.directory->FindGroup(0);
    HWND list = GetDlgItem(window, kLobbyGroups);
    int32_t members = 0;
    char line[kLineSize];
    RefillListKeepingSelection(list, [&] {
        if (!top) return;
        for (int i = 0; i < top->rooms.Count(); ++i) {
            const LobbyRoom* room = top->rooms.GetAt(i);
            if (RoomLanguage(*room) != view.language) continue;
            FormatRoomLine(*room, line, sizeof line);
            AddListItem(list, line, room->groupId);
            members += room->memberCount;
        }
    });
    std::snprintf(line, sizeof line, "Il y a %d membre(s)", members);
    SetDlgItemTextA(window, kLobbyStatus, line);
    int32_t selected = SelectedGroupId(window);
    // The selected room must still be among the top group's rooms. Otherwise the selection is
    // removed and the null room empties the members list.
    const LobbyGroup* room = selected && top && top->rooms.FindById(selected) ? view.directory->FindGroup(selected)
                                                                                : nullptr;
    if (!room) SendMessageA(list, LB_SETCURSEL, static_cast<WPARAM>(-1), 0);
    FillRoomMembers(window, room, nullptr);
    if (!room && SendMessageA(list, LB_GETCOUNT, 0, 0) > 0) SetDlgItemTextA(window, kLobbyGameInfo, "");
}

// Here the upper list holds one state line instead of choices. Its item data of -1 makes
// RecordOfLine return null, so it cannot be joined. A game without members gets no line.
static void RefillGame(HWND window, const LobbyView& view) {
    auto* game = dynamic_cast<LobbyGame*>(view.directory->FindRecordById(view.groupId));
    if (!game) return;
    char line[kLineSize];
    std::snprintf(line, sizeof line, "Partie : %s", game->name.c_str());
    SetDlgItemTextA(window, kLobbyGroupsTitle, line);
    const LobbyGroup* node = view.directory->FindGroup(game->groupId);
    // Must be set before the refill, because the fill step and FormatGameStateLine both read it.
    game->playerCount = node ? node->members.Count() : 0;
    HWND list = GetDlgItem(window, kLobbyGroups);
    RefillListKeepingSelection(list, [&] {
        if (game->playerCount < 1) return;
        FormatGameStateLine(*game, line, sizeof line);
        AddListItem(list, line, -1);
    });
    GameSettings settings;
    if (game->GetSettings(settings)) ShowGameInfoIn(window, *game);
    FillGameMembers(window, view, *game);
}

// Does nothing without a window or a directory, and then the stored view stays the earlier one.
void RefreshLobbyLists(const LobbyView& view) {
    HWND window = g_Online.lobbyWnd;
    if (!window || !view.directory) return;
    HWND focus = GetFocus();
    // Stored before the refills run, because FillRoomMembers reads s_View.players rather than a
    // parameter.
    s_View = view;
    // On a change of group the lists are emptied first. Otherwise the refill would carry the old
    // line number over to an unrelated list, and the old texts would stay where a refill writes
    // none.
    if (view.groupId != s_iShownGroup) {
        for (int list : {kLobbyGroups, kLobbyMembers}) SendDlgItemMessageA(window, list, LB_RESETCONTENT, 0, 0);
        for (int text : {kLobbyStatus, kLobbyGameInfo, kLobbyMemberInfo}) SetDlgItemTextA(window, text, "");
    }
    // The sign of the id tells the level: positive is a room, zero the lobby, negative a game.
    if (view.groupId > 0)
        RefillRoom(window, view);
    else if (view.groupId == 0)
        RefillLobby(window, view);
    else
        RefillGame(window, view);
    s_iShownGroup = view.groupId;
    // The lobby chat: its send button only in a room, the lines added since the last refill.
    if (HWND chat = g_Online.lobbyChatWnd) {
        EnableWindow(GetDlgItem(chat, kChatSend), view.groupId > 0);
        HWND box = GetDlgItem(chat, kLobbyChatHistory);
        if (view.chatLines) {
            int32_t count = view.chatLines->LineCount();
            // Fewer lines than already shown means the log was emptied or begun anew, so the box
            // is cleared and all lines are added again. With 10 shown and 12 now present, the
            // first 10 are skipped and 2 are appended. With 10 shown and 4 present, the box is
            // cleared and all 4 are added.
            if (count == 0 || count < s_nChatLinesShown) {
                SetWindowTextA(box, "");
                s_nChatLinesShown = 0;
            }
            int32_t n = 0;
            char line[kChatTextLength + 64];
            for (CallbackNode* node = view.chatLines->Lines().Head(); node; node = node->next, ++n) {
                if (n < s_nChatLinesShown) continue;
                const auto* chat_line = static_cast<const ChatLine*>(node->item);
                std::snprintf(line, sizeof line, "%s: %s\r\n", chat_line->source ? chat_line->source : "",
                              chat_line->text ? chat_line->text : "");
                AppendChatText(box, line);
            }
            s_nChatLinesShown = n;
        }
    }
    // Gives the focus back to the control that had it on entry, provided that window still exists.
    if (focus && IsWindow(focus)) SetFocus(focus);
}

// ---- The window and its pages

HWND GetLobbyPage(int n) {
    return n >= 0 && n < kLobbyPageCount ? s_aPages[n] : nullptr;
}

// Hides the page shown before, so at most one page is visible at a time. An index out of range
// changes nothing.
void ShowLobbyPage(int n) {
    if (n < 0 || n >= kLobbyPageCount) return;
    if (s_iShownPage >= 0 && s_aPages[s_iShownPage]) ShowWindow(s_aPages[s_iShownPage], SW_HIDE);
    s_iShownPage = n;
    if (HWND page = s_aPages[n]) {
        ShowWindow(page, SW_SHOW);
        BringWindowToTop(page);
    }
}

// Returns the existing window if there is one. Otherwise the handle is read from
// g_Online.lobbyWnd, which OnLobbyInit sets during CreateDialogParamA. The instance travels as the
// init parameter because OnLobbyInit needs it to create the pages.
HWND CreateLobbyWindow(HINSTANCE instance, HWND parent) {
    if (g_Online.lobbyWnd && IsWindow(g_Online.lobbyWnd)) return g_Online.lobbyWnd;
    CreateDialogParamA(instance, MAKEINTRESOURCEA(kLobbyDialogId), parent, LobbyWindowProc,
                       reinterpret_cast<LPARAM>(instance));
    return g_Online.lobbyWnd;
}

// The pages become children of the tab control, sized to its client area. They and the window
// itself start hidden; ShowLobbyPage later reveals one page.
static void OnLobbyInit(HWND window, HINSTANCE instance) {
    RegisterNetPane(kLobbyPaneSlot, window);
    SetDlgItemTextA(window, kLobbyGroupsTitle, "Lexadore Lobbies");
    g_Online.lobbyWnd = window;
    HWND tab = GetDlgItem(window, kLobbyTabs);
    RECT area;
    GetClientRect(tab, &area);
    for (int i = 0; i < kLobbyPageCount; ++i) {
        s_aPages[i] = CreateDialogParamA(instance, MAKEINTRESOURCEA(kLobbyPageFirstId + i), tab, LobbyPageProc, 0);
        if (!s_aPages[i]) continue;
        MoveWindow(s_aPages[i], area.left, area.top, area.right - area.left, area.bottom - area.top, FALSE);
        ShowWindow(s_aPages[i], SW_HIDE);
    }
    s_iShownPage = -1;
    SetTimer(window, kLobbyTimer, kLobbyTimerPeriod, nullptr);
    CenterWindow(window, GetNetMainWindow());
    ShowWindow(window, SW_HIDE);
}

// The group id of a list line's item data: rooms and games by their ids, the lone state line -1.
static LobbyRecord* RecordOfLine(int32_t id) {
    // The id is looked up afresh in the last view on each click, so a line whose record has left
    // the directory gives null rather than a stale pointer.
    if (!s_View.directory || id == 0 || id == -1) return nullptr;
    return s_View.directory->FindRecordById(id);
}

static void ShowMembersOf(HWND window, int32_t groupId) {
    if (groupId == 0 || !s_View.directory) return;
    LobbyRecord* record = RecordOfLine(groupId);
    if (!record) return;
    // A room shows its own members. A game shows the members of its parent room, with the game's
    // players starred.
    if (!record->IsGame()) {
        FillRoomMembers(window, s_View.directory->FindGroup(groupId), nullptr);
        return;
    }
    FillRoomMembers(window, s_View.directory->FindGroup(record->parentId), static_cast<LobbyGame*>(record));
}

// The member of the selected line of the members list.
static LobbyMember* SelectedMember(HWND window, const CMemberList* list) {
    return SelectedListMember(GetDlgItem(window, kLobbyMembers), list);
}

// The list notification is in the high word of wParam. A member without player data leaves the
// ratings text as it was.
static void OnMembersCommand(HWND window, WPARAM wParam) {
    int code = HIWORD(wParam);
    if (code != LBN_SELCHANGE && code != LBN_DBLCLK) return;
    LobbyMember* member = SelectedMember(window, s_View.players);
    PlayerInfoData* data = member ? member->Data<PlayerInfoData>() : nullptr;
    if (!data) return;
    char text[kInfoSize];
    FormatMemberRatings(data->info, text, sizeof text);
    SetDlgItemTextA(window, kLobbyMemberInfo, text);
}

static void OnGroupsCommand(HWND window, WPARAM wParam) {
    int code = HIWORD(wParam);
    if (code != LBN_SELCHANGE && code != LBN_DBLCLK) return;
    // Inside a game the upper list is just the state line, so there is nothing to choose.
    if (s_View.groupId < 0) return;
    LobbyRecord* record = RecordOfLine(SelectedGroupId(window));
    if (!record) return;
    // In a room only its games count; in the lobby only its rooms.
    if (s_View.groupId > 0) {
        if (!record->IsGame() || record->parentId != s_View.groupId) return;
        ShowGameInfoIn(window, *static_cast<LobbyGame*>(record));
    } else if (record->IsGame()) {
        return;
    }
    if (code == LBN_SELCHANGE) ShowMembersOf(window, record->groupId);
    if (code == LBN_DBLCLK) {
        g_pSelectedGroup = record;
        g_Online.connectState = kOnlineJoin;
    }
}

// The pane hook sees each message first and may swallow it, except WM_DESTROY, which must reach
// the cleanup below or the timer and the stored handles would outlive the window.
INT_PTR CALLBACK LobbyWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (PaneMessageHook(kLobbyPaneSlot, message, wParam, lParam) && message != WM_DESTROY) return TRUE;
    switch (message) {
    case WM_INITDIALOG: OnLobbyInit(window, reinterpret_cast<HINSTANCE>(lParam)); return TRUE;
    case WM_DESTROY:
        KillTimer(window, kLobbyTimer);
        if (g_Online.lobbyWnd == window) g_Online.lobbyWnd = nullptr;
        // The pages are children and are destroyed along with the window, so their handles are
        // just forgotten.
        for (HWND& page : s_aPages) page = nullptr;
        s_iShownPage = -1;
        return FALSE;
    // Reporting these as handled keeps the default dialog processing away. For WM_CLOSE that means
    // no cancel command is generated, so the window stays open.
    case WM_SIZE:
    case WM_CLOSE:
    case WM_WINDOWPOSCHANGED: return TRUE;
    case WM_TIMER:
        // The timer asks to join the lobby while the user is logged in and no network game is
        // running, provided the action has been installed.
        if (wParam == kLobbyTimer && g_Online.loggedIn && !IsNetworkGameRunning() && g_OnlineActions.joinLobbyIfIdle)
            g_OnlineActions.joinLobbyIfIdle();
        return TRUE;
    // Each message flips the status text between the notice and nothing, so the sender's pace sets
    // the blinking.
    case kMsgLobbyBlink:
        s_bBlinkOn = !s_bBlinkOn;
        SetDlgItemTextA(window, kLobbyStatus, s_bBlinkOn ? "The game have been started" : "");
        return TRUE;
    case WM_COMMAND:
        if (LOWORD(wParam) == kLobbyGroups) OnGroupsCommand(window, wParam);
        if (LOWORD(wParam) == kLobbyMembers) OnMembersCommand(window, wParam);
        return TRUE;
    default: return FALSE;
    }
}

// ---- The pages' buttons

static void PlayPageSound(int command) {
    switch (command) {
    case kLobbyCancelGame:
    case kLobbyLeaveRoom:
    case kLobbyLeaveGame:
    case kLobbyKick:
    case kLobbyDisconnect: PlaySoundEffect("SBouFer1.wav", 0); break;
    case kLobbyCreateGame:
    case kLobbyStartGame:
    case kLobbyJoinGame:
    case kLobbyJoinRoom: PlaySoundEffect("SBouOK1.wav", 0); break;
    default: break;
    }
}

// Both join buttons take the same path; the command just picks the refusal text shown when no
// usable line is selected.
static void OnJoin(int command) {
    HWND window = g_Online.lobbyWnd;
    LobbyRecord* record = window ? RecordOfLine(SelectedGroupId(window)) : nullptr;
    if (!record) {
        NetInfoMsg(CLoadedText(command == kLobbyJoinRoom ? kTextChooseRoom : kTextChooseGame), MB_OK);
        return;
    }
    g_pSelectedGroup = record;
    g_Online.connectState = kOnlineJoin;
}

static void OnKick() {
    HWND window = g_Online.lobbyWnd;
    if (!window || SendDlgItemMessageA(window, kLobbyMembers, LB_GETCURSEL, 0, 0) < 0) {
        NetInfoMsg(CLoadedText(kTextChoosePlayerToKick), MB_OK);
        return;
    }
    LobbyMember* member = SelectedMember(window, s_View.players);
    if (!member) return;
    // The cast gives null when the view is not a game, and the creator test is then skipped. In a
    // game, the creator named in texts[0] cannot be chosen.
    auto* game = dynamic_cast<LobbyGame*>(RecordOfLine(s_View.groupId));
    if (game && member->name == game->texts[0]) {
        NetInfoMsg(CLoadedText(kTextNoSelfKick), MB_OK);
        return;
    }
    char question[kLineSize];
    // The loaded text is itself the format, so text 59 must take the member's name as its one
    // string argument.
    std::snprintf(question, sizeof question, NetText(59), member->name.c_str());
    if (NetMessageBox(question, MB_YESNO, nullptr) == IDNO) return;
    if (g_OnlineActions.kickPlayer) g_OnlineActions.kickPlayer(member);
}

static void OnPageCommand(int command) {
    switch (command) {
    case kLobbyJoinRoom:
    case kLobbyJoinGame: OnJoin(command); break;
    case kLobbyDisconnect:
        if (NetMessageBox(CLoadedText(kTextQuitOnline), MB_YESNO, nullptr) == IDYES) ExitNetworkSession(0);
        break;
    case kLobbyStartGame: g_Online.connectState = kOnlineHostStart; break;
    // The network interface is disabled while the dialog is up and enabled again afterwards,
    // whatever the answer. On OK it is disabled once more before the create request is left in
    // connectState, and the game's details are already in g_OnlineCreateChoice by then.
    case kLobbyCreateGame: {
        SetNetUiEnabled(0);
        INT_PTR answer = RunOnlineCreateGameDialog(GetNetInstance(), GetNetMainWindow());
        SetNetUiEnabled(1);
        if (answer != IDOK) break;
        ApplyNetUiEnabled(0);
        g_Online.connectState = kOnlineCreateGame;
        break;
    }
    // Cancelling asks first and then goes on into the leave case. In the lobby itself, where
    // groupId is 0, there is no group to leave and no request is made.
    case kLobbyCancelGame:
        if (NetTextMessageBox(60, MB_YESNO, nullptr) == IDNO) break;
        [[fallthrough]];
    case kLobbyLeaveRoom:
    case kLobbyLeaveGame:
        if (s_View.groupId != 0) g_Online.connectState = kOnlineLeave;
        break;
    case kLobbyKick: OnKick(); break;
    default: break;
    }
}

// The pages keep their messages from the pane's hook: their own sizes and their destruction are
// not the lobby pane's.
INT_PTR CALLBACK LobbyPageProc(HWND, UINT message, WPARAM wParam, LPARAM) {
    switch (message) {
    case WM_INITDIALOG: return TRUE;
    case WM_COMMAND: {
        int command = LOWORD(wParam);
        // The sound comes before the busy test, so a click is heard even when a request under way
        // makes the button do nothing.
        PlayPageSound(command);
        // A request under way: every button waits for it.
        if (g_Online.connectState != kOnlineIdle) return TRUE;
        OnPageCommand(command);
        return TRUE;
    }
    default: return FALSE;
    }
}

// ---- The create-game dialog

OnlineCreateChoice g_OnlineCreateChoice;
// The dialog's working settings. They are static because OnCreateInit fills them in one message
// and OnCreateOk reads them in a later one.
static GameSettings s_OnlineCreateSettings;
constexpr char kSessionNameValue[] = "Online Session Name";
constexpr char kPlayersMaxValue[] = "Online Players Max";
constexpr int kCreateName = 1308;
constexpr int kCreateCount = 1310;
constexpr int kClassicPlayersMax = 4;

INT_PTR RunOnlineCreateGameDialog(HINSTANCE instance, HWND parent) {
    return RunModalDialog(instance, MAKEINTRESOURCEA(kOnlineCreateDialogId), parent, CreateOnlineGameDialogProc, 0);
}

// The fallback is written first, so a missing key, a failed read, another value type or an empty
// string all leave it in place.
static void ReadRegistryText(const char* value, const char* fallback, char* text, DWORD size) {
    std::snprintf(text, size, "%s", fallback);
    if (!g_hNetKey) return;
    // The read is kept a byte short of both the caller's buffer and the zeroed local one, so the
    // text is terminated even if the stored string is not. For the 8-byte player count at most 7
    // stored bytes are accepted, and a longer value fails the query and gives the fallback.
    DWORD type = 0, length = size - 1;
    char read[64] = {};
    if (length > sizeof read - 1) length = sizeof read - 1;
    if (RegQueryValueExA(g_hNetKey, value, nullptr, &type, reinterpret_cast<LPBYTE>(read), &length) == ERROR_SUCCESS &&
        type == REG_SZ && read[0])
        std::snprintf(text, size, "%s", read);
}

static void OnCreateInit(HWND dialog) {
    char name[kOnlineGameNameChars + 1];
    char players[8];
    ReadRegistryText(kSessionNameValue, "TestGame", name, sizeof name);
    ReadRegistryText(kPlayersMaxValue, "2", players, sizeof players);
    SendDlgItemMessageA(dialog, kCreateName, EM_LIMITTEXT, kOnlineGameNameChars, 0);
    SetDlgItemTextA(dialog, kCreateName, name);
    ReadGameSettings(s_OnlineCreateSettings);
    InitCreateGamePage(dialog, s_OnlineCreateSettings);
    SendDlgItemMessageA(dialog, kCreateCount, SKLR_MSG_SPIN_SET, static_cast<WPARAM>(std::atoi(players)), 0);
    CenterWindow(dialog, GetNetMainWindow());
}

// A false result keeps the dialog open. An empty name is refused with a message, a count below 2
// without one. Nothing is stored or saved until both have passed.
static bool OnCreateOk(HWND dialog) {
    char name[kOnlineGameNameChars + 2] = {};
    GetDlgItemTextA(dialog, kCreateName, name, kOnlineGameNameChars + 1);
    if (!name[0]) {
        ShowMessageBoxOver("Entrez un nom de partie.", MB_OK, dialog);
        return false;
    }
    int count = static_cast<int>(SendDlgItemMessageA(dialog, kCreateCount, SKLR_MSG_SPIN_GET, 0, 0));
    if (count < 2) return false;
    // Has to run before the mode is tested, so that the limit below follows what the page shows
    // now.
    ApplyCreateGamePage(dialog);
    if (count > kMaxNetPlayers) count = kMaxNetPlayers;
    // Standard games take at most 4 players: a count of 6 becomes 4, while a duplicate game is
    // held just to kMaxNetPlayers.
    if (s_OnlineCreateSettings.mode == kModeStandard && count > kClassicPlayersMax) count = kClassicPlayersMax;
    g_OnlineCreateChoice.maxPlayers = count;
    size_t length = strnlen(name, kOnlineGameNameChars);
    std::memcpy(g_OnlineCreateChoice.name, name, length);
    g_OnlineCreateChoice.name[length] = 0;
    g_OnlineCreateChoice.settings = s_OnlineCreateSettings;
    // Saved for the next opening of the dialog, with the count after its limits. The sizes include
    // the terminator, as REG_SZ data should. Without the key the choice still stands and is simply
    // not remembered.
    if (g_hNetKey) {
        char text[16];
        std::snprintf(text, sizeof text, "%d", count);
        RegSetValueExA(g_hNetKey, kSessionNameValue, 0, REG_SZ, reinterpret_cast<const BYTE*>(name),
                       static_cast<DWORD>(std::strlen(name) + 1));
        RegSetValueExA(g_hNetKey, kPlayersMaxValue, 0, REG_SZ, reinterpret_cast<const BYTE*>(text),
                       static_cast<DWORD>(std::strlen(text) + 1));
    }
    return true;
}

INT_PTR CALLBACK CreateOnlineGameDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
    INT_PTR handled = FALSE;
    switch (message) {
    case WM_INITDIALOG: OnCreateInit(dialog); return TRUE;
    case WM_COMMAND:
        handled = TRUE;
        switch (LOWORD(wParam)) {
        case IDOK:
            PlaySoundEffect("SBouOK1.wav", 0);
            if (OnCreateOk(dialog)) EndDialog(dialog, IDOK);
            break;
        case IDCANCEL: {
            PlaySoundEffect("SBouFer1.wav", 0);
            // Cancelling takes the mode, rated, timed and timing choices back from the current
            // game's settings; the time lengths are not copied.
            GameSettings current;
            GetCurrentGameSettings(current);
            s_OnlineCreateSettings.mode = current.mode;
            s_OnlineCreateSettings.ratedGame = current.ratedGame;
            s_OnlineCreateSettings.timedGame = current.timedGame;
            s_OnlineCreateSettings.timingMode = current.timingMode;
            EndDialog(dialog, IDCANCEL);
            break;
        }
        case kPageStandardRadio:
        case kPageDuplicateRadio:
        case kPagePerGameRadio:
        case kPagePerMoveRadio:
            PlaySoundEffect("SOptSel1.wav", 0);
            OnCreateGamePageCommand(dialog, wParam);
            break;
        case kPageTimedBox:
        case kPageRatedBox: {
            int box = LOWORD(wParam);
            PlaySoundEffect(IsDlgButtonChecked(dialog, box) == BST_CHECKED ? "SCasCoh1.wav" : "SCasDec.wav", 0);
            OnCreateGamePageCommand(dialog, wParam);
            break;
        }
        // Commands without a case of their own still go to the shared settings page, so its other
        // controls keep working.
        default: OnCreateGamePageCommand(dialog, wParam); break;
        }
        break;
    default: break;
    }
    // The name keeps its 22 characters whatever was pasted.
    HWND name = GetDlgItem(dialog, kCreateName);
    // Runs after every handled command, but touches the name just while it has the focus, so
    // working another control does not alter it. It also follows OK and Cancel, which is possible
    // because EndDialog does not destroy the dialog until this procedure has returned.
    if (handled && name && GetFocus() == name) TruncateEditText(name, kOnlineGameNameChars);
    return handled;
}
