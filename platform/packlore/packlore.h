// Packlore, the data-archive library: an index file (".idx") naming the items of a data file
// (".dat"), items loaded whole by name onto the Heapwell heap, pictures loaded as DIBs.
//
// The files, all numbers little-endian:
//   .idx  "LXIX", version (1), item count, length of the data file, 0; then one entry per item:
//         the 80-byte item record (name 0-63 NUL-terminated, kind 64-67, 0 at 68-71, size 72-75,
//         extra value 76-79) followed by the item's offset in the data file (4 bytes).
//   .dat  "LXDT", version (1), then the items' bytes at their offsets.
// Every count, offset, size and name is checked when the index is loaded: one bad entry, a
// duplicate name (names compare without regard to case) or an item reaching past the data file
// refuses the whole index. A data file whose header or length differs from its index is refused
// by every item load.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/win32/gdi.h"

#define DAT_ITEM_NAME_SIZE 64
#define DAT_ITEM_RECORD_SIZE 80
#define DAT_INDEX_ENTRY_SIZE 84
#define DAT_INDEX_HEADER_SIZE 20
#define DAT_DATA_HEADER_SIZE 8
#define DAT_VERSION 1
#define DAT_MAX_ITEMS 65536
#define PACKLORE_BLOCK_TAG 81 // Heapwell tag of the items this library loads

// The item record exchanged with the program.
struct DatItemRecord {
    char name[DAT_ITEM_NAME_SIZE];
    char kind[4];
    DWORD reserved; // always 0
    DWORD size;
    DWORD extra;
};
static_assert(sizeof(DatItemRecord) == DAT_ITEM_RECORD_SIZE);

// A loaded index: the program reads the item count and the entries (numbered from 0).
struct DatFileIndex {
    DWORD itemCount;
    DatItemRecord* entries;
    DWORD* offsets;  // each entry's offset in the data file
    DWORD dataSize;  // the length the data file must have
};

DatFileIndex* datLoadFileIndex(LPCSTR indexPath);
// The same for the bytes of an index file.
DatFileIndex* datParseFileIndex(const uint8_t* bytes, size_t size);
void datUnloadFileIndex(DatFileIndex* index);
// The named item's bytes in a new Heapwell block one byte longer than the item (that byte is 0),
// its record copied into record; none when the item is missing or the data file is refused.
void* datLoadItem(LPCSTR indexPath, LPCSTR dataPath, LPCSTR name, const DatFileIndex* index, DatItemRecord* record);
// The named item (a BMP file) read as a Pixandor DIB; none when it is not a readable picture.
BITMAPINFO* datLoadBitmap(LPCSTR indexPath, LPCSTR dataPath, LPCSTR name, const DatFileIndex* index,
                          DatItemRecord* record);
// Non-zero when the item exists; its record copied into record.
BOOL datGetItemInfo(LPCSTR indexPath, LPCSTR dataPath, LPCSTR name, const DatFileIndex* index, DatItemRecord* record);
// Frees an item or a picture of this library (any Heapwell block).
void datUnloadItem(void* item);

// ---- writing (the archive packer)

struct DatWriteItem {
    std::string name;
    char kind[4];
    DWORD extra;
    std::vector<uint8_t> bytes;
};

// Writes both files (each through a temporary file renamed over the old one; operating-system
// paths). False with a message in error for a bad name, a duplicate, too many items or a failed
// write.
bool datWriteArchive(const std::string& indexHostPath, const std::string& dataHostPath,
                     const std::vector<DatWriteItem>& items, std::string* error);
