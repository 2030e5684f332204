// Registry reads of the launcher: one value of a key as text.
#include "launcher/registry_module.h"

#include <vector>

#include "platform/win32/last_error.h"

// Reads one registry value and gives it as text, whatever supported type it is stored in.
// ReadRegistryValue opens the key for querying, lets QueryValueEx convert the value and closes the
// key again on success and failure alike. QueryValueEx passes on an error code, which
// ReadRegistryValue turns into an empty string, so its callers cannot tell a missing value from an
// empty one.
LONG QueryValueEx(HKEY key, const std::string& valueName, std::string* value) {
    value->clear();
    DWORD type = 0, size = 0;
    // Without a buffer this gives only the type and size, which choose the branch and the buffer's
    // length.
    LONG result = RegQueryValueExA(key, valueName.c_str(), nullptr, &type, nullptr, &size);
    if (result != ERROR_SUCCESS) return result;
    switch (type) {
    case REG_SZ:
    case REG_EXPAND_SZ:
    case REG_BINARY:
    case REG_MULTI_SZ: {
        std::vector<BYTE> data(size);
        if (size > 0) {
            result = RegQueryValueExA(key, valueName.c_str(), nullptr, &type, data.data(), &size);
            if (result != ERROR_SUCCESS) return result;
            // The second read may return fewer bytes than the first announced.
            data.resize(size);
        }
        // Only a real terminator is dropped: empty data stays empty.
        if (!data.empty() && data.back() == 0) data.pop_back();
        // Copied by range, so inner zeros stay: the bytes 'a', 0, 'b', 0, 0 become four
        // characters.
        value->assign(data.begin(), data.end());
        return ERROR_SUCCESS;
    }
    // The text is signed: four bytes of 0xFF give "-1".
    case REG_DWORD:
    case REG_DWORD_BIG_ENDIAN: {
        BYTE data[4] = {0, 0, 0, 0};
        DWORD dataSize = sizeof data;
        result = RegQueryValueExA(key, valueName.c_str(), nullptr, &type, data, &dataSize);
        if (result != ERROR_SUCCESS) return result;
        if (dataSize != sizeof data) return ERROR_INVALID_DATA;
        // Machine order (little-endian), for the big-endian type too, as the launcher always read it.
        int32_t number =
            static_cast<int32_t>(static_cast<uint32_t>(data[0]) | static_cast<uint32_t>(data[1]) << 8 |
                                 static_cast<uint32_t>(data[2]) << 16 | static_cast<uint32_t>(data[3]) << 24);
        *value = std::to_string(number);
        return ERROR_SUCCESS;
    }
    default: return -1;
    }
}

std::string ReadRegistryValue(HKEY hive, const std::string& key, const std::string& valueName) {
    HKEY opened = nullptr;
    if (RegOpenKeyExA(hive, key.c_str(), 0, KEY_QUERY_VALUE, &opened) != ERROR_SUCCESS) return "";
    std::string value;
    if (QueryValueEx(opened, valueName, &value) != ERROR_SUCCESS) value.clear();
    RegCloseKey(opened);
    return value;
}
