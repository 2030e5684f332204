// The 3D engine's textures: TGA and BMP decoding, mip levels, and the texture manager `Tex`.
//
// Pixels are 32-bit BGRA words (0xAARRGGBB in memory order B, G, R, A), top row first. Texture
// coordinates run u left to right and v bottom to top: (0, 0) is the bottom-left corner of the
// picture, (1, 1) the top-right one.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/win32/win32_types.h"

// A decoded picture.
struct sImage {
    int width = 0, height = 0;
    std::vector<uint32_t> pixels; // width x height, top row first
};

// Decoders of whole files held in memory. False (and the image untouched) when the data is not
// a supported file of that kind or is cut short. TGA: uncompressed (type 2) and RLE (type 10)
// true colour, 24 and 32 bits, any origin. BMP: uncompressed 1, 4, 8, 24 and 32 bits, RLE8 and
// RLE4, and 16/32 bits with bit fields; bottom-up or top-down.
bool DecodeTGA(const void* data, size_t size, sImage* out);
bool DecodeBMP(const void* data, size_t size, sImage* out);
// The decoder chosen by the data's signature ("BM" is a BMP, anything else is tried as TGA).
bool DecodePicture(const void* data, size_t size, sImage* out);
// Encodes an RLE true-colour TGA (32 bits, top-left origin); used by the scene generator.
std::vector<uint8_t> EncodeTGA(const sImage& image);

// Largest side accepted for a texture, and the most pixels.
#define TEXTURE_MAX_SIDE 8192
#define TEXTURE_MAX_PIXELS (4096 * 4096)

class sTextureManager;

// A texture owned by the manager. References count its users (materials, the program); the
// texture is freed by the release that takes the count from 1 to 0, or, when no one ever took a
// reference, by the manager's next `InitEval` or by `Close3DEngine`.
class sTexture {
public:
    void AddRef() { m_iRefCount++; }
    // The deleting release: lowers the count and frees the texture when it reaches 0.
    void Release();

    const char* GetName() const { return m_sName.c_str(); }
    int GetWidth() const { return (*m_pLevels)[0].width; }
    int GetHeight() const { return (*m_pLevels)[0].height; }
    int GetRefCount() const { return m_iRefCount; }
    // Level 0 is the picture itself, each further level half the size of the one before (box
    // filtered), down to 1 x 1.
    int GetLevelCount() const { return (int)m_pLevels->size(); }
    const sImage& GetLevel(int i) const { return (*m_pLevels)[i]; }
    // The pixel levels, shared with frames still waiting to be drawn so that they outlive the texture.
    std::shared_ptr<const std::vector<sImage>> GetLevels() const { return m_pLevels; }
    // True when every texel has alpha 255.
    bool IsOpaque() const { return m_bOpaque; }
    // A number no other texture of this run has, kept for the renderer's change detection.
    uint32_t GetSerial() const { return m_uSerial; }
    DWORD GetFlags() const { return m_dwFlags; }

private:
    friend class sTextureManager;
    sTexture() = default;
    ~sTexture() = default;

    std::string m_sName;
    std::shared_ptr<const std::vector<sImage>> m_pLevels;
    int m_iRefCount = 0;
    bool m_bOpaque = true;
    uint32_t m_uSerial = 0;
    DWORD m_dwFlags = 0;
    sTextureManager* m_pManager = nullptr;
};

// Texture flags of AddTexture.
#define TEXTURE_MIPMAP 0x08 // build the mip levels (also built when mipLevels is 2)
#define TEXTURE_CLAMP 0x20  // clamp the coordinates at the edges instead of repeating

// Pixel formats of AddTexture; every format is stored as TEXTURE_FORMAT_BGRA32.
#define TEXTURE_FORMAT_BGRA32 8

class sTextureManager {
public:
    ~sTextureManager();

    // The texture of that name (compared without regard to case and slash direction), or none.
    sTexture* GetTexture(const char* name);
    // Decodes a whole TGA or BMP file of size bytes and keeps it under the name, with no
    // reference taken. width and height 0 accept the file's size, other values must match it.
    // mipLevels 2 (or the TEXTURE_MIPMAP flag) builds the mip levels, 0 or 1 keeps one level.
    // colourKey and managed are kept for the callers' sake and change nothing. None when the
    // data cannot be decoded, the size does not match, or the name is already taken.
    sTexture* AddTexture(const char* name, const void* data, size_t size, DWORD flags, DWORD format,
                         int width, int height, int mipLevels, DWORD colourKey, int managed);
    // The per-frame refresh: frees the textures nobody holds a reference to.
    void InitEval();
    // Frees every texture with no reference (at engine shutdown); answers how many are still held.
    int FreeUnreferenced();
    int GetTextureCount() const { return (int)m_Textures.size(); }

private:
    friend class sTexture;
    void Forget(sTexture* texture);
    std::vector<sTexture*> m_Textures;
};

// The engine's one texture manager.
extern sTextureManager Tex;
