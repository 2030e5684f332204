// make_personalities: writes the computer personalities' .ZVP files and draws their faces from
// one UTF-8 source per personality ("key: value" lines, see data/personalities).
// Usage: make_personalities --out PERSONALITIES_FOLDER --faces FACES_FOLDER SOURCE...
//
// Each face is an 80 x 100 picture drawn with cairo from the source's "face" line and written
// as a 24-bit BMP named after the personality's picture name.
#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "platform/win32/codepage.h"
#include "platform/win32/path_map.h"
#include "players/personality.h"
#include "tools/tool_options.h"

namespace {

// Compiles text descriptions of computer players into binary records and paints a small portrait
// for each. For each source, main reads the keys, builds and checks the record, refuses a display
// name already used in this run, writes the personality file and then draws the face. The face
// passes from text to a Face, is painted in layers on a cairo surface from back to front, and is
// saved as a BMP. Helpers report a problem through Fail and return false, so the first error ends
// the run with exit code 1. Files finished before that error stay on disk.
constexpr int kFaceWidth = 80;
constexpr int kFaceHeight = 100;

// One parsed source file; the path is kept for error messages. Get gives an empty string for an
// absent key, so a missing key and an empty value look the same to callers.
struct Source {
    std::string path;
    std::map<std::string, std::string> values;
    std::string Get(const std::string& key) const {
        auto it = values.find(key);
        return it == values.end() ? "" : it->second;
    }
};

// Returns false in each case, so a check can print its message and leave with "return Fail(...)".
bool Fail(const Source& s, const std::string& why) {
    std::fprintf(stderr, "make_personalities: %s: %s\n", s.path.c_str(), why.c_str());
    return false;
}

// Only an unreadable file fails here; unknown keys are stored without complaint, and a repeated
// key keeps its last value.
bool ReadSource(const std::string& path, Source* source) {
    source->path = path;
    std::ifstream in(path);
    if (!in) return Fail(*source, "cannot be read");
    std::string line;
    while (std::getline(in, line)) {
        // getline leaves the carriage return of a CRLF line, which would otherwise end up in the
        // value.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty() || line[0] == '#') continue;
        // Only the first colon followed by a blank splits the line, so "short: a: b" gives the key
        // "short" and the value "a: b".
        size_t colon = line.find(": ");
        std::string key = line.substr(0, colon == std::string::npos ? line.size() : colon);
        // A line such as "flags:" with nothing after the colon still yields the key "flags", with
        // an empty value.
        if (colon == std::string::npos && key.back() == ':') key.pop_back();
        source->values[key] = colon == std::string::npos ? "" : line.substr(colon + 2);
    }
    return true;
}

// A text into a fixed field in Windows-1252; false when it does not fit or has no such letters.
bool PutText(const Source& s, const std::string& utf8, char* field, size_t size, const char* what) {
    bool lossy = false;
    std::string text = Utf8ToCp1252(utf8, &lossy);
    if (lossy) return Fail(s, std::string(what) + " has a letter outside Windows-1252");
    // One byte is kept for the terminating zero, so a field of 8 takes 7 characters. The length is
    // measured after conversion, where an accented letter is one byte and not two.
    if (text.size() >= size) return Fail(s, std::string(what) + " does not fit its field");
    std::memcpy(field, text.c_str(), text.size() + 1);
    return true;
}

// The whole text must be a decimal number between low and high, both included; "12x" is refused.
// On failure *value is left as it was.
bool GetInt(const Source& s, const std::string& key, int low, int high, int32_t* value) {
    const std::string text = s.Get(key);
    char* end = nullptr;
    long v = std::strtol(text.c_str(), &end, 10);
    // strtol turns an empty text into 0 with *end at the terminator, so without the first test a
    // missing key would pass as 0 where 0 is in range.
    if (text.empty() || *end || v < low || v > high)
        return Fail(s, "\"" + key + "\" is not a number in range");
    *value = static_cast<int32_t>(v);
    return true;
}

// The computer player's evaluation switches, by their names in the sources.
struct FlagName {
    const char* name;
    // The lambdas in the table capture nothing, so they convert to this plain function pointer.
    // They only switch something on; none clears a field.
    void (*set)(AIProfile&);
};
const FlagName kFlags[] = {
    {"rack leave", [](AIProfile& p) { p.m_bRackLeave = 1; }},
    {"rack balance", [](AIProfile& p) { p.m_bRackBalance = 1; }},
    {"blocking", [](AIProfile& p) { p.m_bBlocking = 1; }},
    {"openness", [](AIProfile& p) { p.m_bOpenness = 1; }},
    {"tile changing", [](AIProfile& p) { p.m_bTileChanging = 1; }},
    {"start game", [](AIProfile& p) { p.m_bStartGame = 1; }},
    {"end game", [](AIProfile& p) { p.m_bEndGame = 1; }},
    {"look ahead", [](AIProfile& p) { p.m_bLookAheadForBlocking = 1; }},
    {"save premium tiles", [](AIProfile& p) { p.m_bSavePremiumTiles = 1; }},
    {"dynamic rack leave", [](AIProfile& p) { p.m_bDynamicRackLeave = 1; }},
    {"end game simulation", [](AIProfile& p) { p.m_bEndGameSimulation = 1; }},
};

// Checks and converts the values of one source. It stops at the first problem with the record
// partly filled, so the caller must not use the record after false.
bool BuildRecord(const Source& s, PersonalityRecord* r) {
    r->formatNumber = kPersonalityFormatNumber;
    int32_t level = 0, strength = 0;
    if (!GetInt(s, "kind", kPersonalityByName, kPersonalityListed, &r->kind) ||
        !GetInt(s, "rating", 1, kMaxPersonalityRating, &r->storedRating) ||
        !GetInt(s, "rating mode", 0, kRatingModeBenchmarked, &r->ratingMode) ||
        !GetInt(s, "speed base", 0, 1 << 30, &r->speedBase) || !GetInt(s, "age", 1, 120, &r->age) ||
        !GetInt(s, "dictionary level", 0, 15, &level) || !GetInt(s, "strength", 0, 500, &strength))
        return false;
    // The range test above knows only the lowest and highest accepted number; this one admits just
    // the four listed kinds.
    const int kinds[] = {kPersonalityByName, kPersonalityEngine, kPersonalityFixed, kPersonalityListed};
    if (std::find(std::begin(kinds), std::end(kinds), r->kind) == std::end(kinds))
        return Fail(s, "unknown kind");
    const std::string gender = s.Get("gender");
    if (gender != "woman" && gender != "man") return Fail(s, "gender is woman or man");
    r->gender = gender == "man" ? 1 : 0;
    r->ageBands = 0;
    std::istringstream bands(s.Get("age bands"));
    // The numbers are combined as bits: "1 4" gives 5, and a missing key leaves 0. Reading ends at
    // the first thing that is not a number.
    for (int band; bands >> band;) r->ageBands |= band;
    r->aiProfile.m_nDictionaryLevel = level;
    r->aiProfile.m_nStrength = strength;
    std::istringstream flags(s.Get("flags"));
    for (std::string flag; std::getline(flags, flag, ',');) {
        // Removes the blanks after a comma. For a piece of blanks only, the search returns npos
        // and erase clears the whole string, which the next line skips.
        flag.erase(0, flag.find_first_not_of(' '));
        if (flag.empty()) continue;
        const FlagName* found = nullptr;
        // The match is exact, so capitals or a trailing blank make a flag unknown.
        for (const FlagName& f : kFlags)
            if (flag == f.name) found = &f;
        if (!found) return Fail(s, "unknown flag \"" + flag + "\"");
        found->set(r->aiProfile);
    }
    const std::string file = s.Get("file");
    // Four characters from the full stop to the end means the stop and three letters: in "ab.bmp"
    // the size is 6, the stop is at 2, and 6 - 2 is 4.
    if (file.find('.') == std::string::npos || file.find('.') != file.rfind('.') ||
        file.size() - file.find('.') != 4)
        return Fail(s, "the picture name needs one full stop and a three-letter extension");
    const std::string name = s.Get("name");
    // The empty name has to be tested first, since back() must not be called on an empty string.
    if (name.empty() || name.back() == ' ' || name.find(" (") != std::string::npos)
        return Fail(s, "a display name with no trailing blank and no \" (\"");
    // The chain stops at the first text that fails. The long and rating texts each join two values
    // with an empty line between them, so both values and the 4 bytes of line ends must fit the
    // one field.
    return PutText(s, file, r->fileName, sizeof r->fileName, "file") &&
           PutText(s, name, r->displayName, sizeof r->displayName, "name") &&
           PutText(s, s.Get("short"), r->shortDescription, sizeof r->shortDescription, "short") &&
           PutText(s, s.Get("long") + "\r\n\r\n" + s.Get("long.en"), r->longDescription,
                   sizeof r->longDescription, "long") &&
           PutText(s, s.Get("rating text") + "\r\n\r\n" + s.Get("rating text.en"), r->ratingText,
                   sizeof r->ratingText, "rating text");
}

// ---- Faces

struct Colour {
    // Each channel runs from 0 to 1, as cairo expects.
    double r, g, b;
};

// The text must be "#" and six more characters: "#ff8000" gives red 1.0, green 128 / 255, about
// 0.5, and blue 0.
bool ParseColour(const std::string& text, Colour* c) {
    unsigned v = 0;
    if (text.size() != 7 || text[0] != '#' || std::sscanf(text.c_str() + 1, "%6x", &v) != 1) return false;
    *c = {((v >> 16) & 255) / 255.0, ((v >> 8) & 255) / 255.0, (v & 255) / 255.0};
    return true;
}

// Factors below 1 darken and factors above 1 brighten. The clamp keeps a channel in range: 0.95 x
// 1.08 is 1.026 and becomes 1.
Colour Shade(Colour c, double f) {
    auto clamp = [](double v) { return v < 0 ? 0 : v > 1 ? 1 : v; };
    return {clamp(c.r * f), clamp(c.g * f), clamp(c.b * f)};
}

void SetColour(cairo_t* cr, Colour c, double alpha = 1.0) {
    cairo_set_source_rgba(cr, c.r, c.g, c.b, alpha);
}

// Scales a unit circle, then restores the matrix before the caller strokes, so the pen keeps an
// even width. It only adds to the current path; the caller fills or strokes it. If a point is
// already current, cairo joins it to the new arc with a line, which has no area between two filled
// ellipses but would show in a stroke.
void Ellipse(cairo_t* cr, double x, double y, double rx, double ry) {
    cairo_save(cr);
    cairo_translate(cr, x, y);
    cairo_scale(cr, rx, ry);
    cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
    cairo_restore(cr);
}

// The "face" line in parsed form. An empty glasses or beard means that none is drawn.
struct Face {
    Colour skin, hair, eyes, shirt, background;
    std::string style, glasses, beard, mouth;
    int age;
};

// Splits the line at white space into name=value parts, so a value cannot contain a blank. All
// five colours and a known hair style are required; the other parts may be left out.
bool ReadFace(const Source& s, Face* face) {
    std::map<std::string, std::string> parts;
    std::istringstream in(s.Get("face"));
    for (std::string part; in >> part;) {
        size_t eq = part.find('=');
        if (eq == std::string::npos) return Fail(s, "face part \"" + part + "\" has no value");
        parts[part.substr(0, eq)] = part.substr(eq + 1);
    }
    for (const char* key : {"skin", "hair", "eyes", "shirt", "background"}) {
        Colour c;
        // For a missing colour, parts[key] yields an empty string, which fails the length test and
        // so gives the same message as a malformed one.
        if (!ParseColour(parts[key], &c)) return Fail(s, std::string("face ") + key + " is not #rrggbb");
        if (!std::strcmp(key, "skin")) face->skin = c;
        if (!std::strcmp(key, "hair")) face->hair = c;
        if (!std::strcmp(key, "eyes")) face->eyes = c;
        if (!std::strcmp(key, "shirt")) face->shirt = c;
        if (!std::strcmp(key, "background")) face->background = c;
    }
    face->style = parts["style"];
    face->glasses = parts["glasses"];
    face->beard = parts["beard"];
    face->mouth = parts["mouth"].empty() ? "smile" : parts["mouth"];
    const char* styles[] = {"short", "long", "bun", "bald", "curly", "bob", "ponytail"};
    if (std::find_if(std::begin(styles), std::end(styles), [&](const char* x) { return face->style == x; }) ==
        std::end(styles))
        return Fail(s, "unknown hair style \"" + face->style + "\"");
    // atoi checks nothing, but BuildRecord has already required an age from 1 to 120 before main
    // gets to the face.
    face->age = std::atoi(s.Get("age").c_str());
    return true;
}

// The head's centre and radii.
constexpr double kHeadX = 40, kHeadY = 47, kHeadRx = 19, kHeadRy = 24;

// Must run before the head is painted, so that the head covers the middle of these shapes. The
// darker shade sets them back from the front hair; styles other than these three draw nothing
// here.
void DrawHairBehind(cairo_t* cr, const Face& f) {
    SetColour(cr, Shade(f.hair, 0.85));
    if (f.style == "long") {
        cairo_move_to(cr, kHeadX - 23, 40);
        cairo_curve_to(cr, kHeadX - 26, 70, kHeadX - 24, 82, kHeadX - 16, 86);
        cairo_line_to(cr, kHeadX + 16, 86);
        cairo_curve_to(cr, kHeadX + 24, 82, kHeadX + 26, 70, kHeadX + 23, 40);
        cairo_close_path(cr);
        cairo_fill(cr);
    } else if (f.style == "bun") {
        // The bun spans y 9 to 25 while the head begins at 47 - 24 = 23, so nearly all of it
        // stands above the head.
        Ellipse(cr, kHeadX, 17, 10, 8);
        cairo_fill(cr);
    } else if (f.style == "ponytail") {
        cairo_move_to(cr, kHeadX + 16, 32);
        cairo_curve_to(cr, kHeadX + 34, 36, kHeadX + 30, 66, kHeadX + 22, 74);
        cairo_curve_to(cr, kHeadX + 24, 60, kHeadX + 22, 46, kHeadX + 12, 38);
        cairo_close_path(cr);
        cairo_fill(cr);
    }
}

// Runs after the head so that the hair lies over the skin. Bald and curly return early because
// they replace the cap instead of adding to it.
void DrawHairFront(cairo_t* cr, const Face& f) {
    SetColour(cr, f.hair);
    if (f.style == "bald") {
        Ellipse(cr, kHeadX - 18, 44, 4, 8);
        Ellipse(cr, kHeadX + 18, 44, 4, 8);
        cairo_fill(cr);
        return;
    }
    if (f.style == "curly") {
        for (int i = 0; i < 9; ++i) {
            // Nine curls in a half circle from left to right. As y grows downwards, angles from pi
            // to 2 pi go over the top: i = 0 is at (21, 38), i = 4 at (40, 20) and i = 8 at (59,
            // 38).
            double a = M_PI + i * M_PI / 8;
            Ellipse(cr, kHeadX + 19 * std::cos(a), 38 + 18 * std::sin(a), 7, 7);
            cairo_fill(cr);
        }
        return;
    }
    // A cap over the top of the head, down to the temples, with a fringe line.
    cairo_move_to(cr, kHeadX - kHeadRx - 1, 46);
    // The control points at y 14 are not reached: the curve peaks at y 22, just above the head's
    // top at 23. The next curve returns lower down and leaves the forehead free.
    cairo_curve_to(cr, kHeadX - kHeadRx - 3, 14, kHeadX + kHeadRx + 3, 14, kHeadX + kHeadRx + 1, 46);
    cairo_curve_to(cr, kHeadX + 14, 32, kHeadX - 2, 28, kHeadX - kHeadRx - 1, 46);
    cairo_fill(cr);
    if (f.style == "bob" || f.style == "long") {
        // The side factor mirrors one outline. On the right, the strand runs from x 60 at the top
        // to 63 at its outer lower corner, with its inner edge at 55.
        for (int side : {-1, 1}) {
            cairo_move_to(cr, kHeadX + side * (kHeadRx + 1), 36);
            cairo_line_to(cr, kHeadX + side * (kHeadRx + 4), f.style == "bob" ? 62 : 74);
            cairo_line_to(cr, kHeadX + side * (kHeadRx - 4), f.style == "bob" ? 62 : 74);
            cairo_line_to(cr, kHeadX + side * (kHeadRx - 4), 44);
            cairo_close_path(cr);
            cairo_fill(cr);
        }
    }
}

// The order of the parts matters: the beard comes before the mouth so that the lips stay visible
// on it, the moustache after the mouth, and the glasses last, over the eyes.
void DrawFeatures(cairo_t* cr, const Face& f) {
    const double eyeY = 47;
    // Eyebrows.
    SetColour(cr, Shade(f.hair, f.style == "bald" ? 0.6 : 0.8));
    cairo_set_line_width(cr, 1.6);
    for (int side : {-1, 1}) {
        cairo_move_to(cr, kHeadX + side * 4, eyeY - 6);
        cairo_line_to(cr, kHeadX + side * 12, eyeY - 7);
    }
    cairo_stroke(cr);
    // Eyes: white, iris, pupil, a spark.
    for (int side : {-1, 1}) {
        // Each eye is stacked from large to small, and each layer leaves a ring of the one below
        // visible.
        const double x = kHeadX + side * 8;
        cairo_set_source_rgb(cr, 1, 1, 1);
        Ellipse(cr, x, eyeY, 4.2, 2.8);
        cairo_fill(cr);
        SetColour(cr, f.eyes);
        Ellipse(cr, x, eyeY, 2.3, 2.3);
        cairo_fill(cr);
        cairo_set_source_rgb(cr, 0.05, 0.05, 0.05);
        Ellipse(cr, x, eyeY, 1.1, 1.1);
        cairo_fill(cr);
        cairo_set_source_rgb(cr, 1, 1, 1);
        // The offset is not multiplied by side, so the spark sits on the same side of both pupils,
        // as from a single light.
        Ellipse(cr, x + 0.8, eyeY - 0.8, 0.5, 0.5);
        cairo_fill(cr);
    }
    // Lines of age at the eyes.
    if (f.age >= 55) {
        // A darker tone of the skin itself, so the wrinkles suit any skin colour.
        SetColour(cr, Shade(f.skin, 0.75));
        cairo_set_line_width(cr, 0.7);
        for (int side : {-1, 1}) {
            cairo_move_to(cr, kHeadX + side * 13, eyeY - 1);
            cairo_line_to(cr, kHeadX + side * 15.5, eyeY - 2.5);
            cairo_move_to(cr, kHeadX + side * 13, eyeY + 1);
            cairo_line_to(cr, kHeadX + side * 15.5, eyeY + 2.5);
        }
        cairo_stroke(cr);
    }
    // Nose.
    SetColour(cr, Shade(f.skin, 0.78));
    cairo_set_line_width(cr, 1.2);
    cairo_move_to(cr, kHeadX, eyeY + 2);
    cairo_curve_to(cr, kHeadX - 1, eyeY + 7, kHeadX - 3, eyeY + 9, kHeadX + 1, eyeY + 10);
    cairo_stroke(cr);
    // Beard under the mouth.
    if (f.beard == "full" || f.beard == "stubble") {
        // Stubble uses the outline of the full beard at 35 % opacity, so the skin shows through.
        SetColour(cr, f.hair, f.beard == "stubble" ? 0.35 : 1.0);
        // The outline follows the jaw down to y 69.5 and comes back at 57.5 in the middle. The
        // mouth at 62 lies inside it, which is why the mouth is drawn afterwards.
        cairo_move_to(cr, kHeadX - kHeadRx + 1, 50);
        cairo_curve_to(cr, kHeadX - kHeadRx + 2, 76, kHeadX + kHeadRx - 2, 76, kHeadX + kHeadRx - 1, 50);
        cairo_curve_to(cr, kHeadX + 10, 60, kHeadX - 10, 60, kHeadX - kHeadRx + 1, 50);
        cairo_fill(cr);
    }
    // Mouth.
    const double mouthY = 62;
    cairo_set_source_rgb(cr, 0.55, 0.15, 0.15);
    cairo_set_line_width(cr, 1.4);
    if (f.mouth == "grin") {
        cairo_move_to(cr, kHeadX - 6, mouthY - 1);
        cairo_curve_to(cr, kHeadX - 3, mouthY + 5, kHeadX + 3, mouthY + 5, kHeadX + 6, mouthY - 1);
        cairo_close_path(cr);
        // Keeps the path for the stroke that follows; a plain fill would clear it.
        cairo_fill_preserve(cr);
        cairo_stroke(cr);
    } else if (f.mouth == "flat") {
        cairo_move_to(cr, kHeadX - 5, mouthY);
        cairo_line_to(cr, kHeadX + 5, mouthY);
        cairo_stroke(cr);
    } else {
        cairo_move_to(cr, kHeadX - 6, mouthY - 1);
        cairo_curve_to(cr, kHeadX - 3, mouthY + 3, kHeadX + 3, mouthY + 3, kHeadX + 6, mouthY - 1);
        cairo_stroke(cr);
    }
    if (f.beard == "moustache" || f.beard == "full") {
        // A full beard gets this shape as well, and the slightly darker shade keeps it distinct
        // from the beard.
        SetColour(cr, Shade(f.hair, 0.9));
        cairo_move_to(cr, kHeadX - 8, mouthY - 2);
        cairo_curve_to(cr, kHeadX - 4, mouthY - 7, kHeadX + 4, mouthY - 7, kHeadX + 8, mouthY - 2);
        cairo_curve_to(cr, kHeadX + 3, mouthY - 4, kHeadX - 3, mouthY - 4, kHeadX - 8, mouthY - 2);
        cairo_fill(cr);
    }
    // Glasses over the eyes.
    if (f.glasses == "round" || f.glasses == "square") {
        cairo_set_source_rgb(cr, 0.15, 0.15, 0.18);
        cairo_set_line_width(cr, 1.2);
        for (int side : {-1, 1}) {
            const double x = kHeadX + side * 8;
            if (f.glasses == "round")
                Ellipse(cr, x, eyeY, 5.5, 5.0);
            else
                cairo_rectangle(cr, x - 5.5, eyeY - 4.5, 11, 9);
            // Stroking each lens by itself clears the path; otherwise cairo would draw a line
            // joining the first lens to a round second one.
            cairo_stroke(cr);
        }
        // The bridge fits the gap exactly: the lenses are centred at 32 and 48 and reach 5.5 to
        // each side, so their inner edges are at 37.5 and 42.5.
        cairo_move_to(cr, kHeadX - 2.5, eyeY - 1);
        cairo_line_to(cr, kHeadX + 2.5, eyeY - 1);
        cairo_stroke(cr);
    }
}

// Paints from back to front, each layer hiding part of the one before. Moving a step changes what
// is visible, not just the order.
void DrawFace(cairo_t* cr, const Face& f) {
    cairo_pattern_t* sky = cairo_pattern_create_linear(0, 0, 0, kFaceHeight);
    cairo_pattern_add_color_stop_rgb(sky, 0, Shade(f.background, 1.08).r, Shade(f.background, 1.08).g,
                                     Shade(f.background, 1.08).b);
    cairo_pattern_add_color_stop_rgb(sky, 1, Shade(f.background, 0.82).r, Shade(f.background, 0.82).g,
                                     Shade(f.background, 0.82).b);
    cairo_set_source(cr, sky);
    cairo_paint(cr);
    // The context holds its own reference to the pattern, so this gives up only the local one.
    cairo_pattern_destroy(sky);

    DrawHairBehind(cr, f);
    // Shoulders and the collar.
    SetColour(cr, f.shirt);
    // The centre lies below the lower edge of the picture, so only the upper part of the ellipse
    // shows, from y 80 down.
    Ellipse(cr, kHeadX, 104, 36, 24);
    cairo_fill(cr);
    // Neck.
    SetColour(cr, Shade(f.skin, 0.88));
    // Starts at y 62, inside the head, which reaches 71 and is painted later; this leaves no gap
    // under the chin.
    cairo_rectangle(cr, kHeadX - 7, 62, 14, 20);
    cairo_fill(cr);
    // A triangle of skin over the shirt, pointing down to y 90, forms the open collar.
    cairo_move_to(cr, kHeadX - 8, 80);
    cairo_line_to(cr, kHeadX, 90);
    cairo_line_to(cr, kHeadX + 8, 80);
    cairo_close_path(cr);
    cairo_fill(cr);
    // Ears and head.
    SetColour(cr, Shade(f.skin, 0.93));
    // Centred on the edge of the head, so the head painted next hides the inner half of each ear.
    Ellipse(cr, kHeadX - kHeadRx, 49, 3.5, 5.5);
    Ellipse(cr, kHeadX + kHeadRx, 49, 3.5, 5.5);
    cairo_fill(cr);
    SetColour(cr, f.skin);
    Ellipse(cr, kHeadX, kHeadY, kHeadRx, kHeadRy);
    cairo_fill(cr);
    // A little colour on the cheeks.
    cairo_set_source_rgba(cr, 0.9, 0.4, 0.4, 0.18);
    Ellipse(cr, kHeadX - 11, 56, 4, 2.5);
    Ellipse(cr, kHeadX + 11, 56, 4, 2.5);
    cairo_fill(cr);
    DrawHairFront(cr, f);
    DrawFeatures(cr, f);
    // A thin frame.
    cairo_set_source_rgb(cr, 0.25, 0.25, 0.3);
    cairo_set_line_width(cr, 1);
    // The half-pixel offset centres the line on the outermost pixels. On whole coordinates, a line
    // of width 1 would be spread over two rows of pixels.
    cairo_rectangle(cr, 0.5, 0.5, kFaceWidth - 1, kFaceHeight - 1);
    cairo_stroke(cr);
}

// Writes the lowest byte first, as BMP requires, on any host: 40 in 4 bytes becomes 28 00 00 00.
void PutLe(std::vector<uint8_t>& out, uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

// The surface as a bottom-up 24-bit BMP.
bool WriteBmp(cairo_surface_t* surface, const std::string& path) {
    // Cairo requires this before the pixels are read directly, so that pending drawing has reached
    // the memory.
    cairo_surface_flush(surface);
    const uint8_t* pixels = cairo_image_surface_get_data(surface);
    // Cairo chooses the row length in memory, so rows are found by the stride and not by 4 x
    // width.
    const int stride = cairo_image_surface_get_stride(surface);
    // Rows are rounded up to a multiple of 4 bytes. 80 x 3 is 240 already, so a picture has 24000
    // pixel bytes and the file 24054 bytes.
    const int rowBytes = (kFaceWidth * 3 + 3) / 4 * 4;
    const uint32_t pixelBytes = static_cast<uint32_t>(rowBytes * kFaceHeight);
    std::vector<uint8_t> out;
    out.push_back('B');
    out.push_back('M');
    PutLe(out, 54 + pixelBytes, 4);
    PutLe(out, 0, 4);
    PutLe(out, 54, 4);
    PutLe(out, 40, 4);
    PutLe(out, kFaceWidth, 4);
    PutLe(out, kFaceHeight, 4);
    PutLe(out, 1, 2);
    PutLe(out, 24, 2);
    PutLe(out, 0, 4);
    PutLe(out, pixelBytes, 4);
    PutLe(out, 2835, 4);
    PutLe(out, 2835, 4);
    PutLe(out, 0, 4);
    PutLe(out, 0, 4);
    // The height in the header is positive, which means bottom row first, while cairo keeps the
    // top row first.
    for (int y = kFaceHeight - 1; y >= 0; --y) {
        const uint8_t* row = pixels + y * stride;
        for (int x = 0; x < kFaceWidth; ++x) {
            // Cairo's ARGB32 is a native-endian word: blue, green, red, alpha in memory here.
            out.push_back(row[4 * x + 0]);
            out.push_back(row[4 * x + 1]);
            out.push_back(row[4 * x + 2]);
        }
        // Adds nothing at a width of 80, but keeps the rows aligned if kFaceWidth changes.
        out.insert(out.end(), rowBytes - kFaceWidth * 3, 0);
    }
    std::ofstream file(path, std::ios::binary);
    file.write(reinterpret_cast<const char*>(out.data()), static_cast<std::streamsize>(out.size()));
    return static_cast<bool>(file);
}

// Expects a source that BuildRecord has accepted, because the "file" value becomes the name of the
// picture here without another check.
bool MakeFace(const Source& s, const std::string& folder) {
    Face face;
    if (!ReadFace(s, &face)) return false;
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, kFaceWidth, kFaceHeight);
    cairo_t* cr = cairo_create(surface);
    cairo_set_antialias(cr, CAIRO_ANTIALIAS_BEST);
    DrawFace(cr, face);
    // The surface has its own reference and outlives the context, so its pixels can still be read.
    cairo_destroy(cr);
    bool ok = WriteBmp(surface, folder + "/" + s.Get("file"));
    cairo_surface_destroy(surface);
    return ok || Fail(s, "the face cannot be written");
}

} // namespace

int main(int argc, char** argv) {
    CToolOptions options(
        "make_personalities", "--out FOLDER --faces FOLDER SOURCE...",
        "Writes each source's personality (.ZVP) into --out and draws its face into --faces.");
    std::string out, faces;
    std::vector<std::string> sources;
    options.Option("--out", &out);
    options.Option("--faces", &faces);
    options.Operands(1, 1000, &sources);
    if (int end = options.Parse(argc, argv); end != kToolGoesOn) return end;
    // Parse alone does not ensure that both folders were given, so they are checked here, before
    // any source is read.
    if (out.empty() || faces.empty()) return options.Fail("--out FOLDER and --faces FOLDER are needed");
    // Maps each case-folded display name to the source that used it, so that the message can name
    // the other file.
    std::map<std::string, std::string> names;
    for (const std::string& path : sources) {
        Source s;
        PersonalityRecord record;
        // The record is built only when the source could be read; both functions have already
        // printed the reason for a failure.
        if (!ReadSource(path, &s) || !BuildRecord(s, &record)) return 1;
        // Names must stay apart without regard to case: the lists find personalities by name.
        std::string folded = record.displayName;
        // Folded byte by byte as Windows-1252, the encoding PutText left in the record, so
        // accented letters are compared without regard to case too.
        for (char& c : folded) c = FoldCase1252(c);
        if (names.count(folded)) {
            Fail(s, "the name is also " + names[folded]);
            return 1;
        }
        names[folded] = path;
        char file[MAX_PATH];
        if (!PersonalityFileName(record.fileName, file, sizeof file)) {
            Fail(s, "bad picture name");
            return 1;
        }
        std::vector<uint8_t> image;
        BuildPersonalityImage(record, &image);
        // The name from the record is in Windows-1252 and is converted back to UTF-8 for the path.
        // Binary mode keeps the image bytes unchanged.
        std::ofstream zvp(out + "/" + Cp1252ToUtf8(file), std::ios::binary);
        zvp.write(reinterpret_cast<const char*>(image.data()), static_cast<std::streamsize>(image.size()));
        if (!zvp) {
            Fail(s, "the .ZVP cannot be written");
            return 1;
        }
        if (!MakeFace(s, faces)) return 1;
    }
    return 0;
}
