// COM objects of the layer: the counted-reference base interface and CoCreateInstance over a
// table of built-in classes. Nothing is loaded from outside the program: each library of the
// layer that offers COM classes registers a maker for each of them when it is linked in.
#pragma once

#include <new>

#include "platform/win32/win32_types.h"

#ifndef E_NOINTERFACE
#define E_NOINTERFACE ((HRESULT)0x80004002L)
#endif
#ifndef E_POINTER
#define E_POINTER ((HRESULT)0x80004003L)
#endif
#ifndef E_PENDING
#define E_PENDING ((HRESULT)0x8000000AL)
#endif
#define CLASS_E_NOAGGREGATION ((HRESULT)0x80040110L)
#define REGDB_E_CLASSNOTREG ((HRESULT)0x80040154L)
#define CO_E_NOTINITIALIZED ((HRESULT)0x800401F0L)

#define CLSCTX_INPROC_SERVER 0x1
#define CLSCTX_INPROC_HANDLER 0x2
#define CLSCTX_LOCAL_SERVER 0x4
#define CLSCTX_ALL (CLSCTX_INPROC_SERVER | CLSCTX_INPROC_HANDLER | CLSCTX_LOCAL_SERVER)

typedef const GUID& REFGUID;
typedef const IID& REFIID;
typedef const CLSID& REFCLSID;

inline bool IsEqualGUID(REFGUID a, REFGUID b) {
    if (a.Data1 != b.Data1 || a.Data2 != b.Data2 || a.Data3 != b.Data3) return false;
    for (int i = 0; i < 8; i++)
        if (a.Data4[i] != b.Data4[i]) return false;
    return true;
}
inline bool operator==(REFGUID a, REFGUID b) {
    return IsEqualGUID(a, b);
}

// The base of every interface: an object lives while someone holds a reference; Release frees it
// with the last one and returns the count left.
extern const IID IID_IUnknown;
class IUnknown {
public:
    virtual HRESULT QueryInterface(REFIID iid, void** object) = 0;
    virtual ULONG AddRef() = 0;
    virtual ULONG Release() = 0;

protected:
    virtual ~IUnknown() = default;
};
typedef IUnknown* LPUNKNOWN;

// Makes a new object of a built-in class and asks it for the interface (a reference held by the
// caller in *object). Classes are in-process only: the context must include
// CLSCTX_INPROC_SERVER; no aggregation (outer must be null). REGDB_E_CLASSNOTREG for a class
// nobody registered, E_NOINTERFACE when the class has no such interface.
HRESULT CoCreateInstance(REFCLSID clsid, LPUNKNOWN outer, DWORD clsContext, REFIID iid, LPVOID* object);

// A built-in class's maker: a new object with the interface iid, or an error (E_NOINTERFACE,
// E_OUTOFMEMORY) and *object null.
typedef HRESULT (*BUILTIN_CLASS_MAKER)(REFIID iid, LPVOID* object);
// The maker of a class whose objects start with one reference: the new object is asked for iid,
// then its own reference goes, so that it lives on through the interface handed out only.
template <typename Object>
HRESULT MakeBuiltinObject(REFIID iid, LPVOID* object) {
    if (!object) return E_POINTER;
    *object = nullptr;
    Object* made = new (std::nothrow) Object;
    if (!made) return E_OUTOFMEMORY;
    HRESULT hr = made->QueryInterface(iid, object);
    made->Release();
    return hr;
}
// Adds a class to the table (registering a class again replaces its maker). The table holds a
// few dozen classes; FALSE when it is full. Libraries register from a static initialiser of the
// file that defines the class's CLSID, so any caller that names the CLSID links the registration.
BOOL CoRegisterBuiltinClass(REFCLSID clsid, BUILTIN_CLASS_MAKER maker);
