// The online road, end to end: in a network namespace of its own, the stand-in servers with every
// role (the server-list page on port 80) and Debian's ngircd behind their chat gateway, then two
// program processes, each the program's own WinMain headless on its driven clock with its own
// program folder, users and configuration, stepped by the road over a pipe. Both accept the terms
// of use; A makes its account in the new-account dialog, B's account is made beforehand; both log
// in, the server list downloaded, the progress box up meanwhile. Each screen is pictured
// (online-road-...).
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sched.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "netplay/lan_session.h"
#include "netplay/machine_road_support.h"
#include "netplay/network_session.h"
#include "netplay/online_chat_windows.h"
#include "netplay/online_lobby_window.h"
#include "netplay/online_login_window.h"
#include "netplay/online_session.h"
#include "shell/window_helpers.h"
#include "view/road_test_support.h"

namespace {

using namespace road;
namespace fs = std::filesystem;

// Captions in UTF-8, as VisibleWindow takes them.
const char kTermsCaption[] = "Conditions d'utilisation";
const char kLoginCaption[] = "Se connecter \xC3\xA0 Orvnet";
const char kNewAccountCaption[] = "Cr\xC3\xA9"
                                  "er un compte";
const char kProgressCaption[] = "Orvnet";
const char kLobbyCaption[] = "Salles";
const char kInfoCaption[] = "Message d'information";
const char kCreateCaption[] = "Cr\xC3\xA9"
                              "er Partie";
constexpr int kTermsAccept = 5788;
constexpr int kProgressLog = 1568;
constexpr int kProgressCancel = 5778;
constexpr int kInfoText = 5800;
constexpr int kLobbyChatInput = 1365;
constexpr int kLobbyChatSend = 383;
constexpr int kQuitOnlineText = 3024; // the question of "Se déconnecter"
const char kPassword[] = "secret12";

class OnlineMachine : public ::testing::Test {
protected:
    void SetUp() override {
        if (Role().empty()) GTEST_SKIP() << "a machine of the online road, run by the road";
        ClockSetManual(TRUE);
        ClockSetTickCount(1000000);
        ClockSetWallTime(1104451200); // 31 December 2004
        ClockSetReadStep(1);
        SystemParametersResetForTests();
        ASSERT_TRUE(RegisterProgramResources());
        DisplayOptions options = {};
        options.backend = DISPLAY_HEADLESS;
        options.width = kScreenWidth;
        options.height = kScreenHeight;
        ASSERT_TRUE(DisplayStart(&options));
        program_user::Prepare(OwnFolder(), Role().c_str(), &m_User);
        ASSERT_TRUE(SklrStartup());
        PngPrefix() = "online-road-";
        SetMessageBoxObserver(NoteBox);
    }
    void TearDown() override {
        if (Role().empty()) return;
        SetMessageBoxObserver(nullptr);
        DisplayStop();
        SklrShutdown();
        UserResetForTests();
        ClockSetReadStep(0);
        ClockSetManual(FALSE);
    }
    program_user::Prepared m_User;
};

HWND Shown(const std::string& caption) {
    return VisibleWindow(caption.c_str());
}

// A field typed into as the player does: clicked, emptied, then each character.
void TypeInto(HWND field, const std::string& text) {
    ClickWindow(field);
    SetWindowTextA(field, "");
    for (char c : text) TypeKey(0, static_cast<BYTE>(c));
}

// The one-time information messages, each closed with OK as they come.
void CloseInfoMessages() {
    while (HWND info = Shown(kInfoCaption)) {
        ClickWindow(GetDlgItem(info, IDOK));
        if (!WaitUntil([&] { return Shown(kInfoCaption) != info; })) return;
        Settle();
    }
}

// Every box noted so far.
std::string NotedBoxes() {
    std::lock_guard<std::mutex> hold(g_BoxLock);
    return Joined(g_Boxes);
}

std::string InfoText() {
    char text[1024] = {};
    if (HWND info = Shown(kInfoCaption)) GetDlgItemTextA(info, kInfoText, text, sizeof text);
    return OneLine(text);
}

std::string ProgressLog() {
    HWND box = g_Online.progressBox;
    return box ? Joined(ListLines(GetDlgItem(box, kProgressLog))) : "";
}

// A control of the window or of one of its pages (their dialogs are its descendants).
HWND Descendant(HWND root, int id) {
    struct Search {
        int id;
        HWND found;
    } search = {id, nullptr};
    if (!root) return nullptr;
    if (HWND direct = GetDlgItem(root, id)) return direct;
    EnumChildWindows(
        root,
        [](HWND child, LPARAM data) -> BOOL {
            auto* s = reinterpret_cast<Search*>(data);
            if (GetDlgCtrlID(child) != s->id) return TRUE;
            s->found = child;
            return FALSE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.found;
}

// The screen point at the middle of a list's line.
POINT LineMiddle(HWND list, int line) {
    RECT r = {};
    SendMessageA(list, LB_GETITEMRECT, static_cast<WPARAM>(line), reinterpret_cast<LPARAM>(&r));
    POINT p = {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    ClientToScreen(list, &p);
    return p;
}

// A double-click on the list's first line holding the text: the index, -1 when none does.
int DoubleClickLine(HWND list, const std::string& text) {
    std::vector<std::string> lines = ListLines(list);
    for (size_t i = 0; i < lines.size(); ++i) {
        if (lines[i].find(text) == std::string::npos) continue;
        POINT p = LineMiddle(list, static_cast<int>(i));
        DisplayInjectMouseMove(p.x, p.y);
        DisplayInjectClick(p.x, p.y, DISPLAY_BUTTON_LEFT);
        DisplayInjectClick(p.x, p.y, DISPLAY_BUTTON_LEFT);
        Settle();
        return static_cast<int>(i);
    }
    return -1;
}

// A window that stands partly off the screen moved until it is all on it, as the player moves it
// to reach its lower part (its caption does not take a drag here).
void BringOnScreen(HWND window) {
    RECT r;
    GetWindowRect(window, &r);
    int dx = r.right > kScreenWidth ? kScreenWidth - r.right : 0;
    int dy = r.bottom > kScreenHeight ? kScreenHeight - r.bottom : 0;
    if (dx == 0 && dy == 0) return;
    SetWindowPos(window, HWND_TOP, r.left + dx, r.top + dy, 0, 0, SWP_NOSIZE);
    Settle();
}

// A button of the lobby window clicked, the window raised first as a click on it raises it (the
// chat window may stand over its lower part).
void ClickLobbyButton(int page, int id) {
    SetWindowPos(Shown(kLobbyCaption), HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    Settle();
    ClickWindow(GetDlgItem(GetLobbyPage(page), id));
}

bool PageShown(int page) {
    HWND shown = GetLobbyPage(page);
    return shown && IsWindowVisible(shown);
}

// The lobby chat's history, its lines apart.
std::string LobbyChatHistory() {
    char text[4096] = {};
    if (g_Online.lobbyChatWnd) GetDlgItemTextA(g_Online.lobbyChatWnd, kLobbyChatHistory, text, sizeof text);
    return OneLine(text);
}

// The lobby, the network room and its "En ligne": the terms of use.
std::string OpenOnline() {
    if (!WaitUntil([] { return LobbyShown() || (GetCurrentRoom() == kRoomNetwork && GetRoomButton(1)); }))
        return "no lobby";
    Settle();
    if (GetCurrentRoom() != kRoomNetwork) {
        HWND network = nullptr;
        for (int id : {1373, 1380, 1428})
            if (!network) network = GetDlgItem(GetLobbyDialog(), id);
        ClickWindow(network);
    }
    if (!WaitUntil([] { return GetCurrentRoom() == kRoomNetwork && GetRoomButton(1) != nullptr; }))
        return "no network room";
    Settle();
    ClickWindow(GetRoomButton(1));
    if (!WaitUntil([] { return Shown(kTermsCaption) != nullptr; })) return "no terms";
    Settle();
    return "TERMS";
}

// The machine's steps, as the road asks for them; each says its outcome.
void Do(const std::string& command) {
    std::vector<std::string> words = Split(command, ' ');
    const std::string& verb = words[0];
    std::string rest = command.size() > verb.size() ? command.substr(verb.size() + 1) : "";
    if (verb == "OPEN") {
        std::string opened = OpenOnline();
        if (opened != "TERMS") SavePng("failed-" + Role());
        Say(opened);
    } else if (verb == "PNG") {
        Settle();
        SavePng(rest);
        Say("SAVED");
    } else if (verb == "ACCEPT") { // ACCEPT [png]: the terms accepted, the login window and its message
        ClickWindow(GetDlgItem(Shown(kTermsCaption), kTermsAccept));
        bool login = WaitUntil([] { return Shown(kLoginCaption) != nullptr && Shown(kTermsCaption) == nullptr; });
        // The first time, a message says how to make an account.
        bool told = WaitUntil([] { return Shown(kInfoCaption) != nullptr; });
        Settle();
        std::string message = told ? InfoText() : "";
        if (!rest.empty()) SavePng(rest);
        CloseInfoMessages();
        Say(login ? "LOGIN WINDOW " + message : "NO LOGIN WINDOW");
    } else if (verb == "REACCEPT") { // the terms accepted again: the login window, no message this time
        ClickWindow(GetDlgItem(Shown(kTermsCaption), kTermsAccept));
        bool login = WaitUntil([] { return Shown(kLoginCaption) != nullptr && Shown(kTermsCaption) == nullptr; });
        Settle();
        Say(login ? (Shown(kInfoCaption) ? "MESSAGE " + InfoText() : "LOGIN WINDOW") : "NO LOGIN WINDOW");
    } else if (verb == "NEWACCOUNT") { // NEWACCOUNT name password [png]: typed in the new-account dialog
        ClickWindow(GetDlgItem(Shown(kLoginCaption), kLoginNewAccount));
        if (!WaitUntil([] { return Shown(kNewAccountCaption) != nullptr; })) return Say("NO NEW ACCOUNT");
        Settle();
        HWND dialog = Shown(kNewAccountCaption);
        TypeInto(GetDlgItem(dialog, kNewAccountName), words[1]);
        TypeInto(GetDlgItem(dialog, kNewAccountPassword), words[2]);
        TypeInto(GetDlgItem(dialog, kNewAccountConfirm), words[2]);
        Settle();
        if (words.size() > 3) SavePng(words[3]);
        ClickWindow(GetDlgItem(dialog, kNewAccountCreate));
        Say(WaitUntil([] { return Shown(kNewAccountCaption) == nullptr; }) ? "CREATING" : "STILL THERE");
    } else if (verb == "LOGIN") { // LOGIN name password [png]: typed in the login window, then connect
        HWND login = Shown(kLoginCaption);
        TypeInto(GetDlgItem(login, kLoginName), words[1]);
        TypeInto(GetDlgItem(login, kLoginPassword), words[2]);
        Settle();
        if (words.size() > 3) SavePng(words[3]);
        ClickWindow(GetDlgItem(login, kLoginConnect));
        Say("CONNECTING");
    } else if (verb == "PROGRESS") { // PROGRESS png line: the progress box once its log ends so ("-": no png)
        std::string png = words[1], last = rest.substr(png.size() + 1);
        std::string log;
        bool shown = WaitUntil([&] {
            log = ProgressLog();
            return g_Online.progressBox != nullptr && log.size() >= last.size() &&
                   log.compare(log.size() - last.size(), last.size(), last) == 0;
        });
        Settle();
        if (png != "-") SavePng(png);
        Say(shown ? "PROGRESS " + ProgressLog() : "NO PROGRESS " + log);
    } else if (verb == "LOBBY") { // the lobby window up, the progress box gone: its rooms
        bool up = WaitUntil([] {
            return Shown(kLobbyCaption) != nullptr && g_Online.progressBox == nullptr && g_Online.loggedIn;
        });
        Settle();
        CloseInfoMessages();
        HWND lobby = Shown(kLobbyCaption);
        if (!up || !lobby) {
            SavePng("failed-lobby-" + Role());
            return Say("NO LOBBY " + NotedBoxes() + " " + ProgressLog());
        }
        HWND rooms = GetDlgItem(lobby, kLobbyGroups);
        WaitUntil([&] { return !ListLines(rooms).empty(); });
        Settle();
        Say("LOBBY " + Joined(ListLines(rooms)));
    } else if (verb == "ROOM") { // ROOM name [png]: the room joined by a double-click on its line
        HWND lobby = Shown(kLobbyCaption);
        size_t end = rest.find('>');
        std::string name = rest.substr(0, end + 1), png = end + 2 < rest.size() ? rest.substr(end + 2) : "";
        if (DoubleClickLine(GetDlgItem(lobby, kLobbyGroups), name) < 0) return Say("NO SUCH ROOM");
        bool joined = WaitUntil([] { return PageShown(kLobbyPageRoom) && g_Online.progressBox == nullptr; });
        // The first time, a message says what a room offers.
        WaitUntil([] { return Shown(kInfoCaption) != nullptr; });
        Settle();
        std::string message = InfoText();
        if (!png.empty()) SavePng(png);
        CloseInfoMessages();
        Say(joined ? "IN ROOM " + message : "NOT IN ROOM");
    } else if (verb == "MEMBERS") { // the lobby's members list, as wanted
        HWND members = GetDlgItem(Shown(kLobbyCaption), kLobbyMembers);
        WaitUntil([&] { return Joined(ListLines(members)) == rest; });
        Say("MEMBERS " + Joined(ListLines(members)));
    } else if (verb == "GROUPS") { // the lobby's rooms or games list, as wanted
        HWND groups = GetDlgItem(Shown(kLobbyCaption), kLobbyGroups);
        WaitUntil([&] { return Joined(ListLines(groups)) == rest; });
        Say("GROUPS " + Joined(ListLines(groups)));
    } else if (verb == "SAY") { // a line typed in the lobby chat and sent with its button
        HWND chat = g_Online.lobbyChatWnd;
        BringOnScreen(chat);
        TypeInto(GetDlgItem(chat, kLobbyChatInput), rest);
        ClickWindow(GetDlgItem(chat, kLobbyChatSend));
        Say("SAID");
    } else if (verb == "HEARD") { // HEARD n: the lobby chat once it shows n lines
        int n = std::stoi(rest);
        WaitUntil([&] { return static_cast<int>(Split(LobbyChatHistory(), '|').size()) > n; });
        Settle();
        Say("HEARD " + LobbyChatHistory());
    } else if (verb == "FRIENDS") { // FRIENDS players: the friends window's players, as wanted
        HWND friends = g_Online.friendsWnd;
        HWND players = Descendant(friends, kManagePlayers);
        if (!players) return Say("NO FRIENDS WINDOW");
        RECT tab = {};
        HWND tabs = GetDlgItem(friends, kFriendsTabs);
        SendMessageA(tabs, TCM_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&tab));
        POINT p = {(tab.left + tab.right) / 2, (tab.top + tab.bottom) / 2};
        ClientToScreen(tabs, &p);
        ClickAt(p);
        WaitUntil([&] { return Joined(ListLines(players)) == rest; });
        Settle();
        Say("FRIENDS " + Joined(ListLines(players)) + (IsWindowVisible(players) ? "" : " (hidden)"));
    } else if (verb == "CREATE") { // CREATE name players rated [png]: a game of the room created
        ClickLobbyButton(kLobbyPageRoom, kLobbyCreateGame);
        if (!WaitUntil([] { return Shown(kCreateCaption) != nullptr; })) {
            SavePng("failed-create-" + Role());
            return Say("NO CREATE " + NotedBoxes());
        }
        Settle();
        HWND create = Shown(kCreateCaption);
        TypeInto(GetDlgItem(create, kCreateName), words[1]);
        SendDlgItemMessageA(create, kCreateCount, SKLR_MSG_SPIN_SET, static_cast<WPARAM>(std::stoi(words[2])), 0);
        HWND rated = GetDlgItem(create, kCreateRated);
        if ((SendMessageA(rated, BM_GETCHECK, 0, 0) == BST_CHECKED) != (words[3] == "rated")) ClickWindow(rated);
        Settle();
        if (words.size() > 4) SavePng(words[4]);
        ClickWindow(GetDlgItem(create, IDOK));
        bool own = WaitUntil([] { return PageShown(kLobbyPageOwnGame) && Shown(kCreateCaption) == nullptr; });
        WaitUntil([] { return Shown(kInfoCaption) != nullptr || g_Online.connectState == kOnlineIdle; });
        Settle();
        CloseInfoMessages();
        Say(own ? "HOSTING" : "NOT HOSTING");
    } else if (verb == "JOINGAME") { // JOINGAME name: the room's game joined by a double-click
        HWND groups = GetDlgItem(Shown(kLobbyCaption), kLobbyGroups);
        WaitUntil([&] { return Joined(ListLines(groups)).find(rest) != std::string::npos; });
        if (DoubleClickLine(groups, rest) < 0) {
            SavePng("failed-join-" + Role());
            return Say("NO SUCH GAME " + Joined(ListLines(groups)));
        }
        bool joined = WaitUntil([] { return PageShown(kLobbyPageJoinedGame) && g_Online.progressBox == nullptr; });
        WaitUntil([] { return Shown(kInfoCaption) != nullptr; });
        Settle();
        std::string message = InfoText();
        CloseInfoMessages();
        Say(joined ? "IN GAME " + message : "NOT IN GAME");
    } else if (verb == "START") { // START [png]: the host starts; the progress box while it gathers
        ClickLobbyButton(kLobbyPageOwnGame, kLobbyStartGame);
        Say("STARTED");
    } else if (verb == "PLAYING") {
        if (!WaitUntil(Playing)) {
            SavePng("failed-playing-" + Role());
            return Say("NOT PLAYING " + NotedBoxes() + " " + ProgressLog());
        }
        CGame* game = GetCurrentGame();
        std::string own(Own(game)->m_Rack, 7);
        bool shown = WaitUntil([&] { return RackLetters() == own; });
        Settle();
        Say(shown ? "PLAYING" : "RACK " + RackLetters() + " FOR " + own);
    } else if (DoGameStep(verb, rest)) { // TURN, WORD, PASS and STATE
    } else if (verb == "CHATPANE") { // the game's chat pane: the player's name and the number of players
        char name[64] = {};
        HWND pane = g_pNetSession ? g_pNetSession->m_hChatDlg : nullptr;
        GetDlgItemTextA(pane, kChatUserName, name, sizeof name);
        Say("CHATPANE " + std::string(name) + " " + std::to_string(GetDlgItemInt(pane, kChatPlayerCount, nullptr, FALSE)));
    } else if (verb == "AWAITBOX") { // AWAITBOX n png: the driven clock moved on until the box of text n, pictured
        std::string wanted = NetText(std::stoi(words[1]));
        auto noted = [&] {
            std::lock_guard<std::mutex> hold(g_BoxLock);
            for (size_t i = g_BoxesTaken; i < g_Boxes.size(); ++i)
                if (g_Boxes[i] == wanted) return GetOpenMessageBox() != nullptr;
            return false;
        };
        // Steps short enough that the servers' keep-alives, in real time, come well within the
        // link's idle limit in driven time.
        bool shown = AdvanceUntil(noted, 200);
        std::string text;
        if (!shown || !TakeBox(wanted, &text)) return Say("NO BOX " + NotedBoxes());
        Settle();
        SavePng(words[2]);
        Say(AnswerBox("&OK") ? "BOX " + text : "NOT ANSWERED " + text);
    } else if (verb == "RESULTS") { // RESULTS png: the rated game's results box, pictured and closed
        std::string text;
        if (!TakeBox("*votre classement ", &text)) return Say("NO RESULTS " + NotedBoxes());
        Settle();
        SavePng(rest);
        Say(AnswerBox("&OK") ? "RESULTS " + text : "NOT ANSWERED " + text);
    } else if (verb == "DISCONNECT") { // the room left by "Se déconnecter", the question answered yes
        ClickLobbyButton(kLobbyPageRoom, kLobbyDisconnect);
        std::string box;
        bool asked = TakeBox(CLoadedText(kQuitOnlineText).Get(), &box) && AnswerBox("&Oui");
        bool gone = WaitUntil([] {
            return Shown(kLobbyCaption) == nullptr && GetCurrentRoom() == kRoomNetwork && !g_Online.loggedIn;
        });
        Settle();
        Say(asked && gone ? "DISCONNECTED" : "STILL CONNECTED " + NotedBoxes());
    } else if (verb == "MEMBERINFO") { // MEMBERINFO name: a member selected by a click, what the lobby shows of it
        HWND lobby = Shown(kLobbyCaption);
        HWND members = Descendant(lobby, kLobbyMembers);
        HWND info = Descendant(lobby, kLobbyMemberInfo);
        std::vector<std::string> lines = ListLines(members);
        auto at = std::find(lines.begin(), lines.end(), rest);
        if (at == lines.end()) return Say("NO SUCH MEMBER " + Joined(lines));
        POINT p = LineMiddle(members, static_cast<int>(at - lines.begin()));
        ClickAt(p);
        char text[512] = {};
        WaitUntil([&] {
            GetWindowTextA(info, text, sizeof text);
            return std::strstr(text, "Classement") != nullptr;
        });
        Settle();
        Say("MEMBERINFO " + OneLine(text));
    } else if (verb == "BOXLIKE") { // the next box whose text starts so (*text: that holds the text)
        std::string text;
        Say(TakeBox(rest, &text, true) ? "BOX " + text : "NO BOX " + NotedBoxes());
    } else if (verb == "BOXES") {
        Say("BOXES " + NotedBoxes());
    } else if (verb == "INROOM") { // back in the room's page, the lobby windows up
        bool back = WaitUntil([] {
            return PageShown(kLobbyPageRoom) && Shown(kLobbyCaption) != nullptr && GetOpenMessageBox() == nullptr;
        });
        Settle();
        if (!back) SavePng("failed-inroom-" + Role());
        Say(back ? "IN ROOM" : "NOT IN ROOM " + std::to_string(g_Online.connectState.load()) + " " + NotedBoxes());
    } else if (verb == "CLOSEPROGRESS") { // the progress box closed by its button
        HWND box = g_Online.progressBox;
        if (!box) return Say("NO PROGRESS BOX");
        ClickWindow(GetDlgItem(box, kProgressCancel));
        Say(WaitUntil([] { return g_Online.progressBox == nullptr; }) ? "CLOSED" : "STILL UP");
    } else if (verb == "BOX") { // BOX n: the box of the network's text n; BOX: the next box
        std::string text;
        bool any = rest.empty();
        Say(TakeBox(any ? "" : NetText(std::stoi(rest)), &text, any) ? "BOX " + text : "NO BOX");
    } else if (verb == "ANSWER") {
        Say(AnswerBox(rest.c_str()) ? "ANSWERED" : "NOT ANSWERED");
    } else if (verb == "FILE") { // a file of the machine's program folder, its text
        std::ifstream file(OwnFolder() / rest, std::ios::binary);
        std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
        Say(file ? "FILE " + OneLine(text) : "NO FILE");
    } else if (verb == "STRINGBOX") { // STRINGBOX n [png]: the next box of the string n, its buttons
        std::string text;
        if (!TakeBox(std::string(CLoadedText(static_cast<UINT>(std::stoi(words[1])))), &text))
            return Say("NO BOX " + NotedBoxes());
        Settle();
        if (words.size() > 2) SavePng(words[2]);
        std::vector<std::string> buttons;
        for (int id : {162, IDOK, IDCANCEL}) {
            HWND button = GetDlgItem(GetOpenMessageBox(), id);
            char caption[64] = "";
            if (button && IsWindowVisible(button)) GetWindowTextA(button, caption, sizeof caption);
            if (caption[0]) buttons.push_back(caption);
        }
        Say("BOX " + text + " BUTTONS " + Joined(buttons));
    } else if (verb == "PAGE") { // PAGE n: the lobby window up at its page n, no box over it
        int page = std::stoi(rest);
        bool shown = WaitUntil([&] {
            return PageShown(page) && Shown(kLobbyCaption) != nullptr && GetOpenMessageBox() == nullptr;
        });
        Settle();
        Say(shown ? "PAGE " + rest : "NOT PAGE " + rest);
    } else if (verb == "SELECT") { // SELECT text: the members list's line holding the text clicked
        SetWindowPos(Shown(kLobbyCaption), HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
        Settle();
        HWND members = GetDlgItem(Shown(kLobbyCaption), kLobbyMembers);
        std::vector<std::string> lines;
        int line = -1;
        WaitUntil([&] {
            lines = ListLines(members);
            for (size_t i = 0; i < lines.size() && line < 0; ++i)
                if (lines[i].find(rest) != std::string::npos) line = static_cast<int>(i);
            return line >= 0;
        });
        if (line < 0) return Say("NO SUCH MEMBER " + Joined(lines));
        ClickAt(LineMiddle(members, line));
        int selected = static_cast<int>(SendMessageA(members, LB_GETCURSEL, 0, 0));
        Say(selected == line ? "SELECTED " + lines[static_cast<size_t>(line)] : "NOT SELECTED");
    } else if (verb == "KICK") { // the own game's page's kick button
        ClickLobbyButton(kLobbyPageOwnGame, kLobbyKick);
        Say("CLICKED");
    } else if (verb == "OUT") { // the online session over, no box: where the program is
        bool out = WaitUntil([] {
            return g_pNetSession == nullptr && g_Online.lobbyWnd == nullptr && g_Online.loginWnd == nullptr &&
                   GetOpenMessageBox() == nullptr &&
                   (LobbyShown() || (GetCurrentRoom() == kRoomNetwork && GetRoomButton(1) != nullptr));
        });
        Settle();
        if (!out) return Say("STILL ONLINE " + NotedBoxes());
        Say(GetCurrentRoom() == kRoomNetwork ? "OUT NETWORK ROOM" : "OUT LOBBY");
    } else if (verb == "AGAIN") { // from the network room, "En ligne" again: the login window's name
        ClickWindow(GetRoomButton(1));
        if (!WaitUntil([] { return Shown(kTermsCaption) != nullptr; })) return Say("NO TERMS");
        Settle();
        ClickWindow(GetDlgItem(Shown(kTermsCaption), kTermsAccept));
        if (!WaitUntil([] { return Shown(kLoginCaption) != nullptr && Shown(kTermsCaption) == nullptr; }))
            return Say("NO LOGIN WINDOW");
        Settle();
        char name[64] = {};
        GetDlgItemTextA(Shown(kLoginCaption), kLoginName, name, sizeof name);
        Say(std::string("LOGIN WINDOW ") + name);
    } else if (verb == "STATS") { // STATS name [png]: "Stats" of the login window for the name typed
        // The opener the program hands the address to: it writes its argument into a file.
        fs::path opener = OwnFolder() / "opener", opened = OwnFolder() / "opened";
        std::ofstream script(opener);
        script << "#!/bin/sh\nprintf '%s' \"$1\" > '" << opened.string() << ".part' && mv '" << opened.string()
               << ".part' '" << opened.string() << "'\n";
        script.close();
        fs::permissions(opener, fs::perms::owner_all);
        setenv("LEXADORE_OPENER", opener.c_str(), 1);
        HWND login = Shown(kLoginCaption);
        TypeInto(GetDlgItem(login, kLoginName), words[1]);
        Settle();
        if (words.size() > 2) SavePng(words[2]);
        ClickWindow(GetDlgItem(login, kLoginStats));
        if (!WaitUntil([&] { return fs::exists(opened); })) return Say("NOT OPENED");
        std::ifstream file(opened, std::ios::binary);
        std::string address((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
        Say("OPENED " + address);
    } else {
        Say("UNKNOWN " + command);
    }
}

TEST_F(OnlineMachine, PlaysItsPart) {
    Program program;
    Pacer pacer;
    for (std::string command = Hear(); command != "END"; command = Hear()) Do(command);
    EXPECT_EQ(program.Quit(), 0);
}

// ---- The road: the namespace, the servers, the machines and their words

// The road's own thread in the namespace given while the object lives: the servers and ngircd it
// starts are there, on its loopback, and only there.
class InNamespace {
public:
    explicit InNamespace(const std::string& name) {
        m_Own = open("/proc/self/ns/net", O_RDONLY | O_CLOEXEC);
        int space = open(("/var/run/netns/" + name).c_str(), O_RDONLY | O_CLOEXEC);
        entered = m_Own >= 0 && space >= 0 && setns(space, CLONE_NEWNET) == 0;
        if (space >= 0) close(space);
    }
    ~InNamespace() {
        if (entered) setns(m_Own, CLONE_NEWNET);
        if (m_Own >= 0) close(m_Own);
    }
    bool entered = false;

private:
    int m_Own = -1;
};

// A program of the road's own, its output read line by line.
class Child {
public:
    // Its output into the file given, else read by Line.
    bool Start(const std::vector<std::string>& args, const std::string& log = "") {
        int out[2];
        if (pipe2(out, O_CLOEXEC) != 0) return false;
        std::vector<std::string> copy = args;
        std::vector<char*> argv;
        for (std::string& a : copy) argv.push_back(a.data());
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
        if (log.empty())
            posix_spawn_file_actions_adddup2(&actions, out[1], 1);
        else
            posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (posix_spawnp(&m_Pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) m_Pid = -1;
        posix_spawn_file_actions_destroy(&actions);
        close(out[1]);
        m_Out = fdopen(out[0], "r");
        return m_Pid > 0;
    }
    // The next line of its output; false once it ended.
    bool Line(std::string* line) {
        char text[1024];
        if (!m_Out || !std::fgets(text, sizeof text, m_Out)) return false;
        *line = text;
        while (!line->empty() && (line->back() == '\n' || line->back() == '\r')) line->pop_back();
        return true;
    }
    void Signal(int signal) {
        if (m_Pid > 0) kill(m_Pid, signal);
    }
    // Stopped by the signal given; its exit status.
    int Stop(int signal = SIGTERM) {
        if (m_Pid <= 0) return -1;
        kill(m_Pid, signal);
        int status = 0;
        waitpid(m_Pid, &status, 0);
        m_Pid = -1;
        if (m_Out) fclose(m_Out);
        m_Out = nullptr;
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }
    ~Child() { Stop(SIGKILL); }

private:
    pid_t m_Pid = -1;
    FILE* m_Out = nullptr;
};

// Whether something listens on the loopback port.
bool Listening(uint16_t port) {
    int s = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address = {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(port);
    bool up = connect(s, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    close(s);
    return up;
}

// The ports of the namespace's servers, those the program asks for first (its list names them):
// the router, the chat gateway, the server-list and ladder pages; then the rest, as scripts/servers
// puts them.
constexpr uint16_t kRouterPort = 40000, kWaitPort = 40001, kLobbyPort = 40002, kProxyPort = 40003,
                   kServicesPort = 40004, kIrcdPort = 40005, kChatPort = 6668, kPagesPort = 80;

// Debian's ngircd from a configuration of its own, as scripts/servers starts it.
bool StartIrcd(Child& ircd, const fs::path& folder) {
    std::FILE* file = std::fopen((folder / "ngircd.conf").c_str(), "w");
    if (!file) return false;
    std::fprintf(file,
                 "[Global]\nName = irc.lexadore.local\nInfo = Lexadore chat\nListen = 127.0.0.1\nPorts = %u\n"
                 "PidFile = %s/ngircd.pid\nMotdPhrase = Lexadore\n[Limits]\nMaxConnectionsIP = 0\n"
                 "MaxNickLength = 9\nMaxPenaltyTime = 0\nPingTimeout = 120\nPongTimeout = 60\n"
                 "[Options]\nPAM = no\nIdent = no\nDNS = no\n",
                 unsigned(kIrcdPort), folder.c_str());
    std::fclose(file);
    if (!ircd.Start({"/usr/sbin/ngircd", "-n", "-f", (folder / "ngircd.conf").string()},
                    (folder / "ngircd.log").string()))
        return false;
    return WaitUntil([] { return Listening(kIrcdPort); });
}

class Machine : public RoadMachine {
public:
    Machine(const std::string& role, const std::string& space)
        : RoadMachine("onlineroad", "OnlineMachine.PlaysItsPart", role, space) {}
};

// Runs a Python program of Debian's (its standard sqlite3 and hashlib) on the servers' database;
// its output.
std::string Python(const std::string& program, const fs::path& database) {
    Child python;
    if (!python.Start({"/usr/bin/python3", "-c", program, database.string()})) return "NO PYTHON";
    std::string out, line;
    while (python.Line(&line)) out += (out.empty() ? "" : "|") + line;
    int status = python.Stop(0);
    return status == 0 ? out : out + " (status " + std::to_string(status) + ")";
}

// The servers' rating rule as servers/elo_model.py writes it: "name delta new" per player, the
// players apart by "|".
std::string RunElo(const std::vector<std::string>& players) {
    Child model;
    std::vector<std::string> args = {"/usr/bin/python3", LEXADORE_SOURCE_DIR "/servers/elo_model.py", "32"};
    args.insert(args.end(), players.begin(), players.end());
    if (!model.Start(args)) return "NO PYTHON";
    std::string out, line;
    while (model.Line(&line)) out += (out.empty() ? "" : "|") + line;
    return model.Stop(0) == 0 ? out : out + " (failed)";
}

class OnlineRoad : public ::testing::Test {
protected:
    void SetUp() override {
        if (!Role().empty()) GTEST_SKIP() << "the road itself, not a machine";
        signal(SIGPIPE, SIG_IGN);
        m_Net = std::make_unique<NetworkNamespaces>(1, "lxo");
        if (!m_Net->ready) GTEST_SKIP() << "the online road needs network namespaces: " << m_Net->why;
        if (!fs::exists("/usr/sbin/ngircd")) GTEST_SKIP() << "the online road needs ngircd (scripts/setup)";
        m_In = std::make_unique<InNamespace>(m_Net->names[0]);
        ASSERT_TRUE(m_In->entered);
        m_Folder = fs::path(LEXADORE_BINARY_DIR) / "onlineroad" / "servers";
        fs::remove_all(m_Folder);
        fs::create_directories(m_Folder);
        ASSERT_TRUE(StartIrcd(m_Ircd, m_Folder)) << "ngircd";
        ASSERT_TRUE(StartServers());
    }
    void TearDown() override {
        if (m_Net && m_Net->ready) {
            EXPECT_EQ(m_Servers.Stop(), 0) << "the servers stop cleanly";
            m_Ircd.Stop();
        }
        m_In.reset();
        m_Net.reset();
    }
    // Every role; the pages on port 80, where the program asks its server list; the servers'
    // keep-alives short and their deadlines long, so that the driven clocks, faster than real
    // time, never leave a link idle.
    bool StartServers() {
        auto port = [](uint16_t p) { return "127.0.0.1:" + std::to_string(p); };
        if (!m_Servers.Start({LEXADORE_DIST_DIR "/lexadore_servers", "--db", (m_Folder / "state.db").string(),
                              "--pbkdf2-iterations", "1000", "--router", port(kRouterPort), "--wait-module",
                              port(kWaitPort), "--lobby", "1=" + port(kLobbyPort), "--rooms",
                              LEXADORE_SOURCE_DIR "/data/online_rooms.txt", "--proxy", port(kProxyPort),
                              "--services", port(kServicesPort), "--chat", port(kChatPort), "--ircd",
                              port(kIrcdPort), "--http", port(kPagesPort), "--max-per-address", "1000",
                              "--accounts-per-address", "1000", "--keepalive-ms", "500", "--idle-ms",
                              "36000000", "--login-ms", "36000000", "--request-ms", "3600000"}))
            return false;
        for (std::string line; m_Servers.Line(&line);)
            if (line == "ready") return true;
        return false;
    }
    // An account made beforehand, written into the servers' database as their store writes it
    // (PBKDF2-HMAC-SHA256 by Python's hashlib, 1000 iterations).
    std::string SeedAccount(const std::string& name) {
        return Python("import sqlite3, hashlib, os, sys\n"
                      "salt = os.urandom(16)\n"
                      "key = hashlib.pbkdf2_hmac('sha256', b'" + std::string(kPassword) + "', salt, 1000)\n"
                      "db = sqlite3.connect(sys.argv[1], timeout=30)\n"
                      "db.execute('INSERT INTO accounts (name, salt, hash, iterations) VALUES (?, ?, ?, 1000)',"
                      " ('" + name + "', salt, key))\n"
                      "db.commit()\nprint('seeded')\n",
                      m_Folder / "state.db");
    }
    // Rows of the servers' database, each "a|b|..." and the rows apart by "/", read by Python's
    // sqlite3.
    std::string Rows(const std::string& query) {
        std::string rows = Python("import sqlite3, sys\n"
                                  "db = sqlite3.connect(sys.argv[1], timeout=30)\n"
                                  "print('/'.join('|'.join(str(v) for v in r) for r in db.execute(\"" +
                                      query + "\")))\n",
                                  m_Folder / "state.db");
        return rows;
    }
    // The server-list page as the servers answer it to another HTTP client, Python's.
    std::string ServerListPage() {
        return Python("import urllib.request\n"
                      "print(urllib.request.urlopen('http://127.0.0.1/pwinit.php?user=x&dp=y').read()"
                      ".decode().replace('\\r', '').replace('\\n', '|'), end='')\n",
                      m_Folder);
    }
    // The machine through the terms of use into the login window.
    static void ToLogin(Machine& m, bool pictured) {
        ASSERT_EQ(m.Ask("OPEN"), "TERMS");
        if (pictured) m.Ask("PNG 01-terms");
        std::string login = m.Ask(pictured ? "ACCEPT 02-login-message" : "ACCEPT");
        ASSERT_EQ(login.rfind("LOGIN WINDOW Afin de pouvoir jouer en ligne", 0), 0u) << login;
    }
    // Logged in: the lobby's rooms.
    void LogIn(Machine& m, const std::string& name, const char* password, bool pictured) {
        ASSERT_EQ(m.Ask("LOGIN " + name + " " + password + (pictured ? " 04-login" : "")), "CONNECTING");
        std::string lobby = m.Ask("LOBBY");
        ASSERT_EQ(lobby.rfind("LOBBY ", 0), 0u) << lobby;
        // The rooms of the profile's language (the road's profiles are English).
        EXPECT_NE(lobby.find("<Word Lovers>"), std::string::npos) << lobby;
        EXPECT_EQ(lobby.find("<Salon des lettres>"), std::string::npos) << lobby;
        // The server list was downloaded at the login and is the one in use.
        std::string page = ServerListPage();
        EXPECT_NE(page.find("RouterPort0=40000|IRCIP0=127.0.0.1|IRCPort0=6668|"), std::string::npos) << page;
        EXPECT_EQ(m.Ask("FILE pwinit2005.ini"), "FILE " + page);
    }
    // The machine through the terms and logged in, in the lobby.
    void ToLobby(Machine& m, const std::string& name) {
        ToLogin(m, false);
        ASSERT_FALSE(HasFatalFailure());
        LogIn(m, name, kPassword, false);
    }
    // Both in "Word Lovers" by a double-click, each sees the other there, a line each in the lobby
    // chat shown on both through the chat server, and each the other in the friends window.
    static void MeetInTheRoom(Machine& a, Machine& b, bool pictured) {
        std::string inRoom = a.Ask(std::string("ROOM <Word Lovers>") + (pictured ? " 07-room-message" : ""));
        ASSERT_EQ(inRoom.rfind("IN ROOM Bienvenue dans la salle \"Word Lovers\"", 0), 0u) << inRoom;
        ASSERT_EQ(b.Ask("ROOM <Word Lovers>").rfind("IN ROOM ", 0), 0u);
        const std::string both = "MEMBERS Camille|Bruno"; // in the order they came
        EXPECT_EQ(a.Ask(both), both);
        EXPECT_EQ(b.Ask(both), both);
        EXPECT_EQ(a.Ask("SAY bonjour Bruno"), "SAID");
        EXPECT_EQ(a.Ask("HEARD 1"), "HEARD Camille: bonjour Bruno|");
        EXPECT_EQ(b.Ask("SAY salut Camille"), "SAID");
        const std::string heard = "HEARD Camille: bonjour Bruno|Bruno: salut Camille|";
        EXPECT_EQ(a.Ask("HEARD 2"), heard);
        EXPECT_EQ(b.Ask("HEARD 2"), heard);
        if (pictured) a.Ask("PNG 08-lobby-chat");
        EXPECT_EQ(a.Ask("FRIENDS Bruno"), "FRIENDS Bruno");
        EXPECT_EQ(b.Ask("FRIENDS Camille"), "FRIENDS Camille");
        if (pictured) a.Ask("PNG 09-friends");
    }
    // The servers' options every process of them takes: the database, short keep-alives and long
    // deadlines (as StartServers); then its roles. Up once it says "ready".
    bool StartRoles(Child& servers, const std::vector<std::string>& roles) {
        std::vector<std::string> args = {LEXADORE_DIST_DIR "/lexadore_servers",
                                         "--db",
                                         (m_Folder / "state.db").string(),
                                         "--pbkdf2-iterations",
                                         "1000",
                                         "--rooms",
                                         LEXADORE_SOURCE_DIR "/data/online_rooms.txt",
                                         "--max-per-address",
                                         "1000",
                                         "--accounts-per-address",
                                         "1000",
                                         "--keepalive-ms",
                                         "500",
                                         "--idle-ms",
                                         "36000000",
                                         "--login-ms",
                                         "36000000",
                                         "--request-ms",
                                         "3600000"};
        args.insert(args.end(), roles.begin(), roles.end());
        if (!servers.Start(args)) return false;
        for (std::string line; servers.Line(&line);)
            if (line == "ready") return true;
        return false;
    }
    // The lobby server in a process of its own, on its port of the namespace.
    bool StartLobbyServer() {
        return StartRoles(m_Lobby, {"--lobby", "1=127.0.0.1:" + std::to_string(kLobbyPort)});
    }
    // Every other role in one process, the router watching the lobby server apart.
    bool StartRouterRoles() {
        auto port = [](uint16_t p) { return "127.0.0.1:" + std::to_string(p); };
        return StartRoles(m_Servers, {"--router", port(kRouterPort), "--wait-module", port(kWaitPort), "--lobby-at",
                                      "1=" + port(kLobbyPort), "--proxy", port(kProxyPort), "--services",
                                      port(kServicesPort), "--chat", port(kChatPort), "--ircd", port(kIrcdPort),
                                      "--http", port(kPagesPort)});
    }
    // The servers of SetUp given up for the lobby server apart from the other roles, so that each
    // can be killed and started again alone; the same database.
    bool StartLobbyApart() {
        m_Servers.Stop();
        return StartLobbyServer() && StartRouterRoles();
    }
    // Whether the router's watch of the lobby server is connected (the namespace's TCP table holds
    // an established connection to the lobby server's port): until then the router answers no
    // lobby login.
    static bool RouterWatchesLobby() {
        std::ifstream table("/proc/thread-self/net/tcp");
        char port[8];
        std::snprintf(port, sizeof port, ":%04X", unsigned(kLobbyPort));
        std::string line;
        std::getline(table, line); // the titles
        while (std::getline(table, line)) {
            std::vector<std::string> fields;
            for (const std::string& f : Split(line, ' '))
                if (!f.empty()) fields.push_back(f);
            if (fields.size() > 3 && fields[3] == "01" && fields[2].size() > 5 &&
                fields[2].compare(fields[2].size() - 5, 5, port) == 0)
                return true;
        }
        return false;
    }
    // A rating of the English overall ladder written into the servers' database, as their store
    // keeps it.
    std::string SeedRating(const std::string& name, int rating, int games) {
        return Python("import sqlite3, sys\n"
                      "db = sqlite3.connect(sys.argv[1], timeout=30)\n"
                      "db.execute('INSERT INTO ratings (name, language, kind, rating, games) VALUES (?, 0, 0, ?, ?)',"
                      " ('" + name + "', " + std::to_string(rating) + ", " + std::to_string(games) + "))\n"
                      "db.commit()\nprint('seeded')\n",
                      m_Folder / "state.db");
    }
    // The page at the address as Python's urllib fetches it, its table read by Python's HTML
    // parser: a line a row, its cells apart, "*" before the row marked selected.
    std::string TableOfPage(const std::string& address) {
        return Python("import sys, urllib.request, html.parser\n"
                      "class Rows(html.parser.HTMLParser):\n"
                      "    rows = []\n"
                      "    def handle_starttag(self, tag, attrs):\n"
                      "        if tag == 'tr': self.rows.append(['*'] if ('class', 'selected') in attrs else [])\n"
                      "    def handle_data(self, data):\n"
                      "        if self.rows and data.strip(): self.rows[-1].append(data.strip())\n"
                      "page = urllib.request.urlopen(sys.argv[1])\n"
                      "parser = Rows()\n"
                      "parser.feed(page.read().decode('cp1252'))\n"
                      "for row in parser.rows: print(' '.join(row))\n",
                      address);
    }
    Child m_Lobby;
    fs::path m_Folder;
    std::unique_ptr<NetworkNamespaces> m_Net;
    std::unique_ptr<InNamespace> m_In;
    Child m_Ircd, m_Servers;
};

TEST_F(OnlineRoad, TwoPlayersLogInMeetInARoomAndChat) {
    ASSERT_EQ(SeedAccount("Bruno"), "seeded") << "B's account";
    Machine a("A", m_Net->names[0]), b("B", m_Net->names[0]);
    ToLogin(a, true);
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(a.Ask("NEWACCOUNT Camille " + std::string(kPassword) + " 03-new-account"), "CREATING");
    EXPECT_EQ(a.Ask("BOX 6"), "BOX " + std::string(NetText(6)));
    EXPECT_EQ(a.Ask("ANSWER &OK"), "ANSWERED");
    LogIn(a, "Camille", kPassword, true);
    ASSERT_FALSE(HasFatalFailure());
    a.Ask("PNG 06-lobby-rooms");
    ASSERT_NO_FATAL_FAILURE(ToLobby(b, "Bruno"));
    MeetInTheRoom(a, b, true);
    ASSERT_FALSE(HasFatalFailure());

    // A rated game for two, created by A: its page, waiting for the players.
    ASSERT_EQ(a.Ask("CREATE G 2 rated 10-create"), "HOSTING");
    const std::string waiting = "GROUPS (1/2) En attente des joueurs";
    EXPECT_EQ(a.Ask(waiting), waiting);
    a.Ask("PNG 11-own-game");

    // B sees the game in the room and joins it by a double-click; both pages show it full.
    const std::string listed = "GROUPS  \"G\"   1/2   En attente des joueurs";
    EXPECT_EQ(b.Ask(listed), listed);
    std::string joined = b.Ask("JOINGAME G");
    EXPECT_EQ(joined.rfind("IN GAME Vous avez rejoint la partie G !", 0), 0u) << joined;
    const std::string full = "GROUPS (2/2) Partie pr\xEAte";
    EXPECT_EQ(b.Ask(full), full);
    EXPECT_EQ(a.Ask(full), full);
    b.Ask("PNG 12-joined-game");
    // Neither has a rated game yet.
    EXPECT_EQ(Rows("SELECT count(*) FROM ratings") + " " + Rows("SELECT count(*) FROM matches"), "0 0");
    ASSERT_EQ(a.Ask("START"), "STARTED");
    ASSERT_EQ(a.Ask("PLAYING"), "PLAYING");
    ASSERT_EQ(b.Ask("PLAYING"), "PLAYING");
    EXPECT_EQ(a.Ask("CHATPANE"), "CHATPANE Camille 2");
    EXPECT_EQ(b.Ask("CHATPANE"), "CHATPANE Bruno 2");
    std::string state;
    PlayTurnsToTheEnd(a, b, 4, [&](int records, int played, const std::string& stateA) {
        state = stateA;
        if (played == 1 && records == 2) {
            a.Ask("PNG 14-board-A");
            b.Ask("PNG 15-board-B");
        }
    });
    ASSERT_FALSE(HasFatalFailure());

    // Each is told the final scores and its new rating; both are back in the room.
    std::vector<std::string> scores = Split(Split(Split(state, ' ')[3], '=')[1], ',');
    std::string boxA = a.Ask("RESULTS 16-results-A"), boxB = b.Ask("RESULTS 17-results-B");
    EXPECT_EQ(a.Ask("INROOM"), "IN ROOM");
    EXPECT_EQ(b.Ask("INROOM"), "IN ROOM");
    // The servers rate the game by their table (Elo, K 32, 1500 to start), as servers/elo_model.py
    // computes it from the final scores alone.
    std::string model = RunElo({"Camille:1500:" + scores[0], "Bruno:1500:" + scores[1]});
    std::vector<std::string> lines = Split(model, '|');
    ASSERT_EQ(lines.size(), 2u) << model;
    std::vector<std::string> camille = Split(lines[0], ' '), bruno = Split(lines[1], ' ');
    auto told = [](const std::string& name, const std::string& delta) {
        int n = std::stoi(delta);
        return name + ", votre classement standard a " + (n >= 0 ? "augment\xE9" : "baiss\xE9") + " de " +
               std::to_string(n >= 0 ? n : -n) + " point(s)|";
    };
    EXPECT_NE(boxA.find(told("Camille", camille[1])), std::string::npos) << boxA << " / " << model;
    EXPECT_NE(boxB.find(told("Bruno", bruno[1])), std::string::npos) << boxB << " / " << model;
    EXPECT_EQ(boxA.rfind("RESULTS ", 0), 0u) << boxA;

    // The servers' database: the match, both players' submissions, and the new ratings on the
    // English ladders, overall (kind 0) and standard (kind 1), one game each.
    std::string match = Rows("SELECT [match], kind, language FROM matches");
    EXPECT_EQ(Split(match, '/').size(), 1u) << match;
    std::string id = Split(match, '|')[0];
    EXPECT_EQ(Rows("SELECT player FROM submissions WHERE [match] = " + id + " ORDER BY player"), "Bruno/Camille");
    std::string b2 = "|" + bruno[2] + "|1", c2 = "|" + camille[2] + "|1";
    EXPECT_EQ(Rows("SELECT name, language, kind, rating, games FROM ratings ORDER BY name, kind"),
              "Bruno|0|0" + b2 + "/Bruno|0|1" + b2 + "/Camille|0|0" + c2 + "/Camille|0|1" + c2);

    // B logs in again: its ladder queries read its new rating, which A reads on selecting it.
    EXPECT_EQ(b.Ask("DISCONNECT"), "DISCONNECTED");
    ASSERT_EQ(b.Ask("OPEN"), "TERMS");
    ASSERT_EQ(b.Ask("REACCEPT"), "LOGIN WINDOW");
    LogIn(b, "Bruno", kPassword, false);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_EQ(b.Ask("ROOM <Word Lovers>").rfind("IN ROOM", 0), 0u);
    EXPECT_EQ(a.Ask("MEMBERS Camille|Bruno"), "MEMBERS Camille|Bruno");
    std::string info = a.Ask("MEMBERINFO Bruno");
    EXPECT_EQ(info.rfind("MEMBERINFO Classement Standard : " + bruno[2] + "|", 0), 0u) << info;
    a.Ask("PNG 18-member-rating");
    EXPECT_EQ(a.End(), 0);
    EXPECT_EQ(b.End(), 0);
}

// A wrong password: the progress box's log ends with the failure and the reset (texts 19, 7 and 8);
// the box closed, the right password logs in.
TEST_F(OnlineRoad, AWrongPasswordIsToldInTheProgressBoxAndTheRightOneLogsIn) {
    ASSERT_EQ(SeedAccount("Bruno"), "seeded");
    Machine b("B", m_Net->names[0]);
    ToLogin(b, false);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_EQ(b.Ask("LOGIN Bruno mauvais1"), "CONNECTING");
    std::string log = b.Ask("PROGRESS 05-progress-wrong-password " + OneLine(NetText(8)));
    EXPECT_EQ(log.rfind("PROGRESS " + std::string(NetText(1)), 0), 0u) << log;
    for (int text : {19, 7, 8}) EXPECT_NE(log.find(NetText(text)), std::string::npos) << text << ": " << log;
    EXPECT_LT(log.find(NetText(19)), log.find(NetText(8))) << "the failure, then the reset";
    EXPECT_EQ(b.Ask("CLOSEPROGRESS"), "CLOSED");
    LogIn(b, "Bruno", kPassword, false);
    EXPECT_EQ(b.End(), 0);
}

// A client that never says hello: the host waits 90 seconds for it, then says so (text 49) and is
// back in the room. The client, frozen meanwhile, finds no host on either address (texts 43, 44,
// 42 and 45) and goes back to the room when its progress box is closed.
TEST_F(OnlineRoad, AClientThatNeverSaysHelloIsGivenUpAfterNinetySeconds) {
    ASSERT_EQ(SeedAccount("Bruno"), "seeded");
    ASSERT_EQ(SeedAccount("Camille"), "seeded");
    Machine a("A", m_Net->names[0]), b("B", m_Net->names[0]);
    for (auto [m, name] : {std::pair<Machine*, const char*>{&a, "Camille"}, {&b, "Bruno"}}) {
        ASSERT_NO_FATAL_FAILURE(ToLobby(*m, name));
        ASSERT_EQ(m->Ask("ROOM <Word Lovers>").rfind("IN ROOM", 0), 0u);
    }
    ASSERT_EQ(a.Ask("CREATE G 2 rated"), "HOSTING");
    ASSERT_EQ(b.Ask("JOINGAME G").rfind("IN GAME", 0), 0u);
    const std::string full = "GROUPS (2/2) Partie pr\xEAte";
    ASSERT_EQ(a.Ask(full), full);
    b.Kill(SIGSTOP);
    ASSERT_EQ(a.Ask("START"), "STARTED");
    EXPECT_EQ(a.Ask("BOXLIKE En attente des joueurs"), "BOX En attente des joueurs");
    a.Ask("PNG 13-waiting");
    EXPECT_EQ(a.Ask("AWAITBOX 49 19-no-hello"), "BOX " + std::string(NetText(49)));
    EXPECT_EQ(a.Ask("INROOM"), "IN ROOM");
    b.Kill(SIGCONT);
    std::string log = b.Ask("PROGRESS 28-no-host " + OneLine(NetText(45)));
    for (int text : {43, 44, 42, 45}) EXPECT_NE(log.find(NetText(text)), std::string::npos) << text << ": " << log;
    EXPECT_EQ(b.Ask("CLOSEPROGRESS"), "CLOSED");
    EXPECT_EQ(b.Ask("INROOM"), "IN ROOM");
    EXPECT_EQ(a.End(), 0);
    EXPECT_EQ(b.End(), 0);
}

// The lobby server lost while the player is in a room: string 3026 with Retry and Cancel; the
// server back, Retry logs in again with the same login, back in the lobby with its rooms, and the
// room can be joined again. Lost once more, Cancel ends the session.
TEST_F(OnlineRoad, ALostLobbyServerIsToldRetryLogsInAgainOnceItIsBackAndCancelEndsTheSession) {
    ASSERT_TRUE(StartLobbyApart());
    ASSERT_EQ(SeedAccount("Bruno"), "seeded");
    Machine b("B", m_Net->names[0]);
    ASSERT_NO_FATAL_FAILURE(ToLobby(b, "Bruno"));
    ASSERT_EQ(b.Ask("ROOM <Word Lovers>").rfind("IN ROOM ", 0), 0u);

    m_Lobby.Stop(SIGKILL);
    EXPECT_EQ(b.Ask("STRINGBOX 3026 20-lobby-lost"),
              "BOX Vous avez \xE9t\xE9 d\xE9"
              "connect\xE9 du serveur. BUTTONS &R\xE9"
              "essayer|&Annuler");
    ASSERT_TRUE(StartLobbyServer());
    ASSERT_TRUE(WaitUntil(RouterWatchesLobby)) << "the router sees the lobby server again";
    EXPECT_EQ(b.Ask("ANSWER &R\xE9"
                    "essayer"),
              "ANSWERED");
    std::string lobby = b.Ask("LOBBY");
    EXPECT_EQ(lobby.rfind("LOBBY ", 0), 0u) << lobby;
    EXPECT_NE(lobby.find("<Word Lovers>"), std::string::npos) << lobby;
    EXPECT_EQ(b.Ask("PAGE 0"), "PAGE 0");
    b.Ask("PNG 24-lobby-again");
    EXPECT_EQ(b.Ask("ROOM <Word Lovers>").rfind("IN ROOM ", 0), 0u) << "the lobby server serves again";

    m_Lobby.Stop(SIGKILL);
    EXPECT_EQ(b.Ask("STRINGBOX 3026").rfind("BOX Vous avez \xE9t\xE9 d\xE9"
                                            "connect\xE9 du serveur. BUTTONS ",
                                            0),
              0u);
    EXPECT_EQ(b.Ask("ANSWER &Annuler"), "ANSWERED");
    EXPECT_EQ(b.Ask("OUT"), "OUT NETWORK ROOM");
    EXPECT_EQ(b.End(), 0);
}

// The router lost: string 3025, the session ends, back in the network room; the router started
// again, "En ligne" leads to the login window with the saved name, and the login works.
TEST_F(OnlineRoad, ALostRouterEndsTheSessionAndOnceItIsBackTheLoginWorksAgain) {
    ASSERT_TRUE(StartLobbyApart());
    ASSERT_EQ(SeedAccount("Bruno"), "seeded");
    Machine b("B", m_Net->names[0]);
    ASSERT_NO_FATAL_FAILURE(ToLobby(b, "Bruno"));

    m_Servers.Stop(SIGKILL);
    ASSERT_EQ(b.Ask("STRINGBOX 3025 21-router-lost"), "BOX Vous avez \xE9t\xE9 d\xE9"
                                                      "connect\xE9 du routeur. BUTTONS &OK");
    ASSERT_EQ(b.Ask("ANSWER &OK"), "ANSWERED");
    ASSERT_EQ(b.Ask("OUT"), "OUT NETWORK ROOM");
    b.Ask("PNG 25-after-router-lost");
    ASSERT_TRUE(StartRouterRoles());
    EXPECT_EQ(b.Ask("AGAIN"), "LOGIN WINDOW Bruno");
    LogIn(b, "Bruno", kPassword, false);
    EXPECT_EQ(b.End(), 0);
    EXPECT_EQ(m_Lobby.Stop(), 0);
}

// The host's kick from its game's page: without a selection (3113) and of itself (3114) it only
// says why; of the other player it asks first (59), and that player is told (39) and back in
// the room, the game waiting for players again.
TEST_F(OnlineRoad, TheHostKicksAPlayerOfItsGameButNeitherNobodyNorItself) {
    ASSERT_EQ(SeedAccount("Camille"), "seeded");
    ASSERT_EQ(SeedAccount("Bruno"), "seeded");
    Machine a("A", m_Net->names[0]), b("B", m_Net->names[0]);
    for (Machine* m : {&a, &b}) {
        ASSERT_NO_FATAL_FAILURE(ToLobby(*m, m == &a ? "Camille" : "Bruno"));
        ASSERT_EQ(m->Ask("ROOM <Word Lovers>").rfind("IN ROOM ", 0), 0u);
    }
    ASSERT_EQ(a.Ask("CREATE G 2 unrated"), "HOSTING");
    ASSERT_EQ(b.Ask("JOINGAME G").rfind("IN GAME ", 0), 0u);
    const std::string full = "GROUPS (2/2) Partie pr\xEAte";
    ASSERT_EQ(a.Ask(full), full);

    struct Refusal {
        const char* select; // "": nobody selected
        const char* text;
    } refusals[] = {
        {"", "BOX S\xE9lectionnez le joueur \xE0 \xE9jecter BUTTONS &OK"},
        {"Camille", "BOX Vous ne pouvez pas vous \xE9jecter vous-m\xEAme BUTTONS &OK"},
    };
    for (const Refusal& r : refusals) {
        if (r.select[0]) {
            EXPECT_EQ(a.Ask(std::string("SELECT ") + r.select).rfind("SELECTED Camille", 0), 0u);
        }
        EXPECT_EQ(a.Ask("KICK"), "CLICKED");
        EXPECT_EQ(a.Ask(std::string("STRINGBOX ") + (r.select[0] ? "3114" : "3113 26-kick-nobody")), r.text);
        EXPECT_EQ(a.Ask("ANSWER &OK"), "ANSWERED");
    }
    EXPECT_EQ(b.Ask("PAGE 2"), "PAGE 2") << "B is still in the game";

    EXPECT_EQ(a.Ask("SELECT Bruno").rfind("SELECTED Bruno", 0), 0u);
    EXPECT_EQ(a.Ask("KICK"), "CLICKED");
    char question[128];
    std::snprintf(question, sizeof question, NetText(59), "Bruno");
    EXPECT_EQ(a.Ask(std::string("BOXLIKE ") + question), "BOX " + std::string(question));
    a.Ask("PNG 23-kick-ask");
    EXPECT_EQ(a.Ask("ANSWER &Oui"), "ANSWERED");
    EXPECT_EQ(b.Ask("BOX 39"), "BOX " + std::string(NetText(39)));
    b.Ask("PNG 22-kicked");
    EXPECT_EQ(b.Ask("ANSWER &OK"), "ANSWERED");
    EXPECT_EQ(b.Ask("PAGE 1"), "PAGE 1");
    const std::string waiting = "GROUPS (1/2) En attente des joueurs";
    EXPECT_EQ(a.Ask(waiting), waiting);
    EXPECT_EQ(a.End(), 0);
    EXPECT_EQ(b.End(), 0);
}

// "Stats" of the login window: the ladder page's address for the name typed goes to the opener;
// the page at that address, served from the servers' database, lists both players by rating,
// the one asked for marked.
TEST_F(OnlineRoad, StatsOpensTheLadderPageThatListsThePlayersRatings) {
    ASSERT_EQ(SeedRating("Camille", 1544, 12), "seeded");
    ASSERT_EQ(SeedRating("Bruno", 1502, 3), "seeded");
    Machine b("B", m_Net->names[0]);
    ToLogin(b, false);
    ASSERT_FALSE(HasFatalFailure());
    const std::string address = "http://127.0.0.1/index.asp?gamename=LEXADORE2005&eventid=0&lan=en"
                                "&SELECT_ALIAS=EXACT&INPUT_ALIAS=Bruno";
    EXPECT_EQ(b.Ask("STATS Bruno 27-stats"), "OPENED " + address);
    EXPECT_EQ(TableOfPage(address), "RANK ALIAS RATING NUM_GAME COUNTRY|1 Camille 1544 12|* 2 Bruno 1502 3");
    EXPECT_EQ(b.End(), 0);
}

} // namespace
