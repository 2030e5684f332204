// Test support of the shell's tests: the sound services over the build's sounds on the null device,
// and stand-ins of the main loop's pump mode and the status line (view_stand_ins_test.cpp).
#pragma once

#include <string>
#include <vector>

#include "view/rooms.h"

namespace shell_test {

// Starts the sound services over the build's sound folder once, and clears the null device's
// record.
void StartRecordedSound();

} // namespace shell_test
