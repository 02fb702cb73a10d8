// Start-up time of the real game as a player sees it: from the exec of ./pebbleknot to the first menu
// frame on the X display, measured from outside the process. The menu is recognised by the selected
// row's colour (200, 200, 255) where "NEW GAME" stands; the game is then killed and started again. The
// game's CPU time up to its kill is printed beside, to tell its own work from waiting on the machine.
//   pk_startup_probe GAMEDIR [STARTS]   (DISPLAY set; prints each start and the median in ms)
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "tests/e2e/xpixels.h"

namespace {

double Now()
{
    timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

// Whether the band of the menu's first row shows the selected row's colour.
bool MenuShown(Display* display)
{
    XImage* image = XGetImage(display, DefaultRootWindow(display), 240, 260, 160, 36, AllPlanes, ZPixmap);
    if (!image)
        return false;
    bool found = false;
    for (int y = 0; y < image->height && !found; ++y)
        for (int x = 0; x < image->width && !found; ++x)
            found = PixelIs(image, x, y, 200, 200, 255);
    XDestroyImage(image);
    return found;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s GAMEDIR [STARTS]\n", argv[0]);
        return 2;
    }
    const int starts = argc > 2 ? std::atoi(argv[2]) : 10;
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "%s: cannot open the display\n", argv[0]);
        return 2;
    }
    std::vector<double> ms, cpuMs;
    for (int i = 0; i < starts; ++i) {
        // The previous game's window is gone before the clock starts.
        for (const double until = Now() + 5000; MenuShown(display);)
            if (Now() > until) {
                std::fprintf(stderr, "%s: a menu is still on the screen\n", argv[0]);
                return 1;
            }
        const double start = Now();
        const pid_t pid = fork();
        if (pid == 0) {
            if (chdir(argv[1]) != 0)
                _exit(127);
            setenv("SDL_AUDIODRIVER", "dummy", 1);
            setenv("SDL_AUDIO_DRIVER", "dummy", 1);
            execl("./pebbleknot", "pebbleknot", static_cast<char*>(nullptr));
            _exit(127);
        }
        bool shown = false;
        int status = 0;
        while (!shown && Now() - start < 20000) {
            shown = MenuShown(display);
            if (!shown && waitpid(pid, &status, WNOHANG) == pid) {
                std::fprintf(stderr, "%s: the game ended before its menu showed (status %d)\n", argv[0], status);
                return 1;
            }
        }
        const double elapsed = Now() - start;
        kill(pid, SIGKILL);
        rusage usage{};
        wait4(pid, &status, 0, &usage);
        const double cpu = (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e3 +
                           (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e3;
        if (!shown) {
            std::fprintf(stderr, "%s: no menu within 20 s\n", argv[0]);
            return 1;
        }
        ms.push_back(elapsed);
        cpuMs.push_back(cpu);
        std::printf("start %d: %.1f ms (%.1f ms of the game's own CPU time, its threads together)\n", i + 1,
                    elapsed, cpu);
    }
    auto median = [](std::vector<double> v) {
        std::sort(v.begin(), v.end());
        const size_t n = v.size();
        return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
    };
    std::sort(ms.begin(), ms.end());
    std::printf("start-up to the first menu frame: median %.1f ms of %zu starts (%.1f to %.1f); CPU time median "
                "%.1f ms\n",
                median(ms), ms.size(), ms.front(), ms.back(), median(cpuMs));
    XCloseDisplay(display);
    return 0;
}
