// Modules: LoadLibrary, GetProcAddress and FreeLibrary over a table of modules built into the
// program. Nothing is ever loaded from a file: a layer that stands in for a library registers
// its name and exported routines at start-up, and LoadLibrary only finds what is registered.
#pragma once

#include "platform/win32/win32_types.h"

// A routine of unknown type: callers cast it to the routine's own type (void (*)() casts to and
// from any function type without a warning).
typedef void(WINAPI* FARPROC)();

// One exported routine of a built-in module: its name and its address (cast to FARPROC).
struct BUILTIN_EXPORT {
    LPCSTR name;
    FARPROC address;
};

// Adds a module to the table: its file name ("zvprn.dll") and a table of exports that must stay
// valid for the life of the program. Registering a name again replaces its exports. False for
// a missing name.
BOOL RegisterBuiltinModule(LPCSTR moduleName, const BUILTIN_EXPORT* exports, int exportCount);
// Takes a module out of the table (tests); its handles become invalid.
BOOL UnregisterBuiltinModule(LPCSTR moduleName);

// The module of that file name. Only the last path component counts, compared without regard to
// case, and a name without an extension means ".dll". Each success counts one load; null with
// ERROR_MOD_NOT_FOUND when no such module is built in.
HMODULE LoadLibraryA(LPCSTR fileName);
// The export of that name (case matters); null with ERROR_PROC_NOT_FOUND, or
// ERROR_INVALID_HANDLE for a module that is not loaded. Exports by ordinal are not offered.
FARPROC GetProcAddress(HMODULE module, LPCSTR procName);
// Drops one load of a module. A handle that another layer handed out as a loaded library (see
// RegisterModuleRelease) is released through its routine. Else FALSE with ERROR_INVALID_HANDLE.
BOOL FreeLibrary(HMODULE module);
// A loaded module's handle without counting a load; a null name gives the program's own
// instance handle. Null with ERROR_MOD_NOT_FOUND.
HMODULE GetModuleHandleA(LPCSTR moduleName);

// A handle that another layer hands out where the system expects a loaded library (a resource
// library of the skins) and the routine that FreeLibrary calls for it, once: the handle is
// forgotten by the call. Returns false for a null handle or routine.
typedef void (*MODULE_RELEASE_ROUTINE)(HMODULE handle);
BOOL RegisterModuleRelease(HMODULE handle, MODULE_RELEASE_ROUTINE release);
// Forgets such a handle without calling its routine (its layer released it itself).
BOOL ForgetModuleRelease(HMODULE handle);

inline HMODULE LoadLibrary(LPCSTR fileName) {
    return LoadLibraryA(fileName);
}
inline HMODULE GetModuleHandle(LPCSTR moduleName) {
    return GetModuleHandleA(moduleName);
}
