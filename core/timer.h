// The clock: a millisecond counter kept by a timer callback, the length of the last frame, and the
// frames shown in the last whole second. The three counters are shared with the timer thread.
#pragma once
#include <atomic>
#include <cstdint>

extern std::atomic<uint32_t> gameClock;
extern uint32_t prevFlipTime;
extern uint32_t curFlipTime;
extern std::atomic<int32_t> fps;
extern std::atomic<int32_t> currframe;

void InitTimer();
void DestroyTimer();
void UpdateGameClock();
void UpdateFPS();
void UpdateTimeInfoAfterScreenFlip();
double FrameTime();
unsigned int FrameTimeMS();
int GetFPS();
