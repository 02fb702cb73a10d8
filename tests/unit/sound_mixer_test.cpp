// The sound system on the real mixer: SDL's dummy driver runs it in real time, and the post-mix tap
// shows what was actually mixed. Channel states are read from the mixer itself.
#include <set>

#include "core/sound.h"
#include "tests/unit/sound_support.h"

namespace {

using namespace soundtest;

// Plays effects and a song through the opened sound system and checks two independent witnesses:
// the channel state the system reports, and the samples MixCapture took from the mix. The fixture
// files are made once for the whole suite, while SoundFixture opens and closes the system around
// each test. The usual path is to start the capture, note capture.Frames() as a mark, act, let
// mixing pass, then measure relative to that mark. Start() has to come before the marks because it
// sets the frame count back to zero.
class MixerTest : public SoundFixture {
protected:
    // Runs before SetUp has opened the sound system, so it only makes files and plays nothing.
    static void SetUpTestSuite()
    {
        dir = new std::string(TempDir());
        // At 1.5 s the noise outlasts the longest test that needs it still sounding, three sleeps
        // of 0.3 s.
        noise = MakeMp3(*dir, "noise", 32000, 1, 1.5, Signal::Noise);
        shortTone = MakeMp3(*dir, "short", 32000, 1, 0.1, Signal::Tone);
        tone22 = MakeMp3(*dir, "tone22", 22050, 1, 0.5, Signal::Tone);
        tone48 = MakeMp3(*dir, "tone48", 48000, 2, 0.5, Signal::Tone);
        // Two bars of a kick and a held bass note on every beat: never silent while it plays.
        song = MakeSong(*dir, "loop", R"(
song     loop
speed    6
bpm      125
instrument kick kick
instrument bass bass
channel kick kick
channel bass bass
pattern a 16
  kick: x . . . x . . . x . . . x . . .
  bass: A-2 . . . A-2 . . . A-2 . . . A-2 . . .
order a
)");
    }

    // RMS of the mix over [from + 0.05 s, from + 0.25 s): past the buffer in which a change lands.
    double Level(long from) { return capture.Rms(from + kRate / 20, kRate / 5); }

    static std::string* dir;
    static std::string noise, shortTone, tone22, tone48, song;
};
std::string* MixerTest::dir;
std::string MixerTest::noise, MixerTest::shortTone, MixerTest::tone22, MixerTest::tone48, MixerTest::song;

TEST_F(MixerTest, OutputIs32000HzStereoAndAPlayIsHeardWithinOneBuffer)
{
    int rate = 0, channels = 0;
    ASSERT_TRUE(FSOUND_Test_OutputFormat(&rate, &channels));
    EXPECT_EQ(rate, 32000);
    EXPECT_EQ(channels, 2);

    SOUNDEFFECT effect;
    effect.LoadSound(tone22.c_str());
    ASSERT_TRUE(effect.sample);
    capture.Start();
    // This leaves about 3200 silent frames in the capture, so the search from frame 0 below can
    // only find the play itself.
    ASSERT_TRUE(capture.Sleep(0.1));
    ASSERT_EQ(capture.Peak(0, capture.Frames()), 0) << "silence before the play";
    long mark = capture.Frames();
    effect.PlaySound();
    ASSERT_TRUE(capture.Sleep(0.2));
    // At 1000 Hz and half scale the tone reaches about 3196 one frame after its zero start (16384
    // * sin 0.196), so a threshold of 1000 marks its onset almost at once.
    auto span = capture.Span(0, 1000);
    ASSERT_GE(span.first, 0) << "the play never reached the mix";
    // The play lands in the next buffer the mixer fills: at most one 512-frame buffer after the
    // one in progress when it was started.
    EXPECT_LE(span.first - mark, 2 * 512);
}

TEST_F(MixerTest, ExclusiveEffectPlayedTwiceRestarts)
{
    SOUNDEFFECT effect;
    effect.LoadSound(noise.c_str());
    ASSERT_TRUE(effect.sample);
    capture.Start();
    long firstMark = capture.Frames();
    effect.PlaySound();
    // Saved now, because the next PlaySound puts its own number in effect.channel.
    int first = effect.channel;
    ASSERT_TRUE(FSOUND_IsPlaying(first));
    ASSERT_TRUE(capture.Sleep(0.3));

    long secondMark = capture.Frames();
    effect.PlaySound();
    // This must hold even when the second play gets the same mixer channel: a channel number
    // stands for one play, not for the channel.
    EXPECT_FALSE(FSOUND_IsPlaying(first)) << "the first play goes on under the second";
    EXPECT_TRUE(FSOUND_IsPlaying(effect.channel));
    EXPECT_EQ(FSOUND_Test_PlayingChannels(), 1);
    ASSERT_TRUE(capture.Sleep(0.3));

    // Level reads frames 1600 to 8000 after a mark; each 0.3 s sleep has let 9600 pass, so both
    // windows are full and the first ends before the restart.
    double one = Level(firstMark), restarted = Level(secondMark);
    // The noise is written with an RMS near 5676 (0.3 * 32767 / sqrt 3). The bound of 1000 rules
    // out silence, which would make the ratio below meaningless.
    ASSERT_GT(one, 1000);
    EXPECT_LT(restarted / one, 1.15) << "two plays sound at once";
}

TEST_F(MixerTest, OverlappingEffectSoundsTwiceAndStopSoundStopsOnlyTheLatest)
{
    SOUNDEFFECT effect;
    // Without this, the second PlaySound would end the first play, as in the test above.
    effect.AllowSoundOverlapping(true);
    effect.LoadSound(noise.c_str());
    ASSERT_TRUE(effect.sample);
    capture.Start();
    long oneMark = capture.Frames();
    effect.PlaySound();
    int first = effect.channel;
    ASSERT_TRUE(capture.Sleep(0.3));

    long twoMark = capture.Frames();
    effect.PlaySound();
    int second = effect.channel;
    EXPECT_TRUE(FSOUND_IsPlaying(first));
    EXPECT_TRUE(FSOUND_IsPlaying(second));
    // The numbers differ for any two plays, so the mixer's own indices are compared to show that
    // two channels are in use.
    EXPECT_NE(FSOUND_Test_ChannelIndex(first), FSOUND_Test_ChannelIndex(second));
    EXPECT_EQ(FSOUND_Test_PlayingChannels(), 2);
    ASSERT_TRUE(capture.Sleep(0.3));

    long stopMark = capture.Frames();
    effect.StopSound();
    EXPECT_TRUE(FSOUND_IsPlaying(first)) << "StopSound cut the earlier play";
    EXPECT_FALSE(FSOUND_IsPlaying(second));
    EXPECT_EQ(FSOUND_Test_PlayingChannels(), 1);
    ASSERT_TRUE(capture.Sleep(0.3));

    // Uncorrelated noise: two plays sum to about 1.41 times the level of one.
    double one = Level(oneMark), two = Level(twoMark), afterStop = Level(stopMark);
    ASSERT_GT(one, 1000);
    // 1.25 lies between the level of one play (1.00) and that of two (about 1.41).
    EXPECT_GT(two / one, 1.25);
    EXPECT_LT(afterStop / one, 1.15);
    // The upper bound shows that one play went silent, this lower one that the other is still
    // heard.
    EXPECT_GT(afterStop / one, 0.85);
}

TEST_F(MixerTest, The65thSimultaneousPlayGetsNoChannelAndNothingBreaks)
{
    SOUNDEFFECT effect;
    effect.AllowSoundOverlapping(true);
    effect.LoadSound(noise.c_str());
    ASSERT_TRUE(effect.sample);
    capture.Start();
    std::vector<int> plays;
    std::set<int> indices;
    for (int i = 0; i < 64; ++i) {
        effect.PlaySound();
        ASSERT_GE(effect.channel, 0) << "play " << i + 1;
        plays.push_back(effect.channel);
        indices.insert(FSOUND_Test_ChannelIndex(effect.channel));
    }
    // The set drops duplicates, so 64 entries mean that no two plays shared a channel. 64 is also
    // the channel count SoundFixture passes to FSOUND_Init.
    EXPECT_EQ(indices.size(), 64u);
    EXPECT_EQ(FSOUND_Test_PlayingChannels(), 64);

    EXPECT_EQ(FSOUND_PlaySound(FSOUND_FREE, effect.sample), -1);
    EXPECT_EQ(FSOUND_GetError(), FSOUND_ERROR_NO_CHANNEL);
    // The same refusal through SOUNDEFFECT: -1 has to replace the 64th play's number, or the
    // StopSound below would end that play.
    effect.PlaySound();
    EXPECT_EQ(effect.channel, -1);
    effect.StopSound();  // names no play: stops nothing
    EXPECT_EQ(FSOUND_Test_PlayingChannels(), 64);
    // The count alone could hide a play that was swapped for another; asking for each number shows
    // that the refused ones displaced nothing.
    for (int c : plays)
        ASSERT_TRUE(FSOUND_IsPlaying(c));

    // The mixer runs on, and a channel that frees up is used again.
    long mark = capture.Frames();
    EXPECT_TRUE(capture.WaitUntil(mark + 4096));
    int freed = FSOUND_Test_ChannelIndex(plays[10]);
    ASSERT_TRUE(FSOUND_StopSound(plays[10]));
    int again = FSOUND_PlaySound(FSOUND_FREE, effect.sample);
    ASSERT_GE(again, 0);
    // With 63 channels still busy, the freed one is the only one the new play can get.
    EXPECT_EQ(FSOUND_Test_ChannelIndex(again), freed);
    EXPECT_FALSE(FSOUND_IsPlaying(plays[10])) << "the old channel number reaches the new play";
}

TEST_F(MixerTest, FreeingAPlayingSampleStopsItsChannel)
{
    FSOUND_SAMPLE* sample = FSOUND_Sample_Load(FSOUND_UNMANAGED, noise.c_str(), 0x2131, 0, 0);
    ASSERT_TRUE(sample);
    capture.Start();
    int channel = FSOUND_PlaySound(FSOUND_FREE, sample);
    ASSERT_TRUE(FSOUND_IsPlaying(channel));
    ASSERT_TRUE(capture.Sleep(0.2));
    // Tap appends samples before it raises the frame count, so the last 3200 counted frames are
    // already there to read.
    ASSERT_GT(capture.Rms(capture.Frames() - 3200, 3200), 1000);

    FSOUND_Sample_Free(sample);
    long mark = capture.Frames();
    EXPECT_FALSE(FSOUND_IsPlaying(channel));
    EXPECT_EQ(FSOUND_Test_PlayingChannels(), 0);
    EXPECT_EQ(FSOUND_Test_HeldCount(), 0);
    ASSERT_TRUE(capture.Sleep(0.2));
    // Skipping 1024 frames passes over two 512-frame buffers that may have been under way at the
    // free. The window ends at mark + 5024, inside the 6400 frames waited for.
    EXPECT_EQ(capture.Peak(mark + 1024, 4000), 0) << "the freed sample is still heard";

    EXPECT_EQ(FSOUND_PlaySound(FSOUND_FREE, sample), -1);
    EXPECT_EQ(FSOUND_GetError(), FSOUND_ERROR_INVALID_PARAM);
    FSOUND_Sample_Free(sample);  // a second free finds nothing
}

TEST_F(MixerTest, AnOldChannelNumberDoesNotReachALaterSoundOnTheSameChannel)
{
    SOUNDEFFECT blip, other;
    blip.LoadSound(shortTone.c_str());
    other.LoadSound(noise.c_str());
    ASSERT_TRUE(blip.sample && other.sample);
    capture.Start();
    blip.PlaySound();
    int old = blip.channel;
    ASSERT_TRUE(capture.Sleep(0.3));  // the 0.1 s blip is over
    ASSERT_FALSE(FSOUND_IsPlaying(old));

    int oldIndex = FSOUND_Test_ChannelIndex(old);
    other.PlaySound();
    // The case depends on this reuse: on another channel, a stale number could do no harm and the
    // checks below would prove nothing.
    ASSERT_EQ(FSOUND_Test_ChannelIndex(other.channel), oldIndex) << "the mixer did not reuse the channel";
    blip.StopSound();  // the blip's own play is long over
    EXPECT_TRUE(FSOUND_IsPlaying(other.channel)) << "stopping the old play cut a different sound";
    blip.PlaySound();  // exclusive: stops only its own play
    EXPECT_TRUE(FSOUND_IsPlaying(other.channel));
    // The two are the noise and the blip's new play.
    EXPECT_EQ(FSOUND_Test_PlayingChannels(), 2);
}

// Input rates differ from the output's: each must keep its length and its pitch.
TEST_F(MixerTest, Mp3sAt22050And48000HzLastTheirTrueDurationAtTheirPitch)
{
    for (const std::string& file : {tone22, tone48}) {
        SCOPED_TRACE(file);
        FSOUND_SAMPLE* sample = FSOUND_Sample_Load(FSOUND_UNMANAGED, file.c_str(), 0x2131, 0, 0);
        ASSERT_TRUE(sample);
        // 0.5 s at 32000 Hz is 16000 frames, with 1 ms of leeway. Unconverted, the 22050 Hz file
        // would hold about 11025 and the 48000 Hz one 24000.
        EXPECT_NEAR(FSOUND_Test_SampleFrames(sample), 16000, 32);
        // Restarting the capture for each file empties it, so Span from 0 cannot find the previous
        // file's tone.
        capture.Start();
        ASSERT_TRUE(capture.Sleep(0.05));
        FSOUND_PlaySound(FSOUND_FREE, sample);
        ASSERT_TRUE(capture.Sleep(0.8));
        EXPECT_EQ(FSOUND_Test_PlayingChannels(), 0);

        auto span = capture.Span(0, 8000);  // a quarter of full scale: inside the tone's 0.5
        ASSERT_GE(span.first, 0);
        double seconds = double(span.second - span.first) / kRate;
        EXPECT_NEAR(seconds, 0.5, 0.005);
        std::vector<short> tone = capture.Range(span.first, span.second - span.first);
        int crossings = 0;
        // Steps over left samples only. A sine changes sign twice per cycle, so 0.5 s at 1000 Hz
        // gives about 1000 crossings, and 1000 / 2 / 0.5 is 1000 Hz. 22050 Hz data played
        // unconverted would come out near 1451 Hz.
        for (size_t i = 2; i < tone.size(); i += 2)
            crossings += (tone[i - 2] < 0) != (tone[i] < 0);
        EXPECT_NEAR(crossings / 2.0 / seconds, 1000.0, 10.0);
        capture.Stop();
        FSOUND_Sample_Free(sample);
    }
}

TEST_F(MixerTest, TheSongIsHeardAndKeepsPlayingPastItsEnd)
{
    FMUSIC_MODULE* mod = FMUSIC_LoadSong(song.c_str());
    ASSERT_TRUE(mod) << "error " << FSOUND_GetError();
    double length = FMUSIC_Test_Duration(mod);
    // 16 rows of 6 ticks at 2.5 / 125 s each make 1.92 s.
    ASSERT_GT(length, 1.0);
    ASSERT_LT(length, 3.0);

    capture.Start();
    ASSERT_TRUE(FMUSIC_PlaySong(mod));
    // About 4.8 s for a song of 1.92 s, so the last half second measured falls in its third pass.
    ASSERT_TRUE(capture.Sleep(length * 2.5));
    long end = capture.Frames();
    EXPECT_GT(capture.Rms(kRate / 10, kRate / 2), 300) << "silent at the start";
    EXPECT_GT(capture.Rms(end - kRate / 2, kRate / 2), 300) << "silent after the song's end";
    EXPECT_TRUE(FMUSIC_Test_IsPlaying(mod));

    ASSERT_TRUE(FMUSIC_StopSong(mod));
    long mark = capture.Frames();
    ASSERT_TRUE(capture.Sleep(0.2));
    EXPECT_EQ(capture.Peak(mark + 1024, 3000), 0) << "heard after StopSong";

    // Played again, it starts from its beginning: the same sound as the first time.
    long restart = capture.Frames();
    ASSERT_TRUE(FMUSIC_PlaySong(mod));
    ASSERT_TRUE(capture.Sleep(0.4));
    // The capture still holds the first playing, so the second search begins at restart. Aligning
    // both on their first loud frame keeps the wait for a buffer out of the comparison.
    long firstStart = capture.Span(0, 1000).first, againStart = capture.Span(restart, 1000).first;
    ASSERT_GE(firstStart, 0);
    ASSERT_GE(againStart, 0) << "not heard when played again";
    std::vector<short> first = capture.Range(firstStart, kRate / 4), again = capture.Range(againStart, kRate / 4);
    // Range shortens a span that runs past the capture's end; equal sizes keep the loop's index
    // valid for both.
    ASSERT_EQ(first.size(), again.size());
    double diff = 0, level = 0;
    for (size_t i = 0; i < first.size(); ++i) {
        diff += (double(first[i]) - again[i]) * (double(first[i]) - again[i]);
        level += double(first[i]) * first[i];
    }
    // The ratio is 0 for identical sound and about 1.41 for unrelated sound of equal level; 0.1
    // allows the difference 1% of the energy.
    EXPECT_LT(std::sqrt(diff / level), 0.1) << "played again from where it stopped";

    // Freed while it plays: unhooked first, then gone.
    ASSERT_TRUE(FMUSIC_FreeSong(mod));
    mark = capture.Frames();
    ASSERT_TRUE(capture.Sleep(0.2));
    EXPECT_EQ(capture.Peak(mark + 1024, 3000), 0);
    // A freed song is refused, and the count below shows that the system no longer holds it.
    EXPECT_FALSE(FMUSIC_PlaySong(mod));
    EXPECT_EQ(FSOUND_Test_HeldCount(), 0);
}

}  // namespace
