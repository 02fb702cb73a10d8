#include "core/bmpcheck.h"

#include <sys/stat.h>

#include <cstdint>
#include <cstdio>

namespace {

constexpr uint32_t kRgb = 0, kRle8 = 1, kRle4 = 2, kBitFields = 3;
constexpr uint32_t kWinHeader = 40, kOs2Header = 12;
constexpr int64_t kFileHeader = 14;

// Buffered reading of one file, in the order the reader consumes it.
class ByteSource {
public:
    explicit ByteSource(FILE* f) : file(f) {}

    bool Seek(int64_t offset)
    {
        fill = next = 0;
        return fseeko(file, static_cast<off_t>(offset), SEEK_SET) == 0;
    }
    // False at the end of the file.
    bool Get(uint8_t& b)
    {
        if (next == fill) {
            fill = fread(buffer, 1, sizeof buffer, file);
            next = 0;
            if (fill == 0)
                return false;
        }
        b = buffer[next++];
        return true;
    }
    bool Skip(int n)
    {
        uint8_t b;
        for (int i = 0; i < n; ++i)
            if (!Get(b))
                return false;
        return true;
    }

private:
    FILE* file;
    uint8_t buffer[1 << 15];
    size_t fill = 0, next = 0;
};

uint16_t U16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }
uint32_t U32(const uint8_t* p)
{
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
           static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
}

// Walks an RLE8 or RLE4 stream exactly as the reader decodes it: rows from the bottom (the last
// bitmap row) upwards, runs and absolute blocks written from the row's current position, delta
// escapes moving right and up. Every pixel written must lie inside width x height, every delta must
// land inside the bitmap, and the stream must end (end-of-bitmap, or the top row finished) before
// the file does, since the reader turns a missing byte into a 255-pixel run.
bool RleStaysInside(ByteSource& in, int width, int height, bool fourBit)
{
    int line = height - 1;
    for (;;) {
        int pos = 0;
        bool endOfLine = false;
        while (!endOfLine) {
            uint8_t count, value;
            if (!in.Get(count) || !in.Get(value))
                return false;
            if (count > 0) {
                if (pos + count > width)
                    return false;
                pos += count;
            } else if (value == 0) {
                endOfLine = true;
            } else if (value == 1) {
                return true;
            } else if (value == 2) {
                uint8_t dx, dy;
                if (!in.Get(dx) || !in.Get(dy))
                    return false;
                pos += dx;
                line -= dy;
                if (line < 0 || pos > width)
                    return false;
            } else {
                if (pos + value > width)
                    return false;
                // RLE8 packs one pixel a byte padded to a word; RLE4 reads a word per four pixels.
                const int bytes = fourBit ? (value + 3) / 4 * 2 : value + (value & 1);
                if (!in.Skip(bytes))
                    return false;
                pos += value;
            }
        }
        if (--line < 0)
            return true;
    }
}

bool CheckOpenFile(FILE* f, int64_t fileSize)
{
    ByteSource in(f);
    uint8_t head[66] = {};
    const int64_t headBytes = fileSize < 66 ? fileSize : 66;
    if (headBytes < kFileHeader + 4 || fread(head, 1, headBytes, f) != static_cast<size_t>(headBytes))
        return false;
    if (head[0] != 'B' || head[1] != 'M')
        return false;
    const int64_t dataOffset = U32(head + 10);
    const uint32_t infoSize = U32(head + 14);
    const int64_t headerEnd = kFileHeader + infoSize;
    if ((infoSize != kWinHeader && infoSize != kOs2Header) || headerEnd > fileSize)
        return false;

    int64_t width, height;
    unsigned bits;
    uint32_t compression = kRgb;
    if (infoSize == kWinHeader) {
        width = static_cast<int32_t>(U32(head + 18));
        height = static_cast<int32_t>(U32(head + 22));
        bits = U16(head + 28);
        compression = U32(head + 30);
    } else {
        width = U16(head + 18);
        height = U16(head + 20);
        bits = U16(head + 24);
    }
    // Allegro 4.4's reader refuses top-down (negative height) files, so they are refused here too.
    if (width < 1 || width > kBmpMaxSide || height < 1 || height > kBmpMaxSide)
        return false;

    int64_t pixelStart = dataOffset;
    switch (compression) {
    case kRgb:
        if (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32)
            return false;
        break;
    case kRle8:
    case kRle4:
        if (bits != (compression == kRle8 ? 8u : 4u))
            return false;
        break;
    case kBitFields: {
        // The three masks follow the header and the reader takes the pixels straight after them.
        pixelStart = headerEnd + 12;
        if (pixelStart > fileSize)
            return false;
        const uint32_t red = U32(head + 54), blue = U32(head + 62);
        const bool mask15 = blue == 0x001f && red == 0x7c00, mask16 = blue == 0x001f && red == 0xf800;
        const bool mask32 = blue == 0x0000ff && red == 0xff0000;
        if (!((bits == 16 && (mask15 || mask16)) || (bits == 32 && mask32)))
            return false;
        break;
    }
    default:
        return false;
    }
    // The palette (or masks) must end where the pixels begin, and that must be inside the file.
    if (dataOffset < headerEnd || dataOffset > fileSize || pixelStart > fileSize)
        return false;

    if (compression == kRle8 || compression == kRle4)
        return in.Seek(pixelStart) &&
               RleStaysInside(in, static_cast<int>(width), static_cast<int>(height), compression == kRle4);

    const int64_t stride = (width * bits + 31) / 32 * 4;
    return pixelStart + stride * height <= fileSize;
}

}  // namespace

bool BmpFileIsSafe(const char* path)
{
    FILE* f = fopen(path, "rb");
    if (!f)
        return false;
    struct stat st;
    bool ok = false;
    if (fstat(fileno(f), &st) == 0 && S_ISREG(st.st_mode))
        ok = CheckOpenFile(f, static_cast<int64_t>(st.st_size));
    fclose(f);
    return ok;
}
