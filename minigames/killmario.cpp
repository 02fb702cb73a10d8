/*
 * Plays one timed round in which a fireball must hit a figure riding a platform up and down.
 * PlayGame resets the state and registers the moving values, which are then stepped between
 * passes; the draw methods, called from back to front, also apply the rules: the platform's turns,
 * the launch, the hit and the fall. Each adds the boxes it drew to drawn, which the next pass's
 * clear works from. mario.standing ties them together: a hit clears it, which changes the picture,
 * rules out a second hit and makes the round won.
 */
#include "minigames/killmario.h"

#include "core/graphics.h"
#include "core/input.h"
#include "core/timer.h"
#include "minigames/levels.h"

KILLMARIO::FIREBALL::FIREBALL() : inFlight(false), used(false) {}
KILLMARIO::FIREBALL::~FIREBALL() {}

KILLMARIO::PLATFORM::PLATFORM() : top(100), bottom(400), speed(250) {}
KILLMARIO::PLATFORM::~PLATFORM() {}

KILLMARIO::MARIO::MARIO() : standing(true), y(0.0) {}
KILLMARIO::MARIO::~MARIO() {}

KILLMARIO::KILLMARIO() : speedBonus(0.0) {}

KILLMARIO::~KILLMARIO() {}

// Comes before PlayGame, whose drawing and hit test use the sprites' sizes.
void KILLMARIO::LoadArt()
{
    MINIGAME::LoadArt();
    marioSprite.LoadImage("mario1.bmp");
    marioFallingSprite.LoadImage("mario2.bmp");
    platformSprite.LoadImage("marioplat.bmp");
    bowserSprite.LoadImage("bowsera.bmp");
    bowserBreathingSprite.LoadImage("bowserb.bmp");
    fireballSprite.LoadImage("fireball.bmp");
    lavaSprite.LoadImage("lava.bmp");
    bridgeSprite.LoadImage("bridge.bmp");
    fireIconSprite.LoadImage("fire.bmp");
    breathSound.LoadSound("breath.mp3");
    sizzleSound.LoadSound("sizzle.mp3");
}

void KILLMARIO::ReleaseArt()
{
    marioSprite.DestroyImage();
    marioFallingSprite.DestroyImage();
    platformSprite.DestroyImage();
    bowserSprite.DestroyImage();
    bowserBreathingSprite.DestroyImage();
    fireballSprite.DestroyImage();
    lavaSprite.DestroyImage();
    bridgeSprite.DestroyImage();
    fireIconSprite.DestroyImage();
    breathSound.DestroySound();
    sizzleSound.DestroySound();
    MINIGAME::ReleaseArt();
}

bool KILLMARIO::PlayGame(int level)
{
    DisplayGoal("KILL MARIO!");

    timeLeft.SetValue(1000);
    speedBonus = KillMarioSpeedBonus(level);
    // Without a bonus, 1000 at 200 a second lasts about 5 seconds; a bonus of 50 makes it 250 a
    // second and 4 seconds.
    timeLeft.SetUPS(-200 - speedBonus);
    timeLeft.AddToProcessingList();

    platform.top = 100;
    platform.bottom = 400;
    platform.speed = 250;
    platform.y.SetValue(platform.top);
    // Starts at the top limit moving up; the first DrawPlatform finds it there and turns it down.
    platform.y.SetUPS(-(platform.speed + speedBonus));
    platform.y.AddToProcessingList();

    for (FIREBALL& f : fireballs)
        f.inFlight = false;
    // Fireballs the level takes away count as used from the start, so they show no icon and cannot
    // be launched: with 2 taken, 0 and 1 are used.
    for (int i = 0; i < kKillMarioFireballs; ++i)
        fireballs[i].used = i < KillMarioFireballsTaken(level);

    mario.standing = true;

    drawn.Forget();  // the splash, or another screen, drew last
    // A hit does not end the loop: the fall plays on until the time is up or Escape is released,
    // and the result is read from standing afterwards.
    while (!ButtonEscapeUp() && timeLeft.GetValueFloor() > 0) {
        DrawBackgroud();
        DrawFireballsLeft();
        DrawPlatform();
        DrawBowser();
        DrawMario();
        DrawFireball();
        DisplayTimer();
        FlipScreen();
    }

    // These values outlive the round as members, so left registered they would go on moving during
    // later screens. Removing one that is already off the list does nothing.
    platform.y.RemoveFromProcessingList();
    for (FIREBALL& f : fireballs)
        f.x.RemoveFromProcessingList();
    mario.velocity.RemoveFromProcessingList();
    timeLeft.RemoveFromProcessingList();
    return !mario.standing;
}

void KILLMARIO::DrawBackgroud()
{
    // A missing tile reads as 0 wide: then there is nothing to tile, and stepping by 0 would never end.
    // The lava's tiles cover their whole row opaque, so the clear leaves out what lies inside it.
    const int lavaW = lavaSprite.GetWidth();
    const BOX lava = lavaW > 0 ? BOX{0, 480 - lavaSprite.GetHeight(), 640, 480} : BOX{};
    drawn.ClearBackBuffer(lava);
    if (lavaW > 0)
        for (int x = 0; x < 640; x += lavaW)
            lavaSprite.DisplayXY(x, 480 - lavaSprite.GetHeight());
    drawn.Add(lava);
    const int bridgeW = bridgeSprite.GetWidth();
    if (bridgeW > 0)
        for (int x = 400; x < 640; x += bridgeW)
            bridgeSprite.DisplayXY(x, 300);
    if (bridgeW > 0)
        drawn.Add({400, 300, 640, 300 + bridgeSprite.GetHeight()});
}

void KILLMARIO::DrawFireballsLeft()
{
    for (int i = 0; i < kKillMarioFireballs; ++i)
        if (!fireballs[i].used) {
            fireIconSprite.DisplayMaskedXY(500 + 40 * i, 10);
            drawn.Add(fireIconSprite.BoxAt(500 + 40 * i, 10));
        }
}

void KILLMARIO::DrawPlatform()
{
    // The speed is set by direction, not negated: at 405, past a bottom of 400, it stays upward
    // for as many passes as the way back takes.
    if (platform.y.GetValueFloor() >= platform.bottom)
        platform.y.SetUPS(-(platform.speed + speedBonus));
    if (platform.y.GetValueFloor() <= platform.top)
        platform.y.SetUPS(platform.speed + speedBonus);
    platformSprite.DisplayMaskedXY(100, platform.y.GetValueFloor());
    drawn.Add(platformSprite.BoxAt(100, platform.y.GetValueFloor()));
}

void KILLMARIO::DrawBowser()
{
    SPRITE& pose = ButtonAPressed() ? bowserBreathingSprite : bowserSprite;
    // Placed by its height, so that either pose stands on the bridge's top at 300.
    pose.DisplayMaskedXY(500, 300 - pose.GetHeight());
    drawn.Add(pose.BoxAt(500, 300 - pose.GetHeight()));
}

void KILLMARIO::DrawMario()
{
    if (mario.standing) {
        // The feet follow the platform's top until a hit.
        marioSprite.DisplayMaskedXY(140, platform.y.GetValueFloor() - marioSprite.GetHeight());
        drawn.Add(marioSprite.BoxAt(140, platform.y.GetValueFloor() - marioSprite.GetHeight()));
        return;
    }
    marioFallingSprite.DisplayMaskedXY(140, SaturatedInt(mario.y));
    drawn.Add(marioFallingSprite.BoxAt(140, SaturatedInt(mario.y)));
    // velocity is stepped as a registered value, its UPS being the gravity; the height is added up
    // here, after drawing, so the first falling picture appears where the hit was.
    mario.y = mario.y + mario.velocity.GetValue() * FrameTime();
}

void KILLMARIO::DrawFireball()
{
    bool launched = false;
    for (FIREBALL& f : fireballs) {
        // Testing standing inside the loop lets one hit count even when two fireballs overlap the
        // figure in the same pass.
        if (mario.standing && f.inFlight && f.used &&
            Collision(&fireballSprite, f.x.GetValueFloor(), 250, &marioSprite, 140,
                      platform.y.GetValueFloor() - marioSprite.GetHeight())) {
            // Off the list, the platform stays where it was hit.
            platform.y.RemoveFromProcessingList();
            mario.standing = false;
            mario.y = platform.y.GetValueFloor() - marioSprite.GetHeight();
            // y grows downwards, so the figure first hops up. Without a bonus, 300 up against a
            // pull of 600 a second turns after half a second, about 75 pixels higher.
            mario.velocity.SetValue(-300 - speedBonus);
            mario.velocity.SetUPS(6 * speedBonus + 600);
            mario.velocity.AddToProcessingList();
            sizzleSound.PlaySound();
        }
        // Gone only when wholly past the left edge: one 40 wide is dropped from -41 on.
        if (f.inFlight && f.x.GetValueFloor() < -fireballSprite.GetWidth()) {
            f.inFlight = false;
            f.x.RemoveFromProcessingList();
        }
        // ButtonADown still holds for the rest of the loop, so without launched one press would
        // fire every unused fireball at once. The first unused one goes.
        if (!launched && ButtonADown() && !f.used) {
            launched = true;
            f.inFlight = true;
            f.used = true;
            f.x.SetValue(480);
            f.x.SetUPS(-600 - speedBonus);
            f.x.AddToProcessingList();
            breathSound.PlaySound();
        }
        if (f.inFlight) {
            fireballSprite.DisplayMaskedXY(f.x.GetValueFloor(), 250);
            drawn.Add(fireballSprite.BoxAt(f.x.GetValueFloor(), 250));
        }
    }
}

void KILLMARIO::DisplayTimer()
{
    DrawTimeLeft(timeLeft);
    drawn.Add(TimeLeftBox(timeLeft));
}
