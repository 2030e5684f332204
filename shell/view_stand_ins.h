// Test support of the shell's tests: what the shell's media modules ask of the rooms and the board
// view, answered by stand-ins (view_stand_ins_test.cpp), and the sound services over the build's
// sounds on the null device.
#pragma once

#include <string>
#include <vector>

#include "view/rooms.h"

namespace shell_test {

// The current room GetCurrentRoom answers (kNoRoom unless a test sets one).
extern int g_nRoom;
// The rooms ApplyRoomBackground was asked to redraw, by index.
extern std::vector<int> g_Redrawn;
// Starts the sound services over the build's sound folder once, and clears the null device's
// record.
void StartRecordedSound();

} // namespace shell_test
