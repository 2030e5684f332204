// Fuzzes the file dialog's cleaning of typed names and its kinds of directory entries.
#include <cstdlib>

#include "shell/fuzz/fuzz_checks.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (!CheckFileName(data, size)) std::abort();
    return 0;
}
