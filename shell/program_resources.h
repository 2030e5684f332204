// The program's compiled resources (string table, version block, dialogs, menus, pictures), made
// at build time from data/lexadore.rc.
#pragma once

#include "platform/win32/win32_types.h"

// Registers the resources with the window layer; call it once at start-up before loading any
// text or template (later calls do nothing). FALSE when the table is damaged.
BOOL RegisterProgramResources();
