// Decoding a whole MPEG audio stream and converting it to the output format, kept apart so the
// mixer's own loader (which drops the tail of a sound it resamples) is not in the path.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

namespace fsound {

// Decoded audio is refused past this many bytes, before and after conversion: a small hostile file
// cannot make the loader claim gigabytes. Over sixteen minutes of 32000 Hz stereo fit.
constexpr size_t kMaxDecodedBytes = 128u << 20;

// The longest a sound effect can need to be; a longer one keeps its first this many seconds, so a big
// file given as an effect costs a few megabytes and no more decoding than that.
constexpr int kMaxEffectSeconds = 30;

// Decodes data (already checked to be MPEG audio) gaplessly at its own rate and channel count and
// converts it to signed 16-bit stereo at outRate as it goes: memory follows what the stream really
// yields (the output, sized from the decoder's length estimate, and one block), never the cap.
// Returns 0, FSOUND_ERROR_FILE_BAD when nothing decodes, or FSOUND_ERROR_MEMORY past the cap.
// With `maxFrames`, decoding stops once that many output frames are certain and the sound keeps just
// those, exactly as they are in the whole sound; `cut` then tells whether any were left out.
// The conversion goes in blocks of `blockFrames` input frames (rounded up to whole output frames), 0
// for the loader's own: SDL's converter needs scratch of several times a block, so a stream already
// at the output rate, whose every output frame comes from its own input frame alone, goes in small
// blocks; a resampled stream keeps large blocks, where SDL's resampler (which adds up its time step
// frame by frame) gives the bytes it always gave.
constexpr uint64_t kSameRateBlockFrames = 2048;
constexpr uint64_t kResampledBlockFrames = 32768;
int DecodeMpegAudio(const uint8_t* data, size_t size, int outRate, std::vector<uint8_t>& pcm,
                    uint64_t maxFrames = UINT64_MAX, bool* cut = nullptr, uint64_t blockFrames = 0);

}  // namespace fsound
