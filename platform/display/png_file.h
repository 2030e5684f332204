// PNG files of 32-bit 0x00RRGGBB pixels (screenshots), through libpng.
#pragma once

#include <string>

#include "platform/win32/win32_types.h"

// Writes width x height pixels (rows `pitch` pixels apart) as an 8-bit RGB PNG, into a temporary
// file renamed over `path` (operating-system path). FALSE when the file cannot be written.
BOOL WritePngFile(const std::string& path, const DWORD* pixels, int width, int height, int pitch);
