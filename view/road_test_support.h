// The roads' shared steps, end to end: the program's own WinMain, linked as the program is, run
// headless on the driven clock with the build's data and a prepared user, driven through the
// display's input from the test's thread. Each screen is saved as a PNG under LEXADORE_E2E_PNG
// (default: the build's e2e folder), named with the road's prefix.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "core/dictionary_sources_test_support.h"
#include "core/engine.h"
#include "core/game.h"
#include "core/game_registry.h"
#include "core/game_rules.h"
#include "core/move_history.h"
#include "core/move_oracle_test_support.h"
#include "core/player.h"
#include "core/tile_codes.h"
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
#include "players/profile_store.h"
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
#include "view/end_of_game.h"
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

// Saves one window of the screen.
inline void SaveWindowPng(const std::string& name, HWND window) {
    UserComposeScreen();
    RECT area;
    ASSERT_TRUE(GetWindowRect(window, &area)) << name;
    std::string path = (PngFolder() / (PngPrefix() + name + ".png")).string();
    EXPECT_TRUE(DisplaySavePng(path.c_str(), &area)) << path;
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

// The computer's last pass or exchange is told in a box that goes by itself after two seconds: the
// end-of-game dialog is used once that box has gone, as nothing then stands over it.
inline bool WaitForTheTimedNoticeToGo() {
    return AdvanceUntil(
        [] {
            HWND box = FindWindowA("ZVOMSGBOX", nullptr);
            return box == nullptr || !IsWindowVisible(box);
        },
        100);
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

// A panel unrolled and moved where the player wants it, in front (on a small screen a panel may
// start rolled up beside the board).
inline void UnrollPanelAt(HWND panel, int x, int y) {
    SendMessageA(panel, SKLR_MSG_ROLLUP, SKLR_ROLLUP_UNROLL, 0);
    SetWindowPos(panel, HWND_TOP, x, y, 0, 0, SWP_NOSIZE | SWP_NOACTIVATE);
    Settle();
}

// Clicks the button of the open message box that has the text.
inline bool AnswerBox(const char* text) {
    // The box shown and drawn, its buttons made, shown and enabled, before they are looked at.
    Settle();
    HWND box = GetOpenMessageBox();
    auto usable = [](HWND b) { return b != nullptr && IsWindowVisible(b) && IsWindowEnabled(b); };
    WaitUntil([&] {
        box = GetOpenMessageBox();
        for (int id : {162, IDOK, IDCANCEL})
            if (usable(GetDlgItem(box, id))) return true;
        return false;
    });
    for (int id : {162, IDOK, IDCANCEL}) {
        HWND button = GetDlgItem(box, id);
        char caption[64] = "";
        GetWindowTextA(button, caption, sizeof caption);
        if (usable(button) && std::string(caption) == text) {
            ClickWindow(button);
            return WaitUntil([box] { return GetOpenMessageBox() != box; });
        }
    }
    return false;
}

// The texts of the message boxes the program opens, kept by the observer NoteBoxTexts (set with
// SetMessageBoxObserver); the last one, or "" before any.
inline std::mutex& BoxTextsLock() {
    static std::mutex lock;
    return lock;
}
inline std::string& BoxTextStore() {
    static std::string text;
    return text;
}
inline void NoteBoxTexts(HWND, const char* text, UINT, BOOL) {
    std::lock_guard<std::mutex> hold(BoxTextsLock());
    BoxTextStore() = text ? text : "";
}
inline std::string LastBoxText() {
    std::lock_guard<std::mutex> hold(BoxTextsLock());
    return BoxTextStore();
}

// Clicks a skinned window's close box, where the pointer meets it.
inline bool ClickCloseBox(HWND window) {
    RECT box;
    if (!SklrGetCloseBoxRect(window, &box)) return false;
    ClickAt(POINT{(box.left + box.right) / 2, (box.top + box.bottom) / 2});
    return true;
}

// A key pressed with Alt held, as a hand does it: Alt down, the key down and up, Alt up.
inline void TypeAltKey(UINT vk) {
    const std::pair<UINT, UINT> strokes[] = {
        {INPUT_KEY_DOWN, VK_MENU}, {INPUT_KEY_DOWN, vk}, {INPUT_KEY_UP, vk}, {INPUT_KEY_UP, VK_MENU}};
    for (const auto& [kind, key] : strokes) {
        DisplayInput e = {};
        e.kind = kind;
        e.vk = key;
        DisplayPostInput(&e);
    }
    Settle();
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

// The screen rectangle a scene object covers: its box's corners as the camera shows them.
inline RECT ScreenRectOfObject(int slot) {
    sObject* o = GetSceneObject(slot);
    RECT r = {0, 0, 0, 0};
    if (o == nullptr || o->m_pGeometry == nullptr) return r;
    const Vector3 &lo = o->m_pGeometry->m_vMin, &hi = o->m_pGeometry->m_vMax;
    bool first = true;
    for (int corner = 0; corner < 8; ++corner) {
        Vector3 v = {corner & 1 ? hi.x : lo.x, corner & 2 ? hi.y : lo.y, corner & 4 ? hi.z : lo.z};
        POINT p = view_test::WindowPointOf(o, v);
        ClientToScreen(g_hBoardWnd, &p);
        if (first || p.x < r.left) r.left = p.x;
        if (first || p.y < r.top) r.top = p.y;
        if (first || p.x > r.right) r.right = p.x;
        if (first || p.y > r.bottom) r.bottom = p.y;
        first = false;
    }
    return r;
}

// The game's human player: the first one of the slots (slot 1 in a game without one).
inline CPlayer* Human(CGame* game) {
    CPlayer* human = game->FirstHumanPlayer();
    return human ? human : game->PlayerAt(1);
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

// The words of the game's language as the dictionary's source lists give them, read apart from
// the dictionary the program built from them.
inline std::vector<std::string> SourceWords(int language) {
    std::vector<std::string> words;
    if (language == kLanguageFrench) {
        const std::set<std::string>& french = dictionary_sources::FrenchWords();
        words.assign(french.begin(), french.end());
    } else {
        for (const auto& [word, level] : dictionary_sources::EnglishWords()) words.push_back(word);
    }
    return words;
}

// A move of the human's rack without a blank, of two to four tiles when there is one, chosen
// without the program's engine: the brute-force oracle tries every word of the source lists at
// every place of every line, checks each cross word against the same lists, and scores the move
// by the rules' letter values and premium squares, apart from the game's own scoring. The best
// score wins. The rack is the human's, or the given player's (a network game's own player).
inline bool FindMove(CGame* game, MoveRecord* found, CPlayer* player = nullptr) {
    using engine_test::Line;
    static std::vector<std::string> words[2];
    static std::vector<std::array<uint8_t, 27>> counts[2];
    int language = game->m_nLanguage == kLanguageFrench ? kLanguageFrench : kLanguageEnglish;
    if (words[language].empty()) {
        words[language] = SourceWords(language);
        for (const std::string& w : words[language]) {
            std::array<uint8_t, 27> c{};
            for (char ch : w) ++c[ch & 0x1F];
            counts[language].push_back(c);
        }
    }
    std::set<std::string> known(words[language].begin(), words[language].end());
    engine_test::Position p;
    for (int r = 0; r < 15; ++r)
        for (int c = 0; c < 15; ++c) p.board[r][c] = game->m_Board[r * kBoardSide + c];
    p.rackSize = 0;
    for (const char* t = (player ? player : Human(game))->m_Rack; *t; ++t) {
        if (*t >= 'a' && *t <= 'z') ++p.rack[*t & 0x1F];
        if ((*t >= 'a' && *t <= 'z') || *t == kBlankTile) ++p.rackSize;
    }
    bool empty = engine_test::BoardIsEmpty(p);
    bool any = false;
    int bestPlaced = 0;
    for (int direction = 0; direction < 2; ++direction) {
        for (int line = 0; line < 15; ++line) {
            Line l{p, direction, line};
            // A word needs no letter beyond those of the rack and the line.
            int available[27];
            for (int c = 0; c < 27; ++c) available[c] = p.rack[c];
            for (int i = 0; i < 15; ++i)
                if (l.At(i)) ++available[l.At(i) & 0x1F];
            for (size_t w = 0; w < words[language].size(); ++w) {
                bool enough = true;
                for (int c = 1; c < 27 && enough; ++c) enough = counts[language][w][c] <= available[c];
                if (!enough) continue;
                const std::string& word = words[language][w];
                int length = static_cast<int>(word.size());
                for (int start = 0; start + length <= 15; ++start) {
                    int placed = 0;
                    std::string cased;
                    if (!engine_test::Fits(l, word, start, empty, &placed) ||
                        !engine_test::Supplies(l, word, start, &cased))
                        continue;
                    if (!engine_test::CrossWordsAre(l, word, start,
                                                    [&](const std::string& cross) { return known.count(cross) > 0; }))
                        continue;
                    int score = engine_test::Score(l, g_GameRules, cased, start, placed);
                    bool wanted = placed >= 2 && placed <= 4;
                    bool bestWanted = bestPlaced >= 2 && bestPlaced <= 4;
                    if (any && (bestWanted && !wanted)) continue;
                    if (any && bestWanted == wanted && score <= found->m_nScore) continue;
                    std::memset(found, 0, sizeof *found);
                    std::snprintf(found->m_szWord, sizeof found->m_szWord, "%s", cased.c_str());
                    for (int i = 0; i < length; ++i)
                        if (!l.At(start + i)) found->m_Placed[i] = static_cast<uint8_t>(cased[i]);
                    found->m_nColumn = static_cast<uint8_t>(l.Column(start));
                    found->m_nRow = static_cast<uint8_t>(l.Row(start));
                    found->m_nDirection = static_cast<uint8_t>(direction == 0 ? kAcross : kDown);
                    found->m_nLength = static_cast<uint8_t>(length);
                    found->m_nScore = score;
                    bestPlaced = placed;
                    any = true;
                }
            }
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

// The ids the lobby's Play button may have, and the first button of a dialog with one of them.
constexpr int kLobbyPlayButtons[] = {1368, 1374, 1421};

inline HWND FirstButton(HWND dialog, const int* ids, size_t count) {
    for (size_t i = 0; i < count; ++i)
        if (HWND b = GetDlgItem(dialog, ids[i])) return b;
    return nullptr;
}

inline bool LobbyShown() {
    return GetLobbyDialog() != nullptr && IsWindowVisible(GetLobbyDialog());
}

// The move's tiles dragged from the rack grid to their squares of the board grid; false, with the
// letter in missing, when a letter does not show on the rack.
inline bool DragMoveTiles(const MoveRecord& move, char* missing = nullptr) {
    CTileGrid3D* board = Room()->boardGrid;
    CTileGrid3D* rack = Room()->rackGrid;
    for (const Placement& p : PlacementsOf(move)) {
        // The rack grid shows the new rack once the program has drawn a frame of it.
        if (!WaitUntil([&] { return RackLetters().find(p.letter) != std::string::npos; })) {
            if (missing) *missing = p.letter;
            return false;
        }
        const int from = static_cast<int>(RackLetters().find(p.letter));
        DragTo(ScreenOfCell(rack, 0, from), ScreenOfCell(board, p.row, p.column));
    }
    return true;
}

// The human's move dragged from the rack and played; the computer's reply awaited.
inline void PlayAMove(CGame* game) {
    ASSERT_TRUE(HumanToMove(game));
    MoveRecord move;
    ASSERT_TRUE(FindMove(game, &move));
    char missing = 0;
    ASSERT_TRUE(DragMoveTiles(move, &missing)) << missing;
    int scoreBefore = Human(game)->m_nTotal;
    int recordsBefore = GetHistoryCount(game);
    ClickAt(ScreenOfButton(kSlotPlay));
    ASSERT_TRUE(WaitUntil([&] { return GetHistoryCount(game) > recordsBefore; })) << "the move is played";
    EXPECT_EQ(Human(game)->m_nTotal, scoreBefore + move.m_nScore);
    AwaitComputerTurn(game);
    EXPECT_EQ(GetHistoryCount(game), recordsBefore + 2) << "the computer replied";
}

// The lobby's play room, Standard, and the new-game dialog, changed by the step given, then
// accepted; the game under way.
inline CGame* StartStandardGame(const std::function<void(HWND)>& change = nullptr) {
    EXPECT_TRUE(AdvanceUntil(LobbyShown, 50)) << "the lobby after the splash";
    Settle();
    ClickWindow(FirstButton(GetLobbyDialog(), kLobbyPlayButtons, std::size(kLobbyPlayButtons)));
    EXPECT_TRUE(WaitUntil([] { return GetCurrentRoom() == kRoomPlay && GetRoomButton(1) != nullptr; }));
    Settle();
    ClickWindow(GetRoomButton(1));
    EXPECT_TRUE(WaitUntil([] { return VisibleWindow("Info sur le mode") || VisibleWindow("Nouveau jeu"); }));
    Settle();
    DismissModeInfo();
    EXPECT_TRUE(WaitUntil([] { return VisibleWindow("Nouveau jeu") != nullptr; }));
    Settle();
    if (change) change(VisibleWindow("Nouveau jeu"));
    LxSrand(20051231);
    ClickWindow(GetDlgItem(VisibleWindow("Nouveau jeu"), IDOK));
    EXPECT_TRUE(WaitUntil([] { return VisibleWindow("Nouveau jeu") == nullptr; }));
    CGame* game = GetCurrentGame();
    if (game == nullptr) return nullptr;
    EXPECT_TRUE(AdvanceUntil([&] { return game->m_nState == kGamePlaying; }, 20));
    Settle();
    DismissModeInfo();
    if (!HumanToMove(game)) AwaitComputerTurn(game);
    return game;
}

// The in-game menu, opened with Escape.
inline HWND OpenInGameMenu() {
    TypeKey(VK_ESCAPE, 0x1B);
    EXPECT_TRUE(WaitUntil([] { return VisibleWindow("Lexadore: Mode Standard") != nullptr; }))
        << "the in-game menu";
    Settle();
    return VisibleWindow("Lexadore: Mode Standard");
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
        if (const char* name = UserName()) program_user::Prepare(m_Dist, name, &m_User);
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
    // The user the program connects at start; none (nullptr) for a first start on the folder's
    // users and ini as they are.
    virtual const char* UserName() const {
        return "Road";
    }
    // The headless display; reportedBits, when given, is the colour depth it tells the program.
    void StartDisplay(int reportedBits = 0) {
        DisplayOptions options = {};
        options.backend = DISPLAY_HEADLESS;
        options.width = kScreenWidth;
        options.height = kScreenHeight;
        options.reportedBits = reportedBits;
        ASSERT_TRUE(DisplayStart(&options));
    }
    // The prepared user's language (1: French) set on its record, before the program connects
    // it at start.
    void SetUserLanguage(int language) {
        ASSERT_TRUE(CreateApplicationStateAt(HostPathToWindows((m_Dist / "lexadore").string()).c_str()));
        ASSERT_TRUE(AllocUserRecord());
        MessageBoxSetAutoAnswer(IDOK);
        ASSERT_TRUE(ConnectUser(UserName()));
        GetCurrentUserRecord()->language = language;
        ASSERT_TRUE(DisconnectUser());
        MessageBoxSetAutoAnswer(0);
        FreeUserRecord();
        DestroyApplicationState();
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
    // The exit code of a program that ends by itself, once it has.
    int Wait() {
        m_Thread.join();
        return m_Code.load();
    }
    bool Running() const { return !m_Ended; }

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
