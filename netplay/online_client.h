// The online client: the front end's one connection to the service library (its start, its
// callbacks, its stop), the mutex around every library call, the server list and its download,
// the task queue and the worker that carries the tasks out, and the reply values the online
// session polls.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <thread>

#include "netplay/lobby_directory.h"
#include "netplay/net_lists.h"
#include "netplay/online_tasks.h"
#include "platform/win32/windows.h"

// ---- Server list

constexpr int kServerEntries = 4;
constexpr int kServerListAddressSize = 129; // 128 characters and the NUL
constexpr uint16_t kRouterPort = 40000;
constexpr uint16_t kChatPort = 6668;
constexpr char kServerListFile[] = "pwinit2005.ini";
constexpr char kNewServerListFile[] = "pwnew2005.ini";
constexpr char kServersSection[] = "Servers";
constexpr char kVersionId[] = "LEXADORE2005PC1.0";
constexpr char kGameId[] = "LEXADORE2005";
constexpr char kConnectUrlValue[] = "ConnectURL";
constexpr int kConnectUrlSize = 99;
constexpr int kUserTokenLength = 11;

struct ServerEntry {
    char routerAddress[kServerListAddressSize];
    uint16_t routerPort;
    char chatAddress[kServerListAddressSize];
    uint16_t chatPort;
};
extern ServerEntry g_aServers[kServerEntries];

// The built-in hosts (settings, loopback unless set) and the address format of the list page.
void SetBuiltInServerHosts(const char* routerHost, const char* chatHost, const char* listHost);
const char* BuiltInRouterHost();
const char* BuiltInChatHost();
// "http://<list host>/pwinit.php?user=%s&dp=%s".
std::string BuiltInConnectUrl();
// The user token of the list's address (a setting).
void SetUserToken(const char* token);
std::string UserToken();
// Takes the built-in hosts and the user token from the program's settings: the values
// "RouterHost", "ChatHost", "ListHost" (host names or dotted addresses) and "UserToken" (letters
// and digits) of the program's key under HKLM. A missing or malformed value gives loopback, or
// the built-in token. Run at the start of an online session.
void LoadOnlineSettings();
// A host name or a dotted address: letters, digits, '.' and '-', at most 128 characters.
bool IsOnlineHostName(const char* text);

// Kind 0 reads "RouterIP%d" / "RouterPort%d", kind 4 "IRCIP%d" / "IRCPort%d", from section
// "Servers" of the file, with the defaults given; returns the port.
uint16_t ReadServerEntry(const char* file, int kind, int n, const char* defaultAddress, char* address,
                         uint16_t defaultPort, uint16_t* port);
// The list in use from the program folder's "pwinit2005.ini", the built-in defaults beneath.
int ReadServerList();
// The same, then "pwnew2005.ini" over it.
int ReadNewServerList();
// The address format with its two "%s" replaced, in order, by the token and the game id, as
// plain text; false when the format does not hold exactly two "%s" or holds another '%'
// conversion (it is never used as a format).
bool BuildConnectUrl(const char* format, const char* token, const char* gameId, std::string& url);
// Copies "pwnew2005.ini" over "pwinit2005.ini" through a temporary file (nothing when the new
// one cannot be read or is empty).
bool InstallNewServerList();

// ---- The client

// Connection state word: the low values one at a time, the bits above them.
constexpr uint32_t kStateReset = 0;
constexpr uint32_t kStateNotConnected = 1;
constexpr uint32_t kStateRouter = 4;
constexpr uint32_t kStateRouterLogin = 8;
constexpr uint32_t kStateWaitModuleKnown = 16;
constexpr uint32_t kStateWaitModule = 32;
constexpr uint32_t kStateWaitModuleLogin = 64;
constexpr uint32_t kStateFriends = 0x200;
constexpr uint32_t kStateLobby = 0x800;
constexpr uint32_t kStateMatch = 0x10000;
constexpr uint32_t kStateInGroup = 0x80000;
constexpr uint32_t kStatePersistent = 0x100000;

// Router connection results.
constexpr int kRouterNone = 0;
constexpr int kRouterAllFailed = 1;
constexpr int kRouterConnected = 2;

constexpr int kTaskQueueSize = 500;
constexpr int kDeferredQueueSize = 20;
constexpr int kEventQueueSize = 500;
constexpr int kLoginRecordSize = 293;
constexpr int kLoginNameSize = 16;     // 15 characters and the NUL (the service's name field)
constexpr int kLoginPasswordSize = 53;
constexpr int kAccountTextSize = 56;

// The login window's record: the user name, the password and the four account texts.
struct OnlineLoginRecord {
    char name[kLoginNameSize];
    char password[kLoginPasswordSize];
    char accountTexts[4][kAccountTextSize];
};
static_assert(sizeof(OnlineLoginRecord) == kLoginRecordSize);
constexpr int kChatRetryLimit = 10;
constexpr DWORD kChatRetryDelay = 30000;
constexpr int kPrivateTextLength = 480;
// The network texts of a leave, create, join or start that ran out of time.
constexpr int kTextCannotJoinRoom = 40;
constexpr int kTextCannotCreate = 41;
constexpr int kTextConnectionLost = 53;
constexpr int kTextCannotJoinGame = 55;

// What the router-connect thread works on: it outlives the client when the thread does, and the
// thread's answers count only while its generation is the current one.
struct OnlineThreadState;
struct ConnectRouterBlock {
    std::atomic<uint32_t> generation{0};
    std::atomic<bool> cancelled{false};
};

// The one SDK lock, shared with the threads that may outlive a reset.
struct SdkLock {
    SdkLock();
    ~SdkLock();
    SdkLock(const SdkLock&) = delete;
    SdkLock& operator=(const SdkLock&) = delete;
    void Lock();
    void Unlock();
    HANDLE mutex;
};

class COnlineClient {
public:
    COnlineClient();
    ~COnlineClient();
    COnlineClient(const COnlineClient&) = delete;
    COnlineClient& operator=(const COnlineClient&) = delete;

    // ---- Life
    int Reset();
    void Close();
    void StartSdk();
    void StopSdk();
    void RegisterCallbacks();
    void Lock() { m_pSdkLock->Lock(); }
    void Unlock() { m_pSdkLock->Unlock(); }

    // ---- Server list
    bool DownloadServerList();
    // The list page's port (80; the tests' stand-in listens elsewhere).
    void SetListPort(uint16_t port) { m_nListPort = port; }

    // ---- Queueing (main thread)
    void QueueServerListRefresh();
    void Login(const OnlineLoginRecord& record);
    void CreateAccount(const OnlineLoginRecord& record);
    void Logout();
    void QueueLobbyLogin();
    void JoinGroup(const LobbyRecord* group);
    void LeaveGroup(const LobbyRecord* group);
    void QueueGroupInfo(const LobbyRecord* group);
    void QueueGroupInfoFull(const LobbyRecord* group);
    void CreateGame(const LobbyGame* game);
    void StartGame(const LobbyGame* game);
    void GameFinished(const LobbyGame* game);
    void KickPlayer(const LobbyMember* member);
    void QueueLadderQuery(LADDER_REQUEST_BUILDER builder, LADDER_REPLY_HANDLER handler, int32_t value, int32_t kind);
    void JoinChatChannel();
    void LeaveChatChannel(int32_t room, int32_t lobby);
    void SayToRoom(const char* text);
    void SayToPlayer(const LobbyMember* target, const char* text);
    void AddFriend(const char* name);
    void DeleteFriend(const char* name);
    void IgnorePlayer(const char* name);
    void UnignorePlayer(const char* name);
    void PagePlayer(const LobbyMember* member, const char* text);

    // ---- Worker (background thread)
    int WorkerStep();
    void ResetClient();
    void Disconnect();
    int ConnectRouter(const ConnectRouterBlock& block, uint32_t generation);
    void CheckChatConnection();
    // Ends the current task when it waits (the answer came).
    void EndTask();
    // Ends the current task when it waits and is one of the ids (a chat or friends answer).
    void EndTaskIf(int32_t id);
    void SendPlayerInfo();
    // Queues an event (the callbacks' way in).
    bool PushEvent(int32_t id, void* record);
    bool HasTaskUnderWay() const { return m_iTaskState.load() != TASK_READY || m_pTasks->HasItems(); }

    // ---- State
    std::atomic<uint32_t> m_dwState{kStateReset};
    OnlineLoginRecord m_LoginRecord = {};
    char m_szRouterAddress[kServerListAddressSize] = {};
    uint16_t m_nRouterPort = kRouterPort;
    char m_szRouterPort[8] = {};
    char m_szVersion[33] = {};
    char m_szWaitModuleAddress[kServerListAddressSize] = {};
    uint16_t m_nWaitModulePort = 0;
    std::atomic<bool> m_bStarted{false};
    std::atomic<bool> m_bSdkReady{false};
    std::atomic<bool> m_bDownloaded{false};

    // Task state.
    std::atomic<int32_t> m_iTaskState{TASK_READY};
    int32_t m_iTaskId = 0;
    void* m_pTaskData = nullptr;
    DWORD m_dwTaskStart = 0;
    CRingQueue* m_pTasks = nullptr;
    CRingQueue* m_pDeferred = nullptr;
    CRingQueue* m_pEvents = nullptr;
    std::atomic<int> m_iRouterResult{kRouterNone};
    std::atomic<bool> m_bFailed{false};
    bool m_bErrorShown = false;
    bool m_bLoggedIn = false;

    // Chat and friends.
    bool m_bChatConnected = false;
    bool m_bChatReady = false;
    bool m_bChatGivenUp = false;
    int m_nChatRetries = 0;
    DWORD m_dwChatRetryTime = 0;
    bool m_bFriendsConnected = false;
    char m_szSenderTag[kPlayerInfoTextSize] = {};

    // Ladder.
    int32_t m_iLadderQuery = 0;
    LADDER_REPLY_HANDLER m_pLadderHandler = nullptr;
    int32_t m_iLadderValue = 0;
    int32_t m_iLadderKind = 0;

    PlayerInfoBlock m_PlayerInfo;

    // Reply values the online session polls and clears (0 no answer yet, 1 success, 255
    // failure): an unanswered leave, create, join or start ends at the task time-out with 255
    // and the failure text below.
    std::atomic<uint8_t> m_bAccountReply{0};
    std::atomic<uint8_t> m_bChatLinkUp{0};
    std::atomic<uint8_t> m_bJoinReply{0};
    std::atomic<uint8_t> m_bCreateReply{0};
    std::atomic<int32_t> m_iCreateFailCode{0};
    std::atomic<uint8_t> m_bLeaveReply{0};
    std::atomic<uint8_t> m_bStartReply{0};
    std::atomic<uint8_t> m_bFinalResults{0};
    std::atomic<uint8_t> m_bFinalStatus{0};
    std::atomic<int> m_iTimeoutText{0}; // the network text of the last task that ran out of time

    // The user name and password of the login record.
    const char* UserName() const;
    const char* Password() const;
    // The server list's address from "ConnectURL" (the built-in format written when empty).
    bool ConnectUrl(std::string& url);
    // The router connection's answer (entry -1: every router failed); ends task 5 when it waits.
    void ApplyRouterConnect(int entry, const ServerEntry& used);
    // Queues a task; a full queue frees its data.
    void PushTask(int32_t id, void* data);

private:
    int32_t Execute(int32_t id, void* data);
    void StartConnectThread();
    void StartDownloadThread();
    void AbandonConnectThread();
    // Lets both one-shot threads go (their answers no longer count); for good: waits for them.
    void AbandonThreads(bool forGood);
    void JoinThreads();
    void OnTaskTimedOut(int32_t id);
    void FreeCurrentTaskData();

    std::shared_ptr<OnlineThreadState> m_pThreads;
    bool m_bLogoutDone = false;
    std::shared_ptr<SdkLock> m_pSdkLock;
    std::shared_ptr<ConnectRouterBlock> m_pConnect;
    std::thread m_ConnectThread;
    std::thread m_DownloadThread;
    std::atomic<uint32_t> m_nDownloadGeneration{0};
    uint16_t m_nListPort = 80;
};

// The one client (none before the online session makes it).
extern COnlineClient* g_pOnlineClient;
