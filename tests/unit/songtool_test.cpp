// The song tool run as the build runs it, on small scores: values the module cannot hold and a score
// that would index past its own tables are refused with the line they are on, and no module is
// written; values at the very ends of their ranges are written as given.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

namespace {

struct ToolRun {
    int exitCode = -1;  // -1: killed by a signal
    std::string errors;
    bool wroteModule = false;
    std::string module;
};

class SongTool : public ::testing::Test {
protected:
    void SetUp() override
    {
        char tmpl[] = "/tmp/pk-songtool-XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir = tmpl;
    }
    void TearDown() override { std::system(("rm -rf '" + dir + "'").c_str()); }

    ToolRun Compile(const std::string& score)
    {
        const std::string in = dir + "/song.score", out = dir + "/song.xm", err = dir + "/errors";
        std::remove(out.c_str());
        std::ofstream(in) << score;
        const std::string cmd = std::string("'") + PK_SONGTOOL + "' '" + in + "' '" + out + "' 2>'" + err + "'";
        const int status = std::system(cmd.c_str());
        ToolRun r;
        if (WIFEXITED(status))
            r.exitCode = WEXITSTATUS(status);
        r.errors = Slurp(err);
        std::ifstream xm(out, std::ios::binary);
        r.wroteModule = bool(xm);
        r.module = Slurp(out);
        return r;
    }
    static std::string Slurp(const std::string& path)
    {
        std::ifstream in(path, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    std::string dir;
};

// One instrument, two channels and a one-row pattern; `head` goes first and `extra` after the channels.
std::string Score(const std::string& head, const std::string& extra = "", const std::string& pattern = "")
{
    return head + "instrument a lead\nchannel a a\nchannel b a\n" + extra + "pattern p 4\n  a: C-4 . . .\n" +
           pattern + "order p\n";
}

struct Bad {
    const char* name;
    std::string score;
    int line;
    const char* message;
};

TEST_F(SongTool, RefusesABadScoreWithItsLine)
{
    const std::string channels33 = [] {
        std::string s = "instrument a lead\n";
        for (int i = 0; i < 33; ++i)
            s += "channel c" + std::to_string(i) + " a\n";
        return s + "pattern p 1\n  c0: .\norder p\n";
    }();
    const Bad cases[] = {
        // A channel after a pattern has no column in it: the old tool wrote past the pattern's table.
        {"channel after a pattern", Score("", "", "channel late a\npattern q 1\n  late: C-4\n"), 6,
         "channels must be declared before the first pattern"},
        {"pattern before any channel", "pattern p 1\n", 1, "channels must be declared before the first pattern"},
        {"too many channels", channels33, 34, "a song has 1 to 32 channels"},
        // An echo a negative number of rows late indexed before the pattern's start.
        {"negative echo delay", Score("", "channel e a echo a -3\n"), 4, "echo delay (rows) must be 0 to 256, not -3"},
        {"echo delay past int", Score("", "channel e a echo a 2147483648\n"), 4, "not a number: 2147483648"},
        {"echo delay past a pattern", Score("", "channel e a echo a 257\n"), 4, "must be 0 to 256"},
        // Fields of one byte in the module, taken silently and wrongly before.
        {"speed 0", Score("speed 0\n"), 1, "the speed (ticks a row) must be 1 to 31, not 0"},
        {"speed 32", Score("speed 32\n"), 1, "must be 1 to 31"},
        {"negative speed", Score("speed -6\n"), 1, "must be 1 to 31"},
        {"bpm 31", Score("bpm 31\n"), 1, "the tempo (bpm) must be 32 to 255, not 31"},
        {"bpm 256", Score("bpm 256\n"), 1, "must be 32 to 255"},
        {"instrument volume 65", "instrument a lead vol 65\n", 1, "a volume must be 0 to 64"},
        {"instrument pan 256", "instrument a lead pan 256\n", 1, "a panning must be 0 to 255"},
        {"channel volume -1", "instrument a lead\nchannel a a vol -1\n", 2, "a volume must be 0 to 64"},
        {"channel pan -1", "instrument a lead\nchannel a a pan -1\n", 2, "a panning must be 0 to 255"},
        {"transposed by 200", Score("", "phrase up = C-4\nphrase way = up +200\n"), 5, "a transposition must be -95 to 95"},
        // Repeats that run away: no pattern holds more than 256 rows.
        {"phrase repeated past any pattern", Score("", "phrase a = .*256\nphrase b = a*2\n"), 5, "more than 256 rows"},
        {"phrase repeated a billion times", Score("", "phrase a = C-4\nphrase b = a*1000000000\n"), 5,
         "a repeat must be 1 to 256"},
        {"cell repeated 257 times", Score("", "phrase a = .*257\n"), 4, "a repeat must be 1 to 256"},
        {"phrase repeated no times", Score("", "phrase a = C-4\nphrase b = a*0\n"), 5, "a repeat must be 1 to 256"},
    };
    for (const Bad& c : cases) {
        SCOPED_TRACE(c.name);
        const ToolRun r = Compile(c.score);
        EXPECT_EQ(r.exitCode, 1) << r.errors;
        EXPECT_NE(r.errors.find("song.score:" + std::to_string(c.line) + ": "), std::string::npos) << r.errors;
        EXPECT_NE(r.errors.find(c.message), std::string::npos) << r.errors;
        EXPECT_FALSE(r.wroteModule);
    }
}

uint16_t U16At(const std::string& b, size_t at)
{
    return static_cast<uint16_t>(static_cast<uint8_t>(b[at]) | static_cast<uint8_t>(b[at + 1]) << 8);
}

// The ends of each range are taken, and the header carries them: speed at byte 76, tempo at 78.
TEST_F(SongTool, WritesTheEndsOfEachRangeAsGiven)
{
    struct Good {
        const char* head;
        int speed, bpm;
    } cases[] = {{"speed 1\nbpm 32\n", 1, 32}, {"speed 31\nbpm 255\n", 31, 255}};
    for (const Good& g : cases) {
        SCOPED_TRACE(g.head);
        const ToolRun r = Compile(Score(g.head, "channel e a vol 64 pan 255 echo a 0\nchannel f a vol 0 pan 0 echo b 256\n"
                                            "phrase a = .*256\nphrase up = C-4\nphrase top = up +47\n"));
        ASSERT_EQ(r.exitCode, 0) << r.errors;
        ASSERT_GT(r.module.size(), 80u);
        EXPECT_EQ(r.module.compare(0, 17, "Extended Module: "), 0);
        EXPECT_EQ(U16At(r.module, 68), 4);  // channels
        EXPECT_EQ(U16At(r.module, 76), g.speed);
        EXPECT_EQ(U16At(r.module, 78), g.bpm);
    }
}

}  // namespace
