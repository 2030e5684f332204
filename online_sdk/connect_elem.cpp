// The connection element: connect, poll, message cutting, keep-alive, UDP pairing and the
// secure handshake.
#include "online_sdk/connect_elem.h"

#include "online_sdk/message_names.h"
#include "online_sdk/trace.h"
#include "platform/win32/clock.h"
#include "platform/win32/kernel_sys.h"

#include <cstdio>
#include <cstring>

// The UDP connect ids come from a generator of the SDK's own, seeded with the time when the first
// element is built, so the program's shared generator is never touched.
static unsigned int s_udpIdSeed = 0;
// A separate flag, because the seed itself may take any value, 0 included, and so cannot show
// whether it was set.
static bool s_udpIdSeeded = false;

// Draws again on 0, since an id of 0 means "not known yet" elsewhere: SendGameMessage refuses
// datagrams while the peer's id is 0.
static uint32_t DrawUdpId() {
    uint32_t id = 0;
    while (id == 0) id = uint32_t(LxRandFrom(&s_udpIdSeed));
    return id;
}

// The format must hold exactly one %lld. Taking long long lets signed and unsigned 32-bit ids
// through unchanged; text beyond 63 characters is cut.
static void TraceNumber(const char* format, long long value) {
    char text[64];
    std::snprintf(text, sizeof text, format, value);
    SdkTrace(text);
}

// ---- construction

clConnectElem::clConnectElem(uint32_t options, int32_t keepAlivePeriod, uint8_t routing1, uint8_t routing2,
                             int32_t idleLimit, int32_t udpSendBufferSize, int32_t udpReceiveBufferSize)
    : m_lastKeepAlive(0), m_keepAlivePeriod(keepAlivePeriod), m_routing1(routing1), m_routing2(routing2),
      m_idleLimit(idleLimit), m_stream(nullptr), m_endpoint(nullptr), m_context(new clCryptoContext),
      m_encrypted(0), m_handshakeFailed(0), m_peerUdpId(0), m_ownUdpId(0), m_peerAddress(0),
      m_peerUdpPort(0) {
    // Runs once per process: seeding again for each element would give two elements built in the
    // same second the same id.
    if (!s_udpIdSeeded) {
        s_udpIdSeed = unsigned(LxTime(nullptr));
        s_udpIdSeeded = true;
    }
    // Each transport exists only if its option is set, so m_stream and m_endpoint may be null and
    // are checked before use.
    if (options & kConnOptTcp) {
        m_stream = new clTCPClient;
        m_stream->SetIdleLimit(idleLimit);
    }
    if (options & kConnOptUdp) m_endpoint = new clUDPEndpoint(udpSendBufferSize, udpReceiveBufferSize);
}

clConnectElem::~clConnectElem() {
    // Must come first: it polls, which uses the stream, endpoint, queues and crypto context
    // deleted below.
    Disconnect();
    delete m_stream;
    delete m_endpoint;
    m_pendingUdp.Clear();
    m_sendQueue.Clear();
    m_receiveQueue.Clear();
    delete m_context;
}

// ---- connect and disconnect

bool clConnectElem::Connect(const char* hostName, uint16_t tcpPort, uint16_t udpPort) {
    // A name that does not resolve fails here: nothing is sent to 0.0.0.0.
    if (!ResolveHostAddress(hostName, m_peerAddress)) return false;
    // Messages queued for an earlier link must not go out on the new one, and the encryption state
    // starts over because the handshake belongs to one connection.
    m_sendQueue.Clear();
    m_receiveQueue.Clear();
    m_encrypted = 0;
    m_handshakeFailed = 0;
    if (m_stream) {
        // Half a message left from the old link would shift every header read after it.
        m_stream->m_receive.Clear();
        if (!m_stream->ConnectAddress(m_peerAddress, tcpPort)) return false;
    }
    if (!m_endpoint) return true;
    if (!m_endpoint->Open(0, udpPort, false, true)) return false;
    m_ownUdpId = DrawUdpId();
    // This only queues the id on the send queue; the Poll below is what sends it. Connect returns
    // true whatever that Poll returns.
    SendOwnUdpId();
    Poll();
    // A first assumption, one above the TCP port, so 7000 gives 7001. NextUDPMessage replaces it
    // with the port a valid datagram really came from.
    m_peerUdpPort = uint16_t(tcpPort + 1);
    return true;
}

bool clConnectElem::Disconnect() {
    // A last chance for queued messages to leave; its result does not matter, as the link is
    // closing anyway.
    Poll();
    if (m_stream && !m_stream->Close()) return false;
    if (m_endpoint && !m_endpoint->Close()) return false;
    // Reached only when both transports closed. With the peer's id at 0, replaceable messages on a
    // UDP element are refused until a new identity arrives.
    m_ownUdpId = 0;
    m_peerUdpId = 0;
    return true;
}

// TCP messages come before datagrams. The caller gets ownership of the message and must delete it;
// source is set only when one is returned. Calling this also matters for the link itself, since
// the UDP identity and handshake messages are handled on the way.
clMessage* clConnectElem::NextMessage(int& source) {
    clMessage* message = NextTCPMessage();
    if (message) {
        source = kSourceTcp;
        return message;
    }
    message = NextUDPMessage();
    if (message) source = kSourceUdp;
    return message;
}

// ---- polling

bool clConnectElem::Poll() {
    if (m_stream) {
        if (!m_stream->m_connected) return false;
        // Bytes the stream still holds go out before anything new is queued behind them.
        if (!m_stream->Flush()) return false;
        if (!m_stream->ReadSocket()) return false;
    }
    if (!ReadMessages()) return false;
    FlushSendQueue();
    if (m_stream) {
        time_t now = LxTime(nullptr);
        // Both times must be older than the period. With a period of 30 and the last send at 100,
        // a message is queued at 131. It leaves with the next Poll, as the queue was flushed just
        // above, and m_lastKeepAlive stops further ones from piling up meanwhile.
        if (m_keepAlivePeriod != 0 && now - m_stream->m_lastSend > m_keepAlivePeriod &&
            now - m_lastKeepAlive > m_keepAlivePeriod) {
            clPWMessage alive(m_context, STILLALIVE, 0, m_routing1, m_routing2, nullptr);
            m_sendQueue.Push(0, &alive);
            m_lastKeepAlive = now;
        }
        // Checked after flushing, so an error from this round's sends ends the link now.
        if (m_stream->m_error != 0) return false;
    }
    while (!m_pendingUdp.empty()) {
        clGameMessage* pending = m_pendingUdp.front();
        // Without a UDP endpoint the message cannot be sent at all; it is dropped so the loop can
        // finish.
        if (!m_endpoint) {
            m_pendingUdp.PopFront();
            continue;
        }
        uint8_t* body = AllocBytes(kUdpIdSize + pending->Length());
        if (!body) break;
        // The receiver's id leads each datagram, lowest byte first: 0x11223344 goes out as 44 33
        // 22 11. The other side compares it with its own id.
        for (uint32_t i = 0; i < kUdpIdSize; i++) body[i] = uint8_t(m_peerUdpId >> (8 * i));
        if (pending->Length()) std::memcpy(body + kUdpIdSize, pending->Bytes(), pending->Length());
        clGameMessage datagram(m_context, pending->PlayerId(), pending->Type(), pending->Flags(), body,
                               kUdpIdSize + pending->Length());
        // Freed before Encode runs, so this relies on the datagram holding its own copy of the
        // body.
        ExtAlloc::Free(body);
        uint32_t length = 0;
        uint8_t* bytes = datagram.Encode(length);
        bool sent = bytes && m_endpoint->SendTo(bytes, length, m_peerAddress, m_peerUdpPort);
        ExtAlloc::Free(bytes);
        // A message that could not be sent stays at the front and is tried again at the next Poll,
        // so the order is kept. It is not a link failure, and Poll still returns true.
        if (!sent) break;
        m_pendingUdp.PopFront();
    }
    return true;
}

bool clConnectElem::FlushSendQueue() {
    // Without a connection the messages simply wait; that is not an error.
    if (m_stream && !m_stream->m_connected) return true;
    while (m_sendQueue.ElementCount() > 0) {
        uint32_t length = 0;
        // Packs several messages into one block up to the limit and reports its length, but leaves
        // them queued until Consume.
        uint8_t* block = m_sendQueue.Pack(kSendQueuePackLimit, length);
        if (!block) return false;
        bool taken = m_stream && m_stream->Send(block, length);
        ExtAlloc::Free(block);
        if (!taken) break;
        // Only a block the stream has taken is removed. After a refusal the same messages are
        // packed again later, so none is lost or sent in part.
        m_sendQueue.Consume(length);
    }
    return true;
}

// Cuts the byte stream into messages. True means that all whole messages were queued and the rest
// waits for more bytes; false means that the stream can no longer be followed, and Poll then
// reports the link as failed.
bool clConnectElem::ReadMessages() {
    if (!m_stream) return true;
    clFifo& fifo = m_stream->m_receive;
    for (;;) {
        if (fifo.m_count < PWHEADERSIZE) return true;
        uint8_t header[kGameMessageHeaderSize];
        // The game header is the longer one, but a short service message may be all there is, so
        // as much header as has arrived is looked at.
        uint32_t headerLength =
            fifo.m_count >= kGameMessageHeaderSize ? kGameMessageHeaderSize : PWHEADERSIZE;
        // Looks without removing: if the message is not whole yet, its header must still be there
        // next time.
        fifo.Peek(headerLength, header);
        // With a wrong header the start of the next message is unknown, so reading cannot simply
        // skip ahead.
        if (!CheckHeader(header, headerLength)) {
            SdkTrace("The Message format is not correct\n");
            return false;
        }
        uint32_t size = HeaderSize(header);
        // If the header says 100 bytes and 60 are there, nothing is taken; a later Poll starts
        // again from the same header.
        if (uint32_t(fifo.m_count) < size) return true;
        uint8_t* bytes = AllocBytes(size);
        if (!bytes || !fifo.Read(size, bytes)) {
            ExtAlloc::Free(bytes);
            SdkTrace("Error: could not read the fifo.\n");
            return false;
        }
        uint8_t messageClass = HeaderClass(bytes);
        if (messageClass == kClassEncrypted) SdkTrace("Read Encrypted Message\n");
        // Class 3 is never decoded; it ends the link without the decoding trace.
        clMessage* message = messageClass == 3 ? nullptr : DecodeReceivedMessage(m_context, bytes, size);
        ExtAlloc::Free(bytes);
        if (!message) {
            if (messageClass != 3) SdkTrace("Error decoding message\n");
            return false;
        }
        // The queue now owns the message; whoever pops it deletes it.
        m_receiveQueue.Push(0, message);
    }
}

// ---- messages

static bool IsControlMessage(const clMessage& message) {
    // The class is tested first because type numbers count only within their class. It also makes
    // the casts to clPWMessage in the callers valid.
    return message.Class() == kClassService &&
           (message.Type() == kUdpIdentityMessage || message.Type() == kSecureMessage);
}

// Picks control messages from anywhere in the queue and leaves the others in order. The handshake
// needs this, as it waits without handing game messages to the caller, and one lying in front
// would otherwise block the key.
void clConnectElem::HandleQueuedControlMessages() {
    while (clMessage* control = m_receiveQueue.TakeFirst(IsControlMessage)) {
        const clPWMessage& pw = static_cast<const clPWMessage&>(*control);
        if (pw.Type() == kSecureMessage)
            HandleSecureMessage(pw);
        else
            HandleUdpIdentity(pw);
        delete control;
    }
}

// Handles control messages when their turn comes and returns the first other message, or null once
// the queue is empty.
clMessage* clConnectElem::NextTCPMessage() {
    for (;;) {
        clMessage* message = m_receiveQueue.Pop();
        if (!message || !IsControlMessage(*message)) return message;
        const clPWMessage& pw = static_cast<const clPWMessage&>(*message);
        if (pw.Type() == kSecureMessage)
            HandleSecureMessage(pw);
        else
            HandleUdpIdentity(pw);
        delete message;
    }
}

// Only queues the message; it is sent by a later FlushSendQueue. The message is a local, so the
// queue must not depend on its address afterwards. The true returned says nothing about delivery.
bool clConnectElem::SendPWMessage(uint8_t type, uint8_t routing1, uint8_t routing2, const clDataList* list) {
    clPWMessage message(m_context, type, 0, routing1, routing2, list);
    m_sendQueue.Push(0, &message);
    return true;
}

bool clConnectElem::SendEncryptedMessage(uint8_t type, uint8_t routing1, uint8_t routing2,
                                         const clDataList* list) {
    // Before the handshake the peer has no session key to read it with, so the call fails and does
    // not fall back to plain sending.
    if (!m_encrypted) return false;
    clPWEncryptMessage message(m_context, type, 0, routing1, routing2, list);
    return m_sendQueue.Push(0, &message);
}

bool clConnectElem::SendGameMessage(uint8_t sendMode, uint16_t playerId, uint8_t flags, const uint8_t* bytes,
                                    uint32_t length) {
    clGameMessage message(m_context, playerId, sendMode, flags, bytes, length);
    // Messages that must arrive go over TCP; what follows concerns the replaceable ones sent as
    // datagrams.
    if (!(flags & kFlagReplaceable)) return m_sendQueue.Push(int16_t(playerId), &message);

    if (m_endpoint) {
        // Each datagram must start with the peer's id, so nothing can be sent until the peer has
        // told it.
        if (m_peerUdpId == 0) return false;
        if (m_peerUdpPort == 0) {
            SendOwnUdpId();
            return false;
        }
    }
    // A pending message of the same kind for the same player gives way to the new one.
    unsigned compared = sendMode == SENDTOPLAYERGROUP || sendMode == SENDTOPLAYER ? 3 : 1;
    for (auto it = m_pendingUdp.begin(); it != m_pendingUdp.end(); ++it) {
        const clGameMessage& queued = **it;
        if (queued.Type() != sendMode || queued.PlayerId() != playerId) continue;
        // A body shorter than the compared bytes matches nothing, so such messages are all kept;
        // the length test also stops memcmp from reading past either body.
        bool same = queued.Length() >= compared && length >= compared &&
                    std::memcmp(queued.Bytes(), bytes, compared) == 0;
        if (same) {
            m_pendingUdp.Erase(it);
            // The iterator is no longer valid after Erase. Stopping is also enough, since each
            // send removes its match and so leaves at most one.
            break;
        }
    }
    // The new message goes to the end, not into the place of the one it replaced.
    m_pendingUdp.push_back(new clGameMessage(message));
    return true;
}

// ---- UDP identity

void clConnectElem::SendOwnUdpId() {
    clDataList list;
    // The list holds signed numbers, so an id above 2147483647 travels as negative; the cast in
    // HandleUdpIdentity restores it.
    list.AddNumber(int32_t(m_ownUdpId));
    TraceNumber("Send UDPConnectID: %lld\n", m_ownUdpId);
    SendPWMessage(kUdpIdentityMessage, kUdpIdentityRouting1, kUdpIdentityRouting2, &list);
}

void clConnectElem::HandleUdpIdentity(const clPWMessage& message) {
    int32_t id = 0;
    if (!message.Body() || !message.Body()->GetLong(0, id)) return;
    // Has to be set before the SendGameMessage below, which refuses to queue a datagram while this
    // is 0.
    m_peerUdpId = uint32_t(id);
    TraceNumber("Read UDPConnectID: %lld\n", id);
    const uint8_t body = 0;
    SdkTrace("Send EVENT_UDPCONNECT\n");
    // The datagram shows the peer which port this side sends from. Its one-byte body is compared
    // whole, so a repeated identity replaces a waiting event and does not add another.
    SendGameMessage(kUdpConnectEvent, 0, kFlagReplaceable, &body, 1);
}

// Takes at most one datagram per call. Null can mean that none was there, that it was rejected or
// that it was only the connect event, so null does not prove the socket is empty.
clMessage* clConnectElem::NextUDPMessage() {
    if (!m_endpoint) return nullptr;
    uint32_t address = 0;
    uint16_t port = 0;
    int32_t length = 0;
    uint8_t* bytes = m_endpoint->ReceiveFrom(address, port, length);
    if (!bytes) return nullptr;
    clMessage* message = nullptr;
    // The length is tested first, because the class can be read only from a complete header.
    if (length >= PWHEADERSIZE && HeaderClass(bytes) == 3) {
        SdkTrace("Wrong UDPMessage Property\n");
    } else {
        message = DecodeReceivedMessage(m_context, bytes, uint32_t(length));
        if (!message) SdkTrace("UDPMessage Not decoded\n");
    }
    ExtAlloc::Free(bytes);
    if (!message) return nullptr;
    clGameMessage* game = message->Class() == kClassGame ? static_cast<clGameMessage*>(message) : nullptr;
    uint32_t sender = 0;
    if (game && game->Length() >= kUdpIdSize)
        for (uint32_t i = 0; i < kUdpIdSize; i++) sender |= uint32_t(game->Bytes()[i]) << (8 * i);
    // The sender wrote the id it believes belongs to this side. Anything else, a body too short
    // for an id or a message of another class is discarded.
    if (!game || game->Length() < kUdpIdSize || sender != m_ownUdpId) {
        TraceNumber("Incorrect UDPConnectID %lld\n", sender);
        delete message;
        return nullptr;
    }
    // Learned only after the id matched, so a stray datagram cannot change where answers go.
    m_peerUdpPort = port;
    // The caller gets the message without the id in front, as it was before Poll added it. The old
    // one is deleted only afterwards, as the new body is read from it.
    clGameMessage* stripped = new clGameMessage(m_context, game->PlayerId(), game->Type(), game->Flags(),
                                                game->Bytes() + kUdpIdSize, game->Length() - kUdpIdSize);
    delete message;
    // This event exists to carry the port taken above, so it is not passed on.
    if (stripped->Type() == kUdpConnectEvent) {
        SdkTrace("Read EVENT_UDPCONNECT\n");
        delete stripped;
        return nullptr;
    }
    return stripped;
}

// ---- the secure handshake

// Reads [sub-type, [format, length, bytes]]; the bytes must number exactly length.
static bool ReadKeyItems(const clDataList& body, const clDataBin*& bytes) {
    clDataList* inner = nullptr;
    int32_t format = 0, length = 0;
    if (!body.GetListItem(1, inner) || !inner->GetLong(0, format) || !inner->GetLong(1, length) ||
        !inner->GetBinaryItem(2, bytes))
        return false;
    // The sign is tested before the cast: -1 would otherwise turn into 4294967295.
    return length >= 0 && bytes->Size() == uint32_t(length);
}

// Builds the nested list that ReadKeyItems takes apart, so the two must change together. The
// message is only queued here.
static void SendKeyMessage(clConnectElem& element, int subType, const uint8_t* bytes, uint32_t length) {
    clDataList key, body;
    key.AddNumber(kSecureKeyFormat);
    key.AddNumber(int32_t(length));
    key.AddBinary(bytes, length);
    body.AddNumber(subType);
    body.AddList(key);
    element.SendPWMessage(kSecureMessage, kSecureRouting1, kSecureRouting2, &body);
}

void clConnectElem::HandleSecureMessage(const clPWMessage& message) {
    const clDataList* body = message.Body();
    int32_t subType = 0;
    if (!body || !body->GetLong(0, subType)) return;
    // The peer can switch encryption off at any time; from then on SendEncryptedMessage fails.
    if (subType == kSecureOff) {
        m_encrypted = 0;
        return;
    }
    const clDataBin* bytes = nullptr;
    if (subType == kSecurePublicKey) {
        RSAPublicKey peerKey;
        // A key that cannot be read is ignored and leaves the present state as it is.
        if (!ReadKeyItems(*body, bytes) || !ReadRSAPublicKey(bytes->data(), bytes->Size(), peerKey)) return;
        uint8_t encrypted[kRsaMaxLen];
        uint32_t encryptedLength = 0;
        // The first call passes no buffer and only asks for the size, which is checked against the
        // array before the second call writes into it.
        m_context->EncryptWithPublicKey(&peerKey, m_context->GetSessionKey(),
                                        m_context->GetSessionKeyLength(), nullptr, &encryptedLength);
        if (encryptedLength == 0 || encryptedLength > sizeof encrypted ||
            !m_context->EncryptWithPublicKey(&peerKey, m_context->GetSessionKey(),
                                             m_context->GetSessionKeyLength(), encrypted, &encryptedLength))
            return;
        SendKeyMessage(*this, kSecureSessionKey, encrypted, encryptedLength);
        // Set after the session key was queued: messages leave in order, so the peer has the key
        // before the first encrypted message.
        m_encrypted = 1;
        SdkTrace("Read Public Key Msg\n");
    } else if (subType == kSecureSessionKey) {
        // Only a decryption that gives exactly a session key installs it; anything else ends the
        // handshake without encryption.
        uint8_t plain[kRsaMaxLen];
        uint32_t plainLength = 0;
        bool ok = ReadKeyItems(*body, bytes);
        if (ok) {
            // Asks for the size first, as above; the claimed size must fit the buffer before
            // anything is decrypted into it.
            m_context->DecryptWithPrivateKey(bytes->data(), bytes->Size(), nullptr, &plainLength);
            ok = plainLength > 0 && plainLength <= sizeof plain &&
                 m_context->DecryptWithPrivateKey(bytes->data(), bytes->Size(), plain, &plainLength) &&
                 plainLength == kSessionKeySize && m_context->SetSessionKey(plain, plainLength);
        }
        // Wipes the session key from the stack on success and on failure alike.
        std::memset(plain, 0, sizeof plain);
        if (ok) {
            m_encrypted = 1;
        } else {
            m_encrypted = 0;
            // Lets InitializeSecureTransmission stop at once and not wait for its deadline.
            m_handshakeFailed = 1;
        }
    }
}

// Blocks until the handshake ends, the link is lost or the time is up. It polls by itself, so game
// messages that arrive meanwhile stay in the receive queue for NextMessage.
bool clConnectElem::InitializeSecureTransmission() {
    SdkTrace("InitializeSecureTransmission\n");
    if (m_encrypted) {
        SdkTrace("Encryption Already Enabled: returning true\n");
        return true;
    }
    if (!m_stream || !m_stream->m_connected) {
        SdkTrace("Connection Not Ready: returning false\n");
        return false;
    }
    uint8_t key[kRsaPublicKeySize];
    m_context->GetPublicKey(key);
    // A failure from an earlier attempt would otherwise end this one in its first round.
    m_handshakeFailed = 0;
    SendKeyMessage(*this, kSecurePublicKey, key, sizeof key);

    ULONGLONG deadline = GetTickCount64() + kHandshakeWaitMs;
    for (;;) {
        if (!Poll()) {
            SdkTrace("Disconnected: returning false\n");
            return false;
        }
        // Poll only queues what arrived; the keys take effect here, so m_encrypted must be tested
        // after this call.
        HandleQueuedControlMessages();
        if (m_encrypted) {
            // Two steps: the queue is handed to the stream, then the stream to the socket. Without
            // them the answer would wait for the caller's next Poll.
            FlushSendQueue(); // an answer to the peer's own key leaves now
            m_stream->Flush();
            SdkTrace("Encryption Established: returning true\n");
            return true;
        }
        ULONGLONG now = GetTickCount64();
        // Tested after polling, so an answer that came in during the last wait is still used.
        if (m_handshakeFailed || now >= deadline) break;
        // Sleep on the socket until bytes arrive or the wait is over.
        fd_set readable;
        // Built anew in each round, because select overwrites the set with its result.
        FD_ZERO(&readable);
        FD_SET(int(m_stream->m_socket.Handle()), &readable);
        ULONGLONG left = deadline - now;
        // Splits the remaining milliseconds into seconds and microseconds: 2500 becomes 2 and
        // 500000. It cannot be negative, as now is below the deadline here.
        const timeval wait = {long(left / 1000), long((left % 1000) * 1000)};
        // Winsock ignores the first argument. A timeout is no error: the loop goes round once
        // more, polls and then stops at the deadline.
        if (select(0, &readable, nullptr, nullptr, &wait) == SOCKET_ERROR) break;
    }
    m_encrypted = 0;
    SdkTrace("Encryption Timeout: returning false\n");
    return false;
}
