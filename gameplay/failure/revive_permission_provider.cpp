// RevivePermissionProvider: request, ad or end-of-frame bypass, grant.
#include "gameplay/failure/revive_permission_provider.h"

#include "engine/core/log.h"
#include "engine/core/type_builder.h"

namespace Zephra {

ENGINE_REGISTER_COMPONENT(RevivePermissionProvider);

void RevivePermissionProvider::Describe(engine::TypeBuilder<RevivePermissionProvider>& type) {
  type.Field("bypassAdsProvider", &RevivePermissionProvider::bypassAdsProvider)
      .Field("adsProvider", &RevivePermissionProvider::adsProvider)
      .Operation("RequestRevive", &RevivePermissionProvider::RequestRevive)
      .Operation("GrantRevive", &RevivePermissionProvider::GrantRevive);
}

void RevivePermissionProvider::OnEnable() {
  // Bound through the virtual slot, so a subclass's own reaction is the one that runs.
  OnReviveRequested.Attach<&RevivePermissionProvider::HandleReviveRequested>(this);
}

void RevivePermissionProvider::OnDisable() {
  OnReviveRequested.Detach<&RevivePermissionProvider::HandleReviveRequested>(this);
}

void RevivePermissionProvider::RequestRevive() {
  if (OnReviveRequested.HasSubscribers()) OnReviveRequested.Raise();
}

void RevivePermissionProvider::GrantRevive() {
  if (OnReviveGranted.HasSubscribers()) OnReviveGranted.Raise();
}

void RevivePermissionProvider::HandleReviveRequested() {
  AbstractAdsProvider* provider = adsProvider.Get();
  if (bypassAdsProvider || !provider) {
    StartRoutine(ReviveNextFrame());
    return;
  }
  // The ad may end after this provider is gone (a restart while it shows): the weak handle
  // drops such a late result instead of calling into a destroyed component.
  provider->ShowRewardedAd([self = engine::Ref<RevivePermissionProvider>(this)](AdShowResult result) {
    if (RevivePermissionProvider* live = self.Get()) live->HandleShowResult(result);
  });
}

void RevivePermissionProvider::HandleShowResult(AdShowResult result) {
  switch (result) {
    case AdShowResult::Finished:
      engine::Log::Info("The ad was successfully shown.");
      GrantRevive();
      break;
    case AdShowResult::Skipped:
      engine::Log::Info("The ad was skipped before reaching the end.");
      break;
    case AdShowResult::Failed:
      engine::Log::Error("The ad failed to be shown.");
      break;
    default:
      break;
  }
}

engine::Routine RevivePermissionProvider::ReviveNextFrame() {
  // After the frame is rendered, so the request's other subscribers have all run first.
  co_await engine::EndOfFrame{};
  GrantRevive();
}

}  // namespace Zephra
