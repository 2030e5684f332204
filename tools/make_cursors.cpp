// make_cursors: draws the program's mouse cursors: the cursor resources (.cur files made from our
// pictures by icoutils' icotool) and the animated cursors (.ani files assembled here from frames
// made the same way).
#include <cmath>

#include "tools/media_tool.h"

static const char kUsage[] =
    "usage: make_cursors --resources FOLDER --animated FOLDER\n"
    "Writes the cursor resources (<id>.cur) into the first folder and the animated cursors\n"
    "(busy.ani and the five board cursors) into the second. Needs icotool (icoutils).\n";

namespace {

// Draw derives just its centre from this; the other coordinates are literals laid out for 32
// pixels, so changing this alone would not scale the pictures.
const int kSide = 32;

// The badge a cursor carries beside its arrow, or the shape it is.
enum Shape {
    // Draw has one case per value and no default, so a value added without a case there would give
    // an empty picture with its hot spot at (1, 1). kBusy and kPerspective occur in the animated
    // table alone.
    kHand, kGrab, kGrabCopy, kCross, kBeam, kSizeNS, kSizeWE, kSizeNWSE, kSizeNESW, kMove, kNoDrop, kHelp,
    kZoomIn, kZoomOut, kPencil, kEye, kTile, kTileCopy, kBusy, kRotateLR, kRotateUD, kPerspective, kSizeAll
};

struct Resource {
    // Becomes the file name: 2994 is written as 2994.cur.
    int id;
    Shape shape;
};

// The cursor resources of the program.
const Resource kResources[] = {
    {2994, kHand},     {3008, kGrab},    {3019, kGrabCopy}, {3010, kTile},    {3020, kTileCopy}, {3009, kMove},
    {3021, kSizeAll},  {3012, kCross},   {3011, kBeam},     {3005, kSizeNS},  {3004, kSizeWE},   {3001, kSizeNWSE},
    {2995, kSizeNESW}, {3006, kNoDrop},  {3002, kHelp},     {2998, kZoomIn},  {2997, kZoomOut},  {3007, kPencil},
    {3000, kEye},      {2999, kRotateLR}, {2996, kRotateUD},
};

struct Animated {
    const char* file;
    Shape shape;
    int frames;
    int jiffies; // each frame's time, 1/60 s
};

// One cycle lasts frames times jiffies: busy.ani takes 8 * 6 = 48 jiffies or 0.8 s, the board
// cursors 4 * 10 = 40 or about 0.67 s. Busy has as many frames as its ring has dots, so the
// pattern shifts by one dot a frame and closes without a jump.
const Animated kAnimated[] = {
    {"busy.ani", kBusy, 8, 6},          {"MoveBoard.ani", kMove, 4, 10},
    {"SizeBoard.ani", kSizeAll, 4, 10}, {"RotateBoard_LR.ani", kRotateLR, 4, 10},
    {"RotateBoard_UD.ani", kRotateUD, 4, 10}, {"PerspectiveBoard.ani", kPerspective, 4, 10},
};

// Strokes the path twice: a wide black outline, then the white body, as pointers are drawn.
void Outlined(cairo_t* cr, double width = 2.0) {
    // The black pen is 2 wider than the white one, which leaves a rim of 1 pixel on each side. The
    // first stroke must preserve the path for the second; the second consumes it, so the next
    // shape starts from an empty path.
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_source_rgb(cr, 0, 0, 0);
    cairo_set_line_width(cr, width + 2);
    cairo_stroke_preserve(cr);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_set_line_width(cr, width);
    cairo_stroke(cr);
}

// The tip lies at (1, 1), the hot spot Draw presets, so shapes built on this pointer need not set
// their own. Moving the tip means changing that preset too.
void Arrow(cairo_t* cr) {
    cairo_move_to(cr, 1, 1);
    cairo_line_to(cr, 1, 17);
    cairo_line_to(cr, 5, 13);
    cairo_line_to(cr, 8, 20);
    cairo_line_to(cr, 11, 19);
    cairo_line_to(cr, 8, 12);
    cairo_line_to(cr, 13, 12);
    cairo_close_path(cr);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_fill_preserve(cr);
    cairo_set_source_rgb(cr, 0, 0, 0);
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
}

// A double-headed arrow through (cx, cy) at angle a.
void DoubleArrow(cairo_t* cr, double cx, double cy, double a, double r) {
    double dx = std::cos(a) * r, dy = std::sin(a) * r;
    cairo_move_to(cr, cx - dx, cy - dy);
    cairo_line_to(cr, cx + dx, cy + dy);
    for (int end : {-1, 1}) {
        // back is the direction from this tip towards the centre: a itself at the near end, a + pi
        // at the far one. The barbs leave the tip 0.5 radians (about 29 degrees) to either side of
        // it and are 5 pixels long.
        double ex = cx + end * dx, ey = cy + end * dy, back = a + (end > 0 ? M_PI : 0);
        cairo_move_to(cr, ex + std::cos(back + 0.5) * 5, ey + std::sin(back + 0.5) * 5);
        cairo_line_to(cr, ex, ey);
        cairo_line_to(cr, ex + std::cos(back - 0.5) * 5, ey + std::sin(back - 0.5) * 5);
    }
    Outlined(cr);
}

// The letter is placed by fractions of the side, not measured. For side 14 at (12, 14) the font
// size is 9.8 and the baseline starts at about (15.1, 24.9).
void Tile(cairo_t* cr, double x, double y, double side, const char* letter) {
    cairo_rectangle(cr, x, y, side, side);
    cairo_set_source_rgb(cr, 0.95, 0.88, 0.7);
    cairo_fill_preserve(cr);
    cairo_set_source_rgb(cr, 0.2, 0.15, 0.05);
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
    cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
    cairo_set_font_size(cr, side * 0.7);
    cairo_move_to(cr, x + side * 0.22, y + side * 0.78);
    cairo_show_text(cr, letter);
}

void Plus(cairo_t* cr, double x, double y) {
    cairo_move_to(cr, x - 3, y);
    cairo_line_to(cr, x + 3, y);
    cairo_move_to(cr, x, y - 3);
    cairo_line_to(cr, x, y + 3);
    Outlined(cr, 1.5);
}

// A hand: palm and fingers, open or closed.
void Hand(cairo_t* cr, bool open) {
    double top = open ? 4 : 10;
    for (int f = 0; f < 4; ++f) {
        cairo_move_to(cr, 9 + f * 4, 16);
        cairo_line_to(cr, 9 + f * 4, top + (f == 0 || f == 3 ? 3 : 0));
    }
    cairo_move_to(cr, 6, 18);
    cairo_line_to(cr, 3, 14);
    Outlined(cr, 2.5);
    // The palm is filled after the strokes so that it hides the fingers' lower ends, which run
    // down to y 16 inside it.
    cairo_rectangle(cr, 7, 15, 15, 10);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_fill_preserve(cr);
    cairo_set_source_rgb(cr, 0, 0, 0);
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
}

// Draws one frame (0 to frames - 1) of a shape; its hot spot goes in hot.
void Draw(cairo_t* cr, Shape shape, int frame, int frames, int* hotX, int* hotY) {
    *hotX = 1;
    *hotY = 1;
    // phase stays below 1: four frames give 0, 0.25, 0.5 and 0.75. The cast keeps the division
    // from truncating to 0. A still cursor has one frame and phase 0.
    double c = kSide / 2.0, phase = frames > 1 ? (double)frame / frames : 0;
    switch (shape) {
    case kHand:
        Hand(cr, true);
        *hotX = 9;
        *hotY = 4;
        return;
    case kGrab:
    case kGrabCopy:
        Hand(cr, false);
        if (shape == kGrabCopy) Plus(cr, 26, 26);
        *hotX = 14;
        *hotY = 16;
        return;
    case kTile:
    case kTileCopy:
        Arrow(cr);
        Tile(cr, 12, 14, 14, "A");
        if (shape == kTileCopy) Plus(cr, 28, 10);
        return;
    case kCross:
        DoubleArrow(cr, c, c, 0, 12);
        DoubleArrow(cr, c, c, M_PI / 2, 12);
        *hotX = *hotY = (int)c;
        return;
    case kBeam:
        cairo_move_to(cr, c, 6);
        cairo_line_to(cr, c, 26);
        cairo_move_to(cr, c - 4, 6);
        cairo_line_to(cr, c + 4, 6);
        cairo_move_to(cr, c - 4, 26);
        cairo_line_to(cr, c + 4, 26);
        Outlined(cr, 1.5);
        *hotX = *hotY = (int)c;
        return;
    case kSizeNS: DoubleArrow(cr, c, c, M_PI / 2, 12), *hotX = *hotY = (int)c; return;
    case kSizeWE: DoubleArrow(cr, c, c, 0, 12), *hotX = *hotY = (int)c; return;
    // Cairo's y axis points down, so pi / 4 runs from the upper left to the lower right and -pi /
    // 4 from the lower left to the upper right.
    case kSizeNWSE: DoubleArrow(cr, c, c, M_PI / 4, 11), *hotX = *hotY = (int)c; return;
    case kSizeNESW: DoubleArrow(cr, c, c, -M_PI / 4, 11), *hotX = *hotY = (int)c; return;
    case kMove:
    case kSizeAll: {
        // The four arrows breathe in and out over the animation.
        double r = 9 + 3 * std::sin(2 * M_PI * phase);
        // Over four frames r goes 9, 12, 9, 6; the still cursor has 9.
        DoubleArrow(cr, c, c, 0, r);
        DoubleArrow(cr, c, c, M_PI / 2, r);
        if (shape == kSizeAll) {
            cairo_rectangle(cr, c - 4, c - 4, 8, 8);
            Outlined(cr, 1);
        }
        *hotX = *hotY = (int)c;
        return;
    }
    case kNoDrop:
        cairo_arc(cr, c, c, 10, 0, 2 * M_PI);
        cairo_move_to(cr, c - 7, c + 7);
        cairo_line_to(cr, c + 7, c - 7);
        Outlined(cr, 2.5);
        *hotX = *hotY = (int)c;
        return;
    case kHelp:
        Arrow(cr);
        cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
        cairo_set_font_size(cr, 14);
        cairo_move_to(cr, 16, 26);
        // cairo_text_path adds the letter's contour to the path, where cairo_show_text would paint
        // it at once, so Outlined can give it the same rim and body as the other shapes.
        cairo_text_path(cr, "?");
        Outlined(cr, 1);
        return;
    case kZoomIn:
    case kZoomOut:
        cairo_arc(cr, 12, 12, 8, 0, 2 * M_PI);
        cairo_move_to(cr, 18, 18);
        cairo_line_to(cr, 27, 27);
        Outlined(cr, 2);
        cairo_move_to(cr, 8, 12);
        cairo_line_to(cr, 16, 12);
        if (shape == kZoomIn) {
            cairo_move_to(cr, 12, 8);
            cairo_line_to(cr, 12, 16);
        }
        cairo_set_source_rgb(cr, 0, 0, 0);
        cairo_set_line_width(cr, 2);
        cairo_stroke(cr);
        *hotX = *hotY = 12;
        return;
    case kPencil:
        cairo_move_to(cr, 2, 30);
        cairo_line_to(cr, 6, 20);
        cairo_line_to(cr, 24, 2);
        cairo_line_to(cr, 30, 8);
        cairo_line_to(cr, 12, 26);
        cairo_close_path(cr);
        Outlined(cr, 1.5);
        *hotX = 2;
        *hotY = 30;
        return;
    case kEye:
        cairo_move_to(cr, 3, c);
        cairo_curve_to(cr, 10, 6, 22, 6, 29, c);
        cairo_curve_to(cr, 22, 26, 10, 26, 3, c);
        Outlined(cr, 1.5);
        cairo_arc(cr, c, c, 4, 0, 2 * M_PI);
        cairo_set_source_rgb(cr, 0, 0, 0);
        cairo_fill(cr);
        *hotX = *hotY = (int)c;
        return;
    case kBusy:
        // Eight dots round a ring, the bright one going round.
        for (int i = 0; i < 8; ++i) {
            double a = 2 * M_PI * i / 8;
            // The shade depends on how far dot i lies past dot number frame. In frame 2, dot 2
            // gets 0 (black), dot 3 gets 1/8 and so on round to dot 1 with 7/8, the brightest.
            // Adding 8 keeps the left side of % from going negative for frames 0 to 7.
            double shade = ((i - frame + 8) % 8) / 8.0;
            cairo_arc(cr, c + 10 * std::cos(a), c + 10 * std::sin(a), 3, 0, 2 * M_PI);
            cairo_set_source_rgb(cr, shade, shade, shade);
            cairo_fill_preserve(cr);
            cairo_set_source_rgb(cr, 1, 1, 1);
            cairo_set_line_width(cr, 1);
            cairo_stroke(cr);
        }
        *hotX = *hotY = (int)c;
        return;
    case kRotateLR:
    case kRotateUD: {
        bool lr = shape == kRotateLR;
        // A quarter turn is spread over the cycle: four frames start at 0, pi/8, pi/4 and 3pi/8.
        // The arc is no full circle, and its gap is what makes the turning visible.
        double start = 2 * M_PI * phase / 4;
        cairo_save(cr);
        cairo_translate(cr, c, c);
        if (!lr) cairo_rotate(cr, M_PI / 2);
        cairo_scale(cr, 1, 0.5);
        cairo_arc(cr, 0, 0, 12, start + 0.3, start + M_PI * 1.6);
        // The path keeps its flattened shape after the restore while the pen returns to normal;
        // stroking before it would squash the line width as well. The ellipse is 24 wide and 12
        // high, or the reverse for kRotateUD.
        cairo_restore(cr);
        Outlined(cr, 2);
        *hotX = *hotY = (int)c;
        return;
    }
    case kPerspective: {
        // Over four frames tilt goes 4, 8, 4, 0: at 8 the top edge spans x 14 to 18, at 0 it spans
        // 6 to 26.
        double tilt = 4 + 4 * std::sin(2 * M_PI * phase);
        cairo_move_to(cr, 6 + tilt, 8);
        cairo_line_to(cr, 26 - tilt, 8);
        cairo_line_to(cr, 29, 24);
        cairo_line_to(cr, 3, 24);
        cairo_close_path(cr);
        Outlined(cr, 1.5);
        *hotX = *hotY = (int)c;
        return;
    }
    }
}

// One frame as a .cur file, through a PNG that icotool turns into a cursor.
bool Cursor(Shape shape, int frame, int frames, const std::string& work, std::vector<uint8_t>* cur) {
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kSide, kSide);
    cairo_t* cr = cairo_create(surface);
    int hotX, hotY;
    Draw(cr, shape, frame, frames, &hotX, &hotY);
    cairo_destroy(cr);
    // Both names are reused for every frame, so the result must be read into cur before the next
    // call. The work folder has to exist already.
    std::string png = work + "/frame.png", file = work + "/frame.cur";
    bool ok = cairo_surface_write_to_png(surface, png.c_str()) == CAIRO_STATUS_SUCCESS;
    cairo_surface_destroy(surface);
    ok = ok && media::RunProgram({"icotool", "-c", "--cursor", "--hotspot-x=" + std::to_string(hotX),
                                  "--hotspot-y=" + std::to_string(hotY), "-o", file, png}) == 0;
    return ok && media::ReadBytes(file, cur);
}

// Writes a RIFF chunk: a four-letter id, the body's size in little-endian order, the body. A body
// of odd size gets one zero byte that the size does not count: 5 bytes store the size 5 and take
// 14 in all.
void Chunk(std::vector<uint8_t>* out, const char* id, const std::vector<uint8_t>& body) {
    out->insert(out->end(), id, id + 4);
    media::PutLe(out, (uint32_t)body.size(), 4);
    out->insert(out->end(), body.begin(), body.end());
    if (body.size() & 1) out->push_back(0);
}

// RIFF "ACON": the header, the frames' rate and a "fram" list of the frames' cursor files.
std::vector<uint8_t> AnimatedCursor(const std::vector<std::vector<uint8_t>>& frames, int jiffies) {
    std::vector<uint8_t> anih;
    // The first field is the header's own size, 9 * 4 = 36. Frames and steps are equal because no
    // sequence chunk is written: the frames play in order, each for the same number of jiffies.
    const uint32_t fields[9] = {36, (uint32_t)frames.size(), (uint32_t)frames.size(), 0, 0, 0, 0, (uint32_t)jiffies, 1};
    for (uint32_t f : fields) media::PutLe(&anih, f, 4); // the last: frames are icon records
    // A list's type stands at the start of its body, so "fram" here and "ACON" below count towards
    // their chunks' sizes. Chunks are built from the inside out, since a size is known once its
    // body is complete.
    std::vector<uint8_t> list = {'f', 'r', 'a', 'm'};
    for (const auto& f : frames) Chunk(&list, "icon", f);
    std::vector<uint8_t> body = {'A', 'C', 'O', 'N'};
    Chunk(&body, "anih", anih);
    Chunk(&body, "LIST", list);
    std::vector<uint8_t> riff;
    Chunk(&riff, "RIFF", body);
    return riff;
}

} // namespace

int main(int argc, char** argv) {
    media::CommandLine line = media::ParseCommandLine(argc, argv, kUsage, {"--resources", "--animated"});
    const std::string &resources = line.One("--resources"), &animated = line.One("--animated");
    if (resources.empty() || animated.empty() || !line.operands.empty()) {
        std::fputs(kUsage, stderr);
        return 2;
    }
    // The scratch folder sits inside the resource folder, so create_directories makes that folder
    // as well when it does not exist.
    std::string work = (std::filesystem::path(resources) / ".cursor_work").string();
    std::filesystem::create_directories(work);
    for (const Resource& r : kResources) {
        std::vector<uint8_t> cur;
        if (!Cursor(r.shape, 0, 1, work, &cur) ||
            !media::WriteBytes((std::filesystem::path(resources) / (std::to_string(r.id) + ".cur")).string(), cur)) {
            std::fprintf(stderr, "make_cursors: cursor %d could not be made\n", r.id);
            return 1;
        }
    }
    for (const Animated& a : kAnimated) {
        std::vector<std::vector<uint8_t>> frames(a.frames);
        for (int i = 0; i < a.frames; ++i)
            if (!Cursor(a.shape, i, a.frames, work, &frames[i])) {
                std::fprintf(stderr, "make_cursors: %s could not be made\n", a.file);
                return 1;
            }
        if (!media::WriteBytes((std::filesystem::path(animated) / a.file).string(), AnimatedCursor(frames, a.jiffies))) {
            std::fprintf(stderr, "make_cursors: cannot write %s\n", a.file);
            return 1;
        }
    }
    // Comes after both loops because each Cursor call works in this folder.
    std::filesystem::remove_all(work);
    return media::Finish(0);
}
