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

#include "online_sdk/chat_library.h"
#include "online_sdk/service_client.h"

// The chat library on any received bytes: frames cut, deciphered and their lines played through
// every handler (with the chat text's parser), never reading outside a buffer; an unreadable
// frame only refuses the link.
inline bool CheckChatFrames(const uint8_t* data, size_t size) {
    clGLIRCLib chat;
    chat.Register(nullptr, "Kim", "LEXADORE2", "Kim");
    chat.m_receive.Append(data, uint32_t(size));
    chat.PlayFrames();
    return true;
}

// IRC lines and chat texts on any bytes: each line parsed and dispatched; the text parsed as a
// chat text, its fields bounded; a tag of the first bytes scrambles and comes back.
inline bool CheckChatLines(const uint8_t* data, size_t size) {
    clGLIRCLib chat;
    chat.Register(nullptr, "Kim", "LEXADORE2", "Kim");
    std::string text(reinterpret_cast<const char*>(data), size);
    for (char& c : text)
        if (c == '\0') c = ' ';
    size_t at = 0;
    while (at <= text.size()) {
        size_t end = text.find('\n', at);
        std::string line = text.substr(at, end == std::string::npos ? std::string::npos : end - at);
        std::vector<char> buffer(line.begin(), line.end());
        buffer.push_back('\0');
        chat.ParseLine(buffer.data());
        if (end == std::string::npos) break;
        at = end + 1;
    }
    ChatText parsed;
    if (ParseChatText(text.c_str(), parsed) &&
        (std::strlen(parsed.tag) >= sizeof parsed.tag || std::strlen(parsed.font) > kChatFontMax))
        return false;
    std::string tag = text.substr(0, kTagMax);
    char scrambled[kScrambledTagSize + 1], back[kTagMax + 1];
    ScrambleTag(tag.c_str(), scrambled);
    UnscrambleTag(scrambled, back);
    return std::strcmp(back, tag.c_str()) == 0;
}

// The lobby and friends handlers on any list: the first byte picks the lobby code or the friends
// type, the rest is read as the message's list; every handler reads by position without reading
// outside the list, and the queue empties.
inline bool CheckLobbyAndFriendsHandlers(const uint8_t* data, size_t size) {
    if (size < 2) return true;
    clDataSerialize serializer;
    clDataList list;
    if (!serializer.Read(data + 2, size - 2, list)) return true;
    static const uint8_t kFriendsTypes[] = {8, 74, 75, 76, 78, 79, 80, 81, 84, 85, 88, 90, 91, 101, 133, 152};
    CServiceClient client;
    CConnection router;
    client.Lobby().Init(&router, &client.Queue(kQueueLobby), "Kim", "", "");
    client.Friends().SetConnection(&router, &client.Queue(kQueueFriends));
    if (data[0] & 1) {
        uint8_t type = kFriendsTypes[data[1] % sizeof kFriendsTypes];
        bool reply = data[0] & 2;
        client.Queue(kQueueFriends).Push(new CCurMessage(reply ? uint8_t(38 + ((data[0] >> 2) & 1)) : type, &list, 0));
        client.HandleQueue(kQueueFriends, 1000);
    } else {
        client.Queue(kQueueLobby).Push(new CCurMessage(209, &list, data[1]));
        client.HandleQueue(kQueueLobby, 1000);
    }
    bool empty = client.Queue(kQueueLobby).Count() == 0 && client.Queue(kQueueFriends).Count() == 0;
    client.Friends().Reset();
    client.Lobby().Reset();
    return empty;
}
