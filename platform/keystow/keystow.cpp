// Keystow: the program's key under HKEY_CURRENT_USER\Software\<maker>\<product>.
#include "platform/keystow/keystow.h"

#include <mutex>
#include <string>

#include "platform/win32/last_error.h"
#include "platform/win32/registry.h"

// Builds the program's registry path from two names and reads string values below it. The path is
// shared state: regInitKeys stores it, and readers take a copy under the lock, so registry calls
// run without holding it.
static std::mutex s_keyLock;
static std::string s_keyPath; // empty before regInitKeys

static std::string KeyPath() {
    std::lock_guard<std::mutex> lock(s_keyLock);
    return s_keyPath;
}

BOOL regInitKeys(LPCSTR maker, LPCSTR product) {
    if (!maker || !maker[0] || !product || !product[0]) return FALSE;
    std::string path = std::string("Software\\") + maker + "\\" + product;
    {
        std::lock_guard<std::mutex> lock(s_keyLock);
        // Stored before the key is made, so the path survives a failure below.
        s_keyPath = path;
    }
    HKEY key = nullptr;
    if (RegCreateKeyExA(HKEY_CURRENT_USER, path.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE,
                        KEY_QUERY_VALUE | KEY_SET_VALUE, nullptr, &key, nullptr) != ERROR_SUCCESS)
        return FALSE;
    RegCloseKey(key);
    return TRUE;
}

BOOL regGetString(LPCSTR valueName, LPSTR buffer, DWORD bufferSize) {
    // Cleared first, so the early returns also leave an empty text.
    if (buffer && bufferSize) buffer[0] = 0;
    std::string path = KeyPath();
    if (path.empty() || !valueName || !buffer || bufferSize == 0) return FALSE;
    HKEY key = nullptr;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, path.c_str(), 0, KEY_QUERY_VALUE, &key) != ERROR_SUCCESS)
        return FALSE;
    DWORD type = REG_NONE;
    // Goes in as the capacity and comes back as the value's byte count.
    DWORD size = bufferSize;
    LSTATUS status = RegQueryValueExA(key, valueName, nullptr, &type, (LPBYTE)buffer, &size);
    RegCloseKey(key);
    bool text = type == REG_SZ || type == REG_EXPAND_SZ;
    // The value must fit with its terminator; a stored text without one gets it here.
    if (status != ERROR_SUCCESS || !text || size > bufferSize ||
        (size == bufferSize && buffer[size - 1] != 0)) {
        buffer[0] = 0;
        return FALSE;
    }
    // Three bytes "abc" stored bare get their zero at index 3.
    if (size < bufferSize) buffer[size] = 0;
    return TRUE;
}
