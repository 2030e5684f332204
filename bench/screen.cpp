// Frames per second of the screen: composing windows into a 1024 x 768 screen and presenting
// it, and drawing a screen full of text.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "platform/display/display.h"
#include "platform/display/screen.h"
#include "platform/win32/gdi.h"

namespace {

const int SCREEN_W = 1024, SCREEN_H = 768;

// A memory DC with its own bitmap selected into it. The old field holds the object that the bitmap
// displaced, and place is the window's rectangle on the screen, right and bottom exclusive.
struct Window {
    HDC dc;
    HBITMAP bitmap;
    HGDIOBJ old;
    RECT place;
};

Window MakeWindow(RECT place, COLORREF color) {
    Window w;
    w.place = place;
    HDC screen = GetDC(nullptr);
    w.dc = CreateCompatibleDC(screen);
    // Made compatible with the screen and not with w.dc: a new memory DC holds a one-pixel
    // monochrome bitmap, and a bitmap compatible with it would be monochrome too.
    w.bitmap = CreateCompatibleBitmap(screen, place.right - place.left, place.bottom - place.top);
    ReleaseDC(nullptr, screen);
    w.old = SelectObject(w.dc, w.bitmap);
    HBRUSH b = CreateSolidBrush(color);
    // The fill uses the bitmap's own coordinates, which start at 0, 0: a place of {800, 300, 1024,
    // 768} gives a rectangle 224 wide and 468 high.
    RECT all = {0, 0, place.right - place.left, place.bottom - place.top};
    FillRect(w.dc, &all, b);
    DeleteObject(b);
    return w;
}

// The order matters: a bitmap cannot be deleted properly while a DC has it selected, so the old
// object goes back first.
void FreeWindow(Window& w) {
    SelectObject(w.dc, w.old);
    DeleteObject(w.bitmap);
    DeleteDC(w.dc);
}

// A full-screen background, the board view, and four panels over it, copied in z-order, then the
// frame handed to the display as the SDL backend takes it.
void BM_ComposeAndPresent(benchmark::State& state) {
    DisplayOptions o = {DISPLAY_HEADLESS, SCREEN_W, SCREEN_H, 0, FALSE, -1, -1, nullptr};
    DisplayStart(&o);
    // The order of this list is the z-order, as the loop below copies from first to last and a
    // later window covers an earlier one. The last entry, 300 x 200 at 300, 200, lands on top of
    // the board view.
    std::vector<Window> windows = {
        MakeWindow({0, 0, SCREEN_W, SCREEN_H}, RGB(30, 60, 90)),
        MakeWindow({0, 0, 800, 600}, RGB(0, 90, 0)),
        MakeWindow({800, 0, 1024, 300}, RGB(90, 0, 0)),
        MakeWindow({800, 300, 1024, 768}, RGB(0, 0, 90)),
        MakeWindow({100, 600, 700, 768}, RGB(90, 90, 0)),
        MakeWindow({300, 200, 600, 400}, RGB(200, 200, 200)),
    };
    // One DWORD a pixel, 1024 x 768 = 786,432 in all, allocated once outside the timed loop. Its
    // rows are SCREEN_W pixels long, the figure passed to ScreenCopyOut.
    std::vector<DWORD> frame(size_t(SCREEN_W) * SCREEN_H);
    RECT all = {0, 0, SCREEN_W, SCREEN_H};
    for (auto _ : state) {
        HDC screen = GetDC(nullptr);
        for (const Window& w : windows)
            BitBlt(screen, w.place.left, w.place.top, w.place.right - w.place.left,
                   w.place.bottom - w.place.top, w.dc, 0, 0, SRCCOPY);
        ReleaseDC(nullptr, screen);
        DisplayPresent();
        ScreenCopyOut(&all, frame.data(), SCREEN_W);
        benchmark::DoNotOptimize(frame.data());
    }
    // kIsRate divides the iteration count by the elapsed time, which gives frames per second.
    state.counters["fps"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
    for (Window& w : windows) FreeWindow(w);
    DisplayStop();
}
BENCHMARK(BM_ComposeAndPresent)->Unit(benchmark::kMillisecond);

// 48 lines of 120 characters in a 12-pixel font over the whole screen, anti-aliased.
void BM_ScreenOfText(benchmark::State& state) {
    ScreenConfigure(SCREEN_W, SCREEN_H, 0);
    HDC screen = GetDC(nullptr);
    // The negative height asks for 12-pixel characters; a positive one would set the height of the
    // whole cell.
    HFONT font = CreateFont(-12, 0, 0, 0, FW_SEMIBOLD, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, 0, "CG Omega");
    HGDIOBJ old = SelectObject(screen, font);
    SetBkMode(screen, TRANSPARENT);
    SetTextColor(screen, RGB(255, 255, 200));
    std::string line;
    while (line.size() < 120) line += "Lexadore partie classique \xE9t\xE9 ";
    // The phrase is 30 bytes, each \xE9 being one, so four copies make exactly 120. The resize
    // holds the line to that length should the phrase change.
    line.resize(120);
    RECT all = {0, 0, SCREEN_W, SCREEN_H};
    HBRUSH back = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
    for (auto _ : state) {
        // The text is drawn with a transparent background, so without this fill each pass would
        // blend its smoothed edges over the text of the pass before.
        FillRect(screen, &all, back);
        // Steps of 16 pixels from y = 0 to y = 752 give the 48 lines.
        for (int y = 0; y < SCREEN_H; y += 16) TextOut(screen, 0, y, line.c_str(), int(line.size()));
    }
    state.counters["fps"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
    SelectObject(screen, old);
    DeleteObject(font);
    ReleaseDC(nullptr, screen);
}
BENCHMARK(BM_ScreenOfText)->Unit(benchmark::kMillisecond);

// The message box's measurement: a long text wrapped in a 300-pixel column.
void BM_WrappedMeasure(benchmark::State& state) {
    HDC screen = GetDC(nullptr);
    HFONT font = CreateFont(-13, 0, 0, 0, FW_SEMIBOLD, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, 0, "CG Omega");
    HGDIOBJ old = SelectObject(screen, font);
    const char* text = "Une erreur fatale s'est produite pendant le chargement des ressources de LEXADORE. "
                       "Le programme va se fermer. Un autre utilisateur a lanc\xE9 LEXADORE.";
    for (auto _ : state) {
        // Set anew each pass because DT_CALCRECT writes the measured size back into the rectangle.
        // The width of 300 is what the words wrap to; nothing is drawn, and the call returns the
        // text's height.
        RECT rc = {0, 0, 300, 0};
        benchmark::DoNotOptimize(DrawText(screen, text, -1, &rc, DT_CALCRECT | DT_WORDBREAK));
    }
    SelectObject(screen, old);
    DeleteObject(font);
    ReleaseDC(nullptr, screen);
}
BENCHMARK(BM_WrappedMeasure)->Unit(benchmark::kMicrosecond);

} // namespace
