// make_scenes: writes the game's 25 3D scene files (boards, racks, buttons, tile models).
//
// Usage: make_scenes OUTPUT_FOLDER
//
// Letters, values and labels are drawn with the drawing layer's fonts (GDI text in DejaVu Sans).
//
// The board, the rack and the working area are laid out so that the tile grids find their cells
// over each surface's box: column 0 at the box's maximum x, row 0 at its maximum y, tiles 0.17
// past the box's minimum z. The three surfaces are therefore turned half a turn about y (their
// local x runs right to left and their local z away from the eye); their geometry and that of
// the tile models is built facing the eye and then turned the same way, so that everything
// reads normally on screen.
#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/gravik/scene_file.h"
#include "platform/gravik/texture.h"
#include "platform/win32/windows.h"
#include "tools/tool_options.h"

// ---- fonts and pictures

// The two weights the pictures use.
enum { kFontRegular, kFontBold };
constexpr char kTextFace[] = "DejaVu Sans";

static uint32_t Rgb(uint32_t rgb) {
    return 0xFF000000u | rgb;
} // 0xRRGGBB to a BGRA texel

static sImage NewImage(int w, int h, uint32_t texel) {
    sImage img;
    img.width = w;
    img.height = h;
    img.pixels.assign((size_t)w * h, texel);
    return img;
}

static void FillRect(sImage* img, int x0, int y0, int x1, int y1, uint32_t texel) {
    for (int y = std::max(0, y0); y < std::min(img->height, y1); y++)
        for (int x = std::max(0, x0); x < std::min(img->width, x1); x++)
            img->pixels[(size_t)y * img->width + x] = texel;
}

static std::vector<uint32_t> DecodeUtf8(const std::string& s) {
    std::vector<uint32_t> out;
    for (size_t i = 0; i < s.size();) {
        unsigned char c = s[i];
        int n = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
        uint32_t cp = n == 1 ? c : c & (0xFF >> (n + 1));
        for (int k = 1; k < n && i + k < s.size(); k++) cp = cp << 6 | (s[i + k] & 0x3F);
        out.push_back(cp);
        i += n;
    }
    return out;
}

// The width in pixels of text (one line, UTF-8) in the weight and size.
static int TextWidth(int weight, int pixels, const std::string& text) {
    std::u16string wide;
    for (uint32_t cp : DecodeUtf8(text)) wide += (char16_t)(cp < 0x10000 ? cp : '?');
    HDC dc = CreateCompatibleDC(nullptr);
    HFONT font = CreateFontA(-pixels, 0, 0, 0, weight == kFontBold ? FW_BOLD : FW_NORMAL, 0, 0, 0,
                             DEFAULT_CHARSET, 0, 0, ANTIALIASED_QUALITY, 0, kTextFace);
    HGDIOBJ oldFont = SelectObject(dc, font);
    RECT measure = {0, 0, 4096, 4096};
    DrawTextW(dc, (LPCWSTR)wide.c_str(), -1, &measure, DT_CALCRECT | DT_SINGLELINE | DT_NOPREFIX);
    SelectObject(dc, oldFont);
    DeleteObject(font);
    DeleteDC(dc);
    return measure.right;
}

// Draws text (lines split at '\n', UTF-8) centred on (cx, cy) with GDI: the part of the picture
// under the text is copied into a DIB section, the text drawn over it and the result copied back.
static void DrawText(sImage* img, int weight, int pixels, const std::string& text, int cx, int cy,
                     uint32_t rgb) {
    std::u16string wide;
    for (uint32_t cp : DecodeUtf8(text)) wide += (char16_t)(cp < 0x10000 ? cp : '?');
    HDC dc = CreateCompatibleDC(nullptr);
    HFONT font = CreateFontA(-pixels, 0, 0, 0, weight == kFontBold ? FW_BOLD : FW_NORMAL, 0, 0, 0,
                             DEFAULT_CHARSET, 0, 0, ANTIALIASED_QUALITY, 0, kTextFace);
    HGDIOBJ oldFont = SelectObject(dc, font);
    RECT measure = {0, 0, 4096, 4096};
    DrawTextW(dc, (LPCWSTR)wide.c_str(), -1, &measure, DT_CALCRECT | DT_CENTER | DT_NOPREFIX);
    int w = measure.right + 8, h = measure.bottom + 4, x0 = cx - w / 2, y0 = cy - h / 2;
    BITMAPINFO bmi = {};
    bmi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    bmi.bmiHeader.biWidth = w;
    bmi.bmiHeader.biHeight = -h; // top-down
    bmi.bmiHeader.biPlanes = 1;
    bmi.bmiHeader.biBitCount = 32;
    bmi.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HBITMAP dib = CreateDIBSection(dc, &bmi, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (!dib || !bits) {
        std::fprintf(stderr, "make_scenes: no DIB section for text\n");
        std::exit(1);
    }
    HGDIOBJ oldBitmap = SelectObject(dc, dib);
    uint32_t* px = (uint32_t*)bits;
    auto inside = [&](int x, int y) { return x >= 0 && y >= 0 && x < img->width && y < img->height; };
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++)
            px[(size_t)y * w + x] =
                inside(x0 + x, y0 + y) ? img->pixels[(size_t)(y0 + y) * img->width + x0 + x] : 0;
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, RGB((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF));
    RECT box = {0, 2, w, h};
    DrawTextW(dc, (LPCWSTR)wide.c_str(), -1, &box, DT_CENTER | DT_NOPREFIX);
    // GDI leaves alpha alone or clears it; the picture keeps its own.
    for (int y = 0; y < h; y++) {
        for (int x = 0; x < w; x++) {
            if (!inside(x0 + x, y0 + y)) continue;
            uint32_t& d = img->pixels[(size_t)(y0 + y) * img->width + x0 + x];
            d = (px[(size_t)y * w + x] & 0x00FFFFFFu) | (d & 0xFF000000u);
        }
    }
    SelectObject(dc, oldBitmap);
    SelectObject(dc, oldFont);
    DeleteObject(dib);
    DeleteObject(font);
    DeleteDC(dc);
}

// ---- geometry building

namespace {
struct Mesh {
    sSceneFileGeometry g;
    // A quad a-b-c-d, counter-clockwise seen from the front, with its texture coordinates.
    void Quad(Vector3 a, Vector3 b, Vector3 c, Vector3 d, uint32_t material, const float uv[8]) {
        Vector3 n = VectorNormalize(VectorCross(b - a, c - a));
        uint32_t base = (uint32_t)g.vertices.size();
        Vector3 p[4] = {a, b, c, d};
        for (int i = 0; i < 4; i++) g.vertices.push_back({p[i], n, uv[2 * i], uv[2 * i + 1]});
        g.triangles.push_back({{base, base + 1, base + 2}, material});
        g.triangles.push_back({{base, base + 2, base + 3}, material});
    }
    void Quad(Vector3 a, Vector3 b, Vector3 c, Vector3 d, uint32_t material) {
        static const float uv[8] = {0, 0, 1, 0, 1, 1, 0, 1};
        Quad(a, b, c, d, material, uv);
    }
    // The four sides of a box, without its front and back.
    void Sides(Vector3 lo, Vector3 hi, uint32_t sides) {
        Quad({lo.x, lo.y, lo.z}, {hi.x, lo.y, lo.z}, {hi.x, lo.y, hi.z}, {lo.x, lo.y, hi.z}, sides);
        Quad({hi.x, lo.y, lo.z}, {hi.x, hi.y, lo.z}, {hi.x, hi.y, hi.z}, {hi.x, lo.y, hi.z}, sides);
        Quad({hi.x, hi.y, lo.z}, {lo.x, hi.y, lo.z}, {lo.x, hi.y, hi.z}, {hi.x, hi.y, hi.z}, sides);
        Quad({lo.x, hi.y, lo.z}, {lo.x, lo.y, lo.z}, {lo.x, lo.y, hi.z}, {lo.x, hi.y, hi.z}, sides);
    }
    // A box whose front (+z) face carries the texture rectangle (u0, v0)-(u1, v1); the back is left out.
    void Box(Vector3 lo, Vector3 hi, uint32_t front, uint32_t sides, float u0 = 0, float v0 = 0, float u1 = 1,
             float v1 = 1) {
        const float uv[8] = {u0, v0, u1, v0, u1, v1, u0, v1};
        Quad({lo.x, lo.y, hi.z}, {hi.x, lo.y, hi.z}, {hi.x, hi.y, hi.z}, {lo.x, hi.y, hi.z}, front, uv);
        Sides(lo, hi, sides);
    }
    // A tile: a bevelled block with its face at z = top.
    void Tile(float half, float bottom, float top, float bevel, uint32_t face, uint32_t sides, float u0,
              float v0, float u1, float v1) {
        float mid = top - bevel, in = half - bevel;
        Sides({-half, -half, bottom}, {half, half, mid}, sides);
        const float uv[8] = {u0, v0, u1, v0, u1, v1, u0, v1};
        Quad({-in, -in, top}, {in, -in, top}, {in, in, top}, {-in, in, top}, face, uv);
        Quad({-half, -half, mid}, {half, -half, mid}, {in, -in, top}, {-in, -in, top}, sides);
        Quad({half, -half, mid}, {half, half, mid}, {in, in, top}, {in, -in, top}, sides);
        Quad({half, half, mid}, {-half, half, mid}, {-in, in, top}, {in, in, top}, sides);
        Quad({-half, half, mid}, {-half, -half, mid}, {-in, -in, top}, {-in, in, top}, sides);
    }
    // Turns the mesh half a turn about y (x and z change sign).
    void TurnAboutY() {
        for (sVertex& v : g.vertices) {
            v.position = {-v.position.x, v.position.y, -v.position.z};
            v.normal = {-v.normal.x, v.normal.y, -v.normal.z};
        }
    }
    void Move(Vector3 d) {
        for (sVertex& v : g.vertices) v.position = v.position + d;
    }
};

struct SceneBuilder {
    sSceneFile file;
    int Texture(const std::string& name, const sImage& img) {
        file.textures.push_back({name, EncodeTGA(img)});
        return (int)file.textures.size() - 1;
    }
    uint32_t Material(uint32_t rgb, int texture = -1, DWORD flags = 0, uint32_t alpha = 0xFF,
                      float power = 24, DWORD specular = 0xFFFFFFFF) {
        file.materials.push_back({(rgb << 8) | alpha, specular, 0, power, flags, texture});
        return (uint32_t)file.materials.size() - 1;
    }
    int Geometry(const Mesh& m) {
        file.geometries.push_back(m.g);
        return (int)file.geometries.size() - 1;
    }
    // An object with identity axes, or turned half a turn about y.
    int Object(const std::string& name, int parent, int geometry, Vector3 position, bool turned = false) {
        sSceneFileObject o;
        o.name = name;
        o.parent = parent;
        o.geometry = geometry;
        o.axis[0] = {turned ? -1.0f : 1.0f, 0, 0};
        o.axis[1] = {0, 1, 0};
        o.axis[2] = {0, 0, turned ? -1.0f : 1.0f};
        o.position = position;
        o.visible = 1;
        file.objects.push_back(o);
        return (int)file.objects.size() - 1;
    }
};
} // namespace

// ---- what the scenes show

enum { kLangUk, kLangFr, kLangNone };
enum { kStyleStandard, kStyleWhite, kStyleDeluxe, kStylePuzzle };

struct Style {
    uint32_t frame, frameSide, square, line, tw, dw, tl, dl, bonus, label, rack, button, buttonText, work;
};

static const Style kStyles[] = {
    {0x2F5A3C, 0x1F3D29, 0xD9CFAE, 0x8C8468, 0xCF3B36, 0xEFA39B, 0x2E6DB0, 0x9CC9E6, 0xE0A030, 0x1A1A1A,
     0x6B4A2B, 0xE6D9B8, 0x2A2010, 0x8C6A45},
    {0xE4E4E0, 0xB8B8B2, 0xFCFCF8, 0xB0B0A8, 0xEE8A86, 0xF8D0CC, 0x8AB2E2, 0xD2E4F4, 0xF0C060, 0x404040,
     0xBDB5A8, 0xFFFFFF, 0x303030, 0xA8A090},
    {0x5A2418, 0x3A150D, 0x1E5436, 0xC8A24A, 0xB0202E, 0xC7677A, 0x203F8A, 0x4F8DBE, 0xC8A24A, 0xF4E6C0,
     0x4A2A18, 0xC8A24A, 0x2A1408, 0x6A4028},
    {0x33486A, 0x1F2E46, 0xDAD2B6, 0x8C8468, 0xCF3B36, 0xEFA39B, 0x2E6DB0, 0x9CC9E6, 0xE0A030, 0x1A1A1A,
     0x6B4A2B, 0xE6D9B8, 0x2A2010, 0x8C6A45},
};

// Letter values of the English and French letter sets, 'a' to 'z'.
static const int kValues[2][26] = {
    {1, 3, 3, 2, 1, 4, 2, 4, 1, 8, 5, 1, 3, 1, 1, 3, 10, 1, 1, 1, 1, 4, 4, 8, 4, 10},
    {1, 3, 3, 2, 1, 4, 2, 4, 1, 8, 10, 1, 2, 1, 1, 3, 8, 1, 1, 1, 1, 4, 10, 10, 10, 10},
};

// The 15 x 15 premium map, by rows ('.' plain, 1 double letter, 2 triple letter, 4 double word, 8 triple
// word).
static const char* const kPremiums15[15] = {
    "8..1...8...1..8", ".4...2...2...4.", "..4...1.1...4..", "1..4...1...4..1", "....4.....4....",
    ".2...2...2...2.", "..1...1.1...1..", "8..1...4...1..8", "..1...1.1...1..", ".2...2...2...2.",
    "....4.....4....", "1..4...1...4..1", "..4...1.1...4..", ".4...2...2...4.", "8..1...8...1..8"};

// The one-row conundrum boards by length (7-12), 'B' the 50-point bonus square.
static const char* const kConundrumRows[6] = {".1.248B",    "..1.248B",    "..1.24.8B",
                                              "..1.2.4.8B", "...1.2.4.8B", "....1.2.4.8B"};

// A premium square's label in the program's language, whatever the game's: the square's kind
// above, its factor large below, so that both read at the size the board is shown.
struct PremiumText {
    const char* kind;
    const char* factor;
};
static PremiumText PremiumLabel(char code) {
    switch (code) {
    case '1': return {"LETTRE", "×2"};
    case '2': return {"LETTRE", "×3"};
    case '4': return {"MOT", "×2"};
    case '8': return {"MOT", "×3"};
    default: return {"PRIME", "50"};
    }
}

static uint32_t PremiumColour(char code, const Style& s) {
    switch (code) {
    case '1': return s.dl;
    case '2': return s.tl;
    case '4': return s.dw;
    case '8': return s.tw;
    case 'B': return s.bonus;
    default: return s.square;
    }
}

constexpr int kSquarePixels = 64;

// A board picture of rows x columns squares from their premium codes.
static sImage BoardPicture(const std::vector<std::string>& codes, const Style& s, int lang, int centreRow,
                           int centreCol) {
    int rows = (int)codes.size(), cols = (int)codes[0].size();
    sImage img = NewImage(cols * kSquarePixels, rows * kSquarePixels, Rgb(s.line));
    for (int r = 0; r < rows; r++) {
        for (int c = 0; c < cols; c++) {
            char code = codes[r][c];
            int x0 = c * kSquarePixels, y0 = r * kSquarePixels;
            FillRect(&img, x0 + 2, y0 + 2, x0 + kSquarePixels - 2, y0 + kSquarePixels - 2,
                     Rgb(PremiumColour(code, s)));
            if (r == centreRow && c == centreCol) {
                DrawText(&img, kFontRegular, 44, "\u2605", x0 + kSquarePixels / 2, y0 + kSquarePixels / 2,
                         s.label);
            } else if (code != '.' && lang != kLangNone) {
                PremiumText text = PremiumLabel(code);
                uint32_t ink = code == '2' || code == '8' || code == 'B' ? 0xFFFFFF : s.label;
                DrawText(&img, kFontBold, 14, text.kind, x0 + kSquarePixels / 2, y0 + 18, ink);
                DrawText(&img, kFontBold, 28, text.factor, x0 + kSquarePixels / 2, y0 + 42, ink);
            }
        }
    }
    return img;
}

constexpr int kTileCell = 64;
constexpr int kAtlasColumns = 8;
constexpr int kAtlasRows = 7;

// The tile faces: cells 0-25 the letters with their values, 26-51 the letters of blanks, 52 a blank.
static sImage TileAtlas(int lang) {
    sImage img = NewImage(kAtlasColumns * kTileCell, kAtlasRows * kTileCell, Rgb(0xF3E7C9));
    for (int i = 0; i < 53; i++) {
        int x0 = (i % kAtlasColumns) * kTileCell, y0 = (i / kAtlasColumns) * kTileCell;
        if (i == 52) continue;
        char letter[2] = {(char)('A' + i % 26), 0};
        if (i < 26) {
            DrawText(&img, kFontBold, 38, letter, x0 + 30, y0 + 30, 0x202020);
            if (lang != kLangNone) {
                char value[4];
                std::snprintf(value, sizeof value, "%d", kValues[lang == kLangFr][i]);
                DrawText(&img, kFontBold, 14, value, x0 + 52, y0 + 52, 0x202020);
            }
        } else {
            DrawText(&img, kFontBold, 38, letter, x0 + 32, y0 + 32, 0xB02020);
        }
    }
    return img;
}

static void AtlasCell(int i, float* u0, float* v0, float* u1, float* v1) {
    const float inset = 1.0f;
    float x0 = (float)((i % kAtlasColumns) * kTileCell) + inset,
          y0 = (float)((i / kAtlasColumns) * kTileCell) + inset;
    float w = kAtlasColumns * kTileCell, h = kAtlasRows * kTileCell, side = kTileCell - 2 * inset;
    *u0 = x0 / w;
    *u1 = (x0 + side) / w;
    *v1 = 1.0f - y0 / h; // v runs up from the picture's bottom
    *v0 = 1.0f - (y0 + side) / h;
}

// The six button labels, normal then pressed: the program's language in the scenes of every
// game language.
static const char* ButtonLabel(int n) {
    static const char* const labels[] = {"MÉLANGER", "ÉCHANGER", "PASSER", "ANNULER", "ÉVALUER", "JOUER"};
    return labels[n];
}

constexpr int kButtonCellWidth = 176;
constexpr int kButtonCellHeight = 160;

static sImage ButtonAtlas(const Style& s) {
    sImage img = NewImage(4 * kButtonCellWidth, 3 * kButtonCellHeight, Rgb(s.button));
    // One size for the six labels, the largest at which the longest fits the face: the buttons are
    // shown a quarter of the cell's size.
    int pixels = 40;
    for (int n = 0; n < 6; n++)
        while (pixels > 12 && TextWidth(kFontBold, pixels, ButtonLabel(n)) > kButtonCellWidth - 20) pixels--;
    for (int i = 0; i < 12; i++) {
        int x0 = (i % 4) * kButtonCellWidth, y0 = (i / 4) * kButtonCellHeight;
        bool pressed = i >= 6;
        uint32_t face = pressed ? 0xF4C430 : s.button;
        FillRect(&img, x0, y0, x0 + kButtonCellWidth, y0 + kButtonCellHeight, Rgb(s.buttonText));
        FillRect(&img, x0 + 6, y0 + 6, x0 + kButtonCellWidth - 6, y0 + kButtonCellHeight - 6, Rgb(face));
        DrawText(&img, kFontBold, pixels, ButtonLabel(i % 6), x0 + kButtonCellWidth / 2,
                 y0 + kButtonCellHeight / 2, s.buttonText);
    }
    return img;
}

static sImage GlowPicture() {
    sImage img = NewImage(64, 64, 0);
    for (int y = 0; y < 64; y++) {
        for (int x = 0; x < 64; x++) {
            float dx = (x - 31.5f) / 32, dy = (y - 31.5f) / 32, d = std::sqrt(dx * dx + dy * dy);
            float a = std::clamp(1.0f - d, 0.0f, 1.0f);
            img.pixels[(size_t)y * 64 + x] = (uint32_t)(a * a * 230) << 24 | 0x00FFE080u;
        }
    }
    return img;
}

// ---- one scene

struct SceneSpec {
    std::string file;
    int style, lang;
    std::vector<std::string> codes; // premium rows of the board ('.' plain); empty rows for CrossAgrams
    bool crossagrams;
    int rackPlaces;
};

constexpr float kTileHalf = 0.7f;
// The grids put a tile's origin 0.17 past the surface, on the far side from the eye; a model's
// geometry therefore starts 0.17 towards the eye from its origin, resting on the surface.
constexpr float kTileBottom = 0.17f;
constexpr float kTileTop = 0.51f;

static void BuildScene(const SceneSpec& spec, sSceneFile* out) {
    const Style& s = kStyles[spec.style];
    SceneBuilder b;
    int rows = (int)spec.codes.size(), cols = (int)spec.codes[0].size();
    bool oneRow = rows == 1;
    float pitch = oneRow ? 1.8f : 1.5f;
    float boardW = cols * pitch, boardH = rows * pitch;

    // Textures and materials.
    int atlas = b.Texture("tiles", TileAtlas(spec.lang));
    int buttons = b.Texture("buttons", ButtonAtlas(s));
    int glow = b.Texture("glow", GlowPicture());
    int boardTex = -1;
    if (!spec.crossagrams) {
        int centre = rows == 15 ? 7 : -1;
        boardTex = b.Texture("board", BoardPicture(spec.codes, s, spec.lang, centre, centre));
    }
    uint32_t mFrame = b.Material(s.frame, -1, 0, 0xFF, 12, 0x606060FF);
    uint32_t mFrameSide = b.Material(s.frameSide, -1, 0, 0xFF, 12, 0x404040FF);
    uint32_t mBoard = spec.crossagrams ? b.Material(0xC8C0A8, -1, 0, 0xFF, 16, 0x808080FF)
                                       : b.Material(0xFFFFFF, boardTex, 0, 0xFF, 16, 0x808080FF);
    uint32_t mWork = b.Material(s.work, -1, 0, 0xFF, 12, 0x606060FF);
    uint32_t mRack = b.Material(s.rack, -1, 0, 0xFF, 20, 0x808080FF);
    uint32_t mTileFace = b.Material(0xFFFFFF, atlas, 0, 0xFF, 32);
    uint32_t mPlayedFace = b.Material(0xF0DC9C, atlas, 0, 0xFF, 32);
    uint32_t mTileSide = b.Material(0xE9DBB8, -1, 0, 0xFF, 32);
    uint32_t mPlayedSide = b.Material(0xD9C48A, -1, 0, 0xFF, 32);
    uint32_t mButtonFace = b.Material(0xFFFFFF, buttons, 0, 0xFF, 24);
    uint32_t mButtonSide = b.Material(s.buttonText, -1, 0, 0xFF, 24);
    uint32_t mGlow = b.Material(0xFFFFFF, glow, MATERIAL_BLENDED | MATERIAL_UNLIT | MATERIAL_TWO_SIDED);
    uint32_t mArrow = b.Material(0xD02020, -1, 0, 0xFF, 16);
    uint32_t mWhite = b.Material(0xFAFAF4, -1, 0, 0xFF, 16);
    uint32_t mBlack = b.Material(0x202020, -1, 0, 0xFF, 16);
    uint32_t mBag = b.Material(0x7A4E2A, -1, 0, 0xFF, 8);

    // Board frame: a slab under the board and the working area; default place (0, 3, 0.74). The
    // working area stands apart from the board, a tray in the rack's wood, so that it never reads
    // as a further row of squares.
    float workY = boardH / 2 + 1.6f;
    float frameHalfW = boardW / 2 + 0.9f;
    float frameLo = -boardH / 2 - 0.9f, frameHi = workY + 1.25f;
    Mesh frame;
    frame.Box({-frameHalfW, frameLo, -0.6f}, {frameHalfW, frameHi, 0}, mFrame, mFrameSide);
    int boardFrame = b.Object("Board_frame", -1, b.Geometry(frame), {0, 3.0f, 0.74f});

    // Board surface: one quad per square, so that the lighting follows the board closely.
    Mesh board;
    for (int r = 0; r < rows; r++) {
        for (int c = 0; c < cols; c++) {
            float x0 = -boardW / 2 + c * pitch, x1 = x0 + pitch, y1 = boardH / 2 - r * pitch, y0 = y1 - pitch;
            const float uv[8] = {(float)c / cols,       1.0f - (float)(r + 1) / rows,
                                 (float)(c + 1) / cols, 1.0f - (float)(r + 1) / rows,
                                 (float)(c + 1) / cols, 1.0f - (float)r / rows,
                                 (float)c / cols,       1.0f - (float)r / rows};
            board.Quad({x0, y0, 0}, {x1, y0, 0}, {x1, y1, 0}, {x0, y1, 0}, mBoard, uv);
        }
    }
    board.TurnAboutY();
    b.Object("Board", boardFrame, b.Geometry(board), {0, 0, 0.02f}, true);

    // Working area: a strip of board-size places above the board.
    int workCols = oneRow ? cols : 15;
    float workW = workCols * pitch;
    // The places come first (the first vertex lies in the surface), a backing just behind them
    // spans the whole strip so that the box is exactly workCols places wide.
    Mesh work;
    for (int c = 0; c < workCols; c++) {
        float x0 = -workW / 2 + c * pitch, x1 = x0 + pitch;
        work.Quad({x0 + 0.04f, -0.75f, 0}, {x1 - 0.04f, -0.75f, 0}, {x1 - 0.04f, 0.75f, 0},
                  {x0 + 0.04f, 0.75f, 0}, mWork);
    }
    work.Quad({-workW / 2, -0.75f, -0.005f}, {workW / 2, -0.75f, -0.005f}, {workW / 2, 0.75f, -0.005f},
              {-workW / 2, 0.75f, -0.005f}, mFrameSide);
    work.TurnAboutY();
    b.Object("workingarea", boardFrame, b.Geometry(work), {0, workY, 0.02f}, true);
    Mesh workFrame;
    workFrame.Box({-workW / 2 - 0.2f, -0.95f, -0.05f}, {workW / 2 + 0.2f, 0.95f, 0.01f}, mFrameSide,
                  mFrameSide);
    b.Object("workingarea_frame", boardFrame, b.Geometry(workFrame), {0, workY, 0.0f});

    // Rack frame at (-1, -8.6, 10) with the rack and the three button places to its right.
    float rackW = spec.rackPlaces * 1.62f, rackLeft = -rackW / 2 - 0.6f;
    float placeX[3] = {rackW / 2 + 0.9f, rackW / 2 + 3.0f, rackW / 2 + 5.1f};
    Mesh rackFrame;
    rackFrame.Box({rackLeft - 0.5f, -1.25f, -0.5f}, {placeX[2] + 1.4f, 1.25f, 0}, mFrame, mFrameSide);
    int rackFrameObj = b.Object("Rack_frame", -1, b.Geometry(rackFrame), {-1.0f, -8.6f, 10.0f});
    Mesh rack;
    rack.Box({-rackW / 2, -0.85f, -0.1f}, {rackW / 2, 0.85f, 0}, mRack, mRack);
    rack.TurnAboutY();
    b.Object("Rack", rackFrameObj, b.Geometry(rack), {-0.6f, 0, 0.02f}, true);

    static const char* const kButtons[6] = {"Shuffle", "Exchange", "pass", "Cancel", "evaluate", "play"};
    for (int n = 0; n < 12; n++) {
        float u0 = (float)((n % 4) * kButtonCellWidth) / (4 * kButtonCellWidth), u1 = u0 + 0.25f;
        float v1 = 1.0f - (float)(n / 4) / 3, v0 = v1 - 1.0f / 3;
        Mesh button;
        bool pressed = n >= 6;
        button.Box({-0.95f, -0.85f, 0}, {0.95f, 0.85f, pressed ? 0.14f : 0.32f}, mButtonFace, mButtonSide, u0,
                   v0, u1, v1);
        std::string name = kButtons[n % 6];
        if (pressed) name += " selec";
        b.Object(name, rackFrameObj, b.Geometry(button), {placeX[n % 3], 0, 0.01f});
    }
    Mesh halo;
    halo.Quad({-1.6f, -1.45f, 0}, {1.6f, -1.45f, 0}, {1.6f, 1.45f, 0}, {-1.6f, 1.45f, 0}, mGlow);
    b.Object("hallo", rackFrameObj, b.Geometry(halo), {placeX[2], 0, 0.012f});

    // Tile models: faces turned towards the eye, then half a turn about y as the surfaces are.
    auto tileModel = [&](const std::string& name, int cell, uint32_t face, uint32_t sides) {
        float u0, v0, u1, v1;
        AtlasCell(cell, &u0, &v0, &u1, &v1);
        Mesh m;
        m.Tile(kTileHalf, kTileBottom, kTileTop, 0.07f, face, sides, u0, v0, u1, v1);
        m.TurnAboutY();
        b.Object(name, -1, b.Geometry(m), {0, 0, 0});
    };
    for (int i = 0; i < 26; i++) {
        char name[8];
        std::snprintf(name, sizeof name, "N_%c", 'A' + i);
        tileModel(name, i, mTileFace, mTileSide);
        std::snprintf(name, sizeof name, "V_%c", 'A' + i);
        tileModel(name, i, mPlayedFace, mPlayedSide);
        std::snprintf(name, sizeof name, "R_%c", 'A' + i);
        tileModel(name, 26 + i, mTileFace, mTileSide);
    }
    tileModel("BLANK", 52, mTileFace, mTileSide);

    // Entry arrows lying on the surface: across points right, down points down.
    auto arrow = [&](const std::string& name, bool down) {
        Mesh m;
        auto at = [&](float x, float y, float z) { return down ? Vector3{y, -x, z} : Vector3{x, y, z}; };
        float z0 = 0.0f, z1 = 0.12f;
        m.Box(down ? Vector3{-0.14f, -0.15f, z0} : Vector3{-0.55f, -0.14f, z0},
              down ? Vector3{0.14f, 0.55f, z1} : Vector3{0.15f, 0.14f, z1}, mArrow, mArrow);
        // The head: a flat triangle in front of the stem.
        uint32_t base = (uint32_t)m.g.vertices.size();
        Vector3 n = {0, 0, 1};
        m.g.vertices.push_back({at(0.1f, -0.45f, z1), n, 0, 0});
        m.g.vertices.push_back({at(0.62f, 0.0f, z1), n, 0, 0});
        m.g.vertices.push_back({at(0.1f, 0.45f, z1), n, 0, 0});
        m.g.triangles.push_back({{base, base + 1, base + 2}, mArrow});
        m.Move({0, 0, kTileBottom + 0.02f});
        m.TurnAboutY();
        b.Object(name, -1, b.Geometry(m), {0, 0, 0});
    };
    arrow("ARROW_ DOWN", true);
    arrow("ARROW_ACROSS", false);

    // CrossAgrams squares.
    auto square = [&](const std::string& name, uint32_t material) {
        Mesh m;
        m.Box({-0.73f, -0.73f, 0}, {0.73f, 0.73f, 0.1f}, material, material);
        m.Move({0, 0, kTileBottom + 0.005f});
        m.TurnAboutY();
        b.Object(name, -1, b.Geometry(m), {0, 0, 0});
    };
    square("blanc", mWhite);
    square("noir", mBlack);

    Mesh bag;
    bag.Box({-1.2f, -1.5f, 0}, {1.2f, 1.5f, 1.0f}, mBag, mBag);
    b.Object("bag", -1, b.Geometry(bag), {18.0f, -6.0f, 2.0f});

    *out = std::move(b.file);
}

// ---- output

static bool WriteFileAtomically(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::string temp = path + ".tmp";
    FILE* f = std::fopen(temp.c_str(), "wb");
    if (!f) return false;
    bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    ok = std::fclose(f) == 0 && ok;
    if (ok) ok = std::rename(temp.c_str(), path.c_str()) == 0;
    if (!ok) std::remove(temp.c_str());
    return ok;
}

static std::vector<SceneSpec> AllScenes() {
    std::vector<SceneSpec> specs;
    std::vector<std::string> full(kPremiums15, kPremiums15 + 15);
    static const char* const kStyleNames[3] = {"standard", "white", "deluxe"};
    for (int style = 0; style < 3; style++)
        for (int lang = 0; lang < 2; lang++)
            specs.push_back(
                {std::string("lexadore_") + kStyleNames[style] + (lang == kLangUk ? "_uk.dat" : "_fr.dat"),
                 style, lang, full, false, 8});
    specs.push_back({"Crossagrams.dat", kStylePuzzle, kLangNone,
                     std::vector<std::string>(15, std::string(15, '.')), true, 8});
    for (int side = 7; side <= 12; side++) {
        specs.push_back({"anagramboard_" + std::to_string(side) + ".dat",
                         kStylePuzzle,
                         kLangNone,
                         {std::string(side, '.')},
                         false,
                         side});
        for (int lang = 0; lang < 2; lang++)
            specs.push_back(
                {"conundrumboard_" + std::to_string(side) + (lang == kLangUk ? "_uk.dat" : "_fr.dat"),
                 kStylePuzzle,
                 lang,
                 {kConundrumRows[side - 7]},
                 false,
                 side});
    }
    return specs;
}

int main(int argc, char** argv) {
    CToolOptions options("make_scenes", "OUTPUT_FOLDER",
                         "Writes the game's 25 3D scene files (boards, racks, buttons, tile models) into\n"
                         "OUTPUT_FOLDER, which is made when missing.");
    std::vector<std::string> operands;
    options.Operands(1, 1, &operands);
    if (int end = options.Parse(argc, argv); end != kToolGoesOn) return end;
    std::string folder = operands[0];
    mkdir(folder.c_str(), 0755);
    int failures = 0;
    for (const SceneSpec& spec : AllScenes()) {
        sSceneFile scene;
        BuildScene(spec, &scene);
        std::string path = folder + "/" + spec.file;
        if (!WriteFileAtomically(path, WriteSceneFile(scene))) {
            std::fprintf(stderr, "make_scenes: cannot write %s\n", path.c_str());
            failures++;
        }
    }
    return failures ? 1 : 0;
}
