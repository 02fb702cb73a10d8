// The test harness: Allegro brought up with no drivers, the screen and back buffer as memory bitmaps,
// and a frame script that plays any blocking screen flip by flip through FlipScreen's frame hook.
#pragma once
#include <allegro.h>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

// Starts Allegro with SYSTEM_NONE, depth 32, the game's colour conversion, `screen` and `back_buffer` as
// 640x480 memory bitmaps (SCREEN_W/SCREEN_H read 640x480) and the text layer. Safe to call repeatedly;
// each call also resets the clock, the keys and the button flags (HeadlessReset).
void HeadlessStart();

// gameClock, the flip times and the frame counters to 0, every key up, every button flag false, no hook.
// Values a test registered on AllVectors stay registered; after every test (fixture destroyed) the
// harness fails the test if any value is still registered, and takes those values off.
void HeadlessReset();

// How many values are registered on AllVectors (nodes of the list).
int RegisteredValueCount();

// Thrown from inside FlipScreen when a screen runs past the script's frame limit.
struct FrameLimitExceeded : std::runtime_error {
    explicit FrameLimitExceeded(int flips);
};

// A frame script. Flips are numbered from 0 in the order FlipScreen is called after Install(). In flip n
// the hook sees the frame just shown (frame n, in `screen`), may capture it, applies the key changes
// scheduled for flip n (so the button sampling of flip n sees them), and advances gameClock by the
// flip's step. Uninstalls itself when destroyed.
class FrameScript {
public:
    explicit FrameScript(unsigned msPerFlip = 16);
    ~FrameScript();
    FrameScript(const FrameScript&) = delete;
    FrameScript& operator=(const FrameScript&) = delete;

    FrameScript& StepMs(unsigned ms);              // clock step of every flip
    FrameScript& StepMsAt(int flip, unsigned ms);  // clock step of one flip
    FrameScript& Down(int flip, int keyCode);      // key goes down at flip
    FrameScript& Up(int flip, int keyCode);        // key goes up at flip
    FrameScript& Tap(int flip, int keyCode);       // down at flip, up at flip + 1
    FrameScript& Hold(int fromFlip, int toFlip, int keyCode);  // down at fromFlip, up at toFlip
    FrameScript& Capture(int flip);                // keep a copy of frame `flip`
    FrameScript& Limit(int maxFlips);              // throw FrameLimitExceeded past this many flips
    FrameScript& Each(std::function<void(int flip)> fn);  // runs in every flip, after the keys are set

    FrameScript& Install();
    void Uninstall();

    int Flips() const { return flips; }
    BITMAP* Frame(int flip) const;  // a captured frame, or nullptr

private:
    static void Hook();
    void OnFlip();

    unsigned msPerFlip;
    std::map<int, unsigned> stepAt;
    std::multimap<int, std::pair<int, bool>> keyEvents;
    std::map<int, BITMAP*> captures;
    int limit = 100000;
    std::vector<std::function<void(int)>> each;
    int flips = 0;
    bool installed = false;
};

// A private game folder for a screen test: a fresh temporary directory holding a symbolic link to every
// data file of gameDir except those named in `without` (and never save.dat), made the working directory
// until the object goes, when the old working directory comes back and the folder is removed. Tests
// that grant unlocks thus write their save.dat there, never into the shared build/game.
class GameFolder {
public:
    explicit GameFolder(const std::string& gameDir, const std::vector<std::string>& without = {});
    ~GameFolder();
    GameFolder(const GameFolder&) = delete;
    GameFolder& operator=(const GameFolder&) = delete;
    const std::string& Path() const { return path; }

private:
    std::string path;
    std::string previous;
};

// Writes a bitmap to frames/<name>.bmp in the folder the test program started in, wherever the test
// has moved since (a GameFolder goes away with what is written into it), and returns the path; for
// failing tests. A null bitmap writes nothing.
std::string SaveFrame(BITMAP* bmp, const std::string& name);
// Pixels that differ between two bitmaps inside [x0, x1) x [y0, y1), by default the whole 640x480 frame.
int Differing(BITMAP* a, BITMAP* b, int x0 = 0, int y0 = 0, int x1 = 640, int y1 = 480);
// Whether two bitmaps have the same size and every pixel the same.
bool SamePixels(BITMAP* a, BITMAP* b);

struct Rgb {
    int r, g, b;
    bool operator==(const Rgb& o) const { return r == o.r && g == o.g && b == o.b; }
};
Rgb PixelAt(BITMAP* bmp, int x, int y);
// Pixels of the given colour inside [x0, x1) x [y0, y1).
int CountColour(BITMAP* bmp, int x0, int y0, int x1, int y1, Rgb colour);
// Pixels that are not the given colour inside [x0, x1) x [y0, y1).
int CountOther(BITMAP* bmp, int x0, int y0, int x1, int y1, Rgb colour);
void PrintTo(const Rgb& c, std::ostream* os);

// For screens drawn on black that clear only what their last pass drew: plays a screen twice with the
// same script, once with every clear a whole one and nothing kept (drawnBoxesEveryClearWhole: the
// frames of a full clear at the top of every pass) and once as it is, over a back buffer painted a
// colour no screen draws. `script` sets up a fresh script's keys, clock and limit; `play` runs the screen. The
// frames of each play, one digest a flip, and the first flip whose frames differ (-1 when none), whose
// frame of the second play is saved as frames/<name>.bmp.
struct FullClearComparison {
    std::vector<uint64_t> reference, played;
    int firstDiffering = -1;
};
FullClearComparison CompareWithFullClears(const std::function<void(FrameScript&)>& script,
                                          const std::function<void()>& play, const std::string& name);
