// The checks the shell's fuzz targets run on one input.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "shell/file_names.h"
#include "shell/pane_registry.h"

// A pane's text is read without running past its end, fills only its six fields and reads the
// same every time.
inline bool CheckPaneValue(const uint8_t* data, size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    PaneRecord first, second;
    std::memset(&first, 0x5A, sizeof first);
    std::memset(&second, 0x5A, sizeof second);
    const int untouched = first.hiddenForMode;
    ParsePaneValue(text.c_str(), &first);
    ParsePaneValue(text.c_str(), &second);
    return first.hiddenForMode == untouched && std::memcmp(&first, &second, sizeof first) == 0;
}

// A cleaned name holds none of the characters a file name cannot hold, neither starts with a blank
// nor ends with a dot or a blank, fits its buffer and is cleaned already. The first byte of the
// input is the entry's attributes, the rest the name (up to a NUL) and a saved game's header.
inline bool CheckFileName(const uint8_t* data, size_t size) {
    if (size == 0) return true;
    DWORD attributes = data[0] & 0x1F;
    std::string rest(reinterpret_cast<const char*>(data + 1), size - 1);
    std::string name = rest.substr(0, rest.find('\0'));
    // Room for the whole name: a name cut to a smaller buffer may end in the dot it was cut at.
    std::vector<char> room(name.size() + 1);
    char* cleaned = room.data();
    CleanFileName(name.c_str(), cleaned, room.size());
    size_t length = strnlen(cleaned, room.size());
    if (length >= room.size()) return false;
    for (size_t i = 0; i < length; ++i) {
        unsigned char c = (unsigned char)cleaned[i];
        if (c < 32 || std::strchr("\\/:*?\"<>|", c) != nullptr) return false;
    }
    if (length > 0 && (cleaned[0] == ' ' || cleaned[length - 1] == '.' || cleaned[length - 1] == ' '))
        return false;
    std::vector<char> again(room.size());
    CleanFileName(cleaned, again.data(), again.size());
    if (std::strcmp(again.data(), cleaned) != 0) return false;
    // A cut name still ends within its buffer.
    char small[8];
    CleanFileName(name.c_str(), small, sizeof small);
    if (strnlen(small, sizeof small) >= sizeof small) return false;
    const BYTE* header = reinterpret_cast<const BYTE*>(rest.data()) + std::min(rest.size(), name.size() + 1);
    DWORD headerSize = (DWORD)(rest.size() - std::min(rest.size(), name.size() + 1));
    int kind = ClassifyFileKind(name.c_str(), attributes, header, headerSize);
    if (kind < FILE_KIND_HIDDEN || kind > FILE_KIND_EXE) return false;
    for (int type = 0; type <= 16; ++type) KindMatchesType(kind, type);
    return true;
}
