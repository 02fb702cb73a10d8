// The sound system's state: output start-up and shutdown, the error code, and the handle and channel
// lookups every other call goes through.
#include <SDL2/SDL.h>

#include "platform/sound/internal.h"

namespace fsound {

namespace {
System* sys = nullptr;
int lastError = FSOUND_ERROR_NONE;
int output = FSOUND_OUTPUT_DEFAULT;
bool silentOpen = false;  // started on FSOUND_OUTPUT_NOSOUND: no device, no System

// Never reset: a handle from a closed session cannot match one of a new session.
uint32_t idCounter = 0;
uint32_t playCounter = 0;

// 512 frames at 32000 Hz is 16 ms: a sound started in one game frame is heard within one buffer.
constexpr int kBufferFrames = 512;

// Channel numbers handed out: the mixer channel in the low 7 bits, the play's serial above it.
constexpr int kIndexBits = 7;
constexpr uint32_t kSerialMask = (1u << 23) - 1;

uint32_t NewId()
{
    if (++idCounter == 0)
        ++idCounter;
    return idCounter;
}

template <class T> T* HandleOf(uint32_t id) { return reinterpret_cast<T*>(static_cast<uintptr_t>(id)); }
}  // namespace

Sample::Sample(std::vector<uint8_t> data, bool loop) : pcm(std::move(data)), loop(loop)
{
    chunk = Mix_QuickLoad_RAW(pcm.data(), static_cast<Uint32>(pcm.size()));
}

// Mix_FreeChunk halts every channel still playing the chunk before it lets go of it.
Sample::~Sample() { Mix_FreeChunk(chunk); }

Song::~Song() { openmpt_module_destroy(mod); }

System::System(int rate, int channels)
    : rate(rate), channels(channels), channelSerial(static_cast<size_t>(channels), 0)
{
}

// The output closes first, so the audio thread is gone before a song or sample it reads is freed.
System::~System()
{
    HookSong(0, nullptr, nullptr);
    Mix_SetPostMix(nullptr, nullptr);  // nothing stays hooked into a closed mixer
    Mix_CloseAudio();
    samples.clear();
    songs.clear();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

System* Sys() { return sys; }

void SetError(int code) { lastError = code; }

uint32_t IdOf(const FSOUND_SAMPLE* handle) { return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(handle)); }
uint32_t IdOf(const FMUSIC_MODULE* handle) { return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(handle)); }

FSOUND_SAMPLE* AddSample(std::unique_ptr<Sample> sample)
{
    uint32_t id = NewId();
    sys->samples[id] = std::move(sample);
    return HandleOf<FSOUND_SAMPLE>(id);
}

FMUSIC_MODULE* AddSong(std::unique_ptr<Song> song)
{
    uint32_t id = NewId();
    sys->songs[id] = std::move(song);
    return HandleOf<FMUSIC_MODULE>(id);
}

Sample* FindSample(const FSOUND_SAMPLE* handle)
{
    if (!sys || !handle)
        return nullptr;
    auto it = sys->samples.find(IdOf(handle));
    return it == sys->samples.end() ? nullptr : it->second.get();
}

Song* FindSong(const FMUSIC_MODULE* handle)
{
    if (!sys || !handle)
        return nullptr;
    auto it = sys->songs.find(IdOf(handle));
    return it == sys->songs.end() ? nullptr : it->second.get();
}

int NewPlay(int index)
{
    playCounter = (playCounter + 1) & kSerialMask;
    if (playCounter == 0)
        playCounter = 1;
    sys->channelSerial[static_cast<size_t>(index)] = playCounter;
    return static_cast<int>((playCounter << kIndexBits) | static_cast<uint32_t>(index));
}

bool FindPlay(int channel, int& index)
{
    if (!sys || channel < 0)
        return false;
    index = channel & ((1 << kIndexBits) - 1);
    uint32_t serial = static_cast<uint32_t>(channel) >> kIndexBits;
    return index < sys->channels && serial != 0 && sys->channelSerial[static_cast<size_t>(index)] == serial;
}

void HookSong(uint32_t id, void (*render)(void*, Uint8*, int), void* user)
{
    if (!sys || (id == 0 && sys->hookedSong == 0))
        return;
    Mix_HookMusic(nullptr, nullptr);  // takes the audio lock: no render is running once it returns
    sys->hookedSong = id;
    if (id != 0)
        Mix_HookMusic(render, user);
}

}  // namespace fsound

using namespace fsound;

float FSOUND_GetVersion() { return 3.74f; }

int FSOUND_GetError() { return lastError; }

bool FSOUND_SetOutput(int newOutput)
{
    if (sys || silentOpen) {
        SetError(FSOUND_ERROR_ALREADY_INITIALISED);
        return false;
    }
    if (newOutput != FSOUND_OUTPUT_NOSOUND && newOutput != FSOUND_OUTPUT_DEFAULT) {
        SetError(FSOUND_ERROR_INVALID_PARAM);
        return false;
    }
    output = newOutput;
    return true;
}

bool FSOUND_Init(int mixrate, int maxchannels, unsigned int flags)
{
    if (sys || silentOpen) {
        SetError(FSOUND_ERROR_ALREADY_INITIALISED);
        return false;
    }
    if (mixrate < 4000 || mixrate > 65535 || maxchannels < 1 || maxchannels > 64 || flags != 0) {
        SetError(FSOUND_ERROR_INVALID_PARAM);
        return false;
    }
    if (output == FSOUND_OUTPUT_NOSOUND) {
        silentOpen = true;
        SetError(FSOUND_ERROR_NONE);
        return true;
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
    sys = new System(mixrate, Mix_AllocateChannels(maxchannels));
    Mix_Volume(-1, MIX_MAX_VOLUME);
    SetError(FSOUND_ERROR_NONE);
    return true;
}

void FSOUND_Close()
{
    delete sys;
    sys = nullptr;
    silentOpen = false;
}
