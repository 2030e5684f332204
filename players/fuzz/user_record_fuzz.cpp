// Fuzz target: the profile file reader.
#include <cstdlib>

#include "players/fuzz/fuzz_checks.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (!CheckUserRecord(data, size) || !CheckProfileRead(data, size)) std::abort();
    return 0;
}
