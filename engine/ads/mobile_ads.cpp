// MobileAds: forwards to the running ads system.
#include "engine/ads/mobile_ads.h"

#include <utility>

#include "engine/ads/ads_system.h"

namespace engine {

// Passes initialisation on to the current ads system; with none running, the request is dropped
// along with its callback, which then never runs, and IsInitialized reads false.
void MobileAds::Initialize(const std::string& applicationId) {
  if (AdsSystem* ads = AdsSystem::CurrentOrWarn()) ads->Initialize(applicationId, nullptr);
}

void MobileAds::Initialize(std::function<void(const InitializationStatus&)> onComplete) {
  if (AdsSystem* ads = AdsSystem::CurrentOrWarn())
    ads->Initialize(ads->Settings().applicationId, std::move(onComplete));
}

bool MobileAds::IsInitialized() {
  const AdsSystem* ads = AdsSystem::Current();
  return ads && ads->_initialized;
}

}  // namespace engine
