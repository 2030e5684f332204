// Fuzzes the server list's way in: the input is served as the list page's whole answer to the
// download (status line, headers, body of any framing), then the file read as the list; the
// same bytes are also taken as the list's address format.
#include "netplay/fuzz/online_fuzz_checks.h"

#include <cstdlib>

namespace {

char s_folder[] = "/tmp/lexadore_fuzz_list_XXXXXX";
std::string s_file;
online_fuzz::AnswerServer* s_server = nullptr;

void RemoveFolder() {
    unlink(s_file.c_str());
    rmdir(s_folder);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    if (!mkdtemp(s_folder)) std::abort();
    s_file = std::string(s_folder) + "/pwnew2005.ini";
    std::atexit(RemoveFolder);
    s_server = new online_fuzz::AnswerServer; // lives as long as its thread
    if (!s_server->Start()) std::abort();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    s_server->SetAnswer(data, size);
    if (!online_fuzz::CheckDownloadAnswer(s_server->Port(), s_file, "[Servers]\r\nRouterIP0=old\r\n")) std::abort();
    if (!online_fuzz::CheckConnectFormat(data, size)) std::abort();
    return 0;
}
