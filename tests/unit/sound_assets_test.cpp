// The generated song and effects, and the score tool that writes songs: what the files hold, how
// they sound by measurement, and where the score's cells land in the module.
#include <sys/wait.h>

#include <cstring>

#include "core/sound.h"
#include "tests/unit/sound_support.h"

namespace {

using namespace soundtest;

class SongFile : public SoundFixture {};

TEST_F(SongFile, MotivatiIs6To8ChannelsAndOneToTwoMinutesLong)
{
    FMUSIC_MODULE* mod = FMUSIC_LoadSong(GameFile("motivati.xm").c_str());
    ASSERT_TRUE(mod) << "error " << FSOUND_GetError();
    int channels = FMUSIC_Test_Channels(mod);
    EXPECT_GE(channels, 6);
    EXPECT_LE(channels, 8);
    double seconds = FMUSIC_Test_Duration(mod);
    EXPECT_GE(seconds, 60.0);
    EXPECT_LE(seconds, 120.0);
}

// The whole song rendered once, as the game plays it: it runs its full length, never clips, and is
// never silent for a second.
TEST_F(SongFile, MotivatiPlaysItsLengthUnclippedWithoutGaps)
{
    FMUSIC_MODULE* mod = FMUSIC_LoadSong(GameFile("motivati.xm").c_str());
    ASSERT_TRUE(mod);
    ASSERT_TRUE(FMUSIC_Test_Rewind(mod, 0));
    std::vector<short> all, block(2 * 4096);
    for (long n; (n = FMUSIC_Test_Render(mod, kRate, block.data(), 4096)) > 0;)
        all.insert(all.end(), block.begin(), block.begin() + 2 * n);
    double seconds = double(all.size() / 2) / kRate;
    EXPECT_NEAR(seconds, FMUSIC_Test_Duration(mod), 0.5);

    int peak = 0, clipped = 0;
    for (short v : all) {
        peak = std::max(peak, std::abs(int(v)));
        clipped += v == 32767 || v == -32768;
    }
    EXPECT_EQ(clipped, 0);
    EXPECT_LT(peak, 30000);
    EXPECT_GT(peak, 6000) << "far too quiet";

    for (size_t second = 0; second + 1 < size_t(seconds); ++second) {
        double sum = 0;
        for (size_t i = second * kRate * 2; i < (second + 1) * kRate * 2; ++i)
            sum += double(all[i]) * all[i];
        double rms = std::sqrt(sum / (2.0 * kRate));
        EXPECT_GT(rms, 300) << "second " << second << " is nearly silent";
    }
}

struct EffectSpec {
    const char* file;
    double minSeconds, maxSeconds;
};

TEST_F(SongFile, TheEffectsLoadAtTheirLengthsAndStandOutOverTheSong)
{
    const EffectSpec effects[] = {
        {"smush.mp3", 0.25, 0.35}, {"breath.mp3", 0.45, 0.55}, {"sizzle.mp3", 0.7, 0.9}, {"click.mp3", 0.01, 0.08}};
    FMUSIC_MODULE* mod = FMUSIC_LoadSong(GameFile("motivati.xm").c_str());
    ASSERT_TRUE(mod);
    // The song's level over its busiest stretch, as the game renders it.
    ASSERT_TRUE(FMUSIC_Test_Rewind(mod, 0));
    std::vector<short> song(size_t(2 * kRate * 8));
    ASSERT_TRUE(FMUSIC_Test_Render(mod, kRate, song.data(), long(kRate) * 8) > 0);  // intro, skipped
    ASSERT_EQ(FMUSIC_Test_Render(mod, kRate, song.data(), long(kRate) * 8), long(kRate) * 8);
    double songSum = 0;
    int songPeak = 0;
    for (short v : song) {
        songSum += double(v) * v;
        songPeak = std::max(songPeak, std::abs(int(v)));
    }
    double songRms = std::sqrt(songSum / double(song.size()));

    for (const EffectSpec& e : effects) {
        SCOPED_TRACE(e.file);
        FSOUND_SAMPLE* s = FSOUND_Sample_Load(FSOUND_UNMANAGED, GameFile(e.file).c_str(), 0x2131, 0, 0);
        ASSERT_TRUE(s);
        double seconds = double(FSOUND_Test_SampleFrames(s)) / kRate;
        EXPECT_GE(seconds, e.minSeconds);
        EXPECT_LE(seconds, e.maxSeconds);

        capture.Start();
        int channel = FSOUND_PlaySound(FSOUND_FREE, s);
        ASSERT_GE(channel, 0);
        ASSERT_TRUE(capture.Sleep(seconds + 0.1));
        auto span = capture.Span(0, 300);
        ASSERT_GE(span.first, 0) << "not heard";
        // The effect's own loudest 50 ms against the song's level; and effect plus song peak
        // stays below full scale, so the sum never clips.
        double loudest = 0;
        for (long at = span.first; at < span.second; at += 400)
            loudest = std::max(loudest, capture.Rms(at, 1600));
        EXPECT_GT(Db(loudest / songRms), 6.0);
        EXPECT_LT(capture.Peak(0, capture.Frames()) + songPeak, 32767);
        capture.Stop();
        FSOUND_Sample_Free(s);
    }
}

TEST_F(SongFile, TheGameStartsTheSongAudiblyThroughItsOwnCalls)
{
    FSOUND_Close();  // InitSound opens it itself
    ASSERT_EQ(InitSound(), 0);
    LoadSong(GameFile("motivati.xm").c_str());
    ASSERT_NE(bgmusic, nullptr);
    capture.Start();
    PlaySong();
    ASSERT_TRUE(capture.Sleep(1.0));
    EXPECT_GT(capture.Rms(kRate / 2, kRate / 2), 300);
    capture.Stop();
    DestroySound();
    EXPECT_EQ(bgmusic, nullptr);
    ASSERT_TRUE(FSOUND_Init(32000, 64, 0));  // for TearDown
}

// The notation lands where it says: notes, instruments, volumes, effects, repeats, transposition,
// echoes (late, quieter, panned) and channel panning.
TEST_F(SongFile, TheScoreToolPlacesEveryKindOfCell)
{
    std::string dir = TempDir();
    std::string xm = MakeSong(dir, "cells", R"(
song     cells
speed    5
bpm      140
restart  1
instrument lead lead vol 40
instrument kick kick
channel lead lead
channel copy lead vol 32 pan 200 echo lead 2
channel drum kick pan 64
phrase up   = C-4 . E-4v20 .*2 ^^
phrase down = up -12
pattern one 8
  lead: up .!F06 F#5@kick
  drum: x x*2 . xv16!C10 .*3
pattern two 6
  lead: down
order one two one
)");
    FMUSIC_MODULE* mod = FMUSIC_LoadSong(xm.c_str());
    ASSERT_TRUE(mod) << "error " << FSOUND_GetError();
    EXPECT_EQ(FMUSIC_Test_Channels(mod), 3);
    EXPECT_EQ(FMUSIC_Test_OrderPattern(mod, 0), 0);
    EXPECT_EQ(FMUSIC_Test_OrderPattern(mod, 1), 1);
    EXPECT_EQ(FMUSIC_Test_OrderPattern(mod, 2), 0);
    EXPECT_EQ(FMUSIC_Test_OrderPattern(mod, 3), -1);

    auto cell = [&](int p, int r, int c) { return FMUSIC_Test_Cell(mod, p, r, c); };
    // As libopenmpt prints cells: octaves numbered one higher than the score (and FastTracker 2)
    // name them, volumes in hex.
    const struct { int pattern, row, channel; const char* text; } cells[] = {
        {0, 0, 0, "C-5 01 .. ..."},
        {0, 1, 0, "... .. .. ..."},
        {0, 2, 0, "E-5 01v14 ..."},
        {0, 5, 0, "=== .. .. ..."},
        {0, 6, 0, "... .. .. F06"},
        {0, 7, 0, "F#6 02 .. ..."},
        {0, 2, 1, "C-5 01v20 8C8"},  // the echo: two rows late, its volume scaled, panned
        {0, 4, 1, "E-5 01v0A 8C8"},
        {0, 7, 1, "=== .. .. ..."},
        {0, 1, 1, "F#6 02v20 8C8"},  // wrapped from row 7
        {0, 0, 2, "C-5 02 .. 840"},
        {0, 2, 2, "C-5 02 .. 840"},
        {0, 3, 2, "... .. .. ..."},
        {0, 4, 2, "C-5 02v10 C10"},
        {1, 0, 0, "C-4 01 .. ..."},
        {1, 2, 0, "E-4 01v14 ..."},
    };
    for (const auto& c : cells)
        EXPECT_EQ(cell(c.pattern, c.row, c.channel), c.text)
            << "pattern " << c.pattern << " row " << c.row << " channel " << c.channel;
}

// The synthesised voices are tuned against each other: A-4 is 440 Hz on every pitched instrument.
TEST_F(SongFile, ThePitchedVoicesAreInTune)
{
    std::string dir = TempDir();
    const struct { const char* voice; const char* note; double hz, from, to; } voices[] = {
        {"bass", "A-2", 110.0, 0.5, 1.5},
        {"lead", "A-4", 440.0, 0.5, 1.5},
        {"arp", "A-4", 440.0, 0.02, 0.2},  // a pluck: measured before it dies away
    };
    for (const auto& v : voices) {
        SCOPED_TRACE(v.voice);
        std::string score = std::string("instrument i ") + v.voice + "\nchannel c i\npattern p 32\n  c: " + v.note +
                            " .*31\norder p\n";
        FMUSIC_MODULE* mod = FMUSIC_LoadSong(MakeSong(dir, v.voice, score).c_str());
        ASSERT_TRUE(mod);
        ASSERT_TRUE(FMUSIC_Test_Rewind(mod, 0));
        std::vector<short> pcm(size_t(2 * kRate * 2));
        ASSERT_EQ(FMUSIC_Test_Render(mod, kRate, pcm.data(), 2 * kRate), 2 * kRate);
        std::vector<double> x;
        for (long i = long(v.from * kRate); i < long(v.to * kRate); ++i)
            x.push_back(pcm[size_t(i) * 2] + pcm[size_t(i) * 2 + 1]);
        // The autocorrelation peak within a minor third either side of the expected period.
        auto correlation = [&](int lag) {
            double s = 0;
            for (size_t i = 0; i + size_t(lag) < x.size(); ++i)
                s += x[i] * x[i + size_t(lag)];
            return s / double(x.size() - size_t(lag));
        };
        int best = 0;
        double bestValue = -1e300;
        for (int lag = int(kRate / (v.hz * 1.19)); lag <= int(kRate / (v.hz / 1.19)); ++lag)
            if (double c = correlation(lag); c > bestValue) {
                bestValue = c;
                best = lag;
            }
        double a = correlation(best - 1), b = bestValue, c = correlation(best + 1);
        double period = best + 0.5 * (a - c) / (a - 2 * b + c);
        EXPECT_NEAR(kRate / period / v.hz, 1.0, 0.01) << "measured " << kRate / period << " Hz";
        FMUSIC_FreeSong(mod);
    }
}

// A chord's strongest period is not its root's, so the pads are checked by their spectrum: A-3 on
// the minor pad holds A, C and E (in just intonation: 220, 264 and 330 Hz), and nothing a semitone
// off any of them.
TEST_F(SongFile, TheMinorPadPlaysTheChordItIsPlayedOn)
{
    std::string dir = TempDir();
    FMUSIC_MODULE* mod = FMUSIC_LoadSong(
        MakeSong(dir, "pad", "instrument i padminor\nchannel c i\npattern p 32\n  c: A-3 .*31\norder p\n").c_str());
    ASSERT_TRUE(mod);
    ASSERT_TRUE(FMUSIC_Test_Rewind(mod, 0));
    std::vector<short> pcm(size_t(2 * kRate * 2));
    ASSERT_EQ(FMUSIC_Test_Render(mod, kRate, pcm.data(), 2 * kRate), 2 * kRate);
    auto power = [&](double hz) {  // Goertzel over 0.5 s to 1.5 s
        double k = 2 * std::cos(2 * M_PI * hz / kRate), s1 = 0, s2 = 0;
        for (long i = kRate / 2; i < kRate * 3 / 2; ++i) {
            double s0 = pcm[size_t(i) * 2] + pcm[size_t(i) * 2 + 1] + k * s1 - s2;
            s2 = s1;
            s1 = s0;
        }
        return s1 * s1 + s2 * s2 - k * s1 * s2;
    };
    const double semitone = std::pow(2.0, 1.0 / 12);
    for (double hz : {220.0, 264.0, 330.0}) {
        SCOPED_TRACE(hz);
        EXPECT_GT(power(hz), 10 * power(hz * semitone));
        EXPECT_GT(power(hz), 10 * power(hz / semitone));
    }
}

TEST(ScoreTool, RefusesAMistakeWithItsLine)
{
    std::string dir = TempDir();
    struct { const char* score; const char* message; } bad[] = {
        {"instrument a lead\nchannel a a\npattern p 4\n  a: C-4 . .\norder p\n", ":4: channel line has 3 rows"},
        {"instrument a lead\nchannel a a\npattern p 2\n  a: H-4 .\norder p\n", ":4: not a cell or phrase: H-4"},
        {"instrument a nosuchvoice\n", ":1: unknown voice"},
        {"instrument a lead\nchannel a a\npattern p 1\n  a: C-4v65\norder p\n", ":4: volume above 64"},
        {"instrument a lead\nchannel a a\npattern p 1\n  a: .\norder q\n", ":5: unknown pattern q"},
    };
    for (const auto& b : bad) {
        SCOPED_TRACE(b.score);
        std::string score = dir + "/bad.score", out = dir + "/bad.out";
        WriteFile(score, std::vector<uint8_t>(b.score, b.score + std::strlen(b.score)));
        std::string cmd = std::string("'") + PK_SONGTOOL + "' '" + score + "' '" + dir + "/bad.xm' 2>'" + out + "'";
        int status = std::system(cmd.c_str());
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << status;
        std::vector<uint8_t> text = ReadFile(out);
        EXPECT_NE(std::string(text.begin(), text.end()).find(b.message), std::string::npos)
            << std::string(text.begin(), text.end());
    }
}

}  // namespace
