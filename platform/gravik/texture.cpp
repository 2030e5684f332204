// The 3D engine's textures: TGA and BMP decoding, mip levels, and the texture manager.
#include "platform/gravik/texture.h"

#include <algorithm>
#include <cstring>

// Turns the bytes of a picture file into BGRA texels and keeps the results as named,
// reference-counted textures. DecodePicture picks the BMP or TGA decoder; both read through a
// bounds-checked view of the bytes and fill the caller's image only once the whole file has proved
// good. AddTexture stores the decoded image as level 0, halves it repeatedly when mip levels are
// wanted, and lists the new texture with a count of zero. From then on Release and the manager
// share its lifetime: whichever frees a texture must also see that the manager's list no longer
// holds it.
sTextureManager Tex;

// Starts at 1, so a texture's initial serial of 0 is replaced as soon as AddTexture accepts it.
// Refused pictures use up no number.
static uint32_t s_uNextTextureSerial = 1;

// ---- little-endian reading of a file held in memory

namespace {
// The U readers do no checking of their own, so a decoder must cover the bytes with Has first.
struct ByteReader {
    const uint8_t* data;
    size_t size;
    // Comparing count with what is left, instead of adding it to offset, cannot overflow. The
    // first test must stay first: with size 18 and offset 20 the subtraction would wrap to a huge
    // number.
    bool Has(size_t offset, size_t count) const { return offset <= size && count <= size - offset; }
    uint32_t U8(size_t o) const { return data[o]; }
    uint32_t U16(size_t o) const { return data[o] | (uint32_t)data[o + 1] << 8; }
    uint32_t U32(size_t o) const { return U16(o) | U16(o + 2) << 16; }
};
} // namespace

static uint32_t PackBGRA(uint32_t b, uint32_t g, uint32_t r, uint32_t a) {
    return b | g << 8 | r << 16 | a << 24;
}

// The long long parameters keep w * h from overflowing and can carry a BMP height beyond int. Both
// limits apply: 8192 x 2048 is exactly the pixel limit and passes, 8192 x 2049 does not.
static bool SizeAccepted(long long w, long long h) {
    return w > 0 && h > 0 && w <= TEXTURE_MAX_SIDE && h <= TEXTURE_MAX_SIDE && w * h <= TEXTURE_MAX_PIXELS;
}

// ---- TGA

bool DecodeTGA(const void* data, size_t size, sImage* out) {
    // Works in two passes: the texels are first unpacked in file order into linear, then copied to
    // out with the rows and columns turned to top-left order.
    ByteReader in{(const uint8_t*)data, size};
    if (!in.Has(0, 18)) return false;
    uint32_t idLength = in.U8(0), mapType = in.U8(1), type = in.U8(2);
    uint32_t mapLength = in.U16(5), mapEntryBits = in.U8(7);
    int width = (int)in.U16(12), height = (int)in.U16(14);
    uint32_t bits = in.U8(16), descriptor = in.U8(17);
    if ((type != 2 && type != 10) || mapType > 1 || (bits != 24 && bits != 32)) return false;
    if (!SizeAccepted(width, height)) return false;
    // A true-colour file may still carry a colour map, which is skipped. Entry bits round up to
    // whole bytes, so 15-bit entries take 2 bytes each.
    size_t pos = 18 + idLength + (mapType ? (size_t)mapLength * ((mapEntryBits + 7) / 8) : 0);
    // Asks only that pos is not past the end; the texel reads below do their own checks.
    if (!in.Has(pos, 0)) return false;
    size_t bpp = bits / 8, count = (size_t)width * height;
    std::vector<uint32_t> linear(count);
    auto texel = [&](size_t o) {
        // 24-bit files have no alpha byte and read as opaque; 32-bit files keep the fourth byte as
        // it stands.
        uint32_t a = bpp == 4 ? in.U8(o + 3) : 255;
        return PackBGRA(in.U8(o), in.U8(o + 1), in.U8(o + 2), a);
    };
    if (type == 2) {
        if (!in.Has(pos, count * bpp)) return false;
        for (size_t i = 0; i < count; i++) linear[i] = texel(pos + i * bpp);
    } else {
        // RLE packets: a header byte, then one texel repeated or a run of raw texels.
        size_t i = 0;
        // Packets are counted against the whole picture, not a row, so a packet that runs on into
        // the next row is accepted.
        while (i < count) {
            if (!in.Has(pos, 1)) return false;
            uint32_t header = in.U8(pos++);
            // The low seven bits hold the length less one: 0x83 is one texel repeated 4 times,
            // 0x03 is 4 raw texels.
            size_t n = (header & 0x7F) + 1;
            // i is below count here, so the subtraction cannot wrap. Without this test a long
            // packet would write past the end of linear.
            if (n > count - i) return false;
            if (header & 0x80) {
                if (!in.Has(pos, bpp)) return false;
                uint32_t t = texel(pos);
                pos += bpp;
                std::fill(linear.begin() + i, linear.begin() + i + n, t);
            } else {
                if (!in.Has(pos, n * bpp)) return false;
                for (size_t k = 0; k < n; k++) linear[i + k] = texel(pos + k * bpp);
                pos += n * bpp;
            }
            i += n;
        }
    }
    // Descriptor bit 5: rows stored top first; bit 4: texels stored right to left.
    bool topFirst = descriptor & 0x20, rightFirst = descriptor & 0x10;
    // Nothing can be refused from here on, which is why out is first touched at this point.
    out->width = width;
    out->height = height;
    out->pixels.resize(count);
    for (int y = 0; y < height; y++) {
        // With 3 rows stored bottom first, output row 0 comes from stored row 2.
        int srcRow = topFirst ? y : height - 1 - y;
        for (int x = 0; x < width; x++) {
            int srcX = rightFirst ? width - 1 - x : x;
            out->pixels[(size_t)y * width + x] = linear[(size_t)srcRow * width + srcX];
        }
    }
    return true;
}

// Writes an 18-byte header and then each row as packets of its own, so no packet crosses a row
// end. The image must hold width x height texels, and each side must fit the header's 16-bit
// fields.
std::vector<uint8_t> EncodeTGA(const sImage& image) {
    std::vector<uint8_t> out(18, 0);
    out[2] = 10;
    // Low byte first: a width of 300 is written as 44, 1.
    out[12] = image.width & 0xFF;
    out[13] = image.width >> 8;
    out[14] = image.height & 0xFF;
    out[15] = image.height >> 8;
    out[16] = 32;
    out[17] = 0x20 | 8; // top-left origin, 8 alpha bits
    auto put = [&](uint32_t t) {
        for (int k = 0; k < 4; k++) out.push_back((t >> (8 * k)) & 0xFF);
    };
    for (int y = 0; y < image.height; y++) {
        const uint32_t* row = &image.pixels[(size_t)y * image.width];
        int x = 0;
        while (x < image.width) {
            int run = 1;
            while (x + run < image.width && run < 128 && row[x + run] == row[x]) run++;
            if (run > 1) {
                out.push_back(0x80 | (run - 1));
                put(row[x]);
                x += run;
                continue;
            }
            // A raw packet up to the next repeat.
            int n = 1;
            // Looks one texel ahead so that a repeat starts its own packet. For A B C C the raw
            // packet stops after A B, and C C follows as a repeat packet. The x + n + 1 test keeps
            // the look-ahead inside the row.
            while (x + n < image.width && n < 128 &&
                   !(x + n + 1 < image.width && row[x + n] == row[x + n + 1]))
                n++;
            // n is at most 128, so the top bit stays clear, which marks the packet as raw.
            out.push_back(n - 1);
            for (int k = 0; k < n; k++) put(row[x + k]);
            x += n;
        }
    }
    return out;
}

// ---- BMP

// The shift and width of a contiguous bit mask.
static void MaskShape(uint32_t mask, int* shift, int* bits) {
    *shift = 0;
    *bits = 0;
    // An empty mask has no set bit to stop the first loop, so it must leave here with zero bits.
    if (!mask) return;
    while (!(mask & 1)) mask >>= 1, (*shift)++;
    while (mask & 1) mask >>= 1, (*bits)++;
}

// Scales a channel to 0..255 with rounding. In a 5-bit channel 31 becomes (7905 + 15) / 31 = 255
// and 16 becomes (4080 + 15) / 31 = 132. An absent channel takes the fallback, which also avoids
// dividing by zero.
static uint32_t ExtractChannel(uint32_t value, uint32_t mask, uint32_t fallback) {
    int shift, bits;
    MaskShape(mask, &shift, &bits);
    if (!bits) return fallback;
    uint32_t v = (value & mask) >> shift, max = bits >= 32 ? 0xFFFFFFFFu : (1u << bits) - 1;
    return (v * 255 + max / 2) / max;
}

// RLE8 and RLE4 pixels: runs of one index (two alternating ones for RLE4), escapes for the end
// of a line, the end of the picture, a jump, and literal runs padded to 16 bits. Pixels no run
// reaches take palette entry 0.
static bool DecodeRleBMP(const ByteReader& in, size_t pos, int width, long long height, uint32_t bits,
                         bool topDown, const std::vector<uint32_t>& palette, sImage* out) {
    if (topDown) return false; // run-length pictures are always stored bottom-up
    std::vector<uint8_t> index((size_t)width * height, 0);
    long long x = 0, y = 0; // y counts rows from the bottom
    // Pixels beyond the right edge or above the top row are dropped, but x still advances, so
    // later jumps count from where the file believes it is.
    auto put = [&](uint32_t i) {
        if (x < width && y < height) index[(size_t)(height - 1 - y) * width + (size_t)x] = (uint8_t)i;
        x++;
    };
    // The end-of-picture escape is the only successful way out; data that stops without it fails
    // the next Has.
    for (;;) {
        if (!in.Has(pos, 2)) return false;
        uint32_t count = in.U8(pos), value = in.U8(pos + 1);
        pos += 2;
        if (count) {
            // For RLE4 the high half of value comes first: count 5 with value 0x3A gives 3, A, 3,
            // A, 3.
            for (uint32_t k = 0; k < count; k++) put(bits == 8 ? value : (k & 1 ? value & 0x0F : value >> 4));
            continue;
        }
        if (value == 0) {
            x = 0, y++;
        } else if (value == 1) {
            break;
        } else if (value == 2) {
            if (!in.Has(pos, 2)) return false;
            x += in.U8(pos), y += in.U8(pos + 1);
            pos += 2;
        } else {
            // Here value is at least 3 and counts pixels, not bytes. Five pixels take 5 bytes in
            // RLE8 and 3 in RLE4, and the step below moves on by 6 and 4.
            size_t bytes = bits == 8 ? value : (value + 1) / 2;
            if (!in.Has(pos, bytes)) return false;
            for (uint32_t k = 0; k < value; k++) {
                uint32_t b = in.U8(pos + (bits == 8 ? k : k / 2));
                put(bits == 8 ? b : (k & 1 ? b & 0x0F : b >> 4));
            }
            pos += (bytes + 1) & ~(size_t)1;
        }
        // y may equal height, because an end-of-line escape after the top row is normal just
        // before the end of the picture. put ignores pixels there.
        if (y > height) return false;
    }
    std::vector<uint32_t> pixels(index.size());
    for (size_t i = 0; i < index.size(); i++) {
        // A file may declare fewer colours than its index bits can name, so each index is checked
        // before the lookup.
        if (index[i] >= palette.size()) return false;
        pixels[i] = palette[index[i]];
    }
    out->width = width;
    out->height = (int)height;
    out->pixels.swap(pixels);
    return true;
}

bool DecodeBMP(const void* data, size_t size, sImage* out) {
    ByteReader in{(const uint8_t*)data, size};
    if (!in.Has(0, 14 + 40) || in.U8(0) != 'B' || in.U8(1) != 'M') return false;
    size_t pixelOffset = in.U32(10), infoSize = in.U32(14);
    if (infoSize < 40 || !in.Has(14, infoSize)) return false;
    int32_t width = (int32_t)in.U32(18), rawHeight = (int32_t)in.U32(22);
    uint32_t planes = in.U16(26), bits = in.U16(28), compression = in.U32(30), colours = in.U32(46);
    bool topDown = rawHeight < 0;
    // Widened before negating, since the lowest 32-bit value has no positive counterpart in 32
    // bits. SizeAccepted then refuses the result.
    long long height = topDown ? -(long long)rawHeight : rawHeight;
    if (planes != 1 || !SizeAccepted(width, height)) return false;
    // In the order red, green, blue, alpha. The zero alpha mask makes ExtractChannel return its
    // fallback of 255.
    uint32_t masks[4] = {0x00FF0000, 0x0000FF00, 0x000000FF, 0};
    if (compression == 3) {
        if (bits != 16 && bits != 32) return false;
        // Masks follow a 40-byte header, or sit inside a longer one.
        size_t at = 14 + 40;
        if (!in.Has(at, 12)) return false;
        masks[0] = in.U32(at);
        masks[1] = in.U32(at + 4);
        masks[2] = in.U32(at + 8);
        // The fourth mask needs no check of its own: a 56-byte header ends at byte 70, just where
        // this mask ends, and Has has already covered it.
        if (infoSize >= 56) masks[3] = in.U32(at + 12);
    } else if ((compression == 1 && bits == 8) || (compression == 2 && bits == 4)) {
        // Run-length palette indices; decoded below.
    } else if (compression == 0) {
        if (bits == 16)
            masks[0] = 0x7C00, masks[1] = 0x03E0, masks[2] = 0x001F;
        else if (bits != 1 && bits != 4 && bits != 8 && bits != 24 && bits != 32)
            return false;
    } else {
        return false;
    }
    std::vector<uint32_t> palette;
    if (bits <= 8) {
        // A count of 0 stands for the full palette, such as 16 entries at 4 bits. The palette is
        // therefore never empty.
        size_t entries = colours ? colours : (1u << bits);
        if (entries > 256) return false;
        size_t at = 14 + infoSize;
        if (!in.Has(at, entries * 4)) return false;
        for (size_t i = 0; i < entries; i++)
            palette.push_back(PackBGRA(in.U8(at + 4 * i), in.U8(at + 4 * i + 1), in.U8(at + 4 * i + 2), 255));
    }
    if (compression == 1 || compression == 2)
        return DecodeRleBMP(in, pixelOffset, width, height, bits, topDown, palette, out);
    // Rows are padded to 4 bytes: 37 pixels at 24 bits are 111 bytes and take 112.
    size_t stride = (((size_t)width * bits + 31) / 32) * 4;
    // Covers all rows at once, so the pixel loop can read without further checks.
    if (!in.Has(pixelOffset, stride * (size_t)height)) return false;
    std::vector<uint32_t> pixels((size_t)width * height);
    for (long long y = 0; y < height; y++) {
        size_t row = pixelOffset + stride * (size_t)(topDown ? y : height - 1 - y);
        for (int32_t x = 0; x < width; x++) {
            uint32_t t;
            if (bits <= 8) {
                size_t bit = (size_t)x * bits;
                // The leftmost pixel sits in the highest bits. At 4 bits, pixel 3 starts at bit
                // 12: byte 1, shift 8 - 4 - 4 = 0, the low half.
                uint32_t index = (in.U8(row + bit / 8) >> (8 - bits - bit % 8)) & ((1u << bits) - 1);
                if (index >= palette.size()) return false;
                t = palette[index];
            } else if (bits == 24) {
                size_t o = row + (size_t)x * 3;
                t = PackBGRA(in.U8(o), in.U8(o + 1), in.U8(o + 2), 255);
            } else {
                uint32_t v = bits == 16 ? in.U16(row + (size_t)x * 2) : in.U32(row + (size_t)x * 4);
                // Plain 32-bit pixels carry no alpha; with bit fields an alpha mask may give one.
                t = PackBGRA(ExtractChannel(v, masks[2], 0), ExtractChannel(v, masks[1], 0),
                             ExtractChannel(v, masks[0], 0), ExtractChannel(v, masks[3], 255));
            }
            pixels[(size_t)y * width + x] = t;
        }
    }
    out->width = width;
    out->height = (int)height;
    out->pixels.swap(pixels);
    return true;
}

bool DecodePicture(const void* data, size_t size, sImage* out) {
    const uint8_t* p = (const uint8_t*)data;
    // A TGA cannot be lost to this test: its second byte is the map type, and DecodeTGA refuses
    // one as large as 'M'.
    if (size >= 2 && p[0] == 'B' && p[1] == 'M') return DecodeBMP(data, size, out);
    return DecodeTGA(data, size, out);
}

// ---- textures

void sTexture::Release() {
    if (m_iRefCount > 1) {
        m_iRefCount--;
        return;
    }
    m_iRefCount = 0;
    // Leaves the manager's list before the delete, or the list would keep a dangling pointer. The
    // manager is null once it has been destroyed.
    if (m_pManager) m_pManager->Forget(this);
    delete this;
}

// The next mip level: each texel the average of a 2 x 2 block (1 x 2 or 2 x 1 at odd edges).
static sImage HalveImage(const sImage& src) {
    sImage dst;
    // Odd sides round down, so 5 columns become 2, but a side never falls below 1.
    dst.width = std::max(1, src.width / 2);
    dst.height = std::max(1, src.height / 2);
    dst.pixels.resize((size_t)dst.width * dst.height);
    for (int y = 0; y < dst.height; y++) {
        for (int x = 0; x < dst.width; x++) {
            uint32_t sum[4] = {0, 0, 0, 0}, n = 0;
            for (int dy = 0; dy < 2; dy++) {
                for (int dx = 0; dx < 2; dx++) {
                    // The clamp acts when a side is already 1: the single row or column is then
                    // read twice, which leaves the average unchanged.
                    int sx = std::min(src.width - 1, 2 * x + dx), sy = std::min(src.height - 1, 2 * y + dy);
                    uint32_t t = src.pixels[(size_t)sy * src.width + sx];
                    for (int c = 0; c < 4; c++) sum[c] += (t >> (8 * c)) & 0xFF;
                    n++;
                }
            }
            // Adding n / 2 rounds to nearest: a channel sum of 10 over 4 samples gives 3, not 2.
            dst.pixels[(size_t)y * dst.width + x] = PackBGRA((sum[0] + n / 2) / n, (sum[1] + n / 2) / n,
                                                             (sum[2] + n / 2) / n, (sum[3] + n / 2) / n);
        }
    }
    return dst;
}

// Names compare as Windows paths do: without case, either slash.
static bool SameTextureName(const std::string& a, const char* b) {
    size_t n = std::strlen(b);
    if (a.size() != n) return false;
    for (size_t i = 0; i < n; i++) {
        char x = a[i], y = b[i];
        if (x == '\\') x = '/';
        if (y == '\\') y = '/';
        // Folds only the ASCII letters; other bytes must match exactly.
        if (x >= 'A' && x <= 'Z') x += 32;
        if (y >= 'A' && y <= 'Z') y += 32;
        if (x != y) return false;
    }
    return true;
}

// At program exit a texture still held (by a material not yet freed) is left to its last
// release; the manager forgets it so that the release does not reach a manager that is gone.
sTextureManager::~sTextureManager() {
    for (sTexture* t : m_Textures) {
        t->m_pManager = nullptr;
        if (t->m_iRefCount == 0) delete t;
    }
    m_Textures.clear();
}

// Searches the list in order and takes no reference, so the pointer is good only until the texture
// is freed.
sTexture* sTextureManager::GetTexture(const char* name) {
    if (!name) return nullptr;
    for (sTexture* t : m_Textures)
        if (SameTextureName(t->m_sName, name)) return t;
    return nullptr;
}

// Every refusal comes before the new texture is made, so a failed call leaves the manager as it
// was.
sTexture* sTextureManager::AddTexture(const char* name, const void* data, size_t size, DWORD flags,
                                      DWORD format, int width, int height, int mipLevels, DWORD colourKey,
                                      int managed) {
    (void)format;
    (void)colourKey;
    (void)managed;
    if (!name || !data || GetTexture(name)) return nullptr;
    sImage image;
    if (!DecodePicture(data, size, &image)) return nullptr;
    if ((width && width != image.width) || (height && height != image.height)) return nullptr;
    sTexture* t = new sTexture;
    t->m_sName = name;
    t->m_dwFlags = flags;
    t->m_uSerial = s_uNextTextureSerial++;
    t->m_pManager = this;
    // Must run before the image is moved into the level list below, which takes its pixels away.
    t->m_bOpaque =
        std::all_of(image.pixels.begin(), image.pixels.end(), [](uint32_t p) { return p >> 24 == 255; });
    auto levels = std::make_shared<std::vector<sImage>>();
    levels->push_back(std::move(image));
    if (mipLevels == 2 || (flags & TEXTURE_MIPMAP)) {
        // Goes on until both sides are 1: 8x4 gives 4x2, 2x1 and 1x1, four levels in all.
        while (levels->back().width > 1 || levels->back().height > 1)
            levels->push_back(HalveImage(levels->back()));
    }
    t->m_pLevels = levels;
    // The count is still 0, so the caller must AddRef before the next InitEval to keep the
    // texture.
    m_Textures.push_back(t);
    return t;
}

// Only takes the pointer off the list; deleting the texture is left to the caller.
void sTextureManager::Forget(sTexture* texture) {
    m_Textures.erase(std::remove(m_Textures.begin(), m_Textures.end(), texture), m_Textures.end());
}

int sTextureManager::FreeUnreferenced() {
    std::vector<sTexture*> keep;
    // Deletes directly instead of through Release, whose call to Forget would change the list
    // while this loop walks it. The held textures are gathered aside and swapped in at the end.
    for (sTexture* t : m_Textures) {
        if (t->m_iRefCount > 0) {
            keep.push_back(t);
        } else {
            t->m_pManager = nullptr;
            delete t;
        }
    }
    m_Textures.swap(keep);
    return (int)m_Textures.size();
}

void sTextureManager::InitEval() {
    FreeUnreferenced();
}
