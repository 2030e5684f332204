// The registry, kept in one file per hive.
#pragma once

#include "platform/win32/win32_types.h"
