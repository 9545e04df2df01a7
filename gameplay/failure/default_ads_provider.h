// DefaultAdsProvider: an ads provider that shows nothing and never calls back.
#pragma once

#include "gameplay/failure/abstract_ads_provider.h"

namespace Zephra {

class DefaultAdsProvider : public AbstractAdsProvider {
  ENGINE_COMPONENT(DefaultAdsProvider)

 public:
  DefaultAdsProvider() = default;

  // No ad, no callback: a revive offer using it waits for ever.
  void ShowRewardedAd(ShowResultCallback resultCallback) override;
};

}  // namespace Zephra
