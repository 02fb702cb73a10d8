// Whatever is in the game's folder, the game gets round: every data file missing, empty, cut to half
// its length, replaced by random bytes of the same length, by a FIFO or by a directory, and each time
// a whole tour is played (menu, a run through a checkpoint of each minigame, its results, both modes,
// QUIT). The damaged file is left as it was and the save is never lost; save.dat has cases of its own.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <map>
#include <random>
#include <sstream>
#include <string>

#include "core/datafiles.h"
#include "core/vector.h"
#include "tests/harness/harness.h"
#include "tests/hostile/tour.h"
#include "trollrun/trollrun.h"

namespace {

// The run's own images, which a test can look at while the run plays; the menu's and the minigames'
// images live inside their screens.
const std::map<std::string, std::function<SPRITE*(TROLLRUN&)>> kRunImages = {
    {"hillbg.bmp", [](TROLLRUN& r) { return &r.hillBgSprite; }},
    {"cloud.bmp", [](TROLLRUN& r) { return &r.cloudSprite; }},
    {"peasant1.bmp", [](TROLLRUN& r) { return &r.peasantSprite1; }},
    {"peasant2.bmp", [](TROLLRUN& r) { return &r.peasantSprite2; }},
    {"peasant3.bmp", [](TROLLRUN& r) { return &r.peasantSprite3; }},
    {"bar.bmp", [](TROLLRUN& r) { return &r.barSprite; }},
    {"barred.bmp", [](TROLLRUN& r) { return &r.barRedSprite; }},
    {"bargreen.bmp", [](TROLLRUN& r) { return &r.barGreenSprite; }},
    {"mgflag.bmp", [](TROLLRUN& r) { return &r.miniGameFlagSprite; }},
    {"troll1.bmp", [](TROLLRUN& r) { return &r.troll.frame1; }},
    {"troll2.bmp", [](TROLLRUN& r) { return &r.troll.frame2; }},
    {"troll3.bmp", [](TROLLRUN& r) { return &r.troll.frame3; }},
    {"troll4.bmp", [](TROLLRUN& r) { return &r.troll.frame4; }},
};

enum class Damage { Missing, Empty, Half, Random, Fifo, Directory };
const Damage kDamages[] = {Damage::Missing, Damage::Empty,  Damage::Half,
                           Damage::Random,  Damage::Fifo,   Damage::Directory};
const char* Name(Damage d)
{
    switch (d) {
    case Damage::Missing: return "missing";
    case Damage::Empty: return "empty";
    case Damage::Half: return "half";
    case Damage::Random: return "random";
    case Damage::Fifo: return "fifo";
    case Damage::Directory: return "directory";
    }
    return "?";
}

std::string ReadAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

void WriteAll(const std::string& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
    ASSERT_TRUE(out.good()) << path;
}

std::string RandomBytes(size_t n, const std::string& name)
{
    std::mt19937 rng(static_cast<uint32_t>(std::hash<std::string>()(name)));
    std::string s(n, '\0');
    for (char& c : s)
        c = static_cast<char>(rng());
    return s;
}

// Puts the damaged form of `original` (its bytes) at `path`, where nothing is yet.
void Make(Damage d, const std::string& path, const std::string& original)
{
    switch (d) {
    case Damage::Missing: break;
    case Damage::Empty: WriteAll(path, ""); break;
    case Damage::Half: WriteAll(path, original.substr(0, original.size() / 2)); break;
    case Damage::Random: WriteAll(path, RandomBytes(original.size(), path)); break;
    case Damage::Fifo: ASSERT_EQ(mkfifo(path.c_str(), 0644), 0) << path; break;
    case Damage::Directory: ASSERT_EQ(mkdir(path.c_str(), 0755), 0) << path; break;
    }
}

// What a path holds: its kind, permissions and, for a file, its bytes.
struct Entry {
    bool exists = false;
    mode_t mode = 0;
    std::string bytes;
    std::string link;
    bool operator==(const Entry& o) const
    {
        return exists == o.exists && mode == o.mode && bytes == o.bytes && link == o.link;
    }
};
Entry Look(const std::string& path)
{
    Entry e;
    struct stat st;
    if (lstat(path.c_str(), &st) != 0)
        return e;
    e.exists = true;
    e.mode = st.st_mode;
    if (S_ISREG(st.st_mode))
        e.bytes = ReadAll(path);
    if (S_ISLNK(st.st_mode)) {
        char buf[4096];
        const ssize_t n = readlink(path.c_str(), buf, sizeof buf);
        e.link.assign(buf, n > 0 ? size_t(n) : 0);
    }
    return e;
}
void PrintTo(const Entry& e, std::ostream* os)
{
    *os << (e.exists ? "mode " + std::to_string(e.mode) + ", " + std::to_string(e.bytes.size()) + " bytes"
                     : std::string("nothing"));
    if (!e.link.empty())
        *os << ", link to " << e.link;
}

TourPlan Plan(const std::string& name, int spinScore = 0)
{
    TourPlan plan;
    plan.pristineGameDir = PK_GAME_DIR;
    plan.spinScore = spinScore;
    plan.name = name;
    plan.msPerFlip = 100;  // a slow machine's frames: the same screens in half the flips of the default
    return plan;
}

// What every tour must have done, whatever was damaged.
void ExpectWholeTour(const TourResult& r)
{
    ASSERT_FALSE(r.choices.empty());
    EXPECT_EQ(r.choices.back(), 3) << "the tour did not end on QUIT";
    EXPECT_GE(r.runs, 1);
    EXPECT_TRUE(r.sawKillMario) << "no run reached a Kill Mario checkpoint in " << r.runs << " runs";
    EXPECT_TRUE(r.sawStopTheDisk) << "no run reached a Stop the Disk checkpoint in " << r.runs << " runs";
    ASSERT_EQ(r.modeStages.size(), 2u) << "both modes must be played";
    EXPECT_EQ(r.choices[r.choices.size() - 3], 1);
    EXPECT_EQ(r.choices[r.choices.size() - 2], 2);
    for (size_t i = 0; i < r.modeStages.size(); ++i) {
        EXPECT_GE(r.modeStages[i], 1);
        EXPECT_EQ(r.modeTotals[i], r.modeStages[i]) << "the results showed another total";
    }
    EXPECT_EQ(RegisteredValueCount(), 0);
}

class HostileDataFile : public ::testing::TestWithParam<const char*> {};

TEST_P(HostileDataFile, EachDamageIsPlayedThroughAndLeftAsItWas)
{
    const std::string name = GetParam();
    const std::string original = ReadAll(std::string(PK_GAME_DIR) + "/" + name);
    ASSERT_GT(original.size(), 100u) << name << " is not in the game folder";
    for (Damage d : kDamages) {
        SCOPED_TRACE(name + " " + Name(d));
        HeadlessStart();
        srand(1234);
        GameFolder folder(PK_GAME_DIR, {name});
        Make(d, name, original);
        WriteAll("save.dat", "1 1");  // both modes open from the start
        const Entry before = Look(name);

        TourPlan plan = Plan(name + " " + Name(d));
        const auto image = kRunImages.find(name);
        if (image != kRunImages.end())
            plan.watch = image->second;
        const TourResult r = PlayTour(plan);
        ExpectWholeTour(r);
        // A damaged image is refused whole: the sprite stays empty, nothing of it is drawn.
        if (image != kRunImages.end()) {
            EXPECT_EQ(r.watchedWidth, 0);
        }
        EXPECT_TRUE(r.marioAtStart && r.spinAtStart);
        // A damaged song is no song; any other damage leaves the song playing.
        EXPECT_EQ(r.songLoaded, name != "motivati.xm");
        EXPECT_EQ(Look(name), before) << "the game changed what it found in place of " << name;
        EXPECT_EQ(ReadAll("save.dat"), "1 1") << "the save was lost";
        rmdir(name.c_str());  // the folder's removal unlinks files only
        if (HasFailure())
            return;
    }
}

INSTANTIATE_TEST_SUITE_P(Files, HostileDataFile, ::testing::ValuesIn(kGameDataFiles),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                             std::string s = info.param;
                             for (char& c : s)
                                 if (c == '.')
                                     c = '_';
                             return s;
                         });

// save.dat in every form: what the first menu offers, and what is left of the save after a tour whose
// run reaches the score that unlocks both modes and so writes the save.
struct SaveCase {
    const char* name;
    std::function<void()> make;  // in the tour's folder
    bool mario, spin;            // as read before the first menu
    std::function<void(const std::string& folder)> check;
};

void ExpectSaveIs(const std::string& bytes)
{
    EXPECT_EQ(Look("save.dat").bytes, bytes);
    struct stat st;
    ASSERT_EQ(lstat("save.dat", &st), 0);
    EXPECT_TRUE(S_ISREG(st.st_mode));
}

const off_t kHugeSave = 100 << 20;

std::vector<SaveCase> SaveCases()
{
    return {
        {"missing", [] {}, false, false, [](const std::string&) { ExpectSaveIs("1 1"); }},
        {"empty", [] { WriteAll("save.dat", ""); }, false, false,
         [](const std::string&) { ExpectSaveIs("1 1"); }},
        {"half", [] { WriteAll("save.dat", "1"); }, true, false,
         [](const std::string&) { ExpectSaveIs("1 1"); }},
        {"random", [] { WriteAll("save.dat", "\xb7" "1\x93"); }, false, false,
         [](const std::string&) { ExpectSaveIs("1 1"); }},
        {"fifo", [] { ASSERT_EQ(mkfifo("save.dat", 0644), 0); }, false, false,
         [](const std::string&) {
             struct stat st;
             ASSERT_EQ(lstat("save.dat", &st), 0);
             EXPECT_TRUE(S_ISFIFO(st.st_mode));
         }},
        {"directory", [] { ASSERT_EQ(mkdir("save.dat", 0755), 0); }, false, false,
         [](const std::string&) {
             struct stat st;
             ASSERT_EQ(lstat("save.dat", &st), 0);
             EXPECT_TRUE(S_ISDIR(st.st_mode));
         }},
        // A link is read through but never written through or replaced.
        {"symlink",
         [] {
             WriteAll("elsewhere.dat", "0 1");
             ASSERT_EQ(symlink("elsewhere.dat", "save.dat"), 0);
         },
         false, true,
         [](const std::string&) {
             EXPECT_EQ(Look("save.dat").link, "elsewhere.dat");
             EXPECT_EQ(ReadAll("elsewhere.dat"), "0 1");
         }},
        {"read-only",
         [] {
             WriteAll("save.dat", "1 0");
             ASSERT_EQ(chmod("save.dat", 0444), 0);
         },
         true, false,
         [](const std::string&) {
             ExpectSaveIs("1 0");
             struct stat st;
             ASSERT_EQ(stat("save.dat", &st), 0);
             EXPECT_EQ(st.st_mode & 0777, 0444u);
         }},
        // Flags, then 100 MB of nothing: read from its start without taking it all in, and replaced
        // by the new flags, the old ones kept.
        {"100 MB",
         [] {
             WriteAll("save.dat", "0 1");
             ASSERT_EQ(truncate("save.dat", kHugeSave), 0);
         },
         false, true, [](const std::string&) { ExpectSaveIs("1 1"); }},
    };
}

TEST(HostileSave, EveryFormIsReadOrRefusedAndTheOldSaveIsNeverLost)
{
    for (const SaveCase& c : SaveCases()) {
        SCOPED_TRACE(std::string("save.dat ") + c.name);
        HeadlessStart();
        srand(2024);
        GameFolder folder(PK_GAME_DIR);
        c.make();
        if (HasFatalFailure())
            return;

        TourPlan plan = Plan(std::string("save.dat ") + c.name, 21000);
        plan.watch = kRunImages.at("peasant1.bmp");
        const TourResult r = PlayTour(plan);
        ExpectWholeTour(r);
        EXPECT_GT(r.watchedWidth, 0) << "the intact peasant image was not loaded";
        EXPECT_EQ(r.marioAtStart, c.mario);
        EXPECT_EQ(r.spinAtStart, c.spin);
        EXPECT_GE(r.bestScore, 21000);
        c.check(folder.Path());
        rmdir("save.dat");
        if (HasFailure())
            return;
    }
}

}  // namespace
