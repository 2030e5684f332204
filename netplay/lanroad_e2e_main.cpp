// The local network's road, end to end: two program processes, each in a network namespace of
// its own joined by a veth pair, each the program's own WinMain headless with its own program
// folder, users and configuration, stepped by the test over a pipe. A opens the games of the
// local network and creates "T" for two; B finds it and joins; both meet in the staging area; A
// starts; both boards come up with the chat pane; B's process is killed and A says the
// connection is lost and is back among the games. Each screen is pictured (lan-road-...).
//
// The programs run on the real clock: the network's background thread sleeps, and on a driven
// clock each sleep would move time on by itself.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "netplay/lan_session.h"
#include "netplay/network_session.h"
#include "shell/network_mode.h"
#include "core/move_history.h"
#include "view/board_scene.h"
#include "view/road_test_support.h"

extern char** environ;

namespace {

using namespace road;
namespace fs = std::filesystem;

const char kGamesCaption[] = "Parties multi-joueurs en r\xC3\xA9seau local"; // UTF-8, as VisibleWindow takes
const char kCreateCaption[] = "Cr\xC3\xA9" "er Partie";

std::string Role() {
    const char* role = getenv("LEXADORE_LAN_ROLE");
    return role ? role : "";
}

// ---- A machine: the child's part

// The program folder of this process: the folder of its own file, made by the road.
fs::path OwnFolder() {
    return fs::read_symlink("/proc/self/exe").parent_path();
}

void Say(const std::string& line) {
    std::fputs((line + "\n").c_str(), stdout);
    std::fflush(stdout);
}

// Waits for the road's word on standard input.
std::string Hear() {
    char line[256] = {};
    if (!std::fgets(line, sizeof line, stdin)) return "";
    std::string text = line;
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
    return text;
}

class LanMachine : public ::testing::Test {
protected:
    void SetUp() override {
        if (Role().empty()) GTEST_SKIP() << "a machine of the LAN road, run by the road";
        SystemParametersResetForTests();
        ASSERT_TRUE(RegisterProgramResources());
        program_user::Prepare(OwnFolder(), Role().c_str(), &m_User);
        ASSERT_TRUE(SklrStartup());
        PngPrefix() = "lan-road-";
        SetMessageBoxObserver(NoteBoxTexts);
        DisplayOptions options = {};
        options.backend = DISPLAY_HEADLESS;
        options.width = kScreenWidth;
        options.height = kScreenHeight;
        ASSERT_TRUE(DisplayStart(&options));
    }
    void TearDown() override {
        if (Role().empty()) return;
        SetMessageBoxObserver(nullptr);
        DisplayStop();
        SklrShutdown();
        UserResetForTests();
    }
    program_user::Prepared m_User;
};

std::vector<std::string> ListLines(HWND list) {
    std::vector<std::string> lines;
    int n = static_cast<int>(SendMessageA(list, LB_GETCOUNT, 0, 0));
    for (int i = 0; i < n; ++i) {
        char text[300] = {};
        SendMessageA(list, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
        lines.push_back(text);
    }
    return lines;
}

HWND Staging() {
    return g_Lan.stage ? g_Lan.stage->m_hDlg : nullptr;
}

// The lobby, the network room and its "Réseau local": the games of the local network.
void OpenTheGames() {
    ASSERT_TRUE(WaitUntil(LobbyShown)) << "the lobby after the splash";
    Settle();
    HWND network = nullptr;
    for (int id : {1373, 1380, 1428})
        if (!network) network = GetDlgItem(GetLobbyDialog(), id);
    ClickWindow(network);
    ASSERT_TRUE(WaitUntil([] { return GetCurrentRoom() == kRoomNetwork && GetRoomButton(2) != nullptr; }));
    Settle();
    ClickWindow(GetRoomButton(2));
    ASSERT_TRUE(WaitUntil([] { return VisibleWindow("Info sur le mode") || VisibleWindow(kGamesCaption); }));
    Settle();
    DismissModeInfo();
    ASSERT_TRUE(WaitUntil([] { return VisibleWindow(kGamesCaption) != nullptr; }));
    Settle();
}

bool Playing() {
    CGame* game = GetCurrentGame();
    return g_pNetSession && g_pNetSession->m_iPhase == 1 && g_pNetSession->m_iStep == ePlaying && game &&
           game->m_nState == kGamePlaying;
}

// What the road compares between the machines after each turn.
std::string State(CGame* game) {
    std::string text = "STATE history=" + std::to_string(GetHistoryCount(game)) + " bag=" +
                       std::to_string(game->m_Bag.m_nTilesLeft) + " scores=" + std::to_string(game->PlayerAt(1)->m_nTotal) +
                       "," + std::to_string(game->PlayerAt(2)->m_nTotal);
    for (int n = 1; n <= GetHistoryCount(game); ++n)
        if (HistoryRecord* r = GetHistoryRecordAt(game, n)) text += std::string(" ") + (r->m_Move.m_szWord[0] ? r->m_Move.m_szWord : "-");
    return text;
}

bool HumanTo(int slot) {
    CGame* game = GetCurrentGame();
    return game && game->m_nState == kGamePlaying && game->CurrentPlayer() == game->PlayerAt(slot) &&
           GetOpenMessageBox() == nullptr;
}

std::string ChatHistory(HWND chat) {
    char text[2048] = {};
    GetDlgItemTextA(chat, kChatHistory, text, sizeof text);
    return text;
}

TEST_F(LanMachine, PlaysItsPart) {
    Program program;
    OpenTheGames();
    if (Role() == "A") {
        SavePng("01-wizard");
        ClickWindow(GetDlgItem(VisibleWindow(kGamesCaption), kGamesCreate));
        ASSERT_TRUE(WaitUntil([] { return VisibleWindow(kCreateCaption) != nullptr; }));
        HWND create = VisibleWindow(kCreateCaption);
        SetDlgItemTextA(create, kCreateName, "T");
        SendDlgItemMessageA(create, kCreateCount, SKLR_MSG_SPIN_SET, 2, 0);
        Settle();
        SavePng("02-create");
        ClickWindow(GetDlgItem(create, IDOK));
        ASSERT_TRUE(WaitUntil([] { return Staging() && IsWindowVisible(Staging()); }));
        ASSERT_TRUE(WaitUntil([] {
            return ListLines(GetDlgItem(Staging(), kStagePlayerList)) == std::vector<std::string>{"A_0 (Pr\xEAt)"};
        }));
        Say("HOSTING");
        ASSERT_TRUE(WaitUntil([] { return ListLines(GetDlgItem(Staging(), kStagePlayerList)).size() == 2; }));
        Settle();
        SavePng("03-staging-A");
        Say("STAGED");
        ASSERT_EQ(Hear(), "START");
        ClickWindow(GetDlgItem(Staging(), kStageStart));
    } else {
        HWND games = VisibleWindow(kGamesCaption);
        HWND list = GetDlgItem(games, kGamesList);
        ASSERT_TRUE(WaitUntil([&] { return ListLines(list) == std::vector<std::string>{"T (1/2) (Standard)"}; }))
            << "A's game is found";
        Settle();
        SavePng("04-games-B");
        SendMessageA(list, LB_SETCURSEL, 0, 0);
        ClickWindow(GetDlgItem(games, kGamesJoin));
        ASSERT_TRUE(WaitUntil([] {
            return Staging() && ListLines(GetDlgItem(Staging(), kStagePlayerList)) ==
                                    std::vector<std::string>{"A_0 (Pr\xEAt)", "B_1 (Pr\xEAt)"};
        }));
        Settle();
        SavePng("05-staging-B");
        Say("STAGED");
    }
    ASSERT_TRUE(WaitUntil(Playing)) << "the game is under way";
    // Each machine's rack grid shows its own player's rack, the same game on both.
    CGame* game = GetCurrentGame();
    std::string own(game->PlayerAt(LocalNetPlayerIndex + 1)->m_Rack, 7);
    bool shown = WaitUntil([&] { return RackLetters() == own; });
    EXPECT_TRUE(shown) << RackLetters() << " for " << own;
    Settle();
    SavePng(Role() == "A" ? "06-board-A" : "07-board-B");
    Say("PLAYING");
    // A lays a word found apart from the program's engine, dragged from its rack; B passes. Each
    // machine tells the road its history, scores and bag after each turn.
    if (Role() == "A") {
        ASSERT_EQ(Hear(), "MOVE");
        MoveRecord move;
        ASSERT_TRUE(FindMove(game, &move));
        for (const Placement& p : PlacementsOf(move)) {
            int from = static_cast<int>(RackLetters().find(p.letter));
            ASSERT_GE(from, 0) << p.letter;
            DragTo(ScreenOfCell(Room()->rackGrid, 0, from), ScreenOfCell(Room()->boardGrid, p.row, p.column));
        }
        ClickAt(ScreenOfButton(kSlotPlay));
        ASSERT_TRUE(WaitUntil([&] { return GetHistoryCount(game) == 2; })) << "A's word is played";
    } else {
        ASSERT_TRUE(WaitUntil([&] { return GetHistoryCount(game) == 2; })) << "A's word reaches B";
    }
    ASSERT_TRUE(WaitUntil([&] { return game->CurrentPlayer() == game->PlayerAt(2); })) << "B's turn";
    Settle();
    Say(State(game));
    if (Role() == "B") {
        ASSERT_EQ(Hear(), "PASS");
        ASSERT_TRUE(WaitUntil([] { return HumanTo(2); }));
        ClickAt(ScreenOfButton(kSlotPass));
        ASSERT_TRUE(AnswerBox("&Oui"));
    }
    ASSERT_TRUE(WaitUntil([&] { return GetHistoryCount(game) == 3; })) << "B's pass is recorded on both";
    ASSERT_TRUE(WaitUntil([&] { return game->CurrentPlayer() == game->PlayerAt(1); })) << "A's turn again";
    Settle();
    Say(State(game));
    // A chat line each way, typed and sent with Enter.
    HWND chat = g_pNetSession->m_hChatDlg;
    ASSERT_EQ(Hear(), "CHAT");
    ClickWindow(GetDlgItem(chat, kChatInput));
    for (char c : Role() == "A" ? std::string("salut b") : std::string("salut a")) TypeKey(0, static_cast<BYTE>(c));
    TypeKey(VK_RETURN, 13);
    ASSERT_TRUE(WaitUntil([&] { return ChatHistory(chat) == std::string("<A_0> salut b\r\n<B_1> salut a\r\n") ||
                                       ChatHistory(chat) == std::string("<B_1> salut a\r\n<A_0> salut b\r\n"); }))
        << ChatHistory(chat);
    Settle();
    SavePng(Role() == "A" ? "09-chat-A" : "10-chat-B");
    Say("CHATTED");
    if (Role() == "B") {
        // The road ends this machine.
        Hear();
        return;
    }
    // B's process is gone: the connection is lost and the games of the network come back.
    ASSERT_EQ(Hear(), "LOST?");
    // (A box of the turn may still be up: the loss comes in a box of its own.)
    ASSERT_TRUE(WaitUntil([] { return LastBoxText() == NetText(53) && GetOpenMessageBox() != nullptr; }))
        << LastBoxText();
    Settle();
    SavePng("08-loss");
    Say("BOX " + LastBoxText());
    // The loss's box is answered, and any box of the last turn still up with it.
    ASSERT_TRUE(WaitUntil([] {
        if (VisibleWindow(kGamesCaption) != nullptr) return true;
        if (GetOpenMessageBox() != nullptr) AnswerBox("&OK");
        return false;
    })) << "the games again";
    Say("WIZARD");
    Hear();
}

// ---- The road: the namespaces, the two machines and their words

class NetworkNamespaces {
public:
    NetworkNamespaces() {
        std::string tag = std::to_string(getpid());
        a = "lxla" + tag;
        b = "lxlb" + tag;
        if (getuid() != 0) {
            why = "needs root to make network namespaces";
            return;
        }
        if (Run({"ip", "netns", "add", a}) != 0 || Run({"ip", "netns", "add", b}) != 0) {
            why = "no network namespace support";
            return;
        }
        made = true;
        for (const auto& step : std::vector<std::vector<std::string>>{
                 {"ip", "link", "add", a, "type", "veth", "peer", "name", b},
                 {"ip", "link", "set", a, "netns", a},
                 {"ip", "link", "set", b, "netns", b},
                 {"ip", "-n", a, "addr", "add", "192.0.2.1/24", "broadcast", "192.0.2.255", "dev", a},
                 {"ip", "-n", b, "addr", "add", "192.0.2.2/24", "broadcast", "192.0.2.255", "dev", b},
                 {"ip", "-n", a, "link", "set", a, "up"},
                 {"ip", "-n", b, "link", "set", b, "up"},
                 {"ip", "-n", a, "link", "set", "lo", "up"},
                 {"ip", "-n", b, "link", "set", "lo", "up"}})
            if (Run(step) != 0) {
                why = "could not set up the veth pair";
                return;
            }
        ready = true;
    }
    ~NetworkNamespaces() {
        if (!made) return;
        Run({"ip", "netns", "del", a});
        Run({"ip", "netns", "del", b});
    }
    static int Run(std::vector<std::string> args) {
        std::vector<char*> argv;
        for (std::string& s : args) argv.push_back(s.data());
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
        pid_t pid;
        int spawned = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        if (spawned != 0) return -1;
        int status = 0;
        if (waitpid(pid, &status, 0) != pid) return -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    std::string a, b, why;
    bool made = false, ready = false;
};

// A program folder of a machine's own: the build's program folder linked entry by entry, but its
// own ini, users and configuration, and a link of this test's file, so that the program finds
// its folder there.
fs::path MakeMachineFolder(const std::string& role) {
    fs::path dist = LEXADORE_DIST_DIR;
    fs::path folder = fs::path(LEXADORE_BINARY_DIR) / "lanroad" / role;
    fs::remove_all(folder);
    fs::create_directories(folder / "Data");
    for (const auto& entry : fs::directory_iterator(dist)) {
        std::string name = entry.path().filename().string();
        if (name == "lexadore.ini" || name == "Data" || name.find("_tests") != std::string::npos) continue;
        fs::create_symlink(entry.path(), folder / name);
    }
    for (const auto& entry : fs::directory_iterator(dist / "Data")) {
        std::string name = entry.path().filename().string();
        if (name == "Users") continue;
        fs::create_symlink(entry.path(), folder / "Data" / name);
    }
    fs::create_hard_link(fs::read_symlink("/proc/self/exe"), folder / "lexadore_lanroad_tests");
    fs::create_directories(folder / "config");
    fs::create_directories(folder / "runtime");
    return folder;
}

class Machine {
public:
    Machine(const std::string& role, const std::string& space) {
        fs::path folder = MakeMachineFolder(role);
        int toChild[2], fromChild[2];
        EXPECT_EQ(pipe2(toChild, O_CLOEXEC), 0);
        EXPECT_EQ(pipe2(fromChild, O_CLOEXEC), 0);
        std::vector<std::string> args = {"ip", "netns", "exec", space, (folder / "lexadore_lanroad_tests").string(),
                                         "--gtest_filter=LanMachine.PlaysItsPart"};
        std::vector<std::string> env = {"LEXADORE_LAN_ROLE=" + role, "XDG_CONFIG_HOME=" + (folder / "config").string(),
                                        "XDG_RUNTIME_DIR=" + (folder / "runtime").string(),
                                        "LEXADORE_E2E_PNG=" + PngFolder().string(), "LEXADORE_TEST=1"};
        for (char** e = environ; *e; ++e) {
            std::string v = *e;
            if (v.rfind("XDG_", 0) != 0 && v.rfind("LEXADORE_", 0) != 0) env.push_back(v);
        }
        std::vector<char*> argv, envp;
        for (std::string& s : args) argv.push_back(s.data());
        argv.push_back(nullptr);
        for (std::string& s : env) envp.push_back(s.data());
        envp.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, toChild[0], 0);
        posix_spawn_file_actions_adddup2(&actions, fromChild[1], 1);
        if (posix_spawnp(&m_Pid, "ip", &actions, nullptr, argv.data(), envp.data()) != 0) m_Pid = -1;
        posix_spawn_file_actions_destroy(&actions);
        close(toChild[0]);
        close(fromChild[1]);
        m_In = fdopen(toChild[1], "w");
        m_Out = fdopen(fromChild[0], "r");
        m_Folder = folder;
    }
    ~Machine() {
        Kill(SIGKILL);
        if (m_In) fclose(m_In);
        if (m_Out) fclose(m_Out);
        fs::remove_all(m_Folder);
    }
    // The machine's next word about its progress (its test's own output is passed over); "" when
    // it ended first.
    std::string Next() {
        char line[512];
        while (m_Out && std::fgets(line, sizeof line, m_Out)) {
            std::string text = line;
            while (!text.empty() && text.back() == '\n') text.pop_back();
            for (const char* word : {"HOSTING", "STAGED", "PLAYING", "STATE ", "CHATTED", "BOX ", "WIZARD"})
                if (text.rfind(word, 0) == 0) return text;
            std::fprintf(stderr, "[%d] %s\n", static_cast<int>(m_Pid), text.c_str());
        }
        return "";
    }
    void Tell(const std::string& word) {
        if (!m_In) return;
        std::fputs((word + "\n").c_str(), m_In);
        std::fflush(m_In);
    }
    // The machine's process (ip netns exec becomes the test's program in the same process).
    void Kill(int signal) {
        if (m_Pid <= 0) return;
        kill(m_Pid, signal);
        if (signal == SIGKILL) {
            waitpid(m_Pid, nullptr, 0);
            m_Pid = -1;
        }
    }

private:
    pid_t m_Pid = -1;
    FILE* m_In = nullptr;
    FILE* m_Out = nullptr;
    fs::path m_Folder;
};

TEST(LanRoad, TwoMachinesCreateJoinStartAndOneIsLost) {
    if (!Role().empty()) GTEST_SKIP() << "the road itself, not a machine";
    signal(SIGPIPE, SIG_IGN); // a machine that ended must not end the road when it is told something
    NetworkNamespaces net;
    if (!net.ready) GTEST_SKIP() << "the LAN road needs network namespaces: " << net.why;
    Machine a("A", net.a);
    ASSERT_EQ(a.Next(), "HOSTING");
    Machine b("B", net.b);
    EXPECT_EQ(b.Next(), "STAGED") << "B joined A's game";
    EXPECT_EQ(a.Next(), "STAGED") << "A sees B";
    a.Tell("START");
    EXPECT_EQ(a.Next(), "PLAYING");
    EXPECT_EQ(b.Next(), "PLAYING");
    // A's word, then B's pass: after each, both machines hold the same history, scores and bag.
    a.Tell("MOVE");
    std::string afterWordA = a.Next(), afterWordB = b.Next();
    EXPECT_EQ(afterWordA.rfind("STATE history=2", 0), 0u) << afterWordA;
    EXPECT_EQ(afterWordA, afterWordB);
    b.Tell("PASS");
    std::string afterPassA = a.Next(), afterPassB = b.Next();
    EXPECT_EQ(afterPassA.rfind("STATE history=3", 0), 0u) << afterPassA;
    EXPECT_EQ(afterPassA, afterPassB);
    a.Tell("CHAT");
    b.Tell("CHAT");
    EXPECT_EQ(a.Next(), "CHATTED") << "each line shown once on A";
    EXPECT_EQ(b.Next(), "CHATTED") << "and on B";
    b.Kill(SIGKILL);
    a.Tell("LOST?");
    std::string box = a.Next();
    EXPECT_EQ(box, "BOX " + std::string(NetText(53)));
    EXPECT_EQ(a.Next(), "WIZARD") << "A is back among the games";
    a.Tell("END");
}

} // namespace
