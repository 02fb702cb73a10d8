// The game's sound layer: the error texts, InitSound's failure path and message, the empty effect,
// and handles released after the sound system has closed.
#include <SDL2/SDL.h>

#include "core/sound.h"
#include "tests/harness/harness.h"
#include "tests/unit/sound_support.h"

namespace {

using namespace soundtest;

// What a player sees when sound cannot start: the text InitSound puts in the message box, for each
// cause the sound system reports at start-up. (The real binary's message box is checked end to end.)
TEST(SoundStartUp, AFailedStartShowsTheTextOfItsCause)
{
    HeadlessStart();
    const struct {
        const char* cause;
        const char* driver;
        bool startedBefore;
        int error;
        const char* shown;
    } rows[] = {
        {"no output device", "no-such-driver", false, FSOUND_ERROR_OUTPUT_INIT, "Error initializing output device.\n"},
        {"already started", "dummy", true, FSOUND_ERROR_ALREADY_INITIALISED,
         "Cannot call this command after FSOUND_Init.  Call FSOUND_Close first.\n"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.cause);
        setenv("SDL_AUDIODRIVER", row.driver, 1);
        if (row.startedBefore) {
            ASSERT_TRUE(FSOUND_Init(32000, 64, 0));
        }
        testing::internal::CaptureStdout();
        int result = InitSound();
        std::string shown = testing::internal::GetCapturedStdout();
        EXPECT_EQ(result, 1);
        EXPECT_EQ(FSOUND_GetError(), row.error);
        EXPECT_EQ(shown, row.shown);
        EXPECT_EQ(bgmusic, nullptr);
        DestroySound();  // closes what was started, harmless when nothing was
    }
}

// The ends of the text table: its last code, the one text with a trailing blank, and the codes just
// past either end.
TEST(SoundErrorText, TheTableEndsAndWhatLiesPastThem)
{
    const struct { int code; const char* text; } rows[] = {
        {0, "No errors"},
        {18, "Required Mediaplayer codec is not installed"},
        {12, "Not enough memory "},
        {19, "Unknown error"},
        {-1, "Unknown error"},
        {-2147483647 - 1, "Unknown error"},
    };
    for (const auto& row : rows)
        EXPECT_STREQ(FMOD_ErrorString(row.code), row.text) << "code " << row.code;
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

// Silent play: the system starts where no output can open, holds nothing and plays nothing; the
// choice cannot change while started, and the default output opens a device again afterwards.
TEST(SoundStartUp, WithoutSoundTheSystemStartsWithNoDevice)
{
    FSOUND_Close();
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    ASSERT_TRUE(FSOUND_SetOutput(FSOUND_OUTPUT_NOSOUND));
    ASSERT_TRUE(FSOUND_Init(32000, 64, 0));
    EXPECT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u) << "the audio subsystem was started";
    EXPECT_FALSE(FSOUND_Init(32000, 64, 0));
    EXPECT_EQ(FSOUND_GetError(), FSOUND_ERROR_ALREADY_INITIALISED);
    EXPECT_FALSE(FSOUND_SetOutput(FSOUND_OUTPUT_DEFAULT));
    FSOUND_SAMPLE* smash = FSOUND_Sample_Load(FSOUND_UNMANAGED, GameFile("smush.mp3").c_str(), 0x2131, 0, 0);
    EXPECT_EQ(smash, nullptr);
    EXPECT_EQ(FSOUND_PlaySound(FSOUND_FREE, smash), -1);
    FMUSIC_MODULE* song = FMUSIC_LoadSong(GameFile("motivati.xm").c_str());
    EXPECT_EQ(song, nullptr);
    EXPECT_FALSE(FMUSIC_PlaySong(song));
    EXPECT_EQ(FSOUND_Test_HeldCount(), 0);
    FSOUND_Close();

    EXPECT_FALSE(FSOUND_SetOutput(7));
    ASSERT_TRUE(FSOUND_SetOutput(FSOUND_OUTPUT_DEFAULT));
    EXPECT_FALSE(FSOUND_Init(32000, 64, 0)) << "the default output did not try the device";
    EXPECT_EQ(FSOUND_GetError(), FSOUND_ERROR_OUTPUT_INIT);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    ASSERT_TRUE(FSOUND_Init(32000, 64, 0));
    int rate = 0, channels = 0;
    EXPECT_TRUE(FSOUND_Test_OutputFormat(&rate, &channels));
    FSOUND_Close();
}

TEST(SoundLifecycle, InitSoundOpens32000HzStereoWith64Channels)
{
    HeadlessStart();
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    ASSERT_EQ(InitSound(), 0);
    int rate = 0, channels = 0;
    EXPECT_TRUE(FSOUND_Test_OutputFormat(&rate, &channels)) << "not signed 16-bit";
    EXPECT_EQ(rate, 32000);
    EXPECT_EQ(channels, 2);
    {
        SOUNDEFFECT effect;
        effect.AllowSoundOverlapping(true);
        effect.LoadSound(GameFile("sizzle.mp3").c_str());
        ASSERT_NE(effect.sample, nullptr);
        for (int i = 0; i < 64; ++i) {
            effect.PlaySound();
            ASSERT_GE(effect.channel, 0) << "play " << i + 1 << " found no channel";
        }
        effect.PlaySound();
        EXPECT_EQ(effect.channel, -1) << "more than 64 channels";
    }
    DestroySound();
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

// The troll run loads its smash into the same effect at the start of every run.
// Closing the system while a song plays (without freeing it first) unhooks and frees it: a later
// session renders nothing of it.
TEST(SoundLifecycle, ClosingWhileTheSongPlaysLeavesNothingHooked)
{
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    ASSERT_TRUE(FSOUND_Init(32000, 64, 0));
    FMUSIC_MODULE* song = FMUSIC_LoadSong(GameFile("motivati.xm").c_str());
    ASSERT_NE(song, nullptr);
    ASSERT_TRUE(FMUSIC_PlaySong(song));
    FSOUND_Close();

    ASSERT_TRUE(FSOUND_Init(32000, 64, 0));
    EXPECT_EQ(FSOUND_Test_HeldCount(), 0);
    EXPECT_FALSE(FMUSIC_Test_IsPlaying(song));
    MixCapture capture;
    capture.Start();
    ASSERT_TRUE(capture.Sleep(0.3));
    EXPECT_EQ(capture.Peak(0, capture.Frames()), 0) << "the closed session's song is still rendered";
    capture.Stop();
    FSOUND_Close();
}

TEST(SoundEffect, LoadingAgainReleasesTheSampleHeldAndAFailedLoadLeavesItEmpty)
{
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    ASSERT_TRUE(FSOUND_Init(32000, 64, 0));
    SOUNDEFFECT smash;
    for (int run = 0; run < 3; ++run) {
        smash.LoadSound(GameFile("smush.mp3").c_str());
        ASSERT_NE(smash.sample, nullptr);
        smash.PlaySound();
        EXPECT_EQ(FSOUND_Test_HeldCount(), 1) << "run " << run;
    }
    int lastPlay = smash.channel;
    smash.LoadSound("no-such-sound.mp3");
    EXPECT_EQ(smash.sample, nullptr);
    EXPECT_EQ(FSOUND_Test_HeldCount(), 0);
    EXPECT_FALSE(FSOUND_IsPlaying(lastPlay)) << "the released sample plays on";
    FSOUND_Close();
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
    ASSERT_TRUE(capture.Sleep(0.25));  // the 40 ms click is over: it was started before looping was set
    EXPECT_FALSE(FSOUND_IsPlaying(click.channel));
    click.PlaySound();
    ASSERT_TRUE(capture.Sleep(0.25));
    EXPECT_TRUE(FSOUND_IsPlaying(click.channel)) << "a looping play ended";
    click.SetRepeat(false);
    click.PlaySound();
    ASSERT_TRUE(capture.Sleep(0.25));
    EXPECT_FALSE(FSOUND_IsPlaying(click.channel));
    capture.Stop();
    FSOUND_Close();
}

}  // namespace
