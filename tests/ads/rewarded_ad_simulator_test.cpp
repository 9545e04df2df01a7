// The simulated rewarded-ad service: finish, skip, fail, forced outcomes and queued requests.
#include "engine/ads/rewarded_ad_simulator.h"

#include <vector>

#include <gtest/gtest.h>

#include "engine/ads/ads_system.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "tests/support/engine_fixture.h"

namespace engine {
namespace {

// Takes simulated rewarded ads through loading, showing and back to idle by stepping an engine
// fixture, and gathers the answers in one vector. Show queues a request with its callback and
// never answers it directly; the answer comes from a later frame, or from Skip at the moment it is
// called. The frame counts follow from Settings: 0.5 s to load, skippable 2 s into the ad,
// finished after 4 s.
constexpr double DT = 1.0 / 64.0;
constexpr int Frames(double seconds) { return static_cast<int>(seconds * 64.0 + 0.5); }

class RewardedAdTest : public ::testing::Test {
 protected:
  RewardedAdTest() : ads(Settings()) { f.Engine().AddSystem(&ads); }
  static AdsSettings Settings() {
    AdsSettings s;
    s.rewardedAdUnitId = "ca-app-pub-1234567890123456/0000000003";
    s.loadLatency = 0.5f;
    s.fillRate = 1.0f;
    s.rewardedDuration = 4.0f;
    s.rewardedSkippableAfter = 2.0f;
    return s;
  }
  void Run(double seconds) { f.Step(Frames(seconds), DT); }
  RewardedAdSimulator& Rewarded() { return ads.Rewarded(); }
  // The callback writes through this, so it is valid only as long as the fixture object lives.
  std::function<void(RewardedAdOutcome)> Collect() {
    return [this](RewardedAdOutcome o) { results.push_back(o); };
  }

  // Declared first and so destroyed last, because callbacks from Collect that are still held by
  // the ads system point here.
  std::vector<RewardedAdOutcome> results;
  AdsSystem ads;
  testing_support::EngineFixture f;
};

TEST_F(RewardedAdTest, RunsToItsEndInRealTimeAndReportsFinished) {
  Time::TimeScale(0.0f);  // the fail menu stands the game still while the ad plays
  Rewarded().Show(Collect());
  EXPECT_EQ(Rewarded().CurrentPhase(), RewardedAdSimulator::Phase::Loading);
  Run(0.5);
  EXPECT_EQ(Rewarded().CurrentPhase(), RewardedAdSimulator::Phase::Showing);
  EXPECT_FALSE(Rewarded().CanSkip());
  EXPECT_FALSE(Rewarded().Skip());
  // 4 s are 256 frames; 255 of them leave the ad one frame short, at 3.984375 s.
  f.Step(Frames(4.0) - 1, DT);
  EXPECT_TRUE(results.empty());
  EXPECT_NEAR(Rewarded().Elapsed(), 4.0 - DT, 1e-9);
  f.Step(1, DT);
  EXPECT_EQ(results, std::vector<RewardedAdOutcome>{RewardedAdOutcome::Finished});
  EXPECT_EQ(Rewarded().CurrentPhase(), RewardedAdSimulator::Phase::Idle);
}

TEST_F(RewardedAdTest, SkipButtonWorksOnceTheAdMayBeSkipped) {
  Rewarded().Show(Collect());
  // 32 frames of loading and 128 of playing; the skip delay starts when the ad shows, not at the
  // request.
  Run(0.5 + 2.0);
  EXPECT_TRUE(Rewarded().CanSkip());
  EXPECT_TRUE(Rewarded().Skip());
  EXPECT_EQ(results, std::vector<RewardedAdOutcome>{RewardedAdOutcome::Skipped});
  // Runs past the natural end at 4 s, where a skipped ad that was still playing would answer a
  // second time.
  Run(5.0);
  EXPECT_EQ(results.size(), 1u) << "each show is answered once";
}

TEST_F(RewardedAdTest, ForcedOutcomesAndNoFill) {
  struct Case {
    std::optional<RewardedAdOutcome> forced;
    float fillRate;
    RewardedAdOutcome expected;
    double after;  // real seconds from Show to the result
  };
  // A failure comes when loading ends, at 0.5 s; a skip at 0.5 + 2 = 2.5 s; a finish at 0.5 + 4 =
  // 4.5 s. The third row shows that a forced outcome overrides a fill rate of 0, the last that
  // without one the fill rate decides.
  const Case cases[] = {
      {RewardedAdOutcome::Failed, 1.0f, RewardedAdOutcome::Failed, 0.5},
      {RewardedAdOutcome::Skipped, 1.0f, RewardedAdOutcome::Skipped, 2.5},
      {RewardedAdOutcome::Finished, 0.0f, RewardedAdOutcome::Finished, 4.5},
      {std::nullopt, 0.0f, RewardedAdOutcome::Failed, 0.5},
  };
  for (const Case& c : cases) {
    results.clear();
    ads.Settings().fillRate = c.fillRate;
    Rewarded().ForceOutcome(c.forced);
    Rewarded().Show(Collect());
    f.Step(Frames(c.after) - 1, DT);
    EXPECT_TRUE(results.empty()) << static_cast<int>(c.expected);
    f.Step(1, DT);
    EXPECT_EQ(results, std::vector<RewardedAdOutcome>{c.expected}) << static_cast<int>(c.expected);
  }
}

TEST_F(RewardedAdTest, RequestsQueueAndAreAnsweredInOrderNeverInsideShow) {
  Rewarded().ForceOutcome(RewardedAdOutcome::Failed);
  Rewarded().Show(Collect());
  Rewarded().Show(Collect());
  EXPECT_TRUE(results.empty());
  // The count includes the request that is already loading.
  EXPECT_EQ(Rewarded().Queued(), 2u);
  Run(0.5);
  EXPECT_EQ(results.size(), 1u) << "the second ad loads after the first has ended";
  // The forced outcome still holds for the second request: otherwise it would fill and be showing
  // at this point, with no answer yet.
  Run(0.5);
  EXPECT_EQ(results.size(), 2u);
}

TEST_F(RewardedAdTest, MalformedUnitIdentifierFailsWithAnError) {
  ads.Settings().rewardedAdUnitId = "ca-app-pub-1234567890123456~0000000003";
  LogCapture log;
  Rewarded().Show(Collect());
  EXPECT_EQ(log.Count(LogLevel::Error), 1);
  EXPECT_TRUE(results.empty());
  // One frame is enough, since a malformed id fails without waiting for the load latency.
  f.Step(1, DT);
  EXPECT_EQ(results, std::vector<RewardedAdOutcome>{RewardedAdOutcome::Failed});
}

TEST_F(RewardedAdTest, ASceneUnloadDropsTheRunningAndQueuedAdsUnanswered) {
  f.NewScene("Level");
  f.Start();
  Rewarded().Show(Collect());
  Rewarded().Show(Collect());
  // Half a second loads the first ad and half a second plays it, while the second request waits.
  Run(1.0);
  ASSERT_EQ(Rewarded().CurrentPhase(), RewardedAdSimulator::Phase::Showing);
  f.NewScene("Next");
  f.Start();  // the old scene unloads
  EXPECT_EQ(Rewarded().CurrentPhase(), RewardedAdSimulator::Phase::Idle);
  EXPECT_EQ(Rewarded().Queued(), 0u);
  // Both ads in full would need 2 × 4.5 = 9 s, so any answer still to come would have arrived by
  // now.
  Run(10.0);
  EXPECT_TRUE(results.empty());
}

}  // namespace
}  // namespace engine
