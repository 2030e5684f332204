// The router's friends service: friends and ignored players kept in the store, pages between
// players online, presence pushed to those who list a player, and the player information answer.
#include "servers/server_roles.h"

#include "online_sdk/message_names.h"

#include <chrono>
#include <cstring>
#include <strings.h>

namespace {

constexpr uint32_t kNoSuchPlayer = 4;    // the name is no account, or the player is not online
constexpr uint32_t kAlreadyListed = 13;  // already in the list, or not in it to remove
constexpr uint32_t kCannotListSelf = 14; // a player's own name
constexpr size_t kFriendNameMax = 15;
constexpr uint32_t kPeerBlockMax = 65536; // the largest block a client takes

clDataList Name(const std::string& name) {
    clDataList list;
    list.AddString(name.c_str());
    return list;
}

void AddFour(clDataList& list, uint32_t value) {
    Bytes le = FourBytesLE(value);
    list.AddBinary(le.data(), le.size());
}

// 39 [b1(type), [b4(code), more...]]: a failure that names its player.
clDataList FailureWith(uint8_t answered, uint32_t code, const clDataList& more) {
    clDataList reason;
    AddFour(reason, code);
    for (unsigned i = 0; i < more.Count(); i++) reason.Append(CopyDataItem(more.GetItem(i)));
    return RouterAnswer(answered, reason);
}

// 38 [b1(type), item]: answers whose item 1 is the player's name itself.
clDataList AnswerItem(uint8_t answered, const std::string& name) {
    clDataList list;
    list.AddBinary(&answered, 1);
    list.AddString(name.c_str());
    return list;
}

// The moment of a page: milliseconds since 1970, 13 digits.
std::string Stamp() {
    auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                  std::chrono::system_clock::now().time_since_epoch())
                  .count();
    char text[32];
    std::snprintf(text, sizeof text, "%013lld", static_cast<long long>(ms));
    return text;
}

} // namespace

std::vector<ServerLink*> CServers::LinksOf(const std::string& name, const ServerLink* except) {
    std::vector<ServerLink*> links;
    for (auto& item : m_links) {
        ServerLink& l = *item.second;
        if (&l != except && !l.closing && l.authenticated &&
            (l.role == LinkRole::Router || l.role == LinkRole::WaitModule) &&
            strcasecmp(l.name.c_str(), name.c_str()) == 0)
            links.push_back(&l);
    }
    return links;
}

// UPDATEFRIEND [name, b4(presence), text 2, b4(value 3), b4(value 4), text 5] to every online
// player who lists the name among friends.
void CServers::PushPresence(const std::string& name, bool online, const ServerLink* except) {
    clDataList update = Name(name);
    AddFour(update, online ? 1 : 0);
    update.AddString("");
    AddFour(update, 0);
    AddFour(update, 0);
    update.AddString("");
    for (const std::string& owner : m_store.ListedBy("friends", name))
        for (ServerLink* l : LinksOf(owner, except)) Send(*l, UPDATEFRIEND, update);
}

bool CServers::HandleFriends(ServerLink& link, const Frame& frame) {
    const char* text = nullptr;
    std::string name;
    auto named = [&](const clDataList& list, unsigned n) {
        if (!list.GetStringItem(n, text) || !text[0] || std::strlen(text) > kFriendNameMax) return false;
        name = text;
        return true;
    };
    switch (frame.type) {
    case PLAYERINFO: {
        if (!named(frame.body, 0) || !m_store.AccountExists(name)) {
            Send(link, PWFAIL, RouterFailure(PLAYERINFO, kNoSuchPlayer));
            return true;
        }
        RatingRow standard, duplicate;
        m_store.ReadRating(name, kLanguageFrench, 1, standard);
        m_store.ReadRating(name, kLanguageFrench, 2, duplicate);
        // the player-information text first: the client takes it as its chat nick, so it is the
        // player's own name (every player's nick its own); the presence comes after the ratings
        clDataList info;
        info.AddString(name.c_str());
        info.AddString(name.c_str());
        info.AddString(standard.country.c_str());
        info.AddString(std::to_string(standard.rating).c_str());
        info.AddString(std::to_string(duplicate.rating).c_str());
        info.AddString(LinksOf(name, nullptr).empty() ? "offline" : "online");
        info.AddString("");
        Send(link, PWSUCCESS, RouterAnswer(PLAYERINFO, info));
        return true;
    }
    case LOGINFRIENDS: {
        Send(link, PWSUCCESS, RouterAnswer(LOGINFRIENDS, clDataList()));
        for (const std::string& friendName : m_store.Listed("friends", link.name)) {
            clDataList update = Name(friendName);
            AddFour(update, LinksOf(friendName, nullptr).empty() ? 0 : 1);
            update.AddString("");
            AddFour(update, 0);
            AddFour(update, 0);
            update.AddString("");
            Send(link, UPDATEFRIEND, update);
        }
        PushPresence(link.name, true, &link);
        return true;
    }
    case ADDFRIEND:
    case DELFRIEND: {
        bool adding = frame.type == ADDFRIEND;
        if (!named(frame.body, 0) || !m_store.AccountExists(name)) {
            Send(link, PWFAIL, RouterFailure(frame.type, kNoSuchPlayer));
            return true;
        }
        if (strcasecmp(name.c_str(), link.name.c_str()) == 0) {
            Send(link, PWFAIL, RouterFailure(frame.type, kCannotListSelf));
            return true;
        }
        bool changed = adding ? m_store.AddListed("friends", link.name, name)
                              : m_store.RemoveListed("friends", link.name, name);
        if (!changed) {
            Send(link, PWFAIL, RouterFailure(frame.type, kAlreadyListed));
            return true;
        }
        Send(link, PWSUCCESS, AnswerItem(frame.type, name));
        if (adding) {
            clDataList update = Name(name);
            AddFour(update, LinksOf(name, nullptr).empty() ? 0 : 1);
            update.AddString("");
            AddFour(update, 0);
            AddFour(update, 0);
            update.AddString("");
            Send(link, UPDATEFRIEND, update);
        }
        return true;
    }
    case ADDIGNOREFRIEND:
    case DELIGNOREFRIEND: {
        bool adding = frame.type == ADDIGNOREFRIEND;
        if (!named(frame.body, 0)) return true;
        clDataList who;
        who.AddList(Name(name));
        uint32_t code = 0;
        if (!m_store.AccountExists(name))
            code = kNoSuchPlayer;
        else if (strcasecmp(name.c_str(), link.name.c_str()) == 0)
            code = kCannotListSelf;
        else if (!(adding ? m_store.AddListed("ignores", link.name, name)
                          : m_store.RemoveListed("ignores", link.name, name)))
            code = kAlreadyListed;
        if (code)
            Send(link, PWFAIL, FailureWith(frame.type, code, who));
        else
            Send(link, PWSUCCESS, RouterAnswer(frame.type, Name(name)));
        return true;
    }
    case IGNORELIST:
        Send(link, PWSUCCESS, RouterAnswer(IGNORELIST, clDataList()));
        for (const std::string& ignored : m_store.Listed("ignores", link.name))
            Send(link, IGNOREFRIEND, Name(ignored));
        return true;
    case PAGEPLAYER: {
        clDataList* who = nullptr;
        const char* message = nullptr;
        if (!frame.body.GetListItem(0, who) || !named(*who, 0) || !frame.body.GetStringItem(1, message))
            return true;
        std::vector<ServerLink*> targets = LinksOf(name, nullptr);
        // a player who ignores the sender is told nothing, and the sender hears "not online"
        if (targets.empty() || m_store.IsListed("ignores", name, link.name)) {
            Send(link, PWFAIL, FailureWith(PAGEPLAYER, kNoSuchPlayer, Name(name)));
            return true;
        }
        clDataList page;
        page.AddString(link.name.c_str());
        page.AddString(message);
        page.AddString(Stamp().c_str());
        for (ServerLink* target : targets) Send(*target, PAGER, page);
        Send(link, PWSUCCESS, AnswerItem(PAGEPLAYER, name));
        return true;
    }
    case PEERMSG: {
        // [name, [b4le(length), b(block)]]: relayed as [sender, [b4le(length), b(block)]] to each
        // connection of the player, unless the length is not the block's own or the player is
        // not online or ignores the sender; no answer either way
        clDataList* data = nullptr;
        const clDataBin* stated = nullptr;
        const clDataBin* block = nullptr;
        if (!named(frame.body, 0) || !frame.body.GetListItem(1, data) || !data->GetBinaryItem(0, stated) ||
            stated->Size() != 4 || !data->GetBinaryItem(1, block)) {
            Refuse(link, "peer-message");
            return true;
        }
        const uint8_t* b = stated->data();
        uint32_t length =
            uint32_t(b[0]) | (uint32_t(b[1]) << 8) | (uint32_t(b[2]) << 16) | (uint32_t(b[3]) << 24);
        if (length != block->Size() || length > kPeerBlockMax) {
            Refuse(link, "peer-message");
            return true;
        }
        if (m_store.IsListed("ignores", name, link.name)) return true;
        clDataList relayed, inner;
        relayed.AddString(link.name.c_str());
        inner.AddBinary(stated->data(), 4);
        inner.AddBinary(block->data(), block->Size());
        relayed.AddList(inner);
        for (ServerLink* target : LinksOf(name, &link)) Send(*target, PEERMSG, relayed);
        return true;
    }
    default: return false;
    }
}
