// Resource library files: the data-only containers of named pictures that a skin's "GUIResources"
// and "LX256Data" elements name, read by the skin library's resource managers. No code is ever
// loaded from them.
//
// The file, all numbers little-endian: "LXRL", version (1), entry count, 0; then one 72-byte
// entry per picture: its name (64 bytes, NUL-terminated; a numbered resource is "#" and its
// decimal id, "#30375"), the offset of its BMP file in this file and its length; then the BMP
// files. Every entry is checked when the file is opened; one bad entry or a duplicate name
// (names compare without regard to case) refuses the whole file.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/win32/gdi.h"

#define RESOURCE_LIBRARY_NAME_SIZE 64
#define RESOURCE_LIBRARY_HEADER_SIZE 16
#define RESOURCE_LIBRARY_ENTRY_SIZE 72
#define RESOURCE_LIBRARY_VERSION 1
#define RESOURCE_LIBRARY_MAX_ENTRIES 16384
#define RESOURCE_LIBRARY_MAX_FILE (256u << 20)

struct ResourceLibrary;

// The library of that file (a Windows path), checked whole; none when missing or damaged.
ResourceLibrary* rlOpen(LPCSTR path);
// Frees the library and every picture it handed out.
void rlClose(ResourceLibrary* library);
// The named picture, decoded on first use and kept by the library until rlClose: the caller
// must not free it. A numbered resource is asked for as "#30375". None when there is no such
// picture or it is not a readable BMP.
const BITMAPINFO* rlFindBitmap(ResourceLibrary* library, LPCSTR name);
// The number of pictures and the name of picture n (none past the end).
int rlCount(const ResourceLibrary* library);
LPCSTR rlName(const ResourceLibrary* library, int n);

struct ResourceLibraryItem {
    std::string name;
    std::vector<uint8_t> bmp; // a whole BMP file
};
// Writes a library file through a temporary file renamed over the old one (operating-system
// path). False with a message for a bad or duplicate name or a failed write.
bool rlWrite(const std::string& hostPath, const std::vector<ResourceLibraryItem>& items, std::string* error);
