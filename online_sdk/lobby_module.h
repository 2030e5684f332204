// The lobby module: the lobby connection through the router, every request to the lobby servers,
// and the lobby queue's messages read by position and raised on the lobby callbacks.
#pragma once

#include "online_sdk/callback_slots.h"
#include "online_sdk/lobby_server_list.h"

#include <cstdint>
#include <set>

constexpr size_t kGameNamesMax = 1023;
constexpr uint16_t kLobbyRelogin = 109;      // the lobby login again, on a connection already up
constexpr uint16_t kLobbySetPlayerInfo = 42; // the player's block to every lobby server
constexpr uint16_t kLobbyGroupBytes = 46;
constexpr uint16_t kLobbyKickedOut = 61;
constexpr uint16_t kLobbyBanned = 63;
constexpr uint16_t kLobbyPlayerInfo = 66;
constexpr uint16_t kLobbyFinalResults = 71;
constexpr uint16_t kLobbyFinalResultsUnreadable = 65; // failure code of an unreadable 71

// Longest texts of a group description, and of the member texts and item 19 the readers bound
// alike (a longer one makes the description or member unreadable).
constexpr size_t kGroupNameMax = 32;
constexpr size_t kGroupHostMax = 15;
constexpr size_t kGroupText8Max = 131;
constexpr size_t kGroupGameIdMax = 98;
constexpr size_t kGameText16Max = 35;
constexpr size_t kGameText18Max = 131;
constexpr size_t kGameText19Max = 131;
constexpr size_t kMemberNameMax = 35;
constexpr size_t kMemberText2Max = 31;
constexpr size_t kMemberText3Max = 131;
constexpr size_t kLobbyNameMax = 15;
constexpr size_t kLobbyTextMax = 131;
constexpr size_t kLobbyAddressMax = 131;
constexpr size_t kMasterTextMax = 127;
constexpr size_t kKickTextMax = 128;
constexpr size_t kMemberLeaveNameMax = 32;
constexpr size_t kFinalNameMax = 32;
constexpr unsigned kMemberGroupsMax = 64;

class CLobbyModule : public virtual ExtAlloc::OverrideAllocOperators {
public:
    CLobbyModule() : m_callbacks(new clLobbyCB) {}
    virtual ~CLobbyModule();
    CLobbyModule(const CLobbyModule&) = delete;
    CLobbyModule& operator=(const CLobbyModule&) = delete;

    clLobbyCB& Callbacks() { return *m_callbacks; }
    CLobbySrvConnectionList* Servers() const { return m_servers; }
    CConnection* Router() const { return m_router; }
    bool Active() const { return m_active != 0; }
    // True once after slot 2 ended the lobby system; the client's pump then ends its lobby.
    bool TakeEnded() {
        bool ended = m_ended != 0;
        m_ended = 0;
        return ended;
    }
    // The router connection went: nothing may reach it any more.
    void ForgetRouter();
    bool LoginFlag() const { return m_loginFlag != 0; }
    uint16_t LoginValue() const { return m_loginValue; }

    bool Init(CConnection* router, CMsgQueue* queue, const char* userName, const char* localAddress,
              const char* localMask);
    bool Reset();
    bool Connect(const char* gameNames, uint8_t loginFlag, uint16_t loginValue);
    bool Login(const char* gameNames);
    void SetGameNames(const char* text);
    bool IsGameAccepted(const char* name) const;
    bool DisconnectAll();

    // Requests to the lobby server of a group.
    bool JoinLobby(int32_t group, int32_t server, const char* text, int32_t mask);
    bool JoinRoom(int32_t group, int32_t server, const char* text, bool flag, const char* version,
                  int32_t mask);
    bool LeaveGroup(int32_t group, int32_t server);
    bool CreateRoom(int32_t parent, int32_t server, const char* name, const char* gameId, int32_t a,
                    int32_t playerMax, int32_t b, const uint8_t* data1, int32_t length1, const uint8_t* data2,
                    int32_t length2, const char* text1, const char* text2, const char* version);
    bool StartMatch(int32_t group, int32_t server, int32_t kind);
    bool GroupOnly(uint16_t code, int32_t group, int32_t server);
    bool KickPlayer(int32_t group, int32_t server, const char* player, const char* text);
    bool SubmitMatchResults(int32_t group, int32_t server, const clDataList& results);
    bool GameReady(int32_t group, int32_t server, const uint8_t* data, int32_t length, int32_t port,
                   const char* address);
    bool GetGroupInfo(int32_t group, int32_t server, int32_t mask);
    bool SetPlayerInfo(const uint8_t* data, int32_t length);
    bool GetPlayerGroups(const char* player);

    // Reading.
    void NextMessage(uint16_t code);
    bool ReadReply(uint16_t code, uint8_t& status, int32_t& failure) const;
    bool CheckServers();
    CCurMessage* NextServerMessage();
    // The handler of one code at the head of the lobby queue; false when nothing was raised.
    bool Handle(uint16_t code);
    static bool Handles(uint16_t code);
    // The failed server check: drops the message in hand and ends the lobby when no server is left.
    void ServerCheckFailed();
    // Told at once by the routing: a lobby server's login answer (the first success makes the
    // module active), and the router's address answers and server removals.
    void OnServerLoginAnswer(const CCurMessage& message);
    void OnRouterNotice(const CCurMessage& message);

private:
    bool SendRouter(uint16_t code, const clDataList& request);
    bool SendServer(int32_t group, int32_t server, uint16_t code, const clDataList& request);
    bool EndIfNoServer();

    bool OnAnswerGroup(uint16_t code);
    bool OnAnswerOnly(uint16_t code);
    bool OnGroupInfoFailed();
    bool OnPlayerKick();
    bool OnRoomCreate();
    bool OnParentGroup();
    bool OnServerLost();
    bool OnJoin(uint16_t code);
    bool OnMasterNew();
    bool OnUpdatePing();
    bool OnGroupText(uint16_t code);
    bool OnMatchFinish();
    bool OnGroupBytes();
    bool OnMemberJoin();
    bool OnMemberLeave();
    bool OnGroupInfo();
    bool OnGroupNew();
    bool OnGroupRemove();
    bool OnGameStarted();
    bool OnGroupValue(uint16_t code);
    bool OnMasterChange();
    bool OnPushText(uint16_t code);
    bool OnBannedList();
    bool OnMatchReady();
    bool OnPlayerInfo();
    bool OnPlayerStatus();
    bool OnFinalResults();
    bool OnPlayerGroups();
    bool OnGameMembers();
    // A description read and raised on the room or game slot it belongs to; false when unreadable.
    bool RaiseDescription(const clDataList& description, bool asInfo, bool filterGames, int32_t& server);

    CCurMessage* m_current = nullptr;
    CConnection* m_router = nullptr;
    CLobbySrvConnectionList* m_servers = nullptr;
    clLobbyCB* m_callbacks;
    uint8_t m_active = 0;
    uint8_t m_ended = 0;
    uint8_t m_loginFlag = 1;
    uint16_t m_loginValue = 0;
    CMsgQueue* m_queue = nullptr;
    std::set<ExtAlloc::string, std::less<ExtAlloc::string>, ExtAlloc::Allocator<ExtAlloc::string>>
        m_gameNames;
    ExtAlloc::string m_gameNamesText;
};
