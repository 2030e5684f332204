// The session's received-move slots.
#include "netplay/session.h"

MovePacket g_ReceivedMoves[22] = {};
MovePacket g_ReceivedTop = {};
bool g_bReceivedMove = false;
bool g_bReceivedTop = false;
