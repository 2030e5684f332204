// A network session whose every step is an empty answer: connected, its connect step waiting,
// nothing received, whatever it sends dropped. Benchmarks and fuzz targets take it as their
// session and override only what they look at.
#pragma once

#include <cstdint>

#include "netplay/network_session.h"

namespace net_test {

class CQuietSession : public CNetworkSession {
public:
    int Tick(const MSG*) override { return kConnConnected; }
    int PollConnection() override { return kConnConnected; }
    int ConnectStep(const MSG*) override { return kConnectWaiting; }
    void OnGameEnd(int) override {}
    void ExitGameSpecific(int) override {}
    void Shutdown(int) override {}
    uint8_t* ReceiveNext(int*) override { return nullptr; }
    void SendToAll(const uint8_t*, int) override {}
    void SendToPlayer(const uint8_t*, int, int) override {}
    void Pump() override {}
};

} // namespace net_test
