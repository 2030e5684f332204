// The Win32 base types and common constants, with their Windows widths on Linux.
#pragma once

#include <cstddef>
#include <cstdint>

// Integer types: LONG, DWORD, UINT and BOOL are 32-bit as on Windows (not 64-bit as
// a Linux long would be); message parameters and handles are pointer-sized.
typedef int32_t BOOL;
typedef uint8_t BYTE;
typedef uint16_t WORD;
typedef uint32_t DWORD;
typedef int32_t LONG;
typedef uint32_t ULONG;
typedef int32_t INT;
typedef uint32_t UINT;
typedef int16_t SHORT;
typedef uint16_t USHORT;
typedef char CHAR;
typedef unsigned char UCHAR;
typedef int64_t LONGLONG;
typedef uint64_t ULONGLONG;
typedef uint64_t DWORD64;
typedef float FLOAT;
typedef intptr_t INT_PTR;
typedef uintptr_t UINT_PTR;
typedef intptr_t LONG_PTR;
typedef uintptr_t ULONG_PTR;
typedef uintptr_t DWORD_PTR;
typedef ULONG_PTR SIZE_T;
typedef UINT_PTR WPARAM;
typedef LONG_PTR LPARAM;
typedef LONG_PTR LRESULT;
// Signed on purpose: failure codes have the top bit set and so are negative, which is what
// SUCCEEDED and FAILED test.
typedef LONG HRESULT;
typedef WORD ATOM;
typedef DWORD COLORREF;
// Two bytes wide as on Windows. The wchar_t of Linux has four, so wide text needs u"..." literals,
// not L"...".
typedef char16_t WCHAR;

typedef void* LPVOID;
typedef const void* LPCVOID;
typedef char* LPSTR;
typedef const char* LPCSTR;
typedef WCHAR* LPWSTR;
typedef const WCHAR* LPCWSTR;
typedef BYTE* LPBYTE;
typedef DWORD* LPDWORD;
typedef LONG* PLONG;
typedef BOOL* LPBOOL;

// Handles are opaque pointers; each kind is a distinct type as with STRICT.
#define LEXADORE_DECLARE_HANDLE(name)                                                                        \
    struct name##__ {                                                                                        \
        int unused;                                                                                          \
    };                                                                                                       \
    typedef struct name##__* name
// A plain void pointer, so the distinct handle kinds convert to it implicitly, while the way back
// needs a cast.
typedef void* HANDLE;
typedef HANDLE* LPHANDLE;
LEXADORE_DECLARE_HANDLE(HWND);
LEXADORE_DECLARE_HANDLE(HINSTANCE);
LEXADORE_DECLARE_HANDLE(HKEY);
LEXADORE_DECLARE_HANDLE(HDC);
LEXADORE_DECLARE_HANDLE(HMENU);
LEXADORE_DECLARE_HANDLE(HICON);
LEXADORE_DECLARE_HANDLE(HACCEL);
LEXADORE_DECLARE_HANDLE(HRSRC);
LEXADORE_DECLARE_HANDLE(HGLOBAL_);
typedef HANDLE HGLOBAL;
// The same type as HICON, so overloads cannot tell a cursor from an icon.
typedef HICON HCURSOR;
typedef HINSTANCE HMODULE;
typedef void* HGDIOBJ;
LEXADORE_DECLARE_HANDLE(HBITMAP);
LEXADORE_DECLARE_HANDLE(HBRUSH);
LEXADORE_DECLARE_HANDLE(HPEN);
LEXADORE_DECLARE_HANDLE(HFONT);
LEXADORE_DECLARE_HANDLE(HPALETTE);
LEXADORE_DECLARE_HANDLE(HRGN);
typedef HKEY* PHKEY;

#define WINAPI
#define CALLBACK
#define APIENTRY

#ifndef TRUE
#define TRUE 1
#endif
#ifndef FALSE
#define FALSE 0
#endif
#define MAX_PATH 260
#define INFINITE 0xFFFFFFFFu
// All bits set, not null: a null test does not catch it.
#define INVALID_HANDLE_VALUE ((HANDLE)(LONG_PTR)-1)

#define LOBYTE(w) ((BYTE)(((DWORD_PTR)(w)) & 0xff))
#define HIBYTE(w) ((BYTE)((((DWORD_PTR)(w)) >> 8) & 0xff))
#define LOWORD(l) ((WORD)(((DWORD_PTR)(l)) & 0xffff))
// The result is unsigned. A coordinate of -1 packed into a message parameter comes back as 65535
// and needs a cast to SHORT to be negative again.
#define HIWORD(l) ((WORD)((((DWORD_PTR)(l)) >> 16) & 0xffff))
#define MAKEWORD(a, b)                                                                                       \
    ((WORD)(((BYTE)(((DWORD_PTR)(a)) & 0xff)) | ((WORD)((BYTE)(((DWORD_PTR)(b)) & 0xff))) << 8))
// The first argument becomes the low half: MAKELONG(0x1234, 0x5678) is 0x56781234. The high half
// is widened to DWORD before the shift, so a value from 0x8000 up does not overflow a signed int.
#define MAKELONG(a, b)                                                                                       \
    ((LONG)(((WORD)(((DWORD_PTR)(a)) & 0xffff)) | ((DWORD)((WORD)(((DWORD_PTR)(b)) & 0xffff))) << 16))
// The step through DWORD stops sign extension into the upper 32 bits: MAKEWPARAM(0, 0x8000) is
// 0x80000000, not 0xFFFFFFFF80000000.
#define MAKEWPARAM(l, h) ((WPARAM)(DWORD)MAKELONG(l, h))
#define MAKELPARAM(l, h) ((LPARAM)(DWORD)MAKELONG(l, h))
#define MAKELRESULT(l, h) ((LRESULT)(DWORD)MAKELONG(l, h))

#define S_OK ((HRESULT)0)
#define S_FALSE ((HRESULT)1)
#define E_FAIL ((HRESULT)0x80004005L)
#define E_OUTOFMEMORY ((HRESULT)0x8007000EL)
#define E_INVALIDARG ((HRESULT)0x80070057L)
#define SUCCEEDED(hr) (((HRESULT)(hr)) >= 0)
#define FAILED(hr) (((HRESULT)(hr)) < 0)

struct POINT {
    LONG x;
    LONG y;
};
typedef POINT* LPPOINT;
struct SIZE {
    LONG cx;
    LONG cy;
};
typedef SIZE* LPSIZE;
// Right and bottom are exclusive, so the width is right - left, and a rectangle with right equal
// to left is empty.
struct RECT {
    LONG left;
    LONG top;
    LONG right;
    LONG bottom;
};
typedef RECT* LPRECT;
typedef const RECT* LPCRECT;

// Two 32-bit halves give it 4-byte alignment, so build the 64-bit value as (high << 32) | low
// instead of casting the pointer.
struct FILETIME {
    DWORD dwLowDateTime;
    DWORD dwHighDateTime;
};
struct SYSTEMTIME {
    WORD wYear;
    WORD wMonth;
    WORD wDayOfWeek;
    WORD wDay;
    WORD wHour;
    WORD wMinute;
    WORD wSecond;
    WORD wMilliseconds;
};
// The halves match QuadPart on a little-endian machine: a QuadPart of 0x100000002 reads as
// HighPart 1 and LowPart 2.
union LARGE_INTEGER {
    struct {
        DWORD LowPart;
        LONG HighPart;
    };
    LONGLONG QuadPart;
};
struct GUID {
    DWORD Data1;
    WORD Data2;
    WORD Data3;
    BYTE Data4[8];
};
typedef GUID IID;
typedef GUID CLSID;

// Stops the build if a typedef loses its Windows width, or if a pointer would no longer fit in a
// message parameter.
static_assert(sizeof(DWORD) == 4 && sizeof(LONG) == 4 && sizeof(UINT) == 4 && sizeof(BOOL) == 4);
static_assert(sizeof(WPARAM) == sizeof(void*) && sizeof(LPARAM) == sizeof(void*) &&
              sizeof(HWND) == sizeof(void*));
