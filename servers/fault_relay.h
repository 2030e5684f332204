// Test support: a TCP relay between a client and a server that cuts the stream into messages and,
// from a seeded generator, delays, drops, cuts short (then closes), replays an earlier message or
// inserts garbage, in either direction. It also keeps what the client sent, for replays by hand.
#pragma once

#include "online_sdk/sdk_test_support.h"
#include "platform/win32/kernel_sys.h"

#include <atomic>
#include <mutex>
#include <poll.h>

enum class Fault { None, Delay, Drop, CutAndClose, Replay, Garbage };

class FaultRelay {
public:
    FaultRelay(uint16_t targetPort, Fault fault, unsigned seed, int percent)
        : m_target(targetPort), m_fault(fault), m_seed(seed), m_percent(percent) {
        m_thread = std::thread([this] { Run(); });
    }
    ~FaultRelay() {
        m_stop = true;
        m_thread.join();
    }
    FaultRelay(const FaultRelay&) = delete;
    FaultRelay& operator=(const FaultRelay&) = delete;

    uint16_t Port() const { return m_listener.Port(); }
    int FaultsDone() const { return m_faults; }
    // Whole messages the client sent, in order.
    std::vector<ByteString> ClientMessages() {
        std::lock_guard<std::mutex> hold(m_lock);
        return m_clientMessages;
    }

private:
    struct Direction {
        SOCKET from, to;
        ByteString pending;
        std::vector<ByteString> sent;
        bool fromClient;
    };

    int Draw() { return LxRandFrom(&m_seed) % 100; }

    void Run() {
        u_long on = 1;
        while (!m_stop) {
            pollfd listen{int(ListenerSocket()), POLLIN, 0};
            if (poll(&listen, 1, 20) <= 0) continue;
            SOCKET client = m_listener.Accept();
            if (client == INVALID_SOCKET) continue;
            SOCKET server = socket(AF_INET, SOCK_STREAM, 0);
            sockaddr_in address{};
            address.sin_family = AF_INET;
            address.sin_port = htons(m_target);
            address.sin_addr.s_addr = LoopbackAddress();
            if (connect(server, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
                closesocket(client);
                closesocket(server);
                continue;
            }
            ioctlsocket(client, FIONBIO, &on);
            ioctlsocket(server, FIONBIO, &on);
            Serve(client, server);
            closesocket(client);
            closesocket(server);
        }
    }

    SOCKET ListenerSocket() const { return m_listener.Socket(); }

    // Moves whole messages both ways until either side closes or the relay stops.
    void Serve(SOCKET client, SOCKET server) {
        Direction up{client, server, {}, {}, true}, down{server, client, {}, {}, false};
        while (!m_stop) {
            pollfd items[2] = {{int(client), POLLIN, 0}, {int(server), POLLIN, 0}};
            poll(items, 2, 20);
            if (!Move(up) || !Move(down)) return;
        }
    }

    bool Move(Direction& d) {
        char buffer[4096];
        for (;;) {
            int n = recv(d.from, buffer, sizeof buffer, 0);
            if (n > 0) {
                d.pending.insert(d.pending.end(), buffer, buffer + n);
                continue;
            }
            if (n == 0) return false;
            if (WSAGetLastError() != WSAEWOULDBLOCK) return false;
            break;
        }
        while (d.pending.size() >= PWHEADERSIZE) {
            uint32_t size = HeaderSize(d.pending.data());
            if (size < PWHEADERSIZE) size = uint32_t(d.pending.size()); // not a message: pass it on
            if (d.pending.size() < size) break;
            ByteString message(d.pending.begin(), d.pending.begin() + size);
            d.pending.erase(d.pending.begin(), d.pending.begin() + size);
            if (d.fromClient) {
                std::lock_guard<std::mutex> hold(m_lock);
                m_clientMessages.push_back(message);
            }
            if (!Forward(d, message)) return false;
            d.sent.push_back(message);
        }
        return true;
    }

    bool Forward(Direction& d, const ByteString& message) {
        bool strike = m_fault != Fault::None && Draw() < m_percent;
        if (strike) m_faults++;
        switch (strike ? m_fault : Fault::None) {
        case Fault::Delay: std::this_thread::sleep_for(std::chrono::milliseconds(Draw() % 30)); break;
        case Fault::Drop: return true;
        case Fault::CutAndClose:
            SendAll(d.to, ByteString(message.begin(), message.begin() + long(message.size() / 2)));
            return false;
        case Fault::Replay:
            if (!d.sent.empty() && !SendAll(d.to, d.sent[size_t(Draw()) % d.sent.size()])) return false;
            break;
        case Fault::Garbage: {
            ByteString junk(1 + size_t(Draw() % 40));
            for (uint8_t& b : junk) b = uint8_t(LxRandFrom(&m_seed));
            if (!SendAll(d.to, junk)) return false;
            break;
        }
        default: break;
        }
        return SendAll(d.to, message);
    }

    LoopbackListener m_listener;
    uint16_t m_target;
    Fault m_fault;
    unsigned m_seed;
    int m_percent;
    std::atomic<bool> m_stop{false};
    std::atomic<int> m_faults{0};
    std::mutex m_lock;
    std::vector<ByteString> m_clientMessages;
    std::thread m_thread;
};
