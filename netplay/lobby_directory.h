// The online front end's picture of the lobby system: the name-keyed member lists, the room and
// game records, and the directory of groups that holds them. Plain single-threaded containers:
// every change and every reading is made under the online client's mutex.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "play/game_settings.h"

constexpr int kMemberGroupIds = 10;
constexpr int kFriendPairs = 4;
constexpr int kPlayerInfoTextSize = 32; // 31 characters and the NUL
constexpr int kPlayerInfoBlockSize = 44;
constexpr int kFriendTextSize = 64; // 63 characters and the NUL
constexpr int kMemberNameLength = 15;

// ---- Member data (what a member list's entries carry, one kind per list)

struct MemberData {
    virtual ~MemberData() = default;
};

// What a player tells the lobby system of itself: the 44-byte block of the player information,
// kept as a fixed copy whatever length the service gave.
struct PlayerInfoBlock {
    char text[kPlayerInfoTextSize] = {};
    int32_t overallRating = 0;
    int32_t standardRating = 0;
    int32_t duplicateRating = 0;
};
static_assert(sizeof(PlayerInfoBlock) == kPlayerInfoBlockSize);

// The 44 bytes on the wire (little-endian ratings after the text).
void WritePlayerInfoBlock(const PlayerInfoBlock& info, uint8_t bytes[kPlayerInfoBlockSize]);
// A block of any length: the first 44 bytes (zeros for what is missing), the text terminated.
PlayerInfoBlock ReadPlayerInfoBlock(const uint8_t* bytes, int length);

struct PlayerInfoData : MemberData {
    PlayerInfoBlock info;
};

// A friend's record: presence status, value, text.
struct FriendRecord : MemberData {
    uint16_t status = 0;
    int32_t value = 0;
    char text[kFriendTextSize] = {};
};

// A member of the current game, as its announcement brought it.
struct GameMemberRecord : MemberData {
    int32_t groupId = 0;
    int32_t memberId = 0;
    std::string name;
    uint8_t flag = 0;
};

// ---- Members

struct LobbyMember {
    std::string name;
    int32_t groupCount = 0;
    int32_t groupIds[kMemberGroupIds] = {};
    uint16_t flags = 0;
    uint16_t status = 0;
    std::unique_ptr<MemberData> data; // owned; none when the list carries no data

    // The data as the list's kind, or none.
    template <class T> T* Data() const { return dynamic_cast<T*>(data.get()); }
    bool HoldsGroup(int32_t groupId) const;
};

// Players by name (compared exactly), in the order they were added.
class CMemberList {
public:
    // An existing member takes the new data (when data is given) and, when it does not hold it
    // yet, the group id; a new member goes at the tail with the one group id.
    LobbyMember* AddMember(const char* name, std::unique_ptr<MemberData> data, int32_t groupId);
    // The named member's data is replaced (the old one freed); false when there is no such member.
    bool SetMemberData(const char* name, std::unique_ptr<MemberData> data);
    // The member drops that group; a member left with none leaves the list.
    void RemoveMemberGroup(const char* name, int32_t groupId);
    // The named member leaves the list whatever its groups.
    void RemoveMember(const char* name);
    void Clear();
    LobbyMember* Find(const char* name) const;
    LobbyMember* GetAt(int n) const;
    int32_t Count() const { return static_cast<int32_t>(m_Members.size()); }

private:
    std::vector<std::unique_ptr<LobbyMember>> m_Members;
};

// ---- Rooms and games

struct LobbyRecord {
    virtual ~LobbyRecord() = default;
    uint16_t kind = 0; // 0 a room, else a game
    std::string name;
    int32_t groupId = 0;
    int32_t serverId = 0;
    int32_t parentId = 0;
    int32_t flags = 0;
    uint16_t value16 = 0;
    std::vector<uint8_t> config;
    bool IsGame() const { return kind != 0; }
};

struct LobbyRoom : LobbyRecord {
    std::string texts[3];
    int32_t language = 0; // item 13 of its description: 0 English, 1 French
    int32_t memberCount = 0;
    int32_t lastValue = 0;
};

struct LobbyGame : LobbyRecord {
    std::string texts[5]; // the first is the host's member name
    int32_t maxPlayers = 0;
    int32_t playerCount = 0;
    int32_t values[2] = {};
    std::string hostAddress;
    std::string altAddress;
    int32_t lastValue = 0;
    bool HasDetails() const { return !config.empty() || !texts[0].empty(); }
    // The game's settings when its configuration block holds valid ones.
    bool GetSettings(GameSettings& settings) const;
};

// Records of one kind in the order they came; owned.
template <class Record> class GroupRecordList {
public:
    Record* Append(std::unique_ptr<Record> record) {
        m_Records.push_back(std::move(record));
        return m_Records.back().get();
    }
    void RemoveById(int32_t groupId) {
        for (auto it = m_Records.begin(); it != m_Records.end(); ++it)
            if ((*it)->groupId == groupId) {
                m_Records.erase(it);
                return;
            }
    }
    void Clear() { m_Records.clear(); }
    Record* GetAt(int n) const { return n >= 0 && n < Count() ? m_Records[size_t(n)].get() : nullptr; }
    Record* FindById(int32_t groupId) const {
        for (auto& record : m_Records)
            if (record->groupId == groupId) return record.get();
        return nullptr;
    }
    int32_t Count() const { return static_cast<int32_t>(m_Records.size()); }

private:
    std::vector<std::unique_ptr<Record>> m_Records;
};

struct LobbyGroup {
    int32_t kind = 0; // 0 room, else game
    int32_t groupId = 0;
    int32_t parentId = 0;
    CMemberList members;
    GroupRecordList<LobbyGame> games;
    GroupRecordList<LobbyRoom> rooms;
};

// One node per known group; the top level is group 0. A record lives in its parent's lists and
// has a node of its own for its members and children.
class LobbyDirectory {
public:
    LobbyGroup* FindGroup(int32_t groupId) const;
    LobbyGroup* FindOrAddGroup(int32_t groupId);
    void AddMemberToGroup(const char* name, int32_t groupId, int32_t parentId);
    LobbyRoom* AddRoom(std::unique_ptr<LobbyRoom> room);
    LobbyGame* AddGame(std::unique_ptr<LobbyGame> game);
    LobbyRoom* FindRoom(int32_t parentId, int32_t groupId) const;
    LobbyGame* FindGame(int32_t parentId, int32_t groupId) const;
    LobbyRecord* FindGroupRecord(const LobbyGroup* node) const;
    LobbyRecord* FindRecordById(int32_t groupId) const;
    // The records with that id leave every node's lists, and its node goes.
    void RemoveGroup(int32_t groupId);
    // Every node below the group goes (depth first); the group's own node stays, emptied.
    void RemoveSubtree(int32_t groupId);
    int32_t Count() const { return static_cast<int32_t>(m_Groups.size()); }
    LobbyGroup* GetAt(int n) const { return n >= 0 && n < Count() ? m_Groups[size_t(n)].get() : nullptr; }

private:
    std::vector<std::unique_ptr<LobbyGroup>> m_Groups;
};
