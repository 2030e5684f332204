// Fuzz target: the CrossAgrams file reader.
#include <cstdlib>

#include "core/fuzz/fuzz_checks.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (!CheckCrossAgrams(data, size)) std::abort();
    return 0;
}
