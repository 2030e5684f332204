// Fonts and text: face matching, metrics, measuring, TextOut alignment, DrawText layout and flags.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/win32/gdi.h"
#include "platform/win32/gdi_font.h"
#include "platform/win32/gdi_test_canvas.h"

namespace {

// Exercises the GDI text calls by drawing on a small memory canvas and comparing metrics, measured
// extents and inked pixels. Font() makes a font, a test selects it into a DC, and the calls under
// test then work with whatever is selected there. Expected sizes come mostly from GetTextMetrics
// and GetTextExtentPoint32 rather than from fixed pixel counts, so measuring has to be right
// before the drawing and DrawText checks mean much. Fonts are deselected before DeleteObject,
// because a DC must not be left holding a deleted object.
const COLORREF WHITE = RGB(255, 255, 255);
const char* const DEJAVU = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// The sign of height matters: negative asks for an em of that many pixels, positive for a whole
// cell of that height. The zeros leave width, angles and styles at their defaults. The caller owns
// the font and deletes it.
HFONT Font(const char* face, int height, int weight = FW_NORMAL) {
    return CreateFont(height, 0, 0, 0, weight, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, 0, face);
}

// Gives the name of the face actually matched, not the one asked for in CreateFont, which is what
// lets the tests see the substitution.
std::string FaceOf(HDC dc) {
    char face[LF_FACESIZE];
    GetTextFaceA(dc, LF_FACESIZE, face);
    return face;
}

TEST(GdiFont, FaceNamesResolveToTheBestInstalledMatch) {
    TestCanvas c(4, 4);
    // The first pair is the request, the second the expected match. Asked weights need not exist
    // in the family: 600 is expected to land on bold and 300 on normal.
    struct Case {
        const char* face;
        int weight;
        const char* family;
        LONG tmWeight;
    } cases[] = {
        {"CG Omega", 600, "DejaVu Sans", FW_BOLD},
        {"CG Omega", 300, "DejaVu Sans", FW_NORMAL},
        {"MS Sans Serif", 400, "DejaVu Sans", FW_NORMAL},
        {"Ansi", 400, "DejaVu Sans", FW_NORMAL},
        {"Courier New", 400, "DejaVu Sans Mono", FW_NORMAL},
        {"Times New Roman", 700, "DejaVu Serif", FW_BOLD},
        {"DejaVu Sans Mono", 400, "DejaVu Sans Mono", FW_NORMAL},
    };
    for (const Case& k : cases) {
        HFONT f = Font(k.face, -12, k.weight);
        // The previous font is kept so that it can go back into the DC before f is deleted at the
        // end of the round.
        HGDIOBJ old = SelectObject(c.dc, f);
        EXPECT_EQ(FaceOf(c.dc), k.family) << k.face;
        TEXTMETRIC tm;
        ASSERT_TRUE(GetTextMetrics(c.dc, &tm));
        EXPECT_EQ(tm.tmWeight, k.tmWeight) << k.face;
        SelectObject(c.dc, old);
        DeleteObject(f);
    }
}

TEST(GdiFont, HeightsInPixelsAndMetricsAddUp) {
    TestCanvas c(4, 4);
    // Both signs are covered: -12 must give tmHeight minus tmInternalLeading of exactly 12, while
    // 16 may give a cell of 15 to 17 pixels.
    for (int h : {-8, -12, -20, 16, 24}) {
        HFONT f = Font("CG Omega", h);
        SelectObject(c.dc, f);
        TEXTMETRIC tm;
        ASSERT_TRUE(GetTextMetrics(c.dc, &tm));
        EXPECT_EQ(tm.tmHeight, tm.tmAscent + tm.tmDescent) << h;
        if (h < 0) {
            EXPECT_EQ(tm.tmHeight - tm.tmInternalLeading, -h) << h; // the em is the asked height
        } else {
            EXPECT_NEAR(tm.tmHeight, h, 1) << h; // the cell is the asked height
        }
        EXPECT_GT(tm.tmAveCharWidth, 0);
        // The stock font takes the place of f, so f is no longer in use when it is deleted.
        SelectObject(c.dc, GetStockObject(SYSTEM_FONT));
        DeleteObject(f);
    }
}

// A font made before its file is added serves text once the file is there.
TEST(GdiFont, FaceMatchingWaitsUntilTheFontIsUsed) {
    std::filesystem::path empty = std::filesystem::temp_directory_path() / "gdi_font_none";
    std::filesystem::create_directories(empty);
    // Pointing the font folder at an empty directory hides the installed fonts, so the request
    // made next has nothing to match.
    gdi::SetSystemFontFolder(empty.c_str());
    TestCanvas c(4, 4);
    HFONT f = Font("CG Omega", -11, 600);
    SelectObject(c.dc, f);
    SIZE size;
    EXPECT_FALSE(GetTextExtentPoint32(c.dc, "Omega", 5, &size)); // no font file anywhere yet
    std::filesystem::path file = empty / "lexadore.ttf";
    std::filesystem::copy_file(DEJAVU, file, std::filesystem::copy_options::overwrite_existing);
    // The same HFONT stays selected throughout. The measuring below therefore shows that the match
    // is made again after the set of font files changes, without a new SelectObject.
    ASSERT_EQ(AddFontResource(file.c_str()), 1);
    ASSERT_TRUE(GetTextExtentPoint32(c.dc, "Omega", 5, &size));
    EXPECT_GT(size.cx, 20);
    EXPECT_EQ(FaceOf(c.dc), "DejaVu Sans");
    EXPECT_TRUE(RemoveFontResource(file.c_str()));
    // The file was added once, so it can be removed once; the second removal has to report
    // failure.
    EXPECT_FALSE(RemoveFontResource(file.c_str()));
    EXPECT_FALSE(GetTextExtentPoint32(c.dc, "Omega", 5, &size));
    EXPECT_EQ(AddFontResource((empty / "missing.ttf").c_str()), 0);
    // Null ends the override. The font measures again although the added file has been removed, so
    // its match now comes from the default fonts.
    gdi::SetSystemFontFolder(nullptr);
    EXPECT_TRUE(GetTextExtentPoint32(c.dc, "Omega", 5, &size));
    SelectObject(c.dc, GetStockObject(SYSTEM_FONT));
    DeleteObject(f);
    std::filesystem::remove_all(empty);
}

TEST(GdiText, ExtentsAreSumsOfWholeAdvancesAndHaveTheCellHeight) {
    TestCanvas c(4, 4);
    HFONT f = Font("CG Omega", -14);
    SelectObject(c.dc, f);
    SIZE one, two, empty;
    ASSERT_TRUE(GetTextExtentPoint32(c.dc, "Lexa", 4, &one));
    ASSERT_TRUE(GetTextExtentPoint32(c.dc, "LexaLexa", 8, &two));
    ASSERT_TRUE(GetTextExtentPoint32(c.dc, "", 0, &empty));
    TEXTMETRIC tm;
    GetTextMetrics(c.dc, &tm);
    // Doubling the string doubles the width exactly only if advances are whole pixels and nothing
    // is adjusted where the two copies meet, between "a" and "L".
    EXPECT_EQ(two.cx, 2 * one.cx);
    EXPECT_EQ(one.cy, tm.tmHeight);
    EXPECT_EQ(empty.cx, 0);
    // The Windows-1252 and the wide forms of the same text measure the same.
    const WCHAR wide[] = {u'\u00e9', u'\u20ac', u'\u0153', 0};
    SIZE a, w;
    // Three bytes here stand for the three characters in wide, so both calls take a count of 3.
    GetTextExtentPoint32A(c.dc, "\xE9\x80\x9C", 3, &a);
    GetTextExtentPoint32W(c.dc, wide, 3, &w);
    EXPECT_EQ(a.cx, w.cx);
    SelectObject(c.dc, GetStockObject(SYSTEM_FONT));
    DeleteObject(f);
}

TEST(GdiText, TextOutAlignmentAndTransparentBackground) {
    TestCanvas c(200, 60, RGB(0, 0, 128));
    HFONT f = Font("CG Omega", -16);
    SelectObject(c.dc, f);
    SetTextColor(c.dc, WHITE);
    SetBkMode(c.dc, TRANSPARENT);
    SIZE size;
    GetTextExtentPoint32(c.dc, "Centre", 6, &size);
    // With TA_CENTER the x passed to TextOut is the middle of the text, so the ink should be
    // centred near 100. The tolerance of 2.5 allows for side bearings, which make the ink narrower
    // than the advance width.
    SetTextAlign(c.dc, TA_CENTER | TA_TOP);
    ASSERT_TRUE(TextOut(c.dc, 100, 10, "Centre", 6));
    RECT ink = c.InkBox(RGB(0, 0, 128));
    EXPECT_NEAR((ink.left + ink.right) / 2.0, 100, 2.5);
    EXPECT_GE(ink.top, 10);
    EXPECT_LE(ink.bottom, 10 + size.cy);
    EXPECT_EQ(c.At(100 - size.cx / 2 - 1, 12), RGB(0, 0, 128)); // no background box
    // Opaque mode fills the text cell with the background colour.
    TestCanvas o(100, 30, WHITE);
    SelectObject(o.dc, f);
    // The background mode is never set on this canvas, so the DC's default, OPAQUE, applies. Pixel
    // (5,5) is the corner of the text cell, where the background shows.
    SetBkColor(o.dc, RGB(255, 255, 0));
    TextOut(o.dc, 5, 5, "ab", 2);
    EXPECT_EQ(o.At(5, 5), RGB(255, 255, 0));
    SelectObject(o.dc, GetStockObject(SYSTEM_FONT));
    SelectObject(c.dc, GetStockObject(SYSTEM_FONT));
    DeleteObject(f);
}

// Greedy wrapping measured word by word with GetTextExtentPoint32: the lines DrawText should make.
int GreedyLines(HDC dc, const std::string& text, LONG width) {
    std::vector<std::string> words;
    size_t pos = 0;
    while (pos < text.size()) {
        // Splits at single spaces. At the last word find gives npos, next becomes the text size,
        // and pos then passes the end and stops the loop.
        size_t next = text.find(' ', pos);
        if (next == std::string::npos) next = text.size();
        words.push_back(text.substr(pos, next - pos));
        pos = next + 1;
    }
    int lines = 0;
    std::string line;
    for (const std::string& w : words) {
        std::string tryLine = line.empty() ? w : line + " " + w;
        SIZE s;
        GetTextExtentPoint32(dc, tryLine.c_str(), int(tryLine.size()), &s);
        // A word too wide for an empty line still goes on it, so it is never split. With words of
        // 50, spaces of 4 and a width of 120, two words take 104 and stay together; a third would
        // make 158, so it starts line two.
        if (!line.empty() && s.cx > width) {
            ++lines;
            line = w;
        } else {
            line = tryLine;
        }
    }
    // The loop counts a line when the next one starts, so the last line is still pending here.
    // Empty text gives 0.
    return lines + (line.empty() ? 0 : 1);
}

TEST(GdiDrawText, WrappedCalcRectIsStableAndMatchesGreedyWrapping) {
    TestCanvas c(320, 240, WHITE);
    HFONT f = Font("CG Omega", -13, 600);
    SelectObject(c.dc, f);
    const std::string text = "Une erreur fatale s'est produite pendant le chargement des ressources de "
                             "LEXADORE. Le programme va se fermer.";
    TEXTMETRIC tm;
    GetTextMetrics(c.dc, &tm);
    for (LONG width : {120, 200, 300}) {
        // The rectangle starts with no height. DT_CALCRECT draws nothing and moves the edges to
        // fit the text, so bottom afterwards shows the measured height.
        RECT rc = {10, 20, 10 + width, 20};
        int h = DrawText(c.dc, text.c_str(), -1, &rc, DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX);
        int lines = GreedyLines(c.dc, text, width);
        EXPECT_EQ(h, lines * tm.tmHeight) << width;
        EXPECT_EQ(rc.bottom - rc.top, h);
        EXPECT_LE(rc.right, 10 + width);
        // A fresh rectangle is needed because the first call has already changed rc, and a
        // narrower right edge could alter the wrapping.
        RECT again = {10, 20, 10 + width, 20};
        EXPECT_EQ(DrawText(c.dc, text.c_str(), -1, &again, DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX), h);
        EXPECT_TRUE(EqualRect(&rc, &again));
        // Drawn unclipped into the measured rectangle, the text stays inside it.
        c.Fill(WHITE);
        SetBkMode(c.dc, TRANSPARENT);
        DrawText(c.dc, text.c_str(), -1, &rc, DT_WORDBREAK | DT_NOPREFIX | DT_NOCLIP);
        RECT ink = c.InkBox(WHITE);
        EXPECT_FALSE(IsRectEmpty(&ink));
        // One pixel of slack on the left and right allows for glyphs that reach slightly past
        // their advance; top and bottom get none.
        EXPECT_GE(ink.left, rc.left - 1);
        EXPECT_LE(ink.right, rc.right + 1);
        EXPECT_GE(ink.top, rc.top);
        EXPECT_LE(ink.bottom, rc.bottom);
    }
    // A word longer than the width widens the measured rectangle.
    RECT narrow = {0, 0, 10, 0};
    // Words are not broken to fit, so the right edge has to move out past 10 to hold this one.
    DrawText(c.dc, "Extraordinairement", -1, &narrow, DT_CALCRECT | DT_WORDBREAK);
    EXPECT_GT(narrow.right, 10);
    SelectObject(c.dc, GetStockObject(SYSTEM_FONT));
    DeleteObject(f);
}

TEST(GdiDrawText, SingleLinePlacementAndClipping) {
    TestCanvas c(200, 50, WHITE);
    HFONT f = Font("CG Omega", -12);
    SelectObject(c.dc, f);
    SetBkMode(c.dc, TRANSPARENT);
    // The expected centres follow from these edges: (20 + 180) / 2 = 100 across and (10 + 40) / 2
    // = 25 down. The centreX of 0 in the other two cases is not read.
    RECT rc = {20, 10, 180, 40};
    struct Case {
        UINT format;
        double centreX;
    } cases[] = {{DT_CENTER, 100}, {DT_RIGHT, 0}, {DT_LEFT, 0}};
    for (const Case& k : cases) {
        c.Fill(WHITE);
        int h = DrawText(c.dc, "Credits", -1, &rc, k.format | DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
        RECT ink = c.InkBox(WHITE);
        EXPECT_GT(h, 0);
        if (k.format == DT_CENTER) {
            EXPECT_NEAR((ink.left + ink.right) / 2.0, k.centreX, 2.5);
        } else if (k.format == DT_RIGHT) {
            EXPECT_NEAR(ink.right, rc.right, 2);
        } else {
            EXPECT_NEAR(ink.left, rc.left, 2);
        }
        EXPECT_NEAR((ink.top + ink.bottom) / 2.0, 25, 4);
    }
    // Clipped to its rectangle unless DT_NOCLIP.
    c.Fill(WHITE);
    // Only 10 pixels wide, less than the word needs, so the ink would pass x = 30 if DrawText did
    // not clip.
    RECT tiny = {20, 10, 30, 40};
    DrawText(c.dc, "Credits", -1, &tiny, DT_SINGLELINE | DT_LEFT);
    EXPECT_LE(c.InkBox(WHITE).right, 30);
    SelectObject(c.dc, GetStockObject(SYSTEM_FONT));
    DeleteObject(f);
}

TEST(GdiDrawText, PrefixesEllipsisAndLineBreaks) {
    TestCanvas c(200, 100, WHITE);
    HFONT f = Font("CG Omega", -12);
    SelectObject(c.dc, f);
    SIZE plain;
    GetTextExtentPoint32(c.dc, "Fermer", 6, &plain);
    RECT rc = {0, 0, 200, 0};
    DrawText(c.dc, "&Fermer", -1, &rc, DT_CALCRECT | DT_SINGLELINE);
    EXPECT_EQ(rc.right, plain.cx); // the prefix mark takes no room
    RECT shown = {0, 0, 200, 0};
    DrawText(c.dc, "&Fermer", -1, &shown, DT_CALCRECT | DT_SINGLELINE | DT_NOPREFIX);
    EXPECT_GT(shown.right, plain.cx);
    RECT amp = {0, 0, 200, 0};
    // A doubled ampersand stands for one literal "&", so the width must equal that of "A&B"
    // measured by GetTextExtentPoint32, which knows no prefixes.
    DrawText(c.dc, "A&&B", -1, &amp, DT_CALCRECT | DT_SINGLELINE);
    SIZE ab;
    GetTextExtentPoint32(c.dc, "A&B", 3, &ab);
    EXPECT_EQ(amp.right, ab.cx);
    RECT cut = {0, 0, 60, 20};
    DrawText(c.dc, "Parties Ajournees du tournoi", -1, &cut, DT_CALCRECT | DT_SINGLELINE | DT_END_ELLIPSIS);
    EXPECT_LE(cut.right, 60);
    TEXTMETRIC tm;
    GetTextMetrics(c.dc, &tm);
    RECT lines = {0, 0, 200, 0};
    // "\r\n" counts as one break and a lone "\n" as another, which makes three lines. With
    // DT_SINGLELINE, below, the breaks start no new line and the height stays at one.
    EXPECT_EQ(DrawText(c.dc, "one\r\ntwo\nthree", -1, &lines, DT_CALCRECT), 3 * tm.tmHeight);
    RECT single = {0, 0, 200, 0};
    EXPECT_EQ(DrawText(c.dc, "one\r\ntwo", -1, &single, DT_CALCRECT | DT_SINGLELINE), tm.tmHeight);
    RECT none = {5, 5, 50, 50};
    DrawText(c.dc, "", -1, &none, DT_CALCRECT);
    // Empty text has no width, so right comes back to left, which is 5.
    EXPECT_EQ(none.right, 5);
    SelectObject(c.dc, GetStockObject(SYSTEM_FONT));
    DeleteObject(f);
}

TEST(GdiDrawText, TextOnAPaletteDibUsesItsColours) {
    // An 8-bit DIB section with a grey ramp: anti-aliased text lands on the ramp's entries.
    struct {
        BITMAPINFOHEADER h;
        RGBQUAD colors[256];
    } info = {};
    info.h.biSize = sizeof(BITMAPINFOHEADER);
    info.h.biWidth = 80;
    // A negative height makes the rows run top-down. At 8 bits a row of 80 pixels is 80 bytes,
    // already a multiple of four, so there is no padding and 80 * 20 covers the whole bitmap.
    info.h.biHeight = -20;
    info.h.biPlanes = 1;
    info.h.biBitCount = 8;
    for (int i = 0; i < 256; ++i) info.colors[i] = RGBQUAD{BYTE(i), BYTE(i), BYTE(i), 0};
    HDC dc = CreateCompatibleDC(nullptr);
    void* bits = nullptr;
    HBITMAP section =
        CreateDIBSection(dc, reinterpret_cast<BITMAPINFO*>(&info), DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ old = SelectObject(dc, section);
    // Index 255 is white in this ramp. Since index and grey level are equal, the bytes can be read
    // below as brightness.
    memset(bits, 255, 80 * 20);
    HFONT f = Font("CG Omega", -14);
    SelectObject(dc, f);
    SetBkMode(dc, TRANSPARENT);
    TextOut(dc, 2, 2, "Lexadore", 8);
    int dark = 0, mid = 0;
    for (int i = 0; i < 80 * 20; ++i) {
        BYTE v = static_cast<BYTE*>(bits)[i];
        dark += v < 40;
        mid += v > 40 && v < 215;
    }
    EXPECT_GT(dark, 20);
    EXPECT_GT(mid, 5); // the edges are blended, not just black and white
    SelectObject(dc, GetStockObject(SYSTEM_FONT));
    // The section must leave the DC before it is deleted, and the DC goes last.
    SelectObject(dc, old);
    DeleteObject(f);
    DeleteObject(section);
    DeleteDC(dc);
}

TEST(GdiText, TabbedTextOutStopsAtTheGivenPositions) {
    TestCanvas c(300, 30, WHITE);
    HFONT f = Font("CG Omega", -12);
    SelectObject(c.dc, f);
    INT stops[] = {100};
    DWORD extent = GetTabbedTextExtent(c.dc, "a\tb", 3, 1, stops);
    SIZE b;
    GetTextExtentPoint32(c.dc, "b", 1, &b);
    // The tab moves to 100 whatever the width of "a", as long as "a" ends before it, so the total
    // is 100 plus the width of "b". The low word of the result holds the width.
    EXPECT_EQ(LOWORD(extent), 100 + b.cx);
    TabbedTextOut(c.dc, 0, 0, "\tb", 2, 1, stops, 0);
    EXPECT_GE(c.InkBox(WHITE).left, 100);
    SelectObject(c.dc, GetStockObject(SYSTEM_FONT));
    DeleteObject(f);
}

TEST(GdiNumbers, MulDivRoundsHalfAwayFromZeroAndReportsOverflow) {
    // Halves go away from zero: 7*1/2 = 3.5 gives 4, and 5*255/10 = 127.5 gives 128. A zero
    // divisor gives -1, and so does a result beyond int, such as 0x40000000*4/2 = 0x80000000.
    struct Case {
        int n, num, den, want;
    } cases[] = {{7, 1, 2, 4},           {-7, 1, 2, -4},         {5, 255, 10, 128}, {1, 2, 0, -1},
                 {0x7FFFFFFF, 2, 1, -1}, {0x40000000, 4, 2, -1}, {100, -3, 7, -43}, {3, 1, 3, 1}};
    for (const Case& k : cases)
        EXPECT_EQ(MulDiv(k.n, k.num, k.den), k.want) << k.n << "*" << k.num << "/" << k.den;
}

} // namespace
