// Synthesized sounds: every clip registered with a sensible length and level, clean edges, seamless
// loops, identical samples on every synthesis, and a registration that keeps existing clips.
#include "game/content/audio_library.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/audio/audio_clip.h"
#include "engine/core/asset_library.h"
#include "engine/core/log.h"

namespace {

using engine::AssetLibrary;
using engine::AudioClip;

struct Expected {
  const char* name;
  double minSeconds;
  double maxSeconds;
  float targetPeak;  // what the clip is normalised to
};

// Music near -12 dBFS, effects near -6, the long-running hum and the tiny click a little lower.
constexpr Expected EXPECTED[] = {
    {"menu_theme", 24.0, 32.0, 0.25f}, {"gameplay_theme", 24.0, 32.0, 0.25f},
    {"engine_hum", 1.0, 4.0, 0.35f},   {"pickup", 0.3, 1.5, 0.5f},
    {"hit", 0.1, 0.6, 0.5f},           {"crash", 0.8, 2.5, 0.5f},
    {"low_fuel", 0.25, 1.0, 0.5f},     {"level_fail", 1.0, 3.0, 0.5f},
    {"revive", 1.0, 3.0, 0.5f},        {"reset", 0.4, 1.5, 0.5f},
    {"click", 0.01, 0.1, 0.35f},       {"bell_0", 1.5, 6.0, 0.5f},
    {"bell_1", 1.5, 6.0, 0.5f},        {"bell_2", 1.5, 6.0, 0.5f},
    {"bell_3", 1.5, 6.0, 0.5f},
};

float Sample(const AudioClip& clip, std::size_t frame, int channel) {
  const std::size_t index =
      frame * static_cast<std::size_t>(clip.Channels()) + static_cast<std::size_t>(channel);
  return clip.Samples()[index];
}

class AudioLibraryTest : public ::testing::Test {
 protected:
  // Synthesis is the slow part: once for the whole suite. Registration is idempotent, so a test
  // elsewhere that clears the library only costs another synthesis.
  static void SetUpTestSuite() { game::AudioLibrary::RegisterAll(); }
  void SetUp() override { game::AudioLibrary::RegisterAll(); }

  static const AudioClip& Clip(const std::string& name) {
    const AudioClip* clip = AssetLibrary<AudioClip>::Find(name);
    EXPECT_NE(clip, nullptr) << name;
    return *clip;
  }
};

TEST_F(AudioLibraryTest, EveryClipIsRegisteredWithItsLengthAndLevel) {
  ASSERT_EQ(game::AudioLibrary::Clips().size(), std::size(EXPECTED));
  for (const Expected& expected : EXPECTED) {
    SCOPED_TRACE(expected.name);
    const AudioClip* clip = AssetLibrary<AudioClip>::Find(expected.name);
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(clip->AssetRef(), std::string("clip:") + expected.name);
    EXPECT_GE(clip->Length(), expected.minSeconds);
    EXPECT_LE(clip->Length(), expected.maxSeconds);
    EXPECT_TRUE(clip->Frequency() == 22050 || clip->Frequency() == 44100);
    EXPECT_EQ(clip->Samples().size(), clip->SampleFrames() * static_cast<std::size_t>(clip->Channels()));
    // The table's format is the synthesized one, to the frame: silent stand-ins depend on it.
    const auto& info = *std::find_if(game::AudioLibrary::Clips().begin(), game::AudioLibrary::Clips().end(),
                                     [&](const auto& i) { return i.name == expected.name; });
    EXPECT_EQ(clip->Channels(), info.channels);
    EXPECT_EQ(clip->Frequency(), info.frequency);
    EXPECT_EQ(clip->SampleFrames(), static_cast<std::size_t>(std::lround(info.seconds * info.frequency)));

    float peak = 0.0f;
    bool finite = true;
    for (const float v : clip->Samples()) {
      finite = finite && std::isfinite(v);
      peak = std::max(peak, std::abs(v));
    }
    EXPECT_TRUE(finite);
    EXPECT_LT(peak, 1.0f);
    EXPECT_NEAR(peak, expected.targetPeak, 0.01f);
    for (int c = 0; c < clip->Channels(); ++c) {
      double sum = 0.0;
      for (std::size_t f = 0; f < clip->SampleFrames(); ++f) sum += Sample(*clip, f, c);
      EXPECT_LT(std::abs(sum / static_cast<double>(clip->SampleFrames())), 2e-3) << "DC in channel " << c;
    }
  }
}

// One-shots fade in from and out to silence; loops instead run on from their last frame into their
// first as smoothly as anywhere else: the step across the seam is no larger than the steps around it.
TEST_F(AudioLibraryTest, OneShotsStartAndEndSilentAndLoopsAreSeamless) {
  constexpr std::size_t AROUND = 256;
  for (const auto& info : game::AudioLibrary::Clips()) {
    SCOPED_TRACE(info.name);
    const AudioClip& clip = Clip(info.name);
    const std::size_t frames = clip.SampleFrames();
    ASSERT_GT(frames, 2 * AROUND);
    for (int c = 0; c < clip.Channels(); ++c) {
      const float first = Sample(clip, 0, c);
      const float last = Sample(clip, frames - 1, c);
      if (!info.loops) {
        EXPECT_LT(std::abs(first), 1e-3f);
        EXPECT_LT(std::abs(last), 1e-3f);
        continue;
      }
      float around = 0.0f;
      for (std::size_t f = 1; f < AROUND; ++f) {
        around = std::max(around, std::abs(Sample(clip, f, c) - Sample(clip, f - 1, c)));
        around = std::max(around, std::abs(Sample(clip, frames - f, c) - Sample(clip, frames - f - 1, c)));
      }
      EXPECT_GT(around, 0.0f) << "silent around the seam";
      EXPECT_LE(std::abs(first - last), 1.5f * around) << "channel " << c;
    }
  }
}

TEST_F(AudioLibraryTest, SynthesisIsDeterministic) {
  for (const auto& info : game::AudioLibrary::Clips()) {
    SCOPED_TRACE(info.name);
    const auto again = game::AudioLibrary::Synthesize(info.name);
    ASSERT_NE(again, nullptr);
    const AudioClip& registered = Clip(info.name);
    EXPECT_EQ(again->Channels(), registered.Channels());
    EXPECT_EQ(again->Frequency(), registered.Frequency());
    EXPECT_TRUE(again->Samples() == registered.Samples());
  }
}

TEST_F(AudioLibraryTest, RegisteringAgainKeepsTheClipsThatSourcesHold) {
  const AudioClip* before = AssetLibrary<AudioClip>::Find("pickup");
  game::AudioLibrary::RegisterAll();
  EXPECT_EQ(AssetLibrary<AudioClip>::Find("pickup"), before);

  // A clip missing from the library is made again; the others stay as they were.
  const AudioClip* hum = AssetLibrary<AudioClip>::Find("engine_hum");
  AssetLibrary<AudioClip>::Remove("click");
  game::AudioLibrary::RegisterAll();
  EXPECT_NE(AssetLibrary<AudioClip>::Find("click"), nullptr);
  EXPECT_EQ(AssetLibrary<AudioClip>::Find("engine_hum"), hum);
}

TEST_F(AudioLibraryTest, SilentStandInsMatchTheRealClipsInFormat) {
  const AudioClip& real = Clip("bell_2");
  const std::size_t frames = real.SampleFrames();
  AssetLibrary<AudioClip>::Remove("bell_2");
  game::AudioLibrary::RegisterSilent();
  const AudioClip& silent = Clip("bell_2");
  EXPECT_EQ(silent.SampleFrames(), frames);
  EXPECT_EQ(silent.Channels(), 1);
  EXPECT_EQ(silent.Frequency(), 44100);
  EXPECT_TRUE(
      std::all_of(silent.Samples().begin(), silent.Samples().end(), [](float v) { return v == 0.0f; }));
  EXPECT_FLOAT_EQ(Clip("gameplay_theme").Length(), 32.0f);  // kept: only missing clips are stood in for
  AssetLibrary<AudioClip>::Remove("bell_2");                // the real one again, for the other tests
  game::AudioLibrary::RegisterAll();
}

TEST_F(AudioLibraryTest, AnUnknownNameGivesNoClipAndAWarning) {
  engine::LogCapture log;
  EXPECT_EQ(game::AudioLibrary::Synthesize("kazoo"), nullptr);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "AudioLibrary: no sound named \"kazoo\""));
}

}  // namespace
