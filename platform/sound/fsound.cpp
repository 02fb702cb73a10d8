// Output start-up and shutdown, MP3 samples and the channels they play on.
#include <SDL2/SDL.h>

#include "platform/sound/decode.h"
#include "platform/sound/formats.h"
#include "platform/sound/fsound_test.h"
#include "platform/sound/internal.h"

namespace fsound {

System* sys = nullptr;
int lastError = FSOUND_ERROR_NONE;

namespace {
// Never reset: a handle from a closed session cannot match one of a new session.
uint32_t idCounter = 0;
uint32_t playCounter = 0;

// 512 frames at 32000 Hz is 16 ms: a sound started in one game frame is heard within one buffer.
constexpr int kBufferFrames = 512;

// Channel numbers handed out: the mixer channel in the low 7 bits, the play's serial above it.
constexpr int kIndexBits = 7;
constexpr uint32_t kSerialMask = (1u << 23) - 1;

bool DecodeChannel(int channel, int& index)
{
    if (!sys || channel < 0)
        return false;
    index = channel & ((1 << kIndexBits) - 1);
    uint32_t serial = static_cast<uint32_t>(channel) >> kIndexBits;
    return index < sys->channels && serial != 0 && sys->channelSerial[index] == serial;
}

void SDLCALL PostMix(void* user, Uint8* stream, int len)
{
    System* s = static_cast<System*>(user);
    if (s->tap)
        s->tap(reinterpret_cast<const short*>(stream), len / 4, s->tapUser);
}
}  // namespace

uint32_t NewId()
{
    if (++idCounter == 0)
        ++idCounter;
    return idCounter;
}

Sample* FindSample(FSOUND_SAMPLE* handle)
{
    if (!sys || !handle)
        return nullptr;
    auto it = sys->samples.find(IdOf(handle));
    return it == sys->samples.end() ? nullptr : &it->second;
}

}  // namespace fsound

using namespace fsound;

float FSOUND_GetVersion() { return 3.74f; }

int FSOUND_GetError() { return lastError; }

bool FSOUND_Init(int mixrate, int maxchannels, unsigned int flags)
{
    if (sys) {
        SetError(FSOUND_ERROR_ALREADY_INITIALISED);
        return false;
    }
    if (mixrate < 4000 || mixrate > 65535 || maxchannels < 1 || maxchannels > 64 || flags != 0) {
        SetError(FSOUND_ERROR_INVALID_PARAM);
        return false;
    }
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        SetError(FSOUND_ERROR_OUTPUT_INIT);
        return false;
    }
    // No changes allowed: SDL converts to whatever the device takes, the mixer always sees this format.
    if (Mix_OpenAudioDevice(mixrate, AUDIO_S16SYS, 2, kBufferFrames, nullptr, 0) != 0) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        SetError(FSOUND_ERROR_OUTPUT_INIT);
        return false;
    }
    sys = new System;
    sys->rate = mixrate;
    sys->channels = Mix_AllocateChannels(maxchannels);
    sys->channelSerial.assign(static_cast<size_t>(sys->channels), 0);
    Mix_Volume(-1, MIX_MAX_VOLUME);
    SetError(FSOUND_ERROR_NONE);
    return true;
}

void FSOUND_Close()
{
    if (!sys)
        return;
    UnhookSong();
    Mix_SetPostMix(nullptr, nullptr);
    Mix_HaltChannel(-1);
    for (auto& entry : sys->samples)
        Mix_FreeChunk(entry.second.chunk);
    sys->samples.clear();
    FreeAllSongs();
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    delete sys;
    sys = nullptr;
}

FSOUND_SAMPLE* FSOUND_Sample_Load(int index, const char* filename, unsigned int mode, int offset,
                                  int length)
{
    if (!sys) {
        SetError(FSOUND_ERROR_NOT_INITIALISED);
        return nullptr;
    }
    if (index != FSOUND_UNMANAGED || offset != 0 || length != 0 || !filename) {
        SetError(FSOUND_ERROR_INVALID_PARAM);
        return nullptr;
    }
    std::vector<uint8_t> bytes;
    if (int err = ReadWholeFile(filename, FSOUND_MAX_SAMPLE_FILE_BYTES, bytes)) {
        SetError(err);
        return nullptr;
    }
    switch (CheckMpegAudio(bytes.data(), bytes.size())) {
    case Check::WrongFormat:
        SetError(FSOUND_ERROR_FILE_FORMAT);
        return nullptr;
    case Check::Truncated:
        SetError(FSOUND_ERROR_FILE_BAD);
        return nullptr;
    case Check::Ok:
        break;
    }
    Sample sample;
    if (int err = DecodeMpegAudio(bytes.data(), bytes.size(), sys->rate, sample.pcm)) {
        SetError(err);
        return nullptr;
    }
    sample.chunk = Mix_QuickLoad_RAW(sample.pcm.data(), static_cast<Uint32>(sample.pcm.size()));
    if (!sample.chunk) {
        SetError(FSOUND_ERROR_MEMORY);
        return nullptr;
    }
    sample.loop = (mode & FSOUND_LOOP_NORMAL) != 0;
    uint32_t id = NewId();
    sys->samples[id] = std::move(sample);
    return HandleOf<FSOUND_SAMPLE>(id);
}

void FSOUND_Sample_Free(FSOUND_SAMPLE* sample)
{
    Sample* s = FindSample(sample);
    if (!s)
        return;
    for (int i = 0; i < sys->channels; ++i)
        if (Mix_GetChunk(i) == s->chunk)
            Mix_HaltChannel(i);
    Mix_FreeChunk(s->chunk);
    sys->samples.erase(IdOf(sample));
}

bool FSOUND_Sample_SetMode(FSOUND_SAMPLE* sample, unsigned int mode)
{
    Sample* s = FindSample(sample);
    if (!s || !(mode & (FSOUND_LOOP_OFF | FSOUND_LOOP_NORMAL))) {
        SetError(FSOUND_ERROR_INVALID_PARAM);
        return false;
    }
    s->loop = (mode & FSOUND_LOOP_NORMAL) != 0;
    return true;
}

int FSOUND_PlaySound(int channel, FSOUND_SAMPLE* sample)
{
    Sample* s = FindSample(sample);
    if (!s || channel != FSOUND_FREE) {
        SetError(sys ? FSOUND_ERROR_INVALID_PARAM : FSOUND_ERROR_NOT_INITIALISED);
        return -1;
    }
    int index = Mix_PlayChannel(-1, s->chunk, s->loop ? -1 : 0);
    if (index < 0 || index >= sys->channels) {
        SetError(FSOUND_ERROR_NO_CHANNEL);
        return -1;
    }
    playCounter = (playCounter + 1) & kSerialMask;
    if (playCounter == 0)
        playCounter = 1;
    sys->channelSerial[static_cast<size_t>(index)] = playCounter;
    return static_cast<int>((playCounter << kIndexBits) | static_cast<uint32_t>(index));
}

bool FSOUND_IsPlaying(int channel)
{
    int index;
    return DecodeChannel(channel, index) && Mix_Playing(index);
}

bool FSOUND_StopSound(int channel)
{
    int index;
    if (!DecodeChannel(channel, index)) {
        SetError(FSOUND_ERROR_INVALID_PARAM);
        return false;
    }
    Mix_HaltChannel(index);
    return true;
}

// Test-only queries.

void FSOUND_Test_SetTap(FSOUND_TestTap tap, void* user)
{
    if (!sys)
        return;
    Mix_SetPostMix(nullptr, nullptr);  // the audio thread has let go of the old tap once this returns
    sys->tap = tap;
    sys->tapUser = user;
    if (tap)
        Mix_SetPostMix(PostMix, sys);
}

bool FSOUND_Test_OutputFormat(int* rate, int* channels)
{
    Uint16 format;
    if (!sys || !Mix_QuerySpec(rate, &format, channels))
        return false;
    return format == AUDIO_S16SYS;
}

int FSOUND_Test_ChannelIndex(int channel)
{
    int index;
    return DecodeChannel(channel, index) ? index : -1;
}

int FSOUND_Test_PlayingChannels() { return sys ? Mix_Playing(-1) : 0; }

long FSOUND_Test_SampleFrames(FSOUND_SAMPLE* sample)
{
    Sample* s = FindSample(sample);
    return s ? static_cast<long>(s->pcm.size() / 4) : -1;
}

int FSOUND_Test_HeldCount()
{
    return sys ? static_cast<int>(sys->samples.size() + sys->songs.size()) : 0;
}
