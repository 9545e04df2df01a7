// The offline rewarded-ad provider behind the revive offer: finish, skip, no fill, the overlay's
// countdown and skip control, and an ad that ends after a restart.
#include "gameplay/failure/offline_rewarded_ads_provider.h"

#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "engine/ads/ads_settings.h"
#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/core/time.h"
#include "gameplay/failure/revive_permission_provider.h"
#include "tests/support/game_fixture.h"

using engine::LogLevel;
using Zephra::OfflineRewardedAdsProvider;
using Zephra::RevivePermissionProvider;

namespace {

constexpr double DT = 1.0 / 64.0;  // sums exactly, so the ad's phases end on the frame they are due

class GrantCounter : public engine::Component {
 public:
  explicit GrantCounter(int* grants) : _grants(grants) {}

 protected:
  void OnEnable() override { RevivePermissionProvider::OnReviveGranted.Attach<&GrantCounter::Granted>(this); }
  void OnDisable() override {
    RevivePermissionProvider::OnReviveGranted.Detach<&GrantCounter::Granted>(this);
  }

 private:
  void Granted() {
    ++*_grants;
    // The service answers on the main thread, where the revive's handlers drive engine objects.
    EXPECT_EQ(std::this_thread::get_id(), _mainThread);
  }
  int* _grants;
  const std::thread::id _mainThread = std::this_thread::get_id();
};

class OfflineAdsTest : public ::testing::Test {
 protected:
  // The fail menu stands the game still while the ad shows.
  void Build(float fillRate) {
    engine::AdsSettings& s = f.Runtime().Ads().Settings();
    s.rewardedAdUnitId = "ca-app-pub-0000000000000000/0000000003";
    s.loadLatency = 0.5f;
    s.fillRate = fillRate;
    s.rewardedDuration = 4.0f;
    s.rewardedSkippableAfter = 2.0f;
    // As the level scenes wire it: the offer refers to the provider by path and type.
    engine::Scene& scene = f.LoadText(R"({
      "name": "Level1",
      "objects": [
        {"name": "Ads", "components": [{"type": "OfflineRewardedAdsProvider"}]},
        {"name": "Revive", "components": [{"type": "RevivePermissionProvider",
          "bypassAdsProvider": false, "adsProvider": "/Ads#OfflineRewardedAdsProvider"}]}
      ]})");
    ads = scene.FindObjectOfType<OfflineRewardedAdsProvider>();
    offer = scene.FindObjectOfType<RevivePermissionProvider>();
    ASSERT_TRUE(ads && offer && offer->adsProvider.Get() == ads);
    scene.CreateObject("Listener")->AddComponent<GrantCounter>(&grants);
    f.Start();
    f.Step(1, DT);
    engine::Time::TimeScale(0.0f);
  }
  void Run(double seconds) { f.RunFor(seconds, DT); }

  int grants = 0;
  engine::LogCapture log;
  testing_support::GameFixture f;
  OfflineRewardedAdsProvider* ads = nullptr;
  RevivePermissionProvider* offer = nullptr;
};

}  // namespace

TEST_F(OfflineAdsTest, WatchedToTheEndGrantsWithTheOverlayCountingDownInRealTime) {
  ASSERT_NO_FATAL_FAILURE(Build(1.0f));
  offer->RequestRevive();
  EXPECT_FALSE(ads->IsShowing()) << "loading first";
  Run(0.5);
  EXPECT_TRUE(ads->IsShowing());
  EXPECT_FLOAT_EQ(ads->SecondsLeft(), 4.0f);
  EXPECT_FALSE(ads->CanSkip());
  ads->Skip();  // too early: ignored
  Run(1.0);
  EXPECT_FLOAT_EQ(ads->SecondsLeft(), 3.0f);
  Run(3.0 - DT);
  EXPECT_EQ(grants, 0);
  Run(DT);
  EXPECT_EQ(grants, 1);
  EXPECT_FALSE(ads->IsShowing());
  EXPECT_FLOAT_EQ(ads->SecondsLeft(), 0.0f);
  EXPECT_TRUE(log.Contains(LogLevel::Info, "The ad was successfully shown."));
  Run(5.0);
  EXPECT_EQ(grants, 1) << "answered once";
}

TEST_F(OfflineAdsTest, SkippedAndUnfilledAdsAreLoggedAndGrantNothing) {
  struct Case {
    const char* name;
    float fillRate;
    bool skip;
    LogLevel level;
    const char* text;
  };
  const Case cases[] = {
      {"skip control", 1.0f, true, LogLevel::Info, "The ad was skipped before reaching the end."},
      {"no fill", 0.0f, false, LogLevel::Error, "The ad failed to be shown."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    grants = 0;
    ASSERT_NO_FATAL_FAILURE(Build(c.fillRate));
    log.Clear();
    offer->RequestRevive();
    EXPECT_TRUE(log.Lines().empty()) << "never answered inside the request";
    Run(0.5 + 2.0);
    if (c.skip) {
      EXPECT_TRUE(ads->CanSkip());
      ads->Skip();
    }
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_EQ(log.Lines()[0].level, c.level);
    EXPECT_EQ(log.Lines()[0].text, c.text);
    Run(5.0);
    EXPECT_EQ(grants, 0);
    EXPECT_EQ(log.Lines().size(), 1u) << "answered once";
  }
}

TEST_F(OfflineAdsTest, AnAdThatEndsAfterARestartIsDropped) {
  ASSERT_NO_FATAL_FAILURE(Build(1.0f));
  offer->RequestRevive();
  Run(1.0);
  ASSERT_NO_FATAL_FAILURE(Build(1.0f));  // the level reloads while the ad still shows
  log.Clear();
  Run(4.0);
  EXPECT_EQ(grants, 0);
  EXPECT_FALSE(log.Contains(LogLevel::Info, "The ad was successfully shown."));
}
