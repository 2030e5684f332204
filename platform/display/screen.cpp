// The screen framebuffer: its size, its reported depth and its dirty area.
#include "platform/display/screen.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <vector>

// ---- state

static const int kDefaultWidth = 1024;
static const int kDefaultHeight = 768;
// The limit for either side; the largest framebuffer is then 8192 x 8192 x 4 bytes, 256 MiB.
static const int kMaxSide = 8192;

// Guards all the state below. It is not recursive, so code that holds it calls EnsureScreen and
// not the public functions.
static std::mutex s_lock;
static std::vector<DWORD> s_pixels;
// 0 until a size is chosen, by ScreenConfigure or on first use.
static int s_width = 0;
static int s_height = 0;
static int s_reportedBits = 32;
// Right and bottom are exclusive; the area is empty when left >= right or top >= bottom.
static RECT s_dirty = {0, 0, 0, 0};

// Reads LEXADORE_SCREEN=WIDTHxHEIGHT; keeps the defaults when it is absent or malformed.
static void SizeFromEnvironment(int* width, int* height) {
    const char* text = getenv("LEXADORE_SCREEN");
    if (text == nullptr) return;
    char* end = nullptr;
    long w = strtol(text, &end, 10);
    // For "1280x720" the first number ends at the x and the second must end the string. The
    // results are stored only after every check, so a bad height never leaves a new width behind.
    if (end == text || (*end != 'x' && *end != 'X')) return;
    const char* second = end + 1;
    long h = strtol(second, &end, 10);
    if (end == second || *end != 0) return;
    if (w < 1 || h < 1 || w > kMaxSide || h > kMaxSide) return;
    *width = int(w);
    *height = int(h);
}

// Makes the framebuffer when it does not exist yet; the caller holds the lock.
static void EnsureScreen() {
    if (!s_pixels.empty()) return;
    // Skipped after ScreenConfigure has set a size, so the environment does not override it.
    if (s_width == 0) {
        s_width = kDefaultWidth;
        s_height = kDefaultHeight;
        SizeFromEnvironment(&s_width, &s_height);
        const char* bits = getenv("LEXADORE_SCREEN_BITS");
        if (bits != nullptr && atoi(bits) > 0 && atoi(bits) <= 32) s_reportedBits = atoi(bits);
    }
    s_pixels.assign(size_t(s_width) * size_t(s_height), 0);
    // A new framebuffer is wholly dirty, so the next present shows all of it.
    s_dirty = RECT{0, 0, s_width, s_height};
}

// ---- size and depth

void ScreenConfigure(int width, int height, int reportedBitsPerPixel) {
    std::lock_guard<std::mutex> hold(s_lock);
    // Handled before the size checks, so the depth changes even when the size is kept or refused.
    if (reportedBitsPerPixel > 0 && reportedBitsPerPixel <= 32) s_reportedBits = reportedBitsPerPixel;
    if (width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide) return;
    // Asking for the present size keeps the pixels and their address.
    if (width == s_width && height == s_height && !s_pixels.empty()) return;
    s_width = width;
    s_height = height;
    // An empty buffer is what makes EnsureScreen build a new one.
    s_pixels.clear();
    EnsureScreen();
}

int ScreenWidth() {
    std::lock_guard<std::mutex> hold(s_lock);
    EnsureScreen();
    return s_width;
}

int ScreenHeight() {
    std::lock_guard<std::mutex> hold(s_lock);
    EnsureScreen();
    return s_height;
}

int ScreenReportedBitsPerPixel() {
    std::lock_guard<std::mutex> hold(s_lock);
    EnsureScreen();
    return s_reportedBits;
}

DWORD* ScreenPixels() {
    std::lock_guard<std::mutex> hold(s_lock);
    EnsureScreen();
    return s_pixels.data();
}

// ---- dirty area

void ScreenMarkDirty(const RECT* rc) {
    if (rc == nullptr || rc->left >= rc->right || rc->top >= rc->bottom) return;
    std::lock_guard<std::mutex> hold(s_lock);
    RECT r = {std::max(rc->left, LONG(0)), std::max(rc->top, LONG(0)), std::min(rc->right, LONG(s_width)),
              std::min(rc->bottom, LONG(s_height))};
    if (r.left >= r.right || r.top >= r.bottom) return;
    // An empty area is replaced, not joined: a union with 0,0,0,0 would stretch the result to the
    // top left corner.
    if (s_dirty.left >= s_dirty.right || s_dirty.top >= s_dirty.bottom) {
        s_dirty = r;
        return;
    }
    s_dirty.left = std::min(s_dirty.left, r.left);
    s_dirty.top = std::min(s_dirty.top, r.top);
    s_dirty.right = std::max(s_dirty.right, r.right);
    s_dirty.bottom = std::max(s_dirty.bottom, r.bottom);
}

void ScreenMarkAllDirty() {
    std::lock_guard<std::mutex> hold(s_lock);
    EnsureScreen();
    s_dirty = RECT{0, 0, s_width, s_height};
}

BOOL ScreenTakeDirty(RECT* rc) {
    std::lock_guard<std::mutex> hold(s_lock);
    // Reading and clearing under one lock means a mark from another thread lands either in this
    // area or in the next.
    RECT d = s_dirty;
    s_dirty = RECT{0, 0, 0, 0};
    bool any = d.left < d.right && d.top < d.bottom;
    if (rc != nullptr) *rc = any ? d : RECT{0, 0, 0, 0};
    return any ? TRUE : FALSE;
}

void ScreenCopyOut(const RECT* rc, DWORD* out, int outPitch) {
    if (rc == nullptr || out == nullptr) return;
    std::lock_guard<std::mutex> hold(s_lock);
    EnsureScreen();
    // Clipping does not move the picture: pixels keep their place relative to rc, and those off
    // the screen stay untouched in out. With rc {6, -1, 10, 2}, an 8 x 4 screen and pitch 4,
    // screen row 0 goes to out[4] and out[5].
    LONG left = std::max(rc->left, LONG(0)), top = std::max(rc->top, LONG(0));
    LONG right = std::min(rc->right, LONG(s_width)), bottom = std::min(rc->bottom, LONG(s_height));
    for (LONG y = top; y < bottom; ++y) {
        // A negative width would turn into a huge size_t in memcpy.
        if (right <= left) break;
        memcpy(out + size_t(y - rc->top) * size_t(outPitch) + (left - rc->left),
               s_pixels.data() + size_t(y) * size_t(s_width) + left, size_t(right - left) * 4);
    }
}
