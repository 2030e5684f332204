// The byte transports under every SDK connection: the block fifo, the non-blocking TCP stream with
// its receive and send fifos and idle limit, and the datagram endpoint.
#pragma once

#include "online_sdk/net_helpers.h"
#include "online_sdk/pointer_list.h"

#include <cstdint>
#include <ctime>

constexpr uint32_t kFifoBlockSize = 2048;
constexpr int kSocketChunk = 1000;       // bytes per socket read or write
constexpr int kDatagramStartSize = 1024; // first work buffer of a datagram receive

constexpr int kStreamErrorIdle = 151; // nothing received for longer than the idle limit

class clMemoryElement : public virtual ExtAlloc::OverrideAllocOperators {
public:
    clMemoryElement() : m_read(0), m_write(0) {}
    uint8_t m_data[kFifoBlockSize];
    uint32_t m_read;
    uint32_t m_write;
};

class clFifo : public clPointerList<clMemoryElement> {
public:
    clFifo() : m_count(0) {}
    bool Append(const uint8_t* bytes, uint32_t length);
    // Takes exactly length bytes; false, taking nothing, when fewer are held.
    bool Read(uint32_t length, uint8_t* destination);
    // Copies up to length bytes without taking them; true when all of them were there.
    bool Peek(uint32_t length, uint8_t* destination) const;
    void Clear() override;

    int32_t m_count; // bytes held
};

class clTCPProtocol : public virtual ExtAlloc::OverrideAllocOperators {
public:
    clTCPProtocol();
    virtual ~clTCPProtocol();
    clTCPProtocol(const clTCPProtocol&) = delete;
    clTCPProtocol& operator=(const clTCPProtocol&) = delete;

    bool Connect(const char* hostName, uint16_t port);
    bool ConnectAddress(uint32_t address, uint16_t port);
    bool ReadSocket();
    bool Flush();
    bool Send(const uint8_t* bytes, uint32_t length);
    int SendRaw(const uint8_t* bytes, uint32_t length);
    bool Close();
    void SetIdleLimit(int seconds) { m_idleLimit = seconds; }

    clFifo m_receive;
    clFifo m_send;
    clSocket m_socket;
    int32_t m_error;
    uint8_t m_connected;
    time_t m_lastSend;
    time_t m_lastReceive;
    int32_t m_idleLimit;

private:
    bool ConnectWith(bool byName, const char* hostName, uint32_t address, uint16_t port);
};

class clTCPClient : public clTCPProtocol {};

class clUDPEndpoint : public virtual ExtAlloc::OverrideAllocOperators {
public:
    clUDPEndpoint(int32_t sendBufferSize, int32_t receiveBufferSize);
    virtual ~clUDPEndpoint();
    clUDPEndpoint(const clUDPEndpoint&) = delete;
    clUDPEndpoint& operator=(const clUDPEndpoint&) = delete;

    bool Open(uint32_t address, uint16_t port, bool broadcast, bool reuseAddress);
    bool Close();
    bool SendTo(const uint8_t* bytes, uint32_t length, uint32_t address, uint16_t port);
    // The next datagram in a new buffer of its exact length (freed with ExtAlloc::Free); null with
    // length 0 when nothing is waiting, -1 on an error.
    uint8_t* ReceiveFrom(uint32_t& address, uint16_t& port, int32_t& length);
    uint16_t LocalPort() const { return m_socket.LocalPort(); }

    int32_t m_sendBufferSize;
    int32_t m_receiveBufferSize;
    clSocket m_socket;
    int32_t m_lastError;
};
