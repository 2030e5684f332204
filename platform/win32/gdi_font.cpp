// GDI fonts: font files (AddFontResource and the installed DejaVu fonts), fonts by face name,
// lazy face matching, sized faces through FreeType and their glyphs.
#include "platform/win32/gdi_font.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H
#include FT_TRUETYPE_TABLES_H

#include <algorithm>
#include <cmath>
#include <cstring>
#include <dirent.h>
#include <fstream>
#include <memory>
#include <strings.h>
#include <tuple>

#include "platform/win32/codepage.h"
#include "platform/win32/last_error.h"
#include "platform/win32/path_map.h"

namespace gdi {

// ---- state

// A font file the process knows: added by AddFontResource, or installed on the system.
struct FontFile {
    std::string path; // operating-system path
    // Sized faces share this buffer. A FreeType memory face reads from it for as long as it is
    // open, so the bytes must outlive this record when SetSystemFontFolder erases it.
    std::shared_ptr<std::vector<BYTE>> data;
    std::string family;
    bool bold = false;
    bool italic = false;
    // 400 and 5 are the regular weight and normal width of the OS/2 table; they stand in for files
    // without that table.
    int weightClass = 400;
    int widthClass = 5;
    int adds = 0;        // AddFontResource count; the file is a candidate while it is above 0
    bool system = false; // installed: always a candidate
};

static const char* const kDefaultFontFolder = "/usr/share/fonts/truetype/dejavu";
// Upper limit in pixels for the em. GetInstance clamps to it, which bounds the size of glyph
// bitmaps.
static const int kMaxEm = 1000;

// This mutex is not recursive. Functions here that lock it must not call each other while holding
// it; the static helpers and ResolveFont expect the caller to hold it already.
static std::mutex s_fontLock;
static FT_Library s_library = nullptr;
// Order matters, since the first of several equal matches wins. Files the program removed stay in
// the list with a count of 0.
static std::vector<std::unique_ptr<FontFile>> s_files;
static bool s_systemScanned = false;
static std::string s_systemFolder = kDefaultFontFolder;
// Starts at 1 while a new CFont starts at 0, so a fresh font object cannot look already resolved.
static unsigned s_generation = 1; // raised whenever the set of candidates changes
// Keyed by path, em, synthetic bold and synthetic italic. Entries are not erased, even when fonts
// are removed or the folder changes, because CFont objects keep raw pointers to them.
static std::map<std::tuple<std::string, int, bool, bool>, std::unique_ptr<CFontInstance>> s_instances;

std::mutex& FontLock() {
    return s_fontLock;
}

static bool InitLibrary() {
    if (s_library != nullptr) return true;
    return FT_Init_FreeType(&s_library) == 0;
}

// ---- font files

// Reads a font file and its family and style; null when it is not a font FreeType can open.
static std::unique_ptr<FontFile> LoadFontFile(const std::string& path) {
    if (!InitLibrary()) return nullptr;
    auto data = std::make_shared<std::vector<BYTE>>();
    {
        // In one read: the first text drawn scans every system font on the drawing thread.
        std::ifstream in(path, std::ios::binary | std::ios::ate);
        if (!in) return nullptr;
        // The stream was opened at its end, so the position is the file size. The check below
        // covers both an empty file and a failed tellg, which gives -1.
        std::streamoff size = in.tellg();
        if (size <= 0) return nullptr;
        data->resize(size_t(size));
        in.seekg(0);
        if (!in.read(reinterpret_cast<char*>(data->data()), size)) return nullptr;
    }
    if (data->empty()) return nullptr;
    FT_Face face = nullptr;
    // Index 0 takes the first face of a collection. This face serves only to read names and style
    // and is closed again; GetInstance opens its own.
    if (FT_New_Memory_Face(s_library, data->data(), FT_Long(data->size()), 0, &face) != 0) return nullptr;
    auto file = std::make_unique<FontFile>();
    file->path = path;
    file->data = data;
    file->family = face->family_name ? face->family_name : "";
    file->bold = (face->style_flags & FT_STYLE_FLAG_BOLD) != 0;
    file->italic = (face->style_flags & FT_STYLE_FLAG_ITALIC) != 0;
    // The table belongs to the face, so its values are copied before FT_Done_Face.
    if (const TT_OS2* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2))) {
        file->weightClass = os2->usWeightClass;
        file->widthClass = os2->usWidthClass;
    }
    FT_Done_Face(face);
    // Matching goes by family name, so a file without one could not be chosen sensibly.
    if (file->family.empty()) return nullptr;
    return file;
}

static void ScanSystemFonts() {
    if (s_systemScanned) return;
    // Set before the folder is opened, so a missing folder is not tried again on each text call.
    s_systemScanned = true;
    DIR* dir = opendir(s_systemFolder.c_str());
    if (dir == nullptr) return;
    std::vector<std::string> names;
    while (dirent* e = readdir(dir)) {
        std::string name = e->d_name;
        // The length test keeps the suffix comparison inside the string and also drops a file
        // called just ".ttf".
        if (name.size() > 4 && strcasecmp(name.c_str() + name.size() - 4, ".ttf") == 0) names.push_back(name);
    }
    closedir(dir);
    // readdir gives no fixed order. ChooseFamily and ChooseFile settle ties by position, so
    // sorting makes the chosen font repeatable.
    std::sort(names.begin(), names.end());
    for (const std::string& name : names) {
        auto file = LoadFontFile(s_systemFolder + "/" + name);
        if (!file) continue;
        file->system = true;
        s_files.push_back(std::move(file));
    }
    ++s_generation;
}

// Files added by the program stay; only installed ones are dropped, and the next ResolveFont or
// AddFontResourceExA scans the new folder. Raising the generation makes font objects match again,
// while sized faces already built live on with their own share of the data.
void SetSystemFontFolder(const char* folder) {
    std::lock_guard<std::mutex> hold(s_fontLock);
    s_systemFolder = folder != nullptr ? folder : kDefaultFontFolder;
    s_files.erase(std::remove_if(s_files.begin(), s_files.end(),
                                 [](const std::unique_ptr<FontFile>& f) { return f->system; }),
                  s_files.end());
    s_systemScanned = false;
    ++s_generation;
}

// The operating-system form of a font path the program gives (Windows form).
static bool HostFontPath(LPCSTR path, std::string* host) {
    if (path == nullptr || *path == 0) return false;
    return MapPathToHost(path, host);
}

// ---- matching

static bool SameName(const std::string& a, const std::string& b) {
    return strcasecmp(a.c_str(), b.c_str()) == 0;
}

static bool IsMonospaceName(const std::string& face) {
    static const char* const kNames[] = {"Courier",        "Courier New", "Fixedsys",     "Terminal",
                                         "Lucida Console", "Consolas",    "System Fixed", "OEM Fixed"};
    for (const char* n : kNames)
        if (SameName(face, n)) return true;
    return false;
}

static bool IsSerifName(const std::string& face) {
    static const char* const kNames[] = {"Times",        "Times New Roman", "Georgia",
                                         "Book Antiqua", "Garamond",        "MS Serif"};
    for (const char* n : kNames)
        if (SameName(face, n)) return true;
    return false;
}

// A file whose add count has fallen to 0 is still in s_files, so each search has to ask this
// first.
static bool IsCandidate(const FontFile& f) {
    return f.system || f.adds > 0;
}

// The family that serves a face name: the face itself when a font file has it, else the installed
// family of its kind (sans-serif for every other face).
static std::string ChooseFamily(const std::string& face, BYTE pitchAndFamily) {
    // An exact family match wins over the kind of face. Otherwise "Courier New" goes to DejaVu
    // Sans Mono, "Georgia" to DejaVu Serif and an unknown name with no pitch or family hint to
    // DejaVu Sans.
    for (const auto& f : s_files)
        if (IsCandidate(*f) && SameName(f->family, face)) return f->family;
    std::string wanted = "DejaVu Sans";
    // The low two bits hold the pitch and the high four the family. Fixed pitch is tested before
    // serif, so "Georgia" asked for with FIXED_PITCH gets the mono family.
    if (IsMonospaceName(face) || (pitchAndFamily & 0x03) == FIXED_PITCH ||
        (pitchAndFamily & 0xF0) == FF_MODERN)
        wanted = "DejaVu Sans Mono";
    else if (IsSerifName(face) || (pitchAndFamily & 0xF0) == FF_ROMAN)
        wanted = "DejaVu Serif";
    for (const auto& f : s_files)
        if (IsCandidate(*f) && SameName(f->family, wanted)) return f->family;
    // Last resort when the DejaVu family is absent too: any usable file is better than no text.
    // The empty result below therefore means there are no candidates at all.
    for (const auto& f : s_files)
        if (IsCandidate(*f)) return f->family;
    return "";
}

// The lowest score wins, and each penalty outweighs all smaller ones together (16 against 4 + 2 +
// 1). Asked for bold, an added regular file scores 4 and an installed bold one 1, so the bold file
// is taken. On a tie the earlier file stays. A missing style is not a failure here, because
// GetInstance synthesizes it.
static const FontFile* ChooseFile(const std::string& family, bool bold, bool italic) {
    const FontFile* best = nullptr;
    int bestScore = 1 << 30;
    for (const auto& f : s_files) {
        if (!IsCandidate(*f) || !SameName(f->family, family)) continue;
        // Plain widths and weights first, then the asked style, then files the program added.
        int score = 0;
        if (f->widthClass != 5 || f->weightClass < 350) score += 16;
        if (f->bold != bold) score += 4;
        if (f->italic != italic) score += 2;
        if (f->system) score += 1;
        if (score < bestScore) {
            bestScore = score;
            best = f.get();
        }
    }
    return best;
}

// ---- sized faces

static CFontInstance* GetInstance(const FontFile& file, LONG lfHeight, bool wantBold, bool wantItalic) {
    // The face is opened before the cache lookup because a cell height can be turned into an em,
    // part of the key, only with the font's own metrics.
    if (!InitLibrary()) return nullptr;
    FT_Face face = nullptr;
    if (FT_New_Memory_Face(s_library, file.data->data(), FT_Long(file.data->size()), 0, &face) != 0)
        return nullptr;
    int upem = face->units_per_EM > 0 ? face->units_per_EM : 2048;
    // FreeType gives the descender as a negative number, while the Windows metrics count it as a
    // positive depth, hence the sign change.
    int winAscent = face->ascender, winDescent = -face->descender;
    int xAvg = 0;
    if (const TT_OS2* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2))) {
        // The Windows ascent and descent replace the general ones, unless the table leaves both at
        // zero.
        if (os2->usWinAscent + os2->usWinDescent > 0) {
            winAscent = os2->usWinAscent;
            winDescent = os2->usWinDescent;
        }
        xAvg = os2->xAvgCharWidth;
    }
    // A negative height is the em, a positive one the cell (ascent plus descent), 0 a 16-pixel cell.
    LONG cell = lfHeight > 0 ? lfHeight : 16;
    // With 2048 units per em and an ascent plus descent of 2384, a 16-pixel cell gives 16 * 2048 /
    // 2384 = 13.74, so an em of 14; a height of -16 gives an em of 16 directly.
    int em = lfHeight < 0 ? int(-int64_t(lfHeight))
                          : int(std::lround(double(cell) * upem / (winAscent + winDescent)));
    em = std::clamp(em, 1, kMaxEm);
    // Synthesis applies only where the chosen file lacks the style. A file that is already bold
    // yields the same key whether or not bold was asked for, so both requests share one instance.
    bool synthBold = wantBold && !file.bold;
    bool synthItalic = wantItalic && !file.italic;
    auto key = std::make_tuple(file.path, em, synthBold, synthItalic);
    auto it = s_instances.find(key);
    if (it != s_instances.end()) {
        // The cached instance has its own open face; this one was needed only for measuring.
        FT_Done_Face(face);
        return it->second.get();
    }
    if (FT_Set_Pixel_Sizes(face, 0, FT_UInt(em)) != 0) {
        FT_Done_Face(face);
        return nullptr;
    }
    auto inst = std::make_unique<CFontInstance>();
    inst->path = file.path;
    inst->family = file.family;
    inst->em = em;
    inst->syntheticBold = synthBold;
    inst->syntheticItalic = synthItalic;
    // Ascent and descent round up so that no pixel row is lost. With an em of 14, 1901 units give
    // 13 and 483 units give 4, so Height() is 17 although a 16-pixel cell was asked for.
    auto scaleUp = [&](int units) { return LONG((int64_t(units) * em + upem - 1) / upem); };
    auto scale = [&](int units) { return LONG(std::lround(double(units) * em / upem)); };
    inst->ascent = scaleUp(winAscent);
    inst->descent = scaleUp(winDescent);
    int lineGap = face->height - (face->ascender - face->descender);
    // The ascender and descender cancel out, which leaves the font's line height less the Windows
    // cell. A negative rest means the cell already covers the line, and the leading is 0.
    int extra = lineGap + (face->ascender - face->descender) - (winAscent + winDescent);
    inst->externalLeading = extra > 0 ? scale(extra) : 0;
    // Fonts without an average width get half the em, but at least 1.
    inst->aveCharWidth = xAvg > 0 ? scale(xAvg) : std::max(LONG(1), LONG(em / 2));
    inst->maxCharWidth = scale(face->max_advance_width);
    inst->weight = (file.bold || synthBold) ? FW_BOLD : FW_NORMAL;
    inst->italic = file.italic || synthItalic;
    inst->fixedPitch = FT_IS_FIXED_WIDTH(face);
    // The instance takes over the open face here, and no failure path follows that would have to
    // close it. Its share of the data keeps the bytes FreeType reads alive.
    inst->face = face;
    inst->data = file.data;
    // Emboldened glyphs advance further, so the average width grows by one pixel as well.
    if (synthBold) inst->aveCharWidth += 1;
    CFontInstance* result = inst.get();
    s_instances[key] = std::move(inst);
    return result;
}

// The entry is created before rendering, so a character that fails is remembered as an empty glyph
// and not tried again. Adding to a std::map leaves its other elements in place, so references
// returned earlier stay valid.
const Glyph& CFontInstance::GetGlyph(char32_t c) {
    auto it = m_glyphs.find(c);
    if (it != m_glyphs.end()) return it->second;
    Glyph& g = m_glyphs[c];
    FT_Face f = static_cast<FT_Face>(face);
    // Embedded bitmaps are refused because the slant and emboldening below work on outlines.
    if (f == nullptr || FT_Load_Char(f, c, FT_LOAD_DEFAULT | FT_LOAD_NO_BITMAP) != 0) return g;
    FT_GlyphSlot slot = f->glyph;
    FT_Pos extraAdvance = 0;
    if (slot->format == FT_GLYPH_FORMAT_OUTLINE) {
        if (syntheticItalic) {
            // The matrix is 16.16 fixed point: 0x3800 / 0x10000 is 0.21875, so a point 16 pixels
            // above the baseline moves 3.5 pixels to the right and the baseline itself stays put.
            FT_Matrix shear = {0x10000, 0x3800, 0, 0x10000};
            FT_Outline_Transform(&slot->outline, &shear);
        }
        if (syntheticBold) {
            // Strength is in 1/64 pixel: a twentieth of the em, but at least one pixel. An em of
            // 40 gives 128, two pixels; an em of 14 gives 44, raised to 64.
            FT_Pos strength = std::max<FT_Pos>(64, FT_Pos(em) * 64 / 20);
            FT_Outline_Embolden(&slot->outline, strength);
            extraAdvance = strength;
        }
    }
    // Adding 32, half a pixel in 1/64 units, rounds to the nearest whole pixel: 544 (8.5 pixels)
    // becomes 9. The advance is set before rendering, so a glyph whose rendering fails still moves
    // the pen.
    g.advance = int((slot->advance.x + extraAdvance + 32) >> 6);
    if (FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL) != 0) return g;
    const FT_Bitmap& bm = slot->bitmap;
    g.width = int(bm.width);
    g.height = int(bm.rows);
    g.left = slot->bitmap_left;
    g.top = slot->bitmap_top;
    // Coverage rows are packed at exactly `width` bytes, whereas FreeType's rows are `pitch` bytes
    // apart, so rows are copied one at a time. resize zeroes the buffer, so any other pixel mode
    // leaves it blank.
    g.coverage.resize(size_t(g.width) * size_t(g.height));
    for (int y = 0; y < g.height; ++y) {
        const unsigned char* row = bm.buffer + ptrdiff_t(y) * bm.pitch;
        if (bm.pixel_mode == FT_PIXEL_MODE_GRAY) {
            memcpy(g.coverage.data() + size_t(y) * g.width, row, size_t(g.width));
        } else if (bm.pixel_mode == FT_PIXEL_MODE_MONO) {
            // One-bit rows hold eight pixels per byte with the leftmost in the highest bit: x = 10
            // reads bit 5 of byte 1.
            for (int x = 0; x < g.width; ++x)
                g.coverage[size_t(y) * g.width + x] = (row[x >> 3] >> (7 - (x & 7)) & 1) ? 255 : 0;
        }
    }
    return g;
}

// The scan comes first because it can raise the generation that the next line compares. A null
// result is not treated as resolved, so a font without a file is matched again on each call.
CFontInstance* ResolveFont(CFont& font) {
    ScanSystemFonts();
    if (font.instance != nullptr && font.generation == s_generation) return font.instance;
    const LOGFONTW& lf = font.logFont;
    std::string family = ChooseFamily(font.faceUtf8, lf.lfPitchAndFamily);
    // FW_SEMIBOLD (600) is the threshold, so a medium weight of 500 still draws as regular.
    bool bold = lf.lfWeight >= FW_SEMIBOLD;
    bool italic = lf.lfItalic != 0;
    const FontFile* file = family.empty() ? nullptr : ChooseFile(family, bold, italic);
    font.instance = file ? GetInstance(*file, lf.lfHeight, bold, italic) : nullptr;
    font.generation = s_generation;
    return font.instance;
}

// UTF-16 face names to UTF-8 for matching.
static std::string FaceToUtf8(const WCHAR* face) {
    std::string out;
    // The size limit stops the loop if the array has no terminator. Each unit becomes one to three
    // bytes: 0xE9 takes two, 0xC3 and 0xA9.
    for (int i = 0; i < LF_FACESIZE && face[i] != 0; ++i) {
        char32_t c = face[i];
        if (c < 0x80)
            out += char(c);
        else if (c < 0x800) {
            out += char(0xC0 | (c >> 6));
            out += char(0x80 | (c & 0x3F));
        } else {
            out += char(0xE0 | (c >> 12));
            out += char(0x80 | ((c >> 6) & 0x3F));
            out += char(0x80 | (c & 0x3F));
        }
    }
    return out;
}

} // namespace gdi

using namespace gdi;

// ---- fonts

HFONT CreateFontIndirectW(const LOGFONTW* lf) {
    if (lf == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    auto f = std::make_shared<CFont>();
    f->logFont = *lf;
    // The caller's array may be full, so the last place is forced to zero and a name keeps at most
    // LF_FACESIZE - 1 characters.
    f->logFont.lfFaceName[LF_FACESIZE - 1] = 0;
    // No font file is looked up here. Matching waits for ResolveFont, so an unknown face name does
    // not make creation fail.
    f->faceUtf8 = FaceToUtf8(f->logFont.lfFaceName);
    return static_cast<HFONT>(AddObject(f));
}

HFONT CreateFontIndirectA(const LOGFONTA* lf) {
    if (lf == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    LOGFONTW w;
    // Both structures have the same layout up to the face name, so one copy moves all the numeric
    // fields; only the name needs converting.
    memcpy(&w, lf, offsetof(LOGFONTA, lfFaceName));
    memset(w.lfFaceName, 0, sizeof(w.lfFaceName));
    for (int i = 0; i < LF_FACESIZE - 1 && lf->lfFaceName[i] != 0; ++i)
        w.lfFaceName[i] = WCHAR(Cp1252ToUnicode(static_cast<unsigned char>(lf->lfFaceName[i])));
    return CreateFontIndirectW(&w);
}

HFONT CreateFontA(int height, int width, int escapement, int orientation, int weight, DWORD italic,
                  DWORD underline, DWORD strikeOut, DWORD charSet, DWORD outPrecision, DWORD clipPrecision,
                  DWORD quality, DWORD pitchAndFamily, LPCSTR face) {
    LOGFONTA lf = {};
    lf.lfHeight = height;
    lf.lfWidth = width;
    lf.lfEscapement = escapement;
    lf.lfOrientation = orientation;
    lf.lfWeight = weight;
    lf.lfItalic = BYTE(italic);
    lf.lfUnderline = BYTE(underline);
    lf.lfStrikeOut = BYTE(strikeOut);
    lf.lfCharSet = BYTE(charSet);
    lf.lfOutPrecision = BYTE(outPrecision);
    lf.lfClipPrecision = BYTE(clipPrecision);
    lf.lfQuality = BYTE(quality);
    lf.lfPitchAndFamily = BYTE(pitchAndFamily);
    // lf was zeroed and at most LF_FACESIZE - 1 bytes are copied, so the name stays terminated
    // even when cut short.
    if (face != nullptr) strncpy(lf.lfFaceName, face, LF_FACESIZE - 1);
    return CreateFontIndirectA(&lf);
}

// ---- font files

int AddFontResourceExA(LPCSTR path, DWORD, LPVOID) {
    // The flags and the reserved argument are ignored. The result counts fonts, so it is 1 on
    // success, also when the file was already known.
    std::string host;
    if (!HostFontPath(path, &host)) return 0;
    std::lock_guard<std::mutex> hold(s_fontLock);
    ScanSystemFonts();
    for (auto& f : s_files) {
        if (!f->system && f->path == host) {
            // A file removed earlier is revived without being read again. Only the step from 0 to
            // 1 changes the set of candidates, so repeated adds do not make font objects match
            // anew.
            if (f->adds++ == 0) ++s_generation;
            return 1;
        }
    }
    auto file = LoadFontFile(host);
    if (!file) {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return 0;
    }
    file->adds = 1;
    s_files.push_back(std::move(file));
    ++s_generation;
    return 1;
}

int AddFontResourceA(LPCSTR path) {
    return AddFontResourceExA(path, 0, nullptr);
}

// Each call undoes one add, and installed fonts are left alone. At 0 the file stops being a
// candidate, and fonts using it match again at their next ResolveFont; its record and sized faces
// stay in memory. An unknown path, or one already at 0, gives FALSE.
BOOL RemoveFontResourceExA(LPCSTR path, DWORD, LPVOID) {
    std::string host;
    if (!HostFontPath(path, &host)) return FALSE;
    std::lock_guard<std::mutex> hold(s_fontLock);
    for (auto& f : s_files) {
        if (!f->system && f->path == host && f->adds > 0) {
            if (--f->adds == 0) ++s_generation;
            return TRUE;
        }
    }
    return FALSE;
}

BOOL RemoveFontResourceA(LPCSTR path) {
    return RemoveFontResourceExA(path, 0, nullptr);
}
