// The table of live kernel-object handles and CloseHandle.
#include "platform/win32/handle.h"

#include <mutex>
#include <unordered_set>

#include "platform/win32/last_error.h"

// Keeps the set of live kernel objects, using the object's address as its handle. Registering adds
// an address, lookups test membership before the pointer is used, and CloseHandle removes it
// before calling Close. One mutex guards the set.
static std::mutex s_tableLock;
static std::unordered_set<CKernelObject*>* s_liveObjects; // made on first use, never freed

static std::unordered_set<CKernelObject*>& LiveObjects() {
    if (!s_liveObjects) s_liveObjects = new std::unordered_set<CKernelObject*>();
    return *s_liveObjects;
}

HANDLE RegisterKernelObject(CKernelObject* object) {
    if (!object) return nullptr;
    std::lock_guard<std::mutex> lock(s_tableLock);
    LiveObjects().insert(object);
    return (HANDLE)object;
}

CKernelObject* LookupKernelObject(HANDLE handle) {
    std::lock_guard<std::mutex> lock(s_tableLock);
    CKernelObject* object = (CKernelObject*)handle;
    return LiveObjects().count(object) ? object : nullptr;
}

CKernelObject* UnregisterKernelObject(HANDLE handle) {
    std::lock_guard<std::mutex> lock(s_tableLock);
    CKernelObject* object = (CKernelObject*)handle;
    return LiveObjects().erase(object) ? object : nullptr;
}

BOOL CloseHandle(HANDLE handle) {
    CKernelObject* object = UnregisterKernelObject(handle);
    if (!object) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    // The table lock is already released here, so Close may use the table itself. Of two threads
    // closing one handle, just one gets this far.
    return object->Close();
}
