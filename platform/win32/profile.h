// The ini profile functions.
#pragma once

#include "platform/win32/win32_types.h"
