// The skin's bitmap resource containers ("GUIResources", "LX256Data"): a data-only file of named
// BMP pictures that a resource manager (skinlor.h, CreateResourceManager) opens.
//
// Layout, little-endian:
//   magic "LXSR" (4 bytes), version (u32, 1), entry count (u32, at most SKIN_RESOURCE_MAX_ENTRIES);
//   per entry: name length (u16, 1 to SKIN_RESOURCE_NAME_MAX), the name (Windows-1252, no NUL),
//              offset of the picture from the file's start (u32), its size in bytes (u32);
//   then the pictures: each a whole BMP file.
// A numbered picture is named "#" and its number ("#30390"). Names are unique without regard to
// case. Every count, length, offset and size is checked when the file is opened; a container with
// one bad entry or picture is refused whole.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/win32/gdi.h"

#define SKIN_RESOURCE_MAGIC "LXSR"
#define SKIN_RESOURCE_VERSION 1u
#define SKIN_RESOURCE_NAME_MAX 63
#define SKIN_RESOURCE_MAX_ENTRIES 4096
#define SKIN_RESOURCE_MAX_FILE (256u << 20)

struct SkinResourceEntry {
    std::string name;         // "close_up", "#30390"
    std::vector<uint8_t> bmp; // a whole BMP file
};

// The container's bytes for these pictures; false (and nothing written to out) for an empty,
// too long or repeated name, an empty picture or too many entries.
bool BuildSkinResourceContainer(const std::vector<SkinResourceEntry>& entries, std::vector<uint8_t>* out);
// Writes a container file (operating-system or Windows path) through a temporary file renamed
// over the old one.
bool WriteSkinResourceContainer(const char* path, const std::vector<SkinResourceEntry>& entries);
