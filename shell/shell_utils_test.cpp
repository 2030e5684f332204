/*
 * Checks GUID comparison, creation and text conversion, the opening of documents and the placement
 * of dialog buttons. The document tests put a small shell script in place of the desktop's opener;
 * it writes its arguments to a record file, which the test waits for and compares. The layout test
 * builds a real window with three buttons on a headless screen and reads their positions back
 * after each layout call. Those calls build on one another, since each starts from where the last
 * one left the buttons.
 */
#include "shell/shell_utils.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "platform/display/screen.h"
#include "platform/win32/process.h"
#include "testing/test_support.h"

namespace {

TEST(GuidTest, SameAndNil) {
    GUID nil = {};
    GUID a = {0x12345678, 0x9abc, 0x4def, {0x80, 1, 2, 3, 4, 5, 6, 7}};
    GUID b = a;
    GUID c = a;
    // Only the last of the 16 bytes differs, so a comparison that stopped early would fail the
    // third case.
    c.Data4[7] = 8;
    struct Case {
        const GUID* x;
        const GUID* y;
        BOOL same;
    } cases[] = {{&a, &b, TRUE},      {&a, &a, TRUE},       {&a, &c, FALSE},
                 {&nil, &nil, FALSE}, {&a, nullptr, FALSE}, {nullptr, nullptr, FALSE}};
    for (const Case& k : cases) EXPECT_EQ(SameGuid(k.x, k.y), k.same);
    EXPECT_TRUE(IsNilGuid(nullptr));
    EXPECT_TRUE(IsNilGuid(&nil));
    EXPECT_FALSE(IsNilGuid(&a));
}

TEST(GuidTest, CreatedGuidsAreRandomVersionFour) {
    GUID a, b;
    ASSERT_TRUE(CreateGuid(&a));
    ASSERT_TRUE(CreateGuid(&b));
    EXPECT_FALSE(SameGuid(&a, &b));
    EXPECT_EQ(a.Data3 >> 12, 4);        // RFC 4122 version 4
    EXPECT_EQ(a.Data4[0] & 0xC0, 0x80); // the RFC 4122 variant
    EXPECT_FALSE(CreateGuid(nullptr));
}

TEST(GuidTest, TextLayoutAndReadingBack) {
    // The fields with a leading zero and with letters show that the text is padded and in lower
    // case.
    GUID g = {0x0a1b2c3d, 0x4e5f, 0x6071, {0x82, 0x93, 0xa4, 0xb5, 0xc6, 0xd7, 0xe8, 0xf9}};
    char text[kGuidTextSize];
    GuidToText(&g, text);
    EXPECT_STREQ(text, "0a1b2c3d-4e5f-6071-82-93-a4-b5-c6-d7-e8-f9");
    GUID back;
    GuidFromText(text, &back);
    EXPECT_TRUE(SameGuid(&g, &back));
    // Upper-case letters and other characters read as 0.
    GuidFromText("0A1b2c3d-4e5f-6071-8Z-93-a4-b5-c6-d7-e8-f9", &back);
    // The A in the second place counts as 0 and keeps its place, so the digits after it do not
    // shift; 8Z likewise gives 0x80.
    EXPECT_EQ(back.Data1, 0x001b2c3du);
    EXPECT_EQ(back.Data4[0], 0x80);
    GuidFromText("12", &back); // short text: the rest reads as 0
    EXPECT_EQ(back.Data1, 0x12000000u);
    EXPECT_EQ(back.Data4[7], 0);
}

class OpenTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_record = m_folder + "/record";
        // The opener writes each argument it gets on a line of its own.
        std::string opener = m_folder + "/opener";
        // The script writes under a temporary name and renames at the end, so a record that exists
        // is complete when Recorded reads it.
        std::ofstream(opener) << "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > '" << m_record
                              << ".tmp'\n"
                              << "mv '" << m_record << ".tmp' '" << m_record << "'\n";
        // The script is run as a program and so needs the execute permission.
        chmod(opener.c_str(), 0755);
        SetDocumentOpener(opener.c_str());
    }
    void TearDown() override { SetDocumentOpener(nullptr); }
    std::vector<std::string> Recorded() {
        // The opener runs in a process of its own, so this polls for up to 10 seconds (2000 times
        // 5 ms). If no record appears, the result is empty and the comparison fails.
        for (int i = 0; i < 2000 && access(m_record.c_str(), F_OK) != 0; i++) usleep(5000);
        std::ifstream in(m_record);
        std::vector<std::string> lines;
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        return lines;
    }
    test_support::CTempFolder m_Temp{"lx-open"};
    // Initialised from m_Temp, which therefore has to be declared first.
    std::string m_folder = m_Temp.String(), m_record;
};

TEST_F(OpenTest, TheDocumentReachesTheOpenerAsOneArgument) {
    // Quotes, dollars and blanks in the path are no concern of any shell.
    std::string name = "Man \"ual\" $HOME `x`.PDF";
    std::ofstream(m_folder + "/" + name) << "%PDF";
    // A Windows path around a host folder; the opener is expected to get the host form, with
    // slashes and no drive.
    std::string windowsPath = "C:" + m_folder + "\\" + name;
    EXPECT_EQ(OpenWithAssociatedProgram(windowsPath.c_str(), SW_SHOWNORMAL), 1);
    EXPECT_EQ(Recorded(), std::vector<std::string>{m_folder + "/" + name});
}

TEST_F(OpenTest, NoExtensionOrNoFileStartsNothing) {
    std::ofstream(m_folder + "/README") << "x";
    EXPECT_EQ(OpenWithAssociatedProgram(("C:" + m_folder + "\\README").c_str(), SW_SHOW), 0);
    EXPECT_EQ(OpenWithAssociatedProgram(nullptr, SW_SHOW), 0);
    EXPECT_EQ(OpenWithAssociatedProgram(("C:" + m_folder + "\\missing.pdf").c_str(), SW_SHOW), 0);
    // Gives an opener started by mistake a moment to leave its record before the check that there
    // is none.
    usleep(20000);
    EXPECT_NE(access(m_record.c_str(), F_OK), 0);
}

LRESULT CALLBACK Plain(HWND h, UINT m, WPARAM w, LPARAM l) {
    return DefWindowProcA(h, m, w, l);
}

TEST(ButtonLayoutTest, GapsAreEqual) {
    ScreenConfigure(640, 480, 0);
    UserResetForTests();
    WNDCLASSA wc = {};
    wc.lpfnWndProc = Plain;
    wc.lpszClassName = "LayoutBox";
    RegisterClassA(&wc);
    HWND box = CreateWindowExA(0, "LayoutBox", "", WS_POPUP | WS_VISIBLE, 50, 50, 300, 100, nullptr, nullptr,
                               nullptr, nullptr);
    auto button = [&](int id) {
        // The top depends on the id, so the buttons sit at 61, 62 and 63 and a change of height
        // would show.
        return CreateWindowExA(0, "BUTTON", "b", WS_CHILD | WS_VISIBLE, 0, 60 + id, 60, 20, box,
                               (HMENU)(UINT_PTR)id, nullptr, nullptr);
    };
    HWND b1 = button(1), b2 = button(2), b3 = button(3);
    auto left = [&](HWND b) {
        RECT rc;
        GetWindowRect(b, &rc);
        // The box is a popup at 50, 50, so subtracting 50 turns screen positions into positions
        // inside it.
        return (int)rc.left - 50;
    };
    auto top = [&](HWND b) {
        RECT rc;
        GetWindowRect(b, &rc);
        return (int)rc.top - 50;
    };
    LayoutThreeButtons(box, 1, 2, 3);
    EXPECT_EQ(left(b1), 30);
    EXPECT_EQ(left(b2), 120);
    EXPECT_EQ(left(b3), 210);
    EXPECT_EQ(top(b2), 62); // heights kept
    // The third button plays no part here and still stands at 210 until CentreButton moves it.
    LayoutTwoButtons(box, 1, 2);
    EXPECT_EQ(left(b1), 60);
    EXPECT_EQ(left(b2), 180);
    CentreButton(box, 3);
    EXPECT_EQ(left(b3), 120);
    LayoutTwoButtons(box, 1, 99); // a missing button: nothing moves
    EXPECT_EQ(left(b1), 60);
    UserResetForTests();
}

} // namespace
