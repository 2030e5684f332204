// Makes the start-up pictures of the program's resources: the maker's logo "ORV" and the picture
// "SPLASH" (640 x 480, 24 bits), the palette source "PAL" (8 bits, the program's colours in
// entries 10 to 245) and the program icon (32 x 32), drawn with the window layer's GDI.
//
//   make_shell_pictures OUTPUT_FOLDER [FONT_FILE]
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/pixandor/pixandor.h"
#include "platform/win32/path_map.h"
#include "platform/win32/windows.h"
#include "tools/tool_options.h"

namespace {

// Draws three bitmaps and an icon in memory and saves them in one folder. The logo, the splash and
// the icon are painted on a CCanvas, which ties a GDI device context to pixels the code can read
// directly; the palette picture is filled without one. main registers the optional font before any
// drawing, hands each finished DIB to WriteDib, which frees it, and lets WriteIcon build its file
// byte by byte. A failed output does not stop the later ones; it turns the exit status into 1.
const int kSplashWidth = 640;
const int kSplashHeight = 480;
const int kIconSide = 32;
const int kFirstProgramColour = 10;
const int kLastProgramColour = 245;

// A 32-bit top-down drawing surface.
struct CCanvas {
    // The canvas owns dc and bitmap. bits points into the bitmap's own memory, so it is never
    // freed separately and is valid only as long as the bitmap.
    HDC dc = nullptr;
    HBITMAP bitmap = nullptr;
    HGDIOBJ old = nullptr;
    DWORD* bits = nullptr;
    int width, height;
    CCanvas(int w, int h) : width(w), height(h) {
        BITMAPINFO bmi = {};
        bmi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
        bmi.bmiHeader.biWidth = w;
        // The negative height makes row 0 the top row, so bits[y * width + x] is the pixel GDI
        // calls (x, y).
        bmi.bmiHeader.biHeight = -h;
        bmi.bmiHeader.biPlanes = 1;
        bmi.bmiHeader.biBitCount = 32;
        dc = CreateCompatibleDC(nullptr);
        void* p = nullptr;
        bitmap = CreateDIBSection(dc, &bmi, DIB_RGB_COLORS, &p, nullptr, 0);
        bits = static_cast<DWORD*>(p);
        old = SelectObject(dc, bitmap);
    }
    ~CCanvas() {
        // GDI does not delete a bitmap while it is selected into a device context, so the first
        // object goes back in before the two deletes.
        SelectObject(dc, old);
        DeleteObject(bitmap);
        DeleteDC(dc);
    }
    void Fill(const RECT& r, COLORREF c) {
        HBRUSH b = CreateSolidBrush(c);
        FillRect(dc, &r, b);
        DeleteObject(b);
    }
    // A vertical gradient over the rectangle.
    void Gradient(const RECT& r, COLORREF top, COLORREF bottom) {
        int h = r.bottom - r.top;
        for (int y = 0; y < h; ++y) {
            // The divisor h - 1 makes the last row reach the bottom colour exactly, and 1 replaces
            // it for a one-row rectangle to avoid dividing by zero. With red going from 10 to 2
            // over 480 rows, row 240 gives 10 - 1920 / 479 = 6 and row 479 gives 2.
            auto mix = [&](int a, int b) { return a + (b - a) * y / (h > 1 ? h - 1 : 1); };
            Fill(RECT{r.left, r.top + y, r.right, r.top + y + 1},
                 RGB(mix(GetRValue(top), GetRValue(bottom)), mix(GetGValue(top), GetGValue(bottom)),
                     mix(GetBValue(top), GetBValue(bottom))));
        }
    }
    void Text(const char* text, RECT r, int height, int weight, COLORREF colour, UINT format = DT_CENTER) {
        // A negative height asks GDI for the height of the characters rather than of the whole
        // line cell. If the face is not installed, GDI substitutes another one, which is why main
        // registers the font file first.
        HFONT font = CreateFontA(-height, 0, 0, 0, weight, FALSE, FALSE, FALSE, DEFAULT_CHARSET, 0, 0,
                                 ANTIALIASED_QUALITY, DEFAULT_PITCH, "CG Omega");
        HGDIOBJ was = SelectObject(dc, font);
        SetBkMode(dc, TRANSPARENT);
        SetTextColor(dc, colour);
        // DT_VCENTER works only together with DT_SINGLELINE, and DT_NOPREFIX keeps an ampersand
        // from being read as an underline mark.
        DrawTextA(dc, text, -1, &r, format | DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
        SelectObject(dc, was);
        DeleteObject(font);
    }
    // A lettered tile with its value, as on the board.
    void Tile(int x, int y, int side, char letter, int value) {
        // The shadow comes first so that the face covers all but 3 pixels of it at the right and
        // bottom. A tile therefore takes up side + 3 pixels each way.
        Fill(RECT{x + 3, y + 3, x + side + 3, y + side + 3}, RGB(40, 28, 16));
        Fill(RECT{x, y, x + side, y + side}, RGB(236, 214, 170));
        Fill(RECT{x, y, x + side, y + 3}, RGB(250, 236, 204));
        char l[2] = {letter, 0};
        Text(l, RECT{x, y, x + side, y + side}, side * 2 / 3, FW_BOLD, RGB(50, 36, 20));
        char v[4];
        std::snprintf(v, sizeof v, "%d", value);
        // The value stands in the lower right third. For a side of 60 its box runs from x + 40 to
        // x + 58, with characters 12 pixels high beside a letter of 40.
        Text(v, RECT{x + side * 2 / 3, y + side * 2 / 3, x + side - 2, y + side - 2}, side / 5, FW_BOLD,
             RGB(50, 36, 20), DT_RIGHT);
    }
    // The picture as a 24-bit DIB.
    BITMAPINFO* ToDib24() const {
        BITMAPINFO* dib = dibCreate(width, height, 24, nullptr, 0);
        BYTE* out = dibBits(dib);
        LONG stride = dibStride(dib);
        for (int y = 0; y < height; ++y) {
            // The DIB is stored bottom row first, so canvas row 0 goes to the last row in memory.
            // The stride is used because 24-bit rows are padded to four bytes.
            BYTE* row = out + (size_t)(height - 1 - y) * stride;
            for (int x = 0; x < width; ++x) {
                DWORD v = bits[y * width + x];
                row[x * 3] = BYTE(v);
                row[x * 3 + 1] = BYTE(v >> 8);
                row[x * 3 + 2] = BYTE(v >> 16);
            }
        }
        return dib;
    }
};

// Takes ownership of the DIB and frees it whether or not the write succeeds. A null DIB counts as
// a failed write, so a Make function may simply return null.
bool WriteDib(const std::string& folder, const char* name, BITMAPINFO* dib) {
    std::string path = HostPathToWindows(folder + "/" + name);
    bool ok = dib != nullptr && dibWriteFile(path.c_str(), dib);
    if (dib != nullptr) dibFree(dib);
    if (!ok) std::fprintf(stderr, "make_shell_pictures: cannot write %s\n", name);
    return ok;
}

// The maker's logo: its name in gold over a deep blue gradient, with a ring.
BITMAPINFO* MakeLogo() {
    CCanvas c(kSplashWidth, kSplashHeight);
    c.Gradient(RECT{0, 0, kSplashWidth, kSplashHeight}, RGB(10, 22, 60), RGB(2, 6, 20));
    HPEN ring = CreatePen(PS_SOLID, 6, RGB(212, 170, 70));
    HGDIOBJ oldPen = SelectObject(c.dc, ring);
    // With the null brush Ellipse draws just the ring, and the gradient stays visible inside it.
    // The old pen must be selected again before the ring pen can be deleted.
    HGDIOBJ oldBrush = SelectObject(c.dc, GetStockObject(NULL_BRUSH));
    Ellipse(c.dc, 200, 70, 440, 310);
    SelectObject(c.dc, oldBrush);
    SelectObject(c.dc, oldPen);
    DeleteObject(ring);
    c.Text("O", RECT{200, 70, 440, 310}, 170, FW_BOLD, RGB(240, 200, 90));
    c.Text("ORVANTI", RECT{0, 330, kSplashWidth, 400}, 56, FW_BOLD, RGB(240, 200, 90));
    c.Text("jeux de lettres", RECT{0, 395, kSplashWidth, 430}, 22, FW_NORMAL, RGB(170, 180, 210));
    return c.ToDib24();
}

// The splash: the game's name over a green board with a word in tiles.
BITMAPINFO* MakeSplash() {
    CCanvas c(kSplashWidth, kSplashHeight);
    c.Gradient(RECT{0, 0, kSplashWidth, kSplashHeight}, RGB(14, 84, 52), RGB(4, 34, 22));
    // A few board squares in the background.
    for (int y = 0; y < kSplashHeight; y += 40)
        for (int x = (y / 40) % 2 * 40; x < kSplashWidth; x += 80)
            c.Fill(RECT{x + 2, y + 2, x + 38, y + 38}, RGB(18, 96, 60));
    static const struct {
        char letter;
        int value;
    } kWord[] = {{'L', 1}, {'E', 1}, {'X', 10}, {'A', 1}, {'D', 2}, {'O', 1}, {'R', 1}, {'E', 1}};
    int side = 60, gap = 6, count = 8;
    // Centres the row of tiles: 8 * 60 + 7 * 6 = 522 pixels, so the first tile starts at (640 -
    // 522) / 2 = 59 and the last ends at 581.
    int x = (kSplashWidth - count * side - (count - 1) * gap) / 2;
    for (int i = 0; i < count; ++i) c.Tile(x + i * (side + gap), 150, side, kWord[i].letter, kWord[i].value);
    c.Text("LEXADORE\xAE", RECT{0, 40, kSplashWidth, 120}, 64, FW_BOLD, RGB(250, 236, 204));
    // The literal is split after the escape because a hexadecimal escape runs on over further hex
    // digits, and the "d" that follows is one.
    c.Text("\xC9"
           "dition 2005",
           RECT{0, 250, kSplashWidth, 300}, 34, FW_BOLD, RGB(240, 200, 90));
    c.Text("Chargement...", RECT{0, 420, kSplashWidth, 450}, 18, FW_NORMAL, RGB(200, 220, 205));
    return c.ToDib24();
}

// The palette source: an 8-bit picture whose colour entries 10 to 245 are the program's colours,
// a 6 x 6 x 6 colour cube (216 entries) and 20 greys between black and white, shown as one bar per
// entry.
BITMAPINFO* MakePalette() {
    PALETTEENTRY colours[256] = {};
    // i runs on from the cube into the greys. The cube fills entries 10 to 225, with steps of 51
    // taking each channel from 0 to 255, and entries outside 10 to 245 stay black.
    int i = kFirstProgramColour;
    for (int r = 0; r < 6; ++r)
        for (int g = 0; g < 6; ++g)
            for (int b = 0; b < 6; ++b, ++i)
                colours[i] = PALETTEENTRY{BYTE(r * 51), BYTE(g * 51), BYTE(b * 51), 0};
    // The 20 greys fill entries 226 to 245 with values from 255 / 21 = 12 to 20 * 255 / 21 = 242.
    // Black and white are left out because the cube already holds them.
    for (int k = 1; i <= kLastProgramColour; ++k, ++i) {
        BYTE v = BYTE(k * 255 / 21);
        colours[i] = PALETTEENTRY{v, v, v, 0};
    }
    BITMAPINFO* dib = dibCreate(256, 16, 8, colours, 256);
    if (dib == nullptr) return nullptr;
    BYTE* bits = dibBits(dib);
    for (LONG y = 0; y < 16; ++y)
        for (int x = 0; x < 256; ++x) bits[y * dibStride(dib) + x] = BYTE(x);
    return dib;
}

// Writes the low byte first whatever the machine's own byte order, as icon files require. Put32
// does the same with four bytes: 4264 becomes A8 10 00 00.
void Put16(std::string* out, int v) {
    out->push_back(char(v & 0xFF));
    out->push_back(char((v >> 8) & 0xFF));
}
void Put32(std::string* out, uint32_t v) {
    for (int i = 0; i < 4; ++i) out->push_back(char((v >> (8 * i)) & 0xFF));
}

// The program icon: a tile with an "L", as a one-image 32-bit .ico file.
bool WriteIcon(const std::string& folder) {
    CCanvas c(kIconSide, kIconSide);
    c.Fill(RECT{0, 0, kIconSide, kIconSide}, RGB(14, 84, 52));
    c.Tile(2, 2, 26, 'L', 1);
    std::string image;
    Put32(&image, 40);
    Put32(&image, kIconSide);
    Put32(&image, kIconSide * 2); // the colour picture and the mask
    Put16(&image, 1);
    Put16(&image, 32);
    Put32(&image, 0);
    Put32(&image, 0);
    for (int i = 0; i < 4; ++i) Put32(&image, 0);
    // Rows are written bottom up, as in the bitmap above. The alpha byte is forced to 255 since
    // GDI drawing does not maintain it, and a zero there could make the icon invisible.
    for (int y = kIconSide - 1; y >= 0; --y)
        for (int x = 0; x < kIconSide; ++x) Put32(&image, c.bits[y * kIconSide + x] | 0xFF000000u);
    image.append(size_t(kIconSide) * 4, '\0'); // the mask: every pixel shows
    std::string file;
    Put16(&file, 0);
    Put16(&file, 1);
    Put16(&file, 1);
    // Width and height have one byte each in the icon directory, so 32 fits directly; a side of
    // 256 would have to be stored as 0.
    file.push_back(char(kIconSide));
    file.push_back(char(kIconSide));
    file.push_back(0);
    file.push_back(0);
    Put16(&file, 1);
    Put16(&file, 32);
    // The size covers the 40-byte header, 32 * 32 * 4 = 4096 bytes of colour and 32 * 4 = 128
    // bytes of mask: 4264. The image starts at 22, after the 6-byte file header and one 16-byte
    // directory entry.
    Put32(&file, uint32_t(image.size()));
    Put32(&file, 22);
    file += image;
    bool ok = WriteWholeFileAtomically(folder + "/lexadore.ico", file);
    if (!ok) std::fprintf(stderr, "make_shell_pictures: cannot write lexadore.ico\n");
    return ok;
}

} // namespace

int main(int argc, char** argv) {
    CToolOptions options("make_shell_pictures", "OUTPUT_FOLDER [FONT_FILE]",
                         "Draws the start-up pictures, the palette source and the program icon.");
    std::vector<std::string> operands;
    options.Operands(1, 2, &operands);
    if (int end = options.Parse(argc, argv); end != kToolGoesOn) return end;
    std::string folder = operands[0];
    std::string font = operands.size() > 1 ? HostPathToWindows(operands[1]) : "";
    if (!font.empty()) AddFontResourceA(font.c_str());
    bool ok = WriteDib(folder, "orv.bmp", MakeLogo());
    // The call stands before "&& ok" so that the picture is still made after an earlier failure.
    ok = WriteDib(folder, "splash.bmp", MakeSplash()) && ok;
    ok = WriteDib(folder, "pal.bmp", MakePalette()) && ok;
    ok = WriteIcon(folder) && ok;
    if (!font.empty()) RemoveFontResourceA(font.c_str());
    return ok ? 0 : 1;
}
