// Fuzzes the reading of a pane's text of the layout files.
#include <cstdlib>

#include "shell/fuzz/fuzz_checks.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (!CheckPaneValue(data, size)) std::abort();
    return 0;
}
