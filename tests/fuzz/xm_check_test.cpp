// The XM structure walk on samples that share one header (a sample header size of 0, as in a fuzzed
// song that once took billions of steps; tests/fuzz/crashers/song keeps it): each sample still counts
// its own data, so the verdict is the one walking every header gives.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/sound/formats.h"

namespace {

using Bytes = std::vector<uint8_t>;

void Le16(Bytes& b, size_t at, unsigned v)
{
    b[at] = uint8_t(v);
    b[at + 1] = uint8_t(v >> 8);
}
void Le32(Bytes& b, size_t at, uint32_t v)
{
    Le16(b, at, v & 0xffff);
    Le16(b, at + 2, v >> 16);
}

struct Song {
    unsigned instruments, samples;
    uint32_t sampleHeaderSize, sampleLength;
    bool adpcm;
    // Sample data one instrument needs: every sample's length (ADPCM: half, plus its table).
    size_t Needed() const { return samples * (adpcm ? (sampleLength + 1) / 2 + 16 : sampleLength); }
};

// An XM of no patterns and the song's instruments: a 33-byte header each, its samples' headers
// (18 bytes written, sampleHeaderSize apart; with a size of 0 one header that all samples read,
// and which is also the start of the sample data) and its sample data, all of it but for the last
// instrument, which gets `lastData` bytes.
Bytes Build(const Song& s, size_t lastData)
{
    const std::string sig = "Extended Module: ";
    Bytes b(80, 0);
    std::copy(sig.begin(), sig.end(), b.begin());
    Le32(b, 60, 20);  // the header ends at 80
    Le16(b, 72, s.instruments);
    for (unsigned i = 0; i < s.instruments; ++i) {
        size_t at = b.size();
        b.resize(at + 33, 0);
        Le32(b, at, 33);
        Le16(b, at + 27, s.samples);
        Le32(b, at + 29, s.sampleHeaderSize);
        const size_t data = i + 1 == s.instruments ? lastData : s.Needed();
        const size_t headersEnd = b.size() + (s.sampleHeaderSize == 0 ? 0 : s.samples * s.sampleHeaderSize);
        b.resize(std::max(headersEnd + data, b.size() + 18), 0);
        for (unsigned k = 0; k < (s.sampleHeaderSize == 0 ? 1 : s.samples); ++k) {
            at = b.size() - data - (s.sampleHeaderSize == 0 ? 0 : (s.samples - k) * s.sampleHeaderSize);
            Le32(b, at, s.sampleLength);
            b[at + 17] = s.adpcm ? 0xAD : 0;
        }
    }
    return b;
}

TEST(XmCheck, SamplesSharingOneHeaderEachCountTheirData)
{
    struct Case {
        const char* name;
        Song song;
    };
    const Case cases[] = {
        {"three samples of 40-byte headers", {1, 3, 40, 10, false}},
        {"three samples sharing a header", {1, 3, 0, 30, false}},
        {"five ADPCM samples sharing a header", {1, 5, 0, 40, true}},
        {"two instruments of four samples sharing a header", {2, 4, 0, 24, false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Bytes whole = Build(c.song, c.song.Needed());
        const Bytes cut = Build(c.song, c.song.Needed() - 1);
        EXPECT_EQ(fsound::CheckXmComplete(whole.data(), whole.size()), fsound::Check::Ok);
        EXPECT_EQ(fsound::CheckXmComplete(cut.data(), cut.size()), fsound::Check::Truncated);
    }
}

}  // namespace
