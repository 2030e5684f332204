// The skinned-window library: resource containers and their release rule, the records, fonts,
// the skinned controls' messages on small templates, roll-up, the application frame's status bar
// and menus, and the caption fields of animated buttons.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/display/display.h"
#include "platform/display/screen.h"
#include "platform/heapwell/heapwell.h"
#include "platform/pixandor/pixandor.h"
#include "platform/skinlor/skin_resources.h"
#include "platform/skinlor/skinlor.h"
#include "platform/skinlor/skinlor_test_support.h"

using namespace skin_test;

namespace {

// The process id in the name keeps two test runs on one machine from sharing files. Within one run
// the same name gives the same path, so a later write replaces the earlier file.
std::string TempPath(const char* name) {
    return (std::filesystem::temp_directory_path() /
            (std::string("skinlor_") + std::to_string(getpid()) + "_" + name))
        .string();
}

// The BMP file bytes of a solid picture.
std::vector<uint8_t> SolidBmp(int width, int height, BYTE red) {
    // At 24 bits a pixel is three bytes in the order blue, green, red, so offset 2 is the red one.
    // Rows are padded to a multiple of four bytes: a row 2 pixels wide has 6 colour bytes in a
    // stride of 8, so the stride must be used and not width * 3.
    BITMAPINFO* dib = dibCreate(width, height, 24, nullptr, 0);
    BYTE* bits = dibBits(dib);
    for (LONG y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) bits[y * dibStride(dib) + x * 3 + 2] = red;
    // The BMP headers come from dibWriteFile, which writes to a path, so the picture goes through
    // a temporary file and is read back as bytes.
    std::string path = TempPath("solid.bmp");
    EXPECT_TRUE(dibWriteFile(path.c_str(), dib));
    dibFree(dib);
    std::ifstream in(path, std::ios::binary);
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::filesystem::remove(path);
    return bytes;
}

// A failed build is reported as a test failure, yet the function still returns; the caller then
// works on whatever the builder left in the vector.
std::vector<uint8_t> Container(const std::vector<SkinResourceEntry>& entries) {
    std::vector<uint8_t> out;
    EXPECT_TRUE(BuildSkinResourceContainer(entries, &out));
    return out;
}

std::string WriteBytes(const char* name, const std::vector<uint8_t>& bytes) {
    std::string path = TempPath(name);
    // The stream is a temporary, destroyed at the end of this statement. The file is therefore
    // flushed and closed before the path goes back to a caller that opens it.
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), (std::streamsize)bytes.size());
    return path;
}

// Writes the value low byte first: 0x0102 becomes 02 01 00 00. Nothing checks the range, so at + 4
// must not exceed the size of the vector.
void Put32(std::vector<uint8_t>* b, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) (*b)[at + i] = uint8_t(v >> (8 * i));
}

// Gives each test a fresh valid container on disk. The two pictures differ in size, so a lookup
// that returns the wrong one shows in its width and height.
class ResourceManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // "close_up" must stay the first entry: the offsets in DamagedContainersAreRefusedWhole
        // are counted from its eight-letter name.
        entries = {{"close_up", SolidBmp(4, 3, 200)}, {"#30390", SolidBmp(2, 2, 50)}};
        path = WriteBytes("ok.lxsr", Container(entries));
    }
    void TearDown() override {
        std::filesystem::remove(path);
        SklrShutdown();
    }
    std::vector<SkinResourceEntry> entries;
    std::string path;
};

TEST_F(ResourceManagerTest, NamedAndNumberedPicturesAreFoundWithoutRegardToCase) {
    HMODULE m = CreateResourceManager(path.c_str());
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(sklrResourceCount(m), 2);
    BITMAPINFO* close = getDIBByName(m, "CLOSE_Up");
    ASSERT_NE(close, nullptr);
    EXPECT_EQ(dibWidth(close), 4);
    EXPECT_EQ(dibHeight(close), 3);
    // A numeric id packed into the pointer and its "#" text form must lead to the same picture
    // block, so the pointers themselves are compared.
    EXPECT_EQ(getDIBByName(m, MAKEINTRESOURCEA(30390)), getDIBByName(m, "#30390"));
    EXPECT_EQ(getDIBByName(m, "missing"), nullptr);
    EXPECT_EQ(getDIBByName(nullptr, "close_up"), nullptr);
    // The pictures from getDIBByName are not given back one by one; they go with their manager.
    // Only a picture taken with guiLoadDibResStr needs its own unlock.
    DeleteResourceManager(m);
}

TEST_F(ResourceManagerTest, DeleteReleasesAndFreeLibraryThenDoesNothingMore) {
    HMODULE m = CreateResourceManager(path.c_str());
    ASSERT_NE(m, nullptr);
    DeleteResourceManager(m);
    // The handle is used here after its manager has gone. The library has to answer for such a
    // handle with a count of 0 and a FALSE from FreeLibrary, which also keeps a second release
    // from happening.
    EXPECT_EQ(sklrResourceCount(m), 0);
    EXPECT_FALSE(FreeLibrary(m));

    // Without DeleteResourceManager, FreeLibrary releases the manager.
    HMODULE other = CreateResourceManager(path.c_str());
    ASSERT_NE(other, nullptr);
    EXPECT_TRUE(FreeLibrary(other));
    EXPECT_EQ(sklrResourceCount(other), 0);
    EXPECT_FALSE(FreeLibrary(other));
}

TEST_F(ResourceManagerTest, APictureTheCallerHoldsOutlivesItsManager) {
    // Counted before the manager exists, so the final comparison covers the manager's own blocks
    // as well as the picture held by the caller.
    size_t before = memLiveBlocks(-1);
    HMODULE m = CreateResourceManager(path.c_str());
    BITMAPINFO* held = guiLoadDibResStr(m, "close_up");
    ASSERT_NE(held, nullptr);
    DeleteResourceManager(m);
    EXPECT_EQ(dibWidth(held), 4); // still a live block
    // Gives up the caller's hold, the last one once the manager is deleted. Without this call the
    // picture would stay live and the count below would be higher than before.
    memResourceUnlock(held);
    EXPECT_EQ(memLiveBlocks(-1), before);
}

TEST_F(ResourceManagerTest, DamagedContainersAreRefusedWhole) {
    // The header has the magic at 0, the version at 4 and the entry count at 8. Entry 0 starts at
    // 12 with a two-byte name length, so its picture offset is at 22 and its size at 26.
    std::vector<uint8_t> good = Container(entries);
    // Offsets in the file: header 12 bytes; entry 0 "close_up" = 2 + 8 + 4 + 4.
    const size_t firstOffset = 12 + 2 + 8, firstSize = firstOffset + 4;
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
    };
    std::vector<Case> cases;
    // Each case starts from its own copy of the good container, so it carries exactly one kind of
    // damage and a refusal can be put down to that.
    auto with = [&](const char* what, auto change) {
        std::vector<uint8_t> b = good;
        change(&b);
        cases.push_back({what, b});
    };
    with("bad magic", [](std::vector<uint8_t>* b) { (*b)[0] = 'X'; });
    with("bad version", [](std::vector<uint8_t>* b) { Put32(b, 4, 2); });
    with("count beyond the limit",
         [](std::vector<uint8_t>* b) { Put32(b, 8, SKIN_RESOURCE_MAX_ENTRIES + 1); });
    // The table has two entries, so a count of 3 makes the reader take whatever follows the table
    // for a third entry.
    with("count beyond the table", [](std::vector<uint8_t>* b) { Put32(b, 8, 3); });
    // Byte 12 is the low byte of the first name's length. The length is 8, so its high byte is
    // already 0 and clearing this one makes the name empty.
    with("empty name", [](std::vector<uint8_t>* b) { (*b)[12] = 0; });
    with("offset past the end",
         [&](std::vector<uint8_t>* b) { Put32(b, firstOffset, (uint32_t)b->size() + 1); });
    // The size alone is no larger than the file, but the picture starts after the header and
    // table, so offset plus size runs past the end. A check of the size by itself would miss this.
    with("size past the end", [&](std::vector<uint8_t>* b) { Put32(b, firstSize, (uint32_t)b->size()); });
    // The two low bytes of the offset are enough because the whole container is far below 65536
    // bytes. The X replaces the B of the "BM" signature that starts a BMP.
    with("picture not a BMP", [&](std::vector<uint8_t>* b) {
        uint32_t at = (uint32_t)(*b)[firstOffset] | (uint32_t)(*b)[firstOffset + 1] << 8;
        (*b)[at] = 'X';
    });
    // The header and table take only the first 46 bytes and stay whole, so the refusal must come
    // from comparing the table with the actual length of the file.
    with("truncated", [](std::vector<uint8_t>* b) { b->resize(b->size() - 10); });
    // Lookups ignore case, so "a" and "A" are one name. The repetition is tested on the builder,
    // which returns false instead of making a container.
    std::vector<SkinResourceEntry> twice = {{"a", SolidBmp(1, 1, 1)}, {"A", SolidBmp(1, 1, 1)}};
    std::vector<uint8_t> built;
    EXPECT_FALSE(BuildSkinResourceContainer(twice, &built)) << "the builder refuses a repeated name";
    for (const Case& c : cases) {
        std::string p = WriteBytes("bad.lxsr", c.bytes);
        EXPECT_EQ(CreateResourceManager(p.c_str()), nullptr) << c.what;
        std::filesystem::remove(p);
    }
    EXPECT_EQ(CreateResourceManager(TempPath("none.lxsr").c_str()), nullptr) << "missing file";
}

TEST(SkinRecordsTest, RecordsAreMadeOnceAndFreedWithTheirPictures) {
    size_t before = memLiveBlocks(-1);
    EXPECT_EQ(cwGetDefaultData(nullptr), nullptr);
    SKLR_WINDOW_DEFAULTS* d = cwInit(nullptr);
    ASSERT_NE(d, nullptr);
    // A second cwInit must hand back the existing record, not make another; the single cwFree
    // below is then enough to balance both calls.
    EXPECT_EQ(cwInit(nullptr), d);
    EXPECT_EQ(cwGetDefaultData(nullptr), d);
    // A picture stored in a record belongs to the record from then on. The test never frees this
    // one or the button's below; the final block count proves that cwFree does.
    d->frames[SKLR_DIALOG_FRAME].buttons[SKLR_CLOSE_UP] = dibCreate(3, 3, 24, nullptr, 0);
    SKLR_CONTROL_DATA* c = ccInit(nullptr);
    c->button.bitmaps[SKLR_BUTTON_CENTER_UP] = dibCreate(3, 3, 24, nullptr, 0);
    EXPECT_TRUE(ccSetControlData(nullptr, c));
    EXPECT_EQ(sklrDataFromProcessId(0, 1), c);
    EXPECT_FALSE(cwSetDefaults(nullptr, nullptr));
    // This one call ends both records, the window defaults and the control data, as the two null
    // answers after it show.
    cwFree(nullptr);
    EXPECT_EQ(cwGetDefaultData(nullptr), nullptr);
    EXPECT_EQ(sklrDataFromProcessId(0, 1), nullptr);
    EXPECT_EQ(memLiveBlocks(-1), before);
}

TEST(SkinFontsTest, SlotsHoldTheirFontsUntilDestroyed) {
    EXPECT_EQ(sklrRegisterFont(0, 0, "CG Omega", 10, 600, 0), nullptr) << "before sklrFontInit";
    ASSERT_TRUE(sklrFontInit());
    HFONT f = sklrRegisterFont(2, 0, "CG Omega", 12, 500, 0);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(sklrGetFont(2), f);
    // Slots count from 0, so SKLR_FONT_SLOTS itself is the first number out of range.
    EXPECT_EQ(sklrRegisterFont(SKLR_FONT_SLOTS, 0, "CG Omega", 12, 500, 0), nullptr);
    LOGFONTA lf = {};
    ASSERT_EQ(GetObjectA(f, sizeof lf, &lf), (int)sizeof lf);
    // 12 points * 96 / 72 = 16 pixels. The minus sign asks for the height of the characters
    // without the internal leading, as Windows defines lfHeight.
    EXPECT_EQ(lf.lfHeight, -16) << "12 points at 96 dpi";
    EXPECT_EQ(lf.lfWeight, 500);
    sklrFontDestroy();
    EXPECT_EQ(sklrGetFont(2), nullptr);
}

TEST(AnimSpecTest, CaptionFieldsAreRead) {
    // The refused texts each break one rule: a pattern may hold one number conversion and no %s, p
    // needs two numbers, q is no known field, and the closing brace is required. The caption is
    // still delivered then, while the fields keep their defaults. The default position is -1,-1
    // because 0,0 is a valid place.
    struct Case {
        const char* text;
        bool ok;
        const char* caption;
        POINT position;
        SIZE size;
        const char* folder;
        const char* pattern;
        int frames, rate;
    } cases[] = {
        {"Jouer {p:10,20 s:200,40 d:anim n:play%02d.bmp #:8 r:12}",
         true,
         "Jouer",
         {10, 20},
         {200, 40},
         "anim",
         "play%02d.bmp",
         8,
         12},
        {"Retour", true, "Retour", {-1, -1}, {0, 0}, "", "", 0, 0},
        {"Menu {d:anim}", true, "Menu", {-1, -1}, {0, 0}, "anim", "", 0, 0},
        {"X {n:%s.bmp}", false, "X", {-1, -1}, {0, 0}, "", "", 0, 0},
        {"X {n:%d%d.bmp}", false, "X", {-1, -1}, {0, 0}, "", "", 0, 0},
        {"X {p:10}", false, "X", {-1, -1}, {0, 0}, "", "", 0, 0},
        {"X {q:1}", false, "X", {-1, -1}, {0, 0}, "", "", 0, 0},
        {"X {p:1,2", false, "X", {-1, -1}, {0, 0}, "", "", 0, 0},
    };
    for (const Case& c : cases) {
        // Left uninitialised on purpose of the checks below: the parser has to fill every compared
        // field itself, also when it returns FALSE.
        SKLR_ANIM_SPEC spec;
        EXPECT_EQ(SklrParseAnimSpec(c.text, &spec) != FALSE, c.ok) << c.text;
        EXPECT_STREQ(spec.caption, c.caption) << c.text;
        EXPECT_EQ(spec.position.x, c.position.x) << c.text;
        EXPECT_EQ(spec.position.y, c.position.y) << c.text;
        EXPECT_EQ(spec.size.cx, c.size.cx) << c.text;
        EXPECT_EQ(spec.size.cy, c.size.cy) << c.text;
        EXPECT_STREQ(spec.folder, c.folder) << c.text;
        EXPECT_STREQ(spec.pattern, c.pattern) << c.text;
        EXPECT_EQ(spec.frames, c.frames) << c.text;
        EXPECT_EQ(spec.rate, c.rate) << c.text;
    }
}

// ---- windows

std::vector<std::string> g_DialogHeard;
// The logs are globals because the callbacks and the dialog procedure are plain functions with no
// argument for a test object. SetUp empties them, so each test sees only its own entries.
std::vector<std::string> g_Tips;
std::vector<WPARAM> g_Commands;

INT_PTR CALLBACK RecordingDialogProc(HWND, UINT msg, WPARAM wParam, LPARAM) {
    // Recorded only to prove that it does not arrive: the roll-up test expects a log without any
    // "rollup" line.
    if (msg == SKLR_MSG_ROLLUP) g_DialogHeard.push_back("rollup " + std::to_string(wParam));
    if (msg == SKLR_MSG_ROLLUP_CHANGED) g_DialogHeard.push_back("changed " + std::to_string(wParam));
    if (msg == WM_COMMAND) g_Commands.push_back(wParam);
    // TRUE for WM_INITDIALOG lets the dialog set its default focus. FALSE for all else leaves the
    // message to the default handling, so recording a message here does not consume it.
    return msg == WM_INITDIALOG;
}

// The text is copied into the log during the call, so it need not stay valid afterwards. It must
// not be null, since it is appended to a std::string.
void CALLBACK ShowTip(HWND, int id, LPCSTR text) {
    g_Tips.push_back("show " + std::to_string(id) + " " + text);
}
void CALLBACK HideTip(HWND) {
    g_Tips.push_back("hide");
}

class SkinnedWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The size is fixed because tests rely on it: they move the mouse to 790,590 and find
        // pixels with rows of 800.
        ScreenConfigure(800, 600, 0);
        UserResetForTests();
        DisplayClearInput();
        ASSERT_TRUE(SklrStartup());
        // SetUp runs before every test, but the template is registered once per process. The flag
        // is set before the attempt, so a failure is not tried again by later tests.
        static bool registered = false;
        if (!registered) {
            registered = true;
            CTestDialog controls(SKLR_DIALOG_CLASS, "Contrôles", WS_POPUP | WS_CAPTION | WS_SYSMENU, 280,
                                 150);
            // The window texts carry settings: "2:16" is the spin edit's range, and the fields in
            // braces place the animated button, replacing the 0, 0, 10, 10 given here. Template
            // coordinates are dialog units, while the caption's are checked in pixels.
            controls.Item(SKLR_SPIN_CLASS, "2:16", WS_BORDER | WS_TABSTOP, 10, 10, 10, 40, 12)
                .Item(SKLR_LIST_CLASS, "", WS_BORDER | LBS_NOTIFY, 11, 10, 30, 80, 50)
                .Item(SKLR_COMBO_CLASS, "", CBS_DROPDOWNLIST, 12, 100, 10, 80, 60)
                .Item(SKLR_ANIM_CLASS, "Jouer {p:300,150 s:80,30}", BS_PUSHBUTTON, 13, 0, 0, 10, 10)
                .Item(SKLR_BUTTON_CLASS, "OK", BS_PUSHBUTTON, IDOK, 110, 95, 50, 14);
            ASSERT_TRUE(RegisterTestDialog("#901", controls));
        }
        g_DialogHeard.clear();
        g_Tips.clear();
        g_Commands.clear();
    }
    void TearDown() override {
        UserResetForTests();
        SklrShutdown();
    }
    HWND OpenDialog() {
        // The number 901 matches the "#901" registered in SetUp. The dialog is modeless, so the
        // call returns at once and the test drives it by sending messages; nothing here destroys
        // it, TearDown resets the windows.
        HWND d = CreateDialogParamA(nullptr, MAKEINTRESOURCEA(901), nullptr, RecordingDialogProc, 0);
        EXPECT_NE(d, nullptr);
        ShowWindow(d, SW_SHOW);
        // Handles the messages waiting after creation and showing, so that tests start from a
        // settled dialog.
        PumpMessages();
        return d;
    }
};

TEST_F(SkinnedWindowTest, SpinEditTakesItsRangeFromTheTemplateAndKeepsItsValueInside) {
    HWND d = OpenDialog();
    HWND spin = GetDlgItem(d, 10);
    ASSERT_NE(spin, nullptr);
    EXPECT_EQ(SendMessageA(spin, SKLR_MSG_SPIN_GET, 0, 0), 2) << "starts at the minimum of \"2:16\"";
    // Values outside the range go to the nearer end and are not ignored: 20 becomes 16 and 1
    // becomes 2.
    struct Case {
        WPARAM set;
        LRESULT value;
    } sets[] = {{9, 9}, {20, 16}, {1, 2}};
    for (const Case& c : sets) {
        SendMessageA(spin, SKLR_MSG_SPIN_SET, c.set, 0);
        EXPECT_EQ(SendMessageA(spin, SKLR_MSG_SPIN_GET, 0, 0), c.value) << "set " << c.set;
    }
    // Sets the old maximum first, so that the new range 2 to 4 (minimum in the low word, maximum
    // in the high word) really has a value to pull down.
    SendMessageA(spin, SKLR_MSG_SPIN_SET, 16, 0);
    SendMessageA(spin, SKLR_MSG_SPIN_RANGE, (WPARAM)-1, MAKELONG(2, 4));
    EXPECT_EQ(SendMessageA(spin, SKLR_MSG_SPIN_GET, 0, 0), 4) << "a narrower range clamps the value";
    char text[16];
    // The text follows the value: it reads "4" now and no longer the "2:16" it was created with.
    GetWindowTextA(spin, text, sizeof text);
    EXPECT_STREQ(text, "4");
}

TEST_F(SkinnedWindowTest, OnlyAButtonTheClassMadeKeepsPictures) {
    HWND d = OpenDialog();
    HWND ok = GetDlgItem(d, IDOK);
    ASSERT_NE(ok, nullptr);
    EXPECT_EQ(SendMessageA(ok, SKLR_MSG_BUTTON_PICTURE, 0, 0), 1);
    EXPECT_EQ(SendMessageA(ok, SKLR_MSG_BUTTON_PICTURE, 3, 0), 0) << "three pictures at the most";
    // The class's procedure handed a window it never made (the list) keeps nothing for it.
    WNDCLASSA button = {};
    // The class record is read only for its window procedure, which can then be called directly
    // with a window of another class.
    ASSERT_TRUE(GetClassInfoA(nullptr, SKLR_BUTTON_CLASS, &button));
    HWND list = GetDlgItem(d, 11);
    EXPECT_EQ(CallWindowProcA(button.lpfnWndProc, list, SKLR_MSG_BUTTON_PICTURE, 0, 0), 0);
}

TEST_F(SkinnedWindowTest, SkinnedListAddsLinesAndClearsItsSelection) {
    HWND d = OpenDialog();
    HWND list = GetDlgItem(d, 11);
    EXPECT_EQ(SendMessageA(list, SKLR_MSG_LIST_ADD, 0, (LPARAM) "un"), 0);
    // Index 1 shows that lines keep the order in which they were added; a sorted list would put
    // "deux" before "un" and answer 0.
    EXPECT_EQ(SendMessageA(list, SKLR_MSG_LIST_ADD, 0, (LPARAM) "deux"), 1);
    SendMessageA(list, LB_SETCURSEL, 1, 0);
    EXPECT_EQ(SendMessageA(list, LB_GETCURSEL, 0, 0), 1);
    SendMessageA(list, SKLR_MSG_LIST_CLEAR_SELECTION, 0, 0);
    EXPECT_EQ(SendMessageA(list, LB_GETCURSEL, 0, 0), LB_ERR);
}

TEST_F(SkinnedWindowTest, SkinnedComboGivesAnItemsTextWithinItsBuffer) {
    HWND d = OpenDialog();
    HWND combo = GetDlgItem(d, 12);
    std::string longText(300, 'x');
    SendMessageA(combo, CB_ADDSTRING, 0, (LPARAM) "c:  disque");
    SendMessageA(combo, CB_ADDSTRING, 0, (LPARAM)longText.c_str());
    char buffer[256];
    // The answer is the length without the closing zero: two characters, two spaces and the six
    // letters of "disque" make 10.
    EXPECT_EQ(SendMessageA(combo, SKLR_MSG_COMBO_ITEM_TEXT, 0, (LPARAM)buffer), 10);
    EXPECT_STREQ(buffer, "c:  disque");
    // The message carries no buffer size, so callers must supply 256 bytes. The 300 characters are
    // cut to 255, which leaves one byte for the closing zero.
    EXPECT_EQ(SendMessageA(combo, SKLR_MSG_COMBO_ITEM_TEXT, 1, (LPARAM)buffer), 255);
    EXPECT_EQ(SendMessageA(combo, SKLR_MSG_COMBO_ITEM_TEXT, 2, (LPARAM)buffer), CB_ERR);
}

TEST_F(SkinnedWindowTest, AnimButtonTakesItsPlaceFromItsCaptionShowsItsTipAndCommandsItsParent) {
    RegisterToolTipCallbacks(ShowTip, HideTip);
    HWND d = OpenDialog();
    HWND button = GetDlgItem(d, 13);
    RECT r;
    GetWindowRect(button, &r);
    EXPECT_EQ(r.right - r.left, 80);
    EXPECT_EQ(r.bottom - r.top, 30);
    // The p field counts from the dialog's client area, whereas GetWindowRect answers in screen
    // coordinates, so the expected point is converted before comparing.
    POINT at = {300, 150};
    ClientToScreen(d, &at);
    EXPECT_EQ(r.left, at.x);
    SendMessageA(button, SKLR_MSG_ANIM_HOVER, (WPARAM) "neutreJouer.bmp", 0);
    DisplayInjectMouseMove(r.left + 5, r.top + 5);
    PumpMessages();
    // Makes sure that the button is the window under the mouse, so a missing tip cannot be blamed
    // on another window lying over it.
    POINT probe = {r.left + 5, r.top + 5};
    EXPECT_EQ(WindowFromPoint(probe), button);
    ASSERT_EQ(g_Tips.size(), 1u);
    EXPECT_EQ(g_Tips[0], "show 13 neutreJouer.bmp");
    DisplayInjectClick(r.left + 5, r.top + 5, DISPLAY_BUTTON_LEFT);
    PumpMessages();
    int clicks = 0;
    // Each comparison adds 0 or 1, so this counts the clicks of button 13 and passes over any
    // other command the dialog received.
    for (WPARAM c : g_Commands) clicks += c == MAKEWPARAM(13, BN_CLICKED);
    EXPECT_EQ(clicks, 1);
    // Leaving the button ends the tip at the next animation tick.
    DisplayInjectMouseMove(790, 590);
    PumpMessages();
    // The timer message is sent by hand, so the test does not depend on the clock. Two log entries
    // in all also show that the click in between produced no further tip.
    SendMessageA(button, WM_TIMER, 0x5A1, 0);
    ASSERT_EQ(g_Tips.size(), 2u);
    EXPECT_EQ(g_Tips[1], "hide");
}

// An animated button's caption stands in the room its picture leaves under it; over a picture
// that fills the button nothing is written. Each button is compared with the same one without a
// caption.
TEST_F(SkinnedWindowTest, AnAnimButtonsCaptionStandsOnlyWhereItsPictureLeavesRoom) {
    const std::filesystem::path top = TempPath("anim_program");
    std::filesystem::create_directories(top / "anim");
    std::vector<uint8_t> face = SolidBmp(90, 45, 200);
    // The file name is what "face%02d.bmp" gives for number 0, in the folder named by the d field.
    // The button finds it below programFolder, so that must be set before a button is made.
    std::ofstream(top / "anim" / "face00.bmp", std::ios::binary)
        .write(reinterpret_cast<const char*>(face.data()), (std::streamsize)face.size());
    SKLR_CONTROL_DATA* data = ccInit(nullptr);
    ASSERT_TRUE(ccSetControlData(nullptr, data));
    std::snprintf(data->programFolder, sizeof data->programFolder, "%s",
                  HostPathToWindows(top.string()).c_str());
    HWND parent = CreateWindowExA(0, "STATIC", "", WS_POPUP | WS_VISIBLE, 0, 0, 400, 300, nullptr, nullptr,
                                  nullptr, nullptr);
    // The picture is 45 pixels high, so these heights leave 0, 5 and 25 rows under it. Five rows
    // are too few for the caption; 25 are enough.
    struct Case {
        int height;
        bool written;
    } cases[] = {{45, false}, {50, false}, {70, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.height);
        std::string fields = "{p:0,0 s:90," + std::to_string(c.height) + " d:anim n:face%02d.bmp #:1 r:1}";
        std::vector<COLORREF> pixels[2];
        int n = 0;
        // Both titles carry the same fields, so a difference between the two pixel lists can only
        // come from the words in front.
        for (std::string title : {"Chat Room " + fields, fields}) {
            HWND button = CreateWindowExA(0, SKLR_ANIM_CLASS, title.c_str(), WS_CHILD | WS_VISIBLE, 0, 0, 10, 10,
                                          parent, nullptr, nullptr, nullptr);
            ASSERT_NE(button, nullptr);
            // Paints the button at once; otherwise the pixels could be read before it has drawn
            // itself.
            UpdateWindow(button);
            HDC dc = GetDC(button);
            for (int y = 0; y < c.height; ++y)
                for (int x = 0; x < 90; ++x) pixels[n].push_back(GetPixel(dc, x, y));
            ReleaseDC(button, dc);
            DestroyWindow(button);
            ++n;
        }
        EXPECT_EQ(pixels[0].size(), size_t(90 * c.height));
        EXPECT_EQ(pixels[0] != pixels[1], c.written);
        // Row 22, column 45 is the middle of the 90 by 45 picture. Without this check two buttons
        // that failed to load their picture would compare equal and pass the first two cases.
        EXPECT_EQ(pixels[1][90 * 22 + 45], RGB(200, 0, 0)) << "the picture is drawn";
    }
    DestroyWindow(parent);
    // The record still names the folder that is removed next, so the name is emptied first.
    data->programFolder[0] = 0;
    std::filesystem::remove_all(top);
}

TEST_F(SkinnedWindowTest, RollUpIsTheLibrarysAndTheDialogHearsOnlyTheChange) {
    HWND d = OpenDialog();
    RECT before;
    GetWindowRect(d, &before);
    EXPECT_EQ(SendMessageA(d, SKLR_MSG_ROLLUP, SKLR_ROLLUP_QUERY, 0), 0);
    SendMessageA(d, SKLR_MSG_ROLLUP, SKLR_ROLLUP_ROLL, 0);
    EXPECT_EQ(SendMessageA(d, SKLR_MSG_ROLLUP, SKLR_ROLLUP_QUERY, 0), 1);
    RECT rolled, client;
    GetWindowRect(d, &rolled);
    GetClientRect(d, &client);
    EXPECT_LT(rolled.bottom - rolled.top, before.bottom - before.top);
    EXPECT_EQ(client.bottom, 0) << "only the caption is left";
    // Sent while rolled up: it must neither unroll the dialog nor count as a change, which the
    // two-line log at the end confirms.
    SendMessageA(d, SKLR_MSG_ROLLUP, SKLR_ROLLUP_RESKIN, 0);
    SendMessageA(d, SKLR_MSG_ROLLUP, SKLR_ROLLUP_UNROLL, 0);
    RECT after;
    GetWindowRect(d, &after);
    EXPECT_EQ(after.bottom - after.top, before.bottom - before.top);
    // The dialog hears one notice for each real change, 1 for rolled and 0 for unrolled. The
    // queries, the reskin and the requests themselves leave no trace in it.
    std::vector<std::string> expected = {"changed 1", "changed 0"};
    EXPECT_EQ(g_DialogHeard, expected);
}

// Passes everything on, so whatever the frame does in the test comes from the library's default
// procedure.
LRESULT CALLBACK AppFrameProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    return cwDefWindowProc(hwnd, msg, wParam, lParam);
}

TEST_F(SkinnedWindowTest, ApplicationFrameHasItsMenuBarAndThreePartStatusBar) {
    // The menu of the creation record: one popup with two commands.
    static bool registered = false;
    if (!registered) {
        registered = true;
        CResourceWriter menu;
        // Each menu level starts with its item count. An item is its flags, its id and its text,
        // and a popup's own level follows directly after its text.
        menu.U16(1);
        menu.U16(MF_POPUP);
        menu.U32(0);
        menu.Str("&Fichier");
        menu.U16(1);
        menu.U16(MF_CHECKED);
        menu.U32(1830);
        menu.Str("Liste des coups");
        // The menu is wrapped as the single entry of a resource block: type "#4", the Windows
        // number for menus, then the name, the length and the bytes. The name must match the
        // menuId in the creation record.
        CResourceWriter all;
        all.U32(RESOURCE_MAGIC);
        all.U32(RESOURCE_VERSION);
        all.U32(1);
        all.Str("#4");
        all.Str("#7552");
        all.U32((DWORD)menu.Data().size());
        all.Bytes(menu.Data());
        // Static so that the registered bytes last as long as the process, like the flag that
        // keeps them from being registered twice.
        static std::vector<BYTE> keep = all.Data();
        ASSERT_TRUE(ResourceRegisterData(keep.data(), keep.size()));
    }
    WNDCLASSA wc = {};
    wc.lpfnWndProc = AppFrameProc;
    wc.lpszClassName = "TestAppFrame";
    wc.hbrBackground = (HBRUSH)GetStockObject(DKGRAY_BRUSH);
    ASSERT_NE(RegisterClassA(&wc), 0);
    SKLR_CREATE_RECORD record = {};
    record.kind = SKLR_APP_FRAME_KIND;
    record.menuId = 7552;
    record.marker = SKLR_CREATE_MARKER;
    HWND main = cwCreateWindowEx(0, "TestAppFrame", "Cadre", WS_POPUP | WS_VISIBLE, 0, 0, 800, 600, nullptr,
                                 nullptr, nullptr, &record);
    ASSERT_NE(main, nullptr);
    RECT client;
    GetClientRect(main, &client);
    // A client rectangle starts at 0,0, so its bottom is its height; the frame's own parts must
    // take more than 40 of the 600 pixels.
    EXPECT_LT(client.bottom, 600 - 40) << "caption, menu bar and status bar";
    HMENU menu = cmGetMenu(main);
    ASSERT_NE(menu, nullptr);
    MENUITEMINFOA info = {};
    info.cbSize = sizeof info;
    info.fMask = MIIM_STATE;
    // FALSE means that 1830 is a command id and not a position. The item sits inside the popup, so
    // the search from the menu bar must go down into submenus.
    ASSERT_TRUE(cmGetMenuItemInfo(menu, 1830, FALSE, &info));
    EXPECT_TRUE(info.fState & MFS_CHECKED);
    info.fState = 0;
    ASSERT_TRUE(cmSetMenuItemInfo(menu, 1830, FALSE, &info));
    ASSERT_TRUE(cmGetMenuItemInfo(menu, 1830, FALSE, &info));
    EXPECT_FALSE(info.fState & MFS_CHECKED);
    // The bar's one item lies between the caption and the client area, from the frame's left.
    RECT item, clientOnScreen = client;
    // Converts both corners from client to screen coordinates, the system in which the bar item's
    // rectangle is compared with them.
    MapWindowPoints(main, nullptr, (POINT*)&clientOnScreen, 2);
    ASSERT_TRUE(cmGetMenuBarItemRect(main, 0, &item));
    EXPECT_GT(item.top, 0);
    EXPECT_LE(item.bottom, clientOnScreen.top);
    EXPECT_LT(item.left, 40);
    EXPECT_GT(item.right, item.left);
    EXPECT_FALSE(cmGetMenuBarItemRect(main, 1, &item)) << "no second item";

    int parts[3] = {};
    EXPECT_EQ(SendMessageA(main, SB_GETPARTS, 3, (LPARAM)parts), 3);
    EXPECT_LT(parts[0], parts[1]);
    EXPECT_LT(parts[1], parts[2]);
    // Each number is the right edge of a part; -1 stretches the last one to the end of the bar.
    int edges[3] = {100, 300, -1};
    SendMessageA(main, SB_SETPARTS, 3, (LPARAM)edges);
    SendMessageA(main, SB_GETPARTS, 3, (LPARAM)parts);
    EXPECT_EQ(parts[0], 100);
    EXPECT_EQ(parts[1], 300);
    EXPECT_EQ(SendMessageA(main, SKLR_MSG_STATUS_TEXT, 0, (LPARAM) "Chargement"), 1);
    SendMessageA(main, SKLR_MSG_PROGRESS_ON, 1, 2);
    SendMessageA(main, SKLR_MSG_PROGRESS_POS, 1, 200);
    PumpMessages();
    // Brings the painted windows together into the screen image; the picture file and the pixels
    // below are read from that.
    UserComposeScreen();
    // The progress bar fills the second part up to its position in the highlight colour.
    std::string png = TempPath("frame.png");
    EXPECT_TRUE(DisplaySavePng(png.c_str(), nullptr));
    if (!getenv("SKINLOR_KEEP_PNG")) std::filesystem::remove(png);
    const DWORD* screen = ScreenPixels();
    int row = 600 - 10;
    // Both points lie in the second part, which runs from 100 to 300. With the position at 200,
    // column 160 is in the filled stretch and column 260 beyond it. The frame stands at 0,0, so
    // bar and screen columns agree.
    DWORD inside = screen[row * 800 + 160], outside = screen[row * 800 + 260];
    EXPECT_NE(inside, outside);

    // Collects two enumerations in a row: the frame alone, then the frame and the dialog opened
    // after it. This gives main, main, d and shows that older windows come first.
    std::vector<HWND> seen;
    EnumMyWindows(
        [](HWND hwnd, LPARAM value) -> BOOL {
            reinterpret_cast<std::vector<HWND>*>(value)->push_back(hwnd);
            return TRUE;
        },
        (LPARAM)&seen);
    HWND d = OpenDialog();
    EnumMyWindows(
        [](HWND hwnd, LPARAM value) -> BOOL {
            reinterpret_cast<std::vector<HWND>*>(value)->push_back(hwnd);
            return TRUE;
        },
        (LPARAM)&seen);
    std::vector<HWND> expected = {main, main, d};
    EXPECT_EQ(seen, expected);
    // The frame has to go before its class, because Windows refuses to unregister a class that
    // still has a window.
    DestroyWindow(main);
    UnregisterClassA("TestAppFrame", nullptr);
}

} // namespace
