// Fuzzes the peer link's block routing and the pre-game readers: byte 0 picks the link and the
// player it speaks for, the rest is the blocks it sends, routed by a host link (even inputs) or a
// client link (odd lengths), then read back as the online session reads them.
#include "netplay/fuzz/online_fuzz_checks.h"

#include <cstdlib>

namespace {

CPeerLink* s_host = nullptr;
CPeerLink* s_client = nullptr;
online_fuzz::CKeepingSession* s_session = nullptr;

void Stop() {
    delete s_host;
    delete s_client;
    delete s_session;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    s_session = new online_fuzz::CKeepingSession;
    s_host = new CPeerLink;
    s_host->SetSession(s_session);
    s_host->Init();
    s_host->Start(kPeerHost, nullptr, 0);
    s_client = new CPeerLink;
    s_client->SetSession(s_session);
    s_client->Init();
    s_client->Start(kPeerClient, "127.0.0.1", 1); // refused: a client link without a connection
    std::atexit(Stop);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    CPeerLink& link = size % 2 ? *s_client : *s_host;
    if (!online_fuzz::CheckPeerBlocks(link, *s_session, data, size)) std::abort();
    return 0;
}
