// Mutation fuzzing of both loaders, built with AddressSanitizer: real MP3s and songs, damaged at
// random, must either fail with one of the loaders' codes or load into something that plays, and
// never crash or read out of bounds. The structure checks in front of the decoders get many more
// rounds on their own, since they are cheap.
#include <random>

#include "platform/sound/formats.h"
#include "tests/unit/sound_support.h"

namespace {

using namespace soundtest;
using Bytes = std::vector<uint8_t>;

// Mutate writes one of these as four little-endian bytes, so 0x100 goes in as 00 01 00 00 and,
// laid over a 16-bit field, also clears the one after it.
const uint32_t kInteresting[] = {0, 1, 2, 0x7F, 0x80, 0xFF, 0x100, 0x7FFF, 0xFFFF, 0x10000, 0x7FFFFFFF,
                                 0x80000000u, 0xFFFFFFFFu, 40, 263, 276, 9, 29};

// Damages a copy, so each round starts from the intact seed and not from earlier damage. The
// result may be longer, shorter or empty.
Bytes Mutate(const Bytes& seed, std::mt19937& rng)
{
    Bytes b = seed;
    // An index below n. With n at 0 the bound n - 1 would wrap, so 0 is returned instead.
    auto pos = [&](size_t n) { return n ? std::uniform_int_distribution<size_t>(0, n - 1)(rng) : 0; };
    // One to eight edits, fewer when a cut empties the buffer, since no position is then left to
    // edit.
    int edits = 1 + int(rng() % 8);
    for (int e = 0; e < edits && !b.empty(); ++e) {
        // Most damage goes where the structure is: the first few kilobytes.
        size_t at = rng() % 4 ? pos(std::min<size_t>(b.size(), 4096)) : pos(b.size());
        switch (rng() % 6) {
        case 0: b[at] ^= uint8_t(1u << (rng() % 8)); break;
        case 1: b[at] = uint8_t(rng()); break;
        case 2: {
            uint32_t v = kInteresting[rng() % (sizeof kInteresting / sizeof kInteresting[0])];
            for (int i = 0; i < 4 && at + size_t(i) < b.size(); ++i)
                b[at + size_t(i)] = uint8_t(v >> (8 * i));
            break;
        }
        case 3: b.resize(at); break;
        case 4: b.insert(b.begin() + long(at), size_t(1 + rng() % 64), uint8_t(rng())); break;
        default: {
            // from is drawn first because n is capped by what follows it: with 100 bytes and from
            // at 90, n is at most 10.
            size_t from = pos(b.size()), n = std::min<size_t>(1 + rng() % 256, b.size() - from);
            // The chunk is copied out first because a vector may not insert a range of its own
            // elements.
            Bytes chunk(b.begin() + long(from), b.begin() + long(from + n));
            b.insert(b.begin() + long(at), chunk.begin(), chunk.end());
        }
        }
    }
    return b;
}

bool IsLoaderError(int code)
{
    return code == FSOUND_ERROR_FILE_NOT_FOUND || code == FSOUND_ERROR_FILE_FORMAT ||
           code == FSOUND_ERROR_FILE_BAD || code == FSOUND_ERROR_MEMORY;
}

class SoundFuzz : public SoundFixture {};

TEST_F(SoundFuzz, DamagedMp3sFailCleanlyOrLoadSomethingPlayable)
{
    std::string dir = TempDir();
    std::vector<Bytes> seeds = {ReadFile(GameFile("smush.mp3")), ReadFile(GameFile("click.mp3")),
                                ReadFile(MakeMp3(dir, "stereo22", 22050, 2, 0.2, Signal::Tone))};
    for (const Bytes& s : seeds)
        ASSERT_GT(s.size(), 500u);
    // A fixed seed makes the round number in a failure message enough to find the same input
    // again.
    std::mt19937 rng(20240601);
    std::string path = dir + "/fuzz.mp3";
    int loaded = 0;
    for (int round = 0; round < 1500; ++round) {
        Bytes b = Mutate(seeds[size_t(round) % seeds.size()], rng);
        WriteFile(path, b);
        FSOUND_SAMPLE* s = FSOUND_Sample_Load(FSOUND_UNMANAGED, path.c_str(), 0x2131, 0, 0);
        if (!s) {
            ASSERT_TRUE(IsLoaderError(FSOUND_GetError())) << "round " << round << ": " << FSOUND_GetError();
            continue;
        }
        ++loaded;
        long frames = FSOUND_Test_SampleFrames(s);
        ASSERT_GT(frames, 0);
        // Eight edits of at most 256 inserted bytes add no more than 2048 bytes, little beside the
        // minute of output allowed here.
        ASSERT_LT(frames, 60L * kRate) << "round " << round;  // every seed is under a second
        // One round in fifty, if its file loaded, frees a sample whose channel has just been
        // started.
        if (round % 50 == 0) {
            int ch = FSOUND_PlaySound(FSOUND_FREE, s);
            ASSERT_GE(ch, 0);
        }
        FSOUND_Sample_Free(s);
    }
    // Without this floor the test would pass even if every file were refused and no sample were
    // ever checked.
    EXPECT_GT(loaded, 100) << "the mutations never leave a file loadable";
    EXPECT_EQ(FSOUND_Test_HeldCount(), 0);
}

TEST_F(SoundFuzz, DamagedSongsFailCleanlyOrLoadSomethingThatRenders)
{
    std::string dir = TempDir();
    std::string small = MakeSong(dir, "small", R"(
song small
instrument k kick
instrument b bass
instrument p padminor
channel k k
channel b b
channel p p
pattern a 8
  k: x . x . x . x .
  b: A-2 . . C-3 . ^^ . .
  p: A-3 .*7
order a a
)");
    std::vector<Bytes> seeds = {ReadFile(small)};
    ASSERT_GT(seeds[0].size(), 1000u);
    std::mt19937 rng(77);
    std::string path = dir + "/fuzz.xm";
    std::vector<short> block(2 * 2048);
    int loaded = 0;
    for (int round = 0; round < 400; ++round) {
        Bytes b = Mutate(seeds[0], rng);
        WriteFile(path, b);
        FMUSIC_MODULE* m = FMUSIC_LoadSong(path.c_str());
        if (!m) {
            ASSERT_TRUE(IsLoaderError(FSOUND_GetError())) << "round " << round << ": " << FSOUND_GetError();
            continue;
        }
        ++loaded;
        ASSERT_TRUE(FMUSIC_Test_Rewind(m, 0));
        // A damaged song may have nothing to play, so 0 frames passes and only a negative result
        // fails.
        for (int i = 0; i < 8; ++i)
            ASSERT_GE(FMUSIC_Test_Render(m, kRate, block.data(), 2048), 0);
        FMUSIC_FreeSong(m);
    }
    EXPECT_GT(loaded, 40);
    EXPECT_EQ(FSOUND_Test_HeldCount(), 0);
}

TEST(SoundFormatChecks, SurviveArbitraryDamage)
{
    std::vector<Bytes> seeds = {ReadFile(GameFile("smush.mp3")), ReadFile(GameFile("sizzle.mp3")),
                                ReadFile(GameFile("motivati.xm"))};
    for (const Bytes& s : seeds)
        ASSERT_GT(s.size(), 500u);
    // The cut is also why the last check of this test expects Truncated.
    seeds[2].resize(20000);  // headers and the first patterns are what the walk reads
    std::mt19937 rng(5);
    for (int round = 0; round < 30000; ++round) {
        Bytes b = Mutate(seeds[size_t(round) % seeds.size()], rng);
        // Exact-size copies, so AddressSanitizer sees any read past the end.
        std::unique_ptr<uint8_t[]> exact(new uint8_t[b.size()]);
        std::copy(b.begin(), b.end(), exact.get());
        // Both walks get every buffer, so each also meets files of the other format. The verdicts
        // are ignored, as damage may leave a file valid.
        fsound::CheckMpegAudio(exact.get(), b.size());
        fsound::CheckXmComplete(exact.get(), b.size());
    }
    // The intact seed must still pass, which shows that the walk does not simply refuse
    // everything.
    EXPECT_EQ(fsound::CheckMpegAudio(seeds[0].data(), seeds[0].size()), fsound::Check::Ok);
    EXPECT_EQ(fsound::CheckXmComplete(seeds[2].data(), seeds[2].size()), fsound::Check::Truncated);
}

}  // namespace
