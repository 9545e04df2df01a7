// Ads settings: the shipped file, bad values, out-of-range numbers and the path override.
#include "engine/ads/ads_settings.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "engine/ads/ad_identifiers.h"
#include "engine/core/log.h"
#include "tests/support/temp_folder.h"

namespace engine {
namespace {

// Feeds the ads settings loader the repository's own ads.json, hand-written JSON with wrong
// values, and a file named by an environment variable. Load takes a path and Parse takes text plus
// a name for its messages. Bad input still yields usable settings, so the tests judge the returned
// fields together with the log. A LogCapture must exist before the call whose messages it is to
// count.
TEST(AdsSettingsFile, ShippedFileHasWellFormedIdentifiersAndNoComplaints) {
  LogCapture log;
  const AdsSettings s = AdsSettings::Load(std::string(ZEPHRA_SOURCE_DIR) + "/content/ads.json");
  // The streamed message is evaluated only when the check fails, so front() is never called on an
  // empty list.
  EXPECT_TRUE(log.Lines().empty()) << log.Lines().front().text;
  EXPECT_TRUE(AdIdentifiers::IsApplicationId(s.applicationId));
  EXPECT_TRUE(AdIdentifiers::IsAdUnitId(s.bannerAdUnitId));
  EXPECT_TRUE(AdIdentifiers::IsAdUnitId(s.interstitialAdUnitId));
  EXPECT_TRUE(AdIdentifiers::IsAdUnitId(s.rewardedAdUnitId));
  EXPECT_FLOAT_EQ(s.loadLatency, 0.8f);
  EXPECT_FLOAT_EQ(s.fillRate, 0.8f);
}

TEST(AdsSettingsFile, BadValuesKeepDefaultsAndAreReported) {
  LogCapture log;
  const AdsSettings s = AdsSettings::Parse(R"({"applicationId": 12, "bannerAdUnitId": "ca-app-pub-1/2",
      "fillRate": 1.5, "loadLatencySeconds": "slow", "fillSeed": -3, "bannerUnit": "typo"})",
                                           "ads.json");
  EXPECT_EQ(s.applicationId, "");
  EXPECT_EQ(s.bannerAdUnitId, "ca-app-pub-1/2") << "shapes are checked where placements use them";
  EXPECT_EQ(s.fillRate, 1.0f);
  EXPECT_EQ(s.loadLatency, AdsSettings::DEFAULT_LOAD_LATENCY);
  EXPECT_EQ(s.fillSeed, AdsSettings::DEFAULT_FILL_SEED);
  // The three errors are the numeric applicationId, the text latency and the negative seed.
  EXPECT_EQ(log.Count(LogLevel::Error), 3);
  EXPECT_EQ(log.Count(LogLevel::Warning), 2);  // fill rate clamped, unknown key

  log.Clear();
  AdsSettings::Parse("[1, 2", "broken.json");
  EXPECT_TRUE(log.Contains(LogLevel::Error, "AdsSettings broken.json: not a JSON object; ads stay unloaded"));
}

TEST(AdsSettingsFile, EnvironmentVariableOverridesThePath) {
  const testing_support::TempFolder folder("ads");
  const auto file = folder.Path() / "ads.json";
  std::ofstream(file) << R"({"fillRate": 0.25})";
  // The variable belongs to the whole process, so it is unset right after the one Load that needs
  // it; the second Load below then sees its own path again.
  setenv(AdsSettings::PATH_VARIABLE, file.c_str(), 1);
  const AdsSettings s = AdsSettings::Load("/nowhere/ads.json");
  unsetenv(AdsSettings::PATH_VARIABLE);
  EXPECT_FLOAT_EQ(s.fillRate, 0.25f);

  LogCapture log;
  AdsSettings::Load("/nowhere/ads.json");
  EXPECT_EQ(log.Count(LogLevel::Error), 1);
}

}  // namespace
}  // namespace engine
