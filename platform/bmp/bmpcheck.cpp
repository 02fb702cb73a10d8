#include "platform/bmp/bmpcheck.h"

#include <allegro.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

#include "platform/fileio/datafile.h"

namespace {

constexpr uint32_t kRgb = 0, kRle8 = 1, kRle4 = 2, kBitFields = 3;
constexpr uint32_t kWinHeader = 40, kOs2Header = 12;
constexpr int64_t kFileHeader = 14;

// The file's bytes, walked in the order the reader consumes them.
class ByteSource {
public:
    ByteSource(const uint8_t* d, size_t n) : data(d), size(n) {}

    bool Seek(int64_t offset)
    {
        if (offset < 0 || static_cast<uint64_t>(offset) > size)
            return false;
        next = static_cast<size_t>(offset);
        return true;
    }
    // False at the end of the file.
    bool Get(uint8_t& b)
    {
        if (next == size)
            return false;
        b = data[next++];
        return true;
    }
    bool Skip(int n)
    {
        if (n < 0 || size - next < static_cast<size_t>(n))
            return false;
        next += static_cast<size_t>(n);
        return true;
    }

private:
    const uint8_t* data;
    size_t size;
    size_t next = 0;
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

bool CheckBytes(const uint8_t* data, size_t size)
{
    ByteSource in(data, size);
    const int64_t fileSize = static_cast<int64_t>(size);
    uint8_t head[66] = {};
    const size_t headBytes = size < sizeof head ? size : sizeof head;
    if (headBytes < kFileHeader + 4)
        return false;
    std::memcpy(head, data, headBytes);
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

// Allegro's reader takes the file through a PACKFILE; this one reads the bytes already checked, so
// the file checked is the file loaded, whatever happens to it on disk in between.
struct MemoryFile {
    const uint8_t* data;
    size_t size;
    size_t next;
};

int MemClose(void*) { return 0; }
int MemGetc(void* user)
{
    MemoryFile* m = static_cast<MemoryFile*>(user);
    return m->next < m->size ? m->data[m->next++] : EOF;
}
long MemFread(void* p, long n, void* user)
{
    MemoryFile* m = static_cast<MemoryFile*>(user);
    if (n <= 0)
        return 0;
    const size_t count = std::min(static_cast<size_t>(n), m->size - m->next);
    std::memcpy(p, m->data + m->next, count);
    m->next += count;
    return static_cast<long>(count);
}
int MemFeof(void* user)
{
    const MemoryFile* m = static_cast<const MemoryFile*>(user);
    return m->next >= m->size;
}
// The BMP reader only reads forward; pushing back, seeking and writing are refused.
int MemUngetc(int, void*) { return EOF; }
int MemFseek(void*, int) { return -1; }
int MemPutc(int, void*) { return EOF; }
long MemFwrite(const void*, long, void*) { return 0; }
int MemFerror(void*) { return 0; }

const PACKFILE_VTABLE kMemoryVtable = {MemClose, MemGetc,   MemUngetc, MemFread, MemPutc,
                                       MemFwrite, MemFseek, MemFeof,   MemFerror};

}  // namespace

bool BmpBytesAreSafe(const unsigned char* data, size_t size)
{
    return data && CheckBytes(data, size);
}

bool BmpFileIsSafe(const char* path)
{
    std::vector<unsigned char> bytes;
    return ReadDataFile(path, kBmpMaxFileBytes, bytes) && BmpBytesAreSafe(bytes.data(), bytes.size());
}

BITMAP* ReadBmpBytesUnchecked(const unsigned char* data, size_t size)
{
    MemoryFile memory{data, size, 0};
    PACKFILE* pf = pack_fopen_vtable(&kMemoryVtable, &memory);
    if (!pf)
        return nullptr;
    // The reader fills only the entries a file's palette holds and converts indexed pixels through
    // all 256; the rest must be defined, so they are black.
    PALETTE palette;
    std::memset(palette, 0, sizeof palette);
    BITMAP* bmp = load_bmp_pf(pf, palette);
    pack_fclose(pf);
    return bmp;
}

BITMAP* LoadCheckedBmp(const char* path)
{
    std::vector<unsigned char> bytes;
    if (!ReadDataFile(path, kBmpMaxFileBytes, bytes) || !BmpBytesAreSafe(bytes.data(), bytes.size()))
        return nullptr;
    return ReadBmpBytesUnchecked(bytes.data(), bytes.size());
}
