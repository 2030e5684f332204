// The table of modules built into the program, and the handles other layers hand out as modules.
#include "platform/win32/module.h"

#include <cstring>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "platform/win32/last_error.h"
#include "platform/win32/path_map.h"

namespace {
// Module entries are never freed, so a handle (an entry's address) stays a valid key; an entry
// taken out of the table is only marked gone.
struct ModuleEntry {
    std::string name; // the file name, lower case, with its extension
    const BUILTIN_EXPORT* exports = nullptr;
    int exportCount = 0;
    int loads = 0;
    bool registered = false;
};
} // namespace

static std::mutex s_moduleLock;
static std::vector<ModuleEntry*>* s_modules;                         // made on first use
static std::map<HMODULE, MODULE_RELEASE_ROUTINE>* s_releaseRoutines; // made on first use
static char s_programInstance;                                       // the program's own instance

static std::vector<ModuleEntry*>& Modules() {
    if (!s_modules) s_modules = new std::vector<ModuleEntry*>();
    return *s_modules;
}

static std::map<HMODULE, MODULE_RELEASE_ROUTINE>& ReleaseRoutines() {
    if (!s_releaseRoutines) s_releaseRoutines = new std::map<HMODULE, MODULE_RELEASE_ROUTINE>();
    return *s_releaseRoutines;
}

// The key of a module name: its last path component in lower case, ".dll" added when it has no
// extension.
static std::string ModuleKey(LPCSTR fileName) {
    std::string name = fileName;
    size_t cut = name.find_last_of("\\/:");
    if (cut != std::string::npos) name = name.substr(cut + 1);
    for (char& c : name) c = FoldCase1252(c);
    if (!name.empty() && name.find('.') == std::string::npos) name += ".dll";
    return name;
}

static ModuleEntry* FindByKey(const std::string& key) {
    for (ModuleEntry* entry : Modules())
        if (entry->registered && entry->name == key) return entry;
    return nullptr;
}

static ModuleEntry* FindByHandle(HMODULE module) {
    for (ModuleEntry* entry : Modules())
        if ((HMODULE)entry == module) return entry->registered ? entry : nullptr;
    return nullptr;
}

BOOL RegisterBuiltinModule(LPCSTR moduleName, const BUILTIN_EXPORT* exports, int exportCount) {
    if (!moduleName || !moduleName[0] || exportCount < 0 || (exportCount > 0 && !exports)) return FALSE;
    std::string key = ModuleKey(moduleName);
    std::lock_guard<std::mutex> lock(s_moduleLock);
    ModuleEntry* entry = FindByKey(key);
    if (!entry) {
        for (ModuleEntry* old : Modules())
            if (!old->registered && old->name == key) entry = old; // reuse, so old handles point here
        if (!entry) {
            entry = new ModuleEntry;
            Modules().push_back(entry);
        }
        entry->name = key;
        entry->loads = 0;
        entry->registered = true;
    }
    entry->exports = exports;
    entry->exportCount = exportCount;
    return TRUE;
}

BOOL UnregisterBuiltinModule(LPCSTR moduleName) {
    if (!moduleName) return FALSE;
    std::lock_guard<std::mutex> lock(s_moduleLock);
    ModuleEntry* entry = FindByKey(ModuleKey(moduleName));
    if (!entry) return FALSE;
    entry->registered = false;
    entry->loads = 0;
    return TRUE;
}

HMODULE LoadLibraryA(LPCSTR fileName) {
    if (!fileName || !fileName[0]) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    std::lock_guard<std::mutex> lock(s_moduleLock);
    ModuleEntry* entry = FindByKey(ModuleKey(fileName));
    if (!entry) {
        SetLastError(ERROR_MOD_NOT_FOUND);
        return nullptr;
    }
    entry->loads++;
    return (HMODULE)entry;
}

FARPROC GetProcAddress(HMODULE module, LPCSTR procName) {
    if (!procName || (uintptr_t)procName < 0x10000) {
        SetLastError(ERROR_PROC_NOT_FOUND); // exports by ordinal are not offered
        return nullptr;
    }
    std::lock_guard<std::mutex> lock(s_moduleLock);
    ModuleEntry* entry = FindByHandle(module);
    if (!entry || entry->loads == 0) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    for (int i = 0; i < entry->exportCount; i++)
        if (entry->exports[i].name && strcmp(entry->exports[i].name, procName) == 0)
            return entry->exports[i].address;
    SetLastError(ERROR_PROC_NOT_FOUND);
    return nullptr;
}

BOOL FreeLibrary(HMODULE module) {
    MODULE_RELEASE_ROUTINE release = nullptr;
    {
        std::lock_guard<std::mutex> lock(s_moduleLock);
        ModuleEntry* entry = FindByHandle(module);
        if (entry && entry->loads > 0) {
            entry->loads--;
            return TRUE;
        }
        auto found = ReleaseRoutines().find(module);
        if (found == ReleaseRoutines().end()) {
            SetLastError(ERROR_INVALID_HANDLE);
            return FALSE;
        }
        release = found->second;
        ReleaseRoutines().erase(found);
    }
    release(module); // outside the lock: the routine may use modules itself
    return TRUE;
}

HMODULE GetModuleHandleA(LPCSTR moduleName) {
    if (!moduleName) return (HMODULE)&s_programInstance;
    std::lock_guard<std::mutex> lock(s_moduleLock);
    ModuleEntry* entry = FindByKey(ModuleKey(moduleName));
    if (!entry || entry->loads == 0) {
        SetLastError(ERROR_MOD_NOT_FOUND);
        return nullptr;
    }
    return (HMODULE)entry;
}

BOOL RegisterModuleRelease(HMODULE handle, MODULE_RELEASE_ROUTINE release) {
    if (!handle || !release) return FALSE;
    std::lock_guard<std::mutex> lock(s_moduleLock);
    ReleaseRoutines()[handle] = release;
    return TRUE;
}

BOOL ForgetModuleRelease(HMODULE handle) {
    std::lock_guard<std::mutex> lock(s_moduleLock);
    return ReleaseRoutines().erase(handle) ? TRUE : FALSE;
}
