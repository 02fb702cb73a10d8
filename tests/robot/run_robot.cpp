#include "tests/robot/run_robot.h"

#include "core/input.h"
#include "core/timer.h"

namespace {
// The seconds FlipScreen is about to step every VECTOR by: the frame script has already advanced
// gameClock for this flip.
double NextFrameTime()
{
    return (static_cast<double>(gameClock.load()) - static_cast<double>(curFlipTime)) / 1000.0;
}

// The value a VECTOR without bounds will hold after this flip's step (the same sum Update makes).
int NextFloor(const VECTOR& v, double dt)
{
    const double next = v.IsOnProcessingList() ? v.GetValue() + v.GetUPS() * dt : v.GetValue();
    return static_cast<int>(next);
}
}  // namespace

RunRobot::RunRobot(TROLLRUN& r, Aim a, int k) : run(r), aim(a), actionKey(k) {}

std::function<void(int)> RunRobot::Player()
{
    return [this](int flip) { OnFlip(flip); };
}

bool RunRobot::Playing(const TROLLRUN& run) { return run.inPlay && run.scroll.IsOnProcessingList(); }

bool RunRobot::PeasantInWindowNextPass(const TROLLRUN& run)
{
    const double dt = NextFrameTime();
    const int s = NextFloor(run.scroll, dt);
    for (const TROLLRUN::PEASANT& p : run.peasants) {
        const int d = NextFloor(p.position, dt) - s;
        if (!p.smashed && d > 240 && d <= 349)
            return true;
    }
    return false;
}

void RunRobot::OnFlip(int)
{
    if (holding) {
        key[actionKey] = 0;
        holding = false;
        return;
    }
    // A button still down at the last sample, or a key someone else pressed, gives no new press.
    if (!enabled || !Playing(run) || ButtonACur || key[actionKey])
        return;
    const bool target = PeasantInWindowNextPass(run);
    if (target == (aim == Aim::Peasants)) {
        key[actionKey] = 1;
        holding = true;
        ++presses;
    }
}
