// DefaultAdsProvider: the silent provider.
#include "gameplay/failure/default_ads_provider.h"

#include "engine/core/type_builder.h"

namespace Zephra {

// Makes the provider creatable from scenes; a show drops its callback unused, so no caller may
// depend on an answer.
ENGINE_REGISTER_COMPONENT(DefaultAdsProvider);

void DefaultAdsProvider::Describe(engine::TypeBuilder<DefaultAdsProvider>& type) {
  type.Inherit<AbstractAdsProvider>();
}

void DefaultAdsProvider::ShowRewardedAd(ShowResultCallback /*resultCallback*/) {}

}  // namespace Zephra
