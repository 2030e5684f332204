// Motiva, the sprite library: contexts, images, sheets, sprites and the composed canvas.
#include "platform/motiva/motiva.h"

#include <algorithm>
#include <map>
#include <new>
#include <unordered_map>
#include <vector>

#include "platform/pixandor/pixandor.h"

namespace {

// Keeps each context as a scene that is drawn on demand: images own pixels, sprites refer to
// images by handle, and a change to a sprite only marks the canvas rectangles it affects.
// MotivaDrawToDC takes the marked list, composes each rectangle into the canvas and copies it to
// the device context. Calls on a context look it up by handle first and do nothing, or return
// their none value, when it is gone. Palette colours are applied when an image is made, not when
// it is drawn.
struct Picture {
    int width = 0, height = 0;
    std::vector<uint32_t> pixels; // 0x00RRGGBB, top row first
};

// The image is held by handle, not by pointer, so one that no longer exists is simply not found
// and the sprite shows nothing. A new sprite stays hidden until it is placed.
struct Sprite {
    MOTIVA_HANDLE image = -1;
    int x = 0, y = 0, depth = 0;
    bool visible = false;
};

// One counter numbers sprites, images and sheets alike, so a handle of one kind does not match an
// object of another kind in the same context. The rectangles in dirty are in canvas coordinates,
// not empty and inside the canvas.
struct Context {
    Picture canvas;
    std::vector<PALETTEENTRY> palette;
    std::map<MOTIVA_HANDLE, Sprite> sprites; // by handle, in the order they were made
    std::map<MOTIVA_HANDLE, Picture> images;
    std::map<MOTIVA_HANDLE, Picture> sheets;
    std::vector<RECT> dirty;
    MOTIVA_HANDLE nextHandle = 1;
};

// With 64 rectangles waiting, the next mark merges all 65 into one.
constexpr size_t kMaxDirtyRects = 64;

// The contexts outlive every static object of the program that may still hold one at exit.
std::map<MOTIVA_HANDLE, Context>& s_Contexts = *new std::map<MOTIVA_HANDLE, Context>();
// Starts at 1 because 0 stands for no context.
MOTIVA_HANDLE s_nNextContext = 1;
uint32_t s_nChanges = 0;

// The pointer stays good until that context is erased; adding others to a std::map does not move
// it.
Context* Find(MOTIVA_HANDLE context) {
    auto it = s_Contexts.find(context);
    return it == s_Contexts.end() ? nullptr : &it->second;
}

// The three kinds share the one limit of MOTIVA_MAX_OBJECTS.
size_t ObjectCount(const Context& c) {
    return c.sprites.size() + c.images.size() + c.sheets.size();
}

// Clips to the canvas and drops what is left empty, including the empty rectangle Extent gives for
// a hidden sprite. Compose indexes pixels without checks of its own and relies on this. On a 16 x
// 8 canvas {-2, 6, 3, 12} becomes {0, 6, 3, 8}.
void Mark(Context& c, const RECT& r) {
    RECT clipped = {std::max<LONG>(r.left, 0), std::max<LONG>(r.top, 0),
                    std::min<LONG>(r.right, c.canvas.width), std::min<LONG>(r.bottom, c.canvas.height)};
    if (clipped.left >= clipped.right || clipped.top >= clipped.bottom) return;
    // Many small marks between two draws become the one rectangle around them.
    if (c.dirty.size() >= kMaxDirtyRects) {
        RECT all = clipped;
        for (const RECT& d : c.dirty)
            all = RECT{std::min(all.left, d.left), std::min(all.top, d.top), std::max(all.right, d.right),
                       std::max(all.bottom, d.bottom)};
        c.dirty.assign(1, all);
        return;
    }
    c.dirty.push_back(clipped);
}

// The rectangle a visible sprite covers, empty when it shows nothing.
RECT Extent(const Context& c, const Sprite& s) {
    // The result follows the sprite's present place, image and visibility, so callers mark it
    // before a change for the old area and after it for the new one.
    auto it = c.images.find(s.image);
    if (!s.visible || it == c.images.end()) return RECT{0, 0, 0, 0};
    return RECT{s.x, s.y, s.x + it->second.width, s.y + it->second.height};
}

// Picks the entry with the smallest squared distance over red, green and blue; the first of equals
// wins. With black and white, 0x909090 is 3 x 144² = 62208 from black and 3 x 111² = 36963 from
// white, so it turns white. The cache saves a scan for repeated colours and holds for one palette
// only, which is why callers start a new one for each image.
uint32_t NearestColour(const std::vector<PALETTEENTRY>& palette, uint32_t rgb,
                       std::unordered_map<uint32_t, uint32_t>* cache) {
    auto hit = cache->find(rgb);
    if (hit != cache->end()) return hit->second;
    int r = (rgb >> 16) & 0xFF, g = (rgb >> 8) & 0xFF, b = rgb & 0xFF;
    long best = -1;
    uint32_t chosen = rgb;
    for (const PALETTEENTRY& e : palette) {
        long d = (long)(e.peRed - r) * (e.peRed - r) + (long)(e.peGreen - g) * (e.peGreen - g) +
                 (long)(e.peBlue - b) * (e.peBlue - b);
        if (best < 0 || d < best) {
            best = d;
            chosen = (uint32_t)e.peRed << 16 | (uint32_t)e.peGreen << 8 | e.peBlue;
        }
    }
    (*cache)[rgb] = chosen;
    return chosen;
}

// The DIB's picture as 0x00RRGGBB pixels, top row first; false for a bad DIB.
bool PictureOf(const BITMAPINFO* dib, Picture* out) {
    if (!dib) return false;
    LONG w = dibWidth(dib), h = dibHeight(dib);
    // Checked before any copying; it also bounds the pixel count to 8192 x 8192.
    if (w <= 0 || h <= 0 || w > MOTIVA_MAX_SIDE || h > MOTIVA_MAX_SIDE) return false;
    // Asking for 32 bits lets the loop below read a single pixel layout. The copy has to be freed
    // on every way out.
    BITMAPINFO* copy = dibTile(dib, w, h, 32);
    if (!copy) return false;
    bool bottomUp = copy->bmiHeader.biHeight > 0;
    LONG stride = dibStride(copy);
    const BYTE* bits = dibBits(copy);
    try {
        out->width = w;
        out->height = h;
        out->pixels.resize((size_t)w * h);
    } catch (const std::bad_alloc&) {
        dibFree(copy);
        return false;
    }
    for (LONG y = 0; y < h; ++y) {
        // A positive height means the bottom row is stored first: with h = 4, picture row 0 is
        // stored row 3. Each pixel's bytes are blue, green, red and one that is ignored.
        const BYTE* row = bits + (size_t)(bottomUp ? h - 1 - y : y) * stride;
        for (LONG x = 0; x < w; ++x)
            out->pixels[(size_t)y * w + x] =
                (uint32_t)row[4 * x + 2] << 16 | (uint32_t)row[4 * x + 1] << 8 | row[4 * x];
    }
    dibFree(copy);
    return true;
}

// At the limit it returns before taking a number, and the caller's picture is dropped.
MOTIVA_HANDLE Add(Context& c, std::map<MOTIVA_HANDLE, Picture>& into, Picture&& picture) {
    if (ObjectCount(c) >= MOTIVA_MAX_OBJECTS) return -1;
    MOTIVA_HANDLE h = c.nextHandle++;
    into.emplace(h, std::move(picture));
    return h;
}

// Composes one rectangle of the canvas: black, then the sprites from the deepest up.
void Compose(Context& c, const RECT& r) {
    for (LONG y = r.top; y < r.bottom; ++y)
        std::fill(c.canvas.pixels.begin() + (size_t)y * c.canvas.width + r.left,
                  c.canvas.pixels.begin() + (size_t)y * c.canvas.width + r.right, 0u);
    // Pointers into the map are enough, as no sprite is added or removed while composing.
    std::vector<const Sprite*> order;
    for (const auto& [handle, s] : c.sprites)
        if (s.visible) order.push_back(&s);
    // The sort is stable, so of two sprites at equal depth the one made later is drawn later and
    // lies on top.
    std::stable_sort(order.begin(), order.end(),
                     [](const Sprite* a, const Sprite* b) { return a->depth > b->depth; });
    for (const Sprite* s : order) {
        auto it = c.images.find(s->image);
        if (it == c.images.end()) continue;
        const Picture& p = it->second;
        // The part of the sprite inside the rectangle; without overlap a start is not below its
        // end and the loops do nothing. Pixels are copied opaquely. For a sprite at x = 5, canvas
        // column 6 reads image column 1.
        LONG x0 = std::max<LONG>(r.left, s->x), x1 = std::min<LONG>(r.right, s->x + p.width);
        LONG y0 = std::max<LONG>(r.top, s->y), y1 = std::min<LONG>(r.bottom, s->y + p.height);
        for (LONG y = y0; y < y1; ++y)
            for (LONG x = x0; x < x1; ++x)
                c.canvas.pixels[(size_t)y * c.canvas.width + x] =
                    p.pixels[(size_t)(y - s->y) * p.width + (x - s->x)];
    }
}

} // namespace

MOTIVA_HANDLE MotivaCreateContext(int32_t reserved) {
    (void)reserved;
    if (s_Contexts.size() >= MOTIVA_MAX_OBJECTS) return 0;
    MOTIVA_HANDLE h = s_nNextContext++;
    s_Contexts.emplace(h, Context{});
    return h;
}

void MotivaDestroyContext(MOTIVA_HANDLE context) {
    s_Contexts.erase(context);
}

void MotivaSetPalette(MOTIVA_HANDLE context, const PALETTEENTRY* palette, int32_t count) {
    Context* c = Find(context);
    if (!c || !palette || count <= 0) return;
    // Replaces the earlier palette with a copy, so the caller's array is not needed afterwards.
    // Images already made keep their colours.
    c->palette.assign(palette, palette + std::min<int32_t>(count, 256));
}

int32_t MotivaResizeCanvas(MOTIVA_HANDLE context, int32_t width, int32_t height) {
    Context* c = Find(context);
    if (!c || width <= 0 || height <= 0 || width > MOTIVA_MAX_SIDE || height > MOTIVA_MAX_SIDE) return 1;
    std::vector<uint32_t> pixels;
    try {
        // Allocated aside first, so running out of memory leaves the canvas untouched.
        pixels.assign((size_t)width * height, 0u);
    } catch (const std::bad_alloc&) {
        return 2;
    }
    c->canvas.width = width;
    c->canvas.height = height;
    c->canvas.pixels.swap(pixels);
    // Old marks may lie outside a smaller canvas. The new size must be set before Mark, which
    // clips to it.
    c->dirty.clear();
    Mark(*c, RECT{0, 0, width, height});
    return 0;
}

MOTIVA_HANDLE MotivaCreateSprite(MOTIVA_HANDLE context) {
    Context* c = Find(context);
    // A new sprite is hidden and has no image, so there is nothing to mark.
    if (!c || ObjectCount(*c) >= MOTIVA_MAX_OBJECTS) return -1;
    MOTIVA_HANDLE h = c->nextHandle++;
    c->sprites.emplace(h, Sprite{});
    return h;
}

void MotivaDeleteSprite(MOTIVA_HANDLE context, MOTIVA_HANDLE sprite) {
    Context* c = Find(context);
    if (!c) return;
    auto it = c->sprites.find(sprite);
    if (it == c->sprites.end()) return;
    // Before the erase, while the sprite can still tell its area.
    Mark(*c, Extent(*c, it->second));
    c->sprites.erase(it);
}

void MotivaHideSprite(MOTIVA_HANDLE context, MOTIVA_HANDLE sprite) {
    Context* c = Find(context);
    if (!c) return;
    auto it = c->sprites.find(sprite);
    if (it == c->sprites.end()) return;
    ++s_nChanges;
    // Has to precede the next line, since a hidden sprite has an empty extent.
    Mark(*c, Extent(*c, it->second));
    it->second.visible = false;
}

void MotivaPlaceSprite(MOTIVA_HANDLE context, MOTIVA_HANDLE sprite, int32_t x, int32_t y, int32_t depth,
                       int32_t frame) {
    (void)frame;
    Context* c = Find(context);
    if (!c) return;
    auto it = c->sprites.find(sprite);
    if (it == c->sprites.end()) return;
    ++s_nChanges;
    // The area being left; the second Mark adds the new one. A 4 x 4 sprite moved from (0, 0) to
    // (8, 4) marks {0, 0, 4, 4} and {8, 4, 12, 8}. A sprite hidden until now adds nothing here.
    Mark(*c, Extent(*c, it->second));
    it->second.x = x;
    it->second.y = y;
    it->second.depth = depth;
    it->second.visible = true;
    Mark(*c, Extent(*c, it->second));
}

void MotivaSetSpriteImage(MOTIVA_HANDLE context, MOTIVA_HANDLE sprite, MOTIVA_HANDLE image) {
    Context* c = Find(context);
    if (!c) return;
    auto it = c->sprites.find(sprite);
    if (it == c->sprites.end()) return;
    ++s_nChanges;
    Mark(*c, Extent(*c, it->second));
    // An unknown image handle is stored as -1, so the sprite goes blank instead of keeping its
    // former image.
    it->second.image = c->images.count(image) ? image : -1;
    Mark(*c, Extent(*c, it->second));
}

MOTIVA_HANDLE MotivaImageFromDIB(MOTIVA_HANDLE context, const BITMAPINFO* dib) {
    Context* c = Find(context);
    Picture p;
    if (!c || !PictureOf(dib, &p)) return -1;
    // Without a palette the DIB's own colours stay.
    if (!c->palette.empty()) {
        std::unordered_map<uint32_t, uint32_t> cache;
        for (uint32_t& px : p.pixels) px = NearestColour(c->palette, px, &cache);
    }
    return Add(*c, c->images, std::move(p));
}

void MotivaDeleteImage(MOTIVA_HANDLE context, MOTIVA_HANDLE image) {
    Context* c = Find(context);
    if (!c || !c->images.count(image)) return;
    // A sprite that showed the image shows nothing from now on.
    for (auto& [handle, s] : c->sprites)
        if (s.image == image) {
            // Needs the image's size, so it comes before the handle is cleared and the image
            // erased.
            Mark(*c, Extent(*c, s));
            s.image = -1;
        }
    c->images.erase(image);
}

MOTIVA_HANDLE MotivaSheetFromDIB(MOTIVA_HANDLE context, const BITMAPINFO* dib) {
    Context* c = Find(context);
    Picture p;
    if (!c || !PictureOf(dib, &p)) return -1;
    // Sheets keep the DIB's colours; MotivaCutImage applies the palette in force at the time of
    // the cut.
    return Add(*c, c->sheets, std::move(p));
}

MOTIVA_HANDLE MotivaCutImage(MOTIVA_HANDLE context, MOTIVA_HANDLE sheet, int32_t x, int32_t y, int32_t width,
                             int32_t height) {
    Context* c = Find(context);
    if (!c) return -1;
    auto it = c->sheets.find(sheet);
    if (it == c->sheets.end() || width <= 0 || height <= 0 || x < 0 || y < 0) return -1;
    const Picture& s = it->second;
    // Added in 64 bits so a large x plus width cannot wrap round and pass. On a sheet 4 wide, x =
    // 3 with width 2 reaches 5 and is refused.
    if ((int64_t)x + width > s.width || (int64_t)y + height > s.height) return -1;
    Picture p;
    p.width = width;
    p.height = height;
    p.pixels.resize((size_t)width * height);
    std::unordered_map<uint32_t, uint32_t> cache;
    for (int32_t row = 0; row < height; ++row)
        for (int32_t col = 0; col < width; ++col) {
            // On a sheet 4 wide, a cut at (1, 0) reads its row 1, column 0 from index 1 x 4 + 1 =
            // 5.
            uint32_t px = s.pixels[(size_t)(y + row) * s.width + x + col];
            p.pixels[(size_t)row * width + col] =
                c->palette.empty() ? px : NearestColour(c->palette, px, &cache);
        }
    return Add(*c, c->images, std::move(p));
}

void MotivaDeleteSheet(MOTIVA_HANDLE context, MOTIVA_HANDLE sheet) {
    // Cut images own their pixels, so nothing on the canvas changes and nothing is marked.
    if (Context* c = Find(context)) c->sheets.erase(sheet);
}

void MotivaMarkDirty(MOTIVA_HANDLE context, RECT rect) {
    if (Context* c = Find(context)) Mark(*c, rect);
}

void MotivaDrawToDC(MOTIVA_HANDLE context, HDC dc) {
    Context* c = Find(context);
    if (!c || !dc) return;
    std::vector<RECT> dirty;
    // Takes the list and leaves the context with no marks in one step.
    dirty.swap(c->dirty);
    for (const RECT& r : dirty) {
        Compose(*c, r);
        LONG w = r.right - r.left, h = r.bottom - r.top;
        // The rectangle's rows are packed without gaps, because the header below describes a
        // picture exactly w pixels wide, not the canvas.
        std::vector<uint32_t> rows((size_t)w * h);
        for (LONG y = 0; y < h; ++y)
            std::copy_n(c->canvas.pixels.begin() + (size_t)(r.top + y) * c->canvas.width + r.left, w,
                        rows.begin() + (size_t)y * w);
        BITMAPINFO bmi = {};
        bmi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
        bmi.bmiHeader.biWidth = w;
        bmi.bmiHeader.biHeight = -h; // top row first
        bmi.bmiHeader.biPlanes = 1;
        bmi.bmiHeader.biBitCount = 32;
        bmi.bmiHeader.biCompression = BI_RGB;
        SetDIBitsToDevice(dc, r.left, r.top, (DWORD)w, (DWORD)h, 0, 0, 0, (UINT)h, rows.data(), &bmi,
                          DIB_RGB_COLORS);
    }
}

bool MotivaGetCanvasSize(MOTIVA_HANDLE context, int32_t* width, int32_t* height) {
    Context* c = Find(context);
    // Either pointer may be null; an unknown context gives 0 x 0.
    if (width) *width = c ? c->canvas.width : 0;
    if (height) *height = c ? c->canvas.height : 0;
    return c != nullptr;
}

int32_t MotivaCountSprites(MOTIVA_HANDLE context) {
    Context* c = Find(context);
    return c ? (int32_t)c->sprites.size() : 0;
}

int32_t MotivaCountImages(MOTIVA_HANDLE context) {
    Context* c = Find(context);
    return c ? (int32_t)c->images.size() : 0;
}

uint32_t MotivaChangeCount() {
    return s_nChanges;
}
