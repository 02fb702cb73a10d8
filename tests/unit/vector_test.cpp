// Animated values: stepping, wrapping, stopping, truncation and the registration list.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <vector>

#include "core/timer.h"
#include "core/vector.h"

namespace {

// Sets the clock so that FrameTime() reads `ms` milliseconds.
void SetFrameMs(uint32_t ms)
{
    // Both ends of the frame are written, so its length does not depend on what an earlier test
    // left behind. It stays in force for every later step until the next call.
    prevFlipTime = 1000;
    curFlipTime = 1000 + ms;
}

// Copies the vector pointers of the global AllVectors list in node order, so a test can compare
// contents and order with one EXPECT_EQ.
std::vector<VECTOR*> Registered()
{
    std::vector<VECTOR*> out;
    for (auto* n = AllVectors.Head(); n; n = n->next)
        out.push_back(n->vector);
    return out;
}

enum Mode { kFree, kWrap, kStop };

struct StepCase {
    // Also becomes the test's name suffix through the lambda at the instantiation, so it must be
    // unique and hold no spaces or punctuation.
    const char* name;
    Mode mode;
    double min, max, reset, ups, start;
    // One Update per entry; {1000, 0} is a one-second step followed by a step that adds nothing
    // but still tests the bounds.
    std::vector<uint32_t> framesMs;
    double value;  // after all steps
    double upsAfter;
};

// GoogleTest finds this by argument-dependent lookup and prints the case name in failure messages
// instead of the struct's raw bytes.
void PrintTo(const StepCase& c, std::ostream* os) { *os << c.name; }

class VectorStep : public ::testing::TestWithParam<StepCase> {};

TEST_P(VectorStep, EndsWhereTheRulesSay)
{
    const StepCase& c = GetParam();
    VECTOR v;
    v.SetMin(c.min);
    v.SetMax(c.max);
    v.SetResetValue(c.reset);
    v.SetUPS(c.ups);
    v.SetValue(c.start);
    if (c.mode == kWrap)
        v.EnableResettingAtBoundry(true);
    if (c.mode == kStop)
        v.EnableStoppingAtBoundry(true);
    // Update is called directly, so the value needs no place on the processing list.
    for (uint32_t ms : c.framesMs) {
        SetFrameMs(ms);
        v.Update();
    }
    // The value carries rounding from fractions of a second, hence the tolerance; the speed is
    // either left as set or zeroed.
    EXPECT_NEAR(v.GetValue(), c.value, 1e-9);
    EXPECT_DOUBLE_EQ(v.GetUPS(), c.upsAfter);
}

// A wrap adds the overshoot to the reset value: 3.5 + 10 * 0.1 = 4.5 is 0.5 past 4, giving 0 +
// 0.5. It happens once per step, so 10 becomes 6, and only the next step makes it 2. With min 2
// above max 1, 1.5 gives 7 + 0.5 = 7.5, where the lower bound would have given 6.5. A stop zeroes
// the speed but keeps the value, and is judged after the move: 4.0 falls to 3.0 and runs on, while
// 4.05 only reaches 4.04, still at or above 4, and halts.
INSTANTIATE_TEST_SUITE_P(
    Rules, VectorStep,
    ::testing::Values(
        StepCase{"DefaultCountsUpOnePerSecond", kFree, 0, 0, 0, 1.0, 0.0, {250, 750}, 1.0, 1.0},
        StepCase{"WrapKeepsOvershoot", kWrap, 0, 4, 0, 10, 3.5, {100}, 0.5, 10},
        StepCase{"WrapOncePerStepOnly", kWrap, 0, 4, 0, 10, 0.0, {1000}, 6.0, 10},
        StepCase{"WrapAgainNextStep", kWrap, 0, 4, 0, 10, 0.0, {1000, 0}, 2.0, 10},
        StepCase{"WrapBelowMinUsesResetMinusUndershoot", kWrap, 0, 4, 4, -10, 0.5, {100}, 3.5, -10},
        StepCase{"WrapAllZeroLeavesValue", kWrap, 0, 0, 0, 5, 0.0, {100}, 0.5, 5},
        StepCase{"WrapUpperBoundTestedFirst", kWrap, 2, 1, 7, 0, 1.5, {0}, 7.5, 0},
        StepCase{"WrapOnEqualityWithZeroFrame", kWrap, 0, 4, 1, 10, 4.0, {0}, 1.0, 10},
        StepCase{"WrapOnLowerEqualityWithZeroFrame", kWrap, 0, 4, 3, -10, 0.0, {0}, 3.0, -10},
        StepCase{"WrapAtTopThenNotAgainBelowMin", kWrap, 2, 4, 0, 10, 3.5, {100}, 0.5, 10},
        StepCase{"StopDoesNotClamp", kStop, 0, 4, 0, 10, 3.5, {100}, 4.5, 0},
        StepCase{"StopAtLowerBound", kStop, 0, 4, 0, -10, 0.5, {100}, -0.5, 0},
        StepCase{"StopDefaultBoundsStopsAtOnce", kStop, 0, 0, 0, 3, 17.0, {10}, 17.03, 0},
        StepCase{"StopOnEqualityWithZeroFrame", kStop, 0, 4, 0, 10, 0.0, {0}, 0.0, 0},
        StepCase{"StoppedAtTopLeavesWhenStepGoesBelow", kStop, 0, 4, 0, -10, 4.0, {100}, 3.0, -10},
        StepCase{"StoppedAtTopStaysWhenStepTooShort", kStop, 0, 4, 0, -10, 4.05, {1}, 4.04, 0},
        StepCase{"ZeroFrameLeavesValue", kFree, 0, 0, 0, 100, 2.5, {0}, 2.5, 100}),
    [](const ::testing::TestParamInfo<StepCase>& info) { return info.param.name; });

TEST(VectorFloor, TruncatesTowardZero)
{
    // The negative fractions tell truncation from a true floor: -2.7 must give -2, not -3, and
    // -0.5 must give 0.
    const std::pair<double, int> cases[] = {{-2.7, -2}, {-0.5, 0}, {-0.9, 0}, {2.7, 2},
                                            {0.0, 0},   {-1.0, -1}, {199.99, 199}};
    for (auto [value, floor] : cases) {
        VECTOR v;
        v.SetValue(value);
        EXPECT_EQ(v.GetValueFloor(), floor) << value;
    }
    VECTOR i;
    i.SetValue(-700);
    EXPECT_EQ(i.GetValueFloor(), -700);
}

// Beyond int's range the truncation holds at its ends (NaN reads 0), as after a frame of 2^31 - 1 ms
// moves a fading value by -3 per millisecond; the ends themselves are still exact.
TEST(VectorFloor, ValuesBeyondIntSaturate)
{
    // Fractions beside the limits pin where saturation starts: 2147483646.5 must still truncate to
    // 2147483646, while 2147483648.0 must hold at INT_MAX. A bare cast from double to int is
    // undefined for the out-of-range rows and for NaN.
    const std::pair<double, int> cases[] = {
        {-6.4e9, INT_MIN},        {6.4e9, INT_MAX},          {1e300, INT_MAX},
        {-1e300, INT_MIN},        {2147483647.0, INT_MAX},   {2147483647.9, INT_MAX},
        {2147483648.0, INT_MAX},  {-2147483648.0, INT_MIN},  {-2147483648.9, INT_MIN},
        {-2147483649.0, INT_MIN}, {2147483646.5, 2147483646}, {-2147483647.5, -2147483647},
        {HUGE_VAL, INT_MAX},      {-HUGE_VAL, INT_MIN},      {std::nan(""), 0},
    };
    for (auto [value, floor] : cases) {
        VECTOR v;
        v.SetValue(value);
        EXPECT_EQ(v.GetValueFloor(), floor) << value;
    }
    // No mode is on, so no bound halts the fall: 255 - 3 * 2147483647 = -6442450686, well below
    // INT_MIN.
    VECTOR fade;
    fade.SetValue(255.0);
    fade.SetUPS(-3000.0);
    SetFrameMs(0x7fffffffu);
    fade.Update();
    EXPECT_EQ(fade.GetValueFloor(), INT_MIN);
}

TEST(VectorSetters, EnablingOneModeTurnsTheOtherOff)
{
    VECTOR v;
    v.SetMax(4);
    v.SetUPS(10);
    v.EnableStoppingAtBoundry(true);
    v.EnableResettingAtBoundry(true);  // wrap now, not stop
    // The step reaches 4.5 either way; only a wrap brings it back to 0.5, so this value shows
    // which mode won.
    v.SetValue(3.5);
    SetFrameMs(100);
    v.Update();
    EXPECT_NEAR(v.GetValue(), 0.5, 1e-9);
    // The 100 ms frame and the speed of 10 are still in force, so the same step now ends at 4.5
    // with the speed zeroed.
    v.EnableStoppingAtBoundry(true);
    v.SetValue(3.5);
    v.Update();
    EXPECT_NEAR(v.GetValue(), 4.5, 1e-9);
    EXPECT_EQ(v.GetUPS(), 0);
}

// Switching a mode on switches the other off; switching a mode off touches only that mode. Each row is
// a sequence of switches, read back from one step of a value about to cross the upper bound.
TEST(VectorSetters, ModeSwitchesInAnyOrder)
{
    enum Switch { WrapOn, WrapOff, StopOn, StopOff };
    struct Case {
        const char* name;
        std::vector<Switch> switches;
        Mode mode;
    } const cases[] = {
        {"none", {}, kFree},
        {"wrap", {WrapOn}, kWrap},
        {"stop", {StopOn}, kStop},
        {"stop then wrap", {StopOn, WrapOn}, kWrap},
        {"wrap then stop", {WrapOn, StopOn}, kStop},
        {"wrap, stop switched off", {WrapOn, StopOff}, kWrap},
        {"stop, wrap switched off", {StopOn, WrapOff}, kStop},
        {"wrap on and off", {WrapOn, WrapOff}, kFree},
        {"stop on and off", {StopOn, StopOff}, kFree},
        {"wrap, stop on and off", {WrapOn, StopOn, StopOff}, kFree},
        {"stop, wrap on and off", {StopOn, WrapOn, WrapOff}, kFree},
        {"wrap twice, stop off", {WrapOn, WrapOn, StopOff}, kWrap},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        VECTOR v;
        v.SetMin(0);
        v.SetMax(4);
        // A reset value of 1 puts a wrap at 1 + 0.5 = 1.5, clear of the 4.5 that the other two
        // modes leave.
        v.SetResetValue(1);
        v.SetUPS(10);
        v.SetValue(3.5);
        for (Switch s : c.switches) {
            if (s == WrapOn || s == WrapOff)
                v.EnableResettingAtBoundry(s == WrapOn);
            else
                v.EnableStoppingAtBoundry(s == StopOn);
        }
        SetFrameMs(100);  // 3.5 + 1.0 crosses 4
        v.Update();
        const double value = c.mode == kWrap ? 1.5 : 4.5;
        // Free and stopped values both end at 4.5, so only the speed tells them apart.
        const double ups = c.mode == kStop ? 0.0 : 10.0;
        EXPECT_NEAR(v.GetValue(), value, 1e-9);
        EXPECT_DOUBLE_EQ(v.GetUPS(), ups);
    }
}

TEST(VectorList, RegistrationIsOnceAndInOrder)
{
    // The list is global to the test program, so a registration left by another test would spoil
    // the exact comparisons below.
    ASSERT_TRUE(Registered().empty());
    VECTOR a, b, c;
    a.AddToProcessingList();
    b.AddToProcessingList();
    a.AddToProcessingList();  // twice: no second node
    c.AddToProcessingList();
    EXPECT_EQ(Registered(), (std::vector<VECTOR*>{&a, &b, &c}));

    a.RemoveFromProcessingList();
    EXPECT_FALSE(a.IsOnProcessingList());
    EXPECT_EQ(Registered(), (std::vector<VECTOR*>{&b, &c}));
    a.RemoveFromProcessingList();  // unregistered: nothing happens
    EXPECT_EQ(Registered(), (std::vector<VECTOR*>{&b, &c}));
    b.RemoveFromProcessingList();
    c.RemoveFromProcessingList();
    EXPECT_TRUE(Registered().empty());
}

TEST(VectorList, DestroyedVectorLeavesTheListAndOthersKeepTheirOrder)
{
    VECTOR a, c;
    a.AddToProcessingList();
    {
        // Registered between a and c, this one's node sits in the middle, so its destruction must
        // join the nodes on both sides.
        VECTOR b;
        b.AddToProcessingList();
        c.AddToProcessingList();
        ASSERT_EQ(Registered().size(), 3u);
    }
    EXPECT_EQ(Registered(), (std::vector<VECTOR*>{&a, &c}));
    // The global list is left empty for whichever test runs next.
    a.RemoveFromProcessingList();
    c.RemoveFromProcessingList();
}

TEST(VectorList, OnlyRegisteredVectorsMove)
{
    VECTOR moving, still;
    moving.SetUPS(2);
    still.SetUPS(2);
    moving.AddToProcessingList();
    SetFrameMs(500);
    UpdateAllVectors();
    // 2 per second over 500 ms is 1.0; the unregistered twin has the same speed and must not move.
    EXPECT_DOUBLE_EQ(moving.GetValue(), 1.0);
    EXPECT_DOUBLE_EQ(still.GetValue(), 0.0);
    moving.RemoveFromProcessingList();
}

TEST(VectorList, LocalListFreesItsNodesAndLeavesVectorsAlone)
{
    VECTOR a, b;
    {
        // A list of its own, apart from AllVectors; its nodes go at the end of this block while
        // the two values live on.
        VECTOR_LIST list;
        list.AddVector(&a);
        list.AddVector(&b);
        list.AddVector(&a);
        int n = 0;
        for (auto* node = list.Head(); node; node = node->next)
            ++n;
        EXPECT_EQ(n, 2);
        list.RemoveTail();
        ASSERT_NE(list.Head(), nullptr);
        EXPECT_EQ(list.Head()->vector, &a);
        EXPECT_EQ(list.Head()->next, nullptr);
        list.RemoveVector(&b);  // not there: nothing happens
        EXPECT_EQ(list.Head()->vector, &a);
    }
    EXPECT_DOUBLE_EQ(a.GetValue(), 0.0);
}

// Registrations and removals in any mix (the oldest, the newest, one in the middle, the tail, one
// registered again after it left) between flips: the nodes stay in registration order and the flip
// steps exactly the VECTORs the nodes refer to, each once.
TEST(VectorList, StepsExactlyTheRegisteredAfterAnyMixOfChanges)
{
    // The values keep their default speed of 1 per second, so one UpdateAll moves each listed
    // value by exactly 1.0.
    SetFrameMs(1000);
    // Sized once and never resized, because the list and the model both hold pointers to the
    // elements.
    std::vector<VECTOR> values(12);
    VECTOR_LIST list;
    std::vector<VECTOR*> model;  // what the nodes should refer to, in order
    // The model follows the list's rule: a second registration is ignored and the first position
    // kept.
    auto add = [&](int i) {
        list.AddVector(&values[i]);
        if (std::find(model.begin(), model.end(), &values[i]) == model.end())
            model.push_back(&values[i]);
    };
    auto remove = [&](int i) {
        list.RemoveVector(&values[i]);
        model.erase(std::remove(model.begin(), model.end(), &values[i]), model.end());
    };
    auto removeTail = [&] {
        list.RemoveTail();
        // RemoveTail accepts an empty list, but pop_back on an empty vector is undefined.
        if (!model.empty())
            model.pop_back();
    };
    auto check = [&](int round) {
        std::vector<VECTOR*> nodes;
        for (auto* n = list.Head(); n; n = n->next)
            nodes.push_back(n->vector);
        // A fatal assertion returns from this lambda only, so later rounds still run after a
        // failure; the round number tells them apart.
        ASSERT_EQ(nodes, model) << "round " << round;
        // Values accumulate over the rounds, so each is compared with its own earlier reading; a
        // skipped node would show +0 and a doubled one +2.
        std::vector<double> before;
        for (VECTOR& v : values)
            before.push_back(v.GetValue());
        list.UpdateAll();
        for (size_t i = 0; i < values.size(); ++i) {
            const bool listed = std::find(model.begin(), model.end(), &values[i]) != model.end();
            ASSERT_DOUBLE_EQ(values[i].GetValue(), before[i] + (listed ? 1.0 : 0.0)) << "round " << round << " value " << i;
        }
    };
    for (int i = 0; i < 8; ++i)
        add(i);
    check(0);
    remove(0);           // the head
    remove(4);           // the middle
    removeTail();        // 7
    add(4);              // back, now at the tail
    add(2);              // already there
    // The order is now 1, 2, 3, 5, 6, 4: the returning 4 goes to the end, and the repeated 2 does
    // not move.
    check(1);
    removeTail();        // 4 again
    removeTail();        // 6
    add(9);              // appended after a removed tail
    remove(9);
    add(10);
    add(0);
    // The order is now 1, 2, 3, 5, 10, 0.
    check(2);
    remove(11);          // never registered
    for (int i = 0; i < 12; ++i)
        remove(i);
    removeTail();        // on an empty list
    check(3);
    // Added in falling index order on a list that has been emptied, so the nodes must read 3, 1.
    add(3);
    add(1);
    check(4);
}

}  // namespace
