// RevivePermissionProvider: owns the revive channels and grants a revive after a rewarded ad, or at once.
#pragma once

#include "engine/core/component.h"
#include "engine/core/event_channel.h"
#include "engine/core/object.h"
#include "engine/core/routine.h"
#include "gameplay/events/game_actions.h"
#include "gameplay/failure/abstract_ads_provider.h"
#include "gameplay/failure/ad_show_result.h"

namespace Zephra {

class RevivePermissionProvider : public engine::Component {
  ENGINE_COMPONENT(RevivePermissionProvider)

 public:
  static constinit inline engine::EventChannel<RevivePermissionProvider, GameActions::SimpleAction>
      OnReviveRequested{"OnReviveRequested"};
  static constinit inline engine::EventChannel<RevivePermissionProvider, GameActions::SimpleAction>
      OnReviveGranted{"OnReviveGranted"};

  bool bypassAdsProvider = false;
  engine::Ref<AbstractAdsProvider> adsProvider;

  // Bound to the fail menu's revive control. Every call is a new request; nothing is remembered.
  virtual void RequestRevive();
  virtual void GrantRevive();

 protected:
  virtual void HandleReviveRequested();
  void HandleShowResult(AdShowResult result);

  void OnEnable() override;
  void OnDisable() override;

 private:
  engine::Routine ReviveNextFrame();
};

}  // namespace Zephra
