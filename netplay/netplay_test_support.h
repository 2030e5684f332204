// Shared by the network tests: an application state with the program's resources and the
// skin's boxes, the online windows' main window over it, and a test network of several machines
// in one process, each a recording session with its own game, switched in turn as the current
// session and game.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "core/game.h"
#include "core/game_header.h"
#include "core/game_registry.h"
#include "core/game_rules.h"
#include "core/move_tree.h"
#include "core/room_grids.h"
#include "core/word_graph.h"
#include "netplay/network_front.h"
#include "netplay/network_session.h"
#include "netplay/online_session.h"
#include "netplay/session.h"
#include "play/play_test_support.h"
#include "platform/display/display.h"
#include "platform/display/screen.h"
#include "platform/skinlor/skinlor.h"
#include "platform/win32/clock.h"
#include "platform/win32/kernel_sys.h"
#include "platform/win32/path_map.h"
#include "platform/win32/user.h"
#include "players/profile_store.h"
#include "players/user_record.h"
#include "shell/app_state.h"
#include "shell/network_mode.h"
#include "shell/program_resources.h"
#include "testing/net_test_session.h"
#include "testing/service_doubles.h"

namespace net_test {

// The in-game tools' application state (a temporary folder, the program's resources, the skin
// and the recording services) with a driven clock and the network globals cleared after.
class NetFixture : public play_test::PlayTest {
protected:
    void SetUp() override {
        PlayTest::SetUp();
        if (HasFatalFailure()) return;
        ClockSetManual(TRUE);
        ClockSetTickCount(1000000);
        LxSrand(4242);
    }
    void TearDown() override {
        ClockSetManual(FALSE);
        g_iNetMode = kNetworkNone;
        LocalNetPlayerIndex = 0;
        g_pNetSession = nullptr;
        PlayTest::TearDown();
    }
};

// The user "Bob", a 1024 x 768 main window the network module opens its windows over, and the
// online session's state reset before and after.
class OnlineWindowsFixture : public NetFixture {
protected:
    void SetUp() override {
        NetFixture::SetUp();
        if (HasFatalFailure()) return;
        std::strcpy(GetCurrentUserRecord()->name, "Bob");
        main = CreateWindowExA(0, "STATIC", "main", WS_POPUP | WS_VISIBLE, 0, 0, 1024, 768, nullptr, nullptr,
                               nullptr, nullptr);
        InitNetworkModule(GetModuleHandleA(nullptr), main);
        ResetOnlineSessionState();
    }
    void TearDown() override {
        if (main) DestroyWindow(main);
        main = nullptr;
        ResetOnlineSessionState();
        NetFixture::TearDown();
    }
    HWND main = nullptr;
};

// One machine of a test network: its session, its game and its own copy of the globals the
// session and the turn steps share.
struct Machine {
    std::unique_ptr<CTestSession> session;
    CGame* game = nullptr;
    HWND chat = nullptr; // stands in for the chat dialog: the lines posted to it are read back
    MovePacket moves[22] = {};
    MovePacket top = {};
    bool moveFlag = false;
    bool topFlag = false;
    // The machine's own board picture, where the test made room grids: the letters its board
    // grid showed when another machine became current.
    uint8_t boardPicture[kBoardSide * kBoardSide] = {};
};

// Several machines over the recording transport: index 0 hosts.
class NetworkOfMachines {
public:
    NetworkOfMachines(int players, int gameType) {
        for (int i = 0; i < players; ++i) {
            auto m = std::make_unique<Machine>();
            m->session = std::make_unique<CTestSession>();
            CTestSession* s = m->session.get();
            s->m_nPlayers = players;
            s->m_iMyPlayerNumber = i;
            s->m_bHost = i == 0;
            for (int k = 0; k < players; ++k) {
                char name[24];
                std::snprintf(name, sizeof name, "Joueur%d", k);
                s->m_aPlayers[k].name = DupString(name);
                s->m_aPlayers[k].index = k;
                s->m_aPlayers[k].address = k;
            }
            s->m_pNetwork = &m_Sessions;
            m_Sessions.push_back(s);
            m->game = new CGame();
            m->game->m_pMoveTree = CreateMoveTree();
            m->game->m_nGameType = gameType;
            m->game->m_Guid.Data1 = 0x7700 + static_cast<unsigned>(i);
            RegisterGame(m->game, 4);
            m->chat = CreateWindowExA(0, "STATIC", "chat", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
            s->m_hChatDlg = m->chat;
            m_Machines.push_back(std::move(m));
        }
        g_NetGameSettings = GameSettings{0, gameType == kGameDuplicate ? 1 : 0, 0, 0, 1, 0, 0, 1};
        g_iNetMode = kNetworkLocal;
    }
    ~NetworkOfMachines() {
        g_pNetSession = nullptr;
        for (auto& m : m_Machines) {
            UnregisterGame(&m->game->m_Guid);
            FreeMoveTree(m->game->m_pMoveTree);
            m->game->m_pMoveTree = nullptr;
            delete m->game;
            if (m->chat) DestroyWindow(m->chat);
        }
    }
    NetworkOfMachines(const NetworkOfMachines&) = delete;
    NetworkOfMachines& operator=(const NetworkOfMachines&) = delete;

    int Count() const { return static_cast<int>(m_Machines.size()); }
    CTestSession* Session(int i) { return m_Machines[static_cast<size_t>(i)]->session.get(); }
    CGame* Game(int i) { return m_Machines[static_cast<size_t>(i)]->game; }
    Machine& At(int i) { return *m_Machines[static_cast<size_t>(i)]; }

    // Makes machine i the one whose session, game and received-move slots are current.
    void Activate(int i) {
        if (m_nActive == i) return;
        if (m_nActive >= 0) Save(At(m_nActive));
        Machine& m = At(i);
        g_pNetSession = m.session.get();
        SetCurrentGame(m.game);
        LocalNetPlayerIndex = m.session->m_iMyPlayerNumber;
        std::memcpy(static_cast<void*>(g_ReceivedMoves), m.moves, sizeof g_ReceivedMoves);
        g_ReceivedTop = m.top;
        g_bReceivedMove = m.moveFlag;
        g_bReceivedTop = m.topFlag;
        if (RoomContext* room = CurrentRoomGrids(); room && room->boardGrid)
            FillBoardGrid(room->boardGrid, m.boardPicture);
        m_nActive = i;
    }
    // The game set-up of every machine, as its main-thread step does once the connect step
    // reports the game ready.
    void SetUpGames() {
        for (int i = 0; i < Count(); ++i) {
            Activate(i);
            Session(i)->m_nConnectAnswer = kConnectReady;
            Session(i)->Step(nullptr);
        }
    }
    // One background step of every machine, in index order.
    void StepAll() {
        for (int i = 0; i < Count(); ++i) {
            Activate(i);
            Session(i)->BackgroundStep();
        }
    }
    // Steps until every machine reaches the launch (at most steps rounds); whether they did.
    bool RunFirstRacks(int steps = 200) {
        for (int n = 0; n < steps; ++n) {
            bool all = true;
            for (int i = 0; i < Count(); ++i) all = all && Session(i)->m_iStep == eLaunchGame;
            if (all) return true;
            StepAll();
        }
        return false;
    }
    // The chat lines posted to machine i's chat window, as their texts.
    std::vector<std::string> ChatLines(int i) {
        std::vector<std::string> lines;
        MSG msg;
        while (PeekMessageA(&msg, At(i).chat, kMsgChatLine, kMsgChatLine, PM_REMOVE)) {
            uint8_t* packet = reinterpret_cast<uint8_t*>(msg.lParam);
            lines.push_back(std::to_string(GameMsgSender(packet)) + ":" + ChatPacketText(packet));
            delete[] packet;
        }
        return lines;
    }

private:
    void Save(Machine& m) {
        std::memcpy(m.moves, static_cast<const void*>(g_ReceivedMoves), sizeof m.moves);
        m.top = g_ReceivedTop;
        m.moveFlag = g_bReceivedMove;
        m.topFlag = g_bReceivedTop;
        if (RoomContext* room = CurrentRoomGrids(); room && room->boardGrid)
            ReadBoardGridLetters(room->boardGrid, m.boardPicture);
    }
    std::vector<std::unique_ptr<Machine>> m_Machines;
    std::vector<CTestSession*> m_Sessions;
    int m_nActive = -1;
};

// The records a session sent itself (not relayed for another player), in order.
inline std::vector<SentRecord> OwnRecords(CTestSession* session, int32_t id) {
    std::vector<SentRecord> out;
    for (const SentRecord& r : session->m_Sent)
        if (GameMsgId(r.bytes.data()) == id && GameMsgSender(r.bytes.data()) == session->m_iMyPlayerNumber)
            out.push_back(r);
    return out;
}

} // namespace net_test
