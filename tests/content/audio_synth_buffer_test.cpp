// The mixing buffer behind every synthesized clip: looping placement, panning, half-rate pairs and
// the clean-up before hand-over.
#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "game/content/synth_buffer.h"

namespace {

using game::SynthBuffer;

// A loop's tails ring on at its start; a one-shot's run off the end are dropped, as are the frames
// of a sound placed before the start.
TEST(AudioSynthBuffer, WrapsTailsAroundALoopAndCutsThemOffAOneShot) {
  struct Case {
    long start;
    bool wrap;
    std::vector<float> expected;
  };
  const Case cases[] = {
      {3, true, {0, 0, 0, 1, 2, 3, 4, 0}},  {6, true, {3, 4, 0, 0, 0, 0, 1, 2}},
      {-1, true, {2, 3, 4, 0, 0, 0, 0, 1}}, {14, true, {3, 4, 0, 0, 0, 0, 1, 2}},
      {6, false, {0, 0, 0, 0, 0, 0, 1, 2}}, {-2, false, {3, 4, 0, 0, 0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "start " << c.start << (c.wrap ? " wrapped" : " cut"));
    SynthBuffer buffer(8, 1, 100);
    buffer.Mix({1, 2, 3, 4}, c.start, 1.0f, 0.0f, c.wrap);
    EXPECT_EQ(buffer.Channel(0), c.expected);
  }
}

TEST(AudioSynthBuffer, PansWithEqualPowerAndStretchesHalfRatePairs) {
  SynthBuffer buffer(3, 2, 100);
  buffer.Mix({1.0f}, 0, 1.0f, 0.0f, false);   // centre: the same in both
  buffer.Mix({1.0f}, 1, 1.0f, -1.0f, false);  // hard left
  buffer.Mix({1.0f}, 2, 1.0f, 0.5f, false);
  for (int f = 0; f < 3; ++f) {
    const float l = buffer.Channel(0)[static_cast<std::size_t>(f)];
    const float r = buffer.Channel(1)[static_cast<std::size_t>(f)];
    EXPECT_NEAR(l * l + r * r, 2.0f, 1e-5f) << "frame " << f;
  }
  EXPECT_NEAR(buffer.Channel(0)[0], buffer.Channel(1)[0], 1e-6f);
  EXPECT_NEAR(buffer.Channel(1)[1], 0.0f, 1e-6f);
  EXPECT_GT(buffer.Channel(1)[2], buffer.Channel(0)[2]);

  SynthBuffer stretched(5, 2, 100);
  stretched.MixPairHalfRate({0.0f, 2.0f, 4.0f}, {4.0f, 2.0f, 0.0f}, 0, 0.5f, false);
  EXPECT_EQ(stretched.Channel(0), (std::vector<float>{0, 0.5f, 1, 1.5f, 2}));
  EXPECT_EQ(stretched.Channel(1), (std::vector<float>{2, 1.5f, 1, 0.5f, 0}));
}

TEST(AudioSynthBuffer, CleansUpAndInterleavesTheClip) {
  SynthBuffer buffer(64, 2, 1000);
  for (std::size_t f = 0; f < 64; ++f) {
    buffer.Channel(0)[f] = 0.3f + std::sin(0.4f * static_cast<float>(f));
    buffer.Channel(1)[f] = -0.1f;
  }
  buffer.RemoveDc();
  double sum = 0.0;
  for (const float v : buffer.Channel(0)) sum += v;
  EXPECT_NEAR(sum / 64.0, 0.0, 1e-6);
  EXPECT_NEAR(buffer.Channel(1)[10], 0.0f, 1e-6f);

  buffer.FadeEdges(0.008, 0.008);
  EXPECT_EQ(buffer.Channel(0).front(), 0.0f);
  EXPECT_EQ(buffer.Channel(0).back(), 0.0f);
  buffer.NormalisePeak(0.5f);
  EXPECT_NEAR(buffer.Peak(), 0.5f, 1e-6f);

  const float left = buffer.Channel(0)[20];
  const auto clip = std::move(buffer).ToClip("probe");
  EXPECT_EQ(clip->Channels(), 2);
  EXPECT_EQ(clip->Frequency(), 1000);
  ASSERT_EQ(clip->SampleFrames(), 64u);
  EXPECT_EQ(clip->Samples()[40], left);

  SynthBuffer silence(16, 1, 1000);
  silence.NormalisePeak(0.5f);  // nothing to scale, and no division by zero
  EXPECT_EQ(silence.Peak(), 0.0f);
}

}  // namespace
