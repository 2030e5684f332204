// What the online front end's fuzz targets check on one input; the regression test replays kept
// inputs through the same. The server list: any bytes served as the list page's answer are taken
// only when whole, and any list file reads as terminated addresses and real ports; the list's
// address format never reaches a formatting function. The peer link: any blocks from any link
// land only in the list their id names, exactly sized, with their own link, and the pre-game
// readers never read past the block or give a name that does not end.
#pragma once

#include <unistd.h>

#include <mutex>
#include <thread>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "core/byte_fields.h"
#include "netplay/game_msg.h"
#include "netplay/http_download.h"
#include "netplay/network_session.h"
#include "netplay/online_client.h"
#include "netplay/online_peer_link.h"
#include "platform/win32/winsock.h"
#include "testing/quiet_session.h"

namespace online_fuzz {

// ---- The server list

inline bool CheckServerListFile(const std::string& file) {
    for (int n = 0; n < kServerEntries; ++n)
        for (int kind : {0, 4}) {
            char address[kServerListAddressSize];
            std::memset(address, 'x', sizeof address);
            uint16_t port = 0;
            ReadServerEntry(file.c_str(), kind, n, "d", address, 40000, &port);
            if (strnlen(address, sizeof address) >= sizeof address || port == 0) return false;
        }
    return true;
}

// The input as the list's address format: two places filled in plain text, or no address.
inline bool CheckConnectFormat(const uint8_t* data, size_t size) {
    std::string format(reinterpret_cast<const char*>(data), strnlen(reinterpret_cast<const char*>(data), size));
    size_t first = format.find("%s");
    bool two = first != std::string::npos && format.find("%s", first + 2) != std::string::npos;
    std::string url;
    bool built = BuildConnectUrl(format.c_str(), "T", "G", url);
    if (built != two) return false;
    return !built || url.size() == format.size() - 2;
}

// A loopback server that answers every request with the answer it was last given, whole, then
// closes (the one the page's server would send).
class AnswerServer {
public:
    bool Start() {
        WSADATA data;
        WSAStartup(MAKEWORD(2, 2), &data);
        m_Listen = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
        sockaddr_in address = {};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        int length = sizeof address;
        if (m_Listen == INVALID_SOCKET || bind(m_Listen, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
            listen(m_Listen, 16) != 0 || getsockname(m_Listen, reinterpret_cast<sockaddr*>(&address), &length) != 0)
            return false;
        m_Port = ntohs(address.sin_port);
        std::thread([this] { Serve(); }).detach();
        return true;
    }
    void SetAnswer(const uint8_t* data, size_t size) {
        std::lock_guard<std::mutex> hold(m_Lock);
        m_Answer.assign(reinterpret_cast<const char*>(data), size);
    }
    uint16_t Port() const { return m_Port; }

private:
    void Serve() {
        for (;;) {
            SOCKET c = accept(m_Listen, nullptr, nullptr);
            if (c == INVALID_SOCKET) continue;
            std::string head;
            char b;
            while (head.find("\r\n\r\n") == std::string::npos && head.size() < 8192 && recv(c, &b, 1, 0) == 1)
                head += b;
            std::string answer;
            {
                std::lock_guard<std::mutex> hold(m_Lock);
                answer = m_Answer;
            }
            size_t done = 0;
            while (done < answer.size()) {
                int n = send(c, answer.data() + done, int(answer.size() - done), 0);
                if (n <= 0) break;
                done += size_t(n);
            }
            closesocket(c);
        }
    }
    SOCKET m_Listen = INVALID_SOCKET;
    uint16_t m_Port = 0;
    std::mutex m_Lock;
    std::string m_Answer;
};

// Serves one answer for the download: the input is the whole answer, as the page's server sends it.
// The download is whole (true) only when the file then holds a body; a failed one leaves the old
// file as it was.
inline bool CheckDownloadAnswer(uint16_t port, const std::string& file, const char* oldContents) {
    FILE* old = std::fopen(file.c_str(), "wb");
    if (!old) return false;
    std::fputs(oldContents, old);
    std::fclose(old);
    bool whole = HttpDownloadFileOnPort("http://127.0.0.1/pwinit.php", file.c_str(), port);
    FILE* in = std::fopen(file.c_str(), "rb");
    if (!in) return false;
    std::string now;
    char buffer[4096];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, in)) > 0) now.append(buffer, n);
    std::fclose(in);
    if (!whole && now != oldContents) return false;
    return CheckServerListFile(file);
}

// ---- The peer link

// A session that only keeps what it is given.
using CKeepingSession = net_test::CQuietSession;

// Input: byte 0 the link (low 4 bits) and the link's player (bits 4-7, 0: none), then blocks of
// 512 bytes (the last one zero-padded).
inline bool CheckPeerBlocks(CPeerLink& link, CKeepingSession& session, const uint8_t* data, size_t size) {
    if (size < 1) return true;
    int from = data[0] & 0x0F;
    int player = data[0] >> 4;
    bool host = link.Mode() == kPeerHost;
    session.m_bHost = host;
    session.m_nPlayers = kMaxNetPlayers;
    link.SetLinkPlayer(from, player ? player : -1);
    for (size_t at = 1; at < size; at += kPeerBlockSize) {
        uint8_t block[kPeerBlockSize] = {};
        std::memcpy(block, data + at, size - at < size_t(kPeerBlockSize) ? size - at : size_t(kPeerBlockSize));
        link.RoutePeerRecord(from, block);
    }
    bool ok = true;
    while (uint8_t* next = link.ReceiveNext()) {
        if (next[0] != (host ? from : 0)) ok = false;
        int32_t id = GetLe32(next + 1);
        if (IsBackgroundGameMsg(id) || GameMsgSizeOfId(id) == 0) ok = false;
        char name[kPreGameNameLength + 1];
        if (ParsePlayerHello(next + 1, kPeerBlockSize - 1, name) &&
            (std::strlen(name) == 0 || std::strlen(name) > size_t(kPreGameNameLength)))
            ok = false;
        char names[kMaxNetPlayers][kPreGameNameLength + 1];
        int count = 0, index = 0;
        if (ParseCreateGame(next + 1, kPeerBlockSize - 1, &count, &index, names)) {
            if (count < 2 || count > kMaxNetPlayers || index >= count) ok = false;
            for (int i = 0; i < count; ++i)
                if (std::strlen(names[i]) == 0 || std::strlen(names[i]) > size_t(kPreGameNameLength)) ok = false;
        }
    }
    while (HeldRecord* held = session.m_BackgroundList.Pop()) {
        int32_t id = GetLe32(held->bytes);
        if (!IsBackgroundGameMsg(id) || held->length != GameMsgSizeOfId(id)) ok = false;
        if (id == GAME_MSGID_CHAT && held->bytes[kChatPacketSize - 1] != 0) ok = false;
        FreeHeldRecord(held);
    }
    session.m_pSendQueue->Clear();
    return ok;
}

} // namespace online_fuzz
