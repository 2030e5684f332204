// Test support for the GDI tests: a memory DC with a 32-bit top-down DIB section to draw on.
#pragma once

#include <cstring>

#include "platform/win32/gdi.h"

// Pairs a memory DC with a 32-bit bitmap selected into it, so a test can draw through GDI calls
// and then read the pixels directly from memory. Pixels hold red in the high colour byte while a
// COLORREF holds it in the low one, so Fill and At convert between the two orders. The object owns
// its handles until destruction, and copying is disabled because two copies would release them
// twice.
struct TestCanvas {
    HDC dc = nullptr;
    HBITMAP bitmap = nullptr;
    HGDIOBJ old = nullptr;
    DWORD* bits = nullptr;
    int width = 0, height = 0;

    TestCanvas(int w, int h, COLORREF fill = RGB(255, 255, 255)) : width(w), height(h) {
        BITMAPINFO bmi = {};
        bmi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
        bmi.bmiHeader.biWidth = w;
        // A negative height puts the top row first, so bits[y * width + x] addresses a pixel. Rows
        // of 32-bit pixels need no padding.
        bmi.bmiHeader.biHeight = -h;
        bmi.bmiHeader.biPlanes = 1;
        bmi.bmiHeader.biBitCount = 32;
        dc = CreateCompatibleDC(nullptr);
        void* p = nullptr;
        bitmap = CreateDIBSection(dc, &bmi, DIB_RGB_COLORS, &p, nullptr, 0);
        bits = static_cast<DWORD*>(p);
        old = SelectObject(dc, bitmap);
        Fill(fill);
    }
    ~TestCanvas() {
        // The bitmap must leave the DC before it can be deleted.
        SelectObject(dc, old);
        DeleteObject(bitmap);
        DeleteDC(dc);
    }
    TestCanvas(const TestCanvas&) = delete;
    TestCanvas& operator=(const TestCanvas&) = delete;

    // The pixel as a COLORREF.
    COLORREF At(int x, int y) const {
        DWORD v = bits[y * width + x];
        return RGB((v >> 16) & 0xFF, (v >> 8) & 0xFF, v & 0xFF);
    }
    void Fill(COLORREF c) {
        DWORD v = (DWORD(GetRValue(c)) << 16) | (DWORD(GetGValue(c)) << 8) | GetBValue(c);
        for (int i = 0; i < width * height; ++i) bits[i] = v;
    }
    // The bounding box of the pixels that differ from a colour (empty when none).
    RECT InkBox(COLORREF background) const {
        // The box starts inside out, so the first differing pixel sets all four edges: a lone
        // pixel at (3, 4) gives {3, 4, 4, 5}.
        RECT box = {width, height, 0, 0};
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                if (At(x, y) != background) {
                    if (x < box.left) box.left = x;
                    if (y < box.top) box.top = y;
                    if (x + 1 > box.right) box.right = x + 1;
                    if (y + 1 > box.bottom) box.bottom = y + 1;
                }
        if (box.left >= box.right) box = RECT{0, 0, 0, 0};
        return box;
    }
    int Count(COLORREF c) const {
        int n = 0;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) n += At(x, y) == c;
        return n;
    }
};
