// The tour's player and main's loop as the tour plays it; see tour.h.
#include "tests/hostile/tour.h"

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "core/graphics.h"
#include "core/input.h"
#include "core/sound.h"
#include "core/textstrip.h"
#include "frontend/menu.h"
#include "frontend/mgmode.h"
#include "frontend/unlocks.h"
#include "minigames/killmario.h"
#include "minigames/stopdisk.h"
#include "tests/harness/harness.h"
#include "tests/robot/minigame_robot.h"
#include "tests/robot/run_robot.h"
#include "trollrun/trollrun.h"

namespace {

struct BitmapFree {
    void operator()(BITMAP* b) const
    {
        if (b)
            destroy_bitmap(b);
    }
};
using Bitmap = std::unique_ptr<BITMAP, BitmapFree>;

const int kRunKey = KEY_RCONTROL;   // the run robot's action key
const int kGameKey = KEY_LCONTROL;  // the minigame robot's

// A band of `height` rows written the way a screen writes the line, on black: compared row by row
// with the frame, so a title or a total is recognised in whatever font the folder gives (the
// built-in one when carbon.ttf is unusable, since the reference is written with the same handle).
Bitmap Line(const GAMEFONT& font, const std::string& text, int height)
{
    Bitmap b(create_bitmap(640, height));
    clear_to_color(b.get(), makecol(0, 0, 0));
    WriteLine(b.get(), font, TEXT_CENTRE, 320, 0, makecol(255, 255, 255), -1, true, text.c_str());
    return b;
}

bool ShowsBand(BITMAP* frame, int top, BITMAP* line)
{
    for (int y = 0; y < line->h; ++y)
        if (std::memcmp(frame->line[top + y], line->line[y], size_t(line->w) * 4) != 0)
            return false;
    return true;
}

class TourPlayer {
public:
    enum Phase { MENU, RUN, MODE };

    TourPlayer(TROLLRUN& run, const TourPlan& plan, TourResult& result)
        : run(run), plan(plan), result(result), runRobot(run, RunRobot::Aim::Peasants, kRunKey),
          gameRobot(MinigameRobot::WIN, kGameKey)
    {
        // The robot's reference images come from the pristine folder: it reads them on first use.
        char here[4096];
        if (!getcwd(here, sizeof here) || chdir(plan.pristineGameDir.c_str()) != 0)
            throw std::runtime_error("cannot enter " + plan.pristineGameDir);
        Bitmap blank(create_bitmap(640, 480));
        clear_to_color(blank.get(), 0);
        gameRobot.ReadPlatformY(blank.get());
        if (chdir(here) != 0)
            throw std::runtime_error("cannot return to the tour's folder");
        // The fonts the screens load, from the tour's own folder.
        titleFont.Load("carbon.ttf", 24);
        bigFont.Load("carbon.ttf", 36);
        killTitle = Line(titleFont, "KILL MARIO!", 24);
        diskTitle = Line(titleFont, "STOP THE DISK!!!", 24);
    }

    void Enter(Phase p, std::vector<int> menuKeys = {})
    {
        phase = p;
        flipsInPhase = 0;
        keys = std::move(menuKeys);
        gamesAtEntry = gameRobot.GamesSeen();
        runStarted = false;
        closed = false;
        totalShown = 0;
        escapeFlips = 0;
    }

    bool RunGoalsMet() const
    {
        return result.sawKillMario && result.sawStopTheDisk && run.score >= plan.spinScore;
    }

    int TotalShown() const { return totalShown; }

    void OnFlip()
    {
        ++result.flips;
        ++flipsInPhase;
        for (int k : {KEY_SPACE, KEY_DOWN, KEY_ESC})
            key[k] = 0;
        if (phase == MENU) {
            // One key every fourth flip, each down for one flip.
            const int i = flipsInPhase / 4 - 1;
            if (flipsInPhase % 4 == 0 && i >= 0 && i < int(keys.size()))
                key[keys[i]] = 1;
            return;
        }
        if (phase == RUN)
            OnRunFlip();
        else
            OnModeFlip();
    }

private:
    void OnRunFlip()
    {
        if (!runStarted) {
            if (flipsInPhase % 8 == 3)
                key[KEY_SPACE] = 1;  // closes the intro
            runStarted = RunRobot::Playing(run);
            return;
        }
        if (run.inPlay) {
            if (plan.watch && RunRobot::Playing(run))
                result.watchedWidth = std::max(result.watchedWidth, plan.watch(run)->GetWidth());
            if (!RunRobot::Playing(run)) {
                // A checkpoint: the banner, the minigame or its verdict.
                if (ShowsBand(screen, 228, killTitle.get()))
                    result.sawKillMario = true;
                if (ShowsBand(screen, 228, diskTitle.get()))
                    result.sawStopTheDisk = true;
            }
            gameRobot.SetGoal(MinigameRobot::WIN);
            gameRobot.OnFlip();
            runRobot.OnFlip(0);
            // With the goals met, one Escape press and release ends the run.
            if (RunGoalsMet() && RunRobot::Playing(run)) {
                runRobot.Enable(false);
                key[KEY_ESC] = escapeFlips++ == 0;
            }
            return;
        }
        // Game over, then the results, closed by a press.
        if (flipsInPhase % 8 == 0)
            key[KEY_SPACE] = 1;
    }

    // A mode's first stage is played to win, the rest to lose; its results are closed once shown.
    void OnModeFlip()
    {
        const int played = gameRobot.GamesSeen() - gamesAtEntry;
        if (gameRobot.Seen() == MinigameRobot::OTHER)
            gameRobot.SetGoal(played < 1 ? MinigameRobot::WIN : MinigameRobot::LOSE);
        gameRobot.OnFlip();
        if (closed || gameRobot.Seen() != MinigameRobot::OTHER)
            return;
        for (int total = 1; total <= played + 1; ++total) {
            Bitmap& line = totals[total];
            if (!line)
                line = Line(bigFont, "TOTAL STAGES: " + std::to_string(total), 36);
            if (ShowsBand(screen, 222, line.get())) {
                key[KEY_SPACE] = 1;
                closed = true;
                totalShown = total;
                return;
            }
        }
    }

    TROLLRUN& run;
    const TourPlan& plan;
    TourResult& result;
    RunRobot runRobot;
    MinigameRobot gameRobot;
    GAMEFONT titleFont, bigFont;
    Bitmap killTitle, diskTitle;
    std::map<int, Bitmap> totals;
    Phase phase = MENU;
    int flipsInPhase = 0;
    std::vector<int> keys;
    int gamesAtEntry = 0;
    bool runStarted = false;
    bool closed = false;
    int totalShown = 0;
    int escapeFlips = 0;
};

// Menu keys for each choice: Down skips locked rows and stops at QUIT, so three Downs always reach it.
std::vector<int> KeysFor(int choice)
{
    std::vector<int> k(size_t(choice), KEY_DOWN);
    k.push_back(KEY_SPACE);
    return k;
}

// Sound as main runs it, closed however the tour ends.
struct SoundSession {
    SoundSession()
    {
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        ok = InitSound() == 0;
    }
    ~SoundSession()
    {
        if (ok)
            DestroySound();
    }
    bool ok;
};

// Ends the program when the tour it watches is still going at its deadline: a frame limit cannot
// catch a screen that never gets back from a blocking call.
class Watchdog {
public:
    Watchdog(int seconds, std::string what) : what(std::move(what))
    {
        thread = std::thread([this, seconds] {
            std::unique_lock<std::mutex> lock(mutex);
            if (!wake.wait_for(lock, std::chrono::seconds(seconds), [this] { return done; })) {
                std::fprintf(stderr, "tour \"%s\" still running after %d s: stuck\n", this->what.c_str(),
                             seconds);
                std::_Exit(2);
            }
        });
    }
    ~Watchdog()
    {
        {
            std::lock_guard<std::mutex> lock(mutex);
            done = true;
        }
        wake.notify_all();
        thread.join();
    }

private:
    std::string what;
    std::mutex mutex;
    std::condition_variable wake;
    bool done = false;
    std::thread thread;
};

}  // namespace

TourResult PlayTour(const TourPlan& plan)
{
    Watchdog watchdog(plan.wallSeconds, plan.name);
    TourResult result;
    SoundSession sound;
    if (!sound.ok)
        throw std::runtime_error("sound did not start on SDL's dummy driver");
    LoadSong("motivati.xm");
    PlaySong();
    result.songLoaded = bgmusic != nullptr;
    ChangeUnlock(false, false);  // as at program start: a flag the save does not give stays locked
    LoadUnlocks("save.dat");
    result.marioAtStart = GetMarioUnlocked();
    result.spinAtStart = GetSpinUnlocked();

    TROLLRUN run;
    TourPlayer player(run, plan, result);
    FrameScript script(plan.msPerFlip);
    script.Limit(plan.flipLimit).Each([&](int) { player.OnFlip(); }).Install();

    // main's loop: runs until the run goals are met, then each mode, then QUIT.
    bool modesDone[2] = {false, false};
    for (;;) {
        int want = 3;
        if (!player.RunGoalsMet() && result.runs < plan.maxRuns)
            want = 0;
        else if (!modesDone[0] && GetMarioUnlocked())
            want = 1;
        else if (!modesDone[1] && GetSpinUnlocked())
            want = 2;
        player.Enter(TourPlayer::MENU, KeysFor(want));
        const int choice = DisplayMainMenu(GetMarioUnlocked() ? 1 : 0, GetSpinUnlocked() ? 1 : 0);
        result.choices.push_back(choice);
        if (choice == 0) {
            player.Enter(TourPlayer::RUN);
            run.DoTrollRun();
            ++result.runs;
            result.bestScore = std::max(result.bestScore, run.score);
        } else if (choice == 1 || choice == 2) {
            player.Enter(TourPlayer::MODE);
            KILLMARIO killMario;
            STOPDISK stopDisk;
            result.modeStages.push_back(MiniGameMode(choice - 1, killMario, stopDisk));
            modesDone[choice - 1] = true;
            result.modeTotals.push_back(player.TotalShown());
        } else {
            break;
        }
    }
    script.Uninstall();
    UpdateInput();
    return result;
}
