// PNG writing through libpng.
#include "platform/display/png_file.h"

#include <png.h>

#include <cstdio>
#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

// Writes the rows into an open file; false on any libpng error.
static bool WriteRows(FILE* file, const DWORD* pixels, int width, int height, int pitch) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (png == nullptr) return false;
    png_infop info = png_create_info_struct(png);
    if (info == nullptr) {
        png_destroy_write_struct(&png, nullptr);
        return false;
    }
    // Made before setjmp, so a jump back from libpng does not skip its construction and the error
    // return still frees it.
    std::vector<png_byte> row(size_t(width) * 3);
    // Without error routines of our own, libpng reports an error by jumping back here, where
    // setjmp then returns nonzero. It must be set before the first call that writes.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_init_io(png, file);
    png_set_IHDR(png, info, png_uint_32(width), png_uint_32(height), 8, PNG_COLOR_TYPE_RGB,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < height; ++y) {
        // The pitch counts pixels, not bytes, so it is added to the DWORD pointer unscaled.
        const DWORD* src = pixels + size_t(y) * size_t(pitch);
        for (int x = 0; x < width; ++x) {
            // PNG wants red first: 0x281E2D becomes the bytes 28, 1E, 2D. The casts keep the low
            // eight bits, and the top byte is dropped.
            row[size_t(x) * 3] = png_byte(src[x] >> 16);
            row[size_t(x) * 3 + 1] = png_byte(src[x] >> 8);
            row[size_t(x) * 3 + 2] = png_byte(src[x]);
        }
        png_write_row(png, row.data());
    }
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return true;
}

BOOL WritePngFile(const std::string& path, const DWORD* pixels, int width, int height, int pitch) {
    if (pixels == nullptr || width <= 0 || height <= 0 || pitch < width) return FALSE;
    // The temporary file lies in the target's own folder, so the rename stays within one file
    // system and replaces the target in one step.
    std::string temp = path + ".XXXXXX";
    std::vector<char> name(temp.begin(), temp.end());
    name.push_back(0);
    int fd = mkstemp(name.data());
    if (fd < 0) return FALSE;
    FILE* file = fdopen(fd, "wb");
    if (file == nullptr) {
        close(fd);
        unlink(name.data());
        return FALSE;
    }
    bool ok = WriteRows(file, pixels, width, height, pitch);
    // The call stands before "&& ok" so that it runs even after a failure; fclose above all must
    // run, as it also closes the descriptor. Buffered data has to be flushed before fsync can put
    // it on the disk.
    ok = fflush(file) == 0 && ok;
    ok = fsync(fileno(file)) == 0 && ok;
    ok = fclose(file) == 0 && ok;
    // mkstemp makes the file private; a screenshot is an ordinary file.
    if (ok) chmod(name.data(), 0644);
    if (ok) ok = rename(name.data(), path.c_str()) == 0;
    if (!ok) unlink(name.data());
    return ok ? TRUE : FALSE;
}
