// Data archives: a fixed table of 24 slots, each opened under a name (an indexed archive of
// "<name>.idx" and "<name>.dat", the skin's resource library in slot 18, or a plain file in
// slots 19 to 23), items loaded by name or by position and freed again. A loose file of an item's
// name in the program folder always takes the place of the archived item.
#pragma once

#include "platform/win32/windows.h"

struct DatItemRecord;

#define ARCHIVE_SLOT_COUNT 24
#define ARCHIVE_SLOT_SETS 0      // "zvsets": the set catalogue and the "buzz" voice fallback
#define ARCHIVE_SLOT_FACES 1     // "faces", opened at start-up
#define ARCHIVE_SLOT_MAIN 2      // "Lexadore", opened at start-up
#define ARCHIVE_SLOT_TOOLTIPS 3  // "tooltips", opened at start-up
#define ARCHIVE_SLOT_TUTORIAL 4  // "tutorial": the tutorials' voice clips
#define ARCHIVE_SLOT_SKIN_LIBRARY 18
#define ARCHIVE_NO_SLOT 9999

// Item names fit 63 characters and loose-file paths 255; longer ones are refused.
#define ARCHIVE_ITEM_NAME_SIZE 64
#define ARCHIVE_LOOSE_PATH_SIZE 256

// An item's kind: its four characters as they stand in the item record, first in the low byte.
#define ARCHIVE_KIND(a, b, c, d) ((DWORD)(BYTE)(a) | ((DWORD)(BYTE)(b) << 8) | ((DWORD)(BYTE)(c) << 16) | ((DWORD)(BYTE)(d) << 24))
#define ARCHIVE_KIND_RAW ARCHIVE_KIND('0', '0', '0', '0')
#define ARCHIVE_KIND_MP3 ARCHIVE_KIND('M', 'P', '3', ' ')
#define ARCHIVE_KIND_ADPCM ARCHIVE_KIND('A', 'D', 'P', 'C')
#define ARCHIVE_KIND_IMA ARCHIVE_KIND('I', 'M', 'A', 'P')

// ---- slots

// Opens slot 0 to 23 under name (none: the name it was first opened under). The third flag is
// not used. The slot's open flag: 1 open, 0 not.
int OpenArchiveSlot(LPCSTR name, int slot, int flag);
int IsArchiveSlotOpen(int slot);
void CloseArchiveSlot(int slot);
// Closes every slot (shutdown).
void CloseAllArchiveSlots();
// Makes sure the slot's data file is reachable, looking it up again under the stored name when
// needed; TRUE when it is (the slot is then marked open).
BOOL ResolveArchivePath(int slot, int flag);
// The full path of a data file of the program folder (or, for a file of the catalogue with a
// sub-folder, of that sub-folder of the program folder and then of the data folder): in buffer
// (cut to size), or as a new Heapwell string when size is 0. None when not found.
LPSTR FindDataFile(LPCSTR fileName, LPSTR buffer, DWORD size);

// The archive name the catalogue gives a slot ("zvsets" for 0, "tutorial" for 4: the row's data
// file without ".dat"), into name (ARCHIVE_ITEM_NAME_SIZE bytes); FALSE for a slot without an
// archive row.
BOOL GetCatalogueArchiveName(int slot, LPSTR name);
// Opens a slot under its catalogue name unless it is open already; its open flag.
int OpenCatalogueArchive(int slot);

// ---- items (a Heapwell block each; bitmaps, names holding ".bmp", are packed DIBs)

// 1 when the item was loaded (a loose file first, whatever the slot); the outputs given receive
// its kind, extra value and size.
int LoadArchiveItem(LPCSTR name, int slot, void** item, DWORD* kind, DWORD* extra, DWORD* size);
// Item n of the slot's index: its size; -1 past the last entry; -2 for a closed slot, a missing
// output or an item that cannot be loaded. entry (when given) receives the item's index record.
int LoadArchiveItemByIndex(int n, int slot, void** item, const DatItemRecord** entry);
int GetArchiveItemInfo(LPCSTR name, int slot, DWORD* kind, DWORD* extra, DWORD* size);
// The whole file of that name in the program folder: 1 read, 0 not.
int LoadLooseFile(LPCSTR name, void** item, DWORD* size);
// The item from the main archive (slot 2), or none.
void* LoadMainArchiveItem(LPCSTR name);
void FreeArchiveItem(void* item);

// ---- the skin resource library (slot 18)

int OpenSkinResourceLibrary(LPCSTR path, int slot);
void CloseSkinResourceLibrary(int slot);
HMODULE GetSkinResourceHandle(int slot);
// The skin library's named bitmap (the library keeps it); 1 found, 0 not.
int FindSkinBitmap(LPCSTR name, int slot, BITMAPINFO** bitmap);

// ---- the set catalogue (nothing to load in this program)

BOOL LoadSetCatalogue();
void FreeSetCatalogue();
