// The offline ads SDK: real-time load latency, fill, show and close, handles, and identifier checks.
#include "engine/ads/ads_system.h"

#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/ads/ad_identifiers.h"
#include "engine/ads/banner_view.h"
#include "engine/ads/interstitial_ad.h"
#include "engine/ads/mobile_ads.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/time.h"
#include "tests/support/engine_fixture.h"

namespace engine {
namespace {

// Drives the ads system frame by frame through an engine fixture and checks what banner and
// interstitial handles report. A test builds a handle with a unit id, registers callbacks, calls
// LoadAd and then steps as many frames as the latency takes; the outcome arrives during those
// steps. Showing and closing an interstitial, hiding a banner and destroying it take effect at
// once, with no step between. The shared settings fix the timings that the frame counts rely on.
constexpr double DT = 1.0 / 64.0;  // sums exactly, so a latency lands on a known frame
// Adding 0.5 before the cast rounds to the nearest frame: 0.75 s gives 48.5, which is cut to 48
// frames.
constexpr int Frames(double seconds) { return static_cast<int>(seconds * 64.0 + 0.5); }

// The durations are whole multiples of 1/64 s, so tests can stop one frame before an event: the
// load takes 48 frames and the close button 64 more.
AdsSettings TestSettings(float fillRate = 1.0f) {
  AdsSettings s;
  s.applicationId = "ca-app-pub-1234567890123456~1234567890";
  s.bannerAdUnitId = "ca-app-pub-1234567890123456/0000000001";
  s.interstitialAdUnitId = "ca-app-pub-1234567890123456/0000000002";
  s.rewardedAdUnitId = "ca-app-pub-1234567890123456/0000000003";
  s.loadLatency = 0.75f;
  s.fillRate = fillRate;
  s.interstitialCloseDelay = 1.0f;
  s.rewardedDuration = 4.0f;
  s.rewardedSkippableAfter = 2.0f;
  return s;
}

class AdsTest : public ::testing::Test {
 protected:
  explicit AdsTest(float fillRate = 1.0f) : ads(TestSettings(fillRate)) { f.Engine().AddSystem(&ads); }
  void Run(double seconds) { f.Step(Frames(seconds), DT); }
  // Returns a fresh snapshot on each call, so a result taken before Hide or Destroy does not
  // follow the change.
  std::vector<AdsSystem::BannerOverlay> Visible() {
    std::vector<AdsSystem::BannerOverlay> out;
    ads.VisibleBanners(out);
    return out;
  }

  // Declared before the fixture, so it is destroyed after it: the engine holds a plain pointer to
  // this system and must go first.
  AdsSystem ads;
  testing_support::EngineFixture f;
};

TEST_F(AdsTest, LoadsCompleteAfterTheLatencyInRealTimeEvenAtTimeScaleZero) {
  // With game time standing still, only real time can bring the loads to completion.
  Time::TimeScale(0.0f);
  int bannerLoaded = 0;
  int interstitialLoaded = 0;
  BannerView banner(ads.Settings().bannerAdUnitId, AdSize::Banner(), AdPosition::Top);
  banner.OnAdLoaded([&] { ++bannerLoaded; });
  banner.LoadAd(AdRequest::Builder().AddKeyword("flight").Build());
  InterstitialAd interstitial(ads.Settings().interstitialAdUnitId);
  interstitial.OnAdLoaded([&] { ++interstitialLoaded; });
  interstitial.LoadAd(AdRequest::Builder().Build());

  // 47 frames are 0.734375 s, just short of the latency; the single step further down reaches 0.75
  // s exactly.
  f.Step(Frames(0.75) - 1, DT);
  EXPECT_FALSE(banner.IsLoaded());
  EXPECT_FALSE(interstitial.IsLoaded());
  EXPECT_TRUE(Visible().empty());

  f.Step(1, DT);
  EXPECT_EQ(bannerLoaded, 1);
  EXPECT_EQ(interstitialLoaded, 1);
  EXPECT_TRUE(interstitial.IsLoaded());
  ASSERT_EQ(Visible().size(), 1u);
  EXPECT_EQ(Visible()[0].size, AdSize::Banner());
  EXPECT_EQ(Visible()[0].position, AdPosition::Top);

  banner.Hide();
  EXPECT_TRUE(Visible().empty());
  banner.Show();
  EXPECT_EQ(Visible().size(), 1u);
  // Another 320 frames would reveal a load that reports twice.
  Run(5.0);
  EXPECT_EQ(bannerLoaded, 1) << "one load, one outcome";
}

TEST_F(AdsTest, InterstitialShowsOnceAndClosesThroughItsButton) {
  InterstitialAd ad(ads.Settings().interstitialAdUnitId);
  std::vector<std::string> events;
  ad.OnAdOpening([&] { events.push_back("opening"); });
  ad.OnAdClosed([&] { events.push_back("closed"); });
  ad.LoadAd(AdRequest::Builder().Build());
  {
    // This capture ends with its block, so it counts just the warning from the early Show.
    LogCapture log;
    ad.Show();  // before it has loaded: nothing
    EXPECT_EQ(log.Count(LogLevel::Warning), 1);
  }
  EXPECT_FALSE(ads.ShowingInterstitial());

  // The early Show did not cancel the pending load, which still completes on time.
  Run(0.75);
  ad.Show();
  ASSERT_TRUE(ads.ShowingInterstitial());
  EXPECT_FALSE(ads.ShowingInterstitial()->closeButtonShown);
  EXPECT_FALSE(ads.CloseInterstitial()) << "no close before the button shows";
  EXPECT_FALSE(ad.IsLoaded()) << "an ad is shown once";
  EXPECT_EQ(Time::TimeScale(), 1.0f) << "an interstitial pauses nothing by itself";

  // The close delay of 1 s counts from the Show above, not from the load.
  Run(1.0);
  EXPECT_TRUE(ads.ShowingInterstitial()->closeButtonShown);
  EXPECT_TRUE(ads.CloseInterstitial());
  EXPECT_FALSE(ads.ShowingInterstitial());
  EXPECT_EQ(events, (std::vector<std::string>{"opening", "closed"}));

  LogCapture log;
  ad.Show();
  EXPECT_FALSE(ads.ShowingInterstitial()) << "shown ads stay spent until loaded again";
  // The same handle can be loaded again, and it keeps its unit id and callbacks for that.
  ad.LoadAd(AdRequest::Builder().Build());
  Run(0.75);
  EXPECT_TRUE(ad.IsLoaded());
}

TEST_F(AdsTest, BannersBelongToTheSdkUntilDestroyed) {
  BannerView first(ads.Settings().bannerAdUnitId, AdSize::Banner(), AdPosition::Top);
  first.LoadAd(AdRequest::Builder().Build());
  // Copying a view copies the reference, not the ad: both now name the same banner.
  BannerView handle = first;
  // Overwriting the handle does not take the first banner down.
  handle = BannerView(ads.Settings().bannerAdUnitId, AdSize::Leaderboard(), AdPosition::Bottom);
  handle.LoadAd(AdRequest::Builder().Build());
  Run(0.75);
  EXPECT_EQ(ads.BannerCount(), 2u);
  EXPECT_EQ(Visible().size(), 2u);

  handle.Destroy();
  EXPECT_TRUE(handle.IsDestroyed());
  EXPECT_FALSE(handle.IsVisible());
  ASSERT_EQ(Visible().size(), 1u);
  // Destroy took down only the bottom banner that handle named last; the one it was first copied
  // from is still up.
  EXPECT_EQ(Visible()[0].id, first.Id());
  handle.LoadAd(AdRequest::Builder().Build());  // on a destroyed banner: nothing
  Run(0.75);
  EXPECT_EQ(ads.BannerCount(), 1u);
  EXPECT_TRUE(BannerView().Empty());
}

// Passes a fill rate of 0 to the base fixture, so every load in these tests ends without an ad.
class AdsNoFillTest : public AdsTest {
 protected:
  AdsNoFillTest() : AdsTest(0.0f) {}
};

TEST_F(AdsNoFillTest, LoadsFailWithNoFill) {
  std::vector<std::string> reasons;
  BannerView banner(ads.Settings().bannerAdUnitId, AdSize::Banner(), AdPosition::Top);
  banner.OnAdFailedToLoad([&](const std::string& r) { reasons.push_back(r); });
  banner.LoadAd(AdRequest::Builder().Build());
  InterstitialAd ad(ads.Settings().interstitialAdUnitId);
  ad.OnAdFailedToLoad([&](const std::string& r) { reasons.push_back(r); });
  ad.LoadAd(AdRequest::Builder().Build());
  Run(0.75);
  // Two entries mean each handle was told once; a repeated or lost failure would change the
  // length.
  EXPECT_EQ(reasons, (std::vector<std::string>{AdsSystem::NO_FILL, AdsSystem::NO_FILL}));
  EXPECT_FALSE(banner.IsLoaded());
  EXPECT_FALSE(ad.IsLoaded());
  EXPECT_TRUE(Visible().empty());
}

TEST(AdsFill, OwnStreamGivesTheSameOutcomesAndLeavesTheRunsRandomnessAlone) {
  // Runs the whole experiment from scratch: same seed, new ads system, 32 loads at a fill rate of
  // one half. It returns which loads were filled and stores in randomAfter the next value of the
  // shared random stream.
  auto outcomes = [](std::uint32_t* randomAfter) {
    Random::Seed(7);
    AdsSystem ads(TestSettings(0.5f));
    testing_support::EngineFixture f;
    f.Engine().AddSystem(&ads);
    // The vector grows while loads are pending, so handles may be relocated; each must still lead
    // to its own ad afterwards.
    std::vector<InterstitialAd> loads;
    for (int i = 0; i < 32; ++i) {
      loads.emplace_back(ads.Settings().interstitialAdUnitId);
      loads.back().LoadAd(AdRequest::Builder().Build());
    }
    f.Step(Frames(0.75), DT);
    std::vector<bool> filled;
    for (const auto& ad : loads) filled.push_back(ad.IsLoaded());
    *randomAfter = Random::NextUInt();
    return filled;
  };
  std::uint32_t randomA = 0;
  std::uint32_t randomB = 0;
  const auto a = outcomes(&randomA);
  const auto b = outcomes(&randomB);
  EXPECT_EQ(a, b);
  // Equal runs prove little if every load had the same result, so both outcomes must occur among
  // the 32.
  EXPECT_NE(std::count(a.begin(), a.end(), true), 0);
  EXPECT_NE(std::count(a.begin(), a.end(), false), 0);
  // Seeding again and drawing at once gives the first value after the seed. randomA can match it
  // only if nothing was drawn between the seed and its own draw.
  Random::Seed(7);
  EXPECT_EQ(randomA, Random::NextUInt()) << "ad loads drew nothing from the run's stream";
}

TEST(AdIdentifiersShape, AcceptsOnlyTheNetworksForms) {
  struct Case {
    const char* id;
    bool app;
    bool unit;
  };
  const Case cases[] = {
      {"ca-app-pub-1234567890123456~1234567890", true, false},
      {"ca-app-pub-1234567890123456/1234567890", false, true},
      {"ca-app-pub-123456789012345~1234567890", false, false},    // publisher one digit short
      {"ca-app-pub-1234567890123456~12345678901", false, false},  // number one digit long
      {"ca-app-pub-12345678901234x6/1234567890", false, false},
      {"ca-app-pub-1234567890123456-1234567890", false, false},
      {"ca-pub-1234567890123456/1234567890", false, false},
      {"", false, false},
  };
  for (const Case& c : cases) {
    // Each id goes through both checks, so a well-formed application id must also be refused as a
    // unit id, and the other way round.
    EXPECT_EQ(AdIdentifiers::IsApplicationId(c.id), c.app) << c.id;
    EXPECT_EQ(AdIdentifiers::IsAdUnitId(c.id), c.unit) << c.id;
  }
}

TEST_F(AdsTest, MalformedIdentifiersAreLoggedAndTheirPlacementsStayUnloaded) {
  LogCapture log;
  // This is the form of an application id, with a tilde where a unit id has a slash.
  BannerView banner("ca-app-pub-1234567890123456~0000000001", AdSize::Banner(), AdPosition::Top);
  InterstitialAd ad("not-an-id");
  int calls = 0;
  banner.OnAdFailedToLoad([&](const std::string&) { ++calls; });
  banner.LoadAd(AdRequest::Builder().Build());
  ad.LoadAd(AdRequest::Builder().Build());
  // Well past the 0.75 s latency, so a load that had started would have ended by now.
  Run(2.0);
  EXPECT_EQ(log.Count(LogLevel::Error), 2);
  EXPECT_TRUE(log.Lines()[1].text.find("not-an-id") != std::string::npos) << log.Lines()[1].text;
  EXPECT_FALSE(banner.IsLoaded());
  EXPECT_FALSE(ad.IsLoaded());
  // A malformed id goes to the log alone; the failure callback is not used for it.
  EXPECT_EQ(calls, 0);
  EXPECT_TRUE(Visible().empty());

  std::vector<bool> statuses;
  ads.Settings().applicationId = "ca-app-pub-1234567890123456/1234567890";  // a unit id, not an app id
  MobileAds::Initialize([&](const InitializationStatus& s) { statuses.push_back(s.success); });
  EXPECT_TRUE(statuses.empty()) << "the callback comes from a later update";
  // The third error is logged inside Initialize, although the status callback has to wait for an
  // update.
  EXPECT_EQ(log.Count(LogLevel::Error), 3);
  // This overload uses the id it is given and leaves the settings as they are. The callback form
  // after it therefore still meets the bad id and reports false, which makes two false statuses.
  MobileAds::Initialize(std::string("ca-app-pub-1234567890123456~1234567890"));
  MobileAds::Initialize([&](const InitializationStatus& s) { statuses.push_back(s.success); });
  f.Step(1, DT);
  EXPECT_EQ(statuses, (std::vector<bool>{false, false}));
  EXPECT_TRUE(MobileAds::IsInitialized()) << "the identifier given directly was good";
}

}  // namespace
}  // namespace engine
