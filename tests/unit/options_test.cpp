// The player's options as the game reads them from the environment: what each variable accepts, that
// a value it does not understand leaves the default with a line on stderr, and the largest scale
// that fits a screen.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "core/options.h"

namespace {

// Lookup is given a name and nothing else, so the variables it answers from are kept here.
// ReadWith replaces the whole map, so nothing set for one read reaches the next.
std::map<std::string, std::string> env;

// Null means the variable is not set, while one set to nothing gives an empty string. The pointer
// belongs to the string held in env, so it is good only until the map changes.
const char* Lookup(const char* name)
{
    auto it = env.find(name);
    return it == env.end() ? nullptr : it->second.c_str();
}

struct Read {
    PlayerOptions options;
    std::string err;
};

Read ReadWith(std::map<std::string, std::string> vars)
{
    env = std::move(vars);
    // The capture spans the read alone, so err ends up with just what the reader printed.
    testing::internal::CaptureStderr();
    Read r{ReadPlayerOptions(Lookup), ""};
    r.err = testing::internal::GetCapturedStderr();
    return r;
}

TEST(PlayerOptions, NoneSetIsTheGameAsDesigned)
{
    const Read r = ReadWith({});
    EXPECT_FALSE(r.options.window);
    EXPECT_EQ(r.options.scale, 1);
    EXPECT_FALSE(r.options.noSound);
    EXPECT_EQ(r.options.maxFps, 0);
    EXPECT_EQ(r.err, "");
}

TEST(PlayerOptions, EachValueTakenOrLeftWithALine)
{
    // Each row sets one variable, and the other options must keep their defaults. A number out of
    // range is not clamped: a scale of 17 gives 1, not 16, and a maximum of 1001 gives 0. The
    // whole text has to be the number, so "2x" and " 2" are refused, and the twenty-digit value
    // does not fit in 64 bits.
    const struct {
        const char* name;
        const char* value;
        bool window, noSound;
        int scale, maxFps;
        bool complains;
    } rows[] = {
        {"PEBBLEKNOT_WINDOW", "1", true, false, 1, 0, false},
        {"PEBBLEKNOT_WINDOW", "0", false, false, 1, 0, false},
        {"PEBBLEKNOT_WINDOW", "", false, false, 1, 0, false},
        {"PEBBLEKNOT_WINDOW", "yes", false, false, 1, 0, true},
        {"PEBBLEKNOT_NO_SOUND", "1", false, true, 1, 0, false},
        {"PEBBLEKNOT_NO_SOUND", "true", false, false, 1, 0, true},
        {"PEBBLEKNOT_SCALE", "2", false, false, 2, 0, false},
        {"PEBBLEKNOT_SCALE", "16", false, false, 16, 0, false},
        {"PEBBLEKNOT_SCALE", "auto", false, false, kScaleAuto, 0, false},
        {"PEBBLEKNOT_SCALE", "17", false, false, 1, 0, true},
        {"PEBBLEKNOT_SCALE", "0", false, false, 1, 0, true},
        {"PEBBLEKNOT_SCALE", "-2", false, false, 1, 0, true},
        {"PEBBLEKNOT_SCALE", "2x", false, false, 1, 0, true},
        {"PEBBLEKNOT_SCALE", " 2", false, false, 1, 0, true},
        {"PEBBLEKNOT_SCALE", "AUTO", false, false, 1, 0, true},
        {"PEBBLEKNOT_SCALE", "99999999999999999999", false, false, 1, 0, true},
        {"PEBBLEKNOT_MAX_FPS", "60", false, false, 1, 60, false},
        {"PEBBLEKNOT_MAX_FPS", "1", false, false, 1, 1, false},
        {"PEBBLEKNOT_MAX_FPS", "1000", false, false, 1, 1000, false},
        {"PEBBLEKNOT_MAX_FPS", "1001", false, false, 1, 0, true},
        {"PEBBLEKNOT_MAX_FPS", "0", false, false, 1, 0, true},
        {"PEBBLEKNOT_MAX_FPS", "59.9", false, false, 1, 0, true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(std::string(row.name) + "=" + row.value);
        const Read r = ReadWith({{row.name, row.value}});
        EXPECT_EQ(r.options.window, row.window);
        EXPECT_EQ(r.options.noSound, row.noSound);
        EXPECT_EQ(r.options.scale, row.scale);
        EXPECT_EQ(r.options.maxFps, row.maxFps);
        // The message has to quote the setting as it was given, such as PEBBLEKNOT_SCALE=17, and
        // end its line. An accepted value prints nothing.
        if (row.complains) {
            EXPECT_NE(r.err.find(std::string(row.name) + "=" + row.value), std::string::npos) << r.err;
            EXPECT_EQ(r.err.back(), '\n');
        } else {
            EXPECT_EQ(r.err, "");
        }
    }
}

// One bad value spoils only itself.
TEST(PlayerOptions, ABadValueLeavesTheOthersAlone)
{
    const Read r = ReadWith({{"PEBBLEKNOT_WINDOW", "1"}, {"PEBBLEKNOT_SCALE", "huge"},
                             {"PEBBLEKNOT_NO_SOUND", "1"}, {"PEBBLEKNOT_MAX_FPS", "30"}});
    EXPECT_TRUE(r.options.window);
    EXPECT_EQ(r.options.scale, 1);
    EXPECT_TRUE(r.options.noSound);
    EXPECT_EQ(r.options.maxFps, 30);
    EXPECT_NE(r.err.find("PEBBLEKNOT_SCALE=huge"), std::string::npos);
}

TEST(PlayerOptions, LargestFittingScale)
{
    // The scale is the smaller of w / 640 and h / 480 in whole numbers, kept between 1 and
    // kMaxScale. For 1920 x 1080 that is the smaller of 3 and 2, so 2; the last row would fit 40
    // times and gets kMaxScale.
    const struct { int w, h, scale; } rows[] = {
        {1920, 1080, 2},  // the height decides
        {1920, 1440, 3},
        {2560, 1440, 3},
        {1280, 960, 2},
        {1279, 960, 1},   // one pixel short of twice as wide
        {640, 480, 1},
        {320, 200, 1},    // smaller than the picture: still shown 1:1
        {0, 0, 1},
        {640 * 40, 480 * 40, kMaxScale},
    };
    for (const auto& row : rows)
        EXPECT_EQ(LargestFittingScale(row.w, row.h), row.scale) << row.w << "x" << row.h;
}

}  // namespace
