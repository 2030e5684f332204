// Threads, waits and named objects, the one clock, random numbers, modules, processes and GUIDs.
#pragma once

#include "platform/win32/win32_types.h"
