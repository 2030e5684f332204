// Registry reads of the launcher: one value of a key as text.
#pragma once

#include <string>

#include "platform/win32/registry.h"

// The value as text, "" when the key or value is missing or of a type without a text form.
std::string ReadRegistryValue(HKEY hive, const std::string& key, const std::string& valueName);

// Reads a value of an open key as text. Strings and binary data are taken as 8-bit text without
// a final NUL; REG_DWORD and REG_DWORD_BIG_ENDIAN as the signed decimal number of their four bytes
// in machine order. Returns ERROR_SUCCESS, the registry's error, or -1 for another type.
LONG QueryValueEx(HKEY key, const std::string& valueName, std::string* value);
