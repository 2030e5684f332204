// Threads, waits and named objects, the one clock, random numbers, modules, processes and GUIDs.
#pragma once

#include "platform/win32/clock.h"
#include "platform/win32/module.h"
#include "platform/win32/process.h"
#include "platform/win32/sync.h"
#include "platform/win32/win32_types.h"

// Threads. The routine's return value is the thread's exit code; a thread handle is signalled
// when the thread has ended. Closing the handle of a running thread leaves the thread running.
typedef DWORD(WINAPI* LPTHREAD_START_ROUTINE)(LPVOID parameter);
#define CREATE_SUSPENDED 0x00000004
#define STILL_ACTIVE 259

HANDLE CreateThread(LPSECURITY_ATTRIBUTES security, SIZE_T stackSize, LPTHREAD_START_ROUTINE startAddress,
                    LPVOID parameter, DWORD creationFlags, LPDWORD threadId);
// The C run-time's form: the handle as a number, 0 on failure (errno set).
uintptr_t _beginthreadex(void* security, unsigned stackSize, unsigned(WINAPI* startAddress)(void*),
                         void* argList, unsigned initFlag, unsigned* threadAddress);
// Ends the calling thread with the exit code (a thread of this layer only: the stack unwinds).
[[noreturn]] void ExitThread(DWORD exitCode);
[[noreturn]] void _endthreadex(unsigned exitCode);
// Starts a thread made with CREATE_SUSPENDED; returns the previous suspend count (1, then 0),
// or (DWORD)-1 for a handle that is not a thread.
DWORD ResumeThread(HANDLE thread);
BOOL GetExitCodeThread(HANDLE thread, LPDWORD exitCode);
// The operating system's id of the calling thread (never 0).
DWORD GetCurrentThreadId();
DWORD GetCurrentProcessId();

// Random numbers: the C run-time's rand and srand (RAND_MAX 32767) from one generator of the
// layer, shared by every thread: seed = seed * 214013 + 2531011, result (seed >> 16) & 0x7FFF,
// first seed 1. Named apart from the C library's rand/srand, whose RAND_MAX differs.
#define LX_RAND_MAX 32767
int LxRand();
void LxSrand(unsigned int seed);
// The same generator over a caller's own seed, for a sequence that must not disturb the
// shared one.
int LxRandFrom(unsigned int* seed);

// COM start-up is trivial here: nothing of COM exists beyond the layer's own objects.
#define COINIT_APARTMENTTHREADED 0x2
#define COINIT_MULTITHREADED 0x0
HRESULT CoInitialize(LPVOID reserved);
HRESULT CoInitializeEx(LPVOID reserved, DWORD coInit);
void CoUninitialize();
// A random version-4 GUID from the system's random source; E_FAIL when it cannot be read.
// Data1 to Data3 are numbers (stored little-endian when written out), Data4 the last 8 bytes.
HRESULT CoCreateGuid(GUID* guid);

// Committed pages, zero-filled. Only MEM_COMMIT (with or without MEM_RESERVE) and
// PAGE_READWRITE are offered; VirtualFree takes MEM_RELEASE with a size of 0.
#define MEM_COMMIT 0x00001000
#define MEM_RESERVE 0x00002000
#define MEM_DECOMMIT 0x00004000
#define MEM_RELEASE 0x00008000
#define PAGE_NOACCESS 0x01
#define PAGE_READONLY 0x02
#define PAGE_READWRITE 0x04
#ifndef ERROR_INVALID_ADDRESS
#define ERROR_INVALID_ADDRESS 487L
#endif
LPVOID VirtualAlloc(LPVOID address, SIZE_T size, DWORD allocationType, DWORD protect);
BOOL VirtualFree(LPVOID address, SIZE_T size, DWORD freeType);

// The system version: always Windows NT 5.1 (platform 2, build 2600).
#define VER_PLATFORM_WIN32s 0
#define VER_PLATFORM_WIN32_WINDOWS 1
#define VER_PLATFORM_WIN32_NT 2
struct OSVERSIONINFOA {
    DWORD dwOSVersionInfoSize;
    DWORD dwMajorVersion;
    DWORD dwMinorVersion;
    DWORD dwBuildNumber;
    DWORD dwPlatformId;
    CHAR szCSDVersion[128];
};
typedef OSVERSIONINFOA OSVERSIONINFO;
typedef OSVERSIONINFOA* LPOSVERSIONINFOA;
// Fails with ERROR_INVALID_PARAMETER unless dwOSVersionInfoSize is the structure's size.
BOOL GetVersionExA(LPOSVERSIONINFOA versionInfo);
inline BOOL GetVersionEx(LPOSVERSIONINFOA versionInfo) {
    return GetVersionExA(versionInfo);
}
