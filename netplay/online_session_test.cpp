// The online session's connect-state machine: the lobby connection watch, a login carried to the
// lobby, a host that waits for players in vain, a kick, and the order of the host's addresses.
#include "netplay/online_session_object.h"

#include <gtest/gtest.h>

#include <poll.h>

#include <chrono>
#include <thread>

#include <cstring>
#include <memory>

#include "core/byte_fields.h"
#include "core/move_packet.h"
#include "netplay/netplay_test_support.h"
#include "netplay/network_front.h"
#include "netplay/online_chat_windows.h"
#include "netplay/online_front.h"
#include "netplay/online_game_start.h"
#include "netplay/online_handlers.h"
#include "netplay/online_lobby_window.h"
#include "netplay/online_session.h"
#include "netplay/online_windows_test_support.h"
#include "platform/win32/profile.h"
#include "platform/win32/winsock.h"

namespace {

// With both addresses set, step 0 yields the alternative and step 2 the host address, so a client
// on the same local network reaches the host directly before trying the other way.
TEST(ContactAddresses, TheHostsLocalAddressComesFirstThenItsServiceAddress) {
    LobbyGame game;
    game.hostAddress = "192.0.2.7";
    game.altAddress = "10.0.0.7";
    EXPECT_STREQ(ContactAddress(game, 0), "10.0.0.7");
    EXPECT_STREQ(ContactAddress(game, 2), "192.0.2.7");
    // Without the alternative, step 0 takes over the host address and step 2 has nothing left, so
    // the null tells the contact code to skip that step.
    game.altAddress.clear();
    EXPECT_STREQ(ContactAddress(game, 0), "192.0.2.7") << "without an alternative: the host address once";
    EXPECT_EQ(ContactAddress(game, 2), nullptr);
}

// Each test drives the state machine by hand: it writes g_Online.connectState, the client's reply
// fields or the directory, then calls ConnectStep(nullptr) and looks at the new state. The session
// works on globals (g_Online, g_pCurrentGame, g_iCurrentGroupId, g_CreatingGame), so a test has to
// set the ones it depends on.
class OnlineSessionTest : public net_test::OnlineWindowsFixture {
protected:
    void SetUp() override {
        OnlineWindowsFixture::SetUp();
        // An ASSERT that fails in the base SetUp leaves only that function, so the failure has to
        // be checked here before anything is built on the fixture.
        if (HasFatalFailure()) return;
        for (int n = 0; n < kInfoMessageCount; ++n)
            WritePrivateProfileStringA("settings", InfoMessageKey(n), "1", GetCurrentIniPath());
        // The cast gives the tests COnline's own fields and methods; the unique_ptr takes
        // ownership of the created session.
        session.reset(static_cast<COnline*>(CreateOnlineSession()));
        session->m_iMode = kNetworkOnline;
        OnlineCreatePanes(session.get());
        session->OpenLogin();
    }
    void TearDown() override {
        // Shutdown runs while the session object and the lists still exist, and only then are they
        // destroyed. Tests that shut the session down themselves reach this call too, so Shutdown
        // has to bear being called again on a session already ended.
        session->Shutdown(0);
        session.reset();
        DestroyOnlineLists();
        ResetNetUiEnabled();
        OnlineWindowsFixture::TearDown();
    }
    // The host's own game -7 in room 101 with these members (the host first), started: the
    // peer link listens on the port given back, the host waits for the players (state 19).
    void StartHosting(std::initializer_list<const char*> members, int32_t maxPlayers, uint16_t* port) {
        // The ASSERT macros need a void function, hence the port comes back through a pointer.
        // They also return only from this helper, so a caller must check for a fatal failure
        // before it uses the port.
        auto room = std::make_unique<LobbyRoom>();
        room->groupId = 101;
        g_pLobbyDirectory->AddRoom(std::move(room));
        GameSettings settings = {1, kModeStandard, 0, 0, kTimingGameTime, 180000, 1500000, 0};
        // g_CreatingGame is a global that outlives a test, so it is emptied before its fields are
        // filled.
        g_CreatingGame = LobbyGame();
        g_CreatingGame.kind = 1;
        g_CreatingGame.name = "G";
        g_CreatingGame.groupId = -7;
        g_CreatingGame.parentId = 101;
        g_CreatingGame.maxPlayers = maxPlayers;
        // The buffer must have its full size before the settings are written into it as bytes; the
        // host start later works from this block, not from the struct.
        g_CreatingGame.config.resize(kGameSettingsSize);
        WriteGameSettingsBytes(settings, g_CreatingGame.config.data());
        for (const char* name : members) g_pLobbyDirectory->AddMemberToGroup(name, -7, 101);
        // A hosted game is current through a pointer to the global itself, unlike a joined game,
        // which is a heap object the session has to free.
        g_pCurrentGame = &g_CreatingGame;
        g_iCurrentGroupId = -7;
        g_Online.hostsGame = true;
        session->m_bHost = 1;
        // The first member is the host: the account name must match it, so that the other names
        // are the players still to come.
        std::strcpy(session->m_szAccountName, *members.begin());
        // Port 0 lets the system choose a free port, which keeps test runs from colliding; the
        // real number is known only once the link listens, so it is asked of the link below.
        session->m_nPeerPort = 0;
        g_Online.connectState = kOnlineHostStart;
        // The first step opens the peer link and moves to state 18, where the host waits for the
        // answer to its start request.
        session->ConnectStep(nullptr);
        ASSERT_EQ(g_Online.connectState.load(), 18);
        ASSERT_NE(session->m_pPeerLink, nullptr);
        *port = session->m_pPeerLink->ListenPort();
        ASSERT_NE(*port, 0);
        // Reply 1 is the service's consent to the start; with it the next step goes from 18 to 19.
        g_pOnlineClient->m_bStartReply = 1;
        session->ConnectStep(nullptr);
        ASSERT_EQ(g_Online.connectState.load(), 19);
    }
    std::unique_ptr<COnline> session;
};

TEST_F(OnlineSessionTest, TheLobbyConnectionIsWatchedByItsStatusBit) {
    // While loggedIn is false the status bits do not count: there is no lobby connection to lose
    // yet.
    EXPECT_EQ(session->PollConnection(), kConnConnected) << "not logged in";
    g_Online.loggedIn = true;
    // The module login bit alone is not enough; the watch looks for kStateLobby, which the next
    // case adds.
    g_pOnlineClient->m_dwState = kStateWaitModuleLogin;
    EXPECT_EQ(session->PollConnection(), kConnLobbyLost) << "logged in without the lobby server";
    g_pOnlineClient->m_dwState = kStateWaitModuleLogin | kStateLobby;
    EXPECT_EQ(session->PollConnection(), kConnConnected);
    g_Online.loggedIn = false;
}

TEST_F(OnlineSessionTest, ALoginGoesFromTheLoginWindowToTheLobby) {
    ASSERT_NE(g_Online.loginWnd, nullptr);
    EXPECT_TRUE(IsWindowVisible(g_Online.loginWnd));
    // Control 1562 takes the user name, which UserName() gives back after the login step; 1563
    // takes the password.
    SetDlgItemTextA(g_Online.loginWnd, 1562, "Bob");
    SetDlgItemTextA(g_Online.loginWnd, 1563, "motdepasse");
    // SendMessageA returns only after the window procedure has handled the click, so the new state
    // can be checked at once. The login itself starts in the next ConnectStep.
    SendMessageA(g_Online.loginWnd, WM_COMMAND, MAKEWPARAM(1553, BN_CLICKED), 0);
    EXPECT_EQ(g_Online.connectState.load(), kOnlineLogin) << "the window only asks";
    session->ConnectStep(nullptr);
    EXPECT_EQ(g_Online.connectState.load(), kOnlineLoginWait);
    ASSERT_NE(g_Online.progressBox, nullptr);
    EXPECT_STREQ(g_pOnlineClient->UserName(), "Bob");
    session->ConnectStep(nullptr);
    EXPECT_EQ(g_Online.connectState.load(), kOnlineLoginWait) << "no answer yet";
    // The lobby system's login came (the worker's tasks are not run here: they are dropped).
    g_pOnlineClient->ResetClient();
    g_pOnlineClient->m_dwState = kStateWaitModuleLogin | kStateLobby;
    g_Online.loggedIn = true;
    // The language is set before the step that queues the ladder queries, which are then expected
    // to carry the value 1.
    GetCurrentUserRecord()->language = 1;
    session->ConnectStep(nullptr);
    EXPECT_EQ(g_Online.connectState.load(), 5);
    EXPECT_STREQ(session->m_szUserName, "Bob");
    // The user's three ratings are asked of the French ladder; the lobby waits for them.
    EXPECT_TRUE(g_pOnlineClient->HasTaskUnderWay());
    // State 5 holds as long as HasTaskUnderWay() is true, so a second step changes nothing.
    session->ConnectStep(nullptr);
    EXPECT_EQ(g_Online.connectState.load(), 5) << "the ladder queries are under way";
    // The queue gives tasks back in the order they were added: the queries for kinds 0, 1 and 2.
    for (int32_t kind : {0, 1, 2}) {
        int32_t id = 0;
        void* data = nullptr;
        // Popping a task here takes the worker's part; the popped data then belongs to the test,
        // which has to free it.
        ASSERT_EQ(g_pOnlineClient->m_pTasks->Pop(&id, &data), kQueueDone);
        ASSERT_EQ(id, INET_LADDER_SENDQUERY);
        auto* query = static_cast<LadderTaskData*>(data);
        EXPECT_EQ(query->kind, kind);
        EXPECT_EQ(query->value, 1) << "the French ladder";
        EXPECT_EQ(query->handler, &OnlineLadderReply);
        // The data is an untyped pointer, so the task id goes along to tell what kind of data is
        // being freed.
        FreeTaskData(id, data);
    }
    // No ladder reply was delivered, yet the next step opens the lobby: the wait ends when no task
    // is left, not when ratings have arrived.
    EXPECT_FALSE(g_pOnlineClient->HasTaskUnderWay());
    session->ConnectStep(nullptr);
    EXPECT_EQ(g_Online.connectState.load(), kOnlineIdle);
    EXPECT_EQ(g_Online.progressBox, nullptr);
    EXPECT_FALSE(IsWindowVisible(g_Online.loginWnd));
    EXPECT_TRUE(IsWindowVisible(g_Online.lobbyWnd));
    EXPECT_TRUE(IsWindowVisible(GetLobbyPage(kLobbyPageRooms)));
    // The lobby server connection goes: the box with Retry and Cancel; Cancel ends the session.
    g_pOnlineClient->m_dwState = kStateWaitModuleLogin;
    // The answer must be queued before the step, because the message box is shown and answered
    // inside ConnectStep.
    services::g_Answers.push_back(IDCANCEL);
    EXPECT_EQ(session->ConnectStep(nullptr), kConnectFailed);
    // The literal is split after \xE9 because a hex escape takes every hex digit that follows:
    // joined up, the c of "connect" would be read as part of the number.
    EXPECT_EQ(services::g_Shown.back(), "Vous avez \xE9t\xE9 d\xE9" "connect\xE9 du serveur.");
    EXPECT_FALSE(g_Online.loggedIn.load());
}

TEST_F(OnlineSessionTest, AHostWhosePlayerNeverComesGoesBackAfterNinetySeconds) {
    auto room = std::make_unique<LobbyRoom>();
    room->groupId = 101;
    g_pLobbyDirectory->AddRoom(std::move(room));
    g_CreatingGame = LobbyGame();
    g_CreatingGame.kind = 1;
    g_CreatingGame.groupId = -7;
    g_CreatingGame.parentId = 101;
    g_CreatingGame.maxPlayers = 2;
    g_pLobbyDirectory->AddMemberToGroup("Bob", -7, 101);
    g_pLobbyDirectory->AddMemberToGroup("Ana", -7, 101);
    g_pCurrentGame = &g_CreatingGame;
    g_iCurrentGroupId = -7;
    session->m_bHost = 1;
    // The test enters state 19 directly, without a peer link, since only the waiting time matters
    // here.
    g_Online.connectState = 19;
    session->m_dwWaitStart = GetTickCount();
    // The limit itself still counts as waiting: at 90000 ms the state stays 19, and one
    // millisecond more, 90001, ends the wait.
    ClockSetTickCount(GetTickCount() + kHostWaitTimeout);
    session->ConnectStep(nullptr);
    EXPECT_EQ(g_Online.connectState.load(), 19) << "not yet";
    ClockSetTickCount(GetTickCount() + 1);
    session->ConnectStep(nullptr);
    EXPECT_EQ(g_Online.connectState.load(), kOnlineIdle);
    EXPECT_EQ(services::g_Shown.back(), "Le joueur client ne peut pas se connecter \xE0 la partie");
    // Giving up lets the current game go and makes its parentId, 101, the current group again.
    EXPECT_EQ(g_pCurrentGame, nullptr);
    EXPECT_EQ(g_iCurrentGroupId, 101) << "back in the game's room";
}

// A request that ran out of time (the client set its reply to 255 and named the text) ends its
// wait with that text; a failure the service answered names none and shows nothing more.
TEST_F(OnlineSessionTest, ARequestThatRanOutOfTimeEndsItsWaitWithItsText) {
    // Each row pairs a waiting state with the reply field that state watches, held as a pointer to
    // member, and the text the client left for it.
    struct Case {
        int state;
        std::atomic<uint8_t> COnlineClient::*reply;
        int text;
    } cases[] = {{11, &COnlineClient::m_bLeaveReply, kTextConnectionLost},
                 {14, &COnlineClient::m_bCreateReply, kTextCannotCreate},
                 {16, &COnlineClient::m_bJoinReply, kTextCannotJoinGame},
                 {18, &COnlineClient::m_bStartReply, kTextConnectionLost},
                 {14, &COnlineClient::m_bCreateReply, 0}};
    for (const Case& c : cases) {
        services::g_Shown.clear();
        g_pOnlineClient->m_iCreateFailCode = 0;
        // The ->* operator picks the row's reply field on the client; 255 marks the request as
        // failed.
        g_pOnlineClient->*c.reply = 255;
        g_pOnlineClient->m_iTimeoutText = c.text;
        g_Online.connectState = c.state;
        session->ConnectStep(nullptr);
        EXPECT_EQ(g_Online.connectState.load(), kOnlineIdle) << c.state;
        if (c.text) {
            ASSERT_EQ(services::g_Shown.size(), 1u) << c.state;
            EXPECT_EQ(services::g_Shown.back(), NetText(c.text)) << c.state;
        } else {
            // The streamed back() is evaluated only when the check fails, that is when the list
            // has an entry; on an empty list the call would be undefined.
            EXPECT_TRUE(services::g_Shown.empty()) << c.state << ": " << services::g_Shown.back();
        }
        // The step clears the text after using it, otherwise a later failure without a text would
        // show this one again.
        EXPECT_EQ(g_pOnlineClient->m_iTimeoutText, 0) << c.state << ": shown once";
        g_pOnlineClient->*c.reply = 0;
    }
}

// A gathered game starts only with sound settings from the service: a wrong mode, a short block
// or none sends the player back to the room with text 61.
TEST_F(OnlineSessionTest, AGameStartsOnlyWithSoundSettings) {
    GameSettings sound = {1, kModeStandard, 0, 0, kTimingGameTime, 180000, 1500000, 0};
    GameSettings wrongMode = sound;
    // Only the mode differs from the accepted settings, so this row is refused for its mode and
    // not for its length.
    wrongMode.mode = 2;
    struct Case {
        const char* name;
        const GameSettings* settings;
        size_t length;
        bool starts;
    } cases[] = {{"sound", &sound, kGameSettingsSize, true},
                 {"mode 2", &wrongMode, kGameSettingsSize, false},
                 {"31 bytes", &sound, kGameSettingsSize - 1, false},
                 {"no settings", nullptr, 0, false}};
    for (const Case& c : cases) {
        services::g_Shown.clear();
        auto game = std::make_unique<LobbyGame>();
        game->kind = 1;
        game->groupId = -9;
        game->parentId = 101;
        if (c.settings) {
            // The full size comes first because the writer fills the whole block; the cut to the
            // row's length follows. For the third row this leaves 31 of 32 bytes, with valid
            // content as far as it goes.
            game->config.resize(kGameSettingsSize);
            WriteGameSettingsBytes(*c.settings, game->config.data());
            game->config.resize(c.length);
        }
        // The session takes ownership through g_pCurrentGame: a refused start frees the game
        // itself, while the accepted one is freed by the test below.
        g_pCurrentGame = game.release();
        g_iCurrentGroupId = -9;
        g_Online.connectState = kOnlineIdle;
        // A complete roster is what makes the next step try to start the game, even from the idle
        // state.
        session->m_bRosterComplete = 1;
        int result = session->ConnectStep(nullptr);
        EXPECT_EQ(result == kConnectReady, c.starts) << c.name;
        EXPECT_EQ(g_Online.connectState.load(), c.starts ? 21 : kOnlineIdle) << c.name;
        if (c.starts) {
            // The turn time has made the trip through the byte block into g_NetGameSettings:
            // 180000 in, 180000 out.
            EXPECT_EQ(g_NetGameSettings.turnTime, sound.turnTime);
            EXPECT_TRUE(services::g_Shown.empty());
            // After a start the flag and the game remain, so both are cleared before the next row
            // puts its own game in place.
            session->m_bRosterComplete = 0;
            session->FreeCurrentGame();
        } else {
            ASSERT_FALSE(services::g_Shown.empty()) << c.name;
            EXPECT_EQ(services::g_Shown.back(), NetText(61)) << c.name;
            EXPECT_EQ(g_pCurrentGame, nullptr) << c.name;
            EXPECT_EQ(g_iCurrentGroupId, 101) << c.name << ": back in the room";
        }
    }
    g_Online.connectState = kOnlineIdle;
}

// Ending the session in a joined game that never started frees the session's copy of the game,
// and a host's game being created is emptied.
TEST_F(OnlineSessionTest, ShuttingDownInAGameNotStartedLetsTheGameGo) {
    // The raw new hands the object to the session; the test does not delete it, since Shutdown
    // must do so.
    auto* joined = new LobbyGame();
    joined->kind = 1;
    joined->groupId = -3;
    joined->name = "G";
    g_pCurrentGame = joined;
    session->Shutdown(0);
    EXPECT_EQ(g_pCurrentGame, nullptr);
    g_CreatingGame.groupId = -4;
    g_CreatingGame.name = "H";
    // Here the current game is the global, which must not be deleted: Shutdown has to tell the two
    // cases apart and only reset the object's fields.
    g_pCurrentGame = &g_CreatingGame;
    session->Shutdown(0);
    EXPECT_EQ(g_pCurrentGame, nullptr);
    EXPECT_EQ(g_CreatingGame.groupId, 0);
    EXPECT_TRUE(g_CreatingGame.name.empty());
}

// Ending the session while the host waits for its players stops the peer link: its port closes.
TEST_F(OnlineSessionTest, ShuttingDownWhileThePlayersAreGatheredStopsThePeerLink) {
    uint16_t port = 0;
    // The macro stops this test if an ASSERT inside the helper failed; without it the test would
    // go on with port 0 and no link.
    ASSERT_NO_FATAL_FAILURE(StartHosting({"Bob", "Ana"}, 2, &port));
    session->Shutdown(0);
    EXPECT_EQ(session->m_pPeerLink, nullptr);
    WSADATA wsa;
    ASSERT_EQ(WSAStartup(0x0202, &wsa), 0);
    SOCKET fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address = {};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = inet_addr("127.0.0.1");
    // A connection to a loopback port without a listener is refused, so a nonzero result shows
    // that the listening socket was closed along with the link.
    EXPECT_NE(connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0) << "nobody listens";
    closesocket(fd);
    WSACleanup();
}

TEST_F(OnlineSessionTest, AKickedPlayerIsToldAndBackInTheRoom) {
    auto game = std::make_unique<LobbyGame>();
    game->kind = 1;
    game->groupId = -9;
    game->parentId = 101;
    g_pCurrentGame = game.release();
    g_iCurrentGroupId = -9;
    g_OnlineSessionCalls.setKicked();
    // The step takes up the kicked flag before anything else of the game, shows the text and
    // returns to the parent room. It also clears the flag, so the next step does not report the
    // kick again.
    session->ConnectStep(nullptr);
    EXPECT_EQ(services::g_Shown.back(), "Vous avez \xE9t\xE9 \xE9ject\xE9 de la partie en cours");
    EXPECT_EQ(g_iCurrentGroupId, 101);
    EXPECT_FALSE(g_Online.kicked.load());
}

} // namespace

namespace {

// A 512-byte block from a plain socket: the pre-game record, zero-padded.
bool SendBlock(SOCKET s, const uint8_t* record) {
    // The link reads fixed 512-byte blocks, so a shorter record must be padded: sent alone it
    // would leave the reader waiting for the rest.
    char block[kPeerBlockSize] = {};
    std::memcpy(block, record, kPreGameSentSize);
    return send(s, block, kPeerBlockSize, 0) == kPeerBlockSize;
}

// TCP is a byte stream and one recv may return only part of a block, so the loop goes on until the
// block is full. Zero (the peer closed) or a negative result (an error) ends it with false.
bool ReceiveBlock(SOCKET s, uint8_t* block) {
    int got = 0;
    while (got < kPeerBlockSize) {
        int n = recv(s, reinterpret_cast<char*>(block) + got, kPeerBlockSize - got, 0);
        if (n <= 0) return false;
        got += n;
    }
    return true;
}

// The host starts its game, a client that is not in the game says hello and is ignored, the
// game's other member says hello: the host answers it, sends the roster and the game starts.
TEST_F(OnlineSessionTest, AHostGathersTheMembersHellosAndSendsTheRoster) {
    uint16_t port = 0;
    StartHosting({"Bob", "Ana"}, 2, &port); // any free port: the client below asks the link which
    ASSERT_FALSE(HasFatalFailure()) << "waiting for the players";
    ASSERT_TRUE(session->m_bPreGame);

    WSADATA wsa;
    ASSERT_EQ(WSAStartup(0x0202, &wsa), 0);
    SOCKET fd = socket(AF_INET, SOCK_STREAM, 0);
    ASSERT_NE(fd, INVALID_SOCKET);
    sockaddr_in address = {};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = inet_addr("127.0.0.1");
    ASSERT_EQ(connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    uint8_t hello[kPreGamePacketSize];
    // Zed's hello goes out first and on the same connection as Ana's, so the test also shows that
    // ignoring a stranger's hello leaves the link open for the next one.
    WritePlayerHello(0, "Zed", hello);
    ASSERT_TRUE(SendBlock(fd, hello));
    WritePlayerHello(0, "Ana", hello);
    ASSERT_TRUE(SendBlock(fd, hello));
    int result = kConnectWaiting;
    // The link's reader hands the blocks over on its own thread; the queued records go as the
    // background step sends them.
    for (int i = 0; i < 5000 && result != kConnectReady; ++i) {
        result = session->ConnectStep(nullptr);
        // Answers are only queued by ConnectStep; without this flush the client would never
        // receive the reply or the roster.
        if (session->m_bPreGame) session->FlushSendQueue();
        if (result != kConnectReady) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_EQ(result, kConnectReady) << "the roster is complete and the game starts";
    EXPECT_EQ(session->m_nPlayers, 2) << "Zed is no member of the game";
    EXPECT_STREQ(session->m_aPlayers[1].name, "Ana");
    EXPECT_EQ(g_Online.connectState.load(), 21);
    EXPECT_EQ(g_NetGameSettings.mode, kModeStandard);

    uint8_t block[kPeerBlockSize];
    // The blocks arrive in the order they were queued: the hello reply first, then the roster. Had
    // Zed been answered too, a second reply would come where the roster is expected.
    ASSERT_TRUE(ReceiveBlock(fd, block));
    EXPECT_EQ(GameMsgId(block), nm_PlayerHelloReply);
    EXPECT_EQ(block[kPreGameAreaOffset], 1);
    ASSERT_TRUE(ReceiveBlock(fd, block));
    int count = 0, index = 0;
    char names[kMaxNetPlayers][kPreGameNameLength + 1] = {};
    ASSERT_TRUE(ParseCreateGame(block, kPeerBlockSize, &count, &index, names));
    EXPECT_EQ(count, 2);
    // The index tells the receiver its own place in the roster: entry 0 is the host Bob, entry 1
    // is Ana, who holds this connection.
    EXPECT_EQ(index, 1);
    EXPECT_STREQ(names[0], "Bob");
    EXPECT_STREQ(names[1], "Ana");
    closesocket(fd);
    WSACleanup();
    g_Online.connectState = kOnlineIdle;
}

// What the game step reads from the link: a game record alone with its own size, as the dispatch
// wants it, and a pre-game block whole with its link number in front.
TEST_F(OnlineSessionTest, AGameRecordIsReadWithItsOwnSizeAndAPreGameBlockWithItsLink) {
    uint16_t port = 0;
    ASSERT_NO_FATAL_FAILURE(StartHosting({"Bob", "Ana"}, 2, &port));
    // Link 3 is tied to player 1 by hand, so records can be routed as if they came from that
    // player without opening a socket.
    session->m_pPeerLink->SetLinkPlayer(3, 1);
    uint8_t block[kPeerBlockSize] = {};
    PutLe32(block, GAME_MSGID_FIRSTRACK);
    PutLe32(block + 4, 1);
    block[8] = 0x5A;
    // The record is routed as a full 512-byte block, but ReceiveNext must report kMovePacketSize
    // for it: the padding is not part of a game record.
    ASSERT_TRUE(session->m_pPeerLink->RoutePeerRecord(3, block));
    uint8_t hello[kPeerBlockSize] = {};
    WritePlayerHello(0, "Ana", hello);
    ASSERT_TRUE(session->m_pPeerLink->RoutePeerRecord(3, hello));
    int length = 0;
    uint8_t* record = session->ReceiveNext(&length);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(GameMsgId(record), GAME_MSGID_FIRSTRACK);
    EXPECT_EQ(record[8], 0x5A);
    EXPECT_EQ(length, kMovePacketSize);
    record = session->ReceiveNext(&length);
    ASSERT_NE(record, nullptr);
    // Before the game starts a sender is known only by its link, so the number comes first and the
    // message itself begins at record + 1.
    EXPECT_EQ(record[0], 3) << "the link number in front";
    EXPECT_EQ(GameMsgId(record + 1), nm_PlayerHello);
    EXPECT_EQ(length, kPeerBlockSize);
    // Both records have been taken, and an empty queue gives null rather than waiting.
    EXPECT_EQ(session->ReceiveNext(&length), nullptr);
    g_Online.connectState = kOnlineIdle;
}

// Winsock must have been started before this is called. The caller closes the returned socket; a
// failed connection closes its own here and gives INVALID_SOCKET.
SOCKET ConnectTo(uint16_t port) {
    SOCKET fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address = {};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = inet_addr("127.0.0.1");
    if (connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        closesocket(fd);
        return INVALID_SOCKET;
    }
    return fd;
}

// A game for three: Ana says hello, then again on a second connection (a client retrying on its
// other address), then Cleo: one entry per name, Ana's on her last link, and the roster goes out
// after the second member's hello, in the order the hellos came, the host first.
TEST_F(OnlineSessionTest, ARepeatedHelloKeepsOneEntryOnItsNewLink) {
    uint16_t port = 0;
    ASSERT_NO_FATAL_FAILURE(StartHosting({"Bob", "Ana", "Cleo"}, 3, &port));
    WSADATA wsa;
    ASSERT_EQ(WSAStartup(0x0202, &wsa), 0);
    // Steps the session until the condition holds, the game is ready or 5000 rounds have passed.
    // The condition is tested before each step, so one that already holds costs no step, and once
    // more at the end for the result. It has to return bool, since the lambda's return statements
    // must agree on one type.
    auto stepUntil = [&](auto test) {
        for (int i = 0; i < 5000 && !test(); ++i) {
            if (session->ConnectStep(nullptr) == kConnectReady) return true;
            if (session->m_bPreGame) session->FlushSendQueue();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return test();
    };
    uint8_t hello[kPreGamePacketSize], block[kPeerBlockSize];
    SOCKET first = ConnectTo(port), second = ConnectTo(port), cleo = ConnectTo(port);
    ASSERT_NE(first, INVALID_SOCKET);
    ASSERT_NE(second, INVALID_SOCKET);
    ASSERT_NE(cleo, INVALID_SOCKET);
    WritePlayerHello(0, "Ana", hello);
    ASSERT_TRUE(SendBlock(first, hello));
    ASSERT_TRUE(stepUntil([&] { return session->m_nRoster == 2; }));
    // In the roster the address field holds the player's link, so a change of its value shows that
    // Ana's entry moved to the second connection. Entry 0 is the host.
    int firstLink = session->m_aPlayers[1].address;
    ASSERT_TRUE(ReceiveBlock(first, block));
    EXPECT_EQ(GameMsgId(block), nm_PlayerHelloReply);
    ASSERT_TRUE(SendBlock(second, hello));
    ASSERT_TRUE(stepUntil([&] { return session->m_aPlayers[1].address != firstLink; }));
    // The repeated name replaces the link and adds no entry. Counted twice, Ana would fill the
    // three places and the game would start without Cleo.
    EXPECT_EQ(session->m_nRoster, 2) << "one entry for Ana";
    ASSERT_TRUE(ReceiveBlock(second, block));
    EXPECT_EQ(GameMsgId(block), nm_PlayerHelloReply) << "answered on the new link";
    EXPECT_NE(g_Online.connectState.load(), 21) << "Cleo has not said hello yet";
    WritePlayerHello(0, "Cleo", hello);
    ASSERT_TRUE(SendBlock(cleo, hello));
    ASSERT_TRUE(stepUntil([&] { return g_Online.connectState.load() == 21; }));
    ASSERT_EQ(session->m_nPlayers, 3);
    struct Expect {
        SOCKET fd;
        int index;
        bool replyFirst;
    } clients[] = {{second, 1, false}, {cleo, 2, true}};
    for (const Expect& c : clients) {
        ASSERT_TRUE(ReceiveBlock(c.fd, block)) << c.index;
        if (c.replyFirst) {
            EXPECT_EQ(GameMsgId(block), nm_PlayerHelloReply);
            ASSERT_TRUE(ReceiveBlock(c.fd, block)) << c.index;
        }
        int count = 0, index = 0;
        char names[kMaxNetPlayers][kPreGameNameLength + 1] = {};
        ASSERT_TRUE(ParseCreateGame(block, kPeerBlockSize, &count, &index, names)) << c.index;
        EXPECT_EQ(count, 3);
        EXPECT_EQ(index, c.index);
        EXPECT_STREQ(names[0], "Bob");
        EXPECT_STREQ(names[1], "Ana");
        EXPECT_STREQ(names[2], "Cleo");
    }
    // The first link's only reply was read earlier, so poll must time out with 0. A roster sent to
    // the old link would make the socket readable, and so would the host closing it.
    pollfd stale = {int(first), POLLIN, 0};
    EXPECT_EQ(poll(&stale, 1, 100), 0) << "nothing more on Ana's first link";
    for (SOCKET fd : {first, second, cleo}) closesocket(fd);
    WSACleanup();
    g_Online.connectState = kOnlineIdle;
}

} // namespace
