// The game's sound layer: the error texts, InitSound's failure path and message, the empty effect,
// and handles released after the sound system has closed.
#include "core/sound.h"
#include "tests/harness/harness.h"
#include "tests/unit/sound_support.h"

namespace {

using namespace soundtest;

TEST(SoundErrorText, EveryCodeOfTheTableAndUnknownOutsideIt)
{
    const struct { int code; const char* text; } table[] = {
        {0, "No errors"},
        {1, "Cannot call this command after FSOUND_Init.  Call FSOUND_Close first."},
        {2, "This command failed because FSOUND_Init was not called"},
        {3, "Error initializing output device."},
        {4, "The output device is already in use and cannot be reused."},
        {5, "Playing the sound failed."},
        {6, "Soundcard does not support the features needed for this soundsystem (16bit stereo output)"},
        {7, "Error setting cooperative level for hardware."},
        {8, "Error creating hardware sound buffer."},
        {9, "File not found"},
        {10, "Unknown file format"},
        {11, "Error loading file"},
        {12, "Not enough memory "},
        {13, "The version number of this file format is not supported"},
        {14, "An invalid parameter was passed to this function"},
        {15, "Tried to use an EAX command on a non EAX enabled channel or output."},
        {16, "Failed to allocate a new channel"},
        {17, "Recording not supported on this device"},
        {18, "Required Mediaplayer codec is not installed"},
        {-1, "Unknown error"},
        {19, "Unknown error"},
        {-2147483647 - 1, "Unknown error"},
        {1000, "Unknown error"},
    };
    for (const auto& row : table)
        EXPECT_STREQ(FMOD_ErrorString(row.code), row.text) << "code " << row.code;
}

TEST(SoundStartUp, AnOutputThatCannotOpenFailsWithError3AndItsMessage)
{
    HeadlessStart();
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    testing::internal::CaptureStdout();
    int result = InitSound();
    std::string shown = testing::internal::GetCapturedStdout();
    EXPECT_EQ(result, 1);
    EXPECT_EQ(FSOUND_GetError(), FSOUND_ERROR_OUTPUT_INIT);
    EXPECT_EQ(shown, "Error initializing output device.\n");
    EXPECT_EQ(bgmusic, nullptr);
    DestroySound();  // nothing was started: harmless
}

TEST(SoundStartUp, CallsBeforeInitAndASecondInitAreRefused)
{
    FSOUND_Close();
    EXPECT_EQ(FSOUND_Sample_Load(FSOUND_UNMANAGED, GameFile("smush.mp3").c_str(), 0x2131, 0, 0), nullptr);
    EXPECT_EQ(FSOUND_GetError(), FSOUND_ERROR_NOT_INITIALISED);
    EXPECT_EQ(FMUSIC_LoadSong(GameFile("motivati.xm").c_str()), nullptr);
    EXPECT_EQ(FSOUND_GetError(), FSOUND_ERROR_NOT_INITIALISED);

    setenv("SDL_AUDIODRIVER", "dummy", 1);
    ASSERT_TRUE(FSOUND_Init(32000, 64, 0));
    EXPECT_FALSE(FSOUND_Init(32000, 64, 0));
    EXPECT_EQ(FSOUND_GetError(), FSOUND_ERROR_ALREADY_INITIALISED);
    FSOUND_Close();
    FSOUND_Close();
}

TEST(SoundLifecycle, InitLoadPlayAndDestroyTheSong)
{
    HeadlessStart();
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    ASSERT_EQ(InitSound(), 0);
    EXPECT_EQ(bgmusic, nullptr);
    LoadSong("no-such-song.xm");
    EXPECT_EQ(bgmusic, nullptr);
    PlaySong();  // no song: nothing happens
    StopSong();
    DestroySong();

    LoadSong(GameFile("motivati.xm").c_str());
    ASSERT_NE(bgmusic, nullptr);
    PlaySong();
    EXPECT_TRUE(FMUSIC_Test_IsPlaying(bgmusic));
    StopSong();
    EXPECT_FALSE(FMUSIC_Test_IsPlaying(bgmusic));
    PlaySong();
    DestroySound();
    EXPECT_EQ(bgmusic, nullptr);
    EXPECT_EQ(FSOUND_Test_HeldCount(), 0);
    DestroySound();
}

TEST(SoundEffect, StartsEmptyNotPlayingAndExclusive)
{
    SOUNDEFFECT effect;
    EXPECT_EQ(effect.sample, nullptr);
    EXPECT_FALSE(effect.allowOverlapping);
    EXPECT_FALSE(FSOUND_IsPlaying(effect.channel));

    // Without a sample every operation does nothing, with or without a sound system.
    for (bool open : {false, true}) {
        if (open) {
            setenv("SDL_AUDIODRIVER", "dummy", 1);
            ASSERT_TRUE(FSOUND_Init(32000, 64, 0));
        }
        effect.LoadSound("no-such-sound.mp3");
        EXPECT_EQ(effect.sample, nullptr);
        effect.PlaySound();
        EXPECT_EQ(effect.channel, -1);
        EXPECT_EQ(FSOUND_Test_PlayingChannels(), 0);
        effect.SetRepeat(true);
        effect.StopSound();
        effect.DestroySound();
        effect.DestroySound();
    }
    FSOUND_Close();
}

// The troll run's smash is released by its destructor after DestroySound has closed the system.
TEST(SoundEffect, ASampleReleasedAfterTheSystemClosedDoesNothing)
{
    HeadlessStart();
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    ASSERT_EQ(InitSound(), 0);
    SOUNDEFFECT smash;
    smash.LoadSound(GameFile("smush.mp3").c_str());
    ASSERT_NE(smash.sample, nullptr);
    smash.PlaySound();
    FSOUND_SAMPLE* stale = smash.sample;
    int staleChannel = smash.channel;
    DestroySound();
    smash.DestroySound();
    EXPECT_EQ(smash.sample, nullptr);

    // A later session does not mistake the old handles for its own.
    ASSERT_EQ(InitSound(), 0);
    SOUNDEFFECT fresh;
    fresh.LoadSound(GameFile("smush.mp3").c_str());
    ASSERT_NE(fresh.sample, nullptr);
    EXPECT_NE(fresh.sample, stale);
    fresh.PlaySound();
    FSOUND_Sample_Free(stale);
    FSOUND_StopSound(staleChannel);
    EXPECT_EQ(FSOUND_Test_HeldCount(), 1);
    EXPECT_TRUE(FSOUND_IsPlaying(fresh.channel));
    DestroySound();
}

TEST(SoundEffect, SetRepeatLoopsFromTheNextPlay)
{
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    ASSERT_TRUE(FSOUND_Init(32000, 64, 0));
    SOUNDEFFECT click;
    click.LoadSound(GameFile("click.mp3").c_str());
    ASSERT_NE(click.sample, nullptr);
    click.PlaySound();
    click.SetRepeat(true);
    MixCapture capture;
    capture.Start();
    capture.Sleep(0.25);  // the 40 ms click is over: it was started before looping was set
    EXPECT_FALSE(FSOUND_IsPlaying(click.channel));
    click.PlaySound();
    capture.Sleep(0.25);
    EXPECT_TRUE(FSOUND_IsPlaying(click.channel)) << "a looping play ended";
    click.SetRepeat(false);
    click.PlaySound();
    capture.Sleep(0.25);
    EXPECT_FALSE(FSOUND_IsPlaying(click.channel));
    capture.Stop();
    FSOUND_Close();
}

}  // namespace
