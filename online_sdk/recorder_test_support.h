// Test support for the SDK's callbacks: each callback writes one line of the recorder, its name and
// its values (texts as they are, numbers in decimal, result codes in hexadecimal).
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

inline std::vector<std::string> g_lines;

inline std::string RecorderText(const char* text) {
    return text ? text : "(null)";
}
inline std::string RecorderText(int32_t value) {
    return std::to_string(value);
}
inline std::string RecorderText(uint16_t value) {
    return std::to_string(value);
}
inline std::string RecorderText(uint32_t value) {
    char hex[16];
    std::snprintf(hex, sizeof hex, "%08x", value);
    return hex;
}
inline std::string RecorderText(uint8_t value) {
    return std::to_string(unsigned(value));
}

template <class... A>
void Record(const char* name, A... values) {
    std::string line = name;
    ((line += " " + RecorderText(values)), ...);
    g_lines.push_back(line);
}
