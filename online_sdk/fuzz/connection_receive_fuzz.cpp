// Fuzz target: the connection element's receive path: cutting messages, decoding, the handshake.
#include "online_sdk/fuzz/fuzz_checks.h"

static int64_t FixedSecond() {
    return 1700000000;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // One context lives throughout, so the process key pair is made once, not for every input.
    static clCryptoContext* kept = [] {
        SetCryptoTimeSeedForTests(FixedSecond); // reproducible keys, so crashes replay
        return new clCryptoContext;
    }();
    (void)kept;
    if (!CheckConnectionReceive(data, size)) std::abort();
    return 0;
}
