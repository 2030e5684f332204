// Keystow, the registry helper: the program's values under
// HKEY_CURRENT_USER\Software\<maker>\<product>.
#pragma once

#include "platform/win32/win32_types.h"

// Remembers the maker's and the product's names (Windows-1252) and makes the key when it is
// missing. False for a missing or empty name, or when the key cannot be made; the names are
// kept either way so later reads look in the right place.
BOOL regInitKeys(LPCSTR maker, LPCSTR product);
// Reads the string value of that name into the buffer (NUL-terminated). False, with the buffer
// empty when it holds at least one byte, when there is no initialised key, no such value, a
// value that is not a string, or one that does not fit the buffer.
BOOL regGetString(LPCSTR valueName, LPSTR buffer, DWORD bufferSize);
