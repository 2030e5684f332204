// Windows sockets 2, the IPv4 subset the program uses, over the system's BSD sockets: start-up,
// stream and datagram sockets, name resolution, select on the one clock and the interface list.
//
// The declarations are the layer's own and stand in for the system's socket headers: a file that
// includes this one includes none of those. Every call keeps its error for WSAGetLastError on the
// calling thread, as a WSA code. Where the system differs from the behaviour callers rely on, the
// layer gives that behaviour: no send raises SIGPIPE, a connect in progress is WSAEWOULDBLOCK, a
// datagram larger than the buffer is WSAEMSGSIZE (also when peeked), and select measures its
// time-out on the one clock (platform/win32/clock.h), so a driven clock costs no real time.
#pragma once

#include "platform/win32/win32_types.h"

#include <sys/select.h> // fd_set, FD_SET, FD_ISSET and struct timeval are the C library's
#include <sys/types.h>  // and u_short, u_long, u_char

typedef UINT_PTR SOCKET;
// u_short, u_long and u_char are the C library's (sys/types.h).

#define INVALID_SOCKET ((SOCKET)(~0))
#define SOCKET_ERROR (-1)

// ---- constants (the Windows values; the layer translates them)

#define AF_UNSPEC 0
#define AF_INET 2
#define PF_INET AF_INET
#define SOCK_STREAM 1
#define SOCK_DGRAM 2
#define IPPROTO_TCP 6
#define IPPROTO_UDP 17

#define INADDR_ANY ((ULONG)0x00000000)
#define INADDR_LOOPBACK ((ULONG)0x7f000001)
#define INADDR_BROADCAST ((ULONG)0xffffffff)
#define INADDR_NONE ((ULONG)0xffffffff)

#define SOL_SOCKET 0xffff
#define SO_REUSEADDR 0x0004
#define SO_KEEPALIVE 0x0008
#define SO_BROADCAST 0x0020
#define SO_LINGER 0x0080
#define SO_SNDBUF 0x1001
#define SO_RCVBUF 0x1002
#define SO_ERROR 0x1007
#define SO_TYPE 0x1008
#define TCP_NODELAY 0x0001

#define MSG_OOB 0x1
#define MSG_PEEK 0x2

#define SD_RECEIVE 0
#define SD_SEND 1
#define SD_BOTH 2
#define SOMAXCONN 0x7fffffff

#define FIONBIO ((long)0x8004667E)
#define FIONREAD ((long)0x4004667F)
#define SIO_GET_INTERFACE_LIST 0x4004747F

#define IFF_UP 0x00000001
#define IFF_BROADCAST 0x00000002
#define IFF_LOOPBACK 0x00000004
#define IFF_POINTTOPOINT 0x00000008
#define IFF_MULTICAST 0x00000010

// ---- error codes

#define WSABASEERR 10000
#define WSAEINTR 10004
#define WSAEBADF 10009
#define WSAEACCES 10013
#define WSAEFAULT 10014
#define WSAEINVAL 10022
#define WSAEMFILE 10024
#define WSAEWOULDBLOCK 10035
#define WSAEINPROGRESS 10036
#define WSAEALREADY 10037
#define WSAENOTSOCK 10038
#define WSAEDESTADDRREQ 10039
#define WSAEMSGSIZE 10040
#define WSAEPROTOTYPE 10041
#define WSAENOPROTOOPT 10042
#define WSAEPROTONOSUPPORT 10043
#define WSAESOCKTNOSUPPORT 10044
#define WSAEOPNOTSUPP 10045
#define WSAEAFNOSUPPORT 10047
#define WSAEADDRINUSE 10048
#define WSAEADDRNOTAVAIL 10049
#define WSAENETDOWN 10050
#define WSAENETUNREACH 10051
#define WSAECONNABORTED 10053
#define WSAECONNRESET 10054
#define WSAENOBUFS 10055
#define WSAEISCONN 10056
#define WSAENOTCONN 10057
#define WSAESHUTDOWN 10058
#define WSAETIMEDOUT 10060
#define WSAECONNREFUSED 10061
#define WSAEHOSTUNREACH 10065
#define WSAVERNOTSUPPORTED 10092
#define WSANOTINITIALISED 10093
#define WSAHOST_NOT_FOUND 11001
#define WSATRY_AGAIN 11002
#define WSANO_RECOVERY 11003
#define WSANO_DATA 11004

// ---- records

#define WSADESCRIPTION_LEN 256
#define WSASYS_STATUS_LEN 128

struct WSADATA {
    WORD wVersion;
    WORD wHighVersion;
    char szDescription[WSADESCRIPTION_LEN + 1];
    char szSystemStatus[WSASYS_STATUS_LEN + 1];
    USHORT iMaxSockets;
    USHORT iMaxUdpDg;
    char* lpVendorInfo;
};
typedef WSADATA* LPWSADATA;

// IPv4 addresses are held in network byte order.
struct in_addr {
    ULONG s_addr;
};

struct sockaddr {
    USHORT sa_family;
    char sa_data[14];
};

struct sockaddr_in {
    SHORT sin_family;
    USHORT sin_port;
    in_addr sin_addr;
    char sin_zero[8];
};
typedef sockaddr SOCKADDR;
typedef sockaddr_in SOCKADDR_IN;

struct hostent {
    char* h_name;
    char** h_aliases;
    SHORT h_addrtype;
    SHORT h_length;
    char** h_addr_list;
};
#define h_addr h_addr_list[0]

// One interface of the interface list: its flags, address, broadcast address and mask, each in
// a 24-byte address slot.
union sockaddr_gen {
    sockaddr Address;
    sockaddr_in AddressIn;
    char AddressIn6[24];
};

struct INTERFACE_INFO {
    ULONG iiFlags;
    sockaddr_gen iiAddress;
    sockaddr_gen iiBroadcastAddress;
    sockaddr_gen iiNetmask;
};

static_assert(sizeof(sockaddr) == 16 && sizeof(sockaddr_in) == 16);
static_assert(sizeof(INTERFACE_INFO) == 76);

// ---- calls

// Starts the layer (versions 1.1 to 2.2). Nothing is counted: one WSACleanup stops it.
int WSAStartup(WORD versionRequested, LPWSADATA data);
int WSACleanup();
int WSAGetLastError();
void WSASetLastError(int error);

SOCKET socket(int family, int type, int protocol);
int bind(SOCKET s, const sockaddr* address, int length);
int listen(SOCKET s, int backlog);
SOCKET accept(SOCKET s, sockaddr* address, int* length);
int connect(SOCKET s, const sockaddr* address, int length);
int send(SOCKET s, const char* data, int length, int flags);
int recv(SOCKET s, char* buffer, int length, int flags);
int sendto(SOCKET s, const char* data, int length, int flags, const sockaddr* to, int toLength);
int recvfrom(SOCKET s, char* buffer, int length, int flags, sockaddr* from, int* fromLength);
int shutdown(SOCKET s, int how);
int closesocket(SOCKET s);
int ioctlsocket(SOCKET s, long command, u_long* argument);
int setsockopt(SOCKET s, int level, int name, const char* value, int length);
int getsockopt(SOCKET s, int level, int name, char* value, int* length);
int getsockname(SOCKET s, sockaddr* address, int* length);
int getpeername(SOCKET s, sockaddr* address, int* length);
// Waits until a socket of a set is ready or the time-out (measured on the one clock) has passed;
// null waits without limit. The first argument is ignored. Returns the count of ready sockets,
// 0 on time-out.
int select(int ignored, fd_set* readable, fd_set* writable, fd_set* failed, const timeval* timeout);
// The first IPv4 addresses of a name or a dotted text, in storage of the calling thread that the
// next call replaces; null (WSAHOST_NOT_FOUND) when the name does not resolve.
hostent* gethostbyname(const char* name);
ULONG inet_addr(const char* text);
// The dotted text of an address, in storage of the calling thread.
char* inet_ntoa(in_addr address);
// SIO_GET_INTERFACE_LIST fills INTERFACE_INFO records (IPv4 interfaces, in the system's order);
// a buffer too small for them all is WSAEFAULT. No other code is known.
int WSAIoctl(SOCKET s, DWORD code, LPVOID in, DWORD inLength, LPVOID out, DWORD outLength, LPDWORD returned,
             LPVOID overlapped, LPVOID completion);

USHORT htons(USHORT value);
USHORT ntohs(USHORT value);
ULONG htonl(ULONG value);
ULONG ntohl(ULONG value);

// Test seam: the interface list that SIO_GET_INTERFACE_LIST reports in place of the machine's
// (machines under test often have only loopback); null restores the machine's.
void WSASetInterfaceListForTests(const INTERFACE_INFO* records, DWORD count);
