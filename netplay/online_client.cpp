// The online client: the service library's life and lock, the server list and its download, the
// task queue, its executors and the worker that runs them, and the one-shot threads of the
// download and the router connection.
#include "netplay/online_client.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <mutex>

#include "core/byte_fields.h"
#include "netplay/http_download.h"
#include "netplay/network_session.h"
#include "netplay/online_events.h"
#include "netplay/online_handlers.h"
#include "online_sdk/chat_library.h"
#include "online_sdk/flat_calls.h"
#include "online_sdk/net_helpers.h"
#include "platform/win32/clock.h"
#include "platform/win32/path_map.h"
#include "platform/win32/profile.h"
#include "platform/win32/registry.h"
#include "platform/win32/sync.h"
#include "shell/app_state.h"

COnlineClient* g_pOnlineClient = nullptr;
// The constructor fills this with the built-in defaults. Later a connect replaces the whole table
// at once from its private list, so no half-read list is seen between entries. The chat connection
// uses entry 0.
ServerEntry g_aServers[kServerEntries];

// ---- Settings

static std::string s_RouterHost = "127.0.0.1";
static std::string s_ChatHost = "127.0.0.1";
static std::string s_ListHost = "127.0.0.1";
// Empty means that no token is set, and UserToken then falls back to the built-in one.
static std::string s_UserToken;

// A null or empty argument keeps that host as it was, so one host can be changed alone. The
// character check is made by LoadOnlineSettings before it calls this.
void SetBuiltInServerHosts(const char* routerHost, const char* chatHost, const char* listHost) {
    if (routerHost && *routerHost) s_RouterHost = routerHost;
    if (chatHost && *chatHost) s_ChatHost = chatHost;
    if (listHost && *listHost) s_ListHost = listHost;
}
// The pointer belongs to the static string and goes stale when the host is next set, so a caller
// that keeps the text must copy it.
const char* BuiltInRouterHost() { return s_RouterHost.c_str(); }
const char* BuiltInChatHost() { return s_ChatHost.c_str(); }
// The two %s are markers for BuildConnectUrl, which puts the token in the first and the game id in
// the second.
std::string BuiltInConnectUrl() { return "http://" + s_ListHost + "/pwinit.php?user=%s&dp=%s"; }

void SetUserToken(const char* token) { s_UserToken = token ? std::string(token).substr(0, kUserTokenLength) : ""; }

std::string UserToken() {
    if (!s_UserToken.empty()) return s_UserToken;
    // The built-in token, joined from its three pieces.
    static const char kPiece1[] = "LXDR", kPiece2[] = "2005", kPiece3[] = "WEB";
    return std::string(kPiece1) + kPiece2 + kPiece3;
}

// The text must fit an address buffer with its terminator, so a length equal to
// kServerListAddressSize is already refused. Only letters, digits, dots and hyphens pass: "list-1"
// is accepted, while "a:80" and "a/b" are not. A percent sign would add a false marker to the URL
// that BuiltInConnectUrl joins from the host.
bool IsOnlineHostName(const char* text) {
    size_t length = text ? std::strlen(text) : 0;
    if (length == 0 || length >= size_t(kServerListAddressSize)) return false;
    // The cast matters: isalnum is undefined for negative values, which a plain char can hold for
    // bytes above 127.
    for (const char* c = text; *c; ++c)
        if (!std::isalnum(static_cast<unsigned char>(*c)) && *c != '.' && *c != '-') return false;
    return true;
}

// The token goes into the URL's query unescaped, so anything but letters and digits is refused.
// The empty text is refused too, which makes the loader pass null and so select the built-in
// token.
static bool IsToken(const std::string& text) {
    if (text.empty() || text.size() > size_t(kUserTokenLength)) return false;
    for (unsigned char c : text)
        if (!std::isalnum(c)) return false;
    return true;
}

// A null key, a missing value, another type than REG_SZ and a text too long for the buffer all
// give the empty string, so callers need only one test.
static std::string ReadSettingText(HKEY key, const char* name) {
    if (!key) return "";
    char value[256] = {};
    // One byte is held back because a registry string may be stored without its terminator. The
    // zero written after the call then always has room.
    DWORD type = 0, length = sizeof value - 1;
    if (RegQueryValueExA(key, name, nullptr, &type, reinterpret_cast<LPBYTE>(value), &length) != ERROR_SUCCESS ||
        type != REG_SZ)
        return "";
    value[sizeof value - 1] = 0;
    return value;
}

void LoadOnlineSettings() {
    HKEY key = nullptr;
    // A key that cannot be opened is not an early return: the null key makes the reads below
    // answer empty, and each setting takes its default.
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, kNetRegistryKey, 0, KEY_READ, &key) != ERROR_SUCCESS) key = nullptr;
    auto host = [&](const char* name) {
        std::string text = ReadSettingText(key, name);
        return IsOnlineHostName(text.c_str()) ? text : std::string("127.0.0.1");
    };
    // A host that is missing or malformed becomes the loopback address, which is not empty.
    // Loading therefore overwrites hosts set earlier instead of leaving them in place.
    std::string router = host("RouterHost"), chat = host("ChatHost"), list = host("ListHost");
    std::string token = ReadSettingText(key, "UserToken");
    if (key) RegCloseKey(key);
    SetBuiltInServerHosts(router.c_str(), chat.c_str(), list.c_str());
    SetUserToken(IsToken(token) ? token.c_str() : nullptr);
}

// ---- Server list

static std::string ProgramFile(const char* name) {
    // The Win32 profile calls look for a bare file name in the Windows folder, so a folder is
    // always put in front, the current one if the program folder is unknown.
    const char* folder = GetProgramFolder();
    return std::string(folder ? folder : ".") + "\\" + name;
}

// Kind 0 selects the router keys and any other value the chat keys; callers here pass 4 for chat.
// For kind 0 and n 2 the keys are RouterIP2 and RouterPort2. A missing key yields the default
// given, and the port is both stored and returned.
uint16_t ReadServerEntry(const char* file, int kind, int n, const char* defaultAddress, char* address,
                         uint16_t defaultPort, uint16_t* port) {
    char addressKey[32], portKey[32];
    std::snprintf(addressKey, sizeof addressKey, kind == 0 ? "RouterIP%d" : "IRCIP%d", n);
    std::snprintf(portKey, sizeof portKey, kind == 0 ? "RouterPort%d" : "IRCPort%d", n);
    char read[kServerListAddressSize];
    GetPrivateProfileStringA(kServersSection, addressKey, defaultAddress, read, kServerListAddressSize, file);
    std::snprintf(address, kServerListAddressSize, "%s", read);
    // Zero and values above 65535 fall back to the default. Without the range test 70000 would be
    // cut to 16 bits and become port 4464.
    UINT value = GetPrivateProfileIntA(kServersSection, portKey, defaultPort, file);
    *port = value > 0 && value <= 0xFFFF ? uint16_t(value) : defaultPort;
    return *port;
}

// The list from the file in use, the built-in defaults beneath, and the newer file over it
// when one is given; into the list given (a thread reads into its own).
static void ReadServerListInto(ServerEntry* list, const std::string& inUse, const std::string* newer) {
    // Each field falls back on its own, not entry by entry. If the newer file holds only
    // RouterPort1, entry 1 keeps the address from the file in use and takes just the port from the
    // newer one.
    for (int n = 0; n < kServerEntries; ++n) {
        ServerEntry& e = list[n];
        ReadServerEntry(inUse.c_str(), 0, n, BuiltInRouterHost(), e.routerAddress, kRouterPort, &e.routerPort);
        ReadServerEntry(inUse.c_str(), 4, n, BuiltInChatHost(), e.chatAddress, kChatPort, &e.chatPort);
        if (!newer) continue;
        char address[kServerListAddressSize];
        // The entry's address is about to be both the default and the output of one call, so the
        // default is passed from a copy. The port needs none, as it is passed by value.
        std::memcpy(address, e.routerAddress, sizeof address);
        ReadServerEntry(newer->c_str(), 0, n, address, e.routerAddress, e.routerPort, &e.routerPort);
        std::memcpy(address, e.chatAddress, sizeof address);
        ReadServerEntry(newer->c_str(), 4, n, address, e.chatAddress, e.chatPort, &e.chatPort);
    }
}

// Fills the global list on the calling thread and answers 1 in every case, since missing files
// simply leave the defaults.
int ReadServerList() {
    ReadServerListInto(g_aServers, ProgramFile(kServerListFile), nullptr);
    return 1;
}

// Lays the downloaded file over the list in memory only. The file in use on disk is changed by
// InstallNewServerList.
int ReadNewServerList() {
    std::string newer = ProgramFile(kNewServerListFile);
    ReadServerListInto(g_aServers, ProgramFile(kServerListFile), &newer);
    return 1;
}

bool BuildConnectUrl(const char* format, const char* token, const char* gameId, std::string& url) {
    if (!format) return false;
    // Two plain replacements, in order: the text is never handed to a formatting function.
    std::string text = format;
    const char* values[2] = {token ? token : "", gameId ? gameId : ""};
    // For the format "u=%s&d=%s" with token "ab" and game id "7", the first marker is found at 2
    // and the search resumes at 4, giving "u=ab&d=7". Resuming past the inserted value keeps a
    // "%s" inside the token from being taken for the second marker.
    size_t at = 0;
    for (const char* value : values) {
        size_t place = text.find("%s", at);
        // A format with fewer than two markers fails, and url is left untouched because it is
        // assigned only at the end. A third marker would stay in the text as it is.
        if (place == std::string::npos) return false;
        text.replace(place, 2, value);
        at = place + std::strlen(value);
    }
    url = text;
    return true;
}

static bool InstallServerListFile(const std::string& newer, const std::string& inUse) {
    std::string from, to;
    if (!MapPathToHost(newer.c_str(), &from) || !MapPathToHost(inUse.c_str(), &to)) return false;
    std::ifstream in(from, std::ios::binary);
    if (!in) return false;
    // The newer file is read completely before anything is written, so a file that is missing,
    // unreadable or empty leaves the list in use as it was.
    std::string contents((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (contents.empty()) return false;
    return WriteWholeFileAtomically(to, contents);
}

bool InstallNewServerList() {
    return InstallServerListFile(ProgramFile(kNewServerListFile), ProgramFile(kServerListFile));
}

// ---- The lock and the threads' shared state

SdkLock::SdkLock() : mutex(CreateMutexA(nullptr, FALSE, nullptr)) {}
// The handle is closed when the last shared owner goes. That may be a detached thread which
// outlives the client.
SdkLock::~SdkLock() { CloseHandle(mutex); }
// A Win32 mutex belongs to the thread that took it. The same thread may lock again without
// blocking, but must unlock as many times, and no other thread can release it for it.
void SdkLock::Lock() { WaitForSingleObject(mutex, INFINITE); }
void SdkLock::Unlock() { ReleaseMutex(mutex); }

// What a one-shot thread still holds after its client let it go: the lock of the library calls,
// the generation its answer must match, and the client while it is still the thread's.
struct OnlineThreadState {
    // Guards generation and client. A thread holds it while it writes its result into the client,
    // so the client cannot be withdrawn halfway through. The library lock must not be taken while
    // this one is held: Disconnect and ResetClient take them in the opposite order.
    std::mutex lock;
    // A thread remembers the number current at its start and drops its result if the number has
    // moved on since.
    uint32_t generation = 0;
    // Set to null in AbandonThreads(true), after which no thread touches the client.
    COnlineClient* client = nullptr;
    // Shared ownership keeps the mutex alive for a detached thread that is still inside a library
    // call.
    std::shared_ptr<SdkLock> sdk;
};

// ---- The client

COnlineClient::COnlineClient()
    : m_pSdkLock(std::make_shared<SdkLock>()), m_pConnect(std::make_shared<ConnectRouterBlock>()) {
    m_pThreads = std::make_shared<OnlineThreadState>();
    m_pThreads->client = this;
    m_pThreads->sdk = m_pSdkLock;
    std::snprintf(m_szRouterAddress, sizeof m_szRouterAddress, "%s", BuiltInRouterHost());
    m_nRouterPort = kRouterPort;
    std::snprintf(m_szRouterPort, sizeof m_szRouterPort, "%u", unsigned(kRouterPort));
    std::snprintf(m_szVersion, sizeof m_szVersion, "%s", kVersionId);
    // Making a client also puts the global list back to the built-in hosts and default ports,
    // whatever was read into it before.
    for (ServerEntry& e : g_aServers) {
        std::snprintf(e.routerAddress, sizeof e.routerAddress, "%s", BuiltInRouterHost());
        e.routerPort = kRouterPort;
        std::snprintf(e.chatAddress, sizeof e.chatAddress, "%s", BuiltInChatHost());
        e.chatPort = kChatPort;
    }
}

COnlineClient::~COnlineClient() {
    // Close detaches the running threads and stops the library if it was started. The call after
    // it withdraws the client pointer under the lock, so a thread already writing its result
    // finishes first and later ones find null.
    Close();
    AbandonThreads(true);
    // Nothing reaches a client that has gone.
    if (EventClient() == this) SetEventClient(nullptr);
    if (g_pOnlineClient == this) g_pOnlineClient = nullptr;
    // Close returns early when the library client was never made, yet Reset may have built the
    // queues by then. They are deleted here for that case; after a full Close the pointers are
    // null and this does nothing.
    delete m_pTasks;
    delete m_pDeferred;
    delete m_pEvents;
}

const char* COnlineClient::UserName() const { return m_LoginRecord.name; }
const char* COnlineClient::Password() const { return m_LoginRecord.password; }

int COnlineClient::Reset() {
    // This comes first, so that no result of an earlier thread can land in the fields cleared
    // below.
    AbandonThreads(false);
    m_dwState = kStateReset;
    m_bStarted = false;
    m_bSdkReady = false;
    m_bDownloaded = false;
    m_bFailed = false;
    m_bErrorShown = false;
    m_bLoggedIn = false;
    m_bLogoutDone = false;
    m_iRouterResult = kRouterNone;
    // Must come before m_iTaskId is zeroed, because the data is freed according to the id it was
    // queued with.
    FreeCurrentTaskData();
    m_iTaskState = TASK_READY;
    m_iTaskId = 0;
    delete m_pTasks;
    delete m_pDeferred;
    delete m_pEvents;
    // The queues are made before StartSdk, which registers the callbacks: an event arriving while
    // m_pEvents is null would be refused by PushEvent. Each queue is given the function that frees
    // its own kind of record.
    m_pTasks = new CRingQueue(kTaskQueueSize, kQueueFifo, FreeTaskData);
    m_pDeferred = new CRingQueue(kDeferredQueueSize, kQueueFifo, FreeTaskData);
    m_pEvents = new CRingQueue(kEventQueueSize, kQueueFifo, FreeOnlineEvent);
    StartSdk();
    m_bChatConnected = m_bChatReady = m_bChatGivenUp = false;
    m_nChatRetries = 0;
    m_dwChatRetryTime = 0;
    m_bFriendsConnected = false;
    // Needs the new task queue. The server list download thus becomes the first task after a
    // reset, ahead of any login queued later.
    QueueServerListRefresh();
    m_iLadderQuery = 0;
    m_pLadderHandler = nullptr;
    return 1;
}

void COnlineClient::Close() {
    if (!m_bStarted) return;
    AbandonThreads(false);
    // The library is stopped while the event queue still exists, as its callbacks may push until
    // then. It must also precede the clearing of m_bStarted, without which StopSdk would return at
    // once and destroy nothing.
    StopSdk();
    m_bStarted = false;
    m_szSenderTag[0] = 0;
    FreeCurrentTaskData();
    m_iTaskState = TASK_READY;
    delete m_pTasks;
    delete m_pDeferred;
    delete m_pEvents;
    // The nulls are tested elsewhere: PushTask then frees its data, PushEvent answers false and
    // WorkerStep returns 0.
    m_pTasks = m_pDeferred = m_pEvents = nullptr;
}

void COnlineClient::StartSdk() {
    pwNetStartup(nullptr);
    Lock();
    bool made = pwClientCreate();
    m_dwState = kStateNotConnected;
    // Callbacks are registered only on a client that exists. If creation fails, m_bSdkReady and
    // m_bStarted stay false, so WorkerStep does no polling and Close has nothing to tear down.
    if (made) {
        RegisterCallbacks();
        m_bSdkReady = true;
    }
    Unlock();
    m_bStarted = made;
}

void COnlineClient::StopSdk() {
    if (!m_bStarted) return;
    // Lowered before waiting for the lock, so the worker starts no new round of polls. The lock
    // then waits for a library call still running on another thread, such as a router attempt.
    m_bSdkReady = false;
    Lock();
    pwClientDestroy();
    pwNetCleanup();
    Unlock();
}

void COnlineClient::RegisterCallbacks() {
    SetEventClient(this);
    RegisterOnlineCallbacks();
}

// False means that the record was not queued, because there is no queue or the push was refused.
bool COnlineClient::PushEvent(int32_t id, void* record) {
    return m_pEvents && m_pEvents->Push(id, record) == kQueueDone;
}

// ---- Threads

void COnlineClient::AbandonThreads(bool forGood) {
    {
        // Under this lock a thread has either written its result already or will see the new
        // number. A thread started at generation 5 finds 6 here, compares unequal and changes
        // nothing.
        std::lock_guard<std::mutex> hold(m_pThreads->lock);
        m_pThreads->generation += 1;
        m_pConnect->generation = m_pThreads->generation;
        if (forGood) m_pThreads->client = nullptr;
    }
    // A thread let go keeps only the shared state: it may end when it likes.
    if (forGood) {
        // Joined only after the lock is released: both thread bodies take that lock at their end,
        // so joining while holding it would never finish. This waits for threads still attached,
        // not for ones detached earlier.
        if (m_ConnectThread.joinable()) m_ConnectThread.join();
        if (m_DownloadThread.joinable()) m_DownloadThread.join();
    } else {
        // Detaching leaves the std::thread object empty, so a new thread can be assigned to it
        // later. Assigning over a joinable one would terminate the program.
        if (m_ConnectThread.joinable()) m_ConnectThread.detach();
        if (m_DownloadThread.joinable()) m_DownloadThread.detach();
    }
}

// For a client that is finished: the shared client pointer is not set again after this, so the
// result of any thread started later would be dropped.
void COnlineClient::JoinThreads() { AbandonThreads(true); }

// The download of task 4: the address is built here, the page fetched on the thread.
static void DownloadThreadBody(std::shared_ptr<OnlineThreadState> state, uint32_t generation, std::string url,
                               std::string file, uint16_t port) {
    ClockFollowOnThisThread(TRUE);
    // An empty URL is how StartDownloadThread reports that none could be built, and it counts as a
    // failed download. The transfer runs without the lock, so AbandonThreads need not wait for it.
    bool whole = !url.empty() && HttpDownloadFileOnPort(url.c_str(), file.c_str(), port);
    std::lock_guard<std::mutex> hold(state->lock);
    COnlineClient* client = state->client;
    if (state->generation != generation || !client) return;
    client->m_bDownloaded = whole;
    // The task is ended only if it is still the one waiting. After another task has become
    // current, a late download must not end that task's wait.
    if (client->m_iTaskId == INET_GET_CONFIG && client->m_iTaskState == TASK_WAITRESULTS)
        client->m_iTaskState = TASK_READY;
}

bool COnlineClient::ConnectUrl(std::string& url) {
    HKEY key = nullptr;
    if (RegCreateKeyExA(HKEY_LOCAL_MACHINE, kNetRegistryKey, 0, nullptr, 0,
                        KEY_READ | KEY_CREATE_SUB_KEY | KEY_SET_VALUE, nullptr, &key, nullptr) != ERROR_SUCCESS)
        return false;
    char format[kConnectUrlSize] = {};
    // Used twice, before and after the built-in format is stored. Any failure, including a value
    // too long for the buffer, leaves the format empty.
    auto read = [&] {
        DWORD size = sizeof(format) - 1;
        DWORD type = 0;
        std::memset(format, 0, sizeof format);
        if (RegQueryValueExA(key, kConnectUrlValue, nullptr, &type, reinterpret_cast<BYTE*>(format), &size) !=
            ERROR_SUCCESS)
            format[0] = 0;
        format[sizeof(format) - 1] = 0;
    };
    read();
    // An absent format is replaced by the built-in one in the registry and read back, so the
    // stored value can be edited afterwards. If the write fails the format stays empty, and
    // BuildConnectUrl answers false for want of markers.
    if (!format[0]) {
        std::string builtIn = BuiltInConnectUrl();
        RegSetValueExA(key, kConnectUrlValue, 0, REG_SZ, reinterpret_cast<const BYTE*>(builtIn.c_str()),
                       DWORD(builtIn.size() + 1));
        read();
    }
    RegCloseKey(key);
    return BuildConnectUrl(format, UserToken().c_str(), kGameId, url);
}

// Downloads on the calling thread and blocks until done. No transfer is tried when the URL cannot
// be built.
bool COnlineClient::DownloadServerList() {
    std::string url;
    bool whole = ConnectUrl(url) && HttpDownloadFileOnPort(url.c_str(), ProgramFile(kNewServerListFile).c_str(), m_nListPort);
    m_bDownloaded = whole;
    return whole;
}

// The router connection of task 5: the list is put in place, then the routers are tried in turn;
// the thread works on its own copies (the file names, the list) and the shared state only.
struct RouterWork {
    std::string inUse, newer;
    // Taken from the client before the thread starts, because ApplyRouterConnect clears the
    // client's own flag.
    bool downloaded = false;
    ServerEntry list[kServerEntries] = {};
};

// Answers the index of the entry that connected, or -1 when none did, the user cancelled or the
// generation moved on. It writes nothing to the client; the caller applies the result.
static int ConnectRouterWork(OnlineThreadState& state, uint32_t generation, RouterWork& work) {
    if (work.downloaded) {
        ReadServerListInto(work.list, work.inUse, &work.newer);
        // The merged list is already in memory, so a failed install does not matter to this
        // connect. The installed file serves the next connect that has no fresh download.
        InstallServerListFile(work.newer, work.inUse);
    } else {
        ReadServerListInto(work.list, work.inUse, nullptr);
    }
    ShowNetStatus(1);
    for (int n = 0; n < kServerEntries; ++n) {
        {
            // Tested before every attempt, so an abandoned thread stops at the next entry instead
            // of trying the rest. The lock is released before the library lock is taken, which
            // keeps the lock order and lets the client be abandoned during a slow attempt.
            std::lock_guard<std::mutex> hold(state.lock);
            if (state.generation != generation) return -1;
        }
        // Held for the whole attempt, so library calls on other threads wait until this router
        // answers or fails. It is released between entries to let them in.
        state.sdk->Lock();
        bool connected = pwLoginConnectRouter(work.list[n].routerAddress, work.list[n].routerPort);
        state.sdk->Unlock();
        if (connected) return n;
        // The hook is optional and is asked only after a failed attempt; a connection that
        // succeeded is kept.
        if (g_OnlineSessionCalls.loginCancelled && g_OnlineSessionCalls.loginCancelled()) break;
    }
    return -1;
}

// On the thread path the shared lock is held by the caller. For entry -1 the server passed is
// blank and is not read.
void COnlineClient::ApplyRouterConnect(int entry, const ServerEntry& used) {
    // The download has been used up by this attempt. Left set, the flag would make a later connect
    // read and install the same newer file again.
    m_bDownloaded = false;
    if (entry >= 0) {
        std::snprintf(m_szRouterAddress, sizeof m_szRouterAddress, "%s", used.routerAddress);
        m_nRouterPort = used.routerPort;
        std::snprintf(m_szRouterPort, sizeof m_szRouterPort, "%u", unsigned(used.routerPort));
        m_iRouterResult = kRouterConnected;
        m_dwState = kStateRouter;
    } else {
        m_iRouterResult = kRouterAllFailed;
        m_dwState = kStateNotConnected;
    }
    if (!(m_dwState.load() & kStateRouter)) {
        ShowNetStatus(4);
        // WorkerStep sees this once no task is current, shows the failure and resets the client.
        m_bFailed = true;
    }
    if (m_iTaskId == INET_CONNECT_ON && m_iTaskState == TASK_WAITRESULTS) m_iTaskState = TASK_READY;
}

static void ConnectThreadBody(std::shared_ptr<OnlineThreadState> state, uint32_t generation,
                              std::shared_ptr<RouterWork> work) {
    ClockFollowOnThisThread(TRUE);
    int entry = ConnectRouterWork(*state, generation, *work);
    std::lock_guard<std::mutex> hold(state->lock);
    if (state->generation != generation || !state->client) return; // abandoned: changes nothing
    // The global list changes only for a thread whose generation still holds, and only in one copy
    // under the lock.
    std::memcpy(g_aServers, work->list, sizeof g_aServers);
    state->client->ApplyRouterConnect(entry, entry >= 0 ? work->list[entry] : ServerEntry{});
}

// Runs on the thread that starts the connect, so the paths and the flag are fixed before the new
// thread begins.
static std::shared_ptr<RouterWork> NewRouterWork(bool downloaded) {
    auto work = std::make_shared<RouterWork>();
    work->inUse = ProgramFile(kServerListFile);
    work->newer = ProgramFile(kNewServerListFile);
    work->downloaded = downloaded;
    return work;
}

// Does the same work as the connect thread but on the caller's thread, blocking until a router
// answers or the tries end. Answers 1 if connected, also when it already was, and 0 otherwise.
int COnlineClient::ConnectRouter(const ConnectRouterBlock&, uint32_t) {
    if (m_dwState.load() & kStateRouter) return 1;
    uint32_t generation;
    {
        std::lock_guard<std::mutex> hold(m_pThreads->lock);
        generation = m_pThreads->generation;
    }
    std::shared_ptr<RouterWork> work = NewRouterWork(m_bDownloaded);
    int entry = ConnectRouterWork(*m_pThreads, generation, *work);
    std::memcpy(g_aServers, work->list, sizeof g_aServers);
    ApplyRouterConnect(entry, entry >= 0 ? work->list[entry] : ServerEntry{});
    return entry >= 0 ? 1 : 0;
}

void COnlineClient::StartConnectThread() {
    // Raises the generation first, and the new number is read afterwards: with 5 current, the old
    // thread keeps 5 and the new one gets 6. It also empties m_ConnectThread for the assignment
    // below.
    AbandonConnectThread();
    uint32_t generation;
    {
        std::lock_guard<std::mutex> hold(m_pThreads->lock);
        generation = m_pThreads->generation;
    }
    m_ConnectThread = std::thread(ConnectThreadBody, m_pThreads, generation, NewRouterWork(m_bDownloaded));
}

void COnlineClient::AbandonConnectThread() {
    {
        std::lock_guard<std::mutex> hold(m_pThreads->lock);
        // The number is shared with the download thread, so a download still running loses its
        // claim to report as well, although its thread object is left alone here.
        m_pThreads->generation += 1;
        m_pConnect->generation = m_pThreads->generation;
    }
    if (m_ConnectThread.joinable()) m_ConnectThread.detach();
}

void COnlineClient::StartDownloadThread() {
    // The old thread is let go because assigning to a joinable std::thread would terminate the
    // program.
    if (m_DownloadThread.joinable()) m_DownloadThread.detach();
    std::string url;
    if (!ConnectUrl(url)) url.clear();
    uint32_t generation;
    {
        std::lock_guard<std::mutex> hold(m_pThreads->lock);
        generation = m_pThreads->generation;
    }
    m_DownloadThread =
        std::thread(DownloadThreadBody, m_pThreads, generation, url, ProgramFile(kNewServerListFile), m_nListPort);
}

// ---- Queueing

void COnlineClient::PushTask(int32_t id, void* data) {
    // Ownership of data passes in with the call: it is either queued or freed at once, so callers
    // must not use or free it afterwards.
    if (!m_pTasks || m_pTasks->Push(id, data) != kQueueDone) FreeTaskData(id, data);
}

// The task may run long after the call, when the record has changed or gone, so it carries its own
// copy of the fields the executor needs.
static GroupTaskData* GroupCopy(const LobbyRecord* group) {
    auto* data = new GroupTaskData;
    data->kind = group->kind;
    data->groupId = group->groupId;
    data->serverId = group->serverId;
    data->parentId = group->parentId;
    data->config = group->config;
    return data;
}

static NameTaskData* NameCopy(const char* name, const char* text = nullptr) {
    auto* data = new NameTaskData;
    data->name = name ? name : "";
    data->text = text ? text : "";
    return data;
}

// Drops any wait in progress, so the refresh is not held up behind an unanswered task.
void COnlineClient::QueueServerListRefresh() {
    m_iTaskState = TASK_READY;
    PushTask(INET_GET_CONFIG, nullptr);
}

void COnlineClient::Login(const OnlineLoginRecord& record) {
    m_LoginRecord = record;
    // The record comes from the caller and its fixed arrays may be full to the last byte. The
    // terminators make them usable as C strings in the library calls.
    m_LoginRecord.name[kLoginNameSize - 1] = 0;
    m_LoginRecord.password[kLoginPasswordSize - 1] = 0;
    // The order matters, as tasks run one at a time and later ones test what earlier ones
    // achieved: the login needs the router, the lobby login needs the wait module login, and the
    // chat login needs the chat connection. With the router already connected the first task ends
    // at once.
    for (const int32_t id : {INET_CONNECT_ON, INET_LOG_IN, INET_JOIN_WAIT_MODULE, INET_LOG_IN_WAIT_MODULE,
                             INET_LOGIN_SEND_PLAYER_INFO, INET_LOG_IN_LOBBY, INET_SEND_INFO, INET_FRIENDS_LOGIN,
                             INET_FRIENDS_GETIGNOREDLIST, INET_IRC_INIT, INET_IRC_CONNECT, INET_IRC_LOGIN})
        PushTask(id, nullptr);
}

void COnlineClient::CreateAccount(const OnlineLoginRecord& record) {
    m_LoginRecord = record;
    m_LoginRecord.name[kLoginNameSize - 1] = 0;
    m_LoginRecord.password[kLoginPasswordSize - 1] = 0;
    for (auto& text : m_LoginRecord.accountTexts) text[kAccountTextSize - 1] = 0;
    PushTask(INET_CONNECT_ON, nullptr);
    PushTask(INET_CREATE_ACCOUNT, nullptr);
}

void COnlineClient::Logout() { PushTask(INET_LOG_OUT, nullptr); }
void COnlineClient::QueueLobbyLogin() { PushTask(INET_LOG_IN_LOBBY, nullptr); }

void COnlineClient::JoinGroup(const LobbyRecord* group) {
    if (group) PushTask(group->IsGame() ? INET_JOIN_GAME : INET_JOIN_LOBBY, GroupCopy(group));
}
void COnlineClient::LeaveGroup(const LobbyRecord* group) {
    if (group) PushTask(INET_LOBBY_LEAVEGROUP, GroupCopy(group));
}
void COnlineClient::QueueGroupInfo(const LobbyRecord* group) {
    if (group) PushTask(INET_GETGROUP_INFO, GroupCopy(group));
}
// Differs from QueueGroupInfo only in the value Execute passes to the library, 0x1C0 in place of
// 0xC0.
void COnlineClient::QueueGroupInfoFull(const LobbyRecord* group) {
    if (group) PushTask(INET_GETGROUP_AllINFO, GroupCopy(group));
}

void COnlineClient::CreateGame(const LobbyGame* game) {
    if (!game) return;
    auto* data = new CreateGameTaskData;
    data->parentId = game->parentId;
    data->serverId = game->serverId;
    data->name = game->name;
    data->maxPlayers = game->maxPlayers;
    // A game whose settings cannot be read from its record is created with the player's current
    // global settings.
    if (!game->GetSettings(data->settings)) data->settings = g_NetGameSettings;
    PushTask(INET_CREATE_ROOM, data);
}

void COnlineClient::StartGame(const LobbyGame* game) {
    // GroupCopy also takes the game's config, which the start task both sends and decodes.
    if (game) PushTask(INET_GAME_START, GroupCopy(game));
}
void COnlineClient::GameFinished(const LobbyGame* game) {
    if (game) PushTask(INET_GAME_FINISH, GroupCopy(game));
}
void COnlineClient::KickPlayer(const LobbyMember* member) {
    if (member) PushTask(INET_KICK_PLAYER, NameCopy(member->name.c_str()));
}

// The builder is not run here but by Execute, under the library lock, with value and kind as its
// arguments. The handler is stored there for the reply.
void COnlineClient::QueueLadderQuery(LADDER_REQUEST_BUILDER builder, LADDER_REPLY_HANDLER handler, int32_t value,
                                     int32_t kind) {
    auto* data = new LadderTaskData;
    data->builder = builder;
    data->handler = handler;
    data->value = value;
    data->kind = kind;
    PushTask(INET_LADDER_SENDQUERY, data);
}

void COnlineClient::JoinChatChannel() {
    // The task carries no ids: Execute reads the current group when it runs, so a group change in
    // between is followed.
    if (g_iCurrentGroupId != 0 && m_bChatReady) PushTask(INET_JOIN_IRC_CHANNEL, nullptr);
}

void COnlineClient::LeaveChatChannel(int32_t room, int32_t lobby) {
    if (!m_bChatReady) return;
    // Unlike the join, a leave carries the ids of the channel, because the current group may be
    // another one by the time the task runs.
    NameTaskData* data = NameCopy(nullptr);
    data->groupId = room;
    data->serverId = lobby;
    PushTask(INET_LEAVE_IRC_CHANNEL, data);
}

void COnlineClient::SayToRoom(const char* text) {
    if (g_iCurrentGroupId == 0 || !m_bChatReady || !text || !*text) return;
    // The player's own line is put in the chat window straight away, before the message has been
    // sent.
    if (g_pChatLines) g_pChatLines->AddLine(UserName(), m_szSenderTag, g_iCurrentGroupId, g_iCurrentServerId, text);
    NameTaskData* data = NameCopy(UserName(), text);
    data->groupId = g_iCurrentGroupId;
    data->serverId = g_iCurrentServerId;
    PushTask(INET_SEND_PUBLIC_MESSAGE, data);
    RequestLobbyRefreshCall();
}

void COnlineClient::SayToPlayer(const LobbyMember* target, const char* text) {
    if (g_iCurrentGroupId == 0 || !m_bChatReady || !target || target->name.empty() || !text || !*text) return;
    // strnlen stops at the limit or the terminator, whichever comes first, so a long text is cut
    // to kPrivateTextLength bytes and a short one is taken whole.
    std::string cut(text, strnlen(text, kPrivateTextLength));
    PushTask(INET_SEND_PRIVATE_MESSAGE, NameCopy(target->name.c_str(), cut.c_str()));
    RequestLobbyRefreshCall();
}

void COnlineClient::AddFriend(const char* name) { PushTask(INET_FRIENDS_ADDFRIEND, NameCopy(name)); }
void COnlineClient::DeleteFriend(const char* name) { PushTask(INET_FRIENDS_DELFRIEND, NameCopy(name)); }
void COnlineClient::IgnorePlayer(const char* name) { PushTask(INET_FRIENDS_IGNOREFRIEND, NameCopy(name)); }
void COnlineClient::UnignorePlayer(const char* name) { PushTask(INET_FRIENDS_UNIGNOREFRIEND, NameCopy(name)); }
void COnlineClient::PagePlayer(const LobbyMember* member, const char* text) {
    // Paging goes through the friends calls, so unlike SayToPlayer it needs neither a current
    // group nor a ready chat.
    if (!member || member->name.empty() || !text || !*text) return;
    PushTask(INET_FRIENDS_PAGEPLAYER, NameCopy(member->name.c_str(), text));
}

// ---- Tasks

void COnlineClient::EndTask() {
    // Only a wait is ended. A task that is marked to run but has not started keeps its id as state
    // and is not skipped.
    if (m_iTaskState == TASK_WAITRESULTS) m_iTaskState = TASK_READY;
}

void COnlineClient::EndTaskIf(int32_t id) {
    // The id test protects the current task from an answer meant for an earlier one: a late join
    // reply that arrives during a leave does not end the leave.
    if (m_iTaskState == TASK_WAITRESULTS && m_iTaskId == id) m_iTaskState = TASK_READY;
}

void COnlineClient::SendPlayerInfo() {
    uint8_t bytes[kPlayerInfoBlockSize];
    // The block is packed before the lock is taken, so the lock covers only the library call.
    WritePlayerInfoBlock(m_PlayerInfo, bytes);
    Lock();
    pwLobbySetPlayerInfo(bytes, kPlayerInfoBlockSize);
    Unlock();
}

void COnlineClient::FreeCurrentTaskData() {
    // The data is freed by the current m_iTaskId, so call this before changing the id. The null
    // after it makes a second call harmless.
    if (m_pTaskData) FreeTaskData(m_iTaskId, m_pTaskData);
    m_pTaskData = nullptr;
}

void COnlineClient::OnTaskTimedOut(int32_t id) {
    // An unanswered leave, create, join or start ends with a failure the session shows.
    switch (id) {
    case INET_LOBBY_LEAVEGROUP:
        m_bLeaveReply = 255;
        m_iTimeoutText = kTextConnectionLost;
        break;
    case INET_CREATE_ROOM:
        m_bCreateReply = 255;
        m_iTimeoutText = kTextCannotCreate;
        break;
    case INET_JOIN_LOBBY:
        m_bJoinReply = 255;
        m_iTimeoutText = kTextCannotJoinRoom;
        break;
    // Shares the join reply with the lobby case; only the text shown differs.
    case INET_JOIN_GAME:
        m_bJoinReply = 255;
        m_iTimeoutText = kTextCannotJoinGame;
        break;
    case INET_GAME_START:
        m_bStartReply = 255;
        m_iTimeoutText = kTextConnectionLost;
        break;
    // Other tasks expire without a message and without m_bFailed, so the queue goes on with the
    // next one.
    default: break;
    }
}

// Runs the executor of the current task; the answer is the next task state.
int32_t COnlineClient::Execute(int32_t id, void* data) {
    constexpr int32_t kWait = TASK_WAITRESULTS, kDone = TASK_READY;
    // Both casts are made before the id is looked at. Each pointer may be used only in the cases
    // whose tasks were queued with that type, and it is null for tasks without data.
    auto group = static_cast<GroupTaskData*>(data);
    auto named = static_cast<NameTaskData*>(data);
    uint32_t state = m_dwState.load();
    int32_t next = kDone;
    switch (id) {
    case INET_GET_CONFIG:
        StartDownloadThread();
        next = kWait;
        break;
    case INET_CONNECT_ON:
        if (state & kStateRouter) break;
        StartConnectThread();
        next = kWait;
        break;
    case INET_LOG_IN: {
        // Returning the id itself leaves the state positive, so WorkerStep runs this task again on
        // its next step. The return also skips the release of the task data at the end.
        if (!(state & kStateRouter)) return id; // the router is not connected yet
        ShowNetStatus(2);
        Lock();
        bool sent = pwLoginLogin(UserName(), Password(), m_szVersion, true);
        Unlock();
        // A login the service library refused to send is a failed login, not an endless wait.
        if (!sent) m_bFailed = true;
        next = sent ? kWait : kDone;
        break;
    }
    case INET_LOG_OUT:
        // This case is entered again on every step, so the flag keeps the disconnect to a single
        // time until Reset clears it.
        if (!m_bLogoutDone) Disconnect();
        m_bLogoutDone = true;
        return id; // stays current: no later task runs
    case INET_CREATE_ACCOUNT: {
        if (!(state & kStateRouter)) return id;
        ShowNetStatus(3);
        Lock();
        bool sent = pwLoginCreateAccount(m_szVersion, UserName(), Password(), m_LoginRecord.accountTexts[0],
                                         m_LoginRecord.accountTexts[1], m_LoginRecord.accountTexts[2],
                                         m_LoginRecord.accountTexts[3]);
        Unlock();
        // Refused the same way: the account is not made, as a failed reply says.
        if (!sent) {
            m_bAccountReply = PWFAIL;
            ShowNetStatus(5);
            m_bFailed = true;
        }
        next = sent ? kWait : kDone;
        break;
    }
    case INET_LOG_IN_WAIT_MODULE: {
        Lock();
        bool connected = pwLoginConnectRouter(m_szWaitModuleAddress, m_nWaitModulePort);
        if (connected) {
            // The login call follows the connect under the same lock, so no library call of
            // another thread can come between them.
            m_dwState = kStateWaitModule;
            pwLoginLoginWaitModule(UserName());
        }
        Unlock();
        // A wait module that cannot be reached is a failed login, not an endless wait.
        if (!connected) m_bFailed = true;
        next = connected ? kWait : kDone;
        break;
    }
    case INET_JOIN_WAIT_MODULE:
        Lock();
        pwLoginJoinWaitModule();
        Unlock();
        next = kWait;
        break;
    case INET_LOG_IN_LOBBY:
        if (!(state & kStateWaitModuleLogin)) break; // dropped
        Lock();
        // With the lobby already connected only the login is sent and the task ends at once.
        // Otherwise the task waits for the connection's answer.
        if (state & kStateLobby) {
            pwLobbyLogin(kGameId);
        } else {
            pwLobbyConnect(kGameId, 1, 0);
            next = kWait;
        }
        Unlock();
        break;
    case INET_JOIN_LOBBY:
        ShowNetStatus(34);
        Lock();
        pwLobbyJoinLobby(group->groupId, group->serverId, "", 0x1C0);
        Unlock();
        next = kWait;
        break;
    case INET_CREATE_ROOM: {
        auto create = static_cast<CreateGameTaskData*>(data);
        ShowNetStatus(36);
        int32_t players = CreateGamePlayerMax(create->maxPlayers, create->settings.mode);
        if (players == 0) {
            next = kWait; // nothing is sent: the task runs into its time-out
            break;
        }
        uint8_t settings[kGameSettingsSize];
        const GameSettings& s = create->settings;
        const int32_t fields[8] = {s.language, s.mode, s.ratedGame, s.timedGame,
                                   s.timingMode, s.turnTime, s.gameTime, s.sessionMarker};
        // Eight 32-bit little-endian values in the order of the array, which is the layout sent,
        // so the order must not change. The turn time is at index 5 and fills bytes 20 to 23.
        for (int i = 0; i < 8; ++i) PutLe32(settings + 4 * i, fields[i]);
        Lock();
        pwLobbyCreateRoom(create->parentId, create->serverId, create->name.c_str(), kGameId, 5, players, 0, settings,
                          kGameSettingsSize, nullptr, 0, "", "", "1.0");
        Unlock();
        next = kWait;
        break;
    }
    case INET_LOBBY_LEAVEGROUP:
        ShowNetStatus(group->kind != 0 ? 38 : 35);
        Lock();
        pwLobbyLeaveGroup(group->groupId, group->serverId);
        Unlock();
        next = kWait; // the leave reply ends it, or the time-out with a failure
        break;
    case INET_GETGROUP_INFO:
    case INET_GETGROUP_AllINFO:
        Lock();
        pwLobbyGetGroupInfo(group->groupId, group->serverId, id == INET_GETGROUP_INFO ? 0xC0 : 0x1C0);
        Unlock();
        next = kWait;
        break;
    case INET_JOIN_GAME:
        ShowNetStatus(37);
        Lock();
        pwLobbyJoinRoom(group->groupId, group->serverId, "", false, m_szVersion, 0x1C0);
        Unlock();
        next = kWait;
        break;
    case INET_SEND_INFO: SendPlayerInfo(); break;
    case INET_LADDER_SENDQUERY: {
        auto query = static_cast<LadderTaskData*>(data);
        // One ladder query is in progress at a time, since there is only one stored handler and
        // one query number. A nonzero number sends this one to the deferred queue.
        if (m_iLadderQuery != 0) {
            // Cleared before the push, so that the current task no longer owns data which the
            // queue, or the free beside it, now disposes of.
            m_pTaskData = nullptr; // the deferred queue owns it now
            if (m_pDeferred->Push(id, query) != kQueueDone) FreeTaskData(id, query);
            return kDone;
        }
        // Copied out of the task because its data is freed when this executor ends, while the
        // reply comes later. The task itself does not wait for it.
        m_pLadderHandler = query->handler;
        m_iLadderValue = query->value;
        m_iLadderKind = query->kind;
        Lock();
        if (query->builder) query->builder(query->value, query->kind);
        m_iLadderQuery = pwLadderQuery();
        Unlock();
        break;
    }
    case INET_IRC_INIT:
        Lock();
        pwIrcSetSenderTag(UserName());
        Unlock();
        break;
    case INET_IRC_CONNECT: {
        ShowNetStatus(24);
        Lock();
        // The chat host comes from the first entry, whichever entry the router connection used.
        bool connected = pwIrcConnect(g_aServers[0].chatAddress, g_aServers[0].chatPort);
        Unlock();
        if (!connected) {
            ShowNetStatus(25);
            // From here the channel tasks drop out, and the cleared ready flag stops new chat
            // tasks from being queued, while the rest of the login goes on.
            m_bChatGivenUp = true;
            m_bChatConnected = false;
            m_bChatReady = false;
        } else {
            m_bChatConnected = true;
        }
        break;
    }
    case INET_IRC_LOGIN: {
        // The login queues this task whether or not the chat connects, so after a failed
        // connection it ends here without a call.
        if (!m_bChatConnected) break;
        Lock();
        bool registered = pwIrcRegister(m_szSenderTag, m_szVersion, UserName());
        Unlock();
        if (!registered) {
            ShowNetStatus(26);
            m_bChatGivenUp = true;
            m_bChatReady = false;
        } else {
            next = kWait;
        }
        break;
    }
    case INET_LOGIN_SEND_PLAYER_INFO:
        Lock();
        pwLoginGetPlayerInfo(UserName());
        Unlock();
        next = kWait;
        break;
    case INET_JOIN_IRC_CHANNEL:
        if (m_bChatGivenUp) break;
        ShowNetStatus(27);
        Lock();
        pwIrcJoinRoomChannel(g_iCurrentGroupId, g_iCurrentServerId);
        Unlock();
        next = kWait;
        break;
    case INET_LEAVE_IRC_CHANNEL:
        if (m_bChatGivenUp) break;
        ShowNetStatus(28);
        Lock();
        pwIrcPartRoomChannel(named->groupId, named->serverId, "Bye Bye");
        Unlock();
        next = kWait;
        break;
    case INET_SEND_PUBLIC_MESSAGE:
        Lock();
        pwIrcSayToRoom(named->groupId, named->serverId, named->text.c_str());
        Unlock();
        break;
    case INET_SEND_PRIVATE_MESSAGE:
        Lock();
        pwIrcSayToTarget(named->name.c_str(), named->text.c_str());
        Unlock();
        break;
    case INET_FRIENDS_LOGIN: {
        Lock();
        bool sent = pwFriendsConnect(0, 0);
        Unlock();
        // Shown before the result is looked at, so that on a refusal the failure text comes last
        // and stays.
        ShowNetStatus(31);
        if (!sent)
            ShowNetStatus(32);
        else
            next = kWait;
        break;
    }
    case INET_FRIENDS_ADDFRIEND:
    case INET_FRIENDS_DELFRIEND:
    case INET_FRIENDS_IGNOREFRIEND:
    case INET_FRIENDS_UNIGNOREFRIEND:
    case INET_FRIENDS_PAGEPLAYER:
        Lock();
        // The five tasks share one lock and one wait; exactly one of these tests matches the id.
        if (id == INET_FRIENDS_ADDFRIEND) pwFriendsAddFriend(named->name.c_str(), "0", 0);
        if (id == INET_FRIENDS_DELFRIEND) pwFriendsDelFriend(named->name.c_str());
        if (id == INET_FRIENDS_IGNOREFRIEND) pwFriendsIgnorePlayer(named->name.c_str());
        if (id == INET_FRIENDS_UNIGNOREFRIEND) pwFriendsUnignorePlayer(named->name.c_str());
        if (id == INET_FRIENDS_PAGEPLAYER) pwFriendsPagePlayer(named->name.c_str(), named->text.c_str());
        Unlock();
        next = kWait;
        break;
    case INET_FRIENDS_GETIGNOREDLIST:
        if (!m_bFriendsConnected) break;
        Lock();
        pwFriendsListIgnoredPlayers();
        Unlock();
        next = kWait;
        break;
    case INET_GAME_START: {
        Lock();
        pwLobbyStartGame(group->groupId, group->serverId);
        pwLobbyGameReady(group->groupId, group->serverId, group->config.data(), int32_t(group->config.size()), 0,
                         nullptr);
        // A temporary game exists only to decode the copied config bytes. If they cannot be
        // decoded or the game is not rated, the match call is left out and the start still goes
        // ahead.
        LobbyGame game;
        game.config = group->config;
        GameSettings settings;
        if (game.GetSettings(settings) && settings.ratedGame)
            pwLobbyStartMatch(group->groupId, group->serverId, settings.mode == kModeDuplicate ? 2 : 1);
        Unlock();
        next = kWait;
        break;
    }
    case INET_GAME_FINISH:
        Lock();
        pwLobbyGameFinished(group->groupId, group->serverId);
        Unlock();
        break;
    case INET_KICK_PLAYER:
        // The group and server ids come from the game current now, not from the task, so a kick
        // left over after the game is gone is dropped.
        if (!g_pCurrentGame) break;
        Lock();
        pwLobbyKickPlayer(g_pCurrentGame->groupId, g_pCurrentGame->serverId, named->name.c_str(), "");
        Unlock();
        next = kWait;
        break;
    default: break; // an id nothing queues: dropped
    }
    // Reached by every case that leaves through break. The early returns skip it: repeated tasks
    // keep their data for the next run, and a deferred ladder query has given its data away.
    FreeCurrentTaskData();
    return next;
}

// Meant to be called again and again. A call starts at most one task and answers 1 after a full
// pass, or 0 when it stopped early because there is no queue or no router connection.
int COnlineClient::WorkerStep() {
    if (!m_pTasks) return 0;
    // 1. With no task current, a failed login is shown and reset, then the next task comes.
    if (m_iTaskState == TASK_READY) {
        if (m_bFailed) {
            ShowNetStatus(7);
            ShowNetStatus(8);
            // Empties the queue and lowers m_bFailed, so a failure is shown once and the tasks
            // queued behind it do not run.
            ResetClient();
            if (g_pOnlinePlayers) g_pOnlinePlayers->Clear();
        }
        int32_t id = 0;
        void* data = nullptr;
        if (m_pTasks->Pop(&id, &data) == kQueueDone) {
            // The old data must go while m_iTaskId still names its task.
            FreeCurrentTaskData();
            m_iTaskId = id;
            m_pTaskData = data;
            // A positive state means a task to be run, and the step below picks it up in this same
            // call.
            m_iTaskState = id;
        }
    }
    // 2-3. A task id becomes the current task, started now, and its executor runs.
    int32_t state = m_iTaskState;
    if (state > 0) {
        m_iTaskId = state;
        // Set again each time a task that returned its own id is rerun, so the time-out counts
        // from the last run.
        m_dwTaskStart = GetTickCount();
        m_iTaskState = Execute(state, m_pTaskData);
    }
    // 4. Nothing more until a router answers.
    if (m_iRouterResult != kRouterConnected) return 0;
    // 5. Every queued event.
    int32_t id = 0;
    void* record = nullptr;
    // The record is freed as soon as its handler returns, so a handler must not keep the pointer.
    // The queue pointer is tested on every turn, as a handler may have closed the client.
    while (m_pEvents && m_pEvents->Pop(&id, &record) == kQueueDone) {
        HandleOnlineEvent(this, id, static_cast<OnlineEventRecord*>(record));
        FreeOnlineEvent(id, record);
    }
    // 6. A waiting task whose answer does not come is given up.
    if (m_iTaskState == TASK_WAITRESULTS && GetTickCount() - m_dwTaskStart > kTaskTimeout &&
        !TaskWaitsWithoutLimit(m_iTaskId)) {
        OnTaskTimedOut(m_iTaskId);
        m_iTaskState = TASK_READY;
    }
    // 7-8. The chat watch, then the pumps.
    CheckChatConnection();
    // Tested again, because an event handler or the chat check may have disconnected the router
    // since step 4.
    if (m_iRouterResult == kRouterConnected && m_bSdkReady) {
        // One lock spans all the pumps. Events that callbacks queue during them are handled by
        // step 5 of a later call.
        Lock();
        pwLoginPoll(500, 800);
        pwIrcPoll();
        pwFriendsPoll(500, 800);
        pwLobbyPoll(500, 800);
        pwLadderPoll(500, 800);
        pwPersistentPoll(500, 800);
        Unlock();
    }
    return 1;
}

void COnlineClient::Disconnect() {
    // Relies on the state values being ordered. Below kStateRouter there may be an attempt still
    // running, which is abandoned; from there on a connection exists and the library is told to
    // drop it.
    if (m_dwState.load() < kStateRouter) {
        // The connect thread holds this lock during an attempt, so the call can block until the
        // router being tried answers or fails.
        Lock();
        AbandonConnectThread();
        Unlock();
    } else {
        Lock();
        pwLoginDisconnectRouter();
        Unlock();
    }
    m_dwState = kStateNotConnected;
    m_iRouterResult = kRouterNone;
}

// Lighter than Reset: the library client and the queues stay, so new tasks can be queued straight
// afterwards.
void COnlineClient::ResetClient() {
    if (m_pTasks) m_pTasks->Clear();
    FreeCurrentTaskData();
    m_iTaskState = TASK_READY;
    // Must come before the state is overwritten below, since Disconnect chooses its way by that
    // state.
    if (m_dwState.load() > 3) Disconnect();
    if (m_DownloadThread.joinable()) {
        std::lock_guard<std::mutex> hold(m_pThreads->lock);
        // The download's claim to report is withdrawn first and the thread detached afterwards,
        // outside the lock, so a late result cannot reach the client.
        m_pThreads->generation += 1;
        m_pConnect->generation = m_pThreads->generation;
    }
    if (m_DownloadThread.joinable()) m_DownloadThread.detach();
    Lock();
    AbandonConnectThread();
    Unlock();
    m_dwState = kStateNotConnected;
    m_iRouterResult = kRouterNone;
    // Without this WorkerStep would show the same failure and reset again on its next idle step.
    m_bFailed = false;
    m_bErrorShown = false;
    m_bLoggedIn = false;
    m_bChatConnected = false;
}
