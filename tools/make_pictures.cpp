// make_pictures: draws the pictures named by lists (data/pictures/*.list): players' faces, the
// lobby's hover pictures and the certificates' page backgrounds, as 24-bit BMP or PNG files.
#include <cmath>

#include "tools/media_tool.h"

// Draws one picture per list line and saves it. A line is checked for its word count, size and
// style, then a painter picked by the style's name draws on a fresh cairo surface of that size.
// The painters share one signature and know nothing of files; they cover the whole surface first
// and lay the rest over it. The loop in main owns the surface and saves it as PNG or BMP by the
// file's ending. The first line that fails ends the run with 1, and pictures already written stay.
static const char kUsage[] =
    "usage: make_pictures --out FOLDER LIST...\n"
    "Draws each picture of the lists into FOLDER. A list line is\n"
    "  FILE WIDTH HEIGHT STYLE [TEXT]\n"
    "FILE ends in .bmp or .png; STYLE is face, panel or certificate.\n";

namespace {

void SetColour(cairo_t* cr, uint32_t rgb, double alpha = 1.0) {
    cairo_set_source_rgba(cr, ((rgb >> 16) & 0xFF) / 255.0, ((rgb >> 8) & 0xFF) / 255.0, (rgb & 0xFF) / 255.0, alpha);
}

// Centres the inked box of the text on (x, y), not its advance width or baseline. The bearings
// lead from the pen position to the box's corner: width 40 and x_bearing 2 at x = 100 put the pen
// at 78, so the ink runs from 80 to 120. The font has to be set before the extents are measured.
void CentredText(cairo_t* cr, const std::string& text, double x, double y, double size, bool bold) {
    cairo_select_font_face(cr, "DejaVu Serif", CAIRO_FONT_SLANT_NORMAL,
                           bold ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(cr, size);
    cairo_text_extents_t e;
    cairo_text_extents(cr, text.c_str(), &e);
    cairo_move_to(cr, x - e.width / 2 - e.x_bearing, y - e.height / 2 - e.y_bearing);
    cairo_show_text(cr, text.c_str());
}

// A head and shoulders in soft greys over a gradient: a face for a player who has none.
void Face(cairo_t* cr, int w, int h, const std::string&) {
    cairo_pattern_t* p = cairo_pattern_create_linear(0, 0, 0, h);
    cairo_pattern_add_color_stop_rgb(p, 0, 0.80, 0.84, 0.88);
    cairo_pattern_add_color_stop_rgb(p, 1, 0.55, 0.60, 0.68);
    cairo_set_source(cr, p);
    cairo_paint(cr);
    // The context holds its own reference to the pattern, so this one can be dropped once the
    // paint is done.
    cairo_pattern_destroy(p);
    SetColour(cr, 0xF2F2F2);
    cairo_arc(cr, w / 2.0, h * 0.38, w * 0.18, 0, 2 * M_PI);
    cairo_fill(cr);
    // The centre lies just below the bottom edge. With y running downwards, the angles from pi to
    // 2 pi are the upper half of the circle, so the shoulders rise into the picture.
    cairo_arc(cr, w / 2.0, h * 1.02, w * 0.36, M_PI, 2 * M_PI);
    cairo_fill(cr);
}

// A framed panel of letter tiles spelling the text.
void Panel(cairo_t* cr, int w, int h, const std::string& text) {
    cairo_pattern_t* p = cairo_pattern_create_linear(0, 0, 0, h);
    cairo_pattern_add_color_stop_rgb(p, 0, 0.20, 0.36, 0.55);
    cairo_pattern_add_color_stop_rgb(p, 1, 0.10, 0.20, 0.34);
    cairo_set_source(cr, p);
    cairo_paint(cr);
    cairo_pattern_destroy(p);
    SetColour(cr, 0xFFFFFF, 0.5);
    cairo_set_line_width(cr, 2);
    cairo_rectangle(cr, 4, 4, w - 8, h - 8);
    cairo_stroke(cr);
    // An empty text counts as one letter, which keeps the division below from being by zero; the
    // loop then draws no tile.
    size_t n = text.size() ? text.size() : 1;
    // Tiles are square and 2 apart, limited by the width or by 40% of the height. For ABC at 200 x
    // 100 the width allows 180 / 3 - 2 = 58 and the height 40, so side is 40 and x0 is (200 - 3 *
    // 42) / 2 = 37.
    double side = std::min((w - 20.0) / n - 2, h * 0.4);
    double x0 = (w - n * (side + 2)) / 2;
    for (size_t i = 0; i < text.size(); ++i) {
        double x = x0 + i * (side + 2), y = (h - side) / 2;
        SetColour(cr, 0xF3E4C0);
        cairo_rectangle(cr, x, y, side, side);
        cairo_fill(cr);
        SetColour(cr, 0x3A2E18);
        CentredText(cr, std::string(1, (char)std::toupper((unsigned char)text[i])), x + side / 2, y + side / 2,
                    side * 0.6, true);
    }
}

// A page with a double border, corner ornaments and the title; the fields are printed over it.
void Certificate(cairo_t* cr, int w, int h, const std::string& title) {
    SetColour(cr, 0xFBF6E8);
    cairo_paint(cr);
    SetColour(cr, 0x7A5A20);
    cairo_set_line_width(cr, 6);
    cairo_rectangle(cr, 30, 30, w - 60, h - 60);
    cairo_stroke(cr);
    cairo_set_line_width(cr, 1.5);
    cairo_rectangle(cr, 44, 44, w - 88, h - 88);
    cairo_stroke(cr);
    // The low bit of corner picks left or right and the high bit top or bottom, so 2 is the lower
    // left.
    for (int corner = 0; corner < 4; ++corner) {
        double x = corner % 2 ? w - 70 : 70, y = corner / 2 ? h - 70 : 70;
        cairo_arc(cr, x, y, 14, 0, 2 * M_PI);
        cairo_stroke(cr);
        cairo_arc(cr, x, y, 5, 0, 2 * M_PI);
        cairo_fill(cr);
    }
    CentredText(cr, title, w / 2.0, h * 0.2, 48, true);
    SetColour(cr, 0xB89A60);
    cairo_set_line_width(cr, 1);
    cairo_move_to(cr, w * 0.25, h * 0.27);
    cairo_line_to(cr, w * 0.75, h * 0.27);
    cairo_stroke(cr);
}

} // namespace

int main(int argc, char** argv) {
    media::CommandLine line = media::ParseCommandLine(argc, argv, kUsage, {"--out"});
    const std::string& out = line.One("--out");
    if (out.empty() || line.operands.empty()) {
        std::fputs(kUsage, stderr);
        return 2;
    }
    const struct {
        const char* style;
        void (*paint)(cairo_t*, int, int, const std::string&);
    } kStyles[] = {{"face", Face}, {"panel", Panel}, {"certificate", Certificate}};
    for (const std::string& list : line.operands) {
        std::vector<media::ListLine> lines;
        std::string error;
        if (!media::ReadListFile(list, &lines, &error)) {
            std::fprintf(stderr, "make_pictures: %s\n", error.c_str());
            return 1;
        }
        for (const media::ListLine& l : lines) {
            auto bad = [&](const char* why) {
                std::fprintf(stderr, "make_pictures: %s:%d: %s\n", list.c_str(), l.number, why);
                return 1;
            };
            if (l.words.size() < 4 || l.words.size() > 5) return bad("expected FILE WIDTH HEIGHT STYLE [TEXT]");
            // atoi gives 0 for a word that is no number, so the test for positive sizes refuses
            // that too.
            int w = std::atoi(l.words[1].c_str()), h = std::atoi(l.words[2].c_str());
            if (w <= 0 || h <= 0 || w > 4096 || h > 4096) return bad("bad size");
            void (*paint)(cairo_t*, int, int, const std::string&) = nullptr;
            for (const auto& s : kStyles)
                if (l.words[3] == s.style) paint = s.paint;
            if (!paint) return bad("unknown style");
            cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
            cairo_t* cr = cairo_create(surface);
            paint(cr, w, h, l.words.size() > 4 ? l.words[4] : "");
            cairo_destroy(cr);
            std::string path = (std::filesystem::path(out) / l.words[0]).string();
            std::filesystem::create_directories(std::filesystem::path(path).parent_path());
            bool ok;
            // The size test keeps the subtraction from wrapping on short paths. The ending is
            // compared exactly, and what does not end in .png is written as BMP. The PNG is made
            // under a temporary name and renamed when complete.
            if (path.size() > 4 && path.compare(path.size() - 4, 4, ".png") == 0) {
                std::string temp = path + ".tmp";
                ok = cairo_surface_write_to_png(surface, temp.c_str()) == CAIRO_STATUS_SUCCESS &&
                     std::rename(temp.c_str(), path.c_str()) == 0;
            } else {
                ok = media::WriteBytes(path, media::BmpFromSurface(surface));
            }
            cairo_surface_destroy(surface);
            if (!ok) return bad("cannot write the picture");
        }
    }
    return media::Finish(0);
}
