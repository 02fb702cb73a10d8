// Songs: tracker modules loaded into libopenmpt and rendered into the mixer's music hook.
#include <cstring>

#include "platform/sound/formats.h"
#include "platform/sound/internal.h"

using namespace fsound;

namespace {
// The song sits below the effects: a smash or a click must stand out over the music.
constexpr int kSongGainMillibel = -500;

// Fills the mixer's buffer with len / 4 stereo frames of two 16-bit samples each: 4096 bytes are
// 1024 frames. A read may give fewer frames than asked for, so it repeats from where the last one
// ended. When a read gives none, the rest of the buffer is silenced rather than left with stale
// bytes.
void SDLCALL RenderSong(void* user, Uint8* stream, int len)
{
    Song* song = static_cast<Song*>(user);
    int16_t* out = reinterpret_cast<int16_t*>(stream);
    size_t frames = static_cast<size_t>(len) / 4, done = 0;
    while (done < frames) {
        size_t n = openmpt_module_read_interleaved_stereo(song->mod, song->rate, frames - done,
                                                          out + 2 * done);
        if (n == 0)
            break;
        done += n;
    }
    std::memset(out + 2 * done, 0, (frames - done) * 4);
}
}  // namespace

// Checks run from cheap to costly: reading under a size cap, the header probe, the XM completeness
// check, then the full parse. Each refusal sets an error code and returns null before any song is
// registered.
FMUSIC_MODULE* FMUSIC_LoadSong(const char* filename)
{
    System* sys = Sys();
    if (!sys) {
        SetError(FSOUND_ERROR_NOT_INITIALISED);
        return nullptr;
    }
    std::vector<uint8_t> bytes;
    if (int err = ReadWholeFile(filename, FSOUND_MAX_SONG_FILE_BYTES, bytes)) {
        SetError(err);
        return nullptr;
    }
    if (bytes.empty()) {
        SetError(FSOUND_ERROR_FILE_FORMAT);
        return nullptr;
    }
    // The size is passed twice, as bytes given and as file size, so the probe knows that no more
    // data will follow.
    int probe = openmpt_probe_file_header(OPENMPT_PROBE_FILE_HEADER_FLAGS_DEFAULT, bytes.data(),
                                          bytes.size(), bytes.size(), openmpt_log_func_silent,
                                          nullptr, openmpt_error_func_ignore, nullptr, nullptr, nullptr);
    if (probe != OPENMPT_PROBE_FILE_HEADER_RESULT_SUCCESS) {
        SetError(FSOUND_ERROR_FILE_FORMAT);
        return nullptr;
    }
    // libopenmpt plays what it can of a damaged module; an XM cut short is refused here instead.
    if (CheckXmComplete(bytes.data(), bytes.size()) == Check::Truncated) {
        SetError(FSOUND_ERROR_FILE_BAD);
        return nullptr;
    }
    int error = 0;
    openmpt_module* mod = openmpt_module_create_from_memory2(
        bytes.data(), bytes.size(), openmpt_log_func_silent, nullptr, openmpt_error_func_ignore,
        nullptr, &error, nullptr, nullptr);
    if (!mod) {
        SetError(error == OPENMPT_ERROR_OUT_OF_MEMORY ? FSOUND_ERROR_MEMORY : FSOUND_ERROR_FILE_BAD);
        return nullptr;
    }
    // The gain is in hundredths of a decibel: -500 is -5 dB, about 0.56 of the full amplitude.
    openmpt_module_set_render_param(mod, OPENMPT_MODULE_RENDER_MASTERGAIN_MILLIBEL, kSongGainMillibel);
    return AddSong(std::make_unique<Song>(mod, sys->rate));
}

bool FMUSIC_PlaySong(FMUSIC_MODULE* handle)
{
    Song* song = FindSong(handle);
    if (!song) {
        SetError(FSOUND_ERROR_INVALID_PARAM);
        return false;
    }
    HookSong(0, nullptr, nullptr);  // a song is rewound only while no render runs
    // -1 repeats the song without end, so reaching its last pattern does not make RenderSong fall
    // silent.
    openmpt_module_set_repeat_count(song->mod, -1);
    openmpt_module_set_position_seconds(song->mod, 0.0);
    HookSong(IdOf(handle), RenderSong, song);
    return true;
}

// Stopping a loaded song that is not the hooked one succeeds and leaves the playing song alone.
bool FMUSIC_StopSong(FMUSIC_MODULE* handle)
{
    if (!FindSong(handle)) {
        SetError(FSOUND_ERROR_INVALID_PARAM);
        return false;
    }
    if (Sys()->hookedSong == IdOf(handle))
        HookSong(0, nullptr, nullptr);
    return true;
}

bool FMUSIC_FreeSong(FMUSIC_MODULE* handle)
{
    if (!FindSong(handle)) {
        SetError(FSOUND_ERROR_INVALID_PARAM);
        return false;
    }
    // The hook holds a bare pointer to the song, so it must be taken off before the erase below,
    // or RenderSong could read a destroyed module.
    if (Sys()->hookedSong == IdOf(handle))
        HookSong(0, nullptr, nullptr);
    Sys()->songs.erase(IdOf(handle));
    return true;
}
