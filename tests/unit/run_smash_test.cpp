// One attack press resolved on a run set up directly on the record: the attack window and its edges,
// several peasants in one press, the combo's score and healing, the caps, "BAD", the run-in, the
// bursts it starts and the smash sound.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "core/sound.h"
#include "platform/sound/fsound_test.h"
#include "tests/harness/harness.h"
#include "trollrun/trollrun.h"

namespace {

const char* const kWords[] = {"HIT", "MISS", "BAD"};

struct SmashCase {
    const char* name;
    int s;                   // scroll position
    std::vector<int> offsets;  // peasants at world x = s + offset
    bool firstSmashed;       // the first of them was smashed before the press
    int combo, health, score;
    // expected after the press
    int comboAfter, hitsAfter, badsAfter, healthAfter, scoreAfter;
    int word;                // 0 HIT, 2 BAD
    int smashedCount;
};

void PrintTo(const SmashCase& c, std::ostream* os) { *os << c.name; }

int Bursts(const TROLLRUN::EXPLODERLIST& list)
{
    int n = 0;
    for (TROLLRUN::EXPLODER* b = list.head; b; b = b->next)
        ++n;
    return n;
}

class Smash : public ::testing::TestWithParam<SmashCase> {
protected:
    void SetUp() override { HeadlessStart(); }
};

TEST_P(Smash, OnePressChangesTheCountersAsTheRulesSay)
{
    const SmashCase& c = GetParam();
    TROLLRUN run;
    run.scroll.SetValue(c.s);
    for (int i = 0; i < 10; ++i)
        run.SetPeasantLoc(i, c.s + 5000 + 100 * i, -100.0);  // far beyond the window
    for (size_t i = 0; i < c.offsets.size(); ++i)
        run.SetPeasantLoc(3 + int(i), c.s + c.offsets[i], -100.0);
    if (c.firstSmashed)
        run.peasants[3].DestroyPeasant();
    run.combo = c.combo;
    run.health = c.health;
    run.score = c.score;
    run.hits = 10;
    run.bads = 4;
    run.comboFade.SetValue(-30.0);
    run.banner.text = 1;  // an older "MISS" still shown

    run.CollisionDetectPeasants();

    EXPECT_EQ(run.combo, c.comboAfter);
    EXPECT_EQ(run.hits, 10 + c.hitsAfter);
    EXPECT_EQ(run.bads, 4 + c.badsAfter);
    EXPECT_EQ(run.health, c.healthAfter);
    EXPECT_EQ(run.score, c.scoreAfter);
    EXPECT_STREQ(kWords[run.banner.text], kWords[c.word]);
    EXPECT_EQ(run.banner.fade.GetValue(), 255.0) << "the new word starts at full opacity";
    EXPECT_TRUE(run.banner.fade.IsOnProcessingList());
    EXPECT_EQ(run.comboFade.GetValue(), c.smashedCount > 0 ? 255.0 : -30.0);

    // Each smashed peasant lies still as the smashed image and has its own burst at its feet.
    int smashedNow = 0;
    for (size_t i = 0; i < c.offsets.size(); ++i) {
        TROLLRUN::PEASANT& p = run.peasants[3 + i];
        if (c.firstSmashed && i == 0)
            continue;
        if (!p.IsAlive()) {
            ++smashedNow;
            EXPECT_TRUE(p.GetEscaped()) << "a smashed peasant can no longer get past";
            EXPECT_FALSE(p.position.IsOnProcessingList());
        }
    }
    EXPECT_EQ(smashedNow, c.smashedCount);
    ASSERT_EQ(Bursts(run.exploders), c.smashedCount);
    TROLLRUN::EXPLODER* b = run.exploders.head;
    for (size_t i = 0; i < c.offsets.size() && b; ++i) {
        if (c.firstSmashed && i == 0)
            continue;
        const int x = c.s + c.offsets[i];
        EXPECT_EQ(b->particleX[0].GetValue(), x);
        EXPECT_EQ(b->particleY[0].GetValue(), CalculateYFromSineHill(x + 30));
        b = b->next;
    }
    for (int i = 0; i < 10; ++i) {
        if (i < 3 || i >= 3 + int(c.offsets.size())) {
            EXPECT_TRUE(run.peasants[i].IsAlive()) << "peasant " << i << " outside the window";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Presses, Smash,
    ::testing::Values(
        //        name                 s      offsets     sm?  combo hp  score   combo hits bads hp  score word n
        SmashCase{"EdgeAt240IsBad", 1000, {240}, false, 0, 200, 0, 0, 0, 1, 180, 0, 2, 0},
        SmashCase{"EdgeAt241IsHit", 1000, {241}, false, 0, 200, 0, 1, 1, 0, 201, 52, 0, 1},
        SmashCase{"EdgeAt349IsHit", 1000, {349}, false, 0, 200, 0, 1, 1, 0, 201, 52, 0, 1},
        SmashCase{"EdgeAt350IsBad", 1000, {350}, false, 0, 200, 0, 0, 0, 1, 180, 0, 2, 0},
        SmashCase{"TwoInTheWindowAtCombo3", 1000, {260, 330}, false, 3, 200, 1000, 5, 2, 0, 202, 1118, 0, 2},
        SmashCase{"BadAtHealth15FloorsAt0", 1000, {}, false, 7, 15, 90, 0, 0, 1, 0, 90, 2, 0},
        SmashCase{"Combo49To50CapsHealthAt300", 1000, {300}, false, 49, 299, 0, 50, 1, 0, 300, 150, 0, 1},
        SmashCase{"AtFullHealthStays300", 1000, {300}, false, 0, 300, 0, 1, 1, 0, 300, 52, 0, 1},
        SmashCase{"Combo24To25HealsTwo", 1000, {300}, false, 24, 100, 0, 25, 1, 0, 102, 100, 0, 1},
        SmashCase{"SmashedPeasantAloneIsBad", 1000, {300}, true, 6, 100, 500, 0, 0, 1, 80, 500, 2, 0},
        SmashCase{"SmashedAndLivingOnlyLivingCounts", 1000, {300, 320}, true, 0, 100, 0, 1, 1, 0, 101, 52, 0, 1},
        SmashCase{"RunInUsesTheNegativeScroll", -300, {300}, false, 0, 200, 0, 1, 1, 0, 201, 52, 0, 1},
        SmashCase{"RunInWindowIsNotTheClampedOne", -300, {600}, false, 2, 200, 0, 0, 0, 1, 180, 0, 2, 0},
        SmashCase{"LeftOfTheWindowIsBad", 1000, {100}, false, 1, 200, 0, 0, 0, 1, 180, 0, 2, 0}),
    [](const ::testing::TestParamInfo<SmashCase>& info) { return info.param.name; });

// A run of smashes: each one's value and healing follow the combo it makes.
TEST(SmashCombo, ValueAndHealingFollowTheCombo)
{
    HeadlessStart();
    const struct { int comboBefore; int points; int heal; } rows[] = {
        {0, 52, 1}, {1, 54, 1}, {9, 70, 1}, {23, 98, 1}, {24, 100, 2}, {48, 148, 2},
        {49, 150, 3}, {73, 198, 3}, {74, 200, 4}, {99, 250, 5},
    };
    for (const auto& row : rows) {
        TROLLRUN run;
        run.scroll.SetValue(0);
        for (int i = 0; i < 10; ++i)
            run.SetPeasantLoc(i, 5000, -100.0);
        run.SetPeasantLoc(0, 300, -100.0);
        run.combo = row.comboBefore;
        run.health = 100;
        run.score = 0;
        run.CollisionDetectPeasants();
        EXPECT_EQ(run.score, row.points) << "combo " << row.comboBefore + 1;
        EXPECT_EQ(run.health, 100 + row.heal) << "combo " << row.comboBefore + 1;
    }
}

// A "BAD" right after a "HIT" replaces the fading word at once, at full opacity.
TEST(SmashBanner, NewWordReplacesAFadingOne)
{
    HeadlessStart();
    TROLLRUN run;
    run.banner.NewText(0);
    run.banner.fade.SetValue(40.0);
    run.health = 100;
    for (int i = 0; i < 10; ++i)
        run.SetPeasantLoc(i, 5000, -100.0);
    run.CollisionDetectPeasants();
    EXPECT_EQ(run.banner.text, 2);
    EXPECT_EQ(run.banner.fade.GetValue(), 255.0);
    EXPECT_EQ(run.banner.fade.GetUPS(), -700.0);
}

// The smash sound on the real mixer: heard on a smash, cut and restarted by a second smash of the same
// press (one channel sounding), and not played by a "BAD".
TEST(SmashSound, PlaysOnEachSmashAndASecondSmashRestartsIt)
{
    HeadlessStart();
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    ASSERT_EQ(InitSound(), 0);
    {
        TROLLRUN run;
        run.smushSound.LoadSound(PK_GAME_DIR "/smush.mp3");
        run.smushSound.AllowSoundOverlapping(false);
        ASSERT_NE(run.smushSound.sample, nullptr);
        run.health = 100;
        run.scroll.SetValue(0);
        for (int i = 0; i < 10; ++i)
            run.SetPeasantLoc(i, 5000, -100.0);

        run.CollisionDetectPeasants();  // nothing there
        EXPECT_EQ(FSOUND_Test_PlayingChannels(), 0) << "a BAD makes no smash sound";
        EXPECT_EQ(run.smushSound.channel, -1);

        run.SetPeasantLoc(0, 300, -100.0);
        run.CollisionDetectPeasants();
        EXPECT_TRUE(FSOUND_IsPlaying(run.smushSound.channel));
        EXPECT_EQ(FSOUND_Test_PlayingChannels(), 1);
        const int first = run.smushSound.channel;

        run.SetPeasantLoc(1, 280, -100.0);
        run.SetPeasantLoc(2, 320, -100.0);
        run.CollisionDetectPeasants();
        EXPECT_TRUE(FSOUND_IsPlaying(run.smushSound.channel));
        EXPECT_FALSE(FSOUND_IsPlaying(first));
        EXPECT_EQ(FSOUND_Test_PlayingChannels(), 1) << "two smashes in one press: the second cuts the first";
        run.smushSound.DestroySound();
    }
    DestroySound();
}

}  // namespace
