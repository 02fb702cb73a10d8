// Every loader of this folder's files given something other than a regular file under the file's
// name: a FIFO (which blocks a plain open() until a writer comes), a directory, and a link to an
// endless device. Each loader must give up at once as it does for a missing file. The loads run in
// a child process with a watchdog, so a loader that blocks fails the test instead of hanging it.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <functional>
#include <ostream>
#include <string>

#include "core/sprite.h"
#include "core/textstrip.h"
#include "frontend/unlocks.h"
#include "platform/bmp/bmpcheck.h"
#include "platform/text/ttftext.h"
#include "tests/harness/harness.h"
#include "tests/unit/bmp_builder.h"

namespace {

// The game's own files, and the save file read and written by name.
struct Loader {
    const char* name;
    const char* realFile;  // in the game folder, for the link to a real file; nullptr: the save
    // Loads `path` and says whether it got the file (true) or behaved as for a missing one (false).
    std::function<bool(const std::string& path)> load;
};

const Loader kLoaders[] = {
    {"sprite", "logo.bmp",
     [](const std::string& path) {
         SPRITE s;
         s.LoadImage(path.c_str());
         return s.GetWidth() > 0;
     }},
    {"bmp_check", "logo.bmp", [](const std::string& path) { return BmpFileIsSafe(path.c_str()); }},
    {"font", "carbon.ttf",
     [](const std::string& path) {
         ALFONT_FONT* f = alfont_load_font(path.c_str());
         alfont_destroy_font(f);
         return f != nullptr;
     }},
    {"game_font", "carbon.ttf",
     [](const std::string& path) {
         GAMEFONT f;
         f.Load(path.c_str(), 36);
         return f.Loaded();
     }},
    {"save_load", nullptr,
     [](const std::string& path) {
         ChangeUnlock(true, true);  // a save that cannot be opened locks both
         LoadUnlocks(path.c_str());
         return GetMarioUnlocked() || GetSpinUnlocked();
     }},
    {"save_write", nullptr,
     [](const std::string& path) {
         struct stat before, after;
         lstat(path.c_str(), &before);
         ChangeUnlock(true, true);
         WriteUnlocks(path.c_str());
         lstat(path.c_str(), &after);
         // "Got the file" here means it was replaced: only a plain file may be.
         return after.st_ino != before.st_ino || (after.st_mode & S_IFMT) != (before.st_mode & S_IFMT);
     }},
};

enum class Kind { Fifo, Directory, LinkToDevice, LinkToRealFile };
const char* KindName(Kind k)
{
    switch (k) {
    case Kind::Fifo: return "fifo";
    case Kind::Directory: return "directory";
    case Kind::LinkToDevice: return "link_to_dev_zero";
    case Kind::LinkToRealFile: return "link_to_a_real_file";
    }
    return "?";
}

struct Case {
    const Loader* loader;
    Kind kind;
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.loader->name << " " << KindName(c.kind); }

std::vector<Case> AllCases()
{
    std::vector<Case> out;
    for (const Loader& l : kLoaders)
        for (Kind k : {Kind::Fifo, Kind::Directory, Kind::LinkToDevice, Kind::LinkToRealFile})
            out.push_back({&l, k});
    return out;
}

class SpecialFiles : public ::testing::TestWithParam<Case> {
protected:
    void SetUp() override
    {
        HeadlessStart();
        char tmpl[] = "/tmp/pk-loader-XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir = tmpl;
    }
    void TearDown() override { std::system(("rm -rf '" + dir + "'").c_str()); }
    std::string dir;
};

TEST_P(SpecialFiles, AreRefusedAtOnceLikeAMissingFile)
{
    const Case& c = GetParam();
    const std::string path = dir + "/" + (c.loader->realFile ? c.loader->realFile : "save.dat");
    std::string real;
    switch (c.kind) {
    case Kind::Fifo: ASSERT_EQ(mkfifo(path.c_str(), 0644), 0); break;
    case Kind::Directory: ASSERT_EQ(mkdir(path.c_str(), 0755), 0); break;
    case Kind::LinkToDevice: ASSERT_EQ(symlink("/dev/zero", path.c_str()), 0); break;
    case Kind::LinkToRealFile:
        if (c.loader->realFile) {
            real = std::string(PK_GAME_DIR) + "/" + c.loader->realFile;
        } else {
            real = dir + "/real-save";
            FILE* f = fopen(real.c_str(), "w");
            ASSERT_NE(f, nullptr);
            fputs("1 1", f);
            fclose(f);
        }
        ASSERT_EQ(symlink(real.c_str(), path.c_str()), 0);
        break;
    }
    const bool expectLoaded = c.kind == Kind::LinkToRealFile && c.loader->name != std::string("save_write");

    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        alarm(20);  // a watchdog only: every load here takes milliseconds
        _exit(c.loader->load(path) == expectLoaded ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_FALSE(WIFSIGNALED(status) && WTERMSIG(status) == SIGALRM) << "the loader blocked on the file";
    ASSERT_TRUE(WIFEXITED(status)) << "the loader crashed, signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), 0) << (expectLoaded ? "the real file behind the link was not loaded"
                                                       : "the file was taken as a data file");
    // Nothing by that name was changed or replaced.
    struct stat st;
    ASSERT_EQ(lstat(path.c_str(), &st), 0);
    switch (c.kind) {
    case Kind::Fifo: EXPECT_TRUE(S_ISFIFO(st.st_mode)); break;
    case Kind::Directory: EXPECT_TRUE(S_ISDIR(st.st_mode)); break;
    case Kind::LinkToDevice:
    case Kind::LinkToRealFile: EXPECT_TRUE(S_ISLNK(st.st_mode)); break;
    }
}

INSTANTIATE_TEST_SUITE_P(Loaders, SpecialFiles, ::testing::ValuesIn(AllCases()),
                         [](const ::testing::TestParamInfo<Case>& info) {
                             return std::string(info.param.loader->name) + "_" + KindName(info.param.kind);
                         });

}  // namespace
