// GDI's fonts inside: font files known to the process, face matching, sized faces and their glyphs.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/win32/gdi_internal.h"

namespace gdi {

// One glyph rendered at one size: 8-bit coverage, placed relative to the pen on the baseline.
struct Glyph {
    int width = 0;
    int height = 0;
    int left = 0;    // from the pen position to the first column
    int top = 0;     // from the baseline up to the first row
    int advance = 0; // whole pixels to the next pen position
    std::vector<BYTE> coverage;
};

// A font file at one pixel size, with its GDI metrics and a cache of glyphs.
class CFontInstance {
public:
    std::string path;
    std::string family;
    int em = 0; // pixels per em
    bool syntheticBold = false;
    bool syntheticItalic = false;
    LONG ascent = 0, descent = 0, externalLeading = 0, aveCharWidth = 0, maxCharWidth = 0;
    LONG weight = FW_NORMAL;
    bool italic = false;
    bool fixedPitch = false;
    void* face = nullptr; // FT_Face, reading from `data`
    std::shared_ptr<std::vector<BYTE>> data;

    const Glyph& GetGlyph(char32_t c);
    int Advance(char32_t c) { return GetGlyph(c).advance; }
    LONG Height() const { return ascent + descent; }

private:
    std::map<char32_t, Glyph> m_glyphs;
};

// Guards every font structure and FreeType itself; callers hold it around any use of instances.
std::mutex& FontLock();
// The sized face a font object draws with (resolved on first use and again after font files
// were added or removed); null when no font file can be found at all. Caller holds FontLock().
CFontInstance* ResolveFont(CFont& font);

// Test support: where the installed fonts are looked for (default the DejaVu folder); the fonts
// found before are forgotten and every font object matches its face again.
void SetSystemFontFolder(const char* folder);

} // namespace gdi
