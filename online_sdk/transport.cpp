// The block fifo, the TCP stream and the datagram endpoint.
#include "online_sdk/transport.h"

#include "online_sdk/trace.h"
#include "platform/win32/clock.h"

#include <cstdio>
#include <cstring>

// ---- the fifo

bool clFifo::Append(const uint8_t* bytes, uint32_t length) {
    // Fills the last block before adding another: 5000 bytes into an empty fifo make blocks of
    // 2048, 2048 and 904.
    uint32_t done = 0;
    while (done < length) {
        if (empty() || back()->m_write == kFifoBlockSize) push_back(new clMemoryElement);
        clMemoryElement* block = back();
        uint32_t room = kFifoBlockSize - block->m_write;
        uint32_t part = length - done < room ? length - done : room;
        std::memcpy(block->m_data + block->m_write, bytes + done, part);
        block->m_write += part;
        done += part;
    }
    m_count += int32_t(length);
    return true;
}

bool clFifo::Read(uint32_t length, uint8_t* destination) {
    // Checked before any copying, so a read that is too long leaves the fifo as it was.
    if (m_count < 0 || uint32_t(m_count) < length) return false;
    uint32_t done = 0;
    while (done < length) {
        clMemoryElement* block = front();
        uint32_t held = block->m_write - block->m_read;
        uint32_t part = length - done < held ? length - done : held;
        std::memcpy(destination + done, block->m_data + block->m_read, part);
        block->m_read += part;
        done += part;
        // A drained block goes at once, so the next pass starts on a block that still has unread
        // bytes.
        if (block->m_read == block->m_write) PopFront();
    }
    m_count -= int32_t(length);
    return true;
}

bool clFifo::Peek(uint32_t length, uint8_t* destination) const {
    // Moves no read position. Unlike Read, it copies what there is when too little is held, and
    // then returns false.
    uint32_t done = 0;
    for (const clMemoryElement* block : *this) {
        if (done == length) break;
        uint32_t held = block->m_write - block->m_read;
        uint32_t part = length - done < held ? length - done : held;
        std::memcpy(destination + done, block->m_data + block->m_read, part);
        done += part;
    }
    return done == length;
}

void clFifo::Clear() {
    clPointerList<clMemoryElement>::Clear();
    // The count is kept apart from the list of blocks, so it has to be reset with them.
    m_count = 0;
}

// ---- the TCP stream

clTCPProtocol::clTCPProtocol()
    : m_error(0), m_connected(0), m_lastSend(LxTime(nullptr)), m_lastReceive(m_lastSend), m_idleLimit(0) {}

clTCPProtocol::~clTCPProtocol() {
    Close();
}

bool clTCPProtocol::ConnectWith(bool byName, const char* hostName, uint32_t address, uint16_t port) {
    // The chain stops at the first step that fails, so the socket's last error belongs to that
    // step.
    bool ok = m_socket.OpenStream() && m_socket.Bind(0, 0) && m_socket.SetNonBlocking(true) &&
              (byName ? m_socket.ConnectByName(hostName, port) : m_socket.ConnectByAddress(address, port)) &&
              m_socket.SetNoDelay(true);
    if (ok) {
        m_error = 0;
        // Both times restart here, so the idle limit runs from this connection and not from an
        // earlier one.
        m_lastSend = m_lastReceive = LxTime(nullptr);
        m_connected = 1;
        return true;
    }
    m_error = m_socket.LastError();
    if (m_socket.Handle() != INVALID_SOCKET) {
        if (byName) {
            // Close can overwrite m_error with its own failure, so the reason for the failed
            // connect is put back afterwards.
            int kept = m_error;
            Close();
            m_error = kept;
        } else {
            m_socket.Close();
        }
    }
    return false;
}

bool clTCPProtocol::Connect(const char* hostName, uint16_t port) {
    return ConnectWith(true, hostName, 0, port);
}

bool clTCPProtocol::ConnectAddress(uint32_t address, uint16_t port) {
    return ConnectWith(false, nullptr, address, port);
}

bool clTCPProtocol::ReadSocket() {
    uint8_t chunk[kSocketChunk];
    int got;
    // A full chunk means more may be waiting; a short one ends the loop. 2500 waiting bytes can
    // come as 1000, 1000 and 500.
    do {
        got = m_socket.Receive(chunk, kSocketChunk);
        if (got > 0) {
            m_receive.Append(chunk, uint32_t(got));
            m_lastReceive = LxTime(nullptr);
        }
    } while (got == kSocketChunk);
    // Tested after reading, so bytes that have just arrived count as activity. With a limit of 30,
    // a gap of 30 seconds passes and 31 fails; a limit of 0 turns the test off.
    time_t now = LxTime(nullptr);
    if (m_idleLimit != 0 && now - m_lastReceive > m_idleLimit) {
        char text[64];
        std::snprintf(text, sizeof text, "Timeout: %lld : %lld \n", (long long)now, (long long)m_lastReceive);
        SdkTrace(text);
        m_error = kStreamErrorIdle;
    }
    // A socket error replaces the idle one. m_error is not cleared here, so later calls keep
    // returning false until a connect succeeds.
    if (m_socket.LastError() != 0) m_error = m_socket.LastError();
    return m_error == 0;
}

bool clTCPProtocol::Flush() {
    uint8_t chunk[kSocketChunk];
    while (m_send.m_count > 0) {
        uint32_t part = m_send.m_count < kSocketChunk ? uint32_t(m_send.m_count) : uint32_t(kSocketChunk);
        // Bytes are only peeked before the send, and the Read below removes just as many as the
        // socket took. The rest stays in order for the next Flush.
        m_send.Peek(part, chunk);
        int sent = m_socket.Send(chunk, int(part));
        if (sent <= 0) break;
        m_send.Read(uint32_t(sent), chunk);
        m_lastSend = LxTime(nullptr);
    }
    return m_error == 0;
}

bool clTCPProtocol::Send(const uint8_t* bytes, uint32_t length) {
    // With bytes still waiting, new ones must queue behind them or the stream would be out of
    // order.
    if (m_send.m_count > 0) return m_send.Append(bytes, length);
    uint32_t done = 0;
    while (done < length) {
        uint32_t part = length - done < uint32_t(kSocketChunk) ? length - done : uint32_t(kSocketChunk);
        int sent = m_socket.Send(bytes + done, int(part));
        if (sent <= 0) break;
        done += uint32_t(sent);
        m_lastSend = LxTime(nullptr);
    }
    if (done == length) return true;
    // False means nothing was sent or queued, so the caller still has the whole message. After a
    // partial send the rest is queued and the result is true: if 1000 of 2500 bytes went out, 1500
    // are left for Flush.
    if (done == 0) return false;
    return m_send.Append(bytes + done, length - done);
}

int clTCPProtocol::SendRaw(const uint8_t* bytes, uint32_t length) {
    // Goes past m_send and queues nothing, so the caller must deal with a short count.
    int sent = m_socket.Send(bytes, int(length));
    if (m_socket.LastError() != 0) m_error = m_socket.LastError();
    return sent;
}

bool clTCPProtocol::Close() {
    m_connected = 0;
    // Unsent bytes are dropped, but m_receive is left alone, so what arrived before the close can
    // still be read. Closing again returns true.
    m_send.Clear();
    if (m_socket.Handle() == INVALID_SOCKET) return true;
    if (!m_socket.Close()) {
        m_error = m_socket.LastError();
        return false;
    }
    return true;
}

// ---- the datagram endpoint

clUDPEndpoint::clUDPEndpoint(int32_t sendBufferSize, int32_t receiveBufferSize)
    : m_sendBufferSize(sendBufferSize), m_receiveBufferSize(receiveBufferSize), m_lastError(0) {}

clUDPEndpoint::~clUDPEndpoint() {
    Close();
}

bool clUDPEndpoint::Open(uint32_t address, uint16_t port, bool broadcast, bool reuseAddress) {
    m_socket.OpenDatagram();
    m_socket.SetNonBlocking(true);
    // Address reuse has to be set before Bind to have an effect on it. Buffer sizes of 0 or less
    // leave the system's defaults.
    if (reuseAddress) m_socket.SetReuseAddress(true);
    if (broadcast) m_socket.SetBroadcast(true);
    if (m_sendBufferSize > 0) m_socket.SetSendBufferSize(m_sendBufferSize);
    if (m_receiveBufferSize > 0) m_socket.SetReceiveBufferSize(m_receiveBufferSize);
    if (!m_socket.Bind(address, port)) {
        SdkTrace("Udp bind error\n");
        m_lastError = m_socket.LastError();
        return false;
    }
    return true;
}

bool clUDPEndpoint::Close() {
    if (m_socket.Handle() != INVALID_SOCKET) m_socket.Close();
    return true;
}

bool clUDPEndpoint::SendTo(const uint8_t* bytes, uint32_t length, uint32_t address, uint16_t port) {
    int sent = m_socket.SendTo(bytes, int(length), address, port);
    m_lastError = m_socket.LastError();
    // The sign is tested first, because -1 as unsigned would be 4294967295.
    return sent >= 0 && uint32_t(sent) == length;
}

uint8_t* clUDPEndpoint::ReceiveFrom(uint32_t& address, uint16_t& port, int32_t& length) {
    int size = kDatagramStartSize;
    uint8_t* work = AllocBytes(size_t(size));
    if (!work) {
        length = -1;
        return nullptr;
    }
    int got = m_socket.ReceiveFrom(work, size, address, port);
    m_lastError = m_socket.LastError();
    uint8_t* result = nullptr;
    length = got;
    if (got > 0) {
        // The copy has the datagram's exact size, so a 20-byte one does not hold on to the
        // 1024-byte work buffer. If this allocation fails, length becomes -1, so null is not taken
        // for an empty socket.
        result = AllocBytes(size_t(got));
        if (result)
            std::memcpy(result, work, size_t(got));
        else
            length = -1;
    }
    ExtAlloc::Free(work);
    return result;
}
