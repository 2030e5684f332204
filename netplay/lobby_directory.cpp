// The lobby directory and the member lists: order of arrival, one entry per name or id, each
// list owning its names, records and data.
#include "netplay/lobby_directory.h"

#include <algorithm>
#include <cstring>

#include "core/byte_fields.h"
#include "netplay/network_session.h"

// ---- Player information

void WritePlayerInfoBlock(const PlayerInfoBlock& info, uint8_t bytes[kPlayerInfoBlockSize]) {
    // Clearing first keeps byte 31 zero, since only 31 text bytes are copied over it. The text is
    // therefore terminated on the wire even if info.text has no NUL of its own.
    std::memset(bytes, 0, kPlayerInfoBlockSize);
    std::memcpy(bytes, info.text, kPlayerInfoTextSize - 1);
    PutLe32(bytes + 32, info.overallRating);
    PutLe32(bytes + 36, info.standardRating);
    PutLe32(bytes + 40, info.duplicateRating);
}

PlayerInfoBlock ReadPlayerInfoBlock(const uint8_t* bytes, int length) {
    uint8_t full[kPlayerInfoBlockSize] = {};
    // A null pointer or a length of zero or less copies nothing and gives an all-zero block; bytes
    // past 44 are ignored. With length 10, ten text bytes are taken and the three ratings read as
    // 0.
    if (bytes && length > 0) std::memcpy(full, bytes, size_t(std::min(length, kPlayerInfoBlockSize)));
    PlayerInfoBlock info;
    std::memcpy(info.text, full, kPlayerInfoTextSize - 1);
    info.text[kPlayerInfoTextSize - 1] = 0;
    info.overallRating = GetLe32(full + 32);
    info.standardRating = GetLe32(full + 36);
    info.duplicateRating = GetLe32(full + 40);
    return info;
}

bool LobbyGame::GetSettings(GameSettings& settings) const {
    // The eight fields below take up bytes 0 to 31, so a short block is refused before the first
    // read. Bytes after them are not looked at.
    if (config.size() < size_t(kGameSettingsSize)) return false;
    GameSettings read;
    const uint8_t* p = config.data();
    read.language = GetLe32(p);
    read.mode = GetLe32(p + 4);
    read.ratedGame = GetLe32(p + 8);
    read.timedGame = GetLe32(p + 12);
    read.timingMode = GetLe32(p + 16);
    read.turnTime = GetLe32(p + 20);
    read.gameTime = GetLe32(p + 24);
    read.sessionMarker = GetLe32(p + 28);
    // The fields are checked in a local copy, so a refused block leaves the caller's settings as
    // they were.
    if (!ValidNetGameSettings(read)) return false;
    settings = read;
    return true;
}

// ---- Members

bool LobbyMember::HoldsGroup(int32_t groupId) const {
    // Only the first groupCount slots count. Unused slots hold 0, which is also the top level's
    // id, so scanning the whole array would find group 0 in members that never joined it.
    for (int i = 0; i < groupCount; ++i)
        if (groupIds[i] == groupId) return true;
    return false;
}

LobbyMember* CMemberList::AddMember(const char* name, std::unique_ptr<MemberData> data, int32_t groupId) {
    // A null name is stored as the empty name, whereas Find, RemoveMember and SetMemberData treat
    // null as no member.
    if (!name) name = "";
    LobbyMember* member = Find(name);
    if (member) {
        if (data) member->data = std::move(data);
        // Once ten ids are held a further one is dropped without notice, and the member is still
        // returned.
        if (!member->HoldsGroup(groupId) && member->groupCount < kMemberGroupIds)
            member->groupIds[member->groupCount++] = groupId;
        return member;
    }
    auto added = std::make_unique<LobbyMember>();
    added->name = name;
    added->data = std::move(data);
    added->groupIds[0] = groupId;
    added->groupCount = 1;
    m_Members.push_back(std::move(added));
    // The list holds pointers, so a member keeps its address while others are added or removed;
    // the result is valid until that member itself leaves.
    return m_Members.back().get();
}

bool CMemberList::SetMemberData(const char* name, std::unique_ptr<MemberData> data) {
    LobbyMember* member = Find(name);
    if (!member) return false;
    // Null data clears what the member had, unlike AddMember, where null keeps it.
    member->data = std::move(data);
    return true;
}

void CMemberList::RemoveMemberGroup(const char* name, int32_t groupId) {
    LobbyMember* member = Find(name);
    if (!member || !member->HoldsGroup(groupId)) return;
    int kept = 0;
    // Closes the gap in place, keeping the order: removing 7 from {3, 7, 9} gives {3, 9}, and the
    // loop after it zeroes the third slot.
    for (int i = 0; i < member->groupCount; ++i)
        if (member->groupIds[i] != groupId) member->groupIds[kept++] = member->groupIds[i];
    for (int i = kept; i < member->groupCount; ++i) member->groupIds[i] = 0;
    member->groupCount = kept;
    // This frees the member, so it must stay the last step, and a pointer the caller holds to it
    // ends here.
    if (kept == 0) RemoveMember(name);
}

void CMemberList::RemoveMember(const char* name) {
    if (!name) return;
    for (auto it = m_Members.begin(); it != m_Members.end(); ++it)
        if ((*it)->name == name) {
            // Erasing invalidates the iterator, hence the immediate return; names are unique, so
            // there is no second match to look for.
            m_Members.erase(it);
            return;
        }
}

void CMemberList::Clear() { m_Members.clear(); }

LobbyMember* CMemberList::Find(const char* name) const {
    if (!name) return nullptr;
    for (auto& member : m_Members)
        if (member->name == name) return member.get();
    return nullptr;
}

LobbyMember* CMemberList::GetAt(int n) const { return n >= 0 && n < Count() ? m_Members[size_t(n)].get() : nullptr; }

// ---- Directory

LobbyGroup* LobbyDirectory::FindGroup(int32_t groupId) const {
    for (auto& group : m_Groups)
        if (group->groupId == groupId) return group.get();
    return nullptr;
}

// A new node starts with kind 0 and parent 0, so until its own record arrives it counts as a room
// directly under the top level.
LobbyGroup* LobbyDirectory::FindOrAddGroup(int32_t groupId) {
    if (LobbyGroup* group = FindGroup(groupId)) return group;
    auto added = std::make_unique<LobbyGroup>();
    added->groupId = groupId;
    m_Groups.push_back(std::move(added));
    return m_Groups.back().get();
}

void LobbyDirectory::AddMemberToGroup(const char* name, int32_t groupId, int32_t parentId) {
    LobbyGroup* group = FindGroup(groupId);
    if (!group) {
        group = FindOrAddGroup(groupId);
        // The parent is set only on a node made here; an existing node keeps the one it has,
        // whatever parentId says.
        group->parentId = parentId;
    }
    group->members.AddMember(name, nullptr, groupId);
}

LobbyRoom* LobbyDirectory::AddRoom(std::unique_ptr<LobbyRoom> room) {
    if (!room) return nullptr;
    LobbyGroup* own = FindOrAddGroup(room->groupId);
    // Parent and kind are copied to the node because FindGroupRecord finds the record through them
    // alone. A room must come with kind 0 and a game with another value, or the lookup searches
    // the wrong list.
    own->parentId = room->parentId;
    own->kind = room->kind;
    LobbyGroup* parent = FindOrAddGroup(room->parentId);
    // One record per id in a list: a repeat replaces the record in its place.
    parent->rooms.RemoveById(room->groupId);
    return parent->rooms.Append(std::move(room));
}

LobbyGame* LobbyDirectory::AddGame(std::unique_ptr<LobbyGame> game) {
    if (!game) return nullptr;
    LobbyGroup* own = FindOrAddGroup(game->groupId);
    own->parentId = game->parentId;
    own->kind = game->kind;
    LobbyGroup* parent = FindOrAddGroup(game->parentId);
    // The new record goes to the tail: with games 20 and 21 listed, a repeat of 20 leaves 21, 20.
    // Pointers to the replaced record end here.
    parent->games.RemoveById(game->groupId);
    return parent->games.Append(std::move(game));
}

LobbyRoom* LobbyDirectory::FindRoom(int32_t parentId, int32_t groupId) const {
    LobbyGroup* parent = FindGroup(parentId);
    return parent ? parent->rooms.FindById(groupId) : nullptr;
}

LobbyGame* LobbyDirectory::FindGame(int32_t parentId, int32_t groupId) const {
    LobbyGroup* parent = FindGroup(parentId);
    return parent ? parent->games.FindById(groupId) : nullptr;
}

LobbyRecord* LobbyDirectory::FindGroupRecord(const LobbyGroup* node) const {
    if (!node) return nullptr;
    // The node's kind picks the list. A node made only by a member or a child has no record, and
    // the result is then null.
    if (node->kind != 0) return FindGame(node->parentId, node->groupId);
    return FindRoom(node->parentId, node->groupId);
}

LobbyRecord* LobbyDirectory::FindRecordById(int32_t groupId) const { return FindGroupRecord(FindGroup(groupId)); }

void LobbyDirectory::RemoveGroup(int32_t groupId) {
    // Every node's lists are searched, not just those of the recorded parent. The node's own
    // members and lists go with it, but nodes below it stay; RemoveSubtree is what takes those.
    for (auto& group : m_Groups) {
        group->rooms.RemoveById(groupId);
        group->games.RemoveById(groupId);
    }
    m_Groups.erase(std::remove_if(m_Groups.begin(), m_Groups.end(),
                                  [groupId](const std::unique_ptr<LobbyGroup>& g) { return g->groupId == groupId; }),
                   m_Groups.end());
}

void LobbyDirectory::RemoveSubtree(int32_t groupId) {
    // Children first, each after its own subtree; a node is its own parent only for group 0's
    // top level, which is never a child of itself.
    std::vector<int32_t> children;
    // Ids are gathered before anything is erased, because the recursive calls shrink m_Groups and
    // would invalidate this loop's iterators.
    for (auto& group : m_Groups)
        if (group->parentId == groupId && group->groupId != groupId) children.push_back(group->groupId);
    for (int32_t child : children) {
        RemoveSubtree(child);
        m_Groups.erase(std::remove_if(m_Groups.begin(), m_Groups.end(),
                                      [child](const std::unique_ptr<LobbyGroup>& g) { return g->groupId == child; }),
                       m_Groups.end());
    }
    // Looked up only after the erasures. The group's record is untouched, as it lies in its
    // parent's list.
    if (LobbyGroup* own = FindGroup(groupId)) {
        own->rooms.Clear();
        own->games.Clear();
        own->members.Clear();
    }
}
