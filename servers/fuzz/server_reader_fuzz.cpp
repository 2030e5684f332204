// Fuzz target: the servers' message reader on any bytes, under a session key and without one:
// it takes whole messages only, never reads outside the bytes, and a body it accepts writes
// back to a message that reads again to the same list.
#include "online_sdk/data_serialize.h"
#include "servers/server_wire.h"

#include <cstdlib>

static bool SameList(const clDataList& a, const clDataList& b) {
    clDataSerialize writer;
    clDataBin first, second;
    return writer.Write(a, first) && writer.Write(b, second) && first.size() == second.size() &&
           std::equal(first.begin(), first.end(), second.begin());
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static SessionCipher* keyed = [] {
        SessionCipher* cipher = new SessionCipher;
        const uint8_t key[16] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
        cipher->SetKey(key, sizeof key);
        return cipher;
    }();
    static SessionCipher unkeyed;
    const SessionCipher* ciphers[] = {keyed, &unkeyed};
    for (const SessionCipher* cipher : ciphers) {
        Bytes buffer(data, data + size);
        Frame frame;
        for (;;) {
            size_t before = buffer.size();
            ReadResult result = ReadFrame(buffer, *cipher, frame);
            if (result == ReadResult::NeedMore) {
                if (buffer.size() != before) std::abort();
                break;
            }
            if (result == ReadResult::Bad) break;
            if (buffer.size() >= before) std::abort();
            if (frame.messageClass == 0 || frame.messageClass == 2) {
                Bytes again = WriteFrame(frame.type, frame.body, frame.messageClass == 2 ? cipher : nullptr);
                Frame reread;
                if (ReadFrame(again, *cipher, reread) != ReadResult::Message ||
                    !SameList(frame.body, reread.body))
                    std::abort();
            }
        }
    }
    return 0;
}
