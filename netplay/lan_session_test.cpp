// The LAN session of this process against a host in another process, over the peer-session
// layer on this machine: the wizard finds and joins the game, the staging area takes the host's
// table, chat and start, the game is set up from the session's settings and the first racks go;
// a kick and the host's loss bring the wizard back.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <thread>

#include "netplay/lan_session.h"
#include "netplay/network_front.h"
#include "netplay/netplay_test_support.h"
#include "platform/dplay8/peer_test_support.h"
#include "platform/skinlor/skinlor.h"
#include "platform/win32/registry.h"
#include "platform/display/display.h"

namespace {

// A picture of the screen, or of one window, in the build's e2e folder (lan-... are the LAN road's).
void SavePng(const std::string& name, HWND window = nullptr) {
    std::filesystem::path folder = std::filesystem::path(LEXADORE_BINARY_DIR) / "e2e";
    std::filesystem::create_directories(folder);
    UserComposeScreen();
    RECT area;
    // Without a window, or when its rectangle cannot be read, the whole screen is saved instead.
    bool part = window != nullptr && GetWindowRect(window, &area);
    std::string path = (folder / ("lansession-" + name + ".png")).string();
    EXPECT_TRUE(DisplaySavePng(path.c_str(), part ? &area : nullptr)) << path;
}

// Sets up one game, a main window and the network module for each test, and plays this process's
// side by pumping messages through Run. The other side is a CChildPeer driven by text commands,
// whose log shows what it received.
class LanSession : public net_test::NetFixture {
protected:
    void SetUp() override {
        // The base comes first because m_Folder is used below.
        NetFixture::SetUp();
        // The real clock: the host in the other process keeps real time, and this process's
        // background thread would race a driven one on with its sleeps.
        ClockSetManual(FALSE);
        const char* xdg = getenv("XDG_CONFIG_HOME");
        // Copied, because the pointer from getenv need not survive the setenv below. The flag
        // tells an unset variable from an empty one.
        m_SavedXdg = xdg ? xdg : "";
        m_HadXdg = xdg != nullptr;
        // Points the configuration at the test's folder, so the user's own is left alone.
        setenv("XDG_CONFIG_HOME", (m_Folder / "config").c_str(), 1);
        // The joining tests look for this name in the host's log, so it has to be set before the
        // session starts.
        std::strcpy(GetCurrentUserRecord()->name, "Bob");
        game = new CGame();
        game->m_pMoveTree = CreateMoveTree();
        // The id is set before RegisterGame, and TearDown unregisters the game by the same id.
        game->m_Guid.Data1 = 0x4C414E;
        RegisterGame(game, 4);
        SetCurrentGame(game);
        main = CreateWindowExA(0, "STATIC", "main", WS_POPUP | WS_VISIBLE, 0, 0, 1024, 768, nullptr, nullptr, nullptr,
                               nullptr);
        InitNetworkModule(GetModuleHandleA(nullptr), main);
    }
    void TearDown() override {
        // Answers for the boxes that leaving the session may raise, queued before it is left.
        services::g_Answers.assign(8, IDOK);
        // The session goes before the window and the game it was working with.
        ExitNetworkSession(1);
        DestroyWindow(main);
        UnregisterGame(&game->m_Guid);
        FreeMoveTree(game->m_pMoveTree);
        // The tree is freed by hand, so the game must not still point at it when it is deleted.
        game->m_pMoveTree = nullptr;
        delete game;
        // A variable that was unset is removed again, not left behind as an empty string.
        if (m_HadXdg)
            setenv("XDG_CONFIG_HOME", m_SavedXdg.c_str(), 1);
        else
            unsetenv("XDG_CONFIG_HOME");
        NetFixture::TearDown();
    }
    // The main loop as the program runs it in the network room, until the condition holds (at
    // most 30 s).
    template <typename F>
    bool Run(F condition) {
        // A steady clock keeps the limit right even if the system time is changed during the wait.
        auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        MSG last = {};
        while (!condition()) {
            if (std::chrono::steady_clock::now() > end) return false;
            MSG msg;
            while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
                // Copied before the filter gets the message by a writable pointer, so the session
                // step sees it as it was received.
                last = msg;
                if (!NetPreTranslateMessage(&msg)) DispatchMessageA(&msg);
            }
            // One step for each round, after the queue is drained. Clicks and network results only
            // store a result; it is this call that lets the session act on it.
            NetworkSessionStep(&last);
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return true;
    }
    static std::vector<std::string> Lines(HWND list) {
        std::vector<std::string> lines;
        // For a missing list this is 0 or LB_ERR (-1). Either way the loop does not run, and the
        // empty result lets a Run condition poll before the dialog exists.
        int n = static_cast<int>(SendMessageA(list, LB_GETCOUNT, 0, 0));
        for (int i = 0; i < n; ++i) {
            char text[300] = {};
            SendMessageA(list, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
            lines.push_back(text);
        }
        return lines;
    }
    // Looked up anew at each call: dialogs are destroyed and made again within a test, so a kept
    // handle would go stale.
    HWND Wizard() { return g_Lan.wizard ? g_Lan.wizard->Dialog() : nullptr; }
    HWND Staging() { return g_Lan.stage ? g_Lan.stage->m_hDlg : nullptr; }
    // The settings as hex text, the form in which the child's commands take bytes. The mode is the
    // second field; the other values are the same for all tests.
    static std::string HostSettings(int mode) {
        uint8_t bytes[kGameSettingsSize];
        WriteGameSettingsBytes(GameSettings{0, mode, 0, 0, 1, 0, 0, 1}, bytes);
        return Hex(bytes, sizeof bytes);
    }
    // The child hosts "T" for two; this process's wizard lists it and joins; the host's id of
    // this process's player.
    std::string JoinTheHostedGame(CChildPeer& host, int mode = 0) {
        // A name of this test's own: tests of other processes may host LAN games at the same time.
        std::string name = "T" + std::to_string(getpid());
        EXPECT_EQ(host.Command("name Ana"), "OK 00000000");
        // 2519 is kLanPort, where the wizard searches, and 2 is the player limit. The settings
        // travel as the session's reserved data, which ConnectStep reads at the start.
        EXPECT_EQ(host.Command("host " + GuidText(kLanApplicationGuid) + " 2519 2 " + name + " " + HostSettings(mode)),
                  "OK 00000000");
        StartNetworkSession(kNetworkLocal);
        EXPECT_TRUE(g_bNetActive);
        // For process 4711 and mode 0 this is "T4711 (1/2) (Standard)": one of two places is
        // taken, by the host. Mode 2 is listed as Standard too.
        std::string line = name + " (1/2) (" + (mode == 1 ? "Duplicate" : "Standard") + ")";
        int index = -1;
        // Rows of other games may come and go, so the row is searched again in each round. Run
        // returns as soon as it is found, before more messages are pumped, so the index still fits
        // when it is selected.
        EXPECT_TRUE(Run([&] {
            if (!Wizard()) return false;
            std::vector<std::string> lines = Lines(GetDlgItem(Wizard(), kGamesList));
            for (size_t i = 0; i < lines.size(); ++i)
                if (lines[i] == line) index = static_cast<int>(i);
            return index >= 0;
        })) << "the hosted game is listed";
        SendMessageA(GetDlgItem(Wizard(), kGamesList), LB_SETCURSEL, static_cast<WPARAM>(index), 0);
        // The notification a real click would send. The click only begins the connection, so the
        // staging area has to be waited for.
        SendMessageA(Wizard(), WM_COMMAND, MAKEWPARAM(kGamesJoin, BN_CLICKED), 0);
        EXPECT_TRUE(Run([&] { return Staging() != nullptr; })) << "joined: the staging area";
        size_t at = 0;
        // The id the host gave this player is needed later as the target of its messages and of
        // the kick.
        std::string joined = host.log.WaitFor("CREATE", &at, 10000, {"name=Bob"});
        EXPECT_NE(joined, "");
        return Field(joined, "id");
    }
    // The host's part of the staging: the slot, then the table with both players ready.
    void HostPlacesUs(CChildPeer& host, const std::string& us) {
        // Read from the start of the log, since the host's own player was created before this one
        // joined.
        size_t at = 0;
        std::string self = host.log.WaitFor("CREATE", &at, 10000, {"name=Ana"});
        std::string hostId = Field(self, "id");
        // The bytes are two little-endian numbers: 0x12001, which is STAGE_MSGID_SETSLOTID, and
        // slot 1.
        EXPECT_EQ(host.Command("send " + us + " 8 0120010001000000"), "OK 00000000");
        StageSlot slots[kStageSlots];
        // Free slots have state 0 and the id -1, which matches no player.
        for (StageSlot& s : slots) s = StageSlot{0, {}, -1};
        // State 0x12 is joined (2) plus ready (0x10). The log writes ids in hexadecimal, hence
        // base 16.
        slots[0] = StageSlot{0x12, "Ana_0", static_cast<LONG>(std::stoul(hostId, nullptr, 16))};
        slots[1] = StageSlot{0x12, "Bob_1", static_cast<LONG>(std::stoul(us, nullptr, 16))};
        uint8_t table[kStageDataSize];
        WriteStageData(slots, table);
        // Target 0 is the group of all players, so the table goes to everyone in the session.
        EXPECT_EQ(host.Command("send 0 8 " + Hex(table, sizeof table)), "OK 00000000");
    }

    CGame* game = nullptr;
    HWND main = nullptr;
    std::string m_SavedXdg;
    bool m_HadXdg = false;
};

TEST_F(LanSession, AHostedGameIsJoinedStagedStartedAndItsFirstRacksGo) {
    CChildPeer host;
    std::string us = JoinTheHostedGame(host);
    HostPlacesUs(host, us);
    EXPECT_TRUE(Run([&] {
        // The dialogs hold Windows-1252 text, in which the byte EA is the e with circumflex; a
        // UTF-8 literal would not match.
        return Lines(GetDlgItem(Staging(), kStagePlayerList)) ==
               std::vector<std::string>{"Ana_0 (Pr\xEAt)", "Bob_1 (Pr\xEAt)"};
    })) << "the host's table";
    char status[64] = {};
    GetDlgItemTextA(Staging(), kStageStatus, status, sizeof status);
    EXPECT_STREQ(status, "Partie pr\xEAte");
    uint8_t chat[kStageChatSize];
    WriteStageChat("Salut Bob", chat);
    EXPECT_EQ(host.Command("send 0 8 " + Hex(chat, sizeof chat)), "OK 00000000");
    EXPECT_TRUE(Run([&] {
        char box[512] = {};
        GetDlgItemTextA(Staging(), kStageChatBox, box, sizeof box);
        // Staging chat shows the peer's plain name, not the table's "Ana_0".
        return std::string(box) == "<Ana> Salut Bob\r\n";
    })) << "the host's chat line";

    // The start: the game is set up as the host's settings say, with the players in slot order.
    EXPECT_EQ(host.Command("send 0 8 06200100"), "OK 00000000");
    CNetworkSession* session = g_pNetSession;
    ASSERT_NE(session, nullptr);
    // The start message makes the stage report kLanStarted; ConnectStep then builds the players
    // and checks the settings, and only after that does the phase change.
    EXPECT_TRUE(Run([&] { return session->m_iPhase == 1; })) << "the game is set up";
    EXPECT_EQ(session->m_nPlayers, 2);
    // This player sits in slot 1, and with slot 0 taken as well the packed index is also 1.
    EXPECT_EQ(session->m_iMyPlayerNumber, 1);
    EXPECT_STREQ(session->m_aPlayers[0].name, "Ana_0");
    EXPECT_STREQ(session->m_aPlayers[1].name, "Bob_1");
    EXPECT_EQ(game->m_nGameType, kGameClassic);
    // Network players count from 0 and the game's seats from 1: this process is player 1 and sits
    // in seat 2, while the host, player 0, is the remote in seat 1.
    EXPECT_EQ(game->PlayerAt(2)->m_nKind, kPlayerHuman);
    EXPECT_EQ(game->PlayerAt(1)->m_nKind, kPlayerRemote);
    char value[64] = {};
    // One byte less than the buffer, so the zeroed last byte still ends the text if the value
    // comes without a NUL.
    DWORD size = sizeof value - 1;
    ASSERT_NE(g_hNetKey, nullptr);
    EXPECT_EQ(RegQueryValueExA(g_hNetKey, "Player Name", nullptr, nullptr, reinterpret_cast<BYTE*>(value), &size),
              ERROR_SUCCESS);
    EXPECT_STREQ(value, "Bob");
    // The query overwrote the size with the length of "Bob", which would be too small for the
    // provider's name.
    size = sizeof value - 1;
    RegQueryValueExA(g_hNetKey, "Preferred Provider", nullptr, nullptr, reinterpret_cast<BYTE*>(value), &size);
    EXPECT_STREQ(value, "DirectPlay8 TCP/IP Service Provider");

    // The host's first rack, then ours twice.
    size_t at = 0;
    EXPECT_NE(host.log.WaitFor("RECEIVE", &at, 10000, {"data=4c00000001000000"}), "") << "our still-here";
    MovePacket rack;
    ClearMovePacket(&rack);
    rack.m_nId = GAME_MSGID_FIRSTRACK;
    rack.m_nSender = 0;
    // The rack is seven letters without a NUL, so it is copied and later compared by length.
    std::memcpy(rack.m_Rack, "aeirstn", 7);
    rack.m_nTiles = 7;
    rack.m_nScore = -1;
    uint8_t bytes[kMovePacketSize];
    WriteMovePacket(rack, bytes);
    EXPECT_EQ(host.Command("send 0 40 " + Hex(bytes, sizeof bytes)), "OK 00000000");
    // Bytes 13 00 00 00 are the first rack's id and 01 00 00 00 is the sender, player 1. The log
    // position carries over to the next wait, so the same pattern has to turn up a second time.
    std::string first = host.log.WaitFor("RECEIVE", &at, 20000, {"data=1300000001000000"});
    EXPECT_NE(first, "") << "our first rack";
    EXPECT_NE(host.log.WaitFor("RECEIVE", &at, 20000, {"data=1300000001000000"}), "") << "and again";
    // The launch step can pass between two polls, so a session already playing counts as well.
    EXPECT_TRUE(Run([&] { return session->m_iStep == eLaunchGame; }) || session->m_iStep == ePlaying);
    EXPECT_EQ(std::string(game->PlayerAt(1)->m_Rack, 7), "aeirstn") << "the host's rack";
}

// The create dialog's answer, given inside its modal loop: a name of this test's own, two
// players, Standard; the dialog pictured first.
std::string s_HostedName;
void CALLBACK FillTheCreateDialog(HWND, UINT, UINT_PTR timer, DWORD) {
    // The literal is split because a hex escape takes in every hex digit that follows, and the "e"
    // of "er" is one.
    HWND dialog = FindWindowA(nullptr, "Cr\xE9" "er Partie");
    // The dialog is not up yet: the timer keeps running and the next tick tries again.
    if (!dialog || !IsWindowVisible(dialog)) return;
    // Stopped before the drawing and the click, so that a later tick cannot fill the dialog twice.
    // A timer without a window is known only by the id passed in here.
    KillTimer(nullptr, timer);
    SetDlgItemTextA(dialog, kCreateName, s_HostedName.c_str());
    SendDlgItemMessageA(dialog, kCreateCount, SKLR_MSG_SPIN_SET, 2, 0);
    UpdateWindow(dialog);
    SavePng("02-create", dialog);
    SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
}

TEST_F(LanSession, AGameHostedHereIsJoinedByAnotherProcessStagedAndStarted) {
    // Replaces the "Bob" of SetUp, since the joiner takes that name here; it must happen before
    // the session starts.
    std::strcpy(GetCurrentUserRecord()->name, "Ana");
    s_HostedName = "H" + std::to_string(getpid());
    StartNetworkSession(kNetworkLocal);
    ASSERT_TRUE(Run([&] { return Wizard() != nullptr && IsWindowVisible(Wizard()); }));
    // The first search has begun and the dialog is drawn.
    Run([&] { char t[32] = {}; GetDlgItemTextA(Wizard(), kGamesSearch, t, sizeof t); return std::string(t) == "Recherche..."; });
    SavePng("01-wizard", Wizard());
    // Set before the click, because the SendMessageA below does not return until the create
    // dialog's modal loop has ended.
    SetTimer(nullptr, 0, 50, FillTheCreateDialog);
    SendMessageA(Wizard(), WM_COMMAND, MAKEWPARAM(kGamesCreate, BN_CLICKED), 0);
    ASSERT_TRUE(Run([&] { return Staging() != nullptr; })) << "hosted: the staging area";
    // Only the dialog is gone. The wizard object lives on, as the next check reads the limit of 2
    // that was entered in place of the default 10.
    EXPECT_EQ(Wizard(), nullptr);
    EXPECT_EQ(g_Lan.wizard->MaxPlayers(), 2);

    // Another process finds the game and joins it.
    CChildPeer joiner;
    EXPECT_EQ(joiner.Command("name Bob"), "OK 00000000");
    // The search is asynchronous: the command answers "pending" and the game found appears later
    // in the log.
    EXPECT_EQ(joiner.Command("enum " + GuidText(kLanApplicationGuid) + " 2519"), "OK " + IdText((DWORD)DPNSUCCESS_PENDING));
    size_t at = 0;
    std::string found = joiner.log.WaitFor("ENUM", &at, 20000, {"name=" + s_HostedName});
    ASSERT_NE(found, "") << "the game answers the search";
    // The host counts as a player, so one of the two places is already taken.
    EXPECT_EQ(Field(found, "cur"), "1");
    EXPECT_EQ(Field(found, "max"), "2");
    uint8_t settings[kGameSettingsSize];
    WriteGameSettingsBytes(g_NetGameSettings, settings);
    EXPECT_EQ(Field(found, "reserved"), Hex(settings, sizeof settings)) << "the game's settings travel with it";
    joiner.Command("cancel");
    // The address, port and instance come from the search's answer, so the joiner reaches this
    // very game even if others are hosted nearby.
    EXPECT_EQ(joiner.Command("connect " + Field(found, "host") + " " + Field(found, "port") + " " +
                             GuidText(kLanApplicationGuid) + " " + Field(found, "instance")),
              "OK " + IdText((DWORD)DPNSUCCESS_PENDING));
    EXPECT_NE(joiner.log.WaitFor("RECEIVE", &at, 20000, {"data=0120010001000000"}), "") << "its slot";
    // The joiner sends no ready message: a new player's state, 0x12, already includes the ready
    // bit.
    EXPECT_TRUE(Run([&] {
        return Lines(GetDlgItem(Staging(), kStagePlayerList)) ==
               std::vector<std::string>{"Ana_0 (Pr\xEAt)", "Bob_1 (Pr\xEAt)"};
    })) << "both players, ready";
    uint8_t chat[kStageChatSize];
    WriteStageChat("Bonjour Ana", chat);
    EXPECT_EQ(joiner.Command("send 0 8 " + Hex(chat, sizeof chat)), "OK 00000000");
    EXPECT_TRUE(Run([&] {
        char box[512] = {};
        GetDlgItemTextA(Staging(), kStageChatBox, box, sizeof box);
        return std::string(box) == "<Bob> Bonjour Ana\r\n";
    }));
    // Checked separately, because a WM_COMMAND sent straight to the dialog arrives even when the
    // button is disabled.
    ASSERT_TRUE(IsWindowEnabled(GetDlgItem(Staging(), kStageStart)));
    SavePng("03-staging-host", Staging());

    SendMessageA(Staging(), WM_COMMAND, MAKEWPARAM(kStageStart, BN_CLICKED), 0);
    EXPECT_NE(joiner.log.WaitFor("RECEIVE", &at, 20000, {"data=06200100"}), "") << "the start";
    CNetworkSession* session = g_pNetSession;
    ASSERT_TRUE(Run([&] { return session->m_iPhase == 1; }));
    EXPECT_EQ(session->m_bHost, 1);
    // The host is player 0, so its first rack below carries sender 0 where the joining test had 1.
    EXPECT_EQ(session->m_iMyPlayerNumber, 0);
    EXPECT_STREQ(session->m_aPlayers[1].name, "Bob_1");
    std::string desc = joiner.Command("desc");
    EXPECT_NE(desc.find(" 2 2 "), std::string::npos) << desc << ": nobody else joins";
    EXPECT_NE(joiner.log.WaitFor("RECEIVE", &at, 20000, {"data=1300000000000000"}), "") << "the host's first rack";

    // In the game, a chat line of the joiner's reaches the chat pane.
    uint8_t line[kChatPacketSize];
    // The packet carries only the sender's number, 1; the pane shows the name from the player
    // table, "Bob_1", slot suffix included.
    WriteChatPacket(1, "Bonne partie !", line);
    EXPECT_EQ(joiner.Command("send 0 40 " + Hex(line, sizeof line)), "OK 00000000");
    HWND history = GetDlgItem(session->m_hChatDlg, kChatHistory);
    EXPECT_TRUE(Run([&] {
        char box[512] = {};
        GetWindowTextA(history, box, sizeof box);
        return std::string(box) == "<Bob_1> Bonne partie !\r\n";
    }));
    EXPECT_EQ(GetDlgItemInt(session->m_hChatDlg, kChatPlayerCount, nullptr, FALSE), 2u) << "the game's players";
    ShowWindow(session->m_hChatDlg, SW_SHOW);
    // Paints the window and its children at once, so the picture does not depend on a later paint
    // message.
    RedrawWindow(session->m_hChatDlg, nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    Run([] { return true; });
    SavePng("04-chat", session->m_hChatDlg);
}

TEST_F(LanSession, AGameOfAModeThisProgramDoesNotPlayIsRefusedAtItsStart) {
    CChildPeer host;
    // Mode 2 still gets through listing, joining and staging; the settings are checked only when
    // the game starts.
    std::string us = JoinTheHostedGame(host, 2);
    HostPlacesUs(host, us);
    // Emptied first, so that the exact comparison below proves the refusal showed one box and no
    // other.
    services::g_Shown.clear();
    EXPECT_EQ(host.Command("send 0 8 06200100"), "OK 00000000");
    EXPECT_TRUE(Run([&] { return !services::g_Shown.empty(); }));
    EXPECT_EQ(services::g_Shown, std::vector<std::string>{NetText(55)});
    // The refusal returns kConnectWaiting with the step back at 0, so the session lives on and
    // reopens the wizard.
    EXPECT_EQ(g_pNetSession->m_iPhase, 0) << "no game is set up";
    EXPECT_NE(game->m_nGameType, 7);
    EXPECT_TRUE(Run([&] { return Wizard() != nullptr; })) << "the wizard again";
}

TEST_F(LanSession, AKickedPlayerIsToldAndFindsTheWizardAgain) {
    CChildPeer host;
    std::string us = JoinTheHostedGame(host);
    HostPlacesUs(host, us);
    services::g_Shown.clear();
    // Bytes 05 00 00 01 are kLanKicked, 0x1000005, in little-endian order. The reason sent with
    // the removal is what selects text 39.
    EXPECT_EQ(host.Command("destroy " + us + " 05000001"), "OK 00000000");
    EXPECT_TRUE(Run([&] { return !services::g_Shown.empty(); }));
    EXPECT_EQ(services::g_Shown, std::vector<std::string>{NetText(39)});
    EXPECT_TRUE(Run([&] { return Wizard() != nullptr && Staging() == nullptr; })) << "the wizard again";
    EXPECT_TRUE(g_bNetActive);
    // The new games list hears of the host's game again, though its old list had it already (once;
    // tests of other processes may list games of their own beside it).
    std::string listed = "T" + std::to_string(getpid()) + " (1/2) (Standard)";
    EXPECT_TRUE(Run([&] {
        if (!Wizard()) return false;
        std::vector<std::string> lines = Lines(GetDlgItem(Wizard(), kGamesList));
        // Exactly one row: the game must be neither missing nor listed twice. It reads 1/2 again,
        // as the kicked player's place is free.
        return std::count(lines.begin(), lines.end(), listed) == 1;
    })) << "the host's game listed again";
}

TEST_F(LanSession, TheHostLostInTheGameIsToldAndTheWizardComesBack) {
    // Held by pointer so that the host process can be ended in the middle of the test.
    auto host = std::make_unique<CChildPeer>();
    std::string us = JoinTheHostedGame(*host);
    HostPlacesUs(*host, us);
    EXPECT_EQ(host->Command("send 0 8 06200100"), "OK 00000000");
    CNetworkSession* session = g_pNetSession;
    // The game must be running before the host goes, or the loss would take the staging path that
    // the next test covers.
    ASSERT_TRUE(Run([&] { return session->m_iPhase == 1; }));
    services::g_Shown.clear();
    host.reset();
    EXPECT_TRUE(Run([&] { return !services::g_Shown.empty(); }));
    EXPECT_EQ(services::g_Shown, std::vector<std::string>{NetText(53)});
    EXPECT_EQ(session->m_iPhase, 0) << "the game is left";
    EXPECT_TRUE(Run([&] { return Wizard() != nullptr; })) << "the wizard, on a new peer";
    EXPECT_TRUE(g_bNetActive);
}

TEST_F(LanSession, TheHostsLossInStagingIsToldAndTheWizardComesBack) {
    auto host = std::make_unique<CChildPeer>();
    std::string us = JoinTheHostedGame(*host);
    services::g_Shown.clear();
    // The host goes before it has handed out a slot or a table, so staging has to end on the lost
    // connection alone: text 53, the dialog destroyed and the step back at 0.
    host.reset();
    EXPECT_TRUE(Run([&] { return !services::g_Shown.empty(); }));
    EXPECT_EQ(services::g_Shown, std::vector<std::string>{NetText(53)});
    EXPECT_TRUE(Run([&] { return Wizard() != nullptr; }));
}

TEST_F(LanSession, QuittingTheWizardEndsTheSessionAndBringsBackNothingOfIt) {
    StartNetworkSession(kNetworkLocal);
    ASSERT_TRUE(Run([&] { return Wizard() != nullptr; }));
    // The wizard reports kLanQuit, for which ConnectStep returns kConnectQuit and leaves the
    // cleanup to its caller.
    SendMessageA(Wizard(), WM_COMMAND, MAKEWPARAM(kGamesQuit, BN_CLICKED), 0);
    EXPECT_TRUE(Run([&] { return !g_bNetActive; }));
    // TearDown still calls ExitNetworkSession after this, so leaving has to work with no session
    // present.
    EXPECT_EQ(g_pNetSession, nullptr);
    EXPECT_EQ(g_iNetMode, kNetworkNone);
    EXPECT_EQ(g_Lan.wizard, nullptr) << "the LAN objects are gone";
}

} // namespace
