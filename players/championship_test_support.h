// The championship room's tests' fixture: a connected user, three personalities, the room made as
// its first entry makes it, and a main window whose status line is recorded.
#pragma once

#include <cstdio>
#include <string>
#include <tuple>
#include <vector>

#include "core/game.h"
#include "core/game_registry.h"
#include "core/turn_classic.h"
#include "players/championship_room.h"
#include "players/game_control.h"
#include "players/players_test_support.h"
#include "players/profiles.h"
#include "players/tournament.h"
#include "players/tournament_pairing.h"
#include "view/board_window.h"
#include "view/rooms.h"

namespace championship_test {

using namespace players_test;

// The status line's texts, as the main window receives them.
inline std::vector<std::string> s_Status;
// The text is copied as the message arrives, because the sender's buffer need not outlive the
// call. A message with a null text is not recorded. Messages then go to the system's default
// handling, not to the procedure the window had before.
inline LRESULT CALLBACK StatusRecorder(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == SKLR_MSG_STATUS_TEXT && lParam) s_Status.push_back(reinterpret_cast<const char*>(lParam));
    return DefWindowProcA(window, message, wParam, lParam);
}

// Gives each test an open championship room with a connected user and no tournament file. A test
// fills the room with RoundRobin, or starts a single game with Template and Start, then drives it
// tick by tick with Ticks.
class ChampionshipTest : public DialogFixture {
protected:
    void SetUp() override {
        DialogFixture::SetUp();
        WNDCLASSA wc = {};
        wc.lpfnWndProc = StatusRecorder;
        wc.lpszClassName = "LxStatusRecorder";
        RegisterClassA(&wc);
        // The replaced procedure is kept so that TearDown can put it back; until then the main
        // window's own handling does not run.
        m_MainProc = SetWindowLongPtrA(main, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(StatusRecorder));
        s_Status.clear();
        WriteFile(program / "ZVDEFAULT.INI", "[settings]\r\n");
        char name[kUserNameSize] = "Bob";
        // A failed ASSERT here ends SetUp and skips the test body, but gtest still runs TearDown,
        // which therefore has to cope with a room that was never opened.
        ASSERT_TRUE(CreateUserProfile(name, name, "", 0, 0, 1600, 30, 0, 1, nullptr));
        ASSERT_TRUE(ConnectUser("Bob"));
        // Each display name is also the stem of its file. RoundRobin depends on this when it adds
        // ".bmp" to a name to read the personality.
        for (auto [file, display, rating, level] : {std::tuple{"Etalon.bmp", "Etalon", 1500, 8},
                                                    std::tuple{"Zelvanor.bmp", "Zelvanor", 2400, 9},
                                                    std::tuple{"Rival.bmp", "Rival", 1700, 6},
                                                    std::tuple{"Amande.bmp", "Amande", 1450, 5},
                                                    std::tuple{"Bruyere.bmp", "Bruyere", 1550, 7},
                                                    std::tuple{"Cassis.bmp", "Cassis", 1650, 4}}) {
            PersonalityFixture f;
            f.fileName = file;
            f.displayName = display;
            f.kind = kPersonalityFixed;
            f.rating = rating;
            f.level = level;
            f.strength = 2;
            AddPersonality(f);
        }
        services::MakeRoomGrids(15, 7);
        // The room's grids are made before the room opens, and TearDown frees them after it has
        // closed.
        ASSERT_TRUE(OpenChampionshipRoom());
        g_hBoardWnd = main;
        // What was shown while the room was being opened is dropped, so that a test finds what it
        // caused itself.
        services::g_Shown.clear();
        CurrentTournamentPath[0] = 0;
    }
    void TearDown() override {
        g_hBoardWnd = nullptr;
        if (CGame* game = GetGameOfRoom(kRoomChampionship)) {
            // The record is destroyed last, because unregistering still reads the GUID stored
            // inside it.
            EndGame(game);
            UnregisterGame(&game->m_Guid);
            DestroyGameRecord(game);
        }
        CloseChampionshipRoom();
        services::SetCurrentRoom(kNoRoom);
        GetApp()->m_currentRoom = nullptr;
        services::FreeRoomGrids();
        // The requests outlive the fixture. One left raised would start a game at the next test's
        // first idle tick.
        GetChampionshipRequests() = ChampionshipRequests{};
        CurrentTournamentPath[0] = 0;
        // The main window's own procedure back, so that its control state goes with it.
        if (main && m_MainProc) SetWindowLongPtrA(main, GWLP_WNDPROC, m_MainProc);
        DialogFixture::TearDown();
    }
    LONG_PTR m_MainProc = 0;
    static Tournament& Room() { return *GetChampionshipTournament(); }
    // A template game between two seats, as the room's starts make them.
    static CGame* Template(int flags, int type, const char* first, int firstKind, const char* second, int secondKind) {
        CGame* t = new CGame();
        PrepareRoomTemplateGame(t);
        // PrepareRoomTemplateGame assigns flags of its own, so the caller's flags must be set
        // after it.
        t->m_nFlags = flags;
        t->m_nGameType = type;
        t->m_bTimed = 1;
        t->m_nTimingMode = 1;
        t->m_nGameTime = 600000;
        const char* names[2] = {first, second};
        const int kinds[2] = {firstKind, secondKind};
        for (int i = 0; i < 2; ++i) {
            std::snprintf(t->m_BuiltInPlayers[i].m_szName, kPlayerNameSize, "%s", names[i]);
            t->m_BuiltInPlayers[i].m_nKind = kinds[i];
            // The seats get different ratings, 1000 and 1100, so that swapped seats can be told
            // apart.
            t->m_BuiltInPlayers[i].m_nRating = 1000 + 100 * i;
        }
        return t;
    }
    // Takes over the template and deletes it, so the caller must not use it afterwards. The game
    // returned is a separate record that stays registered to the room, and TearDown destroys it.
    static CGame* Start(CGame* t) {
        CGame* game = StartChampionshipGame(t);
        delete t;
        return game;
    }
    // A round robin of the user and personalities (one cycle), made the room's and saved.
    Tournament& RoundRobin(const std::vector<const char*>& personalities) {
        Tournament& t = Room();
        t = Tournament{};
        t.participants.push_back(MakeTournamentPlayer("Bob", 1, kParticipantHuman, 1600));
        for (const char* name : personalities) {
            // The id is taken before the push: with the user already in the list the size is 1, so
            // the first personality gets id 2.
            TournamentPlayer p = MakeTournamentPlayer(name, static_cast<int>(t.participants.size()) + 1,
                                                      kParticipantComputer, 1234);
            ReadPersonality((std::string(name) + ".bmp").c_str(), &p.personality);
            t.participants.push_back(p);
        }
        t.participantCount = static_cast<int>(t.participants.size());
        t.rounds = 1;
        // The total is worked out from the rounds and the participant count, so both are set
        // first, and the arrays are sized after it.
        t.pairingsTotal = static_cast<int>(TournamentPairingsTotal(t.kind, t.swiss, t.rounds, t.participantCount));
        SizeTournamentArrays(&t);
        PairRoundRobinWithBit(&t, 1);
        t.loaded = 1;
        std::snprintf(CurrentTournamentPath, sizeof CurrentTournamentPath, "%s",
                      WindowsPath(Users() / "Bob" / "Essai.LXT").c_str());
        return t;
    }
    // Returns the number of steps made, 0 when the room is already at the wanted step. A result
    // equal to the limit does not tell failure, since the last step may have reached it; check the
    // room's step as well.
    static int Ticks(int limit, int until) {
        int n = 0;
        while (n < limit && Room().step != until) {
            StepTournamentRoom();
            ++n;
        }
        return n;
    }
};

} // namespace championship_test
