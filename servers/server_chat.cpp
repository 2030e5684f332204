// The chat gateway: each client link speaks the chat frames (a 2-byte big-endian length and the
// lines under the chat link key); it registers with NICK and USER, is sent AUTH with a random
// number and must answer IAM as the client's keys answer it (else ERROR and the link ends); then
// the gateway opens one connection of its own to the IRC server for it and carries every line
// both ways, PING and PONG included.
#include "servers/server_roles.h"

#include "online_sdk/chat_library.h"
#include "online_sdk/service_keys.h"

#include <cstring>

namespace {

constexpr size_t kChatFrameMax = 8192;
constexpr size_t kChatLineMax = 510;

// The first word of a line and the rest after it (a leading prefix skipped).
std::string Command(const std::string& line, std::string& rest) {
    size_t at = 0;
    if (!line.empty() && line[0] == ':') {
        at = line.find(' ');
        if (at == std::string::npos) return "";
        at++;
    }
    size_t end = line.find(' ', at);
    rest = end == std::string::npos ? "" : line.substr(end + 1);
    return line.substr(at, end == std::string::npos ? std::string::npos : end - at);
}

// The parameter a trailing colon starts, or the first word.
std::string Parameter(const std::string& rest) {
    if (!rest.empty() && rest[0] == ':') return rest.substr(1);
    size_t colon = rest.find(" :");
    if (colon != std::string::npos && rest.find(' ') == colon) return rest.substr(0, colon);
    return rest.substr(0, rest.find(' '));
}

} // namespace

void CServers::SendChatLine(ServerLink& link, const std::string& line) {
    std::string text = line.substr(0, kChatLineMax) + "\r\n";
    Bytes plain(text.begin(), text.end());
    Bytes body = link.cipher.Encrypt(plain);
    if (body.empty() || body.size() > 0xFFFF) return;
    link.out.push_back(uint8_t(body.size() >> 8));
    link.out.push_back(uint8_t(body.size()));
    link.out.insert(link.out.end(), body.begin(), body.end());
    link.lastSend = ServerNowMs();
    WriteLink(link);
}

void CServers::SendIrcdLine(ServerLink& link, const std::string& line) {
    std::string text = line.substr(0, kChatLineMax) + "\r\n";
    link.out.insert(link.out.end(), text.begin(), text.end());
    link.lastSend = ServerNowMs();
    WriteLink(link);
}

void CServers::ProcessChat(ServerLink& link) {
    if (!link.cipher.HasKey()) link.cipher.SetKey(CurrentServiceKeys().linkKey, 16);
    while (!link.closing && link.in.size() - link.inStart >= 2) {
        const uint8_t* at = link.in.data() + link.inStart;
        size_t length = (size_t(at[0]) << 8) | at[1];
        if (length > kChatFrameMax) {
            Refuse(link, "unreadable");
            Close(link, "refused-frame");
            return;
        }
        if (link.in.size() - link.inStart < length + 2) break;
        Bytes plain;
        if (!link.cipher.Decrypt(at + 2, length, plain)) {
            Refuse(link, "unreadable");
            Close(link, "refused-frame");
            return;
        }
        link.inStart += length + 2;
        link.lastMessage = ServerNowMs();
        std::string text(plain.begin(), plain.end());
        for (size_t end; (end = text.find("\r\n")) != std::string::npos; text.erase(0, end + 2))
            ChatLine(link, text.substr(0, end));
    }
    if (link.inStart == link.in.size()) {
        link.in.clear();
        link.inStart = 0;
    }
}

void CServers::ChatLine(ServerLink& link, const std::string& line) {
    std::string rest;
    std::string command = Command(line, rest);
    if (link.authenticated) {
        if (ServerLink* upstream = LinkOf(link.peer)) SendIrcdLine(*upstream, line);
        return;
    }
    // registration: NICK and USER held, then the challenge and its answer
    if (command == "NICK") {
        link.nick = Parameter(rest);
    } else if (command == "USER") {
        link.user = rest.substr(0, rest.find(' '));
        link.name = line; // the USER line, sent on once the answer is right
    } else if (command == "IAM" && link.challenge != 0) {
        char expected[256];
        BuildAuthResponse(link.nick.c_str(), link.user.c_str(), link.challenge, expected, sizeof expected);
        if (Parameter(rest) != expected || !OpenIrcd(link)) {
            Refuse(link, "chat-auth");
            SendChatLine(link, "ERROR :Closing link: the answer to AUTH is wrong");
            Close(link, "refused-frame");
            return;
        }
        link.authenticated = true;
        if (ServerLink* upstream = LinkOf(link.peer)) {
            SendIrcdLine(*upstream, "NICK :" + link.nick);
            SendIrcdLine(*upstream, link.name);
        }
        link.name = link.nick;
        return;
    }
    if (!link.nick.empty() && !link.user.empty() && link.challenge == 0) {
        uint8_t random[4];
        RandomBytes(random, sizeof random);
        link.challenge =
            (uint32_t(random[0]) << 24 | uint32_t(random[1]) << 16 | uint32_t(random[2]) << 8 | random[3]) |
            1;
        SendChatLine(link, "AUTH " + std::to_string(link.challenge));
    }
}

// Lines from the IRC server, each framed to the client.
void CServers::ProcessIrcd(ServerLink& link) {
    ServerLink* client = LinkOf(link.peer);
    std::string text(link.in.begin() + long(link.inStart), link.in.end());
    size_t used = 0;
    for (size_t end; (end = text.find('\n', used)) != std::string::npos; used = end + 1) {
        std::string line = text.substr(used, end - used);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        link.lastMessage = ServerNowMs();
        if (client) {
            client->lastMessage = link.lastMessage;
            SendChatLine(*client, line);
        }
    }
    link.inStart += used;
    if (link.inStart == link.in.size()) {
        link.in.clear();
        link.inStart = 0;
    }
}
