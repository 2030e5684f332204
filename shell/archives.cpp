// Data archives: the 24 slots, the catalogue of data files, items by name and by position, and
// the skin's resource library in slot 18.
#include "shell/archives.h"

#include <cctype>
#include <cstdio>
#include <cstring>

#include "platform/packlore/packlore.h"
#include "platform/pixandor/pixandor.h"
#include "platform/skinlor/skinlor.h"
#include "platform/win32/kernel_file.h"
#include "platform/win32/path_map.h"
#include "shell/app_state.h"
#include "shell/mem_helpers.h"
#include "shell/window_helpers.h"

namespace {

// Keeps a table of numbered slots, each holding the paths, index or library handle that item
// look-ups need. OpenArchiveSlot picks one of three ways to open by slot number, and FindDataFile
// turns the bare file names of two of them into full paths. Loading an item by name tries a loose
// file in the program folder first and only then the slot's archive, while loading by position
// reads the archive alone. The slots and the flag for an open under way are shared, unlocked
// state. Pointers into a slot's index last only until that slot is reopened or closed.
struct ArchiveSlot {
    int open;
    DatFileIndex* index;
    // Set only by OpenSkinResourceLibrary, so a value here tells CloseAllArchiveSlots which way to
    // close the slot.
    HMODULE resources;
    // An own copy of the name. A later open without a name falls back on it, and
    // ResolveArchivePath builds the data file's name from it.
    char* name;
    char* dataPath;
    char* indexPath;
};

struct DataFileEntry {
    char fileName[32];
    char subFolder[32];
    int slot;
};

// The known data files; the empty row ends the table.
const DataFileEntry kDataFiles[] = {
    {"zvsets.dat", "", 0},         {"faces.dat", "", 1},          {"tutorial.dat", "", 4},
    {"rfaudio.dat", "", 14},       {"nla.dat", "", 15},           {"moves.dat", "", 16},
    {"about.dat", "", 17},         {"zv256.dll", "", 18},         {"zvmark.bik", "", 19},
    {"IntroKidsRoom.mov", "", 20}, {"IntroKidsRafe.mov", "", 21}, {"Newbase.dat", "", 22},
    {"ZVMARKBase.tbg", "Database", 23}, {"", "", 0},
};

ArchiveSlot s_slots[ARCHIVE_SLOT_COUNT];
bool s_opening = false;           // an open is under way
HMODULE s_skinResourceHandle = 0; // the program-wide skin resource handle

bool ValidSlot(int slot) {
    return slot >= 0 && slot < ARCHIVE_SLOT_COUNT;
}

// Clearing the pointer along with the block lets several clean-up paths run over the same slot
// without freeing a text twice.
void FreeText(char** text) {
    memFree_rel(*text);
    *text = nullptr;
}

// Whether "%s%s" of name and suffix fits a name buffer of the archive.
bool JoinName(LPCSTR name, LPCSTR suffix, char* out, size_t size) {
    // snprintf returns the length it wanted to write, so a result equal to size means the
    // terminator did not fit. With 260 bytes and ".idx", a name of 255 characters passes and one
    // of 256 is refused.
    return snprintf(out, size, "%s%s", name, suffix) < (int)size;
}

// The file opened for reading beside other readers. The program folder's files are shared by every
// program run from it: a look-up or a read that kept the file to itself, even for a moment, would
// make another program starting at the same time miss it. Only a holder that shares no reading
// keeps it out.
HANDLE OpenSharedForReading(LPCSTR path) {
    return CreateFileA(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                       FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
}

// The test is a real open, so a file that exists but is held without read sharing counts as not
// found.
bool IsReadableBesideOthers(LPCSTR path) {
    HANDLE file = OpenSharedForReading(path);
    if (file == INVALID_HANDLE_VALUE) return false;
    CloseHandle(file);
    return true;
}

} // namespace

// ---- finding files

LPSTR FindDataFile(LPCSTR fileName, LPSTR buffer, DWORD size) {
    // FindDataFile looks for a catalogue row, which only decides the folders to try, then returns
    // the first candidate that opens. The path is built from fileName as the caller spelled it,
    // not from the row.
    if (!fileName || !fileName[0]) return nullptr;
    const DataFileEntry* row = nullptr;
    size_t length = strlen(fileName);
    for (const DataFileEntry* e = kDataFiles; e->fileName[0]; ++e) {
        // Only the first length characters are compared, ignoring case, so a shorter name matches
        // the first row it begins: "faces" finds the "faces.dat" row, while "faces.idx" finds none
        // and is sought in the program folder alone.
        if (strlen(e->fileName) >= length &&
            CompareNoCase1252(std::string_view(e->fileName, length), std::string_view(fileName, length)) == 0) {
            row = e;
            break;
        }
    }
    const char* sub = row && row->subFolder[0] ? row->subFolder : nullptr;
    char path[MAX_PATH];
    // The data folder is a second choice for rows with a sub-folder only; for other names the null
    // entry is skipped in the loop.
    LPCSTR tries[2] = {GetProgramFolder(), sub ? GetDataFolder() : nullptr};
    for (LPCSTR folder : tries) {
        if (!folder) continue;
        int n = sub ? snprintf(path, sizeof path, "%s\\%s\\%s", folder, sub, fileName)
                    : snprintf(path, sizeof path, "%s\\%s", folder, fileName);
        if (n < 0 || n >= (int)sizeof path || !IsReadableBesideOthers(path)) continue; // a path past MAX_PATH is none
        // Size 0 asks for a new string that the caller must free, and a buffer given along with it
        // is refused. A size without a buffer is refused too.
        if (size == 0) return buffer ? nullptr : memStrdup_rel(path, PROGRAM_HEAP_TAG);
        if (!buffer) return nullptr;
        snprintf(buffer, size, "%s", path);
        return buffer;
    }
    return nullptr;
}

// ---- opening and closing

static int OpenIndexedArchive(LPCSTR name, int slot) {
    // Finds both files of the pair before loading the index, and marks the slot open only when all
    // three steps succeed. A new name is used for this open, but the stored name stays the first
    // one given.
    ArchiveSlot& s = s_slots[slot];
    if (!name) name = s.name;
    if (!name || !name[0]) return 0;
    if (!s.name) {
        // Stored before any file is looked for, so an open that fails on missing files can be
        // repeated later with a null name.
        s.name = memStrdup_rel(name, PROGRAM_HEAP_TAG);
        if (!s.name) return 0;
    }
    char file[MAX_PATH];
    if (!JoinName(name, ".idx", file, sizeof file)) return 0;
    FreeText(&s.indexPath);
    s.indexPath = FindDataFile(file, nullptr, 0);
    if (!s.indexPath) return 0;
    FreeText(&s.dataPath);
    if (JoinName(name, ".dat", file, sizeof file)) s.dataPath = FindDataFile(file, nullptr, 0);
    if (!s.dataPath) {
        // The two paths belong together, so an index path without its data file is dropped.
        FreeText(&s.indexPath);
        s.open = 0;
        return 0;
    }
    DatFileIndex* index = datLoadFileIndex(s.indexPath);
    if (!index) {
        s.open = 0;
        return 0;
    }
    // The old index is released only once the new one has loaded. Entry pointers given out by
    // LoadArchiveItemByIndex for the old index end here.
    datUnloadFileIndex(s.index);
    s.index = index;
    s.open = 1;
    return 1;
}

static int OpenPlainFile(LPCSTR name, int slot) {
    ArchiveSlot& s = s_slots[slot];
    if (!name) name = s.name;
    if (!name || !name[0]) return 0;
    if (!s.name) {
        s.name = memStrdup_rel(name, PROGRAM_HEAP_TAG);
        if (!s.name) return 0;
    }
    FreeText(&s.dataPath);
    s.dataPath = FindDataFile(name, nullptr, 0);
    if (!s.dataPath) {
        // Unlike an indexed archive, a plain file that is not found loses its stored name, so the
        // next open has to pass the name again.
        FreeText(&s.name);
        s.open = 0;
        return 0;
    }
    s.open = 1;
    return 1;
}

// The result is the slot's flag after the attempt, not the helper's own answer. A failed switch to
// another skin library therefore still gives 1, because the earlier library stays open.
int OpenArchiveSlot(LPCSTR name, int slot, int) {
    // Refuses an open started from within another one, whichever slot it asks for; the outer open
    // clears the flag when its helper returns.
    if (!ValidSlot(slot) || s_opening) return 0;
    s_opening = true;
    if (slot <= 17)
        OpenIndexedArchive(name, slot);
    else if (slot == ARCHIVE_SLOT_SKIN_LIBRARY)
        OpenSkinResourceLibrary(name, slot);
    else
        OpenPlainFile(name, slot);
    s_opening = false;
    return s_slots[slot].open;
}

int IsArchiveSlotOpen(int slot) {
    return ValidSlot(slot) ? s_slots[slot].open : 0;
}

void CloseArchiveSlot(int slot) {
    if (!ValidSlot(slot) || !s_slots[slot].open) return;
    ArchiveSlot& s = s_slots[slot];
    datUnloadFileIndex(s.index);
    s.index = nullptr;
    FreeText(&s.indexPath);
    FreeText(&s.dataPath);
    FreeText(&s.name);
    s.open = 0;
}

// Leaves every slot as it was at program start. The clean-up after the two close calls is needed
// because both return at once for a slot that is not open.
void CloseAllArchiveSlots() {
    for (int slot = 0; slot < ARCHIVE_SLOT_COUNT; ++slot) {
        if (s_slots[slot].resources)
            CloseSkinResourceLibrary(slot);
        else
            CloseArchiveSlot(slot);
        // A slot left closed with a stored name (its data file was missing) lets it go too.
        ArchiveSlot& s = s_slots[slot];
        datUnloadFileIndex(s.index);
        FreeText(&s.indexPath);
        FreeText(&s.dataPath);
        FreeText(&s.name);
        s = ArchiveSlot{};
    }
}

// Loads no index: a slot it marks open may still have none, which is why LoadArchiveItemByIndex
// tests the index as well as the flag.
BOOL ResolveArchivePath(int slot, int) {
    if (!ValidSlot(slot)) return FALSE;
    ArchiveSlot& s = s_slots[slot];
    if (!s.name || !s.name[0]) return FALSE;
    if (s.open && s.dataPath) return TRUE;
    FreeText(&s.dataPath);
    char file[MAX_PATH];
    if (slot <= 17 ? !JoinName(s.name, ".dat", file, sizeof file) : !JoinName(s.name, "", file, sizeof file))
        return FALSE;
    s.dataPath = FindDataFile(file, nullptr, 0);
    if (!s.dataPath) return FALSE;
    s.open = 1;
    return TRUE;
}

BOOL GetCatalogueArchiveName(int slot, LPSTR name) {
    for (const DataFileEntry* e = kDataFiles; e->fileName[0]; ++e) {
        size_t length = strlen(e->fileName);
        // A length of at least 5 leaves one character before ".dat". "zvsets.dat" has 10, so the
        // first 6 are copied. "Newbase.dat" also ends in ".dat", but its slot 22 is a plain file
        // and is passed over.
        if (e->slot != slot || slot > 17 || length < 5 || strcmp(e->fileName + length - 4, ".dat") != 0) continue;
        snprintf(name, ARCHIVE_ITEM_NAME_SIZE, "%.*s", (int)(length - 4), e->fileName);
        return TRUE;
    }
    return FALSE;
}

int OpenCatalogueArchive(int slot) {
    if (IsArchiveSlotOpen(slot)) return 1;
    char name[ARCHIVE_ITEM_NAME_SIZE];
    return GetCatalogueArchiveName(slot, name) ? OpenArchiveSlot(name, slot, 1) : 0;
}

// ---- items

int LoadLooseFile(LPCSTR name, void** item, DWORD* size) {
    if (!name || !item) return 0;
    LPCSTR folder = GetProgramFolder();
    char path[ARCHIVE_LOOSE_PATH_SIZE];
    if (!folder || snprintf(path, sizeof path, "%s\\%s", folder, name) >= (int)sizeof path) return 0;
    HANDLE file = OpenSharedForReading(path);
    if (file == INVALID_HANDLE_VALUE) return 0;
    DWORD length = GetFileSize(file, nullptr);
    // One byte more than the file leaves room for the closing zero, so text can be used as a C
    // string and an empty file still gets a block. The size reported leaves that byte out.
    void* block = length != INVALID_FILE_SIZE ? memAlloc_rel((size_t)length + 1, PROGRAM_HEAP_TAG) : nullptr;
    DWORD read = 0;
    // A short read counts as failure, so a caller never gets a partly filled block.
    BOOL ok = block && ReadFile(file, block, length, &read, nullptr) && read == length;
    CloseHandle(file);
    if (!ok) {
        memFree_rel(block);
        if (size) *size = 0;
        return 0;
    }
    ((char*)block)[length] = 0;
    *item = block;
    if (size) *size = length;
    return 1;
}

// A name whose lower-case form holds ".bmp" is a picture; false for a name past 63 characters.
static bool IsPictureName(LPCSTR name, bool* picture) {
    char lower[ARCHIVE_ITEM_NAME_SIZE];
    size_t length = strlen(name);
    if (length >= sizeof lower) return false;
    // Running up to and including length copies the terminator, which strstr needs.
    for (size_t i = 0; i <= length; ++i) lower[i] = (char)tolower((unsigned char)name[i]);
    *picture = strstr(lower, ".bmp") != nullptr;
    return true;
}

static void CopyOutputs(const DatItemRecord& record, DWORD* kind, DWORD* extra, DWORD* size) {
    // The four characters are copied byte for byte, so on Windows the first one lands in the low
    // byte, just as ARCHIVE_KIND builds its constants.
    if (kind) memcpy(kind, record.kind, 4);
    if (extra) *extra = record.extra;
    if (size) *size = record.size;
}

int LoadArchiveItem(LPCSTR name, int slot, void** item, DWORD* kind, DWORD* extra, DWORD* size) {
    if (!name || !item) return 0;
    bool picture = false;
    if (!IsPictureName(name, &picture)) return 0;
    DWORD looseSize = 0;
    void* loose = nullptr;
    // Comes before the slot is checked, so a loose file is found even for a closed or invalid slot
    // number.
    if (LoadLooseFile(name, &loose, &looseSize)) {
        // A loose picture is handed out as archived ones are: a DIB.
        if (picture) {
            BITMAPINFO* dib = dibReadMemory(loose, looseSize);
            memFree_rel(loose);
            // A loose picture that cannot be read ends the load; the archived item of the same
            // name is not tried instead.
            if (!dib) return 0;
            loose = dib;
        }
        *item = loose;
        if (kind) *kind = ARCHIVE_KIND_RAW;
        if (extra) *extra = 0;
        // For a loose picture this is still the byte count of the file, not that of the DIB handed
        // out.
        if (size) *size = looseSize;
        return 1;
    }
    if (!ValidSlot(slot) || !s_slots[slot].open) return 0;
    const ArchiveSlot& s = s_slots[slot];
    DatItemRecord record = {};
    void* loaded = picture ? (void*)datLoadBitmap(s.indexPath, s.dataPath, name, s.index, &record)
                           : datLoadItem(s.indexPath, s.dataPath, name, s.index, &record);
    if (!loaded) return 0;
    *item = loaded;
    CopyOutputs(record, kind, extra, size);
    return 1;
}

// Takes the name from entry n and loads by it. The bytes come back as stored: no loose file is
// considered and a picture is not turned into a DIB.
int LoadArchiveItemByIndex(int n, int slot, void** item, const DatItemRecord** entry) {
    if (!item || !ValidSlot(slot) || !s_slots[slot].open || !s_slots[slot].index) return -2;
    ArchiveSlot& s = s_slots[slot];
    // The sign is tested before the cast, since -1 as a DWORD would be a huge position. With two
    // entries, 0 and 1 are valid and 2 gives -1.
    if (n < 0 || (DWORD)n >= s.index->itemCount) return -1;
    const DatItemRecord& e = s.index->entries[n];
    DatItemRecord record = {};
    void* loaded = datLoadItem(s.indexPath, s.dataPath, e.name, s.index, &record);
    if (!loaded) {
        // The data file may have moved: look it up again for next time.
        char file[MAX_PATH];
        if (s.name && JoinName(s.name, ".dat", file, sizeof file)) {
            // The old path is replaced only when the file is found again. This call still fails
            // with -2; the next one uses the new path.
            char* found = FindDataFile(file, nullptr, 0);
            if (found) {
                FreeText(&s.dataPath);
                s.dataPath = found;
            }
        }
        return -2;
    }
    *item = loaded;
    // Points into the slot's own index, so the caller must not free it.
    if (entry) *entry = &e;
    return (int)record.size;
}

int GetArchiveItemInfo(LPCSTR name, int slot, DWORD* kind, DWORD* extra, DWORD* size) {
    if (!name || !ValidSlot(slot) || !s_slots[slot].open) return 0;
    const ArchiveSlot& s = s_slots[slot];
    DatItemRecord record = {};
    if (!datGetItemInfo(s.indexPath, s.dataPath, name, s.index, &record)) return 0;
    CopyOutputs(record, kind, extra, size);
    return 1;
}

void* LoadMainArchiveItem(LPCSTR name) {
    void* item = nullptr;
    return LoadArchiveItem(name, ARCHIVE_SLOT_MAIN, &item, nullptr, nullptr, nullptr) ? item : nullptr;
}

void FreeArchiveItem(void* item) {
    datUnloadItem(item);
}

// ---- the skin resource library

int OpenSkinResourceLibrary(LPCSTR path, int slot) {
    if (slot != ARCHIVE_SLOT_SKIN_LIBRARY || !path) return 0;
    ArchiveSlot& s = s_slots[slot];
    // Everything that can fail happens before the old library is closed, so a failed open leaves
    // it in use. Copying first also matters if path is the slot's stored name, which closing
    // frees.
    char* name = memStrdup_rel(path, PROGRAM_HEAP_TAG);
    if (!name) return 0;
    HMODULE handle = CreateResourceManager(path);
    if (!handle) {
        memFree_rel(name);
        return 0;
    }
    if (s.open) CloseSkinResourceLibrary(slot);
    s.name = name;
    s.resources = handle;
    s.open = 1;
    s_skinResourceHandle = handle;
    return 1;
}

void CloseSkinResourceLibrary(int slot) {
    if (!ValidSlot(slot) || !s_slots[slot].open) return;
    ArchiveSlot& s = s_slots[slot];
    // The manager's one release: FreeLibrary of a released manager does nothing more.
    if (slot == ARCHIVE_SLOT_SKIN_LIBRARY && s.resources) DeleteResourceManager(s.resources);
    s.resources = 0;
    FreeText(&s.dataPath);
    FreeText(&s.name);
    s.open = 0;
    if (slot == ARCHIVE_SLOT_SKIN_LIBRARY) s_skinResourceHandle = 0;
}

HMODULE GetSkinResourceHandle(int slot) {
    return ValidSlot(slot) && s_slots[slot].open ? s_slots[slot].resources : 0;
}

int FindSkinBitmap(LPCSTR name, int slot, BITMAPINFO** bitmap) {
    if (!name || !name[0] || !bitmap) return 0;
    *bitmap = nullptr;
    // The output is already null here, so a caller that passes a closed slot does not keep a
    // bitmap from an earlier call.
    if (!ValidSlot(slot) || !s_slots[slot].resources || !s_slots[slot].open) return 0;
    *bitmap = getDIBByName(s_slots[slot].resources, name);
    return *bitmap ? 1 : 0;
}

// ---- the set catalogue

BOOL LoadSetCatalogue() {
    return TRUE; // the program has no board or tile sets to catalogue
}

void FreeSetCatalogue() {}
