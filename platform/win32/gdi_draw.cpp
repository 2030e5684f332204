// GDI drawing: rectangle fills, frames, shapes, lines, pixels and gradients, all through the clip.
#include <algorithm>
#include <cmath>

#include "platform/win32/gdi_internal.h"
#include "platform/win32/last_error.h"

namespace gdi {

// ---- spans through the clip

// Calls paint(y, x0, x1) for the parts of one row segment (surface coordinates) inside the clip.
template <class Paint>
static void ClipSpan(const CDC& dc, LONG y, LONG x0, LONG x1, Paint paint) {
    // A segment may be painted in several pieces: 0 to 10 against clip parts 2 to 4 and 6 to 8
    // gives two calls. The parts must not overlap, because a raster operation that reads the pixel
    // would then be applied twice.
    for (const RECT& r : dc.clip.rects) {
        if (y < r.top || y >= r.bottom) continue;
        LONG a = std::max(x0, r.left), b = std::min(x1, r.right);
        if (a < b) paint(y, a, b);
    }
}

// Takes surface coordinates, with right and bottom exclusive. The colour is encoded once for the
// surface's format, and the clipped pieces are joined into one rectangle for NoteDrawn.
void FillSolid(CDC& dc, RECT rc, Rgb color) {
    if (!dc.CanDraw()) return;
    CSurface& s = *dc.surface;
    uint32_t value = s.Encode(color);
    RECT drawn = {0, 0, 0, 0};
    for (const RECT& r : dc.clip.rects) {
        RECT c = {std::max(rc.left, r.left), std::max(rc.top, r.top), std::min(rc.right, r.right),
                  std::min(rc.bottom, r.bottom)};
        // Also drops a reversed rectangle, so callers need not put its corners in order.
        if (c.left >= c.right || c.top >= c.bottom) continue;
        for (LONG y = c.top; y < c.bottom; ++y) s.FillValue(y, c.left, c.right, value);
        UnionRect(&drawn, &drawn, &c);
    }
    dc.NoteDrawn(drawn);
}

// Takes a surface position. The pattern is anchored to the DC origin plus the brush origin and not
// to the shape being filled, so neighbouring fills join without a seam.
Rgb BrushColorAt(const CDC& dc, const CBrush& brush, LONG x, LONG y) {
    if (brush.style == BS_PATTERN && brush.pattern) {
        const CSurface& p = brush.pattern->surface;
        LONG px = (x - dc.origin.x - dc.state.brushOrg.x) % p.width;
        LONG py = (y - dc.origin.y - dc.state.brushOrg.y) % p.height;
        // The remainder keeps the sign of the dividend: one pixel left of the anchor with a width
        // of 8 gives -1, which has to become column 7.
        if (px < 0) px += p.width;
        if (py < 0) py += p.height;
        // A monochrome pattern has no colours of its own: set pixels take the DC's background
        // colour and clear ones its text colour, as they are at drawing time.
        if (p.monochrome)
            return p.ReadValue(px, py) ? dc.Resolve(dc.state.bkColor) : dc.Resolve(dc.state.textColor);
        return p.Get(px, py);
    }
    return dc.Resolve(brush.dcBrush ? dc.state.dcBrushColor : brush.color);
}

// One row segment painted with a brush.
static void BrushSpan(CDC& dc, const CBrush& brush, LONG y, LONG x0, LONG x1) {
    if (brush.style == BS_NULL || !dc.CanDraw()) return;
    CSurface& s = *dc.surface;
    if (brush.style == BS_PATTERN && brush.pattern) {
        ClipSpan(dc, y, x0, x1, [&](LONG yy, LONG a, LONG b) {
            for (LONG x = a; x < b; ++x) s.Put(x, yy, BrushColorAt(dc, brush, x, yy));
        });
    } else {
        // Without a pattern the colour does not depend on the position, so one lookup serves the
        // whole segment.
        uint32_t value = s.Encode(BrushColorAt(dc, brush, x0, y));
        ClipSpan(dc, y, x0, x1, [&](LONG yy, LONG a, LONG b) { s.FillValue(yy, a, b, value); });
    }
    dc.NoteDrawn(RECT{x0, y, x1, y + 1});
}

// Plain brushes go through FillSolid as one rectangle; a pattern has to be painted row by row
// because its colour changes from pixel to pixel. A null brush paints nothing, and FillRect still
// reports success for it.
void FillWithBrush(CDC& dc, RECT rc, const CBrush& brush) {
    if (brush.style == BS_NULL) return;
    if (brush.style != BS_PATTERN || !brush.pattern) {
        FillSolid(dc, rc, BrushColorAt(dc, brush, rc.left, rc.top));
        return;
    }
    for (LONG y = rc.top; y < rc.bottom; ++y) BrushSpan(dc, brush, y, rc.left, rc.right);
}

// One row segment painted with the pen's colour through the DC's binary raster operation.
static void PenSpan(CDC& dc, Rgb color, LONG y, LONG x0, LONG x1) {
    // Empty segments are normal here: DrawShape passes them where the inner outline touches the
    // outer one.
    if (!dc.CanDraw() || x0 >= x1) return;
    CSurface& s = *dc.surface;
    int rop = dc.state.rop2;
    // A plain copy never needs the old pixel, so it can fill whole runs. The other operations
    // combine the pen with each destination pixel and must read it first.
    if (rop == R2_COPYPEN) {
        uint32_t value = s.Encode(color);
        ClipSpan(dc, y, x0, x1, [&](LONG yy, LONG a, LONG b) { s.FillValue(yy, a, b, value); });
    } else if (rop != R2_NOP) {
        ClipSpan(dc, y, x0, x1, [&](LONG yy, LONG a, LONG b) {
            for (LONG x = a; x < b; ++x) s.Put(x, yy, Rop2(rop, color, s.Get(x, yy)));
        });
    }
    dc.NoteDrawn(RECT{x0, y, x1, y + 1});
}

// Dereferences the pen unchecked, so callers test PenVisible first.
static Rgb PenColor(const CDC& dc) {
    const CPen& pen = *dc.state.pen;
    return dc.Resolve(pen.dcPen ? dc.state.dcPenColor : pen.color);
}

static bool PenVisible(const CDC& dc) {
    return dc.state.pen && dc.state.pen->style != PS_NULL;
}

// ---- shapes

// A rounded box [left, right) x [top, bottom) with corner radii rx, ry (0 for a rectangle; half the
// box for an ellipse). Gives the pixels of row y whose centres lie inside.
struct Shape {
    double left, top, right, bottom, rx, ry;
    bool Row(LONG y, LONG* x0, LONG* x1) const {
        double yc = y + 0.5;
        // On a false return x0 and x1 may be left unset, so they must not be used. An inner box
        // that has shrunk to nothing or turned inside out ends here too.
        if (yc < top || yc >= bottom || right <= left) return false;
        double l = left, r = right;
        // In a rounded row cy is the centre height of the corner arcs; in a straight row it equals
        // yc and the full width is kept.
        double cy = yc < top + ry ? top + ry : yc > bottom - ry ? bottom - ry : yc;
        if (cy != yc && ry > 0) {
            double dy = (yc - cy) / ry;
            if (dy * dy > 1) return false;
            // Half the arc's width at this height. For an ellipse in a 4 x 4 box, row 0 has dy =
            // -0.75 and dx of about 1.32, so the edges are 0.68 and 3.32. Rounding up after
            // subtracting 0.5 keeps the pixels whose centres lie between them, here 1 and 2.
            double dx = rx * std::sqrt(1 - dy * dy);
            l = left + rx - dx;
            r = right - rx + dx;
        }
        *x0 = LONG(std::ceil(l - 0.5));
        *x1 = LONG(std::ceil(r - 0.5));
        return *x0 < *x1;
    }
};

// Draws a shape: the pen's frame between the outer and inner outlines, the brush inside.
static void DrawShape(CDC& dc, LONG left, LONG top, LONG right, LONG bottom, double rx, double ry,
                      bool ellipse) {
    if (!dc.CanDraw()) return;
    if (left > right) std::swap(left, right);
    if (top > bottom) std::swap(top, bottom);
    bool pen = PenVisible(dc);
    // A pen width of 0 still draws one pixel.
    int w = pen ? std::max(1, dc.state.pen->width) : 0;
    Shape outer;
    if (!pen) {
        // Without a pen the filled area is one pixel smaller to the right and below.
        outer = Shape{double(left), double(top), double(right - 1), double(bottom - 1), rx, ry};
    } else if (dc.state.pen->style == PS_INSIDEFRAME || w == 1) {
        outer = Shape{double(left), double(top), double(right), double(bottom), rx, ry};
    } else {
        // A wide pen is centred on the edge pixels. With width 3 and a box from 10 to 20, the
        // outer outline runs from 9 to 21, so the frame covers 9 to 11 around pixel 10 and 18 to
        // 20 around pixel 19.
        int half = w / 2;
        outer = Shape{double(left - half),
                      double(top - half),
                      double(right - half + w - 1),
                      double(bottom - half + w - 1),
                      rx,
                      ry};
    }
    // The radii passed in are ignored for an ellipse; they have to follow the outline after the
    // pen has widened it.
    if (ellipse) {
        outer.rx = (outer.right - outer.left) / 2;
        outer.ry = (outer.bottom - outer.top) / 2;
    }
    // Moves each side in by the pen width. Corner radii shrink by the same amount, and at zero the
    // inside has square corners. Without a pen w is 0 and both outlines agree.
    Shape inner = {outer.left + w,
                   outer.top + w,
                   outer.right - w,
                   outer.bottom - w,
                   std::max(0.0, outer.rx - w),
                   std::max(0.0, outer.ry - w)};
    if (ellipse) {
        inner.rx = std::max(0.0, (inner.right - inner.left) / 2);
        inner.ry = std::max(0.0, (inner.bottom - inner.top) / 2);
    }
    Rgb penColor = pen ? PenColor(dc) : 0;
    const CBrush* brush = dc.state.brush.get();
    // Rows are computed in logical units and then shifted by a constant, which relies on one
    // logical unit being one pixel.
    LONG dy0 = dc.SurfY(0), dx0 = dc.SurfX(0);
    for (LONG y = LONG(std::floor(outer.top)); y < LONG(std::ceil(outer.bottom)); ++y) {
        LONG o0, o1, i0, i1;
        if (!outer.Row(y, &o0, &o1)) continue;
        bool hasInner = inner.Row(y, &i0, &i1);
        if (!hasInner) {
            // A row without an interior is all frame, so the first pen segment is stretched to the
            // outer right edge.
            i0 = i1 = o1;
        }
        if (pen) {
            PenSpan(dc, penColor, y + dy0, o0 + dx0, i0 + dx0);
            // Pen and brush segments never overlap, so a raster operation combines the pen with
            // what was there before the shape and not with the new fill.
            if (hasInner) PenSpan(dc, penColor, y + dy0, i1 + dx0, o1 + dx0);
        }
        if (brush != nullptr) {
            if (!pen)
                BrushSpan(dc, *brush, y + dy0, o0 + dx0, o1 + dx0);
            else if (hasInner)
                BrushSpan(dc, *brush, y + dy0, i0 + dx0, i1 + dx0);
        }
    }
}

// ---- lines

// Draws the line from (x0,y0) to (x1,y1), logical, without its last point.
static void DrawLine(CDC& dc, LONG x0, LONG y0, LONG x1, LONG y1) {
    if (!dc.CanDraw() || !PenVisible(dc)) return;
    Rgb color = PenColor(dc);
    int w = std::max(1, dc.state.pen->width);
    int half = w / 2;
    // Bresenham's method with dy kept negative, so one error term serves every slope. From (0,0)
    // to (3,1) the error starts at 2 and the points are (0,0), (1,0) and (2,1).
    LONG dx = std::abs(x1 - x0), dy = -std::abs(y1 - y0);
    int sx = x0 < x1 ? 1 : -1, sy = y0 < y1 ? 1 : -1;
    LONG err = dx + dy;
    LONG x = x0, y = y0;
    // Stops on reaching the end point without painting it, so a line whose ends coincide draws
    // nothing.
    while (x != x1 || y != y1) {
        for (int k = 0; k < w; ++k)
            PenSpan(dc, color, dc.SurfY(y - half + k), dc.SurfX(x - half), dc.SurfX(x - half + w));
        // Taken before either step, because both tests must see the same error value.
        LONG e2 = 2 * err;
        if (e2 >= dy) {
            err += dy;
            x += sx;
        }
        if (e2 <= dx) {
            err += dx;
            y += sy;
        }
    }
}

} // namespace gdi

using namespace gdi;

// ---- rectangles

// A FillRect brush may be a system colour index plus one.
static std::shared_ptr<CBrush> BrushFromHandle(HBRUSH brush) {
    uintptr_t v = reinterpret_cast<uintptr_t>(brush);
    // A caller passing COLOR_WINDOW + 1 sends the value 6, which becomes index 5. This relies on
    // real brush handles lying outside 1 to 31.
    if (v >= 1 && v <= 31) return Find<CBrush>(GetSysColorBrush(int(v - 1)), KIND_BRUSH);
    return Find<CBrush>(brush, KIND_BRUSH);
}

static RECT SurfaceRect(const CDC& dc, const RECT& rc) {
    return RECT{dc.SurfX(rc.left), dc.SurfY(rc.top), dc.SurfX(rc.right), dc.SurfY(rc.bottom)};
}

int FillRect(HDC hdc, const RECT* rc, HBRUSH brush) {
    DcRef dc = FindDC(hdc);
    auto b = BrushFromHandle(brush);
    if (!dc || !b || rc == nullptr) return 0;
    FillWithBrush(*dc, SurfaceRect(*dc, *rc), *b);
    return 1;
}

BOOL FillRgn(HDC hdc, HRGN rgn, HBRUSH brush) {
    DcRef dc = FindDC(hdc);
    auto b = BrushFromHandle(brush);
    auto r = Find<CRegion>(rgn, KIND_REGION);
    if (!dc || !b || !r) return FALSE;
    // The region is read in logical units and shifted by the DC's origin, unlike a clip region,
    // which is in device units.
    for (const RECT& part : r->data.rects) FillWithBrush(*dc, SurfaceRect(*dc, part), *b);
    return TRUE;
}

BOOL PaintRgn(HDC hdc, HRGN rgn) {
    DcRef dc = FindDC(hdc);
    if (!dc || !dc->state.brush) return FALSE;
    return FillRgn(hdc, rgn, static_cast<HBRUSH>(dc->state.brush->handle));
}

int FrameRect(HDC hdc, const RECT* rc, HBRUSH brush) {
    DcRef dc = FindDC(hdc);
    auto b = BrushFromHandle(brush);
    if (!dc || !b || rc == nullptr) return 0;
    RECT s = SurfaceRect(*dc, *rc);
    // An empty rectangle counts as success with nothing to draw.
    if (s.left >= s.right || s.top >= s.bottom) return 1;
    FillWithBrush(*dc, RECT{s.left, s.top, s.right, s.top + 1}, *b);
    FillWithBrush(*dc, RECT{s.left, s.bottom - 1, s.right, s.bottom}, *b);
    // The sides leave out the first and last row, which the two calls above have already painted.
    FillWithBrush(*dc, RECT{s.left, s.top + 1, s.left + 1, s.bottom - 1}, *b);
    FillWithBrush(*dc, RECT{s.right - 1, s.top + 1, s.right, s.bottom - 1}, *b);
    return 1;
}

BOOL InvertRect(HDC hdc, const RECT* rc) {
    if (rc == nullptr) return FALSE;
    return PatBlt(hdc, rc->left, rc->top, rc->right - rc->left, rc->bottom - rc->top, DSTINVERT);
}

BOOL DrawFocusRect(HDC hdc, const RECT* rc) {
    DcRef dc = FindDC(hdc);
    if (!dc || rc == nullptr || !dc->CanDraw()) return FALSE;
    // Every other pixel of the border is inverted, so drawing it twice takes it away.
    CSurface& s = *dc->surface;
    RECT r = SurfaceRect(*dc, *rc);
    auto flip = [&](LONG x, LONG y) {
        // The pixels are written directly and not through ClipSpan, so the clip has to be tested
        // here.
        if (!dc->clip.Contains(x, y)) return;
        s.Put(x, y, ~s.Get(x, y) & 0xFFFFFF);
    };
    for (LONG x = r.left; x < r.right; x += 2) {
        flip(x, r.top);
        // In a rectangle one row high, top and bottom are the same row, and a second flip would
        // undo the first. The check for the right column below does the same for a width of one.
        if (r.bottom - 1 > r.top) flip(x, r.bottom - 1);
    }
    // Starts two rows down to carry on the alternation from the top left corner and stops before
    // the bottom row, so no pixel is flipped twice. A 5 x 5 rectangle gets 0, 2 and 4 on both
    // rows, plus row 2 on both sides.
    for (LONG y = r.top + 2; y < r.bottom - 1; y += 2) {
        flip(r.left, y);
        if (r.right - 1 > r.left) flip(r.right - 1, y);
    }
    dc->NoteDrawn(r);
    return TRUE;
}

// ---- shapes

BOOL Rectangle(HDC hdc, int left, int top, int right, int bottom) {
    DcRef dc = FindDC(hdc);
    if (!dc) return FALSE;
    DrawShape(*dc, left, top, right, bottom, 0, 0, false);
    return TRUE;
}

BOOL RoundRect(HDC hdc, int left, int top, int right, int bottom, int width, int height) {
    DcRef dc = FindDC(hdc);
    if (!dc) return FALSE;
    // The arguments are full corner widths, hence the halving. They are capped at the box first: a
    // width of 10 on a box 6 wide gives a radius of 3, so opposite corners cannot cross.
    double rx = std::min(std::abs(width), std::abs(right - left)) / 2.0;
    double ry = std::min(std::abs(height), std::abs(bottom - top)) / 2.0;
    DrawShape(*dc, left, top, right, bottom, rx, ry, false);
    return TRUE;
}

BOOL Ellipse(HDC hdc, int left, int top, int right, int bottom) {
    DcRef dc = FindDC(hdc);
    if (!dc) return FALSE;
    DrawShape(*dc, left, top, right, bottom, 0, 0, true);
    return TRUE;
}

// ---- lines

BOOL MoveToEx(HDC hdc, int x, int y, LPPOINT previous) {
    DcRef dc = FindDC(hdc);
    if (!dc) return FALSE;
    if (previous != nullptr) *previous = dc->state.current;
    dc->state.current = POINT{x, y};
    return TRUE;
}

BOOL GetCurrentPositionEx(HDC hdc, LPPOINT pt) {
    DcRef dc = FindDC(hdc);
    if (!dc || pt == nullptr) return FALSE;
    *pt = dc->state.current;
    return TRUE;
}

BOOL LineTo(HDC hdc, int x, int y) {
    DcRef dc = FindDC(hdc);
    if (!dc) return FALSE;
    // The end point is left for the next line to paint as its start, so a joint is not hit twice.
    // The position moves on even if the pen is invisible.
    DrawLine(*dc, dc->state.current.x, dc->state.current.y, x, y);
    dc->state.current = POINT{x, y};
    return TRUE;
}

BOOL Polyline(HDC hdc, const POINT* pts, int count) {
    DcRef dc = FindDC(hdc);
    if (!dc || pts == nullptr || count < 2) return FALSE;
    // Uses only the given points: the current position is neither read nor moved, and the very
    // last point stays unpainted.
    for (int i = 0; i + 1 < count; ++i) DrawLine(*dc, pts[i].x, pts[i].y, pts[i + 1].x, pts[i + 1].y);
    return TRUE;
}

// ---- pixels

COLORREF GetPixel(HDC hdc, int x, int y) {
    DcRef dc = FindDC(hdc);
    if (!dc || !dc->CanDraw()) return CLR_INVALID;
    LONG sx = dc->SurfX(x), sy = dc->SurfY(y);
    if (!dc->clip.Contains(sx, sy)) return CLR_INVALID;
    return ColorrefFromRgb(dc->surface->Get(sx, sy));
}

COLORREF SetPixel(HDC hdc, int x, int y, COLORREF color) {
    DcRef dc = FindDC(hdc);
    if (!dc || !dc->CanDraw()) return CLR_INVALID;
    LONG sx = dc->SurfX(x), sy = dc->SurfY(y);
    if (!dc->clip.Contains(sx, sy)) return CLR_INVALID;
    CSurface& s = *dc->surface;
    s.Put(sx, sy, dc->Resolve(color));
    dc->NoteDrawn(RECT{sx, sy, sx + 1, sy + 1});
    // Reads the pixel back, because a surface with fewer colours may have stored something other
    // than what was asked for.
    return ColorrefFromRgb(s.Get(sx, sy));
}

BOOL SetPixelV(HDC hdc, int x, int y, COLORREF color) {
    return SetPixel(hdc, x, y, color) != CLR_INVALID;
}

// ---- gradients

// A channel at position t of n between two 16-bit channel values, as an 8-bit value.
static inline uint32_t Blend16(uint32_t a, uint32_t b, LONG t, LONG n) {
    // The difference is signed and 64 bits wide, since b may be below a and its product with t can
    // exceed 32 bits. From 0 to 0xFF00, step 1 of 4 gives 16320, which is 63 after the shift.
    if (n <= 0) return a >> 8;
    return uint32_t((int64_t(a) + (int64_t(b) - int64_t(a)) * t / n) >> 8);
}

BOOL GradientFill(HDC hdc, TRIVERTEX* vertices, ULONG numVertices, LPVOID mesh, ULONG numMesh, ULONG mode) {
    DcRef dc = FindDC(hdc);
    if (!dc || vertices == nullptr || mesh == nullptr) return FALSE;
    if (mode != GRADIENT_FILL_RECT_H && mode != GRADIENT_FILL_RECT_V) {
        SetLastError(ERROR_NOT_SUPPORTED);
        return FALSE;
    }
    const GRADIENT_RECT* rects = static_cast<const GRADIENT_RECT*>(mesh);
    for (ULONG m = 0; m < numMesh; ++m) {
        // Indices are checked rectangle by rectangle, so those before a bad one have already been
        // painted when this fails.
        if (rects[m].UpperLeft >= numVertices || rects[m].LowerRight >= numVertices) return FALSE;
        // These are copies, so swapping them below leaves the caller's vertices alone.
        TRIVERTEX a = vertices[rects[m].UpperLeft], b = vertices[rects[m].LowerRight];
        // The colours belong to the vertices; the rectangle is their bounding box.
        if ((mode == GRADIENT_FILL_RECT_H && a.x > b.x) || (mode == GRADIENT_FILL_RECT_V && a.y > b.y))
            std::swap(a, b);
        LONG left = std::min(a.x, b.x), right = std::max(a.x, b.x);
        LONG top = std::min(a.y, b.y), bottom = std::max(a.y, b.y);
        bool horizontal = mode == GRADIENT_FILL_RECT_H;
        LONG n = horizontal ? right - left : bottom - top;
        // Each band is one unit wide. The first has exactly the starting colour, while the last,
        // at n - 1, stops one step short of the end colour.
        for (LONG i = 0; i < n; ++i) {
            Rgb c = (Blend16(a.Red, b.Red, i, n) << 16) | (Blend16(a.Green, b.Green, i, n) << 8) |
                    Blend16(a.Blue, b.Blue, i, n);
            RECT band = horizontal ? RECT{left + i, top, left + i + 1, bottom}
                                   : RECT{left, top + i, right, top + i + 1};
            FillSolid(*dc, SurfaceRect(*dc, band), c);
        }
    }
    return TRUE;
}
