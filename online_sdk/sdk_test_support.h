// Test support for the SDK's network tests: a driven clock, loopback partners on the layer's own
// sockets, message bytes, and programs run without a shell.
#pragma once

#include "online_sdk/message.h"
#include "online_sdk/net_helpers.h"
#include "online_sdk/rsa.h"
#include "online_sdk/wire_constants.h"
#include "platform/win32/clock.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char** environ;

typedef std::vector<uint8_t> ByteString;

// Every test that sees a socket runs on a driven clock: timings cost no real time.
class SdkNetTest : public ::testing::Test {
protected:
    void SetUp() override {
        ClockSetManual(TRUE);
        ASSERT_TRUE(pwNetStartup(nullptr));
    }
    void TearDown() override {
        pwNetCleanup();
        ClockSetManual(FALSE);
    }
};

inline uint32_t LoopbackAddress() {
    return htonl(INADDR_LOOPBACK);
}

// A listening stream socket on 127.0.0.1 and a free port, and the partner sockets it accepts.
class LoopbackListener {
public:
    explicit LoopbackListener(int backlog = 8) {
        m_socket = socket(AF_INET, SOCK_STREAM, 0);
        int on = 1;
        setsockopt(m_socket, SOL_SOCKET, SO_REUSEADDR, reinterpret_cast<char*>(&on), sizeof on);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = LoopbackAddress();
        bind(m_socket, reinterpret_cast<sockaddr*>(&address), sizeof address);
        listen(m_socket, backlog);
        int length = sizeof address;
        getsockname(m_socket, reinterpret_cast<sockaddr*>(&address), &length);
        m_port = ntohs(address.sin_port);
    }
    ~LoopbackListener() { closesocket(m_socket); }
    LoopbackListener(const LoopbackListener&) = delete;
    LoopbackListener& operator=(const LoopbackListener&) = delete;

    uint16_t Port() const { return m_port; }
    SOCKET Socket() const { return m_socket; }
    // The next connection (blocking; the client's connect has already completed on loopback).
    SOCKET Accept() { return accept(m_socket, nullptr, nullptr); }

private:
    SOCKET m_socket;
    uint16_t m_port;
};

// Bytes a partner received within a short real-time limit (the partner itself is not driven).
inline ByteString ReadAvailable(SOCKET s, size_t atLeast, int limitMs = 3000) {
    ByteString got;
    u_long on = 1;
    ioctlsocket(s, FIONBIO, &on);
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(limitMs);
    char buffer[4096];
    for (;;) {
        int n = recv(s, buffer, sizeof buffer, 0);
        if (n > 0) {
            got.insert(got.end(), buffer, buffer + n);
            continue;
        }
        if (n == 0 || got.size() >= atLeast || std::chrono::steady_clock::now() > end) break;
        std::this_thread::sleep_for(std::chrono::microseconds(100));
    }
    return got;
}

inline bool SendAll(SOCKET s, const ByteString& bytes) {
    size_t done = 0;
    while (done < bytes.size()) {
        int n = send(s, reinterpret_cast<const char*>(bytes.data() + done), int(bytes.size() - done), 0);
        if (n <= 0) return false;
        done += size_t(n);
    }
    return true;
}

// A service message's bytes, encoded with the given context.
inline ByteString ServiceBytes(clCryptoContext& context, uint8_t type, const clDataList& list,
                               uint8_t routing1 = 4, uint8_t routing2 = 1, bool encrypted = false) {
    clPWMessage plain(&context, type, 0, routing1, routing2, &list);
    clPWEncryptMessage secret(&context, type, 0, routing1, routing2, &list);
    clMessage& message = encrypted ? static_cast<clMessage&>(secret) : static_cast<clMessage&>(plain);
    uint32_t length = 0;
    uint8_t* bytes = message.Encode(length);
    ByteString out(bytes, bytes + length);
    ExtAlloc::Free(bytes);
    return out;
}

// The messages held whole in a byte string, in order; the rest stays in the string.
inline std::vector<clMessage*> CutMessages(clCryptoContext& context, ByteString& bytes) {
    std::vector<clMessage*> messages;
    while (bytes.size() >= PWHEADERSIZE) {
        uint32_t size = HeaderSize(bytes.data());
        if (size < PWHEADERSIZE || bytes.size() < size) break;
        messages.push_back(DecodeReceivedMessage(&context, bytes.data(), size));
        bytes.erase(bytes.begin(), bytes.begin() + size);
    }
    return messages;
}

// A program started without a shell, with pipes to its standard input and output.
struct ChildProgram {
    pid_t pid = -1;
    int input = -1;
    int output = -1;
};

inline ChildProgram StartProgram(const std::vector<std::string>& args) {
    ChildProgram child;
    int in[2], out[2];
    if (pipe2(in, O_CLOEXEC) != 0) return child;
    if (pipe2(out, O_CLOEXEC) != 0) {
        close(in[0]);
        close(in[1]);
        return child;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, in[0], 0);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    if (posix_spawnp(&child.pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) child.pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    close(in[0]);
    close(out[1]);
    child.input = in[1];
    child.output = out[0];
    return child;
}

// One line of the program's output (without its end), waiting at most limitMs of real time.
inline bool ReadLine(int fd, std::string& line, int limitMs = 20000) {
    line.clear();
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(limitMs);
    for (;;) {
        pollfd item{fd, POLLIN, 0};
        int left =
            int(std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now())
                    .count());
        if (left <= 0 || poll(&item, 1, left) <= 0) return false;
        char c;
        if (read(fd, &c, 1) != 1) return false;
        if (c == '\n') return true;
        line += c;
    }
}

inline int WaitProgram(ChildProgram& child) {
    if (child.input >= 0) close(child.input);
    if (child.output >= 0) close(child.output);
    child.input = child.output = -1;
    int status = 0;
    if (child.pid > 0 && waitpid(child.pid, &status, 0) != child.pid) return -1;
    child.pid = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Runs a program with the text on its input; its whole output, and its exit status.
inline int RunWithInput(const std::vector<std::string>& args, const std::string& input, std::string& output) {
    ChildProgram child = StartProgram(args);
    if (child.pid < 0) return -1;
    std::thread writer([&] {
        size_t done = 0;
        while (done < input.size()) {
            ssize_t n = write(child.input, input.data() + done, input.size() - done);
            if (n <= 0) break;
            done += size_t(n);
        }
        close(child.input);
        child.input = -1;
    });
    output.clear();
    char buffer[4096];
    ssize_t n;
    while ((n = read(child.output, buffer, sizeof buffer)) > 0) output.append(buffer, size_t(n));
    writer.join();
    return WaitProgram(child);
}

// A router played by the test on loopback: it takes one connection, answers the client's
// handshake with a session key of its own, then sends what the test scripts and reads back what
// the client sent (class 2 deciphered with that key).
class ScriptedRouter {
public:
    struct Received {
        uint8_t type;
        uint8_t messageClass;
        clDataList list;
    };
    ScriptedRouter() = default;
    ~ScriptedRouter() {
        if (m_thread.joinable()) m_thread.join();
        if (m_peer != INVALID_SOCKET) closesocket(m_peer);
    }
    uint16_t Port() const { return m_listener.Port(); }
    // Accepts and answers the handshake on a thread of its own, while the client connects.
    void ExpectConnection() {
        m_thread = std::thread([this] {
            m_peer = m_listener.Accept();
            ByteString got;
            while (got.size() < PWHEADERSIZE || got.size() < HeaderSize(got.data())) {
                ByteString more = ReadAvailable(m_peer, 1, 100);
                if (more.empty() && got.empty()) continue;
                got.insert(got.end(), more.begin(), more.end());
            }
            std::vector<clMessage*> hello = CutMessages(m_context, got);
            m_bytes = got;
            clDataList* inner = nullptr;
            const clDataBin* key = nullptr;
            static_cast<clPWMessage&>(*hello[0]).Body()->GetListItem(1, inner);
            inner->GetBinaryItem(2, key);
            RSAPublicKey clientKey;
            ReadRSAPublicKey(key->data(), key->Size(), clientKey);
            uint8_t session[16] = {9, 8, 7, 6, 5, 4, 3, 2, 1};
            uint8_t encrypted[64];
            uint32_t length = 64;
            m_context.EncryptWithPublicKey(&clientKey, session, 16, encrypted, &length);
            m_context.SetSessionKey(session, 16);
            clDataList keyItems, body;
            keyItems.AddNumber(1);
            keyItems.AddNumber(64);
            keyItems.AddBinary(encrypted, 64);
            body.AddNumber(kSecureSessionKey);
            body.AddList(keyItems);
            SendAll(m_peer, ServiceBytes(m_context, kSecureMessage, body));
            for (clMessage* m : hello) delete m;
        });
    }
    void Connected() {
        if (m_thread.joinable()) m_thread.join();
    }
    bool Send(uint8_t type, const clDataList& list) {
        return SendAll(m_peer, ServiceBytes(m_context, type, list));
    }
    bool SendBytes(const ByteString& bytes) { return SendAll(m_peer, bytes); }
    // What the client sent since the last call.
    std::vector<Received> Take(int limitMs = 50) {
        ByteString got = ReadAvailable(m_peer, 1, limitMs);
        m_bytes.insert(m_bytes.end(), got.begin(), got.end());
        std::vector<Received> out;
        for (clMessage* m : CutMessages(m_context, m_bytes)) {
            if (m && m->Class() != kClassGame) {
                const clDataList* body = static_cast<clPWMessage*>(m)->Body();
                out.push_back({m->Type(), m->Class(), body ? *body : clDataList()});
            }
            delete m;
        }
        return out;
    }
    void Close() {
        closesocket(m_peer);
        m_peer = INVALID_SOCKET;
    }
    clCryptoContext& Context() { return m_context; }

private:
    LoopbackListener m_listener;
    SOCKET m_peer = INVALID_SOCKET;
    clCryptoContext m_context;
    ByteString m_bytes;
    std::thread m_thread;
};

// The router's answer form: 38 [b1(type), result] or 39 [b1(type), [b4le(code)]].
inline clDataList RouterAnswer(uint8_t answered, const clDataList* result = nullptr, int32_t code = 0,
                               bool fail = false) {
    clDataList list;
    list.AddBinary(&answered, 1);
    if (fail) {
        clDataList failure;
        const uint8_t raw[4] = {uint8_t(code), uint8_t(code >> 8), uint8_t(code >> 16), uint8_t(code >> 24)};
        failure.AddBinary(raw, 4);
        if (result)
            for (unsigned i = 0; i < result->Count(); i++) failure.Append(CopyDataItem(result->GetItem(i)));
        list.AddList(failure);
    } else if (result) {
        list.AddList(*result);
    }
    return list;
}
