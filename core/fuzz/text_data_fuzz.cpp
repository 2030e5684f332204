// Fuzz target: the text data-file parser.
#include <cstdlib>

#include "core/fuzz/fuzz_checks.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (!CheckTextData(data, size)) std::abort();
    return 0;
}
