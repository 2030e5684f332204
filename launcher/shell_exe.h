// Starting what the configuration's Run action names.
//
// The command is never handed to a shell: it is split into a program and its arguments by the
// Windows rules (values put in by variables stay one literal piece) and the program is started
// directly; a document or an address is opened with the desktop's opener.
#pragma once

#include <string>
#include <vector>

#include "platform/win32/win32_types.h"

// The platform identifier of the system (1 the Windows 95 family, 2 the NT family), 0 when the
// version cannot be read.
LONG GetPlatformId();

// Splits a Run command into the program and its arguments by the Windows rules (as the layer's
// SplitCommandLine does), except that a marked value is literal text belonging to the piece it
// stands in: no blank, quote or backslash inside it acts, so a variable cannot add arguments.
std::vector<std::string> SplitRunCommand(const std::string& command);

// Starts the command without waiting; always false (nothing to redraw).
bool RunCommand(const std::string& command);
