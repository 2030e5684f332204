// The process-wide LAN objects: the one peer, the wizard and the staging area, the player
// records, their set-up and tear-down, and the one message handler of the peer.
#include <cstring>
#include <new>

#include "netplay/lan_session.h"
#include "platform/win32/codepage.h"
#include "platform/win32/commctrl.h"
#include "platform/win32/registry.h"

// Shared by the set-up calls, the dialogs and the message handler. In this file its lock guards
// the reference count and stageRef of the player records; the player count uses interlocked
// operations instead.
LanGlobals g_Lan;
// The handler passes this list to RouteReceived as the place for incoming game records.
// CloseLanSession empties it after the peer has closed, when no further message can add to it.
CRecordList g_LanGameList;

const char kLanApplicationName[] = "Lexadore on LAN";
const GUID kLanApplicationGuid = {0x5CB33F6B, 0xA85F, 0x41A9, {0x93, 0x42, 0xF4, 0x3C, 0x9E, 0xA9, 0x9E, 0x67}};

// size counts the terminating zero. With a positive size the result is always terminated: null
// input gives an empty text, and a longer one is cut to size - 1 characters.
void WideToProgramText(const WCHAR* wide, char* text, int size) {
    if (size <= 0) return;
    text[0] = 0;
    if (!wide) return;
    std::u16string_view view(wide);
    std::string converted = WideToCp1252(view);
    std::snprintf(text, static_cast<size_t>(size), "%s", converted.c_str());
}

// text must hold kLanTextSize bytes. The fallback is written first, so a missing key, a failed
// query, another value type or an empty string all leave it in place.
static void ReadRegistryText(const char* name, const char* fallback, char* text) {
    std::snprintf(text, kLanTextSize, "%s", fallback);
    if (!g_hNetKey) return;
    char value[kLanTextSize] = {};
    // One byte is held back. Registry strings may be stored without their final zero, and the
    // zeroed last byte then still ends the text. A value that does not fit makes the query fail,
    // which keeps the fallback.
    DWORD size = sizeof value - 1;
    DWORD type = 0;
    if (RegQueryValueExA(g_hNetKey, name, nullptr, &type, reinterpret_cast<BYTE*>(value), &size) == ERROR_SUCCESS &&
        type == REG_SZ && value[0])
        std::snprintf(text, kLanTextSize, "%s", value);
}

BOOL InitLanSession(HINSTANCE instance, HWND parent) {
    InitCommonControls();
    g_Lan.instance = instance;
    g_Lan.parent = parent;
    // A critical section must not be initialised again while it exists, so the flag lets this
    // function run a second time without touching the lock.
    if (!g_Lan.lockMade) InitializeCriticalSection(&g_Lan.lock);
    g_Lan.lockMade = true;
    std::snprintf(g_Lan.playerName, sizeof g_Lan.playerName, "%s", g_pNetSession ? g_pNetSession->m_szUserName : "");
    ReadRegistryText("Session Name", kDefaultSessionName, g_Lan.sessionName);
    ReadRegistryText("Preferred Provider", kDefaultProviderName, g_Lan.providerName);
    // Balanced by CoUninitialize in CloseLanSession.
    CoInitializeEx(nullptr, COINIT_MULTITHREADED);
    // A failed allocation leaves a null pointer here or in stage, which is why the handler and the
    // tear-down test both before use.
    g_Lan.wizard = new (std::nothrow) CLanConnectWizard(instance, parent, kLanApplicationName, kLanApplicationGuid);
    g_Lan.stage = new (std::nothrow) CNetStage(instance, parent, kLanApplicationName);
    return TRUE;
}

// The global pointer is cleared only after Close and Release, because messages handled during
// Close may still go through g_Lan.peer.
static void ClosePeer() {
    if (!g_Lan.peer) return;
    g_Lan.peer->Close(DPNCLOSE_IMMEDIATE);
    g_Lan.peer->Release();
    g_Lan.peer = nullptr;
}

// Any earlier peer is closed before the ids and the last result are reset, since its closing
// messages can still write to them. If Initialize fails, the new peer stays in g_Lan.peer until
// the next ClosePeer releases it.
HRESULT CreateDirectPlayPeer() {
    ClosePeer();
    g_Lan.localId = 0;
    g_Lan.hostId = 0;
    g_Lan.lastResult = 0;
    void* object = nullptr;
    HRESULT hr = CoCreateInstance(CLSID_DirectPlay8Peer, nullptr, CLSCTX_INPROC_SERVER, IID_IDirectPlay8Peer, &object);
    if (hr < 0) return hr;
    // Stored before Initialize because the handler registered there reaches the peer through this
    // global.
    g_Lan.peer = static_cast<IDirectPlay8Peer*>(object);
    if (g_Lan.wizard) g_Lan.wizard->SetPeer(g_Lan.peer);
    hr = g_Lan.peer->Initialize(nullptr, LanMessageHandler, DPNINITIALIZE_DISABLEPARAMVAL);
    if (hr < 0) return hr;
    return 0;
}

BOOL CloseLanSession() {
    // The peer goes first: its last messages still reach the wizard and the staging area.
    ClosePeer();
    if (g_Lan.wizard) g_Lan.wizard->DestroyDialog();
    if (g_Lan.stage) g_Lan.stage->DestroyDialog();
    delete g_Lan.wizard;
    delete g_Lan.stage;
    g_Lan.wizard = nullptr;
    g_Lan.stage = nullptr;
    g_LanGameList.Clear();
    // The lock outlives the peer and the staging area, since ReleaseLanPlayer enters it while
    // their last player records go.
    if (g_Lan.lockMade) DeleteCriticalSection(&g_Lan.lock);
    g_Lan.lockMade = false;
    g_Lan.playerCount = 0;
    CoUninitialize();
    return TRUE;
}

// Drops one reference and deletes the record with the last one. A record held by both the handler
// and the staging area goes from 2 to 1 on the first call and is freed on the second. The delete
// happens outside the lock, when nobody else holds the record.
void ReleaseLanPlayer(LanPlayerInfo* info) {
    if (!info) return;
    bool last = false;
    if (g_Lan.lockMade) EnterCriticalSection(&g_Lan.lock);
    last = --info->refs <= 0;
    if (g_Lan.lockMade) LeaveCriticalSection(&g_Lan.lock);
    if (last) delete info;
}

// On success the caller owns the description. It was allocated as an array of uint8_t and has to
// be freed as one. On failure the output stays null.
HRESULT GetLanApplicationDesc(DPN_APPLICATION_DESC** description) {
    *description = nullptr;
    if (!g_Lan.peer) return DPNERR_UNINITIALIZED;
    DWORD size = 0;
    // The first call passes no buffer just to learn the size, so "buffer too small" is the
    // expected answer and any other ends the function.
    HRESULT hr = g_Lan.peer->GetApplicationDesc(nullptr, &size, 0);
    if (hr != DPNERR_BUFFERTOOSMALL) return hr;
    uint8_t* buffer = new (std::nothrow) uint8_t[size]();
    if (!buffer) return E_OUTOFMEMORY;
    DPN_APPLICATION_DESC* desc = reinterpret_cast<DPN_APPLICATION_DESC*>(buffer);
    // DirectPlay requires dwSize to be filled in before it writes to the structure.
    desc->dwSize = DPN_APPLICATION_DESC_SIZE;
    hr = g_Lan.peer->GetApplicationDesc(desc, &size, 0);
    if (hr < 0) {
        delete[] buffer;
        return hr;
    }
    *description = desc;
    return hr;
}

// The host is always player 0, even with no session running. Others are found by comparing the id
// with the address in the session's player table; -1 means unknown. Id 0 is excluded from the host
// test because hostId is 0 until a host is known.
int LanPlayerIndexOf(DPNID id) {
    if (id != 0 && id == g_Lan.hostId) return 0;
    CNetworkSession* session = g_pNetSession;
    if (!session) return -1;
    for (int i = 0; i < session->m_nPlayers && i < kMaxNetPlayers; ++i)
        if (static_cast<DPNID>(session->m_aPlayers[i].address) == id) return i;
    return -1;
}

// Builds the record DirectPlay will hand back with later messages about this player. If memory
// runs out no context is set, and the handler then ignores what that player sends.
static void OnCreatePlayer(DPNMSG_CREATE_PLAYER* create) {
    LanPlayerInfo* info = new (std::nothrow) LanPlayerInfo{};
    if (!info) return;
    info->refs = 1;
    info->id = create->dpnidPlayer;
    info->stageSlot = -1;
    DWORD size = 0;
    HRESULT hr;
    // While the connection is still being made the size is not available, so the question is
    // repeated until another answer comes.
    do {
        hr = g_Lan.peer->GetPeerInfo(create->dpnidPlayer, nullptr, &size, 0);
    } while (hr == DPNERR_CONNECTING);
    if (hr == DPNERR_BUFFERTOOSMALL && size >= sizeof(DPN_PLAYER_INFO)) {
        uint8_t* buffer = new (std::nothrow) uint8_t[size]();
        if (!buffer) {
            delete info;
            return;
        }
        DPN_PLAYER_INFO* player = reinterpret_cast<DPN_PLAYER_INFO*>(buffer);
        player->dwSize = DPN_PLAYER_INFO_SIZE;
        // If this fails the record is still attached, only with an empty name and no flags.
        if (g_Lan.peer->GetPeerInfo(create->dpnidPlayer, player, &size, 0) >= 0) {
            WideToProgramText(player->pwszName, info->name, kLanPlayerNameLength + 1);
            info->playerFlags = player->dwPlayerFlags;
            // The two flags are tested separately because the hosting machine's own player carries
            // both, and then localId and hostId are equal.
            if (info->playerFlags & DPNPLAYER_LOCAL) g_Lan.localId = info->id;
            if (info->playerFlags & DPNPLAYER_HOST) g_Lan.hostId = info->id;
        }
        delete[] buffer;
    }
    // The context carries the handler's one reference, which is given up when the destroy message
    // for this player arrives.
    create->pvPlayerContext = info;
    InterlockedIncrement(&g_Lan.playerCount);
}

// The shared state is updated first, then the wizard and the staging area see the message, and
// only then is a leaving player's record released, so both can still read it.
HRESULT LanMessageHandler(PVOID, DWORD messageId, PVOID message) {
    if (!message) return DPN_OK;
    LanPlayerInfo* released = nullptr;
    switch (messageId) {
    case DPN_MSGID_CREATE_PLAYER: OnCreatePlayer(static_cast<DPNMSG_CREATE_PLAYER*>(message)); break;
    case DPN_MSGID_DESTROY_PLAYER: {
        auto* destroy = static_cast<DPNMSG_DESTROY_PLAYER*>(message);
        // The handler's own reference goes after the staging area has seen the message.
        released = static_cast<LanPlayerInfo*>(destroy->pvPlayerContext);
        if (released) InterlockedDecrement(&g_Lan.playerCount);
        if (destroy->dwReason == DPNDESTROYPLAYERREASON_CONNECTIONLOST) g_Lan.lastResult = DPNERR_CONNECTIONLOST;
        break;
    }
    case DPN_MSGID_HOST_MIGRATE: g_Lan.hostId = static_cast<DPNMSG_HOST_MIGRATE*>(message)->dpnidNewHost; break;
    case DPN_MSGID_RECEIVE: {
        auto* receive = static_cast<DPNMSG_RECEIVE*>(message);
        // A null context means the sender has no record, and data shorter than the header holds no
        // complete message id to route by.
        if (!receive->pvPlayerContext || receive->dwReceiveDataSize < kGameMsgHeaderSize) break;
        // Staging messages carry no game id: the session drops them, so they never reach the
        // game lists or the relay.
        if (CNetworkSession* session = g_pNetSession)
            session->RouteReceived(receive->pReceiveData, static_cast<int>(receive->dwReceiveDataSize),
                                   LanPlayerIndexOf(receive->dpnidSender), &g_LanGameList);
        break;
    }
    case DPN_MSGID_TERMINATE_SESSION: g_Lan.lastResult = DPNERR_CONNECTIONLOST; break;
    default: break;
    }
    if (g_Lan.wizard) g_Lan.wizard->MessageHandler(messageId, message);
    HRESULT answer = DPN_OK;
    // DPNSUCCESS_PENDING tells DirectPlay that the receive buffer is still in use, so the staging
    // area's answer has to be passed on.
    if (g_Lan.stage && g_Lan.stage->MessageHandler(messageId, message) == DPNSUCCESS_PENDING) answer = DPNSUCCESS_PENDING;
    if (released) {
        // A reference the staging area took and can no longer give back goes too.
        bool stageRef = false;
        if (!g_Lan.stage) {
            if (g_Lan.lockMade) EnterCriticalSection(&g_Lan.lock);
            stageRef = released->stageRef;
            // Cleared under the lock together with the read, so the staging area's reference can
            // be given back only once.
            released->stageRef = false;
            if (g_Lan.lockMade) LeaveCriticalSection(&g_Lan.lock);
        }
        if (stageRef) ReleaseLanPlayer(released);
        ReleaseLanPlayer(released);
    }
    return answer;
}
