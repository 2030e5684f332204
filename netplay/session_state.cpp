// The session's program-wide values: its mode, the local player and the received-move slots.
#include "netplay/session.h"

int g_nNetworkMode = kNetworkNone;
int g_nLocalPlayerIndex = 0;
MovePacket g_ReceivedMoves[22] = {};
MovePacket g_ReceivedTop = {};
bool g_bReceivedMove = false;
bool g_bReceivedTop = false;
