#include "core/sound.h"

#include <allegro.h>

#include <cstdio>

#include "core/options.h"
#include "platform/sound/fsound.h"

FMUSIC_MODULE* bgmusic = nullptr;

const char* FMOD_ErrorString(int code)
{
    switch (code) {
    case 0: return "No errors";
    case 1: return "Cannot call this command after FSOUND_Init.  Call FSOUND_Close first.";
    case 2: return "This command failed because FSOUND_Init was not called";
    case 3: return "Error initializing output device.";
    case 4: return "The output device is already in use and cannot be reused.";
    case 5: return "Playing the sound failed.";
    case 6: return "Soundcard does not support the features needed for this soundsystem (16bit stereo output)";
    case 7: return "Error setting cooperative level for hardware.";
    case 8: return "Error creating hardware sound buffer.";
    case 9: return "File not found";
    case 10: return "Unknown file format";
    case 11: return "Error loading file";
    case 12: return "Not enough memory ";
    case 13: return "The version number of this file format is not supported";
    case 14: return "An invalid parameter was passed to this function";
    case 15: return "Tried to use an EAX command on a non EAX enabled channel or output.";
    case 16: return "Failed to allocate a new channel";
    case 17: return "Recording not supported on this device";
    case 18: return "Required Mediaplayer codec is not installed";
    default: return "Unknown error";
    }
}

int InitSound()
{
    bgmusic = nullptr;
    if (FSOUND_GetVersion() < 3.74f) {
        allegro_message("Wrong FMOD library detected. You should be using FMOD %.02f\n", 3.74);
        return 1;
    }
    // Silent play, when the player asked for it: the system starts without a device and holds nothing.
    FSOUND_SetOutput(GetPlayerOptions().noSound ? FSOUND_OUTPUT_NOSOUND : FSOUND_OUTPUT_DEFAULT);
    if (!FSOUND_Init(32000, 64, 0)) {
        std::fputs("pebbleknot: no sound output could be started; to play without sound, start the game "
                   "with --no-sound\n", stderr);
        allegro_message("%s\n", FMOD_ErrorString(FSOUND_GetError()));
        return 1;
    }
    return 0;
}

void DestroySound()
{
    DestroySong();
    FSOUND_Close();
}

void LoadSong(const char* filename)
{
    bgmusic = FMUSIC_LoadSong(filename);
}

void PlaySong()
{
    if (bgmusic)
        FMUSIC_PlaySong(bgmusic);
}

void StopSong()
{
    if (bgmusic)
        FMUSIC_StopSong(bgmusic);
}

void DestroySong()
{
    if (bgmusic) {
        FMUSIC_FreeSong(bgmusic);
        bgmusic = nullptr;
    }
}

SOUNDEFFECT::SOUNDEFFECT() : sample(nullptr), channel(-1), allowOverlapping(false) {}

SOUNDEFFECT::~SOUNDEFFECT() { DestroySound(); }

// The troll run loads its smash at the start of every run into the same effect: the sample of the
// previous run is released first rather than left held by the sound system until shutdown.
void SOUNDEFFECT::LoadSound(const char* filename)
{
    DestroySound();
    // FSOUND_UNMANAGED; FSOUND_LOOP_OFF | 16 bits | mono | signed | 2D; the whole file.
    sample = FSOUND_Sample_Load(FSOUND_UNMANAGED, filename, 0x2131, 0, 0);
}

void SOUNDEFFECT::PlaySound()
{
    if (!sample)
        return;
    if (!allowOverlapping)
        StopSound();
    channel = FSOUND_PlaySound(FSOUND_FREE, sample);
}

void SOUNDEFFECT::StopSound()
{
    if (sample && FSOUND_IsPlaying(channel))
        FSOUND_StopSound(channel);
}

// A sample still held when the sound system has already closed (the troll run's smash, released by
// its destructor after shutdown) is released harmlessly: the closed system no longer knows the handle.
void SOUNDEFFECT::DestroySound()
{
    if (sample) {
        FSOUND_Sample_Free(sample);
        sample = nullptr;
    }
}

void SOUNDEFFECT::SetRepeat(bool repeat)
{
    FSOUND_Sample_SetMode(sample, repeat ? FSOUND_LOOP_NORMAL : FSOUND_LOOP_OFF);
}

void SOUNDEFFECT::AllowSoundOverlapping(bool allow) { allowOverlapping = allow; }
