// Files, paths, directories, file search and the Windows-1252 / UTF-8 conversion at the operating system.
#pragma once

#include "platform/win32/win32_types.h"
