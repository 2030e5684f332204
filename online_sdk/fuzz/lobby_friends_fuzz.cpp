// Fuzz target: the lobby and friends handlers on any list.
#include "online_sdk/fuzz/fuzz_checks.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (!CheckLobbyAndFriendsHandlers(data, size)) std::abort();
    return 0;
}
