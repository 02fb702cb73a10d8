/*
 * Runs a blocking screen without a window and lets a test script its input and look at its frames.
 * HeadlessStart comes first, as it sets up the screen and back_buffer that the rest draws on and
 * reads. Install makes one script the active one; each flip then goes from frameHook through Hook
 * to OnFlip, which copies the frame if asked, sets keys and moves gameClock. The bitmap helpers
 * count pixels in such frames, and CompareWithFullClears plays a screen twice this way and
 * compares digests. A listener added before main checks after each test for leftover values.
 */
#include "tests/harness/harness.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <climits>

#include <cstdlib>
#include <ostream>

#include "core/drawnboxes.h"
#include "core/graphics.h"
#include "core/headless.h"
#include "core/input.h"
#include "core/timer.h"
#include "core/vector.h"
#include "platform/text/ttftext.h"

#include <gtest/gtest.h>

namespace {
// The test program's own folder, read before any test moves into a GameFolder.
const std::string testFolder = [] {
    char cwd[PATH_MAX];
    return std::string(getcwd(cwd, sizeof cwd) ? cwd : ".");
}();
bool started = false;
// Not owned. Install points it at a script, and Uninstall or HeadlessReset clears it.
FrameScript* activeScript = nullptr;
// The headless screen, kept for the whole program: the exit handler detaches it from `screen`, and
// held here it is still reachable then, so the leak check at exit does not count it.
BITMAP* headlessScreen = nullptr;

// Checks after every test (its fixture already destroyed) that nothing is left on AllVectors: a screen
// that did not take its values off, or an object that outlived the test, fails that test, and its values
// are taken off so that the next test starts from an empty list.
class LeftoverValuesCheck : public ::testing::EmptyTestEventListener {
    void OnTestEnd(const ::testing::TestInfo&) override
    {
        const int left = RegisteredValueCount();
        if (left == 0)
            return;
        ADD_FAILURE() << left << " value(s) still registered on AllVectors when the test ended";
        // The head is read afresh each time round, because removing a value is what moves the list
        // on.
        while (const VECTOR_LIST::VECTOR_NODE* node = AllVectors.Head())
            node->vector->RemoveFromProcessingList();
    }
};

// The initialiser runs before main, and googletest takes ownership of the listener.
const bool leftoverCheckInstalled = [] {
    ::testing::UnitTest::GetInstance()->listeners().Append(new LeftoverValuesCheck);
    return true;
}();
}  // namespace

int RegisteredValueCount()
{
    int n = 0;
    for (const VECTOR_LIST::VECTOR_NODE* node = AllVectors.Head(); node; node = node->next)
        ++n;
    return n;
}

void HeadlessReset()
{
    // The dropped script still has installed set, but its Uninstall also compares activeScript, so
    // its later destruction cannot unhook a newer script.
    activeScript = nullptr;
    ResetHeadlessClockAndKeys();
}

void HeadlessStart()
{
    // Allegro is brought up once per process; started is set last, so a failed install is tried
    // again on the next call.
    if (!started) {
        if (install_allegro(SYSTEM_NONE, &errno, atexit) != 0)
            throw std::runtime_error("install_allegro(SYSTEM_NONE) failed");
        AttachHeadlessScreen();
        headlessScreen = screen;
        started = true;
    }
    clear_to_color(screen, 0);
    clear_to_color(back_buffer, 0);
    HeadlessReset();
}

FrameLimitExceeded::FrameLimitExceeded(int flips)
    : std::runtime_error("screen ran past the frame limit of " + std::to_string(flips) + " flips")
{
}

FrameScript::FrameScript(unsigned ms) : msPerFlip(ms) {}

FrameScript::~FrameScript()
{
    // Unhooked first so that no flip can reach freed captures. A null entry is a flip that never
    // came.
    Uninstall();
    for (auto& entry : captures)
        if (entry.second)
            destroy_bitmap(entry.second);
}

FrameScript& FrameScript::StepMs(unsigned ms) { msPerFlip = ms; return *this; }
FrameScript& FrameScript::StepMsAt(int flip, unsigned ms) { stepAt[flip] = ms; return *this; }
// Several changes may share a flip and apply in the order added, so the last one for a key wins.
FrameScript& FrameScript::Down(int flip, int code) { keyEvents.insert({flip, {code, true}}); return *this; }
FrameScript& FrameScript::Up(int flip, int code) { keyEvents.insert({flip, {code, false}}); return *this; }
// Tap(5, code) sets the key in flip 5 and clears it in flip 6.
FrameScript& FrameScript::Tap(int flip, int code) { return Down(flip, code).Up(flip + 1, code); }
FrameScript& FrameScript::Hold(int from, int to, int code) { return Down(from, code).Up(to, code); }
FrameScript& FrameScript::Capture(int flip) { captures.emplace(flip, nullptr); return *this; }
FrameScript& FrameScript::Limit(int maxFlips) { limit = maxFlips; return *this; }
FrameScript& FrameScript::Each(std::function<void(int)> fn) { each.push_back(std::move(fn)); return *this; }

FrameScript& FrameScript::Install()
{
    // flips is not reset, so a script installed again counts on from where it stopped.
    activeScript = this;
    frameHook = &FrameScript::Hook;
    installed = true;
    return *this;
}

void FrameScript::Uninstall()
{
    // Another script may have been installed since; the hook then serves that one and stays.
    if (installed && activeScript == this) {
        activeScript = nullptr;
        frameHook = nullptr;
    }
    installed = false;
}

BITMAP* FrameScript::Frame(int flip) const
{
    auto it = captures.find(flip);
    return it == captures.end() ? nullptr : it->second;
}

void FrameScript::Hook()
{
    if (activeScript)
        activeScript->OnFlip();
}

void FrameScript::OnFlip()
{
    const int n = flips++;
    // Limit(3) lets flips 0, 1 and 2 through and throws in the fourth call, before any capture or
    // key change.
    if (n >= limit)
        throw FrameLimitExceeded(limit);
    auto cap = captures.find(n);
    if (cap != captures.end() && !cap->second) {
        cap->second = create_bitmap(screen->w, screen->h);
        blit(screen, cap->second, 0, 0, 0, 0, screen->w, screen->h);
    }
    auto range = keyEvents.equal_range(n);
    for (auto it = range.first; it != range.second; ++it)
        key[it->second.first] = it->second.second ? 1 : 0;
    auto step = stepAt.find(n);
    // From a clock of 0, with 16 ms a flip and StepMsAt(1, 100), it reads 16, 116 and 132 after
    // flips 0, 1 and 2.
    gameClock += step == stepAt.end() ? msPerFlip : step->second;
    for (auto& fn : each)
        fn(n);
}

GameFolder::GameFolder(const std::string& gameDir, const std::vector<std::string>& without)
{
    char cwd[PATH_MAX];
    if (!getcwd(cwd, sizeof cwd))
        throw std::runtime_error("getcwd failed");
    previous = cwd;
    const char* tmp = getenv("TMPDIR");
    std::string tmpl = std::string(tmp && *tmp ? tmp : "/tmp") + "/pk-game-XXXXXX";
    // mkdtemp fills in the X's in the string itself, so path is taken only afterwards.
    if (!mkdtemp(&tmpl[0]))
        throw std::runtime_error("mkdtemp failed");
    path = tmpl;
    DIR* dir = opendir(gameDir.c_str());
    if (!dir)
        throw std::runtime_error("no game folder at " + gameDir);
    while (dirent* e = readdir(dir)) {
        const std::string name = e->d_name;
        if (name == "." || name == ".." || name == "save.dat" ||
            std::find(without.begin(), without.end(), name) != without.end())
            continue;
        // The link stores this text as it is, so a relative gameDir would be looked up from the
        // temporary folder.
        const std::string target = gameDir + "/" + name;
        if (symlink(target.c_str(), (path + "/" + name).c_str()) != 0)
            throw std::runtime_error("symlink failed for " + target);
    }
    closedir(dir);
    if (chdir(path.c_str()) != 0)
        throw std::runtime_error("chdir failed");
}

GameFolder::~GameFolder()
{
    // The folder is left before it is removed; if the old one cannot be entered, nothing is
    // deleted.
    if (chdir(previous.c_str()) != 0)
        return;
    if (DIR* dir = opendir(path.c_str())) {
        while (dirent* e = readdir(dir)) {
            const std::string name = e->d_name;
            // unlink removes a link itself, not the game file it points to.
            if (name != "." && name != "..")
                unlink((path + "/" + name).c_str());
        }
        closedir(dir);
    }
    rmdir(path.c_str());
}

std::string SaveFrame(BITMAP* bmp, const std::string& name)
{
    mkdir((testFolder + "/frames").c_str(), 0755);
    std::string path = testFolder + "/frames/" + name + ".bmp";
    if (bmp)
        save_bitmap(path.c_str(), bmp, nullptr);
    return path;
}

// Raw pixel values are compared, so both bitmaps need the same colour depth.
int Differing(BITMAP* a, BITMAP* b, int x0, int y0, int x1, int y1)
{
    int n = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
            if (getpixel(a, x, y) != getpixel(b, x, y))
                ++n;
    return n;
}

bool SamePixels(BITMAP* a, BITMAP* b)
{
    return a->w == b->w && a->h == b->h && Differing(a, b, 0, 0, a->w, a->h) == 0;
}

Rgb PixelAt(BITMAP* bmp, int x, int y)
{
    int c = getpixel(bmp, x, y);
    return {getr_depth(bitmap_color_depth(bmp), c), getg_depth(bitmap_color_depth(bmp), c),
            getb_depth(bitmap_color_depth(bmp), c)};
}

int CountColour(BITMAP* bmp, int x0, int y0, int x1, int y1, Rgb colour)
{
    int n = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
            if (PixelAt(bmp, x, y) == colour)
                ++n;
    return n;
}

int CountOther(BITMAP* bmp, int x0, int y0, int x1, int y1, Rgb colour)
{
    return (x1 - x0) * (y1 - y0) - CountColour(bmp, x0, y0, x1, y1, colour);
}

void PrintTo(const Rgb& c, std::ostream* os)
{
    *os << "(" << c.r << ", " << c.g << ", " << c.b << ")";
}

namespace {
// Needs a 32-bit bitmap, since each row is read as one uint32_t a pixel.
uint64_t FrameDigest(BITMAP* frame)
{
    uint64_t h = 1469598103934665603ull;  // FNV-1a's steps over every pixel, all 32 bits of it
    for (int y = 0; y < frame->h; ++y) {
        const uint32_t* row = reinterpret_cast<const uint32_t*>(frame->line[y]);
        for (int x = 0; x < frame->w; ++x) {
            h ^= row[x];
            h *= 1099511628211ull;
        }
    }
    return h;
}
}  // namespace

FullClearComparison CompareWithFullClears(const std::function<void(FrameScript&)>& script,
                                          const std::function<void()>& play, const std::string& name)
{
    FullClearComparison c;
    // The full-clear play goes first, because the second checks each flip against its digests.
    for (bool reference : {true, false}) {
        HeadlessReset();
        clear_to_color(back_buffer, reference ? makecol(0, 0, 0) : makecol(40, 80, 120));
        drawnBoxesEveryClearWhole = reference;
        FrameScript s;
        script(s);
        std::vector<uint64_t>& digests = reference ? c.reference : c.played;
        // Added after the script's own callbacks, so it runs last in each flip.
        s.Each([&](int flip) {
            digests.push_back(FrameDigest(screen));
            // A flip past the end of the reference play counts as differing.
            if (!reference && c.firstDiffering < 0 &&
                (size_t(flip) >= c.reference.size() || c.reference[flip] != digests.back())) {
                c.firstDiffering = flip;
                SaveFrame(screen, name);
            }
        });
        s.Install();
        struct Restore {
            ~Restore() { drawnBoxesEveryClearWhole = false; }
        } restore;  // also when the screen throws
        play();
    }
    // Lengths can still be unequal here only when the second play was the shorter: 10 reference
    // flips and 7 matching played ones give 7.
    if (c.firstDiffering < 0 && c.played.size() != c.reference.size())
        c.firstDiffering = int(std::min(c.played.size(), c.reference.size()));
    return c;
}
