// The ads SDK's entry point: initialisation with an application identifier or with a callback.
#pragma once

#include <functional>
#include <string>

#include "engine/ads/initialization_status.h"

namespace engine {

// Loads do not wait for initialisation (the network queues them), so a placement may load at once.
class MobileAds {
 public:
  // A malformed identifier is logged as an error and initialisation fails.
  static void Initialize(const std::string& applicationId);
  // Uses the configured application identifier; the callback runs once, from the next frame's update.
  static void Initialize(std::function<void(const InitializationStatus&)> onComplete);
  static bool IsInitialized();
};

}  // namespace engine
