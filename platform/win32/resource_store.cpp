// The program's resources: the compiled table the build carries (strings, dialogs, menus,
// accelerators, bitmaps, cursors, icons, the version block, raw data), looked up by type and name.
//
// The compiled form ("LXRS", version 1, little-endian): u32 magic, u32 version, u32 count, then per
// resource: the type key, the name key (each u16 length + bytes: "#<number>" or a name, upper
// case), u32 size and the bytes. The layouts of the dialog, menu and accelerator bytes are in
// resource_format.h.
#include <strings.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/win32/kernel_file.h"
#include "platform/win32/kernel_sys.h"
#include "platform/win32/last_error.h"
#include "platform/win32/resource_format.h"
#include "platform/win32/user.h"

namespace {

// One resource as registered. Its address doubles as the HRSRC, so a record must stay at a fixed
// place for as long as a caller may hold that handle.
struct CResource {
    std::string type;
    std::string name;
    std::vector<BYTE> bytes; // the writable copy LoadResource hands out
};

// The items own the records and the index only points at them, both under the lock. Nothing erases
// from items, so a CResource pointer stays good after the lock is dropped.
struct CResourceTable {
    std::mutex lock;
    std::vector<std::unique_ptr<CResource>> items;
    std::map<std::pair<std::string, std::string>, CResource*> index;
};

// Made on first use, so registering works even during static initialisation, and never freed, so
// look-ups during program exit still find it.
CResourceTable& Table() {
    static auto* table = new CResourceTable;
    return *table;
}

} // namespace

// Both halves of a look-up go through here, so a number and its text form meet:
// MAKEINTRESOURCE(130), "#130" and "#0130" each give "#130". Other names are upper-cased to match
// the compiled table, and a lone "#" counts as such a name. Null gives an empty key.
std::string ResourceKey(LPCSTR name) {
    if (name == nullptr) return std::string();
    if (IS_INTRESOURCE(name)) return "#" + std::to_string((unsigned)(ULONG_PTR)name);
    std::string key(name);
    if (key.size() > 1 && key[0] == '#') {
        // "#130" names the number 130.
        return "#" + std::to_string(strtoul(key.c_str() + 1, nullptr, 10));
    }
    for (char& c : key) c = (char)toupper((unsigned char)c);
    return key;
}

// Parses everything into a local list first, so a bad header or a cut-off entry returns FALSE with
// the table untouched. The keys are stored as read, without passing through ResourceKey, so the
// data must already hold them in that form.
BOOL ResourceRegisterData(const BYTE* data, size_t size) {
    CResourceReader in(data, size);
    DWORD magic = 0, version = 0, count = 0;
    if (!in.U32(&magic) || magic != RESOURCE_MAGIC || !in.U32(&version) || version != RESOURCE_VERSION ||
        !in.U32(&count))
        return FALSE;
    std::vector<std::unique_ptr<CResource>> read;
    for (DWORD i = 0; i < count; ++i) {
        auto r = std::make_unique<CResource>();
        DWORD length = 0;
        // The length is checked against what is left before any pointer is formed from it, since
        // Skip would silently clamp an excess.
        if (!in.Str(&r->type) || !in.Str(&r->name) || !in.U32(&length) || length > in.Left()) return FALSE;
        r->bytes.assign(in.Here(), in.Here() + length);
        in.Skip(length);
        read.push_back(std::move(r));
    }
    CResourceTable& t = Table();
    std::lock_guard<std::mutex> hold(t.lock);
    for (auto& r : read) {
        // The index takes the raw pointer before the move below empties r. For a repeated type and
        // name the later entry wins, while the earlier record stays in items and keeps its handles
        // valid.
        t.index[{r->type, r->name}] = r.get();
        t.items.push_back(std::move(r));
    }
    return TRUE;
}

HRSRC FindResourceA(HMODULE, LPCSTR name, LPCSTR type) {
    if (name == nullptr || type == nullptr) {
        SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
        return nullptr;
    }
    CResourceTable& t = Table();
    std::lock_guard<std::mutex> hold(t.lock);
    auto it = t.index.find({ResourceKey(type), ResourceKey(name)});
    if (it == t.index.end()) {
        SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
        return nullptr;
    }
    return reinterpret_cast<HRSRC>(it->second);
}

// Checks a handle by comparing addresses and never dereferences it, so a stray value just yields
// null. The cost is a scan of the whole table per call.
static CResource* Live(HRSRC resource) {
    CResourceTable& t = Table();
    std::lock_guard<std::mutex> hold(t.lock);
    for (auto& r : t.items)
        if (reinterpret_cast<HRSRC>(r.get()) == resource) return r.get();
    return nullptr;
}

HGLOBAL LoadResource(HMODULE, HRSRC resource) {
    CResource* r = Live(resource);
    if (r == nullptr) {
        SetLastError(ERROR_RESOURCE_DATA_NOT_FOUND);
        return nullptr;
    }
    // An empty vector may have a null data pointer, so an empty resource hands out its record's
    // address instead, to differ from a failed load. Such a pointer must not be read as data;
    // SizeofResource gives 0 for it. Otherwise callers share the one copy, and a write shows in
    // later loads.
    return r->bytes.empty() ? static_cast<HGLOBAL>(r) : static_cast<HGLOBAL>(r->bytes.data());
}

LPVOID LockResource(HGLOBAL data) {
    return data;
}

DWORD SizeofResource(HMODULE, HRSRC resource) {
    CResource* r = Live(resource);
    return r != nullptr ? (DWORD)r->bytes.size() : 0;
}

// FALSE is the Win32 answer for success here; the table keeps the bytes.
BOOL FreeResource(HGLOBAL) {
    return FALSE;
}

// Resource copies are always writable; other memory keeps its protection. The old protection is
// reported as read-only for resources, as the loader maps them.
BOOL VirtualProtect(LPVOID address, SIZE_T size, DWORD newProtect, PDWORD oldProtect) {
    if (address == nullptr || size == 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    if (oldProtect != nullptr) *oldProtect = PAGE_READONLY;
    (void)newProtect;
    return TRUE;
}

// Find, size and load in one step for the loaders below. When nothing is found, size is left
// unwritten, so callers set it to 0 beforehand.
const BYTE* ResourceBytes(LPCSTR name, LPCSTR type, DWORD* size) {
    HRSRC r = FindResourceA(nullptr, name, type);
    if (r == nullptr) return nullptr;
    if (size != nullptr) *size = SizeofResource(nullptr, r);
    return static_cast<const BYTE*>(LockResource(LoadResource(nullptr, r)));
}

// ---- strings

int LoadStringA(HINSTANCE, UINT id, LPSTR buffer, int size) {
    DWORD length = 0;
    const BYTE* text = ResourceBytes(MAKEINTRESOURCEA(id), RT_STRING, &length);
    if (buffer == nullptr) return 0;
    if (size == 0) return 0; // the wide form's read-only pointer is not offered
    if (text == nullptr) {
        buffer[0] = 0;
        SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
        return 0;
    }
    // The stored text has no terminator, so one place is kept for it: a 10-byte text in a buffer
    // of 5 gives 4 bytes plus the zero, and returns 4.
    int n = std::min<int>((int)length, size - 1);
    memcpy(buffer, text, (size_t)n);
    buffer[n] = 0;
    return n;
}

// ---- bitmaps

HBITMAP LoadBitmapA(HINSTANCE, LPCSTR name) {
    DWORD size = 0;
    const BYTE* dib = ResourceBytes(name, RT_BITMAP, &size);
    if (dib == nullptr) return nullptr;
    return ResourceBitmapFromPackedDib(dib, size, false);
}

// The requested width and height are ignored. Only bitmaps and cursors can come from a file.
HANDLE LoadImageA(HINSTANCE instance, LPCSTR name, UINT type, int, int, UINT flags) {
    switch (type) {
    case IMAGE_BITMAP:
        if (flags & LR_LOADFROMFILE) return ResourceBitmapFromFile(name, (flags & LR_CREATEDIBSECTION) != 0);
        {
            DWORD size = 0;
            const BYTE* dib = ResourceBytes(name, RT_BITMAP, &size);
            if (dib == nullptr) return nullptr;
            return ResourceBitmapFromPackedDib(dib, size, (flags & LR_CREATEDIBSECTION) != 0);
        }
    case IMAGE_CURSOR:
        if (flags & LR_LOADFROMFILE) return LoadCursorFromFileA(name);
        return LoadCursorA(instance, name);
    case IMAGE_ICON:
        if (flags & LR_LOADFROMFILE) return nullptr;
        return LoadIconA(instance, name);
    default: SetLastError(ERROR_INVALID_PARAMETER); return nullptr;
    }
}

// ---- the version block

static const char* ProgramPathForVersion() {
    static char path[MAX_PATH];
    if (GetModuleFileNameA(nullptr, path, MAX_PATH) == 0) path[0] = 0;
    return path;
}

// Only the running program has a version block; its name is enough to ask for it.
static bool IsProgramPath(LPCSTR path) {
    if (path == nullptr || *path == 0) return false;
    const char* own = ProgramPathForVersion();
    // Keeps what follows the last slash of either kind, so "C:\App\Prog.exe" matches a program
    // running as "/opt/app/prog.exe".
    auto base = [](const char* p) {
        const char* b = p;
        for (const char* c = p; *c; ++c)
            if (*c == '/' || *c == '\\') b = c + 1;
        return std::string(b);
    };
    std::string a = base(path), b = base(own);
    return strcasecmp(a.c_str(), b.c_str()) == 0 || strcasecmp(path, own) == 0;
}

DWORD GetFileVersionInfoSizeA(LPCSTR path, LPDWORD handle) {
    if (handle != nullptr) *handle = 0;
    DWORD size = 0;
    if (!IsProgramPath(path) || ResourceBytes(MAKEINTRESOURCEA(1), RT_VERSION, &size) == nullptr) {
        SetLastError(ERROR_RESOURCE_TYPE_NOT_FOUND);
        return 0;
    }
    return size;
}

BOOL GetFileVersionInfoA(LPCSTR path, DWORD, DWORD size, LPVOID data) {
    DWORD length = 0;
    const BYTE* block =
        IsProgramPath(path) ? ResourceBytes(MAKEINTRESOURCEA(1), RT_VERSION, &length) : nullptr;
    if (block == nullptr || data == nullptr) {
        SetLastError(ERROR_RESOURCE_TYPE_NOT_FOUND);
        return FALSE;
    }
    // A smaller buffer gets a truncated block. VerQueryValueA goes by the length written in the
    // block, so the buffer needs the full size reported by GetFileVersionInfoSizeA.
    memcpy(data, block, std::min(size, length));
    return TRUE;
}

// One node of a version block: wLength, wValueLength, wType, the UTF-16 key, padding to 4, the
// value, padding, the children.
struct CVersionNode {
    // The pointers lead into the caller's block, so a node is usable only while that block lives.
    const BYTE* start;
    WORD length;
    WORD valueLength;
    WORD type;
    std::string key;
    const BYTE* value;
    const BYTE* children;
};

static bool ReadNode(const BYTE* p, const BYTE* end, CVersionNode* n) {
    if (end - p < 6) return false;
    n->start = p;
    n->length = (WORD)(p[0] | (p[1] << 8));
    n->valueLength = (WORD)(p[2] | (p[3] << 8));
    n->type = (WORD)(p[4] | (p[5] << 8));
    // The minimum of 6 also guarantees that the sibling walk in VerQueryValueA moves forward.
    if (n->length < 6 || n->length > end - p) return false;
    const BYTE* nodeEnd = p + n->length;
    const BYTE* q = p + 6;
    n->key.clear();
    for (;;) {
        if (nodeEnd - q < 2) return false;
        WORD c = (WORD)(q[0] | (q[1] << 8));
        q += 2;
        if (c == 0) break;
        n->key.push_back((char)(c < 256 ? c : '?'));
    }
    while ((q - p) % 4 != 0) ++q;
    // For the key "FileVersion" the header takes 6 bytes and the text with its zero 24, so the
    // value starts at 32 after padding from 30.
    n->value = q;
    // Type 1 is text, whose length counts UTF-16 units; other values count bytes. "1.0" with its
    // zero is 4 units, so 8 bytes.
    size_t valueBytes = n->type == 1 ? (size_t)n->valueLength * 2 : n->valueLength;
    if ((size_t)(nodeEnd - q) < valueBytes) return false;
    q += valueBytes;
    while ((q - p) % 4 != 0 && q < nodeEnd) ++q;
    n->children = q;
    return true;
}

// Splits the path at backslashes, drops empty pieces and goes down one level per piece, ignoring
// case. "\" thus leaves no pieces and returns the root's own value.
BOOL VerQueryValueA(LPCVOID block, LPCSTR subBlock, LPVOID* buffer, PUINT length) {
    if (block == nullptr || subBlock == nullptr || buffer == nullptr) return FALSE;
    const BYTE* base = static_cast<const BYTE*>(block);
    CVersionNode node;
    WORD total = (WORD)(base[0] | (base[1] << 8));
    if (!ReadNode(base, base + total, &node)) return FALSE;
    std::vector<std::string> parts;
    std::string part;
    for (const char* c = subBlock; *c; ++c) {
        if (*c == '\\') {
            if (!part.empty()) parts.push_back(part);
            part.clear();
        } else {
            part.push_back(*c);
        }
    }
    if (!part.empty()) parts.push_back(part);
    for (const std::string& want : parts) {
        const BYTE* q = node.children;
        const BYTE* end = node.start + node.length;
        bool found = false;
        while (q + 6 <= end) {
            CVersionNode child;
            if (!ReadNode(q, end, &child)) return FALSE;
            if (strcasecmp(child.key.c_str(), want.c_str()) == 0) {
                // The match becomes the parent for the next piece, whose search range is then
                // taken from it.
                node = child;
                found = true;
                break;
            }
            q += child.length;
            while ((q - base) % 4 != 0 && q < end) ++q;
        }
        if (!found) return FALSE;
    }
    if (node.type == 1) {
        // Text values come back in the program's code page: a converted copy kept with the block
        // would be the system's way; the block holds ASCII texts, so each UTF-16 unit is narrowed
        // into a buffer kept per value.
        static std::mutex lock;
        // Keyed by the value's address and never trimmed. Map entries do not move, so a returned
        // pointer survives queries for other values, but asking for the same address again
        // rewrites its text.
        static auto* texts = new std::map<const BYTE*, std::string>;
        std::lock_guard<std::mutex> hold(lock);
        std::string& s = (*texts)[node.value];
        s.clear();
        for (WORD i = 0; i < node.valueLength; ++i) {
            WORD c = (WORD)(node.value[i * 2] | (node.value[i * 2 + 1] << 8));
            if (c == 0) break;
            s.push_back((char)(c < 256 ? c : '?'));
        }
        *buffer = const_cast<char*>(s.c_str());
        // Counts the terminator, so "1.0" reports 4. The binary case below reports plain bytes and
        // returns FALSE for an empty value.
        if (length != nullptr) *length = (UINT)s.size() + 1;
        return TRUE;
    }
    *buffer = const_cast<BYTE*>(node.value);
    if (length != nullptr) *length = node.valueLength;
    return node.valueLength > 0 ? TRUE : FALSE;
}
