// The session's entry points and main-thread pieces: modes and settings, starting and ending,
// the quit of the connect step, the nested lock, the network panes and the best words.
#include <gtest/gtest.h>

#include "core/history_record.h"
#include "core/player.h"
#include "core/room_grids.h"
#include "core/turn_classic.h"
#include "netplay/network_front.h"
#include "netplay/netplay_test_support.h"
#include "netplay/pane_hook.h"
#include "shell/message_box.h"
#include "shell/pane_registry.h"

namespace {

class SessionTest : public net_test::NetFixture {
protected:
    void TearDown() override {
        g_bNetActive = false;
        net_test::StopTestSession();
        ResetNetUiEnabled();
        NetFixture::TearDown();
    }
};

TEST(NetModeTest, GameTypesAndNetworkModes) {
    EXPECT_EQ(GameTypeToNetMode(0), 0);
    EXPECT_EQ(GameTypeToNetMode(1), 1);
    EXPECT_EQ(GameTypeToNetMode(7), 2);
    EXPECT_EQ(GameTypeToNetMode(3), 0);
    EXPECT_EQ(NetModeToGameType(0), 0);
    EXPECT_EQ(NetModeToGameType(1), 1);
    EXPECT_EQ(NetModeToGameType(2), 7);
    EXPECT_EQ(NetModeToGameType(5), 0);
    EXPECT_STREQ(NetText(53), "Perte de la connexion.");
    EXPECT_STREQ(NetText(47), "");
    EXPECT_STREQ(NetText(64), "");
}

TEST(NetModeTest, SettingsFromTheNetworkAreCheckedFieldByField) {
    const GameSettings good = {1, 1, 0, 1, 2, 180000, 1500000, 1};
    EXPECT_TRUE(ValidNetGameSettings(good));
    struct Case {
        const char* what;
        GameSettings s;
    } cases[] = {
        {"the third network mode", {1, 2, 0, 1, 2, 180000, 1500000, 1}},
        {"a language of 3", {3, 1, 0, 1, 2, 180000, 1500000, 1}},
        {"rated 2", {1, 1, 2, 1, 2, 180000, 1500000, 1}},
        {"timing mode 0", {1, 1, 0, 1, 0, 180000, 1500000, 1}},
        {"a negative turn", {1, 1, 0, 1, 2, -5, 1500000, 1}},
        {"a game of 200 hours", {1, 1, 0, 1, 2, 180000, 200 * 3600 * 1000, 1}},
    };
    for (const Case& c : cases) EXPECT_FALSE(ValidNetGameSettings(c.s)) << c.what;
}

// The online terms of use, refused from inside their modal loop.
bool s_bTermsShown = false;
void CALLBACK RefuseTheTerms(HWND, UINT, UINT_PTR timer, DWORD) {
    HWND dialog = FindWindowA(nullptr, "Conditions d'utilisation");
    if (!dialog || !IsWindowVisible(dialog)) return;
    KillTimer(nullptr, timer);
    s_bTermsShown = true;
    SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(5787, BN_CLICKED), 0);
}

TEST_F(SessionTest, AnUnknownModeOrARefusedOnlineStartLeavesNoSession) {
    StartNetworkSession(5);
    EXPECT_FALSE(g_bNetActive);
    EXPECT_EQ(g_iNetMode, kNetworkNone);
    s_bTermsShown = false;
    SetTimer(nullptr, 0, 50, RefuseTheTerms);
    StartNetworkSession(kNetworkOnline);
    EXPECT_TRUE(s_bTermsShown);
    EXPECT_FALSE(g_bNetActive);
    EXPECT_EQ(g_iNetMode, kNetworkNone);
    EXPECT_EQ(g_pNetSession, nullptr);
    EXPECT_EQ(ExitNetworkSession(7), 0) << "no session: nothing to end";
}

TEST_F(SessionTest, QuittingTheWizardEndsTheSessionAfterTheStep) {
    net_test::CTestSession* session = net_test::StartTestSession(2, 0);
    session->m_iPhase = 0;
    session->m_iConnState = kConnIdle;
    session->m_nConnectAnswer = kConnectQuit;
    g_bNetActive = true;
    g_iNetMode = kNetworkLocal;
    EXPECT_EQ(session->Step(nullptr), kConnectQuit);
    EXPECT_EQ(session->m_iConnState, kConnIdle) << "the step touches nothing once the player quit";
    NetworkSessionStep(nullptr);
    EXPECT_FALSE(g_bNetActive);
    EXPECT_EQ(g_iNetMode, kNetworkNone);
    EXPECT_EQ(g_pNetSession, nullptr);
    EXPECT_EQ(session->m_Calls, std::vector<std::string>{"Shutdown(0)"});
}

// Mid-game, the session ends either way with the game aborted for the other players and the
// session's part shut down; the player who leaves it is told the game was abandoned, while the
// program that ends with a session still running asks nothing, nobody being left to answer.
TEST_F(SessionTest, TheProgramsEndAbortsAGameWithoutABoxAndEndsTheSession) {
    struct Case {
        const char* what;
        void (*end)();
        std::vector<std::string> shown;
    } cases[] = {
        {"the session left", [] { ExitNetworkSession(1); }, {NetText(61)}},
        {"the program ending", EndNetworkSessionAtExit, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CGame game;
        game.m_pMoveTree = CreateMoveTree();
        game.m_Guid.Data1 = 0x454E44;
        RegisterGame(&game, 4);
        SetCurrentGame(&game);
        net_test::CTestSession* session = net_test::StartTestSession(2, 1);
        g_bNetActive = true;
        g_iNetMode = kNetworkLocal;
        services::g_Shown.clear();
        services::g_Answers = {IDOK};
        c.end();
        EXPECT_EQ(services::g_Shown, c.shown);
        std::vector<std::vector<uint8_t>> sent = net_test::SentRecords();
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(GameMsgId(sent[0].data()), GAME_MSGID_ABORT) << "the host hears of the abort";
        EXPECT_EQ(GetGameResult(&game), kGameResultAborted);
        EXPECT_EQ(session->m_Calls, (std::vector<std::string>{"ExitGameSpecific(1)", "Shutdown(1)"}));
        EXPECT_FALSE(g_bNetActive);
        EXPECT_EQ(g_pNetSession, nullptr);
        EXPECT_EQ(g_iNetMode, kNetworkNone);
        net_test::StopTestSession();
        UnregisterGame(&game.m_Guid);
        FreeMoveTree(game.m_pMoveTree);
        game.m_pMoveTree = nullptr;
    }
    EndNetworkSessionAtExit();
    EXPECT_EQ(services::g_Shown, std::vector<std::string>{}) << "no session: nothing to end";
}

// A session whose background thread runs as the program's does, and which notes whether it
// still ran when the session's own part was shut down.
class CThreadedSession : public net_test::CTestSession {
public:
    void StartBackground() override { StartBackgroundComm(); }
    void Pump() override { Sleep(kNetWaitStep); }
    void Shutdown(int flag) override {
        m_bThreadRanAtShutdown = g_bBgRunning;
        CTestSession::Shutdown(flag);
    }
    bool m_bThreadRanAtShutdown = true;
};

TEST_F(SessionTest, TheBackgroundThreadStopsBeforeTheTransportShutsDown) {
    CThreadedSession session;
    session.m_iPhase = 0;
    g_pNetSession = &session;
    g_bNetActive = true;
    g_iNetMode = kNetworkLocal;
    session.StartBackground();
    ASSERT_TRUE(g_bBgRunning);
    ExitNetworkSession(1);
    EXPECT_EQ(session.m_Calls, std::vector<std::string>{"Shutdown(1)"});
    EXPECT_FALSE(session.m_bThreadRanAtShutdown) << "its step would read what the transport frees";
    EXPECT_FALSE(g_bBgRunning);
    EXPECT_EQ(g_pNetSession, nullptr);
}

// A session whose connect step is left for a while, as by a box it shows, and during which the
// session is asked to end, as a quit from that box does.
class CQuitInStepSession : public net_test::CTestSession {
public:
    int ConnectStep(const MSG*) override {
        ExitNetworkSession(1);
        m_Calls.push_back(g_bNetActive ? "step goes on in its session" : "step goes on without its session");
        return kConnectWaiting;
    }
};

TEST_F(SessionTest, AnEndAskedFromWithinTheStepWaitsForTheStepToReturn) {
    CQuitInStepSession session;
    session.m_iPhase = 0;
    g_pNetSession = &session;
    g_bNetActive = true;
    g_iNetMode = kNetworkLocal;
    NetworkSessionStep(nullptr);
    EXPECT_EQ(session.m_Calls, (std::vector<std::string>{"step goes on in its session", "Shutdown(1)"}));
    EXPECT_FALSE(g_bNetActive) << "ended once the step returned";
    EXPECT_EQ(g_pNetSession, nullptr);
    EXPECT_EQ(ExitNetworkSession(1), 0) << "and only once";
}

TEST_F(SessionTest, TheLockOfTheUserInterfaceNests) {
    ResetNetUiEnabled();
    SetNetUiEnabled(0);
    SetNetUiEnabled(0);
    EXPECT_TRUE(g_bNetUiDisabled);
    SetNetUiEnabled(1);
    EXPECT_TRUE(g_bNetUiDisabled) << "one lock is still held";
    SetNetUiEnabled(1);
    EXPECT_FALSE(g_bNetUiDisabled);
    EXPECT_EQ(g_nNetUiLocks, 0);
    SetNetUiEnabled(1);
    EXPECT_EQ(g_nNetUiLocks, 0) << "never below 0";
    NetInfoMsg("Veuillez attendre l'h\xF4te", MB_OK);
    EXPECT_EQ(g_nNetUiLocks, 1) << "an information box holds a lock";
    CloseOpenMessageBox();
    EXPECT_EQ(g_nNetUiLocks, 0) << "and gives it back when it closes";
}

TEST_F(SessionTest, GamePanesHideButTheOnlineOnesAndTheChatPaneShowsOnAsk) {
    std::vector<HWND> windows;
    for (int slot = 5; slot <= 34; ++slot) {
        HWND w = CreateWindowExA(0, "STATIC", "pane", WS_POPUP | WS_VISIBLE, 0, 0, 20, 20, nullptr, nullptr, nullptr,
                                 nullptr);
        PaneCommand(PANE_REGISTER, slot, reinterpret_cast<LPARAM>(w));
        PaneCommand(PANE_SHOW, slot, PANE_SHOW_SHOW);
        windows.push_back(w);
    }
    HideGamePanes();
    for (int slot = 5; slot <= 34; ++slot)
        EXPECT_EQ(IsPaneVisible(slot) != FALSE, slot == 14 || slot == 15 || slot == 17) << slot;
    PaneCommand(PANE_SHOW, kLobbyChatPaneSlot, PANE_SHOW_HIDE);
    ShowNetPane(0);
    EXPECT_TRUE(IsPaneVisible(kLobbyChatPaneSlot));
    ShowNetPane(7);
    EXPECT_EQ(PaneMessageHook(kFriendsPaneSlot, kMsgPaneRollUp, 1, 0), 1);
    int value = 0;
    PaneCommand(PANE_GET_VALUE, kFriendsPaneSlot, reinterpret_cast<LPARAM>(&value));
    EXPECT_EQ(value, 1) << "the roll-up state is the pane's value";
    EXPECT_EQ(PaneMessageHook(kFriendsPaneSlot, WM_DESTROY, 0, 0), 1);
    EXPECT_EQ(GetPaneWindow(kFriendsPaneSlot), nullptr);
    EXPECT_EQ(PaneMessageHook(kFriendsPaneSlot, WM_PAINT, 0, 0), 0);
    for (HWND w : windows) DestroyWindow(w);
}

TEST_F(SessionTest, BestWordsSkipRecordsWithoutAMove) {
    net_test::CTestSession* session = net_test::StartTestSession(2, 0);
    CGame game;
    game.m_pMoveTree = CreateMoveTree();
    game.SetFirstPlayer(1);
    // The history opens with the empty record of the launch, then the players in turn from the
    // first one.
    struct Entry {
        const char* word;
        int score;
    } entries[] = {{"", 0}, {"cab", 14}, {"zoo", 30}, {"", 0}, {"quiz", 44}, {"ox", 9}};
    for (const Entry& e : entries) {
        HistoryRecord record = {};
        std::strcpy(record.m_Move.m_szWord, e.word);
        record.m_Move.m_nLength = static_cast<uint8_t>(std::strlen(e.word));
        record.m_Move.m_nScore = e.score;
        MoveTreeAppend(game.m_pMoveTree, &record);
    }
    session->CollectBestWords(&game);
    EXPECT_STREQ(session->m_aPlayers[0].bestWord, "cab");
    EXPECT_EQ(session->m_aPlayers[0].bestScore, 14);
    EXPECT_STREQ(session->m_aPlayers[1].bestWord, "quiz");
    EXPECT_EQ(session->m_aPlayers[1].bestScore, 44);
    FreeMoveTree(game.m_pMoveTree);
    game.m_pMoveTree = nullptr;
}

// ---- The end of a game

// What the board grid showed when each box came up: the box's text and the grid's letters, row
// by row ('.' an empty square). The session's background thread goes on while a modal box is up
// (it sends what the turn queued): a few of its passes run; then the box is accepted.
struct BoxOverBoard {
    std::string text;
    std::string grid;
    std::string board; // the game's own squares, the same way
};
std::vector<BoxOverBoard> s_BoxesOverBoard;

constexpr int kSide = 15; // the squares of a row of the game's board

std::string Squares(const uint8_t* letters) {
    std::string out;
    for (int r = 0; r < kSide; ++r)
        for (int c = 0; c < kSide; ++c) {
            uint8_t letter = letters[r * kBoardSide + c];
            out += letter ? static_cast<char>(letter) : '.';
        }
    return out;
}

void NoteTheBoardUnderTheBox(HWND box, const char* text, UINT, BOOL modal) {
    services::g_Shown.push_back(text);
    uint8_t grid[kBoardSide * kBoardSide];
    ReadCurrentBoardGrid(grid);
    CGame* game = GetCurrentGame();
    s_BoxesOverBoard.push_back({text, Squares(grid), game ? Squares(game->m_Board) : ""});
    if (!modal) return;
    if (g_pNetSession)
        for (int pass = 0; pass < 4; ++pass) g_pNetSession->BackgroundStep();
    PostMessageA(box, WM_COMMAND, IDOK, 0);
}

// A word across the centre row from its first square, from a rack that holds its new letters.
template <const char* kWord, const char* kRack>
void PlayAcrossTheCentre(CGame* game) {
    CPlayer* p = game->CurrentPlayer();
    p->SetRack(kRack);
    MoveRecord& m = p->m_CurrentMove;
    std::memset(static_cast<void*>(&m), 0, sizeof m);
    std::strcpy(m.m_szWord, kWord);
    m.m_nLength = static_cast<uint8_t>(std::strlen(kWord));
    m.m_nColumn = 7;
    m.m_nRow = 7;
    m.m_nScore = 10;
    p->m_nMoveScore = 10;
    p->m_nMoveResult = kMoveResultWord;
}
void PassNow(CGame* game) {
    game->CurrentPlayer()->m_nMoveResult = kMoveResultPass;
}
constexpr char kCab[] = "cab";
constexpr char kCabRack[] = "cabdefg";
constexpr char kCabs[] = "cabs";
constexpr char kCabsRack[] = "sterino";

class GameEndTest : public SessionTest {
protected:
    void SetUp() override {
        SessionTest::SetUp();
        if (HasFatalFailure()) return;
        services::MakeRoomGrids(kSide, 7);
        services::SetCurrentRoom(kRoomNetwork);
        s_BoxesOverBoard.clear();
    }
    void TearDown() override {
        services::PrepareShell();
        services::SetCurrentRoom(kNoRoom);
        services::FreeRoomGrids();
        SessionTest::TearDown();
    }
};

// The player whose turn it is, the same on every machine.
int Mover(net_test::NetworkOfMachines& net) {
    int mover = net.Game(0)->CurrentPlayer()->m_nIndex - 1;
    for (int i = 1; i < net.Count(); ++i) EXPECT_EQ(net.Game(i)->CurrentPlayer()->m_nIndex - 1, mover) << i;
    return mover;
}

// One turn of a two-machine game through the main-thread steps: the mover's command, the record
// carried over, and the other machine's step taking it and passing the turn on.
void Turn(net_test::NetworkOfMachines& net, GameCommand command) {
    int mover = Mover(net), other = 1 - mover;
    net.Activate(mover);
    SetPendingCommand(command);
    net.Session(mover)->Step(nullptr);
    for (int round = 0; round < 4; ++round) net.StepAll();
    net.Activate(other);
    net.Session(other)->Step(nullptr); // the record is taken from the session
    net.Session(other)->Step(nullptr); // and played
    ClockAdvance(kTurnPassDelay);
    net.Session(other)->Step(nullptr); // the turn passes on
}

TEST_F(GameEndTest, TheBoardKeepsItsTilesUnderTheFinalScoresUntilTheGameGoes) {
    SetMessageBoxObserver(NoteTheBoardUnderTheBox);
    net_test::NetworkOfMachines net(2, kGameClassic);
    net.SetUpGames();
    ASSERT_TRUE(net.RunFirstRacks());
    for (int i = 0; i < 2; ++i) {
        // Back in the connect phase the staging area waits: no second game starts.
        net.Session(i)->m_nConnectAnswer = kConnectWaiting;
        net.Activate(i);
        net.Session(i)->Step(nullptr);
        ASSERT_EQ(net.Session(i)->m_iStep, ePlaying) << i;
    }
    int first = Mover(net);
    Turn(net, PlayAcrossTheCentre<kCab, kCabRack>);
    Turn(net, PlayAcrossTheCentre<kCabs, kCabsRack>);
    ASSERT_EQ(Mover(net), first);
    // Two passes each end the game: the last passer's machine sees the end in its own turn, the
    // other one when the pass arrives.
    for (int pass = 0; pass < 4; ++pass) Turn(net, PassNow);
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(net.Game(i)->m_nState, kGameIdle) << i;
        EXPECT_EQ(net.Session(i)->m_iPhase, 0) << i << ": the game was ended";
    }

    std::string centre(kSide * kSide, '.');
    centre.replace(7 * kSide + 7, 4, "cabs");
    int finals = 0;
    for (const BoxOverBoard& box : s_BoxesOverBoard) {
        if (box.text.find(" a fait ") == std::string::npos) continue;
        ++finals;
        EXPECT_EQ(box.board, centre) << "the game's board is whole when its scores are shown";
        EXPECT_EQ(box.grid, centre) << "the board grid shows every tile played under the final scores";
    }
    EXPECT_EQ(finals, 2) << "one final box on each machine";
    // Once the game's panes went, so did its tiles.
    for (int i = 0; i < 2; ++i) {
        net.Activate(i);
        uint8_t grid[kBoardSide * kBoardSide];
        ReadCurrentBoardGrid(grid);
        EXPECT_EQ(Squares(grid), std::string(kSide * kSide, '.')) << i;
    }
}

} // namespace
