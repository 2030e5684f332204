// CoCreateInstance over the table of built-in classes.
#include "platform/win32/com.h"

#include <gtest/gtest.h>

namespace {

const CLSID kTestClass = {0x11111111, 0x2222, 0x3333, {1, 2, 3, 4, 5, 6, 7, 8}};
const IID kTestInterface = {0x44444444, 0x5555, 0x6666, {8, 7, 6, 5, 4, 3, 2, 1}};

// Counts the CTestObject instances alive: the constructor adds one and the destructor takes one
// away, so a test sees a leaked or early freed object here.
int g_live;

class CTestObject : public IUnknown {
public:
    CTestObject() { g_live++; }
    HRESULT QueryInterface(REFIID iid, void** object) override {
        if (!object) return E_POINTER;
        if (!IsEqualGUID(iid, kTestInterface) && !IsEqualGUID(iid, IID_IUnknown)) {
            *object = nullptr;
            return E_NOINTERFACE;
        }
        // The reference handed out belongs to the caller, who must Release it.
        AddRef();
        *object = this;
        return S_OK;
    }
    ULONG AddRef() override { return ++m_refs; }
    ULONG Release() override {
        // The count is copied first because delete this ends m_refs before the return reads it.
        ULONG left = --m_refs;
        if (!left) delete this;
        return left;
    }

private:
    ~CTestObject() override { g_live--; }
    // Starts at one, the reference held by whoever called new.
    ULONG m_refs = 1;
};

HRESULT MakeTestObject(REFIID iid, LPVOID* object) {
    CTestObject* made = new CTestObject;
    HRESULT hr = made->QueryInterface(iid, object);
    // On success the count goes 1, 2, 1 and the caller keeps the object; on E_NOINTERFACE it goes
    // 1, 0 and the object is freed here.
    made->Release();
    return hr;
}

TEST(CoCreateInstance, MakesARegisteredClassWithTheInterfaceAsked) {
    // Both tests register the class again, which replaces the maker, so they can run in either
    // order.
    ASSERT_TRUE(CoRegisterBuiltinClass(kTestClass, MakeTestObject));
    void* object = nullptr;
    ASSERT_EQ(CoCreateInstance(kTestClass, nullptr, CLSCTX_INPROC_SERVER, kTestInterface, &object), S_OK);
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(g_live, 1);
    EXPECT_EQ(static_cast<IUnknown*>(object)->Release(), 0u);
    EXPECT_EQ(g_live, 0);
}

TEST(CoCreateInstance, RefusesWhatItCannotMake) {
    ASSERT_TRUE(CoRegisterBuiltinClass(kTestClass, MakeTestObject));
    const CLSID unknown = {0x99999999, 0, 0, {0}};
    struct Case {
        const CLSID* clsid;
        DWORD context;
        const IID* iid;
        bool outer;
        HRESULT expected;
    } cases[] = {
        {&unknown, CLSCTX_INPROC_SERVER, &kTestInterface, false, REGDB_E_CLASSNOTREG},
        {&kTestClass, CLSCTX_LOCAL_SERVER, &kTestInterface, false, REGDB_E_CLASSNOTREG},
        {&kTestClass, CLSCTX_INPROC_SERVER, &unknown, false, E_NOINTERFACE},
        {&kTestClass, CLSCTX_ALL, &kTestInterface, true, CLASS_E_NOAGGREGATION},
    };
    for (const Case& c : cases) {
        // A non-null start value shows that every refusal really writes null to *object.
        void* object = reinterpret_cast<void*>(1);
        CTestObject* outer = c.outer ? new CTestObject : nullptr;
        EXPECT_EQ(CoCreateInstance(*c.clsid, outer, c.context, *c.iid, &object), c.expected);
        EXPECT_EQ(object, nullptr);
        // Drops the reference from new, so the count of live objects can return to zero.
        if (outer) outer->Release();
    }
    EXPECT_EQ(g_live, 0);
    EXPECT_EQ(CoCreateInstance(kTestClass, nullptr, CLSCTX_ALL, kTestInterface, nullptr), E_POINTER);
}

} // namespace
