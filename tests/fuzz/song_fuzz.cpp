// The song loader on any bytes: the XM structure walk on its own, then the file through the sound
// system's loader on the real mixer (SDL's dummy driver); a song that loads renders its first
// frames, repeats from its start and is freed, and a refused file leaves one of the loader's codes.
#include <cstdlib>
#include <vector>

#include "platform/sound/formats.h"
#include "platform/sound/fsound.h"
#include "platform/sound/fsound_test.h"
#include "tests/fuzz/fuzz_support.h"

namespace {
constexpr int kRate = 32000;
std::vector<short> buffer(2 * 1024);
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
    const fsound::Check check = fsound::CheckXmComplete(data, size);
    FMUSIC_MODULE* song = FMUSIC_LoadSong(pkfuzz::AsFile("xm", data, size));
    if (!song) {
        const int e = FSOUND_GetError();
        PK_FUZZ_CHECK(e == FSOUND_ERROR_FILE_FORMAT || e == FSOUND_ERROR_FILE_BAD || e == FSOUND_ERROR_MEMORY);
        return 0;
    }
    // An XM the walk finds cut short never reaches the module player.
    PK_FUZZ_CHECK(check != fsound::Check::Truncated);
    for (int i = 0; i < 2; ++i) {
        const long n = FMUSIC_Test_Render(song, kRate, buffer.data(), 1024);
        PK_FUZZ_CHECK(n >= 0 && n <= 1024);
        if (n == 0)
            break;
    }
    PK_FUZZ_CHECK(FMUSIC_Test_Rewind(song, 0));
    PK_FUZZ_CHECK(FMUSIC_Test_Render(song, kRate, buffer.data(), 256) >= 0);
    PK_FUZZ_CHECK(FMUSIC_FreeSong(song));
    PK_FUZZ_CHECK(FSOUND_Test_HeldCount() == 0);
    return 0;
}
