// OfflineRewardedAdsProvider: shows rewarded ads through the offline ads SDK's rewarded-ad service.
#pragma once

#include "gameplay/failure/abstract_ads_provider.h"

namespace Zephra {

// The service holds the overlay (loading, then the ad with its countdown and skip control); the
// front end draws it from the properties below, and the skip control calls Skip. Each show is
// answered once, on the main thread: Finished at the end, Skipped on skip, Failed on no fill.
class OfflineRewardedAdsProvider : public AbstractAdsProvider {
  ENGINE_COMPONENT(OfflineRewardedAdsProvider)

 public:
  OfflineRewardedAdsProvider() = default;

  void ShowRewardedAd(ShowResultCallback resultCallback) override;

  // The overlay: an ad is on screen; the seconds until it ends; whether skipping is allowed yet.
  bool IsShowing() const;
  float SecondsLeft() const;
  bool CanSkip() const;
  // The overlay's skip control; does nothing while the ad may not be skipped yet.
  void Skip();
};

}  // namespace Zephra
