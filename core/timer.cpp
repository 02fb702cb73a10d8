/*
 * Turns a millisecond tick into the length of the last frame and the frames shown per second.
 * Allegro calls the two callbacks, which touch nothing but atomics; each flip moves the two time
 * stamps on, so the frame length holds until the next flip.
 */
#include "core/timer.h"

#include <allegro.h>

#include "core/replay.h"

std::atomic<uint32_t> gameClock{0};
uint32_t prevFlipTime = 0;
uint32_t curFlipTime = 0;
std::atomic<int32_t> fps{0};
std::atomic<int32_t> currframe{0};

void UpdateGameClock()
{
    gameClock.fetch_add(1, std::memory_order_relaxed);
}
END_OF_FUNCTION(UpdateGameClock)

void UpdateFPS()
{
    // Read and zeroed in one step, so a flip counted in between is not lost.
    fps.store(currframe.exchange(0, std::memory_order_relaxed), std::memory_order_relaxed);
}
END_OF_FUNCTION(UpdateFPS)

void InitTimer()
{
    prevFlipTime = 0;
    curFlipTime = 0;
    gameClock = 0;
    fps = 0;
    install_timer();
    LOCK_FUNCTION(UpdateGameClock);
    LOCK_FUNCTION(UpdateFPS);
    install_int(UpdateGameClock, 1);
    install_int_ex(UpdateFPS, SECS_TO_TIMER(1));
}

void DestroyTimer()
{
    remove_timer();
}

void UpdateTimeInfoAfterScreenFlip()
{
    prevFlipTime = curFlipTime;
    curFlipTime = SessionClock(gameClock.load(std::memory_order_relaxed));  // or a replay's clock
    // A clock gone back, say from 5000 to 16, would wrap the unsigned difference; from 0 the frame
    // is 16 ms.
    if (curFlipTime < prevFlipTime)
        prevFlipTime = 0;
    currframe.fetch_add(1, std::memory_order_relaxed);
}

double FrameTime()
{
    return (static_cast<double>(curFlipTime) - static_cast<double>(prevFlipTime)) / 1000.0;
}

unsigned int FrameTimeMS()
{
    return curFlipTime - prevFlipTime;
}

int GetFPS()
{
    return fps.load(std::memory_order_relaxed);
}
