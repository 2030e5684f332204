// Resource library files: checked whole at opening, pictures decoded on first use.
#include "platform/packlore/resource_library.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <set>

#include "platform/pixandor/pixandor.h"
#include "platform/win32/path_map.h"

// Reads, serves and writes single-file picture libraries. rlOpen loads the whole file into memory
// and checks its table once, which lets rlFindBitmap later decode from stored offsets without
// further range checks. Each picture is decoded at its first request and cached in its entry, so
// pointers from rlFindBitmap and rlName end with rlClose. rlWrite builds the same layout in memory
// and applies matching name and size limits.
static const char kMagic[4] = {'L', 'X', 'R', 'L'};

struct ResourceEntry {
    std::string name;
    DWORD offset;
    DWORD size;
    BITMAPINFO* dib = nullptr; // decoded on first use
    // Tells a picture that failed to decode from one not yet asked for, as dib is null in both
    // cases; a failed one is not decoded again.
    bool tried = false;
};

struct ResourceLibrary {
    std::vector<uint8_t> file;
    std::vector<ResourceEntry> entries;
};

static DWORD ReadLe32(const uint8_t* p) {
    return (DWORD)p[0] | ((DWORD)p[1] << 8) | ((DWORD)p[2] << 16) | ((DWORD)p[3] << 24);
}

static void PutLe32(std::vector<uint8_t>* out, DWORD v) {
    for (int i = 0; i < 4; ++i) out->push_back((uint8_t)(v >> (8 * i)));
}

static std::string Folded(const std::string& name) {
    std::string folded;
    for (char c : name) folded.push_back(FoldCase1252(c));
    return folded;
}

ResourceLibrary* rlOpen(LPCSTR path) {
    FILE* f = path ? OpenStreamFile(path, "rb") : nullptr;
    if (!f) return nullptr;
    // The unique_ptr frees the library on each early return, and no picture is decoded yet, so
    // there are no DIBs to release.
    auto library = std::make_unique<ResourceLibrary>();
    bool ok = fseek(f, 0, SEEK_END) == 0;
    long length = ok ? ftell(f) : -1;
    ok = ok && length >= RESOURCE_LIBRARY_HEADER_SIZE && (unsigned long)length <= RESOURCE_LIBRARY_MAX_FILE &&
         fseek(f, 0, SEEK_SET) == 0;
    if (ok) {
        library->file.resize((size_t)length);
        ok = fread(library->file.data(), 1, (size_t)length, f) == (size_t)length;
    }
    fclose(f);
    if (!ok) return nullptr;

    const std::vector<uint8_t>& b = library->file;
    if (memcmp(b.data(), kMagic, 4) != 0 || ReadLe32(&b[4]) != RESOURCE_LIBRARY_VERSION || ReadLe32(&b[12]) != 0)
        return nullptr;
    DWORD count = ReadLe32(&b[8]);
    if (count > RESOURCE_LIBRARY_MAX_ENTRIES) return nullptr;
    size_t tableEnd = RESOURCE_LIBRARY_HEADER_SIZE + (size_t)count * RESOURCE_LIBRARY_ENTRY_SIZE;
    if (tableEnd > b.size()) return nullptr;
    std::set<std::string> names;
    for (DWORD i = 0; i < count; ++i) {
        const uint8_t* e = &b[RESOURCE_LIBRARY_HEADER_SIZE + (size_t)i * RESOURCE_LIBRARY_ENTRY_SIZE];
        const void* end = memchr(e, 0, RESOURCE_LIBRARY_NAME_SIZE);
        if (!end || end == e) return nullptr;
        ResourceEntry entry;
        entry.name.assign((const char*)e, (const char*)end);
        entry.offset = ReadLe32(e + 64);
        entry.size = ReadLe32(e + 68);
        // Pictures must start after the table, which for 2 entries ends at 16 + 2 * 72 = 160. In a
        // file of 500 bytes, offset 400 allows a size up to 100; checking offset first keeps the
        // subtraction from wrapping.
        if (entry.offset < tableEnd || entry.offset > b.size() || entry.size > b.size() - entry.offset) return nullptr;
        if (!names.insert(Folded(entry.name)).second) return nullptr;
        library->entries.push_back(std::move(entry));
    }
    return library.release();
}

void rlClose(ResourceLibrary* library) {
    if (!library) return;
    // The entries hold plain pointers, so delete alone would leave the decoded pictures allocated.
    for (ResourceEntry& e : library->entries) dibFree(e.dib);
    delete library;
}

const BITMAPINFO* rlFindBitmap(ResourceLibrary* library, LPCSTR name) {
    if (!library || !name) return nullptr;
    for (ResourceEntry& e : library->entries) {
        if (CompareNoCase1252(e.name, name) != 0) continue;
        if (!e.tried) {
            e.tried = true;
            e.dib = dibReadMemory(library->file.data() + e.offset, e.size);
        }
        return e.dib;
    }
    return nullptr;
}

int rlCount(const ResourceLibrary* library) {
    return library ? (int)library->entries.size() : 0;
}

// The pointer belongs to the entry's string, which stays unchanged until rlClose.
LPCSTR rlName(const ResourceLibrary* library, int n) {
    if (!library || n < 0 || n >= (int)library->entries.size()) return nullptr;
    return library->entries[(size_t)n].name.c_str();
}

bool rlWrite(const std::string& hostPath, const std::vector<ResourceLibraryItem>& items, std::string* error) {
    auto fail = [&](const std::string& why) {
        if (error) *error = why;
        return false;
    };
    if (items.size() > RESOURCE_LIBRARY_MAX_ENTRIES) return fail("too many pictures");
    std::vector<uint8_t> out(kMagic, kMagic + 4);
    PutLe32(&out, RESOURCE_LIBRARY_VERSION);
    PutLe32(&out, (DWORD)items.size());
    PutLe32(&out, 0);
    // offset runs ahead of the bytes written: pictures of 100 and 50 bytes get 160 and 260, and
    // the file ends at 310.
    size_t offset = RESOURCE_LIBRARY_HEADER_SIZE + items.size() * RESOURCE_LIBRARY_ENTRY_SIZE;
    std::set<std::string> names;
    for (const ResourceLibraryItem& item : items) {
        if (item.name.empty() || item.name.size() >= RESOURCE_LIBRARY_NAME_SIZE ||
            item.name.find('\0') != std::string::npos)
            return fail("bad picture name \"" + item.name + "\"");
        if (!names.insert(Folded(item.name)).second) return fail("picture \"" + item.name + "\" given twice");
        char name[RESOURCE_LIBRARY_NAME_SIZE] = {};
        memcpy(name, item.name.data(), item.name.size());
        out.insert(out.end(), name, name + RESOURCE_LIBRARY_NAME_SIZE);
        PutLe32(&out, (DWORD)offset);
        PutLe32(&out, (DWORD)item.bmp.size());
        offset += item.bmp.size();
        // Checked before any picture bytes are copied, against the same limit rlOpen applies, so a
        // library written here is not refused there for its length.
        if (offset > RESOURCE_LIBRARY_MAX_FILE) return fail("the library would be too large");
    }
    // Must follow the same order as the table pass, because each stored offset counts the pictures
    // before it.
    for (const ResourceLibraryItem& item : items) out.insert(out.end(), item.bmp.begin(), item.bmp.end());
    if (!WriteWholeFileAtomically(hostPath, std::string_view((const char*)out.data(), out.size())))
        return fail("cannot write " + hostPath);
    return true;
}
