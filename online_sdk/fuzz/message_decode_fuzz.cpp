// Fuzz target: decoding whole received messages of every class.
#include "online_sdk/fuzz/fuzz_checks.h"

static int64_t FixedSecond() {
    return 1700000000;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static clCryptoContext* context = [] {
        SetCryptoTimeSeedForTests(FixedSecond); // reproducible keys, so crashes replay
        return new clCryptoContext;
    }();
    if (!CheckMessageDecode(context, data, size)) std::abort();
    return 0;
}
