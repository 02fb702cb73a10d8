// State shared by the sound system's files: the open output, the samples and songs it holds, and the
// bookkeeping that turns handles back into them. Only the main thread touches this, except the song
// the music hook is rendering, which is swapped only through Mix_HookMusic (it takes the audio lock).
#pragma once
#include <SDL2/SDL_mixer.h>
#include <libopenmpt/libopenmpt.h>

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "platform/sound/fsound.h"

namespace fsound {

struct Sample {
    Mix_Chunk* chunk = nullptr;  // plays straight from pcm, which it does not own
    std::vector<uint8_t> pcm;    // signed 16-bit stereo at the output rate
    bool loop = false;
};

struct Song {
    openmpt_module* mod = nullptr;
    int rate = 0;  // output rate the hook renders at
};

struct System {
    int rate = 0;
    int channels = 0;                    // mixer channels
    std::vector<uint32_t> channelSerial; // per mixer channel: the number of the play it holds
    std::map<uint32_t, Sample> samples;
    std::map<uint32_t, std::unique_ptr<Song>> songs;
    uint32_t hookedSong = 0;             // the song the music hook renders, 0 when none
    void (*tap)(const short*, int, void*) = nullptr;
    void* tapUser = nullptr;
};

// Null while the system is closed. A plain pointer, so handles released during static destruction
// find nothing rather than a destroyed object.
extern System* sys;
extern int lastError;

uint32_t NewId();
inline void SetError(int code) { lastError = code; }

template <class T> uint32_t IdOf(T* handle) { return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(handle)); }
template <class T> T* HandleOf(uint32_t id) { return reinterpret_cast<T*>(static_cast<uintptr_t>(id)); }

Sample* FindSample(FSOUND_SAMPLE* handle);
Song* FindSong(FMUSIC_MODULE* handle);

// The song hook: stop rendering whatever song plays now (returns once the audio thread has let go).
void UnhookSong();
void FreeAllSongs();

}  // namespace fsound
