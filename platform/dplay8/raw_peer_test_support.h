// Test support: a raw peer that speaks the peer-session layer's frames itself, so that a test can
// send a real host what no peer of the layer would (hostile records, malformed frames) and read
// what the host relays.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "platform/dplay8/wire.h"

class CRawPeer {
public:
    CRawPeer() = default;
    CRawPeer(const CRawPeer&) = delete;
    CRawPeer& operator=(const CRawPeer&) = delete;
    ~CRawPeer() { Close(); }

    // Connects to a host's session port (the "hostname" and "port" of an enumeration answer).
    bool Dial(const std::string& host, DWORD port) {
        Close();
        sockaddr_in to = {};
        to.sin_family = AF_INET;
        to.sin_port = htons((uint16_t)port);
        if (inet_pton(AF_INET, host.c_str(), &to.sin_addr) != 1) return false;
        m_fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (m_fd < 0 || connect(m_fd, reinterpret_cast<sockaddr*>(&to), sizeof to) != 0) {
            Close();
            return false;
        }
        return true;
    }

    // Joins the session: a HELLO, then the host's WELCOME. The id the host gave, 0 when it
    // refused or said nothing; the players it listed are in Players().
    DPNID Join(const GUID& application, const std::u16string& name, int timeoutMs = 5000) {
        Frame hello;
        hello.type = kFrameHello;
        hello.application = application;
        hello.name = name;
        if (!SendBytes(EncodeFrame(hello))) return 0;
        Frame frame;
        while (ReadFrame(&frame, timeoutMs)) {
            if (frame.type == kFrameRefuse) return 0;
            if (frame.type == kFrameWelcome) {
                m_players = frame.players;
                return frame.id;
            }
        }
        return 0;
    }
    const std::vector<WirePlayer>& Players() const { return m_players; }

    // A record to one player or to all (0), framed as a peer of the layer frames a SendTo.
    bool SendRecord(DPNID target, const std::vector<BYTE>& data) {
        Frame send;
        send.type = kFrameSend;
        send.id = target;
        send.data = data;
        return SendBytes(EncodeFrame(send));
    }

    // Any bytes, as they are.
    bool SendBytes(const std::vector<BYTE>& bytes) {
        size_t done = 0;
        while (done < bytes.size()) {
            ssize_t sent = send(m_fd, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
            if (sent <= 0) return false;
            done += (size_t)sent;
        }
        return true;
    }

    // The next well-formed frame within the real time given; false on time-out or the end.
    bool ReadFrame(Frame* frame, int timeoutMs = 5000) {
        std::vector<BYTE> body;
        for (;;) {
            CFrameStream::Result next = m_stream.Next(&body);
            if (next == CFrameStream::kBroken) return false;
            if (next == CFrameStream::kFrame) {
                *frame = Frame();
                if (DecodeFrame(body.data(), body.size(), frame)) return true;
                continue;
            }
            if (!Fill(timeoutMs)) return false;
        }
    }

    // The next record the host passes on (skipping the other frames): its sender and data.
    bool ReadRecord(DPNID* sender, std::vector<BYTE>* data, int timeoutMs = 5000) {
        Frame frame;
        while (ReadFrame(&frame, timeoutMs)) {
            if (frame.type != kFrameDeliver) continue;
            *sender = frame.id;
            *data = frame.data;
            return true;
        }
        return false;
    }

    // True when the host closes the connection within the real time given.
    bool ClosedByHost(int timeoutMs = 5000) {
        for (;;) {
            pollfd one = {m_fd, POLLIN, 0};
            if (poll(&one, 1, timeoutMs) <= 0) return false;
            BYTE chunk[4096];
            if (recv(m_fd, chunk, sizeof chunk, 0) <= 0) return true;
        }
    }

    void Close() {
        if (m_fd >= 0) close(m_fd);
        m_fd = -1;
        m_stream = CFrameStream();
    }

    // A frame body (type and fields) with its length in front.
    static std::vector<BYTE> Framed(const std::vector<BYTE>& body) {
        CWireWriter out;
        out.U32((DWORD)body.size());
        out.Raw(body.data(), body.size());
        return out.Bytes();
    }

private:
    bool Fill(int timeoutMs) {
        pollfd one = {m_fd, POLLIN, 0};
        if (m_fd < 0 || poll(&one, 1, timeoutMs) <= 0) return false;
        BYTE chunk[4096];
        ssize_t got = recv(m_fd, chunk, sizeof chunk, 0);
        if (got <= 0) return false;
        m_stream.Append(chunk, (size_t)got);
        return true;
    }

    int m_fd = -1;
    CFrameStream m_stream;
    std::vector<WirePlayer> m_players;
};
