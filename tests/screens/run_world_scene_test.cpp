// The run's scene as layers: with solid fixture images placed so that each layer overlaps the one
// before it, every overlap shows the later layer: sky, far hills, hill, clouds, flag, peasant, troll,
// banner word.
#include <gtest/gtest.h>

#include <unistd.h>

#include <memory>
#include <string>
#include <vector>

#include "core/graphics.h"
#include "tests/harness/harness.h"
#include "tests/harness/run_world.h"
#include "tests/screens/run_loop_support.h"
#include "trollrun/trollrun.h"

namespace {

using namespace runtest;

const Rgb kFarHills{10, 20, 30}, kCloud{40, 50, 60}, kFlag{70, 80, 90}, kPeasant{100, 110, 120};

TEST(RunScene, EachLayerCoversTheOnesBeforeIt)
{
    HeadlessStart();
    GameFolder folder(PK_GAME_DIR, {"hillbg.bmp", "cloud.bmp", "mgflag.bmp", "peasant1.bmp", "peasant2.bmp",
                                    "peasant3.bmp", "troll1.bmp", "troll2.bmp", "troll3.bmp", "troll4.bmp"});
    const std::string dir = folder.Path();
    WriteBmp(dir + "/hillbg.bmp", 640, 230, [](int, int) { return kFarHills; });
    WriteBmp(dir + "/cloud.bmp", 200, 100, [](int, int) { return kCloud; });
    WriteBmp(dir + "/mgflag.bmp", 76, 104, [](int, int) { return kFlag; });
    for (int i = 1; i <= 3; ++i)
        WriteBmp(dir + "/peasant" + std::to_string(i) + ".bmp", 60, 78, [](int, int) { return kPeasant; });
    WriteTrollFrames(dir);

    TROLLRUN run;
    SetUpRunWorld(run);
    run.troll.animation.SetValue(0.0);
    run.inPlay = false;

    // The view at 1500: the first flag's image at screen x 358 to 433, rows 237 to 340, on the crest
    // at screen x 420; the troll at 220 to 329.
    run.scroll.SetValue(1500.0);
    const double cloudX[4] = {330, 0, 700, 700};
    const int cloudY[4] = {250, 260, 0, 0};
    for (int i = 0; i < 4; ++i) {
        run.cloudX[i].SetValue(cloudX[i]);
        run.cloudY[i] = cloudY[i];
    }
    for (TROLLRUN::PEASANT& p : run.peasants)
        p.position.SetValue(1500.0 + 5000);
    run.peasants[0].position.SetValue(1500.0 + 368);  // in front of the flag
    run.peasants[1].position.SetValue(1500.0 + 300);  // half behind the troll
    run.banner.NewText(0);                            // "HIT" at full strength over the troll

    clear_to_color(back_buffer, 0);
    run.DrawScene();
    BITMAP* frame = back_buffer;

    EXPECT_EQ(PixelAt(frame, 600, 100), (Rgb{190, 224, 228}));       // sky, row 100
    EXPECT_EQ(PixelAt(frame, 600, 255), kFarHills);                  // far hills over the sky
    EXPECT_EQ(PixelAt(frame, 600, 420), (Rgb{0, 158, 0}));           // hill over the far hills
    EXPECT_EQ(PixelAt(frame, 100, 300), kCloud);                     // cloud over the far hills
    EXPECT_EQ(PixelAt(frame, 440, 345), kCloud);                     // cloud over the hill's crest
    EXPECT_EQ(PixelAt(frame, 362, 255), kFlag);                      // flag over the cloud
    EXPECT_EQ(PixelAt(frame, 398, 310), kPeasant);                   // peasant over the flag
    EXPECT_EQ(PixelAt(frame, 310, 300), kTrollColour[0]);            // troll over the peasant
    EXPECT_EQ(PixelAt(frame, 350, 300), kPeasant);
    // The banner's word lies over the troll's top rows, in its own colour.
    const int top = CalculateYFromSineHill(1775) - 76;
    int word = 0;
    for (int y = top; y < top + 30; ++y)
        for (int x = 280; x < 330; ++x) {
            const Rgb p = PixelAt(frame, x, y);
            word += p.r >= 218 && p.g <= 2 && p.b >= 48 && p.b <= 52;
        }
    EXPECT_GT(word, 20);
    if (HasFailure())
        SaveFrame(frame, "scene_layers");
    run.DestroySprites();
}

}  // namespace
