// Recordings: what the writer writes, the reader reads back exactly (clock wrap included); every damaged
// or foreign input is refused with a message, never a crash or a sample made up.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <algorithm>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "core/replay.h"

#include <allegro.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>

namespace {

using Bytes = std::vector<uint8_t>;

// Builds the 14 bytes that open a recording: eight of magic, two of version and four of seed, low
// byte first. A seed of 7 ends the header with 07 00 00 00, and the first sample's tag then stands
// at index 14.
Bytes Header(uint32_t seed, uint16_t version = kRecordingVersion)
{
    Bytes b(kRecordingMagic, kRecordingMagic + 8);
    b.push_back(version & 0xff);
    b.push_back(version >> 8);
    for (int i = 0; i < 4; ++i)
        b.push_back((seed >> (8 * i)) & 0xff);
    return b;
}

// A file that cannot be opened gives no bytes, just as an empty one does. The character is held in
// an int so that a 0xff byte is not taken for EOF.
Bytes Slurp(const std::string& path)
{
    Bytes b;
    if (FILE* f = std::fopen(path.c_str(), "rb")) {
        int c;
        while ((c = std::fgetc(f)) != EOF)
            b.push_back(static_cast<uint8_t>(c));
        std::fclose(f);
    }
    return b;
}

struct Sample {
    bool isClock;
    uint32_t value;
};

TEST(Recording, WrittenSamplesReadBackInOrder)
{
    char path[] = "/tmp/pk-rec-XXXXXX";
    // mkstemp creates the file as well as naming it. Its descriptor is closed at once because the
    // writer opens the path itself.
    const int fd = mkstemp(path);
    ASSERT_GE(fd, 0);
    close(fd);
    // Clock steps of every varint length, a wrap of the 32-bit clock, all keys and none.
    const std::vector<Sample> samples = {
        {false, 0},      {true, 0},          {true, 16},         {false, 0x1fff}, {true, 16 + 127},
        {true, 16 + 255}, {true, 70000},     {true, 0xfffffff0u}, {false, 1},      {true, 0x00000010u},
        {true, 0x10},    {false, 0x1000},
    };
    // The clock steps from 16 to 143 and then to 271 are 127 and 128, the largest varint of one
    // byte and the smallest of two. From 0xfffffff0 to 0x10 the step is 32 modulo 2^32, so the
    // reader's sum has to wrap as the clock did.
    RECORDINGWRITER w;
    ASSERT_TRUE(w.Open(path, 0xdeadbeef));
    w.Unlocks(2);
    for (const Sample& s : samples)
        s.isClock ? w.Clock(s.value) : w.Keys(static_cast<uint16_t>(s.value));
    w.Close();

    const Bytes bytes = Slurp(path);
    unlink(path);
    RECORDINGREADER r;
    std::string error;
    ASSERT_TRUE(r.Open(bytes.data(), bytes.size(), error)) << error;
    EXPECT_EQ(r.Seed(), 0xdeadbeefu);
    uint8_t flags = 0;
    // Samples carry their kind, so they have to be asked for in the order they were written: the
    // unlock flags first, then keys and clocks as listed.
    ASSERT_TRUE(r.NextUnlocks(flags, error)) << error;
    EXPECT_EQ(flags, 2);
    for (const Sample& s : samples) {
        if (s.isClock) {
            uint32_t c = 0;
            ASSERT_TRUE(r.NextClock(c, error)) << error;
            EXPECT_EQ(c, s.value);
        } else {
            uint16_t k = 0;
            ASSERT_TRUE(r.NextKeys(k, error)) << error;
            EXPECT_EQ(k, s.value);
        }
    }
    uint32_t c;
    // Both the end of the data and damage return false; only the error text tells them apart.
    EXPECT_FALSE(r.NextClock(c, error));
    EXPECT_TRUE(error.empty()) << "a clean end is not an error: " << error;
}

TEST(Recording, AKilledGameKeepsEverythingUpToTheLastSecond)
{
    char path[] = "/tmp/pk-rec-XXXXXX";
    const int fd = mkstemp(path);
    ASSERT_GE(fd, 0);
    close(fd);
    RECORDINGWRITER w;
    ASSERT_TRUE(w.Open(path, 1));
    // The clock runs 0, 16 and so on to 2496, so the bytes already in the file must reach at least
    // 1500. A writer that kept its samples back until Close would fail here.
    for (uint32_t clock = 0; clock <= 2500; clock += 16) {
        w.Keys(1);
        w.Clock(clock);
    }
    // Read while the writer is still open, as after a kill: nothing has been closed or flushed at exit.
    const Bytes bytes = Slurp(path);
    RECORDINGREADER r;
    std::string error;
    ASSERT_TRUE(r.Open(bytes.data(), bytes.size(), error)) << error;
    uint32_t last = 0, clock;
    uint16_t keys;
    // last moves on only after a whole pair of keys and clock, so a pair cut off at the end of the
    // file does not count.
    while (r.NextKeys(keys, error) && r.NextClock(clock, error))
        last = clock;
    EXPECT_GE(last, 2500u - 1000u) << "more than a second of the game is lost";
    w.Close();
    unlink(path);
}

// One damaged recording, the stage at which it has to be refused, and a piece of text the message
// must contain.
struct BadCase {
    const char* name;
    Bytes bytes;
    bool headerRefused;  // else refused at the first sample
    const char* errorHas;
};

TEST(Recording, DamagedInputIsRefusedWithAMessage)
{
    Bytes good = Header(7);
    Bytes wrongMagic = good;
    wrongMagic[0] = 'X';
    Bytes clockCut = Header(7);
    // 0x80 says that another byte follows, and none does.
    clockCut.insert(clockCut.end(), {'C', 0x80});
    Bytes clockTooLong = Header(7);
    // Five bytes hold any 32-bit step, so a fifth byte that still announces another makes the
    // number too long.
    clockTooLong.insert(clockTooLong.end(), {'C', 0xff, 0xff, 0xff, 0xff, 0xff, 0x01});
    Bytes clockTooBig = Header(7);
    // The length is allowed here, but the fifth byte holds bits 28 to 34 of the step, and 0x7f
    // sets some above bit 31.
    clockTooBig.insert(clockTooBig.end(), {'C', 0xff, 0xff, 0xff, 0xff, 0x7f});
    Bytes keysCut = Header(7);
    keysCut.insert(keysCut.end(), {'K', 0x01});
    Bytes unknownKeys = Header(7);
    // Low byte first, this is 0x8000: bit 15, while the thirteen recorded keys take bits 0 to 12.
    unknownKeys.insert(unknownKeys.end(), {'K', 0x00, 0x80});
    Bytes unknownFlags = Header(7);
    // The two unlock flags are bits 0 and 1, so 4 sets one that has no meaning.
    unknownFlags.insert(unknownFlags.end(), {'U', 0x04});
    Bytes unknownTag = Header(7);
    unknownTag.insert(unknownTag.end(), {'Z', 0x00, 0x00});
    const BadCase cases[] = {
        {"empty", {}, true, "too short"},
        {"half a header", Bytes(good.begin(), good.begin() + 9), true, "too short"},
        {"wrong magic", wrongMagic, true, "magic"},
        {"newer version", Header(7, kRecordingVersion + 1), true, "version"},
        {"clock sample cut off", clockCut, false, "cut off"},
        {"clock sample of six bytes", clockTooLong, false, "too long"},
        {"clock step past 32 bits", clockTooBig, false, "out of range"},
        {"key sample cut off", keysCut, false, "cut off"},
        {"key bits past the recorded keys", unknownKeys, false, "unknown keys"},
        {"unlock flags past the two modes", unknownFlags, false, "unknown"},
        {"unknown event", unknownTag, false, "expected"},
    };
    for (const BadCase& c : cases) {
        SCOPED_TRACE(c.name);
        RECORDINGREADER r;
        std::string error;
        const bool opened = r.Open(c.bytes.data(), c.bytes.size(), error);
        if (c.headerRefused) {
            EXPECT_FALSE(opened);
        } else {
            ASSERT_TRUE(opened) << error;
            uint32_t clock;
            uint16_t keys;
            uint8_t flags;
            // A sample of another kind where one is due is as bad as garbage.
            const bool gotSample = c.bytes[14] == 'K'   ? r.NextKeys(keys, error)
                                   : c.bytes[14] == 'U' ? r.NextUnlocks(flags, error)
                                                        : r.NextClock(clock, error);
            EXPECT_FALSE(gotSample);
            // The error text is checked after this second call, so the reason for the first
            // refusal must still be there.
            EXPECT_FALSE(r.NextClock(clock, error)) << "the reader must stay at the end";
        }
        EXPECT_NE(error.find(c.errorHas), std::string::npos) << "message: " << error;
    }
}

TEST(Recording, RandomAndMutatedBytesNeverCrashOrRunAway)
{
    // A fixed seed gives the same inputs on each run, so a failure can be repeated.
    std::mt19937 rng(1234);
    // Two hundred flips of five bytes, a key sample of three and a clock sample of two, make 1014
    // bytes with the header.
    Bytes valid = Header(99);
    for (int i = 0; i < 200; ++i) {
        valid.insert(valid.end(), {'K', static_cast<uint8_t>(i & 0x7f), 0});
        valid.insert(valid.end(), {'C', static_cast<uint8_t>(i % 100 + 1)});
    }
    for (int round = 0; round < 3000; ++round) {
        Bytes b;
        // Odd rounds are pure noise of up to 63 bytes, which hardly ever gets past the magic. Even
        // rounds damage a valid recording and so reach the sample parsing.
        if (round % 2) {
            b.resize(rng() % 64);
            for (auto& byte : b)
                byte = static_cast<uint8_t>(rng());
        } else {
            b = valid;
            // The limit is drawn anew before each pass, giving between one and eight changes. They
            // come before the cut because the cut may leave no bytes, and the index is taken
            // modulo the size.
            for (int m = 0; m < 1 + int(rng() % 8); ++m)
                b[rng() % b.size()] = static_cast<uint8_t>(rng());
            b.resize(rng() % (b.size() + 1));
        }
        RECORDINGREADER r;
        std::string error;
        if (!r.Open(b.data(), b.size(), error))
            continue;
        // Each sample consumes at least two bytes, so the reader must end within size / 2 samples.
        size_t samples = 0;
        for (bool more = true; more; ++samples) {
            uint32_t c;
            uint16_t k;
            // Keys and clock are asked for in turn, the order in which the valid recording holds
            // them.
            more = (samples % 2 == 0) ? r.NextKeys(k, error) : r.NextClock(c, error);
            // An offset past the size would mean that the reader had consumed bytes it was not
            // given.
            ASSERT_LE(r.Offset(), b.size());
            ASSERT_LE(samples, b.size() / 2 + 1);
        }
    }
}

// A folder of the game's own for the target checks, entered for the test's length (the save and the
// data files are names in the working directory).
class TargetDir : public ::testing::Test {
protected:
    // The old directory is noted before the change so that TearDown can return to it. The two
    // files are given known contents, which the tests compare to see that a refused target was not
    // touched.
    void SetUp() override
    {
        char tmpl[] = "/tmp/pk-rectarget-XXXXXX";
        dir = mkdtemp(tmpl);
        ASSERT_NE(getcwd(oldCwd, sizeof oldCwd), nullptr);
        ASSERT_EQ(chdir(dir.c_str()), 0);
        Write("save.dat", "1 1");
        Write("carbon.ttf", "font");
        ASSERT_EQ(mkdir("sub", 0755), 0);
    }
    void TearDown() override
    {
        // writeCall is shared by all writers, so it is put back here even when a test stopped
        // early; otherwise later tests would inherit the full disk.
        RECORDINGWRITER::writeCall = ::write;
        ASSERT_EQ(chdir(oldCwd), 0);
        ASSERT_EQ(std::system(("rm -rf " + dir).c_str()), 0);
    }
    // Returns nothing because a fatal gtest assertion can be used only in a void function.
    static void Write(const char* path, const std::string& content)
    {
        FILE* f = std::fopen(path, "wb");
        ASSERT_NE(f, nullptr);
        std::fwrite(content.data(), 1, content.size(), f);
        std::fclose(f);
    }
    static std::string Read(const char* path)
    {
        const Bytes b = Slurp(path);
        return std::string(b.begin(), b.end());
    }
    std::string dir;
    char oldCwd[4096];
};

TEST_F(TargetDir, RefusedTargetsAreLeftAsTheyWereAndNamed)
{
    // Opening a FIFO for writing normally waits for a reader, and there is none here, so the
    // refusal has to come without such a wait.
    ASSERT_EQ(mkfifo("fifo", 0644), 0);
    ASSERT_EQ(symlink("save.dat", "link"), 0);
    ASSERT_EQ(symlink("../save.dat", "sub/uplink"), 0);
    // A hard link has a name of its own and no link to follow, so comparing paths cannot show that
    // it is the save; the file's identity can.
    ASSERT_EQ(link("save.dat", "hard"), 0);
    ASSERT_EQ(symlink("missing-target", "dangling"), 0);
    struct Case {
        const char* target;
        const char* whyHas;
    };
    const Case cases[] = {
        {"fifo", "FIFO"},
        {"sub", "directory"},
        {"/dev/null", "device"},
        {"/dev/full", "device"},
        {"save.dat", "save.dat"},
        {"./save.dat", "save.dat"},
        {"sub/../save.dat", "save.dat"},
        {"link", "save.dat"},
        {"sub/uplink", "save.dat"},
        {"hard", "save.dat"},
        {"carbon.ttf", "carbon.ttf"},
        {"motivati.xm", "motivati.xm"},  // not there yet: still the song's name
        {"dangling", "link"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.target);
        RECORDINGWRITER w;
        std::string why;
        EXPECT_FALSE(w.Open(c.target, 1, why));
        EXPECT_FALSE(w.IsOpen());
        EXPECT_NE(why.find(c.whyHas), std::string::npos) << "why: " << why;
        // Checked after each target, so a writer that emptied the file before refusing it is
        // caught along with the target that did it.
        EXPECT_EQ(Read("save.dat"), "1 1");
        EXPECT_EQ(Read("carbon.ttf"), "font");
    }
    struct stat st;
    EXPECT_NE(stat("motivati.xm", &st), 0) << "a refused target is not created";
    // stat follows links, so the name asked about is the one the dangling link points to.
    EXPECT_NE(stat("missing-target", &st), 0) << "a dangling link's target is not created";
}

TEST_F(TargetDir, ARegularFileOrANewOneIsWrittenFromTheStart)
{
    // 5000 old bytes show whether the file is cut: anything kept would make it longer than the 17
    // bytes of a header and one key sample. The link to this file is accepted because its target
    // is a regular file, unlike the dangling one.
    Write("old.pkrec", std::string(5000, 'x'));
    ASSERT_EQ(symlink("old.pkrec", "tolder"), 0);
    for (const char* target : {"new.pkrec", "sub/new.pkrec", "old.pkrec", "tolder"}) {
        SCOPED_TRACE(target);
        RECORDINGWRITER w;
        std::string why;
        ASSERT_TRUE(w.Open(target, 42, why)) << why;
        w.Keys(3);
        EXPECT_TRUE(w.Close());
        EXPECT_EQ(Slurp(target).size(), 14u + 3u);
        EXPECT_EQ(w.LossReport(), "");
    }
}

// A disk that takes `room` more bytes and then reports itself full; one byte a call, as a slow pipe.
size_t room = 0;
// Takes the place of write in the recording writer. Handing over one byte a call makes the writer
// go on after each short write, and lets the disk fill up at any byte, even in the middle of a
// sample.
ssize_t FullDiskWrite(int fd, const void* data, size_t size)
{
    if (room == 0) {
        errno = ENOSPC;
        return -1;
    }
    const ssize_t n = ::write(fd, data, 1 < size ? 1 : size);
    if (n > 0)
        room -= static_cast<size_t>(n);
    return n;
}

TEST_F(TargetDir, AFullDiskKeepsTheStartAndSaysWhatWasLost)
{
    // No room at all, room for just the header, room that ends inside a flip, and more than the
    // whole 50014 bytes.
    for (size_t kept : {size_t(0), size_t(14), size_t(1000), size_t(100000)}) {
        SCOPED_TRACE(kept);
        room = kept;
        RECORDINGWRITER::writeCall = FullDiskWrite;
        RECORDINGWRITER w;
        std::string why;
        // Open has to succeed even with no room; the loss is reported by Close, Failed and
        // LossReport.
        ASSERT_TRUE(w.Open("full.pkrec", 5, why)) << why;
        uint32_t clock = 0;
        for (int i = 0; i < 10000; ++i) {  // 10000 flips of 3 + 2 bytes, 100 ms apart
            w.Keys(static_cast<uint16_t>(i & 0xff));
            w.Clock(clock += 100);
        }
        const size_t total = 14 + 10000 * 5;
        const bool whole = kept >= total;
        EXPECT_EQ(w.Close(), whole);
        EXPECT_EQ(w.Failed(), !whole);
        const Bytes bytes = Slurp("full.pkrec");
        EXPECT_EQ(bytes.size(), std::min(kept, total));
        if (whole) {
            EXPECT_EQ(w.LossReport(), "");
            continue;
        }
        const std::string report = w.LossReport();
        EXPECT_NE(report.find("full.pkrec"), std::string::npos) << report;
        EXPECT_NE(report.find(std::to_string(kept) + " of its " + std::to_string(total) + " bytes"),
                  std::string::npos) << report;
        EXPECT_NE(report.find("No space left on device"), std::string::npos) << report;
        // The game is kept up to its last flip whose clock sample was written whole.
        const size_t flipsKept = kept >= 14 ? (kept - 14) / 5 : 0;
        char seconds[32];
        std::snprintf(seconds, sizeof seconds, "the game's first %.1f s", flipsKept * 100 / 1000.0);
        EXPECT_NE(report.find(seconds), std::string::npos) << report << " (expected " << seconds << ")";
        // What was kept is the recording's start, byte for byte.
        RECORDINGWRITER::writeCall = ::write;
        RECORDINGWRITER whole1;
        ASSERT_TRUE(whole1.Open("whole.pkrec", 5, why));
        clock = 0;
        for (int i = 0; i < 10000; ++i) {
            whole1.Keys(static_cast<uint16_t>(i & 0xff));
            whole1.Clock(clock += 100);
        }
        ASSERT_TRUE(whole1.Close());
        const Bytes all = Slurp("whole.pkrec");
        EXPECT_TRUE(std::equal(bytes.begin(), bytes.end(), all.begin()));
    }
}

// Each recorded key alone, through the game's own sampling: recorded from key[] and given back to it.
TEST(Recording, EveryRecordedKeyAloneSurvivesRecordAndReplay)
{
    char path[] = "/tmp/pk-rec-XXXXXX";
    const int fd = mkstemp(path);
    ASSERT_GE(fd, 0);
    close(fd);
    // Clears keys left down by anything that ran before, since the recording is taken from this
    // same array.
    std::memset(const_cast<char*>(key), 0, KEY_MAX);
    ASSERT_TRUE(StartRecordingToFile(path, 9));
    // The unlock flags come before the first keys here and in the replay below, as the reader
    // expects the kinds in their recorded order.
    SessionUnlocks(0);
    for (int i = 0; i <= kRecordedKeys; ++i) {  // the last sample: no key at all
        if (i < kRecordedKeys)
            key[recordedKeyCodes[i]] = 1;
        SessionKeys();
        SessionClock(static_cast<uint32_t>(i));
        std::memset(const_cast<char*>(key), 0, KEY_MAX);
    }
    EndSession();
    ASSERT_EQ(SessionRecordingLoss(), "");

    std::string error;
    ASSERT_TRUE(StartReplayFromFile(path, error)) << error;
    unlink(path);
    // The argument differs from the recorded 0 to show that a replay answers from the recording
    // and not from the caller.
    EXPECT_EQ(SessionUnlocks(3), 0);
    for (int i = 0; i <= kRecordedKeys; ++i) {
        SCOPED_TRACE(i);
        // All keys start down, so the replay has to release the ones not recorded as well as press
        // the one that was.
        std::memset(const_cast<char*>(key), 1, KEY_MAX);  // the replay sets every recorded key
        SessionKeys();
        for (int k = 0; k < kRecordedKeys; ++k)
            EXPECT_EQ(key[recordedKeyCodes[k]] != 0, k == i) << "key code " << recordedKeyCodes[k];
        // The live clock of 1000 must be ignored in favour of the recorded i.
        EXPECT_EQ(SessionClock(1000), static_cast<uint32_t>(i));
    }
    EndSession();
    std::memset(const_cast<char*>(key), 0, KEY_MAX);
    // The codes are the thirteen keys of the four buttons, each once.
    const std::vector<int> codes(recordedKeyCodes, recordedKeyCodes + kRecordedKeys);
    const std::vector<int> buttons = {KEY_SPACE, KEY_ENTER, KEY_LSHIFT, KEY_RSHIFT, KEY_LCONTROL,
                                      KEY_RCONTROL, KEY_ESC, KEY_UP, KEY_W, KEY_8_PAD,
                                      KEY_DOWN, KEY_S, KEY_2_PAD};
    // Sets leave out order and repeats. A code listed twice would already have failed above, where
    // it would read as down for two values of k.
    EXPECT_EQ(std::set<int>(codes.begin(), codes.end()), std::set<int>(buttons.begin(), buttons.end()));
}

}  // namespace
