// make_letter_sheets: writes the 2D tile pictures of the two letter sets, letters_uk.bmp and
// letters_fr.bmp, for the panels' tile image sets.
//
// Usage: make_letter_sheets OUTPUT_FOLDER
//
// A sheet is 192 x 288: three blocks of 96 rows, one per state (0 a tile on the board, 1 a blank
// standing for a letter, 2 a tile on a rack), each holding 27 pictures of 22 x 22 in rows of 8, the
// picture of column k (0 the blank, 1-26 'a'-'z') at x = 24 (k mod 8), y = 24 (k div 8) + 96 s.
// Each tile shows its letter and the language's value; the blank's column shows the unassigned
// blank in state 0 and the keyboard-entry arrows (across, down) in states 1 and 2.
#include <sys/stat.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "core/game_rules.h"
#include "platform/pixandor/pixandor.h"
#include "platform/win32/windows.h"
#include "tools/tool_options.h"

namespace {

constexpr int kTile = 22;
constexpr int kPitch = 24;
constexpr int kStateStride = 96;
constexpr int kSheetWidth = 192;
constexpr int kSheetHeight = 288;
constexpr int kColumns = 27;
#define TEXT_FACE "DejaVu Sans"

struct Look {
    COLORREF face, edge, letter, value;
};
// Board tiles are warm, blanks show their letter in red, rack tiles are lighter.
const Look kLooks[3] = {
    {RGB(232, 206, 150), RGB(150, 118, 64), RGB(40, 30, 20), RGB(70, 55, 35)},
    {RGB(240, 228, 200), RGB(150, 118, 64), RGB(190, 30, 30), RGB(0, 0, 0)},
    {RGB(250, 242, 222), RGB(120, 110, 90), RGB(30, 30, 30), RGB(60, 60, 60)},
};

void Fill(HDC dc, int x0, int y0, int x1, int y1, COLORREF colour) {
    RECT r = {x0, y0, x1, y1};
    HBRUSH brush = CreateSolidBrush(colour);
    FillRect(dc, &r, brush);
    DeleteObject(brush);
}

void Text(HDC dc, const char* text, RECT box, int pixels, int weight, COLORREF colour, UINT align) {
    HFONT font = CreateFontA(-pixels, 0, 0, 0, weight, 0, 0, 0, DEFAULT_CHARSET, 0, 0, ANTIALIASED_QUALITY, 0,
                             TEXT_FACE);
    HGDIOBJ old = SelectObject(dc, font);
    SetTextColor(dc, colour);
    DrawTextA(dc, text, -1, &box, align | DT_NOPREFIX | DT_SINGLELINE);
    SelectObject(dc, old);
    DeleteObject(font);
}

void Arrow(HDC dc, int x, int y, bool down) {
    COLORREF red = RGB(200, 30, 30);
    int c = kTile / 2;
    if (down) {
        Fill(dc, x + c - 2, y + 4, x + c + 2, y + 13, red);
        for (int i = 0; i < 5; ++i) Fill(dc, x + c - 5 + i, y + 13 + i, x + c + 6 - i, y + 14 + i, red);
    } else {
        Fill(dc, x + 4, y + c - 2, x + 13, y + c + 2, red);
        for (int i = 0; i < 5; ++i) Fill(dc, x + 13 + i, y + c - 5 + i, x + 14 + i, y + c + 6 - i, red);
    }
}

void DrawTile(HDC dc, int x, int y, int column, int state, const GameRules& rules) {
    const Look& look = kLooks[state];
    Fill(dc, x, y, x + kTile, y + kTile, look.edge);
    Fill(dc, x + 1, y + 1, x + kTile - 2, y + kTile - 2, look.face);
    if (column == 0) {
        if (state > 0) Arrow(dc, x, y, state == 2);
        return;
    }
    char letter[2] = {static_cast<char>('A' + column - 1), 0};
    RECT box = {x, y, x + kTile - 4, y + kTile - 1};
    Text(dc, letter, box, 15, FW_BOLD, look.letter, DT_CENTER | DT_VCENTER);
    if (state == 1) return; // a blank is worth nothing
    char value[4];
    std::snprintf(value, sizeof value, "%d", rules.m_LetterValues[column]);
    RECT corner = {x + 11, y + 12, x + kTile - 2, y + kTile - 2};
    Text(dc, value, corner, 7, FW_NORMAL, look.value, DT_RIGHT | DT_BOTTOM);
}

bool WriteSheet(int language, const std::string& path) {
    GameRules rules = {};
    rules.SetLetterSet(language);
    BITMAPINFO bmi = {};
    bmi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    bmi.bmiHeader.biWidth = kSheetWidth;
    bmi.bmiHeader.biHeight = -kSheetHeight;
    bmi.bmiHeader.biPlanes = 1;
    bmi.bmiHeader.biBitCount = 32;
    bmi.bmiHeader.biCompression = BI_RGB;
    HDC dc = CreateCompatibleDC(nullptr);
    void* bits = nullptr;
    HBITMAP section = CreateDIBSection(dc, &bmi, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (!section || !bits) return false;
    HGDIOBJ old = SelectObject(dc, section);
    SetBkMode(dc, TRANSPARENT);
    Fill(dc, 0, 0, kSheetWidth, kSheetHeight, RGB(255, 0, 255)); // what no picture covers
    for (int state = 0; state < 3; ++state)
        for (int k = 0; k < kColumns; ++k)
            DrawTile(dc, kPitch * (k % 8), kPitch * (k / 8) + kStateStride * state, k, state, rules);
    BITMAPINFO* dib = dibCreate(kSheetWidth, kSheetHeight, 24, nullptr, 0);
    bool ok = dib && dibCopyDIBSectionToDIB(section, dib);
    ok = ok && dibWriteFile(path.c_str(), dib);
    if (dib) dibFree(dib);
    SelectObject(dc, old);
    DeleteObject(section);
    DeleteDC(dc);
    return ok;
}

} // namespace

int main(int argc, char** argv) {
    CToolOptions options(
        "make_letter_sheets", "OUTPUT_FOLDER",
        "Writes letters_uk.bmp and letters_fr.bmp, the 2D tile pictures of the two letter sets.");
    std::vector<std::string> operands;
    options.Operands(1, 1, &operands);
    if (int end = options.Parse(argc, argv); end != kToolGoesOn) return end;
    std::string folder = operands[0];
    mkdir(folder.c_str(), 0755);
    int failures = 0;
    for (auto [language, name] : {std::pair{0, "letters_uk.bmp"}, std::pair{1, "letters_fr.bmp"}}) {
        std::string path = folder + "/" + name;
        if (!WriteSheet(language, path)) {
            std::fprintf(stderr, "make_letter_sheets: cannot write %s\n", path.c_str());
            ++failures;
        }
    }
    return failures ? 1 : 0;
}
