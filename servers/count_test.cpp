// The connection count: a chat session, with the gateway's own connection to the IRC server behind
// it, gives back exactly the one connection its client took, whichever side ends it; the client's
// address is served again under a limit of one, and the stop line tells the true count.
#include "online_sdk/blowfish.h"
#include "online_sdk/service_keys.h"
#include "servers/server_harness.h"

#include <algorithm>

// The client library's IAM answer to AUTH n (online_sdk/chat_library.h, whose header brings the
// platform's own sockets, which the harness's POSIX sockets do not sit beside).
void BuildAuthResponse(const char* nick, const char* user, uint32_t n, char* out, size_t size);

namespace {

// The whole lines of a text taken off it, CR LF cut off.
void SplitLines(std::string& pending, std::vector<std::string>& lines) {
    for (size_t end; (end = pending.find("\r\n")) != std::string::npos; pending.erase(0, end + 2))
        lines.push_back(pending.substr(0, end));
}

// A socket's lines as far as whole lines came; false once the other side closed.
bool ReadLines(int fd, std::string& pending, std::vector<std::string>& lines) {
    char chunk[4096];
    ssize_t n;
    while ((n = recv(fd, chunk, sizeof chunk, 0)) > 0) pending.append(chunk, size_t(n));
    SplitLines(pending, lines);
    return n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK);
}

bool Has(const std::vector<std::string>& lines, const std::string& wanted) {
    return std::find(lines.begin(), lines.end(), wanted) != lines.end();
}

// A chat client from a loopback address of its own: lines framed under the chat link key with the
// client library's cipher (a 2-byte big-endian length, then the cipher text).
class ChatClient {
public:
    ChatClient(uint16_t port, const std::string& from) {
        m_cipher.SetKey(CurrentServiceKeys().linkKey, 16);
        m_fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in local{}, remote{};
        local.sin_family = remote.sin_family = AF_INET;
        inet_pton(AF_INET, from.c_str(), &local.sin_addr);
        remote.sin_port = htons(port);
        remote.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        m_connected = bind(m_fd, reinterpret_cast<sockaddr*>(&local), sizeof local) == 0 &&
                      connect(m_fd, reinterpret_cast<sockaddr*>(&remote), sizeof remote) == 0;
        fcntl(m_fd, F_SETFL, fcntl(m_fd, F_GETFL) | O_NONBLOCK);
    }
    ~ChatClient() { Leave(); }
    ChatClient(const ChatClient&) = delete;
    ChatClient& operator=(const ChatClient&) = delete;

    bool Connected() const { return m_connected; }
    void Send(const std::string& lines) {
        uint32_t length = CBlowFish::EncryptedSize(uint32_t(lines.size()));
        std::vector<uint8_t> frame(size_t(length) + 2);
        m_cipher.Encrypt(reinterpret_cast<const uint8_t*>(lines.data()), uint32_t(lines.size()),
                         frame.data() + 2, length);
        frame[0] = uint8_t(length >> 8);
        frame[1] = uint8_t(length);
        ::send(m_fd, frame.data(), size_t(length) + 2, MSG_NOSIGNAL);
    }
    // What came, deciphered into lines; the gateway's close noted.
    void Pump() {
        if (m_fd < 0) return;
        uint8_t chunk[4096];
        ssize_t n;
        while ((n = recv(m_fd, chunk, sizeof chunk, 0)) > 0) m_in.insert(m_in.end(), chunk, chunk + n);
        if (n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK)) m_closed = true;
        while (m_in.size() >= 2) {
            size_t size = (size_t(m_in[0]) << 8) | m_in[1];
            if (m_in.size() < size + 2) break;
            std::vector<uint8_t> plain(size);
            uint32_t length = uint32_t(size);
            if (m_cipher.Decrypt(m_in.data() + 2, uint32_t(size), plain.data(), length)) {
                m_text.append(plain.begin(), plain.begin() + length);
                SplitLines(m_text, m_lines);
            }
            m_in.erase(m_in.begin(), m_in.begin() + long(size) + 2);
        }
    }
    // The first line that starts with a text, or "".
    std::string LineStarting(const std::string& start) const {
        for (const std::string& line : m_lines)
            if (line.rfind(start, 0) == 0) return line;
        return "";
    }
    bool Closed() const { return m_closed; }
    void Leave() {
        if (m_fd >= 0) close(m_fd);
        m_fd = -1;
    }

private:
    CBlowFish m_cipher;
    int m_fd = -1;
    bool m_connected = false, m_closed = false;
    std::vector<uint8_t> m_in;
    std::string m_text;
    std::vector<std::string> m_lines;
};

class ServerCount : public ServerHarness {
protected:
    void SetUp() override {
        // the test stands in for the IRC server: a listener it accepts from itself
        m_ircd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        ASSERT_EQ(bind(m_ircd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
        ASSERT_EQ(listen(m_ircd, 16), 0);
        ASSERT_EQ(getsockname(m_ircd, reinterpret_cast<sockaddr*>(&address), &length), 0);
        m_config.ircd = {"127.0.0.1", ntohs(address.sin_port), true};
        m_config.chat.enabled = true;
    }
    void TearDown() override {
        ServerHarness::TearDown();
        if (m_ircd >= 0) close(m_ircd);
    }
    // A line of the log ends with the text.
    bool LogEndsWith(const std::string& text) const {
        for (const std::string& line : m_log)
            if (line.size() >= text.size() && line.compare(line.size() - text.size(), text.size(), text) == 0)
                return true;
        return false;
    }
    int m_ircd = -1;
};

enum class Ender { Client, IrcServer };

TEST_F(ServerCount, AChatSessionGivesBackOnlyTheConnectionItsClientTook) {
    m_config.maxPerAddress = 1;
    StartServers();
    // the router's own watch on the lobby server is the one connection before any client
    ASSERT_TRUE(Until([&] { return m_servers->ConnectionCount() == 1; }));
    const size_t before = m_servers->ConnectionCount();
    const uint16_t port = m_servers->Config().chat.port;
    // sessions one after another from one address, ended by either side
    for (Ender ender : {Ender::Client, Ender::IrcServer, Ender::Client, Ender::IrcServer}) {
        SCOPED_TRACE(ender == Ender::Client ? "the client ends it" : "the IRC server ends it");
        ChatClient chat(port, "127.0.0.5");
        ASSERT_TRUE(chat.Connected());
        chat.Send("NICK :Kim\r\nUSER LEXADORE2 +i 0 :Kim Real\r\n");
        ASSERT_TRUE(Until([&] {
            chat.Pump();
            return !chat.LineStarting("AUTH ").empty() || chat.Closed();
        }));
        ASSERT_FALSE(chat.Closed()) << "refused: the address's count is wrong";
        EXPECT_EQ(m_servers->ConnectionCount(), before + 1);
        uint32_t challenge = uint32_t(std::stoul(chat.LineStarting("AUTH ").substr(5)));
        char answer[256];
        BuildAuthResponse("Kim", "LEXADORE2", challenge, answer, sizeof answer);
        chat.Send(std::string("IAM :") + answer + "\r\n");

        // the gateway's own connection comes to the IRC server with the registration
        int upstream = -1;
        std::string pending;
        std::vector<std::string> got;
        ASSERT_TRUE(Until([&] {
            if (upstream < 0) upstream = accept4(m_ircd, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
            if (upstream >= 0) ReadLines(upstream, pending, got);
            return Has(got, "USER LEXADORE2 +i 0 :Kim Real");
        }));
        EXPECT_TRUE(Has(got, "NICK :Kim"));
        const std::string welcome = ":irc.test 001 Kim :Welcome";
        ASSERT_EQ(::send(upstream, (welcome + "\r\n").data(), welcome.size() + 2, MSG_NOSIGNAL),
                  ssize_t(welcome.size() + 2));
        ASSERT_TRUE(Until([&] {
            chat.Pump();
            return chat.LineStarting(welcome) == welcome;
        }));
        EXPECT_EQ(m_servers->ConnectionCount(), before + 1);

        if (ender == Ender::Client) chat.Leave();
        if (ender == Ender::IrcServer) {
            close(upstream);
            upstream = -1;
        }
        // both of the gateway's connections end and the count is what it was
        EXPECT_TRUE(Until([&] {
            chat.Pump();
            bool upstreamOpen = upstream >= 0 && ReadLines(upstream, pending, got);
            bool clientOpen = ender == Ender::IrcServer && !chat.Closed();
            return !upstreamOpen && !clientOpen && m_servers->ConnectionCount() == before;
        })) << "count "
            << m_servers->ConnectionCount();
        if (upstream >= 0) close(upstream);
    }
    EXPECT_FALSE(LogHas("limit kind=connections-per-address"));

    // one client still there when the servers stop: the stop line counts it and the watch
    Connect(LinkRole::Lobby, "127.0.0.6");
    ASSERT_TRUE(Until([&] { return m_servers->ConnectionCount() == before + 1; }));
    m_servers->Stop();
    EXPECT_TRUE(LogEndsWith(" stop connections=" + std::to_string(before + 1)));
}

} // namespace
