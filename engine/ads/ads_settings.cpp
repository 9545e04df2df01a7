// AdsSettings: the JSON file's keys, checked one by one so one bad value spoils nothing else.
#include "engine/ads/ads_settings.h"

#include <algorithm>
#include <cstdlib>
#include <iterator>

#include <nlohmann/json.hpp>

#include "engine/core/json_reader.h"
#include "engine/core/log.h"

namespace engine {

namespace {

using Json = nlohmann::json;

// A few identifiers and numbers: anything near this size is not a settings file.
const JsonLimits& SettingsLimits() {
  // Built once, on the first call, and shared by reading the file and parsing its text, so both
  // work to the same limits.
  static const JsonLimits limits = [] {
    JsonLimits l;
    // 1 MiB, or 1048576 bytes.
    l.maxBytes = std::size_t{1} << 20;
    l.comments = true;
    l.noun = "the ads settings file";
    return l;
  }();
  return limits;
}

// A missing key or a value of another type leaves out untouched, so the caller's default survives;
// only the wrong type is logged.
void ReadString(const Json& j, const char* key, std::string& out, const std::string& origin) {
  auto it = j.find(key);
  if (it == j.end()) return;
  if (it->is_string()) {
    out = it->get<std::string>();
  } else {
    Log::Error("AdsSettings " + origin + ": /" + key + ": expected a string");
  }
}

// Missing and non-numeric values keep the default, while a number out of range moves to the nearer
// bound: a fillRate of 1.5 becomes 1 with a warning.
void ReadNumber(const Json& j, const char* key, float& out, float lo, float hi, const std::string& origin) {
  auto it = j.find(key);
  if (it == j.end()) return;
  if (!it->is_number()) {
    Log::Error("AdsSettings " + origin + ": /" + key + ": expected a number");
    return;
  }
  // Compared as the double it is: narrowing a number past the float range first is undefined.
  const double value = it->get<double>();
  if (value >= lo && value <= hi) {
    out = static_cast<float>(value);
    return;
  }
  out = value < lo ? lo : hi;  // NaN cannot come from JSON, so one of the two holds
  Log::Warning("AdsSettings " + origin + ": /" + key + ": " + it->dump() + " is outside " +
               std::to_string(lo) + ".." + std::to_string(hi) + "; using " + std::to_string(out));
}

}  // namespace

std::string AdsSettings::ResolvePath(const std::string& defaultPath) {
  const char* env = std::getenv(PATH_VARIABLE);
  // The null test has to come first, since getenv returns null for an unset variable; one that is
  // set but empty counts as unset.
  return env && env[0] != '\0' ? std::string(env) : defaultPath;
}

AdsSettings AdsSettings::Load(const std::string& defaultPath) {
  const std::string path = ResolvePath(defaultPath);
  std::string text;
  std::string error;
  if (!JsonReader::ReadFile(path, SettingsLimits(), text, error)) {
    Log::Error("AdsSettings: " + error + "; ads stay unloaded");
    return AdsSettings{};
  }
  // Passes on the resolved path, so messages name the file that was actually read, even when the
  // environment variable replaced the default.
  return Parse(text, path);
}

AdsSettings AdsSettings::Parse(const std::string& text, const std::string& origin) {
  AdsSettings s;
  Json j;
  std::string error;
  if (!JsonReader::Parse(text, origin, SettingsLimits(), j, error)) {
    Log::Error("AdsSettings " + error);
    // A null value is not an object, so text that fails to parse also takes the next branch: it
    // logs both errors and returns the defaults.
    j = nullptr;
  }
  // The key loop below relies on this: items() on an array would hand out its indices as keys.
  if (!j.is_object()) {
    Log::Error("AdsSettings " + origin + ": not a JSON object; ads stay unloaded");
    return s;
  }
  // Has to list every key read below, or a valid setting would be reported as ignored although it
  // is applied. The key "note" is accepted but never read.
  static constexpr const char* KNOWN[] = {"note",
                                          "applicationId",
                                          "bannerAdUnitId",
                                          "interstitialAdUnitId",
                                          "rewardedAdUnitId",
                                          "loadLatencySeconds",
                                          "fillRate",
                                          "fillSeed",
                                          "interstitialCloseDelaySeconds",
                                          "rewardedDurationSeconds",
                                          "rewardedSkippableAfterSeconds"};
  // An unknown key only draws a warning and the rest still loads, so a misspelt "fillrate" is
  // reported while fillRate keeps its default.
  for (const auto& item : j.items()) {
    const std::string& key = item.key();
    if (std::find(std::begin(KNOWN), std::end(KNOWN), key) == std::end(KNOWN)) {
      Log::Warning("AdsSettings " + origin + ": unknown key \"" + key + "\" ignored");
    }
  }
  // Upper bound in seconds, one hour, for the latency and the three ad timings.
  constexpr float FOREVER = 3600.0f;
  ReadString(j, "applicationId", s.applicationId, origin);
  ReadString(j, "bannerAdUnitId", s.bannerAdUnitId, origin);
  ReadString(j, "interstitialAdUnitId", s.interstitialAdUnitId, origin);
  ReadString(j, "rewardedAdUnitId", s.rewardedAdUnitId, origin);
  ReadNumber(j, "loadLatencySeconds", s.loadLatency, 0.0f, FOREVER, origin);
  ReadNumber(j, "fillRate", s.fillRate, 0.0f, 1.0f, origin);
  ReadNumber(j, "interstitialCloseDelaySeconds", s.interstitialCloseDelay, 0.0f, FOREVER, origin);
  ReadNumber(j, "rewardedDurationSeconds", s.rewardedDuration, 0.0f, FOREVER, origin);
  ReadNumber(j, "rewardedSkippableAfterSeconds", s.rewardedSkippableAfter, 0.0f, FOREVER, origin);
  // Read apart from the other numbers because ReadNumber goes through float, which cannot hold
  // every whole number above 16777216 and would change large seeds.
  if (auto it = j.find("fillSeed"); it != j.end()) {
    // The unsigned test comes first so that seeds beyond the long long range are never converted
    // to it. Both -1 and 7.0 are refused, and the default seed stays.
    if (it->is_number_unsigned() || (it->is_number_integer() && it->get<long long>() >= 0)) {
      s.fillSeed = it->get<std::uint64_t>();
    } else {
      Log::Error("AdsSettings " + origin + ": /fillSeed: expected a whole number of at least 0");
    }
  }
  return s;
}

}  // namespace engine
