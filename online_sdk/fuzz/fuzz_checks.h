// What the fuzz targets check on one input; the regression test replays kept inputs through the same.
#pragma once

#include "online_sdk/data_serialize.h"
#include "online_sdk/message.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

// The typed-list reader on any bytes: it never reads outside them, and whatever it accepts writes
// back to a form that reads again to the same bytes.
inline bool CheckDataSerialize(const uint8_t* data, size_t size) {
    clDataSerialize serializer;
    clDataList list;
    if (!serializer.Read(data, size, list)) return true;
    clDataBin written, rewritten;
    clDataList again;
    if (!serializer.Write(list, written)) return false;
    if (!serializer.Read(written, again)) return false;
    if (!serializer.Write(again, rewritten)) return false;
    return written.size() == rewritten.size() &&
           (written.empty() || std::memcmp(written.data(), rewritten.data(), written.size()) == 0);
}

// Message decoding on any bytes: a decoded service message encodes again, and that decodes too.
inline bool CheckMessageDecode(clCryptoContext* context, const uint8_t* data, size_t size) {
    if (size > MAXMESSAGESIZE) return true;
    clMessage* message = DecodeReceivedMessage(context, data, uint32_t(size));
    if (!message) return true;
    bool ok = true;
    ExtAlloc::string trace;
    message->PrintToText(trace);
    uint32_t length = 0;
    uint8_t* encoded = message->Encode(length);
    if (encoded) {
        clMessage* again = DecodeReceivedMessage(context, encoded, length);
        ok = again != nullptr && again->Class() == message->Class() && again->Type() == message->Type();
        delete again;
        ExtAlloc::Free(encoded);
    } else {
        // only an encrypted body too long for the cipher may fail to encode again
        ok = message->Class() == kClassEncrypted;
    }
    delete message;
    return ok;
}

#include "online_sdk/connect_elem.h"

// The connection element's receive path on any bytes: they arrive in pieces (the first byte of
// each piece gives its length), are cut into messages, decoded and handled (the handshake and
// pairing messages included) without reading outside them; the element keeps its queues whole.
inline bool CheckConnectionReceive(const uint8_t* data, size_t size) {
    clConnectElem element(kConnOptTcp, 30, 4, 1, 105, 0, 0);
    clFifo& fifo = element.Stream()->m_receive;
    size_t at = 0;
    bool lost = false;
    while (at < size && !lost) {
        size_t piece = 1 + data[at++] % 64;
        if (piece > size - at) piece = size - at;
        fifo.Append(data + at, uint32_t(piece));
        at += piece;
        lost = !element.ReadMessages();
        while (clMessage* message = element.NextTCPMessage()) delete message;
    }
    if (fifo.m_count < 0) return false;
    return element.ReceiveQueue().ElementCount() == 0;
}
