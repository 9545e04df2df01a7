// RewardedAdTapGuard: the menu under a rewarded ad takes no taps from the request to the answer.
#pragma once

#include "engine/core/component.h"

namespace Zephra {

// On the menu that asks for the ad (its UIGroup on the same object). A full-screen ad covers the
// screen while it loads and shows: a second REVIVE would queue a second ad (and a later free
// revive), and RESTART would reload the level under the ad. So while the rewarded service holds an
// ad, loading or showing, the group is not interactable; once the ad is answered the group gets back
// the flag it had when the ad was asked for (so a menu that was switched off stays off). Every way in (a
// finger, the mouse, a script's click, a key bound to a button) asks the group, so this holds for all of
// them.
class RewardedAdTapGuard : public engine::Component {
  ENGINE_COMPONENT(RewardedAdTapGuard)

 public:
  bool Guarding() const { return _guarding; }

 protected:
  void OnFrame() override;
  void OnDisable() override;

 private:
  void Guard(bool on);

  bool _guarding = false;
  bool _wasInteractable = true;
};

}  // namespace Zephra
