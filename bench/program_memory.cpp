// The program's resident memory over many games in one process: the program's own WinMain, linked
// as the program is, run headless on the driven clock as the roads run it; from the lobby, classic
// games one after another, each with a move of the player's and the computer's reply, then left
// for the lobby through the in-game menu. Reports the resident set at the first lobby, after the
// last game and at its peak, in MB (the argument is the number of games).
//
// The program finds its data beside its own file, so this benchmark is built into the program
// folder; it writes the folder's ini and users as the roads do and is run by hand, alone.
#include <benchmark/benchmark.h>

#include <fstream>
#include <string>

#include "play/in_game_menu.h"
#include "view/road_test_support.h"

namespace {

using namespace road;

// A field of /proc/self/status in kB ("VmRSS", "VmHWM"); 0 when it cannot be read.
long StatusKb(const std::string& field) {
    std::ifstream in("/proc/self/status");
    std::string line;
    while (std::getline(in, line))
        if (line.compare(0, field.size() + 1, field + ":") == 0) return std::stol(line.substr(field.size() + 1));
    return 0;
}

double ResidentMb() {
    return static_cast<double>(StatusKb("VmRSS")) / 1024.0;
}

// The roads' program folder: the ini kept, the prepared user, the driven clock; put back at the end.
class ProgramFolder : public ProgramRoad {
public:
    void TestBody() override {}
    void Open() {
        SetUp();
        StartDisplay();
    }
    void Close() {
        DisplayStop();
        TearDown();
    }
};

// Leaves the game for the lobby through the in-game menu, its question answered yes.
bool BackToTheLobby() {
    HWND menu = OpenInGameMenu();
    if (menu == nullptr) return false;
    ClickWindow(GetDlgItem(menu, kMenuMainMenu));
    for (int i = 0; i < 3 && !LobbyShown(); ++i) {
        if (WaitUntil([] { return GetOpenMessageBox() != nullptr || LobbyShown(); }) && GetOpenMessageBox()) {
            Settle();
            if (!AnswerBox("&Oui")) AnswerBox("OK");
        }
    }
    return AdvanceUntil(LobbyShown, 50);
}

void BM_ResidentMemoryOverGames(benchmark::State& state) {
    for (auto _ : state) {
        ProgramFolder folder;
        folder.Open();
        double lobby = 0, peakBefore = 0;
        int played = 0;
        {
            Program program;
            if (AdvanceUntil(LobbyShown, 50)) {
                Settle();
                lobby = ResidentMb();
                peakBefore = static_cast<double>(StatusKb("VmHWM")) / 1024.0;
                for (; played < state.range(0); ++played) {
                    CGame* game = StartStandardGame();
                    if (game == nullptr || !HumanToMove(game)) break;
                    PlayAMove(game);
                    if (!BackToTheLobby()) break;
                    Settle();
                }
            }
            state.counters["lobby_MB"] = lobby;
            state.counters["after_games_MB"] = ResidentMb();
            state.counters["peak_MB"] = static_cast<double>(StatusKb("VmHWM")) / 1024.0;
            state.counters["peak_at_lobby_MB"] = peakBefore;
            state.counters["games"] = played;
            program.Quit();
        }
        folder.Close();
        if (played < state.range(0)) state.SkipWithError("a game did not run to the lobby again");
    }
}
BENCHMARK(BM_ResidentMemoryOverGames)->Arg(50)->Iterations(1)->Unit(benchmark::kSecond);

} // namespace
