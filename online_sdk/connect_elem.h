// The connection element: one client connection to a service server. A TCP stream for the
// service's messages, an optional datagram endpoint for game messages, send and receive queues, the
// connection's crypto context, keep-alive, the UDP pairing (message 6) and the secure handshake
// (message 219) in both roles.
#pragma once

#include "online_sdk/message_queue.h"
#include "online_sdk/transport.h"
#include "online_sdk/wire_constants.h"

#include <cstdint>
#include <ctime>

constexpr int kConnOptTcp = 2; // create the stream
constexpr int kConnOptUdp = 8; // create the datagram endpoint
constexpr int kSourceTcp = 2;
constexpr int kSourceUdp = 8;

constexpr int kHandshakeWaitMs = 5000;
constexpr uint32_t kUdpIdSize = 4;

class clConnectElem : public virtual ExtAlloc::OverrideAllocOperators {
public:
    clConnectElem(uint32_t options, int32_t keepAlivePeriod, uint8_t routing1, uint8_t routing2,
                  int32_t idleLimit, int32_t udpSendBufferSize, int32_t udpReceiveBufferSize);
    virtual ~clConnectElem();
    clConnectElem(const clConnectElem&) = delete;
    clConnectElem& operator=(const clConnectElem&) = delete;

    // A new connection: the receive fifo and both queues start empty, whatever an earlier
    // connection of this element left in them.
    virtual bool Connect(const char* hostName, uint16_t tcpPort, uint16_t udpPort);
    virtual bool Disconnect();
    virtual clMessage* NextMessage(int& source);

    // One pass of work; false means the connection is lost.
    bool Poll();
    // The next message of the receive queue; the handshake and pairing messages are handled and
    // consumed here. The caller owns the result.
    clMessage* NextTCPMessage();
    clMessage* NextUDPMessage();
    bool SendPWMessage(uint8_t type, uint8_t routing1, uint8_t routing2, const clDataList* list);
    bool SendEncryptedMessage(uint8_t type, uint8_t routing1, uint8_t routing2, const clDataList* list);
    bool SendGameMessage(uint8_t sendMode, uint16_t playerId, uint8_t flags, const uint8_t* bytes,
                         uint32_t length);
    // The handshake as initiator: sends the public key and waits on the socket, at most 5 s of
    // the clock, for the session key; messages of other types that arrive meanwhile stay queued.
    bool InitializeSecureTransmission();
    // Cuts the whole messages out of the receive fifo onto the receive queue.
    bool ReadMessages();

    bool IsEncrypted() const { return m_encrypted != 0; }
    clTCPClient* Stream() const { return m_stream; }
    clUDPEndpoint* Endpoint() const { return m_endpoint; }
    clCryptoContext* Context() const { return m_context; }
    clSendMsgQueue& SendQueue() { return m_sendQueue; }
    clRcvMsgQueue& ReceiveQueue() { return m_receiveQueue; }
    uint32_t OwnUdpId() const { return m_ownUdpId; }
    uint32_t PeerUdpId() const { return m_peerUdpId; }
    uint16_t PeerUdpPort() const { return m_peerUdpPort; }
    size_t PendingUdpCount() const { return m_pendingUdp.size(); }

protected:
    bool FlushSendQueue();
    void SendOwnUdpId();
    void HandleUdpIdentity(const clPWMessage& message);
    void HandleSecureMessage(const clPWMessage& message);
    // Handles the handshake and pairing messages waiting in the receive queue, leaving the rest.
    void HandleQueuedControlMessages();

    time_t m_lastKeepAlive;
    int32_t m_keepAlivePeriod;
    uint8_t m_routing1;
    uint8_t m_routing2;
    int32_t m_idleLimit;
    clTCPClient* m_stream;
    clUDPEndpoint* m_endpoint;
    clPointerList<clGameMessage> m_pendingUdp;
    clSendMsgQueue m_sendQueue;
    clRcvMsgQueue m_receiveQueue;
    clCryptoContext* m_context;
    uint8_t m_encrypted;
    uint8_t m_handshakeFailed; // a session key that did not decrypt to 16 bytes ends the wait
    uint32_t m_peerUdpId;
    uint32_t m_ownUdpId;
    uint32_t m_peerAddress;
    uint16_t m_peerUdpPort;
};
