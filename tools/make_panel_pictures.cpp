// make_panel_pictures: draws the pictures of the game panels: the letter pictures of the bag and
// solve-position panels (program bitmaps), and the backgrounds of the rack panels and the
// exchange bag (skin pictures).
//
// Letter pictures: bitmap 85 + i for letter i ('a' 86 ... 'z' 111) with its French value, 113 for
// the blank, and for K, M, Q, W, X and Y, whose values differ in English, 117, 119, 121, 123, 125
// and 127 with the English value.
#include <cmath>
#include <cstdio>
#include <string>

#include "core/letter_sets.h"
#include "tools/media_tool.h"

static const char kUsage[] =
    "usage: make_panel_pictures --resources FOLDER --skin FOLDER\n"
    "Writes the panels' letter pictures (<id>.bmp) into the first folder and the backgrounds\n"
    "RACK.bmp, RACKS.bmp and SAC.bmp into the second.\n";

namespace {

constexpr int kLetterSide = 22;
constexpr int kFrench = 1;
constexpr int kEnglish = 0;
constexpr int kFirstLetterBitmap = 85;
constexpr int kBlankBitmap = 113;
struct LanguageLetter {
    int letter; // letter code
    int bitmap; // its English picture
};
constexpr LanguageLetter kEnglishPictures[] = {{11, 117}, {13, 119}, {17, 121}, {23, 123}, {24, 125}, {25, 127}};
#define TEXT_FACE "DejaVu Sans"

struct Rgb {
    double r, g, b;
};
constexpr Rgb Hex(unsigned v) {
    return {((v >> 16) & 255) / 255.0, ((v >> 8) & 255) / 255.0, (v & 255) / 255.0};
}

class Picture {
public:
    Picture(int width, int height) : w(width), h(height) {
        surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
        cr = cairo_create(surface);
    }
    ~Picture() {
        cairo_destroy(cr);
        cairo_surface_destroy(surface);
    }
    Picture(const Picture&) = delete;
    Picture& operator=(const Picture&) = delete;
    void Colour(Rgb c) { cairo_set_source_rgb(cr, c.r, c.g, c.b); }
    void RoundBox(double x, double y, double bw, double bh, double radius, Rgb fill, Rgb edge) {
        cairo_new_sub_path(cr);
        cairo_arc(cr, x + bw - radius, y + radius, radius, -M_PI / 2, 0);
        cairo_arc(cr, x + bw - radius, y + bh - radius, radius, 0, M_PI / 2);
        cairo_arc(cr, x + radius, y + bh - radius, radius, M_PI / 2, M_PI);
        cairo_arc(cr, x + radius, y + radius, radius, M_PI, 3 * M_PI / 2);
        cairo_close_path(cr);
        Colour(fill);
        cairo_fill_preserve(cr);
        Colour(edge);
        cairo_set_line_width(cr, 1);
        cairo_stroke(cr);
    }
    // Text centred on (cx, cy).
    void Text(const std::string& text, double cx, double cy, double size, Rgb c, bool bold = true) {
        cairo_select_font_face(cr, TEXT_FACE, CAIRO_FONT_SLANT_NORMAL, bold ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
        cairo_set_font_size(cr, size);
        cairo_text_extents_t e;
        cairo_text_extents(cr, text.c_str(), &e);
        Colour(c);
        cairo_move_to(cr, cx - e.width / 2 - e.x_bearing, cy - e.height / 2 - e.y_bearing);
        cairo_show_text(cr, text.c_str());
    }
    std::vector<uint8_t> Bmp() const { return media::BmpFromSurface(surface); }

    cairo_surface_t* surface;
    cairo_t* cr;
    int w, h;
};

const Rgb kPanelGround = Hex(0xEDE6D6);
const Rgb kTileFace = Hex(0xF3DFB0);
const Rgb kTileEdge = Hex(0x8C6A32);
const Rgb kLetterInk = Hex(0x2A1E12);
const Rgb kValueInk = Hex(0x5A4326);

// A tile with its letter (none for the blank) and its value in the lower right corner.
std::vector<uint8_t> LetterPicture(int code, int value) {
    Picture p(kLetterSide, kLetterSide);
    cairo_set_source_rgb(p.cr, kPanelGround.r, kPanelGround.g, kPanelGround.b);
    cairo_paint(p.cr);
    p.RoundBox(0.5, 0.5, kLetterSide - 1, kLetterSide - 1, 3, kTileFace, kTileEdge);
    if (code > 0) p.Text(std::string(1, static_cast<char>('A' + code - 1)), 9.5, 10.5, 13, kLetterInk);
    p.Text(std::to_string(value), value >= 10 ? 16 : 17.5, 17, 6.5, kValueInk, false);
    return p.Bmp();
}

// A wooden rack: one shelf under each row of tiles (room for eight).
std::vector<uint8_t> RackPicture(int width, int height, int rows, int x0, int y0) {
    Picture p(width, height);
    cairo_pattern_t* wood = cairo_pattern_create_linear(0, 0, 0, height);
    cairo_pattern_add_color_stop_rgb(wood, 0, 0.80, 0.66, 0.45);
    cairo_pattern_add_color_stop_rgb(wood, 1, 0.62, 0.46, 0.27);
    cairo_set_source(p.cr, wood);
    cairo_paint(p.cr);
    cairo_pattern_destroy(wood);
    for (int r = 0; r < rows; ++r) {
        double shelf = y0 + 28 * r + 24;
        cairo_set_source_rgb(p.cr, 0.45, 0.31, 0.16);
        cairo_rectangle(p.cr, x0 - 8, shelf, 28 * 7 + 22 + 16, 3);
        cairo_fill(p.cr);
    }
    cairo_set_source_rgb(p.cr, 0.35, 0.24, 0.12);
    cairo_set_line_width(p.cr, 2);
    cairo_rectangle(p.cr, 1, 1, width - 2, height - 2);
    cairo_stroke(p.cr);
    return p.Bmp();
}

// A cloth bag, open at the top, over the panel's ground; the exchanged tiles lie inside it.
std::vector<uint8_t> BagPicture(int width, int height) {
    Picture p(width, height);
    cairo_set_source_rgb(p.cr, kPanelGround.r, kPanelGround.g, kPanelGround.b);
    cairo_paint(p.cr);
    cairo_t* cr = p.cr;
    cairo_move_to(cr, 70, 60);
    cairo_curve_to(cr, 20, 120, 20, 270, 140, 275);
    cairo_curve_to(cr, 260, 270, 260, 120, 210, 60);
    cairo_close_path(cr);
    cairo_pattern_t* cloth = cairo_pattern_create_radial(120, 150, 20, 140, 170, 150);
    cairo_pattern_add_color_stop_rgb(cloth, 0, 0.42, 0.18, 0.48);
    cairo_pattern_add_color_stop_rgb(cloth, 1, 0.22, 0.08, 0.28);
    cairo_set_source(cr, cloth);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(cloth);
    cairo_set_source_rgb(cr, 0.15, 0.05, 0.18);
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
    // The opening and its cord.
    cairo_save(cr);
    cairo_translate(cr, 140, 60);
    cairo_scale(cr, 72, 14);
    cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
    cairo_restore(cr);
    cairo_set_source_rgb(cr, 0.12, 0.04, 0.14);
    cairo_fill_preserve(cr);
    cairo_set_source_rgb(cr, 0.85, 0.70, 0.30);
    cairo_set_line_width(cr, 3);
    cairo_stroke(cr);
    return p.Bmp();
}

bool Write(const std::string& folder, const std::string& name, const std::vector<uint8_t>& bytes) {
    if (media::WriteBytes(folder + "/" + name, bytes)) return true;
    std::fprintf(stderr, "make_panel_pictures: cannot write %s/%s\n", folder.c_str(), name.c_str());
    return false;
}

} // namespace

int main(int argc, char** argv) {
    media::CommandLine line = media::ParseCommandLine(argc, argv, kUsage, {"--resources", "--skin"});
    std::string resources = line.One("--resources"), skin = line.One("--skin");
    if (resources.empty() || skin.empty() || !line.operands.empty()) {
        std::fputs(kUsage, stderr);
        return media::Finish(2);
    }
    bool ok = true;
    const LetterSet& french = GetLetterSet(kFrench);
    const LetterSet& english = GetLetterSet(kEnglish);
    for (int code = 1; code <= 26; ++code)
        ok &= Write(resources, std::to_string(kFirstLetterBitmap + code) + ".bmp", LetterPicture(code, french.values[code]));
    ok &= Write(resources, std::to_string(kBlankBitmap) + ".bmp", LetterPicture(0, french.values[0]));
    for (const LanguageLetter& l : kEnglishPictures)
        ok &= Write(resources, std::to_string(l.bitmap) + ".bmp", LetterPicture(l.letter, english.values[l.letter]));
    // The rack panels: 312 x 84 for one rack, 350 x 159 for four (the panel shows the rows it needs).
    ok &= Write(skin, "RACK.bmp", RackPicture(312, 84, 1, 56, 15));
    ok &= Write(skin, "RACKS.bmp", RackPicture(350, 159, 4, 111, 13));
    ok &= Write(skin, "SAC.bmp", BagPicture(280, 290));
    return media::Finish(ok ? 0 : 1);
}
