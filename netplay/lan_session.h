// Network play on the local network: the LAN session over the one peer of the peer-session
// layer, the process-wide LAN objects and message handler, the staging area where the players
// meet, and the connect wizard that finds, joins or hosts a game.
#pragma once

#include <atomic>
#include <cstdint>

#include "netplay/net_lists.h"
#include "netplay/network_session.h"
#include "platform/dplay8/dplay8.h"
#include "platform/win32/windows.h"

class CLanConnectWizard;
class CNetStage;

// ---- Results of the wizard and the staging area

constexpr HRESULT kLanResultNone = 0;
constexpr HRESULT kLanStarted = 0x1000001;   // a game joined or created; the game starts
constexpr HRESULT kLanClosed = 0x1000002;    // staging closed with "&Annuler"
constexpr HRESULT kLanQuit = 0x1000003;      // the wizard quit, or staging closed with Escape
constexpr HRESULT kLanKicked = 0x1000005;    // removed by the host
constexpr HRESULT kLanCancelled = 0x1000006; // the host cancelled the game
constexpr HRESULT kLanHostLost = 0x1000007;

// ---- The LAN objects

constexpr int kLanTextSize = 260;
constexpr int kLanPlayerNameField = 16; // 14 characters and the NUL kept
constexpr int kLanPlayerNameLength = 14;
constexpr int kLanPlayerMaximum = 10;
constexpr DWORD kLanPort = 2519;
extern const char kLanApplicationName[];
extern const GUID kLanApplicationGuid;
constexpr char kDefaultSessionName[] = "TestGame";
constexpr char kDefaultProviderName[] = "DirectPlay8 TCP/IP Service Provider";

// One record per player of the peer, kept as the player's context.
struct LanPlayerInfo {
    LONG refs;
    DPNID id;
    DWORD playerFlags;
    LONG stageSlot;
    bool stageRef; // the staging area holds a reference
    char name[kLanPlayerNameField];
};

struct LanGlobals {
    IDirectPlay8Peer* peer = nullptr;
    CLanConnectWizard* wizard = nullptr;
    CNetStage* stage = nullptr;
    std::atomic<DPNID> localId{0};
    std::atomic<DPNID> hostId{0};
    volatile LONG playerCount = 0;
    std::atomic<HRESULT> lastResult{0};
    CRITICAL_SECTION lock;
    bool lockMade = false;
    char playerName[kLanTextSize] = {};
    char sessionName[kLanTextSize] = {};
    char providerName[kLanTextSize] = {};
    HINSTANCE instance = nullptr;
    HWND parent = nullptr;
};
extern LanGlobals g_Lan;
// The LAN game list: received game records that the background thread reads.
extern CRecordList g_LanGameList;

// Releases a player record inside the LAN lock; frees it at 0.
void ReleaseLanPlayer(LanPlayerInfo* info);

BOOL InitLanSession(HINSTANCE instance, HWND parent);
HRESULT CreateDirectPlayPeer();
BOOL CloseLanSession();
HRESULT LanMessageHandler(PVOID userContext, DWORD messageId, PVOID message);
// The session's description (the caller frees it with delete[]); the peer's answer.
HRESULT GetLanApplicationDesc(DPN_APPLICATION_DESC** description);
// A wide text as program text (Windows-1252) of at most size - 1 characters.
void WideToProgramText(const WCHAR* wide, char* text, int size);

// ---- The LAN session

class CLanSession : public CNetworkSession {
public:
    int Open();
    int Tick(const MSG* message) override;
    int PollConnection() override;
    int ConnectStep(const MSG* message) override;
    void OnGameEnd(int flag) override;
    void ExitGameSpecific(int flag) override;
    void Shutdown(int flag) override;
    uint8_t* ReceiveNext(int* length) override;
    void SendToAll(const uint8_t* record, int length) override;
    void SendToPlayer(const uint8_t* record, int length, int index) override;
    void Pump() override;

    // The LAN step (the first transport word): 0 peer and wizard, 1 wizard, 2 staging, 3 started.
    int32_t& LanStep() { return m_nTransportWord1; }

private:
    void BuildPlayerTable();
    uint8_t m_Received[kReceiveBufferSize] = {};
};

CNetworkSession* CreateLanSession();
int OpenLanSession(CNetworkSession* session);
BOOL NetDialogFilter(MSG* message);
void EnableLanDialogs(bool enable);
// The player index of a DirectPlay id in the current game (the host is 0); -1 when unknown.
int LanPlayerIndexOf(DPNID id);

// ---- The staging area

constexpr int kStageSlots = 16;
constexpr int kStageSlotSize = 28;
constexpr int kStageSlotName = 20;
constexpr LONG kStageFree = 0;
constexpr LONG kStageJoined = 2;
constexpr LONG kStageReady = 0x10;
constexpr LONG kStageNewPlayer = 0x12;

constexpr DWORD STAGE_MSGID_SETSLOTID = 0x12001;
constexpr DWORD STAGE_MSGID_SETSTAGEDATA = 0x12002;
constexpr DWORD STAGE_MSGID_READY = 0x12004;
constexpr DWORD STAGE_MSGID_NOTREADY = 0x12005;
constexpr DWORD STAGE_MSGID_STARTGAME = 0x12006;
constexpr DWORD STAGE_MSGID_CANCEL = 0x12007;
constexpr DWORD STAGE_MSGID_CHAT = 0x12008;
constexpr int kStageSlotIdSize = 8;
constexpr int kStageDataSize = 456;
constexpr int kStageReadySize = 8;
constexpr int kStageControlSize = 4;
constexpr int kStageChatSize = 488;

struct StageSlot {
    LONG state;
    char name[kStageSlotName];
    LONG id;
};

// The wire form of the slot table message, and its reading (names always end in their field).
void WriteStageData(const StageSlot* slots, uint8_t* bytes);
void ReadStageData(const uint8_t* bytes, StageSlot* slots);
// The staging chat message: the text cut to 479 characters.
void WriteStageChat(const char* text, uint8_t* bytes);

// Dialog 1333 and its controls.
constexpr int kStageDialogId = 1333;
constexpr int kStagePlayerList = 1160;
constexpr int kStageChatBox = 1364;
constexpr int kStageChatInput = 1365;
constexpr int kStageStatus = 1366;
constexpr int kStageSend = 383;
constexpr int kStageKick = 1162;
constexpr int kStageStart = 1363;
constexpr int kStageCancel = 1307;
constexpr UINT kMsgStageBlink = 0x8002;
constexpr WPARAM kStageUpdateHeld = 19;

class CNetStage {
public:
    CNetStage(HINSTANCE instance, HWND parent, const char* applicationName);
    virtual ~CNetStage();
    CNetStage(const CNetStage&) = delete;
    CNetStage& operator=(const CNetStage&) = delete;

    HRESULT SetPeer(IDirectPlay8Peer* peer);
    // Forgets the slot and the data of an earlier session (a new peer).
    void Reset();
    HRESULT StartStage(const char* playerName, int host);
    HRESULT MessageHandler(DWORD messageId, PVOID message);
    void SendChat();
    void SetReady(int ready);
    // Shows the held slot table now (the connect step does it before it builds the game's
    // players, so a start that came before the dialog's update finds the last table).
    void ApplyHeldStageData();
    void Deactivate();
    void DestroyDialog();
    static INT_PTR CALLBACK DialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

    HWND m_hDlg = nullptr;
    std::atomic<HRESULT> m_hrResult{0};
    int m_bHost = 0;
    LONG m_lLocalSlotNumber = -1;
    int m_nMaxPlayers = kStageSlots;
    int m_nShownPlayers = 0;
    DPNID m_dwHostId = 0;
    StageSlot m_Slots[kStageSlots] = {};

private:
    INT_PTR OnMessage(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
    void OnInitDialog(HWND dialog);
    void Update(WPARAM which);
    void OnCommand(int id);
    void SendStageData();
    HRESULT AddPlayer(DPNID id, LanPlayerInfo* info);
    void RemovePlayer(DPNID id);
    void HandleStageMessage(const DPNMSG_RECEIVE* receive);
    void SendStage(DPNID target, const uint8_t* bytes, int length, DWORD flags);

    HINSTANCE m_hInstance;
    HWND m_hParent;
    IDirectPlay8Peer* m_pPeer = nullptr;
    std::atomic<bool> m_bActive{false};
    bool m_bDialogReady = false;
    bool m_bHasSlot = false;
    int m_bLocalReady = 0;
    bool m_bBlinkOn = false;
    char m_szApplicationName[kLanTextSize] = {};
    char m_szPlayerName[kLanPlayerNameField] = {};
    uint8_t* m_pStageDataMsg = nullptr; // a copy of the last slot table received
    char m_szSessionName[kLanTextSize] = {};
    CRITICAL_SECTION m_Lock;
};

// ---- The connect wizard

constexpr int kGamesDialogId = 1296;
constexpr int kCreateGameDialogId = 1297;
constexpr int kGamesList = 1305;
constexpr int kGamesJoin = 1306;
constexpr int kGamesCreate = 1157;
constexpr int kGamesSearch = 1309;
constexpr int kGamesQuit = 1158;
constexpr int kGamesCancel = 1307;
constexpr int kCreateName = 1308;
constexpr int kCreateCount = 1310;
constexpr int kCreateRated = 1312;
constexpr int kSessionNameLimit = 32;

struct LanHostEntry {
    LanHostEntry* next;
    DPN_APPLICATION_DESC desc;
    WCHAR* sessionName; // the description's own copy
    IDirectPlay8Address* hostAddress;
    IDirectPlay8Address* deviceAddress;
    char text[kLanTextSize];
    DWORD lastSeen;
    int active;
};

bool IsIpStyleProvider(const GUID& provider);
bool CompareGuidBytes(const GUID& a, const GUID& b);

class CLanConnectWizard {
public:
    CLanConnectWizard(HINSTANCE instance, HWND parent, const char* applicationName, const GUID& application);
    virtual ~CLanConnectWizard();
    CLanConnectWizard(const CLanConnectWizard&) = delete;
    CLanConnectWizard& operator=(const CLanConnectWizard&) = delete;

    HRESULT SetPeer(IDirectPlay8Peer* peer);
    HRESULT Start();
    HRESULT MessageHandler(DWORD messageId, PVOID message);
    void DestroyDialog();

    void SetMaxPlayers(int n) { m_nMaxPlayers = n; }
    void SetPort(DWORD port) { m_dwPort = port; }
    void SetPlayerName(const char* name);
    void SetSessionName(const char* name);
    void SetProviderName(const char* name);
    const char* PlayerName() const { return m_szPlayerName; }
    const char* SessionName() const { return m_szSessionName; }
    const char* ProviderName() const { return m_szProviderName; }
    int Hosting() const { return m_bHosting; }
    HRESULT Result() const { return m_hrResult; }
    void ClearResult() { m_hrResult = 0; }
    HWND Dialog() const { return m_hDlg; }
    int MaxPlayers() const { return m_nMaxPlayers; }

    static INT_PTR CALLBACK GamesDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
    static INT_PTR CALLBACK CreateGameDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

private:
    INT_PTR OnGamesMessage(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
    void ShowHints();
    void StartSearch();
    void StopSearch();
    void ResetSearch();
    void ExpireHosts();
    void RefreshList();
    void Join();
    void OnConnectTimer();
    void Create();
    HRESULT HostGame();
    void ClearHostList();
    void OnEnumResponse(const DPNMSG_ENUM_HOSTS_RESPONSE* response);

    HINSTANCE m_hInstance;
    HWND m_hParent;
    IDirectPlay8Peer* m_pPeer = nullptr;
    HWND m_hDlg = nullptr;
    GUID m_Application;
    std::atomic<HRESULT> m_hrResult{0};
    int m_nMaxPlayers = kLanPlayerMaximum;
    DWORD m_dwPort = 0;
    char m_szApplicationName[kLanTextSize] = {};
    char m_szProviderName[kLanTextSize] = {};
    char m_szSessionName[kLanTextSize] = {};
    char m_szPlayerName[kLanTextSize] = {};
    char m_szHostAddress[kLanTextSize] = {};
    GUID m_Provider = {};
    bool m_bSearching = false;
    bool m_bListChanged = false;
    DPNHANDLE m_hEnum = 0;
    DPNHANDLE m_hConnect = 0;
    bool m_bConnecting = false;
    std::atomic<HRESULT> m_hrConnect{0};
    int m_bHosting = 0;
    DWORD m_dwHostExpiry = 0;
    CRITICAL_SECTION m_Lock;
    HANDLE m_hConnectEvent = nullptr;
    LanHostEntry m_HostList = {}; // the sentinel of the circular list
};
