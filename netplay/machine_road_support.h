// The shared parts of the roads that run the program as machines: each machine a process of its
// own (the road's own test program, run again with a role), in a network namespace, with its own
// program folder, users and configuration, stepped by the road over a pipe, one line a step and
// one line its outcome.
#pragma once

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "core/move_history.h"
#include "netplay/network_session.h"
#include "shell/network_mode.h"
#include "view/board_scene.h"
#include "view/road_test_support.h"

extern char** environ;

namespace road {

namespace fs = std::filesystem;

// The machine's role ("A", "B", ...), empty in the road itself.
inline std::string Role() {
    const char* role = getenv("LEXADORE_ROAD_ROLE");
    return role ? role : "";
}

// Lines as they travel over the pipes: one per line, the line ends of a text shown as '|'.
inline std::string OneLine(std::string text) {
    for (char& c : text)
        if (c == '\n') c = '|';
    std::string out;
    for (char c : text)
        if (c != '\r') out += c;
    return out;
}

inline std::vector<std::string> Split(const std::string& text, char by) {
    std::vector<std::string> parts;
    size_t from = 0;
    for (size_t at; (at = text.find(by, from)) != std::string::npos; from = at + 1)
        parts.push_back(text.substr(from, at - from));
    parts.push_back(text.substr(from));
    return parts;
}

// ---- A machine: the child's part

inline fs::path OwnFolder() {
    return fs::read_symlink("/proc/self/exe").parent_path();
}

// The machine's words to the road start with "@ ", apart from its test's own output.
inline void Say(const std::string& line) {
    std::fputs(("@ " + OneLine(line) + "\n").c_str(), stdout);
    std::fflush(stdout);
}

inline std::string Hear() {
    char line[512] = {};
    if (!std::fgets(line, sizeof line, stdin)) return "END";
    std::string text = line;
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
    return text;
}

// Every box the program opens, in order; the road's steps take them one by one.
// Each with the driven time it opened at.
inline std::mutex g_BoxLock;
inline std::vector<std::string> g_Boxes;
inline std::vector<DWORD> g_BoxTimes;
inline size_t g_BoxesTaken = 0;

inline void NoteBox(HWND, const char* text, UINT, BOOL) {
    DWORD now = GetTickCount();
    std::lock_guard<std::mutex> hold(g_BoxLock);
    g_Boxes.push_back(text ? text : "");
    g_BoxTimes.push_back(now);
}

// The next box whose text is the one given, or starts with it, the boxes before it passed over.
inline bool TakeBox(const std::string& wanted, std::string* text, bool start = false) {
    return WaitUntil([&] {
        std::lock_guard<std::mutex> hold(g_BoxLock);
        for (size_t i = g_BoxesTaken; i < g_Boxes.size(); ++i)
            if (g_Boxes[i] == wanted || (start && g_Boxes[i].rfind(wanted, 0) == 0) ||
                (wanted.size() > 1 && wanted[0] == '*' &&
                 g_Boxes[i].find(wanted.substr(1)) != std::string::npos)) {
                *text = g_Boxes[i];
                g_BoxesTaken = i + 1;
                return GetOpenMessageBox() != nullptr;
            }
        return false;
    });
}

// The driven clock moved on while the machine lives, each step once the program has taken the one
// before.
class Pacer {
public:
    Pacer()
        : m_Thread([this] {
              while (!m_Stop) {
                  ClockAdvance(20);
                  std::this_thread::sleep_for(std::chrono::milliseconds(10));
                  if (HWND main = cwGetAppMainWindow())
                      SendMessageTimeoutA(main, WM_NULL, 0, 0, 0, 60000, nullptr);
              }
          }) {}
    ~Pacer() {
        m_Stop = true;
        m_Thread.join();
    }

private:
    std::atomic<bool> m_Stop{false};
    std::thread m_Thread;
};

// ---- A game of the network, on a machine

// The machine's network game under way, its session in its playing step.
inline bool Playing() {
    CGame* game = GetCurrentGame();
    return g_pNetSession && g_pNetSession->m_iPhase == 1 && g_pNetSession->m_iStep == ePlaying && game &&
           game->m_nState == kGamePlaying;
}

inline CPlayer* Own(CGame* game) {
    return game->PlayerAt(LocalNetPlayerIndex + 1);
}

inline bool OwnTurn() {
    CGame* game = GetCurrentGame();
    return Playing() && game->CurrentPlayer() == Own(game) && GetOpenMessageBox() == nullptr;
}

// What the road compares between the machines after each turn.
inline std::string State(CGame* game) {
    CGameLock lock;
    std::string text = "history=" + std::to_string(GetHistoryCount(game)) +
                       " bag=" + std::to_string(game->m_Bag.m_nTilesLeft) +
                       " scores=" + std::to_string(game->PlayerAt(1)->m_nTotal) + "," +
                       std::to_string(game->PlayerAt(2)->m_nTotal);
    for (int n = 1; n <= GetHistoryCount(game); ++n)
        if (HistoryRecord* r = GetHistoryRecordAt(game, n))
            text += std::string(" ") + (r->m_Move.m_szWord[0] ? r->m_Move.m_szWord : "-");
    return text;
}

// Plays the machine's own turn with the oracle's best word, dragged tile by tile: "" when its rack
// has none.
inline std::string PlayOwnWord() {
    CGame* game = GetCurrentGame();
    MoveRecord move;
    if (!FindMove(game, &move, Own(game))) return "";
    CTileGrid3D* board = Room()->boardGrid;
    CTileGrid3D* rack = Room()->rackGrid;
    for (const Placement& p : PlacementsOf(move)) {
        if (!WaitUntil([&] { return RackLetters().find(p.letter) != std::string::npos; })) return "NOT DRAGGED";
        int from = static_cast<int>(RackLetters().find(p.letter));
        DragTo(ScreenOfCell(rack, 0, from), ScreenOfCell(board, p.row, p.column));
    }
    int before = GetHistoryCount(game);
    int score = Own(game)->m_nTotal;
    ClickAt(ScreenOfButton(kSlotPlay));
    if (!WaitUntil([&] { return GetHistoryCount(game) > before; })) return "NOT PLAYED";
    return std::string(move.m_szWord) + " " + std::to_string(move.m_nScore) + " " +
           std::to_string(Own(game)->m_nTotal - score);
}

// The steps of a game on a machine, the same on every network: TURN (whose turn it is once the
// game waits for a player, or OVER), WORD (the own turn played), PASS, and STATE n (once the
// history holds n records). False for any other verb.
inline bool DoGameStep(const std::string& verb, const std::string& rest) {
    CGame* game = GetCurrentGame();
    if (verb == "TURN") {
        auto over = [] {
            CGame* g = GetCurrentGame();
            return !g || (g->m_nState != kGamePlaying && GetOpenMessageBox() != nullptr);
        };
        WaitUntil([&] { return (Playing() && GetOpenMessageBox() == nullptr) || over(); });
        game = GetCurrentGame();
        Say(Playing() ? std::string(game->CurrentPlayer() == game->PlayerAt(1) ? "TURN 1" : "TURN 2") : "OVER");
    } else if (verb == "WORD") {
        if (!WaitUntil(OwnTurn)) {
            Say("NOT OWN TURN");
            return true;
        }
        std::string played = PlayOwnWord();
        Say(played.empty() ? "NO WORD" : played.rfind("NOT ", 0) == 0 ? played : "WORD " + played);
    } else if (verb == "PASS") {
        if (!WaitUntil(OwnTurn)) {
            Say("NOT OWN TURN");
            return true;
        }
        int before = GetHistoryCount(game);
        ClickAt(ScreenOfButton(kSlotPass));
        std::string box;
        bool asked = TakeBox("Voulez-vous vraiment passer votre tour ?", &box) && AnswerBox("&Oui");
        bool passed = WaitUntil([&] { return GetHistoryCount(game) > before || game->m_nState != kGamePlaying; });
        Say(asked && passed ? "PASSED" : "NOT PASSED");
    } else if (verb == "STATE") {
        int n = std::stoi(rest);
        WaitUntil([&] { return GetHistoryCount(game) >= n; });
        Settle();
        Say("STATE " + State(game));
    } else {
        return false;
    }
    return true;
}

inline std::vector<std::string> ListLines(HWND list) {
    std::vector<std::string> lines;
    int n = static_cast<int>(SendMessageA(list, LB_GETCOUNT, 0, 0));
    for (int i = 0; i < n; ++i) {
        char text[300] = {};
        SendMessageA(list, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
        lines.push_back(text);
    }
    return lines;
}

inline std::string Joined(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& l : lines) text += (text.empty() ? "" : "|") + l;
    return text;
}

inline int Run(std::vector<std::string> args) {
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

// Network namespaces of the machines, 192.0.2.1 onwards: two joined by a veth pair, more by a
// bridge in the first one's namespace.
class NetworkNamespaces {
public:
    // Named by the prefix, a letter each and the road's process id.
    explicit NetworkNamespaces(int count, const std::string& prefix = "lxl") {
        std::string tag = std::to_string(getpid());
        for (int i = 0; i < count; ++i)
            names.push_back(prefix + static_cast<char>('a' + i) + tag);
        if (getuid() != 0) {
            why = "needs root to make network namespaces";
            return;
        }
        for (const std::string& n : names) {
            if (Run({"ip", "netns", "add", n}) != 0) {
                why = "no network namespace support";
                return;
            }
            made.push_back(n);
        }
        std::vector<std::vector<std::string>> steps;
        auto address = [&](const std::string& space, const std::string& device, int host) {
            steps.push_back({"ip", "-n", space, "addr", "add", "192.0.2." + std::to_string(host) + "/24",
                             "broadcast", "192.0.2.255", "dev", device});
            steps.push_back({"ip", "-n", space, "link", "set", device, "up"});
            steps.push_back({"ip", "-n", space, "link", "set", "lo", "up"});
        };
        const std::string& a = names[0];
        if (count == 2) {
            const std::string& b = names[1];
            steps.push_back({"ip", "link", "add", a, "type", "veth", "peer", "name", b});
            steps.push_back({"ip", "link", "set", a, "netns", a});
            steps.push_back({"ip", "link", "set", b, "netns", b});
            address(a, a, 1);
            address(b, b, 2);
        } else {
            steps.push_back({"ip", "-n", a, "link", "add", "br0", "type", "bridge"});
            for (int i = 1; i < count; ++i) {
                const std::string& x = names[i];
                steps.push_back({"ip", "link", "add", x + "p", "type", "veth", "peer", "name", x});
                steps.push_back({"ip", "link", "set", x + "p", "netns", a});
                steps.push_back({"ip", "link", "set", x, "netns", x});
                steps.push_back({"ip", "-n", a, "link", "set", x + "p", "master", "br0"});
                steps.push_back({"ip", "-n", a, "link", "set", x + "p", "up"});
                address(x, x, i + 1);
            }
            address(a, "br0", 1);
        }
        for (const auto& step : steps)
            if (Run(step) != 0) {
                why = "could not join the namespaces (" + step[3] + " " + step[4] + ")";
                return;
            }
        ready = true;
    }
    ~NetworkNamespaces() {
        for (const std::string& n : made) Run({"ip", "netns", "del", n});
    }
    std::vector<std::string> names, made;
    std::string why;
    bool ready = false;
};

// A program folder of a machine's own: the build's program folder linked entry by entry, but its
// own ini, users and configuration, and a link of this test's file, so that the program finds
// its folder there. Under the build's folder of the road's name.
inline fs::path MakeMachineFolder(const std::string& road, const std::string& role) {
    fs::path dist = LEXADORE_DIST_DIR;
    fs::path folder = fs::path(LEXADORE_BINARY_DIR) / road / role;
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
    fs::create_hard_link(fs::read_symlink("/proc/self/exe"), folder / ("lexadore_" + road + "_tests"));
    fs::create_directories(folder / "config");
    fs::create_directories(folder / "runtime");
    return folder;
}

// A machine: the road's test program run again in the namespace given, as the role given, with
// only its machine test (filter), the environment given added to its own.
class RoadMachine {
public:
    RoadMachine(const std::string& road, const std::string& filter, const std::string& role, const std::string& space,
                const std::vector<std::string>& extraEnv = {})
        : m_Role(role) {
        fs::path folder = MakeMachineFolder(road, role);
        int toChild[2], fromChild[2];
        EXPECT_EQ(pipe2(toChild, O_CLOEXEC), 0);
        EXPECT_EQ(pipe2(fromChild, O_CLOEXEC), 0);
        std::vector<std::string> args = {"ip",
                                         "netns",
                                         "exec",
                                         space,
                                         (folder / ("lexadore_" + road + "_tests")).string(),
                                         "--gtest_filter=" + filter};
        std::vector<std::string> env = {"LEXADORE_ROAD_ROLE=" + role,
                                        "XDG_CONFIG_HOME=" + (folder / "config").string(),
                                        "XDG_RUNTIME_DIR=" + (folder / "runtime").string(),
                                        "LEXADORE_E2E_PNG=" + PngFolder().string(), "LEXADORE_TEST=1"};
        env.insert(env.end(), extraEnv.begin(), extraEnv.end());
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
    RoadMachine(const RoadMachine&) = delete;
    RoadMachine& operator=(const RoadMachine&) = delete;
    ~RoadMachine() {
        Kill(SIGKILL);
        if (m_In) fclose(m_In);
        if (m_Out) fclose(m_Out);
        fs::remove_all(m_Folder);
    }
    // The machine's next word about its progress (its test's own output is passed over); "" when
    // it ended first.
    std::string Next() {
        char line[4096];
        while (m_Out && std::fgets(line, sizeof line, m_Out)) {
            std::string text = line;
            while (!text.empty() && text.back() == '\n') text.pop_back();
            if (text.rfind("@ ", 0) == 0) return text.substr(2);
            std::fprintf(stderr, "[%s] %s\n", m_Role.c_str(), text.c_str());
        }
        return "";
    }
    void Tell(const std::string& word) {
        if (!m_In) return;
        std::fputs((word + "\n").c_str(), m_In);
        std::fflush(m_In);
    }
    // A step and the machine's word about it.
    std::string Ask(const std::string& word) {
        Tell(word);
        std::string answer = Next();
        std::fprintf(stderr, "%s: %s -> %s\n", m_Role.c_str(), word.c_str(), answer.c_str());
        return answer;
    }
    // The machine told to end: its program ends and its process with it; its exit status (0 when
    // its test passed and nothing leaked).
    int End() {
        Tell("END");
        int status = 0;
        if (m_Pid <= 0 || waitpid(m_Pid, &status, 0) != m_Pid) return -1;
        m_Pid = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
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
    std::string m_Role;
    pid_t m_Pid = -1;
    FILE* m_In = nullptr;
    FILE* m_Out = nullptr;
    fs::path m_Folder;
};

// The turns of a two-player game: each player's words while it has one (up to the number given),
// then passes to the end. After each turn both machines hold the same history, scores and bag;
// `turned` then sees the number of records, of words played and A's state, for the road's own
// checks along the game.
template <class Turned> void PlayTurnsToTheEnd(RoadMachine& a, RoadMachine& b, int words, Turned turned) {
    RoadMachine* machines[2] = {&a, &b};
    int records = 1, played = 0;
    for (int turn = 0; turn < 60; ++turn) {
        std::string whose = a.Ask("TURN");
        ASSERT_EQ(b.Ask("TURN"), whose);
        if (whose == "OVER") break;
        ASSERT_TRUE(whose == "TURN 1" || whose == "TURN 2") << whose;
        RoadMachine& mover = *machines[whose == "TURN 1" ? 0 : 1];
        std::string word = played < words ? mover.Ask("WORD") : "NO WORD";
        if (word.rfind("WORD ", 0) == 0) {
            ++played;
            std::vector<std::string> w = Split(word, ' ');
            EXPECT_EQ(w[2], w[3]) << "the oracle's score is the game's: " << word;
        } else {
            ASSERT_EQ(word, "NO WORD");
            ASSERT_EQ(mover.Ask("PASS"), "PASSED");
        }
        ++records;
        std::string stateA = a.Ask("STATE " + std::to_string(records));
        ASSERT_EQ(stateA.rfind("STATE history=" + std::to_string(records), 0), 0u) << stateA;
        ASSERT_EQ(b.Ask("STATE " + std::to_string(records)), stateA) << "after turn " << turn;
        turned(records, played, stateA);
        if (::testing::Test::HasFatalFailure()) return;
    }
    EXPECT_GE(played, words);
}

} // namespace road
