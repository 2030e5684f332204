// The ini profile functions.
//
// An ini file is read as Windows reads it: "[section]" lines open sections, "key=value" lines
// give values, section and key names compare without regard to case, the first match wins,
// spaces and tabs around names and values are trimmed and one pair of matching quotes around a
// value is removed. Lines of any other form (comments, blank lines) are kept by writes but never
// match. A file name without any folder ("win.ini", "game.ini") lies in the user configuration
// folder, which stands for the Windows folder; a name with a folder is a path as CreateFile
// takes it. Writes change only the lines they must and replace the file atomically.
#pragma once

#include "platform/win32/win32_types.h"

// Copies the value of key in section into returned (size bytes), or the default (null counts as
// "") when the file, section or key is missing; trailing blanks of the default are removed.
// A too-long value is cut to size - 1 bytes and the count returned is size - 1.
// A null key lists the section's keys, a null section lists the section names, each name
// NUL-terminated and the list ended by a second NUL; when the list does not fit, the last name
// that fits in part is cut, two NULs end the buffer and the count is size - 2. A missing file or
// section gives an empty list. Returns the number of bytes copied without the last NUL.
DWORD GetPrivateProfileStringA(LPCSTR appName, LPCSTR keyName, LPCSTR defaultValue, LPSTR returned,
                               DWORD size, LPCSTR fileName);
// The wide form: the same rules, with wide text and a size counted in characters. The file's
// text is Windows-1252.
DWORD GetPrivateProfileStringW(LPCWSTR appName, LPCWSTR keyName, LPCWSTR defaultValue, LPWSTR returned,
                               DWORD size, LPCWSTR fileName);
// The value's leading decimal digits after an optional sign (a negative value comes back as its
// 32-bit pattern), or defaultValue when the key is missing or empty; a value without digits is 0.
UINT GetPrivateProfileIntA(LPCSTR appName, LPCSTR keyName, INT defaultValue, LPCSTR fileName);
// Every "key=value" line of a section (each trimmed, quotes kept) as a double-NUL list, cut as
// the lists above.
DWORD GetPrivateProfileSectionA(LPCSTR appName, LPSTR returned, DWORD size, LPCSTR fileName);
// The section names as a double-NUL list (same rules as a null section in the string call).
DWORD GetPrivateProfileSectionNamesA(LPSTR returned, DWORD size, LPCSTR fileName);
// Sets key in section to value, adding the section (at the end) and the key (after the section's
// last key) when missing, and creating the file. A null value deletes the key; a null key deletes
// the section with all its lines. FALSE when the file cannot be written (the old one is kept).
BOOL WritePrivateProfileStringA(LPCSTR appName, LPCSTR keyName, LPCSTR value, LPCSTR fileName);

// The same on "win.ini" in the user configuration folder.
DWORD GetProfileStringA(LPCSTR appName, LPCSTR keyName, LPCSTR defaultValue, LPSTR returned, DWORD size);
BOOL WriteProfileStringA(LPCSTR appName, LPCSTR keyName, LPCSTR value);

// The plain names are the ANSI forms.
inline DWORD GetPrivateProfileString(LPCSTR appName, LPCSTR keyName, LPCSTR defaultValue, LPSTR returned,
                                     DWORD size, LPCSTR fileName) {
    return GetPrivateProfileStringA(appName, keyName, defaultValue, returned, size, fileName);
}
inline UINT GetPrivateProfileInt(LPCSTR appName, LPCSTR keyName, INT defaultValue, LPCSTR fileName) {
    return GetPrivateProfileIntA(appName, keyName, defaultValue, fileName);
}
inline DWORD GetPrivateProfileSection(LPCSTR appName, LPSTR returned, DWORD size, LPCSTR fileName) {
    return GetPrivateProfileSectionA(appName, returned, size, fileName);
}
inline DWORD GetPrivateProfileSectionNames(LPSTR returned, DWORD size, LPCSTR fileName) {
    return GetPrivateProfileSectionNamesA(returned, size, fileName);
}
inline BOOL WritePrivateProfileString(LPCSTR appName, LPCSTR keyName, LPCSTR value, LPCSTR fileName) {
    return WritePrivateProfileStringA(appName, keyName, value, fileName);
}
inline DWORD GetProfileString(LPCSTR appName, LPCSTR keyName, LPCSTR defaultValue, LPSTR returned,
                              DWORD size) {
    return GetProfileStringA(appName, keyName, defaultValue, returned, size);
}
inline BOOL WriteProfileString(LPCSTR appName, LPCSTR keyName, LPCSTR value) {
    return WriteProfileStringA(appName, keyName, value);
}
