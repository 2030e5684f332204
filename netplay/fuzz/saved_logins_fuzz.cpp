// Fuzz target: the saved-logins file reader, with a password cipher under a key of its own.
#include "netplay/fuzz/fuzz_checks.h"

#include <cstdlib>
#include <string>
#include <unistd.h>

static char s_folder[] = "/tmp/lexadore_fuzz_logins_XXXXXX";

// The key file and its folder go when the run ends.
static void RemoveKeyFolder() {
    DestroyPasswordCipher();
    unlink((std::string(s_folder) + "/" + kPasswordKeyFileName).c_str());
    rmdir(s_folder);
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    if (!mkdtemp(s_folder) || !CreatePasswordCipher(s_folder)) std::abort();
    std::atexit(RemoveKeyFolder);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (!CheckSavedLogins(data, size)) std::abort();
    return 0;
}
