/*
 * Turns environment text into player options, checking each value by itself so that a bad one
 * costs only its own setting. The lookup function is a parameter, so the parsing does not depend
 * on the real environment.
 */
#include "core/options.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// A whole number from lo to hi written in plain digits, nothing before or after it.
bool ParseWhole(const char* text, int lo, int hi, int& out)
{
    // The digit test refuses the signs and spaces strtol would accept. Nine digits at most keep
    // the value below 10^9, inside an int; leading zeros count towards the nine.
    if (!text[0] || std::strspn(text, "0123456789") != std::strlen(text) || std::strlen(text) > 9)
        return false;
    const long value = std::strtol(text, nullptr, 10);
    if (value < lo || value > hi)
        return false;
    out = static_cast<int>(value);
    return true;
}

void Ignored(const char* name, const char* value, const char* expected)
{
    std::fprintf(stderr, "pebbleknot: ignoring %s=%s (expected %s)\n", name, value, expected);
}

// "1" turns a switch on, "0" or nothing leaves it off.
bool ReadSwitch(const char* (*lookup)(const char*), const char* name)
{
    const char* value = lookup(name);
    if (!value || !value[0] || std::strcmp(value, "0") == 0)
        return false;
    if (std::strcmp(value, "1") == 0)
        return true;
    Ignored(name, value, "1");
    return false;
}

const char* FromEnvironment(const char* name) { return std::getenv(name); }

}  // namespace

PlayerOptions ReadPlayerOptions(const char* (*lookup)(const char* name))
{
    PlayerOptions options;
    options.window = ReadSwitch(lookup, "PEBBLEKNOT_WINDOW");
    options.noSound = ReadSwitch(lookup, "PEBBLEKNOT_NO_SOUND");
    // ParseWhole writes its result only on success, so a refused value leaves the default. A typed
    // 0 is refused, though kScaleAuto is 0.
    if (const char* value = lookup("PEBBLEKNOT_SCALE"); value && value[0]) {
        if (std::strcmp(value, "auto") == 0)
            options.scale = kScaleAuto;
        else if (!ParseWhole(value, 1, kMaxScale, options.scale))
            Ignored("PEBBLEKNOT_SCALE", value, "a whole number from 1 to 16, or auto");
    }
    if (const char* value = lookup("PEBBLEKNOT_MAX_FPS"); value && value[0]) {
        if (!ParseWhole(value, 1, kMaxFpsLimit, options.maxFps))
            Ignored("PEBBLEKNOT_MAX_FPS", value, "a whole number from 1 to 1000");
    }
    return options;
}

const PlayerOptions& GetPlayerOptions()
{
    // Read once; later changes to the environment have no effect.
    static const PlayerOptions options = ReadPlayerOptions(FromEnvironment);
    return options;
}

int LargestFittingScale(int width, int height)
{
    // The tighter side decides: 1920x1080 gives 3 and 2, so 2. An area of 600x400 gives 0, raised
    // to 1.
    int scale = width / 640 < height / 480 ? width / 640 : height / 480;
    if (scale > kMaxScale)
        scale = kMaxScale;
    return scale < 1 ? 1 : scale;
}
