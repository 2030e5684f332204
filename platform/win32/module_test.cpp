// Built-in modules: look-up by file name, exports, load counts and released handles.
#include "platform/win32/module.h"

#include <gtest/gtest.h>

#include "platform/win32/last_error.h"

namespace {

// Runs the module table through its public calls, using a two-export module that the fixture
// registers before each of its tests and takes out afterwards. The two stub routines return
// recognisable numbers, so a call through a looked-up address shows which routine it reached. The
// last test does without the fixture: it needs only the program's own handle and a made-up one.
int WINAPI InitPrint() {
    return 17;
}
int WINAPI StartPrint(const char* title, int flag, int kind) {
    return (title ? 100 : 0) + flag + kind;
}

const BUILTIN_EXPORT s_printExports[] = {
    {"InitSBUPrint", (FARPROC)InitPrint},
    {"StartPrint", (FARPROC)StartPrint},
};

class ModuleTest : public ::testing::Test {
protected:
    // The count must equal the number of entries in s_printExports, as the table has no end
    // marker.
    void SetUp() override { ASSERT_TRUE(RegisterBuiltinModule("testprint.dll", s_printExports, 2)); }
    void TearDown() override { UnregisterBuiltinModule("testprint.dll"); }
};

TEST_F(ModuleTest, NamesMatchWithoutCaseOrFolder) {
    const char* names[] = {"testprint.dll", "TESTPRINT.DLL", "testprint",
                           "C:\\Program Files\\Game\\TestPrint.dll", "./testprint.dll"};
    // Each load is paired with a free, so no count carries over to the next spelling.
    for (const char* name : names) {
        HMODULE module = LoadLibraryA(name);
        EXPECT_NE(module, nullptr) << name;
        EXPECT_TRUE(FreeLibrary(module)) << name;
    }
    // An extension that is given is kept, so the same stem with ".exe" finds nothing.
    EXPECT_EQ(LoadLibraryA("testprint.exe"), nullptr);
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_MOD_NOT_FOUND);
    EXPECT_EQ(LoadLibraryA("zv256.dll"), nullptr);
}

TEST_F(ModuleTest, ExportsAreCalledThroughGetProcAddress) {
    HMODULE module = LoadLibrary("testprint.dll");
    ASSERT_NE(module, nullptr);
    auto init = (int(WINAPI*)())GetProcAddress(module, "InitSBUPrint");
    auto start = (int(WINAPI*)(const char*, int, int))GetProcAddress(module, "StartPrint");
    ASSERT_NE(init, nullptr);
    ASSERT_NE(start, nullptr);
    EXPECT_EQ(init(), 17);
    // 100 for the non-null title, plus 0 and 3.
    EXPECT_EQ(start("t", 0, 3), 103);
    EXPECT_EQ(GetProcAddress(module, "startprint"), nullptr); // export names keep their case
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_PROC_NOT_FOUND);
    // A pointer value this small is how Windows callers ask for an ordinal; it must be refused
    // without being read as text.
    EXPECT_EQ(GetProcAddress(module, (LPCSTR)(uintptr_t)1), nullptr);
    FreeLibrary(module);
}

TEST_F(ModuleTest, LoadsAreCounted) {
    EXPECT_EQ(GetModuleHandleA("testprint.dll"), nullptr);
    HMODULE first = LoadLibrary("testprint.dll");
    HMODULE second = LoadLibrary("testprint.dll");
    EXPECT_EQ(first, second);
    // This look-up adds no load, so two frees are enough below.
    EXPECT_EQ(GetModuleHandle("TESTPRINT"), first);
    EXPECT_TRUE(FreeLibrary(first));
    EXPECT_NE(GetProcAddress(first, "StartPrint"), nullptr);
    EXPECT_TRUE(FreeLibrary(first));
    EXPECT_EQ(GetProcAddress(first, "StartPrint"), nullptr); // no longer loaded
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_INVALID_HANDLE);
    EXPECT_FALSE(FreeLibrary(first));
}

TEST(ModuleHandleTest, ProgramInstanceAndReleasedHandles) {
    EXPECT_NE(GetModuleHandle(nullptr), nullptr);
    EXPECT_EQ(GetModuleHandle(nullptr), GetModuleHandle(nullptr));

    static int released = 0;
    // Its address serves only as a unique non-null handle.
    static int resource;
    HMODULE handle = (HMODULE)&resource;
    EXPECT_FALSE(FreeLibrary(handle));
    // A lambda converts to a plain routine pointer only without captures, hence the static
    // counter.
    ASSERT_TRUE(RegisterModuleRelease(handle, [](HMODULE) { released++; }));
    EXPECT_TRUE(FreeLibrary(handle));
    EXPECT_EQ(released, 1);
    EXPECT_FALSE(FreeLibrary(handle)); // released once only
    EXPECT_EQ(released, 1);
    ASSERT_TRUE(RegisterModuleRelease(handle, [](HMODULE) { released++; }));
    EXPECT_TRUE(ForgetModuleRelease(handle));
    EXPECT_FALSE(FreeLibrary(handle));
    EXPECT_EQ(released, 1);
}

} // namespace
