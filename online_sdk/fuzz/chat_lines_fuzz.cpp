// Fuzz target: IRC lines, chat texts and tags.
#include "online_sdk/fuzz/fuzz_checks.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (!CheckChatLines(data, size)) std::abort();
    return 0;
}
