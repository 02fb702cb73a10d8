// The sound system's shared state, kept in one unit (system.cpp): the open output, the samples and
// songs it holds, the last error code, and the lookups that turn handles and channel numbers back
// into them. Samples (fsound.cpp) and songs (fmusic.cpp) build on this and never call each other.
//
// Only the main thread touches this state, except the song the music hook is rendering, which is
// swapped only through Mix_HookMusic (it takes the audio lock).
#pragma once
#include <SDL2/SDL_mixer.h>
#include <libopenmpt/libopenmpt.h>

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "platform/sound/fsound.h"

namespace fsound {

// One decoded sample. Owns its PCM and the mixer chunk that plays straight from it; freeing it first
// stops every channel still playing it (Mix_FreeChunk does).
class Sample {
public:
    Sample(std::vector<uint8_t> pcm, bool loop);  // chunk stays null when the mixer refuses it
    ~Sample();
    Sample(const Sample&) = delete;
    Sample& operator=(const Sample&) = delete;

    Mix_Chunk* chunk = nullptr;
    std::vector<uint8_t> pcm;  // signed 16-bit stereo at the output rate
    bool loop = false;
};

// One loaded module. Owns it; the system unhooks a song before freeing it.
class Song {
public:
    Song(openmpt_module* mod, int rate) : mod(mod), rate(rate) {}
    ~Song();
    Song(const Song&) = delete;
    Song& operator=(const Song&) = delete;

    openmpt_module* mod;
    int rate;  // output rate the hook renders at
};

struct System {
    System(int rate, int channels);
    ~System();  // unhooks the song, closes the output, then frees every sample and song

    int rate;
    int channels;                        // mixer channels
    std::vector<uint32_t> channelSerial; // per mixer channel: the number of the play it holds
    std::map<uint32_t, std::unique_ptr<Sample>> samples;
    std::map<uint32_t, std::unique_ptr<Song>> songs;
    uint32_t hookedSong = 0;             // the song the music hook renders, 0 when none
};

// Null while the system is closed. A plain pointer, so handles released during static destruction
// find nothing rather than a destroyed object.
System* Sys();
void SetError(int code);

// Handles are tokens: an id that is never reused, not an address.
FSOUND_SAMPLE* AddSample(std::unique_ptr<Sample> sample);
FMUSIC_MODULE* AddSong(std::unique_ptr<Song> song);
uint32_t IdOf(const FSOUND_SAMPLE* handle);
uint32_t IdOf(const FMUSIC_MODULE* handle);
Sample* FindSample(const FSOUND_SAMPLE* handle);
Song* FindSong(const FMUSIC_MODULE* handle);

// Channel numbers name one play: the mixer channel and the serial of the play started on it.
int NewPlay(int index);
// The mixer channel of a play that still holds it; false for an unknown or superseded play.
bool FindPlay(int channel, int& index);

// The music hook renders `id` with render/user from now on (0 and nullptr for nothing). Returns once
// the audio thread has let go of the previous song.
void HookSong(uint32_t id, void (*render)(void*, Uint8*, int), void* user);

}  // namespace fsound
