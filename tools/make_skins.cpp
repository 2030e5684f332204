// make_skins: draws the program's skins from data/skins/skins.ini: for each skin its element
// files and every bitmap they name, its preview and wallpaper, its theme, and its two resource
// containers ("GUIResources", "LX256Data") assembled from item lists; also the Skin folder's
// "none.ini" and the lobby's "tile.bmp" wallpaper. Everything is drawn with cairo in the skin's
// own colours; also the quiz window's background and choice buttons.
#include <cmath>
#include <cstring>
#include <functional>
#include <set>

#include "platform/skinlor/skin_resources.h"
#include "platform/win32/codepage.h"
#include "platform/win32/profile.h"
#include "shell/skin_elements.h"
#include "tools/media_tool.h"

// Turns the sections of a skins file and two sets of picture lists into a tree of bitmaps and INI
// files. For each skin WriteElement asks ElementBitmap for a Drawn, which is a size with a
// painter; an empty painter means the key has no bitmap. Only then is a Picture created, painted
// and turned into BMP bytes, and Container treats its "draw" lines the same way. Output goes
// through one Writer, which counts failed writes for the exit status, while faulty input ends the
// run at once.
static const char kUsage[] =
    "usage: make_skins --skins SKINS_INI --out DATA_FOLDER [--search FOLDER]...\n"
    "                  [--gui LIST]... [--lx256 LIST]...\n"
    "Writes DATA_FOLDER/Skin, DATA_FOLDER/Themes and DATA_FOLDER/Wallpaper. The lists name the\n"
    "pictures of each skin's \"GUIResources\" and \"LX256Data\" containers, one a line:\n"
    "  NAME draw STYLE WIDTH HEIGHT [STATE [TEXT]]   drawn in the skin's colours\n"
    "  NAME file PATH                               a BMP file found in the search folders\n"
    "                                               ({skin} in PATH is the skin's folder)\n"
    "STYLE: file, folder, folder-open, network, drive, dir-up, new-dir, arrow-down, spin-up,\n"
    "spin-down, panel; STATE: up, down, disabled, selected.\n";

namespace {

// ---- colours

struct Rgb {
    double r = 0, g = 0, b = 0;
};

// Reads RRGGBB into channels from 0 to 1, so "C9C3B4" gives a red of 201 / 255. Text that does not
// start with a hex number gives 0, black.
Rgb Hex(const std::string& text) {
    unsigned long v = std::strtoul(text.c_str(), nullptr, 16);
    return {((v >> 16) & 0xFF) / 255.0, ((v >> 8) & 0xFF) / 255.0, (v & 0xFF) / 255.0};
}

// t = 0 gives a and t = 1 gives b. t is not clamped, so callers keep it between 0 and 1 to stay
// within valid colours.
Rgb Mix(Rgb a, Rgb b, double t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

// Rounds instead of cutting, so a colour read by Hex comes back as the same six digits: 201 / 255
// * 255 gives C9 even if the product falls just below 201. The buffer fits six digits and the
// terminator as long as the channels lie between 0 and 1.
std::string HexOf(Rgb c) {
    char text[8];
    snprintf(text, sizeof text, "%02X%02X%02X", (int)std::lround(c.r * 255), (int)std::lround(c.g * 255),
             (int)std::lround(c.b * 255));
    return text;
}

struct Skin {
    // file is the skin's INI under Skin, theme the one under Themes, folder the subfolder of Skin
    // that takes the bitmaps, and wallpaper a name under Wallpaper. section appears in messages
    // and in the heading of the element files.
    std::string section, file, theme, folder, name, ambiance, wallpaper;
    Rgb face, light, shadow, dark, text, accent, caption1, caption2, captionText, field, select, selectText,
        paper;
};

// ---- drawing

struct Picture {
    // Both handles belong to the Picture and are released with it, so a painter may use cr only
    // during its call.
    cairo_surface_t* surface;
    cairo_t* cr;
    int w, h;
    Picture(int width, int height) : w(width), h(height) {
        // A new cairo image surface is fully transparent. A painter that wants a solid ground has
        // to cover it first, which is why many of them begin with Fill or a gradient.
        surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
        cr = cairo_create(surface);
        cairo_set_line_width(cr, 1.0);
    }
    ~Picture() {
        cairo_destroy(cr);
        cairo_surface_destroy(surface);
    }
    // Replaces the context's current source, including a gradient left by an earlier call. The
    // setting stays until the next change, so painters call this before using cairo directly.
    void Colour(Rgb c, double alpha = 1.0) { cairo_set_source_rgba(cr, c.r, c.g, c.b, alpha); }
    void Fill(Rgb c) {
        Colour(c);
        cairo_paint(cr);
    }
    // Whole-number coordinates cover whole pixels and give hard edges; fractions are blended into
    // the neighbouring pixels. cairo_fill also clears the path, so shapes do not add up from call
    // to call.
    void Rect(double x, double y, double rw, double rh, Rgb c) {
        Colour(c);
        cairo_rectangle(cr, x, y, rw, rh);
        cairo_fill(cr);
    }
    void VGradient(double x, double y, double rw, double rh, Rgb top, Rgb bottom) {
        // The gradient is laid out in picture coordinates, not relative to the rectangle, hence
        // the start at y and the end at y + rh.
        cairo_pattern_t* p = cairo_pattern_create_linear(0, y, 0, y + rh);
        cairo_pattern_add_color_stop_rgb(p, 0, top.r, top.g, top.b);
        cairo_pattern_add_color_stop_rgb(p, 1, bottom.r, bottom.g, bottom.b);
        cairo_set_source(cr, p);
        cairo_rectangle(cr, x, y, rw, rh);
        cairo_fill(cr);
        // The context holds its own reference to the pattern, so this one can be given up at once.
        cairo_pattern_destroy(p);
    }
    void HGradient(double x, double y, double rw, double rh, Rgb left, Rgb right) {
        cairo_pattern_t* p = cairo_pattern_create_linear(x, 0, x + rw, 0);
        cairo_pattern_add_color_stop_rgb(p, 0, left.r, left.g, left.b);
        cairo_pattern_add_color_stop_rgb(p, 1, right.r, right.g, right.b);
        cairo_set_source(cr, p);
        cairo_rectangle(cr, x, y, rw, rh);
        cairo_fill(cr);
        cairo_pattern_destroy(p);
    }
    // A raised (or, pressed, sunken) box: light top-left edge, dark bottom-right edge.
    void Bevel(double x, double y, double rw, double rh, Rgb light, Rgb dark, bool pressed = false) {
        // Pressing just swaps the two colours. The bottom and right edges are drawn last and so
        // own the top-right and bottom-left corner pixels.
        Rgb tl = pressed ? dark : light, br = pressed ? light : dark;
        Rect(x, y, rw, 1, tl);
        Rect(x, y, 1, rh, tl);
        Rect(x, y + rh - 1, rw, 1, br);
        Rect(x + rw - 1, y, 1, rh, br);
    }
    void Line(double x1, double y1, double x2, double y2, Rgb c, double width = 1.0) {
        Colour(c);
        // The width stays set in the context after the call. A painter that strokes directly after
        // a thicker Line has to set its own width again.
        cairo_set_line_width(cr, width);
        cairo_move_to(cr, x1, y1);
        cairo_line_to(cr, x2, y2);
        cairo_stroke(cr);
    }
    void Triangle(double x1, double y1, double x2, double y2, double x3, double y3, Rgb c) {
        Colour(c);
        cairo_move_to(cr, x1, y1);
        cairo_line_to(cr, x2, y2);
        cairo_line_to(cr, x3, y3);
        cairo_close_path(cr);
        cairo_fill(cr);
    }
    void Text(const std::string& text, double size, Rgb c, bool bold = true) {
        if (text.empty()) return;
        Colour(c);
        cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL,
                               bold ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
        cairo_set_font_size(cr, size);
        cairo_text_extents_t e;
        cairo_text_extents(cr, text.c_str(), &e);
        // Centres the inked box of the text, not its advance width, on the whole picture; the
        // bearings are the distance from the pen to the ink. In a picture 16 wide, ink 6 wide with
        // a bearing of 1 puts the pen at 5 - 1 = 4 and the ink from 5 to 11.
        cairo_move_to(cr, (w - e.width) / 2 - e.x_bearing, (h - e.height) / 2 - e.y_bearing);
        cairo_show_text(cr, text.c_str());
    }
    std::vector<uint8_t> Bmp(bool grey = false) { return media::BmpFromSurface(surface, grey); }
};

using Painter = std::function<void(Picture&)>;

// A picture not yet painted. Painters capture the skin and their settings by value, so a Drawn can
// outlive the arguments it was made from. A default one has an empty paint, and callers test that
// before creating a Picture, whose size would be 0 by 0.
struct Drawn {
    int w = 0, h = 0;
    Painter paint;
};

// ---- the element bitmaps

// Frame geometry per frame key: border width and caption height below the top border.
struct FrameGeometry {
    const char* key;
    int border;
    // 0 means the frame has no caption. FramePiece then supplies the top border and top corners as
    // pieces of their own instead of the caption strips.
    int caption;
    int button; // caption buttons' side
};
const FrameGeometry kFrames[] = {
    {"thick_frame", 4, 20, 16}, {"thin_frame", 2, 16, 12}, {"dialog_frame", 3, 20, 16},
    {"tooltip_frame", 1, 0, 0}, {"app_frame", 4, 22, 16},
};

// An unknown key gets the geometry of the first row, so the row that stands first in kFrames is
// also the default.
const FrameGeometry& FrameOf(const std::string& key) {
    for (const FrameGeometry& f : kFrames)
        if (key == f.key) return f;
    return kFrames[0];
}

// A caption button: its glyph drawn over a small raised box.
Drawn CaptionButton(const Skin& s, const std::string& key, int side) {
    bool down = key.find("_down") != std::string::npos;
    // The glyph is the part before the first underscore: "close_down" gives "close". A key without
    // an underscore is taken whole.
    std::string glyph = key.substr(0, key.find('_'));
    return {side, side - 2, [=](Picture& p) {
                Rgb base = Mix(s.caption1, s.light, 0.25);
                // Pressed, the gradient runs the other way, from the darker end of the caption
                // colours, to match the swapped edges of the bevel below.
                p.VGradient(0, 0, p.w, p.h, down ? s.caption2 : base, down ? s.caption1 : s.caption2);
                p.Bevel(0, 0, p.w, p.h, Mix(s.light, s.caption1, 0.2), s.dark, down);
                // The glyph's box is inset by 4 pixels at the sides and 3 above and below. A 16 x
                // 14 button gives 4 to 12 across and 3 to 11 down, and pressing moves the box one
                // pixel right and down.
                double o = down ? 1 : 0, x0 = 4 + o, y0 = 3 + o, x1 = p.w - 4 + o, y1 = p.h - 3 + o;
                Rgb c = s.captionText;
                if (glyph == "close") {
                    p.Line(x0, y0, x1, y1, c, 1.6);
                    p.Line(x1, y0, x0, y1, c, 1.6);
                } else if (glyph == "minimize") {
                    p.Rect(x0, y1 - 2, x1 - x0, 2, c);
                } else if (glyph == "maximize") {
                    p.Colour(c);
                    cairo_set_line_width(p.cr, 1);
                    // The half pixels put a stroke of width 1 on pixel centres. On whole
                    // coordinates it would spread over two pixels at half strength.
                    cairo_rectangle(p.cr, x0 + 0.5, y0 + 0.5, x1 - x0 - 1, y1 - y0 - 1);
                    cairo_stroke(p.cr);
                    p.Rect(x0, y0, x1 - x0, 2, c);
                } else if (glyph == "restore") {
                    p.Colour(c);
                    // Two equal outlines go into one path and are stroked together, the rear
                    // window 2 pixels right of and above the front one.
                    cairo_rectangle(p.cr, x0 + 2.5, y0 + 0.5, x1 - x0 - 3, y1 - y0 - 3);
                    cairo_rectangle(p.cr, x0 + 0.5, y0 + 2.5, x1 - x0 - 3, y1 - y0 - 3);
                    cairo_stroke(p.cr);
                } else if (glyph == "sysmenu") {
                    // The program's sign: a lettered tile.
                    p.Rect(x0, y0, x1 - x0, y1 - y0, Mix(s.paper, s.light, 0.5));
                    p.Text("L", p.h * 0.55, s.dark);
                } else { // speaker, speaker1: a loudspeaker, the second with sound waves
                    double cy = p.h / 2.0;
                    p.Rect(x0, cy - 2, 3, 4, c);
                    // The two triangles share a diagonal and together form the widening cone, from
                    // 4 pixels high at the magnet to 10 at the mouth.
                    p.Triangle(x0 + 2, cy - 2, x0 + 6, cy - 5, x0 + 6, cy + 5, c);
                    p.Triangle(x0 + 2, cy - 2, x0 + 6, cy + 5, x0 + 2, cy + 2, c);
                    if (glyph == "speaker1") {
                        p.Colour(c);
                        // Angles are in radians from the positive x axis, so this is a wave about
                        // 90 degrees wide facing right.
                        cairo_arc(p.cr, x0 + 6, cy, 3.5, -0.8, 0.8);
                        cairo_stroke(p.cr);
                    }
                }
            }};
}

// Picks a frame piece by the form of its key, and the order of the tests matters: captions and
// borders come first, and what no test claims is taken as a caption button. The prefix tests use
// rfind(text, 0) == 0. An empty Drawn tells WriteElement to leave the key out, either because this
// frame has no such part or because another piece already covers it.
Drawn FramePiece(const Skin& s, const std::string& frameKey, const std::string& key) {
    const FrameGeometry& g = FrameOf(frameKey);
    // The caption strip includes the top border, so for "thick_frame" it is 4 + 20 = 24 pixels
    // high.
    int b = g.border, top = g.border + g.caption;
    // Each side of the border shades from its outer edge inward.
    auto side = [=](bool vertical, bool outerFirst) {
        return [=](Picture& p) {
            int n = vertical ? p.w : p.h;
            for (int i = 0; i < n; ++i) {
                // Counts from the outside whichever side is drawn: left and top start at pixel 0,
                // right and bottom at the last one.
                int fromOuter = outerFirst ? i : n - 1 - i;
                // A border of 4 pixels becomes dark, light, face, face. One of 2 becomes dark,
                // face, because the light line is drawn only where it leaves room for the face
                // colour.
                Rgb c = fromOuter == 0 ? s.dark : fromOuter == 1 && n > 2 ? s.light : s.face;
                if (vertical)
                    p.Rect(i, 0, 1, p.h, c);
                else
                    p.Rect(0, i, p.w, 1, c);
            }
        };
    };
    auto caption = [=](int width, bool leftEnd, bool rightEnd) {
        return Drawn{width, top, [=](Picture& p) {
                         p.VGradient(0, 0, p.w, p.h, s.caption1, s.caption2);
                         p.Rect(0, 0, p.w, 1, s.dark);
                         // A 1-pixel border has no room for the highlight under its dark top line.
                         if (b > 1) p.Rect(0, 1, p.w, 1, Mix(s.caption1, s.light, 0.5));
                         if (leftEnd) p.Rect(0, 0, 1, p.h, s.dark);
                         if (rightEnd) p.Rect(p.w - 1, 0, 1, p.h, s.dark);
                     }};
    };
    // The end strips reach 6 pixels past the border, 10 in all for "thick_frame"; the centre is a
    // single column because it does not vary across its width.
    if (key == "caption_left_frame") return g.caption ? caption(b + 6, true, false) : Drawn{};
    if (key == "caption_center_frame") return g.caption ? caption(1, false, false) : Drawn{};
    if (key == "caption_right_frame") return g.caption ? caption(b + 6, false, true) : Drawn{};
    if (key.rfind("left_", 0) == 0) return {b, key == "left_center_frame" ? 1 : 8, side(true, true)};
    if (key.rfind("right_", 0) == 0) return {b, key == "right_center_frame" ? 1 : 8, side(true, false)};
    if (key.rfind("bottom_", 0) == 0 && key.find("corner") == std::string::npos)
        return {key == "bottom_center_frame" ? 1 : 8, b, side(false, false)};
    // With a caption the strips above already contain the top border, so separate top pieces would
    // duplicate it.
    if (key.rfind("top_", 0) == 0 && key.find("corner") == std::string::npos)
        return g.caption ? Drawn{} : Drawn{key == "top_center_frame" ? 1 : 8, b, side(false, true)};
    if (key.find("corner") != std::string::npos) {
        bool bottom = key.rfind("bottom", 0) == 0, right = key.find("right") != std::string::npos;
        // The same goes for the top corners, which the dark outer columns of the two caption ends
        // take over.
        if (!bottom && g.caption) return {};
        return {b, b, [=](Picture& p) {
                    p.Fill(s.face);
                    p.Rect(0, bottom ? p.h - 1 : 0, p.w, 1, s.dark);
                    p.Rect(right ? p.w - 1 : 0, 0, 1, p.h, s.dark);
                }};
    }
    if (key == "resize_corner")
        return {12, 12, [=](Picture& p) {
                    p.Fill(s.face);
                    for (int i = 0; i < 3; ++i) {
                        // Three diagonal grooves, 4 pixels apart, each a dark line with a light
                        // one beside it.
                        p.Line(11 - 4 * i, 11, 11, 11 - 4 * i, s.shadow);
                        p.Line(12 - 4 * i, 11, 11, 12 - 4 * i, s.light);
                    }
                }};
    if (key == "background" || key == "altbackground") {
        Rgb base = key == "background" ? s.face : s.paper;
        return {32, 32, [=](Picture& p) {
                    p.Fill(base);
                    // A faint weave, so large panels are not flat.
                    for (int i = 0; i < 32; i += 4) p.Rect(i, 0, 1, 32, Mix(base, s.light, 0.35));
                    // The spacing of 4 divides the side of 32, so the weave continues evenly where
                    // copies of the bitmap meet.
                    for (int i = 2; i < 32; i += 4) p.Rect(0, i, 32, 1, Mix(base, s.shadow, 0.12));
                }};
    }
    // Has to stay last, since CaptionButton accepts any key and draws a loudspeaker for glyphs it
    // does not know. A frame with a button size of 0 gets none.
    if (g.button) return CaptionButton(s, key, g.button);
    return {};
}

// A small arrow on a raised button: dir is 'u', 'd', 'l' or 'r'.
Painter ArrowButton(const Skin& s, char dir, bool down, bool disabled = false) {
    // Returns a painter without a size, so that scroll bars and container pictures can use it in
    // their own dimensions. A dir other than the four letters draws the bare button, which
    // "new-dir" relies on.
    return [=](Picture& p) {
        p.VGradient(0, 0, p.w, p.h, s.light, s.face);
        p.Bevel(0, 0, p.w, p.h, s.light, s.shadow, down);
        // r is a quarter of the shorter side. On 16 x 16 the up arrow has its base at y = 10 from
        // x = 4 to 12 and its tip at y = 5; pressed, it moves by one pixel both ways.
        double cx = p.w / 2.0 + (down ? 1 : 0), cy = p.h / 2.0 + (down ? 1 : 0), r = std::min(p.w, p.h) / 4.0;
        Rgb c = disabled ? s.shadow : s.dark;
        if (dir == 'u') p.Triangle(cx - r, cy + r / 2, cx + r, cy + r / 2, cx, cy - r / 2 - 1, c);
        if (dir == 'd') p.Triangle(cx - r, cy - r / 2, cx + r, cy - r / 2, cx, cy + r / 2 + 1, c);
        if (dir == 'l') p.Triangle(cx + r / 2, cy - r, cx + r / 2, cy + r, cx - r / 2 - 1, cy, c);
        if (dir == 'r') p.Triangle(cx - r / 2, cy - r, cx - r / 2, cy + r, cx + r / 2 + 1, cy, c);
    };
}

// The menu's pieces by key prefix, where "_down" marks the highlighted state. Backgrounds use the
// light colour, as ElementColour does for the menu, so bitmaps and plain fills match.
Drawn MenuPiece(const Skin& s, const std::string& key) {
    bool down = key.find("_down") != std::string::npos;
    // Centre pieces look the same in each column and need just one; end pieces are 4 wide.
    int end = key.find("center") != std::string::npos ? 1 : 4;
    if (key.rfind("menu_bar_", 0) == 0)
        return {end, 20, [=](Picture& p) { p.VGradient(0, 0, p.w, p.h, s.light, s.face); }};
    if (key.rfind("menubar_item_", 0) == 0)
        return {end, 20, [=](Picture& p) {
                    if (down)
                        p.VGradient(0, 0, p.w, p.h, Mix(s.select, s.light, 0.3), s.select);
                    else
                        p.VGradient(0, 0, p.w, p.h, s.light, s.face);
                }};
    if (key.rfind("menu_item_check", 0) == 0)
        return {12, 12, [=](Picture& p) {
                    p.Fill(down ? s.select : s.light);
                    Rgb c = down ? s.selectText : s.text;
                    p.Line(2, 6, 5, 9, c, 2);
                    p.Line(5, 9, 10, 3, c, 2);
                }};
    if (key.rfind("menu_item_popup", 0) == 0)
        return {8, 12, [=](Picture& p) {
                    p.Fill(down ? s.select : s.light);
                    p.Triangle(2, 2, 2, 10, 6, 6, down ? s.selectText : s.text);
                }};
    if (key.rfind("menu_border_", 0) == 0) {
        bool vertical = key == "menu_border_left" || key == "menu_border_right";
        // The leading underscore and the pair of words tell a corner from a side:
        // "menu_border_left" holds none of the four texts, while a key ending in "_top_left" does.
        bool corner =
            key.find("_top_left") != std::string::npos || key.find("_top_right") != std::string::npos ||
            key.find("_bottom_left") != std::string::npos || key.find("_bottom_right") != std::string::npos;
        int w = corner ? 3 : vertical ? 3 : 1, h = corner ? 3 : vertical ? 1 : 3;
        return {w, h, [=](Picture& p) {
                    p.Fill(s.light);
                    p.Colour(s.dark);
                    cairo_rectangle(p.cr, 0, 0, p.w, p.h);
                    cairo_fill(p.cr);
                    p.Rect(1, 1, std::max(1, p.w - 2), std::max(1, p.h - 2), s.light);
                }};
    }
    if (key.rfind("menu_separator_", 0) == 0)
        return {end, 6, [=](Picture& p) {
                    p.Fill(s.light);
                    // A dark row with a lighter one directly below it reads as a groove.
                    p.Rect(0, 2, p.w, 1, s.shadow);
                    p.Rect(0, 3, p.w, 1, Mix(s.light, s.field, 0.5));
                }};
    return {};
}

Drawn ButtonPiece(const Skin& s, const std::string& key) {
    bool down = key.find("_down") != std::string::npos;
    // Disabled is tested before pressed in the colour choices below, so a key that holds both
    // words looks disabled.
    bool disabled = key.find("disabled") != std::string::npos;
    // For check boxes and radio buttons "_down" means marked, not held down; it adds the tick or
    // the dot and leaves the box unchanged.
    if (key.rfind("check_", 0) == 0 || key.rfind("radio_", 0) == 0) {
        bool radio = key[0] == 'r';
        return {13, 13, [=](Picture& p) {
                    p.Fill(s.face);
                    Rgb inside = disabled ? s.face : s.field;
                    if (radio) {
                        // The ring is a full disc of radius 6 covered by one of radius 5, which
                        // leaves an even edge of one pixel.
                        p.Colour(s.shadow);
                        cairo_arc(p.cr, 6.5, 6.5, 6, 0, 2 * M_PI);
                        cairo_fill(p.cr);
                        p.Colour(inside);
                        cairo_arc(p.cr, 6.5, 6.5, 5, 0, 2 * M_PI);
                        cairo_fill(p.cr);
                        if (down) {
                            p.Colour(disabled ? s.shadow : s.accent);
                            cairo_arc(p.cr, 6.5, 6.5, 2.5, 0, 2 * M_PI);
                            cairo_fill(p.cr);
                        }
                    } else {
                        p.Rect(0, 0, 13, 13, s.shadow);
                        p.Rect(1, 1, 11, 11, inside);
                        if (down) {
                            Rgb c = disabled ? s.shadow : s.accent;
                            p.Line(3, 6.5, 5.5, 9.5, c, 2);
                            p.Line(5.5, 9.5, 10, 3.5, c, 2);
                        }
                    }
                }};
    }
    int w = key.find("center") != std::string::npos ? 1 : 4;
    // Only the end pieces carry a side edge. The centre has none, so no vertical lines appear
    // between the joined parts.
    bool left = key.find("left") != std::string::npos, right = key.find("right") != std::string::npos;
    return {w, 22, [=](Picture& p) {
                Rgb top = disabled ? s.face : down ? s.face : s.light;
                Rgb bottom = disabled ? s.face : down ? s.light : Mix(s.face, s.shadow, 0.25);
                p.VGradient(0, 0, p.w, p.h, top, bottom);
                Rgb edge = disabled ? s.shadow : s.dark;
                p.Rect(0, 0, p.w, 1, edge);
                p.Rect(0, p.h - 1, p.w, 1, edge);
                if (left) p.Rect(0, 0, 1, p.h, edge);
                if (right) p.Rect(p.w - 1, 0, 1, p.h, edge);
                // A highlight under the top edge of a raised button. It starts after the side
                // edge: the left end, 4 wide, gets it from x = 1 to 3.
                if (!down && !disabled)
                    p.Rect(left ? 1 : 0, 1, p.w - (left ? 1 : 0) - (right ? 1 : 0), 1,
                           Mix(s.light, s.field, 0.6));
            }};
}

Drawn ScrollPiece(const Skin& s, const std::string& key) {
    bool down = key.find("_down") != std::string::npos;
    // The first letter of the key gives the direction of the bar: "v" is vertical and anything
    // else is horizontal.
    bool vertical = key[0] == 'v';
    if (key.find("button") != std::string::npos) {
        // Arrow keys are told apart by the side they name, and one naming none of top, bottom or
        // left is taken as right.
        char dir = key.find("top") != std::string::npos      ? 'u'
                   : key.find("bottom") != std::string::npos ? 'd'
                   : key.find("left") != std::string::npos   ? 'l'
                                                             : 'r';
        return {16, 16, ArrowButton(s, dir, down)};
    }
    if (key.find("track") != std::string::npos)
        return {vertical ? 16 : 16, vertical ? 16 : 16, [=](Picture& p) {
                    // The track mixes half the face colour with the light one, or with the shadow
                    // while it is pressed.
                    p.Fill(Mix(s.face, down ? s.shadow : s.light, 0.5));
                    for (int i = 0; i < 16; i += 2)
                        p.Rect(vertical ? (i % 4 == 0 ? 0 : 1) + i % 16 : i, vertical ? i : 0, 1, 1, s.face);
                }};
    bool centre = key.find("center") != std::string::npos;
    // Tells which end of the thumb this is, so that the closing line further down goes on its
    // outer side.
    bool start = key.find("top") != std::string::npos || key.find("left") != std::string::npos;
    int length = centre ? 1 : 4;
    return {vertical ? 16 : length, vertical ? length : 16, [=](Picture& p) {
                Rgb a = down ? s.select : Mix(s.face, s.light, 0.4),
                    b = down ? Mix(s.select, s.dark, 0.3) : s.face;
                // The shading runs across the bar, never along it. That keeps the one-pixel centre
                // identical to the ends, however long the thumb becomes.
                if (vertical)
                    p.HGradient(0, 0, p.w, p.h, a, b);
                else
                    p.VGradient(0, 0, p.w, p.h, a, b);
                Rgb edge = s.shadow;
                if (vertical) {
                    p.Rect(0, 0, 1, p.h, edge);
                    p.Rect(p.w - 1, 0, 1, p.h, edge);
                    // The centre gets no closing line, as it would repeat along the thumb.
                    if (!centre) p.Rect(0, start ? 0 : p.h - 1, p.w, 1, edge);
                } else {
                    p.Rect(0, 0, p.w, 1, edge);
                    p.Rect(0, p.h - 1, p.w, 1, edge);
                    if (!centre) p.Rect(start ? 0 : p.w - 1, 0, 1, p.h, edge);
                }
            }};
}

Drawn EditPiece(const Skin& s, const std::string& key) {
    // Whole keys are compared here because the corner keys also contain "left" or "right".
    bool vertical = key == "border_left" || key == "border_right";
    bool centre = key.find("center") != std::string::npos;
    // Top and left are dark, bottom and right light, which makes the field look sunken.
    bool lightSide = key.find("bottom") != std::string::npos || key == "border_right";
    int w = vertical ? 2 : centre ? 1 : 2, h = vertical ? 1 : 2;
    return {w, h, [=](Picture& p) {
                p.Fill(lightSide ? s.light : s.shadow);
                // Starts on the inner pixel, 1 where the piece is two wide or high and 0 where it
                // is one. The part of the rectangle that overruns the picture is clipped by the
                // surface.
                if (!lightSide) p.Rect(p.w > 1 ? 1 : 0, p.h > 1 ? 1 : 0, p.w, p.h, s.dark);
            }};
}

// The tabs' pieces, with "_down" standing for the chosen tab. Tabs get a top edge and side edges
// but no bottom line, and the chosen one adds a two-pixel accent stripe under its top edge.
Drawn TabPiece(const Skin& s, const std::string& key) {
    bool down = key.find("_down") != std::string::npos, disabled = key.find("disabled") != std::string::npos;
    if (key == "background") return {8, 8, [=](Picture& p) { p.Fill(s.face); }};
    if (key.rfind("tab_corner", 0) == 0) return {2, 2, [=](Picture& p) { p.Fill(s.shadow); }};
    if (key.rfind("tab_border", 0) == 0) {
        bool vertical = key == "tab_border_left" || key == "tab_border_right";
        // Light at the top and left and shadow at the other sides makes the page look raised, the
        // opposite of the edit border.
        bool lightSide = key == "tab_border_top" || key == "tab_border_left";
        return {vertical ? 1 : 1, 1, [=](Picture& p) { p.Fill(lightSide ? s.light : s.shadow); }};
    }
    int w = key.find("center") != std::string::npos ? 1 : 4;
    bool left = key.find("left") != std::string::npos, right = key.find("right") != std::string::npos;
    return {w, 22, [=](Picture& p) {
                Rgb top = down ? s.light : disabled ? s.face : Mix(s.face, s.shadow, 0.15);
                p.VGradient(0, 0, p.w, p.h, top, down ? s.face : Mix(s.face, s.shadow, 0.3));
                p.Rect(0, 0, p.w, 1, s.dark);
                if (down) p.Rect(0, 1, p.w, 2, s.accent);
                if (left) p.Rect(0, 0, 1, p.h, s.dark);
                if (right) p.Rect(p.w - 1, 0, 1, p.h, s.dark);
            }};
}

// Serves each element kind that has no function of its own. A key it does not know yields an empty
// Drawn and so stays out of the element file.
Drawn OtherPiece(const Skin& s, const std::string& key) {
    if (key == "statusbar_divider")
        return {2, 18, [=](Picture& p) {
                    p.Rect(0, 0, 1, p.h, s.shadow);
                    p.Rect(1, 0, 1, p.h, s.light);
                }};
    if (key == "tree_plus" || key == "tree_minus")
        return {9, 9, [=](Picture& p) {
                    p.Fill(s.field);
                    p.Colour(s.shadow);
                    cairo_rectangle(p.cr, 0.5, 0.5, 8, 8);
                    cairo_stroke(p.cr);
                    // The bar covers x = 2 to 6 at y = 4 and the upright y = 2 to 6 at x = 4, so
                    // they cross in the exact middle of the 9 x 9 box.
                    p.Rect(2, 4, 5, 1, s.dark);
                    if (key == "tree_plus") p.Rect(4, 2, 1, 5, s.dark);
                }};
    if (key.rfind("face_mask", 0) == 0) {
        // The last character of the key selects the shape: 1 is the rounded square, 2 the circle,
        // and anything else the octagon.
        int n = key.back() - '0';
        bool alpha = key.find("alpha") != std::string::npos;
        return {64, 64, [=](Picture& p) {
                    // Three shapes of the face frames: rounded square, circle, octagon.
                    cairo_set_source_rgba(p.cr, 0, 0, 0, alpha ? 0 : 1);
                    // The ground is transparent in the alpha version and opaque black otherwise;
                    // the shape itself is opaque white in both.
                    cairo_paint(p.cr);
                    cairo_set_source_rgba(p.cr, 1, 1, 1, 1);
                    if (n == 1) {
                        double r = 10;
                        // cairo joins each arc to the previous point with a straight line, which
                        // supplies the four sides. The new sub-path keeps a line from leading into
                        // the first arc.
                        cairo_new_sub_path(p.cr);
                        cairo_arc(p.cr, 64 - r, r, r, -M_PI / 2, 0);
                        cairo_arc(p.cr, 64 - r, 64 - r, r, 0, M_PI / 2);
                        cairo_arc(p.cr, r, 64 - r, r, M_PI / 2, M_PI);
                        cairo_arc(p.cr, r, r, r, M_PI, 3 * M_PI / 2);
                        cairo_close_path(p.cr);
                    } else if (n == 2) {
                        cairo_arc(p.cr, 32, 32, 31, 0, 2 * M_PI);
                    } else {
                        for (int i = 0; i < 8; ++i) {
                            // Starting at 22.5 degrees puts flat sides at the top, bottom, left
                            // and right. A corner radius of 33 still stays inside the 64 pixels,
                            // since 33 * cos(22.5) is about 30.5 from the centre.
                            double a = M_PI / 8 + i * M_PI / 4;
                            cairo_line_to(p.cr, 32 + 33 * std::cos(a), 32 + 33 * std::sin(a));
                        }
                        cairo_close_path(p.cr);
                    }
                    cairo_fill(p.cr);
                }};
    }
    return {};
}

// The bitmap of an element's key, or none (the key is then left out of the element file).
Drawn ElementBitmap(const Skin& s, const std::string& element, const std::string& key) {
    // The frame elements share the first row of the kinds table, so comparing the row's address
    // recognises them without listing their names.
    if (FindSkinElementKind(element.c_str()) == &kSkinElementKinds[0]) return FramePiece(s, element, key);
    if (element == "menu") return MenuPiece(s, key);
    if (element == "button") return ButtonPiece(s, key);
    if (element == "scroll") return ScrollPiece(s, key);
    if (element == "edit") return EditPiece(s, key);
    if (element == "tab") return TabPiece(s, key);
    return OtherPiece(s, key);
}

// ---- element colours and sizes

std::string ElementColour(const Skin& s, const std::string& element, const std::string& key) {
    // The personality cards' colours: their camel-case keys escape the rules below, and the text
    // must stand apart from its background.
    static const struct {
        const char* key;
        // A pointer to a member, so one static table serves every skin; it is applied to the
        // current skin with s.*c.colour.
        Rgb Skin::*colour;
    } kCardColours[] = {
        {"pers_selectedTextColor", &Skin::selectText}, {"pers_selectedBkColor", &Skin::select},
        {"pers_selectedBorderColor", &Skin::dark},     {"pers_normalTextColor", &Skin::text},
        {"pers_normalBkColor", &Skin::field},          {"pers_normalBorderColor", &Skin::shadow},
        {"pers_borderBkColor", &Skin::face},           {"pers_selectedInnerBorderColor", &Skin::accent},
        {"pers_normalInnerBorderColor", &Skin::face},
    };
    // The table is searched first, for whole keys. Below it the first matching rule wins, so
    // narrow words must come before wider ones: "border_color1" before "border", and "darkshadow"
    // before the "shadow" it contains.
    for (const auto& c : kCardColours)
        if (key == c.key) return HexOf(s.*c.colour);
    auto has = [&](const char* part) { return key.find(part) != std::string::npos; };
    // Must precede the rule for "inactive" below, which would turn an inactive caption's text into
    // the shadow colour instead of fading it 40 percent towards the caption.
    if (has("caption_text"))
        return HexOf(has("inactive") ? Mix(s.captionText, s.caption2, 0.4) : s.captionText);
    if (has("progress")) return HexOf(s.accent);
    if (has("disabled") && has("background")) return HexOf(s.face);
    if (has("selected") && has("background")) return HexOf(has("disabled") ? s.shadow : s.select);
    if (has("selected") && has("text")) return HexOf(s.selectText);
    // Tested before the general background rule, which would also match and lose the faint tint of
    // the selection colour.
    if (has("focused_background")) return HexOf(Mix(s.field, s.select, 0.12));
    if (has("disabled") || has("grayed") || has("dis_color") || has("inactive")) return HexOf(s.shadow);
    // Applies to the menu alone. Its highlighted items take the selection pair, so text and
    // background change together and stay readable.
    if (element == "menu" && has("_down")) return HexOf(has("background") ? s.select : s.selectText);
    if (has("background") || has("bkcolor") || has("_bk") || key == "spliter_background_color")
        return HexOf(element == "menu"                                   ? s.light
                     : has("btnface") || has("header") || has("spliter") ? s.face
                                                                         : s.field);
    if (has("btnface")) return HexOf(s.face);
    if (has("highlight") || has("top_left") || has("border_color1") || has("white")) return HexOf(s.light);
    if (has("darkshadow") || has("bottom_right") || has("border_color2") || has("border"))
        return HexOf(s.dark);
    if (has("shadow")) return HexOf(s.shadow);
    if (has("line") || has("ticks") || has("channel")) return HexOf(s.shadow);
    if (has("thumb")) return HexOf(s.accent);
    if (has("sel_color") || has("highlite") || has("admin") || has("official")) return HexOf(s.accent);
    // A key that no rule recognises gets the ordinary text colour, so each listed colour always
    // has a value.
    return HexOf(s.text);
}

int ElementDimension(const std::string& element, const std::string& key) {
    if (key == "minimized_window_size") return 160;
    // The 2 for "edit" equals the thickness of the border pieces EditPiece draws; change them
    // together.
    if (key == "border_width") return element == "edit" ? 2 : 1;
    // Pressed buttons have their contents moved by one pixel, the same shift the arrow and caption
    // buttons use.
    if (key.find("_down") != std::string::npos && element == "button") return 1;
    if (key == "down_offset_y") return 1;
    if (key.rfind("menubar_item_inset_x", 0) == 0) return 8;
    if (key.rfind("menubar_item_inset_y", 0) == 0) return 2;
    if (key == "menubar_item_spacing") return 2;
    if (key == "tree_prebutton_dx" || key == "tree_postbutton_dx") return 4;
    if (key == "center_caption") return element == "tooltip_frame" ? 1 : 0;
    // Sizes without a rule are written as 0 rather than left out, so the file still lists each
    // dimension of its kind.
    return 0;
}

// ---- container pictures

Drawn ContainerPicture(const Skin& s, const std::vector<std::string>& words, std::string* error) {
    // NAME draw STYLE W H [STATE [TEXT]]
    if (words.size() < 5) {
        *error = "expected NAME draw STYLE WIDTH HEIGHT [STATE [TEXT]]";
        return {};
    }
    // The two optional words fall back to "up" and no text. In "X draw drive 16 16 up C" the style
    // is words[2], the state words[5] and the text words[6].
    std::string style = words[2], state = words.size() > 5 ? words[5] : "up",
                text = words.size() > 6 ? words[6] : "";
    // atoi gives 0 for a word that is not a number, so the range check below catches that too.
    int w = std::atoi(words[3].c_str()), h = std::atoi(words[4].c_str());
    if (w <= 0 || h <= 0 || w > 1024 || h > 1024) {
        *error = "bad size";
        return {};
    }
    // A state that is none of these three words is drawn as "up" without a message.
    bool down = state == "down", disabled = state == "disabled", selected = state == "selected";
    Rgb ground = selected ? s.select : s.field, ink = selected ? s.selectText : s.dark;
    // Built anew on each call, because the painters hold copies of this line's text, state and
    // colours.
    const struct {
        const char* style;
        Painter paint;
    } kStyles[] = {
        {"file",
         [=](Picture& p) {
             p.Fill(ground);
             p.Rect(3, 1, p.w - 6, p.h - 2, s.light);
             p.Colour(s.shadow);
             cairo_rectangle(p.cr, 3.5, 1.5, p.w - 7, p.h - 3);
             cairo_stroke(p.cr);
             p.Rect(3, 1, p.w - 6, 3, s.accent);
             p.Text(text, p.h * 0.5, s.dark);
         }},
        {"folder",
         [=](Picture& p) {
             p.Fill(ground);
             p.Rect(1, 3, 6, 2, Mix(s.caption1, s.light, 0.3));
             p.Rect(1, 5, p.w - 2, p.h - 7, Mix(s.caption1, s.light, 0.5));
             p.Colour(ink);
             cairo_rectangle(p.cr, 1.5, 5.5, p.w - 3, p.h - 8);
             cairo_stroke(p.cr);
         }},
        {"folder-open",
         [=](Picture& p) {
             p.Fill(ground);
             p.Rect(1, 3, 6, 2, Mix(s.caption1, s.light, 0.3));
             p.Rect(1, 5, p.w - 3, p.h - 7, Mix(s.caption1, s.light, 0.6));
             // The open flap is a slanted four-sided shape made of two triangles that share the
             // diagonal from (3, 8) to the lower right corner.
             p.Triangle(3, 8, p.w - 1, 8, p.w - 3, p.h - 2, Mix(s.caption1, s.light, 0.2));
             p.Triangle(3, 8, p.w - 3, p.h - 2, 1, p.h - 2, Mix(s.caption1, s.light, 0.2));
         }},
        {"network",
         [=](Picture& p) {
             p.Fill(ground);
             p.Colour(ink);
             cairo_arc(p.cr, p.w / 2.0, p.h / 2.0, p.w / 2.0 - 2, 0, 2 * M_PI);
             cairo_stroke(p.cr);
             p.Line(2, p.h / 2.0, p.w - 2, p.h / 2.0, ink);
             p.Line(p.w / 2.0, 2, p.w / 2.0, p.h - 2, ink);
         }},
        {"drive",
         [=](Picture& p) {
             p.Fill(ground);
             p.Rect(1, 4, p.w - 2, p.h - 8, s.face);
             p.Bevel(1, 4, p.w - 2, p.h - 8, s.light, s.dark);
             p.Rect(p.w - 5, p.h - 7, 2, 2, s.accent);
             p.Text(text, 6, s.dark);
         }},
        {"dir-up",
         [=](Picture& p) {
             // Builds the arrow painter and runs it at once on the same picture. It covers the
             // whole ground, so the bar has to follow it.
             ArrowButton(s, 'u', down, disabled)(p);
             p.Rect(5, p.h - 6, p.w - 10, 2, disabled ? s.shadow : s.dark);
         }},
        {"new-dir",
         [=](Picture& p) {
             // The blank matches no direction and leaves an empty button for the folder and the
             // plus sign.
             ArrowButton(s, ' ', down)(p);
             double o = down ? 1 : 0;
             p.Rect(5 + o, 8 + o, p.w - 10, p.h - 13, Mix(s.caption1, s.light, 0.5));
             p.Rect(5 + o, 6 + o, 6, 2, Mix(s.caption1, s.light, 0.3));
             p.Text("+", p.h * 0.45, s.accent);
         }},
        {"arrow-down", ArrowButton(s, 'd', down, disabled)},
        {"spin-up", ArrowButton(s, 'u', down, disabled)},
        {"spin-down", ArrowButton(s, 'd', down, disabled)},
        {"panel",
         [=](Picture& p) {
             p.VGradient(0, 0, p.w, p.h, s.light, s.face);
             p.Bevel(0, 0, p.w, p.h, s.light, s.shadow);
             // The text is 30 percent of the height but at most 18: a panel 40 high gets 12, one
             // 100 high gets 18.
             p.Text(text, std::min(p.h * 0.3, 18.0), s.text);
         }},
    };
    for (const auto& k : kStyles)
        if (style == k.style) return {w, h, k.paint};
    *error = "unknown style " + style;
    return {};
}

// ---- whole pictures: preview, wallpapers

void PaintPreview(const Skin& s, Picture& p) {
    p.Fill(s.paper);
    // A checkerboard of 12-pixel squares; odd rows start 12 pixels further right.
    for (int y = 0; y < p.h; y += 12)
        for (int x = (y / 12) % 2 * 12; x < p.w; x += 24) p.Rect(x, y, 12, 12, Mix(s.paper, s.shadow, 0.12));
    // A small window: frame, caption, a button and a field.
    double x = 16, y = 14, w = p.w - 32, h = p.h - 28;
    // The sample window is placed from the picture's size. In a 160 x 120 preview it is 128 x 92
    // at (16, 14), and its button lands at (84, 80).
    p.Rect(x, y, w, h, s.face);
    p.VGradient(x, y, w, 18, s.caption1, s.caption2);
    p.Colour(s.dark);
    cairo_rectangle(p.cr, x + 0.5, y + 0.5, w - 1, h - 1);
    cairo_stroke(p.cr);
    p.Rect(x + 10, y + 30, w - 20, 16, s.field);
    // Shadow first and light second makes the field sunken; the button two lines below passes them
    // the other way round and stands out.
    p.Bevel(x + 10, y + 30, w - 20, 16, s.shadow, s.light);
    p.VGradient(x + w - 60, y + h - 26, 50, 18, s.light, s.face);
    p.Bevel(x + w - 60, y + h - 26, 50, 18, s.light, s.dark);
    p.Rect(x + 10, y + h - 22, 10, 10, s.field);
    p.Rect(x + 12, y + h - 20, 6, 6, s.accent);
}

void PaintWallpaper(Rgb base, Rgb ink, Picture& p) {
    p.Fill(base);
    // Scattered letter tiles on a soft ground: a pattern that tiles without seams.
    const char* letters = "LEXADORWSTMN";
    for (int i = 0; i < 12; ++i) {
        // Fixed multiples scatter the tiles without a random generator, so each run gives the same
        // picture. In a 128 x 128 wallpaper tile 7 lands at 371 % 128 = 115 and 679 % 128 = 39.
        double x = (i * 53) % p.w, y = (i * 97) % p.h;
        // Each tile is drawn nine times, shifted by a whole picture each way, so what leaves one
        // edge comes back at the opposite one. Tile 7 spans 115 to 137, and its copy at -13 fills
        // columns 0 to 8 on the left.
        for (int dx = -1; dx <= 1; ++dx)
            for (int dy = -1; dy <= 1; ++dy) {
                double tx = x + dx * p.w, ty = y + dy * p.h;
                p.Rect(tx, ty, 22, 22, Mix(base, ink, 0.10));
                p.Colour(Mix(base, ink, 0.35));
                cairo_select_font_face(p.cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
                cairo_set_font_size(p.cr, 14);
                cairo_move_to(p.cr, tx + 6, ty + 17);
                char letter[2] = {letters[i], 0};
                cairo_show_text(p.cr, letter);
            }
    }
}

// ---- the quiz window's pictures

// The quiz window stretches its background over the room window and writes white text on it:
// a dark slate ground with a flat chalkboard where the question and the choices stand (from a
// quarter to three quarters of the width), in a wooden frame, and a few letter tiles in the
// corners, away from the text.
const Rgb kQuizGround = {0.10, 0.17, 0.20};
const Rgb kQuizBoard = {0.13, 0.27, 0.24}; // the radio pictures' corners blend into it
const Rgb kQuizWood = {0.45, 0.30, 0.17};

// One letter tile in fixed colours, independent of any skin. It centres the letter's ink as
// Picture::Text does, but inside the tile, since that method can only centre on the whole picture.
void PaintQuizTile(Picture& p, double x, double y, double side, char letter) {
    p.Rect(x + 3, y + 3, side, side, Mix(kQuizGround, Rgb{0, 0, 0}, 0.5));
    p.VGradient(x, y, side, side, Hex("F3E6C4"), Hex("D9C69A"));
    p.Bevel(x, y, side, side, Hex("FFF7E2"), Hex("A8946A"));
    p.Colour(Hex("3A2E1E"));
    cairo_select_font_face(p.cr, "DejaVu Serif", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
    cairo_set_font_size(p.cr, side * 0.62);
    char text[2] = {letter, 0};
    cairo_text_extents_t e;
    cairo_text_extents(p.cr, text, &e);
    cairo_move_to(p.cr, x + (side - e.width) / 2 - e.x_bearing, y + (side - e.height) / 2 - e.y_bearing);
    cairo_show_text(p.cr, text);
}

void PaintQuizBackground(Picture& p) {
    p.VGradient(0, 0, p.w, p.h, Mix(kQuizGround, Rgb{1, 1, 1}, 0.06), Mix(kQuizGround, Rgb{0, 0, 0}, 0.25));
    // The board is set in fractions of the picture. At 800 x 600 it starts at (176, 84), measures
    // 464 x 396 and has a frame 14.4 wide. Painting goes from back to front: shadow, wood, board,
    // then the details.
    double x = p.w * 0.22, y = p.h * 0.14, w = p.w * 0.58, h = p.h * 0.66, frame = p.w * 0.018;
    p.Rect(x - frame + 4, y - frame + 5, w + 2 * frame, h + 2 * frame, Mix(kQuizGround, Rgb{0, 0, 0}, 0.45));
    p.VGradient(x - frame, y - frame, w + 2 * frame, h + 2 * frame, Mix(kQuizWood, Rgb{1, 1, 1}, 0.18),
                Mix(kQuizWood, Rgb{0, 0, 0}, 0.25));
    p.Bevel(x - frame, y - frame, w + 2 * frame, h + 2 * frame, Mix(kQuizWood, Rgb{1, 1, 1}, 0.4),
            Mix(kQuizWood, Rgb{0, 0, 0}, 0.5));
    p.Rect(x, y, w, h, kQuizBoard);
    // Dark above and light below, the reverse of the frame's own edges, so the board seems to lie
    // deeper than the wood.
    p.Bevel(x, y, w, h, Mix(kQuizWood, Rgb{0, 0, 0}, 0.5), Mix(kQuizWood, Rgb{1, 1, 1}, 0.3));
    // A chalk line under the question and a ledge with a piece of chalk under the board.
    p.Line(x + w * 0.06, y + h * 0.36, x + w * 0.94, y + h * 0.36, Mix(kQuizBoard, Rgb{1, 1, 1}, 0.22), 2.0);
    p.Rect(x - frame, y + h + frame, w + 2 * frame, frame * 0.7, Mix(kQuizWood, Rgb{0, 0, 0}, 0.35));
    // The chalk is 6 pixels high and ends where the ledge begins, so it appears to lie on it.
    p.Rect(x + w * 0.78, y + h + frame - 6, w * 0.07, 6, Hex("F2F2EC"));
    double side = p.w * 0.06;
    const char* word = "QUIZ";
    // i % 2 is the column and i / 2 the row, giving QU over IZ. At 800 x 600 a side is 48, and the
    // block runs from (672, 480) to (774, 582), inside the picture.
    for (int i = 0; i < 4; ++i)
        PaintQuizTile(p, p.w * 0.84 + (i % 2) * (side + 6), p.h * 0.80 + (i / 2) * (side + 6), side, word[i]);
    PaintQuizTile(p, p.w * 0.05, p.h * 0.08, side, 'A');
    PaintQuizTile(p, p.w * 0.05 + side + 6, p.h * 0.08, side, 'B');
}

// A round choice button of 22 x 22 on the chalkboard's colour: a chalk ring, filled with a red
// dot once the choice is marked.
void PaintQuizRadio(Picture& p, bool down) {
    // The corners outside the circle take the board's colour, so the square bitmap does not show
    // on it. A change to kQuizBoard reaches both pictures.
    p.Fill(kQuizBoard);
    // For 22 pixels the centre is 11 and the radius 9, which leaves room for the shadow disc
    // shifted by 0.8.
    double c = p.w / 2.0, r = p.w / 2.0 - 2;
    p.Colour(Mix(kQuizBoard, Rgb{0, 0, 0}, 0.35));
    cairo_arc(p.cr, c + 0.8, c + 0.8, r, 0, 2 * M_PI);
    cairo_fill(p.cr);
    p.Colour(Hex("F2F2EC"));
    cairo_arc(p.cr, c, c, r, 0, 2 * M_PI);
    cairo_fill(p.cr);
    p.Colour(down ? Hex("B0261E") : Mix(kQuizBoard, Rgb{0, 0, 0}, 0.2));
    // The smaller disc leaves 2.5 pixels of the chalk disc visible as a ring, in both states.
    cairo_arc(p.cr, c, c, r - 2.5, 0, 2 * M_PI);
    cairo_fill(p.cr);
    if (down) {
        p.Colour(Hex("F06A55"));
        cairo_arc(p.cr, c - 1.5, c - 1.5, 2.2, 0, 2 * M_PI);
        cairo_fill(p.cr);
    }
}

// ---- output

struct Writer {
    std::string data; // the Data folder
    // Counts writes that failed. The run goes on after one, so a single pass reports each file
    // that could not be written.
    int failures = 0;
    void Bytes(const std::string& relative, const std::vector<uint8_t>& bytes) {
        if (!media::WriteBytes((std::filesystem::path(data) / relative).string(), bytes)) {
            std::fprintf(stderr, "make_skins: cannot write %s\n", relative.c_str());
            ++failures;
        }
    }
    void Text(const std::string& relative, const std::string& utf8) {
        // The INI texts are written in code page 1252, while the program's strings are taken as
        // UTF-8. The bytes then go out unchanged, with "\n" line ends.
        std::string text = Utf8ToCp1252(utf8);
        Bytes(relative, std::vector<uint8_t>(text.begin(), text.end()));
    }
};

// A missing key and an empty value look the same to the caller, which is enough for the checks in
// ReadSkins.
std::string Key(const std::map<std::string, std::string>& section, const char* key) {
    auto it = section.find(key);
    return it == section.end() ? "" : it->second;
}

// Reads the skins file: sections of key=value lines (";" starts a comment line).
bool ReadSkins(const std::string& path, std::vector<Skin>* skins) {
    std::ifstream in(path);
    if (!in) return false;
    // A vector keeps the skins in file order, and a section name that occurs twice gives two
    // entries instead of merging.
    std::vector<std::pair<std::string, std::map<std::string, std::string>>> sections;
    std::string line;
    while (std::getline(in, line)) {
        while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.pop_back();
        if (line.empty() || line[0] == ';') continue;
        if (line[0] == '[' && line.back() == ']') {
            sections.push_back({line.substr(1, line.size() - 2), {}});
        } else if (!sections.empty() && line.find('=') != std::string::npos) {
            // Splits at the first "=", so a value may contain more of them. A key repeated within
            // a section keeps its last value, and blanks around the "=" remain part of the key or
            // value.
            sections.back().second[line.substr(0, line.find('='))] = line.substr(line.find('=') + 1);
        }
    }
    for (const auto& [name, k] : sections) {
        Skin s;
        s.section = name;
        s.file = Key(k, "file");
        s.theme = Key(k, "theme");
        s.folder = Key(k, "folder");
        s.name = Key(k, "name");
        s.ambiance = Key(k, "ambiance");
        s.wallpaper = Key(k, "wallpaper");
        // The pointers lead into this pass's s, so the table is made afresh for each section and
        // must be used before s goes out of scope.
        const struct {
            const char* key;
            Rgb* colour;
        } colours[] = {{"face", &s.face},         {"light", &s.light},       {"shadow", &s.shadow},
                       {"dark", &s.dark},         {"text", &s.text},         {"accent", &s.accent},
                       {"caption1", &s.caption1}, {"caption2", &s.caption2}, {"captiontext", &s.captionText},
                       {"field", &s.field},       {"select", &s.select},     {"selecttext", &s.selectText},
                       {"paper", &s.paper}};
        for (const auto& c : colours) {
            std::string v = Key(k, c.key);
            // A missing colour arrives as an empty string and fails here too, so a skin is
            // accepted only with its 13 colours present.
            if (v.size() != 6) {
                std::fprintf(stderr, "make_skins: skin %s needs %s=RRGGBB\n", name.c_str(), c.key);
                return false;
            }
            *c.colour = Hex(v);
        }
        if (s.file.empty() || s.theme.empty() || s.folder.empty() || s.name.empty()) {
            std::fprintf(stderr, "make_skins: skin %s needs file, theme, folder and name\n", name.c_str());
            return false;
        }
        skins->push_back(s);
    }
    // A file that can be read but holds no section also counts as a failure.
    return !skins->empty();
}

// Writes one element file and its bitmaps; returns its name relative to the Skin folder.
std::string WriteElement(Writer& out, const Skin& s, const std::string& element) {
    // The element must be a name FindSkinElementKind knows, as the result is used directly; main
    // takes the names from the same tables.
    const SkinElementKind* kind = FindSkinElementKind(element.c_str());
    std::string ini = "; " + element + " of the " + s.section + " skin (made by make_skins)\n[resources]\n";
    std::set<std::string> drawn;
    // The scroll element has a bitmap list of its own, used in place of the one in its table row.
    // Both lists end with a null pointer.
    const char* const* bitmaps = element == "scroll" ? kSkinScrollBitmaps : kind->bitmaps;
    for (int i = 0; bitmaps[i]; ++i) {
        std::string key = bitmaps[i];
        // A key listed twice is drawn and written once, so the element file has one line for it.
        if (!drawn.insert(key).second) continue;
        Drawn d = ElementBitmap(s, element, key);
        // No bitmap for this key: no file is written, and the key gets no line under [resources].
        if (!d.paint) continue;
        Picture p(d.w, d.h);
        d.paint(p);
        // The element's name goes in front because the elements of a skin share one folder and
        // several have keys in common. In the INI the name stands without ".bmp":
        // resize_corner=thick_frame_resize_corner.
        std::string file = element + "_" + key;
        out.Bytes("Skin/" + s.folder + "/" + file + ".bmp", p.Bmp(key.find("alpha") != std::string::npos));
        ini += key + "=" + file + "\n";
    }
    if (element == "menu")
        ini += "menu_font_name=CG Omega\nmenu_font_size=10\nmenu_font_style=normal\n"
               "popupmenu_font_name=CG Omega\npopupmenu_font_size=10\npopupmenu_font_style=normal\n";
    ini += "[colors]\n";
    for (int i = 0; kind->colours[i]; ++i)
        ini += std::string(kind->colours[i]) + "=" + ElementColour(s, element, kind->colours[i]) + "\n";
    ini += "[dimensions]\n";
    for (int i = 0; kind->dimensions[i]; ++i)
        ini += std::string(kind->dimensions[i]) + "=" +
               std::to_string(ElementDimension(element, kind->dimensions[i])) + "\n";
    // The name inside the INI files uses a backslash and is relative to Skin, while the path for
    // writing starts at the data folder.
    std::string name = s.folder + "\\" + element + ".ini";
    out.Text("Skin/" + s.folder + "/" + element + ".ini", ini);
    return name;
}

// Builds one container from the lists in the order given. Each line becomes an entry, read from a
// file or drawn in the skin's colours. A faulty line or name returns false before the container is
// written; a failed write is counted by the Writer and still returns true.
bool Container(Writer& out, const Skin& s, const std::vector<std::string>& lists,
               const std::vector<std::string>& search, const std::string& file) {
    std::vector<SkinResourceEntry> entries;
    for (const std::string& list : lists) {
        std::vector<media::ListLine> lines;
        // Doubles as the failure flag: each branch below leaves it empty on success, and it is
        // tested once after them.
        std::string error;
        if (!media::ReadListFile(list, &lines, &error)) {
            std::fprintf(stderr, "make_skins: %s\n", error.c_str());
            return false;
        }
        for (const media::ListLine& l : lines) {
            SkinResourceEntry e;
            e.name = l.words[0];
            if (l.words.size() >= 3 && l.words[1] == "file") {
                std::string path = l.words[2];
                // Repeats until no "{skin}" is left, 6 being its length. With the folder
                // "Standard", "{skin}/a.bmp" becomes "Standard/a.bmp".
                for (size_t at; (at = path.find("{skin}")) != std::string::npos;)
                    path.replace(at, 6, s.folder);
                std::string found = media::FindInFolders(search, path);
                if (found.empty() || !media::ReadBytes(found, &e.bmp)) error = "cannot find " + path;
            } else if (l.words.size() >= 2 && l.words[1] == "draw") {
                Drawn d = ContainerPicture(s, l.words, &error);
                // A refused line returns an empty painter and has set error, so nothing is drawn
                // and the test below reports it.
                if (d.paint) {
                    Picture p(d.w, d.h);
                    d.paint(p);
                    e.bmp = p.Bmp();
                }
            } else {
                error = "expected NAME draw ... or NAME file PATH";
            }
            if (!error.empty()) {
                std::fprintf(stderr, "make_skins: %s:%d: %s\n", list.c_str(), l.number, error.c_str());
                return false;
            }
            entries.push_back(std::move(e));
        }
    }
    std::vector<uint8_t> bytes;
    if (!BuildSkinResourceContainer(entries, &bytes)) {
        std::fprintf(stderr, "make_skins: the pictures of %s have a bad or repeated name\n", file.c_str());
        return false;
    }
    out.Bytes("Skin/" + s.folder + "/" + file, bytes);
    return true;
}

} // namespace

int main(int argc, char** argv) {
    media::CommandLine line =
        media::ParseCommandLine(argc, argv, kUsage, {"--skins", "--out", "--search", "--gui", "--lx256"});
    // --skins and --out are required and loose words are refused, since each list and folder has
    // to follow its own option. Wrong usage returns 2, failed work 1.
    if (line.One("--skins").empty() || line.One("--out").empty() || !line.operands.empty()) {
        std::fputs(kUsage, stderr);
        return 2;
    }
    std::vector<Skin> skins;
    if (!ReadSkins(line.One("--skins"), &skins)) {
        std::fprintf(stderr, "make_skins: cannot read the skins in %s\n", line.One("--skins").c_str());
        return 1;
    }
    Writer out{line.One("--out")};
    out.Text("Skin/none.ini", "; An element that a skin does not name: no bitmaps, black, no sizes.\n");
    {
        Picture tile(64, 64);
        PaintWallpaper(Hex("C9C3B4"), Hex("4A4538"), tile);
        out.Bytes("Wallpaper/tile.bmp", tile.Bmp());
        // The quiz window's background and its choice buttons (the quiz reads them from the
        // Standard skin whatever the current skin).
        Picture quiz(800, 600);
        PaintQuizBackground(quiz);
        out.Bytes("Wallpaper/bg_quiz.bmp", quiz.Bmp());
        // Written once, outside the loop over the skins, because these colours do not depend on a
        // skin.
        for (bool down : {false, true}) {
            Picture radio(22, 22);
            PaintQuizRadio(radio, down);
            out.Bytes(std::string("Skin/Standard/Controls/Button/Radio_") + (down ? "d" : "u") + "_quiz.bmp",
                      radio.Bmp());
        }
    }
    for (const Skin& s : skins) {
        std::string files = "[configuration files]\n";
        files += "GUIResources=" + s.folder + "\\GUIResources.lxr\n";
        files += "LX256Data=" + s.folder + "\\LX256Data.lxr\n";
        // Frames are listed by their own keys because they share the first row of
        // kSkinElementKinds. The loop after this one therefore starts at the second row, and stops
        // at the row whose key is null.
        for (const char* const* f = kSkinFrameKeys; *f; ++f)
            files += std::string(*f) + "=" + WriteElement(out, s, *f) + "\n";
        for (const SkinElementKind* k = kSkinElementKinds + 1; k->key; ++k)
            files += std::string(k->key) + "=" + WriteElement(out, s, k->key) + "\n";
        // Bad lists end the run here, before this skin's own INI and theme are written, while
        // files already written stay. Without any --gui or --lx256 option the containers are built
        // from no entries.
        if (!Container(out, s, line.All("--gui"), line.All("--search"), "GUIResources.lxr") ||
            !Container(out, s, line.All("--lx256"), line.All("--search"), "LX256Data.lxr"))
            return 1;
        Picture preview(160, 120);
        PaintPreview(s, preview);
        out.Bytes("Skin/" + s.folder + "/preview.bmp", preview.Bmp());
        Picture wallpaper(128, 128);
        PaintWallpaper(s.paper, s.dark, wallpaper);
        out.Bytes("Wallpaper/" + s.wallpaper, wallpaper.Bmp());
        // files begins with its own section heading, so it has to come after the last line of
        // [properties].
        out.Text("Skin/" + s.file, "[properties]\nname=" + s.name + "\nbackgroundbmp=" + s.wallpaper +
                                       "\npreviewbmp=" + s.folder + "\\preview.bmp\n" + files);
        out.Text("Themes/" + s.theme, "[settings]\nskin=" + s.file + "\nambiance=" + s.ambiance + "\n");
    }
    // Failed writes show up only here, as exit status 1 after the remaining output has been tried.
    return media::Finish(out.failures ? 1 : 0);
}
