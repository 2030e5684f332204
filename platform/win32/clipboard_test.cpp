// The global blocks and the clipboard: ownership passes to the clipboard, one block per format,
// the opener's exclusive use, and text kept byte for byte.
#include <gtest/gtest.h>

#include <cstring>

#include "platform/win32/clipboard.h"
#include "platform/win32/last_error.h"

namespace {

// Returns an unlocked block with room for the terminator. The caller owns it until
// SetClipboardData accepts it, and must free it otherwise.
HGLOBAL TextBlock(const char* text) {
    HGLOBAL block = GlobalAlloc(GHND, std::strlen(text) + 1);
    char* bytes = static_cast<char*>(GlobalLock(block));
    std::strcpy(bytes, text);
    GlobalUnlock(block);
    return block;
}

std::string ClipboardText() {
    EXPECT_TRUE(OpenClipboard(nullptr));
    HANDLE data = GetClipboardData(CF_TEXT);
    std::string text = data ? static_cast<const char*>(GlobalLock(data)) : "<none>";
    if (data) GlobalUnlock(data);
    CloseClipboard();
    return text;
}

TEST(GlobalBlocks, AreZeroFilledLockNestAndFreeOnce) {
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, 64);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(GlobalSize(block), 64u);
    const BYTE* bytes = static_cast<const BYTE*>(GlobalLock(block));
    // The block was asked for without GMEM_ZEROINIT, yet it must still read as zeros.
    for (int i = 0; i < 64; ++i) EXPECT_EQ(bytes[i], 0) << i;
    // This second lock must give the same address and brings the count to two, which is why two
    // unlocks follow.
    EXPECT_EQ(GlobalLock(block), bytes);
    EXPECT_TRUE(GlobalUnlock(block)) << "still locked once";
    EXPECT_FALSE(GlobalUnlock(block));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SUCCESS));
    EXPECT_EQ(GlobalFree(block), nullptr);
    EXPECT_EQ(GlobalFree(block), block) << "a freed handle is refused";
    EXPECT_EQ(GlobalLock(block), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
}

TEST(Clipboard, TakesTheBlockAndKeepsItsBytes) {
    // The Windows-1252 one-half sign and a tab and line breaks come back as they went.
    const char text[] = "1.Ana\t\tB2:\xBD     1.0/2\r\n";
    HGLOBAL block = TextBlock(text);
    ASSERT_TRUE(OpenClipboard(nullptr));
    ASSERT_TRUE(EmptyClipboard());
    EXPECT_EQ(SetClipboardData(CF_TEXT, block), block);
    EXPECT_TRUE(CloseClipboard());
    EXPECT_EQ(GlobalFree(block), block) << "the clipboard owns it now";
    EXPECT_TRUE(IsClipboardFormatAvailable(CF_TEXT));
    EXPECT_EQ(ClipboardText(), text);

    // A second text replaces the first (whose block is freed), and emptying frees them all.
    HGLOBAL second = TextBlock("deux");
    // EmptyClipboard is left out this time, so SetClipboardData alone has to release the first
    // block.
    ASSERT_TRUE(OpenClipboard(nullptr));
    EXPECT_EQ(SetClipboardData(CF_TEXT, second), second);
    EXPECT_EQ(GlobalLock(block), nullptr) << "the old block went";
    CloseClipboard();
    EXPECT_EQ(ClipboardText(), "deux");
    ASSERT_TRUE(OpenClipboard(nullptr));
    EXPECT_TRUE(EmptyClipboard());
    CloseClipboard();
    EXPECT_FALSE(IsClipboardFormatAvailable(CF_TEXT));
    EXPECT_EQ(ClipboardText(), "<none>");
}

TEST(Clipboard, RefusesWhileClosedOrOpenForAnother) {
    // These need not be real windows: OpenClipboard only compares the owner with the one it
    // stored.
    HWND one = reinterpret_cast<HWND>(1), other = reinterpret_cast<HWND>(2);
    HGLOBAL block = TextBlock("x");
    // Nobody has the clipboard open here, so emptying, setting and getting must all fail, and the
    // refused block is not taken over.
    EXPECT_FALSE(EmptyClipboard());
    EXPECT_EQ(SetClipboardData(CF_TEXT, block), nullptr);
    EXPECT_EQ(GetClipboardData(CF_TEXT), nullptr);
    ASSERT_TRUE(OpenClipboard(one));
    EXPECT_FALSE(OpenClipboard(other));
    // The clipboard is open now, so this refusal comes from the handle alone.
    EXPECT_EQ(SetClipboardData(CF_TEXT, reinterpret_cast<HANDLE>(0x1234)), nullptr) << "not a block";
    EXPECT_TRUE(CloseClipboard());
    EXPECT_FALSE(CloseClipboard());
    // Closing forgot the first owner, so the window refused above now gets in.
    EXPECT_TRUE(OpenClipboard(other));
    CloseClipboard();
    EXPECT_EQ(GlobalFree(block), nullptr) << "a block never given stays the caller's";
}

} // namespace
