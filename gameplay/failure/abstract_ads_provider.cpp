// AbstractAdsProvider: the do-nothing base of the rewarded-ad show.
#include "gameplay/failure/abstract_ads_provider.h"

#include "engine/core/type_builder.h"

namespace Zephra {

// No fields; ShowRewardedAd takes a callback, so it is not bindable from scenes.
void AbstractAdsProvider::Describe(engine::TypeBuilder<AbstractAdsProvider>& /*type*/) {}

void AbstractAdsProvider::ShowRewardedAd(ShowResultCallback /*resultCallback*/) {}

}  // namespace Zephra
