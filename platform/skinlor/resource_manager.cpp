// The skin's bitmap resource managers: containers of named BMP pictures read whole and checked
// when opened, their pictures handed out as shared Heapwell DIB blocks.
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "platform/heapwell/heapwell.h"
#include "platform/pixandor/pixandor.h"
#include "platform/skinlor/skin_resources.h"
#include "platform/skinlor/skinlor.h"
#include "platform/win32/path_map.h"

namespace {

// The fixed part of a container: magic, version, count.
const size_t kHeaderSize = 12;
// An entry without its name: name length, offset, size.
const size_t kEntryFixedSize = 10;

// One opened container, owned by its entry in s_Managers. The keys are folded names, so a lookup
// has to fold its argument the same way, as Lookup does.
struct CResourceManager {
    // Pictures by folded name; each block holds one hold for the manager.
    std::map<std::string, BITMAPINFO*> pictures;
};

// Guards s_Managers and s_NextHandle. It is not recursive, so a function holding it must not call
// another one here that locks it.
std::mutex s_Lock;
std::map<HMODULE, std::unique_ptr<CResourceManager>> s_Managers;
// Handles are plain numbers, not addresses, stepped by 0x10 and not reset at shutdown. A handle
// kept after its manager is gone therefore finds no entry, rather than a manager opened later.
ULONG_PTR s_NextHandle = 0x5C000;

std::string FoldName(std::string_view name) {
    std::string folded(name);
    for (char& c : folded) c = FoldCase1252(c);
    return folded;
}

// "#30390" for a numbered name, else the name itself.
std::string NameOf(LPCSTR name) {
    // Null has to be caught first: IS_INTRESOURCE is true for it as well, and it would become
    // "#0". The empty string makes Lookup find nothing.
    if (name == nullptr) return {};
    // MAKEINTRESOURCE(30390) becomes "#30390", so the number and that text reach the same key.
    if (IS_INTRESOURCE(name)) return "#" + std::to_string((unsigned)(ULONG_PTR)name);
    return name;
}

uint32_t Get32(const uint8_t* p) {
    // The bytes are widened before the shift, since a promoted int could not hold a top byte of
    // 0x80 or more shifted by 24. Bytes 01 02 00 00 give 0x201, which is 513.
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}
uint16_t Get16(const uint8_t* p) {
    return uint16_t(p[0] | p[1] << 8);
}
void Put32(std::vector<uint8_t>* out, uint32_t v) {
    for (int i = 0; i < 4; ++i) out->push_back(uint8_t(v >> (8 * i)));
}
void Put16(std::vector<uint8_t>* out, uint16_t v) {
    out->push_back(uint8_t(v));
    out->push_back(uint8_t(v >> 8));
}

// Gives up the manager's hold on each block. A block that guiLoadDibResStr handed out still has
// its caller's hold.
void FreePictures(CResourceManager* manager) {
    for (auto& [name, dib] : manager->pictures) memResourceUnlock(dib);
    manager->pictures.clear();
}

// Checks a container and reads its pictures; false (nothing kept) at the first fault.
bool ReadContainer(const std::string& bytes, CResourceManager* manager) {
    const auto* data = reinterpret_cast<const uint8_t*>(bytes.data());
    size_t size = bytes.size();
    if (size < kHeaderSize || std::memcmp(data, SKIN_RESOURCE_MAGIC, 4) != 0) return false;
    if (Get32(data + 4) != SKIN_RESOURCE_VERSION) return false;
    uint32_t count = Get32(data + 8);
    if (count > SKIN_RESOURCE_MAX_ENTRIES) return false;
    size_t at = kHeaderSize;
    for (uint32_t i = 0; i < count; ++i) {
        if (size - at < 2) return false;
        uint16_t length = Get16(data + at);
        // The loop keeps at <= size, so size - at cannot wrap. kEntryFixedSize already counts the
        // two length bytes just read, so the entry's whole extent is tested before its name,
        // offset and size are touched.
        if (length == 0 || length > SKIN_RESOURCE_NAME_MAX || size - at < kEntryFixedSize + length) {
            FreePictures(manager);
            return false;
        }
        std::string name(reinterpret_cast<const char*>(data + at + 2), length);
        uint32_t offset = Get32(data + at + 2 + length);
        uint32_t bytesOf = Get32(data + at + 6 + length);
        at += kEntryFixedSize + length;
        std::string key = FoldName(name);
        // offset > size is tested before size - offset is computed, which would otherwise wrap.
        // With size 100, offset 90 and bytesOf 20, only 10 bytes remain and the entry is refused.
        // The key is the folded name, so "Close" after "close" counts as a repeat.
        bool bad = name.find('\0') != std::string::npos || bytesOf == 0 || offset > size ||
                   bytesOf > size - offset || manager->pictures.count(key) != 0;
        BITMAPINFO* dib = bad ? nullptr : dibReadMemory(data + offset, bytesOf);
        if (dib == nullptr) {
            FreePictures(manager);
            return false;
        }
        manager->pictures[key] = dib;
    }
    return true;
}

// Serves both as the release routine registered for the handle and as the body of
// DeleteResourceManager. The entry leaves the table under the lock and its pictures are released
// outside it; a second call finds no entry and returns.
void ReleaseManagerModule(HMODULE handle) {
    std::unique_ptr<CResourceManager> manager;
    {
        std::lock_guard<std::mutex> hold(s_Lock);
        auto it = s_Managers.find(handle);
        if (it == s_Managers.end()) return;
        manager = std::move(it->second);
        s_Managers.erase(it);
    }
    FreePictures(manager.get());
}

// The caller must hold s_Lock. The block returned carries no hold of its own.
BITMAPINFO* Lookup(HMODULE handle, LPCSTR name) {
    std::string key = FoldName(NameOf(name));
    auto it = s_Managers.find(handle);
    if (key.empty() || it == s_Managers.end()) return nullptr;
    auto pic = it->second->pictures.find(key);
    return pic == it->second->pictures.end() ? nullptr : pic->second;
}

} // namespace

bool BuildSkinResourceContainer(const std::vector<SkinResourceEntry>& entries, std::vector<uint8_t>* out) {
    if (entries.size() > SKIN_RESOURCE_MAX_ENTRIES) return false;
    size_t tableSize = kHeaderSize;
    std::map<std::string, int> seen;
    for (const SkinResourceEntry& e : entries) {
        if (e.name.empty() || e.name.size() > SKIN_RESOURCE_NAME_MAX || e.bmp.empty()) return false;
        // A new key starts at 0, so the count is nonzero only when the folded name was already
        // seen.
        if (e.name.find('\0') != std::string::npos || seen[FoldName(e.name)]++ != 0) return false;
        tableSize += kEntryFixedSize + e.name.size();
    }
    std::vector<uint8_t> bytes;
    const char* magic = SKIN_RESOURCE_MAGIC;
    bytes.insert(bytes.end(), magic, magic + 4);
    Put32(&bytes, SKIN_RESOURCE_VERSION);
    Put32(&bytes, uint32_t(entries.size()));
    // Pictures start right after the table. A single entry "close_up" gives 12 + 10 + 8 = 30, so
    // its picture lies at offset 30, and each later one follows the picture before it.
    size_t offset = tableSize;
    for (const SkinResourceEntry& e : entries) {
        Put16(&bytes, uint16_t(e.name.size()));
        bytes.insert(bytes.end(), e.name.begin(), e.name.end());
        Put32(&bytes, uint32_t(offset));
        Put32(&bytes, uint32_t(e.bmp.size()));
        offset += e.bmp.size();
    }
    // After the loop, offset is the size of the whole file. The limit is below 2^32, so every
    // offset and size in an accepted container fits its 32-bit field.
    if (offset > SKIN_RESOURCE_MAX_FILE) return false;
    for (const SkinResourceEntry& e : entries) bytes.insert(bytes.end(), e.bmp.begin(), e.bmp.end());
    *out = std::move(bytes);
    return true;
}

bool WriteSkinResourceContainer(const char* path, const std::vector<SkinResourceEntry>& entries) {
    std::vector<uint8_t> bytes;
    std::string host;
    if (path == nullptr || !BuildSkinResourceContainer(entries, &bytes) || !MapPathToHost(path, &host))
        return false;
    return WriteWholeFileAtomically(
        host, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

HMODULE CreateResourceManager(LPCSTR path) {
    std::string host, bytes;
    if (path == nullptr || !MapPathToHost(path, &host) || !ReadWholeFile(host, &bytes)) return nullptr;
    if (bytes.size() > SKIN_RESOURCE_MAX_FILE) return nullptr;
    auto manager = std::make_unique<CResourceManager>();
    if (!ReadContainer(bytes, manager.get())) return nullptr;
    HMODULE handle;
    {
        std::lock_guard<std::mutex> hold(s_Lock);
        handle = reinterpret_cast<HMODULE>(s_NextHandle);
        s_NextHandle += 0x10;
        // The manager enters the table before its release routine is registered, so that routine
        // can find it as soon as it can be called.
        s_Managers[handle] = std::move(manager);
    }
    RegisterModuleRelease(handle, ReleaseManagerModule);
    return handle;
}

void DeleteResourceManager(HMODULE manager) {
    if (manager == nullptr) return;
    // FreeLibrary of the handle does nothing more after this.
    ForgetModuleRelease(manager);
    ReleaseManagerModule(manager);
}

BITMAPINFO* getDIBByName(HMODULE manager, LPCSTR name) {
    std::lock_guard<std::mutex> hold(s_Lock);
    return Lookup(manager, name);
}

BITMAPINFO* guiLoadDibResStr(HMODULE manager, LPCSTR name) {
    std::lock_guard<std::mutex> hold(s_Lock);
    BITMAPINFO* dib = Lookup(manager, name);
    // The hold is taken under the same lock as the lookup. Otherwise another thread could delete
    // the manager in between and release the block.
    if (dib != nullptr) memResourceLock(dib);
    return dib;
}

int sklrResourceCount(HMODULE manager) {
    std::lock_guard<std::mutex> hold(s_Lock);
    auto it = s_Managers.find(manager);
    return it == s_Managers.end() ? 0 : int(it->second->pictures.size());
}

void SklrReleaseAllManagers() {
    std::map<HMODULE, std::unique_ptr<CResourceManager>> all;
    {
        std::lock_guard<std::mutex> hold(s_Lock);
        // Empties the table in one step under the lock, so the release calls below run without
        // holding it.
        all.swap(s_Managers);
    }
    for (auto& [handle, manager] : all) {
        ForgetModuleRelease(handle);
        FreePictures(manager.get());
    }
}
