// The performance overlay's numbers: window averages per frame, and unknown counts shown as such.
#include "game/perf_overlay.h"

#include <string>

#include <gtest/gtest.h>

namespace {

using game::PerfOverlay;

PerfOverlay::FrameSample Sample(double seconds, std::uint64_t inputNs, int drawCalls,
                                std::int64_t allocations) {
  PerfOverlay::FrameSample s;
  s.frameSeconds = seconds;
  s.phases[engine::FramePhase::Input] = inputNs;
  s.phases[engine::FramePhase::Physics] = 3'000'000;
  s.phases.physicsHooks = 1'000'000;  // part of the physics phase
  s.phases[engine::FramePhase::Render] = 4'000'000;
  s.phases.total = inputNs + 7'000'000;
  s.uiNs = 500'000;
  s.drawCalls = drawCalls;
  s.allocations = allocations;
  s.renderScale = drawCalls < 0 ? -1.0f : 0.7f;
  return s;
}

TEST(PerfOverlay, ShowsTheAveragesOfEachHalfSecond) {
  PerfOverlay perf;
  for (int i = 0; i < 4; ++i) perf.AddFrame(Sample(0.1, 1'000'000, 10, 2));
  EXPECT_EQ(perf.LineCountShown(), 0);  // 0.4 s: the window is not full yet
  // The fifth frame brings the window to 0.5 s. Averages over five frames: input (4 × 1 + 3) / 5 =
  // 1.4 ms, draw calls (4 × 10 + 20) / 5 = 12, allocations (4 × 2 + 7) / 5 = 3.0.
  perf.AddFrame(Sample(0.1, 3'000'000, 20, 7));
  ASSERT_EQ(perf.LineCountShown(), PerfOverlay::LINE_COUNT);
  EXPECT_STREQ(perf.Line(0), "10.0 fps");
  EXPECT_STREQ(perf.Line(1), "frame\t100.00 ms");
  EXPECT_STREQ(perf.Line(2), "input\t1.40 ms");
  EXPECT_STREQ(perf.Line(3), "physics\t3.00 ms");
  EXPECT_STREQ(perf.Line(7), "render\t4.00 ms");
  EXPECT_STREQ(perf.Line(8), "  of which UI\t0.50 ms");
  EXPECT_STREQ(perf.Line(10), "engine total\t8.40 ms");
  EXPECT_STREQ(perf.Line(11), "draw calls\t12");
  EXPECT_STREQ(perf.Line(12), "allocations\t3.0 / frame");
  EXPECT_STREQ(perf.Line(13), "render scale\t70 %");

  // The next window starts afresh; counts nobody could give read n/a.
  for (int i = 0; i < 2; ++i) perf.AddFrame(Sample(0.25, 0, -1, -1));
  // Two frames in 0.5 s make 4 fps. Had the five earlier frames still counted, it would be 7
  // frames in 1 s.
  EXPECT_STREQ(perf.Line(0), "4.0 fps");
  EXPECT_STREQ(perf.Line(11), "draw calls\tn/a");
  EXPECT_STREQ(perf.Line(12), "allocations\tn/a");
  EXPECT_STREQ(perf.Line(13), "render scale\tn/a");
  // The index one past the last line gives an empty string.
  EXPECT_STREQ(perf.Line(PerfOverlay::LINE_COUNT), "");
}

}  // namespace
