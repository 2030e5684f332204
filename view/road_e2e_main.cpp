// The road of a classic game, end to end: the program's own WinMain, linked as the program is, run
// headless on the driven clock with the build's data and a prepared user, driven through the
// display's input from a second thread. The lobby, the play room, Standard, the new-game dialog,
// tiles dragged from the rack to the board and played, the computer's reply after its 2.7 s, a
// pass, an exchange through its dialog, a word typed at the arrow and played with Enter, a word the
// dictionary refuses taken back, then passes until the game ends and its dialog comes. Each screen
// is saved as a PNG under LEXADORE_E2E_PNG (default: the build's e2e folder).
//
// The program finds its data beside its own file, so this test is built into the program folder.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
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

namespace fs = std::filesystem;

namespace {

const int kScreenWidth = 1024;
const int kScreenHeight = 768;
const auto kPatience = std::chrono::seconds(60);
const char kUser[] = "Road";

fs::path PngFolder() {
    static const fs::path folder = [] {
        const char* chosen = getenv("LEXADORE_E2E_PNG");
        fs::path f =
            fs::absolute(chosen != nullptr ? fs::path(chosen) : fs::path(LEXADORE_BINARY_DIR) / "e2e");
        fs::create_directories(f);
        return f;
    }();
    return folder;
}

void SavePng(const std::string& name) {
    UserComposeScreen();
    std::string path = (PngFolder() / ("road-" + name + ".png")).string();
    EXPECT_TRUE(DisplaySavePng(path.c_str(), nullptr)) << path;
}

template <typename F>
bool WaitUntil(F condition) {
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
bool AdvanceUntil(F condition, DWORD stepMs) {
    auto end = std::chrono::steady_clock::now() + kPatience;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > end) return false;
        ClockAdvance(stepMs);
        std::this_thread::sleep_for(std::chrono::milliseconds(3));
    }
    return true;
}

// Every injected event taken by the program, and a few frames drawn after it.
void Settle() {
    DisplayInput pending;
    WaitUntil([&] { return !DisplayPeekInput(&pending, FALSE); });
    for (int i = 0; i < 4; ++i) {
        ClockAdvance(20);
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

HWND VisibleWindow(const char* utf8Caption) {
    HWND window = FindWindowA(nullptr, Utf8ToCp1252(utf8Caption).c_str());
    return window != nullptr && IsWindowVisible(window) ? window : nullptr;
}

void ClickAt(POINT p) {
    DisplayInjectMouseMove(p.x, p.y);
    DisplayInjectClick(p.x, p.y, DISPLAY_BUTTON_LEFT);
    Settle();
}

void ClickWindow(HWND window) {
    RECT r;
    GetWindowRect(window, &r);
    ClickAt(POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2});
}

void Button(UINT kind, POINT p) {
    DisplayInput e = {};
    e.kind = kind;
    e.x = p.x;
    e.y = p.y;
    e.button = DISPLAY_BUTTON_LEFT;
    DisplayPostInput(&e);
}

// A left drag through points on the way, as a hand makes it.
void DragTo(POINT from, POINT to) {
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

void TypeKey(UINT vk, BYTE character) {
    DisplayInjectKey(vk, character);
    Settle();
}

// Clicks the button of the open message box that has the text.
bool AnswerBox(const char* text) {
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

RoomContext* Room() {
    return GetRoomContext(GetCurrentRoom());
}

// The screen pixel of a cell's centre and of a scene button's.
POINT ScreenOfCell(CTileGrid3D* grid, int row, int column) {
    POINT p = view_test::WindowPointOfCell(grid, PackCellPosition(row, column));
    ClientToScreen(g_hBoardWnd, &p);
    return p;
}

POINT ScreenOfButton(int slot) {
    sObject* o = GetSceneObject(slot);
    Vector3 centre = o->m_pGeometry ? (o->m_pGeometry->m_vMin + o->m_pGeometry->m_vMax) * 0.5f : Vector3{0, 0, 0};
    POINT p = view_test::WindowPointOf(o, centre);
    ClientToScreen(g_hBoardWnd, &p);
    return p;
}

CPlayer* Human(CGame* game) {
    return game->PlayerAt(1);
}

bool HumanToMove(CGame* game) {
    return game->m_nState == kGamePlaying && game->CurrentPlayer() == Human(game) && GetOpenMessageBox() == nullptr;
}

// The rack's letters as the rack grid shows them.
std::string RackLetters() {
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
bool FindMove(CGame* game, MoveRecord* found) {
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
std::vector<Placement> PlacementsOf(const MoveRecord& m) {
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
void DismissModeInfo() {
    if (HWND info = VisibleWindow("Info sur le mode")) {
        ClickWindow(GetDlgItem(info, IDOK));
        WaitUntil([] { return VisibleWindow("Info sur le mode") == nullptr; });
    }
}

// The computer's whole turn on the driven clock; the driven time it took.
DWORD AwaitComputerTurn(CGame* game) {
    DWORD start = GetTickCount();
    EXPECT_TRUE(AdvanceUntil([&] { return game->m_nState != kGamePlaying || HumanToMove(game); }, 50));
    Settle();
    return GetTickCount() - start;
}

class RoadTest : public ::testing::Test {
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
        program_user::Prepare(m_Dist, kUser, &m_User);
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

TEST_F(RoadTest, AClassicGameAgainstTheComputerFromTheLobbyToItsEnd) {
    StartDisplay();
    std::atomic<int> code{-1};
    std::thread program(
        [&] { code = WinMain(GetModuleHandleA(nullptr), nullptr, const_cast<LPSTR>(""), SW_SHOWNORMAL); });
    struct Joiner {
        std::thread& t;
        ~Joiner() {
            if (t.joinable()) t.detach();
        }
    } joiner{program};

    // The lobby, the user connected.
    ASSERT_TRUE(AdvanceUntil([] { return GetLobbyDialog() != nullptr && IsWindowVisible(GetLobbyDialog()); }, 50))
        << "the lobby after the splash";
    Settle();
    SavePng("01-lobby");
    ASSERT_EQ(GetOpenMessageBox(), nullptr) << "a prepared user is greeted by no box";

    // The play room and its mode buttons.
    // The play room's button of the lobby's size in use.
    HWND playButton = nullptr;
    for (int id : {1368, 1374, 1421})
        if (!playButton) playButton = GetDlgItem(GetLobbyDialog(), id);
    ASSERT_NE(playButton, nullptr);
    ClickWindow(playButton);
    ASSERT_TRUE(WaitUntil([] { return GetCurrentRoom() == kRoomPlay && GetRoomButton(1) != nullptr; }));
    Settle();
    SavePng("02-play-room");

    // Standard: the mode's box, then the new-game dialog, accepted as it comes.
    ClickWindow(GetRoomButton(1));
    ASSERT_TRUE(WaitUntil([] { return VisibleWindow("Info sur le mode") || VisibleWindow("Nouveau jeu"); }));
    Settle();
    if (VisibleWindow("Info sur le mode")) {
        SavePng("03-mode-box");
        DismissModeInfo();
    }
    ASSERT_TRUE(WaitUntil([] { return VisibleWindow("Nouveau jeu") != nullptr; }));
    Settle();
    SavePng("04-new-game");
    // The bag is shuffled as the game starts: the same tiles every run.
    LxSrand(20051231);
    ClickWindow(GetDlgItem(VisibleWindow("Nouveau jeu"), IDOK));
    ASSERT_TRUE(WaitUntil([] { return VisibleWindow("Nouveau jeu") == nullptr; }));
    CGame* game = GetCurrentGame();
    ASSERT_NE(game, nullptr);
    ASSERT_TRUE(AdvanceUntil([&] { return game->m_nState == kGamePlaying; }, 20));
    ASSERT_EQ(game->m_nPlayerCount, 2);
    ASSERT_EQ(Human(game)->m_nKind, kPlayerHuman);
    ASSERT_EQ(game->PlayerAt(2)->m_nKind, kPlayerComputer);
    Settle();
    DismissModeInfo();
    if (!HumanToMove(game)) AwaitComputerTurn(game);
    ASSERT_TRUE(HumanToMove(game));
    SavePng("05-game-screen");

    // Tiles dragged from the rack to the board, then played.
    MoveRecord move;
    ASSERT_TRUE(FindMove(game, &move));
    CTileGrid3D* board = Room()->boardGrid;
    CTileGrid3D* rack = Room()->rackGrid;
    for (const Placement& p : PlacementsOf(move)) {
        int from = static_cast<int>(RackLetters().find(p.letter));
        ASSERT_GE(from, 0) << p.letter;
        DragTo(ScreenOfCell(rack, 0, from), ScreenOfCell(board, p.row, p.column));
        ASSERT_EQ(board->CellAt(PackCellPosition(p.row, p.column))->letter, static_cast<uint8_t>(p.letter))
            << "the tile lies on its square";
    }
    SavePng("06-tiles-placed");
    int scoreBefore = Human(game)->m_nTotal;
    int recordsBefore = GetHistoryCount(game);
    ClickAt(ScreenOfButton(kSlotPlay));
    ASSERT_TRUE(WaitUntil([&] { return GetHistoryCount(game) > recordsBefore; })) << "the move is played";
    EXPECT_EQ(Human(game)->m_nTotal, scoreBefore + move.m_nScore);
    EXPECT_EQ(game->m_Board[move.m_nRow * kBoardSide + move.m_nColumn], static_cast<uint8_t>(move.m_szWord[0]));
    SavePng("07-played");

    // The computer's reply, after its 2.7 s.
    DWORD took = AwaitComputerTurn(game);
    EXPECT_GE(took, 2700u) << "the computer takes its time";
    EXPECT_EQ(GetHistoryCount(game), recordsBefore + 2);
    SavePng("08-computer-reply");

    // A pass.
    int passesBefore = game->m_nConsecutivePasses;
    ClickAt(ScreenOfButton(kSlotPass));
    ASSERT_TRUE(WaitUntil([] { return GetOpenMessageBox() != nullptr; })) << "the pass is asked";
    Settle();
    SavePng("09-pass-question");
    ASSERT_TRUE(AnswerBox("&Oui"));
    ASSERT_TRUE(WaitUntil([&] { return !HumanToMove(game); })) << "the turn passes";
    EXPECT_GE(game->m_nConsecutivePasses, passesBefore);
    AwaitComputerTurn(game);
    SavePng("10-after-pass");

    // An exchange through its dialog: every tile.
    std::string rackBefore = Human(game)->m_Rack;
    ClickAt(ScreenOfButton(kSlotExchange));
    ASSERT_TRUE(WaitUntil([] { return VisibleWindow("Lettres à échanger") != nullptr; }));
    Settle();
    HWND exchange = VisibleWindow("Lettres à échanger");
    ClickWindow(GetDlgItem(exchange, 1078)); // "Tous"
    SavePng("11-exchange");
    ClickWindow(GetDlgItem(exchange, 1079)); // "Échanger"
    ASSERT_TRUE(WaitUntil([] { return GetOpenMessageBox() != nullptr; })) << "the lost turn is asked";
    ASSERT_TRUE(AnswerBox("&Oui"));
    ASSERT_TRUE(WaitUntil([] { return VisibleWindow("Lettres à échanger") == nullptr; }));
    AwaitComputerTurn(game);
    ASSERT_TRUE(HumanToMove(game));
    EXPECT_NE(std::string(Human(game)->m_Rack), rackBefore) << "new tiles";
    SavePng("12-after-exchange");

    // A word typed at the arrow and played with Enter.
    ASSERT_TRUE(FindMove(game, &move));
    int first = 0;
    while (move.m_Placed[first] == 0) ++first;
    int row = move.m_nRow + (move.m_nDirection == kAcross ? 0 : first);
    int column = move.m_nColumn + (move.m_nDirection == kAcross ? first : 0);
    ClickAt(ScreenOfCell(board, row, column));
    if (move.m_nDirection == kDown && board->CellAt(PackCellPosition(row, column))->letter == kCellArrowAcross)
        ClickAt(ScreenOfCell(board, row, column)); // a second click turns the arrow down
    for (const Placement& p : PlacementsOf(move)) TypeKey(static_cast<UINT>(p.letter - 'a' + 'A'), static_cast<BYTE>(p.letter));
    SavePng("13-typed");
    scoreBefore = Human(game)->m_nTotal;
    recordsBefore = GetHistoryCount(game);
    TypeKey(VK_RETURN, '\r');
    ASSERT_TRUE(WaitUntil([&] { return GetHistoryCount(game) > recordsBefore; })) << "Enter plays the typed word";
    EXPECT_EQ(Human(game)->m_nTotal, scoreBefore + move.m_nScore);
    AwaitComputerTurn(game);

    // A word the dictionary refuses: typed, refused, taken back to the rack.
    ASSERT_TRUE(HumanToMove(game));
    rackBefore = RackLetters();
    int tilesBefore = board->CountTiles();
    int refusedRow = -1, refusedColumn = -1;
    for (int r = 0; r < g_GameRules.m_nBoardSize && refusedRow < 0; ++r)
        for (int c = 0; c + 2 < g_GameRules.m_nBoardSize && refusedRow < 0; ++c) {
            // Three free squares across, touching a played tile from above or below.
            bool free = true, touches = false;
            for (int k = 0; k < 3; ++k) {
                free &= game->m_Board[r * kBoardSide + c + k] == 0;
                touches |= (r > 0 && game->m_Board[(r - 1) * kBoardSide + c + k] != 0) ||
                           (r + 1 < g_GameRules.m_nBoardSize && game->m_Board[(r + 1) * kBoardSide + c + k] != 0);
            }
            bool ends = (c == 0 || game->m_Board[r * kBoardSide + c - 1] == 0) &&
                        (c + 3 >= g_GameRules.m_nBoardSize || game->m_Board[r * kBoardSide + c + 3] == 0);
            if (free && touches && ends) {
                refusedRow = r;
                refusedColumn = c;
            }
        }
    ASSERT_GE(refusedRow, 0);
    ClickAt(ScreenOfCell(board, refusedRow, refusedColumn));
    // Three tiles of the rack in an order that is no word.
    std::string letters;
    for (char l : rackBefore)
        if (l != '_' && l != '`') letters += l;
    std::string typed;
    for (size_t i = 0; i < letters.size() && typed.empty(); ++i)
        for (size_t j = 0; j < letters.size() && typed.empty(); ++j)
            for (size_t k = 0; k < letters.size() && typed.empty(); ++k) {
                if (i == j || j == k || i == k) continue;
                std::string w{letters[i], letters[j], letters[k]};
                if (!WordGraph::IsWord(w.c_str())) typed = w;
            }
    ASSERT_EQ(typed.size(), 3u);
    for (char l : typed) TypeKey(static_cast<UINT>(l - 'a' + 'A'), static_cast<BYTE>(l));
    EXPECT_EQ(board->CountTiles(), tilesBefore + 3);
    SavePng("14-refused-word");
    recordsBefore = GetHistoryCount(game);
    TypeKey(VK_RETURN, '\r');
    ASSERT_TRUE(AdvanceUntil([&] { return board->CountTiles() == tilesBefore; }, 20)) << "the word is taken back";
    Settle();
    EXPECT_EQ(GetHistoryCount(game), recordsBefore) << "nothing played";
    EXPECT_EQ(RackLetters(), rackBefore) << "the tiles are back on the rack";
    EXPECT_TRUE(HumanToMove(game)) << "the turn is still the human's";
    SavePng("15-taken-back");

    // Passes to the end of the game, and its dialog.
    for (int turn = 0; turn < 60 && game->m_nState == kGamePlaying; ++turn) {
        if (HumanToMove(game)) {
            ClickAt(ScreenOfButton(kSlotPass));
            if (WaitUntil([] { return GetOpenMessageBox() != nullptr; })) AnswerBox("&Oui");
        }
        AdvanceUntil([&] {
            return game->m_nState != kGamePlaying || HumanToMove(game) || GetOpenMessageBox() != nullptr ||
                   VisibleWindow("Fin de partie");
        }, 50);
        if (GetOpenMessageBox() != nullptr && game->m_nState != kGamePlaying) break;
    }
    ASSERT_NE(game->m_nState, kGamePlaying) << "the game ends";
    // The final scores, then the end-of-game dialog.
    for (int i = 0; i < 4 && !VisibleWindow("Fin de partie"); ++i) {
        if (!WaitUntil([] { return GetOpenMessageBox() != nullptr || VisibleWindow("Fin de partie"); })) break;
        if (GetOpenMessageBox() != nullptr) {
            Settle();
            SavePng("16-final-scores");
            DisplayInjectKey(VK_RETURN, '\r');
            WaitUntil([] { return GetOpenMessageBox() == nullptr; });
        }
    }
    ASSERT_TRUE(WaitUntil([] { return VisibleWindow("Fin de partie") != nullptr; })) << "dialog 4049";
    Settle();
    SavePng("17-end-of-game");
    ClickWindow(GetDlgItem(VisibleWindow("Fin de partie"), kEndOfGameBack));
    ASSERT_TRUE(WaitUntil([] { return VisibleWindow("Fin de partie") == nullptr; }));
    ASSERT_TRUE(WaitUntil([] { return GetRoomButton(1) != nullptr; })) << "back to the play room's modes";
    Settle();
    SavePng("18-back-to-modes");

    // Quit.
    PostMessageA(cwGetAppMainWindow(), WM_COMMAND, CMD_QUIT, 0);
    program.join();
    EXPECT_EQ(code.load(), 0);
    DisplayStop();
}

} // namespace
