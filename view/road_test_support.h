// The roads' shared steps, end to end: the program's own WinMain, linked as the program is, run
// headless on the driven clock with the build's data and a prepared user, driven through the
// display's input from the test's thread. Each screen is saved as a PNG under LEXADORE_E2E_PNG
// (default: the build's e2e folder), named with the road's prefix.
#pragma once

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "core/end_of_game.h"
#include "core/engine.h"
#include "core/game.h"
#include "core/game_registry.h"
#include "core/game_rules.h"
#include "core/move_history.h"
#include "core/player.h"
#include "core/word_graph.h"
#include "platform/display/display.h"
#include "platform/display/screen.h"
#include "platform/skinlor/skinlor.h"
#include "platform/win32/clock.h"
#include "platform/win32/codepage.h"
#include "platform/win32/kernel_sys.h"
#include "platform/win32/path_map.h"
#include "platform/win32/system_params.h"
#include "platform/win32/windows.h"
#include "players/program_user_test_support.h"
#include "players/user_record.h"
#include "shell/app_state.h"
#include "shell/main_window.h"
#include "shell/message_box.h"
#include "shell/program_entry.h"
#include "shell/program_resources.h"
#include "view/board_scene.h"
#include "view/board_view_test_support.h"
#include "view/board_window.h"
#include "view/lobby.h"
#include "view/room_buttons.h"
#include "view/rooms.h"
#include "view/tile_grid.h"

namespace road {

namespace fs = std::filesystem;

// The start of each PNG's name: one per road.
inline std::string& PngPrefix() {
    static std::string prefix = "road-";
    return prefix;
}

inline const int kScreenWidth = 1024;
inline const int kScreenHeight = 768;
inline const auto kPatience = std::chrono::seconds(60);

inline fs::path PngFolder() {
    static const fs::path folder = [] {
        const char* chosen = getenv("LEXADORE_E2E_PNG");
        fs::path f =
            fs::absolute(chosen != nullptr ? fs::path(chosen) : fs::path(LEXADORE_BINARY_DIR) / "e2e");
        fs::create_directories(f);
        return f;
    }();
    return folder;
}

inline void SavePng(const std::string& name) {
    UserComposeScreen();
    std::string path = (PngFolder() / (PngPrefix() + name + ".png")).string();
    EXPECT_TRUE(DisplaySavePng(path.c_str(), nullptr)) << path;
}

template <typename F>
inline bool WaitUntil(F condition) {
    auto end = std::chrono::steady_clock::now() + kPatience;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

// Moves the driven clock on in steps until the condition holds, giving the program's thread real
// time between the steps.
template <typename F>
inline bool AdvanceUntil(F condition, DWORD stepMs) {
    auto end = std::chrono::steady_clock::now() + kPatience;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > end) return false;
        ClockAdvance(stepMs);
        std::this_thread::sleep_for(std::chrono::milliseconds(3));
        // Each step is taken by the program before the next, however slowly it runs.
        if (HWND main = cwGetAppMainWindow()) SendMessageTimeoutA(main, WM_NULL, 0, 0, 0, 60000, nullptr);
    }
    return true;
}

// Every injected event taken and handled by the program, and a few frames drawn after it: the
// program's thread has handled every message and painted, and the screen shows it, however slowly
// it runs (under the sanitizers).
inline void Settle() {
    DisplayInput pending;
    WaitUntil([&] { return !DisplayPeekInput(&pending, FALSE); });
    for (int i = 0; i < 4; ++i) {
        ClockAdvance(20);
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        if (HWND main = cwGetAppMainWindow()) {
            // Done with what it was doing once it answers a message sent to it, then at rest.
            SendMessageTimeoutA(main, WM_NULL, 0, 0, 0, 60000, nullptr);
            DWORD thread = GetWindowThreadProcessId(main, nullptr);
            EXPECT_TRUE(UserWaitForThreadIdle(thread, 60000)) << "the program settles";
        }
    }
}

inline HWND VisibleWindow(const char* utf8Caption) {
    HWND window = FindWindowA(nullptr, Utf8ToCp1252(utf8Caption).c_str());
    return window != nullptr && IsWindowVisible(window) ? window : nullptr;
}

inline void ClickAt(POINT p) {
    DisplayInjectMouseMove(p.x, p.y);
    DisplayInjectClick(p.x, p.y, DISPLAY_BUTTON_LEFT);
    Settle();
}

inline void ClickWindow(HWND window) {
    RECT r;
    GetWindowRect(window, &r);
    ClickAt(POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2});
}

inline void Button(UINT kind, POINT p) {
    DisplayInput e = {};
    e.kind = kind;
    e.x = p.x;
    e.y = p.y;
    e.button = DISPLAY_BUTTON_LEFT;
    DisplayPostInput(&e);
}

// A left drag through points on the way, as a hand makes it.
inline void DragTo(POINT from, POINT to) {
    DisplayInjectMouseMove(from.x, from.y);
    Settle();
    Button(INPUT_BUTTON_DOWN, from);
    Settle();
    for (int step = 1; step <= 4; ++step) {
        DisplayInjectMouseMove(from.x + (to.x - from.x) * step / 4, from.y + (to.y - from.y) * step / 4);
        Settle();
    }
    Button(INPUT_BUTTON_UP, to);
    Settle();
}

inline void TypeKey(UINT vk, BYTE character) {
    DisplayInjectKey(vk, character);
    Settle();
}

// Clicks the button of the open message box that has the text.
inline bool AnswerBox(const char* text) {
    // The box shown and drawn, its buttons made, before they are looked at.
    Settle();
    HWND box = GetOpenMessageBox();
    for (int id : {162, IDOK, IDCANCEL}) {
        HWND button = GetDlgItem(box, id);
        char caption[64] = "";
        GetWindowTextA(button, caption, sizeof caption);
        if (button != nullptr && IsWindowVisible(button) && std::string(caption) == text) {
            ClickWindow(button);
            return WaitUntil([box] { return GetOpenMessageBox() != box; });
        }
    }
    return false;
}

inline RoomContext* Room() {
    return GetRoomContext(GetCurrentRoom());
}

// The screen pixel of a cell's centre and of a scene button's.
inline POINT ScreenOfCell(CTileGrid3D* grid, int row, int column) {
    POINT p = view_test::WindowPointOfCell(grid, PackCellPosition(row, column));
    ClientToScreen(g_hBoardWnd, &p);
    return p;
}

inline POINT ScreenOfButton(int slot) {
    sObject* o = GetSceneObject(slot);
    Vector3 centre = o->m_pGeometry ? (o->m_pGeometry->m_vMin + o->m_pGeometry->m_vMax) * 0.5f : Vector3{0, 0, 0};
    POINT p = view_test::WindowPointOf(o, centre);
    ClientToScreen(g_hBoardWnd, &p);
    return p;
}

inline CPlayer* Human(CGame* game) {
    return game->PlayerAt(1);
}

inline bool HumanToMove(CGame* game) {
    return game->m_nState == kGamePlaying && game->CurrentPlayer() == Human(game) && GetOpenMessageBox() == nullptr;
}

// The rack's letters as the rack grid shows them.
inline std::string RackLetters() {
    std::string letters;
    CTileGrid3D* rack = Room()->rackGrid;
    for (int c = 0; c < rack->Columns(); ++c) {
        uint8_t l = rack->CellAt(PackCellPosition(0, c))->letter;
        letters += CellHoldsTile(l) ? static_cast<char>(l) : '_';
    }
    return letters;
}

// A move of the human's rack that the program's dictionary takes, without a blank, of two to
// four tiles when there is one.
inline bool FindMove(CGame* game, MoveRecord* found) {
    quickBot2usingDawg bot;
    AIProfile profile;
    profile.m_nDictionaryLevel = kHumanDictionaryLevel;
    bot.SetProfile(&profile);
    bot.SetRules(&g_GameRules);
    std::string rack = Human(game)->m_Rack;
    bot.SetUpPosition(game->m_Board, rack.c_str(), false, false);
    while (bot.GenerateStep()) {
    }
    bool any = false;
    for (int i = 0; i < bot.CandidateCount(); ++i) {
        const MoveRecord* m = bot.GetCandidate(i);
        int placed = 0;
        bool blank = false;
        for (int k = 0; k < m->m_nLength; ++k) {
            if (m->m_Placed[k] == 0) continue;
            ++placed;
            blank |= m->m_Placed[k] == '`' || (m->m_szWord[k] >= 'A' && m->m_szWord[k] <= 'Z');
        }
        if (blank || placed == 0) continue;
        bool better = !any || (placed >= 2 && placed <= 4 && m->m_nScore > found->m_nScore);
        if (better) {
            *found = *m;
            any = true;
        }
    }
    return any;
}

// The squares of a move that take a tile from the rack, with their letters.
struct Placement {
    int row, column;
    char letter;
};
inline std::vector<Placement> PlacementsOf(const MoveRecord& m) {
    std::vector<Placement> out;
    for (int k = 0; k < m.m_nLength; ++k) {
        if (m.m_Placed[k] == 0) continue;
        int column = m.m_nColumn + (m.m_nDirection == kAcross ? k : 0);
        int row = m.m_nRow + (m.m_nDirection == kAcross ? 0 : k);
        out.push_back({row, column, static_cast<char>(m.m_Placed[k])});
    }
    return out;
}

// Closes the mode information box when it is up.
inline void DismissModeInfo() {
    if (HWND info = VisibleWindow("Info sur le mode")) {
        ClickWindow(GetDlgItem(info, IDOK));
        WaitUntil([] { return VisibleWindow("Info sur le mode") == nullptr; });
    }
}

// The computer's whole turn on the driven clock; the driven time it took.
inline DWORD AwaitComputerTurn(CGame* game) {
    DWORD start = GetTickCount();
    EXPECT_TRUE(AdvanceUntil([&] { return game->m_nState != kGamePlaying || HumanToMove(game); }, 50));
    Settle();
    return GetTickCount() - start;
}

// The program folder as a road needs it: the ini kept and put back, a prepared user (kept or
// removed as before), the driven clock from the last day of 2004, the program's resources and the
// skin library; the display is started by the road.
class ProgramRoad : public ::testing::Test {
protected:
    void SetUp() override {
        m_Dist = fs::path(LEXADORE_DIST_DIR);
        m_Runtime = fs::temp_directory_path() / ("lexadore_road_" + std::to_string(getpid()));
        fs::create_directories(m_Runtime);
        setenv("XDG_RUNTIME_DIR", m_Runtime.c_str(), 1);
        m_Ini = m_Dist / "lexadore.ini";
        m_HadIni = fs::exists(m_Ini);
        if (m_HadIni) {
            std::ifstream in(m_Ini, std::ios::binary);
            m_SavedIni.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        }
        ClockSetManual(TRUE);
        ClockSetTickCount(1000000);
        ClockSetWallTime(1104451200); // 31 December 2004
        ClockSetReadStep(1);
        SystemParametersResetForTests();
        ASSERT_TRUE(RegisterProgramResources());
        program_user::Prepare(m_Dist, UserName(), &m_User);
        ASSERT_TRUE(SklrStartup());
    }
    void TearDown() override {
        SklrShutdown();
        UserResetForTests();
        ClockSetReadStep(0);
        ClockSetManual(FALSE);
        if (m_HadIni) {
            std::ofstream(m_Ini, std::ios::binary) << m_SavedIni;
        } else {
            fs::remove(m_Ini);
        }
        program_user::Forget(m_User);
        fs::remove_all(m_Runtime);
    }
    // The user the program connects at start.
    virtual const char* UserName() const {
        return "Road";
    }
    void StartDisplay() {
        DisplayOptions options = {};
        options.backend = DISPLAY_HEADLESS;
        options.width = kScreenWidth;
        options.height = kScreenHeight;
        ASSERT_TRUE(DisplayStart(&options));
    }
    fs::path m_Dist, m_Runtime, m_Ini;
    bool m_HadIni = false;
    program_user::Prepared m_User;
    std::string m_SavedIni;
};

// The program's WinMain on its own thread, which has ended when the object goes: a road that
// stops early (a failed assertion) ends the program as a WM_QUIT does, before the road's TearDown
// frees what the program's thread still uses and resets the windows.
class Program {
public:
    Program() {
        StartAsANewProcess();
        m_Thread = std::thread([this] {
            m_ThreadId = GetCurrentThreadId();
            m_Code = WinMain(GetModuleHandleA(nullptr), nullptr, const_cast<LPSTR>(""), SW_SHOWNORMAL);
            m_Ended = true;
        });
    }
    ~Program() {
        if (!m_Thread.joinable()) return;
        // Each modal loop leaves on WM_QUIT; one more is posted for each box the exit may open.
        auto end = std::chrono::steady_clock::now() + kPatience;
        while (!m_Ended && std::chrono::steady_clock::now() < end) {
            if (m_ThreadId != 0) PostThreadMessageA(m_ThreadId, WM_QUIT, 0, 0);
            ClockAdvance(20);
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        if (!m_Ended) {
            fprintf(stderr, "road: the program does not end; its thread would use what the road frees\n");
            std::abort();
        }
        m_Thread.join();
    }
    // Quit from the main window, as its Quit command does: the program's exit code.
    int Quit() {
        PostMessageA(cwGetAppMainWindow(), WM_COMMAND, CMD_QUIT, 0);
        m_Thread.join();
        return m_Code.load();
    }

private:
    // A process runs the program once: the 3D view keeps the first board window it was started
    // on, and the game records left at exit keep their hold on the shared dictionary whose words
    // the exit let go. Both are forgotten before each run, as a new process starts without them.
    static void StartAsANewProcess() {
        ForgetBoardViewWindow();
        while (GetDictionaryReferenceCount() > 0) ReleaseDictionary();
    }
    std::atomic<int> m_Code{-1};
    std::atomic<DWORD> m_ThreadId{0};
    std::atomic<bool> m_Ended{false};
    std::thread m_Thread;
};

} // namespace road
