// Fuzz target: the tournament file reader, and the standings and pairing of what it accepts.
#include <cstdlib>

#include "players/fuzz/fuzz_checks.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (!CheckTournament(data, size)) std::abort();
    return 0;
}
