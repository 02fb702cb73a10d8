// The whole life of the program: bring the services up in a fixed order, loop on the main menu,
// hand each choice to its mode, and shut the services down again.
#include <allegro.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>

#include "core/graphics.h"
#include "core/input.h"
#include "core/quit.h"
#include "core/replay.h"
#include "core/sound.h"
#include "core/timer.h"
#include "core/window.h"
#include "program/menuloop.h"
#include "trollrun/trollrun.h"

extern const char* windowIconXpm[];

int main(int, char**)
{
    TROLLRUN trollRun;
    // A recording keeps the seed; a replay gives it back.
    srand(StartSession(static_cast<uint32_t>(time(NULL))));
    // The game reads keys, never text: an empty compose table spares X's input method parsing the
    // locale's whole compose file at start-up (some 20 ms), unless the player names a file of their own.
    setenv("XCOMPOSEFILE", "/dev/null", 0);
    NameWindow(windowIconXpm);
    if (install_allegro(SYSTEM_AUTODETECT, &errno, atexit) != 0) {
        // Without a system driver (no X display) no message box can be shown, and every graphics
        // call after this would crash: report it like any other missing graphics mode.
        fprintf(stderr, "Unable to set any graphic mode\n%s\n",
                allegro_error[0] ? allegro_error : "No X display could be opened.");
        return 1;
    }
    // In place of the library's own handlers, which shut it down from inside the signal and abort
    // when the signal lands while the main thread holds the library's display lock.
    InstallQuitSignals();
    // A recording on a disk past its size limit gets a failed write, as on a full disk, not a kill.
    std::signal(SIGXFSZ, SIG_IGN);
    if (InitSound() != 0)
        return 1;
    LoadSong("motivati.xm");
    PlaySong();
    if (InitGraphics() != 0)
        return 1;
    InitTimer();
    InitInput();
    LoadSessionUnlocks("save.dat");

    MenuLoopSummary summary;
    try {
        RunMenuLoop(trollRun, summary);
    } catch (const QUITSIGNAL&) {
        // Ended from outside: every screen unwound, nothing was saved; shut down as after QUIT.
    }
    // A recorded or replayed game ends with what was played in it, to compare one with the other.
    if (Recording() || Replaying())
        fputs(FormatSummary(summary, SessionFlips(), "save.dat").c_str(), stderr);
    EndSession();

    DestroyInput();
    DestroyTimer();
    ReleaseGraphics();
    DestroySound();
    const std::string lost = SessionRecordingLoss();
    if (!lost.empty()) {
        fprintf(stderr, "pebbleknot: %s\n", lost.c_str());
        return kRecordingLostExitCode;
    }
    return 0;
}
END_OF_MAIN()
