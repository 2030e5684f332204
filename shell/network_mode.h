// The network session's program-wide values: the kind of session in progress and this machine's
// player in it. The session sets them; the turn steps, panels and boxes read them.
#pragma once

constexpr int kNetworkNone = 0;
constexpr int kNetworkLocal = 1;
constexpr int kNetworkOnline = 2;

// The kind of session in progress: kNetworkNone, kNetworkLocal or kNetworkOnline.
extern int g_iNetMode;
// This machine's player slot in the current network game.
extern int LocalNetPlayerIndex;
