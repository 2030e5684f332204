// One player of the end-to-end run, through the flat calls alone: logs in and moves to the wait
// module, becomes a friend, meets the other player in a room and chats through the gateway, then
// the host creates a rated game that the other joins, both submit their results, and the host
// reads the ladder. Every callback is one line of the transcript file.
// Usage: lexadore_e2e_client host|guest NAME OTHER PASSWORD ROUTER_PORT CHAT_PORT TRANSCRIPT
// Prints "done" when its part is played, "failed STEP" otherwise.
#include "online_sdk/chat_library.h"
#include "online_sdk/flat_calls.h"
#include "online_sdk/message_names.h"
#include "online_sdk/net_helpers.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

namespace {

std::vector<std::string> g_transcript;
std::vector<bool> g_taken; // lines a wait has taken
FILE* g_file = nullptr;
uint16_t g_waitPort = 0;

void Line(const std::string& line) {
    g_transcript.push_back(line);
    g_taken.push_back(false);
    if (g_file) {
        std::fprintf(g_file, "%s\n", line.c_str());
        std::fflush(g_file);
    }
}

std::string N(int32_t v) {
    return std::to_string(v);
}

// The pumps in the front end's order until a line starting with the text comes, the first one
// no earlier wait took (lines may come in any order).
bool Wait(const std::string& start, size_t&, std::string* found = nullptr, int seconds = 20) {
    auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (std::chrono::steady_clock::now() < end) {
        for (size_t i = 0; i < g_transcript.size(); i++)
            if (!g_taken[i] && g_transcript[i].rfind(start, 0) == 0) {
                if (found) *found = g_transcript[i];
                g_taken[i] = true;
                return true;
            }
        pwLoginPoll(500, 800);
        pwIrcPoll();
        pwFriendsPoll(500, 800);
        pwLobbyPoll(500, 800);
        pwLadderPoll(500, 800);
        pwPersistentPoll(500, 800);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return false;
}

void Bind() {
    pwLoginSetRouterResultCB([](uint8_t s, int32_t e) { Line("login " + N(s) + " " + N(e)); });
    pwLoginSetJoinWaitModuleResultCB([](uint8_t s, const char* address, int32_t port, int32_t e) {
        g_waitPort = uint16_t(port);
        Line("joinwait " + N(s) + " " + N(e) + " " + address);
    });
    pwLoginSetLoginWaitModuleResultCB([](uint8_t s, int32_t e) { Line("waitlogin " + N(s) + " " + N(e)); });
    pwLoginSetDisconnectionCB([] { Line("lost"); });
    pwFriendsSetLoginResultCB([](uint8_t s, int32_t e) { Line("friends " + N(s) + " " + N(e)); });
    pwFriendsSetAddFriendCB(
        [](uint8_t s, int32_t e, const char* n) { Line("add " + N(s) + " " + N(e) + " " + n); });
    pwFriendsSetUpdateFriendCB([](const char* n, int32_t presence, const char*, int32_t, int32_t,
                                  const char*) { Line(std::string("friend ") + n + " " + N(presence)); });
    pwLobbySetLoginReplyCB([](uint8_t s, int32_t e) { Line("lobby " + N(s) + " " + N(e)); });
    pwLobbySetNewLobbyCB([](uint16_t, const char* name, int32_t group, int32_t server, int32_t, int32_t,
                            uint16_t, const char*, const char*, const char*, const uint8_t*, int32_t, int32_t,
                            int32_t, int32_t) { Line("room " + N(group) + " " + N(server) + " " + name); });
    pwLobbySetJoinRoomReplyCB([](uint8_t s, int32_t e, const char*, int32_t group, int32_t server) {
        Line("joined " + N(s) + " " + N(e) + " " + N(group) + " " + N(server));
    });
    pwLobbySetMemberJoinedCB([](const char* name, uint8_t, const int32_t* groups, int32_t, int32_t,
                                const char*, const char*, uint16_t, const uint8_t*, int32_t, int32_t one,
                                uint16_t) {
        (void)one;
        Line(std::string("member ") + name + " " + N(groups[0]));
    });
    pwLobbySetNewRoomCB([](uint16_t, const char* name, int32_t group, int32_t server, int32_t, int32_t,
                           uint16_t, const char* host, const char*, const char*, const char*, const char*,
                           const uint8_t*, int32_t count, int32_t, int32_t, int32_t, int32_t, const char*,
                           const char*, int32_t) {
        Line("game " + N(group) + " " + N(server) + " " + host + " " + N(count) + " " + name);
    });
    pwLobbySetCreateRoomReplyCB([](uint8_t s, int32_t e, const char*, int32_t group, int32_t server) {
        Line("created " + N(s) + " " + N(e) + " " + N(group) + " " + N(server));
    });
    pwLobbySetStartMatchReplyCB([](uint8_t s, int32_t e, int32_t group, int32_t) {
        Line("match-start " + N(s) + " " + N(e) + " " + N(group));
    });
    pwLobbySetMatchStartedCB(
        [](int32_t group, int32_t, int32_t value) { Line("match " + N(group) + " " + N(value)); });
    pwLobbySetSubmitMatchResultReplyCB(
        [](uint8_t s, int32_t e, int32_t group) { Line("submitted " + N(s) + " " + N(e) + " " + N(group)); });
    pwLobbySetFinalMatchResultsCB(
        [](int32_t group, uint8_t s, int32_t e, const clFinalResult* r, int32_t count) {
            std::string text = "final " + N(group) + " " + N(s) + " " + N(e);
            for (int32_t i = 0; i < count; i++) {
                text += std::string(" ") + r[i].name;
                for (uint16_t j = 0; j < r[i].count; j++) text += (j ? "," : ":") + N(r[i].values[j]);
            }
            Line(text);
        });
    pwLadderSetQueryResultCB(
        [](uint8_t s, int32_t e, int32_t id) { Line("ladder " + N(s) + " " + N(e) + " " + N(id)); });
    pwIrcSetWelcomeCB([] { Line("chat-welcome"); });
    pwIrcSetErrorCB([](const char* text) { Line(std::string("chat-error ") + text); });
    pwIrcSetPlayerJoinChannel2CB([](const char* nick, int32_t lobby, int32_t room) {
        Line(std::string("chat-join ") + nick + " " + N(lobby) + "." + N(room));
    });
    pwIrcSetChannelNameList2CB([](int32_t lobby, int32_t room, const char* const* names, int32_t count) {
        for (int32_t i = 0; i < count; i++)
            Line(std::string("chat-join ") + names[i] + " " + N(lobby) + "." + N(room));
    });
    pwIrcSetPublicMessage2CB([](const char* nick, const char* tag, int32_t lobby, int32_t room,
                                const char* text, int32_t, int32_t, int32_t, int32_t, const char*) {
        Line(std::string("chat ") + nick + " " + tag + " " + N(lobby) + "." + N(room) + " " + text);
    });
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 8) {
        std::fprintf(
            stderr, "usage: lexadore_e2e_client host|guest NAME OTHER PASSWORD ROUTER_PORT CHAT_PORT FILE\n");
        return 2;
    }
    bool host = std::string(argv[1]) == "host";
    std::string name = argv[2], other = argv[3], password = argv[4];
    uint16_t routerPort = uint16_t(std::atoi(argv[5])), chatPort = uint16_t(std::atoi(argv[6]));
    g_file = std::fopen(argv[7], "w");
    const char* version = "LEXADORE2005PC1.0";
    auto fail = [](const char* step) {
        std::printf("failed %s\n", step);
        std::fflush(stdout);
        return 1;
    };
    pwNetStartup(nullptr);
    if (!pwClientCreate() || !pwServicesReserved(nullptr)) return fail("create");
    Bind();
    size_t at = 0;
    std::string line;
    // the login road: router, login, the wait module and its second handshake
    if (!pwLoginConnectRouter("127.0.0.1", routerPort) ||
        !pwLoginLogin(name.c_str(), password.c_str(), version, false) || !Wait("login 38", at) ||
        !pwLoginJoinWaitModule() || !Wait("joinwait 38", at) ||
        !pwLoginConnectRouter("127.0.0.1", g_waitPort) || !pwLoginLoginWaitModule(name.c_str()) ||
        !Wait("waitlogin 38", at))
        return fail("login");
    // friends, the lobby and the room
    if (!pwFriendsConnect(0, 0) || !Wait("friends 38", at) || !pwLobbyConnect("LEXADORE2005", 1, 0) ||
        !Wait("lobby 38", at) || !Wait("room 101", at) || !pwLobbyJoinRoom(101, 1, "", false, "1.0", 0x1C0) ||
        !Wait("joined 38 0 101", at))
        return fail("lobby");
    // chat through the gateway, in the room's channel
    if (!pwIrcCreate(name.c_str())) return fail("chat-create");
    Bind(); // the chat object exists now: its setters take
    if (!pwIrcConnect("127.0.0.1", chatPort) || !pwIrcRegister(name.c_str(), version, name.c_str()) ||
        !Wait("chat-welcome", at) || !pwIrcJoinRoomChannel(101, 1))
        return fail("chat");
    if (host) {
        if (!Wait("member " + other + " 101", at, nullptr, 30) ||
            !Wait("chat-join " + other, at, nullptr, 30))
            return fail("meet");
        if (!pwFriendsAddFriend(other.c_str(), "0", 0) || !Wait("add 38 0 " + other, at) ||
            !Wait("friend " + other + " 1", at))
            return fail("friend");
        if (!pwIrcSayToRoom(101, 1, ("hello " + other).c_str())) return fail("say");
        uint8_t settings[32] = {};
        settings[0] = 1;
        if (!pwLobbyCreateRoom(101, 1, "Partie", "LEXADORE2005", 5, 2, 0, settings, 32, nullptr, 0, "", "",
                               "1.0") ||
            !Wait("created 38", at, &line))
            return fail("create-game");
        int32_t group = std::stoi(line.substr(line.rfind(' ', line.size() - 3) + 1));
        if (!Wait("member " + other + " " + N(group), at, nullptr, 30) || !pwLobbyStartMatch(group, 1, 1) ||
            !Wait("match " + N(group), at, &line))
            return fail("start");
        int32_t match = std::stoi(line.substr(line.rfind(' ') + 1));
        if (!pwLobbyMatchResultsBegin(match)) return fail("begin");
        for (int32_t i = 0; i < 5; i++) {
            pwLobbyMatchResultsAdd(name.c_str(), i, i == 0 ? 412 : i);
            pwLobbyMatchResultsAdd(other.c_str(), i, i == 0 ? 376 : i);
        }
        if (!pwLobbyMatchResultsSubmit(group, 1) || !Wait("submitted 38", at) || !pwLobbyMatchResultsEnd() ||
            !Wait("final " + N(group), at, nullptr, 30))
            return fail("results");
        // the standard ladder of the room's language (French: 1)
        if (!pwServicesInit("ladder", 1, 1)) return fail("services");
        int32_t id = pwLadderQuery();
        if (!Wait("ladder 38 0 " + N(id), at, nullptr, 30)) return fail("ladder");
        int32_t rows = 0;
        pwLadderGetRowCount(id, &rows);
        for (int32_t row = 0; row < rows; row++) {
            char alias[kLadderFieldSize];
            int32_t rating = 0, games = 0;
            if (!pwLadderSelectRow(id, row) || !pwLadderGetFieldString(id, "ALIAS", alias) ||
                !pwLadderGetFieldInt(id, "RATING", &rating) || !pwLadderGetFieldInt(id, "NUM_GAME", &games))
                return fail("ladder-row");
            Line(std::string("ladder-row ") + alias + " " + N(rating) + " " + N(games));
        }
    } else {
        if (!Wait("chat " + other, at, nullptr, 30)) return fail("chat-line");
        if (!Wait("game ", at, &line, 30)) return fail("game");
        int32_t group = std::stoi(line.substr(5));
        if (!pwLobbyJoinRoom(group, 1, "", false, "1.0", 0xC0) || !Wait("joined 38 0 " + N(group), at) ||
            !Wait("match " + N(group), at, &line, 30))
            return fail("join-game");
        int32_t match = std::stoi(line.substr(line.rfind(' ') + 1));
        pwLobbyMatchResultsBegin(match);
        for (int32_t i = 0; i < 5; i++) {
            pwLobbyMatchResultsAdd(other.c_str(), i, i == 0 ? 412 : i);
            pwLobbyMatchResultsAdd(name.c_str(), i, i == 0 ? 376 : i);
        }
        if (!pwLobbyMatchResultsSubmit(group, 1) || !Wait("submitted 38", at) || !pwLobbyMatchResultsEnd() ||
            !Wait("final " + N(group), at, nullptr, 30))
            return fail("results");
    }
    Line("done");
    std::printf("done\n");
    std::fflush(stdout);
    // the other player may still need this one: stay a while, answering the servers
    Wait("never", at, nullptr, host ? 1 : 3);
    pwLoginDisconnectRouter();
    pwClientDestroy();
    if (g_file) std::fclose(g_file);
    return 0;
}
