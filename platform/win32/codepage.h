// Text conversion between the program's Windows-1252 text, UTF-8 at the operating system
// and the wide (UTF-16) forms of the few "W" calls.
#pragma once

#include <string>
#include <string_view>

#include "platform/win32/win32_types.h"

#define CP_ACP 0
#define CP_OEMCP 1
#define CP_THREAD_ACP 3
#define CP_1252 1252
#define CP_UTF8 65001

#define MB_PRECOMPOSED 0x00000001
#define MB_ERR_INVALID_CHARS 0x00000008
#define WC_NO_BEST_FIT_CHARS 0x00000400

// Windows-1252 bytes to UTF-8. The five undefined bytes (0x81, 0x8D, 0x8F, 0x90, 0x9D) map to
// the C1 controls of the same value, so every byte survives a round trip.
std::string Cp1252ToUtf8(std::string_view text);

// UTF-8 to Windows-1252. A character the code page lacks, and every malformed byte, becomes
// '?'; *lossy (when given) tells whether that happened.
std::string Utf8ToCp1252(std::string_view text, bool* lossy = nullptr);

// One Windows-1252 byte as a Unicode code point, and back (-1 when the code page lacks it).
char32_t Cp1252ToUnicode(unsigned char c);
int UnicodeToCp1252(char32_t u);

// Windows-1252 to UTF-16 and back ('?' for a character outside the code page).
std::u16string Cp1252ToWide(std::string_view text);
std::string WideToCp1252(std::u16string_view text, bool* lossy = nullptr);

// The code-page conversions with the Windows calling rules: cbMultiByte / cchWideChar of -1
// means NUL-terminated (and the terminator is converted too); an output size of 0 returns the
// size needed; a too-small output fails with ERROR_INSUFFICIENT_BUFFER. The ANSI code page
// (CP_ACP, CP_OEMCP, CP_THREAD_ACP) is Windows-1252; CP_UTF8 is also handled.
int MultiByteToWideChar(UINT codePage, DWORD flags, LPCSTR multiByte, int cbMultiByte, LPWSTR wide,
                        int cchWideChar);
int WideCharToMultiByte(UINT codePage, DWORD flags, LPCWSTR wide, int cchWideChar, LPSTR multiByte,
                        int cbMultiByte, LPCSTR defaultChar, LPBOOL usedDefaultChar);
