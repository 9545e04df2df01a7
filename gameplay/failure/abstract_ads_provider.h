// AbstractAdsProvider: the base of every component that shows a rewarded ad and reports its outcome.
#pragma once

#include <functional>

#include "engine/core/component.h"
#include "gameplay/failure/ad_show_result.h"

namespace Zephra {

// Not registered for scene files itself: only its concrete subclasses can be created.
class AbstractAdsProvider : public engine::Component {
  ENGINE_COMPONENT(AbstractAdsProvider)

 public:
  using ShowResultCallback = std::function<void(AdShowResult)>;

  // Shows a rewarded ad, then calls resultCallback once with the outcome, on the main thread.
  // The base shows nothing and never calls back.
  virtual void ShowRewardedAd(ShowResultCallback resultCallback);

 protected:
  AbstractAdsProvider() = default;
};

}  // namespace Zephra
