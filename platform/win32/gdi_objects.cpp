// GDI objects: the handle table, stock objects, pens, brushes, palettes, bitmaps and DIB sections,
// selecting and deleting.
#include <algorithm>
#include <cstring>

#include "platform/win32/gdi_internal.h"
#include "platform/win32/last_error.h"

namespace gdi {

// ---- the handle table

struct Slot {
    // Empty while the slot's index waits in s_freeSlots. A DC or a brush may hold a further
    // reference to the same object, so clearing this one need not destroy it.
    ObjectRef object;
    // Goes up by one on each removal, so a handle kept from before the removal stops matching once
    // the slot is reused.
    uint32_t generation = 1;
};

// Guards s_slots and s_freeSlots. It is not recursive, so code holding it must not call AddObject,
// FindObject, RemoveObject or StockObject.
static std::mutex s_tableLock;
static std::vector<Slot> s_slots;
static std::vector<uint32_t> s_freeSlots;
// Index plus one therefore reaches at most 2^24, which after the shift by 4 in MakeHandle still
// fits the low 32 bits below the generation.
static const size_t kMaxObjects = 1u << 24;

std::mutex& TableLock() {
    return s_tableLock;
}

// A handle is the slot's generation, its index and the object kind packed into a pointer value.
static HGDIOBJ MakeHandle(uint32_t index, uint32_t generation, DWORD kind) {
    // Index 2 with generation 1 and low kind bits 5 gives 0x100000035: 1 in the high half, 3 in
    // the slot field, 5 in the last digit. Storing index + 1 keeps the slot field nonzero for the
    // very first slot, which is how SplitHandle tells a real handle from null.
    uint64_t v = (uint64_t(generation) << 32) | (uint64_t(index + 1) << 4) | (kind & 0xF);
    return reinterpret_cast<HGDIOBJ>(uintptr_t(v));
}

// Undoes MakeHandle but ignores the kind bits; FindObject compares the kind stored in the object
// instead. Success means only that the slot field is nonzero, so callers still have to check the
// index against the table and the generation against the slot.
static bool SplitHandle(HGDIOBJ handle, uint32_t* index, uint32_t* generation) {
    uint64_t v = uint64_t(reinterpret_cast<uintptr_t>(handle));
    uint64_t slot = (v & 0xFFFFFFF0u) >> 4;
    if (slot == 0) return false;
    *index = uint32_t(slot - 1);
    *generation = uint32_t(v >> 32);
    return true;
}

// Reuses the most recently freed slot before growing the table. The slot's generation was already
// advanced by RemoveObject, so the new handle differs from the one last issued for that slot.
// Returns null when the table is full, and the object's handle field is then left as it was.
HGDIOBJ AddObject(ObjectRef object) {
    std::lock_guard<std::mutex> hold(s_tableLock);
    uint32_t index;
    if (!s_freeSlots.empty()) {
        index = s_freeSlots.back();
        s_freeSlots.pop_back();
    } else {
        if (s_slots.size() >= kMaxObjects) return nullptr;
        index = uint32_t(s_slots.size());
        s_slots.emplace_back();
    }
    Slot& slot = s_slots[index];
    HGDIOBJ handle = MakeHandle(index, slot.generation, object->kind);
    // The object carries its own handle so that SelectObject and GetCurrentObject can report it
    // without searching the table. This has to happen before the move below empties `object`.
    object->handle = handle;
    slot.object = std::move(object);
    return handle;
}

// Returns a counted reference, so the object stays alive for the caller after the lock is
// released, even if another thread deletes the handle meanwhile.
ObjectRef FindObject(HGDIOBJ handle, DWORD kind) {
    uint32_t index, generation;
    if (!SplitHandle(handle, &index, &generation)) return nullptr;
    std::lock_guard<std::mutex> hold(s_tableLock);
    if (index >= s_slots.size()) return nullptr;
    Slot& slot = s_slots[index];
    if (slot.generation != generation || !slot.object) return nullptr;
    // Kind 0 accepts any object except a DC; any other value must match the stored kind exactly.
    if (kind == 0 ? slot.object->kind == KIND_DC : slot.object->kind != kind) return nullptr;
    return slot.object;
}

bool RemoveObject(HGDIOBJ handle) {
    uint32_t index, generation;
    if (!SplitHandle(handle, &index, &generation)) return false;
    // Declared outside the locked block so that the last reference, if this is it, is dropped
    // after the mutex is released. A destructor that came back into the table while the lock was
    // held would deadlock.
    ObjectRef dying;
    {
        std::lock_guard<std::mutex> hold(s_tableLock);
        if (index >= s_slots.size()) return false;
        Slot& slot = s_slots[index];
        if (slot.generation != generation || !slot.object) return false;
        dying = std::move(slot.object);
        slot.object.reset();
        // Must happen before the index can be handed out again, or the old handle would find the
        // new object.
        ++slot.generation;
        // Skips 0 on wraparound, so a live slot never has generation 0 and a value with an empty
        // high half cannot match one.
        if (slot.generation == 0) slot.generation = 1;
        s_freeSlots.push_back(index);
    }
    return true; // the object itself goes when `dying` and the DCs holding it let go
}

// ---- stock objects

static const int kStockCount = 20;
static std::once_flag s_stockOnce;
// Filled once under s_stockOnce and then read without a lock. An index for which MakeStock has no
// object stays null.
static HGDIOBJ s_stockHandles[kStockCount];

// The 20 colours every palette device keeps: 0-9 and 246-255.
static const PALETTEENTRY kStaticColors[20] = {
    {0, 0, 0, 0},       {128, 0, 0, 0},     {0, 128, 0, 0},     {128, 128, 0, 0},   {0, 0, 128, 0},
    {128, 0, 128, 0},   {0, 128, 128, 0},   {192, 192, 192, 0}, {192, 220, 192, 0}, {166, 202, 240, 0},
    {255, 251, 240, 0}, {160, 160, 164, 0}, {128, 128, 128, 0}, {255, 0, 0, 0},     {0, 255, 0, 0},
    {255, 255, 0, 0},   {0, 0, 255, 0},     {255, 0, 255, 0},   {0, 255, 255, 0},   {255, 255, 255, 0},
};

// Builds the object without registering it; MakeAllStock marks it and adds it to the table. Null
// means the index has no stock object.
static ObjectRef MakeStock(int index) {
    auto brush = [](COLORREF c, UINT style) {
        auto b = std::make_shared<CBrush>();
        b->color = c;
        b->style = style;
        return std::static_pointer_cast<CGdiObject>(b);
    };
    auto pen = [](COLORREF c, UINT style) {
        auto p = std::make_shared<CPen>();
        p->color = c;
        p->style = style;
        return std::static_pointer_cast<CGdiObject>(p);
    };
    auto font = [](LONG height, bool fixed, LONG weight) {
        auto f = std::make_shared<CFont>();
        // In a LOGFONT a positive height is the cell height and a negative one the character
        // height, so 16 and -11 below are measured differently.
        f->logFont.lfHeight = height;
        f->logFont.lfWeight = weight;
        f->logFont.lfPitchAndFamily = fixed ? (FIXED_PITCH | FF_MODERN) : (VARIABLE_PITCH | FF_SWISS);
        f->faceUtf8 = fixed ? "DejaVu Sans Mono" : "DejaVu Sans";
        return std::static_pointer_cast<CGdiObject>(f);
    };
    switch (index) {
    case WHITE_BRUSH: return brush(RGB(255, 255, 255), BS_SOLID);
    case LTGRAY_BRUSH: return brush(RGB(192, 192, 192), BS_SOLID);
    case GRAY_BRUSH: return brush(RGB(128, 128, 128), BS_SOLID);
    case DKGRAY_BRUSH: return brush(RGB(64, 64, 64), BS_SOLID);
    case BLACK_BRUSH: return brush(RGB(0, 0, 0), BS_SOLID);
    case NULL_BRUSH: return brush(0, BS_NULL);
    case WHITE_PEN: return pen(RGB(255, 255, 255), PS_SOLID);
    case BLACK_PEN: return pen(RGB(0, 0, 0), PS_SOLID);
    case NULL_PEN: return pen(0, PS_NULL);
    case OEM_FIXED_FONT:
    case ANSI_FIXED_FONT:
    case SYSTEM_FIXED_FONT: return font(16, true, FW_NORMAL);
    case ANSI_VAR_FONT: return font(-11, false, FW_NORMAL);
    case SYSTEM_FONT:
    case DEVICE_DEFAULT_FONT: return font(16, false, FW_BOLD);
    case DEFAULT_GUI_FONT: return font(-11, false, FW_NORMAL);
    case DEFAULT_PALETTE: {
        auto p = std::make_shared<CPalette>();
        p->entries.assign(kStaticColors, kStaticColors + 20);
        return p;
    }
    case DC_BRUSH: {
        auto b = std::make_shared<CBrush>();
        // Only the flag is set here; the colour stays at the CBrush default, unlike the fixed
        // colours given to the brushes above.
        b->dcBrush = true;
        return b;
    }
    case DC_PEN: {
        auto p = std::make_shared<CPen>();
        p->dcPen = true;
        return p;
    }
    default: return nullptr;
    }
}

static void MakeAllStock() {
    for (int i = 0; i < kStockCount; ++i) {
        ObjectRef object = MakeStock(i);
        if (!object) continue;
        // Set before the object gets a handle, so DeleteObject sees the flag from the moment the
        // object can be found.
        object->stock = true;
        s_stockHandles[i] = AddObject(object);
    }
}

HGDIOBJ StockHandle(int index) {
    if (index < 0 || index >= kStockCount) return nullptr;
    // Threads that arrive during the first call wait here until the whole array is filled.
    // MakeAllStock goes through AddObject, so the table lock must not be held on entry.
    std::call_once(s_stockOnce, MakeAllStock);
    return s_stockHandles[index];
}

// Gets the handle before taking s_tableLock, since the first StockHandle call locks the same mutex
// through AddObject. The slot is read without comparing generations, which relies on stock objects
// staying in the table: DeleteObject leaves them there.
ObjectRef StockObject(int index) {
    HGDIOBJ handle = StockHandle(index);
    if (handle == nullptr) return nullptr;
    uint32_t slotIndex = 0, generation = 0;
    if (!SplitHandle(handle, &slotIndex, &generation)) return nullptr;
    std::lock_guard<std::mutex> hold(s_tableLock);
    return s_slots[slotIndex].object;
}

// ---- bitmaps

bool CBitmap::Allocate(LONG w, LONG h, WORD bitsPerPixel, const DWORD* masks, bool topDownRows) {
    static const int64_t kMaxBytes = int64_t(1) << 30;
    // Bounding both sides first keeps the products below small enough for 64-bit arithmetic. The
    // byte limit then does the real work: 16384 by 16384 at 32 bits per pixel is exactly 2^30
    // bytes and passes, one more row fails.
    if (w <= 0 || h <= 0 || w > 65536 || h > 65536) return false;
    int64_t stride = CSurface::Stride(w, bitsPerPixel);
    if (stride * h > kMaxBytes) return false;
    // Clears all pixels to zero, which callers rely on when they supply no bits. The 8 extra bytes
    // lie after the last row.
    storage.assign(size_t(stride * h) + 8, 0);
    surface.width = w;
    surface.height = h;
    surface.SetFormat(bitsPerPixel, masks);
    topDown = topDownRows;
    // The surface points into `storage`, so the vector must not be resized or reassigned while the
    // surface is in use.
    BYTE* base = storage.data();
    if (topDownRows) {
        surface.bits = base;
        surface.pitch = LONG(stride);
    } else {
        // Bottom-up memory: the top row is the last one stored.
        surface.bits = base + size_t(stride) * size_t(h - 1);
        // With a stride of 8 and 3 rows, `bits` is base + 16 and the pitch is -8, so rows 0, 1 and
        // 2 lie at offsets 16, 8 and 0.
        surface.pitch = -LONG(stride);
    }
    return true;
}

// The first stored row (bmBits / the DIB's pixel pointer).
static BYTE* StorageStart(const CBitmap& b) {
    // For a negative pitch this steps from the top row to the last one, which is stored first:
    // offset 16 plus 2 times -8 is 0, the start of the storage.
    return b.surface.pitch >= 0 ? b.surface.bits
                                : b.surface.bits + ptrdiff_t(b.surface.height - 1) * b.surface.pitch;
}

static HBITMAP AddBitmap(std::shared_ptr<CBitmap> bitmap) {
    return static_cast<HBITMAP>(AddObject(bitmap));
}

// Counts the bytes from the start of the header to the end of the colour table. A 40-byte header
// at 8 bits with biClrUsed 0 gives 40 + 256 * 4 = 1064, or 40 + 256 * 2 = 552 when the table holds
// 16-bit palette indexes.
size_t DibInfoSize(const BITMAPINFOHEADER& h, UINT usage) {
    size_t size = h.biSize < sizeof(BITMAPINFOHEADER) ? sizeof(BITMAPINFOHEADER) : h.biSize;
    // Longer headers contain the three masks as fields, so biSize already covers them.
    if (h.biCompression == BI_BITFIELDS && h.biSize == sizeof(BITMAPINFOHEADER)) size += 12;
    if (h.biBitCount <= 8) {
        size_t n = h.biClrUsed != 0 ? std::min<size_t>(h.biClrUsed, size_t(1) << h.biBitCount)
                                    : size_t(1) << h.biBitCount;
        size += n * (usage == DIB_PAL_COLORS ? 2 : 4);
    }
    return size;
}

// Describes a caller's DIB as a surface without copying pixels: the view points straight into
// `bits`, which must outlive it, and writing through the view changes that memory. `bits` may be
// null when only the format and colours are wanted, as in CreateDIBSection. On false the view may
// be partly filled.
bool SurfaceFromDib(const BITMAPINFO* bmi, UINT usage, const void* bits, const CDC* dc, CSurface& view) {
    if (bmi == nullptr) return false;
    const BITMAPINFOHEADER& h = bmi->bmiHeader;
    if (h.biSize < sizeof(BITMAPINFOHEADER)) return false;
    // The lower bound on a negative height also makes the negation further down free of overflow.
    if (h.biWidth <= 0 || h.biHeight == 0 || h.biWidth > 65536 || h.biHeight > 65536 || h.biHeight < -65536)
        return false;
    WORD bpp = h.biBitCount;
    if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 16 && bpp != 24 && bpp != 32) return false;
    // Accepts uncompressed pixels, or explicit masks at 16 and 32 bits; run-length and other
    // encodings are refused.
    if (h.biCompression != BI_RGB && !(h.biCompression == BI_BITFIELDS && (bpp == 16 || bpp == 32)))
        return false;
    const BYTE* after = reinterpret_cast<const BYTE*>(bmi) + h.biSize;
    DWORD masks[3];
    const DWORD* maskPtr = nullptr;
    if (h.biCompression == BI_BITFIELDS) {
        // The masks follow a 40-byte header, or are its own fields in the longer headers.
        const BYTE* m =
            h.biSize == sizeof(BITMAPINFOHEADER) ? after : reinterpret_cast<const BYTE*>(bmi) + 40;
        // Copied bytewise because the caller's header need not be aligned for DWORD access.
        memcpy(masks, m, 12);
        if (masks[0] == 0 && masks[1] == 0 && masks[2] == 0) return false;
        maskPtr = masks;
    }
    view.SetFormat(bpp, maskPtr);
    view.numColors = 0;
    if (bpp <= 8) {
        // Zero means a full table, and a larger count is cut to what the depth can index: at 4
        // bits biClrUsed 200 becomes 16.
        UINT n = h.biClrUsed != 0 ? std::min<UINT>(h.biClrUsed, 1u << bpp) : (1u << bpp);
        if (usage == DIB_PAL_COLORS) {
            // The table holds indexes into the DC's palette here. Without a DC or palette, or with
            // an index past its end, the colour becomes black.
            std::shared_ptr<CPalette> palette = dc ? dc->state.palette : nullptr;
            for (UINT i = 0; i < n; ++i) {
                WORD index;
                memcpy(&index, after + i * 2, 2);
                PALETTEENTRY e = {0, 0, 0, 0};
                if (palette && index < palette->entries.size()) e = palette->entries[index];
                // PALETTEENTRY stores red first and RGBQUAD blue first, so the fields are matched
                // by name and not copied as a block.
                view.colors[i] = RGBQUAD{e.peBlue, e.peGreen, e.peRed, 0};
            }
        } else {
            memcpy(view.colors, after, size_t(n) * 4);
        }
        view.numColors = n;
        view.ColorsChanged();
    }
    view.width = h.biWidth;
    view.height = h.biHeight < 0 ? -h.biHeight : h.biHeight;
    LONG stride = CSurface::Stride(view.width, bpp);
    BYTE* base = static_cast<BYTE*>(const_cast<void*>(bits));
    if (h.biHeight < 0) {
        view.bits = base;
        view.pitch = stride;
    } else {
        // Positive heights mean bottom-up rows, so the view starts at the last stored row and
        // walks back. A null base stays null and does not turn into a meaningless offset.
        view.bits = base == nullptr ? nullptr : base + size_t(stride) * size_t(view.height - 1);
        view.pitch = -stride;
    }
    return true;
}

} // namespace gdi

using namespace gdi;

// ---- pens and brushes

HBRUSH CreateSolidBrush(COLORREF color) {
    auto b = std::make_shared<CBrush>();
    b->color = color;
    return static_cast<HBRUSH>(AddObject(b));
}

// The brush holds a reference to the bitmap itself and takes no copy of the pixels. Deleting the
// bitmap's handle afterwards leaves the pattern alive as long as the brush.
HBRUSH CreatePatternBrush(HBITMAP bitmap) {
    auto bm = Find<CBitmap>(bitmap, KIND_BITMAP);
    if (!bm) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    auto b = std::make_shared<CBrush>();
    b->style = BS_PATTERN;
    b->pattern = bm;
    return static_cast<HBRUSH>(AddObject(b));
}

HBRUSH CreateBrushIndirect(const LOGBRUSH* lb) {
    if (lb == nullptr) return nullptr;
    // For a pattern brush lbHatch carries the bitmap handle.
    if (lb->lbStyle == BS_PATTERN) return CreatePatternBrush(reinterpret_cast<HBITMAP>(lb->lbHatch));
    auto b = std::make_shared<CBrush>();
    // Any style other than null or hatched ends up solid.
    b->style = lb->lbStyle == BS_NULL ? BS_NULL : lb->lbStyle == BS_HATCHED ? BS_HATCHED : BS_SOLID;
    b->color = lb->lbColor;
    return static_cast<HBRUSH>(AddObject(b));
}

HPEN CreatePen(int style, int width, COLORREF color) {
    auto p = std::make_shared<CPen>();
    // Keeps the line style and drops the end cap, join and type flags that share the same integer.
    p->style = UINT(style) & 0x0F;
    // Width 0 asks for a one-pixel line, and negative widths get the same.
    p->width = width < 1 ? 1 : width;
    p->color = color;
    return static_cast<HPEN>(AddObject(p));
}

HPEN CreatePenIndirect(const LOGPEN* lp) {
    if (lp == nullptr) return nullptr;
    return CreatePen(int(lp->lopnStyle), lp->lopnWidth.x, lp->lopnColor);
}

HGDIOBJ GetStockObject(int index) {
    return StockHandle(index);
}

// ---- system colours (a fixed classic scheme)

static const COLORREF kSysColors[31] = {
    RGB(200, 200, 200), RGB(0, 128, 128),   RGB(0, 0, 128),     RGB(128, 128, 128), RGB(192, 192, 192),
    RGB(255, 255, 255), RGB(0, 0, 0),       RGB(0, 0, 0),       RGB(0, 0, 0),       RGB(255, 255, 255),
    RGB(192, 192, 192), RGB(192, 192, 192), RGB(128, 128, 128), RGB(0, 0, 128),     RGB(255, 255, 255),
    RGB(192, 192, 192), RGB(128, 128, 128), RGB(128, 128, 128), RGB(0, 0, 0),       RGB(192, 192, 192),
    RGB(255, 255, 255), RGB(64, 64, 64),    RGB(223, 223, 223), RGB(0, 0, 0),       RGB(255, 255, 225),
    RGB(180, 180, 180), RGB(0, 0, 255),     RGB(16, 132, 208),  RGB(181, 181, 181), RGB(0, 0, 128),
    RGB(192, 192, 192),
};

// An index outside the table gives 0, which is also the value of black, so the result alone does
// not reveal a bad index.
COLORREF GetSysColor(int index) {
    return index >= 0 && index < 31 ? kSysColors[index] : 0;
}

HBRUSH GetSysColorBrush(int index) {
    // Held while AddObject takes the table lock, so the order is this lock first, then
    // s_tableLock.
    static std::mutex lock;
    static HBRUSH brushes[31] = {};
    if (index < 0 || index >= 31) return nullptr;
    std::lock_guard<std::mutex> hold(lock);
    if (brushes[index] == nullptr) {
        auto b = std::make_shared<CBrush>();
        b->color = kSysColors[index];
        // Makes DeleteObject report success without removing the brush. The cached handle
        // therefore stays valid for later callers.
        b->stock = true;
        brushes[index] = static_cast<HBRUSH>(AddObject(b));
    }
    return brushes[index];
}

// ---- palettes

HPALETTE CreatePalette(const LOGPALETTE* lp) {
    if (lp == nullptr || lp->palNumEntries == 0 || lp->palNumEntries > 1024) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    auto p = std::make_shared<CPalette>();
    // The structure declares a single entry, but the caller's block must hold palNumEntries of
    // them in a row.
    p->entries.assign(lp->palPalEntry, lp->palPalEntry + lp->palNumEntries);
    return static_cast<HPALETTE>(AddObject(p));
}

UINT GetPaletteEntries(HPALETTE palette, UINT start, UINT count, LPPALETTEENTRY entries) {
    auto p = Find<CPalette>(palette, KIND_PALETTE);
    if (!p) return 0;
    UINT size = UINT(p->entries.size());
    // A null buffer asks for the palette size, whatever `start` and `count` say.
    if (entries == nullptr) return size;
    if (start >= size) return 0;
    // Safe from wraparound because start < size was checked above. With 256 entries, start 250 and
    // count 10, six are copied.
    UINT n = std::min(count, size - start);
    std::copy(p->entries.begin() + start, p->entries.begin() + start + n, entries);
    return n;
}

UINT SetPaletteEntries(HPALETTE palette, UINT start, UINT count, const PALETTEENTRY* entries) {
    auto p = Find<CPalette>(palette, KIND_PALETTE);
    // Stock palettes are shared by the whole process, so they are not writable.
    if (!p || p->stock || entries == nullptr) return 0;
    UINT size = UINT(p->entries.size());
    if (start >= size) return 0;
    UINT n = std::min(count, size - start);
    std::copy(entries, entries + n, p->entries.begin() + start);
    return n;
}

BOOL ResizePalette(HPALETTE palette, UINT count) {
    auto p = Find<CPalette>(palette, KIND_PALETTE);
    if (!p || p->stock || count == 0 || count > 1024) return FALSE;
    // Growing adds black entries at the end; shrinking drops the tail and keeps the rest.
    p->entries.resize(count, PALETTEENTRY{0, 0, 0, 0});
    return TRUE;
}

UINT GetNearestPaletteIndex(HPALETTE palette, COLORREF color) {
    auto p = Find<CPalette>(palette, KIND_PALETTE);
    if (!p || p->entries.empty()) return CLR_INVALID;
    // The top byte of a COLORREF can hold palette flags, so it is masked off before the colour is
    // matched.
    return p->Nearest(RgbFromColorref(color & 0xFFFFFF));
}

UINT GetSystemPaletteEntries(HDC, UINT start, UINT count, LPPALETTEENTRY entries) {
    if (entries == nullptr) return 256;
    if (start >= 256) return 0;
    UINT n = std::min(count, 256 - start);
    for (UINT i = 0; i < n; ++i) {
        UINT k = start + i;
        // The upper ten static colours sit at 10 to 19 in the table, so 246 maps to 10 and 255 to
        // 19. Everything between the two groups is reported as black.
        entries[i] = k < 10 ? kStaticColors[k] : k >= 246 ? kStaticColors[k - 236] : PALETTEENTRY{0, 0, 0, 0};
    }
    return n;
}

// Changes nothing; the result only says whether the handle is a live palette or brush.
BOOL UnrealizeObject(HGDIOBJ object) {
    return (Find<CPalette>(object, KIND_PALETTE) || Find<CBrush>(object, KIND_BRUSH)) ? TRUE : FALSE;
}

// ---- bitmaps

HBITMAP CreateBitmap(int width, int height, UINT planes, UINT bitsPerPixel, const void* bits) {
    if (planes != 1 || (bitsPerPixel != 1 && bitsPerPixel != 4 && bitsPerPixel != 8 && bitsPerPixel != 16 &&
                        bitsPerPixel != 24 && bitsPerPixel != 32)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    // If either side is zero, the result is a 1 by 1 monochrome bitmap whatever depth was asked
    // for. Negative sizes pass this test and are refused by Allocate.
    if (width == 0 || height == 0) {
        width = 1;
        height = 1;
        bitsPerPixel = 1;
    }
    auto b = std::make_shared<CBitmap>();
    if (!b->Allocate(width, height, WORD(bitsPerPixel), nullptr, true)) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    if (bitsPerPixel == 1) {
        b->surface.monochrome = true;
        b->surface.colors[0] = RGBQUAD{0, 0, 0, 0};
        b->surface.colors[1] = RGBQUAD{255, 255, 255, 0};
        b->surface.numColors = 2;
    } else if (bitsPerPixel <= 8) {
        // A device bitmap of a palette depth takes the static colours.
        b->surface.numColors = 1u << bitsPerPixel;
        for (UINT i = 0; i < b->surface.numColors; ++i) {
            // Indexes past 19 repeat the last static colour, white. A 4-bit bitmap uses the first
            // 16 entries; an 8-bit one has white from 19 to 255.
            PALETTEENTRY e = kStaticColors[std::min<UINT>(i, 19)];
            b->surface.colors[i] = RGBQUAD{e.peBlue, e.peGreen, e.peRed, 0};
        }
    }
    if (bits != nullptr) {
        // Device bitmap rows are padded to 16 bits, top-down.
        LONG srcStride = ((width * LONG(bitsPerPixel) + 15) / 16) * 2;
        // Source and destination rows can be padded differently: 5 pixels at 8 bits take 6 source
        // bytes, while DIB rows round up to 8. Copying the smaller count stays inside both, and
        // leftover destination bytes keep the zeros from Allocate.
        LONG dstStride = CSurface::Stride(width, WORD(bitsPerPixel));
        for (int y = 0; y < height; ++y)
            memcpy(b->surface.Row(y), static_cast<const BYTE*>(bits) + size_t(y) * srcStride,
                   size_t(std::min(srcStride, dstStride)));
    }
    return AddBitmap(b);
}

HBITMAP CreateCompatibleBitmap(HDC hdc, int width, int height) {
    DcRef dc = FindDC(hdc);
    if (!dc) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    if (width <= 0 || height <= 0) return CreateBitmap(0, 0, 1, 1, nullptr);
    // A memory DC makes bitmaps like its selected one (monochrome for a fresh DC, as on Windows).
    if (dc->dcKind == DCK_MEMORY && dc->state.bitmap) {
        const CSurface& s = dc->state.bitmap->surface;
        if (s.monochrome) return CreateBitmap(width, height, 1, 1, nullptr);
        auto b = std::make_shared<CBitmap>();
        // Masks are passed on at 16 and 32 bits so that the new bitmap has the same channel layout
        // as the selected one; the other depths get null.
        if (!b->Allocate(width, height, s.bpp, s.bpp == 16 || s.bpp == 32 ? s.masks : nullptr, true)) {
            SetLastError(ERROR_NOT_ENOUGH_MEMORY);
            return nullptr;
        }
        // The colour table is copied, so later changes to either bitmap's table leave the other
        // alone.
        std::copy(s.colors, s.colors + 256, b->surface.colors);
        b->surface.numColors = s.numColors;
        return AddBitmap(b);
    }
    // Any other DC, and a memory DC without a bitmap, gets 32 bits per pixel.
    return CreateBitmap(width, height, 1, 32, nullptr);
}

HBITMAP CreateDIBSection(HDC hdc, const BITMAPINFO* bmi, UINT usage, void** bits, HANDLE section,
                         DWORD offset) {
    // Cleared before any check, so the caller finds null after every failure.
    if (bits != nullptr) *bits = nullptr;
    DcRef dc = hdc != nullptr ? FindDC(hdc) : nullptr;
    // Palette indexes can be turned into colours only through a DC, so that usage requires a valid
    // one.
    if (usage == DIB_PAL_COLORS && !dc) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    CSurface format;
    // Parses the header with null bits, purely to get the size, depth, masks and colours that
    // Allocate and the copy below need.
    if (usage > DIB_PAL_COLORS || !SurfaceFromDib(bmi, usage, nullptr, dc.get(), format)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    const BITMAPINFOHEADER& h = bmi->bmiHeader;
    auto b = std::make_shared<CBitmap>();
    if (!b->Allocate(format.width, format.height, format.bpp, format.masks, h.biHeight < 0)) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    b->dibSection = true;
    b->compression = h.biCompression;
    // Kept, together with the offset, for GetObject to report in the DIBSECTION.
    b->section = section;
    b->sectionOffset = offset;
    std::copy(format.colors, format.colors + 256, b->surface.colors);
    b->surface.numColors = format.numColors;
    b->surface.ColorsChanged();
    HBITMAP handle = AddBitmap(b);
    // Points at the first stored row, which for a bottom-up DIB is the bottom of the picture. The
    // memory belongs to the bitmap and goes away with it.
    if (handle != nullptr && bits != nullptr) *bits = StorageStart(*b);
    return handle;
}

HBITMAP CreateDIBitmap(HDC hdc, const BITMAPINFOHEADER* header, DWORD init, const void* bits,
                       const BITMAPINFO* bmi, UINT usage) {
    if (header == nullptr) return nullptr;
    // The sign of the height gives only the row order, so it is dropped for the new bitmap's size.
    LONG h = header->biHeight < 0 ? -header->biHeight : header->biHeight;
    HBITMAP bitmap = CreateCompatibleBitmap(hdc, header->biWidth, h);
    // The format comes from the DC and not from the header; SetDIBits fills in the pixels
    // described by `bmi`. Without CBM_INIT, or if either pointer is null, the bitmap keeps its
    // initial zeros.
    if (bitmap != nullptr && (init & CBM_INIT) && bits != nullptr && bmi != nullptr)
        SetDIBits(hdc, bitmap, 0, UINT(h), bits, bmi, usage);
    return bitmap;
}

// Validates the handle and reports 0 by 0 for any bitmap.
BOOL GetBitmapDimensionEx(HBITMAP bitmap, LPSIZE size) {
    if (!Find<CBitmap>(bitmap, KIND_BITMAP)) return FALSE;
    if (size != nullptr) *size = SIZE{0, 0};
    return TRUE;
}

LONG GetBitmapBits(HBITMAP bitmap, LONG size, LPVOID bits) {
    auto b = Find<CBitmap>(bitmap, KIND_BITMAP);
    if (!b || bits == nullptr || size <= 0) return 0;
    // Rows go out padded to 16 bits. Copying stops at the last whole row that fits: 10 pixels at 8
    // bits make 10-byte rows, so a 25-byte buffer receives two and the result is 20.
    LONG stride = ((b->surface.width * b->surface.bpp + 15) / 16) * 2;
    LONG copied = 0;
    for (LONG y = 0; y < b->surface.height && copied + stride <= size; ++y, copied += stride)
        memcpy(static_cast<BYTE*>(bits) + copied, b->surface.Row(y), size_t(stride));
    return copied;
}

UINT GetDIBColorTable(HDC hdc, UINT start, UINT count, RGBQUAD* colors) {
    DcRef dc = FindDC(hdc);
    // The table belongs to the bitmap selected into the DC, so a DC without one yields 0.
    if (!dc || !dc->state.bitmap || colors == nullptr) return 0;
    const CSurface& s = dc->state.bitmap->surface;
    if (s.bpp > 8 || start >= s.numColors) return 0;
    UINT n = std::min(count, s.numColors - start);
    std::copy(s.colors + start, s.colors + start + n, colors);
    return n;
}

UINT SetDIBColorTable(HDC hdc, UINT start, UINT count, const RGBQUAD* colors) {
    DcRef dc = FindDC(hdc);
    if (!dc || !dc->state.bitmap || colors == nullptr) return 0;
    CSurface& s = dc->state.bitmap->surface;
    if (s.bpp > 8 || start >= s.numColors) return 0;
    UINT n = std::min(count, s.numColors - start);
    std::copy(colors, colors + n, s.colors + start);
    // Has to follow the write, so that the surface is told about the colours it now holds.
    s.ColorsChanged();
    return n;
}

// ---- object information

DWORD GetObjectType(HGDIOBJ object) {
    // The matching kind is returned as the type, so the KIND_ values double as the OBJ_ codes
    // callers compare against. DCs come last because they split into two types by dcKind.
    for (DWORD kind : {DWORD(KIND_PEN), DWORD(KIND_BRUSH), DWORD(KIND_PALETTE), DWORD(KIND_FONT),
                       DWORD(KIND_BITMAP), DWORD(KIND_REGION)})
        if (FindObject(object, kind)) return kind;
    if (DcRef dc = FindDC(static_cast<HDC>(object))) return dc->dcKind == DCK_MEMORY ? OBJ_MEMDC : OBJ_DC;
    return 0;
}

// Follows the GetObject convention: a null buffer yields the full size needed, a short buffer gets
// a truncated copy, and the result is the number of bytes written. A zero or negative size writes
// nothing.
static int CopyOut(LPVOID out, int size, const void* data, int dataSize) {
    if (out == nullptr) return dataSize;
    int n = std::min(size, dataSize);
    if (n <= 0) return 0;
    memcpy(out, data, size_t(n));
    return n;
}

// Tries each kind in turn and fills the structure that belongs to it. `wide` matters only for
// fonts, the one result here that contains text.
static int GetObjectAny(HGDIOBJ object, int size, LPVOID out, bool wide) {
    if (auto b = Find<CBitmap>(object, KIND_BITMAP)) {
        const CSurface& s = b->surface;
        DIBSECTION ds = {};
        ds.dsBm.bmType = 0;
        ds.dsBm.bmWidth = s.width;
        ds.dsBm.bmHeight = s.height;
        ds.dsBm.bmWidthBytes =
            b->dibSection ? CSurface::Stride(s.width, s.bpp) : ((s.width * s.bpp + 15) / 16) * 2;
        ds.dsBm.bmPlanes = 1;
        ds.dsBm.bmBitsPixel = s.bpp;
        ds.dsBm.bmBits = b->dibSection ? StorageStart(*b) : nullptr;
        // A DIB section answers with the short BITMAP unless the caller's size has room for a full
        // DIBSECTION. That also holds for a size query with a null buffer, which is judged by the
        // `size` passed in.
        if (!b->dibSection || size < int(sizeof(DIBSECTION)))
            return CopyOut(out, size, &ds.dsBm, sizeof(BITMAP));
        ds.dsBmih.biSize = sizeof(BITMAPINFOHEADER);
        ds.dsBmih.biWidth = s.width;
        // Restores the sign that was dropped when the DIB was created, so a top-down section
        // reports a negative height again.
        ds.dsBmih.biHeight = b->topDown ? -s.height : s.height;
        ds.dsBmih.biPlanes = 1;
        ds.dsBmih.biBitCount = s.bpp;
        ds.dsBmih.biCompression = b->compression;
        ds.dsBmih.biSizeImage = DWORD(CSurface::Stride(s.width, s.bpp)) * DWORD(s.height);
        ds.dsBmih.biClrUsed = s.bpp <= 8 ? s.numColors : 0;
        if (s.bpp == 16 || s.bpp == 32) std::copy(s.masks, s.masks + 3, ds.dsBitfields);
        ds.dshSection = b->section;
        ds.dsOffset = b->sectionOffset;
        return CopyOut(out, size, &ds, sizeof(DIBSECTION));
    }
    if (auto p = Find<CPen>(object, KIND_PEN)) {
        LOGPEN lp = {p->style, POINT{p->width, 0}, p->color};
        return CopyOut(out, size, &lp, sizeof(lp));
    }
    if (auto b = Find<CBrush>(object, KIND_BRUSH)) {
        LOGBRUSH lb = {b->style, b->color, 0};
        return CopyOut(out, size, &lb, sizeof(lb));
    }
    if (auto p = Find<CPalette>(object, KIND_PALETTE)) {
        // The information for a palette is just its entry count, as a 16-bit value.
        WORD n = WORD(p->entries.size());
        return CopyOut(out, size, &n, sizeof(n));
    }
    if (auto f = Find<CFont>(object, KIND_FONT)) {
        if (wide) return CopyOut(out, size, &f->logFont, sizeof(LOGFONTW));
        LOGFONTA lf;
        // Both LOGFONT forms are laid out alike up to the face name, so that part is copied as a
        // block and the name converted on its own.
        memcpy(&lf, &f->logFont, offsetof(LOGFONTA, lfFaceName));
        memset(lf.lfFaceName, 0, sizeof(lf.lfFaceName));
        // Stops one short of the array so the zeroed last byte ends the string. Characters from
        // 256 up become a question mark.
        for (int i = 0; i < LF_FACESIZE - 1 && f->logFont.lfFaceName[i] != 0; ++i)
            lf.lfFaceName[i] = f->logFont.lfFaceName[i] < 256 ? char(f->logFont.lfFaceName[i]) : '?';
        return CopyOut(out, size, &lf, sizeof(lf));
    }
    SetLastError(ERROR_INVALID_HANDLE);
    return 0;
}

int GetObjectA(HGDIOBJ object, int size, LPVOID out) {
    return GetObjectAny(object, size, out, false);
}
int GetObjectW(HGDIOBJ object, int size, LPVOID out) {
    return GetObjectAny(object, size, out, true);
}

// ---- selecting and deleting

HGDIOBJ SelectObject(HDC hdc, HGDIOBJ object) {
    DcRef dc = FindDC(hdc);
    if (!dc) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    // Reads the handle stored in the object. If the outgoing object was deleted while selected,
    // this still returns its old handle, which FindObject no longer accepts.
    auto handleOf = [](const ObjectRef& o) -> HGDIOBJ { return o ? o->handle : nullptr; };
    if (auto p = Find<CPen>(object, KIND_PEN)) {
        HGDIOBJ old = handleOf(dc->state.pen);
        // The DC now holds its own reference, so the pen outlives DeleteObject. The previous pen
        // loses the DC's reference here, which is why its handle was read first.
        dc->state.pen = p;
        return old;
    }
    if (auto b = Find<CBrush>(object, KIND_BRUSH)) {
        HGDIOBJ old = handleOf(dc->state.brush);
        dc->state.brush = b;
        return old;
    }
    if (auto f = Find<CFont>(object, KIND_FONT)) {
        HGDIOBJ old = handleOf(dc->state.font);
        dc->state.font = f;
        return old;
    }
    if (auto b = Find<CBitmap>(object, KIND_BITMAP)) {
        // Bitmaps can be selected into memory DCs only; other DCs get null, with the last error
        // left untouched.
        if (dc->dcKind != DCK_MEMORY) return nullptr;
        HGDIOBJ old = handleOf(dc->state.bitmap);
        AttachBitmap(*dc, b);
        return old;
    }
    if (auto r = Find<CRegion>(object, KIND_REGION)) {
        // Regions are the exception: the result is the region complexity code from SelectClipRgn
        // cast to a handle, not a previous object that could be selected back.
        return reinterpret_cast<HGDIOBJ>(LONG_PTR(SelectClipRgn(hdc, static_cast<HRGN>(object))));
    }
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
}

// Returns the handle recorded in the selected object and adds no reference for the caller. Null
// covers a bad DC, an unsupported type and an empty selection alike.
HGDIOBJ GetCurrentObject(HDC hdc, UINT type) {
    DcRef dc = FindDC(hdc);
    if (!dc) return nullptr;
    ObjectRef o;
    switch (type) {
    case OBJ_PEN: o = dc->state.pen; break;
    case OBJ_BRUSH: o = dc->state.brush; break;
    case OBJ_FONT: o = dc->state.font; break;
    case OBJ_PAL: o = dc->state.palette; break;
    case OBJ_BITMAP: o = dc->state.bitmap; break;
    default: return nullptr;
    }
    return o ? o->handle : nullptr;
}

BOOL DeleteObject(HGDIOBJ object) {
    // Looks the handle up kind by kind, with DCs left out, so passing a DC handle here fails with
    // ERROR_INVALID_HANDLE.
    ObjectRef o = FindObject(object, KIND_PEN);
    for (DWORD kind :
         {DWORD(KIND_BRUSH), DWORD(KIND_PALETTE), DWORD(KIND_FONT), DWORD(KIND_BITMAP), DWORD(KIND_REGION)})
        if (!o) o = FindObject(object, kind);
    if (!o) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    // Stock objects and system colour brushes report success but stay in the table, because their
    // handles are shared by all callers.
    if (o->stock) return TRUE;
    // A DC that still holds the object keeps it alive until it selects another or is deleted.
    return RemoveObject(object) ? TRUE : FALSE;
}
