// Taps while a full-screen ad shows: its own close and skip buttons work, the game's UI below gets nothing.
#include <gtest/gtest.h>

#include "engine/ads/ad_overlay_layout.h"
#include "engine/ads/ad_request.h"
#include "engine/ads/ads_system.h"
#include "engine/ads/interstitial_ad.h"
#include "engine/ads/rewarded_ad_outcome.h"
#include "engine/core/scene.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/ui_system.h"
#include "tests/support/game_fixture.h"
#include "tests/ui/ui_test_support.h"

using engine::Vector2;

namespace {

// The same size feeds the runtime's screen and the AdOverlayLayout calls, so the button centres
// worked out in the tests match where the taps land.
constexpr float W = 1280.0f, H = 720.0f;

// A button under the whole screen, so any tap that leaks through the ad would press it.
struct Screen {
  // The ad settings are filled in before the engine starts. The click listener captures this, so a
  // Screen has to stay where it was built while the button can still fire.
  explicit Screen(testing_support::GameFixture& f) : fixture(f) {
    f.Runtime().ScreenSize(static_cast<int>(W), static_cast<int>(H));
    engine::AdsSettings& s = f.Runtime().Ads().Settings();
    s.interstitialAdUnitId = "ca-app-pub-1234567890123456/0000000002";
    s.rewardedAdUnitId = "ca-app-pub-1234567890123456/0000000003";
    s.fillRate = 1.0f;
    s.loadLatency = 0.5f;
    s.interstitialCloseDelay = 1.0f;
    s.rewardedDuration = 5.0f;
    // Shorter than rewardedDuration, which leaves a span from 2 to 5 s in which the ad is still
    // running and can be skipped.
    s.rewardedSkippableAfter = 2.0f;
    engine::Scene& scene = f.NewScene();
    engine::SceneObject* canvas = ui_test::MakeCanvas(scene);
    engine::SceneObject* b = ui_test::MakeElement(scene, "Under", canvas, 0, 0, W, H);
    b->AddComponent<engine::Image>();
    button = b->AddComponent<engine::Button>();
    f.Start();
    button->onClick.AddListener([this](const engine::Value&) { ++clicks; });
  }
  // Press and release each get a frame of their own, so one tap also moves the game clock on by
  // two frames.
  void Tap(Vector2 p) {
    fixture.Runtime().Input().PushTouch(0, engine::TouchPhase::Began, p.x, p.y);
    fixture.Step();
    fixture.Runtime().Input().PushTouch(0, engine::TouchPhase::Ended, p.x, p.y);
    fixture.Step();
  }
  testing_support::GameFixture& fixture;
  engine::Button* button = nullptr;
  int clicks = 0;
};

}  // namespace

TEST(PointerBridge, AnInterstitialTakesTapsAndClosesOnlyThroughItsButtonOnceShown) {
  testing_support::GameFixture f;
  Screen screen(f);
  // Shows that the button underneath does react to a tap; without this, an unchanged count later
  // would prove nothing.
  screen.Tap({W / 2, H / 2});
  EXPECT_EQ(screen.clicks, 1) << "no ad: the tap reaches the game";

  engine::InterstitialAd ad(f.Runtime().Ads().Settings().interstitialAdUnitId);
  ad.LoadAd(engine::AdRequest());
  f.RunFor(0.6);
  ASSERT_TRUE(ad.IsLoaded());
  ad.Show();
  ASSERT_TRUE(f.Runtime().Ads().ShowingInterstitial());
  const Vector2 close = engine::AdOverlayLayout::InterstitialClose(W, H).Center();
  screen.Tap(close);
  EXPECT_TRUE(f.Runtime().Ads().ShowingInterstitial()) << "the close button is not shown yet";
  // The early tap's two frames already count towards the 1 s interstitialCloseDelay, so this wait
  // carries the ad past it.
  f.RunFor(1.0);
  screen.Tap({W / 2, H / 2});
  EXPECT_TRUE(f.Runtime().Ads().ShowingInterstitial()) << "a tap beside the button leaves the ad up";
  screen.Tap(close);
  EXPECT_FALSE(f.Runtime().Ads().ShowingInterstitial());
  EXPECT_EQ(screen.clicks, 1) << "nothing tapped on the ad reached the game";
}

TEST(PointerBridge, ARewardedAdSkipsThroughItsButtonOnceSkippable) {
  testing_support::GameFixture f;
  Screen screen(f);
  std::optional<engine::RewardedAdOutcome> outcome;
  // With Finished forced, a Skipped result at the end points to the tapped button and not to the
  // simulator's own choice.
  f.Runtime().Ads().Rewarded().ForceOutcome(engine::RewardedAdOutcome::Finished);
  f.Runtime().Ads().Rewarded().Show([&outcome](engine::RewardedAdOutcome o) { outcome = o; });
  const Vector2 skip = engine::AdOverlayLayout::RewardedSkip(W, H).Center();
  // Showing does not begin at once, so frames are stepped until it does; the limit of 300 makes an
  // ad that never appears fail the assertion below instead of hanging the test.
  for (int i = 0;
       i < 300 && f.Runtime().Ads().Rewarded().CurrentPhase() != engine::RewardedAdSimulator::Phase::Showing;
       ++i)
    f.Step();
  ASSERT_EQ(f.Runtime().Ads().Rewarded().CurrentPhase(), engine::RewardedAdSimulator::Phase::Showing);
  screen.Tap(skip);
  EXPECT_FALSE(outcome) << "not skippable in its first seconds";
  // 2.1 s passes the 2 s skip limit yet stays well short of the 5 s at which the ad would run out.
  f.RunFor(2.1);
  screen.Tap(skip);
  ASSERT_TRUE(outcome);
  EXPECT_EQ(*outcome, engine::RewardedAdOutcome::Skipped);
  EXPECT_EQ(screen.clicks, 0);
}
