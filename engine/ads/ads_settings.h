// The ads configuration: identifiers, simulated latency and fill, read from the content's ads file.
#pragma once

#include <cstdint>
#include <string>

namespace engine {

class AdsSettings {
 public:
  // Overrides the path given to Load when set and not empty.
  static constexpr const char* PATH_VARIABLE = "ZEPHRA_ADS_CONFIG";
  static constexpr float DEFAULT_LOAD_LATENCY = 0.8f;
  static constexpr float DEFAULT_FILL_RATE = 0.8f;
  static constexpr std::uint64_t DEFAULT_FILL_SEED = 0xAD5EEDULL;
  static constexpr float DEFAULT_CLOSE_DELAY = 1.0f;
  static constexpr float DEFAULT_REWARDED_DURATION = 5.0f;
  static constexpr float DEFAULT_REWARDED_SKIPPABLE_AFTER = 2.0f;

  // Identifiers have no defaults: an empty one is malformed, so its placement stays unloaded.
  std::string applicationId;
  std::string bannerAdUnitId;
  std::string interstitialAdUnitId;
  std::string rewardedAdUnitId;
  float loadLatency = DEFAULT_LOAD_LATENCY;  // seconds of real time from a load to its outcome
  float fillRate = DEFAULT_FILL_RATE;        // 0..1: the share of loads that get an ad
  std::uint64_t fillSeed = DEFAULT_FILL_SEED;
  float interstitialCloseDelay = DEFAULT_CLOSE_DELAY;  // real seconds before the close button shows
  float rewardedDuration = DEFAULT_REWARDED_DURATION;  // real seconds a rewarded ad runs to its end
  float rewardedSkippableAfter = DEFAULT_REWARDED_SKIPPABLE_AFTER;

  // $ZEPHRA_ADS_CONFIG when set and not empty, else defaultPath.
  static std::string ResolvePath(const std::string& defaultPath);
  // Reads the file at ResolvePath(defaultPath). Whatever cannot be read is logged as an error and
  // keeps its default; numbers out of range are clamped with a warning. Never fails outright.
  static AdsSettings Load(const std::string& defaultPath);
  // The same from text; `origin` names it in messages.
  static AdsSettings Parse(const std::string& text, const std::string& origin);
};

}  // namespace engine
