// Games on the lobby server: the room told who is in its games; bans from a game: the host bans a
// member, who is told and leaves and may not join again, reads the list of banned names, and lifts
// a ban; nobody else may.
#include "servers/server_harness.h"

namespace {

class LobbyBans : public ServerHarness {
protected:
    // Logged in at the router, then at the lobby server from the same address.
    WireClient& InLobby(const std::string& user, const std::string& from) {
        LoggedIn(user, from);
        WireClient& lobby = Connect(LinkRole::Lobby, from);
        lobby.SendNames(LOBBYSERVERLOGIN, {user.c_str(), "0", "", "", "0"});
        Frame answer;
        EXPECT_TRUE(Until([&] { return lobby.Take(PWSUCCESS, answer); }));
        return lobby;
    }
    static void Request(WireClient& c, int32_t code, const clDataList& fields) {
        clDataList body;
        body.AddNumber(code);
        body.AddList(fields);
        c.SendMessage(LOBBY_MSG, body);
    }
    // The next push of that code as "L0 L1...", or with kAnswer the next answer to that code as
    // "38 D0 D1..." or "39 failure D..."; numbers and texts in their decimal forms.
    static constexpr int32_t kAnswer = -1;
    std::string Next(WireClient& c, int32_t first, int32_t code = 0) {
        std::string found;
        Until([&] {
            auto& messages = c.Messages();
            for (auto it = messages.begin(); it != messages.end(); ++it) {
                int32_t head = 0, answered = 0;
                clDataList* l = nullptr;
                bool answer = false;
                if (it->type != LOBBY_MSG || !it->body.GetLong(0, head) || !it->body.GetListItem(1, l))
                    continue;
                answer = head == PWSUCCESS || head == PWFAIL;
                if (answer != (first == kAnswer) || (!answer && head != first)) continue;
                clDataList* shown = l;
                if (answer) {
                    if (!l->GetLong(0, answered) || answered != code || !l->GetListItem(1, shown)) continue;
                    found = std::to_string(head);
                }
                for (unsigned i = 0; i < shown->Count(); i++) {
                    const char* text = nullptr;
                    int32_t number = 0;
                    std::string item = shown->GetStringItem(i, text) ? text
                                       : shown->GetLong(i, number)   ? std::to_string(number)
                                                                     : "?";
                    found += (found.empty() ? "" : " ") + item;
                }
                messages.erase(it);
                return true;
            }
            return false;
        });
        return found;
    }
    static clDataList Fields(int32_t group, std::initializer_list<const char*> texts) {
        clDataList f = Numbers({group});
        for (const char* t : texts) f.AddString(t);
        return f;
    }
    bool Join(WireClient& c, int32_t group, std::string& answer) {
        clDataList f = Fields(group, {""});
        f.AddNumber(0xC0);
        f.AddNumber(0);
        f.AddString("1.0");
        Request(c, LB_ROOMJOIN, f);
        answer = Next(c, kAnswer, LB_ROOMJOIN);
        return answer.rfind("38", 0) == 0;
    }
    // A game for two made by the host in the room: its id, or 0 when refused.
    int32_t CreateGame(WireClient& host, int32_t room) {
        clDataList create = Fields(room, {"Partie", "LEXADORE2005"});
        create.AddNumber(5);
        create.AddNumber(2);
        create.AddNumber(0);
        uint8_t settings[32] = {};
        create.AddBinary(settings, sizeof settings);
        for (const char* t : {"", "", "1.0"}) create.AddString(t);
        create.AddBinary(nullptr, 0);
        Request(host, LB_ROOMCREATE, create);
        std::string created = Next(host, kAnswer, LB_ROOMCREATE);
        EXPECT_EQ(created.rfind("38 ", 0), 0u) << created;
        return created.rfind("38 ", 0) == 0 ? std::stoi(created.substr(3)) : 0;
    }
    // How many pushes of that code the client holds, taken or not.
    static int Held(WireClient& c, int32_t code) {
        int n = 0;
        for (auto& m : c.Messages()) {
            int32_t head = 0;
            if (m.type == LOBBY_MSG && m.body.GetLong(0, head) && head == code) ++n;
        }
        return n;
    }
};

TEST_F(LobbyBans, TheHostBansAMemberWhoMayNotComeBackUntilTheBanIsLifted) {
    StartServers();
    WireClient& host = InLobby("Hosty", "127.0.0.2");
    WireClient& guest = InLobby("Guest", "127.0.0.3");
    std::string answer;
    ASSERT_TRUE(Join(host, 101, answer)) << answer;
    ASSERT_TRUE(Join(guest, 101, answer)) << answer;
    // the host's game, joined by the guest
    int32_t game = CreateGame(host, 101);
    ASSERT_LT(game, 0);
    std::string g = std::to_string(game);
    ASSERT_TRUE(Join(guest, game, answer)) << answer;

    struct Case {
        WireClient* who;
        int32_t code;
        std::initializer_list<const char*> fields;
        std::string answer;
    } refused[] = {
        {&guest, LB_PLAYERBAN, {"Hosty", "go"}, "39 1 " + g + " Hosty"}, // not the host
        {&host, LB_PLAYERBAN, {"Hosty", "me"}, "39 1 " + g + " Hosty"},  // oneself
        {&host, LB_PLAYERBAN, {"", "none"}, "39 1 " + g + " "},          // no name
        {&host, LB_PLAYERUNBAN, {"Guest"}, "39 1 " + g + " Guest"},      // not banned
    };
    for (const Case& c : refused) {
        Request(*c.who, c.code, Fields(game, c.fields));
        EXPECT_EQ(Next(*c.who, kAnswer, c.code), c.answer);
    }
    // banned: told, out of the game, refused at the door
    Request(host, LB_PLAYERBAN, Fields(game, {"guest", "Au revoir"}));
    EXPECT_EQ(Next(host, kAnswer, LB_PLAYERBAN), "38 " + g + " guest");
    EXPECT_EQ(Next(guest, 63), g + " Au revoir");
    EXPECT_EQ(Next(host, LB_MEMBERGROUPLEAVE), "Guest " + g);
    EXPECT_FALSE(Join(guest, game, answer));
    EXPECT_EQ(answer, "39 3 " + g);
    Request(host, LB_PLAYERBAN, Fields(game, {"GUEST", "again"}));
    EXPECT_EQ(Next(host, kAnswer, LB_PLAYERBAN), "39 1 " + g + " GUEST");
    Request(host, LB_PLAYERBAN, Fields(game, {"Absent", ""})); // one not in the game may be banned too
    EXPECT_EQ(Next(host, kAnswer, LB_PLAYERBAN), "38 " + g + " Absent");
    Request(host, LB_GETPLAYERBANNEDLIST, Numbers({game}));
    EXPECT_EQ(Next(host, LB_PLAYERBANNEDLIST), g + " guest Absent");
    Request(guest, LB_GETPLAYERBANNEDLIST, Numbers({game})); // no longer a member
    EXPECT_EQ(Next(guest, kAnswer, LB_GETPLAYERBANNEDLIST), "39 1 " + g);
    // lifted: the guest comes back
    Request(host, LB_PLAYERUNBAN, Fields(game, {"Guest"}));
    EXPECT_EQ(Next(host, kAnswer, LB_PLAYERUNBAN), "38 " + g + " Guest");
    EXPECT_TRUE(Join(guest, game, answer)) << answer;
    Request(host, LB_GETPLAYERBANNEDLIST, Numbers({game}));
    EXPECT_EQ(Next(host, LB_PLAYERBANNEDLIST), g + " Absent");
}

// Who is in a game is told to the whole room that holds it, so a room member who is not in the
// game lists it with its host: the host's being there as the game appears, a player's joining
// and leaving, each member told once.
TEST_F(LobbyBans, ARoomIsToldWhoComesAndGoesInItsGames) {
    StartServers();
    WireClient& host = InLobby("Hosty", "127.0.0.2");
    WireClient& guest = InLobby("Guest", "127.0.0.3");
    WireClient& watcher = InLobby("Watcher", "127.0.0.4");
    std::string answer;
    for (WireClient* c : {&host, &guest, &watcher}) ASSERT_TRUE(Join(*c, 101, answer)) << answer;
    EXPECT_EQ(Next(host, LB_MEMBERGROUPJOIN).rfind("Guest 0 101 ", 0), 0u);
    EXPECT_EQ(Next(host, LB_MEMBERGROUPJOIN).rfind("Watcher 0 101 ", 0), 0u);
    EXPECT_EQ(Next(guest, LB_MEMBERGROUPJOIN).rfind("Watcher 0 101 ", 0), 0u);
    int32_t game = CreateGame(host, 101);
    ASSERT_LT(game, 0);
    std::string g = std::to_string(game);
    EXPECT_EQ(Next(host, LB_GROUPNEW).rfind("1 Partie " + g + " ", 0), 0u);
    for (WireClient* c : {&guest, &watcher}) {
        EXPECT_EQ(Next(*c, LB_GROUPNEW).rfind("1 Partie " + g + " ", 0), 0u);
        EXPECT_EQ(Next(*c, LB_MEMBERGROUPJOIN).rfind("Hosty 0 " + g + " ", 0), 0u);
    }
    ASSERT_TRUE(Join(guest, game, answer)) << answer;
    for (WireClient* c : {&host, &watcher})
        EXPECT_EQ(Next(*c, LB_MEMBERGROUPJOIN).rfind("Guest 0 " + g + " ", 0), 0u);
    Request(guest, LB_GROUPLEAVE, Numbers({game}));
    EXPECT_EQ(Next(guest, kAnswer, LB_GROUPLEAVE), "38 " + g);
    for (WireClient* c : {&host, &guest, &watcher}) EXPECT_EQ(Next(*c, LB_MEMBERGROUPLEAVE), "Guest " + g);
    // nothing told twice: every push above was taken
    for (WireClient* c : {&host, &guest, &watcher})
        for (int32_t code : {LB_MEMBERGROUPJOIN, LB_MEMBERGROUPLEAVE, LB_GROUPNEW})
            EXPECT_EQ(Held(*c, code), 0) << code;
}

} // namespace
