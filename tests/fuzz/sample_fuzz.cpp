// The MP3 sample loader on any bytes: the frame walk and the decoder straight from memory, then the
// file through the sound system's loader on the real mixer (SDL's dummy driver). A sample that loads
// holds whole output frames within the decoder's cap and is played, stopped and freed; a refused file
// leaves one of the loader's codes.
#include <cstdlib>
#include <vector>

#include "platform/sound/decode.h"
#include "platform/sound/formats.h"
#include "platform/sound/fsound.h"
#include "platform/sound/fsound_test.h"
#include "tests/fuzz/fuzz_support.h"

namespace {
constexpr int kRate = 32000;
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    if (!FSOUND_Init(kRate, 64, 0))
        std::abort();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (fsound::CheckMpegAudio(data, size) == fsound::Check::Ok) {
        std::vector<uint8_t> pcm;
        if (fsound::DecodeMpegAudio(data, size, kRate, pcm) == 0)
            PK_FUZZ_CHECK(pcm.size() % 4 == 0 && pcm.size() <= fsound::kMaxDecodedBytes);
    }
    FSOUND_SAMPLE* s = FSOUND_Sample_Load(FSOUND_UNMANAGED, pkfuzz::AsFile("mp3", data, size), FSOUND_LOOP_OFF, 0, 0);
    if (!s) {
        const int e = FSOUND_GetError();
        PK_FUZZ_CHECK(e == FSOUND_ERROR_FILE_FORMAT || e == FSOUND_ERROR_FILE_BAD || e == FSOUND_ERROR_MEMORY);
        return 0;
    }
    const long frames = FSOUND_Test_SampleFrames(s);
    PK_FUZZ_CHECK(frames > 0 && size_t(frames) * 4 <= fsound::kMaxDecodedBytes);
    const int channel = FSOUND_PlaySound(FSOUND_FREE, s);
    PK_FUZZ_CHECK(channel >= 0);
    FSOUND_StopSound(channel);
    FSOUND_Sample_Free(s);
    PK_FUZZ_CHECK(FSOUND_Test_HeldCount() == 0);
    return 0;
}
