// The online session: the network session of online play. Its connect phase runs the online
// front end (login, lobby, rooms and games) as a connect-state machine on the main thread, then
// gathers the players of a started game over the peer link; in a game its records travel as
// 512-byte blocks of the peer link.
#pragma once

#include <cstdint>

#include "netplay/lobby_directory.h"
#include "netplay/network_session.h"
#include "netplay/online_client.h"
#include "netplay/online_peer_link.h"

// The contact of a client with its host: each step's time-out.
constexpr DWORD kHelloTimeout = 30000;
constexpr DWORD kRetryPause = 10000;
constexpr DWORD kHostWaitTimeout = 90000;

// The address a client tries at contact step 0 (first) or 2 (second): the game's alternative
// (the host's local) address first when it has one, then its host address; none when the step
// has no address to try.
const char* ContactAddress(const LobbyGame& game, int step);

class COnline : public CNetworkSession {
public:
    COnline();
    ~COnline() override;

    // ---- The slots
    int Tick(const MSG*) override { return PollConnection(); }
    int PollConnection() override;
    int ConnectStep(const MSG* message) override;
    void OnGameEnd(int) override { LeaveGame(); }
    void ExitGameSpecific(int flag) override;
    void Shutdown(int flag) override;
    uint8_t* ReceiveNext(int* length) override;
    void SendToAll(const uint8_t* record, int length) override;
    void SendToPlayer(const uint8_t* record, int length, int index) override;
    void Pump() override;

    // ---- The connect phase
    void OpenLogin();
    int ContactHostStart();
    void SetCurrentGroup(int32_t groupId, int32_t serverId);
    void FreeCurrentGame();
    void AbortToLobby();
    void EndOnlineGame();
    void Relogin();
    // The user's three ratings from the ladder, asked after the login.
    void QueryRatings();
    void ShowLobbyWindows(bool show);

    // ---- Gathering the players
    void BeginContact();
    void ContactStep();
    void HandlePreGameMessage();
    void SendCreateGame();
    void SendPlayerHello();
    void SendPreGameMessage(const uint8_t* record, int player);

    // ---- The rated match
    bool NoPlayerStillInGame() const;
    bool FinalResultsReceived() const;
    bool ResultsAccepted() const;
    void HostEndMatch();
    void SubmitResults();

    CPeerLink* m_pPeerLink = nullptr;
    int m_bRosterComplete = 0;
    char m_szAccountName[kLoginNameSize] = {};
    // The roster being gathered: its entries are m_aPlayers' first g_nRoster.
    int m_nRoster = 0;
    bool m_abAnswered[kMaxNetPlayers] = {};
    bool m_bPreGame = false;
    bool m_bHostMayStart = false;
    bool m_bContacting = false;
    int m_iContactStep = 0;
    DWORD m_dwContactTimeout = 0;
    DWORD m_dwContactStart = 0;
    DWORD m_dwWaitStart = 0;
    uint16_t m_nPeerPort = kPeerLinkPort;
};

// The online session object while one exists.
COnline* GetOnlineSession();
