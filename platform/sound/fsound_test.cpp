// The queries of fsound_test.h, built into pk_sound_testing only: the game's binary never holds them.
#include "platform/sound/fsound_test.h"

#include "platform/sound/internal.h"

using namespace fsound;

namespace {
// Lets tests watch the mixed output and inspect held samples and songs, through the same lookups
// the game's calls use. The tap sits in one static record that the audio thread reads, so it is
// rewritten only while no callback is installed. Calls that render or move a song refuse the one
// the music hook is playing.
struct Tap {
    FSOUND_TestTap tap;
    void* user;
};
Tap current{nullptr, nullptr};

void SDLCALL PostMix(void* user, Uint8* stream, int len)
{
    const Tap* t = static_cast<const Tap*>(user);
    // A frame is two 16-bit values, 4 bytes, so a 2048-byte buffer is passed on as 512 frames.
    t->tap(reinterpret_cast<const short*>(stream), len / 4, t->user);
}
}  // namespace

void FSOUND_Test_SetTap(FSOUND_TestTap tap, void* user)
{
    // Closing the system also removes the callback, so a tap has to be set again after the next
    // FSOUND_Init.
    if (!Sys())
        return;
    Mix_SetPostMix(nullptr, nullptr);  // the audio thread has let go of the old tap once this returns
    current = Tap{tap, user};
    if (tap)
        Mix_SetPostMix(PostMix, &current);
}

bool FSOUND_Test_OutputFormat(int* rate, int* channels)
{
    Uint16 format;
    if (!Sys() || !Mix_QuerySpec(rate, &format, channels))
        return false;
    return format == AUDIO_S16SYS;
}

int FSOUND_Test_ChannelIndex(int channel)
{
    int index;
    // For example, 643 is serial 5 on mixer channel 3 (5 * 128 + 3) and gives 3 only while that
    // channel still holds serial 5.
    return FindPlay(channel, index) ? index : -1;
}

int FSOUND_Test_PlayingChannels() { return Sys() ? Mix_Playing(-1) : 0; }

long FSOUND_Test_SampleFrames(FSOUND_SAMPLE* sample)
{
    Sample* s = FindSample(sample);
    return s ? static_cast<long>(s->pcm.size() / 4) : -1;
}

int FSOUND_Test_HeldCount()
{
    System* sys = Sys();
    return sys ? static_cast<int>(sys->samples.size() + sys->songs.size()) : 0;
}

bool FMUSIC_Test_IsPlaying(FMUSIC_MODULE* handle)
{
    // FindSong goes first: a null handle has id 0, which would equal hookedSong when nothing is
    // hooked.
    return FindSong(handle) && Sys()->hookedSong == IdOf(handle);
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
    // A negative count would turn into a huge size_t in the cast below.
    if (!song || Sys()->hookedSong == IdOf(handle) || frames < 0)
        return -1;
    return static_cast<long>(openmpt_module_read_interleaved_stereo(
        song->mod, rate, static_cast<size_t>(frames), reinterpret_cast<int16_t*>(out)));
}

bool FMUSIC_Test_Rewind(FMUSIC_MODULE* handle, int repeatCount)
{
    Song* song = FindSong(handle);
    if (!song || Sys()->hookedSong == IdOf(handle))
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
    // Copied before openmpt_free_string releases the library's text; null becomes an empty string.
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
