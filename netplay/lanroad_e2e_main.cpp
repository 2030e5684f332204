// The local network's road, end to end: program processes, each in a network namespace of its own
// (two joined by a veth pair; three joined by a bridge), each the program's own WinMain headless
// on its driven clock with its own program folder, users and configuration, stepped by the road
// over a pipe. A opens the games of the local network and creates "T" for two; B finds it and
// joins; both meet in the staging area; A starts; a classic game goes to its end, words found by
// the brute-force oracle and dragged from the racks both ways, a chat line each way, passes to the
// end; the final scores, "Rejouer ?" Yes on both and a second game, in which B's process is
// killed and A says the connection is lost and is back among the games. Then the variants:
// kicked, cancelled and host lost in the staging area; a third machine refused once the game has
// started, and a stopped machine given up by the game's own 40-second watch. Each screen is
// pictured (lan-...).
//
// Each machine's clock is driven: a pacer moves it on 20 ms at a time, each step once the program
// has handled what came before, and the road's steps move it as the other roads do. Both clocks
// go on while either machine waits for the other, as the peers' watch of each other needs.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "core/move_history.h"
#include "netplay/lan_session.h"
#include "netplay/machine_road_support.h"
#include "netplay/network_session.h"
#include "platform/win32/registry.h"
#include "shell/network_mode.h"
#include "shell/pane_registry.h"
#include "view/board_scene.h"
#include "view/road_test_support.h"

namespace {

using namespace road;
namespace fs = std::filesystem;

const char kGamesCaption[] = "Parties multi-joueurs en r\xC3\xA9seau local"; // UTF-8, as VisibleWindow takes
const char kCreateCaption[] = "Cr\xC3\xA9"
                              "er Partie";

class LanMachine : public ::testing::Test {
protected:
    void SetUp() override {
        if (Role().empty()) GTEST_SKIP() << "a machine of the LAN road, run by the road";
        ClockSetManual(TRUE);
        ClockSetTickCount(1000000);
        ClockSetWallTime(1104451200); // 31 December 2004
        ClockSetReadStep(1);
        SystemParametersResetForTests();
        ASSERT_TRUE(RegisterProgramResources());
        // The screen first: the user's profile, made on it, takes the layout made for its size.
        DisplayOptions options = {};
        options.backend = DISPLAY_HEADLESS;
        options.width = kScreenWidth;
        options.height = kScreenHeight;
        const char* size = getenv("LEXADORE_LAN_SCREEN");
        if (size && size[0]) {
            ASSERT_EQ(std::sscanf(size, "%dx%d", &options.width, &options.height), 2) << size;
        }
        ASSERT_TRUE(DisplayStart(&options));
        program_user::Prepare(OwnFolder(), Role().c_str(), &m_User);
        ASSERT_TRUE(SklrStartup());
        PngPrefix() = "lan-";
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


HWND Staging() {
    return g_Lan.stage && g_Lan.stage->m_hDlg && IsWindowVisible(g_Lan.stage->m_hDlg) ? g_Lan.stage->m_hDlg
                                                                                      : nullptr;
}

std::string StagingLines() {
    return Staging() ? Joined(ListLines(GetDlgItem(Staging(), kStagePlayerList))) : "";
}

// The lobby, the network room and its "Réseau local": the games of the local network.
std::string OpenTheGames() {
    if (!WaitUntil(LobbyShown)) return "no lobby";
    Settle();
    HWND network = nullptr;
    for (int id : {1373, 1380, 1428})
        if (!network) network = GetDlgItem(GetLobbyDialog(), id);
    ClickWindow(network);
    if (!WaitUntil([] { return GetCurrentRoom() == kRoomNetwork && GetRoomButton(2) != nullptr; }))
        return "no network room";
    Settle();
    ClickWindow(GetRoomButton(2));
    if (!WaitUntil([] { return VisibleWindow("Info sur le mode") || VisibleWindow(kGamesCaption); }))
        return "no games";
    Settle();
    DismissModeInfo();
    return WaitUntil([] { return VisibleWindow(kGamesCaption) != nullptr; }) ? "WIZARD"
                                                                             : "no games after the box";
}

std::string ChatHistory() {
    char text[2048] = {};
    if (g_pNetSession && g_pNetSession->m_hChatDlg)
        GetDlgItemTextA(g_pNetSession->m_hChatDlg, kChatHistory, text, sizeof text);
    return text;
}

std::string RegistryValue(const char* name) {
    HKEY key = nullptr;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, kNetRegistryKey, 0, KEY_READ, &key) != ERROR_SUCCESS)
        return "(none)";
    char value[256] = {};
    DWORD size = sizeof value - 1, type = 0;
    LONG read = RegQueryValueExA(key, name, nullptr, &type, reinterpret_cast<BYTE*>(value), &size);
    RegCloseKey(key);
    return read == ERROR_SUCCESS ? value : "(none)";
}

// The network room's game screen: every pane shown (the player panels, the chat, any other)
// stands inside the room window, off the board, its frame, the rack and their buttons and the Menu
// button, and none over another. "" when so, else what stands over what.
std::string PanesOverlapping(int* shown) {
    struct Area {
        std::string what;
        RECT r;
    };
    auto text = [](const Area& a) {
        return a.what + " (" + std::to_string(a.r.left) + "," + std::to_string(a.r.top) + ")-(" +
               std::to_string(a.r.right) + "," + std::to_string(a.r.bottom) + ")";
    };
    auto overlap = [](const RECT& a, const RECT& b) {
        return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
    };
    RECT room = {};
    GetWindowRect(GetPaneWindow(PANE_ROOM_WINDOW), &room);
    std::vector<Area> board;
    for (int slot : {kSlotBoardFrame, kSlotRackFrame, kSlotShuffle, kSlotExchange, kSlotPass, kSlotPlay})
        board.push_back({"scene object " + std::to_string(slot), ScreenRectOfObject(slot)});
    RECT menu;
    if (GetMenuButton() && GetWindowRect(GetMenuButton(), &menu)) board.push_back({"the Menu button", menu});
    std::vector<Area> panes;
    // The game's panes: slots 5 on (those before are the room's own windows).
    for (int slot = 5; slot < 40; ++slot) {
        HWND window = GetPaneWindow(slot);
        if (!window || !IsWindowVisible(window)) continue;
        RECT r;
        GetWindowRect(window, &r);
        char caption[64] = "";
        GetWindowTextA(window, caption, sizeof caption);
        panes.push_back({"pane " + std::to_string(slot) + " " + caption, r});
    }
    *shown = static_cast<int>(panes.size());
    std::string faults;
    for (size_t i = 0; i < panes.size(); ++i) {
        const RECT& r = panes[i].r;
        if (!(r.left >= room.left && r.top >= room.top && r.right <= room.right && r.bottom <= room.bottom))
            faults += text(panes[i]) + " outside the room; ";
        for (const Area& b : board)
            if (overlap(r, b.r)) faults += text(panes[i]) + " over " + text(b) + "; ";
        for (size_t j = i + 1; j < panes.size(); ++j)
            if (overlap(r, panes[j].r)) faults += text(panes[i]) + " over " + text(panes[j]) + "; ";
    }
    return faults;
}

// The program the machine runs, for the steps that end it.
Program* g_pProgram = nullptr;

// The machine's steps, as the road asks for them; each says its outcome.
void Do(const std::string& command) {
    std::vector<std::string> words = Split(command, ' ');
    const std::string& verb = words[0];
    std::string rest = command.size() > verb.size() ? command.substr(verb.size() + 1) : "";
    CGame* game = GetCurrentGame();
    if (verb == "OPEN") {
        std::string opened = OpenTheGames();
        if (opened != "WIZARD") SavePng("failed-" + Role());
        Say(opened);
    } else if (verb == "PNG") {
        Settle();
        SavePng(rest);
        Say("SAVED");
    } else if (verb == "HOST") { // HOST name players png
        ClickWindow(GetDlgItem(VisibleWindow(kGamesCaption), kGamesCreate));
        if (!WaitUntil([] { return VisibleWindow(kCreateCaption) != nullptr; })) return Say("NO CREATE");
        HWND create = VisibleWindow(kCreateCaption);
        SetDlgItemTextA(create, kCreateName, words[1].c_str());
        SendDlgItemMessageA(create, kCreateCount, SKLR_MSG_SPIN_SET, static_cast<WPARAM>(std::stoi(words[2])),
                            0);
        Settle();
        if (words.size() > 3) SavePng(words[3]);
        ClickWindow(GetDlgItem(create, IDOK));
        Say(WaitUntil([] { return Staging() != nullptr && !StagingLines().empty(); })
                ? "HOSTING " + StagingLines()
                : "NO STAGING");
    } else if (verb == "LIST") { // the games listed, as wanted
        HWND list = GetDlgItem(VisibleWindow(kGamesCaption), kGamesList);
        WaitUntil([&] { return Joined(ListLines(list)) == rest; });
        Say("LIST " + Joined(ListLines(list)));
    } else if (verb == "JOIN") {
        HWND games = VisibleWindow(kGamesCaption);
        SendMessageA(GetDlgItem(games, kGamesList), LB_SETCURSEL, 0, 0);
        ClickWindow(GetDlgItem(games, kGamesJoin));
        Say("JOINING");
    } else if (verb == "STAGE") { // the staging area's players, as wanted
        WaitUntil([&] { return StagingLines() == rest; });
        Say("STAGE " + StagingLines());
    } else if (verb == "START") {
        ClickWindow(GetDlgItem(Staging(), kStageStart));
        Say("STARTED");
    } else if (verb == "KICK") { // the staging's second player, after the question
        HWND list = GetDlgItem(Staging(), kStagePlayerList);
        SendMessageA(list, LB_SETCURSEL, 1, 0);
        ClickWindow(GetDlgItem(Staging(), kStageKick));
        std::string box;
        Say(TakeBox("Voulez-vous rejeter ", &box, true) && AnswerBox("&Oui") ? "ASKED " + box : "NOT ASKED");
    } else if (verb == "CANCEL") {
        ClickWindow(GetDlgItem(Staging(), kStageCancel));
        std::string box;
        Say(TakeBox(NetText(60), &box) && AnswerBox("&Oui") ? "ASKED " + box : "NOT ASKED");
    } else if (verb == "PLAYING") {
        if (!WaitUntil(Playing)) return Say("NOT PLAYING");
        game = GetCurrentGame();
        std::string own(Own(game)->m_Rack, 7);
        bool shown = WaitUntil([&] { return RackLetters() == own; });
        Settle();
        Say(shown ? "PLAYING" : "RACK " + RackLetters() + " FOR " + own);
    } else if (DoGameStep(verb, rest)) { // TURN, WORD, PASS and STATE
    } else if (verb == "CHAT") {
        ClickWindow(GetDlgItem(g_pNetSession->m_hChatDlg, kChatInput));
        for (char c : rest) TypeKey(0, static_cast<BYTE>(c));
        TypeKey(VK_RETURN, 13);
        Say("TYPED");
    } else if (verb == "CHATLOG") { // CHATLOG n: once n lines are shown
        int n = std::stoi(rest);
        WaitUntil([&] { return static_cast<int>(Split(OneLine(ChatHistory()), '|').size()) > n; });
        Settle();
        Say("CHATLOG " + ChatHistory());
    } else if (verb == "PANES") {
        int shown = 0;
        std::string faults = PanesOverlapping(&shown);
        Say(faults.empty() ? "PANES APART " + std::to_string(shown) : "PANES " + faults);
    } else if (verb == "REGISTRY") {
        Say("REGISTRY " + RegistryValue("Player Name") + "|" + RegistryValue("Session Name") + "|" +
            RegistryValue("Preferred Provider"));
    } else if (verb == "BOX") { // BOX n: the box of the network's text n; BOX: the next box
        std::string text;
        bool any = rest.empty();
        Say(TakeBox(any ? "" : NetText(std::stoi(rest)), &text, any) ? "BOX " + text : "NO BOX");
    } else if (verb == "BOXLIKE") { // the next box whose text starts so (*text: that holds the text)
        std::string text;
        Say(TakeBox(rest, &text, true) ? "BOX " + text : "NO BOX");
    } else if (verb == "ANSWER") {
        Say(AnswerBox(rest.c_str()) ? "ANSWERED" : "NOT ANSWERED");
    } else if (verb == "WIZARD") { // back among the games, no box left up
        Say(WaitUntil(
                [] { return VisibleWindow(kGamesCaption) != nullptr && GetOpenMessageBox() == nullptr; })
                ? "WIZARD"
                : "NO WIZARD");
    } else if (verb == "TICK") { // the driven time; the boxes so far are passed over
        std::lock_guard<std::mutex> hold(g_BoxLock);
        g_BoxesTaken = g_Boxes.size();
        Say("TICK " + std::to_string(GetTickCount()));
    } else if (verb == "QUIT" || verb == "CLOSE") { // the Quit command, or the main window closed
        // as its default handling does (no quit asked); said once the program has ended
        bool quit = verb == "QUIT";
        PostMessageA(cwGetAppMainWindow(), quit ? WM_COMMAND : WM_CLOSE, quit ? CMD_QUIT : 0, 0);
        Say(WaitUntil([] { return !g_pProgram->Running(); }) ? "ENDED" : "STILL RUNNING");
    } else if (verb == "BOXTICK") { // the driven time the box last taken opened at
        std::lock_guard<std::mutex> hold(g_BoxLock);
        Say("TICK " + std::to_string(g_BoxesTaken > 0 ? g_BoxTimes[g_BoxesTaken - 1] : 0));
    } else {
        Say("UNKNOWN " + command);
    }
}

TEST_F(LanMachine, PlaysItsPart) {
    Program program;
    g_pProgram = &program;
    Pacer pacer;
    for (std::string command = Hear(); command != "END"; command = Hear()) Do(command);
    // The program ends as its Quit command ends it, in a game or not.
    EXPECT_EQ(program.Quit(), 0);
}

// ---- The road: the namespaces, the machines and their words

// A machine of this road, on the screen size given (the road's own when empty).
class Machine : public RoadMachine {
public:
    Machine(const std::string& role, const std::string& space, const std::string& screen = "")
        : RoadMachine("lanroad", "LanMachine.PlaysItsPart", role, space, {"LEXADORE_LAN_SCREEN=" + screen}) {}
};


const std::string kReady = " (Pr\xEAt)";
const std::string kBothStaged = "A_0" + kReady + "|B_1" + kReady;

class LanRoad : public ::testing::Test {
protected:
    void SetUp() override {
        if (!Role().empty()) GTEST_SKIP() << "the road itself, not a machine";
        signal(SIGPIPE, SIG_IGN); // a machine that ended must not end the road when it is told something
    }
    // A hosts "T" for the players given, B joins; both see both ready.
    static void Meet(Machine& a, Machine& b, int players, bool pictured) {
        ASSERT_EQ(a.Ask("OPEN"), "WIZARD");
        if (pictured) a.Ask("PNG 01-wizard");
        ASSERT_EQ(a.Ask("HOST T " + std::to_string(players) + (pictured ? " 02-create" : "")),
                  "HOSTING A_0" + kReady);
        ASSERT_EQ(b.Ask("OPEN"), "WIZARD");
        std::string listed = "T (1/" + std::to_string(players) + ") (Standard)";
        ASSERT_EQ(b.Ask("LIST " + listed), "LIST " + listed) << "A's game is found";
        if (pictured) b.Ask("PNG 03-games-B");
        ASSERT_EQ(b.Ask("JOIN"), "JOINING");
        ASSERT_EQ(b.Ask("STAGE " + kBothStaged), "STAGE " + kBothStaged);
        ASSERT_EQ(a.Ask("STAGE " + kBothStaged), "STAGE " + kBothStaged);
    }
    static void Start(Machine& a, Machine& b) {
        ASSERT_EQ(a.Ask("START"), "STARTED");
        ASSERT_EQ(a.Ask("PLAYING"), "PLAYING");
        ASSERT_EQ(b.Ask("PLAYING"), "PLAYING");
    }
};

// The game to its end (words, then passes); the final scores as the box will give them, and once
// the words are played, a chat line each way and the pictures of both boards.
void PlayToTheEnd(Machine& a, Machine& b, int words, std::string* scores) {
    PlayTurnsToTheEnd(a, b, words, [&](int records, int played, const std::string& stateA) {
        // The final scores as the box gives them: "<name> a fait <score>", the winner first.
        std::vector<std::string> totals = Split(Split(Split(stateA, ' ')[3], '=')[1], ',');
        int first = std::stoi(totals[0]), second = std::stoi(totals[1]);
        std::string lineA = "A_0 a fait " + totals[0] + "|", lineB = "B_1 a fait " + totals[1] + "|";
        *scores = first >= second ? lineA + lineB : lineB + lineA;
        if (played == words && records == words + 2) {
            // A chat line each way, typed and sent with Enter, each shown once on both.
            ASSERT_EQ(a.Ask("CHAT salut b"), "TYPED");
            ASSERT_EQ(b.Ask("CHAT salut a"), "TYPED");
            for (Machine* m : {&a, &b}) {
                std::string log = m->Ask("CHATLOG 2");
                EXPECT_TRUE(log == "CHATLOG <A_0> salut b|<B_1> salut a|" ||
                            log == "CHATLOG <B_1> salut a|<A_0> salut b|")
                    << log;
            }
            a.Ask("PNG 06-board-A");
            b.Ask("PNG 07-board-B");
            // Both player panels, the clock and the chat, apart and off the board.
            EXPECT_EQ(a.Ask("PANES"), "PANES APART 4");
            EXPECT_EQ(b.Ask("PANES"), "PANES APART 4");
        }
    });
}

TEST_F(LanRoad, TwoMachinesPlayAGameToItsEndAgainAndOneIsLost) {
    NetworkNamespaces net(2);
    if (!net.ready) GTEST_SKIP() << "the LAN road needs network namespaces: " << net.why;
    Machine a("A", net.names[0]), b("B", net.names[1]);
    Meet(a, b, 2, true);
    ASSERT_FALSE(HasFatalFailure());
    a.Ask("PNG 04-staging-A");
    b.Ask("PNG 05-staging-B");
    Start(a, b);
    ASSERT_FALSE(HasFatalFailure());
    const std::string written = "REGISTRY A|T|" + std::string(kDefaultProviderName);
    EXPECT_EQ(a.Ask("REGISTRY"), written);
    // B joined without naming a game: its wizard's session name is the default one.
    EXPECT_EQ(b.Ask("REGISTRY"),
              "REGISTRY B|" + std::string(kDefaultSessionName) + "|" + kDefaultProviderName);
    std::string scores;
    PlayToTheEnd(a, b, 4, &scores);
    ASSERT_FALSE(HasFatalFailure());
    // The final scores on both, then "Rejouer ?" Yes on both: a second game.
    std::string finalA = a.Ask("BOXLIKE * a fait "), finalB = b.Ask("BOXLIKE * a fait ");
    EXPECT_EQ(finalA, "BOX " + scores) << "the final scores, the winner first";
    EXPECT_EQ(finalB, finalA);
    a.Ask("PNG 08-final-A");
    for (Machine* m : {&a, &b}) {
        EXPECT_EQ(m->Ask("ANSWER &OK"), "ANSWERED");
        EXPECT_EQ(m->Ask("BOXLIKE Rejouer ?"), "BOX Rejouer ?");
        EXPECT_EQ(m->Ask("ANSWER &Oui"), "ANSWERED");
    }
    ASSERT_EQ(a.Ask("STAGE " + kBothStaged), "STAGE " + kBothStaged);
    Start(a, b);
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(a.Ask("REGISTRY"), written) << "as written at the start";
    // A word of the second game, then B's process is gone: the connection is lost and the games
    // of the network come back.
    std::string whose = a.Ask("TURN");
    EXPECT_EQ(b.Ask("TURN"), whose);
    EXPECT_EQ((whose == "TURN 1" ? a : b).Ask("WORD").rfind("WORD ", 0), 0u);
    std::string second = a.Ask("STATE 2");
    EXPECT_EQ(second.rfind("STATE history=2 ", 0), 0u) << "a new game: " << second;
    EXPECT_EQ(b.Ask("STATE 2"), second);
    b.Kill(SIGKILL);
    EXPECT_EQ(a.Ask("BOX 53"), "BOX " + std::string(NetText(53)));
    a.Ask("PNG 09-loss-A");
    EXPECT_EQ(a.Ask("ANSWER &OK"), "ANSWERED");
    EXPECT_EQ(a.Ask("WIZARD"), "WIZARD") << "A is back among the games";
    EXPECT_EQ(a.End(), 0);
}

// In the staging area: the host rejects B (39); B joins again and the host cancels the game (52);
// A hosts again, B joins and A's process is lost (53). Each time B is back among the games.
TEST_F(LanRoad, InTheStagingAreaKickedCancelledAndHostLost) {
    NetworkNamespaces net(2);
    if (!net.ready) GTEST_SKIP() << "the LAN road needs network namespaces: " << net.why;
    Machine a("A", net.names[0]), b("B", net.names[1]);
    Meet(a, b, 2, false);
    ASSERT_FALSE(HasFatalFailure());
    char question[128];
    std::snprintf(question, sizeof question, NetText(59), "B_1");
    EXPECT_EQ(a.Ask("KICK"), "ASKED " + std::string(question));
    EXPECT_EQ(b.Ask("BOX 39"), "BOX " + std::string(NetText(39)));
    b.Ask("PNG 10-kicked-B");
    EXPECT_EQ(b.Ask("ANSWER &OK"), "ANSWERED");
    EXPECT_EQ(b.Ask("WIZARD"), "WIZARD");
    EXPECT_EQ(a.Ask("STAGE A_0" + kReady), "STAGE A_0" + kReady) << "B is gone from A's staging";

    ASSERT_EQ(b.Ask("LIST T (1/2) (Standard)"), "LIST T (1/2) (Standard)");
    ASSERT_EQ(b.Ask("JOIN"), "JOINING");
    ASSERT_EQ(b.Ask("STAGE " + kBothStaged), "STAGE " + kBothStaged);
    ASSERT_EQ(a.Ask("STAGE " + kBothStaged), "STAGE " + kBothStaged);
    EXPECT_EQ(a.Ask("CANCEL"), "ASKED " + std::string(NetText(60)));
    EXPECT_EQ(b.Ask("BOX 52"), "BOX " + std::string(NetText(52)));
    b.Ask("PNG 11-cancelled-B");
    EXPECT_EQ(b.Ask("ANSWER &OK"), "ANSWERED");
    EXPECT_EQ(b.Ask("WIZARD"), "WIZARD");
    EXPECT_EQ(a.Ask("WIZARD"), "WIZARD");

    ASSERT_EQ(a.Ask("HOST T 2"), "HOSTING A_0" + kReady);
    ASSERT_EQ(b.Ask("LIST T (1/2) (Standard)"), "LIST T (1/2) (Standard)");
    ASSERT_EQ(b.Ask("JOIN"), "JOINING");
    ASSERT_EQ(b.Ask("STAGE " + kBothStaged), "STAGE " + kBothStaged);
    a.Kill(SIGKILL);
    EXPECT_EQ(b.Ask("BOX 53"), "BOX " + std::string(NetText(53)));
    b.Ask("PNG 12-host-lost-B");
    EXPECT_EQ(b.Ask("ANSWER &OK"), "ANSWERED");
    EXPECT_EQ(b.Ask("WIZARD"), "WIZARD");
    EXPECT_EQ(b.End(), 0);
}

// Three machines on one network: C finds A's game full once A has started it with B, and is
// refused. Then B's process stops: A's own watch gives B up after 40 driven seconds, before the
// peer layer's 60-second link time-out, and A is back among the games.
TEST_F(LanRoad, AThirdMachineIsRefusedOnceStartedAndAStoppedOneIsGivenUp) {
    NetworkNamespaces net(3);
    if (!net.ready) GTEST_SKIP() << "the LAN road needs network namespaces: " << net.why;
    Machine a("A", net.names[0]), b("B", net.names[1]), c("C", net.names[2]);
    Meet(a, b, 3, false);
    ASSERT_FALSE(HasFatalFailure());
    Start(a, b);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_EQ(c.Ask("OPEN"), "WIZARD");
    EXPECT_EQ(c.Ask("LIST T (2/2) (Standard)"), "LIST T (2/2) (Standard)") << "the game is full once started";
    EXPECT_EQ(c.Ask("JOIN"), "JOINING");
    EXPECT_EQ(c.Ask("BOX 58"), "BOX " + std::string(NetText(58)));
    c.Ask("PNG 13-refused-C");
    EXPECT_EQ(c.Ask("ANSWER &OK"), "ANSWERED");
    EXPECT_EQ(c.Ask("WIZARD"), "WIZARD");
    EXPECT_EQ(c.End(), 0);

    b.Kill(SIGSTOP);
    std::string stopped = a.Ask("TICK");
    EXPECT_EQ(a.Ask("BOX"), "BOX " + std::string(NetText(63))) << "the first box after the stop";
    std::string given = a.Ask("BOXTICK");
    long elapsed = std::stol(given.substr(5)) - std::stol(stopped.substr(5));
    std::fprintf(stderr, "B given up after %ld driven ms\n", elapsed);
    EXPECT_GE(elapsed, kStillHereTimeout - 2 * kStillHerePeriod);
    EXPECT_LT(elapsed, static_cast<long>(kDp8LinkTimeout));
    a.Ask("PNG 14-unanswered-A");
    EXPECT_EQ(a.Ask("ANSWER &OK"), "ANSWERED");
    EXPECT_EQ(a.Ask("BOX 61"), "BOX " + std::string(NetText(61)));
    EXPECT_EQ(a.Ask("ANSWER &OK"), "ANSWERED");
    EXPECT_EQ(a.Ask("WIZARD"), "WIZARD");
    b.Kill(SIGKILL);
    EXPECT_EQ(a.End(), 0);
}

// The network room's game screen on the other screen sizes a new profile's layout is made for
// (1024 x 768 is the road's own): the player panels, the clock and the chat stand apart, inside
// the room window and off the board.
TEST_F(LanRoad, EachScreenSizesNetworkRoomKeepsItsPanesApartAndOffTheBoard) {
    NetworkNamespaces net(2);
    if (!net.ready) GTEST_SKIP() << "the LAN road needs network namespaces: " << net.why;
    for (const char* size : {"800x600", "1280x1024", "1600x1200"}) {
        SCOPED_TRACE(size);
        Machine a("A", net.names[0], size), b("B", net.names[1], size);
        Meet(a, b, 2, false);
        ASSERT_FALSE(HasFatalFailure());
        Start(a, b);
        ASSERT_FALSE(HasFatalFailure());
        a.Ask("PNG 15-board-" + std::string(size));
        EXPECT_EQ(a.Ask("PANES"), "PANES APART 4");
    }
}

// Mid-game, A's program ends: by its Quit command, or with its main window closed without the
// quit request (as a WM_QUIT from elsewhere ends its loop). A's program ends within a step and its
// process cleanly (exit code 0: its test passed, nothing freed still in use, nothing leaked). B's
// game ends with one box and B is back among the games: A sends the game's abort and then leaves
// the session, so B says the game was abandoned when its step meets the abort first, else that
// the connection is lost. Last, A quits from the session's own box, the one of B's loss.
TEST_F(LanRoad, QuitDuringANetworkGameEndsBothProgramsCleanly) {
    NetworkNamespaces net(2);
    if (!net.ready) GTEST_SKIP() << "the LAN road needs network namespaces: " << net.why;
    for (const char* way : {"QUIT", "CLOSE"}) {
        SCOPED_TRACE(way);
        Machine a("A", net.names[0]), b("B", net.names[1]);
        Meet(a, b, 2, false);
        ASSERT_FALSE(HasFatalFailure());
        Start(a, b);
        ASSERT_FALSE(HasFatalFailure());
        std::string whose = a.Ask("TURN");
        ASSERT_EQ(b.Ask("TURN"), whose);
        ASSERT_EQ((whose == "TURN 1" ? a : b).Ask("WORD").rfind("WORD ", 0), 0u);
        std::string state = a.Ask("STATE 2");
        ASSERT_EQ(b.Ask("STATE 2"), state) << "both in the game";
        b.Ask("TICK");
        ASSERT_EQ(a.Ask(way), "ENDED") << "A's program ends in the game";
        EXPECT_EQ(a.End(), 0);
        std::string box = b.Ask("BOX");
        EXPECT_TRUE(box == "BOX " + std::string(NetText(53)) || box == "BOX " + std::string(NetText(61)))
            << box;
        b.Ask("PNG 16-quit-" + std::string(way) + "-B");
        EXPECT_EQ(b.Ask("ANSWER &OK"), "ANSWERED");
        EXPECT_EQ(b.Ask("WIZARD"), "WIZARD") << "B is back among the games";
        EXPECT_EQ(b.End(), 0);
    }
    Machine a("A", net.names[0]), b("B", net.names[1]);
    Meet(a, b, 2, false);
    ASSERT_FALSE(HasFatalFailure());
    Start(a, b);
    ASSERT_FALSE(HasFatalFailure());
    b.Kill(SIGKILL);
    EXPECT_EQ(a.Ask("BOX 53"), "BOX " + std::string(NetText(53)));
    ASSERT_EQ(a.Ask("QUIT"), "ENDED") << "A's program ends from the session's box";
    EXPECT_EQ(a.End(), 0);
}

} // namespace
