// MP3 samples and the channels they play on.
#include <cstdio>

#include "platform/sound/decode.h"
#include "platform/sound/formats.h"
#include "platform/sound/internal.h"

using namespace fsound;

// Turns an MP3 file into a held sample, then starts, queries and stops plays of it. Loading reads
// the file whole, checks its frame structure, decodes it to PCM at the output rate and wraps that
// in a mixer chunk; only then is the sample registered, so a failed step leaves nothing held.
// Sample calls look up a handle and channel calls look up a play number, so a stale one finds
// nothing.
FSOUND_SAMPLE* FSOUND_Sample_Load(int index, const char* filename, unsigned int mode, int offset,
                                  int length)
{
    System* sys = Sys();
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
    std::vector<uint8_t> pcm;
    bool cut = false;
    if (int err = DecodeMpegAudio(bytes.data(), bytes.size(), sys->rate, pcm,
                                  static_cast<uint64_t>(kMaxEffectSeconds) * static_cast<uint64_t>(sys->rate), &cut)) {
        SetError(err);
        return nullptr;
    }
    if (cut)
        std::fprintf(stderr, "pebbleknot: %s: a sound effect longer than %d s; only its first %d s are kept\n",
                     filename, kMaxEffectSeconds, kMaxEffectSeconds);
    // Assigning an empty vector gives the file's memory back at once, where clear() would keep the
    // capacity.
    bytes = std::vector<uint8_t>();
    auto sample = std::make_unique<Sample>(std::move(pcm), (mode & FSOUND_LOOP_NORMAL) != 0);
    if (!sample->chunk) {
        SetError(FSOUND_ERROR_MEMORY);
        return nullptr;
    }
    return AddSample(std::move(sample));
}

void FSOUND_Sample_Free(FSOUND_SAMPLE* sample)
{
    if (FindSample(sample))
        Sys()->samples.erase(IdOf(sample));  // its destructor stops the channels playing it
}

bool FSOUND_Sample_SetMode(FSOUND_SAMPLE* sample, unsigned int mode)
{
    Sample* s = FindSample(sample);
    if (!s || !(mode & (FSOUND_LOOP_OFF | FSOUND_LOOP_NORMAL))) {
        SetError(FSOUND_ERROR_INVALID_PARAM);
        return false;
    }
    // With both loop bits set (3), looping wins.
    s->loop = (mode & FSOUND_LOOP_NORMAL) != 0;
    return true;
}

int FSOUND_PlaySound(int channel, FSOUND_SAMPLE* sample)
{
    Sample* s = FindSample(sample);
    if (!s || channel != FSOUND_FREE) {
        // The lookup also fails while the system is closed, so that case gets its own code.
        SetError(Sys() ? FSOUND_ERROR_INVALID_PARAM : FSOUND_ERROR_NOT_INITIALISED);
        return -1;
    }
    int index = Mix_PlayChannel(-1, s->chunk, s->loop ? -1 : 0);
    // The mixer answers -1 when no channel is free; the upper bound keeps NewPlay's write inside
    // channelSerial.
    if (index < 0 || index >= Sys()->channels) {
        SetError(FSOUND_ERROR_NO_CHANNEL);
        return -1;
    }
    return NewPlay(index);
}

bool FSOUND_IsPlaying(int channel)
{
    int index;
    // FindPlay has to come first, as it fills index.
    return FindPlay(channel, index) && Mix_Playing(index);
}

bool FSOUND_StopSound(int channel)
{
    int index;
    if (!FindPlay(channel, index)) {
        SetError(FSOUND_ERROR_INVALID_PARAM);
        return false;
    }
    // A play that ended by itself still matches until its channel is reused, so stopping it also
    // succeeds.
    Mix_HaltChannel(index);
    return true;
}
