// Socket-layer start-up, the reserved prefixes, the LAN address and the socket wrapper.
#include "online_sdk/net_helpers.h"

#include <cstdio>
#include <cstring>

static uint32_t s_defaultAddress = 0;

// ---- start-up and addresses

bool pwNetStartup(const char* hostName) {
    WSADATA data;
    if (WSAStartup(MAKEWORD(2, 0), &data) != 0) return false;
    if (!hostName || !*hostName) {
        s_defaultAddress = 0;
        return true;
    }
    hostent* host = gethostbyname(hostName);
    if (!host || !host->h_addr_list[0]) return false;
    std::memcpy(&s_defaultAddress, host->h_addr_list[0], 4);
    return true;
}

bool pwNetCleanup() {
    WSACleanup();
    return true;
}

uint32_t NetDefaultAddress() {
    return s_defaultAddress;
}

uint32_t ParseIPv4(const char* text) {
    ULONG address = inet_addr(text);
    return address == INADDR_NONE ? 0 : address;
}

const IPv4Prefix* ReservedIPv4Ranges() {
    static const struct {
        const char* base;
        int length;
    } kRows[kReservedRangeCount] = {
        {"0.0.0.0", 7},    {"2.0.0.0", 8},     {"5.0.0.0", 8},       {"10.0.0.0", 8},     {"23.0.0.0", 8},
        {"27.0.0.0", 8},   {"31.0.0.0", 8},    {"69.0.0.0", 8},      {"70.0.0.0", 7},     {"72.0.0.0", 5},
        {"82.0.0.0", 7},   {"84.0.0.0", 6},    {"88.0.0.0", 5},      {"96.0.0.0", 3},     {"127.0.0.0", 8},
        {"128.0.0.0", 16}, {"128.66.0.0", 16}, {"169.254.0.0", 16},  {"172.16.0.0", 12},  {"191.255.0.0", 16},
        {"192.0.0.0", 19}, {"192.0.48.0", 20}, {"192.0.64.0", 18},   {"192.0.128.0", 17}, {"192.168.0.0", 16},
        {"197.0.0.0", 8},  {"201.0.0.0", 8},   {"204.152.64.0", 23}, {"224.0.0.0", 3},
    };
    static const struct Table {
        IPv4Prefix rows[kReservedRangeCount];
        Table() {
            for (size_t i = 0; i < kReservedRangeCount; i++)
                rows[i] = {ParseIPv4(kRows[i].base), kRows[i].length};
        }
    } s_table;
    return s_table.rows;
}

bool IPv4InPrefix(uint32_t address, uint32_t base, int prefixLength) {
    uint32_t mask = prefixLength <= 0    ? 0
                    : prefixLength >= 32 ? 0xffffffffu
                                         : ~((1u << (32 - prefixLength)) - 1);
    mask = htonl(mask);
    return (address & mask) == (base & mask);
}

bool IPv4IsReserved(uint32_t address) {
    const IPv4Prefix* rows = ReservedIPv4Ranges();
    for (size_t i = 0; i < kReservedRangeCount; i++)
        if (IPv4InPrefix(address, rows[i].base, rows[i].length)) return true;
    return false;
}

bool ResolveHostAddress(const char* name, uint32_t& address) {
    if (!name) return false;
    hostent* host = gethostbyname(name);
    if (host && host->h_addr_list[0]) {
        in_addr first;
        std::memcpy(&first.s_addr, host->h_addr_list[0], 4);
        char dotted[kResolvedTextMax + 1];
        std::snprintf(dotted, sizeof dotted, "%s", inet_ntoa(first));
        address = ParseIPv4(dotted);
        return true;
    }
    uint32_t parsed = ParseIPv4(name);
    if (parsed == 0) return false;
    address = parsed;
    return true;
}

static void WriteDotted(char* text, uint32_t address) {
    const uint8_t* b = reinterpret_cast<const uint8_t*>(&address);
    std::snprintf(text, kAddressTextSize, "%d.%d.%d.%d", b[0], b[1], b[2], b[3]);
}

bool GetLocalAddress(char* addressText, char* maskText, int kind, int index) {
    SOCKET s = socket(AF_INET, SOCK_DGRAM, IPPROTO_UDP);
    if (s == INVALID_SOCKET) return false;
    alignas(INTERFACE_INFO) uint8_t buffer[kInterfaceListSize];
    DWORD returned = 0;
    if (WSAIoctl(s, SIO_GET_INTERFACE_LIST, nullptr, 0, buffer, sizeof buffer, &returned, nullptr, nullptr) ==
        SOCKET_ERROR) {
        closesocket(s);
        return false;
    }
    const uint32_t kLoopback = htonl(INADDR_LOOPBACK);
    size_t count = returned / sizeof(INTERFACE_INFO);
    int qualifying = 0;
    bool chosen = false;
    uint32_t address = 0, mask = 0;
    for (size_t i = 0; i < count && !chosen; i++) {
        INTERFACE_INFO record;
        std::memcpy(&record, buffer + i * sizeof record, sizeof record);
        uint32_t a = record.iiAddress.AddressIn.sin_addr.s_addr;
        if (a == kLoopback || a == 0) continue;
        bool reserved = IPv4IsReserved(a);
        bool qualifies = kind == 0 ? reserved : kind == 1 ? !reserved : true;
        if (!qualifies) continue;
        if (qualifying++ == index) {
            chosen = true;
            address = a;
            mask = record.iiNetmask.AddressIn.sin_addr.s_addr;
        }
    }
    closesocket(s);
    if (!chosen) return false;
    WriteDotted(addressText, address);
    WriteDotted(maskText, mask);
    return true;
}

// ---- the socket wrapper

bool clSocket::Done(bool ok) {
    m_lastError = ok ? 0 : WSAGetLastError();
    return ok;
}

bool clSocket::Open(int type, uint8_t kind) {
    m_handle = socket(AF_INET, type, 0);
    m_kind = kind;
    return Done(m_handle != INVALID_SOCKET);
}

bool clSocket::OpenStream() {
    return Open(SOCK_STREAM, kSockKindStream);
}

bool clSocket::OpenDatagram() {
    return Open(SOCK_DGRAM, kSockKindDatagram);
}

static sockaddr_in AddressRecord(int family, uint32_t address, uint16_t port) {
    sockaddr_in record;
    std::memset(&record, 0, sizeof record);
    record.sin_family = SHORT(family);
    record.sin_port = htons(port);
    record.sin_addr.s_addr = address;
    return record;
}

bool clSocket::Bind(uint32_t address, uint16_t port) {
    sockaddr_in record = AddressRecord(AF_INET, address ? address : s_defaultAddress, port);
    return Done(bind(m_handle, reinterpret_cast<sockaddr*>(&record), sizeof record) == 0);
}

bool clSocket::ConnectByName(const char* hostName, uint16_t port) {
    uint32_t address = s_defaultAddress;
    if (hostName) {
        hostent* host = gethostbyname(hostName);
        if (!host || !host->h_addr_list[0]) return Done(false);
        std::memcpy(&address, host->h_addr_list[0], 4);
    }
    int family = m_kind == kSockKindStream || m_kind == kSockKindDatagram ? AF_INET : AF_UNSPEC;
    return Connect(address, port, family);
}

bool clSocket::ConnectByAddress(uint32_t address, uint16_t port) {
    return Connect(address ? address : s_defaultAddress, port, AF_INET);
}

// Nothing connects to 0.0.0.0: the system would take it for the local host.
bool clSocket::Connect(uint32_t address, uint16_t port, int family) {
    if (address == 0) {
        m_lastError = WSAEADDRNOTAVAIL;
        return false;
    }
    sockaddr_in record = AddressRecord(family, address, port);
    if (connect(m_handle, reinterpret_cast<sockaddr*>(&record), sizeof record) == 0) return Done(true);
    if (WSAGetLastError() != WSAEWOULDBLOCK) return Done(false);

    fd_set writable;
    FD_ZERO(&writable);
    FD_SET(int(m_handle), &writable);
    const timeval kWait = {kConnectWaitSeconds, 0};
    int ready = select(0, nullptr, &writable, nullptr, &kWait);
    if (ready == SOCKET_ERROR) return Done(false);
    if (ready == 0) {
        m_lastError = WSAETIMEDOUT;
        return false;
    }
    int pending = 0, length = sizeof pending;
    if (getsockopt(m_handle, SOL_SOCKET, SO_ERROR, reinterpret_cast<char*>(&pending), &length) ==
        SOCKET_ERROR)
        return Done(false);
    if (pending != 0) {
        m_lastError = pending;
        return false;
    }
    return Done(true);
}

int clSocket::Send(const uint8_t* data, int length) {
    int sent = send(m_handle, reinterpret_cast<const char*>(data), length, 0);
    Done(sent != SOCKET_ERROR);
    return sent == SOCKET_ERROR ? -1 : sent;
}

int clSocket::SendTo(const uint8_t* data, int length, uint32_t address, uint16_t port) {
    sockaddr_in record = AddressRecord(AF_INET, address ? address : s_defaultAddress, port);
    int sent = sendto(m_handle, reinterpret_cast<const char*>(data), length, 0,
                      reinterpret_cast<sockaddr*>(&record), sizeof record);
    Done(sent != SOCKET_ERROR);
    return sent == SOCKET_ERROR ? -1 : sent;
}

int clSocket::Receive(uint8_t* buffer, int size) {
    int got = recv(m_handle, reinterpret_cast<char*>(buffer), size, 0);
    if (got > 0) return Done(true), got;
    if (got == 0) {
        m_lastError = kSockErrorClosed;
        return -1;
    }
    if (WSAGetLastError() == WSAEWOULDBLOCK) return Done(true), 0;
    Done(false);
    return -1;
}

int clSocket::ReceiveFrom(uint8_t*& buffer, int& size, uint32_t& address, uint16_t& port) {
    sockaddr_in from;
    for (int doublings = 0;; doublings++) {
        int length = sizeof from;
        int got = recvfrom(m_handle, reinterpret_cast<char*>(buffer), size, MSG_PEEK,
                           reinterpret_cast<sockaddr*>(&from), &length);
        if (got != SOCKET_ERROR) break;
        int error = WSAGetLastError();
        if (error == WSAEWOULDBLOCK) return Done(true), 0;
        if (error != WSAEMSGSIZE || doublings == kReceiveFromDoublings || size > INT32_MAX / 2) {
            Done(false);
            return -1;
        }
        uint8_t* larger = AllocBytes(size_t(size) * 2);
        if (!larger) {
            m_lastError = WSAENOBUFS;
            return -1;
        }
        ExtAlloc::Free(buffer);
        buffer = larger;
        size *= 2;
    }
    int length = sizeof from;
    int got = recvfrom(m_handle, reinterpret_cast<char*>(buffer), size, 0, reinterpret_cast<sockaddr*>(&from),
                       &length);
    if (got == SOCKET_ERROR) {
        Done(false);
        return -1;
    }
    address = from.sin_addr.s_addr;
    port = ntohs(from.sin_port);
    Done(true);
    return got;
}

bool clSocket::Close() {
    if (closesocket(m_handle) != 0) return Done(false);
    m_handle = INVALID_SOCKET;
    return Done(true);
}

bool clSocket::SetNonBlocking(bool on) {
    u_long value = on ? 1 : 0;
    return Done(ioctlsocket(m_handle, FIONBIO, &value) == 0);
}

bool clSocket::SetOption(int level, int name, int value) {
    return Done(setsockopt(m_handle, level, name, reinterpret_cast<const char*>(&value), sizeof value) == 0);
}

bool clSocket::SetNoDelay(bool on) {
    return SetOption(IPPROTO_TCP, TCP_NODELAY, on ? 1 : 0);
}
bool clSocket::SetReuseAddress(bool on) {
    return SetOption(SOL_SOCKET, SO_REUSEADDR, on ? 1 : 0);
}
bool clSocket::SetBroadcast(bool on) {
    return SetOption(SOL_SOCKET, SO_BROADCAST, on ? 1 : 0);
}
bool clSocket::SetSendBufferSize(int bytes) {
    return SetOption(SOL_SOCKET, SO_SNDBUF, bytes);
}
bool clSocket::SetReceiveBufferSize(int bytes) {
    return SetOption(SOL_SOCKET, SO_RCVBUF, bytes);
}

uint16_t clSocket::LocalPort() const {
    sockaddr_in name;
    int length = sizeof name;
    if (getsockname(m_handle, reinterpret_cast<sockaddr*>(&name), &length) != 0) return 0;
    return ntohs(name.sin_port);
}
