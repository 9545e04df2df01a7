// The render scale follows the frame times: down in steps while frames miss the budget, up again
// only when the larger image would still fit with room to spare, never for a stray long frame.
#include "engine/render/render_scale_governor.h"

#include <cmath>
#include <vector>

#include <gtest/gtest.h>

using engine::RenderScaleGovernor;

namespace {

constexpr double BUDGET = 1.0 / 30.0;

// Feeds `frames` frames of `seconds` each; returns the scales it changed to, in order.
std::vector<float> Feed(RenderScaleGovernor& g, int frames, double seconds) {
  std::vector<float> changes;
  for (int i = 0; i < frames; ++i) {
    if (g.AddFrame(seconds)) changes.push_back(g.Scale());
  }
  return changes;
}

}  // namespace

TEST(RenderScaleGovernor, StepsDownWhileFramesMissTheBudgetAndStopsAtTheFloor) {
  RenderScaleGovernor g;
  EXPECT_EQ(g.Scale(), 1.0f);
  EXPECT_TRUE(Feed(g, 29, 0.05).empty());  // a decision needs a whole window
  EXPECT_EQ(Feed(g, 1, 0.05), std::vector<float>{0.9f});
  EXPECT_NEAR(g.LastMean(), 0.05, 1e-12);
  EXPECT_EQ(Feed(g, 30 * 10, 0.05), (std::vector<float>{0.8f, 0.7f, 0.6f, 0.5f, 0.4f}));
  EXPECT_EQ(g.Scale(), 0.4f);
}

TEST(RenderScaleGovernor, StepsUpOnlyWhenTheLargerImageWouldFitWithRoomToSpare) {
  struct Case {
    const char* name;
    double frame;  // seconds, at scale 0.5
    bool raises;
  };
  // At 0.5 a step up draws 1.44 times the pixels: it must fit 0.8 of the budget (26.7 ms) when grown.
  for (const Case& c :
       {Case{"18 ms grows to 25.9 ms", 0.018, true}, Case{"19 ms grows to 27.4 ms", 0.019, false},
        Case{"within the budget but no room", 0.030, false}}) {
    SCOPED_TRACE(c.name);
    RenderScaleGovernor::Settings noHold;
    noHold.holdWindows = 0;
    RenderScaleGovernor g(noHold);
    Feed(g, 30 * 5, 0.1);
    ASSERT_EQ(g.Scale(), 0.5f);
    const std::vector<float> changes = Feed(g, 30, c.frame);
    EXPECT_EQ(changes, c.raises ? std::vector<float>{0.6f} : std::vector<float>{});
  }
  // A machine that speeds up climbs back to full size once the scale it left has waited out its hold.
  RenderScaleGovernor g;
  Feed(g, 30 * 5, 0.1);
  EXPECT_TRUE(Feed(g, 30 * 19, 1.0 / 60.0).empty());
  EXPECT_EQ(Feed(g, 30 * 20, 1.0 / 60.0), (std::vector<float>{0.6f, 0.7f, 0.8f, 0.9f, 1.0f}));
}

TEST(RenderScaleGovernor, AMachineOnTheEdgeSettlesInsteadOfFlickering) {
  // Full size just misses the budget, one step down has plenty of room (as under 30 Hz vsync).
  RenderScaleGovernor g;
  double clock = 0.0, atFull = 0.0;
  int changes = 0;
  while (clock < 600.0) {
    const double frame = g.Scale() > 0.95f ? 0.034 : 1.0 / 60.0;
    clock += frame;
    if (g.Scale() > 0.95f) atFull += frame;
    changes += g.AddFrame(frame);
  }
  EXPECT_GE(g.Scale(), 0.9f);
  EXPECT_LE(changes, 14);  // without the growing hold: over a hundred
  EXPECT_LT(atFull / clock, 0.1);
}

TEST(RenderScaleGovernor, LongStallsAndNonsenseTimesAreNotCounted) {
  RenderScaleGovernor g;
  for (int i = 0; i < 100; ++i) {
    EXPECT_FALSE(g.AddFrame(0.5));  // a scene load
    EXPECT_FALSE(g.AddFrame(0.0));
    EXPECT_FALSE(g.AddFrame(-1.0));
    EXPECT_FALSE(g.AddFrame(std::nan("")));
  }
  EXPECT_EQ(Feed(g, 30, 0.02), std::vector<float>{});  // the window counts only these
  EXPECT_EQ(g.Scale(), 1.0f);
}

TEST(RenderScaleGovernor, SettingsChooseTheBudgetFloorAndStep) {
  RenderScaleGovernor::Settings s;
  s.frameBudget = 1.0 / 60.0;
  s.minScale = 0.75f;
  s.step = 0.25f;
  s.window = 10;
  RenderScaleGovernor g(s);
  EXPECT_EQ(Feed(g, 40, 0.02), std::vector<float>{0.75f});  // 20 ms misses a 60 fps budget
}
