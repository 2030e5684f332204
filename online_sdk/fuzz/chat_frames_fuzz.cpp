// Fuzz target: the chat link's received frames.
#include "online_sdk/fuzz/fuzz_checks.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (!CheckChatFrames(data, size)) std::abort();
    return 0;
}
