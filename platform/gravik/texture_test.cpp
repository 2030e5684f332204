// Tests of the texture decoders (against ImageMagick's reading of the same files) and of the
// texture manager's names and reference counts.
#include "platform/gravik/texture.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>

namespace {

// The shared prefix keeps the test's files recognisable in the build directory.
std::string TempPath(const std::string& name) {
    return std::string(LEXADORE_BINARY_DIR) + "/gravik_tex_" + name;
}

// Relies on the shell's exit status, which is not 0 when the program cannot be found, so the
// comparison test can be skipped.
bool HaveConvert() {
    return std::system("convert -version > /dev/null 2>&1") == 0;
}

// Silences the command's output, so a failure shows only as false.
bool RunCommand(const std::string& command) {
    return std::system((command + " > /dev/null 2>&1").c_str()) == 0;
}

// A file that cannot be opened gives an empty vector, not an error; callers notice it through a
// size or decoding check.
std::vector<uint8_t> ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// ImageMagick's own decoding of a file, as BGRA texels top row first. A TGA's origin is kept by
// ImageMagick as a note beside the rows as stored; -auto-orient applies it.
std::vector<uint32_t> DecodeWithConvert(const std::string& path, int w, int h) {
    std::string raw = path + ".rgba";
    if (!RunCommand("convert '" + path + "' -auto-orient -depth 8 rgba:'" + raw + "'")) return {};
    std::vector<uint8_t> bytes = ReadBytes(raw);
    std::remove(raw.c_str());
    std::vector<uint32_t> out;
    // An unexpected size returns an empty result, which the caller's size assertion reports. A
    // 37x23 picture must give 3404 bytes.
    if (bytes.size() != (size_t)w * h * 4) return out;
    // The raw file holds R, G, B, A in that order, so red and blue change places to match the
    // words our decoders produce.
    for (size_t i = 0; i < bytes.size(); i += 4)
        out.push_back(bytes[i + 2] | bytes[i + 1] << 8 | bytes[i] << 16 | (uint32_t)bytes[i + 3] << 24);
    return out;
}

} // namespace

// Makes one source picture, lets ImageMagick save it in each variant, and compares our decoding
// with ImageMagick's texel by texel.
TEST(TextureTest, DecodersAgreeWithImageMagick) {
    if (!HaveConvert()) GTEST_SKIP() << "ImageMagick's convert is not installed";
    std::string src = TempPath("source.png");
    // The odd width makes BMP rows need padding: 37 pixels take 111 of 112 bytes at 24 bits and 5
    // of 8 at 1 bit. The alpha ramp makes alpha differ from column to column, and the flat
    // rectangle offers stretches of equal colour.
    ASSERT_TRUE(RunCommand(
        "convert -size 37x23 gradient:red-blue -alpha set -channel A -fx 'i/w' +channel -fill yellow "
        "-draw 'rectangle 3,4 9,12' '" +
        src + "'"));
    struct Case {
        const char* file;
        const char* options; // ImageMagick options that choose the variant
    };
    const Case cases[] = {
        {"rle32.tga", "-compress RLE"},
        {"raw32.tga", "-compress None"},
        {"rle24.tga", "-alpha off -compress RLE"},
        {"raw24.tga", "-alpha off -compress None"},
        {"topleft24.tga", "-alpha off -compress None -orient TopLeft"},
        {"b24.bmp", "-alpha off BMP3:"},
        {"b4.bmp", "-alpha off -colors 16 -type Palette BMP3:"},
        {"b1.bmp", "-alpha off -monochrome BMP3:"},
        {"rle8.bmp", "-alpha off -colors 200 -type Palette -compress RLE BMP3:"},
        {"raw8.bmp", "-alpha off -colors 200 -type Palette -compress None BMP3:"},
        {"v5_24.bmp", "-alpha off BMP:"},
        {"v5_32.bmp", "-alpha on BMP:"},
    };
    for (const Case& c : cases) {
        // Names the variant in any failure message from this pass of the loop.
        SCOPED_TRACE(c.file);
        std::string out = TempPath(c.file), opts = c.options;
        // A format prefix ("BMP3:") goes in front of the output name.
        std::string prefix;
        size_t colon = opts.find(':');
        if (colon != std::string::npos) {
            // Splits off the last word: "-alpha off BMP3:" becomes the options "-alpha off " and
            // the prefix "BMP3:". Options without a colon leave the prefix empty, and the output
            // name's extension decides the format.
            size_t start = opts.rfind(' ', colon);
            start = start == std::string::npos ? 0 : start + 1;
            prefix = opts.substr(start, colon - start + 1);
            opts = opts.substr(0, start);
        }
        ASSERT_TRUE(RunCommand("convert '" + src + "' " + opts + " " + prefix + "'" + out + "'"));
        std::vector<uint8_t> bytes = ReadBytes(out);
        sImage img;
        // Goes through DecodePicture, so the choice by signature is tested along with the
        // decoders.
        ASSERT_TRUE(DecodePicture(bytes.data(), bytes.size(), &img));
        ASSERT_EQ(img.width, 37);
        ASSERT_EQ(img.height, 23);
        std::vector<uint32_t> expected = DecodeWithConvert(out, 37, 23);
        ASSERT_EQ(expected.size(), img.pixels.size());
        for (size_t i = 0; i < expected.size(); i++) {
            // Colour and alpha are compared apart, so a failure tells which of the two went wrong.
            ASSERT_EQ(img.pixels[i] & 0xFFFFFF, expected[i] & 0xFFFFFF) << "texel " << i;
            // A file without alpha reads opaque.
            ASSERT_EQ(img.pixels[i] >> 24, expected[i] >> 24) << "alpha of texel " << i;
        }
        // A failed ASSERT leaves the test before this line, so the file that caused it stays on
        // disk.
        std::remove(out.c_str());
    }
    std::remove(src.c_str());
}

// Each group of seven texels has four equal ones and three distinct ones, so the encoder must
// write both repeat and raw packets. The half-transparent colour shows that alpha survives the
// round trip, and the width of 300 needs both bytes of the header field.
TEST(TextureTest, OwnEncodingReadsBack) {
    sImage img;
    img.width = 300; // longer than one RLE packet
    img.height = 3;
    for (int i = 0; i < 900; i++)
        img.pixels.push_back(i % 7 < 4 ? 0x80FF0000u : 0xFF000000u | (uint32_t)i * 977);
    std::vector<uint8_t> bytes = EncodeTGA(img);
    sImage back;
    ASSERT_TRUE(DecodeTGA(bytes.data(), bytes.size(), &back));
    EXPECT_EQ(back.pixels, img.pixels);
}

TEST(TextureTest, DamagedFilesAreRefused) {
    sImage img;
    img.width = 5;
    img.height = 4;
    img.pixels.assign(20, 0xFF112233u);
    // One odd texel in the second row splits it into a repeat, a raw and another repeat packet.
    img.pixels[7] = 0xFF445566u;
    std::vector<uint8_t> tga = EncodeTGA(img);
    sImage out;
    // Tries every shorter length, from nothing up to one byte missing. The file has no trailing
    // data, so each cut must be refused.
    for (size_t n = 0; n < tga.size(); n++) EXPECT_FALSE(DecodeTGA(tga.data(), n, &out)) << n;
    // A run longer than the picture, a colour-mapped type, a zero width.
    std::vector<uint8_t> bad = tga;
    // Byte 18 is the first packet header; 0xFF asks for 128 repeats in a picture of 20 texels.
    bad[18] = 0xFF;
    EXPECT_FALSE(DecodeTGA(bad.data(), bad.size(), &out));
    bad = tga;
    bad[2] = 1;
    EXPECT_FALSE(DecodeTGA(bad.data(), bad.size(), &out));
    bad = tga;
    bad[12] = bad[13] = 0;
    EXPECT_FALSE(DecodeTGA(bad.data(), bad.size(), &out));
    // A BMP whose pixels lie past its end, and one that claims a huge size.
    std::vector<uint8_t> bmp(54 + 16, 0);
    // Describes a 4x4 picture of 24 bits: rows of 12 bytes, 48 in all, where the buffer has only
    // 16 after the headers.
    bmp[0] = 'B', bmp[1] = 'M', bmp[10] = 54, bmp[14] = 40, bmp[18] = 4, bmp[22] = 4, bmp[26] = 1,
    bmp[28] = 24;
    EXPECT_FALSE(DecodeBMP(bmp.data(), bmp.size(), &out));
    // Now exactly large enough, so the same header is accepted and out becomes 4 wide, which the
    // last check relies on.
    bmp.resize(54 + 48);
    EXPECT_TRUE(DecodeBMP(bmp.data(), bmp.size(), &out));
    // Sets the top byte of the width, making it 0x7F000004, far over the side limit.
    bmp[21] = 0x7F;
    EXPECT_FALSE(DecodeBMP(bmp.data(), bmp.size(), &out));
    EXPECT_EQ(out.width, 4) << "a refused file leaves the image as it was";
}

// Follows the count through a texture's life: 0 after adding, 1 while held across a refresh, 2 and
// back to 1, then 0, when it is freed.
TEST(TextureTest, ManagerFindsNamesAndFreesUnreferencedTextures) {
    sTextureManager manager;
    sImage img;
    img.width = 8;
    img.height = 4;
    img.pixels.assign(32, 0xFF808080u);
    std::vector<uint8_t> data = EncodeTGA(img);
    sTexture* t =
        manager.AddTexture("Data\\Wallpaper\\Standard.tga", data.data(), data.size(), 40, 8, 0, 0, 2, 0, 1);
    ASSERT_NE(t, nullptr);
    // Differs from the stored name in both case and slash direction.
    EXPECT_EQ(manager.GetTexture("data/wallpaper/STANDARD.TGA"), t);
    EXPECT_EQ(t->GetLevelCount(), 4) << "8x4, 4x2, 2x1, 1x1";
    EXPECT_EQ(t->GetLevel(3).width, 1);
    EXPECT_EQ(
        manager.AddTexture("DATA\\wallpaper\\standard.tga", data.data(), data.size(), 40, 8, 0, 0, 2, 0, 1),
        nullptr)
        << "a name is taken once";
    EXPECT_EQ(manager.AddTexture("other", data.data(), data.size(), 40, 8, 9, 0, 2, 0, 1), nullptr)
        << "size mismatch";
    // One byte short cuts the last packet, so nothing is added; the count of 1 below confirms it
    // for all three refused calls.
    EXPECT_EQ(manager.AddTexture("cut", data.data(), data.size() - 1, 40, 8, 0, 0, 2, 0, 1), nullptr);

    t->AddRef();
    manager.InitEval();
    EXPECT_EQ(manager.GetTextureCount(), 1) << "a held texture survives the refresh";
    t->AddRef();
    t->Release();
    EXPECT_EQ(manager.GetTextureCount(), 1);
    t->Release(); // the last reference frees it
    EXPECT_EQ(manager.GetTextureCount(), 0);

    // The size is given and matches, and neither the flags nor mipLevels ask for mip levels, so
    // one level is kept.
    sTexture* unheld = manager.AddTexture("unheld", data.data(), data.size(), 0, 8, 8, 4, 0, 0, 1);
    ASSERT_NE(unheld, nullptr);
    EXPECT_EQ(unheld->GetLevelCount(), 1);
    manager.InitEval();
    // Looks the texture up by name because the refresh has freed it and the old pointer must not
    // be used.
    EXPECT_EQ(manager.GetTexture("unheld"), nullptr);
}
