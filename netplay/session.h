// The network session as the turn steps see it: its mode, the local player, the moves sent to
// and received from the other machines, and its information boxes.
#pragma once

#include <cstdint>

#include "core/move_packet.h"
#include "platform/win32/windows.h"
#include "shell/network_mode.h"

// Received moves: one packet per player (by sender index) and one for the round's top move.
extern MovePacket g_ReceivedMoves[22];
extern MovePacket g_ReceivedTop;
extern bool g_bReceivedMove;
extern bool g_bReceivedTop;

// Queues a game message (a record of size bytes, which must be its id's size) for the other
// players of the session; nothing without a session.
void SendGameMessage(const void* record, int size);
// Takes the next received move or top record into its slot and sets its flag.
void PopReceivedMove();
// A modeless network information box, the main user interface locked around it.
int NetInfoMsg(const char* text, UINT type);
// A modal network box of printf-style text (at most 512 characters, then a line end), the main
// user interface locked around it.
int NetMessageBoxF(const char* format, ...);
