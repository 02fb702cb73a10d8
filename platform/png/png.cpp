/*
 * Writes and reads 8-bit PNG files through libpng. Both writers pack their pixels into one byte
 * buffer, which WriteRows slices into row pointers and Write hands to libpng, while PngWrite owns
 * the file and libpng's structs so that an early return releases them. Reading takes the other
 * route, libpng's simplified API, which needs no setjmp.
 */
#include "platform/png/png.h"

#include <png.h>

#include <cstdio>
#include <vector>

namespace {

// libpng reports a failure by calling longjmp back into the setjmp of the function that started the
// write, so everything it must free is held outside that function's frame.
struct PngWrite {
    FILE* file = nullptr;
    png_structp png = nullptr;
    png_infop info = nullptr;
    ~PngWrite()
    {
        // The info struct may not exist yet when a write stops early, so its address is passed
        // only when it does. libpng's structs go before the file they write to.
        if (png)
            png_destroy_write_struct(&png, info ? &info : nullptr);
        if (file)
            std::fclose(file);
    }
};

bool Write(PngWrite& w, const std::string& path, int width, int height, int colourType,
           std::vector<png_bytep>& rows)
{
    w.file = std::fopen(path.c_str(), "wb");
    if (!w.file)
        return false;
    w.png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (!w.png)
        return false;
    w.info = png_create_info_struct(w.png);
    if (!w.info)
        return false;
    // A libpng error in any call below lands here a second time with a non-zero value, and the
    // caller's PngWrite then cleans up.
    if (setjmp(png_jmpbuf(w.png)))
        return false;
    png_init_io(w.png, w.file);
    png_set_compression_level(w.png, 9);
    png_set_IHDR(w.png, w.info, width, height, 8, colourType, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_set_rows(w.png, w.info, rows.data());
    png_write_png(w.png, w.info, PNG_TRANSFORM_IDENTITY, nullptr);
    // Buffered bytes may reach the disk only at fclose, so a full disk can show up here first.
    // Clearing the pointer keeps the destructor from closing the file twice.
    const bool closed = std::fclose(w.file) == 0;
    w.file = nullptr;
    return closed;
}

// Rows of `channels` bytes a pixel, the top row first.
bool WriteRows(const std::string& path, int width, int height, int colourType, int channels,
               std::vector<png_byte>& bytes)
{
    std::vector<png_bytep> rows(static_cast<size_t>(height));
    // The pointers lead into bytes, which must not be resized until the write is done. At width 10
    // and 3 channels, row 2 starts at byte 60.
    for (int y = 0; y < height; ++y)
        rows[size_t(y)] = bytes.data() + size_t(y) * size_t(width) * size_t(channels);
    PngWrite w;
    return Write(w, path, width, height, colourType, rows);
}

}  // namespace

bool WritePngRgb(const std::string& path, int w, int h, const uint32_t* pixels)
{
    if (w <= 0 || h <= 0)
        return false;
    std::vector<png_byte> bytes(size_t(w) * size_t(h) * 3);
    for (size_t i = 0; i < size_t(w) * size_t(h); ++i) {
        // The top byte is dropped: 0x00336699 becomes 0x33, 0x66, 0x99.
        bytes[3 * i] = (pixels[i] >> 16) & 0xff;
        bytes[3 * i + 1] = (pixels[i] >> 8) & 0xff;
        bytes[3 * i + 2] = pixels[i] & 0xff;
    }
    return WriteRows(path, w, h, PNG_COLOR_TYPE_RGB, 3, bytes);
}

bool WritePngRgba(const std::string& path, int w, int h, const uint8_t* rgba)
{
    if (w <= 0 || h <= 0)
        return false;
    std::vector<png_byte> bytes(rgba, rgba + size_t(w) * size_t(h) * 4);
    return WriteRows(path, w, h, PNG_COLOR_TYPE_RGB_ALPHA, 4, bytes);
}

bool ReadPngRgba(const std::string& path, int& w, int& h, std::vector<uint8_t>& rgba)
{
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str()))
        return false;
    image.format = PNG_FORMAT_RGBA;
    // The size depends on the format set just above: four bytes a pixel, so a 10 x 10 picture
    // takes 400.
    rgba.resize(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, rgba.data(), 0, nullptr)) {
        png_image_free(&image);
        return false;
    }
    w = static_cast<int>(image.width);
    h = static_cast<int>(image.height);
    return true;
}
