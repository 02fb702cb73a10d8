#include "platform/sound/decode.h"

#include <SDL2/SDL.h>
#include <mpg123.h>

#include <algorithm>
#include <memory>

#include "platform/sound/fsound.h"

namespace fsound {

namespace {
struct HandleDeleter {
    void operator()(mpg123_handle* h) const { mpg123_delete(h); }
};
}  // namespace

int DecodeMpegAudio(const uint8_t* data, size_t size, int outRate, std::vector<uint8_t>& pcm)
{
    pcm.clear();
    static const bool initialised = mpg123_init() == MPG123_OK;
    if (!initialised)
        return FSOUND_ERROR_FILE_BAD;
    int err = 0;
    std::unique_ptr<mpg123_handle, HandleDeleter> mh(mpg123_new(nullptr, &err));
    if (!mh)
        return FSOUND_ERROR_MEMORY;
    // The stream's own rate and channel count, 16-bit; gapless, so the encoder's padding is cut.
    mpg123_param(mh.get(), MPG123_FLAGS, MPG123_GAPLESS | MPG123_QUIET, 0.0);
    mpg123_format_none(mh.get());
    const long* rates;
    size_t rateCount;
    mpg123_rates(&rates, &rateCount);
    for (size_t i = 0; i < rateCount; ++i)
        mpg123_format(mh.get(), rates[i], MPG123_MONO | MPG123_STEREO, MPG123_ENC_SIGNED_16);
    if (mpg123_open_feed(mh.get()) != MPG123_OK || mpg123_feed(mh.get(), data, size) != MPG123_OK)
        return FSOUND_ERROR_FILE_BAD;

    std::vector<uint8_t> native;
    long rate = 0;
    int channels = 0;
    for (;;) {
        off_t frameNumber;
        unsigned char* audio = nullptr;
        size_t bytes = 0;
        int ret = mpg123_decode_frame(mh.get(), &frameNumber, &audio, &bytes);
        if (ret == MPG123_NEW_FORMAT) {
            long r;
            int c, enc;
            mpg123_getformat(mh.get(), &r, &c, &enc);
            if (rate != 0 && (r != rate || c != channels))
                break;  // a second stream glued on: keep the first
            rate = r;
            channels = c;
            continue;
        }
        if (ret != MPG123_OK)
            break;  // NEED_MORE: everything fed was decoded; DONE or an error: stop here
        if (native.size() + bytes > kMaxDecodedBytes)
            return FSOUND_ERROR_MEMORY;
        native.insert(native.end(), audio, audio + bytes);
    }
    const size_t frameBytes = static_cast<size_t>(channels) * 2;
    if (rate <= 0 || channels < 1 || channels > 2 || native.size() < frameBytes)
        return FSOUND_ERROR_FILE_BAD;
    native.resize(native.size() / frameBytes * frameBytes);
    const double outBytes = double(native.size() / frameBytes) * outRate / double(rate) * 4.0;
    if (outBytes > double(kMaxDecodedBytes))
        return FSOUND_ERROR_MEMORY;

    // Converted in one piece: SDL's streaming converter loses the resampler's tail at the end.
    SDL_AudioCVT cvt;
    if (SDL_BuildAudioCVT(&cvt, AUDIO_S16SYS, static_cast<Uint8>(channels), static_cast<int>(rate),
                          AUDIO_S16SYS, 2, outRate) < 0)
        return FSOUND_ERROR_FILE_BAD;
    cvt.len = static_cast<int>(native.size());
    if (!cvt.needed) {
        pcm = std::move(native);
        return 0;
    }
    pcm.resize(native.size() * static_cast<size_t>(cvt.len_mult));
    std::copy(native.begin(), native.end(), pcm.begin());
    native = std::vector<uint8_t>();
    cvt.buf = pcm.data();
    if (SDL_ConvertAudio(&cvt) != 0)
        return FSOUND_ERROR_MEMORY;
    pcm.resize(static_cast<size_t>(cvt.len_cvt) / 4 * 4);
    return pcm.empty() ? FSOUND_ERROR_FILE_BAD : 0;
}

}  // namespace fsound
