// The save file: what each content unlocks, the three bytes written, the old save surviving a failed
// write, and a save that is not ours to write left as it is.
#include <gtest/gtest.h>

#include <dirent.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "frontend/unlocks.h"
#include "frontend/unlocks_io.h"

namespace {

class SaveDir : public ::testing::Test {
protected:
    void SetUp() override
    {
        char tmpl[] = "/tmp/pk-unlocks-XXXXXX";
        dir = mkdtemp(tmpl);
        save = dir + "/save.dat";
        unlocksFileOps = unlocksSystemFileOps;
        ChangeUnlock(false, false);
    }
    void TearDown() override
    {
        unlocksFileOps = unlocksSystemFileOps;
        chmod(dir.c_str(), 0755);
        for (const auto& name : Files())
            if (rmdir((dir + "/" + name).c_str()) != 0)
                unlink((dir + "/" + name).c_str());
        rmdir(dir.c_str());
    }
    void Put(const std::string& content)
    {
        std::ofstream(save, std::ios::binary) << content;
    }
    std::string Get() const
    {
        std::ifstream in(save, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    std::vector<std::string> Files() const
    {
        std::vector<std::string> out;
        if (DIR* d = opendir(dir.c_str())) {
            while (dirent* e = readdir(d))
                if (e->d_name[0] != '.')
                    out.push_back(e->d_name);
            closedir(d);
        }
        std::sort(out.begin(), out.end());
        return out;
    }
    std::string dir, save;
};

struct LoadCase {
    const char* content;  // nullptr: no file
    bool mario, spin;
};

TEST_F(SaveDir, LoadGivesTheFlagsOfEachContent)
{
    const LoadCase cases[] = {
        {nullptr, false, false},       {"", false, false},          {"1", true, false},
        {"1 1", true, true},           {"1 1\n", true, true},       {"1 1 and more", true, true},
        {"2 1", false, false},         {"true true", false, false}, {"1 2", true, false},
        {"0 1", false, true},          {"1\n\n   1", true, true},   {"-0 1", false, true},
        {"+1 1", true, true},          {"1 0", true, false},        {"01 1", true, true},
        {"10 1", false, false},        {"99999999999999999999 1", false, false},
        {"1 -1", true, false},         {"\t1\r\n1", true, true},    {"1x1", true, false},
    };
    for (const LoadCase& c : cases) {
        SCOPED_TRACE(c.content ? std::string("\"") + c.content + "\"" : "no file");
        unlink(save.c_str());
        if (c.content)
            Put(c.content);
        ChangeUnlock(false, false);
        LoadUnlocks(save.c_str());
        EXPECT_EQ(GetMarioUnlocked(), c.mario);
        EXPECT_EQ(GetSpinUnlocked(), c.spin);
    }
    // Neither a byte-order mark nor a NUL byte is white space, and a number never wraps into a flag.
    const std::pair<std::string, std::pair<bool, bool>> bytes[] = {
        {"\xEF\xBB\xBF" "1 1", {false, false}},
        {std::string("\0" "1 1", 4), {false, false}},
        {std::string("1\0" "1", 3), {true, false}},
        {"4294967297 1", {false, false}},
        {"4294967296 1", {false, false}},
        {"1 4294967297", {true, false}},
        {"18446744073709551617 1", {false, false}},
    };
    for (const auto& [content, flags] : bytes) {
        SCOPED_TRACE(::testing::PrintToString(content));
        Put(content);
        ChangeUnlock(false, false);
        LoadUnlocks(save.c_str());
        EXPECT_EQ(GetMarioUnlocked(), flags.first);
        EXPECT_EQ(GetSpinUnlocked(), flags.second);
    }
    // Only the start of a long file matters.
    Put("1 1" + std::string(1 << 20, 'x'));
    ChangeUnlock(false, false);
    LoadUnlocks(save.c_str());
    EXPECT_TRUE(GetMarioUnlocked() && GetSpinUnlocked());
}

TEST_F(SaveDir, FlagsNotReadKeepTheirValue)
{
    const std::pair<const char*, std::pair<bool, bool>> cases[] = {
        {"", {true, true}},        // nothing read: both keep true
        {"0", {false, true}},      // spin not read
        {"x 0", {true, true}},     // first fails: second not read either
        {"2 0", {true, true}},
    };
    for (const auto& [content, flags] : cases) {
        SCOPED_TRACE(content);
        Put(content);
        ChangeUnlock(true, true);
        LoadUnlocks(save.c_str());
        EXPECT_EQ(GetMarioUnlocked(), flags.first);
        EXPECT_EQ(GetSpinUnlocked(), flags.second);
    }
    unlink(save.c_str());
    ChangeUnlock(true, true);
    LoadUnlocks(save.c_str());  // a missing file locks both
    EXPECT_FALSE(GetMarioUnlocked());
    EXPECT_FALSE(GetSpinUnlocked());
}

TEST_F(SaveDir, WriteRoundTripsEveryStateInThreeBytes)
{
    Put("garbage that is longer than three bytes");
    for (int state = 0; state < 4; ++state) {
        const bool mario = state & 1, spin = state & 2;
        ChangeUnlock(mario, spin);
        WriteUnlocks(save.c_str());
        const std::string expected = std::string(mario ? "1" : "0") + " " + (spin ? "1" : "0");
        EXPECT_EQ(Get(), expected);
        ChangeUnlock(!mario, !spin);
        LoadUnlocks(save.c_str());
        EXPECT_EQ(GetMarioUnlocked(), mario);
        EXPECT_EQ(GetSpinUnlocked(), spin);
        EXPECT_EQ(Files(), std::vector<std::string>{"save.dat"});
    }
}

TEST_F(SaveDir, AReplayNeverTakesAnUnlockAwayFromTheSave)
{
    // A replay runs on its recording's flags: a recording made with both modes locked, replayed where
    // the save holds both unlocked, writes only what it adds.
    const std::pair<const char*, const char*> cases[] = {{"1 1", "1 1"}, {"0 1", "1 1"}, {"0 0", "1 0"}, {"", "1 0"}};
    for (const auto& [before, after] : cases) {
        SCOPED_TRACE(before);
        Put(before);
        KeepSavedUnlocks(true);
        ChangeUnlock(true, false);
        WriteUnlocks(save.c_str());
        KeepSavedUnlocks(false);
        EXPECT_EQ(Get(), after);
    }
    // Outside a replay the flags in memory are what is written.
    Put("1 1");
    ChangeUnlock(true, false);
    WriteUnlocks(save.c_str());
    EXPECT_EQ(Get(), "1 0");
}

TEST_F(SaveDir, FailedWriteLeavesTheOldSaveAndNoTemporaryFile)
{
    struct Fault {
        const char* name;
        void (*inject)();
    } faults[] = {
        {"open", [] { unlocksFileOps.open = [](const char*, int, mode_t) { errno = EROFS; return -1; }; }},
        {"write (disk full)",
         [] { unlocksFileOps.write = [](int, const void*, size_t) -> ssize_t { errno = ENOSPC; return -1; }; }},
        {"short write then full",
         [] {
             unlocksFileOps.write = [](int fd, const void* b, size_t) -> ssize_t {
                 static int calls = 0;
                 if (calls++ % 2 == 0)
                     return ::write(fd, b, 1);
                 errno = ENOSPC;
                 return -1;
             };
         }},
        {"fsync", [] { unlocksFileOps.fsync = [](int) { errno = EIO; return -1; }; }},
        {"rename", [] { unlocksFileOps.rename = [](const char*, const char*) { errno = EXDEV; return -1; }; }},
    };
    for (const Fault& f : faults) {
        SCOPED_TRACE(f.name);
        Put("1 0");
        unlocksFileOps = unlocksSystemFileOps;
        f.inject();
        ChangeUnlock(true, true);
        WriteUnlocks(save.c_str());
        unlocksFileOps = unlocksSystemFileOps;
        EXPECT_EQ(Get(), "1 0");
        EXPECT_EQ(Files(), std::vector<std::string>{"save.dat"});
        EXPECT_TRUE(GetMarioUnlocked() && GetSpinUnlocked());  // memory keeps the new flags
    }
}

TEST_F(SaveDir, ReadOnlyDirectoryKeepsTheOldSave)
{
    Put("1 0");
    chmod(dir.c_str(), 0555);
    ChangeUnlock(true, true);
    if (geteuid() == 0) {
        // Root writes anywhere: play the game as an ordinary user in a child process.
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            if (setgid(65534) != 0 || setuid(65534) != 0)
                _exit(2);
            WriteUnlocks(save.c_str());
            _exit(0);
        }
        int status = 0;
        waitpid(child, &status, 0);
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    } else {
        WriteUnlocks(save.c_str());
    }
    chmod(dir.c_str(), 0755);
    EXPECT_EQ(Get(), "1 0");
    EXPECT_EQ(Files(), std::vector<std::string>{"save.dat"});
}

// Where save.dat is not a plain file of ours that we may write, nothing by that name or behind it
// changes: a file the player made read-only, a link and its target, a directory, a FIFO, a file of
// another user. The new flags live on in memory.
TEST_F(SaveDir, ASaveThatIsNotOursToWriteStaysAsItIs)
{
    struct Case {
        const char* name;
        bool needsRoot;  // to give a file to another user
        std::function<void(const std::string& dir, const std::string& save)> make;
    };
    const Case cases[] = {
        {"read-only file", false,
         [](const std::string&, const std::string& save) {
             std::ofstream(save) << "1 0";
             chmod(save.c_str(), 0444);
         }},
        {"read-only for its owner, writable by others", false,
         [](const std::string&, const std::string& save) {
             std::ofstream(save) << "1 0";
             chmod(save.c_str(), 0466);
         }},
        {"link to a save elsewhere", false,
         [](const std::string& dir, const std::string& save) {
             std::ofstream(dir + "/elsewhere") << "1 0";
             ASSERT_EQ(symlink("elsewhere", save.c_str()), 0);
         }},
        {"dangling link", false,
         [](const std::string&, const std::string& save) { ASSERT_EQ(symlink("nowhere", save.c_str()), 0); }},
        {"directory", false, [](const std::string&, const std::string& save) { ASSERT_EQ(mkdir(save.c_str(), 0755), 0); }},
        {"FIFO", false, [](const std::string&, const std::string& save) { ASSERT_EQ(mkfifo(save.c_str(), 0644), 0); }},
        {"file of another user", true,
         [](const std::string&, const std::string& save) {
             std::ofstream(save) << "1 0";
             ASSERT_EQ(chown(save.c_str(), 65534, 65534), 0);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.needsRoot && geteuid() != 0)
            continue;
        for (const auto& name : Files()) {
            const std::string path = dir + "/" + name;
            if (rmdir(path.c_str()) != 0)
                unlink(path.c_str());
        }
        c.make(dir, save);
        const std::vector<std::string> before = Files();
        struct stat was;
        ASSERT_EQ(lstat(save.c_str(), &was), 0);
        std::string content;
        if (S_ISREG(was.st_mode) || S_ISLNK(was.st_mode))
            content = Get();  // through the link, if any

        ChangeUnlock(true, true);
        WriteUnlocks(save.c_str());

        struct stat now;
        ASSERT_EQ(lstat(save.c_str(), &now), 0);
        EXPECT_EQ(now.st_mode, was.st_mode);
        EXPECT_EQ(now.st_ino, was.st_ino);
        EXPECT_EQ(now.st_uid, was.st_uid);
        if (S_ISREG(was.st_mode) || S_ISLNK(was.st_mode)) {
            EXPECT_EQ(Get(), content);
        }
        EXPECT_EQ(Files(), before);
        EXPECT_TRUE(GetMarioUnlocked() && GetSpinUnlocked());
    }
}

// A save we may write is replaced, and keeps the permissions the player gave it.
TEST_F(SaveDir, ReplacedSaveKeepsItsPermissions)
{
    for (mode_t mode : {0600, 0640, 0644, 0660}) {
        SCOPED_TRACE(mode);
        Put("0 0");
        chmod(save.c_str(), mode);
        ChangeUnlock(true, false);
        WriteUnlocks(save.c_str());
        EXPECT_EQ(Get(), "1 0");
        struct stat st;
        ASSERT_EQ(lstat(save.c_str(), &st), 0);
        EXPECT_TRUE(S_ISREG(st.st_mode));
        EXPECT_EQ(st.st_mode & 07777, mode);
        EXPECT_EQ(Files(), std::vector<std::string>{"save.dat"});
    }
}

TEST_F(SaveDir, StaleTemporaryFileIsNeitherReadNorInTheWay)
{
    Put("0 0");
    const std::string stale = save + ".tmp" + std::to_string(getpid());
    std::ofstream(stale) << "1 1";
    LoadUnlocks(save.c_str());
    EXPECT_FALSE(GetMarioUnlocked());
    ChangeUnlock(true, false);
    WriteUnlocks(save.c_str());
    EXPECT_EQ(Get(), "1 0");
    EXPECT_EQ(Files(), std::vector<std::string>{"save.dat"});
}

TEST_F(SaveDir, TemporarySavesOfEndedRunsAreRemovedByTheNextWrite)
{
    Put("0 0");
    // No process has a number past the kernel's limit (at most 2^22), so these runs have ended.
    for (const char* name : {"save.dat.tmp99999999", "save.dat.tmp4999999"})
        std::ofstream(dir + "/" + name) << "1 1";
    // Kept: a running process's (the test's parent), and names not of the pattern.
    const std::vector<std::string> kept = {"other.dat.tmp99999999", "save.dat.tmp",
                                           "save.dat.tmp" + std::to_string(getppid()), "save.dat.tmp9x",
                                           "save.dattmp99999999"};
    for (const std::string& name : kept)
        std::ofstream(dir + "/" + name) << "1 1";
    ChangeUnlock(true, false);
    WriteUnlocks(save.c_str());
    EXPECT_EQ(Get(), "1 0");
    std::vector<std::string> expected = kept;
    expected.push_back("save.dat");
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(Files(), expected);
}

}  // namespace
