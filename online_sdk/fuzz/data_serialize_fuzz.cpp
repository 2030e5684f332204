// Fuzz target: the typed-list reader.
#include "online_sdk/fuzz/fuzz_checks.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (!CheckDataSerialize(data, size)) std::abort();
    return 0;
}
