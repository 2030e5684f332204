// Kernel objects behind HANDLE values: one base class and the table of live handles.
//
// Every kernel object (open file, file search, thread, event, mutex, semaphore ...) derives
// from CKernelObject and is entered into the table when it is handed out. A HANDLE is the
// object's address; CloseHandle looks it up first, so a stale or made-up handle fails with
// ERROR_INVALID_HANDLE instead of touching freed memory.
#pragma once

#include "platform/win32/win32_types.h"

class CKernelObject {
public:
    virtual ~CKernelObject() = default;

    // Releases what the object holds and destroys it. Called once, by CloseHandle (or
    // FindClose) after the handle has left the table. Returns FALSE with the last error set
    // when releasing failed; the handle is gone either way.
    virtual BOOL Close() {
        delete this;
        return TRUE;
    }
};

// Enters a new object into the table and returns its handle (never null or
// INVALID_HANDLE_VALUE).
HANDLE RegisterKernelObject(CKernelObject* object);

// The live object behind a handle, or null when the handle is not in the table.
CKernelObject* LookupKernelObject(HANDLE handle);

// The live object behind a handle when it is of kind T, else null.
template <class T>
T* LookupKernelObjectAs(HANDLE handle) {
    return dynamic_cast<T*>(LookupKernelObject(handle));
}

// Takes the object out of the table without closing it; returns it, or null when the handle
// was not live. CloseHandle is this followed by Close().
CKernelObject* UnregisterKernelObject(HANDLE handle);

// Closes any kernel object: file, search, thread, event, mutex, semaphore.
BOOL CloseHandle(HANDLE handle);
