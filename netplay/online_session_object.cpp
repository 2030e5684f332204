// The online session: the connect-state machine of the front end, the gathering of a started
// game's players over the peer link, the game's records as peer-link blocks, and the rated
// match's results.
#include "netplay/online_session_object.h"

#include <cstdio>
#include <cstring>

#include "core/game.h"
#include "core/game_registry.h"
#include "core/player.h"
#include "netplay/game_msg.h"
#include "netplay/network_front.h"
#include "netplay/online_front.h"
#include "netplay/online_chat_windows.h"
#include "netplay/online_client.h"
#include "netplay/online_game_start.h"
#include "netplay/online_handlers.h"
#include "netplay/online_lobby_window.h"
#include "netplay/online_login_window.h"
#include "netplay/online_session.h"
#include "netplay/saved_logins.h"
#include "netplay/session.h"
#include "online_sdk/flat_calls.h"
#include "play/in_game_tools.h"
#include "players/user_record.h"
#include "shell/message_box.h"
#include "shell/network_mode.h"
#include "shell/window_helpers.h"

// Carries an online game from login to results as a state machine that ConnectStep advances once
// per call. Windows ask for work by storing a connect state; a step sends the request through
// g_pOnlineClient and enters a wait state, which a later step leaves once the client's reply or
// state has changed. When the service starts a game, the host gathers hellos over the peer link
// while the others contact it, and the create-game record completes the roster on both sides. Pump
// flushes queued records and steps the client. The constructor makes g_pOnlineClient, on which
// nearly all the rest relies.
static COnline* s_pSession = nullptr;

COnline* GetOnlineSession() {
    return s_pSession;
}

// Step 0 gives the first address to try and step 2 the second. With an alternative address these
// are the alternative and then the host's own; without one, step 0 gives the host's and step 2
// null. The returned text belongs to the game record and is valid only while that record stays
// unchanged.
const char* ContactAddress(const LobbyGame& game, int step) {
    bool alternative = !game.altAddress.empty();
    if (step == 0) return alternative ? game.altAddress.c_str() : game.hostAddress.c_str();
    if (step == 2 && alternative) return game.hostAddress.c_str();
    return nullptr;
}

// ---- Life

COnline::COnline() {
    LoadOnlineSettings();
    // Owned by this session although it is reached through a global; the destructor deletes it.
    g_pOnlineClient = new COnlineClient();
    s_pSession = this;
}

COnline::~COnline() {
    if (m_pPeerLink) {
        m_pPeerLink->Stop();
        delete m_pPeerLink;
    }
    delete g_pOnlineClient;
    g_pOnlineClient = nullptr;
    // Cleared only if it still names this object, so deleting an older session does not unregister
    // a newer one.
    if (s_pSession == this) s_pSession = nullptr;
}

// The connect state lives in the session's shared state, where its windows set it too.
static void SetState(COnline*, int state) {
    g_Online.connectState = state;
}

void COnline::OpenLogin() {
    HWND window = CreateLoginWindow(GetNetInstance(), GetNetMainWindow());
    if (window) ShowWindow(window, SW_SHOW);
    char folder[MAX_PATH];
    GetOnlineLoginsFolder(folder, sizeof folder);
    CreatePasswordCipher(folder);
    if (window) FillLoginWindow(window);
    // Shutdown empties both call tables, so they are filled again each time the login opens.
    InstallOnlineSessionCalls();
    g_pOnlineClient->Reset();
    SetState(this, kOnlineIdle);
    CreateOnlineLists();
    g_CreatingGame = LobbyGame();
    g_pCurrentGame = nullptr;
    g_iCurrentGroupId = 0;
    g_iCurrentServerId = 0;
    g_Online.lobbyRefresh = false;
    g_Online.loggedIn = false;
    g_Online.gameStarted = false;
    g_Online.kicked = false;
    g_Online.cancelled = false;
    g_Online.hostsGame = false;
    m_bPreGame = false;
    m_bRosterComplete = 0;
    m_bHost = 0;
    m_bHostMayStart = false;
    m_nRoster = 0;
    m_nPlayers = 0;
    ResetLobbyLists();
}

// Before login there is no lobby connection to lose, so the answer is connected; afterwards the
// client's lobby bit decides.
int COnline::PollConnection() {
    if (!g_Online.loggedIn) return kConnConnected;
    return (g_pOnlineClient->m_dwState.load() & kStateLobby) ? kConnConnected : kConnLobbyLost;
}

// ---- The windows

void COnline::ShowLobbyWindows(bool show) {
    int command = show ? SW_SHOW : SW_HIDE;
    for (HWND window : {g_Online.lobbyWnd, g_Online.lobbyChatWnd, g_Online.friendsWnd, g_hChatButton, g_hFriendsButton})
        if (window) ShowWindow(window, command);
    // The menu button is shown with the lobby windows but not hidden with them.
    if (show && g_hMenuButton) ShowWindow(g_hMenuButton, SW_SHOW);
}

// Both views carry pointers to the shared lists, not copies, so the caller holds the client's lock
// until this returns.
static void RefreshLists() {
    LobbyView view;
    view.directory = g_pLobbyDirectory;
    view.players = g_pOnlinePlayers;
    view.groupId = g_iCurrentGroupId;
    view.chatLines = g_pChatLines;
    view.language = GetCurrentUserLanguage();
    view.userName = g_pOnlineClient->UserName();
    RefreshLobbyLists(view);
    FriendsView friends;
    friends.friends = g_pFriendsList;
    friends.ignored = g_pIgnoredPlayers;
    friends.players = g_pOnlinePlayers;
    friends.messages = g_pFriendMessages;
    friends.serviceUp = g_pOnlineClient->m_bFriendsConnected;
    friends.userName = view.userName;
    RefreshFriendsLists(friends);
}

// Moves the session to a group locally, with no join or leave request to the service. Callers take
// the ids from g_pCurrentGame, so they must call this before FreeCurrentGame.
void COnline::SetCurrentGroup(int32_t groupId, int32_t serverId) {
    g_iCurrentGroupId = groupId;
    g_iCurrentServerId = serverId;
    if (groupId != 0) g_pOnlineClient->JoinChatChannel();
    ShowLobbyPage(kLobbyPageRoom);
    SetState(this, kOnlineIdle);
}

// For a hosted game g_pCurrentGame points at the global g_CreatingGame, which must not be deleted
// and is emptied instead. For a joined game it owns a heap copy. Null is fine, as delete then does
// nothing.
void COnline::FreeCurrentGame() {
    if (g_pCurrentGame == &g_CreatingGame)
        g_CreatingGame = LobbyGame();
    else
        delete g_pCurrentGame;
    g_pCurrentGame = nullptr;
}

// The order matters: EndOnlineGame needs the game to leave its group and SetCurrentGroup needs its
// parent's ids, so the game is freed only after both.
void COnline::AbortToLobby() {
    EndOnlineGame();
    if (g_pCurrentGame) SetCurrentGroup(g_pCurrentGame->parentId, g_pCurrentGame->serverId);
    FreeCurrentGame();
    ShowLobbyWindows(true);
}

void COnline::EndOnlineGame() {
    // m_nPlayers is set only when the roster is complete. An abort while gathering uses the roster
    // instead: with the host and two players in it, the loop below drops entries 1 and 2.
    if (m_nPlayers == 0) m_nPlayers = m_nRoster;
    if (m_bHost && m_pPeerLink)
        for (int i = 1; i < m_nPlayers; ++i) m_pPeerLink->DropConnection(m_aPlayers[i].address);
    if (g_pCurrentGame) {
        // Only the host closes a rated match and reports the game finished, and it does so before
        // LeaveGroup gives up the membership.
        if (m_bHost) {
            GameSettings settings;
            if (g_pCurrentGame->GetSettings(settings) && settings.ratedGame) HostEndMatch();
            g_pOnlineClient->GameFinished(g_pCurrentGame);
        }
        g_pOnlineClient->LeaveGroup(g_pCurrentGame);
    }
    // Each entry owns its name. All slots are freed, whatever the player count, and nulled so that
    // a second call does no harm.
    for (int i = 0; i < kMaxNetPlayers; ++i) {
        delete[] m_aPlayers[i].name;
        m_aPlayers[i].name = nullptr;
    }
    if (m_pPeerLink) {
        m_pPeerLink->Stop();
        delete m_pPeerLink;
        m_pPeerLink = nullptr;
    }
    m_bPreGame = false;
    // Records still queued were meant for the link just deleted and must not go out over the next
    // one.
    m_pSendQueue->Clear();
    m_bRosterComplete = 0;
    m_bHostMayStart = false;
    g_Online.hostsGame = false;
    g_Online.gameStarted = false;
    m_iMyPlayerNumber = 0;
    m_nRoster = 0;
    m_nPlayers = 0;
}

void COnline::Relogin() {
    g_Online.loggedIn = false;
    FreeCurrentGame();
    g_pOnlineClient->ResetClient();
    g_pOnlineClient->Close();
    ClearOnlineLists();
    g_iCurrentGroupId = 0;
    g_iCurrentServerId = 0;
    g_Online.lobbyRefresh = false;
    g_pOnlineClient->Reset();
    // The name and password are still in g_Online.login, so the next step logs in again without
    // the login window.
    SetState(this, kOnlineLogin);
}

void COnline::QueryRatings() {
    QueueRatingQueries(g_pOnlineClient, GetCurrentUserLanguage());
}

void COnline::Shutdown(int) {
    g_Online.loggedIn = false;
    // Only a game with a complete roster is ended towards the service and the other players; a
    // game still being gathered is just freed below with its link.
    if (m_bRosterComplete) EndOnlineGame();
    // The joined game's own copy goes even when the game never started.
    FreeCurrentGame();
    // A link started for a game still being gathered goes too: no thread of it outlives the session.
    if (m_pPeerLink) {
        m_pPeerLink->Stop();
        delete m_pPeerLink;
        m_pPeerLink = nullptr;
    }
    g_pOnlineClient->ResetClient();
    // Background work stops before the client is closed and the lists are cleared, so that no
    // worker step or event handler uses them halfway.
    StopBackgroundComm();
    g_pOnlineClient->Close();
    ClearOnlineLists();
    g_iCurrentGroupId = 0;
    CloseProgressBox();
    for (HWND* window : {&g_Online.loginWnd, &g_hChatButton, &g_hFriendsButton, &g_Online.lobbyWnd,
                         &g_Online.lobbyChatWnd, &g_Online.friendsWnd})
        if (*window) {
            // DestroyWindow sends its messages before it returns, so the shared handle is nulled
            // first and a window procedure that looks at it does not find a window being
            // destroyed.
            HWND gone = *window;
            *window = nullptr;
            DestroyWindow(gone);
        }
    if (g_hMenuButton) {
        DestroyWindow(g_hMenuButton);
        g_hMenuButton = nullptr;
    }
    // Any phase other than 0 keeps ConnectStep from starting a game and Pump from flushing the
    // queue.
    m_iPhase = -1;
    // State 12 is carried out by the next ContactHostStart, which sets the net mode to none and
    // goes idle.
    SetState(this, 12);
    DestroyPasswordCipher();
    g_OnlineSessionCalls = {};
    g_OnlineActions = {};
}

void COnline::ExitGameSpecific(int flag) {
    // State 21 is a running game. Flag 1 waits until the state has left 21 before it goes back to
    // the lobby; a call with another flag ends the game and sets the state to idle, which releases
    // that wait.
    if (flag == 1) {
        while (g_Online.connectState == 21) WaitStep();
        if (g_pCurrentGame) SetCurrentGroup(g_pCurrentGame->parentId, g_pCurrentGame->serverId);
        FreeCurrentGame();
        ShowLobbyWindows(true);
        return;
    }
    if (g_Online.connectState != 21) return;
    EndOnlineGame();
    // Records of the ended game that were received but not read must not be taken for records of
    // the next one.
    DiscardIncoming();
    SetState(this, kOnlineIdle);
}

// ---- The game's records over the peer link

void COnline::SendToAll(const uint8_t* record, int length) {
    // Only the host has links to the other players, so a client's call sends nothing.
    if (!m_pPeerLink || !m_bHost) return;
    for (int i = 1; i < m_nPlayers; ++i) SendToPlayer(record, length, i);
}

// Each record travels in a block of fixed size: a shorter one is padded with zeros and one longer
// than kPreGameSentSize is cut. A client has only its link to the host and sends to address 0,
// whatever the index, though the index must still be in range.
void COnline::SendToPlayer(const uint8_t* record, int length, int index) {
    if (!m_pPeerLink || index < 0 || index >= kMaxNetPlayers) return;
    uint8_t block[kPeerBlockSize] = {};
    int n = length < kPreGameSentSize ? length : kPreGameSentSize;
    if (n > 0) std::memcpy(block, record, static_cast<size_t>(n));
    m_pPeerLink->Send(m_bHost ? m_aPlayers[index].address : 0, block, kPeerBlockSize);
}

// The block's first byte is the link number and the record starts one byte later.
// HandlePreGameMessage needs that number to know which link a hello came over, while the game's
// dispatch expects the bare record. Null means that nothing is waiting or that there is no link.
uint8_t* COnline::ReceiveNext(int* length) {
    if (!m_pPeerLink) return nullptr;
    uint8_t* block = m_pPeerLink->ReceiveNext();
    if (!block) return nullptr;
    int32_t id = GameMsgId(block + 1);
    bool preGame = id == nm_PlayerHello || id == nm_PlayerHelloReply || id == nm_CreateGame;
    // A game record goes on with its own size, which the dispatch checks; a pre-game block with
    // its link number in front.
    if (length) *length = preGame ? kPeerBlockSize : GameMsgSizeOfId(id);
    return preGame ? block : block + 1;
}

void COnline::Pump() {
    // The started flag is taken up by ContactHostStart on the window thread. The posted messages
    // give that thread's message loop something to fetch, and this repeats every half second until
    // m_bPreGame is set.
    if (g_Online.gameStarted && !m_bPreGame) {
        if (g_Online.lobbyWnd) PostMessageA(g_Online.lobbyWnd, kMsgLobbyBlink, 0, 0);
        if (HWND foreground = GetForegroundWindow()) PostMessageA(foreground, WM_LBUTTONUP, 0, 0);
        Sleep(500);
    }
    if (m_iPhase == 0 && m_bPreGame) FlushSendQueue();
    if (g_pOnlineClient->m_bStarted) g_pOnlineClient->WorkerStep();
    if (m_iPhase == 0) {
        // The sleeps keep an idle loop from using the processor: 150 ms with no task and an empty
        // queue, and 300 ms in all when the client is not started either.
        if (!g_pOnlineClient->HasTaskUnderWay() && !m_pSendQueue->HasItems()) Sleep(150);
        if (!g_pOnlineClient->m_bStarted) Sleep(150);
    }
}

// ---- The connect-state machine

// A joined game's copy takes what the directory learned of it since (its addresses, settings
// and players); the game being created is the directory's own.
static void RefreshCurrentGame() {
    // The record is overwritten in place, so g_pCurrentGame keeps its address, but text pointers
    // taken from it earlier may no longer hold. A game the directory has dropped keeps its last
    // known data.
    if (!g_pCurrentGame || g_pCurrentGame == &g_CreatingGame || !g_pLobbyDirectory) return;
    if (LobbyGame* live = g_pLobbyDirectory->FindGame(g_pCurrentGame->parentId, g_pCurrentGame->groupId))
        *g_pCurrentGame = *live;
}

static int NetTextBox(int n) {
    return NetTextInfoMsg(n, MB_OK);
}

// The text of a request that ran out of time, shown once.
static void ShowTimeoutText(COnlineClient& client) {
    // The exchange reads and clears in one step, so a text set by another thread in between is not
    // lost; 0 shows nothing.
    if (int text = client.m_iTimeoutText.exchange(0)) NetTextBox(text);
}

// The flag alone is not enough: the box must be gone as well, so a cancel counts only once its
// window has closed.
static bool ProgressCancelled() {
    return g_Online.progressCancelled && !g_Online.progressBox;
}

static void DropClientQueue() {
    g_pOnlineClient->ResetClient();
}

// The login record of the window's data: the name and password, the account texts empty.
static OnlineLoginRecord LoginRecord() {
    OnlineLoginRecord record = {};
    std::memcpy(record.name, g_Online.login.name, sizeof record.name);
    std::memcpy(record.password, g_Online.login.password, sizeof record.password);
    // The fields are copied whole, so the last byte of each is forced to zero and the texts end
    // inside their arrays even when they were filled completely.
    record.name[kLoginNameSize - 1] = 0;
    record.password[kLoginPasswordSize - 1] = 0;
    return record;
}

// One step: takes up a started game, reads at most one pre-game block, runs the current state,
// then serves the refresh, kick and cancel flags and last the connection watch. A reply that is
// not there yet simply leaves the state for the next call. The result is waiting or failed; ready
// comes only from ConnectStep.
int COnline::ContactHostStart() {
    // A start notice during the gathering is dropped, as acting on it would begin the contact anew
    // and empty the roster. The host sets m_bPreGame itself in state 18 and so never contacts
    // itself.
    if (m_bPreGame) g_Online.gameStarted = false;
    if (g_Online.gameStarted) {
        // The copy was made at the join. It is refreshed before the contact begins because
        // ContactStep reads the host's addresses from it.
        RefreshCurrentGame();
        CloseInGameMenu();
        if (g_Online.infoWnd) DestroyWindow(g_Online.infoWnd);
        if (g_Online.friendMessageDlg) DestroyWindow(g_Online.friendMessageDlg);
        ShowProgressBox(kOnlineContactHost);
        BeginContact();
        SetState(this, kOnlineContactHost);
        m_bPreGame = true;
        g_Online.gameStarted = false;
    }
    if (m_bPreGame && !m_bRosterComplete) HandlePreGameMessage();
    ApplyNetUiEnabled(g_Online.connectState == kOnlineIdle);
    COnlineClient& client = *g_pOnlineClient;
    switch (g_Online.connectState.load()) {
    case 1:
        ShowProgressBox(kOnlineLogin);
        client.m_dwState = kStateReset;
        client.CreateAccount(LoginRecord());
        client.m_bAccountReply = 0;
        SetState(this, 2);
        break;
    case 2:
        // Reply 38 means that the account was made. Any other value keeps the state waiting until
        // the user cancels the progress box.
        if (client.m_bAccountReply == 38) {
            SaveNewLoginFromLoginData();
            CloseProgressBox();
            // The login window is disabled around the message so that it takes no input until the
            // message is closed.
            OnlineEnableLoginWindow(false);
            NetTextMessageBox(6, MB_OK, nullptr);
            OnlineEnableLoginWindow(true);
            SetState(this, kOnlineIdle);
        } else if (ProgressCancelled()) {
            DropClientQueue();
            SetState(this, kOnlineIdle);
            CloseProgressBox();
        }
        break;
    case kOnlineLogin:
        ShowProgressBox(kOnlineLogin);
        client.m_dwState = kStateReset;
        client.Login(LoginRecord());
        SetState(this, kOnlineLoginWait);
        break;
    case kOnlineLoginWait:
        if (client.m_dwState.load() & kStateWaitModuleLogin) {
            if (g_Online.loginWnd) ShowWindow(g_Online.loginWnd, SW_HIDE);
            if (g_Online.lobbyWnd) ShowWindow(g_Online.lobbyWnd, SW_SHOW);
            if (g_Online.progressBox) BringWindowToTop(g_Online.progressBox);
            SetState(this, 5);
            std::snprintf(m_szAccountName, sizeof m_szAccountName, "%s", client.UserName());
            std::snprintf(m_szUserName, sizeof m_szUserName, "%s", client.UserName());
            SaveLoginAfterLogin();
            QueryRatings();
        } else if (ProgressCancelled()) {
            // The client's state is read a second time because the login may have come through
            // since the first test. In that case it stands and only the box is closed.
            if (client.m_dwState.load() & kStateWaitModuleLogin) {
                SetState(this, 5);
            } else {
                DropClientQueue();
                SetState(this, kOnlineIdle);
            }
            CloseProgressBox();
        }
        break;
    case 5:
        // Waits for the client's tasks, such as the rating queries just queued, and for a pending
        // list refresh. That refresh runs after the switch, so the lobby appears one step later
        // with its lists filled.
        if (client.HasTaskUnderWay() || g_Online.lobbyRefresh) break;
        CloseProgressBox();
        if (g_Online.loginWnd) ShowWindow(g_Online.loginWnd, SW_HIDE);
        ShowLobbyWindows(true);
        ShowLobbyPage(kLobbyPageRooms);
        SetState(this, kOnlineIdle);
        ShowInfoMessageOnce(1);
        break;
    case kOnlineJoin: {
        LobbyRecord* group = g_pSelectedGroup;
        if (!group) {
            SetState(this, kOnlineIdle);
            break;
        }
        if (group->IsGame()) {
            auto* game = static_cast<LobbyGame*>(group);
            // A game in session or full is refused without asking the service: 4 of 4 players is
            // refused, 3 of 4 goes on. A maxPlayers of 0 skips the count test.
            if ((game->flags & kGameInSession) || (game->maxPlayers > 0 && game->playerCount >= game->maxPlayers)) {
                NetTextBox(58);
                SetState(this, kOnlineIdle);
                break;
            }
        }
        ShowProgressBox(kOnlineJoin, group->IsGame());
        // Cleared before the request, so neither an old reply is taken for this one nor a quick
        // new one wiped out.
        client.m_bJoinReply = 0;
        client.JoinGroup(group);
        SetState(this, kOnlineJoinWait);
        break;
    }
    case kOnlineJoinWait: {
        uint8_t reply = client.m_bJoinReply;
        if (reply == 0) break;
        LobbyRecord* group = g_pSelectedGroup;
        // A refusal, or a selection that has gone meanwhile, keeps the state and the box until the
        // user cancels.
        if (reply != 1 || !group) {
            if (!ProgressCancelled()) break;
            SetState(this, kOnlineIdle);
            CloseProgressBox();
            g_Online.lobbyRefresh = true;
            break;
        }
        g_Online.lobbyRefresh = true;
        CloseProgressBox();
        // The old chat channel must be left while the globals still hold its ids.
        if (g_iCurrentGroupId != 0) client.LeaveChatChannel(g_iCurrentGroupId, g_iCurrentServerId);
        g_iCurrentGroupId = group->groupId;
        g_iCurrentServerId = group->serverId;
        client.JoinChatChannel();
        SetState(this, kOnlineIdle);
        if (group->IsGame()) {
            // The session keeps its own copy: the directory may drop its record at any event.
            FreeCurrentGame();
            g_pCurrentGame = new LobbyGame(*static_cast<LobbyGame*>(group));
            g_Online.hostsGame = false;
            m_bHost = 0;
            // Flags left over from an earlier game would otherwise be served at the end of this
            // same step and take the player out again.
            g_Online.kicked = false;
            g_Online.cancelled = false;
            ShowLobbyPage(kLobbyPageJoinedGame);
            ShowInfoMessageOnce(4, group->name.c_str());
        } else {
            ShowLobbyPage(kLobbyPageRoom);
            ShowInfoMessageOnce(2, group->name.c_str());
        }
        break;
    }
    case kOnlineLeave: {
        LobbyRecord* group = g_iCurrentGroupId ? g_pLobbyDirectory->FindRecordById(g_iCurrentGroupId) : nullptr;
        if (!group) {
            SetState(this, kOnlineIdle);
            break;
        }
        client.LeaveGroup(group);
        client.m_bLeaveReply = 0;
        // Forgets the text of an earlier request, so that state 11 shows only one belonging to
        // this leave.
        client.m_iTimeoutText = 0;
        SetState(this, 11);
        break;
    }
    case 11: {
        uint8_t reply = client.m_bLeaveReply;
        if (reply == 0) break;
        g_Online.lobbyRefresh = true;
        SetState(this, kOnlineIdle);
        if (reply != 1) {
            ShowTimeoutText(client);
            break;
        }
        // Looked up again because the directory may have dropped the record since the request.
        LobbyRecord* group = g_pLobbyDirectory->FindRecordById(g_iCurrentGroupId);
        client.LeaveChatChannel(g_iCurrentGroupId, g_iCurrentServerId);
        // Leaving a game whose parent is room 12 returns to room 12 and its chat. Leaving a room
        // with parent 0, or a group the directory no longer has, goes back to the room list and
        // queues the lobby login.
        int32_t parent = group ? group->parentId : 0;
        g_iCurrentGroupId = parent;
        if (group) g_iCurrentServerId = group->serverId;
        if (parent != 0)
            client.JoinChatChannel();
        else
            client.QueueLobbyLogin();
        ShowLobbyPage(parent != 0 ? kLobbyPageRoom : kLobbyPageRooms);
        break;
    }
    case 12:
        g_iNetMode = kNetworkNone;
        SetState(this, kOnlineIdle);
        break;
    case kOnlineCreateGame: {
        LobbyRecord* room = g_pLobbyDirectory->FindRecordById(g_iCurrentGroupId);
        if (!room) {
            ApplyNetUiEnabled(1);
            break;
        }
        // The client gets a pointer to this record, and states 14 and 16 go on using it, so it
        // must be a global that outlives this step.
        g_CreatingGame = LobbyGame();
        g_CreatingGame.kind = 1;
        g_CreatingGame.name = g_OnlineCreateChoice.name;
        g_CreatingGame.maxPlayers = g_OnlineCreateChoice.maxPlayers;
        g_CreatingGame.parentId = room->groupId;
        g_CreatingGame.serverId = room->serverId;
        g_CreatingGame.texts[0] = m_szAccountName;
        // The bytes must exist before the settings are written through data().
        g_CreatingGame.config.resize(kGameSettingsSize);
        WriteGameSettingsBytes(g_OnlineCreateChoice.settings, g_CreatingGame.config.data());
        client.m_bCreateReply = 0;
        client.m_iTimeoutText = 0;
        client.CreateGame(&g_CreatingGame);
        m_bHostMayStart = false;
        SetState(this, 14);
        break;
    }
    case 14: {
        uint8_t reply = client.m_bCreateReply;
        if (reply == 0) break;
        g_Online.lobbyRefresh = true;
        // Creating a game does not enter it: the host joins its own game like any other group, and
        // state 16 takes the reply.
        if (reply == 1) {
            client.m_bJoinReply = 0;
            client.m_iTimeoutText = 0;
            client.JoinGroup(&g_CreatingGame);
            SetState(this, 16);
            break;
        }
        constexpr int32_t kNameTaken = 21;
        SetState(this, kOnlineIdle);
        // A taken name has its own text. Any other failure shows the timeout text if there is one,
        // and otherwise nothing.
        if (client.m_iCreateFailCode == kNameTaken)
            NetInfoMsg("La partie n'a pas \xE9t\xE9 cr\xE9" "e! essayer avec un nom diff\xE9rent.", MB_OK);
        else
            ShowTimeoutText(client);
        break;
    }
    case 16: {
        uint8_t reply = client.m_bJoinReply;
        if (reply == 0) break;
        SetState(this, kOnlineIdle);
        if (reply != 1) {
            g_CreatingGame = LobbyGame();
            g_pCurrentGame = nullptr;
            ShowTimeoutText(client);
            break;
        }
        g_Online.lobbyRefresh = true;
        client.LeaveChatChannel(g_iCurrentGroupId, g_iCurrentServerId);
        g_iCurrentGroupId = g_CreatingGame.groupId;
        g_iCurrentServerId = g_CreatingGame.serverId;
        client.JoinChatChannel();
        g_pCurrentGame = &g_CreatingGame;
        g_Online.hostsGame = true;
        m_bHost = 1;
        g_Online.kicked = false;
        g_Online.cancelled = false;
        // From now on the check after the switch may enable the start button.
        m_bHostMayStart = true;
        ShowLobbyPage(kLobbyPageOwnGame);
        ShowInfoMessageOnce(3, g_CreatingGame.name.c_str());
        break;
    }
    case kOnlineHostStart:
        if (!g_pCurrentGame) {
            SetState(this, kOnlineIdle);
            break;
        }
        client.m_bStartReply = 0;
        client.m_iTimeoutText = 0;
        client.StartGame(g_pCurrentGame);
        SetState(this, 18);
        delete m_pPeerLink;
        // The host's link is started along with the request, not after the reply, so that it can
        // be up when the first hello comes. A refusal in state 18 takes it down again.
        m_pPeerLink = new CPeerLink();
        m_pPeerLink->Init();
        m_pPeerLink->SetSession(this);
        m_pPeerLink->Start(kPeerHost, nullptr, m_nPeerPort);
        break;
    case 18: {
        uint8_t reply = client.m_bStartReply;
        if (reply == 0) break;
        if (reply != 1) {
            if (m_pPeerLink) {
                m_pPeerLink->Stop();
                delete m_pPeerLink;
                m_pPeerLink = nullptr;
            }
            SetState(this, kOnlineIdle);
            ShowTimeoutText(client);
            break;
        }
        NetInfoMsgWaitForPlayers();
        SetState(this, 19);
        client.m_bStartReply = 0;
        m_bPreGame = true;
        m_pSendQueue->Clear();
        // The host enters itself as entry 0 and counts as answered, so joining players get the
        // entries from 1 up.
        delete[] m_aPlayers[0].name;
        m_aPlayers[0].name = DupString(m_szAccountName);
        m_aPlayers[0].index = 0;
        m_aPlayers[0].address = -1;
        m_abAnswered[0] = true;
        m_nRoster = 1;
        m_dwWaitStart = GetTickCount();
        break;
    }
    case 19: {
        const LobbyGroup* room = g_pCurrentGame ? g_pLobbyDirectory->FindGroup(g_pCurrentGame->groupId) : nullptr;
        int members = room ? room->members.Count() : 0;
        // Ends the wait on timeout or when fewer than two members are left. The unsigned
        // difference stays right when the tick count wraps: from 0xFFFFFF00 to 0x100 gives 512 ms.
        // A complete roster leaves this state through SendCreateGame, which sets it idle.
        if (GetTickCount() - m_dwWaitStart > kHostWaitTimeout || members < 2) {
            // Read before AbortToLobby frees the game; it picks the message text.
            int maxPlayers = g_pCurrentGame ? g_pCurrentGame->maxPlayers : 2;
            AbortToLobby();
            EndWaitForPlayers();
            NetTextBox(maxPlayers == 2 ? 49 : 50);
            SetState(this, kOnlineIdle);
            g_Online.lobbyRefresh = true;
        }
        break;
    }
    case kOnlineContactHost:
        ContactStep();
        if (ProgressCancelled()) {
            CloseProgressBox();
            m_bContacting = false;
            AbortToLobby();
            m_iConnState = kConnIdle;
            m_iPhase = 0;
            SetState(this, kOnlineIdle);
            g_Online.lobbyRefresh = true;
        }
        break;
    default: break;
    }
    if (g_Online.lobbyRefresh) {
        client.Lock();
        // Cleared before the lists are read, so a change reported during the refresh sets it again
        // and is shown by the next step.
        g_Online.lobbyRefresh = false;
        RefreshLists();
        client.Unlock();
    }
    if (g_Online.kicked) {
        NetTextBox(39);
        if (g_pCurrentGame) SetCurrentGroup(g_pCurrentGame->parentId, g_pCurrentGame->serverId);
        FreeCurrentGame();
        g_Online.kicked = false;
        g_Online.lobbyRefresh = true;
    }
    // A cancelled game is left through the normal leave request, which the next step sends. A
    // kicked player, in contrast, is only moved back to the parent room locally.
    if (g_Online.cancelled) {
        SetState(this, kOnlineLeave);
        NetTextBox(52);
        g_Online.cancelled = false;
    }
    if (g_Online.hostsGame && m_bHostMayStart) {
        const LobbyGroup* game = g_pCurrentGame ? g_pLobbyDirectory->FindGroup(g_pCurrentGame->groupId) : nullptr;
        HWND start = GetDlgItem(GetLobbyPage(kLobbyPageOwnGame), kLobbyStartGame);
        // The host is a member too, so the button needs at least one other player.
        if (start) EnableWindow(start, game && game->members.Count() > 1);
    }
    // The connection watch.
    if (!g_Online.loggedIn) return kConnectWaiting;
    // Loaded once, so that both tests below judge the same value.
    uint32_t state = client.m_dwState.load();
    if (state == kStateNotConnected) {
        g_Online.loggedIn = false;
        // While the players are being gathered over the peer link, a lost service connection does
        // not fail the step. With loggedIn now false, the watch above returns early and the loss
        // is reported only once.
        if (!m_bPreGame) {
            NetMessageBox(CLoadedText(3025), MB_OK, nullptr);
            return kConnectFailed;
        }
        return kConnectWaiting;
    }
    if (!(state & kStateLobby)) {
        g_Online.loggedIn = false;
        if (m_bPreGame) return kConnectWaiting;
        if (NetMessageBox(CLoadedText(3026), MB_RETRYCANCEL, nullptr) == IDRETRY) {
            Relogin();
            return kConnectWaiting;
        }
        return kConnectFailed;
    }
    return kConnectWaiting;
}

// Runs one step of the machine, then looks after the chat input, and reports ready once the game
// can start. The message may be null, which only skips the chat part.
int COnline::ConnectStep(const MSG* message) {
    int result = ContactHostStart();
    if (message && message->message == WM_CHAR && g_Online.lobbyChatWnd) {
        HWND input = GetDlgItem(g_Online.lobbyChatWnd, kChatInput);
        if (GetFocus() == input) {
            if (message->wParam == VK_RETURN) {
                // The backspace takes out the character that Return left in the input, so it is
                // not sent with the line; a click on the send button is then simulated.
                SendMessageA(input, WM_CHAR, VK_BACK, 0);
                SendMessageA(g_Online.lobbyChatWnd, WM_COMMAND, MAKEWPARAM(kChatSend, BN_CLICKED), 0);
            } else if (message->wParam != VK_BACK && GetWindowTextLengthA(input) > kLobbyChatTextLimit) {
                SendMessageA(input, WM_CHAR, VK_BACK, 0);
            }
        }
    }
    if (result == kConnectFailed) return result;
    // The queue must be empty, because on the host it holds the create-game records; starting
    // sooner could leave a player without the roster.
    if (m_iPhase != 0 || !m_bRosterComplete || m_pSendQueue->HasItems() || !g_pCurrentGame) return result;
    // The game starts, with the settings the service holds for it when they are sound.
    RefreshCurrentGame();
    GameSettings settings;
    if (!g_pCurrentGame->GetSettings(settings)) {
        AbortToLobby();
        NetTextBox(61);
        SetState(this, kOnlineIdle);
        return kConnectWaiting;
    }
    // State 21 lasts as long as the game; ExitGameSpecific tests it and ends it.
    SetState(this, 21);
    m_bHost = g_Online.hostsGame ? 1 : 0;
    std::snprintf(m_szGameName, sizeof m_szGameName, "%s", g_pCurrentGame->name.c_str());
    g_NetGameSettings = settings;
    for (HWND window : {g_hChatButton, g_hFriendsButton, g_Online.lobbyWnd, g_Online.lobbyChatWnd, g_Online.friendsWnd,
                        g_Online.loginWnd})
        if (window) ShowWindow(window, SW_HIDE);
    if (g_Online.friendMessageDlg) DestroyWindow(g_Online.friendMessageDlg);
    return kConnectReady;
}

// ---- Gathering the players

void COnline::BeginContact() {
    m_bContacting = true;
    // Step 0 ignores the timeout, so the next ContactStep acts at once.
    m_iContactStep = 0;
    m_dwContactTimeout = 0;
    m_dwContactStart = GetTickCount();
    m_nRoster = 0;
    m_nPlayers = 0;
    m_pSendQueue->Clear();
}

// A client link towards the address; the hello goes when the link came up.
static bool StartClientLink(COnline* session, const char* address) {
    delete session->m_pPeerLink;
    session->m_pPeerLink = new CPeerLink();
    session->m_pPeerLink->Init();
    session->m_pPeerLink->SetSession(session);
    // False tells ContactStep that no hello can go out, so it sets no waiting time.
    if (!address || !*address) return false;
    session->m_pPeerLink->Start(kPeerClient, address, session->m_nPeerPort);
    return session->m_pPeerLink->IsActive();
}

static void DropLink(COnline* session) {
    if (!session->m_pPeerLink) return;
    session->m_pPeerLink->Stop();
    delete session->m_pPeerLink;
    session->m_pPeerLink = nullptr;
}

// Each call does at most one step, and only when the previous step's timeout has passed. With an
// alternative address, step 0 greets it, step 1 drops the link and pauses, step 2 greets the
// host's own address and the last step gives up. Without one, step 1 goes straight to the last. A
// hello reply clears m_bContacting, which stops the sequence and keeps the link.
void COnline::ContactStep() {
    if (!m_bContacting || !g_pCurrentGame) return;
    if (m_iContactStep != 0 && GetTickCount() - m_dwContactStart < m_dwContactTimeout) return;
    m_dwContactStart = GetTickCount();
    const LobbyGame& game = *g_pCurrentGame;
    bool alternative = !game.altAddress.empty();
    switch (m_iContactStep) {
    case 0:
        m_iContactStep = 1;
        if (StartClientLink(this, ContactAddress(game, 0))) {
            SendPlayerHello();
            m_dwContactTimeout = kHelloTimeout;
        } else {
            m_dwContactTimeout = 0;
        }
        break;
    case 1:
        ShowNetStatus(43);
        DropLink(this);
        m_dwContactTimeout = kRetryPause;
        if (alternative) {
            m_iContactStep = 2;
            ShowNetStatus(44);
            ShowNetStatus(42);
        } else {
            m_iContactStep = 3;
        }
        break;
    case 2:
        m_iContactStep = 3;
        if (alternative && StartClientLink(this, ContactAddress(game, 2))) {
            m_dwContactTimeout = kHelloTimeout;
            SendPlayerHello();
        } else {
            m_dwContactTimeout = 0;
        }
        break;
    default:
        // The connect state stays at kOnlineContactHost; the player goes back to the lobby by
        // cancelling the progress box.
        m_bContacting = false;
        ShowNetStatus(45);
        m_iContactStep = 0;
        break;
    }
}

void COnline::SendPreGameMessage(const uint8_t* record, int player) {
    QueueSend(record, kPreGameSentSize, kSendToPlayer, player);
}

void COnline::SendPlayerHello() {
    uint8_t record[kPreGamePacketSize];
    WritePlayerHello(m_iMyPlayerNumber, m_szAccountName, record);
    SendPreGameMessage(record, 0);
    // Sent at once, as the hello timeout set by ContactStep starts with this step.
    FlushSendQueue();
}

// Needs m_nPlayers and the names of all entries. Each player gets the same list of names with its
// own index: in a game of three, entries 1 and 2 receive the indices 1 and 2. The host's roster
// counts as complete here, but ConnectStep still waits for the queue to empty.
void COnline::SendCreateGame() {
    g_pChatLines ? g_pChatLines->ClearLines() : void();
    m_bHostMayStart = false;
    g_Online.hostsGame = true;
    m_iMyPlayerNumber = 0;
    m_bRosterComplete = 1;
    EndWaitForPlayers();
    SetState(this, kOnlineIdle);
    const char* names[kMaxNetPlayers] = {};
    for (int i = 0; i < m_nPlayers; ++i) names[i] = m_aPlayers[i].name;
    uint8_t record[kPreGamePacketSize];
    for (int i = 1; i < m_nPlayers; ++i) {
        WriteCreateGame(m_iMyPlayerNumber, m_nPlayers, i, names, record);
        SendPreGameMessage(record, i);
    }
}

// Serves both sides: the host takes hellos, the others take the hello reply and the create-game
// record, and each ignores what is meant for the other. After the message, the host answers new
// entries and closes the roster when it is full.
void COnline::HandlePreGameMessage() {
    if (!m_pPeerLink) return;
    int length = 0;
    if (uint8_t* block = ReceiveNext(&length)) {
        int link = block[0];
        const uint8_t* record = block + 1;
        int size = length - 1;
        switch (GameMsgId(record)) {
        case nm_PlayerHello: {
            char name[kPreGameNameLength + 1];
            if (!m_bHost || m_nRoster >= kMaxNetPlayers || !ParsePlayerHello(record, size, name)) break;
            const LobbyGroup* game = g_pCurrentGame ? g_pLobbyDirectory->FindGroup(g_pCurrentGame->groupId) : nullptr;
            // The name must be among the members the lobby lists for this game; other hellos get
            // no entry and no reply.
            if (!IsHelloFromMember(game ? &game->members : nullptr, name)) break;
            // One entry per name: a repeated hello takes the new link.
            int entry = m_nRoster;
            for (int i = 1; i < m_nRoster; ++i)
                if (m_aPlayers[i].name && std::strcmp(m_aPlayers[i].name, name) == 0) entry = i;
            // With a roster of 3, a known name from entry 2 keeps entry 2 and the count, while a
            // new name takes entry 3 and makes the count 4.
            if (entry == m_nRoster) {
                m_aPlayers[entry].name = DupString(name);
                m_aPlayers[entry].index = entry;
                ++m_nRoster;
            }
            m_aPlayers[entry].address = link;
            // Cleared for a repeated hello as well, so the reply goes out again over the new link.
            m_abAnswered[entry] = false;
            m_pPeerLink->SetLinkPlayer(link, entry);
            break;
        }
        case nm_PlayerHelloReply:
            // Stops the retries of ContactStep; the player now waits for the create-game record.
            if (!m_bHost) m_bContacting = false;
            break;
        case nm_CreateGame: {
            int count = 0, index = 0;
            char names[kMaxNetPlayers][kPreGameNameLength + 1];
            // Index 0 belongs to the host, so a joining player accepts only 1 and above.
            if (m_bHost || !ParseCreateGame(record, size, &count, &index, names) || index < 1) break;
            if (g_pChatLines) g_pChatLines->ClearLines();
            m_nPlayers = count;
            m_iMyPlayerNumber = index;
            m_bRosterComplete = 1;
            CloseProgressBox();
            g_Online.hostsGame = false;
            // Replaces the whole roster with the host's list, so that a player's index means the
            // same on every machine.
            for (int i = 0; i < count; ++i) {
                delete[] m_aPlayers[i].name;
                m_aPlayers[i].name = DupString(names[i]);
                m_aPlayers[i].index = i;
                m_aPlayers[i].address = 0;
            }
            m_nRoster = count;
            SetState(this, kOnlineIdle);
            break;
        }
        default: break;
        }
    }
    if (!m_bHost) return;
    uint8_t reply[kPreGamePacketSize];
    for (int i = 1; i < m_nRoster; ++i)
        if (!m_abAnswered[i]) {
            WritePlayerHelloReply(0, i, reply);
            SendToPlayer(reply, kPreGameSentSize, i);
            m_abAnswered[i] = true;
        }
    const LobbyGroup* game = g_pCurrentGame ? g_pLobbyDirectory->FindGroup(g_pCurrentGame->groupId) : nullptr;
    int wanted = game ? game->members.Count() : 0;
    // The roster must hold everyone the lobby lists: with 3 members and a roster of 2 the host
    // waits, and if one member leaves, 2 are enough. When the lobby has no record of the game, two
    // players suffice.
    if (m_nRoster < 2 || m_nRoster < wanted) return;
    FlushSendQueue();
    m_nPlayers = m_nRoster;
    SendCreateGame();
}

// ---- The rated match

bool COnline::NoPlayerStillInGame() const {
    if (!g_pCurrentGame || !g_pLobbyDirectory) return true;
    const LobbyGroup* room = g_pLobbyDirectory->FindGroup(g_pCurrentGame->groupId);
    for (int i = 0; room && i < room->members.Count(); ++i) {
        // The room's members and the players' status are kept in separate lists and matched by
        // name. A member missing from the player list does not count as still in the game.
        const LobbyMember* member = g_pOnlinePlayers ? g_pOnlinePlayers->Find(room->members.GetAt(i)->name.c_str()) : nullptr;
        if (member && (member->status & 0x10)) return false;
    }
    return true;
}

bool COnline::FinalResultsReceived() const {
    return g_pOnlineClient->m_bFinalResults == 1;
}

bool COnline::ResultsAccepted() const {
    constexpr uint8_t kSubmitSuccess = 38;
    return g_pOnlineClient->m_bFinalStatus == kSubmitSuccess;
}

void COnline::HostEndMatch() {
    if (!g_pCurrentGame) return;
    // The service is called under the client's lock, as background work uses the same client.
    g_pOnlineClient->Lock();
    pwLobbyMatchFinish(g_pCurrentGame->groupId, g_pCurrentGame->serverId);
    g_pOnlineClient->Unlock();
    m_bMatchEnded = 1;
}

void COnline::SubmitResults() {
    if (!g_pCurrentGame) return;
    for (int i = 0; i < m_nPlayers; ++i) {
        const NetPlayerEntry& player = m_aPlayers[i];
        // Entries without a name are left out of the results.
        if (!player.name) continue;
        g_pOnlineClient->Lock();
        pwLobbyMatchResultsAdd(player.name, 0, player.finalScore);
        pwLobbyMatchResultsAdd(player.name, 1, player.bestScore);
        // The scores take result numbers 0 and 1, and the best word is split into three parts that
        // take numbers 2 to 4.
        for (int n = 1; n <= 3; ++n) pwLobbyMatchResultsAdd(player.name, 1 + n, PackBestWord(n, player.bestWord));
        g_pOnlineClient->Unlock();
    }
    g_pOnlineClient->Lock();
    pwLobbyMatchResultsSubmit(g_pCurrentGame->groupId, g_pCurrentGame->serverId);
    g_pOnlineClient->Unlock();
    // From here FinalResultsReceived answers false until the client sets this to 1.
    g_pOnlineClient->m_bFinalResults = 0;
}
