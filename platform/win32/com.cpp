// COM objects of the layer: CoCreateInstance over the table of built-in classes.
#include "platform/win32/com.h"

#include <mutex>

// {00000000-0000-0000-C000-000000000046}
const IID IID_IUnknown = {0x00000000, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};

// ---- the class table

static const int kMaxBuiltinClasses = 32;

struct BuiltinClass {
    CLSID clsid;
    BUILTIN_CLASS_MAKER maker;
};

// Filled by static initialisers, before or after this file's own statics are made: the table is
// plain zero-initialised data and the lock a function-local static, so order does not matter.
static BuiltinClass s_classes[kMaxBuiltinClasses];
static int s_nClasses;

static std::mutex& ClassLock() {
    static std::mutex lock;
    return lock;
}

BOOL CoRegisterBuiltinClass(REFCLSID clsid, BUILTIN_CLASS_MAKER maker) {
    if (!maker) return FALSE;
    std::lock_guard<std::mutex> hold(ClassLock());
    for (int i = 0; i < s_nClasses; i++) {
        if (IsEqualGUID(s_classes[i].clsid, clsid)) {
            s_classes[i].maker = maker;
            return TRUE;
        }
    }
    if (s_nClasses >= kMaxBuiltinClasses) return FALSE;
    s_classes[s_nClasses].clsid = clsid;
    s_classes[s_nClasses].maker = maker;
    s_nClasses++;
    return TRUE;
}

static BUILTIN_CLASS_MAKER FindMaker(REFCLSID clsid) {
    std::lock_guard<std::mutex> hold(ClassLock());
    for (int i = 0; i < s_nClasses; i++)
        if (IsEqualGUID(s_classes[i].clsid, clsid)) return s_classes[i].maker;
    return nullptr;
}

HRESULT CoCreateInstance(REFCLSID clsid, LPUNKNOWN outer, DWORD clsContext, REFIID iid, LPVOID* object) {
    if (!object) return E_POINTER;
    *object = nullptr;
    if (outer) return CLASS_E_NOAGGREGATION;
    if (!(clsContext & CLSCTX_INPROC_SERVER)) return REGDB_E_CLASSNOTREG;
    BUILTIN_CLASS_MAKER maker = FindMaker(clsid);
    if (!maker) return REGDB_E_CLASSNOTREG;
    HRESULT hr = maker(iid, object);
    if (FAILED(hr)) *object = nullptr;
    return hr;
}
