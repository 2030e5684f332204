// The network session: the object that runs one network game over a transport (the local
// network or the online service), its globals, the main-thread step, the background step, the
// peer records' send path, relay and dispatch, the first-rack exchange and the still-here watch.
#pragma once

#include <atomic>
#include <cstdint>

#include "netplay/game_msg.h"
#include "netplay/net_lists.h"
#include "play/game_settings.h"
#include "platform/win32/windows.h"

class CGame;
struct GameRegistry;

// In-game steps.
enum NetGameStep { eFirstRacks = 0, eLaunchGame = 1, ePlaying = 2, eMatchFinish = 3 };

// Connection states of m_iConnState.
constexpr int kConnFailed = 0;
constexpr int kConnIdle = 1;
constexpr int kConnConnected = 2;
constexpr int kConnLanLost = 3;
constexpr int kConnLobbyLost = 4;

// Answers of ConnectStep: failed, still connecting, the game is ready, and the player quit (the
// whole session ends once the step has returned).
constexpr int kConnectFailed = 0;
constexpr int kConnectWaiting = 1;
constexpr int kConnectReady = 2;
constexpr int kConnectQuit = 3;

// The game's result when it was aborted.
constexpr int32_t kGameResultAborted = 9;

// Kinds of SendItem.
enum SendKind : uint8_t { kSendToPlayer = 0, kSendRelay = 1, kSendToAll = 2, kSendToHost = 3 };

struct SendItem {
    uint8_t kind;
    uint8_t target;
    int32_t length;
    uint8_t* record; // owned heap copy
};

constexpr int kNetNameSize = 260;
constexpr int kBestWordSize = 16;
constexpr int kSendQueueCapacity = 500;
constexpr int kStillHerePeriod = 2560;
constexpr int kStillHereTimeout = 40000;
constexpr int kFirstRackRepeat = 250;
constexpr DWORD kNetWaitStep = 19;

struct NetPlayerEntry {
    char* name; // heap copy
    int32_t index;
    int32_t address; // LAN: DirectPlay id; online: link number
    int32_t finalScore;
    char bestWord[kBestWordSize];
    int32_t bestScore;
    int32_t ratingChange;
};

class CNetworkSession {
public:
    CNetworkSession();
    virtual ~CNetworkSession();
    CNetworkSession(const CNetworkSession&) = delete;
    CNetworkSession& operator=(const CNetworkSession&) = delete;

    // ---- The transport's slots
    virtual void BeginSession();
    virtual int Tick(const MSG* message) = 0;
    virtual int PollConnection() = 0;
    virtual int ConnectStep(const MSG* message) = 0;
    virtual void OnGameEnd(int flag) = 0;
    virtual void ExitGameSpecific(int flag) = 0;
    virtual void Shutdown(int flag) = 0;
    // The next received record (at least kGameMsgHeaderSize bytes, its length in length) or none.
    virtual uint8_t* ReceiveNext(int* length) = 0;
    virtual void SendToAll(const uint8_t* record, int length) = 0;
    virtual void SendToPlayer(const uint8_t* record, int length, int index) = 0;
    virtual void Relay(const uint8_t* record, int length);
    virtual void Pump() = 0;

    // ---- Seams of the waits: the background thread's start and one 19 ms wait of the main
    // thread (a session that runs its background step itself replaces both).
    virtual void StartBackground() { StartBackgroundComm(); }
    virtual void WaitStep() { Sleep(kNetWaitStep); }

    // ---- Main thread
    // One frame; kConnectQuit when the session must end (the caller ends it: this object may
    // then be deleted).
    int Step(const MSG* message);
    void SetupNetworkGame();
    void LeaveGame();
    void CreateNetPanes();
    void CreateNetButtons();

    // ---- Sending
    void Send(const void* record);
    bool QueueSend(const uint8_t* record, int length, SendKind kind, int target);
    void FlushSendQueue();
    void DispatchSendItem(const SendItem* item);
    void SendToPeers(const uint8_t* record, int length);
    void SendAbort();
    void SendStillHere();
    void SendChat(const char* text);

    // ---- Receiving
    // A record a transport received from the player of index from (-1 when the transport does
    // not know the player): checked, routed to the background list or the game list, and on the
    // host handed to the relay. False when it was dropped.
    bool RouteReceived(const uint8_t* record, int length, int from, CRecordList* gameList);
    void QueueRelay(const uint8_t* record, int length);
    void DispatchGameMsg(uint8_t* record, int length);
    void ResetMoveMessages();
    void ResetBGCommMessages() { m_BackgroundList.Clear(); }
    void DiscardIncoming();
    // At a game's set-up: every record of an earlier game goes (the host drops all; a client
    // keeps the first racks the host may already have sent for this game).
    void DiscardStaleRecords();
    // The received-move list's next record into its slot (main thread).
    void PopReceivedMove();

    // ---- Background thread
    void BackgroundStep();
    void FirstRackStep();
    void CheckStillHere();
    void StartStillHere(bool keepOwn);
    void StoreFinalScores();
    // Each player's best word and its score, from the game's history (its own walk of the records).
    void CollectBestWords(CGame* game);
    void StartBackgroundComm();
    void StopBackgroundComm();

    // ---- Fields
    CRingQueue* m_pSendQueue;
    int m_iMode = 0;
    std::atomic<int> m_iPhase{0};
    std::atomic<int> m_iStep{eFirstRacks};
    std::atomic<int> m_nRacksKnown{0};
    int m_bHost = 0;
    char m_szUserName[kNetNameSize] = {};
    char m_szGameName[kNetNameSize] = {};
    int m_nPlayers = 0;
    NetPlayerEntry m_aPlayers[kMaxNetPlayers] = {};
    int m_iMyPlayerNumber = 0;
    HWND m_hChatDlg = nullptr;
    std::atomic<DWORD> m_adwLastHeard[kMaxNetPlayers] = {};
    CThread* m_pBackgroundComm = nullptr;
    std::atomic<int16_t> m_bStillHereOk{0};
    std::atomic<int16_t> m_iConnState{kConnIdle};
    std::atomic<uint8_t> m_bMatchEnded{0};
    int32_t m_nTransportWord1 = 0;
    int32_t m_nTransportWord2 = 0;

    // First-rack bookkeeping.
    int m_nRackSends = 0;
    DWORD m_dwLastRackSend = 0;
    // The lists of received records: moves and tops for the turn steps, and the records the
    // background thread handles itself.
    CRecordList m_MoveList;
    CRecordList m_BackgroundList;

protected:
    // One thread at a time dispatches queued records, so the order of the queue is the order
    // on the wire.
    CRITICAL_SECTION m_DispatchLock;
};

// The current game's lock (the game registry's critical section): the background thread changes
// the game only under it, and the main thread holds it around the turn step.
class CGameLock {
public:
    CGameLock();
    ~CGameLock();
    CGameLock(const CGameLock&) = delete;
    CGameLock& operator=(const CGameLock&) = delete;

private:
    GameRegistry* m_pRegistry;
};

// ---- Session globals
extern CNetworkSession* g_pNetSession;
extern bool g_bNetActive;
extern HKEY g_hNetKey;
extern GameSettings g_NetGameSettings;
extern std::atomic<bool> g_bBgRunning;
extern std::atomic<bool> g_bBgStop;
extern HWND g_hMenuButton;
extern HWND g_hChatButton;
extern HWND g_hFriendsButton;
extern int g_nNetUiLocks;
extern bool g_bNetUiDisabled;

// The program instance and main window given at start-up (the parents of the network dialogs).
HINSTANCE GetNetInstance();
HWND GetNetMainWindow();

// ---- Texts and modes
// Network text n (0 to 63; empty outside).
const char* NetText(int n);
int GameTypeToNetMode(int type);
int NetModeToGameType(int mode);
// Whether a game-settings block from the network may start a game: every field in its range,
// and a mode this program plays (a mode that maps to the third network type is refused).
bool ValidNetGameSettings(const GameSettings& settings);

// ---- Boxes and the user-interface lock
int NetMessageBox(const char* text, UINT type, HWND parent);
int NetTextMessageBox(int n, UINT type, HWND parent);
int NetTextInfoMsg(int n, UINT type);
void NetInfoMsgWaitForPlayers();
void EndWaitForPlayers();
void ApplyNetUiEnabled(int enable);
void ResetNetUiEnabled();

// ---- Panes and the game's end
void HideGamePanes();
void EndNetworkGame();
// Cuts the line ends at the end of a typed chat line.
void CutLineEnd(char* text);
// The in-game chat dialog's procedure (dialog 1502, pane slot 13).
INT_PTR CALLBACK NetChatDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

// The registry key of the session's remembered values.
constexpr char kNetRegistryKey[] = "Software\\Orvanti\\Lexadore 2005";

// Pane slots and controls of the network windows.
constexpr int kChatPaneSlot = 13;
constexpr int kLobbyChatPaneSlot = 15;
constexpr int kFriendsPaneSlot = 17;
constexpr int kChatDialogId = 1502;
constexpr int kChatHistory = 381;
constexpr int kChatSend = 383;
constexpr int kChatUserName = 1159;
constexpr int kChatPlayerCount = 439;
constexpr int kChatInput = 1365;
constexpr UINT kMsgChatLine = 0x8001;
constexpr UINT kMsgPaneRollUp = 0x8502;
