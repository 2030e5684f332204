// Test support: the servers run in the test's own process and thread, stepped by the test, on the
// driven clock; raw clients speak the wire from any loopback address (127.0.0.0/8) and do the
// client's side of the handshake with their own RSA key.
#pragma once
#define OPENSSL_SUPPRESS_DEPRECATED

#include "online_sdk/message_names.h"
#include "online_sdk/wire_constants.h"
#include "servers/server_roles.h"

#include <gtest/gtest.h>
#include <openssl/bn.h>
#include <openssl/rsa.h>

#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <set>
#include <sys/socket.h>
#include <unistd.h>

inline std::string HarnessTempPath(const char* stem) {
    char pattern[] = "/tmp/lexadore_servers_XXXXXX";
    char* folder = mkdtemp(pattern);
    return std::string(folder ? folder : "/tmp") + "/" + stem;
}

// One client connection: bytes out queued and sent as the socket takes them, messages in read.
class WireClient {
public:
    // from: the client's own loopback address.
    WireClient(uint16_t port, const std::string& from = "127.0.0.1", int receiveBuffer = 0) {
        m_fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (receiveBuffer > 0) setsockopt(m_fd, SOL_SOCKET, SO_RCVBUF, &receiveBuffer, sizeof receiveBuffer);
        sockaddr_in local{};
        local.sin_family = AF_INET;
        inet_pton(AF_INET, from.c_str(), &local.sin_addr);
        sockaddr_in remote{};
        remote.sin_family = AF_INET;
        remote.sin_port = htons(port);
        remote.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        m_connected = bind(m_fd, reinterpret_cast<sockaddr*>(&local), sizeof local) == 0 &&
                      connect(m_fd, reinterpret_cast<sockaddr*>(&remote), sizeof remote) == 0;
        int on = 1;
        setsockopt(m_fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
        fcntl(m_fd, F_SETFL, fcntl(m_fd, F_GETFL) | O_NONBLOCK);
    }
    ~WireClient() {
        if (m_fd >= 0) close(m_fd);
        if (m_key) RSA_free(m_key);
    }
    WireClient(const WireClient&) = delete;
    WireClient& operator=(const WireClient&) = delete;

    bool Connected() const { return m_connected; }
    // The server closed the connection (seen once everything before it was read).
    bool Closed() const { return m_closed; }
    void SetReading(bool reading) { m_reading = reading; }

    void SendBytes(const Bytes& bytes) { m_out.insert(m_out.end(), bytes.begin(), bytes.end()); }
    void SendMessage(uint8_t type, const clDataList& body, bool encrypted = false) {
        SendBytes(WriteFrame(type, body, encrypted ? &m_cipher : nullptr));
    }
    size_t Unsent() const { return m_out.size() - m_outStart; }

    // Sends what the socket takes, reads what came.
    void Pump() {
        while (m_outStart < m_out.size()) {
            ssize_t n = send(m_fd, m_out.data() + m_outStart, m_out.size() - m_outStart, MSG_NOSIGNAL);
            if (n <= 0) break;
            m_outStart += size_t(n);
        }
        if (m_outStart == m_out.size()) {
            m_out.clear();
            m_outStart = 0;
        }
        if (!m_reading) return;
        uint8_t chunk[65536];
        for (;;) {
            ssize_t n = recv(m_fd, chunk, sizeof chunk, 0);
            if (n > 0) {
                m_in.insert(m_in.end(), chunk, chunk + n);
                continue;
            }
            if (n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK)) m_closed = true;
            break;
        }
        Frame frame;
        while (ReadFrame(m_in, m_cipher, frame) == ReadResult::Message)
            if (frame.type != STILLALIVE) m_messages.push_back(std::move(frame));
    }
    std::vector<Frame>& Messages() { return m_messages; }
    // The first message of a type, taken off the list (false when none came yet); for a type
    // the router answers with 38 or 39 [b1(type), ...], the first such answer.
    bool Take(uint8_t type, Frame& out) {
        for (auto it = m_messages.begin(); it != m_messages.end(); ++it)
            if (it->type == type || ((it->type == PWSUCCESS || it->type == PWFAIL) && Answers(*it, type))) {
                out = std::move(*it);
                m_messages.erase(it);
                return true;
            }
        return false;
    }

    // The client's first handshake message: its public key record.
    void SendPublicKey() {
        BIGNUM* e = BN_new();
        BN_set_word(e, 65537);
        m_key = RSA_new();
        RSA_generate_key_ex(m_key, 512, e, nullptr);
        BN_free(e);
        const BIGNUM *n = nullptr, *exponent = nullptr;
        RSA_get0_key(m_key, &n, &exponent, nullptr);
        Bytes record(kPublicKeyRecordSize, 0);
        uint32_t bits = uint32_t(BN_num_bits(n));
        for (int i = 0; i < 4; i++) record[size_t(i)] = uint8_t(bits >> (8 * i));
        BN_bn2binpad(n, record.data() + 4, 128);
        BN_bn2binpad(exponent, record.data() + 132, 128);
        clDataList inner, body;
        inner.AddNumber(kSecureKeyFormat);
        inner.AddNumber(int32_t(record.size()));
        inner.AddBinary(record.data(), record.size());
        body.AddNumber(kSecurePublicKey);
        body.AddList(inner);
        SendMessage(kSecureMessage, body);
    }
    // The server's answer read: the session key taken. False until it came.
    bool TakeSessionKey() {
        Frame answer;
        if (m_cipher.HasKey() || !Take(kSecureMessage, answer)) return m_cipher.HasKey();
        clDataList* inner = nullptr;
        const clDataBin* encrypted = nullptr;
        uint8_t key[128];
        if (!answer.body.GetListItem(1, inner) || !inner->GetBinaryItem(2, encrypted)) return false;
        int length =
            RSA_private_decrypt(int(encrypted->Size()), encrypted->data(), key, m_key, RSA_PKCS1_PADDING);
        if (length != int(kSessionKeySize)) return false;
        m_cipher.SetKey(key, size_t(length));
        return true;
    }
    bool HasSessionKey() const { return m_cipher.HasKey(); }

    void SendLogin(const std::string& user, const std::string& password) {
        clDataList body;
        body.AddString(user.c_str());
        body.AddString(password.c_str());
        body.AddString("LEXADORE2005PC1.0");
        const uint8_t flag = 0;
        body.AddBinary(&flag, 1);
        SendMessage(LOGIN, body, true);
    }
    void SendNewUser(const std::string& user, const std::string& password) {
        clDataList body;
        for (const std::string& t : {std::string("LEXADORE2005PC1.0"), user, password, std::string("a"),
                                     std::string("b"), std::string("c"), std::string("d")})
            body.AddString(t.c_str());
        SendMessage(NEWUSERREQUEST, body, true);
    }
    void SendNames(uint8_t type, std::initializer_list<const char*> texts) {
        clDataList body;
        for (const char* t : texts) body.AddString(t);
        SendMessage(type, body);
    }

    static bool Answers(const Frame& f, uint8_t type) {
        const clDataBin* answered = nullptr;
        return type != PWSUCCESS && type != PWFAIL && f.body.GetBinaryItem(0, answered) &&
               answered->Size() == 1 && answered->data()[0] == type;
    }

private:
    int m_fd = -1;
    bool m_connected = false, m_closed = false, m_reading = true;
    Bytes m_out, m_in;
    size_t m_outStart = 0;
    SessionCipher m_cipher;
    RSA* m_key = nullptr;
    std::vector<Frame> m_messages;
};

// The four-byte code of a router answer (0 for success, 0xFFFFFFFF for a form not expected).
inline uint32_t RouterCode(const Frame& answer) {
    if (answer.type == PWSUCCESS) return 0;
    clDataList* items = nullptr;
    uint8_t code[4] = {0xFF, 0xFF, 0xFF, 0xFF};
    if (answer.body.GetListItem(1, items)) items->GetBytes(0, code, 4);
    return uint32_t(code[0]) | (uint32_t(code[1]) << 8) | (uint32_t(code[2]) << 16) |
           (uint32_t(code[3]) << 24);
}

// The servers with every role in this process, stepped by the test.
class ServerHarness : public ::testing::Test {
protected:
    void TearDown() override {
        m_clients.clear();
        if (m_servers) m_servers->Stop();
    }
    // Starts the servers; the test may change the configuration first.
    void StartServers() {
        m_config.database = HarnessTempPath("state.db");
        m_config.pbkdf2Iterations = 1000;
        m_config.workers = 2;
        m_config.router.enabled = m_config.waitModule.enabled = true;
        m_config.proxy.enabled = m_config.services.enabled = true;
        LobbyServerDef lobby;
        lobby.id = 1;
        lobby.endpoint.enabled = true;
        m_config.lobbies = {lobby};
        m_config.logSink = [this](const std::string& line) { m_log.push_back(line); };
        m_servers.reset(new CServers(m_config));
        std::string error;
        ASSERT_TRUE(m_servers->Start(error)) << error;
    }
    uint16_t Port(LinkRole role) {
        const ServerConfig& c = m_servers->Config();
        switch (role) {
        case LinkRole::Router: return c.router.port;
        case LinkRole::WaitModule: return c.waitModule.port;
        case LinkRole::Proxy: return c.proxy.port;
        case LinkRole::Services: return c.services.port;
        default: return c.lobbies.empty() ? 0 : c.lobbies[0].endpoint.port;
        }
    }
    WireClient& Connect(LinkRole role, const std::string& from = "127.0.0.1", int receiveBuffer = 0) {
        m_clients.emplace_back(new WireClient(Port(role), from, receiveBuffer));
        return *m_clients.back();
    }
    // Steps the servers and pumps every client until the test holds (false after many steps).
    template <class Test>
    bool Until(Test test, int limitMs = 20000) {
        auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(limitMs);
        while (std::chrono::steady_clock::now() < end) {
            for (auto& c : m_clients) c->Pump();
            if (test()) return true;
            m_servers->Step(1);
        }
        return false;
    }
    // The next answer of a type on that client, waited for.
    bool Answer(WireClient& client, uint8_t type, Frame& out) {
        return Until([&] { return client.Take(type, out); });
    }
    // Handshake done on a router or wait-module connection.
    bool Handshake(WireClient& client) {
        client.SendPublicKey();
        return Until([&] { return client.TakeSessionKey(); });
    }
    uint32_t Login(WireClient& client, const std::string& user, const std::string& password) {
        client.SendLogin(user, password);
        Frame answer;
        return Answer(client, LOGIN, answer) ? RouterCode(answer) : 0xFFFFFFFE;
    }
    uint32_t NewUser(WireClient& client, const std::string& user, const std::string& password) {
        client.SendNewUser(user, password);
        Frame answer;
        return Answer(client, NEWUSERREQUEST, answer) ? RouterCode(answer) : 0xFFFFFFFE;
    }
    // A logged-in router connection from an address (the account made first when asked).
    WireClient& LoggedIn(const std::string& user, const std::string& from = "127.0.0.1", bool create = true) {
        WireClient& c = Connect(LinkRole::Router, from);
        EXPECT_TRUE(Handshake(c));
        if (create) {
            EXPECT_EQ(NewUser(c, user, "secret-77"), 0u);
        }
        EXPECT_EQ(Login(c, user, "secret-77"), 0u);
        return c;
    }
    bool LogHas(const std::string& text) const {
        for (const std::string& line : m_log)
            if (line.find(text) != std::string::npos) return true;
        return false;
    }

    ServerConfig m_config;
    std::unique_ptr<CServers> m_servers;
    std::vector<std::unique_ptr<WireClient>> m_clients;
    std::vector<std::string> m_log;
};
