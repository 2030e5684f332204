// GDI pixel surfaces: formats, reading and writing pixels, nearest colours; regions; raster operations.
#include <algorithm>
#include <bit>
#include <cstring>
#include <map>

#include "platform/win32/gdi_internal.h"

namespace gdi {

// ---- formats

static int MaskShift(DWORD mask) {
    // countr_zero of a zero mask would give 32, and shifting a 32-bit value by 32 is undefined, so
    // an absent channel gets shift 0.
    return mask == 0 ? 0 : std::countr_zero(mask);
}
static int MaskSize(DWORD mask) {
    // Counts the set bits, which is the channel's width as long as the mask is one unbroken run:
    // 0x03E0 has shift 5 and size 5.
    return mask == 0 ? 0 : std::popcount(mask >> MaskShift(mask));
}

void CSurface::SetFormat(WORD bitsPerPixel, const DWORD* channelMasks) {
    bpp = bitsPerPixel;
    // Masks come in the order red, green, blue. The shifts and sizes below are derived from them,
    // so masks changed elsewhere would leave Decode and Encode working with old shifts.
    if (channelMasks != nullptr) {
        for (int i = 0; i < 3; ++i) masks[i] = channelMasks[i];
    } else if (bpp == 16) {
        // Without masks, 16 bits means five bits per channel with the top bit unused.
        masks[0] = 0x7C00;
        masks[1] = 0x03E0;
        masks[2] = 0x001F;
    } else {
        masks[0] = 0x00FF0000;
        masks[1] = 0x0000FF00;
        masks[2] = 0x000000FF;
    }
    for (int i = 0; i < 3; ++i) {
        m_shift[i] = MaskShift(masks[i]);
        m_size[i] = MaskSize(masks[i]);
    }
    ColorsChanged();
}

// ---- pixel values

uint32_t CSurface::ReadValue(LONG x, LONG y) const {
    // x is not checked here, so the caller must keep it inside the row. The result is the raw
    // stored value: a colour table index up to 8 bits per pixel, packed channels above that.
    // Decode turns it into an Rgb.
    const BYTE* row = Row(y);
    switch (bpp) {
    case 32: {
        uint32_t v;
        // memcpy puts no alignment demand on the row address.
        memcpy(&v, row + x * 4, 4);
        return v;
    }
    // The low byte comes first, so bytes 0x11 0x22 0x33 read as 0x332211.
    case 24: return uint32_t(row[x * 3]) | (uint32_t(row[x * 3 + 1]) << 8) | (uint32_t(row[x * 3 + 2]) << 16);
    case 16: return uint32_t(row[x * 2]) | (uint32_t(row[x * 2 + 1]) << 8);
    case 8: return row[x];
    // The left pixel of a pair sits in the high half of the byte: x = 4 reads the high half of
    // byte 2, x = 5 its low half.
    case 4: return (row[x >> 1] >> ((x & 1) ? 0 : 4)) & 0x0F;
    // The leftmost pixel is the top bit: x = 10 is byte 1 shifted right by 5.
    case 1: return (row[x >> 3] >> (7 - (x & 7))) & 1;
    default: return 0;
    }
}

void CSurface::WriteValue(LONG x, LONG y, uint32_t value) {
    BYTE* row = Row(y);
    switch (bpp) {
    case 32: memcpy(row + x * 4, &value, 4); break;
    case 24:
        row[x * 3] = BYTE(value);
        row[x * 3 + 1] = BYTE(value >> 8);
        row[x * 3 + 2] = BYTE(value >> 16);
        break;
    case 16:
        row[x * 2] = BYTE(value);
        row[x * 2 + 1] = BYTE(value >> 8);
        break;
    case 8: row[x] = BYTE(value); break;
    case 4: {
        BYTE& b = row[x >> 1];
        // Two pixels share the byte, so the other half is kept.
        b = (x & 1) ? BYTE((b & 0xF0) | (value & 0x0F)) : BYTE((b & 0x0F) | ((value & 0x0F) << 4));
        break;
    }
    case 1: {
        BYTE bit = BYTE(0x80 >> (x & 7));
        BYTE& b = row[x >> 3];
        b = (value & 1) ? BYTE(b | bit) : BYTE(b & ~bit);
        break;
    }
    default: break;
    }
}

void CSurface::FillValue(LONG y, LONG x0, LONG x1, uint32_t value) {
    // Besides saving work, this stops a reversed span from turning into a huge size_t in the
    // memset below.
    if (x0 >= x1) return;
    BYTE* row = Row(y);
    if (bpp == 32) {
        uint32_t* p = reinterpret_cast<uint32_t*>(row) + x0;
        std::fill(p, p + (x1 - x0), value);
        return;
    }
    if (bpp == 8) {
        memset(row + x0, int(value & 0xFF), size_t(x1 - x0));
        return;
    }
    // The packed and the 16 and 24-bit formats go pixel by pixel, which keeps neighbours that
    // share the first or last byte.
    for (LONG x = x0; x < x1; ++x) WriteValue(x, y, value);
}

// A channel of n bits widened to 8 bits by repeating its bits (31 of 5 bits is 255, 16 is 132).
static inline uint32_t ScaleTo8(uint32_t v, int bits) {
    if (bits == 8) return v;
    if (bits <= 0) return 0;
    uint32_t r = 0;
    // Copies of v are placed from the top bit downwards until they fall off the low end. One bit
    // gives eight copies, so 1 becomes 255; with ten bits only v >> 2 is taken, the top eight.
    for (int s = 8 - bits; s > -bits; s -= bits) r |= s >= 0 ? v << s : v >> -s;
    return r & 0xFF;
}

static inline uint32_t ScaleFrom8(uint32_t v, int bits) {
    if (bits == 8) return v;
    if (bits <= 0) return 0;
    // Shifting 1 by 32 is undefined, hence the separate full mask.
    uint32_t max = (bits >= 32) ? 0xFFFFFFFFu : ((1u << bits) - 1);
    // Adding 127 rounds to the nearest step: for 5 bits, 132 * 31 = 4092, plus 127 is 4219, and
    // 4219 / 255 = 16. The product is 64-bit because max can fill 32 bits.
    return uint32_t((uint64_t(v) * max + 127) / 255);
}

Rgb CSurface::Decode(uint32_t value) const {
    // An index past the colour table reads as black instead of running off the array.
    if (bpp <= 8) return value < numColors ? RgbFromQuad(colors[value]) : 0;
    if (bpp == 24) return value & 0xFFFFFF;
    // This layout already matches Rgb, so only the unused top byte has to go.
    if (bpp == 32 && masks[0] == 0xFF0000 && masks[1] == 0xFF00 && masks[2] == 0xFF) return value & 0xFFFFFF;
    uint32_t r = ScaleTo8((value & masks[0]) >> m_shift[0], m_size[0]);
    uint32_t g = ScaleTo8((value & masks[1]) >> m_shift[1], m_size[1]);
    uint32_t b = ScaleTo8((value & masks[2]) >> m_shift[2], m_size[2]);
    return (r << 16) | (g << 8) | b;
}

uint32_t CSurface::Encode(Rgb color) const {
    // Encoding is lossy here: a colour absent from the table is stored as the closest entry and
    // decodes as that entry.
    if (bpp <= 8) return NearestIndex(color);
    if (bpp == 24) return color & 0xFFFFFF;
    if (bpp == 32 && masks[0] == 0xFF0000 && masks[1] == 0xFF00 && masks[2] == 0xFF) return color & 0xFFFFFF;
    uint32_t r = ScaleFrom8((color >> 16) & 0xFF, m_size[0]) << m_shift[0];
    uint32_t g = ScaleFrom8((color >> 8) & 0xFF, m_size[1]) << m_shift[1];
    uint32_t b = ScaleFrom8(color & 0xFF, m_size[2]) << m_shift[2];
    return (r & masks[0]) | (g & masks[1]) | (b & masks[2]);
}

// ---- nearest colours

static int Distance(Rgb a, Rgb b) {
    int dr = int((a >> 16) & 0xFF) - int((b >> 16) & 0xFF);
    int dg = int((a >> 8) & 0xFF) - int((b >> 8) & 0xFF);
    int db = int(a & 0xFF) - int(b & 0xFF);
    // The largest possible value is 3 * 255 * 255 = 195075, so a first entry always beats the
    // 0x7FFFFFFF that the searches start from.
    return dr * dr + dg * dg + db * db;
}

// The table index nearest to a colour, an exact match winning (the lowest index of equals).
static BYTE SearchNearest(const RGBQUAD* colors, UINT count, Rgb color) {
    int best = 0x7FFFFFFF;
    // An empty table yields index 0.
    BYTE bestIndex = 0;
    for (UINT i = 0; i < count; ++i) {
        int d = Distance(RgbFromQuad(colors[i]), color);
        if (d < best) {
            best = d;
            bestIndex = BYTE(i);
            if (d == 0) break;
        }
    }
    return bestIndex;
}

// Tables from 15-bit colours to indices are shared between surfaces with the same colours.
static std::mutex s_nearestLock;
// The key is the colour list in table order, so the same colours in another order get a table of
// their own. Access needs s_nearestLock.
static std::map<std::vector<uint32_t>, std::shared_ptr<const std::vector<BYTE>>> s_nearestTables;
static const size_t kMaxNearestTables = 16;

BYTE CSurface::NearestIndex(Rgb color) const {
    if (numColors == 0) return 0;
    // Exact colours of the table come back as themselves.
    for (UINT i = 0; i < numColors; ++i)
        if (RgbFromQuad(colors[i]) == color) return BYTE(i);
    // Small colour tables are searched directly; the 32768-entry lookup is built only above 16
    // colours, where a scan for each pixel costs more.
    if (numColors <= 16) return SearchNearest(colors, numColors, color);
    // Once set, m_nearest is used without comparing it to the colours again, so it has to be
    // dropped whenever they change.
    if (!m_nearest) {
        std::vector<uint32_t> key(numColors);
        for (UINT i = 0; i < numColors; ++i) key[i] = RgbFromQuad(colors[i]);
        // The lock is held while the table is built, so a second surface with the same colours
        // waits and then finds it instead of building it again.
        std::lock_guard<std::mutex> hold(s_nearestLock);
        auto it = s_nearestTables.find(key);
        if (it != s_nearestTables.end()) {
            m_nearest = it->second;
        } else {
            auto table = std::make_shared<std::vector<BYTE>>(32768);
            for (uint32_t c = 0; c < 32768; ++c) {
                // Each cell is represented by the middle of the eight values per channel that fall
                // into it: channel 16 becomes 16 * 8 + 4 = 132, within 128..135.
                Rgb mid = (((c >> 10) & 31) << 19 | 0x40000) | (((c >> 5) & 31) << 11 | 0x400) |
                          ((c & 31) << 3 | 4);
                (*table)[c] = SearchNearest(colors, numColors, mid);
            }
            // The cache is emptied as a whole when full. Surfaces already using a table keep it
            // alive through their own shared pointer.
            if (s_nearestTables.size() >= kMaxNearestTables) s_nearestTables.clear();
            s_nearestTables[key] = table;
            m_nearest = table;
        }
    }
    // Drops the low three bits of each channel and must pack them as the building loop does:
    // 0xFF8040 gives 31, 16, 8, which is 0x7E08.
    uint32_t c15 = ((color >> 9) & 0x7C00) | ((color >> 6) & 0x03E0) | ((color >> 3) & 0x001F);
    return (*m_nearest)[c15];
}

UINT CPalette::Nearest(Rgb color) const {
    // Unlike the surface search this runs over palette entries and returns a full UINT. Ties go to
    // the lowest index, and an empty palette gives 0.
    int best = 0x7FFFFFFF;
    UINT bestIndex = 0;
    for (size_t i = 0; i < entries.size(); ++i) {
        const PALETTEENTRY& e = entries[i];
        int d = Distance((Rgb(e.peRed) << 16) | (Rgb(e.peGreen) << 8) | e.peBlue, color);
        if (d < best) {
            best = d;
            bestIndex = UINT(i);
            if (d == 0) break;
        }
    }
    return bestIndex;
}

// ---- raster operations

uint32_t Rop3(BYTE code, uint32_t p, uint32_t s, uint32_t d) {
    // For 24-bit operands these shortcuts give the same result as the general loop, without its
    // eight passes.
    switch (code) {
    case 0xCC: return s;
    case 0xF0: return p;
    case 0xAA: return d;
    case 0x00: return 0;
    case 0xFF: return 0xFFFFFF;
    case 0x88: return s & d;
    case 0xEE: return s | d;
    case 0x66: return s ^ d;
    case 0x5A: return p ^ d;
    case 0x55: return ~d & 0xFFFFFF;
    default: break;
    }
    uint32_t r = 0;
    // Bit k of the code is the result where pattern, source and destination have bits 2, 1 and 0
    // of k. 0xCC has bits 2, 3, 6 and 7 set, exactly the k with the source bit on, so it copies
    // the source.
    for (int k = 0; k < 8; ++k) {
        if (!((code >> k) & 1)) continue;
        r |= ((k & 4) ? p : ~p) & ((k & 2) ? s : ~s) & ((k & 1) ? d : ~d);
    }
    // The complements above also set the unused top byte; the mask clears it.
    return r & 0xFFFFFF;
}

uint32_t Rop2(int mode, uint32_t p, uint32_t d) {
    if (mode == R2_COPYPEN) return p;
    // A mode outside the defined range acts as R2_COPYPEN.
    if (mode < R2_BLACK || mode > R2_WHITE) return p;
    // The modes are numbered from 1 in truth table order. R2_XORPEN is 7, so the table is 6,
    // binary 0110: pen without destination, or destination without pen.
    int table = mode - 1; // bit (pen * 2 + dest) of the truth table
    uint32_t r = 0;
    for (int k = 0; k < 4; ++k) {
        if (!((table >> k) & 1)) continue;
        r |= ((k & 2) ? p : ~p) & ((k & 1) ? d : ~d);
    }
    return r & 0xFFFFFF;
}

// ---- regions

void CRegionData::SetRect(const RECT& rc) {
    rects.clear();
    // Empty rectangles are not stored, so a region covering nothing has an empty list, the case
    // Box tests for.
    if (rc.left < rc.right && rc.top < rc.bottom) rects.push_back(rc);
}

RECT CRegionData::Box() const {
    if (rects.empty()) return RECT{0, 0, 0, 0};
    // Starting from a real rectangle matters: starting from zeros would stretch the box to the
    // origin.
    RECT box = rects[0];
    for (const RECT& r : rects) {
        box.left = std::min(box.left, r.left);
        box.top = std::min(box.top, r.top);
        box.right = std::max(box.right, r.right);
        box.bottom = std::max(box.bottom, r.bottom);
    }
    return box;
}

void CRegionData::Offset(LONG dx, LONG dy) {
    for (RECT& r : rects) {
        r.left += dx;
        r.right += dx;
        r.top += dy;
        r.bottom += dy;
    }
}

bool CRegionData::Contains(LONG x, LONG y) const {
    // Right and bottom edges are outside, so a point on the border of two adjoining rectangles
    // belongs to one of them only.
    for (const RECT& r : rects)
        if (x >= r.left && x < r.right && y >= r.top && y < r.bottom) return true;
    return false;
}

bool CRegionData::Overlaps(const RECT& rc) const {
    // The strict comparisons mean that rectangles sharing just an edge do not overlap.
    for (const RECT& r : rects)
        if (std::max(r.left, rc.left) < std::min(r.right, rc.right) &&
            std::max(r.top, rc.top) < std::min(r.bottom, rc.bottom))
            return true;
    return false;
}

// The x spans of a region within the band [top, bottom) (every rectangle covering it).
static std::vector<std::pair<LONG, LONG>> SpansAt(const CRegionData& region, LONG top, LONG bottom) {
    std::vector<std::pair<LONG, LONG>> spans;
    // Combine cuts bands at each top and bottom, so a rectangle either covers a band completely or
    // misses it, and no partial overlap has to be handled.
    for (const RECT& r : region.rects)
        if (r.top <= top && r.bottom >= bottom) spans.push_back({r.left, r.right});
    std::sort(spans.begin(), spans.end());
    return spans;
}

static bool Inside(const std::vector<std::pair<LONG, LONG>>& spans, LONG x) {
    for (const auto& s : spans)
        if (x >= s.first && x < s.second) return true;
    return false;
}

// The result is a list of disjoint rectangles ordered by top, then left, where those of one band
// share top and bottom. Joining {0,0,10,10} and {5,5,15,15} with RGN_OR gives the bands 0..5 with
// x 0..10, 5..10 with x 0..15, and 10..15 with x 5..15.
CRegionData CRegionData::Combine(const CRegionData& a, const CRegionData& b, int op) {
    // Cut the plane into bands at every top and bottom, combine the spans of each band, then
    // join equal neighbouring bands.
    std::vector<LONG> ys;
    for (const RECT& r : a.rects) ys.insert(ys.end(), {r.top, r.bottom});
    for (const RECT& r : b.rects) ys.insert(ys.end(), {r.top, r.bottom});
    std::sort(ys.begin(), ys.end());
    ys.erase(std::unique(ys.begin(), ys.end()), ys.end());
    CRegionData out;
    std::vector<std::pair<LONG, LONG>> previous;
    LONG previousBottom = 0;
    size_t previousStart = 0;
    // With two empty inputs ys is empty and the loop does not run; writing i + 1 avoids wrapping
    // size() - 1 around.
    for (size_t i = 0; i + 1 < ys.size(); ++i) {
        LONG top = ys[i], bottom = ys[i + 1];
        auto sa = SpansAt(a, top, bottom), sb = SpansAt(b, top, bottom);
        std::vector<LONG> xs;
        for (const auto& s : sa) xs.insert(xs.end(), {s.first, s.second});
        for (const auto& s : sb) xs.insert(xs.end(), {s.first, s.second});
        std::sort(xs.begin(), xs.end());
        xs.erase(std::unique(xs.begin(), xs.end()), xs.end());
        std::vector<std::pair<LONG, LONG>> band;
        for (size_t j = 0; j + 1 < xs.size(); ++j) {
            // Spans begin and end only at values in xs, so testing the left end decides the whole
            // piece. An op other than AND, OR or XOR gives a minus b.
            bool ina = Inside(sa, xs[j]), inb = Inside(sb, xs[j]);
            bool in = op == RGN_AND   ? (ina && inb)
                      : op == RGN_OR  ? (ina || inb)
                      : op == RGN_XOR ? (ina != inb)
                                      : (ina && !inb);
            if (!in) continue;
            // Touching pieces are joined, so two bands covering the same x ranges compare equal
            // wherever the inputs were cut.
            if (!band.empty() && band.back().second == xs[j])
                band.back().second = xs[j + 1];
            else
                band.push_back({xs[j], xs[j + 1]});
        }
        // An equal band directly below lengthens the rectangles from previousStart on instead of
        // adding new ones. An empty band in between resets previous, so a gap is never bridged.
        if (!band.empty() && band == previous && previousBottom == top) {
            for (size_t k = previousStart; k < out.rects.size(); ++k) out.rects[k].bottom = bottom;
        } else {
            previousStart = out.rects.size();
            for (const auto& s : band) out.rects.push_back(RECT{s.first, top, s.second, bottom});
        }
        previous = band;
        previousBottom = bottom;
        if (band.empty()) previous.clear();
    }
    return out;
}

void CRegionData::IntersectRect(const RECT& rc) {
    // A single rectangle is cut in place, without building a second list.
    if (rects.size() == 1) {
        RECT& r = rects[0];
        r = RECT{std::max(r.left, rc.left), std::max(r.top, rc.top), std::min(r.right, rc.right),
                 std::min(r.bottom, rc.bottom)};
        if (r.left >= r.right || r.top >= r.bottom) rects.clear();
        return;
    }
    // Rectangles of a banded region stay banded when each is cut by one rectangle.
    std::vector<RECT> kept;
    for (const RECT& r : rects) {
        RECT c = {std::max(r.left, rc.left), std::max(r.top, rc.top), std::min(r.right, rc.right),
                  std::min(r.bottom, rc.bottom)};
        if (c.left < c.right && c.top < c.bottom) kept.push_back(c);
    }
    // Bands that became equal through the cut are not joined again, so the list can be longer than
    // one from Combine for the same area.
    rects.swap(kept);
}

} // namespace gdi
