// The chat link's key settings.
#include "online_sdk/service_keys.h"

#include <cstdio>
#include <cstring>
#include <string>

// The two text arrays hold one character more than their key, so copying by sizeof brings the
// closing null along.
static ServiceKeys DefaultKeys() {
    ServiceKeys keys;
    std::memcpy(keys.linkKey, kChatLinkKeyDefault, sizeof keys.linkKey);
    std::memcpy(keys.authKey1, kAuthKey1Default, sizeof keys.authKey1);
    std::memcpy(keys.authKey2, kAuthKey2Default, sizeof keys.authKey2);
    return keys;
}

static ServiceKeys s_keys = DefaultKeys();

// The reference is to the shared settings: a later load or reset changes what it shows.
const ServiceKeys& CurrentServiceKeys() {
    return s_keys;
}

void ResetServiceKeys() {
    s_keys = DefaultKeys();
}

static int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Works on a copy that replaces the keys only at the end. A key the file omits keeps its present
// value, not the default.
bool LoadServiceKeys(const char* path) {
    FILE* file = path ? std::fopen(path, "r") : nullptr;
    if (!file) return false;
    ServiceKeys keys = s_keys;
    bool good = true;
    char line[512];
    while (good && std::fgets(line, sizeof line, file)) {
        std::string text(line);
        while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
        if (text.empty() || text[0] == ';' || text[0] == '#') continue;
        size_t equals = text.find('=');
        if (equals == std::string::npos) continue;
        // The split is at the first '=' and nothing is trimmed, so "LinkKey =" is an unknown key.
        std::string key = text.substr(0, equals), value = text.substr(equals + 1);
        if (key == "LinkKey") {
            // Without 32 characters the loop is not entered, so its index, up to 31, stays inside
            // the value.
            if (value.size() != 32) good = false;
            for (size_t i = 0; good && i < 16; i++) {
                int high = HexDigit(value[2 * i]), low = HexDigit(value[2 * i + 1]);
                if (high < 0 || low < 0) good = false;
                // "ff" gives 15 * 16 + 15 = 255.
                keys.linkKey[i] = uint8_t(high * 16 + low);
            }
        } else if (key == "AuthKey1") {
            if (value.size() != kAuthKey1Length)
                good = false;
            else
                std::memcpy(keys.authKey1, value.c_str(), kAuthKey1Length + 1);
        } else if (key == "AuthKey2") {
            if (value.size() != kAuthKey2Length)
                good = false;
            else
                std::memcpy(keys.authKey2, value.c_str(), kAuthKey2Length + 1);
        }
    }
    std::fclose(file);
    if (good) s_keys = keys;
    return good;
}
