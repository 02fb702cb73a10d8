#include "platform/sound/decode.h"

#include <SDL2/SDL.h>
#include <mpg123.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <numeric>

#include "platform/sound/fsound.h"

namespace fsound {

namespace {
constexpr size_t kFeedBytes = 16384;  // what the decoder is fed at a time

struct HandleDeleter {
    void operator()(mpg123_handle* h) const { mpg123_delete(h); }
};

// Converts decoded audio to signed 16-bit stereo at the output rate block by block, as it is decoded.
// SDL's converter run on a whole stream needs scratch space of many times its output (32 times the
// input for 8 kHz mono), and SDL's streaming converter drops the end of a sound. So each block starts
// on an input frame that falls on a whole output frame and is converted with a margin of input on
// either side, so that the resampler sees the same neighbours as it would on the whole stream; the
// output of the margins is thrown away. The result matches a whole-stream conversion.
class Converter {
public:
    Converter(int channels, long rate, int outRate, uint64_t blockFrames, std::vector<uint8_t>& out)
        : frameBytes(static_cast<size_t>(channels) * 2), out(out)
    {
        const long g = std::gcd(rate, static_cast<long>(outRate));
        inStep = static_cast<uint64_t>(rate / g);
        outStep = static_cast<uint64_t>(outRate / g);
        margin = (kMarginFrames + inStep - 1) / inStep * inStep;
        if (blockFrames == 0)
            blockFrames = rate == outRate ? kSameRateBlockFrames : kResampledBlockFrames;
        block = (blockFrames + inStep - 1) / inStep * inStep;
        ok = SDL_BuildAudioCVT(&cvt, AUDIO_S16SYS, static_cast<Uint8>(channels), static_cast<int>(rate),
                               AUDIO_S16SYS, 2, outRate) >= 0;
    }
    bool Ok() const { return ok; }
    size_t Fed() const { return fed; }

    // Output frames for `frames` input frames, as a whole-stream conversion makes them.
    uint64_t OutFrames(uint64_t frames) const { return frames / inStep * outStep + frames % inStep * outStep / inStep; }

    int Push(const uint8_t* data, size_t bytes)
    {
        pending.insert(pending.end(), data, data + bytes);
        fed += bytes;
        while (PendingFrames() >= (blockStart - pendingStart) + block + margin)
            if (int err = ConvertBlock())
                return err;
        return 0;
    }

    int Finish()
    {
        pending.resize(pending.size() / frameBytes * frameBytes);  // a partial frame at the end
        end = pendingStart + PendingFrames();
        while (blockStart < end)
            if (int err = ConvertBlock())
                return err;
        return 0;
    }

private:
    static constexpr uint64_t kMarginFrames = 64;  // well past the resampler's filter at any MPEG rate

    uint64_t PendingFrames() const { return pending.size() / frameBytes; }

    int ConvertBlock()
    {
        const uint64_t from = blockStart >= margin ? blockStart - margin : 0;
        const uint64_t to = std::min(blockStart + block + margin, pendingStart + PendingFrames());
        // The block's output; the last block (once the end is known) takes whatever is left.
        uint64_t want = OutFrames(block);
        if (end != 0 && blockStart + block >= end)
            want = OutFrames(end) - emitted;
        if ((emitted + want) * 4 > kMaxDecodedBytes)
            return FSOUND_ERROR_MEMORY;

        const uint8_t* chunk = pending.data() + (from - pendingStart) * frameBytes;
        const size_t chunkBytes = static_cast<size_t>(to - from) * frameBytes;
        const uint8_t* converted = chunk;
        size_t convertedFrames = static_cast<size_t>(to - from);
        if (cvt.needed) {
            scratch.resize(chunkBytes * static_cast<size_t>(cvt.len_mult));
            std::memcpy(scratch.data(), chunk, chunkBytes);
            cvt.buf = scratch.data();
            cvt.len = static_cast<int>(chunkBytes);
            if (SDL_ConvertAudio(&cvt) != 0)
                return FSOUND_ERROR_MEMORY;
            converted = scratch.data();
            convertedFrames = static_cast<size_t>(cvt.len_cvt) / 4;
        }
        const size_t skip = static_cast<size_t>(OutFrames(blockStart - from));
        const size_t take = skip < convertedFrames ? std::min<size_t>(want, convertedFrames - skip) : 0;
        out.insert(out.end(), converted + skip * 4, converted + (skip + take) * 4);
        emitted += take;

        blockStart += block;
        // Keep only what the next block reads: its margin before it and everything after.
        const uint64_t keepFrom = std::max(pendingStart, blockStart >= margin ? blockStart - margin : 0);
        const uint64_t dropFrames = std::min<uint64_t>(keepFrom - pendingStart, PendingFrames());
        pending.erase(pending.begin(), pending.begin() + static_cast<long>(dropFrames * frameBytes));
        pendingStart += dropFrames;
        return 0;
    }

    const size_t frameBytes;
    std::vector<uint8_t>& out;
    SDL_AudioCVT cvt{};
    bool ok = false;
    uint64_t inStep = 1, outStep = 1;  // inStep input frames make exactly outStep output frames
    uint64_t margin = 0, block = 0;    // both whole multiples of inStep
    std::vector<uint8_t> pending;      // decoded input from frame pendingStart on
    std::vector<uint8_t> scratch;
    uint64_t pendingStart = 0, blockStart = 0, end = 0, emitted = 0;
    size_t fed = 0;  // decoded bytes pushed so far
};
}  // namespace

int DecodeMpegAudio(const uint8_t* data, size_t size, int outRate, std::vector<uint8_t>& pcm, uint64_t maxFrames,
                    bool* cut, uint64_t blockFrames)
{
    pcm.clear();
    if (cut)
        *cut = false;
    uint64_t stopAfterFrames = UINT64_MAX;  // input frames after which the kept output is complete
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
    if (mpg123_open_feed(mh.get()) != MPG123_OK)
        return FSOUND_ERROR_FILE_BAD;
    mpg123_set_filesize(mh.get(), static_cast<off_t>(size));  // for the length estimate
    // The decoder copies what it is fed: the file goes in piece by piece as it asks for more, so it
    // holds one piece, not a second copy of the whole file.
    size_t fed = 0;
    auto feedMore = [&]() {
        const size_t n = std::min(size - fed, kFeedBytes);
        if (n == 0 || mpg123_feed(mh.get(), data + fed, n) != MPG123_OK)
            return false;
        fed += n;
        return true;
    };
    if (!feedMore())
        return FSOUND_ERROR_FILE_BAD;

    std::unique_ptr<Converter> conv;
    size_t room = 0;  // bytes reserved for the output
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
            if (rate != 0)
                continue;
            rate = r;
            channels = c;
            if (rate <= 0 || channels < 1 || channels > 2)
                return FSOUND_ERROR_FILE_BAD;
            conv = std::make_unique<Converter>(channels, rate, outRate, blockFrames, pcm);
            if (!conv->Ok())
                return FSOUND_ERROR_FILE_BAD;
            // Room for what the stream is expected to yield, so the output is not regrown and copied
            // (which would hold the old and the new buffer at once); never more than the cap. With the
            // encoder's Xing/Info tag the decoder knows the gapless length exactly, and the room is
            // just the sound; a length estimated from the file's size is fitted at the end.
            off_t expected = mpg123_length(mh.get());
            if (maxFrames != UINT64_MAX) {
                // The input behind maxFrames of output, and well past the resampler's reach beyond it.
                stopAfterFrames = maxFrames * static_cast<uint64_t>(rate) / static_cast<uint64_t>(outRate) + 4096;
            }
            if (expected > 0) {
                // Decoding stops within one MPEG frame (at most 1152 samples) past stopAfterFrames.
                uint64_t framesIn = static_cast<uint64_t>(expected);
                if (stopAfterFrames != UINT64_MAX)
                    framesIn = std::min(framesIn, stopAfterFrames + 1152);
                room = static_cast<size_t>(std::min<uint64_t>(conv->OutFrames(framesIn) * 4, kMaxDecodedBytes));
                pcm.reserve(room);
            }
            continue;
        }
        if (ret == MPG123_NEED_MORE && fed < size) {
            if (!feedMore())
                break;
            continue;
        }
        if (ret != MPG123_OK)
            break;  // NEED_MORE: the whole file was decoded; DONE or an error: stop here
        if (!conv || bytes == 0)
            continue;
        if (conv->Fed() + bytes > kMaxDecodedBytes)
            return FSOUND_ERROR_MEMORY;
        if (int e = conv->Push(audio, bytes))
            return e;
        if (conv->Fed() / (static_cast<size_t>(channels) * 2) >= stopAfterFrames)
            break;  // enough for the frames kept; the rest is never decoded
    }
    if (!conv || conv->Fed() < static_cast<size_t>(channels) * 2)
        return FSOUND_ERROR_FILE_BAD;
    if (int e = conv->Finish())
        return e;
    if (pcm.size() / 4 > maxFrames) {
        pcm.resize(static_cast<size_t>(maxFrames) * 4);
        if (cut)
            *cut = true;
    }
    // The sound keeps no room past its end: a length that was only estimated, or a cut sound, is
    // fitted (a copy); an exact length filled its room.
    if (pcm.size() != room)
        pcm.shrink_to_fit();
    return pcm.empty() ? FSOUND_ERROR_FILE_BAD : 0;
}

}  // namespace fsound
