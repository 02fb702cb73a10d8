// The record of what a loop drew on black: its first clear and every clear after something else may
// have drawn blacken the whole back buffer; the others blacken exactly the boxes added since the last
// one (cut to the buffer), and leave out the boxes the pass covers opaque and the ones it keeps.
#include <gtest/gtest.h>

#include <vector>

#include "core/drawnboxes.h"
#include "core/graphics.h"
#include "tests/harness/harness.h"

namespace {

const Rgb kPaint{40, 80, 120};

void Paint() { clear_to_color(back_buffer, makecol(kPaint.r, kPaint.g, kPaint.b)); }

// Pixels whose state is not what the boxes say: black inside one of `black`, paint elsewhere.
int Wrong(const std::vector<BOX>& black)
{
    int wrong = 0;
    for (int y = 0; y < back_buffer->h; ++y)
        for (int x = 0; x < back_buffer->w; ++x) {
            bool in = false;
            for (const BOX& b : black)
                in = in || (x >= b.x0 && x < b.x1 && y >= b.y0 && y < b.y1);
            wrong += !(PixelAt(back_buffer, x, y) == (in ? Rgb{0, 0, 0} : kPaint));
        }
    return wrong;
}

const BOX kWhole{0, 0, 640, 480};

class DrawnBoxes : public ::testing::Test {
protected:
    void SetUp() override { HeadlessStart(); }
};

TEST_F(DrawnBoxes, FirstClearIsWholeThenOnlyTheBoxesOfThePassBefore)
{
    DRAWNBOXES drawn;
    Paint();
    drawn.ClearBackBuffer();
    EXPECT_EQ(Wrong({kWhole}), 0) << "the first clear";

    // The boxes of one pass: inside, off two edges, a single pixel, empty ones; cleared cut to the buffer.
    const std::vector<BOX> boxes = {{10, 20, 110, 60}, {-30, 400, 25, 520}, {600, -5, 700, 3}, {639, 479, 640, 480}};
    for (const BOX& b : boxes)
        drawn.Add(b);
    drawn.Add({50, 300, 50, 340});   // no width
    drawn.Add({200, 300, 100, 200}); // turned inside out
    Paint();
    drawn.ClearBackBuffer();
    EXPECT_EQ(Wrong(boxes), 0) << SaveFrame(back_buffer, "drawnboxes_pass");

    // Nothing added since: the next clear touches nothing.
    Paint();
    drawn.ClearBackBuffer();
    EXPECT_EQ(Wrong({}), 0);
}

// Whenever the buffer may hold more than the last pass drew, the next clear is whole again.
TEST_F(DrawnBoxes, ClearsWholeAfterForgetAnotherBufferOrTooManyBoxes)
{
    struct Case {
        const char* name;
        void (*between)(DRAWNBOXES&);
    } const cases[] = {
        {"forgotten", [](DRAWNBOXES& d) { d.Forget(); }},
        {"more boxes than kept", [](DRAWNBOXES& d) {
             for (int i = 0; i < 40; ++i)
                 d.Add({i, i, i + 2, i + 2});
         }},
        {"another back buffer", [](DRAWNBOXES&) {
             BITMAP* old = back_buffer;
             back_buffer = create_bitmap(640, 480);
             destroy_bitmap(old);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DRAWNBOXES drawn;
        drawn.ClearBackBuffer();
        drawn.Add({0, 0, 5, 5});
        c.between(drawn);
        Paint();
        drawn.ClearBackBuffer();
        EXPECT_EQ(Wrong({kWhole}), 0);
    }
}

TEST_F(DrawnBoxes, BoxesWhollyInsideTheCoveredOneAreLeftOut)
{
    DRAWNBOXES drawn;
    drawn.ClearBackBuffer();
    const BOX covered{100, 100, 300, 200};
    const BOX inside = covered, within{120, 110, 130, 190}, across{290, 150, 320, 160}, apart{0, 0, 50, 50};
    for (const BOX& b : {inside, within, across, apart})
        drawn.Add(b);
    Paint();
    drawn.ClearBackBuffer(covered);
    EXPECT_EQ(Wrong({across, apart}), 0) << SaveFrame(back_buffer, "drawnboxes_covered");
}

// A box asked to be kept is left as it stands only when the last pass drew exactly it, none of that
// pass's other boxes overlaps it and the clear is a partial one; every other box is cleared.
TEST_F(DrawnBoxes, KeepsOnlyBoxesTheLastPassDrewAloneAndExactly)
{
    DRAWNBOXES drawn;
    const BOX alone{10, 10, 60, 40}, overlapped{100, 100, 200, 150}, over{190, 140, 220, 170}, grown{300, 10, 340, 40};
    Paint();
    drawn.ClearBackBuffer(BOX{}, &alone, 1);
    EXPECT_FALSE(drawn.Kept(alone)) << "kept on the first, whole clear";
    EXPECT_EQ(Wrong({kWhole}), 0);

    for (const BOX& b : {alone, overlapped, over, BOX{300, 10, 330, 40}})
        drawn.Add(b);
    const BOX keep[] = {alone, overlapped, grown};
    Paint();
    drawn.ClearBackBuffer(BOX{}, keep, 3);
    EXPECT_TRUE(drawn.Kept(alone));
    EXPECT_FALSE(drawn.Kept(overlapped));
    EXPECT_FALSE(drawn.Kept(grown)) << "not the box the last pass drew";
    EXPECT_EQ(Wrong({overlapped, over, BOX{300, 10, 330, 40}}), 0) << SaveFrame(back_buffer, "drawnboxes_kept");

    drawnBoxesEveryClearWhole = true;
    drawn.Add(alone);
    Paint();
    drawn.ClearBackBuffer(BOX{}, &alone, 1);
    drawnBoxesEveryClearWhole = false;
    EXPECT_FALSE(drawn.Kept(alone)) << "kept while every clear is to be whole";
    EXPECT_EQ(Wrong({kWhole}), 0);
}

}  // namespace
