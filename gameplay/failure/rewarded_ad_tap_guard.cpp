// RewardedAdTapGuard: follows the rewarded service each frame and holds the menu's taps while it is busy.
#include "gameplay/failure/rewarded_ad_tap_guard.h"

#include "engine/ads/ads_system.h"
#include "engine/core/type_builder.h"
#include "engine/ui/ui_group.h"

namespace Zephra {

// Polls the rewarded queue each frame, taking a missing ads system as idle, and passes the result
// to Guard, which touches the group only when the state flips.
ENGINE_REGISTER_COMPONENT(RewardedAdTapGuard);

void RewardedAdTapGuard::Describe(engine::TypeBuilder<RewardedAdTapGuard>& type) {
  type.Property("Guarding", &RewardedAdTapGuard::Guarding);
}

void RewardedAdTapGuard::OnFrame() {
  const engine::AdsSystem* ads = engine::AdsSystem::Current();
  Guard(ads && ads->Rewarded().Queued() > 0);
}

// Ends a hold still in force, so a disabled guard does not leave the group switched off.
void RewardedAdTapGuard::OnDisable() { Guard(false); }

void RewardedAdTapGuard::Guard(bool on) {
  // Without this, the second busy frame would save the already cleared flag, and the release would
  // leave the menu off.
  if (on == _guarding) return;
  engine::UIGroup* group = GetComponent<engine::UIGroup>();
  _guarding = on;
  if (!group) return;
  if (on) {
    _wasInteractable = group->interactable;
    group->interactable = false;
  } else {
    group->interactable = _wasInteractable;
  }
}

}  // namespace Zephra
