// The SDK's lowest networking layer: socket-layer start-up with the process's default address,
// the reserved IPv4 prefixes and the machine's LAN address, and clSocket, the wrapper of one IPv4
// socket that every stream and datagram transport is built on.
#pragma once

#include "online_sdk/ext_alloc.h"
#include "platform/win32/winsock.h"

#include <cstddef>
#include <cstdint>

constexpr size_t kAddressTextSize = 129;    // the address and mask text fields
constexpr size_t kResolvedTextMax = 129;    // dotted text of a resolved name
constexpr int kConnectWaitSeconds = 5;      // the wait of a non-blocking connect
constexpr int kReceiveFromDoublings = 25;   // growth steps of a datagram buffer
constexpr size_t kInterfaceListSize = 2432; // 32 interface records of 76 bytes

constexpr int kSockKindNone = 0;
constexpr int kSockKindStream = 1;
constexpr int kSockKindDatagram = 2;
constexpr int kSockErrorClosed = -1; // the peer closed the stream

struct IPv4Prefix {
    uint32_t base; // network order
    int length;
};
constexpr size_t kReservedRangeCount = 29;
// The reserved and private prefixes, in their order, built once from their dotted texts.
const IPv4Prefix* ReservedIPv4Ranges();

bool pwNetStartup(const char* hostName);
bool pwNetCleanup();
// The process-wide default address (network order), 0 until pwNetStartup names a host.
uint32_t NetDefaultAddress();

// inet_addr of the text; 0 when it is not an address.
uint32_t ParseIPv4(const char* text);
bool IPv4InPrefix(uint32_t address, uint32_t base, int prefixLength);
bool IPv4IsReserved(uint32_t address);
bool ResolveHostAddress(const char* name, uint32_t& address);
// The index-th qualifying interface (kind 0 reserved addresses, 1 others, any other kind all),
// as dotted texts of at most kAddressTextSize - 1 characters each.
bool GetLocalAddress(char* addressText, char* maskText, int kind, int index);

class clSocket : public virtual clExtalloc_Override_Baseclass {
public:
    clSocket() : m_handle(INVALID_SOCKET), m_lastError(0), m_kind(kSockKindNone) {}
    ~clSocket() override = default; // the owner closes the socket first

    bool OpenStream();
    bool OpenDatagram();
    bool Bind(uint32_t address, uint16_t port);
    bool ConnectByName(const char* hostName, uint16_t port);
    bool ConnectByAddress(uint32_t address, uint16_t port);
    int Send(const uint8_t* data, int length);
    int SendTo(const uint8_t* data, int length, uint32_t address, uint16_t port);
    // The count received; 0 when nothing is waiting; -1 when the peer closed (last error -1) or on
    // an error.
    int Receive(uint8_t* buffer, int size);
    // One datagram into the heap buffer, which may be replaced by one of twice the size (at most
    // kReceiveFromDoublings times); 0 when nothing is waiting, -1 on an error.
    int ReceiveFrom(uint8_t*& buffer, int& size, uint32_t& address, uint16_t& port);
    bool Close();
    bool SetNonBlocking(bool on);
    bool SetNoDelay(bool on);
    bool SetReuseAddress(bool on);
    bool SetBroadcast(bool on);
    bool SetSendBufferSize(int bytes);
    bool SetReceiveBufferSize(int bytes);
    int LastError() const { return m_lastError; }

    SOCKET Handle() const { return m_handle; }
    uint8_t Kind() const { return m_kind; }
    // The port the socket is bound to (host order), 0 when unknown.
    uint16_t LocalPort() const;

private:
    bool Open(int type, uint8_t kind);
    bool Connect(uint32_t address, uint16_t port, int family);
    bool Done(bool ok);
    bool SetOption(int level, int name, int value);

    SOCKET m_handle;
    int32_t m_lastError;
    uint8_t m_kind;
};
