// The hill drawn by its fast copies comes out exactly as the two whole-screen masked copies it stands
// for, at every source column of the hill's period (each falls differently on the four-pixel steps)
// and during the run-in from any source column.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>

#include "core/graphics.h"
#include "tests/harness/harness.h"
#include "tests/harness/run_world.h"
#include "trollrun/trollrun.h"

namespace {

class HillCopies : public ::testing::Test {
protected:
    void SetUp() override
    {
        HeadlessStart();
        run.DrawSineHillsInMemory();
        ASSERT_NE(run.hillBitmap, nullptr);
        hill = FullHeightHill(run);
        noise = create_bitmap(640, 480);
        expected = create_bitmap(640, 480);
        std::mt19937 rng(5);
        for (int y = 0; y < 480; ++y)
            for (int x = 0; x < 640; ++x)
                reinterpret_cast<uint32_t*>(noise->line[y])[x] = rng() & 0xFFFFFF;
    }
    void TearDown() override
    {
        destroy_bitmap(noise);
        destroy_bitmap(expected);
        destroy_bitmap(hill);
    }
    // The back buffer after DrawSineHill against the noise with the copies made as written out:
    // from column c to the screen's corner, and again from column 0 at 1280 - c when c > 640.
    int Mismatches(int s, unsigned sourceX)
    {
        run.scroll.SetValue(static_cast<double>(s));
        blit(noise, back_buffer, 0, 0, 0, 0, 640, 480);
        run.DrawSineHill(sourceX);
        blit(noise, expected, 0, 0, 0, 0, 640, 480);
        if (s < 0) {
            masked_blit(hill, expected, sourceX, 0, 0, 0, 640, 480);
        } else {
            int c = s;
            while (c > 1279)
                c -= 1280;
            masked_blit(hill, expected, c, 0, 0, 0, 640, 480);
            if (c > 640)
                masked_blit(hill, expected, 0, 0, 1280 - c, 0, 640, 480);
        }
        int n = 0;
        for (int y = 0; y < 480; ++y)
            for (int x = 0; x < 640; ++x)
                n += reinterpret_cast<uint32_t*>(back_buffer->line[y])[x] !=
                     reinterpret_cast<uint32_t*>(expected->line[y])[x];
        if (n)
            SaveFrame(back_buffer, "hill_s" + std::to_string(s) + "_x" + std::to_string(sourceX));
        return n;
    }

    TROLLRUN run;
    BITMAP* noise = nullptr;
    BITMAP* expected = nullptr;
    BITMAP* hill = nullptr;  // the full-height picture
};

TEST_F(HillCopies, EveryColumnOfThePeriodAndOnePeriodOn)
{
    for (int s = 0; s < 1280; ++s)
        ASSERT_EQ(Mismatches(s, 0), 0) << "s " << s;
    for (int s : {1280, 1281, 1919, 1920, 2559, 2560 * 400 + 3})
        ASSERT_EQ(Mismatches(s, 0), 0) << "s " << s;
}

TEST_F(HillCopies, RunInFromAnySourceColumn)
{
    for (unsigned sourceX : {0u, 1u, 2u, 3u, 333u, 640u, 641u, 1279u, 1280u})
        for (int s : {-700, -1})
            ASSERT_EQ(Mismatches(s, sourceX), 0) << "s " << s << " source x " << sourceX;
}

}  // namespace
