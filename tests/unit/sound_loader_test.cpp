// Both loaders on bad input: every damaged or foreign file gives no handle and its error code, and
// the system holds nothing more afterwards. Built a second time with AddressSanitizer.
#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <functional>

#include "platform/sound/decode.h"
#include "tests/unit/sound_support.h"

namespace {

using namespace soundtest;

enum class Loader { Sample, Song };

struct BadFile {
    const char* name;
    Loader loader;
    std::function<void(const std::string& path)> make;  // empty: the file does not exist
    int error;
};

std::vector<uint8_t> Random(size_t n, uint32_t seed)
{
    std::vector<uint8_t> bytes(n);
    for (uint8_t& b : bytes) {
        seed = seed * 1664525u + 1013904223u;
        b = uint8_t(seed >> 24);
    }
    bytes[0] = 0x5A;  // not an MPEG frame sync or a tag
    return bytes;
}

std::vector<uint8_t> Cut(const std::vector<uint8_t>& bytes, double fraction)
{
    return std::vector<uint8_t>(bytes.begin(), bytes.begin() + long(bytes.size() * fraction));
}

void Bytes(const std::string& path, const std::vector<uint8_t>& b) { WriteFile(path, b); }

// A file of `size` bytes without writing them.
void Sparse(const std::string& path, long size)
{
    int fd = open(path.c_str(), O_CREAT | O_TRUNC | O_WRONLY, 0644);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(ftruncate(fd, size), 0);
    close(fd);
}

class LoaderTest : public SoundFixture {
protected:
    static void SetUpTestSuite()
    {
        dir = new std::string(TempDir());
        mp3 = new std::vector<uint8_t>(ReadFile(MakeMp3(*dir, "tone", 44100, 1, 0.5, Signal::Tone)));
        WriteWav(*dir + "/tone.wav", 44100, 1, 0.5, Signal::Tone);
        wav = new std::vector<uint8_t>(ReadFile(*dir + "/tone.wav"));
        xm = new std::vector<uint8_t>(ReadFile(GameFile("motivati.xm")));
    }
    static std::string* dir;
    static std::vector<uint8_t>*mp3, *wav, *xm;
};
std::string* LoaderTest::dir;
std::vector<uint8_t>*LoaderTest::mp3, *LoaderTest::wav, *LoaderTest::xm;

TEST_F(LoaderTest, TheValidFilesLoad)
{
    ASSERT_GT(mp3->size(), 1000u);
    ASSERT_GT(xm->size(), 1000u);
    Bytes(*dir + "/ok.mp3", *mp3);
    FSOUND_SAMPLE* s = FSOUND_Sample_Load(FSOUND_UNMANAGED, (*dir + "/ok.mp3").c_str(), 0x2131, 0, 0);
    ASSERT_TRUE(s);
    EXPECT_NEAR(FSOUND_Test_SampleFrames(s), 16000, 32);
    FMUSIC_MODULE* m = FMUSIC_LoadSong(GameFile("motivati.xm").c_str());
    ASSERT_TRUE(m);
    EXPECT_EQ(FSOUND_Test_HeldCount(), 2);
}

TEST_F(LoaderTest, BadInputGivesNoHandleAndTheErrorCode)
{
    const std::vector<BadFile> table = {
        {"missing.mp3", Loader::Sample, nullptr, FSOUND_ERROR_FILE_NOT_FOUND},
        {"missing.xm", Loader::Song, nullptr, FSOUND_ERROR_FILE_NOT_FOUND},
        {"folder.mp3", Loader::Sample, [](const std::string& p) { mkdir(p.c_str(), 0755); }, FSOUND_ERROR_FILE_NOT_FOUND},
        {"folder.xm", Loader::Song, [](const std::string& p) { mkdir(p.c_str(), 0755); }, FSOUND_ERROR_FILE_NOT_FOUND},
        // No writer ever comes: opening these for reading the usual way would block for ever.
        {"fifo.mp3", Loader::Sample, [](const std::string& p) { ASSERT_EQ(mkfifo(p.c_str(), 0644), 0); }, FSOUND_ERROR_FILE_NOT_FOUND},
        {"fifo.xm", Loader::Song, [](const std::string& p) { ASSERT_EQ(mkfifo(p.c_str(), 0644), 0); }, FSOUND_ERROR_FILE_NOT_FOUND},
        // Endless zeros: read whole, they would never end.
        {"zero.mp3", Loader::Sample, [](const std::string& p) { ASSERT_EQ(symlink("/dev/zero", p.c_str()), 0); }, FSOUND_ERROR_FILE_NOT_FOUND},
        {"zero.xm", Loader::Song, [](const std::string& p) { ASSERT_EQ(symlink("/dev/zero", p.c_str()), 0); }, FSOUND_ERROR_FILE_NOT_FOUND},
        {"empty.mp3", Loader::Sample, [](const std::string& p) { Bytes(p, {}); }, FSOUND_ERROR_FILE_FORMAT},
        {"empty.xm", Loader::Song, [](const std::string& p) { Bytes(p, {}); }, FSOUND_ERROR_FILE_FORMAT},
        {"truncated.mp3", Loader::Sample, [](const std::string& p) { Bytes(p, Cut(*mp3, 0.5)); }, FSOUND_ERROR_FILE_BAD},
        {"one-frame-cut.mp3", Loader::Sample, [](const std::string& p) { Bytes(p, Cut(*mp3, 0.02)); }, FSOUND_ERROR_FILE_BAD},
        {"tag-only.mp3", Loader::Sample, [](const std::string& p) {
             Bytes(p, {'I', 'D', '3', 3, 0, 0, 0, 0, 0x10, 0, 'T', 'I', 'T', '2'}); }, FSOUND_ERROR_FILE_BAD},
        {"random.mp3", Loader::Sample, [](const std::string& p) { Bytes(p, Random(20000, 1)); }, FSOUND_ERROR_FILE_FORMAT},
        {"random.xm", Loader::Song, [](const std::string& p) { Bytes(p, Random(20000, 2)); }, FSOUND_ERROR_FILE_FORMAT},
        {"wav-renamed.mp3", Loader::Sample, [](const std::string& p) { Bytes(p, *wav); }, FSOUND_ERROR_FILE_FORMAT},
        {"song-as-sample.mp3", Loader::Sample, [](const std::string& p) { Bytes(p, *xm); }, FSOUND_ERROR_FILE_FORMAT},
        {"sample-as-song.xm", Loader::Song, [](const std::string& p) { Bytes(p, *mp3); }, FSOUND_ERROR_FILE_FORMAT},
        {"half.xm", Loader::Song, [](const std::string& p) { Bytes(p, Cut(*xm, 0.5)); }, FSOUND_ERROR_FILE_BAD},
        {"header-only.xm", Loader::Song, [](const std::string& p) { Bytes(p, Cut(*xm, 0.001)); }, FSOUND_ERROR_FILE_BAD},
        {"last-byte-missing.xm", Loader::Song, [](const std::string& p) {
             Bytes(p, std::vector<uint8_t>(xm->begin(), xm->end() - 1)); }, FSOUND_ERROR_FILE_BAD},
        {"huge.mp3", Loader::Sample, [](const std::string& p) { Sparse(p, FSOUND_MAX_SAMPLE_FILE_BYTES + 1); }, FSOUND_ERROR_MEMORY},
        {"huge.xm", Loader::Song, [](const std::string& p) { Sparse(p, FSOUND_MAX_SONG_FILE_BYTES + 1); }, FSOUND_ERROR_MEMORY},
    };
    alarm(60);  // a loader blocked on a FIFO or a device ends the program here instead of hanging it
    for (const BadFile& row : table) {
        SCOPED_TRACE(row.name);
        std::string path = *dir + "/" + row.name;
        if (row.make)
            row.make(path);
        if (row.loader == Loader::Sample)
            EXPECT_EQ(FSOUND_Sample_Load(FSOUND_UNMANAGED, path.c_str(), 0x2131, 0, 0), nullptr);
        else
            EXPECT_EQ(FMUSIC_LoadSong(path.c_str()), nullptr);
        EXPECT_EQ(FSOUND_GetError(), row.error);
        EXPECT_EQ(FSOUND_Test_HeldCount(), 0);
    }
    alarm(0);
}

TEST_F(LoaderTest, ArgumentsOtherThanTheGamesAreRefused)
{
    std::string path = *dir + "/args.mp3";
    Bytes(path, *mp3);
    EXPECT_EQ(FSOUND_Sample_Load(0, path.c_str(), 0x2131, 0, 0), nullptr);
    EXPECT_EQ(FSOUND_GetError(), FSOUND_ERROR_INVALID_PARAM);
    EXPECT_EQ(FSOUND_Sample_Load(FSOUND_UNMANAGED, path.c_str(), 0x2131, 100, 0), nullptr);
    EXPECT_EQ(FSOUND_Sample_Load(FSOUND_UNMANAGED, nullptr, 0x2131, 0, 0), nullptr);
    EXPECT_EQ(FMUSIC_LoadSong(nullptr), nullptr);
    EXPECT_EQ(FSOUND_GetError(), FSOUND_ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(FSOUND_Test_HeldCount(), 0);
}

// Sounds longer than the converter's block are converted piece by piece as they decode: each keeps its
// whole length, and no seam shows where the pieces meet. A 1000 Hz tone obeys
// x[n-1] + x[n+1] = 2 cos(w) x[n]; a seam breaks that by far more than the codec's own noise.
TEST_F(LoaderTest, LongSoundsKeepTheirLengthAndShowNoSeams)
{
    const struct { int rate, channels; } formats[] = {{8000, 1}, {22050, 1}, {44100, 2}, {48000, 2}, {32000, 2}};
    const double k = 2 * std::cos(2 * M_PI * 1000.0 / kRate);
    for (const auto& f : formats) {
        SCOPED_TRACE(std::to_string(f.rate) + " Hz, " + std::to_string(f.channels) + " channels");
        std::vector<uint8_t> mp3 = ReadFile(MakeMp3(*dir, "long" + std::to_string(f.rate), f.rate, f.channels, 4.0, Signal::Tone));
        std::vector<uint8_t> pcm;
        ASSERT_EQ(fsound::DecodeMpegAudio(mp3.data(), mp3.size(), kRate, pcm), 0);
        ASSERT_EQ(pcm.size() % 4, 0u);
        const long frames = long(pcm.size() / 4);
        EXPECT_EQ(frames, 4 * kRate) << "gapless: the encoder's delay and padding are cut, nothing else";
        const int16_t* x = reinterpret_cast<const int16_t*>(pcm.data());
        // Away from the start and the end, where the tone itself begins and stops.
        double worst = 0, peak = 0;
        for (long n = kRate / 10; n < frames - kRate / 10; ++n) {
            worst = std::max(worst, std::abs(x[2 * (n - 1)] + x[2 * (n + 1)] - k * x[2 * n]));
            peak = std::max(peak, std::abs(double(x[2 * n])));
        }
        EXPECT_NEAR(peak, 16384, 1500) << "the tone's level changed";
        EXPECT_LT(worst / peak, 0.01) << "a jump of " << worst;
    }
}

// A stream already at the output rate is converted in small blocks: they leave no trace, so the
// loader's blocks, odd ones of 1000 frames and a single block of the whole sound (SDL converting it in
// one piece) give the same bytes, for sounds spanning many blocks and for the game's own effects. At
// any rate the decoded sound keeps no spare room: what it holds is what it plays.
TEST_F(LoaderTest, SameRateBlocksChangeNoSampleAndNoSoundKeepsSpareRoom)
{
    struct Case {
        std::string name;
        std::vector<uint8_t> mp3;
        bool sameRate;
    };
    std::vector<Case> cases;
    const struct { int rate, channels; } formats[] = {{32000, 1}, {32000, 2}, {8000, 1}, {22050, 2}, {48000, 1}};
    for (const auto& f : formats) {
        const std::string name = "blocks" + std::to_string(f.rate) + "x" + std::to_string(f.channels);
        cases.push_back({name, ReadFile(MakeMp3(*dir, name, f.rate, f.channels, 2.3, Signal::Noise)), f.rate == kRate});
    }
    for (const char* effect : {"smush.mp3", "breath.mp3", "sizzle.mp3", "click.mp3"})
        cases.push_back({effect, ReadFile(GameFile(effect)), true});
    // Variable bit rate without the encoder's tag: the length is estimated from the file's size, and short.
    WriteWav(*dir + "/untagged.wav", kRate, 1, 1.7, Signal::Noise);
    const std::string untagged = "lame --quiet -t -V 6 -m m '" + *dir + "/untagged.wav' '" + *dir + "/untagged.mp3'";
    ASSERT_EQ(std::system(untagged.c_str()), 0);
    cases.push_back({"untagged", ReadFile(*dir + "/untagged.mp3"), true});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<uint8_t> loader;
        ASSERT_EQ(fsound::DecodeMpegAudio(c.mp3.data(), c.mp3.size(), kRate, loader), 0);
        ASSERT_GT(loader.size(), 0u);
        EXPECT_EQ(loader.capacity(), loader.size()) << "room kept past the sound's end";
        if (!c.sameRate)
            continue;
        std::vector<uint8_t> odd, whole;
        ASSERT_EQ(fsound::DecodeMpegAudio(c.mp3.data(), c.mp3.size(), kRate, odd, UINT64_MAX, nullptr, 1000), 0);
        ASSERT_EQ(fsound::DecodeMpegAudio(c.mp3.data(), c.mp3.size(), kRate, whole, UINT64_MAX, nullptr, 1ull << 40), 0);
        EXPECT_TRUE(loader == whole) << "the loader's blocks differ from one whole conversion";
        EXPECT_TRUE(odd == whole) << "blocks of 1000 frames differ from one whole conversion";
    }
}

// An effect far longer than any effect needs keeps its first 30 s, exactly as the whole sound has them,
// and says so; decoding stops there instead of running to the 128 MiB cap.
TEST_F(LoaderTest, AnOverlongEffectKeepsItsFirstThirtySeconds)
{
    const std::string path = MakeMp3(*dir, "overlong", 44100, 1, 40.0, Signal::Tone);
    const std::vector<uint8_t> mp3 = ReadFile(path);
    std::vector<uint8_t> whole, start;
    bool cut = true;
    ASSERT_EQ(fsound::DecodeMpegAudio(mp3.data(), mp3.size(), kRate, whole, UINT64_MAX, &cut), 0);
    EXPECT_FALSE(cut);
    ASSERT_EQ(whole.size() / 4, size_t(40 * kRate));
    const uint64_t keep = uint64_t(fsound::kMaxEffectSeconds) * kRate;
    ASSERT_EQ(fsound::DecodeMpegAudio(mp3.data(), mp3.size(), kRate, start, keep, &cut), 0);
    EXPECT_TRUE(cut);
    ASSERT_EQ(start.size(), keep * 4);
    EXPECT_TRUE(std::equal(start.begin(), start.end(), whole.begin())) << "the kept start differs from the sound's";
    EXPECT_EQ(start.capacity(), start.size()) << "room kept past the cut";
    // A sound shorter than the cap is whole and not cut.
    ASSERT_EQ(fsound::DecodeMpegAudio(mp3.data(), mp3.size(), kRate, start, 40 * kRate, &cut), 0);
    EXPECT_FALSE(cut);
    EXPECT_EQ(start.size(), whole.size());

    ::testing::internal::CaptureStderr();
    FSOUND_SAMPLE* sample = FSOUND_Sample_Load(FSOUND_UNMANAGED, path.c_str(), 0x2131, 0, 0);
    const std::string said = ::testing::internal::GetCapturedStderr();
    ASSERT_NE(sample, nullptr);
    EXPECT_EQ(FSOUND_Test_SampleFrames(sample), long(keep));
    EXPECT_NE(said.find(path + ": a sound effect longer than 30 s; only its first 30 s are kept"), std::string::npos)
        << said;
    FSOUND_Sample_Free(sample);
    // A small file of many minutes (10 s of 8 kbit/s frames again and again: about 1 MB for 18 minutes,
    // past the decoded-size cap) is decoded only as far as it is kept.
    WriteWav(*dir + "/ten.wav", 8000, 1, 10.0, Signal::Tone);
    const std::string tenMp3 = *dir + "/ten.mp3", longMp3 = *dir + "/eighteen-minutes.mp3";
    ASSERT_EQ(std::system(("lame --quiet -t -b 8 --resample 8 -m m '" + *dir + "/ten.wav' '" + tenMp3 + "'").c_str()), 0);
    const std::vector<uint8_t> ten = ReadFile(tenMp3);
    std::vector<uint8_t> eighteen;
    for (int i = 0; i < 108; ++i)
        eighteen.insert(eighteen.end(), ten.begin(), ten.end());
    Bytes(longMp3, eighteen);
    ::testing::internal::CaptureStderr();
    sample = FSOUND_Sample_Load(FSOUND_UNMANAGED, longMp3.c_str(), 0x2131, 0, 0);
    ::testing::internal::GetCapturedStderr();
    ASSERT_NE(sample, nullptr) << "error " << FSOUND_GetError();
    EXPECT_EQ(FSOUND_Test_SampleFrames(sample), long(keep));
    FSOUND_Sample_Free(sample);
    // The game's own effects are far shorter and say nothing.
    ::testing::internal::CaptureStderr();
    sample = FSOUND_Sample_Load(FSOUND_UNMANAGED, GameFile("smush.mp3").c_str(), 0x2131, 0, 0);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
    ASSERT_NE(sample, nullptr);
    FSOUND_Sample_Free(sample);
}

}  // namespace
