// Fuzz target: arbitrary bytes as the ads settings file; every value that loads is within its range.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/ads/ads_settings.h"
#include "engine/core/log.h"

namespace {
bool Within(float value, float lo, float hi) { return value >= lo && value <= hi; }
}  // namespace

extern "C" int LLVMFuzzerInitialize(int* /*argc*/, char*** /*argv*/) {
  engine::Log::EchoToStderr(false);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  const engine::AdsSettings s = engine::AdsSettings::Parse(text, "fuzz.json");
  constexpr float FOREVER = 3600.0f;
  if (!Within(s.fillRate, 0.0f, 1.0f) || !Within(s.loadLatency, 0.0f, FOREVER) ||
      !Within(s.interstitialCloseDelay, 0.0f, FOREVER) || !Within(s.rewardedDuration, 0.0f, FOREVER) ||
      !Within(s.rewardedSkippableAfter, 0.0f, FOREVER)) {
    __builtin_trap();
  }
  return 0;
}
