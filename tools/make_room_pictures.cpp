// make_room_pictures: draws the rooms' animated-button pictures (the column of room buttons, the
// Menu button, the online board's chat and friends buttons, the lobby's buttons in three sizes
// with their animation frames) and the lobby's three backgrounds, plainly, with cairo.
#include <cairo.h>
#include <fontconfig/fontconfig.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <regex>
#include <string>
#include <vector>

#include "platform/pixandor/pixandor.h"
#include "platform/win32/path_map.h"
#include "tools/tool_options.h"

namespace {

struct Rgb {
    double r, g, b;
};

constexpr Rgb kGreen = {0.10, 0.36, 0.22};
constexpr Rgb kDeepGreen = {0.04, 0.20, 0.12};
constexpr Rgb kGold = {0.93, 0.78, 0.36};
constexpr Rgb kCream = {0.98, 0.95, 0.86};
constexpr Rgb kNavy = {0.07, 0.12, 0.26};
constexpr Rgb kTeal = {0.09, 0.33, 0.38};
constexpr double kPi = 3.14159265358979323846;
constexpr char kFace[] = "DejaVu Sans";

struct Canvas {
    cairo_surface_t* surface;
    cairo_t* cr;
    int w, h;
    Canvas(int width, int height) : w(width), h(height) {
        surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
        cr = cairo_create(surface);
    }
    ~Canvas() {
        cairo_destroy(cr);
        cairo_surface_destroy(surface);
    }
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;
    void Colour(Rgb c, double alpha = 1) { cairo_set_source_rgba(cr, c.r, c.g, c.b, alpha); }
    void RoundedRect(double x, double y, double rw, double rh, double radius) {
        cairo_new_sub_path(cr);
        cairo_arc(cr, x + rw - radius, y + radius, radius, -kPi / 2, 0);
        cairo_arc(cr, x + rw - radius, y + rh - radius, radius, 0, kPi / 2);
        cairo_arc(cr, x + radius, y + rh - radius, radius, kPi / 2, kPi);
        cairo_arc(cr, x + radius, y + radius, radius, kPi, 3 * kPi / 2);
        cairo_close_path(cr);
    }
    // Text centred on (cx, cy), shrunk until it fits maxWidth.
    void CentredText(const std::string& text, double cx, double cy, double size, double maxWidth, Rgb c,
                     bool bold = true) {
        cairo_select_font_face(cr, kFace, CAIRO_FONT_SLANT_NORMAL, bold ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
        cairo_text_extents_t e;
        for (;;) {
            cairo_set_font_size(cr, size);
            cairo_text_extents(cr, text.c_str(), &e);
            if (e.width <= maxWidth || size <= 6) break;
            size -= 0.5;
        }
        Colour(c);
        cairo_move_to(cr, cx - e.width / 2 - e.x_bearing, cy - e.height / 2 - e.y_bearing);
        cairo_show_text(cr, text.c_str());
    }
    // A 24-bit BMP of the picture (its pixels are opaque).
    bool Save(const std::string& path) {
        cairo_surface_flush(surface);
        BITMAPINFO* dib = dibCreate(w, h, 24, nullptr, 0);
        if (!dib) return false;
        const uint8_t* data = cairo_image_surface_get_data(surface);
        int stride = cairo_image_surface_get_stride(surface);
        BYTE* bits = dibBits(dib);
        for (int y = 0; y < h; ++y) {
            const uint32_t* row = reinterpret_cast<const uint32_t*>(data + static_cast<size_t>(y) * stride);
            BYTE* out = bits + static_cast<size_t>(h - 1 - y) * dibStride(dib);
            for (int x = 0; x < w; ++x) {
                out[3 * x] = static_cast<BYTE>(row[x]);
                out[3 * x + 1] = static_cast<BYTE>(row[x] >> 8);
                out[3 * x + 2] = static_cast<BYTE>(row[x] >> 16);
            }
        }
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        bool ok = dibWriteFile(HostPathToWindows(path).c_str(), dib) != FALSE;
        dibFree(dib);
        return ok;
    }
};

// ---- the room buttons: a green tablet with a gold edge and its label; the buttons have no
// caption of their own, the picture carries the word. The tablet fills its picture, so that no
// corner of another colour shows on the room's background.

void DrawTablet(Canvas& c, const std::string& label, double labelSize) {
    cairo_pattern_t* fill = cairo_pattern_create_linear(0, 0, 0, c.h);
    cairo_pattern_add_color_stop_rgb(fill, 0, kGreen.r + 0.12, kGreen.g + 0.14, kGreen.b + 0.1);
    cairo_pattern_add_color_stop_rgb(fill, 1, kDeepGreen.r, kDeepGreen.g, kDeepGreen.b);
    c.RoundedRect(0, 0, c.w, c.h, 2);
    cairo_set_source(c.cr, fill);
    cairo_fill(c.cr);
    cairo_pattern_destroy(fill);
    c.RoundedRect(1.5, 1.5, c.w - 3, c.h - 3, 2);
    c.Colour(kGold);
    cairo_set_line_width(c.cr, 2);
    cairo_stroke(c.cr);
    c.CentredText(label, c.w / 2.0, c.h / 2.0, labelSize, c.w - 24, kCream);
}

struct RoomButton {
    const char* pattern; // the file name before its two-digit frame number
    const char* label;
};
const RoomButton kRoomButtons[] = {
    {"lexadore", "Partie classique"}, {"duplicate", "Duplicate"},       {"anagram", "Anagrammes"},
    {"conundrum", "Énigmes"},          {"crossagram", "Anacroisé"},     {"tutorial", "Tutoriel"},
    {"library", "Bibliothèque"},       {"solvepos", "Meilleure solution"}, {"help", "Aide"},
    {"ratedgame", "Partie classée"},  {"tournament", "Tournoi"},       {"onlineB", "En ligne"},
    {"lan", "Réseau local"},           {"back", "Retour"},              {"rules", "Règles"},
    {"tips", "Conseils"},              {"exercices", "Exercices"},      {"commentedgames", "Parties commentées"},
};

// ---- the lobby's buttons: a medallion with a glyph and its label; while hovered, a light runs
// round its rim, one step a frame

struct LobbyButton {
    const char* pattern;
    const char* label;
    const char* glyph;
    int frames;
    Rgb colour;
    int sizes[3][2]; // plain, Small, Tiny
};
const LobbyButton kLobbyButtons[] = {
    {"play", "Jouer", "A", 39, {0.70, 0.22, 0.16}, {{142, 132}, {111, 103}, {107, 91}}},
    {"class", "Classe", "?", 25, {0.18, 0.36, 0.66}, {{134, 129}, {105, 101}, {101, 89}}},
    {"Championship", "Championnat", "1", 33, {0.74, 0.56, 0.12}, {{141, 134}, {110, 105}, {106, 92}}},
    {"Online", "En ligne", "@", 33, {0.16, 0.52, 0.46}, {{141, 133}, {110, 104}, {106, 91}}},
    {"profile", "Profils", "P", 1, {0.45, 0.28, 0.55}, {{148, 144}, {116, 113}, {111, 99}}},
    {"quit", "Sortir", "X", 1, {0.55, 0.16, 0.16}, {{132, 72}, {103, 56}, {99, 50}}},
    {"Load", "Charger", "+", 1, {0.20, 0.45, 0.25}, {{132, 72}, {103, 56}, {99, 50}}},
    {"Credit", "Crédits", "*", 1, {0.35, 0.35, 0.42}, {{132, 72}, {103, 56}, {99, 50}}},
    {"option", "Options", "O", 1, {0.30, 0.40, 0.55}, {{148, 144}, {116, 113}, {111, 99}}},
};
const char* const kSizeSuffixes[3] = {"", "Small", "Tiny"};

// The lobby button over the part of the lobby's background it stands on (at (x, y) of it), so that
// only the medallion or the pill shows; the button has no caption of its own.
void DrawLobbyButton(Canvas& c, const LobbyButton& b, int frame, cairo_surface_t* background, int x, int y) {
    c.Colour(kNavy);
    cairo_paint(c.cr);
    if (background) {
        cairo_set_source_surface(c.cr, background, -x, -y);
        cairo_paint(c.cr);
    }
    double space = c.h;
    bool wide = c.w > 1.5 * space;
    if (wide) {
        // The small buttons of the right-hand column: a pill.
        c.RoundedRect(2, 2, c.w - 4, space - 4, (space - 4) / 2);
        c.Colour(b.colour);
        cairo_fill_preserve(c.cr);
        c.Colour(kGold);
        cairo_set_line_width(c.cr, 2);
        cairo_stroke(c.cr);
        c.CentredText(b.label, c.w / 2.0, space / 2.0, space * 0.42, c.w - 20, kCream);
    } else {
        double radius = std::min(c.w, static_cast<int>(space)) / 2.0 - 3;
        double cx = c.w / 2.0, cy = space / 2.0;
        cairo_pattern_t* fill = cairo_pattern_create_radial(cx - radius / 3, cy - radius / 3, radius / 6, cx, cy, radius);
        cairo_pattern_add_color_stop_rgb(fill, 0, b.colour.r + 0.25, b.colour.g + 0.25, b.colour.b + 0.25);
        cairo_pattern_add_color_stop_rgb(fill, 1, b.colour.r * 0.6, b.colour.g * 0.6, b.colour.b * 0.6);
        cairo_arc(c.cr, cx, cy, radius, 0, 2 * kPi);
        cairo_set_source(c.cr, fill);
        cairo_fill(c.cr);
        cairo_pattern_destroy(fill);
        cairo_arc(c.cr, cx, cy, radius, 0, 2 * kPi);
        c.Colour(kGold);
        cairo_set_line_width(c.cr, 3);
        cairo_stroke(c.cr);
        if (frame > 0) {
            double a = 2 * kPi * frame / b.frames - kPi / 2;
            cairo_arc(c.cr, cx, cy, radius - 1, a, a + kPi / 3);
            c.Colour(kCream);
            cairo_set_line_width(c.cr, 5);
            cairo_stroke(c.cr);
        }
        c.CentredText(b.glyph, cx, cy - radius * 0.22, radius * 0.85, radius * 1.3, kCream);
        c.CentredText(b.label, cx, cy + radius * 0.52, radius * 0.3, radius * 1.7, kCream);
    }
}

// ---- the lobby's backgrounds

struct Background {
    const char* file;
    int w, h;
};
const Background kBackgrounds[] = {
    {"lobby_large.bmp", 1024, 768}, {"lobby_small.bmp", 800, 600}, {"lobby_tiny.bmp", 760, 520}};

void DrawBackground(Canvas& c) {
    cairo_pattern_t* sky = cairo_pattern_create_linear(0, 0, c.w, c.h);
    cairo_pattern_add_color_stop_rgb(sky, 0, kTeal.r, kTeal.g, kTeal.b);
    cairo_pattern_add_color_stop_rgb(sky, 1, kNavy.r, kNavy.g, kNavy.b);
    cairo_set_source(c.cr, sky);
    cairo_paint(c.cr);
    cairo_pattern_destroy(sky);
    // A scatter of faint lettered tiles.
    const char* letters = "LEXADORE";
    double tile = c.w / 24.0;
    for (int i = 0; i < 24; ++i) {
        double x = std::fmod(i * 0.618034 * c.w * 3.7, c.w - tile);
        double y = std::fmod(i * 0.414214 * c.h * 5.3, c.h * 0.82 - tile);
        c.RoundedRect(x, y, tile, tile, tile / 6);
        c.Colour(kCream, 0.05);
        cairo_fill(c.cr);
        std::string letter(1, letters[i % 8]);
        c.CentredText(letter, x + tile / 2, y + tile / 2, tile * 0.6, tile, kCream);
    }
    // Veil the scatter so the buttons stand out, and write the title at the foot.
    c.Colour(kNavy, 0.75);
    cairo_paint(c.cr);
    c.CentredText("LEXADORE® Édition 2005", c.w / 2.0, c.h - c.h / 16.0, c.h / 20.0, c.w * 0.6, kGold);
}

// The places of the lobby's buttons, by the picture name before the frame number
// ("playSmall"), from the "{p:x,y ... n:name%02d.bmp" fields of the resource script's lobby
// dialogs; empty when the script cannot be read.
std::map<std::string, std::pair<int, int>> ReadButtonPlaces(const std::string& script) {
    std::map<std::string, std::pair<int, int>> places;
    std::ifstream in(script);
    static const std::regex kField(R"(\{p:(-?\d+),(-?\d+) [^}]*n:([A-Za-z]+)%02d\.bmp)");
    std::string line;
    std::smatch m;
    while (std::getline(in, line))
        if (std::regex_search(line, m, kField)) places[m[3]] = {std::stoi(m[1]), std::stoi(m[2])};
    return places;
}

} // namespace

int main(int argc, char** argv) {
    CToolOptions options(
        "make_room_pictures", "--anim FOLDER --lobby FOLDER --layout SCRIPT",
        "Draws the room buttons' and the lobby buttons' pictures (frame numbers from 00) into\n"
        "the anim FOLDER, and the lobby's three backgrounds into the lobby FOLDER; each lobby\n"
        "button stands on the part of its background that the resource SCRIPT places it on.");
    std::string anim, lobby, layout;
    options.Option("--anim", &anim);
    options.Option("--lobby", &lobby);
    options.Option("--layout", &layout);
    if (int end = options.Parse(argc, argv); end != kToolGoesOn) return end;
    if (anim.empty() || lobby.empty() || layout.empty())
        return options.Fail("--anim FOLDER, --lobby FOLDER and --layout SCRIPT are needed");
    std::map<std::string, std::pair<int, int>> places = ReadButtonPlaces(layout);
    if (places.empty()) return options.Fail("no button places in " + layout);
    bool ok = true;
    // The backgrounds first: the lobby buttons are drawn over them.
    std::vector<std::unique_ptr<Canvas>> backgrounds;
    for (const Background& b : kBackgrounds) {
        backgrounds.push_back(std::make_unique<Canvas>(b.w, b.h));
        DrawBackground(*backgrounds.back());
        ok = backgrounds.back()->Save(lobby + "/" + b.file) && ok;
    }
    for (const RoomButton& b : kRoomButtons) {
        Canvas c(282, 70);
        DrawTablet(c, b.label, 24);
        ok = c.Save(anim + "/" + b.pattern + "00.bmp") && ok;
    }
    {
        Canvas c(90, 45);
        DrawTablet(c, "Menu", 16);
        ok = c.Save(anim + "/menu00.bmp") && ok;
    }
    // The online board's chat and friends buttons, the size of the Menu button.
    for (const auto& [file, label] : {std::pair{"chat00.bmp", "Chat"}, std::pair{"friends00.bmp", "Amis"}}) {
        Canvas c(90, 45);
        DrawTablet(c, label, 16);
        ok = c.Save(anim + "/" + file) && ok;
    }
    for (const LobbyButton& b : kLobbyButtons)
        for (int size = 0; size < 3; ++size)
            for (int frame = 0; frame < b.frames; ++frame) {
                Canvas c(b.sizes[size][0], b.sizes[size][1]);
                auto place = places.find(std::string(b.pattern) + kSizeSuffixes[size]);
                if (place == places.end()) {
                    std::fprintf(stderr, "make_room_pictures: %s has no place in %s\n", b.pattern,
                                 layout.c_str());
                    ok = false;
                    continue;
                }
                DrawLobbyButton(c, b, frame, backgrounds[(size_t)size]->surface, place->second.first,
                                place->second.second);
                char name[64];
                std::snprintf(name, sizeof name, "%s%s%02d.bmp", b.pattern, kSizeSuffixes[size], frame);
                ok = c.Save(anim + "/" + name) && ok;
            }
    backgrounds.clear();
    if (!ok) std::fprintf(stderr, "make_room_pictures: a picture could not be written\n");
    // cairo's and fontconfig's caches, kept for the life of the program, go too.
    cairo_debug_reset_static_data();
    FcFini();
    return ok ? 0 : 1;
}
