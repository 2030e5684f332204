// The system side of the sockets layer: the BSD calls, option and error translation, poll,
// getaddrinfo and getifaddrs.
#include "platform/win32/winsock_bsd.h"

#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

// Turns the layer's plain socket requests into BSD system calls and reports failures as errno
// values. Sockets are IPv4 only, and an address crosses the boundary as 16 raw bytes that are
// viewed or copied as a sockaddr_in, which is why the two sizes must agree here. The socket calls
// return -1 on failure and store the reason through the error pointer, while the name and
// interface lookups just return 0. One table translates option names and another errno values, the
// latter also for a pending error read as an option. No state is kept between calls.
static_assert(sizeof(sockaddr_in) == sizeof(BsdAddress));

// ---- translation tables

namespace {
struct OptionName {
    int level, name; // the layer's
    int bsdLevel, bsdName;
};
// Only the pairs listed here can be set or read; any other pair fails with ENOPROTOOPT. The
// left-hand numbers are the layer's and may differ from the system's, so they must go through
// FindOption before a system call.
const OptionName kOptions[] = {
    {0xffff, 0x0004, SOL_SOCKET, SO_REUSEADDR}, {0xffff, 0x0008, SOL_SOCKET, SO_KEEPALIVE},
    {0xffff, 0x0020, SOL_SOCKET, SO_BROADCAST}, {0xffff, 0x0080, SOL_SOCKET, SO_LINGER},
    {0xffff, 0x1001, SOL_SOCKET, SO_SNDBUF},    {0xffff, 0x1002, SOL_SOCKET, SO_RCVBUF},
    {0xffff, 0x1007, SOL_SOCKET, SO_ERROR},     {0xffff, 0x1008, SOL_SOCKET, SO_TYPE},
    {6, 0x0001, IPPROTO_TCP, TCP_NODELAY},
};

struct ErrorName {
    int bsd, wsa;
};
// Several errno values share one code, so the mapping cannot be reversed: EPERM and EACCES both
// give 10013. EINPROGRESS joins EWOULDBLOCK at 10035 because Windows reports a non-blocking
// connect that is under way as WSAEWOULDBLOCK.
const ErrorName kErrors[] = {
    {EINTR, 10004},           {EBADF, 10009},           {EACCES, 10013},       {EPERM, 10013},
    {EFAULT, 10014},          {EINVAL, 10022},          {EMFILE, 10024},       {ENFILE, 10024},
    {EWOULDBLOCK, 10035},     {EINPROGRESS, 10035},     {EALREADY, 10037},     {ENOTSOCK, 10038},
    {EDESTADDRREQ, 10039},    {EMSGSIZE, 10040},        {EPROTOTYPE, 10041},   {ENOPROTOOPT, 10042},
    {EPROTONOSUPPORT, 10043}, {ESOCKTNOSUPPORT, 10044}, {EOPNOTSUPP, 10045},   {EAFNOSUPPORT, 10047},
    {EADDRINUSE, 10048},      {EADDRNOTAVAIL, 10049},   {ENETDOWN, 10050},     {ENETUNREACH, 10051},
    {ECONNABORTED, 10053},    {ECONNRESET, 10054},      {EPIPE, 10054},        {ENOBUFS, 10055},
    {ENOMEM, 10055},          {EISCONN, 10056},         {ENOTCONN, 10057},     {ESHUTDOWN, 10058},
    {ETIMEDOUT, 10060},       {ECONNREFUSED, 10061},    {EHOSTUNREACH, 10065},
};

// Must run directly after the failing system call, since a later library call may change errno.
int Fail(int* error) {
    *error = errno;
    return -1;
}
} // namespace

int BsdErrorToWsa(int error) {
    // Zero is handled before the search, or "no error" would fall through to 10022.
    if (error == 0) return 0;
    for (const ErrorName& e : kErrors)
        if (e.bsd == error) return e.wsa;
    return 10022; // WSAEINVAL for anything the table does not name
}

static const OptionName* FindOption(int level, int name) {
    for (const OptionName& o : kOptions)
        if (o.level == level && o.name == name) return &o;
    return nullptr;
}

// ---- sockets

int BsdSocket(int family, int type, int protocol, int* error) {
    // 2 is AF_INET. No system call has run yet, so the errno value is set by hand; BsdErrorToWsa
    // maps this one to 10047.
    if (family != 2) {
        *error = EAFNOSUPPORT;
        return -1;
    }
    int bsdType = type == 1 ? SOCK_STREAM : type == 2 ? SOCK_DGRAM : -1;
    if (bsdType < 0) {
        *error = ESOCKTNOSUPPORT;
        return -1;
    }
    // Asking for close-on-exec in the same call leaves no moment in which a program started by
    // another thread could inherit the descriptor.
    int fd = ::socket(AF_INET, bsdType | SOCK_CLOEXEC, protocol);
    return fd < 0 ? Fail(error) : fd;
}

int BsdBind(int fd, const BsdAddress* address, int* error) {
    return ::bind(fd, reinterpret_cast<const sockaddr*>(address->bytes), sizeof(sockaddr_in)) < 0
               ? Fail(error)
               : 0;
}

int BsdListen(int fd, int backlog, int* error) {
    // On Windows SOMAXCONN can be as large as 0x7fffffff, so a larger backlog is cut to the
    // system's own limit.
    if (backlog > SOMAXCONN) backlog = SOMAXCONN;
    return ::listen(fd, backlog) < 0 ? Fail(error) : 0;
}

int BsdAccept(int fd, BsdAddress* address, int* error) {
    sockaddr_in from{};
    socklen_t length = sizeof from;
    // An accepted socket does not inherit close-on-exec from the listening one, so it is requested
    // again here.
    int accepted = ::accept4(fd, reinterpret_cast<sockaddr*>(&from), &length, SOCK_CLOEXEC);
    if (accepted < 0) return Fail(error);
    // A null address means the caller does not want to know the peer.
    if (address) std::memcpy(address->bytes, &from, sizeof from);
    return accepted;
}

int BsdConnect(int fd, const BsdAddress* address, int* error) {
    return ::connect(fd, reinterpret_cast<const sockaddr*>(address->bytes), sizeof(sockaddr_in)) < 0
               ? Fail(error)
               : 0;
}

long BsdSend(int fd, const void* data, size_t length, int flags, int* error) {
    // Only the out-of-band bit is passed on; other flag bits are dropped. MSG_NOSIGNAL turns the
    // process-ending SIGPIPE for a closed peer into EPIPE, which the error table maps to 10054.
    ssize_t n = ::send(fd, data, length, (flags & MSG_OOB) | MSG_NOSIGNAL);
    return n < 0 ? Fail(error) : long(n);
}

long BsdRecv(int fd, void* buffer, size_t length, int flags, int* error) {
    // A result of 0 on a stream socket with a non-zero length means the peer has closed its side;
    // it is not an error.
    ssize_t n = ::recv(fd, buffer, length, flags & (MSG_OOB | MSG_PEEK));
    return n < 0 ? Fail(error) : long(n);
}

long BsdSendTo(int fd, const void* data, size_t length, int flags, const BsdAddress* to, int* error) {
    ssize_t n = ::sendto(fd, data, length, (flags & MSG_OOB) | MSG_NOSIGNAL,
                         reinterpret_cast<const sockaddr*>(to->bytes), sizeof(sockaddr_in));
    return n < 0 ? Fail(error) : long(n);
}

long BsdRecvFrom(int fd, void* buffer, size_t length, int flags, BsdAddress* from, int* error) {
    sockaddr_in source{};
    socklen_t sourceLength = sizeof source;
    // MSG_TRUNC makes a datagram's real size the result: a 1500-byte datagram read into a 100-byte
    // buffer returns 1500 with 100 bytes stored. A result above length thus tells the caller that
    // the datagram was cut.
    ssize_t n = ::recvfrom(fd, buffer, length, (flags & (MSG_OOB | MSG_PEEK)) | MSG_TRUNC,
                           reinterpret_cast<sockaddr*>(&source), &sourceLength);
    if (n < 0) return Fail(error);
    if (from) std::memcpy(from->bytes, &source, sizeof source);
    return long(n);
}

int BsdShutdown(int fd, int how, int* error) {
    return ::shutdown(fd, how) < 0 ? Fail(error) : 0;
}

int BsdClose(int fd, int* error) {
    return ::close(fd) < 0 ? Fail(error) : 0;
}

int BsdSetNonBlocking(int fd, bool on, int* error) {
    int flags = ::fcntl(fd, F_GETFL);
    if (flags < 0) return Fail(error);
    // The flags are read first and only O_NONBLOCK is changed, so the descriptor's other status
    // flags survive.
    flags = on ? flags | O_NONBLOCK : flags & ~O_NONBLOCK;
    return ::fcntl(fd, F_SETFL, flags) < 0 ? Fail(error) : 0;
}

int BsdPendingBytes(int fd, int* count, int* error) {
    return ::ioctl(fd, FIONREAD, count) < 0 ? Fail(error) : 0;
}

int BsdSetOption(int fd, int level, int name, const void* value, int length, int* error) {
    const OptionName* option = FindOption(level, name);
    if (!option) {
        *error = ENOPROTOOPT;
        return -1;
    }
    return ::setsockopt(fd, option->bsdLevel, option->bsdName, value, socklen_t(length)) < 0 ? Fail(error)
                                                                                             : 0;
}

int BsdGetOption(int fd, int level, int name, void* value, int* length, int* error) {
    const OptionName* option = FindOption(level, name);
    if (!option) {
        *error = ENOPROTOOPT;
        return -1;
    }
    // The length is the buffer's size on entry and the option's size on return; it stays unchanged
    // when the call fails.
    socklen_t size = socklen_t(*length);
    if (::getsockopt(fd, option->bsdLevel, option->bsdName, value, &size) < 0) return Fail(error);
    *length = int(size);
    // a pending error is reported as the layer's code
    if (option->bsdName == SO_ERROR && option->bsdLevel == SOL_SOCKET && size >= sizeof(int)) {
        // The value arrives as an errno and is rewritten in place: ECONNREFUSED becomes 10061, and
        // 0 stays 0. The level is tested too because option numbers are unique only within a
        // level, and the size test keeps the copy inside what was returned. memcpy avoids relying
        // on the buffer's alignment.
        int code;
        std::memcpy(&code, value, sizeof code);
        code = BsdErrorToWsa(code);
        std::memcpy(value, &code, sizeof code);
    }
    return 0;
}

int BsdSocketName(int fd, BsdAddress* address, bool peer, int* error) {
    sockaddr_in name{};
    socklen_t length = sizeof name;
    // Asking for the peer of a socket that is not connected fails with ENOTCONN.
    int result = peer ? ::getpeername(fd, reinterpret_cast<sockaddr*>(&name), &length)
                      : ::getsockname(fd, reinterpret_cast<sockaddr*>(&name), &length);
    if (result < 0) return Fail(error);
    std::memcpy(address->bytes, &name, sizeof name);
    return 0;
}

int BsdPoll(const int* fds, const int* events, int* ready, int count, int timeoutMs, int* error) {
    pollfd stackItems[64];
    // Up to 64 sockets need no allocation; 65 or more go to the heap and are released before the
    // return.
    pollfd* items = count <= 64 ? stackItems : new pollfd[size_t(count)];
    for (int i = 0; i < count; i++) {
        items[i].fd = fds[i];
        items[i].events = short(((events[i] & 1) ? POLLIN : 0) | ((events[i] & 2) ? POLLOUT : 0) |
                                ((events[i] & 4) ? POLLPRI : 0));
        items[i].revents = 0;
    }
    int n;
    do {
        n = ::poll(items, nfds_t(count), timeoutMs);
    } while (n < 0 && errno == EINTR);
    if (n < 0) {
        *error = errno;
    } else {
        // The system's count is replaced by a count of entries with a requested bit. The two can
        // differ: a hang-up on a socket watched only for bit 4 is counted by poll but gives no bit
        // here. After a time-out the loop still runs and clears every ready entry.
        n = 0;
        for (int i = 0; i < count; i++) {
            short r = items[i].revents;
            int bits = 0;
            // a closed or failed socket counts as readable and writable, as the system reports it
            if ((events[i] & 1) && (r & (POLLIN | POLLHUP | POLLERR))) bits |= 1;
            // With events 3, a lone POLLHUP gives bits 3, so a caller waiting to read or to write
            // wakes up and meets the close in its next call.
            if ((events[i] & 2) && (r & (POLLOUT | POLLHUP | POLLERR))) bits |= 2;
            if ((events[i] & 4) && (r & (POLLPRI | POLLERR))) bits |= 4;
            ready[i] = bits;
            if (bits) n++;
        }
    }
    if (items != stackItems) delete[] items;
    return n;
}

int BsdResolve(const char* name, uint32_t* addresses, int maxCount) {
    addrinfo hints{};
    hints.ai_family = AF_INET;
    // Fixing the socket type stops getaddrinfo from listing the same address once per type.
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    if (::getaddrinfo(name, nullptr, &hints, &found) != 0 || !found) return 0;
    int count = 0;
    for (addrinfo* a = found; a && count < maxCount; a = a->ai_next) {
        if (a->ai_family != AF_INET || !a->ai_addr) continue;
        uint32_t address = reinterpret_cast<sockaddr_in*>(a->ai_addr)->sin_addr.s_addr;
        bool seen = false;
        // Addresses already stored are skipped, so duplicates do not use up maxCount and the
        // resolver's order is kept.
        for (int i = 0; i < count; i++) seen = seen || addresses[i] == address;
        if (!seen) addresses[count++] = address;
    }
    ::freeaddrinfo(found);
    return count;
}

int BsdInterfaces(BsdInterface* interfaces, int maxCount) {
    ifaddrs* list = nullptr;
    if (::getifaddrs(&list) != 0) return 0;
    int count = 0;
    for (ifaddrs* i = list; i && count < maxCount; i = i->ifa_next) {
        // The list has an entry per address, not per interface, and some entries have no address
        // at all. An interface with two IPv4 addresses therefore fills two slots.
        if (!i->ifa_addr || i->ifa_addr->sa_family != AF_INET) continue;
        BsdInterface& out = interfaces[count++];
        // The system's flag bits are rebuilt one by one into the layer's values: an interface that
        // is up with broadcast and multicast gives 0x1 + 0x2 + 0x10 = 0x13.
        out.flags = ((i->ifa_flags & IFF_UP) ? 0x1u : 0) | ((i->ifa_flags & IFF_BROADCAST) ? 0x2u : 0) |
                    ((i->ifa_flags & IFF_LOOPBACK) ? 0x4u : 0) |
                    ((i->ifa_flags & IFF_POINTOPOINT) ? 0x8u : 0) |
                    ((i->ifa_flags & IFF_MULTICAST) ? 0x10u : 0);
        out.address = reinterpret_cast<sockaddr_in*>(i->ifa_addr)->sin_addr.s_addr;
        out.mask = i->ifa_netmask ? reinterpret_cast<sockaddr_in*>(i->ifa_netmask)->sin_addr.s_addr : 0;
        // The flag must be tested first because the broadcast field shares its storage with the
        // peer address of a point-to-point link.
        out.broadcast = (i->ifa_flags & IFF_BROADCAST) && i->ifa_broadaddr
                            ? reinterpret_cast<sockaddr_in*>(i->ifa_broadaddr)->sin_addr.s_addr
                            : 0;
    }
    ::freeifaddrs(list);
    return count;
}
