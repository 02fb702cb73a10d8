// Songs: tracker modules loaded into libopenmpt and rendered into the mixer's music hook.
#include <cstring>

#include "platform/sound/formats.h"
#include "platform/sound/fsound_test.h"
#include "platform/sound/internal.h"

namespace fsound {

namespace {
// The song sits below the effects: a smash or a click must stand out over the music.
constexpr int kSongGainMillibel = -500;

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

Song* FindSong(FMUSIC_MODULE* handle)
{
    if (!sys || !handle)
        return nullptr;
    auto it = sys->songs.find(IdOf(handle));
    return it == sys->songs.end() ? nullptr : it->second.get();
}

void UnhookSong()
{
    if (sys && sys->hookedSong) {
        Mix_HookMusic(nullptr, nullptr);  // takes the audio lock: no render is running once it returns
        sys->hookedSong = 0;
    }
}

void FreeAllSongs()
{
    UnhookSong();
    for (auto& entry : sys->songs)
        openmpt_module_destroy(entry.second->mod);
    sys->songs.clear();
}

}  // namespace fsound

using namespace fsound;

FMUSIC_MODULE* FMUSIC_LoadSong(const char* filename)
{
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
    openmpt_module_set_render_param(mod, OPENMPT_MODULE_RENDER_MASTERGAIN_MILLIBEL, kSongGainMillibel);
    auto song = std::make_unique<Song>();
    song->mod = mod;
    song->rate = sys->rate;
    uint32_t id = NewId();
    sys->songs[id] = std::move(song);
    return HandleOf<FMUSIC_MODULE>(id);
}

bool FMUSIC_PlaySong(FMUSIC_MODULE* handle)
{
    Song* song = FindSong(handle);
    if (!song) {
        SetError(FSOUND_ERROR_INVALID_PARAM);
        return false;
    }
    UnhookSong();
    openmpt_module_set_repeat_count(song->mod, -1);
    openmpt_module_set_position_seconds(song->mod, 0.0);
    sys->hookedSong = IdOf(handle);
    Mix_HookMusic(RenderSong, song);
    return true;
}

bool FMUSIC_StopSong(FMUSIC_MODULE* handle)
{
    if (!FindSong(handle)) {
        SetError(FSOUND_ERROR_INVALID_PARAM);
        return false;
    }
    if (sys->hookedSong == IdOf(handle))
        UnhookSong();
    return true;
}

bool FMUSIC_FreeSong(FMUSIC_MODULE* handle)
{
    Song* song = FindSong(handle);
    if (!song) {
        SetError(FSOUND_ERROR_INVALID_PARAM);
        return false;
    }
    if (sys->hookedSong == IdOf(handle))
        UnhookSong();
    openmpt_module_destroy(song->mod);
    sys->songs.erase(IdOf(handle));
    return true;
}

// Test-only queries.

bool FMUSIC_Test_IsPlaying(FMUSIC_MODULE* handle)
{
    return FindSong(handle) && sys->hookedSong == IdOf(handle);
}

int FMUSIC_Test_Channels(FMUSIC_MODULE* handle)
{
    Song* song = FindSong(handle);
    return song ? openmpt_module_get_num_channels(song->mod) : -1;
}

double FMUSIC_Test_Duration(FMUSIC_MODULE* handle)
{
    Song* song = FindSong(handle);
    return song ? openmpt_module_get_duration_seconds(song->mod) : -1.0;
}

long FMUSIC_Test_Render(FMUSIC_MODULE* handle, int rate, short* out, long frames)
{
    Song* song = FindSong(handle);
    if (!song || sys->hookedSong == IdOf(handle) || frames < 0)
        return -1;
    return static_cast<long>(openmpt_module_read_interleaved_stereo(
        song->mod, rate, static_cast<size_t>(frames), reinterpret_cast<int16_t*>(out)));
}

bool FMUSIC_Test_Rewind(FMUSIC_MODULE* handle, int repeatCount)
{
    Song* song = FindSong(handle);
    if (!song || sys->hookedSong == IdOf(handle))
        return false;
    openmpt_module_set_repeat_count(song->mod, repeatCount);
    openmpt_module_set_position_seconds(song->mod, 0.0);
    return true;
}

std::string FMUSIC_Test_Cell(FMUSIC_MODULE* handle, int pattern, int row, int channel)
{
    Song* song = FindSong(handle);
    if (!song)
        return {};
    const char* text = openmpt_module_format_pattern_row_channel(song->mod, pattern, row, channel, 0, 1);
    std::string result = text ? text : "";
    openmpt_free_string(text);
    return result;
}

int FMUSIC_Test_OrderPattern(FMUSIC_MODULE* handle, int order)
{
    Song* song = FindSong(handle);
    if (!song || order < 0 || order >= openmpt_module_get_num_orders(song->mod))
        return -1;
    return openmpt_module_get_order_pattern(song->mod, order);
}
