// The system side of the sockets layer: BSD calls behind plain types, so that the file which
// speaks the Windows names never sees the system's socket headers. Errors are errno values.
#pragma once

#include <cstddef>
#include <cstdint>

// A 16-byte IPv4 socket address in the common byte layout of both sides.
struct BsdAddress {
    uint8_t bytes[16];
};

struct BsdInterface {
    uint32_t flags;                    // the layer's IFF_ values
    uint32_t address, broadcast, mask; // network order
};

enum { kBsdMaxInterfaces = 64, kBsdMaxHostAddresses = 16 };

int BsdSocket(int family, int type, int protocol, int* error);
int BsdBind(int fd, const BsdAddress* address, int* error);
int BsdListen(int fd, int backlog, int* error);
int BsdAccept(int fd, BsdAddress* address, int* error);
int BsdConnect(int fd, const BsdAddress* address, int* error);
// send without SIGPIPE
long BsdSend(int fd, const void* data, size_t length, int flags, int* error);
long BsdRecv(int fd, void* buffer, size_t length, int flags, int* error);
long BsdSendTo(int fd, const void* data, size_t length, int flags, const BsdAddress* to, int* error);
// Returns the datagram's whole length, even when it is larger than the buffer.
long BsdRecvFrom(int fd, void* buffer, size_t length, int flags, BsdAddress* from, int* error);
int BsdShutdown(int fd, int how, int* error);
int BsdClose(int fd, int* error);
int BsdSetNonBlocking(int fd, bool on, int* error);
int BsdPendingBytes(int fd, int* count, int* error);
// level and name are the layer's values; SOL_SOCKET is 0xffff.
int BsdSetOption(int fd, int level, int name, const void* value, int length, int* error);
int BsdGetOption(int fd, int level, int name, void* value, int* length, int* error);
int BsdSocketName(int fd, BsdAddress* address, bool peer, int* error);
// Polls sockets for readability (events bit 1), writability (bit 2) and errors (bit 4); ready
// receives the bits found. Returns the count of ready sockets, 0 on time-out, -1 on error.
int BsdPoll(const int* fds, const int* events, int* ready, int count, int timeoutMs, int* error);
// IPv4 addresses (network order) of a name; the count found, 0 when it does not resolve.
int BsdResolve(const char* name, uint32_t* addresses, int maxCount);
// The machine's IPv4 interfaces in the system's order; the count found.
int BsdInterfaces(BsdInterface* interfaces, int maxCount);
// The Windows code of an errno value.
int BsdErrorToWsa(int error);
