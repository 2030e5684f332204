// Packlore: archive indexes checked whole when loaded, items read from the data file on demand.
#include "platform/packlore/packlore.h"

#include <cstdio>
#include <cstring>
#include <set>

#include "platform/heapwell/heapwell.h"
#include "platform/pixandor/pixandor.h"
#include "platform/win32/path_map.h"

// Loads archive indexes, finds and reads their items, and writes new archives. datLoadFileIndex
// hands the file's bytes to datParseFileIndex, which checks every entry before building heap
// arrays of records and offsets. Item loads look a name up with FindEntry and give the entry
// number to ReadEntry, which opens the data file afresh, so an index holds no open file.
// datUnloadFileIndex frees the index; loaded items are separate blocks and can outlive it.
static const char kIndexMagic[4] = {'L', 'X', 'I', 'X'};
static const char kDataMagic[4] = {'L', 'X', 'D', 'T'};
// Works out to 20 + 65536 * 84 = 5505044 bytes, the length of an index with the highest item count
// accepted.
static const long kMaxIndexFile = DAT_INDEX_HEADER_SIZE + (long)DAT_MAX_ITEMS * DAT_INDEX_ENTRY_SIZE;

// ---- little-endian fields

static DWORD ReadLe32(const uint8_t* p) {
    return (DWORD)p[0] | ((DWORD)p[1] << 8) | ((DWORD)p[2] << 16) | ((DWORD)p[3] << 24);
}

static void PutLe32(std::vector<uint8_t>* out, DWORD v) {
    for (int i = 0; i < 4; ++i) out->push_back((uint8_t)(v >> (8 * i)));
}

// ---- files

// The whole file, or false when it cannot be read or is longer than limit.
static bool ReadWholeFile(LPCSTR path, long limit, std::vector<uint8_t>* bytes) {
    FILE* f = path ? OpenStreamFile(path, "rb") : nullptr;
    if (!f) return false;
    bool ok = fseek(f, 0, SEEK_END) == 0;
    long length = ok ? ftell(f) : -1;
    // The length is compared with limit before the resize, so an oversized file costs no memory.
    ok = ok && length >= 0 && length <= limit && fseek(f, 0, SEEK_SET) == 0;
    if (ok) {
        bytes->resize((size_t)length);
        ok = length == 0 || fread(bytes->data(), 1, (size_t)length, f) == (size_t)length;
    }
    fclose(f);
    return ok;
}

static int CompareNameNoCase(const char* a, const char* b) {
    return CompareNoCase1252(a, b);
}

// The entry of that name, or -1.
static int FindEntry(const DatFileIndex* index, LPCSTR name) {
    if (!index || !name) return -1;
    for (DWORD i = 0; i < index->itemCount; ++i)
        if (CompareNameNoCase(index->entries[i].name, name) == 0) return (int)i;
    return -1;
}

// ---- the index

DatFileIndex* datLoadFileIndex(LPCSTR indexPath) {
    std::vector<uint8_t> file;
    if (!ReadWholeFile(indexPath, kMaxIndexFile, &file)) return nullptr;
    return datParseFileIndex(file.data(), file.size());
}

DatFileIndex* datParseFileIndex(const uint8_t* bytes, size_t size) {
    if (!bytes || size > (size_t)kMaxIndexFile) return nullptr;
    const std::vector<uint8_t> file(bytes, bytes + size);
    if (file.size() < DAT_INDEX_HEADER_SIZE || memcmp(file.data(), kIndexMagic, 4) != 0) return nullptr;
    DWORD version = ReadLe32(&file[4]);
    DWORD count = ReadLe32(&file[8]);
    DWORD dataSize = ReadLe32(&file[12]);
    if (version != DAT_VERSION || ReadLe32(&file[16]) != 0 || count > DAT_MAX_ITEMS) return nullptr;
    // Equality, not a minimum: 2 items need exactly 20 + 2 * 84 = 188 bytes, so a cut entry and
    // trailing bytes are both refused.
    if (file.size() != DAT_INDEX_HEADER_SIZE + (size_t)count * DAT_INDEX_ENTRY_SIZE) return nullptr;
    if (dataSize < DAT_DATA_HEADER_SIZE) return nullptr;

    // Check every entry before anything is built.
    std::set<std::string> names;
    for (DWORD i = 0; i < count; ++i) {
        const uint8_t* e = &file[DAT_INDEX_HEADER_SIZE + (size_t)i * DAT_INDEX_ENTRY_SIZE];
        // The terminator must lie within the 64 bytes, which limits a name to 63 characters and
        // lets the folding loop below stop inside the field.
        const void* end = memchr(e, 0, DAT_ITEM_NAME_SIZE);
        if (!end || end == e) return nullptr;
        std::string folded;
        for (const uint8_t* p = e; *p; ++p) folded.push_back(FoldCase1252((char)*p));
        if (!names.insert(folded).second) return nullptr;
        if (ReadLe32(e + 68) != 0) return nullptr;
        DWORD size = ReadLe32(e + 72);
        DWORD offset = ReadLe32(e + 80);
        // Testing offset against dataSize first keeps the subtraction from wrapping. With dataSize
        // 100 and offset 90, a size of 10 passes and 11 fails; a 32-bit sum would let size
        // 0xFFFFFFF0 wrap round to 74 and pass.
        if (offset < DAT_DATA_HEADER_SIZE || offset > dataSize || size > dataSize - offset) return nullptr;
    }

    auto* index = (DatFileIndex*)memAlloc_rel(sizeof(DatFileIndex), PACKLORE_BLOCK_TAG);
    if (!index) return nullptr;
    index->itemCount = count;
    index->dataSize = dataSize;
    // An index with no items still asks for one element per array, so a null pointer here can only
    // mean a failed allocation.
    index->entries = (DatItemRecord*)memAlloc_rel(sizeof(DatItemRecord) * (count ? count : 1), PACKLORE_BLOCK_TAG);
    index->offsets = (DWORD*)memAlloc_rel(sizeof(DWORD) * (count ? count : 1), PACKLORE_BLOCK_TAG);
    if (!index->entries || !index->offsets) {
        datUnloadFileIndex(index);
        return nullptr;
    }
    for (DWORD i = 0; i < count; ++i) {
        const uint8_t* e = &file[DAT_INDEX_HEADER_SIZE + (size_t)i * DAT_INDEX_ENTRY_SIZE];
        DatItemRecord& r = index->entries[i];
        memcpy(r.name, e, DAT_ITEM_NAME_SIZE);
        memcpy(r.kind, e + 64, 4);
        r.reserved = 0;
        r.size = ReadLe32(e + 72);
        r.extra = ReadLe32(e + 76);
        index->offsets[i] = ReadLe32(e + 80);
    }
    return index;
}

void datUnloadFileIndex(DatFileIndex* index) {
    if (!index) return;
    memFree_rel(index->entries);
    memFree_rel(index->offsets);
    memFree_rel(index);
}

// ---- items

// The bytes of entry n, read after the data file's header and length are found to match the
// index; none otherwise.
static void* ReadEntry(LPCSTR dataPath, const DatFileIndex* index, int n) {
    FILE* f = dataPath ? OpenStreamFile(dataPath, "rb") : nullptr;
    if (!f) return nullptr;
    uint8_t header[DAT_DATA_HEADER_SIZE];
    // These checks run on each load, since the file may have been replaced after the index was
    // read. The length must equal dataSize exactly, which makes the parser's range checks hold for
    // this file too.
    bool ok = fread(header, 1, sizeof header, f) == sizeof header && memcmp(header, kDataMagic, 4) == 0 &&
              ReadLe32(header + 4) == DAT_VERSION && fseek(f, 0, SEEK_END) == 0 &&
              ftell(f) == (long)index->dataSize;
    DWORD size = index->entries[n].size;
    uint8_t* item = nullptr;
    // The extra byte holds the final 0 and also gives an item of size 0 a real block, so its
    // result differs from the null of a failure.
    if (ok) item = (uint8_t*)memAlloc_rel((size_t)size + 1, PACKLORE_BLOCK_TAG);
    if (item) {
        ok = fseek(f, (long)index->offsets[n], SEEK_SET) == 0 && (size == 0 || fread(item, 1, size, f) == size);
        item[size] = 0;
        if (!ok) {
            memFree_rel(item);
            item = nullptr;
        }
    }
    fclose(f);
    return item;
}

void* datLoadItem(LPCSTR, LPCSTR dataPath, LPCSTR name, const DatFileIndex* index, DatItemRecord* record) {
    int n = FindEntry(index, name);
    if (n < 0) return nullptr;
    void* item = ReadEntry(dataPath, index, n);
    if (item && record) *record = index->entries[n];
    return item;
}

BITMAPINFO* datLoadBitmap(LPCSTR indexPath, LPCSTR dataPath, LPCSTR name, const DatFileIndex* index,
                          DatItemRecord* record) {
    // A local record supplies the size for decoding even when the caller passes none, and leaves
    // the caller's record unchanged if decoding fails.
    DatItemRecord found = {};
    void* bytes = datLoadItem(indexPath, dataPath, name, index, &found);
    if (!bytes) return nullptr;
    BITMAPINFO* dib = dibReadMemory(bytes, found.size);
    // Released whether or not decoding worked. The DIB is returned after this, so it must not
    // refer to these bytes.
    memFree_rel(bytes);
    if (dib && record) *record = found;
    return dib;
}

BOOL datGetItemInfo(LPCSTR, LPCSTR, LPCSTR name, const DatFileIndex* index, DatItemRecord* record) {
    // Answers from the index alone: the data file is not opened, so TRUE does not show that the
    // item can be loaded.
    int n = FindEntry(index, name);
    if (n < 0) return FALSE;
    if (record) *record = index->entries[n];
    return TRUE;
}

void datUnloadItem(void* item) {
    memFree_rel(item);
}

// ---- writing

bool datWriteArchive(const std::string& indexHostPath, const std::string& dataHostPath,
                     const std::vector<DatWriteItem>& items, std::string* error) {
    auto fail = [&](const std::string& why) {
        if (error) *error = why;
        return false;
    };
    if (items.size() > DAT_MAX_ITEMS) return fail("too many items");
    // data begins with its 8-byte header, so data.size() is the offset of the next item until that
    // item's bytes are appended. Items of 3 and 7 bytes land at 8 and 11, and the file ends at 18.
    std::vector<uint8_t> data(kDataMagic, kDataMagic + 4);
    PutLe32(&data, DAT_VERSION);
    std::vector<uint8_t> entries;
    std::set<std::string> names;
    for (const DatWriteItem& item : items) {
        if (item.name.empty() || item.name.size() >= DAT_ITEM_NAME_SIZE || item.name.find('\0') != std::string::npos)
            return fail("bad item name \"" + item.name + "\"");
        std::string folded;
        for (char c : item.name) folded.push_back(FoldCase1252(c));
        if (!names.insert(folded).second) return fail("item \"" + item.name + "\" given twice");
        if (data.size() + item.bytes.size() > 0xFFFFFFFFu) return fail("the data file would pass 4 GB");
        // Zero-filled, so the copied name ends up terminated and padded. The appends below must
        // keep the order name, kind, 0, size, extra, offset, because the parser reads them at
        // fixed positions.
        char name[DAT_ITEM_NAME_SIZE] = {};
        memcpy(name, item.name.data(), item.name.size());
        entries.insert(entries.end(), name, name + DAT_ITEM_NAME_SIZE);
        entries.insert(entries.end(), item.kind, item.kind + 4);
        PutLe32(&entries, 0);
        PutLe32(&entries, (DWORD)item.bytes.size());
        PutLe32(&entries, item.extra);
        PutLe32(&entries, (DWORD)data.size());
        data.insert(data.end(), item.bytes.begin(), item.bytes.end());
    }
    std::vector<uint8_t> index(kIndexMagic, kIndexMagic + 4);
    PutLe32(&index, DAT_VERSION);
    PutLe32(&index, (DWORD)items.size());
    PutLe32(&index, (DWORD)data.size());
    PutLe32(&index, 0);
    index.insert(index.end(), entries.begin(), entries.end());
    // Nothing reaches the disk until all items have passed. The data file goes first, and if that
    // write fails the index is left untouched.
    if (!WriteWholeFileAtomically(dataHostPath, std::string_view((const char*)data.data(), data.size())))
        return fail("cannot write " + dataHostPath);
    if (!WriteWholeFileAtomically(indexHostPath, std::string_view((const char*)index.data(), index.size())))
        return fail("cannot write " + indexHostPath);
    return true;
}
