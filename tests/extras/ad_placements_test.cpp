// Banner and interstitial placements on the offline ads SDK, configured from the game's own ads file.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/ads/ad_position.h"
#include "engine/ads/ad_size.h"
#include "engine/ads/ads_settings.h"
#include "engine/ads/ads_system.h"
#include "engine/ads/mobile_ads.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/core/scene_object.h"
#include "extras/admob_banner.h"
#include "extras/admobinterstitial.h"
#include "tests/support/game_fixture.h"

using testing_support::GameFixture;

namespace {

// Runs the banner and interstitial components against the ads system in simulated time and checks
// what it reports as shown. AdsLevel puts the settings in place, loads a two-object scene and
// steps one frame. Ads arrive only after the load latency, so the tests run the clock past it
// before they expect one. The step of 1/64 is exact in binary, which keeps summed frame times free
// of rounding drift.
constexpr double DT = 1.0 / 64.0;

// The identifiers as the game ships them; every load fills, after the file's latency.
struct AdsLevel {
  explicit AdsLevel(GameFixture& fixture) : f(fixture) {
    engine::AdsSettings& s = f.Runtime().Ads().Settings();
    // s refers to the live settings, so this replaces them in place. It has to come before the
    // scene starts, and before the fill rate is overridden, which it would otherwise undo.
    s = engine::AdsSettings::Load(std::string(ZEPHRA_SOURCE_DIR) + "/content/ads.json");
    s.fillRate = 1.0f;
    latency = s.loadLatency;
    f.LoadText(R"({"name": "Level1", "objects": [
      {"name": "Banner", "components": [{"type": "AdmobBanner"}]},
      {"name": "Interstitial", "components": [{"type": "Admobinterstitial"}]}]})");
    f.Start();
    f.Step(1, DT);
  }
  engine::AdsSystem& Ads() { return f.Runtime().Ads(); }
  // Dereferences the lookup unchecked, so the path must name an object in the active scene.
  engine::SceneObject& Object(const char* path) { return *f.Active().FindByPath(path); }

  GameFixture& f;
  double latency = 0.0;
};

}  // namespace

TEST(AdmobBanner, PutsAStandardBannerAtTheTopAndTakesItDownWithTheComponent) {
  GameFixture f;
  engine::LogCapture log;
  AdsLevel level(f);
  EXPECT_TRUE(engine::MobileAds::IsInitialized());
  // The banner is counted after the first frame already, before its load latency has passed.
  ASSERT_EQ(level.Ads().BannerCount(), 1u);

  // Two extra frames, 2/64 = 0.03125 s, leave room for the load to finish on a frame boundary.
  f.RunFor(level.latency + 2 * DT, DT);
  std::vector<engine::AdsSystem::BannerOverlay> shown;
  level.Ads().VisibleBanners(shown);
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].position, engine::AdPosition::Top);
  EXPECT_EQ(shown[0].size, engine::AdSize::Banner());

  engine::Destroy(level.Object("/Banner").GetComponent<AdmobBanner>());
  // The count is read a frame later, so a removal deferred to the end of the frame is included.
  f.Step(1, DT);
  EXPECT_EQ(level.Ads().BannerCount(), 0u);
  EXPECT_EQ(log.Count(engine::LogLevel::Error), 0) << "the shipped identifiers are well formed";
}

TEST(Admobinterstitial, GameOverShowsNothingBeforeTheLoadThenShowsTheOneAdItLoaded) {
  GameFixture f;
  engine::LogCapture log;
  AdsLevel level(f);
  auto* placement = level.Object("/Interstitial").GetComponent<Admobinterstitial>();

  placement->GameOver();
  EXPECT_FALSE(level.Ads().ShowingInterstitial().has_value());

  f.RunFor(level.latency + 2 * DT, DT);
  placement->GameOver();
  ASSERT_TRUE(level.Ads().ShowingInterstitial().has_value());
  // Copied now, because the ad is closed before the comparison at the end.
  const auto shownId = level.Ads().ShowingInterstitial()->id;

  // Closing is tried only after the close delay has run, and must then succeed.
  f.RunFor(level.Ads().Settings().interstitialCloseDelay + 2 * DT, DT);
  ASSERT_TRUE(level.Ads().CloseInterstitial());
  // The shown ad is spent and nothing asks for another, however long the level goes on.
  f.RunFor(level.latency + 2 * DT, DT);
  placement->GameOver();
  EXPECT_FALSE(level.Ads().ShowingInterstitial().has_value());
  EXPECT_EQ(log.Count(engine::LogLevel::Warning), 0)
      << "GameOver never asks to show an ad that is not loaded";

  // A new start of the scene loads a fresh one.
  AdsLevel again(f);
  f.RunFor(level.latency + 2 * DT, DT);
  // Looked up afresh, since placement belongs to the scene that was just replaced. level.Ads()
  // still works, as both levels share one fixture.
  again.Object("/Interstitial").GetComponent<Admobinterstitial>()->GameOver();
  ASSERT_TRUE(level.Ads().ShowingInterstitial().has_value());
  EXPECT_NE(level.Ads().ShowingInterstitial()->id, shownId);
}
