// GDI text: metrics, measuring, TextOut, ExtTextOut, TabbedTextOut and DrawText with its flags.
#include <algorithm>
#include <cstring>

#include "platform/win32/codepage.h"
#include "platform/win32/gdi_font.h"
#include "platform/win32/last_error.h"

namespace gdi {

// One element per code point. Lengths, positions and prefix marks in the layout code therefore
// count characters, whichever of the A or W functions the text came from.
typedef std::u32string Text;

static const int kDefaultTabChars = 8;

// ---- text forms

static Text FromAnsi(LPCSTR text, int count) {
    Text out;
    if (text == nullptr) return out;
    // A negative count means the text ends at its terminator. Null text has already returned
    // empty, whatever the count.
    size_t n = count < 0 ? strlen(text) : size_t(count);
    out.reserve(n);
    for (size_t i = 0; i < n; ++i) out += Cp1252ToUnicode(static_cast<unsigned char>(text[i]));
    return out;
}

static Text FromWide(LPCWSTR text, int count) {
    Text out;
    if (text == nullptr) return out;
    size_t n = 0;
    if (count < 0) {
        while (text[n] != 0) ++n;
    } else {
        // The count is in UTF-16 units, so the result can be shorter than n.
        n = size_t(count);
    }
    for (size_t i = 0; i < n; ++i) {
        char32_t c = text[i];
        // A pair is joined only when its second half lies within the count; a lone half is kept as
        // it is. D83D DE00 becomes 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
        if (c >= 0xD800 && c < 0xDC00 && i + 1 < n && text[i + 1] >= 0xDC00 && text[i + 1] < 0xE000) {
            c = 0x10000 + ((c - 0xD800) << 10) + (char32_t(text[i + 1]) - 0xDC00);
            ++i;
        }
        out += c;
    }
    return out;
}

// ---- measuring and drawing runs

// The DC's sized face; null when no font file exists. Caller holds FontLock().
static CFontInstance* DcFont(CDC& dc) {
    // The fallback is stored in the DC, so after this call state.font is set and callers may read
    // its logFont.
    if (!dc.state.font) dc.state.font = std::static_pointer_cast<CFont>(StockObject(SYSTEM_FONT));
    return ResolveFont(*dc.state.font);
}

static LONG RunWidth(CFontInstance& f, const char32_t* s, size_t n) {
    LONG w = 0;
    // There is no kerning between pairs, so the widths of pieces add up to the width of the whole.
    // The tabbed and DrawText code depends on this when it draws a line piece by piece.
    for (size_t i = 0; i < n; ++i) w += f.Advance(s[i]);
    return w;
}

// One channel moved from d towards c by coverage a of 255, rounded.
static inline uint32_t Mix(uint32_t d, uint32_t c, uint32_t a) {
    int diff = int(c) - int(d);
    // Division truncates towards zero, so the 127 takes the sign of the difference. From 200
    // towards 100 at 128: (-12800 - 127) / 255 = -50, giving 150.
    return uint32_t(int(d) + (diff * int(a) + (diff >= 0 ? 127 : -127)) / 255);
}

static inline Rgb MixRgb(Rgb d, Rgb c, uint32_t a) {
    return (Mix((d >> 16) & 0xFF, (c >> 16) & 0xFF, a) << 16) |
           (Mix((d >> 8) & 0xFF, (c >> 8) & 0xFF, a) << 8) | Mix(d & 0xFF, c & 0xFF, a);
}

// Draws glyphs with the pen at logical (x, baseline); clip (surface coordinates, optional) cuts
// further. dx gives the advances when not null. Returns the total advance.
static LONG DrawRun(CDC& dc, CFontInstance& f, LONG x, LONG baseline, const char32_t* s, size_t n, Rgb color,
                    const RECT* clip, const INT* dx) {
    LONG pen = 0;
    // Callers still need the advance when nothing can be drawn.
    if (!dc.CanDraw()) {
        for (size_t i = 0; i < n; ++i) pen += dx ? dx[i] : f.Advance(s[i]);
        return pen;
    }
    CSurface& surf = *dc.surface;
    // Only this layout equals Rgb bit for bit, so the colour can be stored directly. Other formats
    // go through Get and Put.
    bool fast =
        surf.bpp == 32 && surf.masks[0] == 0xFF0000 && surf.masks[1] == 0xFF00 && surf.masks[2] == 0xFF;
    LONG sx0 = dc.SurfX(x), sy = dc.SurfY(baseline);
    RECT drawn = {0, 0, 0, 0};
    for (size_t i = 0; i < n; ++i) {
        const Glyph& g = f.GetGlyph(s[i]);
        // g.top counts upwards from the baseline while y grows downwards, hence the subtraction.
        LONG gx = sx0 + pen + g.left, gy = sy - g.top;
        RECT box = {gx, gy, gx + g.width, gy + g.height};
        // A glyph fully outside the clip leaves an all-zero box, which meets none of the
        // rectangles below, so only its advance counts.
        if (clip != nullptr) IntersectRect(&box, &box, clip);
        // A pixel must lie in no more than one of these rectangles, or its partial coverage would
        // be blended twice.
        for (const RECT& r : dc.clip.rects) {
            RECT c;
            if (!IntersectRect(&c, &r, &box)) continue;
            for (LONG yy = c.top; yy < c.bottom; ++yy) {
                // Coverage is one byte per pixel in rows of g.width. Indexing starts from the
                // uncut corner (gx, gy), so a clipped glyph still reads the right cells.
                const BYTE* cov = g.coverage.data() + size_t(yy - gy) * size_t(g.width);
                for (LONG xx = c.left; xx < c.right; ++xx) {
                    uint32_t a = cov[xx - gx];
                    if (a == 0) continue;
                    if (fast) {
                        uint32_t* p = reinterpret_cast<uint32_t*>(surf.Row(yy)) + xx;
                        if (a == 255) {
                            *p = color;
                            continue;
                        }
                        *p = MixRgb(*p, color, a);
                    } else {
                        surf.Put(xx, yy, a == 255 ? color : MixRgb(surf.Get(xx, yy), color, a));
                    }
                }
            }
            // UnionRect skips the empty starting value, so drawn grows only around areas actually
            // touched.
            UnionRect(&drawn, &drawn, &c);
        }
        pen += dx ? dx[i] : g.advance;
    }
    dc.NoteDrawn(drawn);
    return pen;
}

// A horizontal bar (underline, strike-out, prefix mark) in logical coordinates.
static void DrawBar(CDC& dc, LONG x0, LONG x1, LONG y, LONG thickness, Rgb color, const RECT* clip) {
    // The thickness is added after the conversion, so it is in surface pixels and does not follow
    // the mapping of the DC.
    RECT r = {dc.SurfX(x0), dc.SurfY(y), dc.SurfX(x1), dc.SurfY(y) + thickness};
    if (clip != nullptr && !IntersectRect(&r, &r, clip)) return;
    FillSolid(dc, r, color);
}

static LONG BarThickness(const CFontInstance& f) {
    // One fourteenth of the em size, at least one pixel: em 13 gives 1, em 28 gives 2.
    return std::max(1, f.em / 14);
}
static LONG UnderlineOffset(const CFontInstance& f) {
    return std::max(LONG(1), LONG(f.descent / 2));
}

// The complete text output of TextOut and ExtTextOut: alignment, background, glyphs, lines.
static BOOL OutputText(HDC hdc, int x, int y, UINT options, const RECT* rc, const Text& text, const INT* dx) {
    DcRef dc = FindDC(hdc);
    if (!dc) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    // The lock is kept until the output is complete, since DcFont requires it and f is used right
    // to the end.
    std::lock_guard<std::mutex> hold(FontLock());
    CFontInstance* f = DcFont(*dc);
    RECT clipSurf;
    bool clipped = (options & ETO_CLIPPED) && rc != nullptr;
    // clipSurf gets a value only when rc is given; the later uses all test for that.
    if (rc != nullptr)
        clipSurf = RECT{dc->SurfX(rc->left), dc->SurfY(rc->top), dc->SurfX(rc->right), dc->SurfY(rc->bottom)};
    // Filling comes before the font test, so a call with empty text and ETO_OPAQUE paints its
    // rectangle even when no font can be found.
    if ((options & ETO_OPAQUE) && rc != nullptr) FillSolid(*dc, clipSurf, dc->Resolve(dc->state.bkColor));
    if (f == nullptr) return text.empty() ? TRUE : FALSE;
    LONG width = 0;
    // Given advances replace those of the font both here and in DrawRun, so alignment, background
    // and lines match the glyphs as drawn.
    for (size_t i = 0; i < text.size(); ++i) width += dx ? dx[i] : f->Advance(text[i]);
    UINT align = dc->state.textAlign;
    // With this flag the x and y arguments are ignored in favour of the current position.
    if (align & TA_UPDATECP) {
        x = dc->state.current.x;
        y = dc->state.current.y;
    }
    LONG left = x;
    // TA_CENTER contains the bit of TA_RIGHT, so it must be tested first and as a whole. The same
    // holds for TA_BASELINE and TA_BOTTOM below.
    if ((align & TA_CENTER) == TA_CENTER)
        left = x - width / 2;
    else if (align & TA_RIGHT)
        left = x - width;
    // By default y is the top of the text cell, and the ascent leads down to the baseline.
    LONG baseline = y + f->ascent;
    if ((align & TA_BASELINE) == TA_BASELINE)
        baseline = y;
    else if (align & TA_BOTTOM)
        baseline = y - f->descent;
    // The background mode paints the cell of the text only, and not when ETO_OPAQUE is given.
    if (dc->state.bkMode == OPAQUE && !(options & ETO_OPAQUE)) {
        RECT cell = {dc->SurfX(left), dc->SurfY(baseline - f->ascent), dc->SurfX(left + width),
                     dc->SurfY(baseline + f->descent)};
        if (clipped) IntersectRect(&cell, &cell, &clipSurf);
        FillSolid(*dc, cell, dc->Resolve(dc->state.bkColor));
    }
    Rgb color = dc->Resolve(dc->state.textColor);
    DrawRun(*dc, *f, left, baseline, text.data(), text.size(), color, clipped ? &clipSurf : nullptr, dx);
    const LOGFONTW& lf = dc->state.font->logFont;
    if (lf.lfUnderline)
        DrawBar(*dc, left, left + width, baseline + UnderlineOffset(*f), BarThickness(*f), color,
                clipped ? &clipSurf : nullptr);
    if (lf.lfStrikeOut)
        DrawBar(*dc, left, left + width, baseline - f->ascent / 3, BarThickness(*f), color,
                clipped ? &clipSurf : nullptr);
    if (align & TA_UPDATECP) {
        // Left-aligned text moves the current position to its end, right-aligned text to its left
        // edge, and centred text leaves it alone.
        if ((align & TA_CENTER) == TA_CENTER) {
        } else if (align & TA_RIGHT) {
            dc->state.current.x = left;
        } else {
            dc->state.current.x = left + width;
        }
    }
    return TRUE;
}

// ---- tabbed text

// Width of text with tabs expanded at the given stops (relative to the text's start).
struct TabStops {
    std::vector<INT> stops;
    LONG every = 0;
    LONG Next(LONG position) const {
        // The first larger stop in list order wins, so the stops have to be in ascending order.
        for (INT s : stops)
            if (s > position) return s;
        LONG step = every > 0 ? every : 1;
        LONG base = stops.empty() ? 0 : stops.back();
        if (position < base) return base;
        // Past the listed stops, positions repeat at a fixed step. The + 1 moves a tab that
        // already stands on a stop to the next one: with a step of 40 and no list, 40 goes to 80
        // and 95 to 120.
        return base + ((position - base) / step + 1) * step;
    }
};

static LONG TabbedWidth(CFontInstance& f, const Text& s, const TabStops& tabs) {
    LONG x = 0;
    for (char32_t c : s) x = c == U'\t' ? tabs.Next(x) : x + f.Advance(c);
    return x;
}

static TabStops MakeTabStops(CFontInstance& f, int numTabs, const INT* positions) {
    TabStops t;
    if (numTabs > 0 && positions != nullptr) {
        // A single position is a repeating interval. With several, the last also serves as the
        // step beyond the list: 50, 120 continues with 240 and 360. The minimum of 1 keeps the
        // step usable as a divisor.
        if (numTabs == 1)
            t.every = std::max(1, positions[0]);
        else {
            t.stops.assign(positions, positions + numTabs);
            t.every = std::max(1, positions[numTabs - 1]);
        }
    } else {
        // Without positions, stops are eight average characters apart, which is 48 for an average
        // width of 6.
        t.every = kDefaultTabChars * std::max(LONG(1), LONG(f.aveCharWidth));
    }
    return t;
}

// ---- DrawText layout

struct Line {
    Text text;
    std::vector<int> marks; // indices of prefix-underlined characters
};

// Filled once by DrawTextAny, after the tab size byte has been cleared from format, so the flags
// in it can be tested directly. Both widths are in logical units.
struct LayoutOptions {
    UINT format;
    LONG width;
    LONG tabWidth;
};

static LONG LineWidth(CFontInstance& f, const Text& s, const LayoutOptions& o) {
    // Without DT_EXPANDTABS a tab is measured like an ordinary character; LayOut has already
    // turned the tabs of finished lines into blanks.
    if (!(o.format & DT_EXPANDTABS)) return RunWidth(f, s.data(), s.size());
    TabStops t;
    t.every = o.tabWidth;
    return TabbedWidth(f, s, t);
}

// Removes the prefix characters; marks the characters they underline.
static Text StripPrefixes(const Text& in, UINT format, std::vector<int>* marks) {
    if (format & DT_NOPREFIX) return in;
    Text out;
    for (size_t i = 0; i < in.size(); ++i) {
        // "Save &As && Quit" becomes "Save As & Quit" with a mark at index 5. A doubled prefix
        // yields one plain character without a mark, and a lone one at the end of the text is
        // dropped. DT_HIDEPREFIX still removes prefixes but records no marks.
        if (in[i] == U'&' && i + 1 < in.size()) {
            ++i;
            if (in[i] != U'&' && !(format & DT_HIDEPREFIX)) marks->push_back(int(out.size()));
        } else if (in[i] == U'&') {
            continue;
        }
        out += in[i];
    }
    return out;
}

// Breaks text into lines: at line ends (unless single-line), then at blanks to fit the width.
static std::vector<Line> LayOut(CFontInstance& f, const Text& raw, const LayoutOptions& o) {
    std::vector<int> marks;
    // Prefixes go first so that they do not count towards line widths. The marks refer to the
    // stripped text as a whole, and markRange converts them to positions within a line.
    Text text = StripPrefixes(raw, o.format, &marks);
    std::vector<Line> lines;
    bool single = (o.format & DT_SINGLELINE) != 0;
    // DT_SINGLELINE wins over DT_WORDBREAK.
    bool wrap = (o.format & DT_WORDBREAK) && !single;
    size_t start = 0;
    auto markRange = [&](size_t from, size_t to, Line& line) {
        for (int m : marks)
            if (size_t(m) >= from && size_t(m) < to) line.marks.push_back(int(m - from));
    };
    auto emit = [&](size_t from, size_t to) {
        Line line;
        line.text = text.substr(from, to - from);
        // One blank replaces one tab, so the length stays the same and the marks stay right.
        if (!(o.format & DT_EXPANDTABS)) std::replace(line.text.begin(), line.text.end(), U'\t', U' ');
        markRange(from, to, line);
        lines.push_back(std::move(line));
    };
    while (true) {
        size_t end = start;
        if (single) {
            end = text.size();
        } else {
            while (end < text.size() && text[end] != U'\r' && text[end] != U'\n') ++end;
        }
        // One paragraph [start, end).
        if (!wrap) {
            emit(start, end);
        } else {
            size_t lineStart = start;
            while (true) {
                // lastFit is the end of the last word accepted for this line; npos means none has
                // been accepted yet.
                size_t pos = lineStart, lastFit = std::string::npos;
                while (pos < end) {
                    // The next word ends at the next blank.
                    size_t wordEnd = pos;
                    while (wordEnd < end && text[wordEnd] == U' ') ++wordEnd;
                    while (wordEnd < end && text[wordEnd] != U' ') ++wordEnd;
                    // Measured from the start of the line, with the blanks before the word
                    // included. If "aa bb" fits but "aa bb cc" does not, lastFit stays at 5 and
                    // the next line starts at 6, past the blank.
                    LONG w = LineWidth(f, text.substr(lineStart, wordEnd - lineStart), o);
                    if (w > o.width && lastFit != std::string::npos) break;
                    if (w > o.width && (o.format & DT_EDITCONTROL)) {
                        // A word alone wider than the line breaks between characters.
                        size_t cut = pos + 1;
                        while (cut < wordEnd &&
                               LineWidth(f, text.substr(lineStart, cut + 1 - lineStart), o) <= o.width)
                            ++cut;
                        lastFit = cut;
                        break;
                    }
                    // A first word that is too wide is accepted here without DT_EDITCONTROL, so it
                    // stays unbroken and sticks out of the width.
                    lastFit = wordEnd;
                    pos = wordEnd;
                }
                // Reached for an empty paragraph, which then produces an empty line, so blank
                // lines in the text are kept.
                if (lastFit == std::string::npos) lastFit = end;
                size_t lineEnd = lastFit;
                while (lineEnd > lineStart && text[lineEnd - 1] == U' ') --lineEnd;
                // Trailing blanks are cut before the line is stored, so they do not shift centred
                // or right-aligned text.
                emit(lineStart, lineEnd);
                size_t next = lastFit;
                while (next < end && text[next] == U' ') ++next;
                // Blanks left at the end of a paragraph do not start another line.
                if (next >= end) break;
                lineStart = next;
            }
        }
        if (single || end >= text.size()) break;
        // A carriage return followed by a line feed counts as one line end. When the line end is
        // the last character, start equals the text size and one more, empty line follows: "a\n"
        // gives two lines.
        start = end + ((text[end] == U'\r' && end + 1 < text.size() && text[end + 1] == U'\n') ? 2 : 1);
        if (start > text.size()) break;
    }
    if (single) {
        for (Line& l : lines) {
            l.text.erase(std::remove_if(l.text.begin(), l.text.end(),
                                        [](char32_t c) { return c == U'\r' || c == U'\n'; }),
                         l.text.end());
        }
    }
    return lines;
}

// Cuts a line to the width and ends it with "...".
static void AddEllipsis(CFontInstance& f, Line& line, const LayoutOptions& o) {
    // A line that fits stays untouched. Otherwise characters are dropped from the end until the
    // rest fits together with the dots; if the dots alone are too wide, they are all that remains.
    if (LineWidth(f, line.text, o) <= o.width) return;
    static const Text kDots = U"...";
    while (!line.text.empty() && LineWidth(f, line.text + kDots, o) > o.width) line.text.pop_back();
    line.text += kDots;
}

static int DrawTextAny(HDC hdc, const Text& text, LPRECT rc, UINT format) {
    DcRef dc = FindDC(hdc);
    if (!dc || rc == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    std::lock_guard<std::mutex> hold(FontLock());
    CFontInstance* f = DcFont(*dc);
    if (f == nullptr) return 0;
    // With DT_TABSTOP the second byte is the tab size in characters, not flags.
    LONG tabChars = kDefaultTabChars;
    if (format & DT_TABSTOP) {
        // The size shares its bits with flags: a tab size of 4 sets 0x0400, which is also
        // DT_CALCRECT. Clearing the byte keeps the tests below from taking it for one. A size of 0
        // means the default of eight.
        tabChars = (format >> 8) & 0xFF;
        if (tabChars == 0) tabChars = kDefaultTabChars;
        format &= ~0xFF00u;
    }
    LayoutOptions o = {format, rc->right - rc->left, tabChars * std::max(LONG(1), LONG(f->aveCharWidth))};
    LONG lineHeight = f->Height() + ((format & DT_EXTERNALLEADING) ? f->externalLeading : 0);
    bool single = (format & DT_SINGLELINE) != 0;
    if (text.empty()) {
        // Empty text still reports one line height. The measured rectangle gets no width, and gets
        // a height only in single-line mode.
        if (format & DT_CALCRECT) {
            rc->right = rc->left;
            rc->bottom = rc->top + (single ? lineHeight : 0);
        }
        return lineHeight;
    }
    std::vector<Line> lines = LayOut(*f, text, o);
    // Shortening comes before measuring, so DT_CALCRECT reports the width of the line with its
    // dots.
    if (format & (DT_END_ELLIPSIS | DT_WORD_ELLIPSIS | DT_PATH_ELLIPSIS))
        for (Line& l : lines) AddEllipsis(*f, l, o);
    LONG total = LONG(lines.size()) * lineHeight;
    if (format & DT_CALCRECT) {
        LONG widest = 0;
        for (const Line& l : lines) widest = std::max(widest, LineWidth(*f, l.text, o));
        // Measuring keeps left and top, changes right and bottom, and returns before anything is
        // drawn.
        rc->right = rc->left + widest;
        rc->bottom = rc->top + total;
        return total;
    }
    LONG top = rc->top;
    // Vertical placement applies to single lines only. In a rectangle from 10 to 50 with a line
    // height of 16, top becomes 10 + (40 - 16) / 2 = 22.
    if (single && (format & DT_VCENTER))
        top = rc->top + (rc->bottom - rc->top - lineHeight) / 2;
    else if (single && (format & DT_BOTTOM))
        top = rc->bottom - lineHeight;
    RECT clipSurf = {dc->SurfX(rc->left), dc->SurfY(rc->top), dc->SurfX(rc->right), dc->SurfY(rc->bottom)};
    // Without this rectangle text may run past rc, but DrawRun still keeps to the clip region of
    // the DC.
    const RECT* clip = (format & DT_NOCLIP) ? nullptr : &clipSurf;
    Rgb color = dc->Resolve(dc->state.textColor);
    Rgb back = dc->Resolve(dc->state.bkColor);
    const LOGFONTW& lf = dc->state.font->logFont;
    LONG y = top;
    for (const Line& l : lines) {
        LONG w = LineWidth(*f, l.text, o);
        LONG x = rc->left;
        // For a line wider than the rectangle the difference is negative, so the overhang is split
        // between both sides: (100 - 130) / 2 = -15.
        if (format & DT_CENTER)
            x = rc->left + (rc->right - rc->left - w) / 2;
        else if (format & DT_RIGHT)
            x = rc->right - w;
        LONG baseline = y + f->ascent;
        if (dc->state.bkMode == OPAQUE) {
            RECT cell = {dc->SurfX(x), dc->SurfY(y), dc->SurfX(x + w), dc->SurfY(y + f->Height())};
            // IntersectRect returns FALSE for a cell entirely outside the clip, and the fill is
            // skipped.
            if (clip == nullptr || IntersectRect(&cell, &cell, clip)) FillSolid(*dc, cell, back);
        }
        // Draw between tabs piece by piece so tab stops are kept.
        LONG pen = x;
        TabStops tabs;
        tabs.every = o.tabWidth;
        // Holds the logical x of each character, needed to place the prefix marks once tabs have
        // shifted the text.
        std::vector<LONG> starts(l.text.size() + 1, 0);
        size_t i = 0;
        while (i < l.text.size()) {
            if (l.text[i] == U'\t') {
                starts[i] = pen;
                // Stops count from the start of the line, as in TabbedWidth, so the drawn text
                // ends where the measured width w says.
                pen = x + tabs.Next(pen - x);
                ++i;
                continue;
            }
            size_t j = i;
            while (j < l.text.size() && l.text[j] != U'\t') ++j;
            LONG p = pen;
            for (size_t k = i; k < j; ++k) {
                starts[k] = p;
                p += f->Advance(l.text[k]);
            }
            DrawRun(*dc, *f, pen, baseline, l.text.data() + i, j - i, color, clip, nullptr);
            pen = p;
            i = j;
        }
        for (int m : l.marks) {
            // An ellipsis may have cut the line before the marked character.
            if (size_t(m) >= l.text.size()) continue;
            DrawBar(*dc, starts[size_t(m)], starts[size_t(m)] + f->Advance(l.text[size_t(m)]),
                    baseline + UnderlineOffset(*f), BarThickness(*f), color, clip);
        }
        if (lf.lfUnderline)
            DrawBar(*dc, x, x + w, baseline + UnderlineOffset(*f), BarThickness(*f), color, clip);
        if (lf.lfStrikeOut) DrawBar(*dc, x, x + w, baseline - f->ascent / 3, BarThickness(*f), color, clip);
        y += lineHeight;
    }
    // For these placements the result is the distance from the top of the rectangle to the bottom
    // of the line: with top 22, height 16 and rc->top 10 it is 28.
    if (single && (format & (DT_VCENTER | DT_BOTTOM))) return top + lineHeight - rc->top;
    return total;
}

// ---- tabbed output

static LONG TabbedAny(HDC hdc, int x, int y, const Text& text, int numTabs, const INT* positions,
                      int tabOrigin, bool draw) {
    DcRef dc = FindDC(hdc);
    if (!dc) return 0;
    std::lock_guard<std::mutex> hold(FontLock());
    CFontInstance* f = DcFont(*dc);
    if (f == nullptr) return 0;
    TabStops tabs = MakeTabStops(*f, numTabs, positions);
    LONG width = 0;
    if (!draw) {
        // Measuring counts stops from zero and uses neither x, y nor tabOrigin.
        width = TabbedWidth(*f, text, tabs);
        // The width goes into the low 16 bits and the height into the high ones: 100 by 16 is
        // 0x00100064. Larger values lose their upper bits.
        return MAKELONG(width, f->Height());
    }
    Rgb color = dc->Resolve(dc->state.textColor);
    LONG baseline = y + f->ascent;
    LONG pen = x;
    size_t i = 0;
    while (i < text.size()) {
        if (text[i] == U'\t') {
            // Stops count from tabOrigin, not from x, so separate calls with the same origin line
            // up in columns. With origin 0 and a step of 48, a pen at 30 moves to 48 wherever the
            // text began.
            pen = tabOrigin + tabs.Next(pen - tabOrigin);
            ++i;
            continue;
        }
        size_t j = i;
        while (j < text.size() && text[j] != U'\t') ++j;
        LONG w = RunWidth(*f, text.data() + i, j - i);
        if (dc->state.bkMode == OPAQUE) {
            RECT cell = {dc->SurfX(pen), dc->SurfY(y), dc->SurfX(pen + w), dc->SurfY(y + f->Height())};
            FillSolid(*dc, cell, dc->Resolve(dc->state.bkColor));
        }
        DrawRun(*dc, *f, pen, baseline, text.data() + i, j - i, color, nullptr, nullptr);
        pen += w;
        i = j;
    }
    return MAKELONG(pen - x, f->Height());
}

} // namespace gdi

using namespace gdi;

// ---- metrics

BOOL GetTextMetricsA(HDC hdc, TEXTMETRICA* tm) {
    DcRef dc = FindDC(hdc);
    if (!dc || tm == nullptr) return FALSE;
    std::lock_guard<std::mutex> hold(FontLock());
    CFontInstance* f = DcFont(*dc);
    if (f == nullptr) return FALSE;
    // DcFont has made sure that state.font is set. The underline and strike-out fields below come
    // from this requested font, not from the resolved face.
    const LOGFONTW& lf = dc->state.font->logFont;
    *tm = TEXTMETRICA{};
    tm->tmHeight = f->Height();
    tm->tmAscent = f->ascent;
    tm->tmDescent = f->descent;
    // The part of the cell height beyond the em size, held at zero for faces whose cell is
    // smaller.
    tm->tmInternalLeading = std::max(0L, long(f->Height() - f->em));
    tm->tmExternalLeading = f->externalLeading;
    tm->tmAveCharWidth = f->aveCharWidth;
    tm->tmMaxCharWidth = f->maxCharWidth;
    tm->tmWeight = f->weight;
    tm->tmDigitizedAspectX = 96;
    tm->tmDigitizedAspectY = 96;
    tm->tmFirstChar = 0x20;
    tm->tmLastChar = 0xFF;
    tm->tmDefaultChar = 0x1F;
    tm->tmBreakChar = 0x20;
    tm->tmItalic = f->italic ? 1 : 0;
    tm->tmUnderlined = lf.lfUnderline;
    tm->tmStruckOut = lf.lfStrikeOut;
    // As on Windows, the "fixed pitch" bit is set for variable-pitch fonts.
    tm->tmPitchAndFamily = BYTE((f->fixedPitch ? 0 : TMPF_FIXED_PITCH) | TMPF_VECTOR | TMPF_TRUETYPE |
                                (f->fixedPitch ? FF_MODERN : FF_SWISS));
    tm->tmCharSet = ANSI_CHARSET;
    return TRUE;
}

int GetTextFaceA(HDC hdc, int count, LPSTR face) {
    DcRef dc = FindDC(hdc);
    if (!dc) return 0;
    std::lock_guard<std::mutex> hold(FontLock());
    CFontInstance* f = DcFont(*dc);
    // When no font is found the name is empty, and the calls below still succeed with it.
    std::string name = f ? f->family : "";
    // A null buffer asks for the size, and this answer includes the terminator. The copy below
    // returns the length without it.
    if (face == nullptr) return int(name.size()) + 1;
    if (count <= 0) return 0;
    // One place is reserved for the terminator: a six-letter name with count 4 stores three
    // letters and returns 3.
    size_t n = std::min(name.size(), size_t(count - 1));
    memcpy(face, name.data(), n);
    face[n] = 0;
    return int(n);
}

static BOOL ExtentOf(HDC hdc, const Text& text, LPSIZE size) {
    DcRef dc = FindDC(hdc);
    if (!dc || size == nullptr) return FALSE;
    std::lock_guard<std::mutex> hold(FontLock());
    CFontInstance* f = DcFont(*dc);
    if (f == nullptr) return FALSE;
    // Empty text succeeds with width 0 and the normal height, since the height comes from the font
    // alone.
    size->cx = RunWidth(*f, text.data(), text.size());
    size->cy = f->Height();
    return TRUE;
}

BOOL GetTextExtentPoint32A(HDC hdc, LPCSTR text, int count, LPSIZE size) {
    // Refused here because FromAnsi would take a negative count as "up to the terminator".
    if (count < 0) return FALSE;
    return ExtentOf(hdc, FromAnsi(text, count), size);
}

BOOL GetTextExtentPoint32W(HDC hdc, LPCWSTR text, int count, LPSIZE size) {
    if (count < 0) return FALSE;
    return ExtentOf(hdc, FromWide(text, count), size);
}

// ---- output

BOOL TextOutA(HDC hdc, int x, int y, LPCSTR text, int count) {
    if (count < 0) return FALSE;
    // No options and no rectangle, so a background is painted only when the DC's background mode
    // is OPAQUE.
    return OutputText(hdc, x, y, 0, nullptr, FromAnsi(text, count), nullptr);
}

BOOL TextOutW(HDC hdc, int x, int y, LPCWSTR text, int count) {
    if (count < 0) return FALSE;
    return OutputText(hdc, x, y, 0, nullptr, FromWide(text, count), nullptr);
}

BOOL ExtTextOutA(HDC hdc, int x, int y, UINT options, const RECT* rc, LPCSTR text, UINT count,
                 const INT* dx) {
    // Null text stands for no characters, which allows a call that only fills rc through
    // ETO_OPAQUE.
    return OutputText(hdc, x, y, options, rc, FromAnsi(text, text ? int(count) : 0), dx);
}

BOOL ExtTextOutW(HDC hdc, int x, int y, UINT options, const RECT* rc, LPCWSTR text, UINT count,
                 const INT* dx) {
    return OutputText(hdc, x, y, options, rc, FromWide(text, text ? int(count) : 0), dx);
}

LONG TabbedTextOutA(HDC hdc, int x, int y, LPCSTR text, int count, int numTabs, const INT* tabPositions,
                    int tabOrigin) {
    // A negative count draws nothing here; it does not mean terminated text as it does for
    // DrawTextA.
    return TabbedAny(hdc, x, y, FromAnsi(text, count < 0 ? 0 : count), numTabs, tabPositions, tabOrigin,
                     true);
}

DWORD GetTabbedTextExtentA(HDC hdc, LPCSTR text, int count, int numTabs, const INT* tabPositions) {
    // The width equals what TabbedTextOutA returns for the same text and stops when its tabOrigin
    // equals its x.
    return DWORD(
        TabbedAny(hdc, 0, 0, FromAnsi(text, count < 0 ? 0 : count), numTabs, tabPositions, 0, false));
}

int DrawTextA(HDC hdc, LPCSTR text, int count, LPRECT rc, UINT format) {
    // A negative count is passed on, and FromAnsi then reads up to the terminator.
    return DrawTextAny(hdc, FromAnsi(text, count), rc, format);
}

int DrawTextW(HDC hdc, LPCWSTR text, int count, LPRECT rc, UINT format) {
    return DrawTextAny(hdc, FromWide(text, count), rc, format);
}
