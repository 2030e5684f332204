// Windows sockets over the system side (winsock_bsd.cpp): error keeping, address records,
// select on the one clock, name resolution and the interface list.
#include "platform/win32/winsock.h"

#include "platform/win32/clock.h"
#include "platform/win32/winsock_bsd.h"

#include <chrono>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <thread>
#include <vector>

// Turns Winsock calls into calls on the Bsd functions and keeps the outcome here, per thread. A
// socket call first checks its arguments with Descriptor, AddressIn or BufferValid, which set the
// code themselves, then passes the descriptor down and ends in Failed, FailedWith or Done. Done
// clears the code, so a success wipes an earlier error and a caller must read WSAGetLastError
// before its next socket call. WSAStartup and inet_addr leave the code alone and report failure
// through their result.
static thread_local int s_lastError = 0;

static std::mutex s_interfaceLock;
static std::vector<INTERFACE_INFO> s_testInterfaces;
// Kept apart from the list so that an empty test list can stand for a machine with no interfaces.
static bool s_useTestInterfaces = false;

// Keeps the system error as the calling thread's WSA code; returns SOCKET_ERROR.
static int Failed(int bsdError) {
    s_lastError = BsdErrorToWsa(bsdError);
    return SOCKET_ERROR;
}

static int FailedWith(int wsaError) {
    s_lastError = wsaError;
    return SOCKET_ERROR;
}

static int Done(int result) {
    s_lastError = 0;
    return result;
}

// The system side takes plain descriptors; a SOCKET that is none fails as WSAENOTSOCK.
static bool Descriptor(SOCKET s, int& fd) {
    // SOCKET is unsigned and can be wider than int. Without the upper limit a value such as
    // 0x100000005 would shrink in the cast below and reach descriptor 5, which may be someone
    // else's.
    if (s == INVALID_SOCKET || s > SOCKET(0x7fffffff)) {
        s_lastError = WSAENOTSOCK;
        return false;
    }
    fd = int(s);
    return true;
}

static bool AddressIn(const sockaddr* address, int length, BsdAddress& out) {
    if (!address || length < int(sizeof(sockaddr_in))) {
        s_lastError = WSAEFAULT;
        return false;
    }
    std::memcpy(out.bytes, address, sizeof(sockaddr_in));
    return true;
}

static void AddressOut(const BsdAddress& in, sockaddr* address, int* length) {
    if (!address || !length) return;
    // Copies no more than the caller has room for but then stores the full 16 in length, so a
    // caller with 8 bytes gets the first 8 and can see that the address was cut.
    int size = *length < int(sizeof(sockaddr_in)) ? *length : int(sizeof(sockaddr_in));
    if (size > 0) std::memcpy(address, in.bytes, size_t(size));
    *length = int(sizeof(sockaddr_in));
}

// ---- start-up and errors

int WSAStartup(WORD versionRequested, LPWSADATA data) {
    BYTE major = LOBYTE(versionRequested), minor = HIBYTE(versionRequested);
    // The major version is the low byte: 0x0101 asks for 1.1, while 1.0 is refused. The code is
    // returned directly and WSAGetLastError does not see it.
    if (major < 1 || (major == 1 && minor < 1)) return WSAVERNOTSUPPORTED;
    if (data) {
        std::memset(data, 0, sizeof *data);
        data->wVersion = major > 2 ? MAKEWORD(2, 2) : versionRequested;
        data->wHighVersion = MAKEWORD(2, 2);
        std::snprintf(data->szDescription, sizeof data->szDescription, "Lexadore sockets");
        std::snprintf(data->szSystemStatus, sizeof data->szSystemStatus, "Running");
    }
    return 0;
}

int WSACleanup() {
    // WSAStartup keeps no state, so there is none to undo, and sockets still open stay open.
    return 0;
}

int WSAGetLastError() {
    return s_lastError;
}

void WSASetLastError(int error) {
    s_lastError = error;
}

// ---- sockets

SOCKET socket(int family, int type, int protocol) {
    int error = 0;
    int fd = BsdSocket(family, type, protocol, &error);
    if (fd < 0) {
        Failed(error);
        return INVALID_SOCKET;
    }
    Done(0);
    return SOCKET(fd);
}

int bind(SOCKET s, const sockaddr* address, int length) {
    int fd, error = 0;
    BsdAddress a;
    if (!Descriptor(s, fd) || !AddressIn(address, length, a)) return SOCKET_ERROR;
    return BsdBind(fd, &a, &error) < 0 ? Failed(error) : Done(0);
}

int listen(SOCKET s, int backlog) {
    int fd, error = 0;
    if (!Descriptor(s, fd)) return SOCKET_ERROR;
    return BsdListen(fd, backlog, &error) < 0 ? Failed(error) : Done(0);
}

SOCKET accept(SOCKET s, sockaddr* address, int* length) {
    int fd, error = 0;
    if (!Descriptor(s, fd)) return INVALID_SOCKET;
    BsdAddress from{};
    int accepted = BsdAccept(fd, &from, &error);
    if (accepted < 0) {
        Failed(error);
        return INVALID_SOCKET;
    }
    AddressOut(from, address, length);
    Done(0);
    return SOCKET(accepted);
}

int connect(SOCKET s, const sockaddr* address, int length) {
    int fd, error = 0;
    BsdAddress a;
    if (!Descriptor(s, fd) || !AddressIn(address, length, a)) return SOCKET_ERROR;
    return BsdConnect(fd, &a, &error) < 0 ? Failed(error) : Done(0);
}

// A length from the caller that is negative, or data that is missing, is WSAEFAULT.
static bool BufferValid(const void* data, int length) {
    if (length < 0 || (!data && length > 0)) {
        s_lastError = WSAEFAULT;
        return false;
    }
    return true;
}

int send(SOCKET s, const char* data, int length, int flags) {
    int fd, error = 0;
    if (!Descriptor(s, fd) || !BufferValid(data, length)) return SOCKET_ERROR;
    long n = BsdSend(fd, data, size_t(length), flags, &error);
    return n < 0 ? Failed(error) : Done(int(n));
}

int recv(SOCKET s, char* buffer, int length, int flags) {
    int fd, error = 0;
    if (!Descriptor(s, fd) || !BufferValid(buffer, length)) return SOCKET_ERROR;
    long n = BsdRecv(fd, buffer, size_t(length), flags, &error);
    return n < 0 ? Failed(error) : Done(int(n));
}

int sendto(SOCKET s, const char* data, int length, int flags, const sockaddr* to, int toLength) {
    int fd, error = 0;
    BsdAddress a;
    if (!Descriptor(s, fd) || !BufferValid(data, length) || !AddressIn(to, toLength, a)) return SOCKET_ERROR;
    long n = BsdSendTo(fd, data, size_t(length), flags, &a, &error);
    return n < 0 ? Failed(error) : Done(int(n));
}

// A datagram larger than the buffer fails with WSAEMSGSIZE; peeked, it stays queued.
int recvfrom(SOCKET s, char* buffer, int length, int flags, sockaddr* from, int* fromLength) {
    int fd, error = 0;
    if (!Descriptor(s, fd) || !BufferValid(buffer, length)) return SOCKET_ERROR;
    BsdAddress source{};
    long n = BsdRecvFrom(fd, buffer, size_t(length), flags, &source, &error);
    if (n < 0) return Failed(error);
    AddressOut(source, from, fromLength);
    // n is the size of the whole datagram, not of the part that fits: 1500 bytes against a buffer
    // of 512 end here. The sender was written first, so the caller learns it in this case too.
    if (n > length) return FailedWith(WSAEMSGSIZE);
    return Done(int(n));
}

int shutdown(SOCKET s, int how) {
    int fd, error = 0;
    if (!Descriptor(s, fd)) return SOCKET_ERROR;
    return BsdShutdown(fd, how, &error) < 0 ? Failed(error) : Done(0);
}

int closesocket(SOCKET s) {
    int fd, error = 0;
    if (!Descriptor(s, fd)) return SOCKET_ERROR;
    return BsdClose(fd, &error) < 0 ? Failed(error) : Done(0);
}

int ioctlsocket(SOCKET s, long command, u_long* argument) {
    int fd, error = 0;
    if (!Descriptor(s, fd)) return SOCKET_ERROR;
    if (!argument) return FailedWith(WSAEFAULT);
    if (command == FIONBIO)
        return BsdSetNonBlocking(fd, *argument != 0, &error) < 0 ? Failed(error) : Done(0);
    if (command == FIONREAD) {
        int count = 0;
        if (BsdPendingBytes(fd, &count, &error) < 0) return Failed(error);
        *argument = u_long(count);
        return Done(0);
    }
    return FailedWith(WSAEINVAL);
}

int setsockopt(SOCKET s, int level, int name, const char* value, int length) {
    int fd, error = 0;
    if (!Descriptor(s, fd) || !BufferValid(value, length)) return SOCKET_ERROR;
    return BsdSetOption(fd, level, name, value, length, &error) < 0 ? Failed(error) : Done(0);
}

int getsockopt(SOCKET s, int level, int name, char* value, int* length) {
    int fd, error = 0;
    if (!Descriptor(s, fd)) return SOCKET_ERROR;
    if (!value || !length || *length < 0) return FailedWith(WSAEFAULT);
    return BsdGetOption(fd, level, name, value, length, &error) < 0 ? Failed(error) : Done(0);
}

static int SocketName(SOCKET s, sockaddr* address, int* length, bool peer) {
    int fd, error = 0;
    if (!Descriptor(s, fd)) return SOCKET_ERROR;
    if (!address || !length || *length < int(sizeof(sockaddr_in))) return FailedWith(WSAEFAULT);
    BsdAddress name{};
    if (BsdSocketName(fd, &name, peer, &error) < 0) return Failed(error);
    AddressOut(name, address, length);
    return Done(0);
}

int getsockname(SOCKET s, sockaddr* address, int* length) {
    return SocketName(s, address, length, false);
}

int getpeername(SOCKET s, sockaddr* address, int* length) {
    return SocketName(s, address, length, true);
}

// ---- select

int select(int, fd_set* readable, fd_set* writable, fd_set* failed, const timeval* timeout) {
    // fds, events and ready run in parallel. Bit 0 stands for readable, bit 1 for writable and bit
    // 2 for failed, in events and ready alike, so a descriptor in the first two sets has events 3.
    std::vector<int> fds, events;
    fd_set* sets[3] = {readable, writable, failed};
    for (int fd = 0; fd < FD_SETSIZE; fd++) {
        int bits = 0;
        for (int k = 0; k < 3; k++)
            if (sets[k] && FD_ISSET(fd, sets[k])) bits |= 1 << k;
        if (bits) {
            fds.push_back(fd);
            events.push_back(bits);
        }
    }
    std::vector<int> ready(fds.size(), 0);
    const LONGLONG kNsPerMs = 1000000;
    LONGLONG deadline = 0;
    if (timeout) {
        // Whole milliseconds, rounded down: 1 second and 500500 microseconds give 1500, and a
        // time-out under 1000 microseconds gives 0, which means one look without waiting.
        LONGLONG ms = LONGLONG(timeout->tv_sec) * 1000 + timeout->tv_usec / 1000;
        if (ms < 0) return FailedWith(WSAEINVAL);
        deadline = ClockPeekNanoseconds() + ms * kNsPerMs;
    }
    // Measured in real time, because a driven clock may stand still while real sockets still need
    // a moment to deliver.
    auto graceEnd = std::chrono::steady_clock::now() + std::chrono::milliseconds(ClockGetWaitGrace());
    int count = 0;
    for (;;) {
        int waitMs = -1;
        if (timeout) {
            LONGLONG left = deadline - ClockPeekNanoseconds();
            if (left < 0) left = 0;
            // A driven clock: look in short steps during the grace, then move the clock on.
            if (ClockIsManual()) {
                // Once the grace is over the clock jumps to the deadline and left becomes 0, so
                // the sockets get one last look without a wait before the loop ends. A time-out of
                // 5 seconds thus costs about the grace in real time.
                if (std::chrono::steady_clock::now() >= graceEnd && left > 0) {
                    ClockAdvanceToNanoseconds(deadline);
                    left = 0;
                }
                waitMs = left > 0 ? 1 : 0;
            } else {
                // Rounded up: 0.3 ms left waits 1 ms. Rounded down it would be 0 and the loop
                // would spin until the deadline.
                waitMs = int((left + kNsPerMs - 1) / kNsPerMs);
            }
        }
        int error = 0;
        count = fds.empty()
                    ? 0
                    : BsdPoll(fds.data(), events.data(), ready.data(), int(fds.size()), waitMs, &error);
        if (count < 0) return Failed(error);
        // BsdPoll is not called without descriptors, so a select used as a plain delay sleeps here
        // instead.
        if (fds.empty() && waitMs > 0) std::this_thread::sleep_for(std::chrono::milliseconds(waitMs));
        if (count > 0 || (timeout && ClockPeekNanoseconds() >= deadline)) break;
    }
    // The sets were input until now; they are cleared and refilled with what is ready. The error
    // returns above leave them as the caller passed them.
    for (int k = 0; k < 3; k++)
        if (sets[k]) FD_ZERO(sets[k]);
    // The count starts over and goes by set entries, so a socket that is both readable and
    // writable adds 2.
    count = 0;
    for (size_t i = 0; i < fds.size(); i++) {
        for (int k = 0; k < 3; k++) {
            if (sets[k] && (ready[i] & (1 << k))) {
                FD_SET(fds[i], sets[k]);
                count++;
            }
        }
    }
    return Done(count);
}

// ---- names and addresses

namespace {
// The storage gethostbyname hands out, one per thread.
struct HostStorage {
    char name[256];
    uint32_t addresses[kBsdMaxHostAddresses];
    char* addressList[kBsdMaxHostAddresses + 1];
    char* aliases[1];
    hostent entry;
};
thread_local HostStorage s_host;
thread_local char s_dottedText[16];
} // namespace

hostent* gethostbyname(const char* name) {
    if (!name) {
        FailedWith(WSAEFAULT);
        return nullptr;
    }
    int count = BsdResolve(name, s_host.addresses, kBsdMaxHostAddresses);
    if (count <= 0) {
        FailedWith(WSAHOST_NOT_FOUND);
        return nullptr;
    }
    std::snprintf(s_host.name, sizeof s_host.name, "%s", name);
    // Each entry points at the raw four bytes of an address in the same storage, which is why
    // h_length is 4.
    for (int i = 0; i < count; i++) s_host.addressList[i] = reinterpret_cast<char*>(&s_host.addresses[i]);
    s_host.addressList[count] = nullptr;
    s_host.aliases[0] = nullptr;
    s_host.entry.h_name = s_host.name;
    s_host.entry.h_aliases = s_host.aliases;
    s_host.entry.h_addrtype = AF_INET;
    s_host.entry.h_length = 4;
    s_host.entry.h_addr_list = s_host.addressList;
    Done(0);
    return &s_host.entry;
}

// Dotted text of one to four parts, each decimal, octal (leading 0) or hexadecimal (0x), as the
// classic reader takes it; INADDR_NONE when the text is not an address.
ULONG inet_addr(const char* text) {
    if (!text) return INADDR_NONE;
    uint64_t parts[4];
    int count = 0;
    const char* p = text;
    while (*p == ' ') p++;
    for (;;) {
        if (count == 4) return INADDR_NONE;
        uint64_t value = 0;
        int base = 10;
        const char* start = p;
        if (*p == '0' && (p[1] == 'x' || p[1] == 'X')) {
            base = 16;
            p += 2;
            // start moves past the prefix, so 0x without digits fails the empty-part test below.
            // For octal the leading 0 counts as a digit, which keeps a plain 0 valid.
            start = p;
        } else if (*p == '0') {
            base = 8;
        }
        for (;; p++) {
            int digit;
            if (*p >= '0' && *p <= '9')
                digit = *p - '0';
            else if (base == 16 && *p >= 'a' && *p <= 'f')
                digit = *p - 'a' + 10;
            else if (base == 16 && *p >= 'A' && *p <= 'F')
                digit = *p - 'A' + 10;
            else
                break;
            if (digit >= base) return INADDR_NONE;
            value = value * uint64_t(base) + uint64_t(digit);
            // Tested after each digit, so the 64-bit value cannot overflow however long the text
            // is.
            if (value > 0xffffffffull) return INADDR_NONE;
        }
        if (p == start) return INADDR_NONE;
        parts[count++] = value;
        if (*p != '.') break;
        p++;
    }
    if (*p != '\0' && *p != ' ') return INADDR_NONE;
    uint64_t host;
    switch (count) {
    case 1: host = parts[0]; break;
    // The last part fills all the bytes left over: 127.1 gives 0x7f000001, the same as 127.0.0.1.
    case 2:
        if (parts[0] > 0xff || parts[1] > 0xffffff) return INADDR_NONE;
        host = (parts[0] << 24) | parts[1];
        break;
    // Here the last part holds two bytes: in 10.1.258 the 258 is 0x0102, so it means 10.1.1.2.
    case 3:
        if (parts[0] > 0xff || parts[1] > 0xff || parts[2] > 0xffff) return INADDR_NONE;
        host = (parts[0] << 24) | (parts[1] << 16) | parts[2];
        break;
    default:
        for (int i = 0; i < 4; i++)
            if (parts[i] > 0xff) return INADDR_NONE;
        host = (parts[0] << 24) | (parts[1] << 16) | (parts[2] << 8) | parts[3];
        break;
    }
    return htonl(ULONG(host));
}

char* inet_ntoa(in_addr address) {
    // s_addr is in network order, so its bytes in memory already stand in the order they are
    // printed.
    const BYTE* b = reinterpret_cast<const BYTE*>(&address.s_addr);
    std::snprintf(s_dottedText, sizeof s_dottedText, "%u.%u.%u.%u", b[0], b[1], b[2], b[3]);
    return s_dottedText;
}

USHORT htons(USHORT value) {
    // Swaps without asking for the machine's byte order, so it relies on a little-endian one.
    // 0x1F90 becomes 0x901F; a second swap restores the value, so ntohs can use the same code.
    return USHORT((value >> 8) | (value << 8));
}
USHORT ntohs(USHORT value) {
    return htons(value);
}
ULONG htonl(ULONG value) {
    return ((value & 0xffu) << 24) | ((value & 0xff00u) << 8) | ((value >> 8) & 0xff00u) | (value >> 24);
}
ULONG ntohl(ULONG value) {
    return htonl(value);
}

// ---- interface list

void WSASetInterfaceListForTests(const INTERFACE_INFO* records, DWORD count) {
    std::lock_guard<std::mutex> hold(s_interfaceLock);
    s_useTestInterfaces = records != nullptr;
    // The records are copied, so the caller's array need not outlive the call. With null both ends
    // are null and the list becomes empty.
    s_testInterfaces.assign(records, records ? records + count : records);
}

static void FillAddress(sockaddr_gen& slot, uint32_t address) {
    // Clears all 24 bytes, as the address fills just part of the slot and the caller gets the
    // record whole.
    std::memset(&slot, 0, sizeof slot);
    slot.AddressIn.sin_family = AF_INET;
    slot.AddressIn.sin_addr.s_addr = address;
}

static std::vector<INTERFACE_INFO> InterfaceList() {
    std::lock_guard<std::mutex> hold(s_interfaceLock);
    if (s_useTestInterfaces) return s_testInterfaces;
    BsdInterface found[kBsdMaxInterfaces];
    int count = BsdInterfaces(found, kBsdMaxInterfaces);
    // A count below 0 gives an empty list, which a caller sees as a machine without interfaces.
    std::vector<INTERFACE_INFO> list(size_t(count > 0 ? count : 0));
    for (int i = 0; i < count; i++) {
        list[size_t(i)].iiFlags = found[i].flags;
        FillAddress(list[size_t(i)].iiAddress, found[i].address);
        FillAddress(list[size_t(i)].iiBroadcastAddress, found[i].broadcast);
        FillAddress(list[size_t(i)].iiNetmask, found[i].mask);
    }
    return list;
}

int WSAIoctl(SOCKET s, DWORD code, LPVOID, DWORD, LPVOID out, DWORD outLength, LPDWORD returned, LPVOID,
             LPVOID) {
    int fd;
    if (!Descriptor(s, fd)) return SOCKET_ERROR;
    if (code != SIO_GET_INTERFACE_LIST) return FailedWith(WSAEINVAL);
    if (!out || !returned) return FailedWith(WSAEFAULT);
    std::vector<INTERFACE_INFO> list = InterfaceList();
    DWORD bytes = DWORD(list.size() * sizeof(INTERFACE_INFO));
    // When the buffer is short nothing is copied and returned stays untouched. At 76 bytes a
    // record, three interfaces need 228.
    if (bytes > outLength) return FailedWith(WSAEFAULT);
    if (bytes) std::memcpy(out, list.data(), bytes);
    *returned = bytes;
    return Done(0);
}
