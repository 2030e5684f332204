// The registry, kept in one file per hive.
//
// Each predefined key is a hive stored as a text file in the user configuration folder
// ("$XDG_CONFIG_HOME/lexadore", else "~/.config/lexadore"): HKEY_CURRENT_USER.reg and so on.
// Every call reads the file afresh and every change rewrites it atomically under a file lock,
// so two programs (the game and the launcher) share the values and they survive a restart.
// Key and value names compare without regard to case; key paths take "\" between names.
#pragma once

#include "platform/win32/kernel_file.h"
#include "platform/win32/win32_types.h"

typedef DWORD ACCESS_MASK;
typedef ACCESS_MASK REGSAM;
typedef LONG LSTATUS;

// The predefined keys (sign-extended as on 64-bit Windows).
#define HKEY_CLASSES_ROOT ((HKEY)(ULONG_PTR)((LONG)0x80000000))
#define HKEY_CURRENT_USER ((HKEY)(ULONG_PTR)((LONG)0x80000001))
#define HKEY_LOCAL_MACHINE ((HKEY)(ULONG_PTR)((LONG)0x80000002))
#define HKEY_USERS ((HKEY)(ULONG_PTR)((LONG)0x80000003))

// Access rights.
#define KEY_QUERY_VALUE 0x0001
#define KEY_SET_VALUE 0x0002
#define KEY_CREATE_SUB_KEY 0x0004
#define KEY_ENUMERATE_SUB_KEYS 0x0008
#define KEY_NOTIFY 0x0010
#define KEY_CREATE_LINK 0x0020
#define KEY_WOW64_64KEY 0x0100
#define KEY_WOW64_32KEY 0x0200
#define KEY_READ 0x20019
#define KEY_WRITE 0x20006
#define KEY_EXECUTE 0x20019
#define KEY_ALL_ACCESS 0xF003F

// Value types.
#define REG_NONE 0
#define REG_SZ 1
#define REG_EXPAND_SZ 2
#define REG_BINARY 3
#define REG_DWORD 4
#define REG_DWORD_LITTLE_ENDIAN 4
#define REG_DWORD_BIG_ENDIAN 5
#define REG_LINK 6
#define REG_MULTI_SZ 7
#define REG_QWORD 11

// RegCreateKeyEx options and dispositions.
#define REG_OPTION_NON_VOLATILE 0x0000
#define REG_OPTION_VOLATILE 0x0001
#define REG_CREATED_NEW_KEY 1
#define REG_OPENED_EXISTING_KEY 2

// The calls return ERROR_SUCCESS or an error code (they do not set the last error):
// ERROR_FILE_NOT_FOUND for a missing key or value, ERROR_ACCESS_DENIED when the key was
// opened without the right asked for, ERROR_MORE_DATA when the data does not fit (the size
// needed is stored), ERROR_INVALID_HANDLE for a key that is not open.
LSTATUS RegOpenKeyExA(HKEY key, LPCSTR subKey, DWORD options, REGSAM desired, PHKEY result);
LSTATUS RegCreateKeyExA(HKEY key, LPCSTR subKey, DWORD reserved, LPSTR keyClass, DWORD options,
                        REGSAM desired, LPSECURITY_ATTRIBUTES security, PHKEY result, LPDWORD disposition);
// A null or empty value name is the key's default value. With data null, only the type and
// size are given. The data comes back exactly as stored (a string stored without its
// terminator comes back without one). ERROR_BADDB for a damaged hive file, which is left as
// it is: nothing reads from it or writes over it.
LSTATUS RegQueryValueExA(HKEY key, LPCSTR valueName, LPDWORD reserved, LPDWORD type, LPBYTE data,
                         LPDWORD dataSize);
// Stores size bytes of data as given (a string's size should count its terminator).
LSTATUS RegSetValueExA(HKEY key, LPCSTR valueName, DWORD reserved, DWORD type, const BYTE* data, DWORD size);
LSTATUS RegDeleteValueA(HKEY key, LPCSTR valueName);
LSTATUS RegCloseKey(HKEY key);

// The plain names are the ANSI forms.
inline LSTATUS RegOpenKeyEx(HKEY key, LPCSTR subKey, DWORD options, REGSAM desired, PHKEY result) {
    return RegOpenKeyExA(key, subKey, options, desired, result);
}
inline LSTATUS RegCreateKeyEx(HKEY key, LPCSTR subKey, DWORD reserved, LPSTR keyClass, DWORD options,
                              REGSAM desired, LPSECURITY_ATTRIBUTES security, PHKEY result,
                              LPDWORD disposition) {
    return RegCreateKeyExA(key, subKey, reserved, keyClass, options, desired, security, result, disposition);
}
inline LSTATUS RegQueryValueEx(HKEY key, LPCSTR valueName, LPDWORD reserved, LPDWORD type, LPBYTE data,
                               LPDWORD dataSize) {
    return RegQueryValueExA(key, valueName, reserved, type, data, dataSize);
}
inline LSTATUS RegSetValueEx(HKEY key, LPCSTR valueName, DWORD reserved, DWORD type, const BYTE* data,
                             DWORD size) {
    return RegSetValueExA(key, valueName, reserved, type, data, size);
}
inline LSTATUS RegDeleteValue(HKEY key, LPCSTR valueName) {
    return RegDeleteValueA(key, valueName);
}
