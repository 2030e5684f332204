// Cursors and icons: the system's standard shapes, .cur, .ico and .ani files and resources, the
// current cursor and ShowCursor's counter. The pictures are kept as 32-bit pixels with alpha so
// that the display can show them.
#include <algorithm>
#include <cstring>
#include <map>
#include <memory>

#include "platform/win32/cursor_image.h"
#include "platform/win32/last_error.h"
#include "platform/win32/path_map.h"
#include "platform/win32/resource_format.h"
#include "platform/win32/user_internal.h"

namespace {

// One table serves cursors and icons alike. The functions that read or change it hold user::Lock()
// while they do, whereas the file readers work on their own data without it. The current handle is
// either null or a key of the cursors map: SetCursor refuses unknown handles and DestroyCursor
// clears it before erasing.
struct CCursorTable {
    std::map<HCURSOR, std::unique_ptr<CCursorImage>> cursors;
    // Handles are numbers counted up by 4 (0x30010, 0x30014, ...) and not addresses of images. A
    // destroyed handle is not given out again, so a stale one fails its lookup instead of reaching
    // another picture.
    uintptr_t next = 0x30010;
    HCURSOR current = nullptr;
    int showCount = 0;
    std::map<std::string, HCURSOR> shared; // system shapes and resources, made once
};

CCursorTable& Cursors() {
    // Allocated once and never deleted, so the table can still be used while static objects are
    // being destroyed at exit.
    static auto* table = new CCursorTable;
    return *table;
}

// Put together byte by byte, so the value may sit at an unaligned offset and the host's byte order
// does not matter.
DWORD Le32(const BYTE* p) {
    return (DWORD)p[0] | ((DWORD)p[1] << 8) | ((DWORD)p[2] << 16) | ((DWORD)p[3] << 24);
}
WORD Le16(const BYTE* p) {
    return (WORD)(p[0] | (p[1] << 8));
}

// Takes over the image and returns its new handle. It takes the lock itself; the callers here have
// let go of theirs before calling.
HCURSOR Register(std::unique_ptr<CCursorImage> image) {
    user::Hold hold(user::Lock());
    CCursorTable& t = Cursors();
    auto handle = reinterpret_cast<HCURSOR>(t.next);
    t.next += 4;
    t.cursors[handle] = std::move(image);
    return handle;
}

// One DIB image of an icon directory: the colour bitmap over a doubled height, then the AND mask.
bool ReadIconDib(const BYTE* p, size_t size, CCursorFrame* frame) {
    if (size < 40) return false;
    DWORD headerSize = Le32(p);
    LONG width = (LONG)Le32(p + 4);
    // The stored height counts the colour rows and the mask rows together, so a 32-pixel-high icon
    // says 64. A negative height is refused below.
    LONG height = (LONG)Le32(p + 8) / 2;
    WORD bits = Le16(p + 14);
    DWORD colours = Le32(p + 32);
    // The limit of 256 also keeps the size sums that follow small.
    if (headerSize < 40 || headerSize > size || width <= 0 || height <= 0 || width > 256 || height > 256)
        return false;
    if (bits != 1 && bits != 4 && bits != 8 && bits != 24 && bits != 32) return false;
    // Up to 8 bits a pixel there is a colour table, and a count of zero means a full one: 256
    // entries at 8 bits, 16 at 4 bits.
    size_t tableCount = bits <= 8 ? (colours != 0 ? colours : (1u << bits)) : 0;
    if (tableCount > 256) return false;
    // Rows are padded to whole 4-byte units. At 24 bits and width 17 a row has 408 bits, which
    // takes 13 units or 52 bytes; its mask row takes 4 bytes.
    size_t stride = (((size_t)width * bits + 31) / 32) * 4;
    size_t maskStride = (((size_t)width + 31) / 32) * 4;
    size_t need = headerSize + tableCount * 4 + stride * height + maskStride * height;
    // This one test covers the table, pixel and mask reads in the loop below, which make no size
    // checks of their own. The mask must be present even for 32-bit images.
    if (need > size) return false;
    const BYTE* table = p + headerSize;
    const BYTE* pixels = table + tableCount * 4;
    const BYTE* mask = pixels + stride * height;
    frame->width = width;
    frame->height = height;
    frame->pixels.assign((size_t)width * height, 0);
    for (LONG y = 0; y < height; ++y) {
        // Rows are stored bottom-up while the frame wants them top-down, so y = 0 reads the last
        // stored row.
        const BYTE* row = pixels + stride * (size_t)(height - 1 - y);
        const BYTE* mrow = mask + maskStride * (size_t)(height - 1 - y);
        for (LONG x = 0; x < width; ++x) {
            DWORD rgb = 0, alpha = 0xFF;
            if (bits == 32) {
                rgb = Le32(row + x * 4) & 0xFFFFFF;
                alpha = row[x * 4 + 3];
            } else if (bits == 24) {
                rgb = (DWORD)row[x * 3] | ((DWORD)row[x * 3 + 1] << 8) | ((DWORD)row[x * 3 + 2] << 16);
            } else {
                int index;
                if (bits == 8) {
                    index = row[x];
                } else if (bits == 4) {
                    // The left pixel of each pair is in the high half of the byte; at 1 bit,
                    // likewise, the leftmost pixel is the top bit.
                    index = (row[x / 2] >> ((x % 2) ? 0 : 4)) & 0xF;
                } else {
                    index = (row[x / 8] >> (7 - x % 8)) & 1;
                }
                // A short table may leave an index without an entry; such a pixel stays black.
                if ((size_t)index < tableCount) rgb = Le32(table + index * 4) & 0xFFFFFF;
            }
            bool transparent = (mrow[x / 8] >> (7 - x % 8)) & 1;
            if (bits != 32 && transparent) alpha = 0;
            // Some 32-bit images leave the alpha byte at zero throughout. Where the mask says
            // opaque, zero alpha is therefore raised to full, or the picture would vanish. Other
            // alpha values are kept.
            if (bits == 32 && alpha == 0 && !transparent) alpha = 0xFF;
            frame->pixels[(size_t)y * width + x] = (alpha << 24) | rgb;
        }
    }
    return true;
}

// A .cur or .ico file: the largest image of its directory.
bool ReadIconFile(const BYTE* p, size_t size, CCursorFrame* frame) {
    if (size < 6 || Le16(p) != 0 || (Le16(p + 2) != 1 && Le16(p + 2) != 2)) return false;
    bool cursor = Le16(p + 2) == 2;
    WORD count = Le16(p + 4);
    if (count == 0 || 6 + (size_t)count * 16 > size) return false;
    size_t best = 0;
    int bestArea = -1;
    for (WORD i = 0; i < count; ++i) {
        const BYTE* e = p + 6 + i * 16;
        // A size byte cannot hold 256, so 0 stands for it.
        int w = e[0] == 0 ? 256 : e[0], h = e[1] == 0 ? 256 : e[1];
        // The strict comparison keeps the first of equally large images; colour depth plays no
        // part. With 16x16, 32x32 and 32x32 the second entry wins.
        if (w * h > bestArea) {
            bestArea = w * h;
            best = i;
        }
    }
    const BYTE* e = p + 6 + best * 16;
    DWORD length = Le32(e + 8), offset = Le32(e + 12);
    // Compared by subtraction, because offset + length could wrap around in 32 bits and pass.
    if (offset > size || length > size - offset) return false;
    if (!ReadIconDib(p + offset, length, frame)) return false;
    // Only a cursor's directory entry holds a hot spot in these bytes. An icon gets its centre,
    // 16,16 for a 32x32 picture.
    frame->hotX = cursor ? Le16(e + 4) : frame->width / 2;
    frame->hotY = cursor ? Le16(e + 6) : frame->height / 2;
    // Keeps the hot spot inside the picture even if the entry names a point beyond its edge.
    frame->hotX = std::min(frame->hotX, std::max(0, frame->width - 1));
    frame->hotY = std::min(frame->hotY, std::max(0, frame->height - 1));
    return true;
}

// An animated cursor: RIFF "ACON" with "anih", optional "rate" and "seq ", and a "fram" list of
// "icon" chunks.
bool ReadAniFile(const BYTE* p, size_t size, CCursorImage* image) {
    if (size < 12 || memcmp(p, "RIFF", 4) != 0 || memcmp(p + 8, "ACON", 4) != 0) return false;
    // The RIFF size does not count its own first 8 bytes. A size larger than the data is cut back
    // to what is there.
    size_t end = std::min<size_t>(size, 8 + (size_t)Le32(p + 4));
    DWORD defaultRate = 10;
    std::vector<DWORD> rates, sequence;
    std::vector<CCursorFrame> frames;
    size_t pos = 12;
    while (pos + 8 <= end) {
        const BYTE* c = p + pos;
        DWORD length = Le32(c + 4);
        // The loop condition guarantees end - pos is at least 8, so this subtraction cannot go
        // below zero.
        if (length > end - pos - 8) return false;
        const BYTE* body = c + 8;
        if (memcmp(c, "anih", 4) == 0 && length >= 36) {
            defaultRate = Le32(body + 28);
        } else if (memcmp(c, "rate", 4) == 0) {
            for (DWORD i = 0; i + 4 <= length; i += 4) rates.push_back(Le32(body + i));
        } else if (memcmp(c, "seq ", 4) == 0) {
            for (DWORD i = 0; i + 4 <= length; i += 4) sequence.push_back(Le32(body + i));
        } else if (memcmp(c, "LIST", 4) == 0 && length >= 4 && memcmp(body, "fram", 4) == 0) {
            // Skips the "fram" tag; the list's own chunks follow it.
            size_t q = 4;
            while (q + 8 <= length) {
                const BYTE* ic = body + q;
                DWORD il = Le32(ic + 4);
                if (il > length - q - 8) return false;
                if (memcmp(ic, "icon", 4) == 0) {
                    CCursorFrame f;
                    if (!ReadIconFile(ic + 8, il, &f)) return false;
                    frames.push_back(std::move(f));
                }
                // Chunks start at even offsets, so an odd length has a padding byte after it: 5
                // bytes of data advance q by 14.
                q += 8 + il + (il & 1);
            }
        }
        pos += 8 + length + (length & 1);
    }
    if (frames.empty()) return false;
    if (sequence.empty())
        for (size_t i = 0; i < frames.size(); ++i) sequence.push_back((DWORD)i);
    // The image gets one frame per playing step, not per stored picture: sequence 0, 1, 0, 2 over
    // three pictures gives four frames. Rates belong to steps too, so a repeated picture can show
    // for different times. A bad index fails the read after earlier steps may already have been
    // added.
    for (size_t i = 0; i < sequence.size(); ++i) {
        if (sequence[i] >= frames.size()) return false;
        CCursorFrame f = frames[sequence[i]];
        f.jiffies = i < rates.size() ? rates[i] : defaultRate;
        image->frames.push_back(std::move(f));
    }
    return true;
}

// The standard shapes, drawn here: an arrow, an I-beam, an hourglass and a cross.
std::unique_ptr<CCursorImage> SystemShape(WORD id) {
    auto image = std::make_unique<CCursorImage>();
    CCursorFrame f;
    f.width = f.height = 32;
    // Zero pixels are fully transparent, so only what put draws will show.
    f.pixels.assign(32 * 32, 0);
    auto put = [&](int x, int y, DWORD c) {
        if (x >= 0 && y >= 0 && x < 32 && y < 32) f.pixels[(size_t)y * 32 + x] = c;
    };
    const DWORD black = 0xFF000000, white = 0xFFFFFFFF;
    switch (id) {
    case 32513: // I-beam
        for (int y = 2; y < 20; ++y) put(8, y, black);
        for (int x = 5; x < 12; ++x) {
            put(x, 2, black);
            put(x, 19, black);
        }
        f.hotX = 8;
        f.hotY = 10;
        break;
    case 32514: // hourglass
    case 32650:
        for (int y = 0; y < 20; ++y) {
            // Half the width shrinks from 10 in row 0 to 1 in rows 9 and 10, then grows back to 10
            // in row 19.
            int half = y < 10 ? 10 - y : y - 9;
            for (int x = 10 - half; x <= 10 + half; ++x)
                put(x, y, (x == 10 - half || x == 10 + half) ? black : white);
        }
        f.hotX = 10;
        f.hotY = 10;
        break;
    case 32515: // cross
        for (int i = 0; i < 21; ++i) {
            put(10, i, black);
            put(i, 10, black);
        }
        f.hotX = f.hotY = 10;
        break;
    default: // arrow
        for (int y = 0; y < 17; ++y)
            for (int x = 0; x <= y && x < 12; ++x) put(x, y, (x == 0 || x == y || y == 16) ? black : white);
        f.hotX = f.hotY = 0;
        break;
    }
    image->frames.push_back(std::move(f));
    return image;
}

} // namespace

// A resource of the program wins over a system shape with the same number. The first success for a
// name is remembered, and later calls return the same handle.
HCURSOR LoadCursorA(HINSTANCE, LPCSTR name) {
    if (name == nullptr) return nullptr;
    std::string key = ResourceKey(name);
    {
        user::Hold hold(user::Lock());
        auto it = Cursors().shared.find(key);
        if (it != Cursors().shared.end()) return it->second;
    }
    std::unique_ptr<CCursorImage> image;
    DWORD size = 0;
    const BYTE* data = ResourceBytes(name, RT_CURSOR, &size);
    if (data == nullptr) data = ResourceBytes(name, RT_ANICURSOR, &size);
    if (data != nullptr) {
        image = std::make_unique<CCursorImage>();
        CCursorFrame f;
        // Nothing to do here: the reader has filled the image itself. Data without the RIFF tag
        // falls through to the still-picture reader.
        if (ReadAniFile(data, size, image.get())) {
        } else if (ReadIconFile(data, size, &f)) {
            image->frames.push_back(std::move(f));
        } else {
            SetLastError(ERROR_INVALID_DATA);
            return nullptr;
        }
    } else if (IS_INTRESOURCE(name) && (ULONG_PTR)name >= 32512 && (ULONG_PTR)name <= 32651) {
        image = SystemShape((WORD)(ULONG_PTR)name);
    } else {
        SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
        return nullptr;
    }
    // Set before the image is registered, so that DestroyCursor cannot remove a handle the shared
    // map goes on returning.
    image->shared = true;
    HCURSOR handle = Register(std::move(image));
    user::Hold hold(user::Lock());
    Cursors().shared[key] = handle;
    return handle;
}

// Each call makes a fresh image that is not shared, so the caller's DestroyCursor really frees it.
HCURSOR LoadCursorFromFileA(LPCSTR path) {
    std::string host, contents;
    if (path == nullptr || !MapPathToHost(path, &host) || !ReadWholeFile(host, &contents)) {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return nullptr;
    }
    auto image = std::make_unique<CCursorImage>();
    const BYTE* p = reinterpret_cast<const BYTE*>(contents.data());
    CCursorFrame f;
    if (ReadAniFile(p, contents.size(), image.get())) {
        return Register(std::move(image));
    }
    if (ReadIconFile(p, contents.size(), &f)) {
        // A failed ReadAniFile can leave frames behind; the still picture must be the only one.
        image->frames.clear();
        image->frames.push_back(std::move(f));
        return Register(std::move(image));
    }
    SetLastError(ERROR_INVALID_DATA);
    return nullptr;
}

HCURSOR SetCursor(HCURSOR cursor) {
    user::Hold hold(user::Lock());
    CCursorTable& t = Cursors();
    HCURSOR old = t.current;
    // Null is accepted and takes the pointer away. An unknown handle changes nothing.
    if (cursor != nullptr && t.cursors.find(cursor) == t.cursors.end()) return old;
    t.current = cursor;
    return old;
}

HCURSOR GetCursor() {
    user::Hold hold(user::Lock());
    return Cursors().current;
}

int ShowCursor(BOOL show) {
    user::Hold hold(user::Lock());
    CCursorTable& t = Cursors();
    // Calls add up: after two hides from 0 the counter is -2, and two shows are needed before the
    // pointer can return.
    t.showCount += show ? 1 : -1;
    return t.showCount;
}

BOOL DestroyCursor(HCURSOR cursor) {
    user::Hold hold(user::Lock());
    CCursorTable& t = Cursors();
    auto it = t.cursors.find(cursor);
    if (it == t.cursors.end()) {
        SetLastError(ERROR_INVALID_CURSOR_HANDLE);
        return FALSE;
    }
    if (it->second->shared) return TRUE; // shared shapes live for the program's life
    if (t.current == cursor) t.current = nullptr;
    t.cursors.erase(it);
    return TRUE;
}

HCURSOR CopyCursor(HCURSOR cursor) {
    std::unique_ptr<CCursorImage> copy;
    {
        user::Hold hold(user::Lock());
        auto it = Cursors().cursors.find(cursor);
        if (it == Cursors().cursors.end()) return nullptr;
        copy = std::make_unique<CCursorImage>(*it->second);
        // The copy owns its frames and can be destroyed even when the original is shared.
        copy->shared = false;
    }
    return Register(std::move(copy));
}

HICON LoadIconA(HINSTANCE instance, LPCSTR name) {
    if (name == nullptr) return nullptr;
    DWORD size = 0;
    const BYTE* data = ResourceBytes(name, RT_ICON, &size);
    if (data == nullptr) data = ResourceBytes(name, RT_GROUP_ICON, &size);
    if (data != nullptr) {
        auto image = std::make_unique<CCursorImage>();
        CCursorFrame f;
        if (!ReadIconFile(data, size, &f)) return nullptr;
        image->frames.push_back(std::move(f));
        // DestroyIcon then reports success but leaves the image in the table.
        image->shared = true;
        return Register(std::move(image));
    }
    if (IS_INTRESOURCE(name) && (ULONG_PTR)name >= 32512 && (ULONG_PTR)name <= 32517) {
        return LoadCursorA(instance, IDC_ARROW); // a plain picture stands for every system icon
    }
    SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
    return nullptr;
}

BOOL DestroyIcon(HICON icon) {
    // Works because icons are registered in the same table as cursors.
    return DestroyCursor(icon);
}

BOOL DrawIcon(HDC hdc, int x, int y, HICON icon) {
    CCursorFrame f;
    // Takes a copy of the first frame, so the drawing runs without the lock. The hot spot is not
    // applied: x, y is the picture's top left corner.
    if (!CursorGetFrame(icon, 0, &f)) return FALSE;
    for (int j = 0; j < f.height; ++j)
        for (int i = 0; i < f.width; ++i) {
            DWORD p = f.pixels[(size_t)j * f.width + i];
            // There is no blending: a pixel at least half opaque is drawn solid, others leave the
            // background.
            if ((p >> 24) >= 0x80)
                SetPixelV(hdc, x + i, y + j, RGB((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF));
        }
    return TRUE;
}

BOOL CursorGetFrame(HCURSOR cursor, ULONGLONG elapsedMs, CCursorFrame* frame) {
    user::Hold hold(user::Lock());
    auto it = Cursors().cursors.find(cursor);
    if (it == Cursors().cursors.end() || it->second->frames.empty() || frame == nullptr) return FALSE;
    const auto& frames = it->second->frames;
    ULONGLONG cycle = 0;
    // A time of zero counts as one jiffy, so each step lasts at least 16 ms. The rounding must
    // match the loop below, or the steps would not add up to the cycle.
    for (const CCursorFrame& f : frames) cycle += std::max<DWORD>(1, f.jiffies) * 1000 / 60;
    // Three steps of 10 jiffies last 166 ms each, a cycle of 498. At 700 ms t is 202, which is
    // past the first step and 36 ms into the second. A still picture stays at 0.
    ULONGLONG t = frames.size() > 1 && cycle > 0 ? elapsedMs % cycle : 0;
    for (const CCursorFrame& f : frames) {
        ULONGLONG d = std::max<DWORD>(1, f.jiffies) * 1000 / 60;
        if (t < d || &f == &frames.back()) {
            *frame = f;
            return TRUE;
        }
        t -= d;
    }
    return FALSE;
}

int CursorFrameCount(HCURSOR cursor) {
    user::Hold hold(user::Lock());
    auto it = Cursors().cursors.find(cursor);
    // Counts playing steps, so a picture repeated by the sequence counts each time. An unknown
    // handle gives 0.
    return it == Cursors().cursors.end() ? 0 : (int)it->second->frames.size();
}

BOOL CursorIsShown() {
    user::Hold hold(user::Lock());
    return Cursors().showCount >= 0 && Cursors().current != nullptr ? TRUE : FALSE;
}
