// LevelFailController: an empty tank slows the game to a stop behind the fail menu; a revive undoes it.
#pragma once

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/routine.h"
#include "engine/ui/ui_group.h"

namespace Zephra {

class LevelFailController : public engine::Component {
  ENGINE_COMPONENT(LevelFailController)

 public:
  bool showLevelFailMenu = true;  // false: reload the level at once instead of the fail fade
  engine::Ref<engine::UIGroup> levelFailMenu;

  // Subscribed to the empty tank; bindable to a control as well.
  virtual void HandleLevelFailed();

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  engine::Routine FailFade();
  void HandleReviveGranted();
  engine::Routine TweenIn();

  // Recorded when the fail fade starts, put back when the revive's glow has settled.
  float _defaultBloomIntensity = 0.0f;
  float _defaultBloomThreshold = 0.0f;
  // Whether the fail fade of the latest failure has recorded the bloom; without a record there is
  // nothing to put back, and restoring the zero defaults would wipe the scene's glow.
  bool _bloomRecorded = false;
  // Counts revives; a fail fade that sees it change since its start stops, so a revive always wins.
  unsigned _revives = 0;
};

}  // namespace Zephra
