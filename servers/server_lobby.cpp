// The lobby servers' rooms, games and matches: joins and leaves with their pushes, games created
// in a room with their settings and both addresses of the creator, matches started and their
// results gathered in the store and settled into the ladders' ratings (Elo).
#include "servers/server_roles.h"

#include "online_sdk/data_serialize.h"
#include "online_sdk/message_names.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <strings.h>

namespace {

// Sent to clients inside the PWFAIL body of 71: an agreed submission that cannot be decoded, or an
// entry in it without a name or a score.
constexpr int32_t kMatchFailUnreadable = 65;
// Also used when the number of scores differs from the number of players, when a score names
// someone outside the match, and for a match with a single player.
constexpr int32_t kMatchFailDisagree = 66;
// Fewer submissions than players, and the match's time has run out.
constexpr int32_t kMatchFailMissing = 67;
// The match ended before its time: the host finished it with submissions outstanding, or the last
// member left the game.
constexpr int32_t kMatchFailAborted = 68;
// The status the rooms hear on LB_PLAYERMATCHSTARTED; LB_PLAYERMATCHFINISHED sends 0 in its place.
constexpr int32_t kStatusInMatch = 0x10;
constexpr int32_t kJoinFull = 2;   // a join failure: the game is full
constexpr int32_t kJoinBanned = 3; // the joiner is banned from the game
// A longer name is refused for a ban and for the lifting of one alike.
constexpr size_t kBanNameMax = 15;
constexpr int32_t kPlayerInfoSet = 42;    // [bytes]: the player's information, answered without data
constexpr int32_t kPlayerInfoUpdate = 66; // [name, bytes]: another player's new information
// The limit is inclusive: 256 bytes are kept, 257 are refused.
constexpr size_t kPlayerInfoMax = 256;
// The most a rating can move in one match, however many play, because SettleMatch divides each
// pairing's share by the number of opponents.
constexpr double kEloK = 32.0;
// LB_MATCHSTART stores only kind 1 or 2, so this ladder is a separate row from the match's own and
// both can be updated in one pass each.
constexpr int kKindOverall = 0;

// Makes [code, [items]]. Pushes use it with a message code, and LobbyAnswer uses it for the outer
// status as well, so an answer is nested one level deeper than a push.
clDataList Coded(int32_t code, const clDataList& list) {
    clDataList body;
    body.AddNumber(code);
    body.AddList(list);
    return body;
}

// The serialized form stored as a player's submission. SettleMatch compares these bytes between
// players and decodes the first set when they agree.
Bytes ListBytes(const clDataList& list) {
    clDataBin bin;
    clDataSerialize serialize;
    serialize.Write(list, bin);
    return Bytes(bin.begin(), bin.end());
}

} // namespace

// Sends [status, [request code, [items]]]; on failure the reason goes in front of the data.
// Joining a full game -5 is answered with [PWFAIL, [LB_ROOMJOIN, [2, -5]]], a successful leave of
// it with [PWSUCCESS, [LB_GROUPLEAVE, [-5]]].
void CServers::LobbyAnswer(ServerLink& link, int32_t code, bool ok, const clDataList& data, int32_t failure) {
    clDataList inner, shown;
    inner.AddNumber(code);
    if (!ok) shown.AddNumber(failure);
    for (unsigned i = 0; i < data.Count(); i++) shown.Append(CopyDataItem(data.GetItem(i)));
    inner.AddList(shown);
    Send(link, LOBBY_MSG, Coded(ok ? PWSUCCESS : PWFAIL, inner));
}

// Members are held as link serials, not pointers, so a serial whose link is gone yields nullptr
// and is skipped. A null except sends to everyone, the one who caused the push included.
void CServers::PushToGroup(const LobbyGroup& group, const clDataList& body, const ServerLink* except) {
    for (uint64_t serial : group.members)
        if (ServerLink* member = LinkOf(serial))
            if (member != except && !member->closing) Send(*member, LOBBY_MSG, body);
}

// For a game, the parent room hears the message too, but a link in both gets it once: with game
// members 4 and 5 and room members 4, 5 and 6, the first pass serves 4 and 5 and the second only
// 6. For a room the second pass is skipped.
void CServers::PushToGroupAndRoom(const LobbyGroup& group, const clDataList& body, const ServerLink* except) {
    PushToGroup(group, body, except);
    auto room = group.game ? m_groups.find(group.parent) : m_groups.end();
    if (room == m_groups.end()) return;
    for (uint64_t serial : room->second.members)
        if (std::find(group.members.begin(), group.members.end(), serial) == group.members.end())
            if (ServerLink* member = LinkOf(serial))
                if (member != except && !member->closing) Send(*member, LOBBY_MSG, body);
}

// The body of a member's joining of a group.
clDataList CServers::MemberJoin(const ServerLink& link, int32_t group) const {
    clDataList member;
    member.AddString(link.name.c_str());
    member.AddNumber(0);
    member.AddNumber(group);
    member.AddString("");
    member.AddString(link.localAddress.c_str());
    member.AddBinary(link.playerInfo.data(), link.playerInfo.size());
    member.AddNumber(0);
    return member;
}

// The ids of the room's games the member is in, for a room's members list.
clDataList CServers::GamesOfIn(uint64_t serial, int32_t room) const {
    clDataList ids;
    // Games sit in the same map as rooms and point to their room through parent, so the whole map
    // is scanned; a room keeps no list of its games.
    for (auto& item : m_groups)
        if (item.second.game && item.second.parent == room &&
            std::find(item.second.members.begin(), item.second.members.end(), serial) != item.second.members.end())
            ids.AddNumber(item.first);
    return ids;
}

// Items 0 to 13 of a room; a game adds 14 to 19 (RULES.md names them).
clDataList CServers::Description(const LobbyGroup& g) const {
    clDataList d;
    // Items are read by position, so the constant zeros and empty strings must stay to keep the
    // later ones in place.
    d.AddNumber(g.game ? 1 : 0);
    d.AddString(g.name.c_str());
    d.AddNumber(g.id);
    d.AddNumber(g.server);
    d.AddNumber(g.parent);
    d.AddNumber(g.status);
    d.AddNumber(0);
    d.AddString(g.host.c_str());
    d.AddString("");
    d.AddString(g.gameId.c_str());
    d.AddBinary(g.settings.data(), g.settings.size());
    d.AddNumber(0);
    d.AddNumber(int32_t(g.members.size()));
    d.AddNumber(g.language);
    if (g.game) {
        d.AddNumber(g.playerMax);
        d.AddNumber(g.matchKind);
        d.AddString("");
        d.AddString("");
        d.AddString(g.hostAddress.c_str());
        d.AddString(g.hostLocal.c_str());
    }
    return d;
}

// Does nothing for a link that is not a member. When the last member of a game leaves, the game is
// erased and the group reference dangles, so callers must not touch the group after this call.
// Rooms stay when they empty.
void CServers::LeaveGroup(ServerLink& link, LobbyGroup& group) {
    auto it = std::find(group.members.begin(), group.members.end(), link.serial);
    if (it == group.members.end()) return;
    group.members.erase(it);
    clDataList leave;
    leave.AddString(link.name.c_str());
    leave.AddNumber(group.id);
    // The leaver is already out of the list, so it hears this only through the room, when it
    // leaves a game and stays in the room.
    PushToGroupAndRoom(group, Coded(LB_MEMBERGROUPLEAVE, leave), nullptr);
    if (group.game && group.members.empty()) {
        // Copied out first, because the erase below destroys the object that group refers to.
        int32_t id = group.id, parent = group.parent;
        // Must come before the erase: SettleMatch looks the game up to clear its match, and the
        // match would otherwise stay in m_matches until its time ran out.
        if (group.match) SettleMatch(group.match, kMatchFailAborted);
        m_groups.erase(id);
        auto room = m_groups.find(parent);
        if (room != m_groups.end()) PushToGroup(room->second, Coded(LB_GROUPREMOVE, Numbers({id})), nullptr);
    }
}

// Returns true once a request is dealt with, refusals included, and false only for a code it does
// not know.
bool CServers::HandleLobbyRequest(ServerLink& link, int32_t code, const clDataList& f) {
    // the rooms of this lobby server, made once from the configuration
    for (const RoomDef& room : m_config.rooms)
        if (room.server == link.lobbyId && !m_groups.count(room.group)) {
            // The check runs on every request, so a configured room exists before the lookup
            // below. The count test keeps a later request from replacing a room that already has
            // members.
            LobbyGroup g;
            g.id = room.group;
            g.server = room.server;
            g.name = room.name;
            g.language = room.language;
            m_groups[g.id] = g;
        }
    // For most codes item 0 is a group id, but LB_MATCHRESULTS puts a match id there and
    // kPlayerInfoSet puts bytes. The group found may therefore be null or meaningless, and the
    // cases that use it test it first.
    int32_t id = 0;
    f.GetLong(0, id);
    auto found = m_groups.find(id);
    // A group of another lobby server counts as unknown, so a link can only act on groups of the
    // server it is connected to.
    LobbyGroup* group =
        found != m_groups.end() && found->second.server == link.lobbyId ? &found->second : nullptr;
    auto isMember = [&](const LobbyGroup& g) {
        return std::find(g.members.begin(), g.members.end(), link.serial) != g.members.end();
    };
    auto isBanned = [](const LobbyGroup& g, const std::string& name) {
        // Names are compared without regard to case here and throughout this code, so a ban on
        // "Ann" also holds for "ANN".
        for (const std::string& b : g.banned)
            if (strcasecmp(b.c_str(), name.c_str()) == 0) return true;
        return false;
    };
    // 53 [group, mask, description, games, members] to the link; the member that is self (none
    // when nullptr) is marked 1
    auto sendGroupInfo = [&](int32_t mask, const ServerLink* self) {
        // Dereferences group, so it may only be called after the null check. The mask is echoed to
        // the client and does not limit what is sent: both lists go out whatever its value.
        clDataList info = Numbers({id, mask});
        info.AddList(Description(*group));
        clDataList games, members;
        for (auto& item : m_groups)
            if (item.second.game && item.second.parent == id) games.AddList(Description(item.second));
        for (uint64_t serial : group->members)
            if (ServerLink* m = LinkOf(serial)) {
                clDataList one;
                one.AddString(m->name.c_str());
                one.AddNumber(self && serial == self->serial ? 1 : 0);
                one.AddString("");
                one.AddString(m->localAddress.c_str());
                one.AddBinary(m->playerInfo.data(), m->playerInfo.size());
                one.AddList(GamesOfIn(serial, id));
                one.AddNumber(0);
                one.AddNumber(0);
                members.AddList(one);
            }
        info.AddList(games);
        info.AddList(members);
        Send(link, LOBBY_MSG, Coded(LB_GROUPINFO, info));
    };
    switch (code) {
    case LB_LOBBYJOIN:
    case LB_ROOMJOIN: {
        int32_t mask = 0;
        f.GetLong(2, mask);
        // One path serves lobbies, rooms and games; the size limit applies to games alone. With
        // playerMax 4 and four members, a fifth player gets failure 2, while one of the four may
        // send the join again and succeed. An unknown group gives failure 1.
        if (!group ||
            (group->game && int32_t(group->members.size()) >= group->playerMax && !isMember(*group))) {
            LobbyAnswer(link, code, false, Numbers({id}), group ? kJoinFull : 1);
            return true;
        }
        if (isBanned(*group, link.name)) {
            LobbyAnswer(link, code, false, Numbers({id}), kJoinBanned);
            return true;
        }
        // A repeated join is answered and gets the group's information again, but adds no second
        // entry to members and causes no push.
        bool joined = !isMember(*group);
        if (joined) group->members.push_back(link.serial);
        clDataList data = Numbers({id});
        data.AddString("");
        LobbyAnswer(link, code, true, data);
        if (joined) PushToGroupAndRoom(*group, Coded(LB_MEMBERGROUPJOIN, MemberJoin(link, id)), &link);
        // what the joiner asked to see: the group, its members, its games
        sendGroupInfo(mask, &link);
        return true;
    }
    case LB_GROUPINFOGET: {
        // answered by 53 [group, mask, description, games, members]; an unknown group by 9
        int32_t mask = 0;
        f.GetLong(1, mask);
        if (!group) {
            LobbyAnswer(link, code, false, Numbers({id}));
            return true;
        }
        sendGroupInfo(mask, nullptr);
        return true;
    }
    case LB_PLAYERKICK: {
        // the host of a game sends a member away: the answer, 61 [group, text] to the member, and
        // the member leaves
        const char *player = nullptr, *text = nullptr;
        f.GetStringItem(1, player);
        clDataList refused = Numbers({id});
        refused.AddString(player ? player : "");
        // The null test on player has to precede the comparison in the same condition. A host
        // cannot kick itself; it leaves with LB_GROUPLEAVE.
        if (!group || !group->game || strcasecmp(group->host.c_str(), link.name.c_str()) != 0 || !player ||
            strcasecmp(player, link.name.c_str()) == 0) {
            LobbyAnswer(link, code, false, refused);
            return true;
        }
        f.GetStringItem(2, text);
        ServerLink* kicked = nullptr;
        for (uint64_t serial : group->members)
            if (ServerLink* m = LinkOf(serial))
                if (strcasecmp(m->name.c_str(), player) == 0) kicked = m;
        if (!kicked) {
            LobbyAnswer(link, code, false, refused);
            return true;
        }
        clDataList data = Numbers({id});
        // The answer carries the name as the kicked link holds it, which may differ in case from
        // the one in the request.
        data.AddString(kicked->name.c_str());
        LobbyAnswer(link, code, true, data);
        clDataList out = Numbers({id});
        out.AddString(text ? text : "");
        // Sent while the member is still in the game, ahead of the leave push. A kick alone does
        // not add to the ban list, so the player may join again.
        Send(*kicked, LOBBY_MSG, Coded(61, out));
        LeaveGroup(*kicked, *group);
        return true;
    }
    case LB_PLAYERBAN:
    case LB_PLAYERUNBAN: {
        // the host of a game bans a player from it ([group, player, text]: the answer, 63
        // [group, text] to the player, who leaves and may not join again) or lifts a ban
        // ([group, player])
        const char *player = nullptr, *text = nullptr;
        f.GetStringItem(1, player);
        f.GetStringItem(2, text);
        clDataList data = Numbers({id});
        data.AddString(player ? player : "");
        bool banning = code == LB_PLAYERBAN;
        // The last test refuses a ban that exists already and the lifting of one that does not.
        // This also guarantees that the search in the unban branch finds an entry; erasing at
        // end() would be undefined.
        if (!group || !group->game || strcasecmp(group->host.c_str(), link.name.c_str()) != 0 || !player ||
            !player[0] || std::strlen(player) > kBanNameMax || strcasecmp(player, link.name.c_str()) == 0 ||
            isBanned(*group, player) == banning) {
            LobbyAnswer(link, code, false, data);
            return true;
        }
        if (!banning) {
            group->banned.erase(
                std::find_if(group->banned.begin(), group->banned.end(),
                             [&](const std::string& b) { return strcasecmp(b.c_str(), player) == 0; }));
            LobbyAnswer(link, code, true, data);
            return true;
        }
        // The player need not be in the game, so a ban can be set beforehand. It is recorded
        // before the player is removed, and a new join is then refused.
        group->banned.push_back(player);
        LobbyAnswer(link, code, true, data);
        // Walks a copy because LeaveGroup removes an entry from members. The break matters too:
        // after LeaveGroup the game itself may be erased, if the banned player was its last
        // member.
        for (uint64_t serial : std::vector<uint64_t>(group->members))
            if (ServerLink* m = LinkOf(serial))
                if (strcasecmp(m->name.c_str(), player) == 0) {
                    clDataList out = Numbers({id});
                    out.AddString(text ? text : "");
                    Send(*m, LOBBY_MSG, Coded(63, out));
                    LeaveGroup(*m, *group);
                    break;
                }
        return true;
    }
    case LB_GETPLAYERBANNEDLIST: {
        // answered by 64 [group, names...] (a game's members only)
        if (!group || !group->game || !isMember(*group)) {
            LobbyAnswer(link, code, false, Numbers({id}));
            return true;
        }
        clDataList list = Numbers({id});
        for (const std::string& b : group->banned) list.AddString(b.c_str());
        Send(link, LOBBY_MSG, Coded(LB_PLAYERBANNEDLIST, list));
        return true;
    }
    case LB_GROUPLEAVE:
        if (!group || !isMember(*group)) {
            LobbyAnswer(link, code, false, Numbers({id}));
            return true;
        }
        // The leaver gets its answer before the leave push goes out.
        LobbyAnswer(link, code, true, Numbers({id}));
        LeaveGroup(link, *group);
        return true;
    case LB_ROOMCREATE: {
        // [parent, name, game id, a, player maximum, b, settings, text 1, text 2, version, bytes]
        const char *name = nullptr, *gameId = nullptr;
        int32_t playerMax = 0;
        const clDataBin* settings = nullptr;
        // The creator must be in the parent, and the parent must be a room, so games do not nest.
        // The name takes 1 to 32 bytes, the game id up to 98 and may be empty, and a game needs
        // room for at least two players.
        if (!group || group->game || !isMember(*group) || !f.GetStringItem(1, name) || !name[0] ||
            std::strlen(name) > 32 || !f.GetStringItem(2, gameId) || std::strlen(gameId) > 98 ||
            !f.GetLong(4, playerMax) || playerMax < 2 || !f.GetBinaryItem(6, settings)) {
            clDataList data;
            data.AddString(name ? name : "");
            LobbyAnswer(link, code, false, data);
            return true;
        }
        // a game's id is negative, a room's positive: the client tells them apart so
        LobbyGroup g;
        // With m_nextGroup at 5 this game becomes -5 and the next one -6.
        g.id = -(m_nextGroup++);
        g.parent = id;
        g.server = link.lobbyId;
        g.language = group->language;
        g.game = true;
        g.name = name;
        g.gameId = gameId;
        g.host = link.name;
        // Both addresses are fixed at creation and handed out later in the game's description and
        // in LB_GAMESTARTED.
        g.hostAddress = link.address;
        g.hostLocal = link.localAddress;
        g.settings.assign(settings->begin(), settings->end());
        g.playerMax = playerMax;
        // The creator is a member from the start without a join request, and stays in the room as
        // well.
        g.members.push_back(link.serial);
        m_groups[g.id] = g;
        clDataList data = Numbers({g.id});
        data.AddString(name);
        data.AddNumber(link.lobbyId);
        LobbyAnswer(link, code, true, data);
        // The room hears of the game before it hears that someone joined it, so the id in the
        // second push is already known. The creator gets the first push but not the one about its
        // own join.
        PushToGroup(m_groups[id], Coded(LB_GROUPNEW, Description(m_groups[g.id])), nullptr);
        PushToGroup(m_groups[id], Coded(LB_MEMBERGROUPJOIN, MemberJoin(link, g.id)), &link);
        return true;
    }
    case LB_MATCHSTART: {
        // Anything but 2, a missing item included, is stored as kind 1.
        int32_t kind = 1;
        f.GetLong(1, kind);
        // Only the host may start a match, and a game has at most one under way; SettleMatch sets
        // match back to 0 to allow the next.
        if (!group || !group->game || strcasecmp(group->host.c_str(), link.name.c_str()) != 0 ||
            group->match) {
            LobbyAnswer(link, code, false, Numbers({id}));
            return true;
        }
        MatchRow match;
        match.group = id;
        match.server = link.lobbyId;
        match.kind = kind == 2 ? 2 : 1;
        match.language = group->language;
        // LobbyTimers settles the match once this time has passed, whether or not the results are
        // in.
        match.until = ServerNowMs() + m_config.matchMs;
        // The players are fixed here by name. One who joins the game later is not counted, and one
        // who leaves is still expected to submit a result.
        for (uint64_t serial : group->members)
            if (ServerLink* m = LinkOf(serial)) match.players.push_back(m->name);
        match.id = m_store.Begin() ? m_store.AddMatch(match) : 0;
        // Commit is called even when AddMatch gave no id, so the transaction is closed either way.
        // The game and m_matches are changed only after this succeeds.
        if (!m_store.Commit() || match.id == 0) {
            Log(LOG_ERROR, "store-failed request=match-start group=" + std::to_string(id));
            LobbyAnswer(link, code, false, Numbers({id}));
            return true;
        }
        group->match = match.id;
        group->matchKind = match.kind;
        m_matches[match.id] = match;
        LobbyAnswer(link, code, true, Numbers({id}));
        // Every member, the host included, learns the match id here; it is the id that
        // LB_MATCHRESULTS must carry.
        PushToGroup(*group, Coded(LB_MATCHSTARTED, Numbers({id, match.id})), nullptr);
        return true;
    }
    case LB_GAMEREADY:
    case LB_GAMESTART:
        if (!group || !group->game || !isMember(*group)) {
            LobbyAnswer(link, code, false, Numbers({id}));
            return true;
        }
        LobbyAnswer(link, code, true, Numbers({id}));
        // LB_GAMEREADY is only answered, while LB_GAMESTART also gives every member the settings
        // and the host's two addresses. The sender hears the push as well.
        if (code == LB_GAMESTART) {
            clDataList started = Numbers({id});
            started.AddBinary(group->settings.data(), group->settings.size());
            started.AddNumber(0);
            started.AddString(group->hostAddress.c_str());
            started.AddString(group->hostLocal.c_str());
            PushToGroup(*group, Coded(LB_GAMESTARTED, started), nullptr);
        }
        return true;
    case LB_PLAYERMATCHSTARTED:
    case LB_PLAYERMATCHFINISHED: {
        // Goes to each room the player is in, not to games, and the sender gets no separate
        // answer.
        clDataList status;
        status.AddString(link.name.c_str());
        status.AddNumber(code == LB_PLAYERMATCHSTARTED ? kStatusInMatch : 0);
        for (auto& item : m_groups)
            if (!item.second.game && isMember(item.second))
                PushToGroup(item.second, Coded(LB_PLAYERUPDATESTATUS, status), nullptr);
        return true;
    }
    case LB_MATCHFINISH:
        if (!group || !group->match || strcasecmp(group->host.c_str(), link.name.c_str()) != 0) {
            LobbyAnswer(link, code, false, Numbers({id}));
            return true;
        }
        LobbyAnswer(link, code, true, Numbers({id}));
        // Passing 0 does not force success: SettleMatch itself turns it into a failure if
        // submissions are missing or disagree.
        SettleMatch(group->match, 0);
        return true;
    case LB_MATCHRESULTS: {
        // [begin (the match id), 0, [name, highest, count, mask, [values]]...] from one of the
        // match's players on its lobby server (its game may be gone with a restart)
        auto match = m_matches.find(id);
        bool player = false;
        // The sender is checked against the players recorded at the start, not the game's members,
        // so one who has left the game can still submit.
        if (match != m_matches.end() && match->second.server == link.lobbyId)
            for (const std::string& p : match->second.players)
                player = player || strcasecmp(p.c_str(), link.name.c_str()) == 0;
        if (!player) {
            // No match is known to the sender here, so 0 stands where the group id would be.
            LobbyAnswer(link, code, false, Numbers({0}));
            return true;
        }
        // The whole request is stored, match id included, so the players' submissions agree only
        // if every item is the same.
        bool stored = m_store.Begin() && m_store.PutSubmission(id, link.name, ListBytes(f));
        if (!m_store.Commit() || !stored) {
            Log(LOG_ERROR, "store-failed request=match-results match=" + std::to_string(id));
            LobbyAnswer(link, code, false, Numbers({match->second.group}));
            return true;
        }
        LobbyAnswer(link, code, true, Numbers({match->second.group}));
        // The last submission due settles the match at once. The answer has to go out before,
        // because SettleMatch erases the entry that match points to.
        if (m_store.Submissions(id).size() >= match->second.players.size()) SettleMatch(id, 0);
        return true;
    }
    // Joins and group information sent from now on carry the new bytes too, since both read them
    // from the link.
    case kPlayerInfoSet: {
        // kept for the member lists; every other lobby client of this server hears it
        const clDataBin* bytes = nullptr;
        if (!f.GetBinaryItem(0, bytes) || bytes->Size() > kPlayerInfoMax) {
            LobbyAnswer(link, code, false, clDataList());
            return true;
        }
        link.playerInfo.assign(bytes->data(), bytes->data() + bytes->Size());
        LobbyAnswer(link, code, true, clDataList());
        clDataList update;
        update.AddString(link.name.c_str());
        update.AddBinary(link.playerInfo.data(), link.playerInfo.size());
        clDataList body = Coded(kPlayerInfoUpdate, update);
        for (auto& item : m_links) {
            ServerLink& other = *item.second;
            if (&other != &link && other.role == LinkRole::Lobby && other.lobbyId == link.lobbyId &&
                other.authenticated && !other.closing)
                Send(other, LOBBY_MSG, body);
        }
        return true;
    }
    default: return false;
    }
}

// Settles a match: agreeing submissions of every player update the ratings (the game's kind and
// the overall ladder of its language) in one transaction that marks the match settled (it stays
// in the store with its submissions), and every member of its game hears 71 with each player's
// change (its players on the lobby server, when the game went with a restart); otherwise the
// match and its submissions go and 71 carries the failure.
void CServers::SettleMatch(int32_t matchId, int32_t failure) {
    auto found = m_matches.find(matchId);
    if (found == m_matches.end()) return;
    // A copy is needed because the entry is erased next. Erasing it first also makes a second call
    // for the same match return at once, so ratings are not applied twice.
    const MatchRow match = found->second;
    m_matches.erase(found);
    std::vector<std::pair<std::string, Bytes>> submitted = m_store.Submissions(match.id);
    clDataList agreed;
    // A failure passed in by the caller is kept. Without one, three submissions for four players
    // give 67 once the time is up and 68 before that.
    if (!failure && submitted.size() < match.players.size())
        failure = match.until <= ServerNowMs() ? kMatchFailMissing : kMatchFailAborted;
    if (!failure) {
        // Agreement means identical bytes, so comparing each submission with the first is enough
        // and only the first needs decoding.
        for (auto& s : submitted)
            if (s.second != submitted[0].second) failure = kMatchFailDisagree;
        clDataSerialize serialize;
        if (!failure && !serialize.Read(submitted[0].second.data(), submitted[0].second.size(), agreed))
            failure = kMatchFailUnreadable;
    }
    // each player's score: value 0 of the player's list
    std::vector<std::pair<std::string, int32_t>> scores;
    // Items 0 and 1 are the match id and a number, so the players' lists start at 2. The loop
    // stops at the first entry that cannot be read.
    for (unsigned i = 2; !failure && i < agreed.Count(); i++) {
        clDataList *player = nullptr, *values = nullptr;
        const char* name = nullptr;
        int32_t score = 0;
        if (!agreed.GetListItem(i, player) || !player->GetStringItem(0, name) ||
            !player->GetListItem(4, values) || !values->GetLong(0, score))
            failure = kMatchFailUnreadable;
        else
            scores.emplace_back(name, score);
    }
    if (!failure && scores.size() != match.players.size()) failure = kMatchFailDisagree;
    for (auto& score : scores) {
        bool listed = false;
        for (const std::string& p : match.players)
            listed = listed || strcasecmp(p.c_str(), score.first.c_str()) == 0;
        if (!listed) failure = kMatchFailDisagree;
    }
    // a match of one player rates nothing
    if (!failure && scores.size() < 2) failure = kMatchFailDisagree;
    // The body of 71 is [group, status, list]: the list holds the failure code, or one entry
    // [name, [change, rating, games]] per player.
    clDataList push = Numbers({match.group});
    if (failure) {
        push.AddNumber(PWFAIL);
        push.AddList(Numbers({failure}));
        m_store.Begin();
        // A failed match is removed from the store and leaves the ratings as they were.
        m_store.RemoveMatch(match.id);
        m_store.Commit();
    } else {
        push.AddNumber(PWSUCCESS);
        clDataList entries;
        size_t n = scores.size();
        bool stored = m_store.Begin();
        // Each ladder is worked out from its own ratings, so the same result can move a player by
        // different amounts in the two.
        for (int kind : {match.kind, kKindOverall}) {
            std::vector<RatingRow> rows(n);
            for (size_t i = 0; i < n; i++)
                if (!m_store.ReadRating(scores[i].first, match.language, kind, rows[i])) {
                    // A player without a row on this ladder starts from RatingRow's defaults.
                    rows[i] = RatingRow();
                    rows[i].name = scores[i].first;
                    rows[i].language = match.language;
                    rows[i].kind = kind;
                }
            // All changes are worked out from the ratings before the match and applied afterwards;
            // updating rows in this loop would make the result depend on the players' order.
            std::vector<double> change(n, 0.0);
            for (size_t i = 0; i < n; i++)
                for (size_t j = 0; j < n; j++) {
                    if (i == j) continue;
                    // The expected score of i against j. At equal ratings it is 0.5; a player at
                    // 1500 facing one at 1900 has 1 / (1 + 10) = 0.09, so a win brings 32 * 0.91,
                    // rounded to 29, and costs the other 29.
                    double expected = 1.0 / (1.0 + std::pow(10.0, (rows[j].rating - rows[i].rating) / 400.0));
                    double actual = scores[i].second > scores[j].second    ? 1.0
                                    : scores[i].second == scores[j].second ? 0.5
                                                                           : 0.0;
                    // Every pair counts as a small game, scaled by the number of opponents. With
                    // three equally rated players scoring 30, 20 and 20, the first gains 8 + 8 =
                    // 16 and the others lose 8 each.
                    change[i] += kEloK * (actual - expected) / double(n - 1);
                }
            for (size_t i = 0; i < n; i++) {
                int delta = int(std::lround(change[i]));
                rows[i].rating += delta;
                rows[i].games++;
                // The store call stands first so that it runs even after an earlier failure, while
                // stored still remembers that failure.
                stored = m_store.PutRating(rows[i]) && stored;
                // Players are told the change on the match's own ladder only; the overall ladder
                // is updated without being reported.
                if (kind == match.kind) {
                    clDataList entry, values;
                    entry.AddString(rows[i].name.c_str());
                    values.AddNumber(delta);
                    values.AddNumber(rows[i].rating);
                    values.AddNumber(rows[i].games);
                    entry.AddList(values);
                    entries.AddList(entry);
                }
            }
        }
        stored = m_store.MarkSettled(match.id) && stored;
        if (!m_store.Commit() || !stored)
            Log(LOG_ERROR, "store-failed request=match-settle match=" + std::to_string(match.id));
        push.AddList(entries);
    }
    auto game = m_groups.find(match.group);
    // The group id alone is not enough: the game found must still hold this match, or clearing it
    // would end another one. Resetting match lets the host start again.
    if (game != m_groups.end() && game->second.match == match.id) {
        game->second.match = 0;
        PushToGroup(game->second, Coded(71, push), nullptr);
        return;
    }
    // Without such a game, the players are found by name among the authenticated lobby links of
    // the match's server; those not connected are not told.
    for (auto& item : m_links) {
        ServerLink& link = *item.second;
        bool player = false;
        for (const std::string& p : match.players)
            player = player || strcasecmp(p.c_str(), link.name.c_str()) == 0;
        if (player && link.role == LinkRole::Lobby && link.lobbyId == match.server && link.authenticated &&
            !link.closing)
            Send(link, LOBBY_MSG, Coded(71, push));
    }
}

void CServers::LobbyTimers() {
    int64_t now = ServerNowMs();
    // The ids are gathered first because SettleMatch erases from m_matches, which would invalidate
    // the iterator of a loop over it.
    std::vector<int32_t> due;
    for (auto& item : m_matches)
        if (item.second.until <= now) due.push_back(item.first);
    // Passes no failure, so a match with all its submissions can still be rated here; with some
    // missing it ends with 67, as its time has passed.
    for (int32_t id : due) SettleMatch(id, 0);
}

// The matches under way of the lobby servers run here, as a restart finds them; a time due
// further off than --match-ms is one of another boot's clock and starts again.
void CServers::LoadMatches() {
    int64_t now = ServerNowMs();
    // Only m_matches is filled, no games are made, so results for these matches are still accepted
    // and 71 reaches the players through their links.
    for (MatchRow& row : m_store.Matches()) {
        bool here = false;
        for (const LobbyServerDef& def : m_config.lobbies) here = here || (def.local && def.id == row.server);
        if (!here) continue;
        // With a match time of 600000 and now at 5000, a stored time of 90000000 becomes 605000. A
        // time already past is kept, and the next LobbyTimers settles that match.
        if (row.until > now + m_config.matchMs) row.until = now + m_config.matchMs;
        m_matches[row.id] = row;
    }
}
