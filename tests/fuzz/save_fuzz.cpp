// The save file's reader on any bytes, against strtol reading the same flags the way the save is
// read (white space, a sign, decimal digits; only 0 and 1 are flags, a failed flag ends the reading),
// and the writer's file read back to the same flags.
#include <cstdlib>
#include <cstring>
#include <string>

#include "frontend/unlocks.h"
#include "tests/fuzz/fuzz_support.h"

namespace {
// Only the save's first 64 KiB is ever read.
constexpr size_t kReadBytes = 64 * 1024;

// One flag read with strtol from `at`; false when it is no number or not 0 or 1.
bool ExpectedFlag(const char*& at, bool& flag)
{
    char* end = nullptr;
    const long v = std::strtol(at, &end, 10);
    if (end == at || (v != 0 && v != 1))
        return false;
    at = end;
    flag = v == 1;
    return true;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size < kReadBytes ? size : kReadBytes);
    bool mario = false, spin = false;
    const char* at = text.c_str();  // a NUL byte ends the number there, as any non-digit does
    if (ExpectedFlag(at, mario))
        ExpectedFlag(at, spin);

    ChangeUnlock(false, false);
    LoadUnlocks(pkfuzz::AsFile("save", data, size));
    PK_FUZZ_CHECK(GetMarioUnlocked() == mario);
    PK_FUZZ_CHECK(GetSpinUnlocked() == spin);

    // What the game writes reads back as the same flags, and is exactly its three bytes.
    const char* out = pkfuzz::AsFile("written", nullptr, 0);
    WriteUnlocks(out);
    FILE* f = std::fopen(out, "rb");
    PK_FUZZ_CHECK(f != nullptr);
    char written[8] = {};
    const size_t n = std::fread(written, 1, sizeof written, f);
    std::fclose(f);
    PK_FUZZ_CHECK(n == 3 && written[0] == (mario ? '1' : '0') && written[1] == ' ' &&
                  written[2] == (spin ? '1' : '0'));
    ChangeUnlock(!mario, !spin);
    LoadUnlocks(out);
    PK_FUZZ_CHECK(GetMarioUnlocked() == mario && GetSpinUnlocked() == spin);
    return 0;
}
