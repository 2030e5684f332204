// make_launcher_images: writes the sample launcher's pictures (24-bit BMP files) into a folder:
// a background, and a button with its pressed (_Click) and hover (_HighLight) pictures.
// Usage: make_launcher_images FOLDER
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/win32/path_map.h"
#include "tools/tool_options.h"

// Paints plain rectangles with a contrasting border and stores them as uncompressed BMP files.
// main walks a table of names, sizes and colours and passes each row to WriteBitmap, which builds
// the headers and pixels in memory with PutLe and then saves the whole image in one call. The
// first picture that cannot be written ends the run with exit code 1; those written before it stay
// in the folder.
struct Rgb {
    uint8_t r, g, b;
};

// Emits the lowest byte first by shifting, so the result does not depend on the host's byte order:
// 54 in 4 bytes becomes 36 00 00 00.
static void PutLe(std::vector<uint8_t>& out, uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

// A bottom-up 24-bit picture: fill colour, a frame of frameWidth pixels in the frame colour.
static bool WriteBitmap(const std::string& path, int width, int height, Rgb fill, Rgb frame, int frameWidth) {
    // BMP rows must fill whole groups of 4 bytes. A width of 400 needs 1200 bytes and no padding;
    // a width of 5 would need 15, rounded up to 16.
    const int rowBytes = (width * 3 + 3) / 4 * 4;
    const uint32_t pixelBytes = static_cast<uint32_t>(rowBytes * height);
    std::vector<uint8_t> out;
    out.push_back('B');
    out.push_back('M');
    // 54 is the 14-byte file header plus the 40-byte info header; a 400 x 240 picture has 288000
    // pixel bytes and a file size of 288054.
    PutLe(out, 54 + pixelBytes, 4); // file size
    PutLe(out, 0, 4);               // reserved
    PutLe(out, 54, 4);              // offset of the pixels
    PutLe(out, 40, 4);              // info header size
    PutLe(out, static_cast<uint32_t>(width), 4);
    PutLe(out, static_cast<uint32_t>(height), 4);
    PutLe(out, 1, 2);  // planes
    PutLe(out, 24, 2); // bits per pixel
    PutLe(out, 0, 4);  // no compression
    PutLe(out, pixelBytes, 4);
    PutLe(out, 2835, 4); // 72 dpi
    PutLe(out, 2835, 4);
    PutLe(out, 0, 4);
    PutLe(out, 0, 4);
    // The positive height in the header means the bottom row is stored first, so the rows must be
    // written from the last to the first.
    for (int y = height - 1; y >= 0; --y) {
        for (int x = 0; x < width; ++x) {
            bool onFrame =
                x < frameWidth || y < frameWidth || x >= width - frameWidth || y >= height - frameWidth;
            Rgb c = onFrame ? frame : fill;
            // BMP stores a pixel as blue, green, red.
            out.push_back(c.b);
            out.push_back(c.g);
            out.push_back(c.r);
        }
        for (int pad = width * 3; pad < rowBytes; ++pad) out.push_back(0);
    }
    std::string contents(out.begin(), out.end());
    return WriteWholeFileAtomically(path, contents);
}

int main(int argc, char** argv) {
    CToolOptions options("make_launcher_images", "FOLDER",
                         "Writes the sample launcher's pictures (Background, Button and its _Click and\n"
                         "_HighLight pictures, 24-bit BMP) into FOLDER.");
    std::vector<std::string> operands;
    options.Operands(1, 1, &operands);
    if (int end = options.Parse(argc, argv); end != kToolGoesOn) return end;
    std::string folder = operands[0];
    const Rgb kNavy = {16, 32, 64}, kGold = {200, 160, 40}, kSlate = {40, 70, 120}, kLight = {90, 130, 190},
              kDeep = {20, 40, 80}, kWhite = {230, 230, 230};
    struct Picture {
        const char* name;
        int width, height;
        Rgb fill, frame;
        int frameWidth;
    } pictures[] = {
        {"Background", 400, 240, kNavy, kGold, 4},
        {"Button", 160, 36, kSlate, kWhite, 2},
        {"Button_HighLight", 160, 36, kLight, kWhite, 2},
        {"Button_Click", 160, 36, kDeep, kGold, 3},
    };
    for (const Picture& p : pictures) {
        std::string path = folder + "/" + p.name + ".bmp";
        if (!WriteBitmap(path, p.width, p.height, p.fill, p.frame, p.frameWidth)) {
            std::fprintf(stderr, "make_launcher_images: cannot write %s\n", path.c_str());
            return 1;
        }
    }
    return 0;
}
