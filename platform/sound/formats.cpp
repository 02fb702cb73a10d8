#include "platform/sound/formats.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstring>

#include "platform/fileio/datafile.h"
#include "platform/sound/fsound.h"

namespace fsound {

int ReadWholeFile(const char* filename, long maxBytes, std::vector<uint8_t>& out)
{
    if (ReadDataFile(filename, static_cast<size_t>(maxBytes), out))
        return 0;
    // Refused: tell a file that is too large, or that failed while being read, from one that is
    // missing or no regular file (a FIFO, a directory, a device), which OpenDataFile refuses at once.
    const int fd = OpenDataFile(filename);
    if (fd < 0)
        return FSOUND_ERROR_FILE_NOT_FOUND;
    struct stat st;
    const bool tooLarge = fstat(fd, &st) == 0 && st.st_size > maxBytes;
    close(fd);
    return tooLarge ? FSOUND_ERROR_MEMORY : FSOUND_ERROR_FILE_BAD;
}

namespace {

struct MpegHeader {
    int version;  // 3 MPEG-1, 2 MPEG-2, 0 MPEG-2.5
    int layer;    // 1, 2 or 3
    int rate;
    int channels;
    size_t length;  // whole frame, header included
};

bool ParseMpegHeader(const uint8_t* p, size_t avail, MpegHeader& h)
{
    if (avail < 4 || p[0] != 0xFF || (p[1] & 0xE0) != 0xE0)
        return false;
    int version = (p[1] >> 3) & 3;
    int layerBits = (p[1] >> 1) & 3;
    int bitrateIndex = p[2] >> 4;
    int rateIndex = (p[2] >> 2) & 3;
    int padding = (p[2] >> 1) & 1;
    if (version == 1 || layerBits == 0 || bitrateIndex == 0 || bitrateIndex == 15 || rateIndex == 3)
        return false;
    static const int kBitrates[2][3][15] = {
        {{0, 32, 64, 96, 128, 160, 192, 224, 256, 288, 320, 352, 384, 416, 448},
         {0, 32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384},
         {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320}},
        {{0, 32, 48, 56, 64, 80, 96, 112, 128, 144, 160, 176, 192, 224, 256},
         {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160},
         {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160}}};
    static const int kRates[3] = {44100, 48000, 32000};
    h.version = version;
    h.layer = 4 - layerBits;
    h.rate = kRates[rateIndex] >> (version == 3 ? 0 : version == 2 ? 1 : 2);
    h.channels = ((p[3] >> 6) == 3) ? 1 : 2;
    long bitrate = kBitrates[version == 3 ? 0 : 1][h.layer - 1][bitrateIndex] * 1000L;
    if (h.layer == 1)
        h.length = static_cast<size_t>((12 * bitrate / h.rate + padding) * 4);
    else if (h.layer == 3 && version != 3)
        h.length = static_cast<size_t>(72 * bitrate / h.rate + padding);
    else
        h.length = static_cast<size_t>(144 * bitrate / h.rate + padding);
    return h.length > 4;
}

bool SameStream(const MpegHeader& a, const MpegHeader& b)
{
    return a.version == b.version && a.layer == b.layer && a.rate == b.rate;
}

uint32_t Be32(const uint8_t* p)
{
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | p[3];
}

uint32_t Le32(const uint8_t* p)
{
    return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}

uint16_t Le16(const uint8_t* p) { return uint16_t(p[0] | (p[1] << 8)); }

bool StartsWith(const uint8_t* data, size_t size, const char* magic)
{
    size_t n = std::strlen(magic);
    return size >= n && std::memcmp(data, magic, n) == 0;
}

}  // namespace

Check CheckMpegAudio(const uint8_t* data, size_t size)
{
    // Containers that the mixer would otherwise decode happily under an .mp3 name.
    for (const char* magic : {"RIFF", "FORM", "OggS", "fLaC", "Extended Module: ", "Crea"})
        if (StartsWith(data, size, magic))
            return Check::WrongFormat;

    size_t pos = 0;
    while (size - pos >= 10 && std::memcmp(data + pos, "ID3", 3) == 0) {
        const uint8_t* t = data + pos;
        if ((t[6] | t[7] | t[8] | t[9]) & 0x80)
            return Check::WrongFormat;
        size_t tag = 10 + ((size_t(t[6]) << 21) | (size_t(t[7]) << 14) | (size_t(t[8]) << 7) | t[9]);
        if (t[5] & 0x10)
            tag += 10;  // footer
        if (tag > size - pos)
            return Check::Truncated;
        pos += tag;
    }

    // The first frame: a valid header followed by a consistent one, or by the end of the file.
    const size_t searchEnd = pos + 65536 < size ? pos + 65536 : size;
    size_t first = size;
    MpegHeader h0{};
    for (size_t p = pos; p + 4 <= searchEnd; ++p) {
        MpegHeader a, b;
        if (!ParseMpegHeader(data + p, size - p, a))
            continue;
        if (a.length > size - p) {
            if (p == pos)
                return Check::Truncated;  // the stream starts right here and is cut inside its frame
            continue;
        }
        size_t next = p + a.length;
        if (next == size || (ParseMpegHeader(data + next, size - next, b) && SameStream(a, b))) {
            first = p;
            h0 = a;
            break;
        }
    }
    if (first == size)
        return pos > 0 ? Check::Truncated : Check::WrongFormat;

    // Walk the frames; data after the last header that parses is trailing tags or junk, but a frame
    // whose header is present and whose body is not means the file was cut.
    size_t p = first, frames = 0;
    MpegHeader h;
    while (ParseMpegHeader(data + p, size - p, h) && SameStream(h, h0)) {
        if (h.length > size - p)
            return Check::Truncated;
        p += h.length;
        ++frames;
    }

    // Layer III encoders put a Xing/Info frame first, counting the stream's frames and bytes.
    size_t audioFrames = frames;
    if (h0.layer == 3) {
        size_t sideInfo = h0.version == 3 ? (h0.channels == 2 ? 32 : 17) : (h0.channels == 2 ? 17 : 9);
        size_t tagAt = first + 4 + sideInfo;
        if (tagAt + 16 <= size && tagAt + 8 <= first + h0.length &&
            (std::memcmp(data + tagAt, "Xing", 4) == 0 || std::memcmp(data + tagAt, "Info", 4) == 0)) {
            audioFrames = frames - 1;
            uint32_t flags = Be32(data + tagAt + 4);
            size_t field = tagAt + 8;
            if (flags & 1) {
                if (field + 4 > size)
                    return Check::Truncated;
                if (Be32(data + field) > audioFrames)
                    return Check::Truncated;
                field += 4;
            }
            if (flags & 2) {
                if (field + 4 > size)
                    return Check::Truncated;
                if (Be32(data + field) > size - first)
                    return Check::Truncated;
            }
        }
    }
    return audioFrames > 0 ? Check::Ok : Check::Truncated;
}

Check CheckXmComplete(const uint8_t* data, size_t size)
{
    if (!StartsWith(data, size, "Extended Module: "))
        return Check::WrongFormat;
    // Every offset is kept in 64 bits, so no field value can wrap it.
    uint64_t end = size;
    if (end < 80)
        return Check::Truncated;
    uint64_t pos = 60 + uint64_t(Le32(data + 60));
    unsigned patterns = Le16(data + 70);
    unsigned instruments = Le16(data + 72);
    if (pos > end)
        return Check::Truncated;
    for (unsigned i = 0; i < patterns; ++i) {
        if (pos + 9 > end)
            return Check::Truncated;
        uint64_t headerLength = Le32(data + pos);
        uint64_t packedSize = Le16(data + pos + 7);
        pos += headerLength + packedSize;
        if (pos > end)
            return Check::Truncated;
    }
    for (unsigned i = 0; i < instruments; ++i) {
        if (pos + 29 > end)
            return Check::Truncated;
        uint64_t headerSize = Le32(data + pos);
        unsigned samples = Le16(data + pos + 27);
        uint64_t sampleHeaderSize = 40;
        if (samples > 0) {
            if (pos + 33 > end)
                return Check::Truncated;
            sampleHeaderSize = Le32(data + pos + 29);
        }
        pos += headerSize;
        uint64_t sampleData = 0;
        // With a header size of 0 every sample reads the same header: counted once, not 65535 times
        // for each of 65535 instruments (billions of steps for a small hostile file).
        const unsigned walked = sampleHeaderSize == 0 && samples > 0 ? 1 : samples;
        for (unsigned s = 0; s < walked; ++s) {
            if (pos + 18 > end || pos + sampleHeaderSize > end)
                return Check::Truncated;
            uint64_t length = Le32(data + pos);
            // 0xAD in the reserved byte marks ModPlug's 4-bit ADPCM packing: half the bytes plus a table.
            sampleData += (data[pos + 17] == 0xAD ? (length + 1) / 2 + 16 : length) * (samples / walked);
            pos += sampleHeaderSize;
        }
        pos += sampleData;
        if (pos > end)
            return Check::Truncated;
    }
    return Check::Ok;
}

}  // namespace fsound
